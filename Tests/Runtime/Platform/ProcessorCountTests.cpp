/*
 * Checks that the processor count is the machine's online count, at least 1, until a positive
 * override replaces it.
 */
#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ProcessorCount, IsTheOnlineCountUnlessOverridden)
{
    // sysconf can return -1, which is why the expected value falls back to 1.
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    EXPECT_EQ(GetProcessorCount(), online < 1 ? 1 : int(online));

    SetProcessorCountOverride(3);
    EXPECT_EQ(GetProcessorCount(), 3);
    SetProcessorCountOverride(1);
    EXPECT_EQ(GetProcessorCount(), 1);
    // 0 (or less) returns to the machine's own count.
    SetProcessorCountOverride(-5);
    EXPECT_EQ(GetProcessorCount(), online < 1 ? 1 : int(online));
    SetProcessorCountOverride(0);
    EXPECT_EQ(GetProcessorCount(), online < 1 ? 1 : int(online));
}
