// The controller over the engine on the sample data: the start in two
// halves, then the frame clock tick by tick on the run loop.
#include "Classes/LifeCycleListener.h"
#include "Classes/OrvexAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellOptions.h"
#include "Classes/ShellRun.h"
#include "Classes/ShellStandIns.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"
#include "Platform/AdClients/AdClients.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/RenderingAPISelection.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Drives one controller and one engine, shared by the whole suite, through launch, frames, life
// cycle, application events and quit. A test moves time by run loop turns and reads the result
// from the shell's frame count, the player's pause state, captured output and the step journal.
// The first test launches and starts the engine and the later ones require it started, so their
// order matters. The shell's exit function is replaced by one that throws this type, which keeps
// the process alive and hands the status to the quit test.
struct ShellExit
{
    int status;
};

// Takes every log line and prints nothing; installed as the console handler unless
// ORVEX_TEST_CONSOLE is set.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// What scripts hear of the life cycle, with the frames run since the mark.
std::vector<std::string> s_Heard;
// Frame counts are reported relative to this, so the expected texts do not depend on how many
// frames earlier tests ran.
int s_FrameMark = 0;

// A component that writes the pause and focus messages it gets into s_Heard. The suite's set-up
// registers its class, and AddLifeCycleProbe puts one into the running engine.
class LifeCycleProbe : public Component
{
    ORVEX_OBJECT_CLASS(LifeCycleProbe, Component, 338)
public:
    // The class macro's reference type name, unused by the test's own code.
    static_assert(kPPtrTypeName[0] == 'P');
    // Run through the class registration. The handlers are declared with a bool parameter because
    // both read their data with GetBool.
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(kClassID, kOnApplicationPause, &OnPause, kMessageParamBool);
        GameObject::RegisterMessageHandler(kClassID, kOnApplicationFocus, &OnFocus, kMessageParamBool);
    }
    // The frame count is taken when the message arrives, which shows its place among the frames:
    // "pause true after 0" followed by a state line with "frames 1" means the message came before
    // the last frame.
    static void OnPause(Object*, int, MessageData& data)
    {
        s_Heard.push_back(std::string("pause ") + (data.GetBool() ? "true" : "false") + " after " +
                          std::to_string(GetShellFrameCount() - s_FrameMark));
    }
    // No expected list holds a focus line, so a focus message that did arrive would fail the
    // comparison.
    static void OnFocus(Object*, int, MessageData& data)
    {
        s_Heard.push_back(std::string("focus ") + (data.GetBool() ? "true" : "false"));
    }
};

// Builds the object by hand in the order a loaded one would need: both components are attached
// before it wakes and is activated. The tests never destroy it, so it goes on hearing messages
// after the test that added it.
void AddLifeCycleProbe()
{
    GameObject* holder =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    holder->Reset();
    AddComponentToGameObject(*holder, kClassIDTransform);
    AddComponentToGameObject(*holder, LifeCycleProbe::kClassID);
    holder->WakeAfterLoad(kAwakeMadeInCode);
    holder->Activate();
}

// Returns only lines closed by a newline: "a\nb" gives just "a", and text without a newline gives
// an empty list. Empty lines in between are kept.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The engine starts once for the suite (a second start in one process
// does not reload the global managers); the tests run in order and the
// script quit, which ends the engine, comes last.
class ControllerFrameTest : public ::testing::Test
{
protected:
    // A failed assertion returns from here early and leaves s_Controller null, which SetUp then
    // reports for each test instead of letting it run on a half-built shell.
    static void SetUpTestSuite()
    {
        s_Root = new TemporaryDataRoot();
        const std::string data = s_Root->Folder() + "/Data";
        // The quotes keep a path with spaces as one argument for the shell that std::system
        // starts.
        const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + data + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ShellOptions& options = GetShellOptions();
        // Back to the defaults first, so that nothing set earlier in the process carries over.
        options = ShellOptions();
        options.renderer = "null";
        options.bundleFolder = s_Root->Folder();
        options.dataFolder = data;
        options.frames = 1000000;
        // The launch carries one notification of each kind.
        options.launchOptionsFile = s_Root->Folder() + "/launch.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(options.launchOptionsFile)
            << "{\"UIApplicationLaunchOptionsLocalNotificationKey\": {\"alertBody\": \"Run again\"}, "
               "\"UIApplicationLaunchOptionsRemoteNotificationKey\": {\"aps\": {\"alert\": \"Hi\"}}}";
        SetShellExitFunction([](int status) { throw ShellExit{status}; });
        if (std::getenv("ORVEX_TEST_CONSOLE") == nullptr)
            SetConsoleHandler(&Quiet);
        // Static, so the pointers stay valid if the runtime keeps them after this function
        // returns; the null ends the array as in a real argv.
        static char name[] = "test_classes";
        static char* argv[] = {name, nullptr};
        InitRuntimeFromCommandLine(1, argv);
        // AddLifeCycleProbe names the component only by its class ID, so the class has to be
        // registered by then.
        RegisterClassInitCallbacks(LifeCycleProbe::kClassID, &LifeCycleProbe::RegisterClassWithBases,
                                   &LifeCycleProbe::InitializeClass, nullptr, nullptr);
        ASSERT_TRUE(InstallPlayerShell());
        // Emptied before the controller exists, so nothing the controller puts on the loop is
        // lost.
        RunLoop::Reset();
        s_Controller = new OrvexAppController();
    }
    static void TearDownTestSuite()
    {
        // The controller is null if the set-up failed part way.
        if (s_Controller != nullptr)
            s_Controller->WillTerminate();
        delete s_Controller;
        s_Controller = nullptr;
        RunLoop::Reset();
        // The journal, the handlers and the options below are global to the process and are put
        // back for suites that run later. The data folder goes last, after the controller that ran
        // on it.
        SetShellStepJournalEnabled(false);
        SetShellExitFunction(nullptr);
        SetConsoleHandler(nullptr);
        SetOrvexSelectedRenderingAPI(kRenderingAPINone);
        SetSelectedRenderingAPIOverride(-1);
        GetShellOptions() = ShellOptions();
        delete s_Root;
        s_Root = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(s_Controller, nullptr);
        m_Controller = s_Controller;
    }
    // Frames the next turns run.
    static int FramesIn(int turns)
    {
        // A difference, because the count runs on through the whole suite. It can be lower than
        // the number of turns: with a link interval of 2, eight turns give four frames, and a
        // paused player gives none.
        const int before = GetShellFrameCount();
        for (int turn = 0; turn < turns; ++turn)
            RunLoop::RunOneTurn();
        return GetShellFrameCount() - before;
    }

    // Both are created and deleted by the suite functions; m_Controller is only each test's copy
    // of the pointer and owns nothing.
    static TemporaryDataRoot* s_Root;
    static OrvexAppController* s_Controller;
    OrvexAppController* m_Controller = nullptr;
};

TemporaryDataRoot* ControllerFrameTest::s_Root = nullptr;
OrvexAppController* ControllerFrameTest::s_Controller = nullptr;

TEST_F(ControllerFrameTest, StartsOnceThenTicksEverySecondRefreshWithOneFrameInFlight)
{
    // Launch; a resignation before the start only prints its line and
    // marks the controller; then the first activation twice before the
    // next turn.
    ASSERT_TRUE(m_Controller->DidFinishLaunching());
    // The launch's notifications are received before the engine loads the
    // first scene, so its Start finds them.
    ASSERT_EQ(OSReceivedLocalNotificationCount(), 1);
    EXPECT_EQ(OSReceivedLocalNotification(0)->alertBody, "Run again");
    ASSERT_EQ(GetReceivedRemoteNotificationCount(), 1);
    EXPECT_EQ(GetReceivedRemoteNotification(0)->alertBody, "Hi");
    // The remote notifications are cleared here and the local ones by their own call below, as
    // they are kept in separate lists.
    ResetPlatformEventsForTests();
    OSClearReceivedLocalNotifications();
    testing::internal::CaptureStdout();
    m_Controller->WillResignActive();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-> applicationWillResignActive()\n");
    EXPECT_TRUE(m_Controller->IsResignedActive());
    // Without a running engine there is nothing to pause or to picture: no start is scheduled, no
    // snapshot is made and the pause state stays as it was.
    EXPECT_FALSE(m_Controller->IsStartScheduled());
    EXPECT_EQ(m_Controller->snapshotView(), nullptr);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    m_Controller->DidBecomeActive();
    EXPECT_FALSE(m_Controller->IsResignedActive());
    // The second activation must not lead to a second start, since startOrvex raises an assertion
    // once the engine is up, as the block below shows.
    m_Controller->DidBecomeActive();
    EXPECT_TRUE(m_Controller->IsStartScheduled());
    // Activation only schedules the start; the engine comes up on the next turn.
    EXPECT_FALSE(m_Controller->IsEngineStarted());
    RunLoop::RunOneTurn();
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    try
    {
        m_Controller->startOrvex();
        ADD_FAILURE() << "no assertion";
    }
    catch (const AssertionFailure& failure)
    {
        EXPECT_STREQ(failure.what(), "[OrvexAppController startOrvex:] called after Orvex has been initialized");
    }
    // The sample's default orientation setting 0 asks for portrait.
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(GetScreenManager().GetRequestedOrientation(),
              OrientationRequestFromSettings(settings->defaultScreenOrientation));
    DisplayLink* link = m_Controller->GetDisplayLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetFrameInterval(), 2);
    EXPECT_EQ(FramesIn(8), 4);
    EXPECT_FALSE(link->IsPaused());

    // Scripts setting a rate: the link takes it at its next tick.
    SetTargetFrameRate(0);
    // With an interval of 2 the next tick may be two refreshes away, and the new rate is taken
    // only at a tick. The waits below follow the same rule: one turn at interval 1, three turns at
    // interval 3.
    FramesIn(2);
    EXPECT_EQ(link->GetFrameInterval(), 1);
    EXPECT_EQ(FramesIn(4), 4);
    SetTargetFrameRate(20);
    FramesIn(1);
    // A rate of 60 gives an interval of 1, so 20 means every third refresh.
    EXPECT_EQ(link->GetFrameInterval(), 3);
    SetTargetFrameRate(60);
    FramesIn(3);
    // Asserted, because the count below holds only with a tick on each refresh.
    ASSERT_EQ(link->GetFrameInterval(), 1);

    // A frame as long as five refreshes: one frame a turn after it, no burst.
    RunLoop::AdvanceVirtualRefreshes(5);
    // The refreshes that went by are dropped: three turns give three frames, not eight.
    EXPECT_EQ(FramesIn(3), 3);
}

TEST_F(ControllerFrameTest, ResignedTicksSkipRepaintAndPresentPauseStateTwoSkipsOnlyTheFrame)
{
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    SetTargetFrameRate(60);
    // Gives the link time to take the rate, so that from here a running player makes one frame
    // each turn.
    FramesIn(2);

    m_Controller->WillResignActive();
    // Switched on only after resigning, because resigning itself still runs one last frame whose
    // steps would otherwise be in the journal.
    SetShellStepJournalEnabled(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedNotRendering);
    EXPECT_TRUE(m_Controller->paused());
    const uint64_t ticks = m_Controller->GetDisplayLink()->GetTickCount();
    EXPECT_EQ(FramesIn(3), 0);
    // The link keeps ticking while resigned; it is the tick's work that is skipped, not the tick.
    EXPECT_EQ(m_Controller->GetDisplayLink()->GetTickCount(), ticks + 3);
    EXPECT_TRUE(GetShellStepJournal().empty());
    const int presents = m_Controller->GetPresentCount();
    m_Controller->callbackPresent(PresentRecord{});
    // A present that arrives while resigned is ignored and not counted; the same call counts again
    // after the activation below.
    EXPECT_EQ(m_Controller->GetPresentCount(), presents);

    m_Controller->DidBecomeActive();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(FramesIn(2), 2);
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(m_Controller->GetPresentCount(), presents + 1);
    // Nothing in the tests turns this off again, and no later test reads the present count.
    m_Controller->SetSuppressPresent(true);
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(m_Controller->GetPresentCount(), presents + 1);

    // Paused without rendering while active: orientation, surface and
    // keyboard still run, in that order; input and the loop do not.
    m_Controller->setPaused(1);
    EXPECT_TRUE(IsPlayerPausedRendering());
    // Cleared after the pause is set, so the journal holds only what the next two turns do, which
    // is why the three steps appear twice.
    GetShellStepJournal().clear();
    EXPECT_EQ(FramesIn(2), 0);
    EXPECT_EQ(GetShellStepJournal(),
              (std::vector<std::string>{"orientation", "surface", "keyboard", "orientation", "surface", "keyboard"}));
    // The argument is not a pause state: 2 ends the pause here, while state 2 in the sequences
    // below is a paused player.
    m_Controller->setPaused(2);
    EXPECT_FALSE(m_Controller->paused());
    EXPECT_EQ(FramesIn(1), 1);
}

// Each sequence from a running, active engine: the printed lines, what
// scripts hear (pause messages with the frames run before them; the sample
// data's version predates focus messages), and after each step the pause
// state, the snapshot and the frames run.
TEST_F(ControllerFrameTest, LifeCycleSequencesPrintTheirLinesPauseWithOneLastFrameAndResume)
{
    enum Step
    {
        kResign,
        kActivate,
        kBackground,
        kForeground,
        kMemory,
        // Runs two run loop turns, so it adds at most two frames at the rate used here.
        kTurns,
    };
    const struct
    {
        const char* name;
        // Written to the player settings for the case: 0 and 1 both pause on resigning, while -1
        // leaves the state at 0 and only stops the frames.
        int backgroundBehaviour;
        // Stands in for the system version flag; the snapshot is made only when it is set.
        bool system8;
        std::vector<Step> steps;
        // For each step the printed lines, then the messages heard, then one state line. In the
        // first case kActivate gives its line and "state 0, no snapshot, frames 1"; the pause
        // message with false comes only in the following turns, after 1 frame, and those two turns
        // bring the count to 3.
        std::vector<std::string> expected;
    } cases[] = {
        {"resign, background, foreground, activate",
         0,
         true,
         {kResign, kTurns, kBackground, kForeground, kActivate, kTurns},
         {"-> applicationWillResignActive()", "pause true after 0", "state 2, snapshot, frames 1",
          "state 2, snapshot, frames 1", "-> applicationDidEnterBackground()", "state 2, snapshot, frames 1",
          "-> applicationWillEnterForeground()", "state 2, snapshot, frames 1", "-> applicationDidBecomeActive()",
          "state 0, no snapshot, frames 1", "pause false after 1", "state 0, no snapshot, frames 3"}},
        {"behaviour 1 pauses too",
         1,
         true,
         {kResign, kActivate, kTurns},
         {"-> applicationWillResignActive()", "pause true after 0", "state 2, snapshot, frames 1",
          "-> applicationDidBecomeActive()", "state 0, no snapshot, frames 1", "pause false after 1",
          "state 0, no snapshot, frames 3"}},
        {"before system 8 no snapshot",
         0,
         false,
         {kResign, kActivate, kTurns},
         {"-> applicationWillResignActive()", "pause true after 0", "state 2, no snapshot, frames 1",
          "-> applicationDidBecomeActive()", "state 0, no snapshot, frames 1", "pause false after 1",
          "state 0, no snapshot, frames 3"}},
        {"behaviour -1 keeps running without frames",
         -1,
         true,
         {kResign, kTurns, kActivate, kTurns},
         {"-> applicationWillResignActive()", "state 0, no snapshot, frames 0", "state 0, no snapshot, frames 0",
          "-> applicationDidBecomeActive()", "state 0, no snapshot, frames 0", "state 0, no snapshot, frames 2"}},
        {"memory warning",
         0,
         true,
         {kMemory},
         {"WARNING -> applicationDidReceiveMemoryWarning()", "state 0, no snapshot, frames 0"}},
    };
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    SetTargetFrameRate(60);
    FramesIn(2);
    // Added once, before the loop; a probe for each case would record every message several times.
    AddLifeCycleProbe();
    PlayerSettings* settings = GetPlayerSettings();
    ASSERT_NE(settings, nullptr);
    for (const auto& c : cases)
    {
        settings->iosAppInBackgroundBehavior = c.backgroundBehaviour;
        SystemVersionFlags[kSystemVersionAtLeast8_0] = c.system8;
        s_Heard.clear();
        // Set for each case, not each step, so the frame numbers in a list add up over its steps.
        s_FrameMark = GetShellFrameCount();
        std::vector<std::string> seen;
        for (const Step step : c.steps)
        {
            // Captured step by step, so each printed line is tied to the call that caused it.
            testing::internal::CaptureStdout();
            switch (step)
            {
            case kResign:
                m_Controller->WillResignActive();
                break;
            case kActivate:
                m_Controller->DidBecomeActive();
                break;
            case kBackground:
                m_Controller->DidEnterBackground();
                break;
            case kForeground:
                m_Controller->WillEnterForeground();
                break;
            case kMemory:
                m_Controller->DidReceiveMemoryWarning();
                break;
            case kTurns:
                FramesIn(2);
                break;
            }
            for (const std::string& line : SplitLines(testing::internal::GetCapturedStdout()))
                seen.push_back(line);
            // Appended after the printed lines whatever their real order, as the two are collected
            // apart; the list shows order within each kind only.
            seen.insert(seen.end(), s_Heard.begin(), s_Heard.end());
            s_Heard.clear();
            const View* snapshot = m_Controller->snapshotView();
            // The snapshot lies over the root view.
            if (snapshot != nullptr)
            {
                EXPECT_EQ(snapshot->GetSuperview(), m_Controller->rootView()) << c.name;
            }
            seen.push_back("state " + std::to_string(GetPlayerPauseState()) +
                           (snapshot != nullptr ? ", snapshot" : ", no snapshot") + ", frames " +
                           std::to_string(GetShellFrameCount() - s_FrameMark));
        }
        EXPECT_EQ(seen, c.expected) << c.name;
        // Nothing left marked for a later frame.
        EXPECT_EQ(GetMarkedPlatformEvents(), 0u) << c.name;
        // The next case starts from here, so each sequence has to end with the application active.
        EXPECT_FALSE(m_Controller->IsResignedActive()) << c.name;
    }
    // Puts back the values the remaining tests run with.
    settings->iosAppInBackgroundBehavior = 0;
    SystemVersionFlags[kSystemVersionAtLeast8_0] = false;
}

// The application's events reach the listeners before the engine's side
// keeps them; the open-URL dictionary holds only what was given.
TEST_F(ControllerFrameTest, ApplicationEventsArePostedThenKept)
{
    // Writes down each event together with what the engine's side holds at that moment. A "kept 0"
    // or an empty kept text shows that the listener was called before the event was stored.
    class Listener : public AppDelegateListener
    {
    public:
        // Names the events this listener takes, one flag for each of the five overrides below.
        uint32_t ImplementedEvents() const override
        {
            return kListenDidReceiveLocalNotification | kListenDidReceiveRemoteNotification |
                   kListenDidRegisterForRemoteNotifications | kListenDidFailToRegisterForRemoteNotifications |
                   kListenOnOpenURL;
        }
        void didReceiveLocalNotification(const Notification& n) override
        {
            // The cast throws if the notification carries another type, so it also checks what the
            // controller put into userInfo.
            Hear(n, "local " + std::any_cast<const OSLocalNotification&>(*n.userInfo).alertBody + " kept " +
                        std::to_string(OSReceivedLocalNotificationCount()));
        }
        void didReceiveRemoteNotification(const Notification& n) override
        {
            Hear(n, "remote entries " +
                        std::to_string(std::any_cast<const OSNotificationValue&>(*n.userInfo).EntryCount()) + " kept " +
                        std::to_string(GetReceivedRemoteNotificationCount()));
        }
        void didRegisterForRemoteNotificationsWithDeviceToken(const Notification& n) override
        {
            Hear(n, "token " + std::any_cast<const std::string&>(*n.userInfo) + " kept '" +
                        GetRemoteNotificationDeviceToken() + "'");
        }
        void didFailToRegisterForRemoteNotificationsWithError(const Notification& n) override
        {
            Hear(n, "error " + std::any_cast<const std::string&>(*n.userInfo) + " kept '" +
                        GetRemoteNotificationError() + "'");
        }
        void onOpenURL(const Notification& n) override
        {
            // The keys are joined in the dictionary's own order, and the expected text relies on
            // it: annotation, sourceApplication, url.
            std::string keys;
            for (const auto& [key, value] : std::any_cast<const NotificationDictionary&>(*n.userInfo))
                keys += " " + key;
            Hear(n, "url" + keys);
        }
        std::vector<std::string> heard;

    private:
        // Checks that the current controller is the sender before the text is recorded.
        void Hear(const Notification& n, const std::string& what)
        {
            EXPECT_EQ(n.object, OrvexAppController::Current());
            heard.push_back(what);
        }
    } listener;
    RegisterAppDelegateListener(&listener);
    // Both stores start empty, so the counts the listener reads are those of this test alone.
    ResetPlatformEventsForTests();
    OSClearReceivedLocalNotifications();

    OSLocalNotification local;
    local.alertBody = "hello";
    m_Controller->DidReceiveLocalNotification(local);
    OSNotificationValue payload = OSNotificationValue::Dictionary();
    payload.AddEntry(OSNotificationValue::String("k"), OSNotificationValue::String("v"));
    m_Controller->DidReceiveRemoteNotification(payload);
    m_Controller->DidRegisterForRemoteNotificationsWithDeviceToken("abc");
    m_Controller->DidFailToRegisterForRemoteNotificationsWithError("offline");
    EXPECT_TRUE(m_Controller->OpenURL("orvex://level/2", "", std::any()));
    // std::any(7) holds a value, unlike the empty one in the call before, so only this dictionary
    // gets an annotation key.
    EXPECT_TRUE(m_Controller->OpenURL("orvex://level/3", "com.example.mail", std::any(7)));
    EXPECT_EQ(listener.heard,
              (std::vector<std::string>{"local hello kept 0", "remote entries 1 kept 0", "token abc kept ''",
                                        "error offline kept ''", "url url", "url annotation sourceApplication url"}));
    // By now the engine's side has kept everything the listener saw as missing.
    EXPECT_EQ(OSReceivedLocalNotificationCount(), 1);
    EXPECT_EQ(GetReceivedRemoteNotificationCount(), 1);
    EXPECT_EQ(GetRemoteNotificationDeviceToken(), "abc");
    EXPECT_EQ(GetRemoteNotificationError(), "offline");
    ResetPlatformEventsForTests();
    OSClearReceivedLocalNotifications();
}

TEST_F(ControllerFrameTest, TheLaunchHandsTheVideoZonePlugInThePlayersPauseSwitch)
{
    // Paused while a video plays; its reward and its close resume the player.
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    namespace vz = adclients::videozones;
    adclients::Reset();
    // The test installs no hook itself: the resumes below work only because the launch handed the
    // switch over and this reset leaves it in place.
    DravikPlugins::ResetVideoZonesForTests();
    DravikPlugins::SetReplySink([](const std::string&, const std::string&, const std::string&) {});
    VideoZones_ConfigureWithAppID("app", "z1", 0);
    vz::control::QueueAnswer("z1", {});
    VideoZones_FetchVideoAdForZone("z1");
    VideoZones_PlayVideoForZone("z1");
    vz::control::Open("z1");
    // The show leaves pausing to its caller, so the test pauses the player itself.
    SetPlayerPaused(true);
    // Asserted, since a player that was never paused would pass the resume check without proving
    // anything.
    ASSERT_NE(GetPlayerPauseState(), kPlayerRunning);
    vz::control::GrantReward("z1", true, "coins", 25);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Paused again because the reward has already resumed the player; this way the close is tested
    // on its own.
    SetPlayerPaused(true);
    vz::control::Close("z1");
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    DravikPlugins::SetReplySink(nullptr);
    DravikPlugins::ResetVideoZonesForTests();
    adclients::Reset();
}

TEST_F(ControllerFrameTest, AScriptQuitCleansUpAndExitsZeroWithNoFurtherTick)
{
    ASSERT_TRUE(m_Controller->IsEngineStarted());
    SetTargetFrameRate(60);
    FramesIn(2);
    // Sets the flag directly in place of a script's call; the next turn acts on it.
    GetInputManager()->quitRequested = true;
    const int before = GetShellFrameCount();
    try
    {
        // ShellExit is thrown from the exit function inside this turn and travels out through the
        // run loop to the catch below.
        RunLoop::RunOneTurn();
        ADD_FAILURE() << "the quit did not exit";
    }
    catch (const ShellExit& exit)
    {
        EXPECT_EQ(exit.status, 0);
    }
    // The frame that meets the quit is still counted, and none follows it.
    EXPECT_EQ(GetShellFrameCount(), before + 1);
    // The throw leaves at the exit call, so the engine must have been shut down before the shell
    // asked to exit.
    EXPECT_FALSE(IsRuntimeInitialized());
    // Every module's clean-up ran: the GI manager's comes after one that
    // takes itself off the list, and left alive it kept its worker threads
    // running through exit.
    EXPECT_FALSE(HasGIRuntimeManager());
}
} // namespace
