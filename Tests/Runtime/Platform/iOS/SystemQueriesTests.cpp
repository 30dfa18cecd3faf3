#include "Runtime/Platform/iOS/SystemQueries.h"

#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/Device.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>

TEST(SystemQueries, ReachabilityFromFlagsAndTheNetworkSetting)
{
    struct Case
    {
        bool read;
        unsigned flags;
        int expected;
    };
    const Case cases[] = {
        {false, kReachabilityReachable, 0},
        {true, 0, 0},
        {true, kReachabilityCarrierNetwork, 0}, // carrier without reachable
        {true, kReachabilityReachable | kReachabilityConnectionRequired, 0},
        {true, kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityCarrierNetwork, 1},
        {true, kReachabilityReachable | kReachabilityCarrierNetwork, 1},
        {true, kReachabilityReachable, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetReachabilityFromFlags(c.read, c.flags), c.expected) << c.read << " " << c.flags;

    // No network, cellular only, Wi-Fi; an unknown mode cannot read the flags.
    const std::pair<const char*, int> modes[] = {{"none", 0}, {"carrier", 1}, {"lan", 2}, {"bogus", 0}};
    for (const auto& [mode, expected] : modes)
    {
        PlatformSetNetworkMode(mode);
        EXPECT_EQ(GetInternetReachability(), expected) << mode;
    }
    PlatformSetNetworkMode("");
}

TEST(SystemQueries, SystemStringsAndMemory)
{
    ResetDeviceInfoForTests();
    EXPECT_EQ(GetOperatingSystemString(), "iOS 9.3");
    EXPECT_FALSE(GetProcessorTypeString().empty());
    const int memory = GetPhysicalMemoryMB();
    EXPECT_GT(memory, 0);
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(GetPhysicalMemoryMB(), memory);
    // A set value is read at each call; 0 and below give the machine's again.
    OSDeviceSetPhysicalMemoryMB(511);
    EXPECT_EQ(GetPhysicalMemoryMB(), 511);
    OSDeviceSetPhysicalMemoryMB(1024);
    EXPECT_EQ(GetPhysicalMemoryMB(), 1024);
    OSDeviceSetPhysicalMemoryMB(-5);
    EXPECT_EQ(GetPhysicalMemoryMB(), memory);
    EXPECT_FALSE(GetMousePresent());

    float x = 5.0f, y = 5.0f;
    EXPECT_EQ(GetMousePositionRelativeToDisplay(1, x, y), 0);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(ActivateAdditionalDisplay(1), 0);
    EXPECT_EQ(SetAdditionalDisplayParameters(1, 640, 480), 0);
    EXPECT_EQ(GetTargetDisplayRenderSurface(0), nullptr);
    EXPECT_TRUE(IsTargetDisplayActive(0));
    EXPECT_FALSE(IsTargetDisplayActive(1));
}

TEST(SystemQueries, TheBackupFlagTouchesTheFileOnlyWhenAsked)
{
    TemporaryDataRoot temporary;
    const std::string file = temporary.Folder() + "/save.dat";
    std::ofstream(file) << "data";
    const auto marked = [&file]
    {
        unsigned char mark = 0;
        return ::getxattr(file.c_str(), kExcludedFromBackupAttribute, &mark, 1) == 1 && mark == 1;
    };
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    // Flags without bit 0 or 3: true, and the file keeps its attributes.
    for (unsigned flags : {0u, 2u, 4u, 16u})
        EXPECT_TRUE(ApplyNoBackupFlag(file.c_str(), flags, 9)) << flags;
    struct stat after;
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
    EXPECT_FALSE(marked());
    EXPECT_TRUE(ApplyNoBackupFlag((temporary.Folder() + "/missing").c_str(), 0, 1));

    EXPECT_TRUE(ApplyNoBackupFlag(file.c_str(), 1, 8));
    EXPECT_TRUE(marked());
    EXPECT_TRUE(ApplyNoBackupFlag(file.c_str(), 8, 2));
    EXPECT_FALSE(marked());
    EXPECT_FALSE(ApplyNoBackupFlag((temporary.Folder() + "/missing").c_str(), 1, 1));
}

TEST(SystemQueries, Md5Digest)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
    };
    for (const auto& [text, hex] : cases)
    {
        uint8_t digest[16] = {};
        EXPECT_EQ(ComputeMD5(reinterpret_cast<const uint8_t*>(text.data()), text.size(), digest), 1);
        std::string written;
        char pair[3];
        for (uint8_t byte : digest)
        {
            std::snprintf(pair, sizeof(pair), "%02x", byte);
            written += pair;
        }
        EXPECT_EQ(written, hex) << text;
    }
}

TEST(SystemQueries, LaunchStoryboardFromTheBundleOnceAndURLsToTheJournal)
{
    TemporaryDataRoot temporary;
    const std::string bundle = temporary.Folder() + "/bundle";
    std::filesystem::create_directories(bundle);
    SetBundlePath(bundle);
    ResetSystemQueriesForTests();
    EXPECT_EQ(GetLaunchStoryboardName(), nullptr);

    std::ofstream(bundle + "/Info.json") << R"({"UILaunchStoryboardName": "LaunchScreen", "UIStatusBarHidden": true})";
    ResetSystemQueriesForTests();
    ASSERT_NE(GetLaunchStoryboardName(), nullptr);
    EXPECT_STREQ(GetLaunchStoryboardName(), "LaunchScreen");
    bool hidden = false;
    EXPECT_TRUE(GetMainBundleInfo().GetBool("UIStatusBarHidden", hidden));
    EXPECT_TRUE(hidden);
    // Looked up once: a changed file is not read again.
    std::ofstream(bundle + "/Info.json") << R"({"UILaunchStoryboardName": "Other"})";
    EXPECT_STREQ(GetLaunchStoryboardName(), "LaunchScreen");
    SetBundlePath("");
    ResetSystemQueriesForTests();

    ClearPlatformJournal();
    OpenURLWithPlatform("https://example.org/a b");
    OpenURLWithPlatform(nullptr);
    EXPECT_EQ(GetPlatformJournal(), (std::vector<std::string>{"OpenURL https://example.org/a b", "OpenURL "}));
    ClearPlatformJournal();
}
