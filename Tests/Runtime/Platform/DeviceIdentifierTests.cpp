/*
 * Covers the install identifier and the journal of shell requests, both held in process-wide
 * state. The identifier is cached in memory and kept in a file under the data root, so each step
 * that should read the file calls ResetDeviceFactsForTests first. Frame rate changes go to the
 * journal until a handler is set, and to the handler from then on.
 */
#include "Runtime/Platform/Platform.h"

#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(DeviceIdentifier, TheIdentifierIsRandomPerInstallAndKept)
{
    std::string first;
    {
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
        // Drops the cached value, so the equal answer below has to come from the file.
        ResetDeviceFactsForTests();
        EXPECT_EQ(GetDeviceIdentifier(), first);

        // A damaged file is replaced by a new identifier.
        std::ofstream(root.Root() + "/Library/DeviceIdentifier") << "not-an-identifier";
        ResetDeviceFactsForTests();
        EXPECT_NE(GetDeviceIdentifier(), first);
        EXPECT_EQ(GetDeviceIdentifier().size(), 32u);
    }
    TemporaryDataRoot other;
    // The new root alone is not enough: a cached identifier would hide that this install has none
    // yet.
    ResetDeviceFactsForTests();
    EXPECT_NE(GetDeviceIdentifier(), first);
    ResetDeviceFactsForTests();
}

TEST(DeviceIdentifier, RequestsToTheShellAreJournalled)
{
    ClearPlatformJournal();
    PlatformJournalAppend("OpenURL https://example.org/");
    // The journal entry carries no rate, so the 30 does not appear in the expected list.
    NotifyFramerateChange(30);
    OnUnhandledManagedException();
    EXPECT_EQ(GetPlatformJournal(), (std::vector<std::string>{"OpenURL https://example.org/", "FramerateChange",
                                                              "UnhandledManagedException"}));
    ClearPlatformJournal();
    EXPECT_TRUE(GetPlatformJournal().empty());

    // The shell's handler takes the rate in place of the journal.
    static int s_Rate = 0;
    // The variable is static so that the lambda can write it without a capture.
    SetFramerateChangeHandler([](int rate) { s_Rate = rate; });
    NotifyFramerateChange(-1);
    // The handler is process-wide; left in place it would keep later changes out of the journal.
    SetFramerateChangeHandler(nullptr);
    // The handler gets the rate as passed, negative values included.
    EXPECT_EQ(s_Rate, -1);
    EXPECT_TRUE(GetPlatformJournal().empty());
}
