/*
 * Checks what the device bridges answer about locale, storage, screen, model, badge, log, vendor
 * identifier and the marketing switch. Each test first sets the simulated platform (system UI,
 * device, screen or a replacement storage query), then calls the bridge and compares both its
 * result and the log lines it left. That platform state is shared by the whole process, so
 * TearDown puts back what the tests change, and a test that alters anything more restores it
 * itself.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikLocaleTable.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/Screen.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using Items = std::vector<std::string>;

// Owns the returned buffer: it copies the text and frees the buffer, so a bridge must return fresh
// heap memory on each call.
std::string Take(char* result)
{
    EXPECT_NE(result, nullptr);
    std::string text = result ? result : "";
    std::free(result);
    return text;
}

class DeviceQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        systemui::Reset();
        // The locale can also come from this variable, so one set on the developer's machine would
        // upset the expected records.
        unsetenv("ORVEX_LOCALE");
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        // Null brings back the real query of the file system.
        DravikPlugins::SetStorageQueryForTests(nullptr);
        OSDeviceSetSystemVersion("");
        OSDeviceSetModelIdentifier("");
        Screen::MainScreen()->SetBounds(1280.0f, 720.0f);
        Screen::MainScreen()->SetScale(1.0f);
        systemui::Reset();
    }
    static Items Log() { return DravikPlugins::TakeSystemLogEntries(); }
    TemporaryDataRoot root;
};

// The region is the last part of the identifier after either _ or -, so the script part in
// zh_Hant_TW is skipped. A region without a three-letter code loses only Cc3 and is logged; an
// identifier without a region loses both Cc and Cc3 silently.
TEST_F(DeviceQueryTest, TheLocaleRecordNamesTheRegionAndItsThreeLetterCode)
{
    const struct
    {
        const char* locale;
        const char* record;
        Items log;
    } cases[] = {
        {"de_DE", R"({"Cc":"DE","Cc3":"DEU","Id":"de_DE","La":"de"})", {}},
        {"en-GB", R"({"Cc":"GB","Cc3":"GBR","Id":"en-GB","La":"en"})", {}},
        {"zh_Hant_TW", R"({"Cc":"TW","Cc3":"TWN","Id":"zh_Hant_TW","La":"zh"})", {}},
        {"sq_XK", R"({"Cc":"XK","Id":"sq_XK","La":"sq"})", {"XK not found in iso3 plist."}},
        {"fr", R"({"Id":"fr","La":"fr"})", {}},
    };
    for (const auto& c : cases)
    {
        systemui::SetLocaleIdentifier(c.locale);
        EXPECT_EQ(Take(DravikLocale_GetAlpha3CountryCode()), c.record) << c.locale;
        // Log empties the capture, so each case is compared with its own entries only.
        EXPECT_EQ(Log(), c.log) << c.locale;
    }
    EXPECT_EQ(DravikPlugins::CountryTableSize(), 249u);
}

// Stands in for the file system with 3 GiB free of 6 GiB in total, both too large for 32 bits, so
// a narrowed result would show up.
bool ThreeGiB(int64_t& total, int64_t& free, std::string&, long&)
{
    total = 3221225472LL * 2;
    free = 3221225472LL;
    return true;
}

// Reports failure the way the real query does, through domain and code, and leaves the two sizes
// unset.
bool Unreadable(int64_t&, int64_t&, std::string& domain, long& code)
{
    domain = "POSIX";
    code = 13;
    return false;
}

TEST_F(DeviceQueryTest, StorageLogsMebibytesAndReturnsBytesOrMinusOne)
{
    DravikPlugins::SetStorageQueryForTests(&ThreeGiB);
    // The result is in bytes and only the log line is in MiB: 3221225472 / 1048576 = 3072. On
    // failure the result is -1, which can't be mistaken for a full disk's 0.
    EXPECT_EQ(DravikUtilities_GetFreeStorageMiB(), 3221225472LL);
    EXPECT_EQ(DravikUtilities_GetTotalStorageMiB(), 6442450944LL);
    EXPECT_EQ(Log(), (Items{"FreeStorage 3072 MiB.", "TotalStorage 6144 MiB."}));
    DravikPlugins::SetStorageQueryForTests(&Unreadable);
    EXPECT_EQ(DravikUtilities_GetFreeStorageMiB(), -1);
    EXPECT_EQ(DravikUtilities_GetTotalStorageMiB(), -1);
    EXPECT_EQ(Log(), (Items{"Error Obtaining FreeStorage: Domain = POSIX, Code = 13",
                            "Error Obtaining TotalStorage: Domain = POSIX, Code = 13"}));
    // The system's own answer for the data root's file system.
    DravikPlugins::SetStorageQueryForTests(nullptr);
    // The real size depends on the machine, so only its sign can be checked.
    EXPECT_GT(DravikUtilities_GetTotalStorageMiB(), 0);
}

TEST_F(DeviceQueryTest, ThePinnedProfileAnswersForTheStorageAndTheLocale)
{
    OSDeviceProfile profile;
    std::string error;
    ASSERT_TRUE(OSDeviceParseProfile("{\"storageTotalMB\": 6144, \"storageFreeMB\": 3072, \"locale\": \"pt_BR\"}",
                                     profile, error))
        << error;
    OSDeviceApplyProfile(profile);
    // A competing locale: de_DE would win if the profile were not asked first.
    setenv("ORVEX_LOCALE", "de_DE", 1);
    EXPECT_EQ(DravikUtilities_GetFreeStorageMiB(), 3221225472LL) << "not the file system's";
    EXPECT_EQ(DravikUtilities_GetTotalStorageMiB(), 6442450944LL);
    EXPECT_EQ(Take(DravikLocale_GetAlpha3CountryCode()),
              "{\"Cc\":\"BR\",\"Cc3\":\"BRA\",\"Id\":\"pt_BR\",\"La\":\"pt\"}")
        << "the profile's locale over the machine's settings";
    unsetenv("ORVEX_LOCALE");
    // TearDown doesn't drop the profile, so it must go here or later tests would get its storage
    // and locale. A failed parse leaves the test before the profile is applied, with nothing to
    // undo.
    OSDeviceResetProfile();
    Log();
}

// Pixels are the truncated points times the scale. For a width of 320.7 at 1.5 that is 320 * 1.5 =
// 480, whereas multiplying first would give 481.
TEST_F(DeviceQueryTest, ScreenSizesInPointsAndPixels)
{
    const struct
    {
        float width, height, scale;
        int32_t points[2], pixels[2];
    } cases[] = {
        {320.0f, 568.0f, 2.0f, {320, 568}, {640, 1136}},
        {414.0f, 736.0f, 3.0f, {414, 736}, {1242, 2208}},
        {320.7f, 480.2f, 1.5f, {320, 480}, {480, 720}}, // points truncated first
    };
    for (const auto& c : cases)
    {
        Screen::MainScreen()->SetBounds(c.width, c.height);
        Screen::MainScreen()->SetScale(c.scale);
        EXPECT_EQ(DravikUtilities_GetScreenWidthPoints(), c.points[0]);
        EXPECT_EQ(DravikUtilities_GetScreenHeightPoints(), c.points[1]);
        EXPECT_EQ(DravikUtilities_GetScreenWidthPixels(), c.pixels[0]);
        EXPECT_EQ(DravikUtilities_GetScreenHeightPixels(), c.pixels[1]);
    }
    // Without a main screen the sizes are 0. The screen comes back at the end because TearDown
    // sets its bounds and scale.
    SetMainScreenPresent(false);
    EXPECT_EQ(DravikUtilities_GetScreenWidthPixels(), 0);
    EXPECT_EQ(DravikUtilities_GetScreenHeightPoints(), 0);
    SetMainScreenPresent(true);
}

// Kept outside the delegate because the platform creates that object itself; the test can read
// only what it leaves here.
std::vector<bool> s_Retina;

// Asks from inside a running application, the one place here where a delegate exists. It then
// terminates with 0, which ApplicationMain returns to the test.
class RetinaProbe : public ApplicationDelegate
{
public:
    bool DidFinishLaunching() override
    {
        // 1.1 is the boundary and must still answer false; only a scale above it counts as retina.
        for (float scale : {1.0f, 1.1f, 2.0f})
        {
            Screen::MainScreen()->SetScale(scale);
            s_Retina.push_back(DravikUtilities_IsRetina());
        }
        TerminateApplication(0);
        return true;
    }
};

TEST_F(DeviceQueryTest, RetinaNeedsADelegateAndAScaleAboveOnePointOne)
{
    Screen::MainScreen()->SetScale(2.0f);
    EXPECT_FALSE(DravikUtilities_IsRetina()); // no application delegate
    RegisterApplicationDelegateClass("RetinaProbe", [] { return static_cast<ApplicationDelegate*>(new RetinaProbe); });
    s_Retina.clear();
    EXPECT_EQ(ApplicationMain(0, nullptr, "RetinaProbe"), 0);
    EXPECT_EQ(s_Retina, (std::vector<bool>{false, false, true}));
}

TEST_F(DeviceQueryTest, TheModelAndThePadIdiom)
{
    OSDeviceSetModelIdentifier("iPhone7,2");
    EXPECT_EQ(Take(DravikUtilities_GetMachine()), "iPhone7,2");
    EXPECT_FALSE(DravikUtilities_IsPad());
    OSDeviceSetModelIdentifier("iPad4,1");
    EXPECT_TRUE(DravikUtilities_IsPad());
}

TEST_F(DeviceQueryTest, TheBadgeFollowsTheNotificationTypes)
{
    systemui::SetBadgeNumber(3);
    // 6 is binary 110, so the badge bit 1 is clear: the getter answers 0 although 3 is stored, and
    // the setter leaves the 3 alone. With 7, binary 111, both go through.
    systemui::SetNotificationTypes(6);
    EXPECT_EQ(DravikUtilities_GetBadgeNumber(), 0);
    DravikUtilities_SetBadgeNumber(9);
    EXPECT_EQ(systemui::GetBadgeNumber(), 3);
    // The getter logs only the mask check; the setter logs the check and then its verdict.
    EXPECT_EQ(Log(), (Items{"currentUserNotificationSettings: 6 & 1 == 0",
                            "currentUserNotificationSettings: 6 & 1 == 0", "Application can NOT badge!!!"}));
    systemui::SetNotificationTypes(7);
    DravikUtilities_SetBadgeNumber(9);
    EXPECT_EQ(DravikUtilities_GetBadgeNumber(), 9);
    EXPECT_EQ(Log(), (Items{"currentUserNotificationSettings: 7 & 1 == 1", "Application can badge!!!",
                            "currentUserNotificationSettings: 7 & 1 == 1"}));
    // Before 8.0 the remote-notification types hold the mask.
    OSDeviceSetSystemVersion("7.1");
    EXPECT_TRUE(DravikUtilities_CanBadge(9));
    EXPECT_EQ(Log(), Items{"enabledRemoteNotificationTypes: 7  & 1 == 1"});
}

TEST_F(DeviceQueryTest, TheLogWritesItsTextVerbatim)
{
    // The text is never used as a format string, so the percent signs come out unchanged. A null
    // text is logged as an empty entry.
    DravikUtilities_Log("100% done %s %n %%");
    DravikUtilities_Log(nullptr);
    EXPECT_EQ(Log(), (Items{"100% done %s %n %%", ""}));
}

TEST_F(DeviceQueryTest, TheVendorIdentifierIsACopy)
{
    const std::string identifier = Take(DravikUtilities_GetIdentifierForVendor());
    EXPECT_EQ(identifier.size(), 36u);
    EXPECT_TRUE(Log().empty()); // never logged
}

TEST_F(DeviceQueryTest, TheMarketingSwitchSurvivesARestart)
{
    marketing::control::Reset();
    EXPECT_FALSE(DravikMarketingSdk_IsEnabled());
    DravikMarketingSdk_Start();
    // A restart must keep the switch as last set, on after Start and off after Stop. The journal
    // runs on across both restarts, which is why all five calls appear in it.
    marketing::control::Restart();
    EXPECT_TRUE(DravikMarketingSdk_IsEnabled());
    DravikMarketingSdk_Stop();
    marketing::control::Restart();
    EXPECT_FALSE(DravikMarketingSdk_IsEnabled());
    EXPECT_FALSE(marketing::IsRunning());
    EXPECT_EQ(marketing::TakeJournal(), (Items{"IsEnabled", "Start", "IsEnabled", "Stop", "IsEnabled"}));
}

} // namespace
