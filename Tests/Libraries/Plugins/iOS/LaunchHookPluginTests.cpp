/*
 * Launches the application with a small delegate standing in for the shell and checks the hooks
 * that DravikAppController puts around it. Hook work runs before the shell's own: marketing is
 * stopped before WillFinishLaunching, and notification registration is requested before
 * DidFinishLaunching. The shell notes what it finds in static lists, since the platform creates
 * the delegate and the test holds no pointer to it. The shell's answer and exit code must reach
 * the platform unchanged.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikAppController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/LocalNotifications.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::vector<std::string> s_Shell;

// The shell's controller as the platform sees it: its launch work reads
// what the hooks left behind.
class ShellDelegate : public ApplicationDelegate
{
public:
    bool WillFinishLaunching() override
    {
        // Marketing was started before the launch, so "off" here proves the hook ran first.
        s_Shell.push_back(std::string("shell will, marketing ") + (marketing::IsRunning() ? "on" : "off"));
        return true;
    }
    bool DidFinishLaunching() override
    {
        // Taking the journal inside the launch shows that the requests were already made. Read
        // after ApplicationMain, it could not tell which came first.
        const std::vector<std::string> asked = TakeApplicationRegistrationJournal();
        s_Shell.push_back("shell did after " + std::to_string(asked.size()) + " requests");
        // The control answers the registration while the application runs.
        ApplicationRegisteredUserNotificationSettings(7);
        ApplicationRegisteredForRemoteNotifications("<0a1b2c3d 4e5f>");
        ApplicationFailedToRegisterForRemoteNotifications("no valid entitlement");
        // The code 5 is unlike an ordinary 0, so a hook that replaced the exit code would be
        // caught.
        TerminateApplication(5);
        m_Asked = asked;
        return false;
    }
    void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string&) override
    {
        // No expected list contains this line: the token goes to the hook's log entry and is not
        // passed on to the shell.
        s_Shell.push_back("shell token");
    }
    static std::vector<std::string> m_Asked;
};
std::vector<std::string> ShellDelegate::m_Asked;

ApplicationDelegate* MakeShell()
{
    return new ShellDelegate();
}

class LaunchHookPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Shell.clear();
        ShellDelegate::m_Asked.clear();
        marketing::control::Reset();
        // Running marketing is the precondition for seeing the hook stop it.
        marketing::Start();
        RegisterApplicationDelegateClass("ShellDelegate", &MakeShell);
        // Launches of other tests in this program leave their requests.
        TakeApplicationRegistrationJournal();
        DravikPlugins::SetSystemLogCapture(true);
        DravikPlugins::SetSystemLogEcho(false);
        // Drops entries captured before this test, since the tests compare the whole log.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        OSDeviceSetSystemVersion("");
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        marketing::control::Reset();
    }
    TemporaryDataRoot m_Root;
};

TEST_F(LaunchHookPluginTest, TheClassLoadHookedTheLaunchOnceAtStartUp)
{
    EXPECT_TRUE(g_DravikAppControllerLoaded);
    EXPECT_TRUE(DravikAppController::IsLoaded());
    // The hook is already in place from program start, so loading again must do nothing and log
    // nothing. Hooking twice would double the requests and log lines of each launch.
    DravikAppController::Load();
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
}

TEST_F(LaunchHookPluginTest, MarketingStopsAndRegistrationPrecedesTheShellWhoseAnswerStands)
{
    struct Case
    {
        const char* version;
        std::vector<std::string> asked;
        const char* registerLine;
    };
    // From 8.0 on, registering takes two requests, settings and then remote; 7.1 makes a single
    // one carrying the same types mask 7. The shell's count is therefore 2 in the first round and
    // 1 in the second.
    const std::vector<Case> cases = {
        {"8.0",
         {"RegisterUserNotificationSettings types=7", "RegisterForRemoteNotifications"},
         "Custom OrvexAppController registerUserNotificationSettings..."},
        {"7.1",
         {"RegisterForRemoteNotificationTypes types=7"},
         "Custom OrvexAppController registerForRemoteNotificationTypes..."},
    };
    for (const Case& c : cases)
    {
        s_Shell.clear();
        // The previous round's launch switched marketing off, so it is started again for each
        // version.
        marketing::Start();
        OSDeviceSetSystemVersion(c.version);
        DravikPlugins::TakeSystemLogEntries();
        // The shell said no and ended with 5: the platform gets exactly that.
        EXPECT_EQ(ApplicationMain(0, nullptr, "ShellDelegate"), 5) << c.version;
        EXPECT_EQ(ShellDelegate::m_Asked, c.asked) << c.version;
        EXPECT_EQ(s_Shell,
                  (std::vector<std::string>{"shell will, marketing off",
                                            "shell did after " + std::to_string(c.asked.size()) + " requests"}))
            << c.version;
        EXPECT_FALSE(marketing::IsEnabled());
        // The token reaches only the log, and never in the clear.
        EXPECT_EQ(DravikPlugins::TakeSystemLogEntries(),
                  (std::vector<std::string>{"Custom OrvexAppController willFinishLaunchingWithOptions...",
                                            "Custom OrvexAppController didFinishLaunchingWithOptions...",
                                            c.registerLine, "didRegisterUserNotificationSettings: 7",
                                            "didRegisterForRemoteNotificationsWithDeviceToken: ***",
                                            "didFailToRegisterForRemoteNotificationsWithError: no valid entitlement"}))
            << c.version;
    }
}

TEST_F(LaunchHookPluginTest, ARemoteNotificationActionIsLoggedAndCompleted)
{
    // Static, so the completion callback can count without capturing anything. Exactly one call is
    // expected: an action left uncompleted or completed twice fails the test.
    static int completions = 0;
    ApplicationHandleActionForRemoteNotification("accept", OSNotificationValue(), [] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries(), (std::vector<std::string>{"handleActionWithIdentifier: accept"}));
}

} // namespace
