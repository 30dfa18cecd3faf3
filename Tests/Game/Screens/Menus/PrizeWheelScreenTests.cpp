// The prize wheel over the stand-in scene: the fling's thresholds, the
// weighted draw with its re-spin rule, the reel's wrap and seek, the prize
// kinds' amounts and grants, and the reveal's buttons acting once per
// reveal. Tween ends are the screen's finish handlers, called directly.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/WheelTuning.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::PrizeWheelScreen;
using Quenmoor::WheelPrize;
using Quenmoor::WheelTuning;

// Drives a PrizeWheelScreen by hand: the tests call its drag, tween-end and button handlers and
// step Update themselves. Several handlers leave the next state in pendingState and a following
// Update makes it current, so a test reads pendingState right after a handler and currentState
// after a step. The prizes live in WheelTuning, which all wheels share, so they are set before a
// wheel is made and reset around each test. Granted rewards are read from the game runner's first
// action slot, which Grants empties as it reads.
class PrizeWheelTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        gameworld::InstallErrorUi();
        auto* ui = Quenmoor::GameRegistry::uiManager.Get();
        if (!ui->openStack) // the error UI is never woken: collecting closes through its stack
        {
            ui->openStack = Quenmoor::ScreenManagerBase::ScreenList::New();
            ui->loadedScreens = Quenmoor::ScreenManagerBase::ScreenList::New();
        }
        // The prize list outlives a single wheel, so it is reset before the test as well as after
        // it; otherwise one test's weights could decide another's draw.
        WheelTuning::ResetForTests();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        game = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        Quenmoor::GameRegistry::gameController = game;
        fakescene::Get().unscaledDeltaTime = kFrame;
    }
    void TearDown() override
    {
        WheelTuning::ResetForTests();
        Quenmoor::GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
    // Replaces the whole shared list, in the order given. The position in this list is the slice
    // index the tests compare with chosenSlice; the kind is a separate number, so {3, 1} in second
    // place is slice 1 of kind 3.
    void SetPrizes(std::initializer_list<std::pair<int32_t, int32_t>> kindsAndWeights, float amount = 10.0f)
    {
        auto* prizes = WheelTuning::GetPrizes();
        prizes->Clear();
        for (const auto& [kind, weight] : kindsAndWeights)
            prizes->Add(WheelPrize::Make(kind, ZSTR("Prize"), amount, weight));
    }
    // Fields that need no more than some widget all get a label, which keeps the wiring below
    // uniform.
    Quenmoor::UILabel* Widget(const char* name, OrvexEngine::GameObject* parent) { return MakeLabel(name, parent); }
    // Builds a fully wired wheel. Awake is called last, by hand, so that it finds the widgets
    // already in place; a field added to the screen and used there has to be assigned above that
    // call.
    PrizeWheelScreen* MakeWheel()
    {
        OrvexEngine::GameObject* root = fakehierarchy::Make("PrizeWheel");
        auto* wheel = root->AddComponent<PrizeWheelScreen>();
        wheel->gemBalanceLabel = Widget("Gems", root);
        wheel->mainPanel = Widget("Main", root);
        wheel->firstIndicator = Widget("First", root);
        wheel->firstIndicatorArmedAnchor = Widget("FirstArmed", root);
        wheel->firstIndicatorRestAnchor = Widget("FirstRest", root);
        wheel->secondIndicator = Widget("Second", root);
        wheel->secondIndicatorArmedAnchor = Widget("SecondArmed", root);
        wheel->secondIndicatorRestAnchor = Widget("SecondRest", root);
        wheel->firstLight = Widget("LightA", root);
        wheel->secondLight = Widget("LightB", root);
        wheel->reelPanel = fakehierarchy::Make("Reel", root)->AddComponent<Quenmoor::UIPanel>();
        wheel->reelTexture = fakehierarchy::Make("ReelTexture", root)->AddComponent<Quenmoor::UITextureWidget>();
        // The height 0.4375 is the part of the reel in view. Half of it, 0.21875, enters the
        // expected target position in the wrap test, so the two numbers must change together.
        wheel->reelTexture->set_uvRect(OrvexEngine::Rect(0.0f, 0.0f, 1.0f, 0.4375f));
        wheel->revealPanel = Widget("Reveal", root);
        wheel->collectButton = MakeButton("Collect", root);
        wheel->spinAgainButton = MakeButton("SpinAgain", root);
        wheel->spinAgainCostLabel = Widget("Cost", root);
        wheel->prizeLabel = Widget("PrizeText", root);
        wheel->buttonsGroup = Widget("Buttons", root);
        wheel->dragHint = Widget("Hint", root);
        wheel->Awake();
        return wheel;
    }
    // Frames of kFrame each dragging at the given speed (pixels per second,
    // positive flings downwards on screen: delta y below 0).
    static void Drag(PrizeWheelScreen* wheel, float pixelsPerSecond, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, -pixelsPerSecond * kFrame));
    }
    // Runs whole updates with no drag between them; one is enough to let a pending state become
    // the current one.
    static void Steps(PrizeWheelScreen* wheel, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
            wheel->Update();
    }
    // The reward waiting in the controller's first runner action slot
    // ("kind amount"), taken out of it.
    std::vector<std::string> Grants()
    {
        auto* action = (*game->pendingRunnerActions)[0];
        // Kind -1 marks a free slot, so both a missing action and a free slot read as no grant.
        if (!action || action->kind == -1)
            return {};
        std::vector<std::string> grant{std::to_string(action->kind) + " " + std::to_string(action->amount)};
        // Frees the slot again. That is what lets a test ask twice and prove that a second press
        // granted nothing, and keeps one table row's reward from showing up in the next.
        action->kind = -1;
        action->amount = 0;
        return grant;
    }
    static void SetGems(int32_t gems) { Quenmoor::GameDataManager::localProfile->currency1 = gems; }
    static int32_t Gems() { return Quenmoor::GameDataManager::localProfile->currency1; }

    Quenmoor::QMGameRunner* game = nullptr;

    // One 32nd of a second. At 1250 pixels per second a frame moves 39.0625 pixels, and two frames
    // divide back to exactly 1250, so the case lying on the threshold is not tipped over it by
    // rounding.
    static constexpr float kFrame = 0.03125f; // exact in binary
};

TEST_F(PrizeWheelTest, AFlingSpinsOnlyAboveTheThresholdWithSpeedAndDurationFromItsVelocity)
{
    SetPrizes({{0, 1}, {3, 1}});
    const struct
    {
        float pixelsPerSecond;
        bool spins;
        float speed;
        float duration;
    } cases[] = {{1250.0f, false, 0.0f, 0.0f},
                 {1251.0f, true, 2.502f, 1.5f},
                 {4000.0f, true, 9.5f, 3.0f},
                 {6000.0f, true, 15.5f, 3.5f},
                 {-4000.0f, true, -9.5f, 3.0f}};
    for (const auto& each : cases)
    {
        // A new wheel for each row, so that spinCount must be 1 and no direction is left over from
        // the row before.
        PrizeWheelScreen* wheel = MakeWheel();
        wheel->currentState = 2;
        wheel->OnReelDragStart(nullptr);
        if (each.pixelsPerSecond < 0.0f) // an upward run first sets the direction
            wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, 10.0f));
        Drag(wheel, each.pixelsPerSecond, 2);
        wheel->OnReelDragEnd(nullptr);
        // No Update runs here, so the accepted fling is still waiting as pending state 3.
        EXPECT_EQ(wheel->pendingState == 3, each.spins) << each.pixelsPerSecond;
        if (each.spins)
        {
            EXPECT_FLOAT_EQ(wheel->speed, each.speed) << each.pixelsPerSecond;
            EXPECT_FLOAT_EQ(wheel->spinDuration, each.duration) << each.pixelsPerSecond;
            EXPECT_EQ(wheel->spinCount, 1);
        }
        // The measure is cleared whether or not the fling was accepted, so that a refused one adds
        // nothing to the next.
        EXPECT_EQ(wheel->dragTime, 0.0f);
    }
}

// The first run is fast enough to spin, so the refusal proves that reversing threw it away. What
// is measured afterwards is 1 pixel in a frame, or 32 pixels per second, far below 1250.
TEST_F(PrizeWheelTest, AReversingDragRestartsTheMeasureAndAShortOneDoesNothing)
{
    SetPrizes({{0, 1}, {3, 1}});
    PrizeWheelScreen* wheel = MakeWheel();
    wheel->currentState = 2;
    Drag(wheel, 6000.0f, 3);
    wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, 1.0f)); // reverses: not counted
    EXPECT_EQ(wheel->dragTime, 0.0f);
    wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, 1.0f)); // slow upward run
    wheel->OnReelDragEnd(nullptr);
    EXPECT_EQ(wheel->pendingState, -1);

    // 100 pixels in 0.004 s would be 25000 pixels per second, yet nothing may spin: so short a
    // drag is no basis for a velocity.
    fakescene::Get().unscaledDeltaTime = 0.004f;
    wheel->OnReelDrag(nullptr, OrvexEngine::Vector2(0.0f, -100.0f)); // 0.004 s counted
    wheel->OnReelDragEnd(nullptr);
    EXPECT_EQ(wheel->pendingState, -1);

    // Outside state 2 drags do nothing.
    fakescene::Get().unscaledDeltaTime = kFrame;
    wheel->currentState = 3;
    Drag(wheel, 6000.0f, 2);
    wheel->OnReelDragEnd(nullptr);
    EXPECT_EQ(wheel->pendingState, -1);
}

// With weights 1 and 0 the second slice can never come up, so twenty draws must all give slice 0.
// With three equal weights a plain draw would repeat the last slice about one time in three, so
// thirty re-spins without a repeat show that the refused slice is really left out.
TEST_F(PrizeWheelTest, TheDrawFollowsTheWeightsAndARespinNeverEndsOnTheRefusedPrize)
{
    SetPrizes({{0, 1}, {3, 0}});
    for (int32_t i = 0; i < 20; ++i)
    {
        PrizeWheelScreen* wheel = MakeWheel();
        wheel->ChoosePrize();
        EXPECT_EQ(wheel->chosenSlice, 0);
    }

    SetPrizes({{0, 1}, {3, 1}, {4, 1}});
    PrizeWheelScreen* wheel = MakeWheel();
    wheel->ChoosePrize();
    for (int32_t i = 0; i < 30; ++i)
    {
        // The slice just drawn is marked as the refused one, as a re-spin does, before drawing
        // again.
        wheel->previousSlice = wheel->chosenSlice;
        wheel->ChoosePrize();
        EXPECT_NE(wheel->chosenSlice, wheel->previousSlice);
    }
}

// These rows would trap a draw that simply repeats until it gets another slice. In the first,
// slice 0 holds all the weight and was refused, so it has to be accepted again. In the third, -5
// must not be added to the sum: counted as 0, it leaves slice 1 with the whole weight of 1.
TEST_F(PrizeWheelTest, DrawsThatCannotAvoidTheRefusedPrizeEndAndBadWeightsCountAsZero)
{
    const struct
    {
        std::vector<std::pair<int32_t, int32_t>> prizes;
        int32_t previous;
        int32_t chosen;
    } cases[] = {
        {{{0, 1}, {3, 0}}, 0, 0},   // the only drawable prize was refused
        {{{0, 0}, {3, 0}}, 1, 1},   // nothing drawable: the draw stands
        {{{0, -5}, {3, 1}}, -1, 1}, // a negative weight counts as 0
        {{{0, 1}}, 0, 0},           // one prize: the previous slice
        {{}, -1, -1},               // none
    };
    for (const auto& each : cases)
    {
        auto* prizes = WheelTuning::GetPrizes();
        // Filled by hand because SetPrizes takes a braced list, while the rows hold vectors; one
        // of them is empty.
        prizes->Clear();
        for (const auto& [kind, weight] : each.prizes)
            prizes->Add(WheelPrize::Make(kind, ZSTR("Prize"), 1.0f, weight));
        PrizeWheelScreen* wheel = MakeWheel();
        wheel->previousSlice = each.previous;
        wheel->ChoosePrize();
        EXPECT_EQ(wheel->chosenSlice, each.chosen) << each.prizes.size() << " " << each.previous;
    }
}

TEST_F(PrizeWheelTest, ATargetBelowZeroWrapsAndMovingDownSeeksOneTurnLowerThenLandsOnTheTarget)
{
    SetPrizes({{0, 1}, {3, 0}, {4, 0}, {5, 0}});
    PrizeWheelScreen* wheel = MakeWheel();
    wheel->ChoosePrize();
    // Four prizes put the middle of slice 0 at 0.125. Taking off half the visible height, 0.21875,
    // gives -0.09375, which is wrapped into the turn as 0.90625.
    EXPECT_FLOAT_EQ(wheel->targetPosition, 0.125f - 0.21875f + 1.0f);

    wheel->speed = -1.0f;
    wheel->approachDistance = -0.5f;
    // Moving down from -0.05, the reel meets the target one turn lower, at -0.09375. The first
    // step reaches -0.07 and goes on; the second would reach -0.17, so the stop is passed, state 7
    // is requested and the position is set to 0.90625 instead of being left where the step ended.
    wheel->reelTexture->set_uvRect(OrvexEngine::Rect(0.0f, -0.05f, 1.0f, 0.4375f));
    wheel->ScrollReel(-0.02f, true); // not yet at target - 1
    EXPECT_EQ(wheel->pendingState, -1);
    wheel->ScrollReel(-0.1f, true);
    EXPECT_EQ(wheel->pendingState, 7);
    EXPECT_FLOAT_EQ(wheel->GetReelPosition(), wheel->targetPosition);
}

TEST_F(PrizeWheelTest, KindsOneTwoFiveAndSixAreRoundedAndOneTwoAndSixAreQueuedAsKindZero)
{
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    const struct
    {
        int32_t kind;
        std::string grant;
        std::string text;
    } cases[] = {
        {0, "0 2", "2 x Prize"}, {1, "0 2", "2 x Prize"}, {2, "0 2", "2 x Prize"}, {3, "3 2", "2 runs"},
        {4, "4 2", "2 min"},     {5, "5 2", "2 x Prize"}, {6, "0 2", "2 x Prize"}, {7, "7 2", "2 runs"},
    };
    for (const auto& each : cases)
    {
        // The second prize weighs 0, so the draw is certain to take the kind under test. The
        // amount 2.5 comes out as 2 in every row, in the queued reward as well as in the text.
        SetPrizes({{each.kind, 1}, {0, 0}}, 2.5f);
        PrizeWheelScreen* wheel = MakeWheel();
        wheel->ChoosePrize();
        wheel->GrantPrize();
        wheel->ShowPrizeText();
        EXPECT_EQ(Grants(), std::vector<std::string>{each.grant}) << each.kind;
        EXPECT_EQ(wheel->prizeLabel->get_text()->ToUtf8(), each.text) << each.kind;
    }
}

// Presses both buttons more often than a reveal allows. With no gems the re-spin opens a choice
// popup and the state stays 9, so the player can still collect.
TEST_F(PrizeWheelTest, EachRevealGrantsOrChargesOnceAndWithoutGemsTheChoiceStaysOpen)
{
    SetPrizes({{0, 1}, {3, 1}});
    PrizeWheelScreen* wheel = MakeWheel();
    wheel->Enter(nullptr);
    wheel->currentState = 9;
    SetGems(0);
    wheel->OnSpinAgain();
    EXPECT_EQ(wheel->currentState, 9);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup").size(), 1u);

    SetGems(5);
    wheel->OnSpinAgain();
    // The second press must find the reveal already used: 5 gems become 4, not 3.
    wheel->OnSpinAgain();
    EXPECT_EQ(Gems(), 4);
    EXPECT_EQ(wheel->gemBalanceLabel->get_text()->ToUtf8(), "4");
    EXPECT_EQ(wheel->pendingState, 10);
    wheel->OnCollect(); // the reveal is gone
    EXPECT_TRUE(Grants().empty());

    // State 9 is set by hand to stand for a new reveal, which again allows one collect and no
    // more.
    wheel->currentState = 9;
    wheel->OnCollect();
    EXPECT_EQ(Grants().size(), 1u);
    wheel->OnCollect();
    EXPECT_TRUE(Grants().empty());
}

// Walks the states in order, from the fade in to the re-spin. Each tween-end handler is followed
// by one Update, without which the next handler would be called in the wrong state.
TEST_F(PrizeWheelTest, AFlungReelLandsOnTheDrawnPrizeAndShowingAgainKeepsThePreviousSlice)
{
    SetPrizes({{0, 1}, {3, 1}, {4, 1}, {5, 1}});
    PrizeWheelScreen* wheel = MakeWheel();
    wheel->Enter(nullptr);
    Steps(wheel, 1);
    EXPECT_EQ(wheel->currentState, 0);
    wheel->OnFadeInFinished();
    Steps(wheel, 1);
    wheel->OnArmFinished();
    Steps(wheel, 1);
    ASSERT_EQ(wheel->currentState, 2);
    Drag(wheel, 4000.0f, 3);
    wheel->OnReelDragEnd(nullptr);
    // The limit keeps a reel that never lands from hanging the test: 2000 frames are 62.5 seconds
    // of wheel time, against a spin duration of 3 for this fling.
    for (int32_t frame = 0; frame < 2000 && wheel->currentState != 8; ++frame)
        wheel->Update();
    ASSERT_EQ(wheel->currentState, 8);
    EXPECT_FLOAT_EQ(wheel->GetReelPosition(), wheel->targetPosition);
    wheel->OnRevealShown();
    Steps(wheel, 1);
    EXPECT_EQ(wheel->currentState, 9);

    SetGems(1);
    // Kept in a local because the re-spin overwrites chosenSlice with the new draw.
    int32_t refused = wheel->chosenSlice;
    wheel->OnSpinAgain();
    Steps(wheel, 1);
    wheel->OnRespinFadeOutFinished();
    EXPECT_EQ(wheel->previousSlice, refused);
    EXPECT_NE(wheel->chosenSlice, refused);
    EXPECT_EQ(wheel->spinCount, 1);

    // Entering again starts the spin count over but remembers the refused slice.
    wheel->Enter(nullptr);
    EXPECT_EQ(wheel->spinCount, 0);
    EXPECT_EQ(wheel->previousSlice, refused);
}

// The back key leaves before a fling with nothing granted, waits while the
// reel turns and collects on the reveal; either way the controller goes back
// to the state it stored (here moved away from it while the wheel was up).
TEST_F(PrizeWheelTest, TheBackKeyLeavesBeforeAFlingWaitsWhileTheReelTurnsAndCollectsOnTheReveal)
{
    using GameState = Quenmoor::QMGameRunner::GameState;
    SetPrizes({{0, 1}, {3, 1}});
    auto* stored = zelkor::New<GameState>(nullptr, nullptr, nullptr);
    auto* elsewhere = zelkor::New<GameState>(nullptr, nullptr, nullptr);
    // Both states count: in state 2 the back key leaves, unless 3 is already pending, which means
    // a fling was accepted and its Update has yet to come. State 9 is the one row with a grant,
    // since back acts there as a collect. A refused back leaves the current state as it was.
    const struct
    {
        int32_t state;
        int32_t pending;
        size_t grants;
        bool restores;
    } cases[] = {{-1, 0, 0, true}, {2, -1, 0, true}, {2, 3, 0, false}, {3, -1, 0, false},
                 {6, -1, 0, false}, {8, -1, 0, false}, {9, -1, 1, true}, {10, -1, 0, false}};
    for (const auto& each : cases)
    {
        game->storedState = stored;
        game->currentState = elsewhere;
        // Cleared for each row, so that a restore seen below was made by this row's back key.
        game->nextState = nullptr;
        PrizeWheelScreen* wheel = MakeWheel();
        wheel->Enter(nullptr);
        wheel->currentState = each.state;
        wheel->pendingState = each.pending;
        wheel->OnBack();
        EXPECT_EQ(Grants().size(), each.grants) << each.state;
        EXPECT_EQ(game->nextState == stored, each.restores) << each.state;
        if (each.restores)
            EXPECT_EQ(wheel->currentState, -1) << each.state;
        else
            EXPECT_EQ(wheel->currentState, each.state) << each.state;
    }
}

} // namespace
