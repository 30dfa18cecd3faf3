/*
 * Checks the script random generator and the script time values against worked numbers.
 * RandomState is first tested alone, with states prepared so that the next draw is known. The
 * script-facing Random functions are then compared with a second generator that makes the same
 * draws in the same order. The time tests replace the platform clock with a variable, so elapsed
 * time is set by the test and does not depend on real time.
 */
#include "BridgeTestSupport.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Zelkor/TimeRandomBindings.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Time.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace
{
using OrvexEngine::Random;
using OrvexEngine::Time;

const char* const kScaleError = "Time.timeScale is out of range. Needs to be between 0 and 100.";

// The clock that PlatformNow reports. It is static and outlives a test, so the fixture sets it
// back to 0 each time.
double s_Now = 0.0;
double PlatformNow()
{
    return s_Now;
}

// A generator whose next draw gives exactly the wanted word: with x = 0
// the step leaves w ^ (w >> 19), which v ^ (v >> 19) undoes.
RandomState StateDrawing(uint32_t next)
{
    // One round is enough to undo the shift: applying it twice leaves next ^ (next >> 38), and a
    // shift of 38 places empties a 32-bit word.
    return RandomState{0, 0, 0, next ^ (next >> 19)};
}

TEST(RandomState, SeedingWrapsInUnsignedArithmetic)
{
    struct Case
    {
        uint32_t seed;
        RandomState expected;
    };
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32. From seed 0 this gives
    // 0, 1, 1812433254, 1900727103. The other rows write the same chain multiplied out, with the
    // powers of the factor already reduced.
    const Case cases[] = {
        {0, {0, 1, 1812433254u, 1900727103u}},
        {1, {1, 1812433254u, 1812433254u * 1812433253u + 1u, 1u * 1790253981u + 1900727103u}},
        // -1 as unsigned: the products wrap.
        {0xFFFFFFFFu,
         {0xFFFFFFFFu, 0xFFFFFFFFu * 1812433253u + 1u, 0xFFFFFFFFu * 88293849u + 1812433254u,
          0xFFFFFFFFu * 1790253981u + 1900727103u}},
    };
    for (const Case& c : cases)
    {
        RandomState state{};
        state.Seed(c.seed);
        EXPECT_EQ(state.x, c.expected.x) << c.seed;
        EXPECT_EQ(state.y, c.expected.y) << c.seed;
        EXPECT_EQ(state.z, c.expected.z) << c.seed;
        EXPECT_EQ(state.w, c.expected.w) << c.seed;
    }
}

TEST(RandomState, StepIsXorshift128)
{
    RandomState state{};
    state.Seed(0);
    // t = 0; w = w ^ (w >> 19).
    const uint32_t first = 1900727103u ^ (1900727103u >> 19);
    EXPECT_EQ(state.Next(), first);
    // The three older words move down one place on each step, so y, z and w of the seeded state
    // are now x, y and z.
    EXPECT_EQ(state.x, 1u);
    EXPECT_EQ(state.y, 1812433254u);
    EXPECT_EQ(state.z, 1900727103u);
    // t = 1 ^ (1 << 11) = 0x801, t ^= t >> 8 = 0x809.
    EXPECT_EQ(state.Next(), first ^ (first >> 19) ^ 0x809u);
}

TEST(RandomState, FloatDrawsReachBothEnds)
{
    struct Case
    {
        uint32_t next;
        float value;
    };
    // This is the float just above 2^-23. With exactly 2^-23 the largest draw, 0x7FFFFF, would
    // give a value just below 1; with this step the product rounds to 1.0.
    const float step = std::bit_cast<float>(0x34000001u);
    // Only the low 23 bits count.
    const Case cases[] = {
        {0, 0.0f}, {0x7FFFFF, 1.0f}, {0x400000, 0x400000 * step}, {0xFF800000u, 0.0f}, {0xFFFFFFFFu, 1.0f}};
    for (const Case& c : cases)
    {
        RandomState state = StateDrawing(c.next);
        EXPECT_EQ(state.NextFloat(), c.value) << c.next;
    }

    // The draw weights min, not max: the result is t * min + (1 - t) * max, so a larger draw moves
    // towards min.
    RandomState ends = StateDrawing(0);
    EXPECT_EQ(ends.Range(2.0f, 5.0f), 5.0f); // t = 0 gives max
    ends = StateDrawing(0x7FFFFF);
    EXPECT_EQ(ends.Range(2.0f, 5.0f), 2.0f); // t = 1 gives min
    ends = StateDrawing(0x400000);
    // Equal bounds must give that value back exactly, without a rounding error from the two
    // weights.
    EXPECT_EQ(ends.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomState, IntegerRanges)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case
    {
        int32_t min, max;
        uint32_t next;
        int32_t result;
    };
    // The offset is the draw modulo the distance between the bounds, added to min or, for reversed
    // bounds, subtracted from it. For example 13 % 10 = 3 gives 0 + 3, 9 % 10 = 9 gives 10 - 9 =
    // 1, and 19 % 10 = 9 gives -5 + 9 = 4.
    const Case cases[] = {
        {0, 10, 13, 3},
        {0, 1, 12345, 0},
        {10, 0, 0, 10}, // min reachable
        {10, 0, 9, 1},  // max not
        {-5, 5, 19, 4},
        // Bounds whose difference does not fit a signed int: the sums wrap.
        {kMin, kMax, 0xFFFFFFFEu, kMax - 1},
        {kMax, kMin, 0xFFFFFFFEu, kMin + 1},
    };
    for (const Case& c : cases)
    {
        RandomState state = StateDrawing(c.next);
        EXPECT_EQ(state.RangeInt(c.min, c.max), c.result) << c.min << ".." << c.max;
    }
    // Equal bounds draw nothing.
    RandomState state{};
    state.Seed(7);
    // Copied before the call, so a hidden step would show as a change in x or w.
    const RandomState before = state;
    EXPECT_EQ(state.RangeInt(5, 5), 5);
    EXPECT_EQ(state.x, before.x);
    EXPECT_EQ(state.w, before.w);

    state.Seed(7);
    // With the bounds reversed the range is 1 to 10: the first bound is included and the second is
    // not.
    for (int i = 0; i < 200; ++i)
    {
        const int32_t value = state.RangeInt(10, 0);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 10);
    }
}

TEST(RandomBindings, ScriptsDrawFromTheGlobalGenerator)
{
    Random::set_seed(0);
    // A reference to the live generator and not a copy, so it shows the effect of set_seed
    // directly.
    const RandomState& global = GetScriptRandomState();
    EXPECT_EQ(global.y, 1u);
    EXPECT_EQ(global.w, 1900727103u);

    // A twin of the global generator. Each Random call that draws needs a matching call here in
    // the same order, or every later comparison is off by one draw.
    RandomState expected{};
    expected.Seed(0);
    EXPECT_EQ(Random::get_value(), expected.NextFloat());
    EXPECT_EQ(Random::Range(1.0f, 2.0f), expected.Range(1.0f, 2.0f));
    EXPECT_EQ(Random::Range(3, 9), expected.RangeInt(3, 9));
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::get_value(), expected.NextFloat()); // the equal bounds drew nothing

    // The same seed and calls give the same values.
    Random::set_seed(-12);
    const float a = Random::get_value();
    const int32_t b = Random::Range(-100, 100);
    Random::set_seed(-12);
    EXPECT_EQ(Random::get_value(), a);
    EXPECT_EQ(Random::Range(-100, 100), b);
}

class TimeBindingTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Set before the source is installed, so the first reading of the clock is already 0.
        s_Now = 0.0;
        SetTimeSinceStartupSource(&PlatformNow);
    }
    void TearDown() override
    {
        // The source is a global function pointer; clearing it stops later tests from reading this
        // frozen clock.
        SetTimeSinceStartupSource(nullptr);
        BridgeTest::TearDown();
    }
};

TEST_F(TimeBindingTest, ReadsTheTimeManager)
{
    // Without a time manager everything reads 0 and the setter does nothing.
    Time::set_timeScale(2.0f);
    EXPECT_EQ(Time::get_timeScale(), 0.0f);
    EXPECT_EQ(Time::get_frameCount(), 0);
    EXPECT_EQ(Time::get_realtimeSinceStartup(), 0.0f);

    // Created by hand, because the checks above need the state without a manager. Script reads see
    // it only after SetGameManager.
    auto* time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
    ASSERT_NE(time, nullptr);
    SetGameManager(kTimeManager, time);
    time->ResetTime();
    // Two updates at different times, 0.02 and 0.05, leave a last frame that is longer than zero.
    s_Now = 0.02;
    time->Update();
    s_Now = 0.05;
    time->Update();

    EXPECT_EQ(Time::get_time(), static_cast<float>(GetCurTime()));
    EXPECT_EQ(Time::get_deltaTime(), GetDeltaTime());
    EXPECT_EQ(Time::get_unscaledTime(), static_cast<float>(time->GetUnscaledTime()));
    EXPECT_EQ(Time::get_unscaledDeltaTime(), static_cast<float>(time->GetUnscaledDeltaTime()));
    EXPECT_EQ(Time::get_fixedDeltaTime(), time->GetFixedTimestep());
    EXPECT_EQ(Time::get_smoothDeltaTime(), GetSmoothDeltaTime());
    EXPECT_EQ(Time::get_frameCount(), time->GetFrameCount());
    // Without this, the comparisons above could pass with both sides at 0.
    EXPECT_GT(Time::get_deltaTime(), 0.0f);
    // Moves the clock without an Update: the time since startup follows the clock itself, not the
    // last frame.
    s_Now = 7.5;
    EXPECT_EQ(Time::get_realtimeSinceStartup(), static_cast<float>(time->SecondsSinceStart()));
}

TEST_F(TimeBindingTest, TimeScaleOutOfRangeIsLoggedAndKept)
{
    auto* time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
    ASSERT_NE(time, nullptr);
    SetGameManager(kTimeManager, time);
    struct Case
    {
        float value;
        float kept;
        bool logged;
    };
    // The rows depend on their order, since all run on one manager: a refused value leaves the
    // last accepted one. So 101, 150 and -1 keep 0.5, while NaN, coming after 100, keeps 100. Both
    // limits, 0 and 100, are accepted.
    const Case cases[] = {
        {0.5f, 0.5f, false}, {101.0f, 0.5f, true},    {150.0f, 0.5f, true},          {-1.0f, 0.5f, true},
        {0.0f, 0.0f, false}, {100.0f, 100.0f, false}, {std::nanf(""), 100.0f, true},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        Time::set_timeScale(c.value);
        EXPECT_EQ(Time::get_timeScale(), c.kept) << c.value;
        EXPECT_EQ(console.Text().find(kScaleError) != std::string::npos, c.logged) << c.value;
    }
}

TEST_F(TimeBindingTest, DownloadEstimate)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double now;
        uint64_t received, expected;
        double start;
        double seconds;
    };
    // The estimate is the missing bytes divided by the average rate since start, with an elapsed
    // time of at least 0.1 s. In the fifth row 100 bytes in 0.1 s make 1000 bytes/s, so the other
    // 100 take 0.1 s.
    const Case cases[] = {
        {10.0, 0, 1000, 5.0, inf},    // nothing received yet
        {10.0, 1000, 1000, 5.0, 0.0}, // all there
        {10.0, 1200, 1000, 5.0, 0.0}, // more than expected
        {10.0, 250, 1000, 5.0, 15.0}, // 50 bytes/s, 750 left
        {5.05, 100, 200, 5.0, 0.1},   // 0.05 s counts as 0.1 s
        {4.0, 100, 200, 5.0, 0.1},    // a start in the future as well
    };
    for (const Case& c : cases)
    {
        s_Now = c.now;
        EXPECT_DOUBLE_EQ(EstimateRemainingDownloadTime(c.received, c.expected, c.start), c.seconds)
            << c.received << "/" << c.expected << " at " << c.now;
    }
    s_Now = 10.0;
    // With nothing received and nothing expected there is no rate to judge by, and the result is
    // NaN, not 0 or infinity. NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(EstimateRemainingDownloadTime(0, 0, 5.0)));
}

} // namespace
