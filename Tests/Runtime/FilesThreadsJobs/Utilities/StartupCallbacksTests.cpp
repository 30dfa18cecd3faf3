/*
 * Checks the process-wide table of startup callbacks and the static holders that create and
 * destroy their instances through it. Callbacks are registered with an order number, an init pass
 * runs them sorted, and a clean-up pass walks the table backwards. Tests that run the passes do so
 * in a child process, since the table, the call log and the counters are global state. The holders
 * at namespace scope register during static initialization, so the table may have entries before a
 * test starts.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StaticInstanceHolder.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Log shared by the callbacks below; clean-up calls are marked with a leading "~", so one list can
// show both kinds in order.
std::vector<std::string> g_Calls;

void Record(void* name)
{
    g_Calls.push_back(static_cast<const char*>(name));
}

void RecordCleanup(void* name)
{
    g_Calls.push_back(std::string("~") + static_cast<const char*>(name));
}

char g_Late[] = "late";

// Registers another entry while the pass is still walking the table. Its order of -5 would sort
// before the rest, yet it must not disturb the entries already being run.
void InitThatRegistersMore(void* name)
{
    Record(name);
    RegisterStartupCallbacks(&Record, &RecordCleanup, -5, g_Late);
}
} // namespace

TEST(StartupCallbacks, InitRunsSortedOnceAndCleanupRunsInReverse)
{
    RunInChildProcess(
        []
        {
            // The user data is a plain void*, which a string literal does not convert to, hence
            // writable arrays. Being static, they stay valid for as long as the table may hand
            // them back.
            static char zero[] = "zero", minusOne[] = "minusOne", one[] = "one", noInit[] = "noInit";
            RegisterStartupCallbacks(&InitThatRegistersMore, &RecordCleanup, 0, zero);
            // Registered after the order 0 entry, run before it.
            RegisterStartupCallbacks(&Record, &RecordCleanup, -1, minusOne);
            RegisterStartupCallbacks(&Record, &RecordCleanup, 1, one);
            // Order 5 with no init function: the init pass has to step over the null pointer,
            // while the clean-up still runs.
            RegisterStartupCallbacks(nullptr, &RecordCleanup, 5, noInit);

            RunStartupInitPass();
            // The entry appended during the pass runs in it, after the sorted part.
            EXPECT_EQ(g_Calls, (std::vector<std::string>{"minusOne", "zero", "one", "late"}));

            g_Calls.clear();
            // Entries that have run are not run again, but this pass does sort the table, giving
            // -5, -1, 0, 1, 5 for the clean-up below.
            RunStartupInitPass();
            EXPECT_TRUE(g_Calls.empty());

            // The second pass sorted "late" to the front; clean-up is the exact
            // reverse and includes the entry without an init.
            RunStartupCleanupPass();
            EXPECT_EQ(g_Calls, (std::vector<std::string>{"~noInit", "~one", "~zero", "~minusOne", "~late"}));
        });
}

TEST(StartupCallbacksDeathTest, The351stRegistrationStopsTheProcess)
{
    // The loop follows the returned count instead of registering 350 times, because static holders
    // may already occupy slots. The closing $ in the pattern requires the error to be the last
    // output, so "still running" must not appear.
    EXPECT_DEATH(
        {
            int count = 0;
            while (count < kMaxStartupCallbacks)
                count = RegisterStartupCallbacks(nullptr, nullptr, 0);
            std::fprintf(stderr, "full at %d\n", count);
            RegisterStartupCallbacks(nullptr, nullptr, 0);
            std::fprintf(stderr, "still running\n");
        },
        "full at 350\nToo many startup callbacks registered: the table holds 350 entries.\n$");
}

namespace
{
// Zeroed before any constructor runs, so the count made while s_Now is built during static
// initialization is not lost.
int g_Constructed[3];
int g_Destroyed[3];

// Mode picks the counter slot, which gives each holder its own type and its own counts. The
// aligned payload raises the alignment of the whole struct to 64.
template <int Mode> struct Counted
{
    Counted() { ++g_Constructed[Mode]; }
    ~Counted() { ++g_Destroyed[Mode]; }
    alignas(64) char payload[8];
};

StaticInstanceHolder<Counted<0>> s_Now("Tests", "CreatedAtStaticInit", kStaticInstanceCreateNow, 0, kMemUtility);
StaticInstanceHolder<Counted<1>> s_InPass("Tests", "CreatedByThePass", kStaticInstanceCreateInInitPass, 0, kMemUtility,
                                          16);
StaticInstanceHolder<Counted<2>> s_OnUse("A very long area name that does not fit",
                                         "An object name of more than thirty-two bytes",
                                         kStaticInstanceCreateOnFirstUse, 1);
} // namespace

TEST(StaticInstanceHolder, ModesDecideWhenTheInstanceIsCreated)
{
    RunInChildProcess(
        []
        {
            EXPECT_EQ(g_Constructed[0], 1);
            EXPECT_NE(s_Now.GetIfCreated(), nullptr);
            EXPECT_EQ(s_InPass.GetIfCreated(), nullptr);
            // Outside mode 2 the getter never creates.
            EXPECT_EQ(s_InPass.Get(), nullptr);

            RunStartupInitPass();
            EXPECT_EQ(g_Constructed[1], 1);
            ASSERT_NE(s_InPass.GetIfCreated(), nullptr);
            // The init pass leaves a first-use holder empty; GetIfCreated only looks, and the Get
            // below is what creates the instance.
            EXPECT_EQ(s_OnUse.GetIfCreated(), nullptr);

            Counted<2>* onUse = s_OnUse.Get();
            ASSERT_NE(onUse, nullptr);
            EXPECT_EQ(s_OnUse.Get(), onUse);
            EXPECT_EQ(g_Constructed[2], 1);
            // The type's own alignment wins over a smaller requested one.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(onUse) % 64, 0u);

            // Clean-up destroys the instances of all three modes, including the one made on demand
            // after the init pass, and resets the holders to null.
            RunStartupCleanupPass();
            EXPECT_EQ(g_Destroyed[0], 1);
            EXPECT_EQ(g_Destroyed[1], 1);
            EXPECT_EQ(g_Destroyed[2], 1);
            EXPECT_EQ(s_Now.GetIfCreated(), nullptr);
            EXPECT_EQ(s_InPass.GetIfCreated(), nullptr);
            EXPECT_EQ(s_OnUse.GetIfCreated(), nullptr);
            // A second clean-up finds nothing to destroy.
            RunStartupCleanupPass();
            EXPECT_EQ(g_Destroyed[2], 1);
        });
}

TEST(StaticInstanceHolder, KeepsNamesCutToTheirFieldsAndTheLabel)
{
    // Names are cut to 31 characters, which with the terminator fill a field of 32 bytes.
    EXPECT_STREQ(s_OnUse.GetAreaName(), "A very long area name that does");
    EXPECT_STREQ(s_OnUse.GetObjectName(), "An object name of more than thi");
    EXPECT_STREQ(s_InPass.GetObjectName(), "CreatedByThePass");
    EXPECT_EQ(s_InPass.GetLabel(), kMemUtility);
    EXPECT_EQ(s_InPass.GetMode(), kStaticInstanceCreateInInitPass);
    EXPECT_EQ(s_OnUse.GetLabel(), kMemDefault);
}
