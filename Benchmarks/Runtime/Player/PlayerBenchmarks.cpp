// The first scene's load of 10,000 game objects beside reading its two data
// files into memory (ratio = orvex_ms / read_ms; the load should stay within
// 2x), and an empty headless frame in microseconds.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int Quiet(int, const char*, va_list)
{
    return 0;
}

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

bool s_EngineDown = false;

// A Data folder with the given scene size, written with the object model
// brought up and down around the writer (so the engine must be down); the
// runtime starts after the first.
std::string DataFolder(int objects)
{
    static bool started = false;
    char pattern[] = "/tmp/orvex-playerbench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    const std::string folder = made != nullptr ? made : "/tmp";
    if (!started)
    {
        GC_INIT();
        GC_allow_register_threads();
        SetConsoleHandler(&Quiet);
    }
    BringUpObjectModel();
    SampleDataOptions options;
    options.sceneObjectCount = objects;
    WriteSampleData(folder, options);
    GetPersistentManager()->ForgetFileReferences();
    TearDownObjectModel();
    if (!started)
    {
        RuntimeInitialize();
        SetTimeSinceStartupSource(&VirtualClock);
        started = true;
        s_EngineDown = false;
    }
    else
        s_EngineDown = true;
    return folder;
}

bool StartPlayer(const std::string& folder)
{
    if (s_EngineDown)
    {
        InitializeObjectSystem();
        CreateSceneRegistry();
        s_EngineDown = false;
    }
    s_Now = 0.0;
    return PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics();
}

void StopPlayer()
{
    PlayerCleanup(true);
    DestroySceneRegistry();
    CleanupObjectSystem();
    s_EngineDown = true;
}

size_t ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
}

void BM_LoadFirstScene(benchmark::State& state)
{
    const std::string folder = DataFolder(int(state.range(0)));
    double orvex = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const bool started = StartPlayer(folder);
        state.ResumeTiming();
        const auto a = Clock::now();
        if (started)
            LoadFirstScene();
        const auto b = Clock::now();
        size_t bytes = ReadWhole(folder + "/mainData") + ReadWhole(folder + "/sharedassets0.assets");
        benchmark::DoNotOptimize(bytes);
        const auto c = Clock::now();
        state.PauseTiming();
        StopPlayer();
        state.ResumeTiming();
        orvex += std::chrono::duration<double, std::milli>(b - a).count();
        reference += std::chrono::duration<double, std::milli>(c - b).count();
    }
    const double n = double(state.iterations());
    state.counters["orvex_ms"] = orvex / n;
    state.counters["read_ms"] = reference / n;
    state.counters["ratio"] = orvex / reference;
}
BENCHMARK(BM_LoadFirstScene)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmptyHeadlessFrame(benchmark::State& state)
{
    const std::string folder = DataFolder(0);
    if (!StartPlayer(folder))
    {
        state.SkipWithError("start-up failed");
        return;
    }
    LoadFirstScene();
    int frame = 0;
    for (auto _ : state)
    {
        s_Now = ++frame / 60.0;
        PlayerLoop(false, true, nullptr);
    }
    StopPlayer();
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMicrosecond);
} // namespace
