#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Registered during static initialisation, before any table exists.
FastPropertyName s_MainTex("_MainTex");
FastPropertyName s_MainTexAgain("_MainTex");
FastPropertyName s_Time("_Time");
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
            EXPECT_LT(s_MainTex.index, 0x40000000);
            EXPECT_EQ(s_MainTexAgain.index, s_MainTex.index);
            EXPECT_STREQ(s_MainTex.GetName(), "_MainTex");
            EXPECT_EQ(s_Time.index, 0x40000046);

            struct Case
            {
                const char* name;
                unsigned id;
            };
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
            for (int i = 0; i < 1200; ++i)
                names.push_back("_Early" + std::to_string(i % 700));
            std::vector<FastPropertyName> early(names.size());
            for (size_t i = 0; i < names.size(); ++i)
                early[i].Init(names[i].c_str());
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
