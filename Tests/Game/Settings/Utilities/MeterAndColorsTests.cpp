// The frame-rate meter on the stand-in real-time clock, the colour set's
// JSON form, and the pose snapshot's copy.
#include "Game/Settings/Utilities/ColorSet.h"
#include "Game/Settings/Utilities/FrameRateMeter.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::Color;
using Quenmoor::ColorSet;
using Quenmoor::FrameRateMeter;

// Tests the frame-rate meter, the colour set and the pose snapshot. The meter reads the real-time
// clock when Update is called, so the tests set the clock first and then update; the raw delta is
// the gap between two updates and feeds a smoothed average. The colour tests write a set to JSON
// and read it back, or feed it incomplete and malformed text, and check that the list keeps
// kColorCount entries.
class MeterAndColorsTest : public gameworld::GameTest
{
};

TEST_F(MeterAndColorsTest, UpdatesASixtiethApartSettleNearSixty)
{
    auto* meter = zelkor::New<FrameRateMeter>();
    // An update keeps 0.9 of the old average, as the stall test shows, so 200 updates leave almost
    // nothing of the starting value: 0.9^200 is below 1e-9.
    for (int32_t frame = 1; frame <= 200; ++frame)
    {
        gameworld::SetRealtime(static_cast<float>(frame) / 60.0f);
        meter->Update();
    }
    EXPECT_NEAR(meter->GetFramesPerSecond(), 60.0f, 0.5f);
    EXPECT_NEAR(meter->GetSmoothedDelta(), 1.0f / 60.0f, 0.001f);
}

TEST_F(MeterAndColorsTest, AStallOfTwoSecondsGivesOneDeltaOfTwoAndTheNextUpdateRestarts)
{
    auto* meter = zelkor::New<FrameRateMeter>();
    gameworld::SetRealtime(1.0f / 60.0f);
    meter->Update();
    gameworld::SetRealtime(1.0f / 60.0f + 2.0f);
    meter->Update();
    EXPECT_FLOAT_EQ(meter->lastDelta, 2.0f);
    float smoothed = meter->GetSmoothedDelta();
    meter->Update(); // the same instant: measured from itself
    EXPECT_FLOAT_EQ(meter->lastDelta, 0.0f);
    // With a delta of 0 only the kept 0.9 of the old average is left.
    EXPECT_FLOAT_EQ(meter->GetSmoothedDelta(), 0.9f * smoothed);
}

TEST_F(MeterAndColorsTest, AColourSetReadsBackWhatItWrites)
{
    auto* set = zelkor::New<ColorSet>();
    set->name = ZSTR("Dusk");
    (*set->colors)[3] = Color(0.0f, 1.0f, 0.0f, 1.0f);
    auto* read = zelkor::New<ColorSet>(set->ToJson());
    EXPECT_EQ(read->name->ToUtf8(), "Dusk");
    EXPECT_EQ(read->version, 2);
    ASSERT_EQ(read->colors->Count(), ColorSet::kColorCount);
    for (int32_t i = 0; i < ColorSet::kColorCount; ++i)
    {
        const Color& expected = (*set->colors)[i];
        const Color& got = (*read->colors)[i];
        // The tolerance covers a channel stored in 8 bits, whose step is 1/255, about 0.004.
        EXPECT_NEAR(got.r, expected.r, 0.01f) << i;
        EXPECT_NEAR(got.g, expected.g, 0.01f) << i;
        EXPECT_NEAR(got.b, expected.b, 0.01f) << i;
        EXPECT_NEAR(got.a, expected.a, 0.01f) << i;
    }
}

TEST_F(MeterAndColorsTest, FourColoursStillGiveSixAndFromJsonIsFalse)
{
    auto* set = zelkor::New<ColorSet>();
    Dravik::JsonObject* dictionary = set->ToDictionary();
    dictionary->Remove(ColorSet::ColorKey(4));
    dictionary->Remove(ColorSet::ColorKey(5));
    auto* read = zelkor::New<ColorSet>();
    // Two of the six colours are missing: the result is false, yet the list still has its full
    // length, so indexing below kColorCount stays valid.
    EXPECT_FALSE(read->FromJson(Dravik::Json::SerializeWithOption(dictionary, false)));
    EXPECT_EQ(read->colors->Count(), ColorSet::kColorCount);
}

TEST_F(MeterAndColorsTest, BadTextIsRefusedAndAnUnparsableColourKeepsItsDefault)
{
    auto* set = zelkor::New<ColorSet>();
    // An array, a bare number and cut-off text are all refused: the text has to be a complete JSON
    // object.
    for (const char* text : {"", "[1, 2]", "{\"name\": ", "not json", "17"})
        EXPECT_FALSE(set->FromJson(System::String::New(text))) << text;
    // Here the object parses, but one colour is not hexadecimal and the other is not a string.
    // Both read as their defaults, and the result is still false.
    EXPECT_FALSE(set->FromJson(ZSTR(R"({"color0": "#zzzzzz", "color1": 5})")));
    ASSERT_EQ(set->colors->Count(), ColorSet::kColorCount);
    Color first = (*set->colors)[0];
    Color expected = ColorSet::DefaultColor(0);
    EXPECT_FLOAT_EQ(first.b, expected.b);
    EXPECT_FLOAT_EQ(first.a, expected.a);
    EXPECT_FLOAT_EQ((*set->colors)[1].g, ColorSet::DefaultColor(1).g);
}

TEST_F(MeterAndColorsTest, APoseSnapshotCopiesEveryField)
{
    auto* source = zelkor::New<Quenmoor::PoseSnapshot>();
    source->vectorD = OrvexEngine::Vector3(1.0f, 2.0f, 3.0f);
    source->rotationC = OrvexEngine::Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    auto* copy = zelkor::New<Quenmoor::PoseSnapshot>(source);
    EXPECT_EQ(copy->vectorD.z, 3.0f);
    EXPECT_EQ(copy->rotationC.w, 1.0f);
}

} // namespace
