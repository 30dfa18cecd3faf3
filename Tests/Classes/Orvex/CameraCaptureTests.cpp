// Camera capture over the virtual camera: the preset and frame-rate choices,
// the permission, the set-up's camera configuration and frames becoming the
// camera texture.
#include "Classes/Orvex/CameraCaptureController.h"
#include "Platform/Media/TextureCache.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

#include <vector>

namespace
{
// Pins the rendering API override to 4 while an instance lives and sets it to -1 on the way out.
// Tests declare it before the camera and the controller, so it is destroyed last and covers their
// teardown too, even when a failed ASSERT returns early.
struct MetalAPI
{
    MetalAPI() { SetSelectedRenderingAPIOverride(4); }
    ~MetalAPI() { SetSelectedRenderingAPIOverride(-1); }
};

// The caller owns the camera while a controller is handed the raw pointer, so the tests declare
// the camera first and let it outlive the controller. An empty range list still leaves an active
// format with no ranges in it; a camera without any format needs activeFormat reset afterwards.
std::unique_ptr<media::CaptureDevice> MakeCamera(std::set<std::string> presets,
                                                 std::vector<std::pair<float, float>> ranges)
{
    auto camera = std::make_unique<media::CaptureDevice>("Back Camera");
    camera->presets = std::move(presets);
    camera->activeFormat = std::make_unique<media::CaptureFormat>();
    for (const auto& [low, high] : ranges)
        camera->activeFormat->ranges.push_back(media::MakeFrameRateRange(low, high));
    return camera;
}

// The texture's texel through a framebuffer of its own.
void ReadTexel(GfxDeviceGLES& device, GLuint texture, int x, int y, uint8_t rgba[4])
{
    const GLEntryPoints& gl = device.GetApi().gl;
    GLuint framebuffer = 0;
    // These calls go straight to GL, behind the device's back. The texture is attached to a
    // temporary framebuffer because ES reads pixels from a framebuffer, not from a texture.
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // One pixel is read as RGBA bytes, so rgba[0] is red and rgba[2] is blue whatever byte order
    // the camera's buffer had.
    gl.glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The raw binds above left framebuffer 0 bound without the device knowing. Dropping its
    // tracked state keeps it from skipping a bind it believes is still in force.
    device.GetFrameBuffer().InvalidateState();
}

const std::set<std::string> kAllPresets = {media::kCaptureSessionPreset352x288, media::kCaptureSessionPreset640x480,
                                           media::kCaptureSessionPreset1280x720,
                                           media::kCaptureSessionPreset1920x1080};
} // namespace

// Height is passed as 0 in the table, so width alone decides. For 1000 the gaps are 280 to 1280
// and 360 to 640, so 1280x720 wins. For 496 the gaps to 352 and 640 are both 144, and the earlier
// row, 352x288, is kept. 5000 lies beyond the list and takes the widest preset the camera offers.
TEST(CameraCaptureTest, ThePresetIsTheNearestUsableWidthWithTiesToTheEarlierRow)
{
    MetalAPI api;
    const struct
    {
        int width;
        bool has1080;
        const char* preset;
    } cases[] = {
        {1000, true, media::kCaptureSessionPreset1280x720},
        {496, true, media::kCaptureSessionPreset352x288},
        {5000, false, media::kCaptureSessionPreset1280x720},
        {5000, true, media::kCaptureSessionPreset1920x1080},
        {0, true, media::kCaptureSessionPreset352x288},
    };
    for (const auto& c : cases)
    {
        // A copy for each case, so erasing the 1080 preset does not carry over into the next one.
        std::set<std::string> presets = kAllPresets;
        if (!c.has1080)
            presets.erase(media::kCaptureSessionPreset1920x1080);
        auto camera = MakeCamera(presets, {{2, 30}});
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(camera.get(), c.width, 0, 30));
        EXPECT_EQ(controller.captureSession()->SessionPreset(), c.preset) << c.width;
    }
    // No usable row: the high preset, and the failure told.
    auto camera = MakeCamera({}, {{2, 30}});
    LogCapture log;
    CameraCaptureController controller;
    // Having no matching preset is not fatal: set-up still succeeds and the log is the sole sign
    // that the fallback was taken.
    ASSERT_TRUE(controller.initCapture(camera.get(), 640, 480, 30));
    EXPECT_EQ(controller.captureSession()->SessionPreset(), media::kCaptureSessionPresetHigh);
    EXPECT_EQ(log.Count("Cannot pick capture preset"), 1) << log.Text();
}

// The ranges are [2, 30] and [2, 60]. 24 lies inside both and 1 lies equally far below both, and
// each time the first range is expected. 60 is reached by the second alone, and 120, above both,
// is nearer to the second's upper end.
TEST(CameraCaptureTest, TheFrameRateRangeIsTheFirstNearestAndSetsTheCamerasDurations)
{
    MetalAPI api;
    const struct
    {
        float fps;
        int range;
    } cases[] = {{60, 1}, {24, 0}, {1, 0}, {120, 1}};
    for (const auto& c : cases)
    {
        auto camera = MakeCamera(kAllPresets, {{2, 30}, {2, 60}});
        CameraCaptureController controller;
        ASSERT_TRUE(controller.initCapture(camera.get(), 640, 480, c.fps));
        // A reference into the camera's own list: the pick is compared by address, so an equal
        // copy of the range would not pass.
        const media::FrameRateRange& expected = camera->activeFormat->ranges[size_t(c.range)];
        EXPECT_EQ(controller.pickFrameRateRange(c.fps), &expected) << c.fps;
        // A duration is the inverse of a rate, so the range's minimum duration belongs to its
        // highest rate. The camera takes both ends from the chosen range, not from the requested
        // fps.
        EXPECT_EQ(camera->ActiveMinFrameDuration().value, expected.minFrameDuration.value) << c.fps;
        EXPECT_EQ(camera->ActiveMaxFrameDuration().value, expected.maxFrameDuration.value) << c.fps;
        // Changing the durations needs the device's configuration lock, which has to be released
        // again once set-up is done.
        EXPECT_FALSE(camera->IsLocked());
        // A timescale of 0 marks a duration that was not set. With the camera itself paced, the
        // output gets no limit of its own.
        EXPECT_EQ(controller.captureOutput()->minFrameDuration.timescale, 0) << c.fps;
        EXPECT_TRUE(controller.captureOutput()->alwaysDiscardsLateFrames);
        EXPECT_EQ(controller.captureOutput()->pixelFormat, media::kPixelFormatBGRA);
    }
    // Without an active format the output is limited to 1 / rate instead;
    // a camera that cannot be locked keeps its rate.
    auto noFormat = MakeCamera(kAllPresets, {});
    noFormat->activeFormat.reset();
    CameraCaptureController first;
    ASSERT_TRUE(first.initCapture(noFormat.get(), 640, 480, 24.9f));
    EXPECT_EQ(first.captureOutput()->minFrameDuration.value, 1);
    // 24.9 is cut to 24, not rounded to 25, because the limit is a whole-number fraction, here
    // 1/24.
    EXPECT_EQ(first.captureOutput()->minFrameDuration.timescale, 24);
    auto locked = MakeCamera(kAllPresets, {{2, 30}});
    locked->lockable = false;
    CameraCaptureController second;
    ASSERT_TRUE(second.initCapture(locked.get(), 640, 480, 30));
    EXPECT_EQ(locked->ActiveMinFrameDuration().timescale, 0);
    // The output limit belongs to the case without an active format. This camera has one, so a
    // failed lock leaves both the camera and the output unpaced while set-up still succeeds.
    EXPECT_EQ(second.captureOutput()->minFrameDuration.timescale, 0);
    // Ranges that are not numbers match nothing: the first one is used.
    auto odd = MakeCamera(kAllPresets, {{NAN, NAN}, {2, 30}});
    CameraCaptureController third;
    LogCapture log;
    ASSERT_TRUE(third.initCapture(odd.get(), 640, 480, 30));
    // Comparisons with NaN are false, so element 0 can never count as nearer. The pick passes over
    // it to element 1, [2, 30], and no failure is logged.
    EXPECT_EQ(third.pickFrameRateRange(30), &odd->activeFormat->ranges[1]);
    EXPECT_EQ(log.Count("Cannot pick frame rate range"), 0);
}

// Each case breaks one precondition: the permission, the camera's input, or the camera itself,
// passed as null. The controller must then hold no session.
TEST(CameraCaptureTest, SetUpFailsWithNothingRunningWhenDeniedOrWithoutInput)
{
    MetalAPI api;
    auto camera = MakeCamera(kAllPresets, {{2, 30}});
    auto broken = MakeCamera(kAllPresets, {{2, 30}});
    broken->yieldsInput = false;
    const struct
    {
        const char* name;
        int permission;
        media::CaptureDevice* camera;
    } cases[] = {{"denied", 2, camera.get()}, {"no input", 1, broken.get()}, {"no camera", 1, nullptr}};
    for (const auto& c : cases)
    {
        media::SetCaptureAuthorizationStatus(1, c.permission);
        CameraCaptureController controller;
        EXPECT_FALSE(controller.initCapture(c.camera, 640, 480, 30)) << c.name;
        EXPECT_EQ(controller.captureSession(), nullptr) << c.name;
        // Starting after a failed set-up has to be harmless, since there is no session to run.
        controller.start();
        media::PixelBuffer* frame = nullptr;
        media::CreatePixelBuffer(4, 4, media::kPixelFormatBGRA, nullptr, &frame);
        EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 0) << c.name;
        // Creating the buffer gave the test one reference, which is returned in each pass of the
        // loop.
        media::MediaRelease(frame);
    }
    media::SetCaptureAuthorizationStatus(1, 1);
    // Not asked yet is not a refusal.
    media::SetCaptureAuthorizationStatus(1, 0);
    CameraCaptureController controller;
    EXPECT_TRUE(controller.initCapture(camera.get(), 640, 480, 30));
    // The status is process-wide and this test does not run in a child process, so 1 is put back
    // for the tests that follow.
    media::SetCaptureAuthorizationStatus(1, 1);
}

TEST(CameraCaptureTest, RunningFramesBecomeTheCameraTextureUntilPausedOrStopped)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            auto camera = MakeCamera(kAllPresets, {{2, 30}});
            CameraTextureRecord record;
            // The ID is chosen by the test, so the lookup by 4242 further down can succeed only if
            // a delivered frame registered the texture.
            record.textureID = 4242;
            CameraCaptureController controller;
            // Frames are written into this record through the user data pointer. It is attached
            // before capture starts and declared before the controller, so it outlives it.
            controller.setUserData(&record);
            ASSERT_TRUE(controller.initCapture(camera.get(), 640, 480, 30));
            media::PixelBuffer* frame = nullptr;
            ASSERT_EQ(media::CreatePixelBuffer(20, 10, media::kPixelFormatBGRA, nullptr, &frame), 0);
            // The loop covers the whole buffer, 4 bytes a pixel. Three different colour values
            // make a swapped channel visible, and the uniform fill makes the result independent of
            // which texel is read or of any vertical flip.
            for (size_t i = 0; i < frame->DataSize(); i += 4)
            {
                frame->BaseAddress()[i] = 30;       // blue
                frame->BaseAddress()[i + 1] = 60;   // green
                frame->BaseAddress()[i + 2] = 200;  // red
                frame->BaseAddress()[i + 3] = 255;
            }
            // Configured but not running: no frame arrives.
            EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 0);
            controller.start();
            EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 1);
            EXPECT_EQ(record.updated, 1);
            ASSERT_NE(record.nativeTexture, 0);
            // The size comes from the frame that arrived, 20 x 10, not from the 640 x 480 asked
            // for at set-up.
            EXPECT_EQ(controller.width(), 20u);
            EXPECT_EQ(controller.height(), 10u);
            // The device samples the camera's texture for the record's ID.
            uint8_t rgba[4] = {};
            ReadTexel(*fixture.device, GLuint(record.nativeTexture), 5, 5, rgba);
            EXPECT_EQ(rgba[0], 200);
            EXPECT_EQ(rgba[1], 60);
            EXPECT_EQ(rgba[2], 30);
            const GLESTexture* registered = FindGLESTexture(4242);
            ASSERT_NE(registered, nullptr);
            EXPECT_EQ(intptr_t(registered->name), record.nativeTexture);
            controller.pause();
            EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 0);
            // A pause keeps the session, so start alone resumes delivery without another
            // initCapture. Stop, below, drops the session, input, output and device.
            controller.start();
            EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 1);
            controller.stop();
            EXPECT_EQ(controller.captureSession(), nullptr);
            EXPECT_EQ(controller.captureInput(), nullptr);
            EXPECT_EQ(controller.captureOutput(), nullptr);
            EXPECT_EQ(controller.captureDevice(), nullptr);
            EXPECT_EQ(media::DeliverCameraFrame(camera.get(), frame), 0);
            // The sampling gave its frame back.
            EXPECT_EQ(frame->ReferenceCount(), 1);
            media::MediaRelease(frame);
        });
}

// The player's cameras as engine camera textures: the virtual camera
// delivers one frame per active frame duration of the virtual clock, each
// registered for the record's texture ID; a denied permission opens none.
TEST(CameraCaptureTest, ThePlayersCameraTexturesFollowTheVirtualClockAtTheChosenRate)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            // The frame counts below depend on time, so the virtual clock has to begin from a
            // known state.
            RunLoop::Reset();
            InstallCameraTextureBackend();
            media::SetCaptureAuthorizationStatus(1, 2);
            EXPECT_EQ(CreateCameraTexture(320, 240, 30.0f), nullptr);
            media::SetCaptureAuthorizationStatus(1, 1);
            CameraTextureRecord* record = CreateCameraTexture(320, 240, 30.0f);
            ASSERT_NE(record, nullptr);
            // The [2, 30] range's fastest rate over 60 refreshes a second: a
            // frame at once, then one every second refresh.
            std::vector<uint32_t> frames;
            // At 30 frames over 60 refreshes a frame falls due every 60 / 30 = 2 refreshes. The
            // count is taken before the clock advances, so passes 0, 2, 4, 6 and 8 each show a new
            // frame: five in nine passes.
            for (int refresh = 0; refresh < 9; ++refresh)
            {
                UpdateCameraTextureRecord(record);
                frames.push_back(record->frames);
                RunLoop::AdvanceVirtualRefreshes(1);
            }
            EXPECT_EQ(frames, (std::vector<uint32_t>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
            ASSERT_NE(record->nativeTexture, 0);
            const GLESTexture* registered = FindGLESTexture(record->textureID);
            ASSERT_NE(registered, nullptr);
            EXPECT_EQ(intptr_t(registered->name), record->nativeTexture);
            // The 352 x 288 preset was picked for 320; the fifth frame's blue
            // is its number.
            uint8_t rgba[4] = {};
            ReadTexel(*fixture.device, GLuint(record->nativeTexture), 300, 200, rgba);
            EXPECT_EQ(rgba[2], 5);
            // The record is destroyed while the backend that made it is still installed; only then
            // is the backend removed.
            DestroyCameraTexture(record);
            SetCameraTextureBackend(nullptr);
        });
}
