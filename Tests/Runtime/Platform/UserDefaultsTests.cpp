#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

TEST(UserDefaults, StringsAreStoredAndWrittenAtOnce)
{
    TemporaryDataRoot root;
    EXPECT_EQ(GetUserDefaultString("HardwareStatsSent", "default"), "default");
    SetUserDefaultString("HardwareStatsSent", "yes");
    EXPECT_EQ(GetUserDefaultString("HardwareStatsSent", "default"), "yes");

    // Another reader of the same file sees it without a further flush.
    PreferencesStore other("Library/Preferences/UserDefaults.prefs");
    EXPECT_EQ(other.GetString("HardwareStatsSent"), "yes");

    // Values of other types are not strings.
    GetStandardUserDefaults().SetFloat("volume", 0.5f);
    EXPECT_EQ(GetUserDefaultString("volume", "none"), "none");

    EXPECT_EQ(GetUserDefaultString(nullptr, "none"), "none");
    SetUserDefaultString(nullptr, "ignored");
}
