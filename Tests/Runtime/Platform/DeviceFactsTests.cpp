/*
 * Checks the platform layer's free functions for reachability, device model, install identifier,
 * preferences and the journal of shell requests. They all work on process-wide state, so a test
 * first sets or clears what it depends on. ResetDeviceFactsForTests drops the facts held in
 * memory, which makes the next call look at the data root again. A TemporaryDataRoot therefore has
 * to exist before the reset and the first query that should use it.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/PreferencesStore.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(DeviceFacts, ReachabilityFromFlagsAndTheNetworkSetting)
{
    struct Case
    {
        bool read;
        unsigned flags;
        int expected;
    };
    // A failed read gives 0 whatever the flags say, and so does a missing reachable flag. A
    // required connection also gives 0, unless the carrier flag is set as well, which gives 1.
    // Reachable alone gives 2.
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

    // An unknown mode such as "bogus" counts as no network instead of keeping the mode set before
    // it.
    const std::pair<const char*, int> modes[] = {{"lan", 2}, {"carrier", 1}, {"none", 0}, {"bogus", 0}};
    for (const auto& [mode, expected] : modes)
    {
        PlatformSetNetworkMode(mode);
        EXPECT_EQ(GetInternetReachability(), expected) << mode;
    }
    PlatformSetNetworkMode("");
}

TEST(DeviceFacts, GenerationByModelPrefix)
{
    // Unlisted models fall back by family: 10001 for iPhone, 10002 for iPad and 10003 for iPod. A
    // name of no such family, or an empty one, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"iPhone2,1", 3},
        {"iPhone2,2", 10001},
        {"iPhone5,2", 13},
        {"iPhone5,3", 17},
        {"iPhone7,2", 21},
        {"iPod4,1", 9},
        {"iPod4,2", 10003},
        {"iPad2,4", 10},
        {"iPad2,5", 15},
        {"iPad4,3", 19},
        {"iPad4,4", 20},
        {"iPad4,7", 23},
        {"iPad5,1", 10002},
        {"iPad6,8", 27},
        {"iPad6,3", 28},
        {"x86_64", 0},
        {"", 0},
    };
    for (const auto& [model, generation] : cases)
        EXPECT_EQ(DeviceGenerationFromModel(model), generation) << model;
    // Holds on whatever model is configured, because both sides start from the same string.
    EXPECT_EQ(GetDeviceGeneration(), DeviceGenerationFromModel(GetDeviceModel()));
    EXPECT_FALSE(GetSystemName().empty());
    EXPECT_FALSE(GetSystemVersion().empty());
}

TEST(DeviceFacts, TheIdentifierIsRandomPerInstallAndKept)
{
    std::string first;
    {
        // The inner block ends this root's lifetime, so that the root made after it stands for a
        // second install.
        TemporaryDataRoot root;
        ResetDeviceFactsForTests();
        first = GetDeviceIdentifier();
        ASSERT_EQ(first.size(), 32u);
        EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
        // Kept under the data root: a new run of the same install reads it.
        std::ifstream file(root.Root() + "/Library/DeviceIdentifier");
        std::string stored;
        file >> stored;
        EXPECT_EQ(stored, first);
        // Without this reset the value in memory would answer, and the file would not be put to
        // the test.
        ResetDeviceFactsForTests();
        EXPECT_EQ(GetDeviceIdentifier(), first);

        // A damaged file is replaced by a new identifier.
        std::ofstream(root.Root() + "/Library/DeviceIdentifier") << "not-an-identifier";
        ResetDeviceFactsForTests();
        // The text written above has 17 characters and letters outside a to f, so it cannot pass
        // for 32 hex digits.
        EXPECT_NE(GetDeviceIdentifier(), first);
        EXPECT_EQ(GetDeviceIdentifier().size(), 32u);
    }
    TemporaryDataRoot other;
    // Needed after the change of root, or the identifier of the first install would still be
    // served from memory.
    ResetDeviceFactsForTests();
    EXPECT_NE(GetDeviceIdentifier(), first);
    ResetDeviceFactsForTests();
}

TEST(DeviceFacts, PreferencesAreTypedAndAtSignsAreUnderscores)
{
    TemporaryDataRoot root;
    // The standard store outlives single tests, so it is reloaded to start from the new root and
    // not from values loaded earlier.
    GetStandardUserDefaults().Reload();
    EXPECT_TRUE(PlayerPrefsSetFloat("speed", 2.5f));
    EXPECT_TRUE(PlayerPrefsSetInt("a@b", 7));
    EXPECT_TRUE(PlayerPrefsSetString("name", "Ada"));
    // A value read as another type gives the caller's fallback and is not converted: 2.5 does not
    // come back as 2.
    EXPECT_EQ(PlayerPrefsGetInt("speed", -1), -1);
    EXPECT_EQ(PlayerPrefsGetFloat("a@b", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefsGetInt("name", -1), -1);
    // Both spellings name one entry, since the key is mapped before it is stored. Deleting "a_b"
    // below therefore removes "a@b" too.
    EXPECT_EQ(PlayerPrefsGetInt("a_b", 0), 7);
    EXPECT_EQ(PlayerPrefsStoreKey("x@y@"), "x_y_");
    for (const char* key : {"speed", "a@b", "a_b", "name"})
        EXPECT_TRUE(PlayerPrefsHasKey(key)) << key;
    PlayerPrefsDeleteKey("a_b");
    EXPECT_FALSE(PlayerPrefsHasKey("a@b"));
    EXPECT_EQ(PlayerPrefsGetString("missing", "fallback"), "fallback");

    // The second store reads the file itself, so the values must be flushed before it is built.
    ASSERT_TRUE(PlayerPrefsSynchronize());
    PreferencesStore reread("Library/Preferences/UserDefaults.prefs");
    EXPECT_EQ(reread.GetFloat("speed"), 2.5f);
    EXPECT_EQ(PlayerPrefsFilePath(), reread.GetFilePath());
    GetStandardUserDefaults().Reload();
}

TEST(DeviceFacts, RequestsToTheShellAreJournalled)
{
    ClearPlatformJournal();
    PlatformOpenURL("https://example.org/");
    NotifyFramerateChange();
    OnUnhandledManagedException();
    // The whole vector is compared, so an extra entry or a changed order of calls fails as well.
    EXPECT_EQ(GetPlatformJournal(), (std::vector<std::string>{"OpenURL https://example.org/", "FramerateChange",
                                                              "UnhandledManagedException"}));
    ClearPlatformJournal();
    EXPECT_TRUE(GetPlatformJournal().empty());
}
