/*
 * Checks how a seeded random source picks its seed when none is given, and how its draws behave
 * once the seed is known. The fixture replaces the clock, and the first test adds acceleration
 * readings by hand, so the expected seed is known to the digit. The other tests pass a seed and
 * look at bounds, repeatability and the draws that throw. The tick count is shared file state and
 * must be set before a source is made.
 */
#include "Game/Services/Core/SeededRandom.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Random.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Zelkor/InputBindings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using Dravik::SeededRandom;

namespace
{
int64_t g_Ticks = 0;
int64_t ClockTicks()
{
    return g_Ticks;
}
int64_t NoOffset(int64_t)
{
    return 0;
}

class SeededRandomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The real accelerometer call, fed by the sensor stand-in.
        RegisterInputBindings();
        System::DateTime::SetClock(&ClockTicks, &NoOffset);
    }
    void TearDown() override
    {
        // Readings and clock belong to the process, so leftovers would reach the next test.
        ClearAccelerationEvents();
        System::DateTime::SetClock(nullptr, nullptr);
    }
};

// Adds to earlier readings without clearing them, so the expectations hold only if the newest
// reading decides. y and z stay at 0.25 and -1, yet x = 0 falls back to the clock, so x alone
// makes the seed.
int32_t SeedFromAcceleration(float x)
{
    AddAccelerationEvent(x, 0.25f, -1.0f, 1.0);
    return zelkor::New<SeededRandom>()->seed;
}
} // namespace

TEST_F(SeededRandomTest, TheAccelerometerSeedsAndTheClockStandsInAtRest)
{
    g_Ticks = 638000000000012345; // ends in 00012345
    // The reading is scaled by 2^31: 0.5 gives 1073741824. 1.0 would give 2147483648, one more
    // than an int32_t holds, so it stops at the maximum, while -1.0 lands exactly on the minimum.
    EXPECT_EQ(SeedFromAcceleration(0.5f), 1073741824);
    EXPECT_EQ(SeedFromAcceleration(1.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SeedFromAcceleration(3.5f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(SeedFromAcceleration(-1.0f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(SeedFromAcceleration(0.0f), 12345);
    // A reading too small to reach 1 after scaling is at rest too.
    EXPECT_EQ(SeedFromAcceleration(1.0e-10f), 12345);
    // The low eight digits of the ticks become the seed, and 99999999 is the largest value they
    // can hold.
    g_Ticks = 638000000099999999;
    EXPECT_EQ(SeedFromAcceleration(0.0f), 99999999);

    // The generator runs the sequence of the seed it was given.
    AddAccelerationEvent(0.5f, 0.0f, 0.0f, 1.0);
    auto* seeded = zelkor::New<SeededRandom>();
    auto* reference = zelkor::New<System::Random>(1073741824);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(seeded->Range(0, 1000), reference->Next(1000));
}

TEST_F(SeededRandomTest, DrawsAndRanges)
{
    auto* random = zelkor::New<SeededRandom>(42);
    EXPECT_EQ(random->seed, 42);
    Dravik::IRandomSource* source = random;
    for (int i = 0; i < 2000; ++i)
    {
        const float unit = random->Value();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LE(unit, 1.0f);
        const float between = source->Range(2.0f, 4.0f);
        EXPECT_GE(between, 2.0f);
        EXPECT_LE(between, 4.0f);
        const int32_t lane = source->Range(-1, 2);
        EXPECT_GE(lane, -1);
        EXPECT_LT(lane, 2);
    }
    // Equal bounds are legal and return that bound; a minimum above the maximum throws.
    EXPECT_EQ(random->Range(3, 3), 3);
    EXPECT_EQ(random->Range(5.0f, 5.0f), 5.0f);
    EXPECT_THROW(random->Range(4, 3), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // The widest range draws instead of wrapping into a refusal.
    EXPECT_NO_THROW(random->Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));

    // Two sources of one seed agree draw for draw, through either member.
    auto* twin = zelkor::New<SeededRandom>(42);
    auto* other = zelkor::New<SeededRandom>(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(static_cast<Dravik::IRandomSource*>(twin)->Range(0, 100), other->Range(0, 100));
}

TEST_F(SeededRandomTest, TheShapeDrawsAreNotOffered)
{
    Dravik::IRandomSource* source = zelkor::New<SeededRandom>(1);
    EXPECT_THROW(source->InsideUnitCircle(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(source->InsideUnitSphere(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(source->OnUnitSphere(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(source->Rotation(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(source->RotationUniform(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(source->ColorHSV(), zelkor::Thrown<System::NotImplementedException>);
}
