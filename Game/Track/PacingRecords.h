#pragma once
// The records the pace of a run is made of: PacingMilestone (the settings in
// force from a distance on), SpeedCurvePoint (one point of a speed curve),
// PieceChanceOverride (a piece's difficulty and chance in one zone) and
// ZonePacing (what a single zone changes). Each reads and writes its JSON
// form; PacingArrays turns record arrays into lists of dictionaries and back.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

class PieceKey;

class PacingMilestone final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(PacingMilestone, System::Object)

    void Ctor();
    // Every key absent (or of another kind) takes its reading default; a
    // negative or non-finite Distance is refused. FastTurnLength is kept.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    float Distance;
    int32_t MaxDifficulty;
    bool PlaceCoins;
    float MinDistanceBetweenCoinRuns;
    int32_t MaxCoinsPerRun;
    bool PlaceTurns;
    float MinDistanceBetweenTurns;
    float MaxDistanceBetweenTurns;
    bool AllowTurnAfterObstacle;
    float MinDistanceObstacleAfterTurn;
    float DistanceBeforeFastTurn;
    float FastTurnLength;
    bool PlaceObstacles;
    float MinDistanceBetweenObstacles;
    float MaxDistanceBetweenObstacles;
    int32_t MaxBackToBackObstacles;
    float BackToBackObstacleChance;

    static System::String* DistanceKey() { return ZSTR("distance"); }
    static System::String* MaxDifficultyKey() { return ZSTR("maxDifficulty"); }
    static System::String* PlaceCoinsKey() { return ZSTR("placeCoins"); }
    static System::String* MinCoinRunDistanceKey() { return ZSTR("minCoinRunDistance"); }
    static System::String* MaxCoinsPerRunKey() { return ZSTR("maxCoinsPerRun"); }
    static System::String* PlaceTurnsKey() { return ZSTR("placeTurns"); }
    static System::String* MinTurnDistanceKey() { return ZSTR("minTurnDistance"); }
    static System::String* MaxTurnDistanceKey() { return ZSTR("maxTurnDistance"); }
    static System::String* TurnAfterObstacleKey() { return ZSTR("turnAfterObstacle"); }
    static System::String* ObstacleAfterTurnKey() { return ZSTR("obstacleAfterTurn"); }
    static System::String* DistanceBeforeFastTurnKey() { return ZSTR("distanceBeforeFastTurn"); }
    static System::String* PlaceObstaclesKey() { return ZSTR("placeObstacles"); }
    static System::String* MinObstacleDistanceKey() { return ZSTR("minObstacleDistance"); }
    static System::String* MaxObstacleDistanceKey() { return ZSTR("maxObstacleDistance"); }
    static System::String* MaxBackToBackKey() { return ZSTR("maxBackToBack"); }
    static System::String* BackToBackChanceKey() { return ZSTR("backToBackChance"); }
};

class SpeedCurvePoint final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SpeedCurvePoint, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(float speedRatio, float speedIncrease);
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    float SpeedRatio;
    float SpeedIncrease;

    static System::String* SpeedRatioKey() { return ZSTR("speedRatio"); }
    static System::String* SpeedIncreaseKey() { return ZSTR("speedIncrease"); }
};

class PieceChanceOverride final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(PieceChanceOverride, System::Object)

    void Ctor() { Object::Ctor(); }
    // Without its key dictionary Piece stays null.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    // A null Piece writes no key.
    Dravik::JsonObject* ToDictionary() override;

    PieceKey* Piece;
    int32_t Difficulty;
    float Chance;

    // The piece key sits where a queue entry keeps its key; the difficulty
    // shares its key text with a milestone's distance.
    static System::String* PieceKeyText();
    static System::String* DifficultyKey() { return PacingMilestone::DistanceKey(); }
    static System::String* ChanceKey() { return ZSTR("chance"); }
};

class ZonePacing final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(ZonePacing, System::Object)

    static constexpr float kDefaultSpecialPieceSpacing = 100.0f;

    void Ctor();
    // A negative or non-finite SpecialPieceSpacing is refused.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    bool HasMilestones() const { return Milestones && Milestones->get_Length() > 0; }

    int32_t RegionId;
    int32_t ZoneId;
    float SpecialPieceSpacing;
    System::Array<PieceChanceOverride*>* ChanceOverrides;
    System::Array<PacingMilestone*>* Milestones;

    // Region and zone share the texts of a piece key's region and zone.
    static System::String* RegionKey();
    static System::String* ZoneKey();
    static System::String* SpecialPieceSpacingKey() { return ZSTR("specialPieceSpacing"); }
    static System::String* ChanceOverridesKey() { return ZSTR("chanceOverrides"); }
    static System::String* MilestonesKey() { return ZSTR("milestones"); }
};

// The array conversion of the pacing records: writing gives one dictionary
// per element; reading leaves the array as it was when the key is absent,
// holds no list or an empty one, else replaces it with new records, each
// filled from its item (an item that is no dictionary fills from null).
namespace PacingArrays
{

Dravik::JsonList* Write(System::Array<PacingMilestone*>* array);
Dravik::JsonList* Write(System::Array<SpeedCurvePoint*>* array);
Dravik::JsonList* Write(System::Array<PieceChanceOverride*>* array);
Dravik::JsonList* Write(System::Array<ZonePacing*>* array);
void Read(Dravik::JsonObject* dictionary, System::String* key, System::Array<PacingMilestone*>*& array);
void Read(Dravik::JsonObject* dictionary, System::String* key, System::Array<SpeedCurvePoint*>*& array);
void Read(Dravik::JsonObject* dictionary, System::String* key, System::Array<PieceChanceOverride*>*& array);
void Read(Dravik::JsonObject* dictionary, System::String* key, System::Array<ZonePacing*>*& array);

// A distance or length read from JSON: the default, with an error under the
// pacing's tag naming the record and key, when the value is negative (or the
// number is not finite); else the value (absent or another kind: default).
float ReadDistance(Dravik::JsonObject* dictionary, System::String* key, float defaultValue, const char* record);

} // namespace PacingArrays

} // namespace Quenmoor
