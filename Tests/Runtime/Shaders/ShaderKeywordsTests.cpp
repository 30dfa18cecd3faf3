/*
 * Checks the process-wide table that maps keyword names to indices, and the bit sets built on
 * those indices. Every test body runs in a child process, makes the table first, either directly
 * or by the start-up pass, and cleans it up last. A name enters the table just by being looked up
 * or read into a set, so the order of calls inside a test decides which index a new name gets.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Each test starts from a fresh table in a child process: indices are handed
// out once per run.
TEST(ShaderKeywords, BuiltinsHaveFixedIndicesAndNewNamesFollow)
{
    RunInChildProcess(
        []
        {
            InitShaderKeywords();
            EXPECT_EQ(GetShaderKeywordIndex("SPOT"), 0);
            EXPECT_EQ(GetShaderKeywordIndex("SHADOWS_SCREEN"), 7);
            EXPECT_EQ(GetShaderKeywordIndex("LOD_FADE_CROSSFADE"), 30);
            // The built-ins end at 30, so the first unknown name gets 31; asking again must find
            // it, not add it twice.
            EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 31);
            EXPECT_EQ(GetShaderKeywordIndex("MY_KEYWORD"), 31);
            // Lookup is case-sensitive: the lower-case spelling is a new name and takes 32, while
            // the built-in keeps 21.
            EXPECT_EQ(GetShaderKeywordIndex("fog_exp"), 32);
            EXPECT_EQ(GetShaderKeywordIndex("FOG_EXP"), 21);
            EXPECT_STREQ(GetShaderKeywordName(31), "MY_KEYWORD");
            // 200 and -1 lie outside the table and 100 is inside but unassigned; each gives empty
            // text, not null.
            EXPECT_STREQ(GetShaderKeywordName(200), "");
            EXPECT_STREQ(GetShaderKeywordName(-1), "");
            EXPECT_STREQ(GetShaderKeywordName(100), "");
            CleanupShaderKeywords();
            EXPECT_FALSE(ShaderKeywordsExist());
            // Asking for a name makes the table again.
            EXPECT_STREQ(GetShaderKeywordName(1), "DIRECTIONAL");
            CleanupShaderKeywords();
        });
}

TEST(ShaderKeywords, SetsReadAndWriteSpaceSeparatedTexts)
{
    RunInChildProcess(
        []
        {
            InitShaderKeywords();
            ShaderKeywordSet set;
            set.FromString("  B   A ");
            const int a = GetShaderKeywordIndex("A"), b = GetShaderKeywordIndex("B");
            EXPECT_TRUE(set.IsEnabled(a));
            EXPECT_TRUE(set.IsEnabled(b));
            EXPECT_EQ(set.Count(), 2);
            std::string text;
            // Read as B then A, written as "A B": the output keeps neither the input's order nor
            // its extra spaces.
            set.ToString(text);
            EXPECT_EQ(text, "A B");

            // 127 is the last valid index: 127 = 3 * 32 + 31, the top bit of word 3.
            set.Enable(127);
            EXPECT_EQ(set.bits[3], 0x80000000u);
            set.Disable(127);
            // Indices outside the set change nothing.
            set.Enable(-1);
            set.Enable(128);
            EXPECT_FALSE(set.IsEnabled(128));
            EXPECT_EQ(set.Count(), 2);

            // Reading replaces the old contents, so A and B are gone afterwards, and a long run of
            // blanks adds no names.
            set.FromString(std::string(100000, ' ') + "FOG_LINEAR");
            set.ToString(text);
            EXPECT_EQ(text, "FOG_LINEAR");

            ShaderKeywordSet empty;
            // The vector starts non-empty to show that ToNames clears it.
            std::vector<std::string> names{"stale"};
            empty.ToNames(names);
            EXPECT_TRUE(names.empty());
            empty.ToString(text);
            EXPECT_EQ(text, "");
            CleanupShaderKeywords();
        });
}

TEST(ShaderKeywords, The129thNameGetsNoIndexAndTheMessageListsAll128)
{
    RunInChildProcess(
        []
        {
            // The start-up pass makes the table, and messages are reported once from then on.
            RunStartupInitPass();
            ASSERT_TRUE(ShaderKeywordsExist());
            std::vector<std::string> added;
            // Starts at the current count rather than at 31, so names added during start-up do not
            // upset the expected indices.
            for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
            {
                added.push_back("K" + std::to_string(i));
                ASSERT_EQ(GetShaderKeywordIndex(added.back()), i);
            }
            ConsoleCapture console;
            EXPECT_EQ(GetShaderKeywordIndex("ONE_TOO_MANY"), kInvalidShaderKeyword);
            const std::string text = console.Text();
            EXPECT_NE(text.find("Maximum number (128) of shader keywords exceeded, keyword ONE_TOO_MANY will be "
                                "ignored.\nYou will have to delete some shaders or make them use less "
                                "keywords.\nKeywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE"),
                      std::string::npos);
            EXPECT_NE(text.find(" K127"), std::string::npos);
            EXPECT_NE(text.find(" _EMISSION"), std::string::npos);
            // Once per distinct text.
            GetShaderKeywordIndex("ONE_TOO_MANY");
            EXPECT_EQ(console.CountOf("keyword ONE_TOO_MANY"), 1u);

            ShaderKeywordSet set;
            // A name without an index sets no bit when a set is read.
            set.FromString("ONE_TOO_MANY");
            EXPECT_EQ(set.Count(), 0);
            EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
            CleanupShaderKeywords();
        });
}
