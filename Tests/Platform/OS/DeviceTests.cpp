/*
 * Exercises the device settings, the JSON device profile that overrides them, and the player
 * clock. Memory, processor and storage figures come from the applied profile, else from
 * ORVEX_HOST_* variables that stand in for the machine, else from the machine. Settings, profile
 * and clock are process-wide, so the tests put them back. Time is moved by advancing virtual
 * refreshes in RunLoop, which makes the clock checks independent of real time.
 */
#include "Platform/OS/Device.h"
#include "Platform/OS/PlayerClock.h"
#include "Platform/OS/RunLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Resets the profile before and after a test and unsets the host variables afterwards, so an early
// exit from a failed ASSERT leaves nothing behind for the next test.
class DeviceProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { OSDeviceResetProfile(); }
    void TearDown() override
    {
        OSDeviceResetProfile();
        for (const char* name : {"ORVEX_HOST_MEMORY_MB", "ORVEX_HOST_PROCESSORS", "ORVEX_HOST_STORAGE_TOTAL_MB",
                                 "ORVEX_HOST_STORAGE_FREE_MB"})
            unsetenv(name);
    }
};
} // namespace

TEST(Device, SettingsWithDefaultsThatAnEmptyTextRestores)
{
    EXPECT_EQ(OSDeviceSystemName(), "iOS");
    OSDeviceSetSystemVersion("7.1");
    OSDeviceSetModelIdentifier("iPad4,7");
    EXPECT_EQ(OSDeviceSystemVersion(), "7.1");
    EXPECT_EQ(OSDeviceModelIdentifier(), "iPad4,7");
    OSDeviceSetSystemVersion("");
    OSDeviceSetModelIdentifier("");
    EXPECT_EQ(OSDeviceSystemVersion(), "9.3");
    EXPECT_EQ(OSDeviceModelIdentifier(), "iPhone8,1");
}

TEST_F(DeviceProfileTest, AProfilePinsWhatItHoldsAndLeavesTheRestToTheMachine)
{
    // Both variables are set, but the profile below names the memory and not the processors, so
    // 1995 replaces 512 while the processor count still comes from its variable.
    setenv("ORVEX_HOST_MEMORY_MB", "512", 1);
    setenv("ORVEX_HOST_PROCESSORS", "1", 1);
    EXPECT_EQ(OSDevicePhysicalMemoryMB(), 512) << "the stand-in for the machine's memory";
    OSDeviceProfile profile;
    std::string error;
    ASSERT_TRUE(OSDeviceParseProfile("{\"systemMemoryMB\": 1995, \"deviceModel\": \"iPhone7,2\", \"locale\": "
                                     "\"de_DE\", \"storageTotalMB\": 100, \"storageFreeMB\": 40, "
                                     "\"utcOffsetMinutes\": -300, \"systemVersion\": \"10.2\"}",
                                     profile, error))
        << error;
    OSDeviceApplyProfile(profile);
    EXPECT_EQ(OSDevicePhysicalMemoryMB(), 1995);
    EXPECT_EQ(OSDeviceProcessorCount(), 1) << "not in the profile: the machine's";
    EXPECT_EQ(OSDeviceModelIdentifier(), "iPhone7,2");
    EXPECT_EQ(OSDeviceSystemVersion(), "10.2");
    EXPECT_EQ(OSDeviceLocale(), "de_DE");
    // The profile counts minutes and the clock answers in seconds: -300 becomes -18000, five hours
    // behind UTC.
    EXPECT_EQ(OSClockLocalOffsetSeconds(0), -300 * 60);
    int64_t total = 0, free = 0;
    ASSERT_TRUE(OSDeviceStorageBytes(total, free));
    EXPECT_EQ(total, 100 * 1024 * 1024);
    EXPECT_EQ(free, 40 * 1024 * 1024);

    OSDeviceResetProfile();
    EXPECT_EQ(OSDevicePhysicalMemoryMB(), 512);
    EXPECT_EQ(OSDeviceLocale(), "");
    // With 2000 MB in total, a free value of 3000 is cut to 2000.
    setenv("ORVEX_HOST_STORAGE_TOTAL_MB", "2000", 1);
    setenv("ORVEX_HOST_STORAGE_FREE_MB", "3000", 1);
    ASSERT_TRUE(OSDeviceStorageBytes(total, free));
    EXPECT_EQ(free, total) << "no more free than there is";
    unsetenv("ORVEX_HOST_STORAGE_TOTAL_MB");
    // Storage needs both variables. With the total unset, the free value alone is not used and the
    // call returns false.
    EXPECT_FALSE(OSDeviceStorageBytes(total, free)) << "the file system is asked";
}

TEST_F(DeviceProfileTest, ABadProfileIsRefusedWholeWithItsReason)
{
    const struct
    {
        const char* text;
        // Compared with the start of the message, so an entry may leave out the range at its end.
        const char* reason;
    } cases[] = {
        {"", "not a JSON object"},
        {"[1]", "not a JSON object"},
        {"{\"systemMemoryMB\": 512", "not a JSON object"},
        {"{\"systemMemoryMB\": null}", "not a JSON object"},
        {"{\"memory\": 512}", "unknown key \"memory\""},
        {"{\"systemMemoryMB\": 0}", "\"systemMemoryMB\" is not a whole number from 1 to 1048576"},
        {"{\"systemMemoryMB\": 512.5}", "\"systemMemoryMB\" is not a whole number"},
        {"{\"systemMemoryMB\": \"512\"}", "\"systemMemoryMB\" is not a whole number"},
        {"{\"processorCount\": 257}", "\"processorCount\" is not a whole number from 1 to 256"},
        {"{\"utcOffsetMinutes\": 841}", "\"utcOffsetMinutes\" is not a whole number from -720 to 840"},
        {"{\"storageTotalMB\": 10}", "\"storageTotalMB\" and \"storageFreeMB\" come together"},
        {"{\"storageTotalMB\": 10, \"storageFreeMB\": 11}", "\"storageTotalMB\" and \"storageFreeMB\" come together"},
        {"{\"deviceModel\": \"iPhone 8\"}", "\"deviceModel\" is not a valid text"},
        {"{\"systemVersion\": \"nine\"}", "\"systemVersion\" is not a valid text"},
        {"{\"locale\": \"\"}", "\"locale\" is not a valid text"},
    };
    for (const auto& c : cases)
    {
        OSDeviceProfile profile;
        // A marker that none of the texts contains, so a partly written output would show.
        profile.systemMemoryMB = 7;
        std::string error;
        EXPECT_FALSE(OSDeviceParseProfile(c.text, profile, error)) << c.text;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.text << " -> " << error;
        EXPECT_EQ(profile.systemMemoryMB, 7) << "a refused profile leaves its output alone";
    }
    OSDeviceProfile empty;
    std::string error;
    EXPECT_TRUE(OSDeviceParseProfile("{}", empty, error)) << "every key is optional";
    EXPECT_TRUE(OSDeviceParseProfile("{\"processorCount\": 2.0}", empty, error)) << "a whole number in any form";
}

TEST(PlayerClock, InstantsParseAsTheirUnixSecondsAndNothingElseDoes)
{
    // The three entries for 1797843600 are one instant: 10:00 at +01:00 and 04:30 at -04:30 are
    // both 09:00 UTC. The last entry needs the leap day of 2024.
    const struct
    {
        const char* text;
        int64_t seconds;
    } good[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-21T09:00:00Z", 1797843600},
        {"2026-12-21T10:00:00+01:00", 1797843600},
        {"2026-12-21T04:30:00-04:30", 1797843600},
        {"2024-02-29T23:59:59Z", 1709251199},
    };
    for (const auto& c : good)
    {
        int64_t seconds = -1;
        EXPECT_TRUE(OSClockParseInstant(c.text, seconds)) << c.text;
        EXPECT_EQ(seconds, c.seconds) << c.text;
    }
    // Near misses: a missing or lowercase zone, a 29 February outside a leap year, month 13, hour
    // 24, second 60, a time before 1970, an offset of 15 hours, and stray characters at either
    // end.
    for (const char* bad :
         {"", "2026-12-21", "2026-12-21 09:00:00Z", "2026-12-21T09:00:00", "2026-12-21T09:00:00z",
          "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-21T24:00:00Z", "1969-12-31T23:59:59Z",
          "2026-12-21T09:00:00+15:00", "2026-12-21T09:00:60Z", "2026-12-21T09:00:00Z ", "+026-12-21T09:00:00Z"})
    {
        int64_t seconds = 0;
        EXPECT_FALSE(OSClockParseInstant(bad, seconds)) << bad;
    }
}

TEST(PlayerClock, APinnedStartMovesWithTheVirtualFramesAlone)
{
    RunLoop::Reset();
    OSClockReset();
    OSClockSetStart(1797843600);
    EXPECT_EQ(OSClockUnixTicks(), int64_t(1797843600) * kOSClockTicksPerSecond);
    RunLoop::AdvanceVirtualRefreshes(60);
    EXPECT_EQ(OSClockUnixTicks(), (int64_t(1797843600) + 1) * kOSClockTicksPerSecond)
        << "sixty refreshes are one second, however long they took";

    // Unpinned, the stand-in for the machine's clock is read once and then
    // moves with the frames too.
    OSClockReset();
    setenv("ORVEX_HOST_TIME", "2027-01-30T09:00:00Z", 1);
    // The first read fixes the start, so unsetting the variable afterwards changes nothing. The
    // expected instant is 40 days after 21 December, which is 30 January.
    const int64_t start = OSClockUnixTicks();
    unsetenv("ORVEX_HOST_TIME");
    EXPECT_EQ(start, int64_t(1797843600 + 40 * 86400) * kOSClockTicksPerSecond);
    RunLoop::AdvanceVirtualRefreshes(30);
    // 30 refreshes at 60 per second give half a second.
    EXPECT_EQ(OSClockUnixTicks(), start + kOSClockTicksPerSecond / 2);
    OSClockReset();
    RunLoop::Reset();
}
