/*
 * Registers recording listeners and render plug-ins with the shared NotificationCenter, posts
 * notifications by name and compares the log with the calls expected. What gets registered is
 * decided by each object's ImplementedEvents mask, not by which handlers it overrides. A
 * RenderPluginArrayDelegate adds a second path: it registers itself and also passes display calls
 * on to its elements. Since the centre is shared, the fixture resets it around each test, and each
 * test clears the log between its steps.
 */
#include "Classes/LifeCycleListener.h"
#include "Classes/RenderPluginDelegate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A listener of the events given, writing what it hears.
class Recorder : public AppDelegateListener, public OrvexViewControllerListener
{
public:
    // The log is held by reference and belongs to the test, so it has to outlive the recorder.
    Recorder(uint32_t events, std::vector<std::string>& log) : m_Events(events), m_Log(log) {}
    // The registration functions go by this mask: a handler overridden below stays silent unless
    // its bit was given to the constructor.
    uint32_t ImplementedEvents() const override { return m_Events; }
    void didBecomeActive(const Notification& n) override { m_Log.push_back(std::string(n.name)); }
    void willTerminate(const Notification& n) override { m_Log.push_back(std::string(n.name)); }
    void onOpenURL(const Notification& n) override
    {
        m_Log.push_back(std::string(n.name));
        // The info belongs to the poster, so it is copied out during the call. The cast throws
        // when the value holds another type than NotificationDictionary. A post without info
        // leaves the earlier lastInfo in place.
        if (n.userInfo != nullptr)
            lastInfo = std::any_cast<NotificationDictionary>(*n.userInfo);
    }
    void viewDidAppear(const Notification& n) override { m_Log.push_back(std::string(n.name)); }
    NotificationDictionary lastInfo;

private:
    uint32_t m_Events;
    std::vector<std::string>& m_Log;
};

// The names are written out instead of taken from the constants, so a handler registered under a
// different text would miss its post. They are posted in this order, and the expected logs follow
// it: didBecomeActive comes before viewDidAppear.
const char* const kEveryName[] = {
    "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
    "UIApplicationWillResignActiveNotification",   "UIApplicationDidEnterBackgroundNotification",
    "UIApplicationWillEnterForegroundNotification", "UIApplicationWillTerminateNotification",
    "kOrvexDidRegisterForRemoteNotificationsWithDeviceToken", "kOrvexDidFailToRegisterForRemoteNotificationsWithError",
    "kOrvexDidReceiveRemoteNotification", "kOrvexDidReceiveLocalNotification", "kOrvexOnOpenURL",
    "UIApplicationDidReceiveMemoryWarningNotification", "UIApplicationSignificantTimeChangeNotification",
    "UIApplicationWillChangeStatusBarFrameNotification", "UIApplicationWillChangeStatusBarOrientationNotification",
    "kOrvexViewDidDisappear", "kOrvexViewWillDisappear", "kOrvexViewDidAppear", "kOrvexViewWillAppear",
    "kOrvexInterfaceWillChangeOrientation", "kOrvexInterfaceDidChangeOrientation",
};

struct ListenerTest : ::testing::Test
{
    void SetUp() override { NotificationCenter::Default().Reset(); }
    // The fixture is torn down after the test's local listeners are gone, so this clears only what
    // is still registered by then.
    void TearDown() override { NotificationCenter::Default().Reset(); }
    static void PostEverything()
    {
        for (const char* name : kEveryName)
            NotificationCenter::Default().Post(name);
    }
    std::vector<std::string> log;
};
} // namespace

TEST_F(ListenerTest, RegistersExactlyTheHandlersTheListenerImplements)
{
    Recorder none(0, log);
    RegisterAppDelegateListener(&none);
    RegisterViewControllerListener(&none);
    // Observations are filed under the address of the EventListener base, which may differ from
    // the Recorder's own address. Without the cast the count could be 0 for the wrong reason.
    EXPECT_EQ(NotificationCenter::Default().CountObservations(static_cast<EventListener*>(&none)), 0u);

    Recorder url(kListenOnOpenURL, log);
    RegisterAppDelegateListener(&url);
    PostEverything();
    EXPECT_EQ(log, (std::vector<std::string>{"kOrvexOnOpenURL"}));

    // The life-cycle registration alone ignores the delegate-only handlers.
    log.clear();
    // Three bits, but RegisterLifeCycleListener takes up only didBecomeActive. viewDidAppear comes
    // in through the view controller registration, and onOpenURL is never registered for this
    // listener.
    Recorder mixed(kListenDidBecomeActive | kListenOnOpenURL | kListenViewDidAppear, log);
    RegisterLifeCycleListener(&mixed);
    // Registering twice is not merged: each post of didBecomeActive is then heard twice, as the
    // log below shows.
    RegisterLifeCycleListener(&mixed);
    RegisterViewControllerListener(&mixed);
    // The first listener writes to the same log and would add its onOpenURL entry to the next
    // round.
    NotificationCenter::Default().RemoveObserver(static_cast<EventListener*>(&url));
    PostEverything();
    EXPECT_EQ(log, (std::vector<std::string>{"UIApplicationDidBecomeActiveNotification",
                                             "UIApplicationDidBecomeActiveNotification", "kOrvexViewDidAppear"}));
    log.clear();
    // Takes out the view handlers only; both life-cycle registrations stay.
    UnregisterViewControllerListener(&mixed);
    // This listener never had an observation, and unregistering it must have no effect on the
    // others.
    UnregisterViewControllerListener(&none);
    PostEverything();
    EXPECT_EQ(log, (std::vector<std::string>{"UIApplicationDidBecomeActiveNotification",
                                             "UIApplicationDidBecomeActiveNotification"}));
}

TEST_F(ListenerTest, ADestroyedListenerIsNeverCalled)
{
    auto listener = std::make_unique<Recorder>(kListenDidBecomeActive | kListenViewDidAppear, log);
    RegisterAppDelegateListener(listener.get());
    RegisterViewControllerListener(listener.get());
    // Kept as a number: only compared with the centre's keys after the
    // listener is gone.
    const volatile uintptr_t key = reinterpret_cast<uintptr_t>(static_cast<EventListener*>(listener.get()));
    // One observation for didBecomeActive and one for viewDidAppear, from two separate
    // registration calls but under the same key.
    EXPECT_EQ(NotificationCenter::Default().CountObservations(reinterpret_cast<const void*>(key)), 2u);
    // No unregister call comes first: destroying the listener has to remove its observations
    // itself, or the posts below would call into freed memory.
    listener.reset();
    EXPECT_EQ(NotificationCenter::Default().CountObservations(reinterpret_cast<const void*>(key)), 0u);
    PostEverything();
    EXPECT_TRUE(log.empty());
}

TEST_F(ListenerTest, OpenURLUserInfoCarriesOnlyTheGivenKeys)
{
    Recorder url(kListenOnOpenURL, log);
    RegisterAppDelegateListener(&url);
    const struct
    {
        // An empty source stands for none given. The keys are listed in alphabetical order, the
        // order in which the dictionary yields them, because the vectors are compared element by
        // element.
        const char* source;
        bool annotation;
        std::vector<std::string> keys;
    } cases[] = {
        {"", false, {"url"}},
        {"com.example.app", false, {"sourceApplication", "url"}},
        {"com.example.app", true, {"annotation", "sourceApplication", "url"}},
    };
    for (const auto& c : cases)
    {
        // An empty std::any means no annotation. The second case gives a source but no annotation,
        // so its dictionary holds just "sourceApplication" and "url".
        const std::any info =
            MakeOpenURLUserInfo("game://open", c.source, c.annotation ? std::any(42) : std::any());
        // Post takes the info by address and delivers before it returns, so a local is enough and
        // lastInfo can be read straight away.
        NotificationCenter::Default().Post(kOrvexOnOpenURL, nullptr, &info);
        std::vector<std::string> keys;
        for (const auto& [key, value] : url.lastInfo)
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.source;
        // The cast names std::string, so the URL has to be stored as one; a stored character
        // pointer would make it throw.
        EXPECT_EQ(std::any_cast<std::string>(url.lastInfo.at("url")), "game://open");
    }
}

namespace
{
// A plug-in answering the calls given, writing what it receives.
class Plugin : public RenderPluginDelegate
{
public:
    Plugin(const char* tag, uint32_t events, std::vector<std::string>& log) : m_Tag(tag), m_Events(events), m_Log(log) {}
    uint32_t ImplementedEvents() const override { return m_Events; }
    void mainDisplayInited(OrvexDisplaySurfaceBase* surface) override
    {
        // The base call keeps the surface and registers the plug-in for its life-cycle events.
        // Without it mainDisplaySurface() would stay null and the plug-in would hear each event
        // only through the array.
        RenderPluginDelegate::mainDisplayInited(surface);
        m_Log.push_back(m_Tag + " inited");
    }
    void onBeforeMainDisplaySurfaceRecreate(const RenderingSurfaceParams*) override { m_Log.push_back(m_Tag + " before"); }
    void onAfterMainDisplaySurfaceRecreate() override { m_Log.push_back(m_Tag + " after"); }
    void onFrameResolved() override { m_Log.push_back(m_Tag + " resolved"); }
    void didBecomeActive(const Notification&) override { m_Log.push_back(m_Tag + " active"); }
    void willTerminate(const Notification&) override { m_Log.push_back(m_Tag + " terminate"); }

private:
    std::string m_Tag;
    uint32_t m_Events;
    std::vector<std::string>& m_Log;
};
} // namespace

TEST_F(ListenerTest, ArrayDelegateForwardsToTheElementsThatAnswerInArrayOrder)
{
    // Any address that is not null will do as a surface here: the test only compares it, so the
    // delegates must not read through it.
    auto* surface = reinterpret_cast<OrvexDisplaySurfaceBase*>(&log);
    // Nothing in the array: the surface is kept and the delegate registered.
    RenderPluginArrayDelegate empty;
    empty.mainDisplayInited(surface);
    EXPECT_EQ(empty.mainDisplaySurface(), surface);
    EXPECT_EQ(NotificationCenter::Default().CountObservations(static_cast<EventListener*>(&empty)), 5u);
    // With no elements there is nobody to forward to, and these calls simply have to return, also
    // with null parameters.
    empty.onFrameResolved();
    empty.onBeforeMainDisplaySurfaceRecreate(nullptr);
    // The empty delegate is still alive and registered, so its observations are dropped before the
    // next one is set up.
    NotificationCenter::Default().Reset();

    Plugin full("full", kListenMainDisplayInited | kListenBeforeMainDisplaySurfaceRecreate |
                            kListenAfterMainDisplaySurfaceRecreate | kListenFrameResolved | kListenDidBecomeActive |
                            kListenWillTerminate,
                log);
    // Answers a single call, so mainDisplayInited is not passed on to it and its surface stays
    // null.
    Plugin resolvedOnly("resolved-only", kListenFrameResolved, log);
    RenderPluginArrayDelegate array;
    // The null element has to be skipped without ending the walk, since "full" comes after it.
    array.setDelegateArray({&resolvedOnly, nullptr, &full});
    array.mainDisplayInited(surface);
    EXPECT_EQ(full.mainDisplaySurface(), surface);
    EXPECT_EQ(resolvedOnly.mainDisplaySurface(), nullptr);
    array.onBeforeMainDisplaySurfaceRecreate(nullptr);
    array.onAfterMainDisplaySurfaceRecreate();
    array.onFrameResolved();
    // The array order shows in the last two entries: the frame call reaches "resolved-only" before
    // "full".
    EXPECT_EQ(log, (std::vector<std::string>{"full inited", "full before", "full after", "resolved-only resolved",
                                             "full resolved"}));
    // The element registered itself too: each life-cycle event twice.
    log.clear();
    // Heard once through the plug-in's own registration and once through the array's forwarding.
    NotificationCenter::Default().Post(kApplicationDidBecomeActiveNotification);
    NotificationCenter::Default().Post(kApplicationWillTerminateNotification);
    // The plug-in's mask lacks this event, so it adds nothing to the log.
    NotificationCenter::Default().Post(kApplicationDidFinishLaunchingNotification);
    EXPECT_EQ(log, (std::vector<std::string>{"full active", "full active", "full terminate", "full terminate"}));
}
