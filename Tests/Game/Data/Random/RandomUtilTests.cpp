// The run's random source: the fixed sequence of a seed, the integer range's
// bounds and failure, the float range, and the automatic seed.
#include "Game/Data/Random/RandomUtil.h"

#include "Game/Services/Core/SeededRandom.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Support/FixedClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

using Quenmoor::RandomUtil;

namespace
{

class RandomUtilTest : public ::testing::Test
{
protected:
    void SetUp() override { fixedclock::Install(); }
    // The clock is static state and outlives the fixture, so the test clock has to be taken out
    // again.
    void TearDown() override { System::DateTime::SetClock(nullptr, nullptr); }

    // Moves the generator on by count draws, so a comparison with a table needs a fresh generator.
    static std::vector<int32_t> Draws(RandomUtil* random, int count, int32_t min, int32_t max)
    {
        std::vector<int32_t> draws;
        std::generate_n(std::back_inserter(draws), count, [&] { return random->Range(min, max); });
        return draws;
    }
};

} // namespace

TEST_F(RandomUtilTest, SeedZeroOverAThousandGivesTheFixedSequence)
{
    // Pins both the generator's steps and the scaling to the range. Later tests rely on its start:
    // 920, 256, 999.
    const std::vector<int32_t> golden = {920, 256, 999, 151, 121, 621, 783, 691, 814, 763,
                                         884, 470, 85,  639, 300, 858, 874, 415, 941, 453};
    EXPECT_EQ(Draws(zelkor::New<RandomUtil>(0), 20, 0, 1000), golden);
    // The bounds shift the same draws.
    std::vector<int32_t> shifted = Draws(zelkor::New<RandomUtil>(0), 20, 1000, 2000);
    for (int32_t& draw : shifted)
        draw -= 1000;
    EXPECT_EQ(shifted, golden);
}

TEST_F(RandomUtilTest, TheMostNegativeSeedKeepsItsSignAndGivesItsOwnSequence)
{
    // This value has no positive counterpart in 32 bits, so negating it would overflow.
    auto* random = zelkor::New<RandomUtil>(std::numeric_limits<int32_t>::min());
    EXPECT_EQ(random->Seed(), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Draws(random, 5, 0, 1000), (std::vector<int32_t>{366, 207, 953, 252, 907}));
}

TEST_F(RandomUtilTest, EqualBoundsGiveTheBoundAndStillTakeADraw)
{
    auto* random = zelkor::New<RandomUtil>(0);
    EXPECT_EQ(random->Range(5, 5), 5);
    // The next draw is the golden table's second.
    EXPECT_EQ(random->Range(0, 1000), 256);
}

TEST_F(RandomUtilTest, ReversedBoundsFailAndLeaveTheSequenceWhereItWas)
{
    auto* random = zelkor::New<RandomUtil>(0);
    EXPECT_EQ(random->Range(0, 1000), 920);
    EXPECT_THROW(random->Range(3, 2), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // Here max minus min wraps to a positive number in 32 bits, so a check on the difference would
    // miss the reversal; the bounds themselves must be compared.
    EXPECT_THROW(random->RandomRange(1, std::numeric_limits<int32_t>::min()),
                 zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // Had one failed call taken a draw, this would be 999.
    EXPECT_EQ(random->Range(0, 1000), 256);
}

TEST_F(RandomUtilTest, ARangeWiderThanInt32DrawsInsideItInsteadOfFailing)
{
    auto* random = zelkor::New<RandomUtil>(3);
    for (int i = 0; i < 100; ++i)
    {
        // The width is 4294967295, too large for int32. No int32 lies below the lower bound, so
        // checking the exclusive upper one is enough.
        const int32_t draw = random->Range(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        EXPECT_LT(draw, std::numeric_limits<int32_t>::max());
    }
}

TEST_F(RandomUtilTest, FloatRangesScaleTheDrawAndReversedBoundsDrawBetweenThem)
{
    auto* random = zelkor::New<RandomUtil>(0);
    // With the same seed the twin shows the raw draw that Range scales; asking random itself would
    // use that draw up.
    auto* twin = zelkor::New<RandomUtil>(0);
    const float value = twin->Value();
    EXPECT_FLOAT_EQ(random->Range(2.0f, 4.0f), 2.0f * value + 2.0f);
    for (int i = 0; i < 50; ++i)
    {
        const float draw = random->RandomRange(4.0f, 1.0f);
        EXPECT_LE(draw, 4.0f);
        EXPECT_GE(draw, 1.0f);
    }
}

TEST_F(RandomUtilTest, TheAccelerometerSeedsAndTheClockStandsInWhenItReadsZero)
{
    // The reading is scaled by 2147483648: 0.5 gives 1073741824, 1.0 lands one above the int32
    // maximum and is held there, and -1.0 fits exactly.
    EXPECT_EQ(Dravik::SeededRandom::AccelerationSeed(0.5f), 1073741824);
    EXPECT_EQ(Dravik::SeededRandom::AccelerationSeed(1.0f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Dravik::SeededRandom::AccelerationSeed(-1.0f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Dravik::SeededRandom::AccelerationSeed(0.0f), 0);
    // This program's device has no accelerometer: the clock's last eight
    // digits seed, and the generator runs that seed's sequence.
    fixedclock::Ticks() = 638000000000012345;
    // The last eight digits are 00012345, which as a number is 12345.
    EXPECT_EQ(zelkor::New<RandomUtil>()->Seed(), 12345);
    fixedclock::Ticks() = 638000000000000000;
    auto* random = zelkor::New<RandomUtil>();
    // Eight closing zeros give seed 0, which is used as it stands.
    EXPECT_EQ(random->Seed(), 0);
    EXPECT_EQ(Draws(random, 3, 0, 1000), (std::vector<int32_t>{920, 256, 999}));
}

TEST_F(RandomUtilTest, TheShapeDrawsAreNotOffered)
{
    auto* random = zelkor::New<RandomUtil>(0);
    EXPECT_THROW(random->InsideUnitCircleX(), zelkor::Thrown<System::NotImplementedException>);
    EXPECT_THROW(random->ColorHSVHue(), zelkor::Thrown<System::NotImplementedException>);
    // The refused calls took no draw: this is still the first of seed 0.
    EXPECT_EQ(random->Range(0, 1000), 920);
}
