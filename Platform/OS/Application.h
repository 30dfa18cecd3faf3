#pragma once
// The application entry: ApplicationMain makes the delegate of the named
// class, sends it the launch callbacks, the first activation on the first
// turn of the main run loop (Platform/OS/RunLoop.h), the replayed
// life-cycle events at their refreshes, and turns the loop until
// TerminateApplication; then willTerminate. After each life-cycle callback
// the platform posts its notification on the default centre
// (Platform/OS/NotificationCenter.h), the application as the sender. Main
// thread only.
#include <any>
#include <string>
#include <vector>

struct OSLocalNotification;
struct OSNotificationValue;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool WillFinishLaunching() { return true; }
    virtual bool DidFinishLaunching() { return true; }
    virtual void DidBecomeActive() {}
    virtual void WillResignActive() {}
    virtual void DidEnterBackground() {}
    virtual void WillEnterForeground() {}
    virtual void DidReceiveMemoryWarning() {}
    virtual void WillTerminate() {}
    // Events the system hands to the application. A local notification
    // the delegate does not take still joins the received list.
    virtual void DidReceiveLocalNotification(const OSLocalNotification& notification);
    virtual void DidReceiveRemoteNotification(const OSNotificationValue&) {}
    virtual void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string&) {}
    virtual void DidFailToRegisterForRemoteNotificationsWithError(const std::string&) {}
    // The source application's identifier and the annotation may be absent
    // (empty, no value); true when the URL was handled.
    virtual bool OpenURL(const std::string&, const std::string&, const std::any&) { return false; }
};

// The names the platform posts its life-cycle notifications under.
extern const char* const kApplicationDidFinishLaunchingNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidEnterBackgroundNotification;
extern const char* const kApplicationWillEnterForegroundNotification;
extern const char* const kApplicationWillTerminateNotification;
extern const char* const kApplicationDidReceiveMemoryWarningNotification;
extern const char* const kApplicationSignificantTimeChangeNotification;
extern const char* const kApplicationWillChangeStatusBarFrameNotification;
extern const char* const kApplicationWillChangeStatusBarOrientationNotification;
// The sender of the platform's posts.
const void* GetSharedApplication();

using ApplicationDelegateFactory = ApplicationDelegate* (*)();
// The class ApplicationMain instantiates by name.
void RegisterApplicationDelegateClass(const char* name, ApplicationDelegateFactory factory);

// The replay file of life-cycle events (empty: none). Read when
// ApplicationMain starts.
void SetApplicationReplayFile(const std::string& path);
// The replay file's input lines (Platform/OS/ReplayFile.h), in file order,
// once ApplicationMain has read it; the shell delivers them by frame.
struct ReplayInputEvent;
const std::vector<ReplayInputEvent>& GetApplicationReplayInput();
// The size of view its touch points are for (its "view" line; zero without).
struct ReplayViewSize;
ReplayViewSize GetApplicationReplayView();
// Windowed runs pace the run loop on the real clock.
void SetApplicationWindowed(bool windowed);

// The status: 2 when the replay file is refused (its error on standard
// error), 1 when no class of the name is registered, else what
// TerminateApplication gave.
int ApplicationMain(int argc, char** argv, const char* delegateClassName);

// The delegate of the running ApplicationMain; null outside it.
ApplicationDelegate* GetApplicationDelegate();
// Ends the run loop after this turn with the status ApplicationMain returns.
void TerminateApplication(int status);

// The system's side of the events above, to the running delegate (nothing
// without one; a local notification then joins the received list). Local
// notifications that fall due or are opened (Platform/OS/LocalNotifications.h)
// reach the delegate this way while ApplicationMain runs.
void ApplicationReceiveLocalNotification(const OSLocalNotification& notification);
void ApplicationReceiveRemoteNotification(const OSNotificationValue& payload);
void ApplicationRegisteredForRemoteNotifications(const std::string& deviceToken);
void ApplicationFailedToRegisterForRemoteNotifications(const std::string& localizedDescription);
bool ApplicationOpenURL(const std::string& url, const std::string& sourceApplication = std::string(),
                        const std::any& annotation = std::any());

// Launch hooks: plug-ins that add launch work without changing the
// delegate. At each launch step every hook runs, in the order added, before
// the delegate's own handler, whose answer is what the platform receives.
// A notification handler set on a hook takes the place of the delegate's
// (the first hook that sets one wins).
struct ApplicationLaunchHook
{
    void (*willFinishLaunching)() = nullptr;
    void (*didFinishLaunching)() = nullptr;
    void (*didRegisterUserNotificationSettings)(unsigned types) = nullptr;
    // Must call completion once.
    void (*handleActionWithIdentifier)(const std::string& identifier, const OSNotificationValue& payload,
                                       void (*completion)()) = nullptr;
    void (*didRegisterForRemoteNotificationsWithDeviceToken)(const std::string& deviceToken) = nullptr;
    void (*didFailToRegisterForRemoteNotificationsWithError)(const std::string& localizedDescription) = nullptr;
};
void AddApplicationLaunchHook(const ApplicationLaunchHook& hook);
// Tests.
void ClearApplicationLaunchHooks();

// Notification registration. Types: badge 1, sound 2, alert 4.
constexpr unsigned kUserNotificationTypeBadge = 1;
constexpr unsigned kUserNotificationTypeSound = 2;
constexpr unsigned kUserNotificationTypeAlert = 4;
// Whether the system asks the user for notification types (OS 8.0 and
// later, read from the device's system version at each call).
bool ApplicationRespondsToRegisterUserNotificationSettings();
// The requests go to a journal ("RegisterUserNotificationSettings types=7",
// "RegisterForRemoteNotifications", "RegisterForRemoteNotificationTypes
// types=7"); a control answers them through the calls below and
// ApplicationRegisteredForRemoteNotifications /
// ApplicationFailedToRegisterForRemoteNotifications.
void ApplicationRegisterUserNotificationSettings(unsigned types);
void ApplicationRegisterForRemoteNotifications();
void ApplicationRegisterForRemoteNotificationTypes(unsigned types);
std::vector<std::string> TakeApplicationRegistrationJournal();
// The control's side: the types the user granted; an action the user
// picked on a remote notification (completion is called once, also when
// nothing handles it).
void ApplicationRegisteredUserNotificationSettings(unsigned types);
void ApplicationHandleActionForRemoteNotification(const std::string& identifier, const OSNotificationValue& payload,
                                                  void (*completion)());
