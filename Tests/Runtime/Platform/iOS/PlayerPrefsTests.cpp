#include "Runtime/Platform/iOS/PlayerPrefs.h"

#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    void SetUp() override { GetStandardUserDefaults().Reload(); }
    void TearDown() override { GetStandardUserDefaults().Reload(); }
    TemporaryDataRoot m_Root;
};
} // namespace

TEST_F(PlayerPrefsTest, KindsKeysAndDefaults)
{
    // An at sign and an underscore at the same place name one preference.
    EXPECT_TRUE(PlayerPrefs::SetInt("a@b", 7));
    EXPECT_EQ(PlayerPrefs::GetInt("a_b", 0), 7);
    EXPECT_TRUE(PlayerPrefs::HasKey("a_b"));
    EXPECT_EQ(PlayerPrefs::StoreKey("x@y@"), "x_y_");

    // A float reads as the default through GetInt until an integer replaces it.
    EXPECT_TRUE(PlayerPrefs::SetFloat("speed", 2.5f));
    EXPECT_EQ(PlayerPrefs::GetInt("speed", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("speed", 0.0f), 2.5f);
    EXPECT_TRUE(PlayerPrefs::SetInt("speed", 2));
    EXPECT_EQ(PlayerPrefs::GetInt("speed", -1), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("speed", -1.0f), -1.0f);

    // A number is no string, and a string is no number.
    EXPECT_EQ(PlayerPrefs::GetString("speed", "fallback"), "fallback");
    EXPECT_TRUE(PlayerPrefs::SetString("name", "Ada"));
    EXPECT_EQ(PlayerPrefs::GetString("name", "x"), "Ada");
    EXPECT_EQ(PlayerPrefs::GetInt("name", -3), -3);
    EXPECT_EQ(PlayerPrefs::GetFloat("name", -3.0f), -3.0f);
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

    PlayerPrefs::DeleteKey("a_b");
    EXPECT_FALSE(PlayerPrefs::HasKey("a@b"));
    PlayerPrefs::DeleteKey("never there");

    ASSERT_TRUE(PlayerPrefs::Sync());
    PreferencesStore reread("Library/Preferences/UserDefaults.prefs");
    EXPECT_EQ(reread.GetInt("speed"), 2);
    EXPECT_EQ(reread.GetString("name"), "Ada");
    EXPECT_EQ(PlayerPrefs::GetStoreFilePath(), reread.GetFilePath());
}

TEST_F(PlayerPrefsTest, AFailedSyncNamesTheFileOnlyAndKeepsTheChanges)
{
    PlayerPrefs::SetString("token", "hunter2");
    ASSERT_TRUE(PlayerPrefs::Sync());
    const std::string path = PlayerPrefs::GetStoreFilePath();
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    PlayerPrefs::SetString("token", "swordfish");
    {
        ConsoleCapture console;
        EXPECT_FALSE(PlayerPrefs::Sync());
        ASSERT_EQ(console.Entries().size(), 1u);
        EXPECT_EQ(console.Entries()[0].type, kLogTypeError);
        EXPECT_EQ(console.CountOf(path), 1u);
        for (const char* secret : {"token", "swordfish", "hunter2"})
            EXPECT_EQ(console.CountOf(secret), 0u) << secret;
    }
    EXPECT_EQ(PlayerPrefs::GetString("token"), "swordfish");
    std::filesystem::remove(path);
    EXPECT_TRUE(PlayerPrefs::Sync());
    EXPECT_EQ(PreferencesStore("Library/Preferences/UserDefaults.prefs").GetString("token"), "swordfish");
}

TEST_F(PlayerPrefsTest, ApplicationVersionFromTheBundleReadOncePerCache)
{
    const std::string bundle = m_Root.Folder() + "/bundle";
    std::filesystem::create_directories(bundle);
    SetBundlePath(bundle);
    const auto version = [&bundle](const char* json)
    {
        std::ofstream(bundle + "/Info.json") << json;
        ResetSystemQueriesForTests();
        std::string cache, out;
        GetApplicationVersion(cache, out);
        EXPECT_EQ(out, cache);
        return out;
    };
    EXPECT_EQ(version(R"({"CFBundleShortVersionString": "1.4"})"), "1.4");
    EXPECT_EQ(version(R"({"CFBundleShortVersionString": "1.4", "CFBundleVersion": "140"})"), "140");
    EXPECT_EQ(version(R"({"CFBundleShortVersionString": "1.4", "CFBundleVersion": 140})"), "1.4");
    EXPECT_EQ(version(R"({})"), "");

    // A filled cache is handed out without reading the bundle.
    std::string cache = "2.0", out;
    GetApplicationVersion(cache, out);
    EXPECT_EQ(out, "2.0");
    SetBundlePath("");
    ResetSystemQueriesForTests();
}
