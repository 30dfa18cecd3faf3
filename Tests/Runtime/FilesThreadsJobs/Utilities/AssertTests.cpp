// Test programs build with ORVEX_ENABLE_ASSERTS.
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"

#include <gtest/gtest.h>

TEST(AssertDeathTest, AFailedAssertionNamesFileLineAndConditionThenAborts)
{
    // The expected text is a regular expression, hence the escaped dot and plus signs.
    EXPECT_DEATH(ORVEX_ASSERT(1 + 1 == 3), "AssertTests\\.cpp:[0-9]+: assertion failed: 1 \\+ 1 == 3");
}

TEST(Assert, AHoldingConditionIsEvaluatedOnce)
{
    int evaluations = 0;
    // If the macro expanded its condition twice, the counter would end at 2.
    ORVEX_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}
