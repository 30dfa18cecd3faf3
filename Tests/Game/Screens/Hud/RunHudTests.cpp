// The run HUD over the stand-in scene: the pushed values written only when
// they change, the countdown digit, the power glow, the notice banner and
// the head-start offer on its game-time timer (frames stepped with the
// game's frame time; a paused game steps none).
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Widgets/FadingPanel.h"
#include "Game/Screens/Widgets/NumberBanner.h"
#include "Game/Screens/Widgets/ThresholdButton.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/RevealClock.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::RunHud;
using Quenmoor::ThresholdButton;
using System::String;

// A label whose text is null reads as an empty string, so a text that was never written shows up
// as a failed comparison instead of a null access. The label itself must not be null.
std::string Text(Quenmoor::UILabel* label)
{
    return label->get_text() ? label->get_text()->ToUtf8() : std::string();
}

// Builds one option under the group: the press button goes on before the ThresholdButton, and a
// price label hangs below it. The callback and the price are not set here; SetUp gives them
// through Setup once both options exist.
ThresholdButton* MakeOption(GameObject* group, const char* name, bool second)
{
    GameObject* object = fakehierarchy::Make(name, group);
    object->AddComponent<Quenmoor::UIPressButton>();
    auto* option = object->AddComponent<ThresholdButton>();
    option->valueLabel = MakeLabel("Price", object);
    option->set_useSecondStat(second);
    return option;
}

class RunHudTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The milestone banner's hold is a delayed call.
        revealclock::Reset();
        GameObject* root = fakehierarchy::Make("Hud");
        hud = root->AddComponent<RunHud>();
        // Runs before the parts are assigned, so nothing it initialises can overwrite them.
        hud->Ctor();
        hud->pauseButtonRoot = fakehierarchy::Make("PauseRoot", root);
        // The button and the trigger are separate components on one object. A test can therefore
        // destroy the button alone and still look at the root.
        hud->pauseButton = hud->pauseButtonRoot->AddComponent<Quenmoor::UIPressButton>();
        hud->pauseTrigger = hud->pauseButtonRoot->AddComponent<Quenmoor::EventTrigger>();
        hud->tutorialSkipButton = MakeButton("Skip", root);
        hud->scoreLabel = MakeLabel("Score", root);
        hud->coinLabel = MakeLabel("Coins", root);
        hud->countdownSprite = fakehierarchy::Make("Countdown", root)->AddComponent<Quenmoor::UIAtlasSprite>();
        hud->glowObject = fakehierarchy::Make("Glow", root);
        hud->noticeLabel = MakeLabel("Notice", root);
        GameObject* notice = hud->noticeLabel->get_gameObject();
        // The notice gets two tweens of different length, the shorter one first. A HUD that simply
        // took the first tween as the end of the notice would pick 0.5 s and fail the check
        // against longest.
        notice->AddComponent<Quenmoor::TweenAlpha>()->duration = 0.5f;
        longest = notice->AddComponent<Quenmoor::TweenAlpha>();
        longest->duration = 1.5f;
        hud->headStartGroup = fakehierarchy::Make("HeadStart", root);
        hud->headStartButton1 = MakeOption(hud->headStartGroup.Get(), "Option1", false);
        hud->headStartButton2 = MakeOption(hud->headStartGroup.Get(), "Option2", true);
        // The callbacks only record the press. They do not reach the HUD, so a test that wants the
        // choice handled calls OnHeadStartOption1Chosen itself.
        hud->headStartButton1->Setup(zelkor::New<Quenmoor::EventDelegate>(Record("option1")),
                                     Quenmoor::GameBalance::GetBoostedStat8(), ZSTR("a"));
        hud->headStartButton2->Setup(zelkor::New<Quenmoor::EventDelegate>(Record("option2")),
                                     Quenmoor::GameBalance::GetBoostedStat9(), ZSTR("b"));
        // Comes last because it needs the parts in place: once it has run, the notice banner is
        // hidden and the longest tween is known as the notice's end.
        hud->Start();
    }

    // Prices are read back from the buttons after Setup, so the tests hold for whatever the
    // balance tables give, as long as the first is below the second.
    int32_t Price1() { return hud->headStartButton1->value; }
    int32_t Price2() { return hud->headStartButton2->value; }
    bool GroupShown() { return hud->headStartGroup->get_activeSelf(); }
    // Seconds of game time, a frame at a time.
    void Run(float seconds)
    {
        // Counts 60 frames to a second. The added 0.5 rounds to the nearest frame, since a product
        // such as 2.4 * 60 may land just under 144 in float and the cast would cut it to 143.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            NextFrame();
    }

    RunHud* hud = nullptr;
    // The 1.5 s tween of the notice; running its finish list by hand stands for the notice running
    // out.
    Quenmoor::TweenAlpha* longest = nullptr;
};

TEST_F(RunHudTest, PushedValuesAreWrittenOnlyWhenTheyChange)
{
    // A fresh HUD shows -1: the reset writes "0" to both counters.
    hud->scoreLabel->set_text(ZSTR("x"));
    hud->coinLabel->set_text(ZSTR("x"));
    hud->ResetForRun();
    EXPECT_EQ(Text(hud->scoreLabel.Get()), "0");
    EXPECT_EQ(Text(hud->coinLabel.Get()), "0");

    // The marker is written to the label directly, so the HUD does not know of it. If SetScore
    // writes at all, the marker disappears. The reset left the shown score at 0, so pushing 0 must
    // keep the marker, and pushing 1 must replace it.
    hud->scoreLabel->set_text(ZSTR("untouched"));
    hud->SetScore(0);
    EXPECT_EQ(Text(hud->scoreLabel.Get()), "untouched");
    hud->SetScore(1);
    EXPECT_EQ(Text(hud->scoreLabel.Get()), "1");
    hud->scoreLabel->set_text(ZSTR("untouched"));
    hud->SetScore(1);
    EXPECT_EQ(Text(hud->scoreLabel.Get()), "untouched");

    // The first 7 is a change and is written. The marker then covers it, and the second 7 must
    // leave the marker alone.
    hud->SetCoins(7);
    hud->coinLabel->set_text(ZSTR("untouched"));
    hud->SetCoins(7);
    EXPECT_EQ(Text(hud->coinLabel.Get()), "untouched");

    // A second reset after values were shown writes both again.
    hud->ResetForRun();
    // Both labels hold the marker here while the last pushed values were 1 and 7, so a "0" can
    // only come from this reset.
    EXPECT_EQ(Text(hud->scoreLabel.Get()), "0");
    EXPECT_EQ(Text(hud->coinLabel.Get()), "0");
}

TEST_F(RunHudTest, TheCountdownShowsTheDigitsEntryAndDisablesAtZeroOrBelow)
{
    Quenmoor::UIAtlasSprite* sprite = hud->countdownSprite.Get();
    auto* names = System::Array<String*>::New(3);
    (*names)[0] = ZSTR("one");
    (*names)[1] = ZSTR("two");
    (*names)[2] = ZSTR("three");
    // Entries go from the lowest digit up, so digit n belongs to index n - 1.
    hud->countdownSpriteNames = names;
    struct Case
    {
        int32_t digit;
        bool enabled;
        const char* name;
    };
    // The index is the digit less one, held within the array: 3 gives index 2, 5 would give 4 and
    // is held at 2, 0 and -1 are held at 0. The enabled state depends only on the digit being
    // above zero, so the name is still set to "one" when the sprite is switched off.
    for (Case each : {Case{3, true, "three"}, Case{2, true, "two"}, Case{1, true, "one"}, Case{5, true, "three"},
                      Case{0, false, "one"}, Case{-1, false, "one"}})
    {
        hud->ShowCountdown(each.digit);
        EXPECT_EQ(sprite->get_enabled(), each.enabled) << each.digit;
        EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), each.name) << each.digit;
    }

    // Without names only the enabled state changes.
    hud->countdownSpriteNames = System::Array<String*>::New(0);
    // An empty array has no index to hold the digit to, so the name lookup has to be skipped
    // altogether. The name set here must survive both calls.
    sprite->set_spriteName(ZSTR("kept"));
    hud->ShowCountdown(2);
    EXPECT_TRUE(sprite->get_enabled());
    hud->ShowCountdown(-1);
    EXPECT_FALSE(sprite->get_enabled());
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "kept");
}

TEST_F(RunHudTest, ThePowerGlowFollowsTheFillAndItsPulseSpeed)
{
    GameObject* glow = hud->glowObject.Get();
    hud->ShowGlow();
    // SetUp assigns no glow tween, so this stops the test before the lines below use a null one.
    ASSERT_TRUE(hud->glowTween);
    EXPECT_TRUE(glow->get_activeSelf());
    EXPECT_FALSE(hud->glowTween->useUnscaledTime); // stands still while paused
    hud->PulseGlow();
    EXPECT_EQ(hud->glowTween->loopStyle, Quenmoor::TweenLoopStyle::PingPong);
    hud->SetGlowPulseSpeed(2.0f);
    // The expected duration is 0.167 s divided by the speed of 2.
    EXPECT_FLOAT_EQ(hud->glowTween->duration, 0.0835f);

    hud->SetPowerFill(0.5f);
    EXPECT_TRUE(glow->get_activeSelf());
    // An empty fill hides the glow object at once, without a fade. That also leaves the inactive
    // glow which the next step needs.
    hud->SetPowerFill(0.0f);
    EXPECT_FALSE(glow->get_activeSelf());

    // Fading out an inactive glow starts no tween: the fade-in's target and
    // finish list stay.
    hud->FadeOutGlow();
    // A fade-out would have set the target to 0 and added the callback that hides the glow. A
    // target of 1 and an empty finish list show that neither happened.
    EXPECT_EQ(hud->glowTween->to, 1.0f);
    EXPECT_EQ(hud->glowTween->finishedCallbacks->Count(), 0);
    EXPECT_FALSE(glow->get_activeSelf());

    // An active one fades to 0 and is hidden at the end.
    hud->ShowGlow();
    hud->FadeOutGlow();
    EXPECT_EQ(hud->glowTween->to, 0.0f);
    // Runs the finish list directly instead of stepping the tween to its end. The hiding hangs on
    // that list, so the glow stays active until the list runs.
    Quenmoor::EventDelegate::Execute(hud->glowTween->finishedCallbacks);
    EXPECT_FALSE(glow->get_activeSelf());
}

TEST_F(RunHudTest, ANoticeDuringANoticeChangesNothingUntilTheLongestTweenEnds)
{
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("sounds")->AddComponent<Quenmoor::GameSoundManager>();
    // The journal is shared, so it is cleared for the counts below to cover only this test's
    // notices.
    Quenmoor::SoundJournal().Clear();
    GameObject* banner = hud->noticeLabel->get_gameObject();
    EXPECT_FALSE(banner->get_activeSelf());
    // Everything below ends the notice through this tween. Were the HUD waiting on the 0.5 s one,
    // running the callbacks of longest would prove nothing.
    ASSERT_EQ(hud->noticeEndTween.Get(), longest);

    hud->ShowNotice(ZSTR("first"));
    EXPECT_TRUE(banner->get_activeSelf());
    hud->ShowNotice(ZSTR("second"));
    EXPECT_EQ(Text(hud->noticeLabel.Get()), "first");
    // One entry after two calls: the second notice is turned away before its sound as well as
    // before its text. It is dropped, not queued, as the banner hides once the first one ends.
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound"),
              std::vector<std::string>{"GameSoundManager.PlaySound 38 1 1"});

    Quenmoor::EventDelegate::Execute(longest->finishedCallbacks);
    EXPECT_FALSE(banner->get_activeSelf());
    hud->ShowNotice(ZSTR("third"));
    EXPECT_EQ(Text(hud->noticeLabel.Get()), "third");
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound").size(), 2u);
    // The instance is a static that outlives the test, so it is cleared here and the next test
    // does not meet this scene's object.
    Quenmoor::GameSoundManager::instance = nullptr;
}

// The challenge widget with a bar and a goal banner, as the HUD would hold it.
Quenmoor::ChallengeProgressWidget* GiveWidget(RunHud* hud)
{
    // Hands the widget straight to the HUD, passing by the prefab. The banner object is left
    // active, which the milestone test relies on as a goal banner being up; callers that want it
    // down must deactivate it.
    GameObject* object = fakehierarchy::Make("Challenge", hud->get_gameObject());
    auto* widget = object->AddComponent<Quenmoor::ChallengeProgressWidget>();
    widget->Ctor();
    widget->challengeActive = true;
    widget->progressBar = fakehierarchy::Make("Bar", object)->AddComponent<Quenmoor::UIFillBar>();
    widget->banner = fakehierarchy::Make("Banner", object)->AddComponent<Quenmoor::ChallengeGoalBanner>();
    hud->regionChallengeWidget = widget;
    return widget;
}

TEST_F(RunHudTest, TheChallengeWidgetMadeAsTheHudFirstShowsIsSetUpForTheRunAlreadyReset)
{
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    auto* challenge = zelkor::New<Quenmoor::EventDefinition>();
    // The running event gets a tier and an id, so that the widget has a challenge to listen to
    // when the HUD sets it up.
    challenge->activeTiers->Add(zelkor::New<Quenmoor::EventRewardTier>());
    service->currentEvent = challenge;
    service->currentEventId = 5;
    GameObject* prefab = fakehierarchy::Make("ChallengePrefab");
    prefab->AddComponent<Quenmoor::ChallengeProgressWidget>();
    prefab->SetActive(false);
    // The stand-in scene's copies run no script constructor: the widget's is run here.
    fakehierarchy::SetCloneHook(
        [](GameObject* original, GameObject* clone)
        {
            // Must come first: GetComponent finds a widget on the clone only after the component
            // kinds have been copied to it.
            CopyComponentKinds(original, clone);
            if (auto* widget = clone->GetComponent<Quenmoor::ChallengeProgressWidget>())
                widget->Ctor();
        });

    // The run's set-up reaches the HUD before its first frame shows it.
    GameObject* root = fakehierarchy::Make("FirstHud");
    // A second HUD is needed because the fixture's one has already been started without a prefab.
    // It gets only a handful of parts.
    auto* first = root->AddComponent<RunHud>();
    first->Ctor();
    first->pauseButton = root->AddComponent<Quenmoor::UIPressButton>();
    first->pauseTrigger = root->AddComponent<Quenmoor::EventTrigger>();
    first->countdownSprite = root->AddComponent<Quenmoor::UIAtlasSprite>();
    first->tutorialSkipButton = MakeButton("Skip", root);
    first->regionChallengePrefab = prefab;
    // The order is the point of the test. The reset comes while the HUD has no widget to pass it
    // to, so Start, which makes the widget, also has to give it the set-up it missed. Without that
    // the widget would exist but not listen.
    first->ResetForRun();
    first->Start();
    ASSERT_TRUE(first->regionChallengeWidget);
    EXPECT_TRUE(first->regionChallengeWidget->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(first->regionChallengeWidget->IsListening());
    // The HUD and its listening widget go while the event service is still registered; the pointer
    // is cleared only afterwards.
    OrvexEngine::Object::DestroyNow(root);
    Quenmoor::GameRegistry::eventService = nullptr;
}

TEST_F(RunHudTest, ThePauseButtonsVisibilityNeedsThePauseButton)
{
    auto* widget = GiveWidget(hud);
    GameObject* root = hud->pauseButtonRoot.Get();
    GameObject* bar = widget->progressBar->get_gameObject();
    hud->SetPauseButtonVisible(false);
    EXPECT_FALSE(root->get_activeSelf());
    // The challenge bar follows the pause button's visibility both ways, although it lies under
    // the widget and not under the pause root.
    EXPECT_FALSE(bar->get_activeSelf());
    hud->SetPauseButtonVisible(true);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_TRUE(bar->get_activeSelf());

    // Destroys just the button component, not its object. With the button gone the call must leave
    // everything as it is: root and bar stay active although hiding was asked for.
    OrvexEngine::Object::DestroyNow(hud->pauseButton.Get());
    hud->SetPauseButtonVisible(false);
    EXPECT_TRUE(root->get_activeSelf());
    EXPECT_TRUE(bar->get_activeSelf());
}

// The shipped HUD has no highlight: a press on its pause button raised.
TEST_F(RunHudTest, ThePauseButtonsPressFadesTheHighlightOnlyWhenThereIsOne)
{
    // No highlight has been assigned yet, so both handlers have to cope with an empty handle.
    EXPECT_NO_THROW(hud->OnPauseButtonPressed());
    EXPECT_NO_THROW(hud->OnPauseButtonReleased());

    Quenmoor::EventTrigger* trigger = hud->pauseTrigger.Get();

    GameObject* shine = fakehierarchy::Make("Highlight", hud->get_gameObject());
    hud->pauseHighlight = shine->AddComponent<Quenmoor::FadingPanel>();
    shine->SetActive(false);
    // Goes through the trigger and not the HUD's own handler, so the connection between the two is
    // covered as well. The highlight starts inactive, which means the press has to activate it
    // before fading it to 1.
    trigger->OnTouchPressed(true);
    EXPECT_TRUE(shine->get_activeSelf());
    ASSERT_TRUE(hud->pauseHighlight->fadeTween);
    EXPECT_FLOAT_EQ(hud->pauseHighlight->fadeTween->to, 1.0f);
    // Dragging off the button counts as letting go: the same highlight now fades to 0.
    trigger->OnDragOut(nullptr);
    EXPECT_FLOAT_EQ(hud->pauseHighlight->fadeTween->to, 0.0f);
}

TEST_F(RunHudTest, AMilestoneIsNotShownOverTheChallengesGoalBanner)
{
    GameObject* shown = fakehierarchy::Make("Milestone", hud->get_gameObject());
    hud->milestoneDisplay = shown->AddComponent<Quenmoor::NumberBanner>();
    hud->milestoneDisplay->textLabel = MakeLabel("Distance", shown);
    shown->SetActive(false);
    auto* widget = GiveWidget(hud);

    // The goal banner made by GiveWidget is still active, so this milestone is held back.
    hud->ShowMilestone(250);
    EXPECT_FALSE(shown->get_activeSelf()); // the banner is up
    widget->banner->get_gameObject()->SetActive(false);
    hud->ShowMilestone(500);
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_EQ(Text(hud->milestoneDisplay->textLabel.Get()), "500 m");
    // Hides the milestone right away, without waiting for its delayed hold to run out; the test
    // never advances that clock.
    hud->HideRunWidgets();
    EXPECT_FALSE(shown->get_activeSelf());
}

TEST_F(RunHudTest, AHeadStartOptionShowsFromExactlyItsPrice)
{
    // The rows below assume the first price is the lower one. With prices of 100 and 200, say, the
    // balances tried are 99, 100, 199 and 200: no option, the first, still only the first, then
    // both.
    ASSERT_LT(Price1(), Price2());
    struct Case
    {
        int32_t balance;
        bool first, second, shown;
    };
    for (Case each : {Case{Price1() - 1, false, false, false}, Case{Price1(), true, false, true},
                      Case{Price2() - 1, true, false, true}, Case{Price2(), true, true, true}})
    {
        // Closes the offer of the row before, so each row starts clean. On the first row there is
        // nothing to close, and the call must accept that.
        hud->DismissHeadStartOffer();
        hud->ShowHeadStartOffer(each.balance);
        EXPECT_EQ(hud->headStartButton1->IsVisible(), each.first) << each.balance;
        EXPECT_EQ(hud->headStartButton2->IsVisible(), each.second) << each.balance;
        // The offer counts as shown as soon as one option is visible.
        EXPECT_EQ(hud->headStartOfferShown, each.shown) << each.balance;
    }
}

TEST_F(RunHudTest, AHeadStartHeldFromTheStoreIsOfferedWhateverTheBalanceWithItsCount)
{
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    // The held starts are counted in the local profile, so it has to be set first. True stands for
    // the second option, and two of them give the "x2" expected on its label.
    ASSERT_TRUE(Quenmoor::HeldHeadStarts::Add(true));
    ASSERT_TRUE(Quenmoor::HeldHeadStarts::Add(true));
    // A balance of 0 pays for neither option, as the hidden first one shows; the second is there
    // only because it is held.
    hud->ShowHeadStartOffer(0);
    EXPECT_FALSE(hud->headStartButton1->IsVisible());
    EXPECT_TRUE(hud->headStartButton2->IsVisible());
    EXPECT_EQ(Text(hud->headStartButton2->valueLabel.Get()), "x2");
    EXPECT_TRUE(hud->headStartOfferShown);
    // Used up, the option is back to its price.
    profile->bonusCounters->Clear();
    hud->DismissHeadStartOffer();
    hud->ShowHeadStartOffer(Price2());
    EXPECT_EQ(Text(hud->headStartButton2->valueLabel.Get()), std::to_string(Price2()));
    Quenmoor::GameDataManager::localProfile = nullptr;
}

TEST_F(RunHudTest, AnUnaffordableOfferStillRunsItsTimerAndHides)
{
    hud->ShowHeadStartOffer(0);
    // Two separate states: the flag says whether an option can be taken, while the group is active
    // as long as the timer runs, even with both options hidden.
    EXPECT_FALSE(hud->headStartOfferShown);
    EXPECT_TRUE(GroupShown());
    // 2.4 s is 144 frames and the next 0.2 s adds 12, so the timer must end between 2.4 and 2.6 s
    // of game time.
    Run(2.4f);
    EXPECT_TRUE(GroupShown());
    Run(0.2f);
    EXPECT_FALSE(GroupShown());
}

TEST_F(RunHudTest, PausingDuringTheOfferHidesItAndTheRestOfItsTimeRunsAfterResume)
{
    hud->ShowHeadStartOffer(Price2());
    ASSERT_TRUE(hud->headStartOfferShown);
    Run(1.0f);
    hud->OnGamePaused();
    // Pausing switches off only the group. The flag stays set, and it tells the resume that there
    // is an offer to bring back.
    EXPECT_FALSE(GroupShown());
    EXPECT_TRUE(hud->headStartOfferShown);
    // Ten seconds paused: game time stands still, no frame advances the wait.
    hud->OnGameResumed();
    EXPECT_TRUE(GroupShown());
    // Together with the second before the pause this makes 2.4 s, so the offer is still up; 0.2 s
    // more takes it past its end. A timer started afresh on resume would have run only 1.6 s by
    // then and the group would still be showing.
    Run(1.4f);
    EXPECT_TRUE(GroupShown());
    Run(0.2f);
    EXPECT_FALSE(GroupShown());
    EXPECT_FALSE(hud->headStartOfferShown);

    // Once dismissed, a resume does not bring it back.
    hud->OnGamePaused();
    hud->OnGameResumed();
    EXPECT_FALSE(GroupShown());
}

TEST_F(RunHudTest, ChoosingAnOptionClosesTheOfferAndTheTimersEndChangesNothing)
{
    hud->ShowHeadStartOffer(Price1());
    // The tap proves that the button is live and calls its delegate, which here only records; the
    // choice itself is passed to the HUD by hand on the next step.
    Tap(hud->headStartButton1->button.Get());
    EXPECT_EQ(calls, Calls{"option1"});
    hud->OnHeadStartOption1Chosen();
    EXPECT_FALSE(hud->headStartOfferShown);
    EXPECT_FALSE(GroupShown());
    // Longer than the whole offer, so a timer still pending from before the choice comes to its
    // end here and must not reopen or change anything.
    Run(3.0f);
    EXPECT_FALSE(GroupShown());
    EXPECT_FALSE(hud->headStartButton1->IsVisible());
}

TEST_F(RunHudTest, HidingTheHudClearsBothOffersAndShowingHidesTheHighlight)
{
    hud->ShowHeadStartOffer(Price2());
    hud->Hide();
    EXPECT_FALSE(hud->headStartOfferShown);
    EXPECT_FALSE(hud->tutorialSkipShown);
    EXPECT_FALSE(hud->get_gameObject()->get_activeSelf());
    // A resume brings back an offer that was merely paused. Hiding the HUD ended this one for
    // good, so the group must stay off.
    hud->OnGameResumed();
    EXPECT_FALSE(GroupShown());
}

// The skip is the player's choice to leave the tutorial: with a session it
// turns the save's tutorial flag off.
TEST_F(RunHudTest, ConfirmingTheTutorialSkipTurnsTheTutorialFlagOffOnlyWithASession)
{
    auto* data = zelkor::New<Quenmoor::GameDataManager>();
    data->saveData = zelkor::New<Quenmoor::SaveData>();
    Quenmoor::GameDataManager::instance = data;
    hud->OnTutorialSkipConfirmed();
    // New save data starts with the flag on, and without a session the confirmation leaves it so.
    EXPECT_TRUE(data->saveData->pieceHintsEnabled);
    Quenmoor::GameRegistry::sessionController =
        fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
    hud->OnTutorialSkipConfirmed();
    EXPECT_FALSE(data->saveData->pieceHintsEnabled);
    // The runner's answer has to agree with the save's flag, read through the manager instance set
    // above.
    EXPECT_FALSE(Quenmoor::QMGameRunner::IsTutorialEnabled());
    Quenmoor::GameRegistry::sessionController = nullptr;
    Quenmoor::GameDataManager::instance = nullptr;
}

} // namespace
