// What a release build sees: the switch is off in this file only.
#undef ORVEX_ENABLE_ASSERTS
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"

#include <gtest/gtest.h>

TEST(Assert, SwitchedOffNothingIsEvaluatedOrChecked)
{
    int evaluations = 0;
    ORVEX_ASSERT(++evaluations == 5);
    EXPECT_EQ(evaluations, 0);
}
