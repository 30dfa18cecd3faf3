// What the runner collects over the stand-in scene: coins with the streak
// and its level bonuses, the power meter filling with and without a
// selected power, pick-ups by kind, the meter lost on a stumble, a borrowed
// power and the meter's size.
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Store/PowerUpItem.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Tests/Game/Data/RoutineStepper.h"
#include "Tests/Game/Flow/FlowWorld.h"

#include <limits>
#include <string>
#include <vector>

namespace
{

using Quenmoor::QMGameRunner;
using Lines = std::vector<std::string>;

// Feeds the runner coins, meter amounts and pick-ups, then reads the outcome from four places: the
// run's stats, the power-up state, the profile and the journal of HUD calls. Both multipliers are
// set to 1 so that expected coins and scores are the plain amounts. Several tests pass one result
// on to the next step, so the order of calls within a test matters.
class RunnerPickupTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because Stats() reaches the run's stats through game.
        FlowTest::SetUp();
        Stats()->coinMultiplier = 1;
        Stats()->scoreMultiplier = 1;
    }
    QMGameRunner::GameStats* Stats() { return game->GetRunStats(); }
    // A catalogue whose power 21 is the profile's and the power-up state's selection.
    Quenmoor::PowerUpItem* SelectPower()
    {
        Quenmoor::PowerCatalogue::instance = zelkor::New<Quenmoor::PowerCatalogue>();
        auto* power = zelkor::New<Quenmoor::PowerUpItem3>();
        Quenmoor::PowerCatalogue::instance->Add(21, power);
        // The power goes into the catalogue under 21 before that id is selected, so a lookup by
        // the id finds it.
        powerups->SetSelectedPowerId(21);
        return power;
    }
};

TEST_F(RunnerPickupTest, NinetyNineCoinsThenThreeCrossTheStreakOnceAndKeepTwo)
{
    // 99 is one short of a streak level, so the coins count but no score comes yet.
    runner->AddCoins(99, true);
    EXPECT_EQ(Stats()->score, 0);
    // 99 + 3 = 102 passes 100 once: the streak keeps the remainder of 2 and level 2 pays 600.
    runner->AddCoins(3, true);
    EXPECT_EQ(Stats()->score, 600);
    EXPECT_EQ(runner->coinStreak, 2);
    EXPECT_EQ(runner->streakLevel, 2);
    EXPECT_EQ(Stats()->coins, 102);
    // Zero and negative amounts must leave the coin total alone; a negative one taken as it stands
    // would give 97.
    runner->AddCoins(0, true);
    runner->AddCoins(-5, true);
    EXPECT_EQ(Stats()->coins, 102);
}

TEST_F(RunnerPickupTest, EachStreakLevelGivesItsBonusAndTheBestLevelFollows)
{
    // Each row is the level reached by another 100 coins and the score it pays. The runner starts
    // at level 1, so the first crossing reaches 2; from level 4 the bonus stays at 1000 in these
    // rows.
    const std::pair<int32_t, int32_t> crossings[] = {{2, 600}, {3, 750}, {4, 1000}, {5, 1000}, {6, 1000}};
    for (auto [level, gained] : crossings)
    {
        const int32_t before = Stats()->score;
        runner->AddCoins(100, true);
        EXPECT_EQ(runner->streakLevel, level);
        EXPECT_EQ(Stats()->score - before, gained) << level;
    }
    EXPECT_EQ(runner->bestStreakLevel, 6);
    // A reset takes the level back to 1, not 0, and leaves the best level for the run as it was.
    runner->ResetStreak();
    EXPECT_EQ(runner->streakLevel, 1);
    EXPECT_EQ(runner->bestStreakLevel, 6);
    EXPECT_EQ(runner->coinStreak, 0);
}

TEST_F(RunnerPickupTest, FillingTheMeterWithNoSelectedPowerResetsItAndStillGivesTheBonus)
{
    // 50 showing as 0.25 puts the full meter at 200 here.
    runner->AddMeter(50, 0.0f);
    EXPECT_EQ(Seen("RunHud.SetPowerFill").back(), "RunHud.SetPowerFill 0.25");
    runner->FillMeter();
    EXPECT_EQ(runner->meterValue, 0);
    EXPECT_EQ(Stats()->score, 500);
    EXPECT_EQ(Seen("RunHud.ShowGlow").size(), 0u);
    // An add of nothing after the reset must not pay the 500 a second time.
    runner->AddMeter(0, 0.0f);
    EXPECT_EQ(Stats()->score, 500);
}

TEST_F(RunnerPickupTest, FillingTheMeterWithASelectedPowerMakesItReadyOnceAndTheFullMeterStartsIt)
{
    Quenmoor::PowerUpItem* power = SelectPower();
    // 250 is more than the 200 that fills the meter. The value keeps the excess, while the fill
    // sent to the HUD stops at 1.
    runner->AddMeter(250, 0.0f);
    EXPECT_EQ(runner->meterValue, 250);
    EXPECT_EQ(powerups->selectedPower, power);
    EXPECT_EQ(Seen("RunHud.ShowGlow").size(), 1u);
    EXPECT_EQ(Seen("RunHud.SetPowerFill").back(), "RunHud.SetPowerFill 1");
    EXPECT_EQ(Stats()->score, 500);
    // The value itself still climbs, from 250 to 260, which is what the check after the stumble
    // sees. Only the bonus and the glow are held back.
    runner->AddMeter(10, 0.0f); // full already: nothing more
    EXPECT_EQ(Stats()->score, 500);
    EXPECT_EQ(Seen("RunHud.ShowGlow").size(), 1u);

    // Starting the power shows in two places: the item's own active flag and the kind 3 flag of
    // the power-up state.
    runner->UsePowerIfFull();
    EXPECT_TRUE(power->active);
    EXPECT_TRUE(powerups->kind3Active);
    // A stumble keeps the meter of a running power.
    runner->ResetPowerMeterOnStumble();
    EXPECT_EQ(runner->meterValue, 260);
}

TEST_F(RunnerPickupTest, AStumbleWithoutARunningPowerEmptiesTheMeterAndTheStreak)
{
    // The power is made ready here but never started, so the stumble takes the stored power away
    // together with the meter and the streak.
    SelectPower();
    runner->AddMeter(250, 0.0f);
    runner->AddCoins(50, true);
    runner->ResetPowerMeterOnStumble();
    EXPECT_EQ(powerups->selectedPower, nullptr);
    EXPECT_EQ(runner->meterValue, 0);
    EXPECT_EQ(Seen("RunHud.SetPowerFill").back(), "RunHud.SetPowerFill 0");
    EXPECT_EQ(runner->coinStreak, 0);
    EXPECT_EQ(runner->streakLevel, 1);
}

TEST_F(RunnerPickupTest, ADelayedMeterAddComesWhenItsTimeIsUp)
{
    runner->AddMeter(40, 0.5f);
    EXPECT_EQ(runner->meterValue, 0);
    // The steps add up: 0.25 s is short of the 0.5 s delay, and 0.25 + 0.3 = 0.55 s is past it.
    routinestepper::Step(0.25f);
    EXPECT_EQ(runner->meterValue, 0);
    routinestepper::Step(0.3f);
    EXPECT_EQ(runner->meterValue, 40);
}

TEST_F(RunnerPickupTest, PickupsByKindAddCoinsGemsOrStartAPowerUpAndAnUnknownKindIsLogged)
{
    Quenmoor::CoinBagSettings::value = 30;
    // 2.5 becoming 3 shows halves going up; cutting off the fraction, or rounding to the even
    // number, would give 2.
    runner->CollectPickup(0, 2.5f); // rounded
    EXPECT_EQ(Stats()->coins, 3);
    // The bag's worth comes from CoinBagSettings, not from the amount passed, so 0.0 still adds 30
    // to the 3 coins.
    runner->CollectPickup(6, 0.0f);
    EXPECT_EQ(Stats()->coins, 33);
    // Gems are credited twice over: to this run's stats and to the profile's currency.
    runner->CollectPickup(5, 4.0f);
    EXPECT_EQ(Stats()->gems, 4);
    EXPECT_EQ(profile->GetCurrencyKind1(), 4);
    runner->CollectPickup(7, 3.0f);
    EXPECT_TRUE(powerups->kind7Active);
    EXPECT_FLOAT_EQ(powerups->kind7Time, 3.0f);
    LogLines();
    runner->CollectPickup(8, 1.0f);
    EXPECT_FALSE(powerups->kind8Active);
    EXPECT_EQ(ErrorLines().size(), 1u);
    // Kind 8 is counted as well, although it only logged an error and started nothing.
    auto* counts = Stats()->pickupCounts;
    for (int32_t kind : {0, 5, 6, 7, 8})
        EXPECT_EQ((*counts)[kind], 1) << kind;

    // A pick-up object's coin bag also fills the meter.
    runner->CollectPowerup(6);
    // 33 + 30 = 63. The meter stands at 30, not 60, so the earlier bag taken through CollectPickup
    // added nothing to it.
    EXPECT_EQ(Stats()->coins, 63);
    EXPECT_EQ(runner->meterValue, 30);
    runner->CollectPowerup(3);
    EXPECT_TRUE(powerups->kind3Active);
}

TEST_F(RunnerPickupTest, ABorrowedPowerKeepsTheSelectedOneAndItsMeterForTheRestore)
{
    profile->selectedPowerId = 21;
    profile->borrowedPowerId = 34;
    runner->minSpeed = 10.0f;
    runner->speed = 25.0f;
    powerups->kind4Active = true;
    powerups->kind4Distance = 500.0f;
    powerups->kind4SavedSpeed = 14.0f;
    runner->meterValue = 120;
    // Borrowing first ends the running boost, which brings the speed from 25 back to the saved 14.
    // The selected id and its meter value are put aside, and the borrowed power begins with an
    // empty meter.
    runner->UseBorrowedPower();
    EXPECT_FLOAT_EQ(runner->speed, 14.0f);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 0.0f);
    EXPECT_EQ(runner->savedPowerId, 21);
    EXPECT_EQ(runner->savedMeterValue, 120);
    EXPECT_EQ(profile->selectedPowerId, 34);
    EXPECT_EQ(powerups->selectedPowerId, 34);
    EXPECT_EQ(runner->meterValue, 0);

    // The restore puts back id and meter together, then clears what was saved; a saved id of -1
    // means that nothing is put aside.
    runner->RestoreSelectedPower();
    EXPECT_EQ(profile->selectedPowerId, 21);
    EXPECT_EQ(powerups->selectedPowerId, 21);
    EXPECT_EQ(runner->meterValue, 120);
    EXPECT_EQ(runner->savedPowerId, -1);
    EXPECT_EQ(runner->savedMeterValue, 0);
}

TEST_F(RunnerPickupTest, TheMeterSizeIsTheProfilesMultiplierTimesTheLevelsScale)
{
    // 300 * 1.5 = 450. Applying the upgrade also hands the level on to the power-up state.
    profile->meterMultiplier = 300.0f;
    runner->SetMeterScale(2, 1.5f);
    runner->ApplyMeterUpgrade();
    EXPECT_EQ(runner->meterMax, 450);
    EXPECT_EQ(powerups->level, 2);
    // With a level of -1 the scale of 1.5 has no effect and the size drops to 0.
    runner->SetMeterScale(-1, 1.5f);
    runner->ApplyMeterUpgrade();
    EXPECT_EQ(runner->meterMax, 0);
    // A product that is not a number keeps the meter.
    runner->SetMeterScale(1, std::numeric_limits<float>::quiet_NaN());
    // Converting NaN to an integer is undefined in C++, so the size from the step before, 0, has
    // to stay.
    runner->ApplyMeterUpgrade();
    EXPECT_EQ(runner->meterMax, 0);
}

TEST_F(RunnerPickupTest, TheHeadStartsAreDistanceBoostsAndTheStandingSwitchesToggle)
{
    runner->StartSmallHeadStart();
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 1000.0f);
    // The distances do not add up: the second start gives 2500, not 3500.
    runner->StartLargeHeadStart();
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 2500.0f);
    EXPECT_TRUE(runner->IsKindActive(4));
    EXPECT_FALSE(runner->IsKindActive(5));
    EXPECT_TRUE(runner->IsImmune());
    EXPECT_FALSE(runner->IsStandingInvulnerable());
    // The boost already makes the runner immune, but the standing switch is separate and was still
    // off. Covers-all holds before its own toggle, so that toggle turns it off.
    runner->ToggleStandingInvulnerable();
    EXPECT_TRUE(runner->IsStandingInvulnerable());
    EXPECT_TRUE(runner->IsStandingCoversAll());
    runner->ToggleStandingCoversAll();
    EXPECT_FALSE(runner->IsStandingCoversAll());
}

} // namespace
