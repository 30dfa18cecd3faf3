// The global fog in the player's camera path on the OpenGL ES 3 device,
// headless (surfaceless, the software rasteriser), over the fog fixture: a
// camera over boxes near and far, low and high, drawn with the fog shader of
// the fixture and captured as the player captures its frames. The fogged
// frame is pinned as Tests/Golden/Game/fog_frame.png (ORVEX_UPDATE_GOLDEN=1
// rewrites it); with both fogs off the frame is the unfogged one exactly.
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Game/GameRegistration.h"
#include "Game/Settings/Quality/GlobalFog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Screen.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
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
using api::Vector3;

// The golden picture is stored at this size: the golden test asserts equal width and height before
// it compares bytes, so changing either constant means rewriting the picture.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

// This also has to take null pointers, because TearDown calls it on members that a SetUp stopped
// halfway never filled.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The bytes lie row by row, three a pixel with no padding, so a 160 x 90 frame holds 43,200 of
// them.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

bool ReadPicture(const std::string& path, Picture& picture)
{
    png_image image{};
    // libpng refuses the read unless the version is filled in first.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    // The format is chosen between the two read calls: PNG_IMAGE_SIZE counts the channels from it,
    // so setting it after the resize would size the buffer for whatever layout the file has.
    image.format = PNG_FORMAT_RGB;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which is what makes the byte-by-byte comparison
    // line up.
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// The largest single difference is taken rather than a mean, so one wrong pixel cannot be averaged
// away: 200 against 196 gives 4 and fails a tolerance of 3. The loop ends with the shorter buffer,
// so callers compare the sizes first.
int WorstDifference(const Picture& a, const Picture& b)
{
    int worst = 0;
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

// The engine, clock and frame counter are static and run on through the suite, so each capture
// gets a new number; the boxes, camera and shader pointers belong to one test.
class FogFrameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ConsoleCapture quiet;
        compiledengine::Start(s_Engine, "fog", "test_game_fog_engine", [] { return s_Now; });
        // A fatal assertion inside Start only returns from Start, so the failure has to be looked
        // for here before the engine is used.
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
        // The software device multisamples without resolving into textures:
        // a camera there runs no image filters unless anti-aliasing is off.
        if (QualitySettings* quality = GetQualitySettingsIfExists())
            quality->GetCurrentLevel().antiAliasing = 0;
        // Image filters draw through the temporary render textures' pool,
        // which the player's start does not make.
        CreateTempRenderTexturePool();
        Quenmoor::ResetGameStatics();
        LoadFirstScene();
        s_Frames = (s_Engine.root / "frames").string();
        // Capture opens before any test runs because Frame() expects it. The one frame run below
        // is not captured, so the first captured frame is number 1.
        ASSERT_TRUE(OpenFrameCapture(s_Frames));
        s_Now += 1.0 / 60.0;
        PlayerLoop(false, true, nullptr);
        // Reached only when no assertion above has failed; SetUp stops a test while this is false.
        s_Started = true;
    }
    static void TearDownTestSuite()
    {
        ConsoleCapture quiet;
        Quenmoor::ResetGameStatics();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        // The pool's textures go while their device is still there.
        ReleaseTemporaryRenderTextures();
        DestroyPlayerGraphicsDevice();
        compiledengine::Stop(s_Engine);
    }
    // Advances the clock by one step, draws, then captures what was drawn; the returned number is
    // what FramePath() takes. The check is an EXPECT because a fatal assertion cannot be used in a
    // function that returns a value.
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
        // The engine's own fog stays off, so a difference between a plain and a fogged frame comes
        // from the GlobalFog component.
        api::RenderSettings::set_fog(false);
        api::RenderSettings::set_fogMode(api::FogMode::Linear);
        api::RenderSettings::set_fogStartDistance(2.0f);
        api::RenderSettings::set_fogEndDistance(40.0f);
        api::RenderSettings::set_fogColor(api::Color(0.55f, 0.65f, 0.8f, 1.0f));
        api::RenderSettings::set_ambientLight(api::Color(0.7f, 0.7f, 0.7f, 1.0f));
        auto* boxesPrefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Props/Boxes")));
        ASSERT_TRUE(Alive(boxesPrefab));
        boxes = zelkor::As<api::GameObject>(api::Object::Instantiate(boxesPrefab));
        viewer = zelkor::New<api::GameObject>(ZSTR("Fog camera"));
        viewer->get_transform()->set_position(Vector3(0.0f, 1.5f, -2.0f));
        camera = viewer->AddComponent<api::Camera>();
        camera->set_clearFlags(api::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(api::Color(0.1f, 0.1f, 0.15f, 1.0f));
        camera->set_nearClipPlane(0.3f);
        camera->set_farClipPlane(60.0f);
        camera->set_fieldOfView(60.0f);
        // A missing shader does not stop SetUp; the first test is the one that asserts it.
        shader = zelkor::As<api::Shader>(api::Resources::LoadByPath(ZSTR("Shaders/GlobalFog")));
        // Empties the log, so what the golden test prints on failure was written during that test.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        for (api::Object* object : std::vector<api::Object*>{viewer, boxes})
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
    }
    Quenmoor::GlobalFog* AddFog()
    {
        auto* fog = viewer->AddComponent<Quenmoor::GlobalFog>();
        fog->fogShader = shader;
        fog->FogTopY = 0.5f;
        fog->HeightDensity = 0.6f;
        return fog;
    }
    static std::string FramePath(int frame) { return CapturedFramePath(frame); }

    api::GameObject* boxes = nullptr;
    api::GameObject* viewer = nullptr;
    api::Camera* camera = nullptr;
    api::Shader* shader = nullptr;

    static inline compiledengine::Engine s_Engine;
    static inline double s_Now = 0.0;
    static inline bool s_Started = false;
    static inline int s_Frame = 0;
    static inline std::string s_Frames;
};

TEST_F(FogFrameTest, TheShaderOfTheFixtureBuildsForTheDevice)
{
    ASSERT_TRUE(Alive(shader));
    EXPECT_TRUE(shader->get_isSupported());
}

TEST_F(FogFrameTest, TheFoggedFrameMatchesItsGoldenPicture)
{
    Quenmoor::GlobalFog* fog = AddFog();
    Frame();
    const int frame = Frame();
    ASSERT_TRUE(fog->effectSupported) << testing::PrintToString(DravikPlugins::TakeSystemLogEntries());
    EXPECT_EQ(static_cast<int32_t>(camera->get_depthTextureMode()) & 1, 1);
    const std::string golden = std::string(ORVEX_GAME_GOLDEN) + "/fog_frame.png";
    // The golden picture is replaced before it is read, so an updating run compares the frame with
    // its own copy and finds a difference of 0.
    if (std::getenv("ORVEX_UPDATE_GOLDEN") != nullptr)
        std::filesystem::copy_file(FramePath(frame), golden, std::filesystem::copy_options::overwrite_existing);
    Picture actual, expected;
    ASSERT_TRUE(ReadPicture(FramePath(frame), actual));
    ASSERT_TRUE(ReadPicture(golden, expected)) << golden;
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    EXPECT_LE(WorstDifference(actual, expected), kTolerance) << FramePath(frame) << " against " << golden;
}

TEST_F(FogFrameTest, WithBothFogsOffTheFrameIsTheUnfoggedFrameExactly)
{
    // The plain picture is taken before the component exists, from the same camera and boxes. Each
    // picture here is the second of two frames, so a change made just before has a whole frame to
    // settle.
    Frame();
    Picture plain;
    ASSERT_TRUE(ReadPicture(FramePath(Frame()), plain));
    Quenmoor::GlobalFog* fog = AddFog();
    fog->ApplyDistanceFog = false;
    fog->ApplyHeightFog = false;
    Frame();
    Picture copied;
    ASSERT_TRUE(ReadPicture(FramePath(Frame()), copied));
    // No tolerance is needed, as both pictures come from the same device in the same run;
    // comparing the vectors also catches a difference in size.
    EXPECT_EQ(copied.rgb, plain.rgb);
    // And the fog on changes it.
    fog->ApplyDistanceFog = true;
    // Height fog is still off, so the change must come from the distance fog alone.
    Frame();
    Picture fogged;
    ASSERT_TRUE(ReadPicture(FramePath(Frame()), fogged));
    EXPECT_NE(fogged.rgb, plain.rgb);
}

} // namespace
