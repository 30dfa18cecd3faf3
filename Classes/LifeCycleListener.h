#pragma once
// Listeners of the application's events: an object registers once and
// observes, on the default notification centre, each notification whose
// handler it implements. Which handlers an object implements is its event
// set (ImplementedEvents), so "does it answer this handler" is a bit test.
// A listener leaves the centre when it is destroyed, so no post reaches a
// destroyed listener. Main thread only.
#include "Platform/OS/Application.h"
#include "Platform/OS/NotificationCenter.h"

#include <cstdint>

// The handlers, one bit each.
enum ListenerEvent : uint32_t
{
    // Life cycle.
    kListenDidFinishLaunching = 1u << 0,
    kListenDidBecomeActive = 1u << 1,
    kListenWillResignActive = 1u << 2,
    kListenDidEnterBackground = 1u << 3,
    kListenWillEnterForeground = 1u << 4,
    kListenWillTerminate = 1u << 5,
    // The application delegate's events.
    kListenDidRegisterForRemoteNotifications = 1u << 6,
    kListenDidFailToRegisterForRemoteNotifications = 1u << 7,
    kListenDidReceiveRemoteNotification = 1u << 8,
    kListenDidReceiveLocalNotification = 1u << 9,
    kListenOnOpenURL = 1u << 10,
    kListenDidReceiveMemoryWarning = 1u << 11,
    kListenSignificantTimeChange = 1u << 12,
    kListenWillChangeStatusBarFrame = 1u << 13,
    kListenWillChangeStatusBarOrientation = 1u << 14,
    // The view controllers' events.
    kListenViewDidDisappear = 1u << 15,
    kListenViewWillDisappear = 1u << 16,
    kListenViewDidAppear = 1u << 17,
    kListenViewWillAppear = 1u << 18,
    kListenInterfaceWillChangeOrientation = 1u << 19,
    kListenInterfaceDidChangeOrientation = 1u << 20,
    // The render plug-in's calls.
    kListenMainDisplayInited = 1u << 21,
    kListenBeforeMainDisplaySurfaceRecreate = 1u << 22,
    kListenAfterMainDisplaySurfaceRecreate = 1u << 23,
    kListenFrameResolved = 1u << 24,
};

// The notification names the application controller and the view
// controllers post.
extern const char* const kOrvexDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kOrvexDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kOrvexDidReceiveRemoteNotification;
extern const char* const kOrvexDidReceiveLocalNotification;
extern const char* const kOrvexOnOpenURL;
extern const char* const kOrvexViewWillAppear;
extern const char* const kOrvexViewDidAppear;
extern const char* const kOrvexViewWillDisappear;
extern const char* const kOrvexViewDidDisappear;
extern const char* const kOrvexInterfaceWillChangeOrientation;
extern const char* const kOrvexInterfaceDidChangeOrientation;
// The shared base: the event set, and leaving the centre at destruction.
class EventListener
{
public:
    EventListener() = default;
    EventListener(const EventListener&) = delete;
    EventListener& operator=(const EventListener&) = delete;
    virtual ~EventListener();
    // The handlers this object implements (ListenerEvent bits).
    virtual uint32_t ImplementedEvents() const = 0;
    bool RespondsTo(ListenerEvent event) const { return (ImplementedEvents() & event) != 0; }
};

class LifeCycleListener : public virtual EventListener
{
public:
    virtual void didFinishLaunching(const Notification&) {}
    virtual void didBecomeActive(const Notification&) {}
    virtual void willResignActive(const Notification&) {}
    virtual void didEnterBackground(const Notification&) {}
    virtual void willEnterForeground(const Notification&) {}
    virtual void willTerminate(const Notification&) {}
};

class AppDelegateListener : public LifeCycleListener
{
public:
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(const Notification&) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(const Notification&) {}
    virtual void didReceiveRemoteNotification(const Notification&) {}
    virtual void didReceiveLocalNotification(const Notification&) {}
    virtual void onOpenURL(const Notification&) {}
    virtual void applicationDidReceiveMemoryWarning(const Notification&) {}
    virtual void applicationSignificantTimeChange(const Notification&) {}
    virtual void applicationWillChangeStatusBarFrame(const Notification&) {}
    virtual void applicationWillChangeStatusBarOrientation(const Notification&) {}
};

class OrvexViewControllerListener : public virtual EventListener
{
public:
    virtual void viewDidDisappear(const Notification&) {}
    virtual void viewWillDisappear(const Notification&) {}
    virtual void viewDidAppear(const Notification&) {}
    virtual void viewWillAppear(const Notification&) {}
    virtual void interfaceWillChangeOrientation(const Notification&) {}
    virtual void interfaceDidChangeOrientation(const Notification&) {}
};

// Observes, for each life-cycle handler the listener implements, its
// notification from any sender. Registering twice delivers twice.
void RegisterLifeCycleListener(LifeCycleListener* listener);
// The life-cycle handlers, then the nine application-delegate ones.
void RegisterAppDelegateListener(AppDelegateListener* listener);
void RegisterViewControllerListener(OrvexViewControllerListener* listener);
// Off all six view-controller names, registered or not.
void UnregisterViewControllerListener(OrvexViewControllerListener* listener);

// The open-URL notification's user info: "url", "sourceApplication" and
// "annotation", each only when given (an empty text counts as not given;
// an annotation without a value likewise).
NotificationDictionary MakeOpenURLUserInfo(const std::string& url, const std::string& sourceApplication,
                                           const std::any& annotation);
