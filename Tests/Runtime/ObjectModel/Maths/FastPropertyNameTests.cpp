/*
 * Checks how property names turn into integer IDs, from registration before the table exists to
 * lookup by name or hash, use on several threads and the stored form. The table is shared by the
 * whole process, so each test runs in a child process, where the static names start unfilled, and
 * removes the table when done. Names made early wait in a pending list until the table is created,
 * by InitializeFastPropertyNames or by the first lookup by name, which then fills in their IDs.
 */
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Registered during static initialisation, before any table exists.
FastPropertyName s_MainTex("_MainTex");
// Same text in a second object: both must be filled, and with one ID.
FastPropertyName s_MainTexAgain("_MainTex");
FastPropertyName s_Time("_Time");
FastPropertyName s_Queued("_QueuedBeforeStartUp");

// Puts a raw ID into an object without registering anything, so IDs that no name has can be tried
// too.
std::string NameOf(int id)
{
    FastPropertyName name;
    name.index = id;
    return name.GetName();
}
} // namespace

TEST(FastPropertyName, StaticsAreFilledWhenTheTableIsCreated)
{
    RunInChildProcess(
        []
        {
            ASSERT_FALSE(FastPropertyNamesExist());
            EXPECT_EQ(s_MainTex.index, -1);
            EXPECT_STREQ(s_MainTex.GetName(), "<noninit>");
            InitializeFastPropertyNames(nullptr);
            EXPECT_GE(s_MainTex.index, 0);
            // Names that are not built in get IDs below 0x40000000; the built-in ones in these
            // tests lie at or above it.
            EXPECT_LT(s_MainTex.index, 0x40000000);
            EXPECT_EQ(s_MainTexAgain.index, s_MainTex.index);
            EXPECT_STREQ(s_MainTex.GetName(), "_MainTex");
            // Although queued like the other statics, _Time is recognised as built in and gets its
            // fixed ID.
            EXPECT_EQ(s_Time.index, 0x40000046);

            struct Case
            {
                const char* name;
                unsigned id;
            };
            // Two names can share an ID, as glstate_light2_position and orvex_LightPosition2 do.
            // IDs from 0x80000000 up are negative as int, hence the unsigned comparison.
            const Case builtins[] = {
                {"_Time", 0x40000046u},
                {"glstate_light2_position", 0x4000000Au},
                {"orvex_LightPosition2", 0x4000000Au},
                {"orvex_SpecCube1_ProbePosition", 0x40000073u},
                {"_Projector", 0x8000000Au},
                {"orvex_World2Shadow0", 0x80000005u},
                {"bump", 0xC0000007u},
                {"_PlanarReflectionTex2", 0xC0000017u},
            };
            for (const Case& c : builtins)
                EXPECT_EQ(unsigned(FastPropertyName(c.name).index), c.id) << c.name;

            const size_t before = FastPropertyNameCount();
            const FastPropertyName a("_Custom"), b("_Custom"), empty("");
            EXPECT_EQ(a.index, b.index);
            EXPECT_NE(empty.index, -1);
            EXPECT_EQ(FastPropertyNameCount(), before + 2);
            EXPECT_STREQ(FastPropertyName("bump").GetName(), "bump");

            FastPropertyName stray;
            // In the range of ordinary IDs but far past the end of the table: the lookup must
            // answer with the placeholder, not read beyond the entries.
            stray.index = 0x3FFFFFFF;
            EXPECT_STREQ(stray.GetName(), "<noninit>");

            CleanupFastPropertyNames(nullptr);
            EXPECT_FALSE(FastPropertyNamesExist());
        });
}

TEST(FastPropertyName, MoreThanFiveHundredEarlyRegistrationsAllGetIDs)
{
    RunInChildProcess(
        []
        {
            ASSERT_FALSE(FastPropertyNamesExist());
            std::vector<std::string> names;
            // 1200 registrations but only 700 different names: entries 5 and 705 are both _Early5
            // and must end up with the same ID.
            for (int i = 0; i < 1200; ++i)
                names.push_back("_Early" + std::to_string(i % 700));
            // Sized once and never grown, because the objects are filled in later and must not
            // move while they wait.
            std::vector<FastPropertyName> early(names.size());
            for (size_t i = 0; i < names.size(); ++i)
                early[i].Init(names[i].c_str());
            // At least 1200, since the static names at the top are waiting as well.
            EXPECT_GE(PendingFastPropertyNameCount(), 1200u);
            InitializeFastPropertyNames(nullptr);
            EXPECT_EQ(PendingFastPropertyNameCount(), 0u);
            for (size_t i = 0; i < early.size(); ++i)
            {
                ASSERT_NE(early[i].index, -1) << i;
                EXPECT_EQ(early[i].GetName(), std::string(names[i]));
            }
            EXPECT_EQ(early[5].index, early[705].index);
            CleanupFastPropertyNames(nullptr);
        });
}

TEST(FastPropertyName, IDsByNameMakeTheTableAndKeepBuiltinAliasesApart)
{
    RunInChildProcess(
        []
        {
            ASSERT_FALSE(FastPropertyNamesExist());
            EXPECT_EQ(s_Queued.index, -1);
            // Asking by name before start-up builds the table, pending slots included.
            const int queued = GetFastPropertyNameID("_QueuedBeforeStartUp");
            EXPECT_TRUE(FastPropertyNamesExist());
            EXPECT_EQ(s_Queued.index, queued);

            EXPECT_EQ(unsigned(GetFastPropertyNameID("orvex_LightColor3")), 0x40000003u);
            EXPECT_EQ(unsigned(GetFastPropertyNameID("glstate_light3_diffuse")), 0x40000003u);
            // Going back from an ID gives one fixed name, whichever alias was asked for:
            // glstate_light3_diffuse also comes back as orvex_LightColor3. For 0x80000005 it is
            // _World2Shadow, not the name used in the lookup.
            EXPECT_EQ(NameOf(0x40000003), "orvex_LightColor3");
            EXPECT_EQ(unsigned(GetFastPropertyNameID("orvex_World2Shadow0")), 0x80000005u);
            EXPECT_EQ(NameOf(int(0x80000005u)), "_World2Shadow");
            EXPECT_EQ(unsigned(GetFastPropertyNameID("white")), 0xC0000000u);
            EXPECT_EQ(NameOf(-1), "<noninit>");
            // Past the last entry, even with every name counted.
            EXPECT_EQ(NameOf(int(FastPropertyNameCount()) + 5), "<noninit>");

            // Names are case-sensitive, and asking again returns the ID made the first time.
            const int lower = GetFastPropertyNameID("_maintex");
            EXPECT_NE(lower, GetFastPropertyNameID("_MainTex"));
            EXPECT_EQ(GetFastPropertyNameID("_maintex"), lower);

            // Both aliases of light colour 3 are in the map, so both hashes find it.
            EXPECT_EQ(PropertyNameHash("abc"), 0x052441C2u);
            EXPECT_EQ(FindFastPropertyNameByHash(PropertyNameHash("glstate_light3_diffuse")), 0x40000003);
            EXPECT_EQ(FindFastPropertyNameByHash(PropertyNameHash("_maintex")), lower);
            // An unknown hash gives -1, the same value as an unfilled index.
            EXPECT_EQ(FindFastPropertyNameByHash(PropertyNameHash("never registered")), -1);
            CleanupFastPropertyNames(nullptr);
        });
}

// Loading threads and jobs make names while the main thread does; the table
// grows under all of them and every thread must agree on every ID.
TEST(FastPropertyName, NamesMadeOnManyThreadsAtOnceGetOneIDEach)
{
    RunInChildProcess(
        []
        {
            InitializeFastPropertyNames(nullptr);
            constexpr int kThreads = 4;
            constexpr int kNames = 2000;
            // All rows get their full size before the threads start, and each thread writes only
            // its own row, so the results need no lock.
            std::vector<std::vector<int>> ids(kThreads, std::vector<int>(kNames));
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t)
                threads.emplace_back(
                    [&ids, t]
                    {
                        for (int i = 0; i < kNames; ++i)
                        {
                            // Each thread walks the names from another start.
                            const int n = (i + t * 500) % kNames;
                            const std::string name = "_Threaded" + std::to_string(n);
                            ids[t][n] = GetFastPropertyNameID(name.c_str());
                            // Reads the name back while other threads may be adding entries. A
                            // mismatch is stored as -2, which no good ID in this test equals, and
                            // the main thread looks for it after joining.
                            FastPropertyName check;
                            check.index = ids[t][n];
                            if (name != check.GetName())
                                ids[t][n] = -2;
                        }
                    });
            for (std::thread& thread : threads)
                thread.join();
            for (int t = 1; t < kThreads; ++t)
                EXPECT_EQ(ids[t], ids[0]);
            // Every other row was just compared with row 0, so searching this one covers all
            // threads.
            EXPECT_EQ(std::count(ids[0].begin(), ids[0].end(), -2), 0);
            // The static names are in the table too, so the count may be higher than kNames.
            EXPECT_GE(FastPropertyNameCount(), std::size_t(kNames));
            CleanupFastPropertyNames(nullptr);
        });
}

TEST(FastPropertyName, IsStoredAsItsNameAndReadBackAsTheNamesID)
{
    RunInChildProcess(
        []
        {
            FastPropertyName written;
            written.index = GetFastPropertyNameID("_BumpMap");
            TypeTree tree;
            GenerateTree(written, tree);
            EXPECT_EQ(transfertest::ListTree(tree),
                      (std::vector<std::string>{"0 Base FastPropertyName -1 0x8000 v1", "1 name string -1 0x8000 v1",
                                                "2 Array Array -1 0x4000 v1 array", "3 size int 4 0x0 v1",
                                                "3 data char 1 0x0 v1"}));
            Bytes bytes = WriteWith([&](StreamWriteTransfer& t) { written.Transfer(t); });
            ASSERT_EQ(bytes.size(), 12u); // length, 8 letters, no padding needed
            CleanupFastPropertyNames(nullptr);

            // A fresh table hands out other IDs; the name carries over.
            GetFastPropertyNameID("_SomethingFirst");
            FastPropertyName read;
            // ReadObject reports failure as size_t(-1).
            ASSERT_NE(ReadObject(read, bytes), size_t(-1));
            EXPECT_STREQ(read.GetName(), "_BumpMap");
            // The new table had not been asked for _BumpMap before the read, so reading has to
            // register the name, and a later lookup must find that same entry.
            EXPECT_EQ(read.index, GetFastPropertyNameID("_BumpMap"));
            CleanupFastPropertyNames(nullptr);
        });
}
