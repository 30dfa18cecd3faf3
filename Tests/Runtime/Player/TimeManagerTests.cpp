/*
 * Drives one time manager through platform times chosen by the tests and checks what the free
 * clock functions report. A test sets PlatformNow, calls Update for a frame, then may call
 * StepFixedTime until it answers false. The frame clock and the fixed clock belong to the manager,
 * which the free functions reach through its slot; the last tests swap or empty that slot.
 * ResetAtZero uses up the nominal frames and the first fixed step, so that a test starts with
 * measured time.
 */
#include "Runtime/Player/TimeManager.h"

#include "Runtime/Player/InputManager.h"

#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"

#include <cmath>
#include <limits>

using namespace playertest;

namespace
{
class TimeManagerTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        ManagerTest::SetUp();
        time = &Create<TimeManager>(kTimeManager);
    }

    // Goes through the stored form instead of the setters, so that values SetTimeScale would
    // refuse, such as infinity or NaN, can be put in too.
    void Settings(float fixedTimestep, float maximumTimestep, float timeScale)
    {
        Bytes bytes = ByteBuilder().F32(fixedTimestep).F32(maximumTimestep).F32(timeScale).bytes;
        ASSERT_EQ(ReadEntry(*time, bytes), bytes.size());
        time->WakeAfterLoad(kAwakeMadeInCode);
    }

    // Reset with the two frames after it behind (at scale 0, so the frame
    // clock stays at 0 and its origin at platform time 0), the first fixed
    // step taken.
    void ResetAtZero()
    {
        const float scale = time->GetTimeScale();
        PlatformNow() = 0.0;
        time->ResetTime();
        time->SetTimeScale(0.0f);
        time->Update();
        time->Update();
        // The first step after a reset succeeds without moving the clock; at scale 0 the second
        // answers false, which ends the loop.
        while (time->StepFixedTime())
        {
        }
        time->SetTimeScale(scale);
    }

    void FrameAt(double platformTime)
    {
        PlatformNow() = platformTime;
        time->Update();
    }

    TimeManager* time = nullptr;
};

TEST_F(TimeManagerTest, ResetGivesTheDefaultSettingsAndTheFirstFramesAfterItAreNominal)
{
    EXPECT_EQ(time->GetFixedTimestep(), 0.02f);
    EXPECT_EQ(time->GetMaximumTimestep(), 0.33333334f);
    EXPECT_EQ(time->GetTimeScale(), 1.0f);
    // The second frame gives 0.02 at scale 1 and 0.04 at scale 2, so ResetTime must leave the time
    // scale as it finds it.
    for (float scale : {1.0f, 2.0f})
    {
        time->SetTimeScale(scale);
        PlatformNow() = 5.0;
        time->ResetTime();
        // The first frame stays at time 0 and reports 0.02 even at scale 2; the second advances by
        // 0.02 times the scale. Neither uses the second that passed on the platform.
        FrameAt(6.0);
        EXPECT_EQ(GetCurTime(), 0.0);
        EXPECT_EQ(GetDeltaTime(), 0.02f);
        FrameAt(7.0);
        EXPECT_EQ(GetCurTime(), double(0.02f * scale)) << scale;
        EXPECT_EQ(GetSmoothDeltaTime(), float(GetCurTime())) << "the smoothing restarts after the nominal frame";
        FrameAt(7.1);
        EXPECT_NEAR(GetCurTime(), double(0.02f * scale) + 0.1 * scale, 1e-6) << "measured time from then on";
        EXPECT_EQ(GetFrameCount(), 3);
        EXPECT_EQ(GetRenderFrameCount(), 3);
        EXPECT_EQ(GetTimeSinceLevelLoad(), GetCurTime());
        EXPECT_NEAR(GetUnscaledTime(), 2.1, 1e-12);
        EXPECT_NEAR(GetUnscaledDeltaTime(), 0.1, 1e-12);
        EXPECT_NEAR(time->SecondsSinceStart(), 2.1, 1e-12);
    }
}

TEST_F(TimeManagerTest, ALongFrameIsClampedAndTheLostTimeIsNotMadeUp)
{
    for (float scale : {1.0f, 2.0f})
    {
        time->SetTimeScale(scale);
        ResetAtZero();
        FrameAt(1.0);
        // One second exceeds the maximum timestep, so the clock moves by about 0.333 at scale 1
        // and 0.667 at scale 2. The next frame, 0.01 later, adds just 0.01 times the scale.
        const double clamped = double(0.33333334f * scale);
        EXPECT_EQ(GetCurTime(), clamped) << scale;
        FrameAt(1.01);
        EXPECT_NEAR(GetCurTime(), clamped + 0.01 * scale, 1e-6) << scale;
    }
    time->SetTimeScale(1.0f);
    ResetAtZero();
    FrameAt(0.125);
    FrameAt(0.25);
    EXPECT_EQ(GetCurTime(), 0.25) << "at scale 1 the clock is platform time minus its origin";
}

TEST_F(TimeManagerTest, AClockThatStandsStillStillAdvancesByTheSmallestStep)
{
    ResetAtZero();
    // Exactly the single-precision 1e-5 widened: not below it.
    const double threshold = 9.999999747378752e-6;
    ASSERT_EQ(double(1e-5f), threshold);
    FrameAt(threshold);
    EXPECT_EQ(GetCurTime(), threshold);
    // Only 5e-6 has passed, less than the smallest step, so the clock moves by 1e-5f instead.
    FrameAt(threshold + 5e-6);
    EXPECT_EQ(GetCurTime(), threshold + double(1e-5f));
    const double before = GetCurTime();
    FrameAt(0.0);
    EXPECT_EQ(GetCurTime(), before + double(1e-5f)) << "a clock running backwards too";
    EXPECT_EQ(time->GetFrameClock().inverseDeltaTime, 1.0f);
    EXPECT_EQ(InverseDeltaTime(0.5f), 2.0f);
    // The true inverse would be about 100000; a step this small answers 1, as a zero step does.
    EXPECT_EQ(InverseDeltaTime(1e-5f), 1.0f);
}

TEST_F(TimeManagerTest, FixedStepsRunUntilTheyWouldPassTheFrameClock)
{
    // The maximum of 10 keeps the jump from 0.25 to 1.0 from being clamped, and steps of 0.25 are
    // exact in binary, so the times can be compared for equality.
    Settings(0.25f, 10.0f, 1.0f);
    ResetAtZero();
    FrameAt(0.25);
    ASSERT_TRUE(time->StepFixedTime());
    ASSERT_FALSE(time->StepFixedTime());
    ASSERT_EQ(GetFixedClockTime(), 0.25);
    FrameAt(1.0);
    // During a step the current time is the fixed clock's. The step landing exactly on the frame
    // time of 1.0 still runs; the next would reach 1.25 and is refused, which turns the current
    // time back to the frame clock.
    for (double expected : {0.5, 0.75, 1.0})
    {
        ASSERT_TRUE(time->StepFixedTime());
        EXPECT_EQ(GetCurTime(), expected);
        EXPECT_EQ(GetDeltaTime(), 0.25f);
        EXPECT_TRUE(IsInFixedStep());
    }
    EXPECT_FALSE(time->StepFixedTime());
    EXPECT_FALSE(IsInFixedStep());
    EXPECT_EQ(GetCurTime(), 1.0);
    EXPECT_EQ(GetFrameClockTime(), 1.0);
}

TEST_F(TimeManagerTest, TheFirstFixedStepAfterAResetKeepsTheClockAndScaleZeroRunsNoOther)
{
    time->SetTimeScale(0.0f);
    time->ResetTime();
    FrameAt(1.0);
    FrameAt(2.0);
    // Answers true with the fixed clock still at 0, so one fixed step runs before any scaled time
    // has passed.
    EXPECT_TRUE(time->StepFixedTime());
    EXPECT_EQ(GetFixedClockTime(), 0.0);
    EXPECT_FALSE(time->StepFixedTime());
    for (double now : {3.0, 4.0})
    {
        FrameAt(now);
        EXPECT_EQ(GetCurTime(), 0.0);
        EXPECT_EQ(GetDeltaTime(), 0.0f);
        EXPECT_EQ(time->GetFrameClock().inverseDeltaTime, 1.0f);
        EXPECT_FALSE(time->StepFixedTime());
    }
}

TEST_F(TimeManagerTest, APauseMakesTheNextFrameNominal)
{
    ResetAtZero();
    FrameAt(0.1);
    time->MarkFirstFrameAfterPause();
    // The 59.9 seconds away count as one step of 0.02, taking 0.1 to 0.12. The frame at 60.05 is
    // measured again and adds 0.05, giving 0.17.
    FrameAt(60.0);
    EXPECT_NEAR(GetCurTime(), 0.1 + double(0.02f), 1e-12);
    EXPECT_EQ(time->GetFrameClock().smoothingWeight, 0.0f);
    FrameAt(60.05);
    EXPECT_NEAR(GetCurTime(), 0.17, 1e-6);
}

TEST_F(TimeManagerTest, TheTimeScaleStaysBetween0And100)
{
    ConsoleCapture console;
    for (float accepted : {100.0f, 0.0f, 0.5f})
    {
        time->SetTimeScale(accepted);
        EXPECT_EQ(GetTimeScale(), accepted);
    }
    // A refused value leaves the last accepted one, 0.5, in place and prints one message. NaN must
    // be refused too, although it compares false against both bounds.
    for (float refused : {100.5f, -0.1f, std::numeric_limits<float>::quiet_NaN()})
    {
        time->SetTimeScale(refused);
        EXPECT_EQ(GetTimeScale(), 0.5f) << refused;
    }
    EXPECT_EQ(console.CountOf("Time.timeScale is out of range. Needs to be between 0 and 100."), 3u);
}

TEST_F(TimeManagerTest, TheConsistencyCheckClampsStoredSettings)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float fixed, maximum, scale;
        float fixedAfter, maximumAfter, scaleAfter;
    };
    // The fixed timestep is clamped to 0.0001 through 10, and the maximum is raised to at least
    // that result: 50 with 0.5 gives 10 and 10. The maximum has no upper bound, so infinity stays.
    // NaN becomes the lower bound for the timesteps but 1 for the scale.
    for (const Case& c : {Case{0.0f, 0.5f, 1.0f, 0.0001f, 0.5f, 1.0f}, Case{50.0f, 0.5f, 1.0f, 10.0f, 10.0f, 1.0f},
                          Case{0.02f, 0.01f, 2.0f, 0.02f, 0.02f, 2.0f}, Case{nan, nan, nan, 0.0001f, 0.0001f, 1.0f},
                          Case{inf, 0.5f, inf, 10.0f, 10.0f, 100.0f}, Case{-inf, inf, -inf, 0.0001f, inf, 0.0f},
                          Case{0.02f, 0.5f, 1e38f, 0.02f, 0.5f, 100.0f}})
    {
        Settings(c.fixed, c.maximum, c.scale);
        time->CheckConsistency();
        EXPECT_EQ(GetFixedDeltaTime(), c.fixedAfter) << c.fixed;
        EXPECT_EQ(time->GetMaximumTimestep(), c.maximumAfter) << c.fixed;
        EXPECT_EQ(GetTimeScale(), c.scaleAfter) << c.fixed;
    }
}

TEST_F(TimeManagerTest, TheStoredFormIsThreeFloatsInOrder)
{
    EXPECT_EQ(TreeOf(*time), (std::vector<std::string>{
                                 "0 Base TimeManager 12 0x0 v1", "1 Fixed Timestep float 4 0x800 v1",
                                 "1 Maximum Allowed Timestep float 4 0x800 v1", "1 m_TimeScale float 4 0x800 v1"}));
    for (const ByteOrderCase& order : kByteOrderCases)
    {
        Bytes bytes = ByteBuilder(order.bigEndian).F32(0.5f).F32(2.0f).F32(3.0f).bytes;
        ASSERT_EQ(order.read(*time, bytes, 0), bytes.size()) << order.name;
        time->WakeAfterLoad(kAwakeMadeInCode);
        EXPECT_EQ(GetFixedDeltaTime(), 0.5f);
        EXPECT_EQ(time->GetMaximumTimestep(), 2.0f);
        EXPECT_EQ(GetTimeScale(), 3.0f);
        EXPECT_EQ(time->GetFixedClock().inverseDeltaTime, 2.0f);
        EXPECT_EQ(time->GetFixedClock().smoothDeltaTime, 0.5f);
    }
    Bytes expected = ByteBuilder().F32(0.5f).F32(2.0f).F32(3.0f).bytes;
    EXPECT_EQ(HexOf(WriteEntry(*time)), HexOf(expected));
    // Four bytes where twelve are needed: the read answers size_t(-1), not a partial count.
    Bytes shortData = ByteBuilder().F32(0.5f).bytes;
    EXPECT_EQ(ReadEntry(*time, shortData), size_t(-1));
}

// The clock keeps the slot's checked manager between reads; every change of
// the slot must reach the next read.
TEST_F(TimeManagerTest, TheClockFollowsTheSlotAsItsManagerIsReplacedClearedOrDestroyed)
{
    FrameAt(1.0);
    ASSERT_EQ(GetTimeManager(), time);
    EXPECT_EQ(GetFrameCount(), 1);

    auto* second = static_cast<TimeManager*>(CreateGameManager(TimeManager::kClassID));
    ASSERT_NE(second, nullptr);
    SetGameManager(kTimeManager, second);
    EXPECT_EQ(GetTimeManager(), second);
    EXPECT_EQ(GetFrameCount(), 0) << "the new manager's clock";

    GameManager* input = CreateGameManager(kClassIDInputManager);
    ASSERT_NE(input, nullptr);
    // The slot takes a manager of another class, so the class has to be checked on reading; an
    // input manager here counts as no time manager.
    SetGameManager(kTimeManager, input);
    EXPECT_EQ(GetTimeManager(), nullptr) << "a manager of another class";
    EXPECT_EQ(GetUnscaledDeltaTime(), 0.0);

    SetGameManager(kTimeManager, nullptr);
    EXPECT_EQ(GetTimeManager(), nullptr);
    // The clock state belongs to the manager, not the slot, so putting the first one back brings
    // back its frame count of 1.
    SetGameManager(kTimeManager, time);
    EXPECT_EQ(GetTimeManager(), time);
    EXPECT_EQ(GetFrameCount(), 1);

    DestroyOneObject(time);
    time = nullptr;
    EXPECT_EQ(GetTimeManager(), nullptr) << "a destroyed manager leaves its slot";
    EXPECT_EQ(GetCurTime(), 0.0);
    DestroyOneObject(second);
    DestroyOneObject(input);
}

TEST(TimeManagerAbsent, EveryClockReadsZero)
{
    EXPECT_EQ(GetTimeManager(), nullptr);
    EXPECT_EQ(GetCurTime(), 0.0);
    EXPECT_EQ(GetFixedClockTime(), 0.0);
    EXPECT_EQ(GetFrameClockTime(), 0.0);
    EXPECT_EQ(GetFrameCount(), 0);
    EXPECT_FALSE(IsInFixedStep());
    EXPECT_EQ(GetDeltaTime(), 0.0f);
}
} // namespace
