/*
 * Drives the application controller through window creation, interface set-up, splash, rotation
 * and presenting, and checks which view controller is the window's root at each stage. The fixture
 * supplies the surroundings: an Info.json, the system version flags and a main screen of 720 by
 * 1280. Order matters: an orientation request comes before createUI, showGameUI replaces the
 * splash with the engine view, and a later request is picked up by checkOrientationRequest. What
 * happened in between is read from two step journals and from a listener that records
 * notifications. Most of this state belongs to the process, so it is reset on both sides of a
 * test.
 */
#include "Classes/LifeCycleListener.h"
#include "Classes/Orvex/DisplayManager.h"
#include "Classes/OrvexAppController.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellStandIns.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/OrvexViewControllerBase.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/Screen.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A listener writing the view-controller notifications and their objects.
class Seen : public OrvexViewControllerListener
{
public:
    // One bit for each of the six callbacks overridden below; a callback added to one list belongs
    // in the other as well.
    uint32_t ImplementedEvents() const override
    {
        return kListenViewDidDisappear | kListenViewWillDisappear | kListenViewDidAppear | kListenViewWillAppear |
               kListenInterfaceWillChangeOrientation | kListenInterfaceDidChangeOrientation;
    }
    void viewDidDisappear(const Notification& n) override { Add(n); }
    void viewWillDisappear(const Notification& n) override { Add(n); }
    void viewDidAppear(const Notification& n) override { Add(n); }
    void viewWillAppear(const Notification& n) override { Add(n); }
    void interfaceWillChangeOrientation(const Notification& n) override { Add(n); }
    void interfaceDidChangeOrientation(const Notification& n) override { Add(n); }
    std::vector<std::string> names;
    // Senders are kept as bare addresses for comparison and are not owned. Entry i belongs to
    // names[i] as long as neither list is cleared alone.
    std::vector<const void*> objects;

private:
    // All the callbacks end here, so one list keeps the order across the different kinds of
    // notification, which the swap test depends on.
    void Add(const Notification& n)
    {
        names.emplace_back(n.name);
        objects.push_back(n.object);
    }
};

// The shell's view side on its own: a bundle folder with the Info.json the
// test writes, the platform's screen manager, an engine view and a fresh
// application controller.
class ViewControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NotificationCenter::Default().Reset();
        ResetViewControllersForTests();
        SetSystem("9.3");
        InstallScreenManagerIPhone();
        CreateScreenManager();
        ResetScreenStateForTests();
        // An Info.json without keys, so a test that writes none of its own gets the answers for
        // absent settings.
        WriteInfo(BundleInfo());
        // Portrait-shaped: the screen manager keeps a portrait request as it
        // stands (a landscape drawable would correct it).
        Screen::MainScreen()->SetBounds(720.0f, 1280.0f);
        // At scale 1 points and pixels agree, so the sizes the tests expect are the bounds
        // themselves.
        Screen::MainScreen()->SetScale(1.0f);
        SetShellStepJournalEnabled(true);
    }
    void TearDown() override
    {
        // The controller goes first, while the display and screen managers it worked with still
        // exist.
        m_Controller.reset();
        DisplayManager::Destroy();
        SetShellStepJournalEnabled(false);
        SetInterfaceJournalEnabled(false);
        HideActivityIndicator();
        HideSplashScreen();
        ReleaseScreenManager();
        SetScreenManagerFactory(nullptr);
        SetBundlePath("");
        ResetSystemQueriesForTests();
        SetSystem("");
        NotificationCenter::Default().Reset();
        ResetViewControllersForTests();
    }
    static void SetSystem(const std::string& version)
    {
        // The flags as main sets them (without its console hand-over).
        OSDeviceSetSystemVersion(version);
        // stod stops at the first character that cannot belong to the number, so "9.3.1" would
        // count as 9.3; text with no leading number makes it throw.
        const double number = std::stod(OSDeviceSystemVersion());
        const double steps[] = {7.0, 8.0, 8.1, 8.2, 9.0};
        // Each flag is written both ways, so a test can step down in mid-run. After 9.3, "7.1"
        // leaves flag 4 set and clears 5 to 8; "8.0" then sets 5 again.
        for (int i = 0; i < 5; ++i)
            SystemVersionFlags[4 + i] = number >= steps[i];
    }
    void WriteInfo(const BundleInfo& info)
    {
        std::ofstream(m_Root.Folder() + "/Info.json") << info.ToJson();
        SetBundlePath(m_Root.Folder());
        // The path and the file are in place before the remembered answers are dropped, so the
        // next query reads the new Info.json.
        ResetSystemQueriesForTests();
        OrvexViewControllerBase::ForgetStatusBarSettingsForTests();
        ForgetLaunchStoryboardNameForTests();
    }
    static void Allow(std::initializer_list<int> orientations)
    {
        GetScreenManager().SetAllowedOrientation(30, false);
        // The screen manager's bits are one place lower than those of the controllers' masks:
        // orientation 3 is 4 here and 8 in supportedInterfaceOrientations.
        for (int o : orientations)
            GetScreenManager().SetAllowedOrientation(1u << (o - 1), true);
    }
    // Brings a controller up to the shown game view. The request is made first because createUI
    // chooses the root controller by it. The fixture owns the result, so a second call would
    // destroy the controller that an earlier reference names.
    OrvexAppController& Launch(int request)
    {
        GetScreenManager().RequestOrientation(request);
        m_Controller = std::make_unique<OrvexAppController>();
        m_Controller->createWindowAndView();
        m_Controller->createUI();
        m_Controller->showGameUI();
        // The launch writes steps of its own; without this the exact journal comparisons in the
        // tests would have to list them too.
        GetShellStepJournal().clear();
        return *m_Controller;
    }

    TemporaryDataRoot m_Root;
    std::unique_ptr<OrvexAppController> m_Controller;
};
} // namespace

TEST_F(ViewControllerTest, TheLaunchGivesTheMainDisplayTheWindowAndEngineViewThatTheInterfaceThenShows)
{
    GetScreenManager().RequestOrientation(1);
    // A local controller rather than the fixture's, since Launch would run through the stages that
    // are checked one at a time here.
    OrvexAppController app;
    // No launch yet: the interface has nothing to show.
    EXPECT_THROW(app.createUI(), AssertionFailure);

    app.createWindowAndView();
    ASSERT_NE(app.window(), nullptr);
    ASSERT_NE(app.orvexView(), nullptr);
    EXPECT_EQ(app.window()->GetScreen(), Screen::MainScreen());
    EXPECT_EQ(GetMainView(), app.orvexView());
    EXPECT_EQ(app.orvexView()->GetBoundsSize().width, 720.0f);
    EXPECT_EQ(app.orvexView()->GetBoundsSize().height, 1280.0f);
    // The main screen's record holds them before any device starts.
    ASSERT_EQ(app.mainDisplay(), DisplayManager::Instance().mainDisplay());
    EXPECT_EQ(app.mainDisplay()->window(), app.window());
    EXPECT_EQ(app.mainDisplay()->view(), app.orvexView());
    EXPECT_EQ(app.mainDisplay()->screenSize().width, 720.0f);
    // The window exists but stays hidden until createUI.
    EXPECT_TRUE(app.window()->IsHidden());

    app.createUI();
    EXPECT_FALSE(app.window()->IsHidden());
    // The controller already names the engine view as its root view while the window has none yet;
    // showGameUI brings the two together.
    EXPECT_EQ(app.rootView(), app.orvexView());
    EXPECT_EQ(app.window()->GetRootView(), nullptr) << "the splash shows until the game view";
    app.showGameUI();
    EXPECT_EQ(app.window()->GetRootView(), app.orvexView());
}

TEST_F(ViewControllerTest, StatusBarAndDefaultMaskFollowInfoJsonAndTheEnabledOrientations)
{
    OrvexDefaultViewController controller;
    EXPECT_TRUE(controller.prefersStatusBarHidden()) << "hidden without the key";
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);

    const struct
    {
        const char* style;
        // Whether UIStatusBarHidden is written at all, and then as false. The first row leaves it
        // out and the bar stays hidden; the other two show it.
        bool hiddenSet;
        int expectedStyle;
    } cases[] = {
        {"UIStatusBarStyleBlackTranslucent", false, 1},
        {"UIStatusBarStyleBlackOpaque", true, 1},
        {"UIStatusBarStyleDefault", true, 0},
    };
    for (const auto& c : cases)
    {
        BundleInfo info;
        info.SetString("UIStatusBarStyle", c.style);
        if (c.hiddenSet)
            info.SetBool("UIStatusBarHidden", false);
        WriteInfo(info);
        EXPECT_EQ(controller.preferredStatusBarStyle(), c.expectedStyle) << c.style;
        EXPECT_EQ(controller.prefersStatusBarHidden(), !c.hiddenSet) << c.style;
    }
    // A value of the wrong kind counts as absent; the answers stay for the
    // process once read.
    BundleInfo wrong;
    // Both values would change the answer if they were converted: 1 is the style number of the
    // black bars, and "NO" would show the bar. The expected 0 and hidden are the defaults.
    wrong.SetNumber("UIStatusBarStyle", 1);
    wrong.SetString("UIStatusBarHidden", "NO");
    WriteInfo(wrong);
    EXPECT_EQ(controller.preferredStatusBarStyle(), 0);
    EXPECT_TRUE(controller.prefersStatusBarHidden());
    WriteInfo(BundleInfo());
    EXPECT_TRUE(controller.prefersStatusBarHidden());

    GetScreenManager().RequestOrientation(kAutoRotation);
    Allow({});
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 0u);
    Allow({1, 3});
    // Bit n for orientation n: 1 << 1 for portrait and 1 << 3 for orientation 3.
    EXPECT_EQ(controller.supportedInterfaceOrientations(), 2u | 8u);
    // The enabled list is still 1 and 3, yet the answer is 1 << 4: a locked controller reports its
    // own orientation whatever the list says.
    EXPECT_EQ(OrvexLandscapeLeftOnlyViewController().supportedInterfaceOrientations(), 16u);
    GetScreenManager().RequestOrientation(kPortrait);
    // The default controller's mask has a meaning under autorotation alone; with a fixed request,
    // asking for it is a programming error.
    EXPECT_THROW(controller.supportedInterfaceOrientations(), AssertionFailure);
}

TEST_F(ViewControllerTest, RotationNotificationsOnlyBeforeSystemEightAndAppearanceAroundASwap)
{
    Allow({1, 2, 3, 4});
    OrvexAppController& app = Launch(kAutoRotation);
    Seen seen;
    // Registered after the launch, so the appearance of the first root is not in the list.
    RegisterViewControllerListener(&seen);
    ViewController* root = app.rootViewController();
    ASSERT_EQ(root, app.viewControllerForOrientation(0));

    // The version changes under a running controller, so the same root is turned first the old way
    // and then, at 8.0, the new way.
    SetSystem("7.1");
    SetDeviceOrientation(3);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"kOrvexInterfaceWillChangeOrientation",
                                                    "kOrvexInterfaceDidChangeOrientation"}));
    // Both notifications carry the root view controller as their object, not the view or the
    // application controller.
    EXPECT_EQ(seen.objects, (std::vector<const void*>{root, root}));
    EXPECT_EQ(app.interfaceOrientation(), 3);
    EXPECT_EQ(GetShellStepJournal(),
              (std::vector<std::string>{"keyboard start reorientation", "keyboard finish reorientation"}));

    // From 8.0 the size transition turns the view without notifications.
    SetSystem("8.0");
    seen.names.clear();
    SetDeviceOrientation(4);
    EXPECT_TRUE(seen.names.empty());
    EXPECT_EQ(app.interfaceOrientation(), 4);
    EXPECT_EQ(GetStatusBar().orientation, 4);

    // A transition to an orientation the controller does not support: only
    // the base behaviour (the platform's), nothing of the shell's.
    GetShellStepJournal().clear();
    OrvexPortraitOnlyViewController portraitOnly;
    // The turn from 4 to 3 ends in landscape, which a portrait-only controller does not support.
    TransitionCoordinator coordinator(TransformBetweenOrientations(4, 3));
    portraitOnly.viewWillTransitionToSize(1280.0f, 720.0f, coordinator);
    // Finished before the journal is read, so a step put off to the end of the transition would
    // show up as well.
    coordinator.Finish();
    EXPECT_TRUE(GetShellStepJournal().empty());
    EXPECT_EQ(app.interfaceOrientation(), 4);

    // A swap: the old root's will/did disappear around the new one's appear.
    seen.names.clear();
    GetScreenManager().RequestOrientation(kPortrait);
    app.checkOrientationRequest();
    EXPECT_EQ(seen.names, (std::vector<std::string>{"kOrvexViewWillDisappear", "kOrvexViewWillAppear",
                                                    "kOrvexViewDidDisappear", "kOrvexViewDidAppear"}));
    // The listener lives on the stack and has to be taken off the list before it goes out of
    // scope.
    UnregisterViewControllerListener(&seen);
}

TEST_F(ViewControllerTest, OrientationRequestsSwapTheRootAtTheNextFrame)
{
    Allow({1, 2, 3, 4});
    OrvexAppController& app = Launch(kAutoRotation);
    EXPECT_EQ(app.rootViewController(), app.viewControllerForOrientation(0));
    EXPECT_EQ(GetWindowRootViewController(), app.rootViewController());
    EXPECT_EQ(m_Controller->orvexView()->contentOrientation(), 1);

    // Portrait while autorotating: the portrait-locked controller, the
    // status bar, the keyboard laid out around the swap in one transaction.
    const int commits = GetLayerTransactionCommits();
    GetScreenManager().RequestOrientation(kPortrait);
    app.checkOrientationRequest();
    ASSERT_NE(app.viewControllerForOrientation(1), nullptr);
    EXPECT_EQ(app.rootViewController(), app.viewControllerForOrientation(1));
    EXPECT_EQ(GetStatusBar().orientation, 1);
    EXPECT_EQ(GetLayerTransactionCommits(), commits + 1);
    // Depth 0 with one more commit means the transaction was both opened and closed within the
    // check.
    EXPECT_EQ(GetLayerTransactionDepth(), 0);
    EXPECT_EQ(GetShellStepJournal(), (std::vector<std::string>{"orientation", "keyboard start reorientation",
                                                               "root swapped", "keyboard finish reorientation"}));
    EXPECT_EQ(app.viewControllerForOrientation(1)->view(), m_Controller->orvexView());
    // The engine view moves from one controller to the other: the old one has lost it by the time
    // the swap is over.
    EXPECT_EQ(app.viewControllerForOrientation(0)->view(), nullptr);

    // The same orientation again under the locked controller: nothing.
    GetShellStepJournal().clear();
    app.checkOrientationRequest();
    // The check notes itself each time, even with nothing to do; what is absent here is the
    // keyboard and root steps of a swap.
    EXPECT_EQ(GetShellStepJournal(), (std::vector<std::string>{"orientation"}));

    // Autorotation while locked: the autorotating controller again (the one
    // made first), turned to the device's orientation.
    SetDeviceOrientation(3);
    EXPECT_EQ(app.interfaceOrientation(), 1) << "the locked controller does not turn";
    // Taken before the request so that the comparison below proves the first controller is reused,
    // not replaced by a new one.
    ViewController* autorotating = app.viewControllerForOrientation(0);
    GetScreenManager().RequestOrientation(kAutoRotation);
    app.checkOrientationRequest();
    EXPECT_EQ(app.rootViewController(), autorotating);
    // The device turned to 3 while the root was locked at 1; the returning controller takes up the
    // device's position, not the last one shown.
    EXPECT_EQ(app.interfaceOrientation(), 3);
    EXPECT_EQ(GetStatusBar().orientation, 3);

    // Codes outside 1..4 are programming errors.
    EXPECT_THROW(app.createRootViewControllerForOrientation(0), AssertionFailure);
    EXPECT_THROW(app.createOrvexViewControllerForOrientation(5), AssertionFailure);
}

TEST_F(ViewControllerTest, DefaultOrientationSettingFourGivesTheAutorotatingRootAndSplashComesAndGoes)
{
    SetInterfaceJournalEnabled(true);
    BundleInfo info;
    info.SetNumber("Orvex_LoadingActivityIndicatorStyle", 2);
    WriteInfo(info);
    // This 4 is in the numbering of the player settings, where it gives autorotation; it is not
    // the landscape orientation 4 of the other tests.
    GetScreenManager().RequestOrientation(OrientationRequestFromSettings(4));
    // The stages are run by hand because Launch goes straight on to showGameUI, and the splash has
    // to be looked at before that.
    m_Controller = std::make_unique<OrvexAppController>();
    m_Controller->createWindowAndView();
    m_Controller->createUI();
    EXPECT_EQ(m_Controller->rootViewController(), m_Controller->viewControllerForOrientation(0));
    EXPECT_EQ(GetWindowRootViewController(), nullptr) << "the splash shows until the game view";
    ASSERT_NE(SplashScreen::Instance(), nullptr);
    ASSERT_NE(GetActivityIndicator(), nullptr);
    EXPECT_EQ(GetActivityIndicator()->style(), 2);
    m_Controller->showGameUI();
    EXPECT_EQ(SplashScreen::Instance(), nullptr);
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_EQ(GetWindowRootViewController(), m_Controller->rootViewController());
    // The order counts as well as the steps: the indicator goes before the splash it sits on, and
    // the root is set once both are gone.
    EXPECT_EQ(GetInterfaceJournal(),
              (std::vector<std::string>{"splash shown", "splash LaunchImage-700", "image none",
                                        "indicator shown 2", "indicator hidden", "splash hidden", "root set",
                                        "game view shown"}))
        << "a phone of no known size: the plain name, no picture in the bundle";
}

namespace
{
class CountingPlugin : public RenderPluginDelegate
{
public:
    uint32_t ImplementedEvents() const override { return kListenMainDisplayInited | kListenFrameResolved; }
    void mainDisplayInited(OrvexDisplaySurfaceBase* surface) override
    {
        // The base behaviour still runs, so the override adds a count and replaces nothing.
        RenderPluginDelegate::mainDisplayInited(surface);
        ++inited;
    }
    void onFrameResolved() override { ++resolved; }
    int inited = 0;
    int resolved = 0;
};
} // namespace

TEST_F(ViewControllerTest, TheRenderDelegateHearsTheGraphicsStartAndEachPresentedFrame)
{
    m_Controller = std::make_unique<OrvexAppController>();
    CountingPlugin plugin;
    m_Controller->callbackGfxInited();
    m_Controller->setRenderDelegate(&plugin);
    m_Controller->callbackGfxInited();
    // The first start came before the plug-in was set and went unheard, so two starts count as
    // one.
    EXPECT_EQ(plugin.inited, 1);
    m_Controller->callbackPresent(PresentRecord{});
    m_Controller->SetSuppressPresent(true);
    m_Controller->callbackPresent(PresentRecord{});
    EXPECT_EQ(plugin.resolved, 1) << "a suppressed present resolves nothing for the plug-in";
    // The plug-in is destroyed at the end of this test, but the controller lives on until TearDown
    // and would be left with a dangling pointer.
    m_Controller->setRenderDelegate(nullptr);
}
