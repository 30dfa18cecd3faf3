/*
 * Checks a copy buffer, a time value split into high and low seconds, and yes/no preferences
 * stored as words. The preference test works inside a temporary data root and writes through the
 * helper functions. It then reloads the shared defaults store, so its last checks read what
 * reached the disk rather than what was still in memory.
 */
#include "Platform/OS/PreferencesStore.h"
#include "Runtime/FilesThreadsJobs/Utilities/DateTime.h"
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PlatformHelpers, CopyBufferStaysInTheProcess)
{
    EXPECT_EQ(GetCopyBuffer(), "");
    SetCopyBuffer("copied text");
    EXPECT_EQ(GetCopyBuffer(), "copied text");
    SetCopyBuffer("");
    EXPECT_EQ(GetCopyBuffer(), "");
}

TEST(PlatformHelpers, DateTimeFromSecondsSignExtends)
{
    DateTime time;
    time.Clear();
    // FromSeconds leaves the fraction alone, so this 7 must outlast the call below; Clear is what
    // resets it. Seconds of -1 fill both parts with ones: 0xFFFF above 0xFFFFFFFF.
    time.fraction = 7;
    time.FromSeconds(-1);
    EXPECT_EQ(time.highSeconds, 0xFFFF);
    EXPECT_EQ(time.lowSeconds, 0xFFFFFFFFu);
    EXPECT_EQ(time.fraction, 7);
    time.FromSeconds(1700000000);
    EXPECT_EQ(time.highSeconds, 0);
    EXPECT_EQ(time.lowSeconds, 1700000000u);
    time.Clear();
    EXPECT_EQ(time.fraction, 0);
    EXPECT_EQ(time.lowSeconds, 0u);
}

TEST(PlatformHelpers, YesNoPreferencesFollowTheExactWords)
{
    TemporaryDataRoot root;
    EXPECT_TRUE(GetPreferenceYesNo("missing", true));
    EXPECT_FALSE(GetPreferenceYesNo("missing", false));
    EXPECT_EQ(GetPreferenceString("missing"), "");

    SetPreferenceYesNo("flag", true);
    EXPECT_EQ(GetPreferenceString("flag"), "yes");
    EXPECT_TRUE(GetPreferenceYesNo("flag", false));
    SetPreferenceYesNo("flag", false);
    EXPECT_EQ(GetPreferenceString("flag"), "no");
    EXPECT_FALSE(GetPreferenceYesNo("flag", true));

    // Matching is by exact bytes: other case, an empty value or a trailing space is neither yes
    // nor no, so the caller's default comes back.
    for (const char* other : {"Yes", "NO", "", "yes "})
    {
        SetPreferenceString("flag", other);
        EXPECT_TRUE(GetPreferenceYesNo("flag", true)) << other;
        EXPECT_FALSE(GetPreferenceYesNo("flag", false)) << other;
    }
    // A value that is not a string reads as empty.
    GetStandardUserDefaults().SetInt("number", 1);
    EXPECT_EQ(GetPreferenceString("number"), "");
    EXPECT_TRUE(GetPreferenceYesNo("number", true));
    EXPECT_EQ(GetPreferenceString(nullptr), "");
    SetPreferenceString(nullptr, "ignored");

    // Written at once, and only as the one preferences file.
    GetStandardUserDefaults().Reload();
    // The loop above left "yes " as its last value, and the reload must return it with the
    // trailing space intact.
    EXPECT_EQ(GetPreferenceString("flag"), "yes ");
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Folder()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}
