/*
 * Connects listener objects to the default notification centre and fans render plug-in calls out
 * to a group of delegates. Tables pair an event bit with a notification name and a handler;
 * RegisterRows walks a table and adds an observer for each handler the listener says it
 * implements. The observers hold plain pointers, so a listener has to leave the centre when it
 * dies, which the EventListener destructor sees to. A RenderPluginArrayDelegate registers as one
 * listener and passes what it receives to its elements through Forward.
 */
#include "Classes/LifeCycleListener.h"

#include "Classes/RenderPluginDelegate.h"

const char* const kOrvexDidRegisterForRemoteNotificationsWithDeviceToken =
    "kOrvexDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kOrvexDidFailToRegisterForRemoteNotificationsWithError =
    "kOrvexDidFailToRegisterForRemoteNotificationsWithError";
const char* const kOrvexDidReceiveRemoteNotification = "kOrvexDidReceiveRemoteNotification";
const char* const kOrvexDidReceiveLocalNotification = "kOrvexDidReceiveLocalNotification";
const char* const kOrvexOnOpenURL = "kOrvexOnOpenURL";
const char* const kOrvexViewWillAppear = "kOrvexViewWillAppear";
const char* const kOrvexViewDidAppear = "kOrvexViewDidAppear";
const char* const kOrvexViewWillDisappear = "kOrvexViewWillDisappear";
const char* const kOrvexViewDidDisappear = "kOrvexViewDidDisappear";
const char* const kOrvexInterfaceWillChangeOrientation = "kOrvexInterfaceWillChangeOrientation";
const char* const kOrvexInterfaceDidChangeOrientation = "kOrvexInterfaceDidChangeOrientation";

EventListener::~EventListener()
{
    // The address of the EventListener base is the key RegisterRows used, so this one call covers
    // observers from all the tables.
    NotificationCenter::Default().RemoveObserver(this);
}

namespace
{
template <class Listener>
struct Row
{
    ListenerEvent event;
    // The address of the name variable, not its text. An address is a constant, so the tables do
    // not depend on a name from another source file being initialized first; the text is read at
    // registration.
    const char* const* name;
    void (Listener::*handler)(const Notification&);
};

template <class Listener, size_t N>
void RegisterRows(Listener* listener, const Row<Listener> (&rows)[N])
{
    if (listener == nullptr)
        return;
    // EventListener is a virtual base, so its address can differ from the listener's own. The
    // conversion gives the same address that the destructor passes as this; under another key the
    // observers would outlive the listener.
    const EventListener* key = listener;
    for (const Row<Listener>& row : rows)
    {
        // Asked once, at registration: a later change in ImplementedEvents neither adds nor
        // removes an observer. An event set of 0x6 gets didBecomeActive and willResignActive from
        // the life-cycle table and nothing else.
        if (!listener->RespondsTo(row.event))
            continue;
        auto handler = row.handler;
        NotificationCenter::Default().AddObserver(key, *row.name, nullptr,
                                                  [listener, handler](const Notification& notification)
                                                  { (listener->*handler)(notification); });
    }
}

// A handler added to LifeCycleListener needs an event bit and a row here before a post can reach
// it.
const Row<LifeCycleListener> kLifeCycleRows[] = {
    {kListenDidFinishLaunching, &kApplicationDidFinishLaunchingNotification, &LifeCycleListener::didFinishLaunching},
    {kListenDidBecomeActive, &kApplicationDidBecomeActiveNotification, &LifeCycleListener::didBecomeActive},
    {kListenWillResignActive, &kApplicationWillResignActiveNotification, &LifeCycleListener::willResignActive},
    {kListenDidEnterBackground, &kApplicationDidEnterBackgroundNotification, &LifeCycleListener::didEnterBackground},
    {kListenWillEnterForeground, &kApplicationWillEnterForegroundNotification,
     &LifeCycleListener::willEnterForeground},
    {kListenWillTerminate, &kApplicationWillTerminateNotification, &LifeCycleListener::willTerminate},
};

using App = AppDelegateListener;
const Row<App> kAppDelegateRows[] = {
    {kListenDidRegisterForRemoteNotifications, &kOrvexDidRegisterForRemoteNotificationsWithDeviceToken,
     &App::didRegisterForRemoteNotificationsWithDeviceToken},
    {kListenDidFailToRegisterForRemoteNotifications, &kOrvexDidFailToRegisterForRemoteNotificationsWithError,
     &App::didFailToRegisterForRemoteNotificationsWithError},
    {kListenDidReceiveRemoteNotification, &kOrvexDidReceiveRemoteNotification, &App::didReceiveRemoteNotification},
    {kListenDidReceiveLocalNotification, &kOrvexDidReceiveLocalNotification, &App::didReceiveLocalNotification},
    {kListenOnOpenURL, &kOrvexOnOpenURL, &App::onOpenURL},
    {kListenDidReceiveMemoryWarning, &kApplicationDidReceiveMemoryWarningNotification,
     &App::applicationDidReceiveMemoryWarning},
    {kListenSignificantTimeChange, &kApplicationSignificantTimeChangeNotification,
     &App::applicationSignificantTimeChange},
    {kListenWillChangeStatusBarFrame, &kApplicationWillChangeStatusBarFrameNotification,
     &App::applicationWillChangeStatusBarFrame},
    {kListenWillChangeStatusBarOrientation, &kApplicationWillChangeStatusBarOrientationNotification,
     &App::applicationWillChangeStatusBarOrientation},
};

using VC = OrvexViewControllerListener;
const Row<VC> kViewControllerRows[] = {
    {kListenViewDidDisappear, &kOrvexViewDidDisappear, &VC::viewDidDisappear},
    {kListenViewWillDisappear, &kOrvexViewWillDisappear, &VC::viewWillDisappear},
    {kListenViewDidAppear, &kOrvexViewDidAppear, &VC::viewDidAppear},
    {kListenViewWillAppear, &kOrvexViewWillAppear, &VC::viewWillAppear},
    {kListenInterfaceWillChangeOrientation, &kOrvexInterfaceWillChangeOrientation,
     &VC::interfaceWillChangeOrientation},
    {kListenInterfaceDidChangeOrientation, &kOrvexInterfaceDidChangeOrientation, &VC::interfaceDidChangeOrientation},
};
} // namespace

void RegisterLifeCycleListener(LifeCycleListener* listener)
{
    RegisterRows(listener, kLifeCycleRows);
}

void RegisterAppDelegateListener(AppDelegateListener* listener)
{
    // The rows of kAppDelegateRows cover only the handlers this class adds, so the six life-cycle
    // ones need this call; together a listener can get up to 15 observers. Null is turned away in
    // both calls.
    RegisterLifeCycleListener(listener);
    RegisterRows(listener, kAppDelegateRows);
}

void RegisterViewControllerListener(OrvexViewControllerListener* listener)
{
    RegisterRows(listener, kViewControllerRows);
}

void UnregisterViewControllerListener(OrvexViewControllerListener* listener)
{
    if (listener == nullptr)
        return;
    const EventListener* key = listener;
    // Removal goes name by name under the shared key, so an object that also registered for
    // life-cycle events keeps those observers.
    for (const Row<VC>& row : kViewControllerRows)
        NotificationCenter::Default().RemoveObserver(key, *row.name, nullptr);
}

NotificationDictionary MakeOpenURLUserInfo(const std::string& url, const std::string& sourceApplication,
                                           const std::any& annotation)
{
    // A reader has to test for a key before using it: with only a URL given, the dictionary has
    // the single entry "url".
    NotificationDictionary info;
    if (!url.empty())
        info["url"] = url;
    if (!sourceApplication.empty())
        info["sourceApplication"] = sourceApplication;
    if (annotation.has_value())
        info["annotation"] = annotation;
    return info;
}

// The render plug-in delegates.

void RenderPluginDelegate::mainDisplayInited(OrvexDisplaySurfaceBase* surface)
{
    m_MainDisplaySurface = surface;
    // Each call registers again, so a second call for the same object would double its life-cycle
    // deliveries.
    RegisterLifeCycleListener(this);
}

namespace
{
// Calls the elements in array order, passing over null ones and those whose event set lacks the
// bit.
template <class Call>
void Forward(const std::vector<RenderPluginDelegate*>& delegates, ListenerEvent event, Call call)
{
    // Asked right before each call: an element may change what it answers.
    for (RenderPluginDelegate* delegate : delegates)
        if (delegate != nullptr && delegate->RespondsTo(event))
            call(*delegate);
}
} // namespace

uint32_t RenderPluginArrayDelegate::ImplementedEvents() const
{
    // didFinishLaunching is the one life-cycle event left out, so RegisterRows skips its row and
    // the elements do not get it through the array. An event added here also needs a forwarding
    // override below.
    return kListenMainDisplayInited | kListenBeforeMainDisplaySurfaceRecreate | kListenAfterMainDisplaySurfaceRecreate |
           kListenFrameResolved | kListenDidBecomeActive | kListenWillResignActive | kListenDidEnterBackground |
           kListenWillEnterForeground | kListenWillTerminate;
}

void RenderPluginArrayDelegate::mainDisplayInited(OrvexDisplaySurfaceBase* surface)
{
    // The base call stores the surface and registers the array itself, which is what makes the
    // centre call the life-cycle overrides below.
    RenderPluginDelegate::mainDisplayInited(surface);
    Forward(delegateArray(), kListenMainDisplayInited, [surface](RenderPluginDelegate& d) { d.mainDisplayInited(surface); });
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams* params)
{
    Forward(delegateArray(), kListenBeforeMainDisplaySurfaceRecreate,
            [params](RenderPluginDelegate& d) { d.onBeforeMainDisplaySurfaceRecreate(params); });
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    Forward(delegateArray(), kListenAfterMainDisplaySurfaceRecreate,
            [](RenderPluginDelegate& d) { d.onAfterMainDisplaySurfaceRecreate(); });
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    Forward(delegateArray(), kListenFrameResolved, [](RenderPluginDelegate& d) { d.onFrameResolved(); });
}

void RenderPluginArrayDelegate::didBecomeActive(const Notification& n)
{
    // Reached through the array's own observer. The lambda may hold the notification by reference
    // because Forward has finished with it before this returns.
    Forward(delegateArray(), kListenDidBecomeActive, [&n](RenderPluginDelegate& d) { d.didBecomeActive(n); });
}

void RenderPluginArrayDelegate::willResignActive(const Notification& n)
{
    Forward(delegateArray(), kListenWillResignActive, [&n](RenderPluginDelegate& d) { d.willResignActive(n); });
}

void RenderPluginArrayDelegate::didEnterBackground(const Notification& n)
{
    Forward(delegateArray(), kListenDidEnterBackground, [&n](RenderPluginDelegate& d) { d.didEnterBackground(n); });
}

void RenderPluginArrayDelegate::willEnterForeground(const Notification& n)
{
    Forward(delegateArray(), kListenWillEnterForeground, [&n](RenderPluginDelegate& d) { d.willEnterForeground(n); });
}

void RenderPluginArrayDelegate::willTerminate(const Notification& n)
{
    Forward(delegateArray(), kListenWillTerminate, [&n](RenderPluginDelegate& d) { d.willTerminate(n); });
}
