/*
 * Checks that start-up attaches the main thread to the memory manager and runs the registered
 * callbacks, and that clean-up undoes this in the right order. Each test body runs in a child
 * process, because start-up and clean-up change state shared by the whole process, and each test
 * needs a process where neither has run yet.
 */
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

TEST(RuntimeInitialize, AttachesTheMainThreadOnceAndCleanupDetachesIt)
{
    RunInChildProcess(
        []
        {
            MemoryManager& manager = GetMemoryManager();
            EXPECT_FALSE(manager.IsReady());
            EXPECT_TRUE(RuntimeInitialize());
            EXPECT_TRUE(IsRuntimeInitialized());
            EXPECT_TRUE(CurrentThreadIsMainThread());
            EXPECT_TRUE(manager.IsReady());
            // One main-thread stack is the whole reserve, so no other thread has been attached
            // yet.
            EXPECT_EQ(manager.GetTempAllocator()->BytesReserved(), MemoryManager::kMainThreadStackSize);

            // A second start-up changes nothing.
            EXPECT_TRUE(RuntimeInitialize());
            // A second attachment would raise this count to 2.
            EXPECT_EQ(manager.GetTempAllocator()->AttachedThreadCount(), 1);

            void* temp = AllocateMemory(10, 16, kMemTempAlloc);
            FreeMemory(temp, kMemTempAlloc);

            RuntimeCleanup();
            EXPECT_FALSE(IsRuntimeInitialized());
            EXPECT_FALSE(manager.IsReady());
            // Memory can still be requested after clean-up; the default label is then served by
            // the fallback allocator.
            EXPECT_STREQ(manager.GetAllocator(kMemDefault)->GetName(), "ALLOC_FALLBACK");
            // Clean-up without a start-up does nothing.
            RuntimeCleanup();
            EXPECT_FALSE(manager.IsReady());
        });
}

TEST(RuntimeInitialize, CleanupRunsTheLastEndOfFrameBeforeDetaching)
{
    RunInChildProcess(
        []
        {
            RuntimeInitialize();
            // Overflow the main stack; clean-up's end of frame must still see an
            // empty, attached stack and detach without complaint.
            void* inside = AllocateMemory(1000 * 1024, 16, kMemTempAlloc);
            void* spilled = AllocateMemory(100 * 1024, 16, kMemTempAlloc);
            // The blocks are freed in the reverse order of their allocation, leaving the stack
            // empty for clean-up.
            FreeMemory(spilled, kMemTempAlloc);
            FreeMemory(inside, kMemTempAlloc);
            // Capturing starts after the overflow, so the check covers what clean-up itself
            // prints.
            ConsoleCapture console;
            RuntimeCleanup();
            EXPECT_EQ(console.Text(), "");
            EXPECT_EQ(GetMemoryManager().GetTempAllocator(), nullptr);
        });
}

namespace
{
// Globals, because the callbacks below capture nothing and have no other place to report to.
int g_Inits = 0;
int g_Cleanups = 0;
bool g_MemoryReadyDuringInit = false;
bool g_MemoryReadyDuringCleanup = false;
// Registered during static initialization, before any test starts.
StartupCallbackRegistration s_PlayerProbe(
    [](void*)
    {
        ++g_Inits;
        g_MemoryReadyDuringInit = GetMemoryManager().IsReady();
    },
    [](void*)
    {
        ++g_Cleanups;
        g_MemoryReadyDuringCleanup = GetMemoryManager().IsReady();
    },
    0);
} // namespace

TEST(RuntimeInitialize, RunsTheStartupPassesWhileMemoryIsSetUp)
{
    RunInChildProcess(
        []
        {
            // Registering alone must not run the callback.
            EXPECT_EQ(g_Inits, 0);
            RuntimeInitialize();
            EXPECT_EQ(g_Inits, 1);
            EXPECT_TRUE(g_MemoryReadyDuringInit);
            EXPECT_EQ(g_Cleanups, 0);
            RuntimeCleanup();
            EXPECT_EQ(g_Cleanups, 1);
            EXPECT_TRUE(g_MemoryReadyDuringCleanup);
        });
}
