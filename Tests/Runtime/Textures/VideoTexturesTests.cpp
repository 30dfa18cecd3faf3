// The engine's movie and camera texture records over a backend: texture IDs
// made and freed with the record, frames registered for the ID, a backend
// that cannot open leaving nothing behind.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Textures/VideoTextures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RegisteringDevice : public GfxDeviceNull
{
public:
    // Each call becomes one line of text holding ID, native texture and dimension, so a test can
    // compare a whole sequence, order included, in one step.
    void RegisterNativeTexture(int textureID, intptr_t nativeTexture, int dimension) override
    {
        calls.push_back("register " + std::to_string(textureID) + " " + std::to_string(nativeTexture) + " " +
                        std::to_string(dimension));
    }
    void UnregisterTexture(int textureID) override { calls.push_back("unregister " + std::to_string(textureID)); }
    std::vector<std::string> calls;
};

// Opens what it is told to, hands out frame textures 100, 101, ...
struct FakeBackend : MovieTextureBackend, CameraTextureBackend
{
    bool Open(MovieTextureRecord& record, const std::string& path) override
    {
        log.push_back("open " + path);
        // Set even when the open is about to be refused, so the failing case runs with a record
        // the backend has already touched.
        record.playback = this;
        return opens;
    }
    // The record counts the frames it has been given, so the first update hands out 100 and the
    // second 101. The camera version does the same from 200.
    void Update(MovieTextureRecord& record) override { SetMovieTextureFrame(record, 100 + intptr_t(record.frames)); }
    void Close(MovieTextureRecord& record) override
    {
        log.push_back("close movie");
        record.playback = nullptr;
    }
    bool Open(CameraTextureRecord&, int width, int, float) override
    {
        log.push_back("open camera " + std::to_string(width));
        return opens;
    }
    void Update(CameraTextureRecord& record) override { UpdateCameraTexture(200 + intptr_t(record.frames), &record); }
    void Close(CameraTextureRecord&) override { log.push_back("close camera"); }
    bool opens = true;
    std::vector<std::string> log;
};

class VideoTexturesTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    void TearDown() override
    {
        // Backend and device are members of the fixture, so the global pointers to them are
        // cleared before it is destroyed.
        SetMovieTextureBackend(nullptr);
        SetCameraTextureBackend(nullptr);
        SetGfxDevice(nullptr);
    }
    RegisteringDevice device;
    FakeBackend backend;
};
} // namespace

TEST_F(VideoTexturesTest, RecordsRegisterEachFrameForTheirOwnTextureIDAndFreeIt)
{
    // Without a backend no record is made, and update and destroy accept a null record.
    EXPECT_EQ(CreateMovieTexture("movie.mov"), nullptr);
    EXPECT_EQ(CreateCameraTexture(640, 480, 30.0f), nullptr);
    UpdateMovieTexture(nullptr);
    DestroyCameraTexture(nullptr);
    SetMovieTextureBackend(&backend);
    SetCameraTextureBackend(&backend);
    MovieTextureRecord* movie = CreateMovieTexture("movie.mov");
    CameraTextureRecord* camera = CreateCameraTexture(640, 480, 30.0f);
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(movie->textureID, camera->textureID);
    UpdateMovieTexture(movie);
    UpdateMovieTexture(movie);
    UpdateCameraTextureRecord(camera);
    // Two updates leave the count at 2 and the native texture at 100 + 1, the latest frame.
    EXPECT_EQ(movie->frames, 2u);
    EXPECT_EQ(movie->nativeTexture, 101);
    EXPECT_EQ(camera->frames, 1u);
    EXPECT_EQ(camera->updated, 1);
    EXPECT_EQ(camera->nativeTexture, 200);
    const std::string movieID = std::to_string(movie->textureID), cameraID = std::to_string(camera->textureID);
    DestroyMovieTexture(movie);
    DestroyCameraTexture(camera);
    // Each new frame is registered again under the same ID, with no unregister in between;
    // destroying the record then frees the ID once, however many frames it had.
    EXPECT_EQ(device.calls, (std::vector<std::string>{
                                "register " + movieID + " 100 2", "register " + movieID + " 101 2",
                                "register " + cameraID + " 200 2", "unregister " + movieID, "unregister " + cameraID}));
    EXPECT_EQ(backend.log,
              (std::vector<std::string>{"open movie.mov", "open camera 640", "close movie", "close camera"}));
}

TEST_F(VideoTexturesTest, ABackendThatCannotOpenLeavesNoRecordAndNoTexture)
{
    // Both Open overloads return this flag, so movie and camera fail alike.
    backend.opens = false;
    SetMovieTextureBackend(&backend);
    SetCameraTextureBackend(&backend);
    EXPECT_EQ(CreateMovieTexture("movie.mov"), nullptr);
    EXPECT_EQ(CreateCameraTexture(640, 480, 30.0f), nullptr);
    // Each made texture ID was given back.
    ASSERT_EQ(device.calls.size(), 2u);
    // No record came back, so the IDs are unknown and only the start of the text is compared:
    // rfind from position 0 can match nowhere else. With no register call among the two, no frame
    // was ever shown.
    EXPECT_EQ(device.calls[0].rfind("unregister ", 0), 0u);
    EXPECT_EQ(device.calls[1].rfind("unregister ", 0), 0u);
    // The camera-texture update ignores a call without a record.
    UpdateCameraTexture(5, nullptr);
    EXPECT_EQ(device.calls.size(), 2u);
}
