#include "Classes/ShellOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
bool Parse(std::vector<const char*> arguments, ShellOptions& options)
{
    arguments.insert(arguments.begin(), "orvex_player");
    return ParseShellOptions(int(arguments.size()), arguments.data(), options);
}

std::string WriteProfile(const std::string& name, const std::string& text)
{
    const std::string path = ::testing::TempDir() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}
} // namespace

TEST(DeviceOptions, TheProfileFileAndTheStartTimePinTheRun)
{
    const std::string path = WriteProfile("profile-good.json", "{\"systemMemoryMB\": 512, \"locale\": \"fr_FR\"}");
    ShellOptions options;
    ASSERT_TRUE(Parse({"--device-profile", path.c_str(), "--start-time", "2026-12-21T09:00:00Z"}, options));
    ASSERT_TRUE(options.deviceProfile.has_value());
    EXPECT_EQ(options.deviceProfile->systemMemoryMB, 512);
    EXPECT_EQ(options.deviceProfile->locale, "fr_FR");
    EXPECT_FALSE(options.deviceProfile->processorCount.has_value());
    EXPECT_EQ(options.startTime, 1797843600);

    ShellOptions unpinned;
    ASSERT_TRUE(Parse({}, unpinned));
    EXPECT_FALSE(unpinned.deviceProfile.has_value());
    EXPECT_FALSE(unpinned.startTime.has_value());
}

TEST(DeviceOptions, ABadProfileOrStartTimeIsABadOption)
{
    const std::string damaged = WriteProfile("profile-damaged.json", "{\"systemMemoryMB\": 512,");
    const std::string unknown = WriteProfile("profile-unknown.json", "{\"ram\": 512}");
    const std::string range = WriteProfile("profile-range.json", "{\"processorCount\": 0}");
    const std::string large = WriteProfile("profile-large.json", "{\"locale\": \"" + std::string(5000, 'a') + "\"}");
    const std::string missing = ::testing::TempDir() + "profile-none.json";
    for (const std::vector<const char*>& bad : std::vector<std::vector<const char*>>{
             {"--device-profile", damaged.c_str()},
             {"--device-profile", unknown.c_str()},
             {"--device-profile", range.c_str()},
             {"--device-profile", large.c_str()},
             {"--device-profile", missing.c_str()},
             {"--device-profile"},
             {"--start-time", "2026-12-21"},
             {"--start-time", "tomorrow"},
             {"--start-time"},
         })
    {
        ShellOptions options;
        EXPECT_FALSE(Parse(bad, options)) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
    }
}
