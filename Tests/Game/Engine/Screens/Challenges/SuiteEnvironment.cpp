#include "Classes/EngineRegistration.h"
#include "Classes/FrameOutput.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "ScriptingAPI/Core/Resources.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderEngineSuite.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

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
    "resources/UI/AtlasTexture.json",
    "resources/UI/AtlasMaterial.json",
    "resources/UI/Font.json",
    "resources/UI/FontTexture.json",
    "resources/UI/FontMaterial.json",
    "resources/UI/Challenges/TierBadge.json",
    "resources/UI/Challenges/TierRow.json",
    "resources/UI/Challenges/ConnectorDot.json",
    "resources/UI/Challenges/ProgressMarker.json",
    "resources/UI/Challenges/StartMarker.json",
    "resources/UI/Challenges/ChallengeLadder.json",
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Compile(compiledengine::Engine& engine)
{
    engine.dataRoot = new TemporaryDataRoot;
    std::string made = (fs::temp_directory_path() / "test_game_challenges_engine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    static const char* argv[1] = {"test_game_challenges_engine"};
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "screens").string(), sources, &error)) << error;
    for (const char* path : kGameSources)
    {
        sources[path] = ReadFile(fs::path(ORVEX_GAME_CONTENT) / path);
        ASSERT_FALSE(sources[path].empty()) << path;
    }
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;
    SetCurrentDirectory(engine.data.string());
    std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    for (char& c : builtIn)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
}

} // namespace

void Suite::StartWithLadderContent()
{
    ConsoleCapture quiet;
    Compile(s_Engine);
    if (::testing::Test::HasFatalFailure())
        return;
    SetTimeSinceStartupSource([] { return s_Now; });
    ASSERT_TRUE(gameengine::StartPlayerOnGles3(s_Engine, kWidth, kHeight)) << quiet.Text();
    if (QualitySettings* quality = GetQualitySettingsIfExists())
        quality->GetCurrentLevel().antiAliasing = 0;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    ASSERT_TRUE(OpenFrameCapture((s_Engine.root / "frames").string()));
    Frame();
    s_Started = true;
}

std::string Suite::CapturedFrame()
{
    Frame();
    ++s_Frame;
    ConsoleCapture console;
    EXPECT_TRUE(CaptureFrame(s_Frame)) << console.Text();
    return CapturedFramePath(s_Frame);
}

OrvexEngine::GameObject* Suite::Prefab(const char* path)
{
    return zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::LoadByPath(System::String::New(path)));
}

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
