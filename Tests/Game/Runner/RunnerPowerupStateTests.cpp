// The runner's power-up state over the stand-in scene: activation with an
// amount and the kinds it ignores, the instant grants, the boosts with their
// phase, speed change and the protection that follows them, the shield and
// the timed power running out, and the selected power.
#include "Game/Runner/RunnerPowerupState.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Store/PowerUpItem.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using Quenmoor::RunnerPowerupState;
using Quenmoor::RunTuning;
using Lines = std::vector<std::string>;

// Checks how power-ups start, count down and end, and how they act on the runner's speed, the
// score and the HUD. Activation sets a time or a distance for the kind, and Tick then uses it up:
// distances by the step it is given, times by the frame's delta time. Kinds 4 and 8 are the boosts
// A and B, which wind down over their last stretch and share one protection timer. Some tests go
// through activation, while others write the fields directly to place the state at an exact point.
class RunnerPowerupStateTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        tuning = RunTuning::GetInstance();
        // Both boosts wind down from 100 units left, so distances of 50 and 1000 in the tests
        // stand clearly on either side of that limit.
        tuning->boostAWindDown = 100.0f;
        tuning->boostBWindDown = 100.0f;
        // The two accelerations differ so that a speed change shows which boost it came from.
        tuning->boostAAcceleration = 20.0f;
        tuning->boostBAcceleration = 30.0f;
        game->GetRunStats()->coinMultiplier = 1;
    }
    // Frames of the countdown with the runner's step.
    void Ticks(int32_t frames, float step)
    {
        // The step is distance only; time passes by the delta time set in the world. Ticks with a
        // step of 0 therefore run timers down without using up any boost distance.
        for (int32_t i = 0; i < frames; ++i)
            powerups->Tick(step);
    }
    Lines Sounds() { return Quenmoor::SoundJournal().With("GameSoundManager.PlaySound"); }

    RunTuning* tuning = nullptr;
};

TEST_F(RunnerPowerupStateTest, AnAmountBelowAHalfIsRaisedToAHalfForTheLastingKinds)
{
    for (int32_t kind : {3, 4, 7, 8})
    {
        // Without the reset, a kind still running from before would take the path that only
        // changes what is left.
        powerups->ResetAll(false);
        powerups->ActivateWithAmount(kind, 0.1f);
        EXPECT_TRUE(powerups->IsKindActive(kind)) << kind;
        // Kinds 3 and 7 count seconds and kinds 4 and 8 count distance, each in its own field, yet
        // the same lower limit of 0.5 holds for all four.
        const float left = kind == 3   ? powerups->kind3Time
                           : kind == 4 ? powerups->kind4Distance
                           : kind == 7 ? powerups->kind7Time
                                       : powerups->kind8Distance;
        EXPECT_FLOAT_EQ(left, 0.5f) << kind;
    }
    powerups->ResetAll(false);
    // A negative amount is raised to a half too, rather than refused.
    powerups->ActivateWithAmount(3, -20.0f);
    EXPECT_FLOAT_EQ(powerups->kind3Time, 0.5f);
    powerups->ActivateWithAmount(3, 12.0f); // running: only the time changes
    EXPECT_FLOAT_EQ(powerups->kind3Time, 12.0f);
}

TEST_F(RunnerPowerupStateTest, KindsOutsideThreeToTenAndKindNineAndAmountsThatAreNotFiniteDoNothing)
{
    Quenmoor::QMGameRunner::GameStats* stats = game->GetRunStats();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two groups are mixed here. The first five rows have a kind that does nothing, 9 among them
    // although it lies within three to ten; they pass without a log line. The last three have a
    // kind that works but an amount that is NaN or infinite, and these give the three errors.
    const std::pair<int32_t, float> ignored[] = {{-1, 5.0f}, {0, 5.0f}, {2, 5.0f},     {9, 5.0f},
                                                 {11, 5.0f}, {4, nan},  {5, INFINITY}, {10, nan}};
    for (auto [kind, amount] : ignored)
        powerups->ActivateWithAmount(kind, amount);
    EXPECT_FALSE(powerups->AnyPowerupActive());
    EXPECT_FALSE(powerups->IsProtected());
    EXPECT_EQ(stats->score + stats->coins + stats->gems, 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(ErrorLines().size(), 3u); // one for each amount refused
}

TEST_F(RunnerPowerupStateTest, TheInstantKindsGrantGemsCoinsAndScoreTruncatedWithTheirSounds)
{
    Quenmoor::QMGameRunner::GameStats* stats = game->GetRunStats();
    // The fractions are all above a half, so rounding would show: it would give 3 gems, 41 coins
    // and a score of 100.
    powerups->ActivateWithAmount(5, 2.9f);
    powerups->ActivateWithAmount(6, 40.7f);
    powerups->ActivateWithAmount(10, 99.99f);
    EXPECT_EQ(stats->gems, 2);
    EXPECT_EQ(profile->GetCurrencyKind1(), 2);
    EXPECT_EQ(stats->coins, 40);
    EXPECT_EQ(stats->score, 99);
    const Lines sounds = Sounds();
    // Each sound is looked for anywhere in the journal, so their order and any further sounds do
    // not matter.
    for (const char* sound :
         {"GameSoundManager.PlaySound 0 1 1", "GameSoundManager.PlaySound 13 1 1", "GameSoundManager.PlaySound 38 1 1"})
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound), sounds.end()) << sound;
    EXPECT_FALSE(powerups->AnyPowerupActive());
}

TEST_F(RunnerPowerupStateTest, PickingUpTheBoostWhileItRunsKeepsTheLongerDistanceAndRestartsFourSecondsOfProtection)
{
    // This is the distance a pick-up of kind 4 brings, against the 800 the boost is started with.
    tuning->boostADistance = 500.0f;
    powerups->ActivateWithAmount(4, 800.0f);
    EXPECT_TRUE(powerups->IsFullyProtected());
    EXPECT_FLOAT_EQ(powerups->protectionTime, 4.0f);
    // 9 is above the usual four seconds, so the check after the pick-up shows that the time is set
    // back to 4 and not kept at the longer value, unlike the distance.
    powerups->protectionTime = 9.0f;
    powerups->ActivatePickup(4);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 800.0f);
    EXPECT_FLOAT_EQ(powerups->protectionTime, 4.0f);
    // Now less is left than the pick-up brings, so its 500 replaces the 120.
    powerups->kind4Distance = 120.0f;
    powerups->ActivatePickup(4);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 500.0f);
}

TEST_F(RunnerPowerupStateTest, TheProtectionStandsStillWithBothBoostsAndCountsWithOneWindingDownOrNone)
{
    struct Case
    {
        bool boostA;
        float distanceA;
        bool boostB;
        float distanceB;
        bool counts;
    };
    // A boost with 1000 left is in full run and one with 50 is winding down. The timer stands
    // still in the rows with a boost in full run, so the protection cannot run out before the
    // wind-down.
    const Case cases[] = {
        {true, 1000.0f, true, 1000.0f, false}, {true, 1000.0f, false, 0.0f, false}, {false, 0.0f, true, 1000.0f, false},
        {true, 50.0f, false, 0.0f, true},      {false, 0.0f, true, 50.0f, true},    {false, 0.0f, false, 0.0f, true},
    };
    // One tick that counts takes the time from 3.0 to 2.5.
    gameworld::SetDeltaTime(0.5f);
    for (const Case& c : cases)
    {
        powerups->kind4Active = c.boostA;
        powerups->kind4Distance = c.distanceA;
        powerups->kind8Active = c.boostB;
        powerups->kind8Distance = c.distanceB;
        powerups->StartProtection(3.0f, true);
        // Written again after the start so that each row begins from exactly 3.0, whatever the row
        // before left behind.
        powerups->protectionTime = 3.0f;
        powerups->Tick(0.0f);
        EXPECT_FLOAT_EQ(powerups->protectionTime, c.counts ? 2.5f : 3.0f)
            << c.boostA << c.distanceA << c.boostB << c.distanceB;
    }
    // With both running, the first to wind down ends.
    powerups->kind4Active = powerups->kind8Active = true;
    powerups->kind4Distance = 50.0f;
    powerups->kind8Distance = 1000.0f;
    // Boost A ends at once although 50 units are left, because boost B, still in full run, carries
    // on alone.
    powerups->Tick(0.0f);
    EXPECT_FALSE(powerups->kind4Active);
    EXPECT_TRUE(powerups->kind8Active);
}

TEST_F(RunnerPowerupStateTest, TheBoostPhaseWithBothBoostsIsBoostAsAndTheSpeedChangeTakesTheLargerAcceleration)
{
    struct Case
    {
        bool boostA;
        float distanceA;
        bool boostB;
        float distanceB;
        int32_t phase;
        float change;
    };
    // The speed lies above both saved speeds, so a boost winding down has something to slow; at
    // the saved speed the change would be 0.
    runner->speed = 15.0f;
    powerups->kind4SavedSpeed = 10.0f;
    powerups->kind8SavedSpeed = 10.0f;
    // Phase 0 is no boost, 1 a full run and 2 the wind-down, which includes exactly 100 left. The
    // phase follows A when both run, but the change follows the boost still speeding up. With A at
    // 50 and B at 1000 the phase is 2 while the change is B's +30. With A at 1000 and B at 50 it
    // is A's +20, and with both winding down the larger slows, at -30.
    const Case cases[] = {
        {false, 0.0f, false, 0.0f, 0, 0.0f},    {true, 1000.0f, false, 0.0f, 1, 20.0f},
        {false, 0.0f, true, 1000.0f, 1, 30.0f}, {true, 1000.0f, true, 1000.0f, 1, 30.0f},
        {true, 50.0f, true, 1000.0f, 2, 30.0f}, {true, 1000.0f, true, 50.0f, 1, 20.0f},
        {true, 100.0f, false, 0.0f, 2, -20.0f}, {true, 50.0f, true, 50.0f, 2, -30.0f},
    };
    for (const Case& c : cases)
    {
        powerups->kind4Active = c.boostA;
        powerups->kind4Distance = c.distanceA;
        powerups->kind8Active = c.boostB;
        powerups->kind8Distance = c.distanceB;
        EXPECT_EQ(powerups->BoostPhase(), c.phase) << c.boostA << c.distanceA << c.boostB << c.distanceB;
        EXPECT_FLOAT_EQ(powerups->BoostSpeedChange(), c.change) << c.boostA << c.distanceA << c.boostB << c.distanceB;
    }
    // Back at the saved speed the wind-down stops changing it.
    runner->speed = 10.0f;
    // Boost A remains from the last row, active with 50 left.
    powerups->kind8Active = false;
    EXPECT_FLOAT_EQ(powerups->BoostSpeedChange(), 0.0f);
    float fraction = 0.0f;
    // Boost A has 50 left against a wind-down of 100, and half is what comes back.
    EXPECT_TRUE(powerups->BoostProgress(4, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    // Kind 7 is no boost: the call returns false and also clears the fraction, so the 0.5 from the
    // call before does not linger.
    EXPECT_FALSE(powerups->BoostProgress(7, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.0f);
}

TEST_F(RunnerPowerupStateTest, OnAMidSectionAWindingDownBoostHoldsTheSmallerSavedSpeedInsteadOfSlowing)
{
    // The piece type makes the difference here: on an ordinary piece these two boosts, both
    // winding down above their saved speeds, would slow the runner by 30.
    runner->currentPiece = trackworld::MakePiece("mid", {{{0, 0, 0}, {0, 0, 10}}},
                                                 trackworld::MakeDefinition(3, 40, trackworld::MidSection));
    runner->speed = 15.0f;
    powerups->kind4Active = powerups->kind8Active = true;
    powerups->kind4Distance = powerups->kind8Distance = 50.0f;
    powerups->kind4SavedSpeed = 12.0f;
    powerups->kind8SavedSpeed = 11.0f;
    // Asking for the change also has an effect: it writes the smaller of 12 and 11 into the
    // runner's saved speed.
    EXPECT_FLOAT_EQ(powerups->BoostSpeedChange(), 0.0f);
    EXPECT_FLOAT_EQ(runner->savedSpeed, 11.0f);
}

TEST_F(RunnerPowerupStateTest, ABoostRunsOutWithItsProtectionAndTheBlinkAndMaterialsGoBack)
{
    gameworld::SetDeltaTime(0.25f);
    // Activation starts the four seconds of protection along with the 150 units.
    powerups->ActivateWithAmount(4, 150.0f);
    EXPECT_TRUE(powerups->kind4Active);
    Ticks(1, 100.0f); // into the wind-down: the protection now counts
    EXPECT_FALSE(powerups->blinking);
    Ticks(9, 0.0f); // 1.75 s left: the blink has begun
    EXPECT_TRUE(powerups->blinking);
    EXPECT_FLOAT_EQ(powerups->blinkTo, 0.25f);
    EXPECT_LT(powerups->blinkValue, 1.0f);
    // The 18 ticks of 0.25 s make 4.5 s, more than the four seconds of protection. The steps of 0
    // left the boost 50 units to run, so it is the end of the protection that stops it here.
    Ticks(8, 0.0f);
    EXPECT_FALSE(powerups->GetProtectionActive());
    EXPECT_FALSE(powerups->kind4Active);
    EXPECT_FALSE(powerups->blinking);
    // Opacity has to be back at full, or the runner would stay half transparent after the
    // protection.
    EXPECT_FLOAT_EQ(powerups->blinkFrom, 1.0f);
    EXPECT_FLOAT_EQ(Quenmoor::RunnerAnimationRequests::GetBodyAlpha(runner), 1.0f);
}

TEST_F(RunnerPowerupStateTest, TheBlinkReflectsAtItsEndsAndEasesBetweenItsValues)
{
    powerups->StartBlink(1.0f, 1.0f, 0.0f);
    // At the middle of its range the ease gives exactly a half, as a straight line would; the next
    // step is the one that shows the curve.
    EXPECT_FLOAT_EQ(powerups->AdvanceBlink(0.5f), 0.5f);
    // Past 1 it comes back to 0.75 and runs down; the ease is x - sin(2 pi x) / 2 pi.
    const float eased = 0.75f + 1.0f / 6.2831853f;
    // 0.5 + 0.75 = 1.25 reflects to a phase of 0.75. Its eased value is about 0.909, and since the
    // blink runs from 1 down to 0 the result is about 0.091.
    EXPECT_NEAR(powerups->AdvanceBlink(0.75f), 1.0f - eased, 1e-5f);
    EXPECT_FLOAT_EQ(powerups->blinkPhase, 0.75f);
    EXPECT_LT(powerups->blinkRate, 0.0f);
    // 0.75 - 1 = -0.25, which reflects to 0.25 and turns the rate positive.
    powerups->AdvanceBlink(1.0f); // below 0: reflected up again
    EXPECT_FLOAT_EQ(powerups->blinkPhase, 0.25f);
    EXPECT_GT(powerups->blinkRate, 0.0f);
    // At no protection time left the rate would be infinite.
    powerups->StopBlink();
    powerups->StartProtection(0.0f, true);
    powerups->protectionTime = 0.0f;
    // A frame of no time keeps the protection at exactly 0 during the tick instead of passing
    // below it.
    gameworld::SetDeltaTime(0.0f);
    powerups->Tick(0.0f);
    EXPECT_TRUE(std::isfinite(powerups->blinkValue));
}

TEST_F(RunnerPowerupStateTest, TheTimedPowerAndTheShieldEndWhenTheirTimeRunsOut)
{
    gameworld::SetDeltaTime(0.5f);
    powerups->ActivateWithAmount(3, 1.0f);
    // The shield goes from 1.2 to 0.2 after two ticks of half a second and to -0.3 after the
    // third, the same tick in which the timed power falls from 0 to -0.5.
    powerups->ActivateWithAmount(7, 1.2f);
    EXPECT_TRUE(powerups->HasLongTimedPowerup() == false);
    Ticks(2, 0.0f);
    EXPECT_TRUE(powerups->kind3Active); // at 0 exactly, not yet below
    EXPECT_TRUE(powerups->kind7Active);
    Ticks(1, 0.0f);
    EXPECT_FALSE(powerups->kind3Active);
    EXPECT_FALSE(powerups->kind7Active);
    EXPECT_FALSE(powerups->AnyPowerupActive());
}

TEST_F(RunnerPowerupStateTest, FinishingBoostsStopsTheOneWithLessLeftAndGivesItsSavedSpeed)
{
    // With no boost running there is no saved speed to give, so the answer is 0.
    EXPECT_FLOAT_EQ(powerups->FinishBoosts(), 0.0f);
    powerups->kind4Active = true;
    powerups->kind4Distance = 300.0f;
    powerups->kind4SavedSpeed = 12.0f;
    // A single boost is not switched off: its distance goes to 0 and its flag stays, leaving a
    // later tick to end it.
    EXPECT_FLOAT_EQ(powerups->FinishBoosts(), 12.0f);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 0.0f);
    EXPECT_TRUE(powerups->kind4Active); // it winds down

    powerups->kind4Distance = 300.0f;
    powerups->kind8Active = true;
    powerups->kind8Distance = 200.0f;
    powerups->kind8SavedSpeed = 14.0f;
    // Boost B has less left, 200 against 300, so it is switched off outright and its saved speed
    // of 14 is returned. Boost A loses its distance but stays active.
    EXPECT_FLOAT_EQ(powerups->FinishBoosts(), 14.0f);
    EXPECT_FALSE(powerups->kind8Active);
    EXPECT_FLOAT_EQ(powerups->kind4Distance, 0.0f);
}

TEST_F(RunnerPowerupStateTest, WithoutARunnerTheWakeUpLogsTheObjectsNameAndStops)
{
    // The object carries only this component, so the wake-up finds no runner. It is called by hand
    // here, and the error must name the object for the log to be of use.
    auto* lone = fakehierarchy::Make("lonely")->AddComponent<RunnerPowerupState>();
    LogLines();
    lone->Awake();
    const Lines errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("lonely"), std::string::npos) << errors[0];
    EXPECT_EQ(lone->GetRunner(), nullptr);
}

TEST_F(RunnerPowerupStateTest, ADoubleTapStartsTheStoredPowerOfALivingRunnerOnce)
{
    input->OnDoubleTap(OrvexEngine::Vector2(0, 0)); // nothing stored: nothing happens
    EXPECT_EQ(game->GetRunStats()->powerUses, 0);
    Quenmoor::PowerCatalogue::instance = zelkor::New<Quenmoor::PowerCatalogue>();
    auto* timed = zelkor::New<Quenmoor::PowerUpItem3>();
    Quenmoor::PowerCatalogue::instance->Add(21, timed);
    powerups->SetSelectedPowerId(21);
    // This only stores the power; nothing runs until a tap starts it.
    ASSERT_TRUE(powerups->ActivateSelectedPower());
    // A tap on a dead runner must neither start the power nor use it up: the same stored power
    // starts on the next tap, once the runner is running again.
    runner->state = Quenmoor::RunnerState::Dead;
    input->OnDoubleTap(OrvexEngine::Vector2(0, 0));
    EXPECT_FALSE(powerups->SelectedPowerActive());
    runner->state = Quenmoor::RunnerState::Running;
    input->OnDoubleTap(OrvexEngine::Vector2(0, 0));
    input->OnDoubleTap(OrvexEngine::Vector2(0, 0)); // running already: counted once
    EXPECT_TRUE(powerups->SelectedPowerActive());
    EXPECT_TRUE(powerups->kind3Active);
    EXPECT_EQ(game->GetRunStats()->powerUses, 1);
}

TEST_F(RunnerPowerupStateTest, TheSelectedPowerComesFromTheCatalogueStartsOnceAndEndsWhenItsCheckFails)
{
    // Activation needs a catalogue, then a selected id, and each refusal here lacks one of them.
    EXPECT_FALSE(powerups->ActivateSelectedPower()); // no catalogue
    Quenmoor::PowerCatalogue::instance = zelkor::New<Quenmoor::PowerCatalogue>();
    EXPECT_FALSE(powerups->ActivateSelectedPower()); // no id
    auto* timed = zelkor::New<Quenmoor::PowerUpItem3>();
    Quenmoor::PowerCatalogue::instance->Add(21, timed);
    powerups->SetSelectedPowerId(21);
    EXPECT_EQ(powerups->SelectedPowerIcon(), timed->iconName);
    ASSERT_TRUE(powerups->ActivateSelectedPower());
    EXPECT_EQ(powerups->selectedPower, timed);
    // Activation alone only stored the power. This update starts it, which sets kind 3 running and
    // counts one use.
    EXPECT_TRUE(powerups->UpdateSelectedPower());
    EXPECT_TRUE(powerups->SelectedPowerActive());
    EXPECT_TRUE(powerups->kind3Active);
    EXPECT_EQ(game->GetRunStats()->powerUses, 1);
    EXPECT_FALSE(powerups->ActivateSelectedPower()); // running

    // While it runs the HUD's indicator goes fast; near its end slower.
    gameworld::SetDeltaTime(0.5f);
    powerups->Tick(0.0f);
    EXPECT_EQ(Seen("RunHud.SetGlowPulseSpeed").back(), "RunHud.SetGlowPulseSpeed 1");
    // The tick that follows takes this to 0.5, close enough to the end for the indicator's value
    // to change from 1 to 2.
    powerups->kind3Time = 1.0f;
    powerups->Tick(0.0f);
    EXPECT_EQ(Seen("RunHud.SetGlowPulseSpeed").back(), "RunHud.SetGlowPulseSpeed 2");
    // The first tick brings the time from 0.5 to exactly 0, which does not end it yet; the second
    // takes it below. The selected power's check then fails, so the selection is cleared, the
    // meter shows empty and the glow fades out once.
    Ticks(2, 0.0f); // the timed power ends: so does the selected one
    EXPECT_EQ(powerups->selectedPower, nullptr);
    EXPECT_EQ(Seen("RunHud.SetPowerFill").back(), "RunHud.SetPowerFill 0");
    EXPECT_EQ(Seen("RunHud.FadeOutGlow").size(), 1u);
}

} // namespace
