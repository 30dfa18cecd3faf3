/*
 * Exercises the DravikCloud_ string calls against the store, whose control side can sign the
 * player out, switch accounts and reveal the remote copy. Reads hand back a heap string that Take
 * checks, copies and frees; writes, removals and key checks answer with a bool. The store is reset
 * around each test.
 */
#include "Libraries/Plugins/iOS/DravikCloud/DravikCloud.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Cloud/CloudStore.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Takes ownership of the result. A null is recorded as a failure but read as empty text, so the
// test carries on instead of crashing.
std::string Take(char* result)
{
    EXPECT_NE(result, nullptr);
    std::string text = result ? result : "";
    std::free(result);
    return text;
}

class CloudBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cloudstore::control::Reset();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        cloudstore::control::Reset();
    }
    TemporaryDataRoot root;
};

TEST_F(CloudBridgeTest, StringsGoInAndComeOut)
{
    ASSERT_TRUE(DravikCloud_IsAvailable());
    // A missing key reads as empty text, never null; only HasKey tells it apart from a stored
    // empty value.
    EXPECT_EQ(Take(DravikCloud_GetString("missing")), "");
    EXPECT_FALSE(DravikCloud_HasKey("missing"));
    EXPECT_FALSE(DravikCloud_RemoveKey("missing"));
    EXPECT_FALSE(DravikCloud_HasKey("missing"));

    EXPECT_TRUE(DravikCloud_SetString("save", "a<!--!>b"));
    EXPECT_TRUE(DravikCloud_HasKey("save"));
    EXPECT_EQ(Take(DravikCloud_GetString("save")), "a<!--!>b");
    EXPECT_EQ(cloudstore::control::RemoteValue("save"), std::optional<std::string>("a<!--!>b")); // synchronised
    EXPECT_TRUE(DravikCloud_RemoveKey("save"));
    EXPECT_FALSE(DravikCloud_HasKey("save"));
}

TEST_F(CloudBridgeTest, AvailabilityIsAskedAtEveryCall)
{
    ASSERT_TRUE(DravikCloud_SetString("save", "mine"));
    // The player signs out: nothing answers true and nothing is written.
    cloudstore::control::SetAvailable(false);
    EXPECT_FALSE(DravikCloud_IsAvailable());
    EXPECT_FALSE(DravikCloud_SetString("save", "lost"));
    EXPECT_FALSE(DravikCloud_HasKey("save"));
    EXPECT_FALSE(DravikCloud_RemoveKey("save"));
    EXPECT_EQ(Take(DravikCloud_GetString("save")), "");
    // Being signed out is an ordinary state: the four refused calls and the empty read leave no
    // log entry.
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());

    // Signed in again (another account): the store answers for that account.
    cloudstore::control::ChangeAccount();
    // Availability was not cached from the signed-out calls, so the bridge works again with no
    // restart or new setup.
    cloudstore::control::SetAvailable(true);
    EXPECT_TRUE(DravikCloud_IsAvailable());
    EXPECT_TRUE(DravikCloud_SetString("save", "theirs"));
    EXPECT_EQ(Take(DravikCloud_GetString("save")), "theirs");
}

} // namespace
