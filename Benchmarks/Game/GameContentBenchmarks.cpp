// The game on its shipped content (Content/game/, compiled at start into a
// temporary folder): 600 engine frames with the level at its title (its
// controller, track, runner, chaser and camera rig updating), beside 600
// frames of the same engine with the level's root object deactivated (the
// engine's own frame). The engine starts once, on the null device, at 1/60 s
// a frame, in a child process (the program's other game benchmarks run the
// track fixture's engine, and one engine runs per process): the child times
// each pass and the benchmark takes its wall time. The level is built
// before the timing starts. Target: the level within 2x of the engine's
// frame.
#include "Benchmarks/Game/EngineBoot.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Settings/Session/GameRegistry.h"

#include "Runtime/FilesThreadsJobs/FileSystems/DataPathOverride.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace
{

namespace api = OrvexEngine;

constexpr int kFrames = 600;
constexpr int kSettleFrames = 120;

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
    const std::string data = gamebench::BootEngineOnContent(ORVEX_GAME_CONTENT, "the game content", &Now);
    if (data.empty())
        return nullptr;
    // The game reads its shipped files under the Data folder's Raw/.
    SetLocalDataPathOverride(data);
    Quenmoor::ResetGameStatics();
    LoadFirstScene();
    for (int i = 0; i < kSettleFrames; ++i)
        Frame();
    if (Quenmoor::QMGameRunner* game = Quenmoor::QMGameRunner::Current().Get())
        g_Level = game->get_gameObject();
    if (!g_Level)
        std::fprintf(stderr, "bench_game: the game level was not built\n");
    return g_Level;
}

// The child: starts the game, says whether it did ('1' or '0'), then runs a
// pass per command byte ('a': the level active, 'd': deactivated) and writes
// each pass's nanoseconds back; the end of its input ends it.
void ServeGame(int commands, int answers)
{
    api::GameObject* level = StartGame();
    const char ready = level ? '1' : '0';
    if (::write(answers, &ready, 1) != 1 || !level)
        return;
    char command = 0;
    while (::read(commands, &command, 1) == 1)
    {
        level->SetActive(command == 'a');
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i)
            Frame();
        const int64_t nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
        if (::write(answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
            return;
    }
}

struct GameProcess
{
    int commands = -1;
    int answers = -1;
    bool ready = false;
};

GameProcess& EnsureGame()
{
    static GameProcess s_Process = []
    {
        GameProcess process;
        int down[2], up[2];
        if (::pipe(down) != 0 || ::pipe(up) != 0)
            return process;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return process;
        if (child == 0)
        {
            ::close(down[1]);
            ::close(up[0]);
            ServeGame(down[0], up[1]);
            std::fflush(nullptr);
            ::_exit(0);
        }
        ::close(down[0]);
        ::close(up[1]);
        process.commands = down[1];
        process.answers = up[0];
        char ready = 0;
        process.ready = ::read(process.answers, &ready, 1) == 1 && ready == '1';
        return process;
    }();
    return s_Process;
}

void Run(benchmark::State& state, bool levelActive)
{
    GameProcess& game = EnsureGame();
    if (!game.ready)
    {
        state.SkipWithError("no game level");
        return;
    }
    const char command = levelActive ? 'a' : 'd';
    for (auto _ : state)
    {
        int64_t nanoseconds = 0;
        if (::write(game.commands, &command, 1) != 1 ||
            ::read(game.answers, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds)
        {
            state.SkipWithError("the game process stopped");
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) * 1e-9);
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void GameContent_600FramesLevelRunning(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(GameContent_600FramesLevelRunning)->UseManualTime()->Unit(benchmark::kMillisecond);

void GameContent_600FramesLevelDeactivated(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(GameContent_600FramesLevelDeactivated)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
