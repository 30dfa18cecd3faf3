// The run trace's line: its numbers, the names of the controller's and the
// runner's states and of the piece.
#include "Game/Flow/RunTrace.h"

#include "Game/Runner/RunnerController.h"
#include "Tests/Game/Flow/FlowWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::RunTrace;

// The flow fixture is needed for game, whose state objects StateName tells apart. The other
// functions tested here work on plain values.
class RunTraceTest : public flowworld::FlowTest
{
};

TEST_F(RunTraceTest, TheLineHoldsTheSecondTheStatesAndTheNumbersToThreeDecimals)
{
    // Numbers are padded to three decimals, so 41.25 is written as 41.250. Anything that reads
    // these lines depends on the exact wording and order.
    EXPECT_EQ(RunTrace::FormatLine(7, "Running", 41.25f, 10.0f, 3, "Straight", "Running"),
              "Game second 7: state Running, distance 41.250, speed 10.000, piece 3 Straight, runner Running");
    // Before the runner stands on a piece, and before there is a runner.
    EXPECT_EQ(RunTrace::FormatLine(1, "None", 0.0f, 0.0f, 0, "", "None"),
              "Game second 1: state None, distance 0.000, speed 0.000, piece 0 -, runner None");
    // The decimals are rounded, not cut: 45.6666 becomes 45.667, and 9.9996 carries over to
    // 10.000.
    EXPECT_EQ(RunTrace::FormatLine(12, "Dying", 45.6666f, 9.9996f, 4, "TurnA", "Dead"),
              "Game second 12: state Dying, distance 45.667, speed 10.000, piece 4 TurnA, runner Dead");
}

TEST_F(RunTraceTest, APieceIsNamedAfterItsPrefab)
{
    EXPECT_EQ(RunTrace::PieceName("Straight(Clone)"), "Straight");
    // Cloning a clone adds the suffix again, so it is removed until none is left at the end.
    EXPECT_EQ(RunTrace::PieceName("TurnA(Clone)(Clone)"), "TurnA");
    EXPECT_EQ(RunTrace::PieceName("Blocker"), "Blocker");
    // A name that is nothing but the suffix leaves an empty string, which FormatLine prints as
    // "-".
    EXPECT_EQ(RunTrace::PieceName("(Clone)"), "");
}

TEST_F(RunTraceTest, EveryStateOfTheControllerHasItsName)
{
    EXPECT_STREQ(RunTrace::StateName(nullptr), "None");
    // A controller that has not entered one of its states gives the same name as no controller at
    // all.
    EXPECT_STREQ(RunTrace::StateName(game), "None");
    const std::pair<Quenmoor::QMGameRunner::GameState*, const char*> cases[] = {
        {game->readyState, "Ready"},         {game->introState, "Intro"},         {game->titleState, "Title"},
        {game->runStartState, "RunStart"},   {game->runningState, "Running"},     {game->dyingState, "Dying"},
        {game->countdownState, "Countdown"}, {game->resurrectState, "Resurrect"},
    };
    for (const auto& [state, name] : cases)
    {
        // The state is assigned directly, so no transition runs and the check rests on the state
        // object alone.
        game->currentState = state;
        EXPECT_STREQ(RunTrace::StateName(game), name);
    }
}

TEST_F(RunTraceTest, EveryStateOfTheRunnerHasItsName)
{
    using Quenmoor::RunnerState;
    const std::pair<RunnerState, const char*> cases[] = {
        {RunnerState::Running, "Running"},
        {RunnerState::Dead, "Dead"},
        {RunnerState::PropRide, "PropRide"},
        {RunnerState::TiltRide, "TiltRide"},
        {RunnerState::SurfaceRide, "SurfaceRide"},
        {RunnerState::Falling, "Falling"},
        {RunnerState::SurfaceFollowRide, "SurfaceFollowRide"},
        {RunnerState::RollRide, "RollRide"},
    };
    for (const auto& [state, name] : cases)
        EXPECT_STREQ(RunTrace::RunnerStateName(static_cast<int32_t>(state)), name);
    // Numbers on either side of the known states give a name too, so the trace can print whatever
    // value it is handed.
    EXPECT_STREQ(RunTrace::RunnerStateName(8), "None");
    EXPECT_STREQ(RunTrace::RunnerStateName(-1), "None");
}

} // namespace
