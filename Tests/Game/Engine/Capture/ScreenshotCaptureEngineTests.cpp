// The screenshot capture on the OpenGL ES 3 device, headless (surfaceless,
// the software rasteriser), over the fog fixture's boxes: a camera drawing to
// the screen is captured through a texture of the capture's own and keeps
// drawing to the screen afterwards; a camera drawing into a texture is
// captured from it and keeps it; a readable texture the engine refuses ends
// the capture without a file.
#include "Classes/FrameOutput.h"
#include "Game/Data/Capture/ScreenshotCapture.h"
#include "Game/GameRegistration.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using api::Vector3;

// Compares PNG pictures from a player whose clock the tests step by hand. The frames the player
// writes and the file a ScreenshotCapture component writes are both decoded by ReadPicture into
// plain RGB, then measured with WorstDifference and Variety. The engine, its clock and the frame
// and shot counters are static and live for the suite, while the boxes, camera and capture
// component are made anew in SetUp and destroyed in TearDown. A capture spans several frames, so a
// test asks for one and then calls Frame() to move it along, checking the state in between.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
// The capture's own texture has five or six bits a channel; the
// rasteriser's rounding adds a little.
constexpr int kCoarseTolerance = 12;
constexpr int kTolerance = 3;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Rows are packed without padding, three bytes a pixel, so pixel (x, y) starts at (y * width + x)
// * 3; a 160 by 90 picture holds 43200 bytes.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The image whose reading began (ok), finished as 8-bit RGB.
bool FinishPicture(png_image& image, bool ok, Picture& picture)
{
    if (!ok)
        return false;
    // The format must be set before the size is taken, because PNG_IMAGE_SIZE depends on its
    // channel count: left at a file's own 8-bit RGBA, 160 by 90 would give 57600 bytes instead of
    // 43200.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. With no background given, libpng blends
    // transparency onto what the buffer holds, which is zeros for a fresh Picture.
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool ReadPicture(const std::string& path, Picture& picture)
{
    png_image image{};
    // libpng wants the structure zeroed and its version set before reading begins. A missing or
    // unreadable file makes the begin call return 0, and FinishPicture then leaves the picture
    // untouched.
    image.version = PNG_IMAGE_VERSION;
    return FinishPicture(image, png_image_begin_read_from_file(&image, path.c_str()) != 0, picture);
}

bool ReadPicture(System::Array<uint8_t>* bytes, Picture& picture)
{
    if (!bytes)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return FinishPicture(
        image, png_image_begin_read_from_memory(&image, bytes->Data(), size_t(bytes->get_Length())) != 0, picture);
}

int WorstDifference(const Picture& a, const Picture& b)
{
    // The largest gap on a single channel, not a sum: (100, 50, 20) against (108, 50, 15) gives 8.
    // The walk ends at the shorter picture, so the sizes have to be compared by the caller.
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

// How many values the picture has that are not the first one: a frame of
// the background alone has none.
size_t Variety(const Picture& picture)
{
    size_t other = 0;
    // Starts at the second pixel and counts whole pixels, once however many channels differ, so
    // 160 by 90 gives at most 14399. An empty picture never enters the loop, and rgb[0] is not
    // read.
    for (size_t i = 3; i + 2 < picture.rgb.size(); i += 3)
        if (picture.rgb[i] != picture.rgb[0] || picture.rgb[i + 1] != picture.rgb[1] ||
            picture.rgb[i + 2] != picture.rgb[2])
            ++other;
    return other;
}

class ScreenshotCaptureTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        // The engine is given the time by the lambda, so the fixture moves time on by raising
        // s_Now.
        compiledengine::Start(s_Engine, "fog", "test_game_capture_engine", [] { return s_Now; });
        // A fatal assertion inside a helper returns from that helper alone, so it has to be looked
        // for here. Leaving early keeps s_Started false, which fails the tests in SetUp.
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        s_Frames = (s_Engine.root / "frames").string();
        ASSERT_TRUE(OpenFrameCapture(s_Frames));
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    // Steps the clock by a sixtieth of a second, runs one player loop and then writes the result;
    // the returned number is what CapturedFramePath takes. A failed write is recorded without
    // stopping the caller.
    static int Frame()
    {
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        ++s_Frame;
        ConsoleCapture console;
        EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
        return s_Frame;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        api::RenderSettings::set_fog(false);
        api::RenderSettings::set_ambientLight(api::Color(0.7f, 0.7f, 0.7f, 1.0f));
        auto* boxesPrefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Props/Boxes")));
        ASSERT_TRUE(Alive(boxesPrefab));
        boxes = zelkor::As<api::GameObject>(api::Object::Instantiate(boxesPrefab));
        viewer = zelkor::New<api::GameObject>(ZSTR("Capture camera"));
        viewer->get_transform()->set_position(Vector3(0.0f, 1.5f, -2.0f));
        camera = viewer->AddComponent<api::Camera>();
        camera->set_clearFlags(api::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(api::Color(0.1f, 0.1f, 0.15f, 1.0f));
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(60.0f);
        camera->set_fieldOfView(60.0f);
        capture = viewer->AddComponent<Quenmoor::ScreenshotCapture>();
        ASSERT_TRUE(Alive(capture));
        const fs::path shots = s_Engine.root / "shots";
        fs::create_directories(shots);
        // A new number for each test keeps a file left by an earlier one from upsetting an exists
        // check.
        shot = (shots / (std::to_string(++s_Shot) + ".png")).string();
        // A rooted name stands for itself, whatever the data folder.
        capture->fileName = System::String::New(shot.c_str());
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // SetUp can end early at an assertion, hence the check. Destroying the viewer takes its
        // camera and capture component with it; textures and objects a test made itself are its
        // own to destroy.
        for (api::Object* object : std::vector<api::Object*>{viewer, boxes})
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
    }
    // Taking the entries empties the log, so a second call sees what came later. Lines of other
    // severities are dropped.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("]-Error-") != std::string::npos || line.find("]-Exception-") != std::string::npos)
                errors.push_back(std::move(line));
        return errors;
    }

    api::GameObject* boxes = nullptr;
    api::GameObject* viewer = nullptr;
    api::Camera* camera = nullptr;
    Quenmoor::ScreenshotCapture* capture = nullptr;
    std::string shot;

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
    static inline int s_Frame = 0;
    static inline int s_Shot = 0;
    static inline std::string s_Frames;
};

TEST_F(ScreenshotCaptureTest, AScreenCameraIsCapturedInThreeFramesAndKeepsDrawingToTheScreen)
{
    EXPECT_EQ(capture->targetCamera.Get(), camera);
    Frame();
    Picture screen;
    ASSERT_TRUE(ReadPicture(CapturedFramePath(Frame()), screen));
    ASSERT_GT(Variety(screen), 100u); // the boxes are in view

    ConsoleCapture console;
    capture->captureRequested = true;
    Frame(); // the request: the render target is set up
    EXPECT_FALSE(capture->captureRequested);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_TRUE(Alive(camera->get_targetTexture()));
    Frame(); // rendered, read back at its end
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_EQ(capture->finishedCaptures, 1);
    Frame(); // the last step

    Picture captured;
    ASSERT_TRUE(ReadPicture(shot, captured)) << shot;
    EXPECT_EQ(captured.width, kWidth);
    EXPECT_EQ(captured.height, kHeight);
    EXPECT_LE(WorstDifference(captured, screen), kCoarseTolerance);

    // The camera is back on the screen and the active target as it was.
    EXPECT_EQ(camera->get_targetTexture(), nullptr);
    EXPECT_EQ(api::RenderTexture::get_active(), nullptr);
    EXPECT_EQ(console.CountOf("set to be RenderTexture.active"), 0u) << console.Text();
    Picture after;
    ASSERT_TRUE(ReadPicture(CapturedFramePath(Frame()), after));
    EXPECT_LE(WorstDifference(after, screen), kTolerance);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScreenshotCaptureTest, ACameraDrawingIntoATextureIsCapturedFromItAndKeepsIt)
{
    auto* own = zelkor::New<api::RenderTexture>(kWidth, kHeight, 24, static_cast<api::RenderTextureFormat>(0),
                                                api::RenderTextureReadWrite::Default);
    camera->set_targetTexture(own);
    Frame();
    capture->Capture();
    Frame();
    Frame();
    EXPECT_EQ(capture->finishedCaptures, 1);
    EXPECT_EQ(camera->get_targetTexture(), own);
    ASSERT_TRUE(Alive(own));

    // What the texture holds, read the same way.
    api::RenderTexture::set_active(own);
    auto* readable = zelkor::New<api::Texture2D>(kWidth, kHeight, api::TextureFormat::RGB24, false);
    readable->ReadPixels(api::Rect(0.0f, 0.0f, float(kWidth), float(kHeight)), 0, 0);
    readable->ApplyOverload2();
    api::RenderTexture::set_active(nullptr);
    Picture expected, captured;
    ASSERT_TRUE(ReadPicture(readable->EncodeToPNG(), expected));
    ASSERT_TRUE(ReadPicture(shot, captured)) << shot;
    // Without this, two blank pictures would satisfy the comparison below.
    EXPECT_GT(Variety(expected), 100u);
    // Exact, without a tolerance: both pictures were read from the same texture. Comparing vectors
    // also fails on a difference in size.
    EXPECT_EQ(captured.rgb, expected.rgb);
    api::Object::DestroyImmediate(readable, false);
    camera->set_targetTexture(nullptr);
    api::Object::DestroyImmediate(own, false);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScreenshotCaptureTest, AReadableTextureTheEngineRefusesEndsTheCaptureWithoutAFile)
{
    // Wider than any readable texture may be.
    auto* wide = zelkor::New<api::RenderTexture>(20000, 4, 0, static_cast<api::RenderTextureFormat>(0),
                                                 api::RenderTextureReadWrite::Default);
    camera->set_targetTexture(wide);
    // The refusal depends on this width: the camera takes its size from its target, and the
    // capture needs a readable texture as wide.
    ASSERT_EQ(camera->get_pixelWidth(), 20000);
    capture->Capture();
    Frame();
    Frame();
    // A capture that ended without a file is counted as well, so the count alone does not prove a
    // file.
    EXPECT_EQ(capture->finishedCaptures, 1);
    EXPECT_FALSE(fs::exists(shot));
    EXPECT_EQ(camera->get_targetTexture(), wide);
    EXPECT_EQ(api::RenderTexture::get_active(), nullptr);
    camera->set_targetTexture(nullptr);
    api::Object::DestroyImmediate(wide, false);
}

TEST_F(ScreenshotCaptureTest, WithoutACameraNothingStarts)
{
    auto* bare = zelkor::New<api::GameObject>(ZSTR("No camera"));
    auto* lone = bare->AddComponent<Quenmoor::ScreenshotCapture>();
    // The fixture's own capture is never asked to run here, so a file at the shared path would
    // come from this component.
    lone->fileName = capture->fileName;
    lone->Capture();
    Frame();
    Frame();
    EXPECT_EQ(lone->finishedCaptures, 0);
    EXPECT_FALSE(fs::exists(shot));
    api::Object::DestroyImmediate(bare, false);
}

} // namespace
