// The first scene's load of N game objects (each with its transform, half of
// them children) through LoadFirstScene, beside two references measured in
// the same iteration:
// - "vs_produce_read": producing the scene file's objects and stream-reading
//   each from the file's bytes in memory on one thread, references resolved
//   through a plain array of the file's local IDs and the instance-ID map
//   (the load should stay within 3x of it);
// - "ratio": reading the two data files into memory.
// "wall_vs_cpu" is the load's wall time over the processor time its two
// threads (main and preload) spent meanwhile: 1 when neither ever waited
// idle for the other, below 1 where they overlapped; it should stay within
// 1.3 (on one processor the threads cannot overlap). "us_per_object" is the
// load's wall time per game object; it should stay flat (within 1.3x) from
// 1,000 to 50,000. Then an empty headless frame in microseconds.
//
// Figures (taskset -c 6, medians of 3 repetitions, two rounds of the old
// and new engine in turn, machine shared at load 4-8; runs differ by up to
// 30 % at 1,000 objects, so the rounds are given apart):
//   objects  us/object before   us/object after   vs_produce_read after
//   1,000    3.34, 2.54         2.73, 2.45        2.5, 2.0
//   10,000   1.83, 1.85         1.87, 1.73        1.7, 1.7
//   50,000   1.92, 1.83         1.86, 2.00        1.6, 1.7
// At 1,000: main thread 0.5-0.7 ms, preload thread 1.7-1.9 ms (2.0-2.6
// before); wall_vs_cpu 1.02-1.09 (the threads never wait idle for long).
// Where the gap comes from: a load of no objects takes 0.6-1.0 ms, yet
// runs only about 35,000 instructions on the main thread and 140,000 on
// the preload thread; the rest is the system. Starting the preload thread
// costs the main thread 0.1-0.5 ms (the kernel's thread creation and a new
// stack, and the collector's wait for the thread to register), the thread's
// own start about 0.05 ms, opening the shared asset file and reading its
// preload data 0.1-0.2 ms (the stats for the file and its resource images,
// open, the header read), listing and closing both files some 0.05 ms.
// The read thread is not woken: the waiting thread handles its own reads.
// Beyond that, small loads pay nothing extra per object: the instructions
// grow 9.6 to 9.9 times from 1,000 to 10,000 objects, and a load of 1,000
// takes about 10 page faults. Integration reserved the whole batch in all
// eleven wake queues (0.2-0.36 ms at 1,000, with the heap growth it took);
// each queue now gets room for what it receives. The fixed cost of
// starting a thread and opening two files (0.6-0.8 us per object at 1,000)
// is what still separates 1,000 objects from the larger loads.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/FileReferenceTranslation.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <dirent.h>
#include <unistd.h>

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

void RemoveDataFolder(const std::string& folder)
{
    for (const char* name : {"mainData", "sharedassets0.assets"})
        ::unlink((folder + "/" + name).c_str());
    ::rmdir(folder.c_str());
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

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> bytes(size_t(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    return bytes;
}

size_t ReadWhole(const std::string& path)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
}

double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The processor time of this process's thread of the given name, from its
// scheduler statistics (nanoseconds on a processor); 0 when there is none.
double NamedThreadSeconds(const char* name)
{
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return 0.0;
    double seconds = 0.0;
    while (const dirent* task = ::readdir(tasks))
    {
        if (task->d_name[0] == '.')
            continue;
        const std::string folder = std::string("/proc/self/task/") + task->d_name;
        std::ifstream comm(folder + "/comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName != name)
            continue;
        std::ifstream schedstat(folder + "/schedstat");
        unsigned long long onProcessor = 0;
        schedstat >> onProcessor;
        seconds += double(onProcessor) * 1e-9;
    }
    ::closedir(tasks);
    return seconds;
}

// The scene file's objects the load reads (every class but the global
// managers), with where their data lies in the file.
struct SceneFile
{
    struct Item
    {
        int classID;
        int64_t localID;
        uint32_t start;
        uint32_t size;
    };
    dynamic_array<uint8_t> bytes{kMemSerialization};
    std::vector<Item> items;
    int64_t largestLocalID = 0;
};

SceneFile ReadSceneFile(const std::string& folder)
{
    SceneFile scene;
    const std::vector<uint8_t> bytes = ReadBytes(folder + "/mainData");
    scene.bytes.assign(bytes.data(), bytes.data() + bytes.size());
    SerializedFileView view;
    if (view.OpenForReadingFromMemory(bytes.data(), bytes.size(), 0) != 0)
        return scene;
    for (const SerializedObjectEntry& entry : view.GetObjects())
    {
        if (Object::FindClassRecord(entry.classID) == nullptr ||
            Object::IsDerivedFrom(entry.classID, kClassIDGlobalGameManager))
            continue;
        scene.items.push_back({entry.classID, entry.localID, entry.dataStart, entry.dataSize});
        scene.largestLocalID = std::max(scene.largestLocalID, entry.localID);
    }
    return scene;
}

// The reference's name space: local ID n of the scene file is the n-th
// entry of a plain array.
std::vector<int> s_LocalToInstanceID;

int PlainReferenceToInstanceID(const FileRelativeRef& reference)
{
    if (reference.fileID != 0 || reference.pathID <= 0 || reference.pathID >= int64_t(s_LocalToInstanceID.size()))
        return 0;
    return s_LocalToInstanceID[size_t(reference.pathID)];
}

FileRelativeRef NoFileReference(int)
{
    return FileRelativeRef{};
}

// Produces every object of the scene file (entered in the instance-ID map),
// then stream-reads each from the file's bytes in memory; references
// resolve through the array and the map. The engine's objects stay alive
// until the player stops.
double ProduceAndReadScene(SceneFile& scene)
{
    const FileReferenceTranslation engine = GetFileReferenceTranslation();
    const auto start = Clock::now();
    s_LocalToInstanceID.assign(size_t(scene.largestLocalID) + 1, 0);
    std::vector<Object*> objects(scene.items.size(), nullptr);
    for (size_t i = 0; i < scene.items.size(); ++i)
    {
        objects[i] = Produce(scene.items[i].classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
        if (objects[i] != nullptr)
            s_LocalToInstanceID[size_t(scene.items[i].localID)] = objects[i]->GetInstanceID();
    }
    SetFileReferenceTranslation({&PlainReferenceToInstanceID, &NoFileReference});
    MemoryCacheReader source(scene.bytes);
    for (size_t i = 0; i < scene.items.size(); ++i)
    {
        if (objects[i] == nullptr)
            continue;
        StreamReadTransfer transfer(OptionFileReferences, objects[i]->GetMemoryLabel());
        transfer.GetCachedReader().InitRead(source, scene.items[i].start, scene.items[i].size);
        objects[i]->VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    const auto end = Clock::now();
    SetFileReferenceTranslation(engine);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void BM_LoadFirstScene(benchmark::State& state)
{
    const int gameObjects = int(state.range(0));
    const std::string folder = DataFolder(gameObjects);
    SceneFile scene;
    double orvex = 0.0, mainProcessor = 0.0, preloadProcessor = 0.0, read = 0.0, produceRead = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The reference in an engine of its own, so that neither side sees
        // the other's objects in the instance-ID map.
        if (StartPlayer(folder))
        {
            if (scene.items.empty())
                scene = ReadSceneFile(folder);
            produceRead += ProduceAndReadScene(scene);
        }
        StopPlayer();
        const bool started = StartPlayer(folder);
        state.ResumeTiming();
        // The load's own work: the main thread and the preload thread (the
        // file read thread's watching and other threads are not counted).
        // The thread scans come outside the main thread's own interval.
        const double preloadBefore = NamedThreadSeconds("OrvexPreload");
        const double mainBefore = ThreadSeconds();
        const auto a = Clock::now();
        if (started)
            LoadFirstScene();
        const auto b = Clock::now();
        const double mainAfter = ThreadSeconds();
        const double preloadAfter = NamedThreadSeconds("OrvexPreload");
        const auto readStart = Clock::now();
        size_t bytes = ReadWhole(folder + "/mainData") + ReadWhole(folder + "/sharedassets0.assets");
        benchmark::DoNotOptimize(bytes);
        const auto c = Clock::now();
        state.PauseTiming();
        StopPlayer();
        state.ResumeTiming();
        orvex += std::chrono::duration<double, std::milli>(b - a).count();
        mainProcessor += (mainAfter - mainBefore) * 1000.0;
        preloadProcessor += (preloadAfter - preloadBefore) * 1000.0;
        read += std::chrono::duration<double, std::milli>(c - readStart).count();
    }
    RemoveDataFolder(folder);
    const double n = double(state.iterations());
    state.counters["orvex_ms"] = orvex / n;
    const double processor = mainProcessor + preloadProcessor;
    state.counters["main_cpu_ms"] = mainProcessor / n;
    state.counters["preload_cpu_ms"] = preloadProcessor / n;
    state.counters["wall_vs_cpu"] = processor > 0 ? orvex / processor : 0;
    state.counters["us_per_object"] = gameObjects > 0 ? orvex * 1000.0 / n / gameObjects : 0;
    state.counters["read_ms"] = read / n;
    state.counters["ratio"] = read > 0 ? orvex / read : 0;
    state.counters["produce_read_ms"] = produceRead / n;
    state.counters["vs_produce_read"] = produceRead > 0 ? orvex / produceRead : 0;
}
BENCHMARK(BM_LoadFirstScene)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EmptyHeadlessFrame(benchmark::State& state)
{
    const std::string folder = DataFolder(0);
    if (!StartPlayer(folder))
    {
        state.SkipWithError("start-up failed");
        RemoveDataFolder(folder);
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
    RemoveDataFolder(folder);
}
BENCHMARK(BM_EmptyHeadlessFrame)->Unit(benchmark::kMicrosecond);
} // namespace
