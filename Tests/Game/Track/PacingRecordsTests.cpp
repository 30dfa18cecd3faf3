// Pacing records: the reading defaults, the written form read back, the
// array conversion that leaves an array alone for an empty list, the
// override's absent key, and refused distances.
#include "Game/Track/PacingRecords.h"

#include "Game/Services/Core/Json.h"
#include "Game/Track/PieceDefinition.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::PacingMilestone;
using Quenmoor::PieceChanceOverride;
using Quenmoor::PieceKey;
using Quenmoor::SpeedCurvePoint;
using Quenmoor::ZonePacing;
using System::String;

JsonObject* Parsed(const char* text)
{
    return Json::DeserializeDictionary(String::New(text));
}

// Through text, as a zone bundle brings it.
JsonObject* RoundTrip(JsonObject* dictionary)
{
    return Json::DeserializeDictionary(Json::Serialize(dictionary, false));
}

// Adds nothing to the base; the name groups these tests, and the base supplies the reset between
// them and the log capture behind ErrorLines.
class PacingRecordsTest : public gameworld::GameTest
{
};

// The constructor's defaults and the reader's are two separate sets. A missing key takes the
// reader's value even where the constructed record held another: DistanceBeforeFastTurn goes from
// 1000 to 100, PlaceObstacles from false to true. A default changed in one set does not follow
// into the other.
TEST_F(PacingRecordsTest, AMilestoneReadFromNothingDiffersFromAConstructedOneInTwoFields)
{
    auto* constructed = zelkor::New<PacingMilestone>();
    EXPECT_FLOAT_EQ(constructed->DistanceBeforeFastTurn, 1000.0f);
    EXPECT_FALSE(constructed->PlaceObstacles);
    auto* read = zelkor::New<PacingMilestone>();
    read->FastTurnLength = 100.0f;
    // An empty dictionary still counts as a successful read.
    EXPECT_TRUE(read->FromDictionary(Parsed("{}")));
    EXPECT_FLOAT_EQ(read->DistanceBeforeFastTurn, 100.0f);
    EXPECT_FLOAT_EQ(read->FastTurnLength, 100.0f);
    EXPECT_TRUE(read->PlaceObstacles);
    EXPECT_EQ(read->MaxDifficulty, 1);
    EXPECT_FLOAT_EQ(read->MinDistanceBetweenCoinRuns, 80.0f);
    EXPECT_EQ(read->MaxCoinsPerRun, 25);
    EXPECT_FLOAT_EQ(read->MaxDistanceBetweenTurns, 60.0f);
    EXPECT_FLOAT_EQ(read->MaxDistanceBetweenObstacles, 40.0f);
    EXPECT_EQ(read->MaxBackToBackObstacles, 1);
}

// Most values here are chosen to differ from what a missing key reads as (MaxDifficulty 4 against
// 1, MaxCoinsPerRun 12 against 25, PlaceObstacles false against true). A key that is written but
// not read back would then show up as a difference instead of being hidden by a default.
TEST_F(PacingRecordsTest, AWrittenMilestoneReadsBackEveryFieldButTheFastTurnLength)
{
    auto* written = zelkor::New<PacingMilestone>();
    written->Distance = 1500.5f;
    written->MaxDifficulty = 4;
    written->PlaceCoins = false;
    written->MinDistanceBetweenCoinRuns = 61.25f;
    written->MaxCoinsPerRun = 12;
    written->PlaceTurns = false;
    // A negative turn distance is kept as it is, unlike a negative Distance, which the reader
    // refuses.
    written->MinDistanceBetweenTurns = -1.0f;
    written->MaxDistanceBetweenTurns = 70.0f;
    written->AllowTurnAfterObstacle = true;
    written->MinDistanceObstacleAfterTurn = 7.5f;
    written->DistanceBeforeFastTurn = 800.0f;
    written->FastTurnLength = 333.0f;
    written->PlaceObstacles = false;
    written->MinDistanceBetweenObstacles = 15.0f;
    written->MaxDistanceBetweenObstacles = 45.0f;
    written->MaxBackToBackObstacles = 3;
    written->BackToBackObstacleChance = 0.3f;
    auto* read = zelkor::New<PacingMilestone>();
    read->FromDictionary(RoundTrip(written->ToDictionary()));
    // The 333 set above does not survive the trip: a freshly read record has 100.
    EXPECT_FLOAT_EQ(read->FastTurnLength, 100.0f);
    // Copied by hand so that this one known difference cannot fail the comparison of the two texts
    // below.
    read->FastTurnLength = written->FastTurnLength;
    EXPECT_EQ(Json::Serialize(read->ToDictionary(), false)->ToUtf8(),
              Json::Serialize(written->ToDictionary(), false)->ToUtf8());
    // Both texts come from ToDictionary, so a field it left out would be absent from both and they
    // would still match. These direct checks cover some of the fields against that.
    EXPECT_FLOAT_EQ(read->Distance, 1500.5f);
    EXPECT_FALSE(read->PlaceCoins);
    EXPECT_FLOAT_EQ(read->MinDistanceBetweenTurns, -1.0f); // carried over when applied
    EXPECT_FLOAT_EQ(read->BackToBackObstacleChance, 0.3f);
    EXPECT_EQ(read->MaxBackToBackObstacles, 3);
}

// An empty list and a value that is no list are treated alike: the array stays what it was, null
// on a new record and the earlier array on one already filled.
TEST_F(PacingRecordsTest, AZonePacingKeepsItsArraysForAnEmptyOrMistypedList)
{
    auto* zone = zelkor::New<ZonePacing>();
    EXPECT_FALSE(zone->HasMilestones());
    // The two lists fail in different ways, one empty and one a string, and neither stops the zone
    // id beside them from being read.
    zone->FromDictionary(Parsed(R"({"zone":4,"milestones":[],"chanceOverrides":"none"})"));
    EXPECT_EQ(zone->ZoneId, 4);
    EXPECT_EQ(zone->RegionId, -1);
    EXPECT_FLOAT_EQ(zone->SpecialPieceSpacing, 100.0f);
    EXPECT_EQ(zone->Milestones, nullptr);
    EXPECT_EQ(zone->ChanceOverrides, nullptr);
    EXPECT_FALSE(zone->HasMilestones());

    // A list replaces the array; an item that is no dictionary reads as null.
    zone->FromDictionary(Parsed(R"({"milestones":[{"distance":5,"maxCoinsPerRun":9},7]})"));
    ASSERT_TRUE(zone->HasMilestones());
    ASSERT_EQ(zone->Milestones->get_Length(), 2);
    EXPECT_FLOAT_EQ((*zone->Milestones)[0]->Distance, 5.0f);
    EXPECT_EQ((*zone->Milestones)[0]->MaxCoinsPerRun, 9);
    // The 7 still takes a place in the array. Its milestone has the reader's 100 and not the
    // constructor's 1000, so it went through reading with no dictionary and was not merely
    // constructed.
    EXPECT_FLOAT_EQ((*zone->Milestones)[1]->DistanceBeforeFastTurn, 100.0f);
    // Held as a pointer, because the check is that the very same array stays in place and not an
    // equal copy of it.
    System::Array<PacingMilestone*>* kept = zone->Milestones;
    zone->FromDictionary(Parsed(R"({"milestones":[]})"));
    EXPECT_EQ(zone->Milestones, kept);
}

TEST_F(PacingRecordsTest, AZonePacingWritesAndReadsBackItsOverridesAndMilestones)
{
    auto* zone = zelkor::New<ZonePacing>();
    zone->RegionId = 2;
    zone->ZoneId = 5;
    zone->SpecialPieceSpacing = 240.0f;
    auto* change = zelkor::New<PieceChanceOverride>();
    change->Piece = PieceKey::New(2, 5, 11);
    change->Difficulty = 3;
    change->Chance = 0.25f;
    zone->ChanceOverrides = System::Array<PieceChanceOverride*>::New({change});
    zone->Milestones = System::Array<PacingMilestone*>::New({zelkor::New<PacingMilestone>()});
    const std::string text = Json::Serialize(zone->ToDictionary(), false)->ToUtf8();
    auto* read = zelkor::New<ZonePacing>();
    read->FromDictionary(Parsed(text.c_str()));
    // Comparing the texts covers the nested override and milestone as well, without naming their
    // fields one by one.
    EXPECT_EQ(Json::Serialize(read->ToDictionary(), false)->ToUtf8(), text);
    ASSERT_EQ(read->ChanceOverrides->get_Length(), 1);
    // The key read back is a new object, so it has to be compared by its ids and not by its
    // pointer.
    EXPECT_TRUE((*read->ChanceOverrides)[0]->Piece->Equals(PieceKey::New(2, 5, 11)));
    // The shared key texts: a piece key's region and zone, a queue entry's key.
    EXPECT_NE(text.find(R"("region":2,"zone":5)"), std::string::npos);
    EXPECT_NE(text.find(R"("key":{"region":2,"zone":5,"piece":11})"), std::string::npos);
}

TEST_F(PacingRecordsTest, AnOverrideWithoutItsKeyDictionaryHasNoPiece)
{
    auto* change = zelkor::New<PieceChanceOverride>();
    // The key is present but is a list, which counts as no key at all. The chance next to it is
    // still read, and the missing difficulty becomes 1.
    change->FromDictionary(Parsed(R"({"key":[1,2,3],"chance":0.5})"));
    EXPECT_EQ(change->Piece, nullptr);
    EXPECT_EQ(change->Difficulty, 1);
    EXPECT_FLOAT_EQ(change->Chance, 0.5f);
    // Written without a piece, it writes no key and reads back without one.
    auto* read = zelkor::New<PieceChanceOverride>();
    read->FromDictionary(RoundTrip(change->ToDictionary()));
    EXPECT_EQ(read->Piece, nullptr);
    // A dictionary with even one id is enough to make a key; the ids it lacks become -1. The same
    // record is read again here, so its null piece is replaced.
    change->FromDictionary(Parsed(R"({"key":{"zone":3}})"));
    ASSERT_NE(change->Piece, nullptr);
    EXPECT_TRUE(change->Piece->Equals(PieceKey::New(-1, 3, -1)));
}

// Two kinds of bad input are kept apart. A value of the wrong JSON kind takes the default without
// a word, while a number of the right kind but out of range takes the default and logs an error.
TEST_F(PacingRecordsTest, WrongKindsTakeTheDefaultsAndBadDistancesAreRefusedWithAnError)
{
    auto* milestone = zelkor::New<PacingMilestone>();
    // Nothing is converted: 2.5 is not cut to 2, 1 does not stand for true, "9" is not parsed and
    // true does not become 1.
    milestone->FromDictionary(
        Parsed(R"({"distance":"far","maxDifficulty":2.5,"placeCoins":1,"maxCoinsPerRun":"9","minTurnDistance":true})"));
    EXPECT_FLOAT_EQ(milestone->Distance, 0.0f);
    EXPECT_EQ(milestone->MaxDifficulty, 1);
    EXPECT_TRUE(milestone->PlaceCoins);
    EXPECT_EQ(milestone->MaxCoinsPerRun, 25);
    EXPECT_FLOAT_EQ(milestone->MinDistanceBetweenTurns, 30.0f);
    EXPECT_TRUE(ErrorLines().empty());

    struct Case
    {
        const char* text;
        float spacing;
    };
    // -5 is negative and 1.5e60 is beyond the largest float, about 3.4e38, so both fall back to
    // 100 with an error. Zero is the lowest spacing accepted and is kept.
    for (const Case& c :
         {Case{R"({"specialPieceSpacing":-5})", 100.0f}, Case{R"({"specialPieceSpacing":1.5e60})", 100.0f},
          Case{R"({"specialPieceSpacing":0})", 0.0f}})
    {
        auto* zone = zelkor::New<ZonePacing>();
        zone->FromDictionary(Parsed(c.text));
        EXPECT_FLOAT_EQ(zone->SpecialPieceSpacing, c.spacing) << c.text;
        // The expected spacing doubles as the marker of the accepted case. ErrorLines hands out
        // just the lines since its last call, so each round counts its own errors.
        EXPECT_EQ(ErrorLines().size(), c.spacing == 0.0f ? 0u : 1u) << c.text;
    }
    milestone->FromDictionary(Parsed(R"({"distance":-10})"));
    EXPECT_FLOAT_EQ(milestone->Distance, 0.0f);
    // Kept in a variable because a second call would come back empty.
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("PacingMilestone"), std::string::npos);
}

TEST_F(PacingRecordsTest, ASpeedCurvePointReadsMissingKeysAsZero)
{
    auto* point = zelkor::New<SpeedCurvePoint>(0.5f, 2.0f);
    // Starts from 9 in both fields so that neither expected value can be a leftover.
    auto* read = zelkor::New<SpeedCurvePoint>(9.0f, 9.0f);
    read->FromDictionary(RoundTrip(point->ToDictionary()));
    EXPECT_FLOAT_EQ(read->SpeedRatio, 0.5f);
    EXPECT_FLOAT_EQ(read->SpeedIncrease, 2.0f);
    // The point still holds 0.5 and 2 from the read before, so the zeros below show that a missing
    // key overwrites the field and does not leave it alone.
    read->FromDictionary(Parsed("{}"));
    EXPECT_FLOAT_EQ(read->SpeedRatio, 0.0f);
    EXPECT_FLOAT_EQ(read->SpeedIncrease, 0.0f);
}

} // namespace
