/*
 * Builds only where ORVEX_MATHS_SSE2 is 0 and checks that the maths workload's CRC equals the
 * shared constant.
 */
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"
#include "Tests/Runtime/ObjectModel/Maths/MathsKernelWorkload.h"

#include <gtest/gtest.h>

static_assert(ORVEX_MATHS_SSE2 == 0, "this program runs the scalar path");

TEST(ScalarMathsPath, GivesTheSameBitsAsTheSimdPath)
{
    EXPECT_EQ(MathsKernelWorkloadCRC(), kMathsKernelWorkloadCRC);
}
