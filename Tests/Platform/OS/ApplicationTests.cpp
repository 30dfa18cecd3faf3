#include "Platform/OS/Application.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/LifecycleReplay.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/RunLoop.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string> s_Calls;

// Records its callbacks with the refresh they came in; ends the run at
// refresh 6.
class RecordingDelegate : public ApplicationDelegate
{
public:
    bool DidFinishLaunching() override
    {
        Record("launch");
        RunLoop::AddTurnHook(
            [](uint64_t refresh, void*)
            {
                if (refresh == 6)
                    TerminateApplication(7);
            },
            nullptr);
        return true;
    }
    void DidBecomeActive() override { Record("active"); }
    void WillResignActive() override { Record("resign"); }
    void DidEnterBackground() override { Record("background"); }
    void WillEnterForeground() override { Record("foreground"); }
    void DidReceiveMemoryWarning() override { Record("memory"); }
    void WillTerminate() override { Record("terminate"); }
    void DidReceiveLocalNotification(const OSLocalNotification& notification) override
    {
        Record(("local " + notification.alertBody).c_str());
        // What a listener might do: schedule again while the set is settled.
        if (notification.alertBody == "again")
        {
            OSLocalNotification next = notification;
            next.alertBody = "later";
            next.hasFireDate = true;
            next.fireDate = OSLocalNotificationClock() + 3600;
            OSScheduleLocalNotification(next);
        }
        ApplicationDelegate::DidReceiveLocalNotification(notification);
    }

private:
    static void Record(const char* what)
    {
        s_Calls.push_back(std::string(what) + "@" + std::to_string(RunLoop::GetRefreshCount()));
    }
};

ApplicationDelegate* MakeRecording()
{
    return new RecordingDelegate();
}

// The process id in the name: test programs of other build trees may run
// beside this one and would write the same file.
std::string WriteReplay(const std::string& name, const std::string& text)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + name)).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class ApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        OSResetLocalNotifications();
        RegisterApplicationDelegateClass("RecordingDelegate", &MakeRecording);
    }
    void TearDown() override { SetApplicationReplayFile(""); }

    // A data root of its own: notifications other programs leave in the
    // shared one would arrive at the launch.
    TemporaryDataRoot root;
};

TEST_F(ApplicationTest, LaunchActivationReplayedEventsAndTerminationInOrder)
{
    const std::string path = WriteReplay("orvex-replay-order.txt", "# resign and come back\n"
                                                                   "3 willResignActive\n"
                                                                   "\n"
                                                                   "2 didReceiveMemoryWarning\r\n"
                                                                   "4 didEnterBackground\n"
                                                                   "4 willEnterForeground\n"
                                                                   "5 didBecomeActive\n");
    SetApplicationReplayFile(path);
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 7);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"launch@0", "active@1", "memory@2", "resign@3", "background@4",
                                                 "foreground@4", "active@5", "terminate@6"}));
    EXPECT_EQ(GetApplicationDelegate(), nullptr);
    std::filesystem::remove(path);
}

// The platform's notification after each life-cycle callback, the
// application as the sender.
TEST_F(ApplicationTest, EachLifeCycleCallbackIsFollowedByItsPlatformNotification)
{
    const struct
    {
        const char* const* name;
        const char* tag;
    } names[] = {
        {&kApplicationDidFinishLaunchingNotification, "+launch"},
        {&kApplicationDidBecomeActiveNotification, "+active"},
        {&kApplicationWillResignActiveNotification, "+resign"},
        {&kApplicationDidEnterBackgroundNotification, "+background"},
        {&kApplicationWillEnterForegroundNotification, "+foreground"},
        {&kApplicationDidReceiveMemoryWarningNotification, "+memory"},
        {&kApplicationWillTerminateNotification, "+terminate"},
    };
    int observer = 0;
    for (const auto& entry : names)
    {
        const std::string tag = entry.tag;
        NotificationCenter::Default().AddObserver(&observer, *entry.name, nullptr,
                                                  [tag](const Notification& notification)
                                                  {
                                                      EXPECT_EQ(notification.object, GetSharedApplication());
                                                      s_Calls.push_back(tag);
                                                  });
    }
    const std::string path = WriteReplay("orvex-replay-posts.txt", "2 didReceiveMemoryWarning\n3 willResignActive\n"
                                                                   "4 didEnterBackground\n4 willEnterForeground\n"
                                                                   "5 didBecomeActive\n");
    SetApplicationReplayFile(path);
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 7);
    NotificationCenter::Default().RemoveObserver(&observer);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"launch@0", "+launch", "active@1", "+active", "memory@2", "+memory",
                                                 "resign@3", "+resign", "background@4", "+background", "foreground@4",
                                                 "+foreground", "active@5", "+active", "terminate@6", "+terminate"}));
    std::filesystem::remove(path);
}

// Due and opened notifications reach the running delegate, which adds
// them; without an application they join the list straight away.
TEST_F(ApplicationTest, LocalNotificationsArriveThroughTheDelegateWhileTheApplicationRuns)
{
    OSSetLocalNotificationClockStart(1000.0);
    OSLocalNotification due;
    due.hasAlertBody = true;
    due.alertBody = "again";
    OSScheduleLocalNotification(due);
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 7);
    // Arrived at the first turn, before the activation; the one it
    // scheduled while arriving waits for its date.
    ASSERT_GE(s_Calls.size(), 3u);
    EXPECT_EQ(s_Calls[1], "local again@1");
    EXPECT_EQ(s_Calls[2], "active@1");
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 1);
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 1);

    s_Calls.clear();
    EXPECT_TRUE(OSOpenScheduledLocalNotification());
    EXPECT_TRUE(s_Calls.empty());
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 2);
    EXPECT_EQ(OSReceivedLocalNotification(1)->alertBody, "later");
    // The other events need a running application.
    EXPECT_FALSE(ApplicationOpenURL("orvex://x"));
    ApplicationReceiveRemoteNotification(OSNotificationValue::Dictionary());
    OSResetLocalNotifications();
}

TEST_F(ApplicationTest, AReplayedTerminationEndsTheRunWithStatusZero)
{
    const std::string path = WriteReplay("orvex-replay-terminate.txt", "2 willTerminate\n3 willResignActive\n");
    SetApplicationReplayFile(path);
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 0);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"launch@0", "active@1", "terminate@2"}));
    std::filesystem::remove(path);
}

TEST_F(ApplicationTest, ARefusedReplayOrAnUnknownClassStartsNothing)
{
    const std::string path = WriteReplay("orvex-replay-bad.txt", "1 didBecomeActive\n2 didBecomeActiv\n");
    SetApplicationReplayFile(path);
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 2);
    SetApplicationReplayFile("/nonexistent/replay.txt");
    EXPECT_EQ(ApplicationMain(0, nullptr, "RecordingDelegate"), 2);
    SetApplicationReplayFile("");
    EXPECT_EQ(ApplicationMain(0, nullptr, "NoSuchDelegate"), 1);
    EXPECT_TRUE(s_Calls.empty());
    std::filesystem::remove(path);
}

TEST(LifecycleReplayTest, BadLinesAreRefusedWithTheirLineNumber)
{
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"1 didBecomeActive\n\n2 didBecomeActiv\n", "r.txt line 3: unknown event \"didBecomeActiv\""},
        {"x didBecomeActive\n", "r.txt line 1: malformed line"},
        {"0 didBecomeActive\n", "r.txt line 1: malformed line"},
        {"-1 didBecomeActive\n", "r.txt line 1: malformed line"},
        {"1\n", "r.txt line 1: malformed line"},
        {"# c\n1 didBecomeActive now\n", "r.txt line 2: malformed line"},
        {"99999999999999999999 didBecomeActive\n", "r.txt line 1: malformed line"},
        {"1 \x1b[2J\n", "r.txt line 1: unknown event \"?[2J\""},
    };
    for (const auto& c : cases)
    {
        std::vector<LifecycleReplayEntry> entries;
        std::string error;
        EXPECT_FALSE(ParseLifecycleReplay(c.text, "r.txt", entries, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
    std::vector<LifecycleReplayEntry> entries;
    std::string error;
    EXPECT_FALSE(ParseLifecycleReplay(std::string("1 didBecomeActive\n\0", 19), "r.txt", entries, error));
    EXPECT_EQ(error, "r.txt: not a text file");
    ASSERT_TRUE(ParseLifecycleReplay("  # only comments\n\t\n", "r.txt", entries, error));
    EXPECT_TRUE(entries.empty());
}

TEST(AssertionHandlerTest, TheDefaultHandlerThrowsWhatAReplacementOnlyRecords)
{
    try
    {
        HandleAssertionFailure("[Thing go:]", nullptr, nullptr, 12, "went twice");
        ADD_FAILURE() << "the default handler returned";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_STREQ(failure.what(), "went twice");
        EXPECT_EQ(failure.GetRecord().method, "[Thing go:]");
        EXPECT_EQ(failure.GetRecord().file, "<Unknown File>");
        EXPECT_EQ(failure.GetRecord().line, 12);
    }
    static std::vector<std::string> recorded;
    recorded.clear();
    SetCurrentAssertionHandler([](const AssertionFailureRecord& record) { recorded.push_back(record.message); });
    HandleAssertionFailure("[Thing go:]", nullptr, "Thing.cpp", 3, "recorded");
    SetCurrentAssertionHandler(nullptr);
    EXPECT_EQ(recorded, (std::vector<std::string>{"recorded"}));
    EXPECT_THROW(HandleAssertionFailure("m", nullptr, "f", 1, "again"), AssertionFailure);
}
} // namespace

namespace
{
std::vector<std::string> s_Launch;
bool s_DidFinishAnswer = true;

class LaunchDelegate : public ApplicationDelegate
{
public:
    bool WillFinishLaunching() override
    {
        s_Launch.push_back("delegate will");
        return true;
    }
    bool DidFinishLaunching() override
    {
        s_Launch.push_back("delegate did");
        if (s_DidFinishAnswer)
            TerminateApplication(3);
        return s_DidFinishAnswer;
    }
    void WillTerminate() override { s_Launch.push_back("delegate terminate"); }
    void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override
    {
        s_Launch.push_back("delegate token " + token);
    }
    void DidFailToRegisterForRemoteNotificationsWithError(const std::string& error) override
    {
        s_Launch.push_back("delegate error " + error);
    }
};

ApplicationDelegate* MakeLaunchDelegate()
{
    return new LaunchDelegate();
}

class LaunchHookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Launch.clear();
        s_DidFinishAnswer = true;
        // Plug-ins linked into this program may have added theirs.
        ClearApplicationLaunchHooks();
        TakeApplicationRegistrationJournal();
        RegisterApplicationDelegateClass("LaunchDelegate", &MakeLaunchDelegate);
    }
    void TearDown() override
    {
        ClearApplicationLaunchHooks();
        OSDeviceSetSystemVersion("");
    }
    TemporaryDataRoot root;
};

TEST_F(LaunchHookTest, HooksRunInOrderBeforeEachLaunchStepAndTheDelegateAnswers)
{
    ApplicationLaunchHook first;
    first.willFinishLaunching = [] { s_Launch.push_back("first will"); };
    first.didFinishLaunching = [] { s_Launch.push_back("first did"); };
    ApplicationLaunchHook second;
    second.didFinishLaunching = [] { s_Launch.push_back("second did"); };
    AddApplicationLaunchHook(first);
    AddApplicationLaunchHook(second);

    EXPECT_EQ(ApplicationMain(0, nullptr, "LaunchDelegate"), 3);
    EXPECT_EQ(s_Launch, (std::vector<std::string>{"first will", "delegate will", "first did", "second did",
                                                  "delegate did", "delegate terminate"}));

    // A refused launch is the delegate's answer, hooks or not: no run loop.
    s_Launch.clear();
    s_DidFinishAnswer = false;
    int posted = 0;
    NotificationCenter::Default().AddObserver(&posted, kApplicationDidFinishLaunchingNotification, nullptr,
                                              [&posted](const Notification&) { ++posted; });
    EXPECT_EQ(ApplicationMain(0, nullptr, "LaunchDelegate"), 0);
    NotificationCenter::Default().RemoveObserver(&posted);
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(s_Launch, (std::vector<std::string>{"first will", "delegate will", "first did", "second did",
                                                  "delegate did", "delegate terminate"}));
}

TEST_F(LaunchHookTest, NotificationHandlersOfAHookTakeThePlaceOfTheDelegates)
{
    s_DidFinishAnswer = false;
    ApplicationLaunchHook hook;
    hook.didFinishLaunching = []
    {
        // Inside the launch the delegate is running: answers reach it.
        ApplicationRegisteredForRemoteNotifications("before");
    };
    AddApplicationLaunchHook(hook);
    EXPECT_EQ(ApplicationMain(0, nullptr, "LaunchDelegate"), 0);
    EXPECT_EQ(s_Launch[1], "delegate token before");

    ApplicationLaunchHook handlers;
    handlers.didRegisterForRemoteNotificationsWithDeviceToken = [](const std::string& token)
    { s_Launch.push_back("hook token " + token); };
    handlers.didFailToRegisterForRemoteNotificationsWithError = [](const std::string& error)
    { s_Launch.push_back("hook error " + error); };
    handlers.didRegisterUserNotificationSettings = [](unsigned types)
    { s_Launch.push_back("hook types " + std::to_string(types)); };
    handlers.handleActionWithIdentifier =
        [](const std::string& identifier, const OSNotificationValue&, void (*completion)())
    {
        s_Launch.push_back("hook action " + identifier);
        completion();
    };
    AddApplicationLaunchHook(handlers);
    s_Launch.clear();
    ApplicationRegisteredForRemoteNotifications("ab12");
    ApplicationFailedToRegisterForRemoteNotifications("no network");
    ApplicationRegisteredUserNotificationSettings(7);
    static int completions = 0;
    completions = 0;
    ApplicationHandleActionForRemoteNotification("reply", OSNotificationValue(), [] { ++completions; });
    EXPECT_EQ(s_Launch, (std::vector<std::string>{"hook token ab12", "hook error no network", "hook types 7",
                                                  "hook action reply"}));
    EXPECT_EQ(completions, 1);

    // Nothing handles the action: the system still hears it is done.
    ClearApplicationLaunchHooks();
    ApplicationHandleActionForRemoteNotification("reply", OSNotificationValue(), [] { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(LaunchHookTest, UserNotificationSettingsAreAskedForFromSystemVersionEight)
{
    const std::vector<std::pair<std::string, bool>> versions = {
        {"7.1.2", false}, {"8.0", true}, {"8.4.1", true}, {"9.3", true}, {"10", true}, {"6", false}, {"x", false}};
    for (const auto& [version, responds] : versions)
    {
        OSDeviceSetSystemVersion(version);
        EXPECT_EQ(ApplicationRespondsToRegisterUserNotificationSettings(), responds) << version;
    }
    ApplicationRegisterUserNotificationSettings(kUserNotificationTypeBadge | kUserNotificationTypeSound |
                                                kUserNotificationTypeAlert);
    ApplicationRegisterForRemoteNotifications();
    ApplicationRegisterForRemoteNotificationTypes(7);
    EXPECT_EQ(TakeApplicationRegistrationJournal(),
              (std::vector<std::string>{"RegisterUserNotificationSettings types=7", "RegisterForRemoteNotifications",
                                        "RegisterForRemoteNotificationTypes types=7"}));
    EXPECT_TRUE(TakeApplicationRegistrationJournal().empty());
}
} // namespace
