#include "Platform/OS/Application.h"

#include "Platform/OS/Device.h"

#include "Platform/OS/LifecycleReplay.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/ReplayFile.h"
#include "Platform/OS/RunLoop.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

const char* const kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const kApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const kApplicationSignificantTimeChangeNotification = "UIApplicationSignificantTimeChangeNotification";
const char* const kApplicationWillChangeStatusBarFrameNotification =
    "UIApplicationWillChangeStatusBarFrameNotification";
const char* const kApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";

namespace
{
struct State
{
    std::map<std::string, ApplicationDelegateFactory> classes;
    std::string replayPath;
    bool windowed = false;
    ApplicationDelegate* delegate = nullptr;
    int status = 0;
    std::vector<LifecycleReplayEntry> replay;
    std::vector<ReplayInputEvent> replayInput;
    ReplayViewSize replayView;
    size_t nextReplay = 0;
    bool terminated = false;
    std::vector<ApplicationLaunchHook> launchHooks;
    std::vector<std::string> registrations;
};

State& GetState()
{
    static State state;
    return state;
}

void PostFromApplication(const char* name)
{
    NotificationCenter::Default().Post(name, GetSharedApplication());
}

void Deliver(ApplicationDelegate& delegate, LifecycleEvent event)
{
    switch (event)
    {
    case LifecycleEvent::kWillResignActive:
        delegate.WillResignActive();
        PostFromApplication(kApplicationWillResignActiveNotification);
        break;
    case LifecycleEvent::kDidBecomeActive:
        delegate.DidBecomeActive();
        PostFromApplication(kApplicationDidBecomeActiveNotification);
        break;
    case LifecycleEvent::kDidEnterBackground:
        delegate.DidEnterBackground();
        PostFromApplication(kApplicationDidEnterBackgroundNotification);
        break;
    case LifecycleEvent::kWillEnterForeground:
        delegate.WillEnterForeground();
        PostFromApplication(kApplicationWillEnterForegroundNotification);
        break;
    case LifecycleEvent::kDidReceiveMemoryWarning:
        delegate.DidReceiveMemoryWarning();
        PostFromApplication(kApplicationDidReceiveMemoryWarningNotification);
        break;
    case LifecycleEvent::kWillTerminate:
        TerminateApplication(0);
        break;
    }
}

// Local notifications fall due on the virtual clock, seen once per turn.
void DeliverLocalNotificationsHook(uint64_t, void*)
{
    OSDeliverDueLocalNotifications();
}

bool WillFinishLaunching(ApplicationDelegate& delegate)
{
    for (const ApplicationLaunchHook& hook : std::vector<ApplicationLaunchHook>(GetState().launchHooks))
        if (hook.willFinishLaunching)
            hook.willFinishLaunching();
    return delegate.WillFinishLaunching();
}

bool DidFinishLaunching(ApplicationDelegate& delegate)
{
    for (const ApplicationLaunchHook& hook : std::vector<ApplicationLaunchHook>(GetState().launchHooks))
        if (hook.didFinishLaunching)
            hook.didFinishLaunching();
    return delegate.DidFinishLaunching();
}

// The first hook with a handler in that member, or null.
template <typename Handler> Handler FirstHandler(Handler ApplicationLaunchHook::*member)
{
    for (const ApplicationLaunchHook& hook : GetState().launchHooks)
        if (hook.*member)
            return hook.*member;
    return nullptr;
}

void ReplayHook(uint64_t refresh, void*)
{
    State& state = GetState();
    while (state.delegate != nullptr && !RunLoop::IsStopped() && state.nextReplay < state.replay.size() &&
           state.replay[state.nextReplay].refresh <= refresh)
        Deliver(*state.delegate, state.replay[state.nextReplay++].event);
}
} // namespace

void RegisterApplicationDelegateClass(const char* name, ApplicationDelegateFactory factory)
{
    GetState().classes[name != nullptr ? name : ""] = factory;
}

void SetApplicationReplayFile(const std::string& path)
{
    GetState().replayPath = path;
}

const std::vector<ReplayInputEvent>& GetApplicationReplayInput()
{
    return GetState().replayInput;
}

ReplayViewSize GetApplicationReplayView()
{
    return GetState().replayView;
}

void SetApplicationWindowed(bool windowed)
{
    GetState().windowed = windowed;
}

int ApplicationMain(int, char**, const char* delegateClassName)
{
    State& state = GetState();
    state.replay.clear();
    state.replayInput.clear();
    state.replayView = ReplayViewSize{};
    state.nextReplay = 0;
    if (!state.replayPath.empty())
    {
        std::string error;
        ReplayFile file;
        if (!LoadReplayFile(state.replayPath, file, error))
        {
            std::fprintf(stderr, "Replay file refused: %s\n", error.c_str());
            return 2;
        }
        state.replay = std::move(file.lifecycle);
        state.replayInput = std::move(file.input);
        state.replayView = file.view;
    }
    const auto found = state.classes.find(delegateClassName != nullptr ? delegateClassName : "");
    if (found == state.classes.end() || found->second == nullptr)
    {
        std::fprintf(stderr, "Unable to instantiate the application delegate class \"%s\"\n",
                     delegateClassName != nullptr ? delegateClassName : "");
        return 1;
    }
    RunLoop::Reset();
    RunLoop::SetPacedToRealTime(state.windowed);
    state.status = 0;
    state.terminated = false;
    std::unique_ptr<ApplicationDelegate> delegate(found->second());
    state.delegate = delegate.get();
    RunLoop::AddTurnHook(&ReplayHook, nullptr);
    RunLoop::AddTurnHook(&DeliverLocalNotificationsHook, nullptr);
    OSSetLocalNotificationArrivalHandler(&ApplicationReceiveLocalNotification);
    if (WillFinishLaunching(*delegate) && DidFinishLaunching(*delegate))
    {
        PostFromApplication(kApplicationDidFinishLaunchingNotification);
        // The system activates a launched application on the loop's first turn.
        RunLoop::DispatchAsyncMain(
            []
            {
                if (ApplicationDelegate* active = GetApplicationDelegate())
                {
                    active->DidBecomeActive();
                    PostFromApplication(kApplicationDidBecomeActiveNotification);
                }
            });
        RunLoop::Run();
    }
    delegate->WillTerminate();
    PostFromApplication(kApplicationWillTerminateNotification);
    OSSetLocalNotificationArrivalHandler(nullptr);
    state.delegate = nullptr;
    delegate.reset();
    RunLoop::Reset();
    return state.status;
}

ApplicationDelegate* GetApplicationDelegate()
{
    return GetState().delegate;
}

void TerminateApplication(int status)
{
    State& state = GetState();
    if (!state.terminated)
        state.status = status;
    state.terminated = true;
    RunLoop::Stop();
}

const void* GetSharedApplication()
{
    return &GetState();
}

void ApplicationDelegate::DidReceiveLocalNotification(const OSLocalNotification& notification)
{
    OSAddReceivedLocalNotification(notification);
}

void ApplicationReceiveLocalNotification(const OSLocalNotification& notification)
{
    if (ApplicationDelegate* delegate = GetApplicationDelegate())
        delegate->DidReceiveLocalNotification(notification);
    else
        OSAddReceivedLocalNotification(notification);
}

void ApplicationReceiveRemoteNotification(const OSNotificationValue& payload)
{
    if (ApplicationDelegate* delegate = GetApplicationDelegate())
        delegate->DidReceiveRemoteNotification(payload);
}

void ApplicationRegisteredForRemoteNotifications(const std::string& deviceToken)
{
    if (auto handler = FirstHandler(&ApplicationLaunchHook::didRegisterForRemoteNotificationsWithDeviceToken))
        handler(deviceToken);
    else if (ApplicationDelegate* delegate = GetApplicationDelegate())
        delegate->DidRegisterForRemoteNotificationsWithDeviceToken(deviceToken);
}

void ApplicationFailedToRegisterForRemoteNotifications(const std::string& localizedDescription)
{
    if (auto handler = FirstHandler(&ApplicationLaunchHook::didFailToRegisterForRemoteNotificationsWithError))
        handler(localizedDescription);
    else if (ApplicationDelegate* delegate = GetApplicationDelegate())
        delegate->DidFailToRegisterForRemoteNotificationsWithError(localizedDescription);
}

bool ApplicationOpenURL(const std::string& url, const std::string& sourceApplication, const std::any& annotation)
{
    ApplicationDelegate* delegate = GetApplicationDelegate();
    return delegate != nullptr && delegate->OpenURL(url, sourceApplication, annotation);
}

void AddApplicationLaunchHook(const ApplicationLaunchHook& hook)
{
    GetState().launchHooks.push_back(hook);
}

void ClearApplicationLaunchHooks()
{
    GetState().launchHooks.clear();
}

bool ApplicationRespondsToRegisterUserNotificationSettings()
{
    return std::strtod(OSDeviceSystemVersion().c_str(), nullptr) >= 8.0;
}

void ApplicationRegisterUserNotificationSettings(unsigned types)
{
    GetState().registrations.push_back("RegisterUserNotificationSettings types=" + std::to_string(types));
}

void ApplicationRegisterForRemoteNotifications()
{
    GetState().registrations.push_back("RegisterForRemoteNotifications");
}

void ApplicationRegisterForRemoteNotificationTypes(unsigned types)
{
    GetState().registrations.push_back("RegisterForRemoteNotificationTypes types=" + std::to_string(types));
}

std::vector<std::string> TakeApplicationRegistrationJournal()
{
    std::vector<std::string> taken;
    taken.swap(GetState().registrations);
    return taken;
}

void ApplicationRegisteredUserNotificationSettings(unsigned types)
{
    if (auto handler = FirstHandler(&ApplicationLaunchHook::didRegisterUserNotificationSettings))
        handler(types);
}

void ApplicationHandleActionForRemoteNotification(const std::string& identifier, const OSNotificationValue& payload,
                                                  void (*completion)())
{
    if (auto handler = FirstHandler(&ApplicationLaunchHook::handleActionWithIdentifier))
        handler(identifier, payload, completion);
    else if (completion)
        completion();
}
