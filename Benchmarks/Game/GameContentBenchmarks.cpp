// The game on its shipped content (Content/game/, compiled at start into a
// temporary folder): 600 engine frames with the level at its title (its
// controller, track, runner, chaser and camera rig updating), beside 600
// frames of the same engine with the level's root object deactivated (the
// engine's own frame). The engine starts once, on the null device, at 1/60 s
// a frame; the level is built before the timing starts. Target: the level
// within 2x of the engine's frame.
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Settings/Session/GameRegistry.h"

#include "Classes/EngineRegistration.h"
#include "Platform/OS/DataRoot.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace gamebench
{
// One engine runs per program: the first starter to ask gets it.
bool ClaimEngine(const char* who);
} // namespace gamebench

namespace
{

namespace api = OrvexEngine;

constexpr int kFrames = 600;
constexpr int kSettleFrames = 120;

int Quiet(int, const char*, va_list)
{
    return 0;
}

double g_Clock = 0.0;

double Now()
{
    return g_Clock;
}

void Frame()
{
    g_Clock += 1.0 / 60.0;
    PlayerLoop(false, true, nullptr);
}

// The level's root ("GameLevel"), held from this global: the collector scans
// globals, not the C++ heap.
api::GameObject* g_Level = nullptr;

api::GameObject* StartGame()
{
    namespace fs = std::filesystem;
    if (!gamebench::ClaimEngine("the game content benchmarks"))
        return nullptr;
    GC_INIT();
    GC_allow_register_threads();
    char pattern[] = "/tmp/bench_game_content-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        return nullptr;
    const fs::path root = made;
    PlatformSetDataRoot((root / "root").string());
    static const char* argv[] = {"bench_game"};
    SetConsoleHandler(&Quiet);
    RuntimeInitialize();
    RegisterEngineSubsystems(root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    ContentFiles sources;
    std::map<std::string, std::string> output;
    std::string error;
    const fs::path data = root / "Data";
    if (!ReadContentTree(ORVEX_GAME_CONTENT, sources, &error) || !CompileContent(sources, {}, output, &error) ||
        !WriteContentFolder(output, data.string(), &error))
    {
        std::fprintf(stderr, "bench_game: the game content did not compile: %s\n", error.c_str());
        return nullptr;
    }
    SetCurrentDirectory(data.string());
    // The game reads its shipped files under the Data folder's Raw/.
    SetLocalDataPathOverride(data.string());
    SetTimeSinceStartupSource(&Now);
    if (!PlayerInitEngineGraphics())
        return nullptr;
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    for (int i = 0; i < kSettleFrames; ++i)
        Frame();
    if (Quenmoor::QMGameRunner* game = Quenmoor::GameRegistry::gameController.Get())
        g_Level = game->get_gameObject();
    if (!g_Level)
        std::fprintf(stderr, "bench_game: the game level was not built\n");
    return g_Level;
}

api::GameObject* EnsureGame()
{
    static api::GameObject* s_Level = StartGame();
    return s_Level;
}

void Run(benchmark::State& state, bool levelActive)
{
    api::GameObject* level = EnsureGame();
    if (!level)
    {
        state.SkipWithError("no game level");
        return;
    }
    level->SetActive(levelActive);
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
            Frame();
    level->SetActive(true);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void GameContent_600FramesLevelRunning(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(GameContent_600FramesLevelRunning)->Unit(benchmark::kMillisecond);

void GameContent_600FramesLevelDeactivated(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(GameContent_600FramesLevelDeactivated)->Unit(benchmark::kMillisecond);

} // namespace

namespace gamebench
{
bool ClaimEngine(const char* who)
{
    static const char* s_Owner = nullptr;
    if (s_Owner == nullptr)
    {
        s_Owner = who;
        return true;
    }
    std::fprintf(stderr, "bench_game: %s cannot start an engine: %s run one (filter one set per run)\n", who,
                 s_Owner);
    return false;
}
} // namespace gamebench
