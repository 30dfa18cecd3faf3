/*
 * Starts one engine for the ladder suite, captures its frames and shuts it down after the last
 * test. The start compiles the content, brings up an OpenGL ES 3 player, loads the first scene and
 * fits its camera, and sets the started flag only when these steps have passed. The remaining
 * functions rely on the static engine, camera and frame counter that the start leaves behind. An
 * environment registered while the program loads ties the shutdown to the end of the run.
 */
#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderEngineSuite.h"
#include "Tests/Game/Engine/ScreensContent.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace ladderengine
{

namespace
{

namespace fs = std::filesystem;

// The game's UI content the ladder's prefabs stand on, and the prefabs.
const char* const kGameSources[] = {
    "assets/uikit.assets.json",
    "shaders/UIKit-Tinted.shader",
    "shaders/UIKit-Tinted-1.shader",
    "shaders/UIKit-Tinted-2.shader",
    "shaders/UIKit-Tinted-3.shader",
    "shaders/UIKit-Tinted-MaskClip.shader",
    "assets/popups.assets.json",
    "shaders/UIKit-Text.shader",
    "shaders/UIKit-Text-1.shader",
    "resources/UI/AtlasTexture.json",
    "resources/UI/AtlasMaterial.json",
    "resources/UI/Font.json",
    "resources/UI/FontTexture.json",
    "resources/UI/FontMaterial.json",
    "resources/UI/Atlases/IconAtlas.json",
    "resources/UI/Atlases/IconAtlasExtra.json",
    "resources/UI/Challenges/TierBadge.json",
    "resources/UI/Challenges/TierRow.json",
    "resources/UI/Challenges/ConnectorDot.json",
    "resources/UI/Challenges/ProgressMarker.json",
    "resources/UI/Challenges/StartMarker.json",
    "resources/UI/Challenges/ChallengeLadder.json",
    "resources/UI/Challenges/ChallengeLadderPopup.json",
    "resources/UI/Challenges/ChallengeLadderSlider.json",
    "resources/UI/Challenges/IntroductionPreview.json",
    "text/Localization.csv",
};

void Compile(compiledengine::Engine& engine)
{
    gameengine::CompileScreensContent(engine, "test_game_challenges_engine", kGameSources);
}

} // namespace

// A failed assertion returns early and leaves s_Started unset, so the flag vouches for the whole
// sequence.
void Suite::StartWithLadderContent()
{
    ConsoleCapture quiet;
    // A fatal assertion leaves only the function it stands in, so the check after this call is
    // what stops the start from going on without content.
    Compile(s_Engine);
    if (::testing::Test::HasFatalFailure())
        return;
    // The engine's clock reads s_Now anew on each call, so time moves when the suite moves it and
    // not with the real clock.
    SetTimeSinceStartupSource([] { return s_Now; });
    ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->GetCurrentLevel().antiAliasing = 0;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    // The scene's camera is one unit a pixel for frames 150 high. The
    // ladder's hosts bring their own panels, so no pixel-perfect root is made
    // for them: the camera takes this suite's frame height.
    OrvexEngine::GameObject* cameraObject = OrvexEngine::GameObject::Find(ZSTR("UICamera"));
    ASSERT_TRUE(cameraObject != nullptr);
    s_SceneCamera = cameraObject->GetComponent<OrvexEngine::Camera>();
    ASSERT_TRUE(s_SceneCamera != nullptr);
    // An orthographic size is half the visible height: a frame 400 pixels high needs 200 for one
    // unit to cover one pixel.
    s_SceneCamera->set_orthographicSize(kHeight * 0.5f);
    // Remembered so that DropKitRoots can put the mask back after a test.
    s_SceneLayers = s_SceneCamera->get_cullingMask();
    ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
    Frame();
    s_Started = true;
}

// The counter goes up before the capture, so each call writes under a new number. A failed capture
// is recorded as a non-fatal failure and the path is returned all the same.
std::string Suite::CapturedFrame()
{
    Frame();
    ++s_Frame;
    ConsoleCapture console;
    EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
    return CapturedFramePath(s_Frame);
}

void Suite::DropKitRoots()
{
    // The objects are gathered first and destroyed in a second loop, because destroying a root may
    // change the very list being walked.
    std::vector<OrvexEngine::GameObject*> roots;
    Quenmoor::UiKitList<Quenmoor::UIRootScaler*>* made = Quenmoor::UIRootScaler::get_roots();
    for (int32_t i = 0; i < made->count; ++i)
        if (OrvexEngine::Object::op_Implicit((*made)[i]))
            roots.push_back((*made)[i]->get_gameObject());
    for (OrvexEngine::GameObject* root : roots)
        OrvexEngine::Object::DestroyNow(root);
    if (OrvexEngine::Object::op_Implicit(s_SceneCamera))
        s_SceneCamera->set_cullingMask(s_SceneLayers);
}

// The path is relative to the resources folder and has no extension.
OrvexEngine::GameObject* Suite::Prefab(const char* path)
{
    return zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::LoadByPath(System::String::New(path)));
}

// The game's statics are reset while the engine still runs, and the graphics device goes before
// the engine itself is stopped.
void Suite::StopEngine()
{
    ConsoleCapture quiet;
    Quenmoor::ResetGameStatics();
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);
    DestroyPlayerGraphicsDevice();
    compiledengine::Stop(s_Engine);
}

namespace
{
// Registered before the tests run: the engine stops once, after the last.
[[maybe_unused]] ::testing::Environment* const g_Environment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

} // namespace ladderengine
