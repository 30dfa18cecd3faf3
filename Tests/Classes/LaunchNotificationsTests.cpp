// The launch options from outside: what they carry reaches the received
// notifications, and what cannot be used is refused with one message naming
// the file while the rest still arrives.
#include "Classes/LaunchNotifications.h"
#include "Platform/OS/LocalNotifications.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
// A payload `levels` deep: dictionaries down to a string (a level itself).
std::string Nested(int levels)
{
    std::string text = "\"x\"";
    // Starts at 1 because the string already counts as a level: Nested(1) is the bare string, and
    // Nested(3) wraps it in two dictionaries.
    for (int i = 1; i < levels; ++i)
        text = "{\"k\": " + text + "}";
    return text;
}

// Puts the two JSON texts in unquoted and unchecked, so a case can pass a value of the wrong type.
// An empty argument leaves its key out, and the comma is written only when both are present.
std::string Options(const std::string& local, const std::string& remote)
{
    std::string text = "{";
    if (!local.empty())
        text += std::string("\"") + kLaunchOptionsLocalNotificationKey + "\": " + local;
    if (!remote.empty())
        text += std::string(local.empty() ? "" : ", ") + "\"" + kLaunchOptionsRemoteNotificationKey + "\": " + remote;
    return text + "}";
}

void Write(const std::string& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the code under test opens it. Writing again to the same path replaces the old
    // content.
    std::ofstream(path, std::ios::binary) << text;
}

// The lists of received notifications outlive a single test, so both are emptied before and after
// each one; otherwise the counts would include what an earlier test delivered. The files are
// written under a temporary folder.
class LaunchNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPlatformEventsForTests();
        OSResetLocalNotifications();
    }
    void TearDown() override
    {
        ResetPlatformEventsForTests();
        OSResetLocalNotifications();
    }
    TemporaryDataRoot m_Root;
};
} // namespace

TEST_F(LaunchNotificationsTest, BothNotificationsOfTheFileReachTheReceivedLists)
{
    const std::string path = m_Root.Folder() + "/launch.json";
    Write(path, Options("{\"alertBody\": \"Run again\", \"badge\": 3, \"userInfo\": {\"level\": 2}}",
                        "{\"aps\": {\"alert\": \"Hi\", \"badge\": 5}, \"gift\": \"coins\"}"));
    testing::internal::CaptureStderr();
    AddLaunchNotifications(path, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 1);
    const OSLocalNotification* local = OSReceivedLocalNotification(0);
    EXPECT_EQ(local->alertBody, "Run again");
    EXPECT_EQ(local->badgeNumber, 3);
    EXPECT_TRUE(local->hasUserInfo);
    // The one entry is "level"; the alert body and the badge are not counted as user info.
    EXPECT_EQ(local->userInfo.EntryCount(), 1);
    ASSERT_EQ(GetReceivedRemoteNotificationCount(), 1);
    const RemoteNotificationRecord* remote = GetReceivedRemoteNotification(0);
    EXPECT_EQ(remote->alertBody, "Hi");
    EXPECT_EQ(remote->badgeNumber, 5);
    EXPECT_TRUE(remote->hasUserInfo);

    // Nothing given: nothing received, nothing said.
    ResetPlatformEventsForTests();
    OSResetLocalNotifications();
    testing::internal::CaptureStderr();
    AddLaunchNotifications("", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 0);
    EXPECT_EQ(GetReceivedRemoteNotificationCount(), 0);
}

TEST_F(LaunchNotificationsTest, TheReplayFilesLineServesWhenNoFileIsGivenAndTheFileWins)
{
    const std::string replay = m_Root.Folder() + "/replay.txt";
    // The options share the replay text with another event on the next line, so only the rest of
    // the "launchoptions" line may be taken as JSON.
    Write(replay,
          "1 launchoptions " + Options("", "{\"aps\": {\"alert\": \"From the replay\"}}") + "\n2 willResignActive\n");
    AddLaunchNotifications("", replay);
    ASSERT_EQ(GetReceivedRemoteNotificationCount(), 1);
    EXPECT_EQ(GetReceivedRemoteNotification(0)->alertBody, "From the replay");

    // The replay carried no local notification, so only the remote list needs emptying before the
    // second call.
    ResetPlatformEventsForTests();
    const std::string path = m_Root.Folder() + "/launch.json";
    Write(path, Options("{\"alertBody\": \"Run again\"}", ""));
    AddLaunchNotifications(path, replay);
    // The replay still holds a remote notification. A count of 0 shows that a given file replaces
    // the replay's options and is not merged with them.
    EXPECT_EQ(GetReceivedRemoteNotificationCount(), 0);
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 1);
}

TEST_F(LaunchNotificationsTest, BadInputIsRefusedWithOneMessageNamingTheFileAndTheOtherNotificationStays)
{
    const std::string good = "{\"alertBody\": \"Run again\"}";
    const std::string goodRemote = "{\"aps\": {\"alert\": \"Hi\"}}";
    struct Case
    {
        const char* what;
        std::string text;
        const char* message; // after "<path>: "
        int locals;
        int remotes;
    };
    // Where one notification is bad, the other is mostly a good one, and its count of 1 shows that
    // a refusal does not spread. Text that is no JSON object at all delivers neither. For example,
    // "no body" pairs a badge-only local notification with a good remote one and expects 0 local
    // and 1 remote.
    const std::vector<Case> cases = {
        {"not JSON", "{\"aps\": ", "launch options are no JSON object", 0, 0},
        {"an array", "[1, 2]", "launch options are no JSON object", 0, 0},
        {"no body", Options("{\"badge\": 1}", goodRemote), "the local notification has no alert body", 0, 1},
        {"a body of a number", Options("{\"alertBody\": 7}", goodRemote), "the local notification has no alert body", 0,
         1},
        {"a string for a notification", Options("\"Run again\"", goodRemote), "the local notification is not an object",
         0, 1},
        {"a badge of text", Options("{\"alertBody\": \"a\", \"badge\": \"1\"}", goodRemote),
         "the local notification's badge is no 32-bit integer", 0, 1},
        {"a fire date of text", Options("{\"alertBody\": \"a\", \"fireDate\": \"now\"}", ""),
         "the local notification's fire date is no number", 0, 0},
        {"a user info of a list", Options("{\"alertBody\": \"a\", \"userInfo\": [1]}", goodRemote),
         "Invalid key/value type.", 0, 1},
        {"a user info 33 deep", Options("{\"alertBody\": \"a\", \"userInfo\": " + Nested(33) + "}", goodRemote),
         "Invalid key/value type.", 0, 1},
        {"a remote payload 33 deep", Options(good, Nested(33)), "Invalid key/value type.", 1, 0},
        {"a remote payload of text", Options(good, "\"Hi\""), "Invalid key/value type.", 1, 0},
    };
    const std::string path = m_Root.Folder() + "/launch.json";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one path and the same two lists, so without these resets the counts
        // would add up from case to case.
        ResetPlatformEventsForTests();
        OSResetLocalNotifications();
        Write(path, c.text);
        testing::internal::CaptureStderr();
        AddLaunchNotifications(path, "");
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string expected = "Launch options refused: " + path + ": " + c.message;
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // may go on after the expected words.
        EXPECT_EQ(said.rfind(expected, 0), 0u) << said;
        // The first line break has to be the last character, which means exactly one line was
        // printed. Empty output is caught by the prefix test before this.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(OSReceivedLocalNotificationCount(), c.locals);
        EXPECT_EQ(GetReceivedRemoteNotificationCount(), c.remotes);
    }

    // As deep as the conversion takes is taken.
    std::vector<std::string> messages;
    // Calls the parser directly, with "f" as the name for messages. Nested(32) is one level below
    // the 33 refused in the table, so the two together pin the limit from both sides, for the user
    // info as well as for the remote payload.
    const LaunchOptions deepest = ParseLaunchOptions(
        Options("{\"alertBody\": \"a\", \"userInfo\": " + Nested(32) + "}", Nested(32)), "f", messages);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(deepest.hasLocalNotification);
    EXPECT_TRUE(deepest.hasRemoteNotification);

    const std::string missing = m_Root.Folder() + "/none.json";
    testing::internal::CaptureStderr();
    AddLaunchNotifications(missing, "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Launch options refused: " + missing + ": cannot be opened\n");
    testing::internal::CaptureStderr();
    // A folder in place of a file must be refused too. Only the start of the message is compared,
    // so the reason given after the path is left open.
    AddLaunchNotifications(m_Root.Folder(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("Launch options refused: " + m_Root.Folder() + ": ", 0), 0u);
    // One byte over the limit. The expected message spells the limit out in digits, so the text
    // below has to be kept in step with the constant.
    Write(path, std::string(kLaunchOptionsSizeLimit + 1, ' '));
    // The whole vector is compared below, so nothing from the earlier parse may remain in it.
    messages.clear();
    LoadLaunchOptions(path, messages);
    EXPECT_EQ(messages, (std::vector<std::string>{path + ": larger than 1048576 bytes"}));
}

TEST_F(LaunchNotificationsTest, WrittenOptionsReadBackAsThemselves)
{
    LaunchOptions options;
    options.hasLocalNotification = true;
    options.localNotification.hasAlertBody = true;
    options.localNotification.alertBody = "Run again";
    // A negative badge and, below, a fractional fire date are values that an unsigned or
    // whole-number conversion on the way would change.
    options.localNotification.badgeNumber = -2;
    options.localNotification.hasFireDate = true;
    options.localNotification.fireDate = 12.5;
    options.localNotification.repeatInterval = kOSCalendarUnitDay;
    options.hasRemoteNotification = true;
    std::string error;
    // An assertion rather than an expectation: without a parsed remote payload the round trip
    // below would have nothing to compare for it.
    ASSERT_TRUE(
        ParseNotificationPayload("{\"aps\": {\"alert\": \"Hi\"}, \"n\": [1, 2.5]}", options.remoteNotification, error));
    std::vector<std::string> messages;
    const std::string text = FormatLaunchOptions(options);
    const LaunchOptions again = ParseLaunchOptions(text, "f", messages);
    EXPECT_TRUE(messages.empty());
    // Comparing the second text with the first covers whatever the formatter writes, without a
    // field-by-field comparison. A value left out of the text both times would go unseen here, so
    // the fire date and the repeat interval are also read from the parsed structure.
    EXPECT_EQ(FormatLaunchOptions(again), text);
    EXPECT_EQ(again.localNotification.fireDate, 12.5);
    EXPECT_EQ(again.localNotification.repeatInterval, kOSCalendarUnitDay);
}
