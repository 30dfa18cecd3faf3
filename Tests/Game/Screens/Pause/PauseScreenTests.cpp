// The pause screen over the flow's stand-in world: the interstitial every
// N pauses (never in a tutorial run or with the suppress key), its
// analytics steps and the overlay until the ad reports, the handlers
// attached once, the panel row's focus while dragged and when it settles,
// the panels built from their prefabs, and the run actions.
#include "Game/Data/GameTuningData.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Pause/PauseModes.h"
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace pausetests
{

// A mediation manager whose interstitial is ready or not, counting what it is asked.
class ScriptedAds : public Dravik::AdMediationManager
{
    ZELKOR_CLASS(ScriptedAds, Dravik::AdMediationManager)

    bool RequestInterstitial(System::String*, int32_t) override
    {
        // Counted before the answer, so a refusal counts as a request too.
        ++asked;
        return ready;
    }
    void CacheInterstitials(System::String*, int32_t) override { ++cached; }
    void ShowInterstitial(System::String*, int32_t) override { ++shown; }

    // No member has an initialiser. The tests expect a count of 1 after the first call, so they
    // rely on a new component starting out zeroed.
    bool ready;
    int32_t asked;
    int32_t cached;
    int32_t shown;
};

} // namespace pausetests

ZELKOR_REGISTER_CLASS(pausetests::ScriptedAds, "", "ScriptedAds", "Game")
{
    using pausetests::ScriptedAds;
    // These entries match the class's data members one for one; the two lists have to be kept in
    // step.
    ZELKOR_FIELD(ready, Public);
    ZELKOR_FIELD(asked, Public);
    ZELKOR_FIELD(cached, Public);
    ZELKOR_FIELD(shown, Public);
}

namespace
{

using Dravik::AdMediationManager;
using OrvexEngine::GameObject;
using pausetests::ScriptedAds;
using Quenmoor::PausePanel;
using Quenmoor::PauseScreen;

class PauseScreenTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // These settings are static, so they are reset on both sides of a test: here against
        // whatever ran before, and in TearDown for whatever runs next.
        AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        Quenmoor::PauseModes::ResetForTests();
        // Installed after the reset, so that the reset cannot undo it. The screen then meets this
        // manager as the shared instance.
        ads = fakehierarchy::Make("Ads")->AddComponent<ScriptedAds>();
        AdMediationManager::instance = ads;
        screen = fakehierarchy::Make("Pause")->AddComponent<PauseScreen>();
        // A started manager's stack, empty: the screen is not one of its screens here.
        Quenmoor::GameRegistry::uiManager->openStack = Quenmoor::ScreenManagerBase::ScreenList::New();
        Quenmoor::GameRegistry::uiManager->loadedScreens = Quenmoor::ScreenManagerBase::ScreenList::New();
        PausePanel::SetCurrent(nullptr);
        // The journal outlives a test as well, and the run actions test expects it to be empty
        // after a plain quit.
        Quenmoor::PauseNeedsJournal().Clear();
    }
    void TearDown() override
    {
        fakehierarchy::SetCloneHook(nullptr);
        PausePanel::SetCurrent(nullptr);
        AdMediationManager::ResetForTests();
        Quenmoor::GameTuningData::ResetForTests();
        Quenmoor::PauseModes::ResetForTests();
        FlowTest::TearDown();
    }
    // One pause: the screen shown (with or without the suppress key), then hidden.
    void PauseOnce(bool suppressed = false)
    {
        // An ordinary pause passes a null context; the suppressed one passes an object with the
        // manager's key set to a boxed true.
        Dravik::JsonObject* context = nullptr;
        if (suppressed)
        {
            context = Dravik::JsonObject::New();
            context->Set(Quenmoor::GameUIManager::SuppressInterstitialKey(), zelkor::Box(true));
        }
        screen->Enter(context);
        // Leaving after each entry detaches the ad handlers, so repeated calls are separate pauses
        // and not one screen entered many times.
        screen->Leave(true);
    }
    // Gives the results in the order they were logged. The 7 is the length of "result=", so a line
    // ending in "result=closed" yields "closed".
    std::vector<std::string> Steps()
    {
        std::vector<std::string> steps;
        // The card sequence's event, with the pause as its placement.
        for (const std::string& line : Seen("GameAnalytics.LogEvent interstitial 0 placement=pause result="))
            steps.push_back(line.substr(line.find("result=") + 7));
        return steps;
    }

    ScriptedAds* ads = nullptr;
    PauseScreen* screen = nullptr;
};

TEST_F(PauseScreenTest, TheInterstitialComesEveryNthCountedPause)
{
    // One set-up and what nine pauses must give: the pause numbers at which an ad is shown, and
    // whether any analytics step is logged.
    struct Case
    {
        int32_t interval;
        bool tutorial, suppressed;
        std::vector<int32_t> shownAt; // pause numbers 1 to 9
        bool anyStep;
    };
    // With interval 3 the ad comes at pauses 3, 6 and 9, with 0 at each pause, and with -1 at
    // none. The last two cases keep interval 3, so the empty result comes from the tutorial or the
    // suppress key alone.
    const Case cases[] = {
        {3, false, false, {3, 6, 9}, true}, {0, false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {-1, false, false, {}, false},      {3, true, false, {}, false},
        {3, false, true, {}, false},
    };
    bool first = true;
    for (const Case& each : cases)
    {
        // Each case needs a world whose pause count starts at zero. The framework has already run
        // SetUp for the first case and will run TearDown after the last, so doing both between
        // cases keeps the calls paired.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        if (each.tutorial)
            MakeTutorial();
        // Set after the fixture has been rebuilt, since SetUp resets the tuning data and would
        // wipe an earlier value.
        Quenmoor::GameTuningData::pauseInterstitialInterval = each.interval;
        ads->ready = true;
        std::vector<int32_t> shownAt;
        for (int32_t pause = 1; pause <= 9; ++pause)
        {
            // The counter runs on through the nine pauses, so a rise across one pause is what
            // marks that pause as having shown an ad.
            const int32_t before = ads->shown;
            PauseOnce(each.suppressed);
            if (ads->shown > before)
                shownAt.push_back(pause);
        }
        EXPECT_EQ(shownAt, each.shownAt) << each.interval << each.tutorial << each.suppressed;
        EXPECT_EQ(!Steps().empty(), each.anyStep) << each.interval << each.tutorial << each.suppressed;
        // Counting does not depend on an ad being shown: the tutorial and the -1 interval still
        // reach 9, and the suppress key alone keeps the count at 0.
        EXPECT_EQ(game->GetPauseRequests(), each.suppressed ? 0 : 9) << "the controller counts each pause";
        EXPECT_EQ(Seen("GameUIManager.ShowModalOverlay").size(), each.shownAt.size());
    }
}

TEST_F(PauseScreenTest, AnAdNotReadyAtTheFirstCheckLogsItsStepEvenWhenTheIntervalStops)
{
    Quenmoor::GameTuningData::pauseInterstitialInterval = 3;
    ads->ready = false;
    PauseOnce();
    EXPECT_EQ(Steps(), (std::vector<std::string>{"not_ready_at_pause"}));
    EXPECT_EQ(ads->cached, 1) << "asked to load whatever the answer";
    PauseOnce();
    PauseOnce();
    // Each of the three pauses logs the first check. The third also reaches the interval, where
    // the ad is still not ready, and adds the plain "not_ready": 3 + 1 = 4 steps.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"not_ready_at_pause", "not_ready_at_pause", "not_ready_at_pause",
                                                 "not_ready"}));
    EXPECT_EQ(ads->shown, 0);

    // Without a profile the attempt stops after the load request.
    Quenmoor::GameDataManager::localProfile = nullptr;
    // The ad is made ready so that the missing profile is what stops it. The load request still
    // goes out, taking the count from 3 to 4.
    ads->ready = true;
    PauseOnce();
    EXPECT_EQ(ads->cached, 4);
    EXPECT_EQ(ads->shown, 0);
}

TEST_F(PauseScreenTest, TheHandlersAreAttachedOnceAndOnlyAnInterstitialsReportTakesTheOverlayDown)
{
    // Interval 0 shows an ad at each entry, so the two entries below log "shown" twice without any
    // counting of pauses.
    Quenmoor::GameTuningData::pauseInterstitialInterval = 0;
    ads->ready = true;
    screen->Enter(nullptr);
    // Entered again without leaving. Handlers attached a second time would log each report below
    // twice.
    screen->Enter(nullptr);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"shown", "shown"}));

    ads->OnAdClosed.Raise(0, ZSTR("pause"));
    EXPECT_TRUE(Seen("GameUIManager.HideModalOverlay").empty()) << "a video's report changes nothing";
    // The first argument tells the kind of ad: 0 was the video above, 1 is the interstitial. Each
    // of the three reports logs its own step and hides the overlay once.
    ads->OnAdClosed.Raise(1, ZSTR("pause"));
    ads->OnAdClicked.Raise(1, ZSTR("pause"));
    ads->OnAdNotCompleted.Raise(1, ZSTR("pause"));
    EXPECT_EQ(Steps(), (std::vector<std::string>{"shown", "shown", "closed", "clicked", "not_completed"}))
        << "each handler once";
    EXPECT_EQ(Seen("GameUIManager.HideModalOverlay").size(), 3u);

    screen->Leave(true);
    // Raised once more after leaving. The total stays at 5, two shown and three reported, so no
    // handler is left on the event.
    ads->OnAdClosed.Raise(1, ZSTR("pause"));
    EXPECT_EQ(Steps().size(), 5u) << "hidden: detached";
}

TEST_F(PauseScreenTest, TheAltPlacementNeedsTheDataManager)
{
    EXPECT_EQ(PauseScreen::GetAdPlacement()->ToUtf8(), "pause");
    Quenmoor::PauseModes::useAltPlacement = true;
    EXPECT_EQ(PauseScreen::GetAdPlacement()->ToUtf8(), "after_run_alt") << "the results' alternative placement";
    // The alternative placement is still switched on here, so the return to "pause" comes from the
    // missing data manager.
    Quenmoor::GameDataManager::instance = nullptr;
    EXPECT_EQ(PauseScreen::GetAdPlacement()->ToUtf8(), "pause");
}

// The length of the fade last started on the object, or -1 when it has no tween, which no expected
// duration equals.
float Seconds(GameObject* object)
{
    auto* tween = object->GetComponent<Quenmoor::TweenAlpha>();
    return tween ? tween->duration : -1.0f;
}

// Reads the value the fade is heading for and not the present alpha, because nothing in the test
// runs the fade forward.
float Target(GameObject* object)
{
    auto* tween = object->GetComponent<Quenmoor::TweenAlpha>();
    return tween ? tween->to : -1.0f;
}

TEST_F(PauseScreenTest, ADragShowsEveryPanelAndTheSnapLeavesTheCentredOne)
{
    std::vector<PausePanel*> made;
    for (const char* name : {"First", "Second", "Third"})
    {
        GameObject* root = fakehierarchy::Make(name);
        auto* panel = root->AddComponent<PausePanel>();
        panel->contentRoot = popuptests::MakeLabel("Content", root)->get_gameObject();
        // The panels go straight into the screen's list, without BuildPanels and without frames,
        // so their contents' fades are all there is to check.
        screen->panels->Add(panel);
        made.push_back(panel);
    }
    screen->OnPanelDragStarted();
    for (PausePanel* panel : made)
    {
        EXPECT_FLOAT_EQ(Target(panel->contentRoot.Get()), 1.0f);
        EXPECT_FLOAT_EQ(Seconds(panel->contentRoot.Get()), 0.25f);
    }
    // The row reports the centred game object, not a panel, so the screen has to find the panel
    // that belongs to it. That one becomes current and keeps its 0.25 s show; the other two fade
    // to 0 over 0.75 s.
    screen->OnPanelCentered(made[1]->get_gameObject());
    EXPECT_EQ(PausePanel::GetCurrent(), made[1]);
    for (PausePanel* panel : made)
    {
        const bool centred = panel == made[1];
        EXPECT_FLOAT_EQ(Target(panel->contentRoot.Get()), centred ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(Seconds(panel->contentRoot.Get()), centred ? 0.25f : 0.75f);
    }
}

TEST_F(PauseScreenTest, PanelsAreBuiltBetweenTwoSpacersSkippingWhatIsNoPanel)
{
    // Without the hook the clones would lack the prefab's components, and a cloned panel could not
    // be told from the plain object.
    fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
    GameObject* container = fakehierarchy::Make("Container", screen->get_gameObject());
    screen->panelContainer = container;
    GameObject* spacer = fakehierarchy::Make("Spacer");
    GameObject* panelPrefab = fakehierarchy::Make("PanelPrefab");
    panelPrefab->AddComponent<PausePanel>();
    GameObject* plain = fakehierarchy::Make("Plain");
    screen->spacerPrefab = spacer;
    screen->panelPrefabs->Add(panelPrefab);
    // An empty slot must be passed over without adding a child, while the plain prefab below is
    // still cloned but stays out of the panel list.
    screen->panelPrefabs->Add(nullptr);
    screen->panelPrefabs->Add(plain);
    // The same prefab a second time: entries are not merged, so it gives a second panel.
    screen->panelPrefabs->Add(panelPrefab);
    screen->BuildPanels();
    EXPECT_EQ(screen->panels->get_Count(), 2);
    EXPECT_EQ(fakehierarchy::NodeOf(container).children.size(), 5u) << "two spacers, two panels, the plain clone";

    screen->DestroyPanels();
    EXPECT_EQ(screen->panels->get_Count(), 0);
}

// The whole body is a function try block, so a script exception from any of the actions is
// reported with its text as a test failure.
TEST_F(PauseScreenTest, TheRunActions)
try
{
    ProvideCharacterPrefabs();
    screen->QuitRun();
    EXPECT_FALSE(Seen("GameUIManager.RunTextCommand quit_run").empty());
    // With no special mode installed, quitting runs the text command and leaves no entry in the
    // journal.
    EXPECT_TRUE(Quenmoor::PauseNeedsJournal().Entries().empty());

    // With a special mode in place the same QuitRun also logs the mode's event, with the pause as
    // its source, and leaves the mode's entry.
    gameworld::FixtureModeObject::Install(nullptr)->special = true;
    screen->QuitRun();
    EXPECT_EQ(Seen("GameAnalytics.LogEvent mode_run_quit"),
              (std::vector<std::string>{"GameAnalytics.LogEvent mode_run_quit 0 source=pause"}));
    EXPECT_TRUE(Quenmoor::PauseNeedsJournal().Contains("PauseModes.LeaveEntry true"));

    screen->ConfirmRestart();
    EXPECT_FALSE(Seen("GameUIManager.ShowChoicePopup Restart run?").empty());

    screen->ResumeRun();
    // The next state is compared, not the current one, as the change has been asked for but the
    // game has not been stepped.
    EXPECT_EQ(game->nextState, game->countdownState) << "the resume goes through the countdown";
}
catch (const zelkor::ScriptException& thrown)
{
    ADD_FAILURE() << thrown.Exception()->ToString()->ToUtf8();
}

TEST_F(PauseScreenTest, TheManagersSuppressKeyLeavesThePauseUncountedAndTheCloseLeavesTheScreen)
{
    fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
    GameObject* prefab = fakehierarchy::Make("PausePrefab");
    prefab->AddComponent<PauseScreen>();
    // This path has to equal the prefabPath of the definition below: the manager goes from screen
    // name to definition to resource.
    fakehierarchy::AddResource("Screens/Pause", prefab);
    auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
    (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
    (*definitions)[0]->name = PauseScreen::ScreenName();
    (*definitions)[0]->prefabPath = ZSTR("Screens/Pause");
    Quenmoor::GameUIManager* ui = Quenmoor::GameUIManager::Current().Get();
    ui->screenDefinitions = definitions;

    // The flag makes the manager pass the suppress key in the context, the same route PauseOnce
    // takes by hand.
    ui->ShowPauseScreen(true);
    ASSERT_TRUE(ui->current);
    EXPECT_EQ(game->GetPauseRequests(), 0) << "the controller's own pause";
    ui->CloseScreen(false);
    EXPECT_FALSE(ui->current);

    ui->ShowPauseScreen(false);
    EXPECT_EQ(game->GetPauseRequests(), 1) << "the HUD's pause button";
    // The pointer is taken before the close because the manager drops its current screen then, and
    // the flag is read once more afterwards.
    auto* shown = zelkor::As<PauseScreen>(ui->current.Get());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->adEventsHooked);
    ui->CloseScreen(false);
    EXPECT_FALSE(shown->adEventsHooked) << "closing leaves the screen, which lets the ad events go";
}

} // namespace
