/*
 * Checks the GI update manager in three set-ups: with a group of worker threads, with a worker
 * thread of its own, and with neither. The group tests mostly use a manager whose systems write
 * each solve to a log, reached through a global pointer because the kit makes the systems itself.
 * The later tests use the plain manager and follow commands from the enqueue to the system or
 * probe set they change. Each test must release what it made, since the fixture compares the kit's
 * allocation count before and after.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIUpdateManager.h"
#include "Runtime/GI/GIWorkerThreadGroup.h"
#include "Tests/Runtime/GI/GITestSupport.h"

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace
{
// Solves remember the thread they ran on.
struct SolveLog
{
    // Guards the two containers, which several workers fill at once. The tests read them without
    // it, after Solve has returned.
    std::mutex mutex;
    // A multiset keeps one entry for each solve, so counting a name gives the number of solves
    // done under it. The set of thread IDs below keeps each thread once.
    std::multiset<std::string> threadNames;
    std::set<pthread_t> threads;
    std::atomic<int> solves{0};
};
// Valid only between SetUp and TearDown; a recording system must not solve outside that span.
SolveLog* g_Log = nullptr;

class RecordingSystem : public AtlasedSystem
{
public:
    void Solve() override
    {
        // The real solve comes first, so an entry in the log stands for finished work.
        AtlasedSystem::Solve();
        // Linux thread names take at most 16 bytes with the terminator, so the buffer holds any of
        // them.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof(name));
        std::lock_guard<std::mutex> lock(g_Log->mutex);
        g_Log->threadNames.insert(name);
        g_Log->threads.insert(pthread_self());
        ++g_Log->solves;
    }
};

class RecordingManager : public GIUpdateManager
{
public:
    using GIUpdateManager::GIUpdateManager;
    // The object is built in memory from the kit's allocator, so the leak check in TearDown covers
    // it as well.
    GIKit::CpuSystem* CreateCpuSystem() override
    {
        void* memory = GIKIT_ALLOC(sizeof(RecordingSystem), 16, "RecordingSystem");
        return new (memory) RecordingSystem();
    }
};

// Built in kit memory, so a test ends the manager with Release() and never with delete.
RecordingManager* MakeManager(const GIKit::UpdateManagerProperties& properties)
{
    void* memory = GIKIT_ALLOC(sizeof(RecordingManager), 16, "RecordingManager");
    return new (memory) RecordingManager(properties);
}

// Asks to stop at every call. A worker still completes one step, so the number of solves equals
// the number of workers.
struct StopAfterOneStep : GIKit::ILimiter
{
    bool ShouldStop() override { return true; }
};

GIKit::Guid SystemGuid(uint64_t n)
{
    // Different n give different GUIDs, for example {2, 6} for 2. The hand-written {5, 6} used as
    // a light below matches none of them.
    return GIKit::Guid{n, n * 3};
}

class GIThreadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Log = &m_Log;
        m_KitBlocks = GIKit::LiveAllocationCount();
    }
    void TearDown() override
    {
        g_Log = nullptr;
        // Runs after the test body, so a manager or group that is still alive there fails the
        // test.
        EXPECT_EQ(GIKit::LiveAllocationCount(), m_KitBlocks) << "everything the kit made is freed";
    }
    SolveLog m_Log;
    int64_t m_KitBlocks = 0;
};
} // namespace

TEST_F(GIThreadsTest, AGroupOfThreeRunsEachBatchOnThreeGIWorkers)
{
    ConsoleCapture console;
    GIKit::UpdateManagerProperties properties;
    // The pointer is kept to look at the threads while the manager lives. Only the manager is
    // released at the end.
    GIWorkerThreadGroup* group = CreateGIWorkerThreadGroup(3);
    properties.m_ThreadGroup = group;
    RecordingManager* manager = MakeManager(properties);
    EXPECT_EQ(console.CountOf("Setting up 3 worker threads for GI.\n"), 1u) << "the kit starts the group once";
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_NE(group->GetThread(i), nullptr);
        EXPECT_STREQ(group->GetThread(i)->GetName(), "GIWorker");
    }
    for (uint64_t i = 1; i <= 30; ++i)
        manager->AddSystem(SystemGuid(i), nullptr);
    manager->Solve();
    EXPECT_EQ(m_Log.solves.load(), 30) << "Run returned after every worker was done";
    // One name is logged for each solve, so a single solve on the calling thread would make this
    // less than 30.
    EXPECT_EQ(m_Log.threadNames.count("GIWorker"), 30u) << "the caller does no solver work";
    // An upper bound only: how the 30 systems are shared out depends on timing, and one worker may
    // get none.
    EXPECT_LE(m_Log.threads.size(), 3u);
    EXPECT_EQ(console.CountOf("  Thread -> id: "), 3u);

    // Starting again rebuilds the threads and says so again.
    group->Start();
    // The capture adds up over the whole test, so 2 is one message from each start.
    EXPECT_EQ(console.CountOf("Setting up 3 worker threads for GI.\n"), 2u);
    manager->Solve();
    // The log is not reset either: 30 solves from each of the two batches.
    EXPECT_EQ(m_Log.solves.load(), 60);
    manager->Release();
}

TEST_F(GIThreadsTest, RunWaitsAlsoForWorkersWithoutWork)
{
    ConsoleCapture console;
    GIKit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = CreateGIWorkerThreadGroup(3);
    RecordingManager* manager = MakeManager(properties);
    // One system for three workers leaves at least two of them with nothing to solve in every
    // batch.
    manager->AddSystem(SystemGuid(1), nullptr);
    // The exact count after each batch shows that Solve neither returns early nor runs a system
    // twice; repeating it gives a timing error more chances to show.
    for (int batch = 1; batch <= 20; ++batch)
    {
        manager->Solve();
        ASSERT_EQ(m_Log.solves.load(), batch);
    }
    // Entries without a worker object find nothing to do at all.
    GIKit::ThreadGroupTask empty[3] = {{nullptr, nullptr, 0}, {nullptr, nullptr, 1}, {nullptr, nullptr, 2}};
    // There is no result to compare; the check is that Run returns at all.
    manager->GetWorker().GetThreadGroup()->Run(empty);
    manager->Release();
}

TEST_F(GIThreadsTest, ALimiterThatStopsAfterOneStepGivesOneStepPerWorker)
{
    ConsoleCapture console;
    // The properties hold only a pointer, so the limiter has to outlive the manager, which is
    // released before this scope ends.
    StopAfterOneStep limiter;
    GIKit::UpdateManagerProperties properties;
    properties.m_ThreadGroup = CreateGIWorkerThreadGroup(3);
    properties.m_Limiter = &limiter;
    RecordingManager* manager = MakeManager(properties);
    for (uint64_t i = 1; i <= 10; ++i)
        manager->AddSystem(SystemGuid(i), nullptr);
    manager->Solve();
    // Three workers take one step each, so seven of the ten systems stay unsolved. The next Solve
    // again gives three, for 6 in all.
    EXPECT_EQ(m_Log.solves.load(), 3);
    manager->Solve();
    EXPECT_EQ(m_Log.solves.load(), 6);
    manager->Release();
}

TEST_F(GIThreadsTest, StoppingUnstartedOrTwiceIsHarmless)
{
    ConsoleCapture console;
    GIWorkerThreadGroup* group = CreateGIWorkerThreadGroup(2);
    group->Stop();
    EXPECT_EQ(group->GetThread(0), nullptr);
    group->Start();
    EXPECT_NE(group->GetThread(1), nullptr);
    group->Stop();
    group->Stop();
    EXPECT_EQ(group->GetThread(0), nullptr);
    // The count is the size asked for at creation and stays 2 while no thread exists.
    EXPECT_EQ(group->GetThreadCount(), 2);
    group->Start();
    // Released while its threads run, without a Stop first.
    group->Release();
    EXPECT_EQ(console.CountOf("Setting up 2 worker threads for GI.\n"), 2u);
    // Two starts of two threads each; the calls to Stop add no lines.
    EXPECT_EQ(console.CountOf("  Thread -> id: "), 4u);
}

TEST_F(GIThreadsTest, EverySystemTheManagerMakesIsAnAtlasedSystem)
{
    GIKit::UpdateManagerProperties properties;
    GIUpdateManager* manager = CreateGIUpdateManager(properties);
    ASSERT_NE(manager, nullptr);
    // Only the latest allocation is remembered, so this has to be checked before anything else
    // allocates.
    EXPECT_STREQ(GIKit::LastAllocationDescription(), "GIUpdateManager (properties)");
    for (uint64_t i = 1; i <= 3; ++i)
    {
        GIKit::BaseSystem* system = manager->AddSystem(SystemGuid(i), nullptr);
        EXPECT_STREQ(GIKit::LastAllocationDescription(), "AtlasedSystem");
        EXPECT_NE(dynamic_cast<AtlasedSystem*>(system), nullptr);
        EXPECT_EQ(manager->GetWorker().FindSystem(SystemGuid(i)), system) << "single-threaded: added at once";
    }
    manager->Release();
}

TEST_F(GIThreadsTest, SingleThreadedCommandsHaveRunWhenTheEnqueueReturns)
{
    GIUpdateManager* manager = CreateGIUpdateManager(GIKit::UpdateManagerProperties());
    GIKit::BaseSystem* system = manager->AddSystem(SystemGuid(1), nullptr);
    GIKit::BaseProbeSet* probes = manager->AddProbeSet(SystemGuid(2), nullptr);
    ASSERT_FALSE(manager->GetWorker().RunsOnOwnThread());

    const GIKit::Guid light{5, 6};
    EnqueueSetParameter(*manager, SystemGuid(1), &GIKit::BaseSystem::SetInputLightingGuid, light);
    EXPECT_EQ(system->m_InputLightingGuid, light);
    EXPECT_TRUE(system->m_Changed);
    // Cleared by hand, so that the flag can show whether the second, equal value sets it again.
    system->m_Changed = false;
    EnqueueSetParameter(*manager, SystemGuid(1), &GIKit::BaseSystem::SetInputLightingGuid, light);
    EXPECT_FALSE(system->m_Changed) << "the same GUID again is no change";

    uint8_t albedo[4] = {};
    GIKit::SystemAlbedoData data{1, albedo, albedo, 0.5f};
    EnqueueSetParameter(*manager, SystemGuid(1), &GIKit::BaseSystem::SetAlbedoData, data);
    // Compares addresses: the system keeps the pointer and not a copy, so the array must live as
    // long as the system uses it.
    EXPECT_EQ(system->m_Albedo.albedo, albedo);
    EnqueueSetParameter(*manager, SystemGuid(2), &GIKit::BaseProbeSet::SetEnvironmentGuid, light);
    EXPECT_EQ(probes->m_EnvironmentGuid, light);

    // A GUID the worker does not hold is ignored.
    EnqueueSetParameter(*manager, SystemGuid(9), &GIKit::BaseSystem::SetInputLightingGuid, GIKit::Guid{1, 1});
    // GUID 1 belongs to a system, not to a probe set. The class of the member function decides
    // which kind is looked up, so this finds nothing.
    EnqueueSetParameter(*manager, SystemGuid(1), &GIKit::BaseProbeSet::SetEnvironmentGuid, GIKit::Guid{1, 1});
    EXPECT_EQ(system->m_InputLightingGuid, light);
    manager->Release();
}

TEST_F(GIThreadsTest, CommandsOnTheWorkerThreadRunInOrderAndSkipRemovedSystems)
{
    GIKit::UpdateManagerProperties properties;
    // Giving the worker a way to make threads is what moves it to its own; commands then wait in a
    // queue.
    properties.m_ThreadCreation = GIKit::GetDefaultThreadCreation();
    GIUpdateManager* manager = CreateGIUpdateManager(properties);
    ASSERT_TRUE(manager->GetWorker().RunsOnOwnThread());
    GIKit::BaseSystem* kept = manager->AddSystem(SystemGuid(1), nullptr);
    manager->AddSystem(SystemGuid(2), nullptr);
    manager->RemoveSystem(SystemGuid(2));
    // Queued after the removal: finds no system and does nothing.
    EnqueueSetParameter(*manager, SystemGuid(2), &GIKit::BaseSystem::SetInputLightingGuid, GIKit::Guid{7, 7});
    for (uint64_t i = 1; i <= 50; ++i)
        EnqueueSetParameter(*manager, SystemGuid(1), &GIKit::BaseSystem::SetInputLightingGuid, GIKit::Guid{i, 0});
    manager->Solve();
    // The worker writes through this address later, so the variable has to stay alive until the
    // flush. Zero marks it as not yet written.
    uint64_t copied = 0;
    EnqueueWorkerCommand(*manager, &GIKit::Worker::CopyInputLightingBuffer,
                         GIKit::CopyInputLightingBufferInfo{SystemGuid(1), &copied});
    // Results may be read only after this, as the commands above may still be running on the other
    // thread.
    manager->FlushCommands();
    EXPECT_EQ(manager->GetWorker().FindSystem(SystemGuid(2)), nullptr);
    EXPECT_EQ(kept->m_InputLightingGuid, (GIKit::Guid{50, 0})) << "the last one enqueued ran last";
    EXPECT_EQ(kept->m_SolveCount, 1u);
    EXPECT_EQ(copied, kept->m_Output);
    EXPECT_NE(copied, 0u);
    manager->Release();
}

TEST_F(GIThreadsTest, SolvesAreTheSameOnEveryRun)
{
    // The kit's output is a fixed function of its inputs: pinned here so a
    // change shows on every machine.
    GIKit::SystemCore core{};
    const int32_t size[2] = {4, 2};
    // Width 4 and height 2 are written as two 32-bit integers at bytes 4 to 11 of the header.
    std::memcpy(core.header + 4, size, 8);
    uint8_t albedo[4 * 2 * 4];
    for (size_t i = 0; i < sizeof(albedo); ++i)
        albedo[i] = uint8_t(i * 37);
    // Each round uses a new manager, so nothing carries over from the first output to the second.
    uint64_t outputs[2] = {};
    for (uint64_t& output : outputs)
    {
        GIUpdateManager* manager = CreateGIUpdateManager(GIKit::UpdateManagerProperties());
        GIKit::BaseSystem* system = manager->AddSystem(SystemGuid(4), &core);
        EnqueueSetParameter(*manager, SystemGuid(4), &GIKit::BaseSystem::SetInputLightingGuid, GIKit::Guid{1, 2});
        EnqueueSetParameter(*manager, SystemGuid(4), &GIKit::BaseSystem::SetAlbedoData,
                            GIKit::SystemAlbedoData{0, albedo, albedo, 1.0f});
        manager->Solve();
        manager->Solve();
        output = system->m_Output;
        manager->Release();
    }
    // If this fails, the solve varies from run to run. If only the next check fails, it is
    // repeatable but its result has changed.
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], 0xe75ca4f7d54b256bull);
}
