// The run's economy over the stand-in scene: the resurrection's price and
// payment, the resurrection in a run and in a tutorial, the head starts,
// the runner actions kept for the resume and the HUD forwards.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Runner/ChaserFollowState.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TutorialMessage.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/OwnedUpgrades.h"

#include <string>
#include <vector>

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::HeldHeadStarts;
using Quenmoor::QMGameRunner;
using Lines = std::vector<std::string>;

// Plays out purchases and deaths on a running game and checks the profile's balance, the run's
// stats and the seam journal together, so a payment without its effect, or an effect without its
// payment, is noticed. Prices are steered by giving the profile an upgrade for a stat, and
// resurrections by adding track pieces ahead of the runner, as a resurrection fails without one.
// Later tests cover what the game passes on: actions queued for the resume, counts saved at a
// checkpoint, HUD calls and the runner's own jumps and stumbles.
class RunEconomyTest : public flowworld::FlowTest
{
protected:
    // The track grows ahead as the resurrection looks for its piece: a
    // pacing to ask.
    void SetUp() override
    {
        // The base comes first, as the manager given a pacing below is not created here.
        FlowTest::SetUp();
        manager->PushPacing(fakehierarchy::Make("pacing")->AddComponent<Quenmoor::PacingController>());
    }
    QMGameRunner::GameStats* Stats() { return game->GetRunStats(); }
    void Bonus(int32_t stat, float value)
    {
        // One level per stat: a new value replaces that stat's last.
        auto* owned = profile->ownedUpgradeIds;
        // Walks from the end because RemoveAt moves the later entries down; going forward would
        // skip the entry after each removal. Ids that the table does not know are left alone.
        for (int32_t i = owned->Count() - 1; i >= 0; --i)
            if (auto* level = Quenmoor::UpgradeTable::FindById((*owned)[i]);
                level && static_cast<int32_t>(level->stat) == stat)
                owned->RemoveAt(i);
        gameworld::OwnStatBonus(profile, stat, value);
    }
    // A death the offer screen pays for with doubling.
    bool PaidResurrection()
    {
        const int32_t cost = game->GetResurrectionCost();
        // Noted before paying, so the list also holds the price of an attempt that is then
        // refused.
        prices.push_back(cost);
        if (!game->SpendGems(cost, ZSTR("resurrection")))
            return false;
        // The request for doubling must stand before Resurrect, which uses it up. It affects the
        // next price, not the one just paid.
        game->SetDoubleResurrectionCost();
        runner->Die(9, 0.0f);
        return game->Resurrect();
    }
    std::vector<int32_t> prices;
};

TEST_F(RunEconomyTest, TheResurrectionCostIsNeverBelowOne)
{
    // The bonus is added to a starting cost of 1. So -3 would give -2 and is raised to 1, 2.7
    // gives 3 with the fraction dropped, and 1e12 stops at the largest int32_t instead of
    // overflowing.
    const std::pair<float, int32_t> cases[] = {{0.0f, 1}, {-1e9f, 1}, {-3.0f, 1}, {2.7f, 3}, {1e12f, INT32_MAX}};
    for (auto [bonus, cost] : cases)
    {
        Bonus(7, bonus);
        EXPECT_EQ(game->GetResurrectionCost(), cost) << bonus;
    }
    // Here the sum 4 - 2 = 2 is above the minimum, so the result is the plain sum. The balance is
    // then tried one gem short and at exactly the price.
    Stats()->resurrectionCost = 4;
    Bonus(7, -2.0f);
    EXPECT_EQ(game->GetResurrectionCost(), 2);
    profile->currency1 = 1;
    EXPECT_FALSE(game->CanAffordResurrection());
    profile->currency1 = 2;
    EXPECT_TRUE(game->CanAffordResurrection());
}

TEST_F(RunEconomyTest, PaidResurrectionsThatDoubleTheCostEachTimeCostOneTwoThenFour)
{
    // Three payments of 1, 2 and 4 take 7 of the 10 gems and leave 3. The next price would be 8.
    profile->currency1 = 10;
    // Character 3 and region 2 are the keys under which the profile's total is looked up at the
    // end.
    profile->selectedCharacterId = 3;
    game->regionIndex = 2;
    for (int32_t i = 0; i < 3; ++i)
        AddPieceAhead();
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_TRUE(PaidResurrection()) << i;
    EXPECT_EQ(prices, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(profile->GetCurrencyKind1(), 3);
    EXPECT_EQ(Stats()->resurrections, 3);
    EXPECT_EQ(game->GetResurrectionCost(), 8);
    // Each resurrection clears the request, so doubling has to be asked for again every time.
    EXPECT_FALSE(game->doubleResurrectionCost);
    EXPECT_EQ(profile->GetStatTotals()->GetValue(3, 2, 4), 3);
}

TEST_F(RunEconomyTest, SpendingMoreGemsThanHeldIsRefusedAndSpendsNothing)
{
    profile->currency1 = 3;
    EXPECT_FALSE(game->SpendGems(5, ZSTR("resurrection")));
    EXPECT_EQ(profile->GetCurrencyKind1(), 3);
    // The refusal happens before the profile is asked to spend, so no spending line appears at
    // all.
    EXPECT_TRUE(Seen("PlayerProfile.SpendCurrency").empty());
    // Spending everything held is allowed; only a larger amount is refused.
    EXPECT_TRUE(game->SpendGems(3, ZSTR("resurrection")));
    EXPECT_EQ(profile->GetCurrencyKind1(), 0);
    EXPECT_EQ(Seen("PlayerProfile.SpendCurrency"), (Lines{"PlayerProfile.SpendCurrency 1 3 gems: resurrection"}));
}

TEST_F(RunEconomyTest, ATutorialResurrectionIsFreeAndRestoresTheCheckpoint)
{
    MakeTutorial();
    AddPieceAhead();
    QMGameRunner::GameStats* checkpoint = game->checkpointStats;
    // These figures differ from the run's own, so the checks can tell a restored value from one
    // left as it was: the distance must go from 300 back to 120 and the score from 90 to 40.
    checkpoint->distance = 120.0f;
    checkpoint->score = 40;
    checkpoint->coins = 7;
    checkpoint->gems = 1;
    checkpoint->powerUses = 2;
    Stats()->distance = 300.0f;
    Stats()->score = 90;
    // Doubling is requested on purpose: in a tutorial the cost must still be 1 afterwards.
    game->SetDoubleResurrectionCost();
    runner->Die(9, 0.0f);
    ASSERT_TRUE(game->Resurrect());
    EXPECT_EQ(Stats()->resurrections, 0);
    EXPECT_EQ(Stats()->resurrectionCost, 1);
    EXPECT_FLOAT_EQ(Stats()->distance, 120.0f);
    EXPECT_EQ(Stats()->score, 40);
    EXPECT_EQ(Stats()->coins, 7);
    EXPECT_EQ(Stats()->powerUses, 2);
    // The profile's lasting total stays untouched as well, not just the run's count.
    EXPECT_EQ(profile->GetStatTotals()->GetKeyedTotal(profile->selectedCharacterId, 4), 0);
    // A free one does not protect the runner.
    EXPECT_FALSE(runner->GetPowerups()->IsProtected());
}

TEST_F(RunEconomyTest, TheResurrectedRunnerStandsOnThePlainPieceBeforeResurrectedIsRaised)
{
    Quenmoor::TrackPiece* ahead = AddPieceAhead();
    runner->Die(9, 0.0f);
    // The handler captures nothing, so what it sees is passed out through statics.
    static Vector3 s_Heard;
    static Quenmoor::RunnerState s_State;
    // Reset to values that a successful resurrection cannot give, so a handler that was not called
    // fails the checks below.
    s_Heard = Vector3(-1, -1, -1);
    s_State = Quenmoor::RunnerState::Dead;
    auto* handler = QMGameRunner::ResurrectedHandler::Create(
        []
        {
            auto* body = Quenmoor::QMGameRunner::Current()->GetRunnerController();
            // Read while the event is being raised. Checking after Resurrect returns would not
            // show whether the runner was placed before the listeners were told.
            s_Heard = body->GetTrackPosition();
            s_State = body->GetState();
        });
    game->AddResurrectedListener(handler);
    ASSERT_TRUE(game->Resurrect());
    game->RemoveResurrectedListener(handler);
    Vector3 middle(0, 0, 0);
    ahead->GetWorldPoint(0, 1, middle);
    EXPECT_EQ(s_Heard, middle);
    EXPECT_EQ(s_State, Quenmoor::RunnerState::Running);
    // The runner and the track manager each keep a current piece, and both must have moved to the
    // new one.
    EXPECT_EQ(runner->GetCurrentPiece(), ahead);
    EXPECT_EQ(manager->CurrentPiece.Get(), ahead);
    EXPECT_TRUE(runner->GetPowerups()->IsProtected()); // a paid one protects
}

TEST_F(RunEconomyTest, WithoutAPlainPieceAheadNoResurrectionHappensAndNothingIsCounted)
{
    runner->Die(9, 0.0f);
    // No piece was added ahead, unlike in the tests above. The attempt reports false and leaves
    // the runner dead.
    EXPECT_FALSE(game->Resurrect());
    EXPECT_EQ(Stats()->resurrections, 0);
    EXPECT_EQ(runner->GetState(), Quenmoor::RunnerState::Dead);
}

TEST_F(RunEconomyTest, AHeadStartSpendsItsPriceInCoinsAndGivesTheDistanceBoost)
{
    // The base value is subtracted so that base and bonus together make a price of exactly 1000,
    // whatever the base is.
    Bonus(8, 1000 - Quenmoor::PlayerProfile::baseStat8);
    profile->currency0 = 1500;
    game->BuyHeadStart();
    EXPECT_EQ(profile->GetCurrencyKind0(), 500);
    EXPECT_EQ(Stats()->headStarts, 1);
    EXPECT_TRUE(runner->GetPowerups()->kind4Active);
    // The boost's distance does not follow from the price: a held head start further down gives
    // 1000 as well, with no price set.
    EXPECT_FLOAT_EQ(runner->GetPowerups()->kind4Distance, 1000.0f);
    EXPECT_EQ(Seen("GameSoundManager.PlaySound 6"), (Lines{"GameSoundManager.PlaySound 6 1 1"}));
    EXPECT_EQ(Seen("PlayerProfile.SpendCurrency"), (Lines{"PlayerProfile.SpendCurrency 0 1000 headstart save"}));
    EXPECT_EQ(Seen("GameAnalytics.LogEventSimple"), (Lines{"GameAnalytics.LogEventSimple headstart 2"}));
    game->BuyHeadStart(); // 500 left: refused
    EXPECT_EQ(profile->GetCurrencyKind0(), 500);
    EXPECT_EQ(Stats()->headStarts, 1);
}

TEST_F(RunEconomyTest, AMegaHeadStartWithFewerCoinsThanItsPriceDoesNothingWhateverTheHeadStartPrice)
{
    // Sets the mega price to 3000, so the 2999 coins below are one short.
    Bonus(9, 3000 - Quenmoor::PlayerProfile::baseStat9);
    profile->currency0 = 2999;
    // The plain head start's price is tried below, at and above the coins held. None of them may
    // let the mega purchase through, which depends on its own price.
    for (int32_t price : {10, 2999, 5000})
    {
        Bonus(8, static_cast<float>(price - Quenmoor::PlayerProfile::baseStat8));
        game->BuyMegaHeadStart();
        EXPECT_EQ(profile->GetCurrencyKind0(), 2999) << price;
        EXPECT_EQ(Stats()->megaHeadStarts, 0) << price;
        EXPECT_FALSE(runner->GetPowerups()->kind4Active) << price;
    }
    // Exactly the price is enough and leaves nothing.
    profile->currency0 = 3000;
    game->BuyMegaHeadStart();
    EXPECT_EQ(profile->GetCurrencyKind0(), 0);
    EXPECT_EQ(Stats()->megaHeadStarts, 1);
    EXPECT_FLOAT_EQ(runner->GetPowerups()->kind4Distance, 2500.0f);
    EXPECT_EQ(Seen("GameAnalytics.LogEventSimple"), (Lines{"GameAnalytics.LogEventSimple megaheadstart 2"}));
}

// A head start bought in the store waits in the profile; the run uses it
// before any coins, one at a time, and each option only its own.
TEST_F(RunEconomyTest, AHeldHeadStartIsUsedBeforeCoinsAndCountsDownToNone)
{
    // With no coins, any head start that works below must come from the held ones.
    profile->currency0 = 0;
    EXPECT_EQ(HeldHeadStarts::Count(false), 0);
    ASSERT_TRUE(HeldHeadStarts::Add(false));
    ASSERT_TRUE(HeldHeadStarts::Add(false));
    EXPECT_EQ(HeldHeadStarts::Count(false), 2);
    // The flag selects the mega count, which is kept apart from the plain one.
    EXPECT_EQ(HeldHeadStarts::Count(true), 0);

    game->BuyMegaHeadStart(); // no mega held and no coins: refused
    EXPECT_EQ(Stats()->megaHeadStarts, 0);
    EXPECT_FALSE(runner->GetPowerups()->kind4Active);

    game->BuyHeadStart();
    EXPECT_EQ(HeldHeadStarts::Count(false), 1);
    EXPECT_EQ(Stats()->headStarts, 1);
    EXPECT_FLOAT_EQ(runner->GetPowerups()->kind4Distance, 1000.0f);
    EXPECT_TRUE(Seen("PlayerProfile.SpendCurrency").empty());
    // A held head start is logged under its own event name, so it can be told from one bought with
    // coins.
    EXPECT_EQ(Seen("GameAnalytics.LogEventSimple"), (Lines{"GameAnalytics.LogEventSimple headstart_held 2"}));
    game->BuyHeadStart();
    EXPECT_EQ(HeldHeadStarts::Count(false), 0);
    // The counter is removed with the last held head start and does not stay behind at zero.
    EXPECT_EQ(profile->FindBonusCounter(0, HeldHeadStarts::kOwner), nullptr);
    game->BuyHeadStart(); // none held, no coins
    EXPECT_EQ(Stats()->headStarts, 2);

    // The store's two head-start products add to their own options only.
    EXPECT_FALSE(HeldHeadStarts::GrantProduct(ZSTR("store.resurrection")));
    EXPECT_TRUE(HeldHeadStarts::GrantProduct(HeldHeadStarts::ProductId()));
    EXPECT_EQ(HeldHeadStarts::Count(false), 1);
    EXPECT_EQ(HeldHeadStarts::Count(true), 0);
    EXPECT_TRUE(HeldHeadStarts::GrantProduct(HeldHeadStarts::MegaProductId()));
    EXPECT_EQ(HeldHeadStarts::Count(true), 1);

    // The held count stops at its most.
    for (int32_t i = 1; i < HeldHeadStarts::kMost; ++i)
        ASSERT_TRUE(HeldHeadStarts::Add(true));
    // One mega is already held from the product above, so the loop's kMost - 1 additions reach the
    // limit. One more is refused and the count stays put.
    EXPECT_FALSE(HeldHeadStarts::Add(true));
    EXPECT_EQ(HeldHeadStarts::Count(true), HeldHeadStarts::kMost);
}

TEST_F(RunEconomyTest, RunnerActionsWaitInTheirSlotsForTheResumeAndASlotOutsideThreeIsIgnored)
{
    // A multiplier of 1 lets the 5 queued coins arrive as 5.
    Stats()->coinMultiplier = 1;
    // Slots 3 and -1 lie just outside the valid range 0 to 2 on either side. The slots start as
    // null and must stay so.
    game->QueueRunnerAction(3, 0, 50);
    game->QueueRunnerAction(-1, 0, 50);
    for (int32_t slot = 0; slot < QMGameRunner::kPendingRunnerActions; ++slot)
        EXPECT_EQ((*game->pendingRunnerActions)[slot], nullptr) << slot;
    // Kind 0 pays coins and kind 5 pays gems. Slot 1 is left empty, so applying the actions must
    // also pass over a null slot.
    game->QueueRunnerAction(0, 0, 5);
    game->QueueRunnerAction(2, 5, 3);
    EXPECT_EQ(Stats()->coins, 0);

    // Without a runner they wait.
    game->runner = nullptr;
    game->ApplyRunnerActions();
    // Still the queued kind, not the -1 of a used slot: the action was kept for later.
    EXPECT_EQ((*game->pendingRunnerActions)[0]->kind, 0);
    game->runner = runner;
    game->Resume();
    EXPECT_EQ(Stats()->coins, 5);
    EXPECT_EQ(Stats()->gems, 3);
    for (int32_t slot : {0, 2})
    {
        // A used slot keeps its object and is marked with kind -1, since 0 is a real kind. This is
        // what makes the second resume pay nothing.
        EXPECT_EQ((*game->pendingRunnerActions)[slot]->kind, -1) << slot;
        EXPECT_EQ((*game->pendingRunnerActions)[slot]->amount, 0) << slot;
    }
    game->Resume(); // nothing twice
    EXPECT_EQ(Stats()->coins, 5);
}

TEST_F(RunEconomyTest, TheCheckpointCountsAreSavedAndRestoredToTheHud)
{
    Stats()->score = 70;
    Stats()->coins = 8;
    Stats()->gems = 2;
    Stats()->distance = 55.0f;
    game->SaveCheckpointCounts();
    Stats()->score = 0;
    Stats()->coins = 0;
    Stats()->gems = 0;
    EXPECT_FLOAT_EQ(game->checkpointStats->distance, 0.0f); // only the three counts
    // Only the HUD calls made by the restore itself should remain to be compared.
    Quenmoor::ClearSeamJournals();
    game->RestoreCheckpointCounts();
    EXPECT_EQ(Stats()->score, 70);
    // The restore also tells the HUD, in the order score, coins, gems.
    EXPECT_EQ(Seen("RunHud."), (Lines{"RunHud.SetScore 70", "RunHud.SetCoins 8", "RunHud.SetSecondCurrency 2"}));
}

TEST_F(RunEconomyTest, TheHudForwardsReachTheHudWhenThereIsOne)
{
    game->SetPowerMeter(0.5f);
    game->ShowPowerReady();
    game->NotifyPowerFinished(30);
    auto* message = fakehierarchy::Make("message")->AddComponent<Quenmoor::TutorialMessage>();
    message->Id = 4;
    message->Text = ZSTR("Swipe up");
    game->ShowTutorialMessage(message);
    // A null message is ignored: four HUD lines are expected for the five calls.
    game->ShowTutorialMessage(nullptr);
    EXPECT_EQ(Seen("RunHud."), (Lines{"RunHud.SetPowerFill 0.5", "RunHud.ShowGlow", "RunHud.FadeOutGlow",
                                      "RunHud.ShowTutorialPrompt 4"}));
    // Without a HUD the same power calls must do nothing instead of failing.
    game->hud = nullptr;
    Quenmoor::ClearSeamJournals();
    game->SetPowerMeter(1.0f);
    game->ShowPowerReady();
    game->NotifyPowerFinished(1);
    EXPECT_TRUE(Seen("RunHud.").empty());
}

TEST_F(RunEconomyTest, TheRunnersJumpsStumblesAndReturnReachTheGameController)
{
    // A jump over a piece with an obstacle: the chaser jumps along.
    auto* follow = fakehierarchy::Make("follow")->AddComponent<Quenmoor::ChaserFollowState>();
    // The follow state is set up and entered with the chaser before the game gets it, so that the
    // runner's jump can be passed on to the chaser.
    follow->Setup();
    follow->Enter(chaser);
    game->chaserFollow = follow;
    runner->currentPiece = trackworld::MakePiece("blocked", {{{0, 0, 0}, {0, 0, 10}}},
                                                 trackworld::MakeDefinition(3, 7, trackworld::BlockerA));
    ASSERT_TRUE(runner->Jump(0.0f));
    EXPECT_TRUE(chaser->IsAirborne());

    // Two stumbles far apart count two; a third soon after is fatal and counts too.
    runner->ResetForRun();
    runner->currentPiece = piece;
    ASSERT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_EQ(Stats()->stumbles, 1);
    runner->ResetForRun();
    // ResetForRun alone does not forget the last stumble. With the memory cleared this one counts
    // as a first stumble again; the next, without that call, is fatal.
    runner->ResetStumbleMemory();
    ASSERT_TRUE(runner->Stumble(0.0f, false));
    runner->ResetForRun();
    ASSERT_TRUE(runner->Stumble(0.0f, false));
    EXPECT_EQ(runner->GetState(), Quenmoor::RunnerState::Dead);
    // The fatal stumble is counted too, which makes three.
    EXPECT_EQ(Stats()->stumbles, 3);

    // Back on the track, the pieces around the runner are shown again.
    Quenmoor::TrackPiece* ahead = AddPieceAhead();
    // The piece must not be shown beforehand, or the check after placing the runner would prove
    // nothing.
    ASSERT_NE(ahead->VisibilityState, 1);
    runner->PlaceForResurrection(ahead, 0, Vector3(0, 0, 25), Vector3(0, 0, 1), false);
    EXPECT_EQ(ahead->VisibilityState, 1);
}

} // namespace
