/*
 * Converts the pacing records to JSON dictionaries and back, and registers their classes with the
 * script runtime. Reading starts at FromDictionary, which overwrites the plain fields with the
 * value found or a default; nested arrays go through PacingArrays, which creates a record per list
 * item and calls that record's own FromDictionary. Writing mirrors this path with ToDictionary.
 * Both directions take their key texts from the same accessor functions, so reader and writer
 * cannot drift apart. No state is shared between records.
 */
#include "Game/Track/PacingRecords.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cmath>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::PacingMilestone, "", "PacingMilestone", "Game")
{
    using Quenmoor::PacingMilestone;
    b.Sealed();
    b.Serializable();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Distance, Public);
    ZELKOR_FIELD(MaxDifficulty, Public);
    ZELKOR_FIELD(PlaceCoins, Public);
    ZELKOR_FIELD(MinDistanceBetweenCoinRuns, Public);
    ZELKOR_FIELD(MaxCoinsPerRun, Public);
    ZELKOR_FIELD(PlaceTurns, Public);
    ZELKOR_FIELD(MinDistanceBetweenTurns, Public);
    ZELKOR_FIELD(MaxDistanceBetweenTurns, Public);
    ZELKOR_FIELD(AllowTurnAfterObstacle, Public);
    ZELKOR_FIELD(MinDistanceObstacleAfterTurn, Public);
    ZELKOR_FIELD(DistanceBeforeFastTurn, Public);
    // FastTurnLength is registered like its neighbours but has no JSON key: the registered fields
    // and the JSON keys are two separate lists, and a new field has to be considered for both.
    ZELKOR_FIELD(FastTurnLength, Public);
    ZELKOR_FIELD(PlaceObstacles, Public);
    ZELKOR_FIELD(MinDistanceBetweenObstacles, Public);
    ZELKOR_FIELD(MaxDistanceBetweenObstacles, Public);
    ZELKOR_FIELD(MaxBackToBackObstacles, Public);
    ZELKOR_FIELD(BackToBackObstacleChance, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SpeedCurvePoint, "", "SpeedCurvePoint", "Game")
{
    using Quenmoor::SpeedCurvePoint;
    b.Sealed();
    // These argument types match Ctor(float speedRatio, float speedIncrease) and have to change
    // together with it.
    b.Constructor<float, float>();
    b.Serializable();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(SpeedRatio, Public);
    ZELKOR_FIELD(SpeedIncrease, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PieceChanceOverride, "", "PieceChanceOverride", "Game")
{
    using Quenmoor::PieceChanceOverride;
    b.Sealed();
    b.Serializable();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(Piece, Public);
    ZELKOR_FIELD(Difficulty, Public);
    ZELKOR_FIELD(Chance, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ZonePacing, "", "ZonePacing", "Game")
{
    using Quenmoor::ZonePacing;
    b.Sealed();
    b.Serializable();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(RegionId, Public);
    ZELKOR_FIELD(ZoneId, Public);
    ZELKOR_FIELD(SpecialPieceSpacing, Public);
    ZELKOR_FIELD(ChanceOverrides, Public);
    ZELKOR_FIELD(Milestones, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(HasMilestones);
}

namespace Quenmoor
{

using Dravik::JsonList;
using Dravik::JsonObject;
namespace Read = RecordJson;

namespace
{

// A null array gives an empty list rather than null. ReadArray treats an empty list like a missing
// key, so a null or empty array written here leaves the target field alone when it is read back.
template <class T> JsonList* WriteArray(System::Array<T*>* array)
{
    JsonList* list = JsonList::New();
    if (array)
        for (int32_t i = 0; i < array->get_Length(); ++i)
        {
            // A null element is written as a null item instead of being skipped, so the list keeps
            // the array's length and positions. With records at 0 and 2 and null at 1, the list
            // still has three items.
            T* record = (*array)[i];
            list->Add(record ? static_cast<System::Object*>(record->ToDictionary()) : nullptr);
        }
    return list;
}

// The array is passed by reference to the pointer because success replaces the whole array; its
// old elements are not edited.
template <class T> void ReadArray(JsonObject* dictionary, System::String* key, System::Array<T*>*& array)
{
    JsonList* list = Read::ReadList(dictionary, key);
    if (!list || list->get_Count() == 0)
        return;
    // The new array has exactly one slot per list item, whatever the items hold, so a list of
    // three with one odd item still gives three records.
    auto* read = System::Array<T*>::New(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        T* record = zelkor::New<T>();
        record->FromDictionary(zelkor::As<JsonObject>((*list)[i]));
        (*read)[i] = record;
    }
    // The caller's array is switched once every record has been filled, so it is not seen half
    // read.
    array = read;
}

// Tells a boxed number from text, booleans, lists and null. The class is compared exactly, so a
// further numeric kind has to be added to the list below before ReadDistance reports it.
bool IsNumber(System::Object* value)
{
    if (!value)
        return false;
    const auto* kind = value->GetClass();
    return kind == zelkor::ClassOf<double>() || kind == zelkor::ClassOf<float>() ||
           kind == zelkor::ClassOf<int64_t>() || kind == zelkor::ClassOf<uint64_t>() ||
           kind == zelkor::ClassOf<int32_t>();
}

} // namespace

namespace PacingArrays
{

// The templates above are local to this file, so these overloads are how other code reaches them.
// A new record type needs its own Write and Read pair here and in the header.
JsonList* Write(System::Array<PacingMilestone*>* array)
{
    return WriteArray(array);
}
JsonList* Write(System::Array<SpeedCurvePoint*>* array)
{
    return WriteArray(array);
}
JsonList* Write(System::Array<PieceChanceOverride*>* array)
{
    return WriteArray(array);
}
// Writing zones is nested: each ZonePacing::ToDictionary comes back to the overloads above for its
// chance overrides and milestones.
JsonList* Write(System::Array<ZonePacing*>* array)
{
    return WriteArray(array);
}

void Read(JsonObject* dictionary, System::String* key, System::Array<PacingMilestone*>*& array)
{
    ReadArray(dictionary, key, array);
}

void Read(JsonObject* dictionary, System::String* key, System::Array<SpeedCurvePoint*>*& array)
{
    ReadArray(dictionary, key, array);
}

void Read(JsonObject* dictionary, System::String* key, System::Array<PieceChanceOverride*>*& array)
{
    ReadArray(dictionary, key, array);
}

// Reading zones is nested in the same way, since ZonePacing::FromDictionary calls the overloads
// above for its two arrays.
void Read(JsonObject* dictionary, System::String* key, System::Array<ZonePacing*>*& array)
{
    ReadArray(dictionary, key, array);
}

float ReadDistance(JsonObject* dictionary, System::String* key, float defaultValue, const char* record)
{
    // NaN serves as the default because it cannot be mistaken for a distance; passing defaultValue
    // would hide whether the key held a usable number.
    const float value = Read::ReadFloat(dictionary, key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(value))
    {
        // The raw value is looked up a second time to tell the causes of the NaN apart: an absent
        // key logs nothing, a number that could not be used logs an error, and both return the
        // default.
        System::Object* raw = nullptr;
        // Absent or of another kind: the default, quietly. A number that
        // does not fit a float is no distance.
        if (dictionary && key && dictionary->TryGetValue(key, raw) && IsNumber(raw))
            Dravik::DravikLog::LogError(PacingController::LogTag(),
                                        ZSTR("{0}: {1} is not a finite distance; keeping {2}"),
                                        System::String::New(record), key, defaultValue);
        return defaultValue;
    }
    // Zero is accepted. For a key holding -5 with a default of 100, the error names both numbers
    // and 100 is returned.
    if (value < 0.0f)
    {
        Dravik::DravikLog::LogError(PacingController::LogTag(), ZSTR("{0}: {1} may not be negative ({2}); keeping {3}"),
                                    System::String::New(record), key, value, defaultValue);
        return defaultValue;
    }
    return value;
}

} // namespace PacingArrays

// ---- PacingMilestone ----

void PacingMilestone::Ctor()
{
    // These are the values of a record that was built but not read.
    Object::Ctor();
    Distance = 0.0f;
    MaxDifficulty = 1;
    PlaceCoins = true;
    MinDistanceBetweenCoinRuns = 80.0f;
    MaxCoinsPerRun = 25;
    PlaceTurns = true;
    MinDistanceBetweenTurns = 30.0f;
    MaxDistanceBetweenTurns = 60.0f;
    AllowTurnAfterObstacle = false;
    MinDistanceObstacleAfterTurn = 10.0f;
    DistanceBeforeFastTurn = 1000.0f;
    FastTurnLength = 100.0f;
    PlaceObstacles = false;
    MinDistanceBetweenObstacles = 20.0f;
    MaxDistanceBetweenObstacles = 40.0f;
    MaxBackToBackObstacles = 1;
    BackToBackObstacleChance = 0.0f;
}

bool PacingMilestone::FromDictionary(JsonObject* dictionary)
{
    // The carried-over distances mean "keep the previous milestone's value"
    // at 0 or below, so only the milestone's own distance must not be
    // negative.
    Distance = PacingArrays::ReadDistance(dictionary, DistanceKey(), 0.0f, "PacingMilestone");
    // An absent key overwrites the field with the default given on its line, so of the values set
    // by Ctor only FastTurnLength outlives a read.
    MaxDifficulty = Read::ReadInt(dictionary, MaxDifficultyKey(), 1);
    PlaceCoins = Read::ReadBool(dictionary, PlaceCoinsKey(), true);
    MinDistanceBetweenCoinRuns = Read::ReadFloat(dictionary, MinCoinRunDistanceKey(), 80.0f);
    MaxCoinsPerRun = Read::ReadInt(dictionary, MaxCoinsPerRunKey(), 25);
    PlaceTurns = Read::ReadBool(dictionary, PlaceTurnsKey(), true);
    MinDistanceBetweenTurns = Read::ReadFloat(dictionary, MinTurnDistanceKey(), 30.0f);
    MaxDistanceBetweenTurns = Read::ReadFloat(dictionary, MaxTurnDistanceKey(), 60.0f);
    AllowTurnAfterObstacle = Read::ReadBool(dictionary, TurnAfterObstacleKey(), false);
    MinDistanceObstacleAfterTurn = Read::ReadFloat(dictionary, ObstacleAfterTurnKey(), 10.0f);
    DistanceBeforeFastTurn = Read::ReadFloat(dictionary, DistanceBeforeFastTurnKey(), 100.0f);
    PlaceObstacles = Read::ReadBool(dictionary, PlaceObstaclesKey(), true);
    MinDistanceBetweenObstacles = Read::ReadFloat(dictionary, MinObstacleDistanceKey(), 20.0f);
    MaxDistanceBetweenObstacles = Read::ReadFloat(dictionary, MaxObstacleDistanceKey(), 40.0f);
    MaxBackToBackObstacles = Read::ReadInt(dictionary, MaxBackToBackKey(), 1);
    BackToBackObstacleChance = Read::ReadFloat(dictionary, BackToBackChanceKey(), 0.0f);
    // True whatever was found: missing or refused values have already been replaced, so the result
    // does not tell a complete dictionary from an empty one.
    return true;
}

JsonObject* PacingMilestone::ToDictionary()
{
    // Values are boxed because the dictionary holds objects. Distance is boxed as a float, one of
    // the kinds IsNumber knows. FastTurnLength is left out, as the reader has no key for it.
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(DistanceKey(), zelkor::Box(Distance));
    dictionary->Add(MaxDifficultyKey(), zelkor::Box(MaxDifficulty));
    dictionary->Add(PlaceCoinsKey(), zelkor::Box(PlaceCoins));
    dictionary->Add(MinCoinRunDistanceKey(), zelkor::Box(MinDistanceBetweenCoinRuns));
    dictionary->Add(MaxCoinsPerRunKey(), zelkor::Box(MaxCoinsPerRun));
    dictionary->Add(PlaceTurnsKey(), zelkor::Box(PlaceTurns));
    dictionary->Add(MinTurnDistanceKey(), zelkor::Box(MinDistanceBetweenTurns));
    dictionary->Add(MaxTurnDistanceKey(), zelkor::Box(MaxDistanceBetweenTurns));
    dictionary->Add(TurnAfterObstacleKey(), zelkor::Box(AllowTurnAfterObstacle));
    dictionary->Add(ObstacleAfterTurnKey(), zelkor::Box(MinDistanceObstacleAfterTurn));
    dictionary->Add(DistanceBeforeFastTurnKey(), zelkor::Box(DistanceBeforeFastTurn));
    dictionary->Add(PlaceObstaclesKey(), zelkor::Box(PlaceObstacles));
    dictionary->Add(MinObstacleDistanceKey(), zelkor::Box(MinDistanceBetweenObstacles));
    dictionary->Add(MaxObstacleDistanceKey(), zelkor::Box(MaxDistanceBetweenObstacles));
    dictionary->Add(MaxBackToBackKey(), zelkor::Box(MaxBackToBackObstacles));
    dictionary->Add(BackToBackChanceKey(), zelkor::Box(BackToBackObstacleChance));
    return dictionary;
}

// ---- SpeedCurvePoint ----

void SpeedCurvePoint::Ctor(float speedRatio, float speedIncrease)
{
    Object::Ctor();
    SpeedRatio = speedRatio;
    SpeedIncrease = speedIncrease;
}

bool SpeedCurvePoint::FromDictionary(JsonObject* dictionary)
{
    // Both fields are overwritten here, so the Ctor without arguments, which ReadArray uses, need
    // not give them starting values.
    SpeedRatio = Read::ReadFloat(dictionary, SpeedRatioKey(), 0.0f);
    SpeedIncrease = Read::ReadFloat(dictionary, SpeedIncreaseKey(), 0.0f);
    return true;
}

JsonObject* SpeedCurvePoint::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(SpeedRatioKey(), zelkor::Box(SpeedRatio));
    dictionary->Add(SpeedIncreaseKey(), zelkor::Box(SpeedIncrease));
    return dictionary;
}

// ---- PieceChanceOverride ----

System::String* PieceChanceOverride::PieceKeyText()
{
    // Defined here and not in the header because the header does not include TrackQueue.
    return TrackQueue::EntryKeyKey();
}

bool PieceChanceOverride::FromDictionary(JsonObject* dictionary)
{
    // Piece is left untouched without its key dictionary, while Difficulty and Chance are reset to
    // 1 and 0. Reading into a record that already has a Piece can therefore keep the old one
    // beside new numbers.
    if (JsonObject* key = Read::ReadDictionary(dictionary, PieceKeyText()))
        Piece = PieceKey::FromJson(key);
    Difficulty = Read::ReadInt(dictionary, DifficultyKey(), 1);
    Chance = Read::ReadFloat(dictionary, ChanceKey(), 0.0f);
    return true;
}

JsonObject* PieceChanceOverride::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    // Leaving the key out sends a later read past its Piece branch, so a null Piece comes back as
    // null in a new record.
    if (Piece)
        dictionary->Add(PieceKeyText(), Piece->ToJson());
    dictionary->Add(DifficultyKey(), zelkor::Box(Difficulty));
    dictionary->Add(ChanceKey(), zelkor::Box(Chance));
    return dictionary;
}

// ---- ZonePacing ----

System::String* ZonePacing::RegionKey()
{
    return PieceKey::RegionKey();
}

System::String* ZonePacing::ZoneKey()
{
    return PieceKey::ZoneKey();
}

void ZonePacing::Ctor()
{
    Object::Ctor();
    // The ids and the spacing start with the same values the reader uses for absent keys. The two
    // arrays are not set here; HasMilestones takes a null array and an empty one alike as no
    // milestones.
    RegionId = PieceKey::kNone;
    ZoneId = PieceKey::kNone;
    SpecialPieceSpacing = kDefaultSpecialPieceSpacing;
}

bool ZonePacing::FromDictionary(JsonObject* dictionary)
{
    RegionId = Read::ReadInt(dictionary, RegionKey(), PieceKey::kNone);
    ZoneId = Read::ReadInt(dictionary, ZoneKey(), PieceKey::kNone);
    SpecialPieceSpacing =
        PacingArrays::ReadDistance(dictionary, SpecialPieceSpacingKey(), kDefaultSpecialPieceSpacing, "ZonePacing");
    // Unlike the ids and the spacing, the arrays have no default: without a filled list they keep
    // what they held. Reading a second zone into the same record can thus leave the first zone's
    // milestones in place.
    PacingArrays::Read(dictionary, ChanceOverridesKey(), ChanceOverrides);
    PacingArrays::Read(dictionary, MilestonesKey(), Milestones);
    return true;
}

JsonObject* ZonePacing::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(RegionKey(), zelkor::Box(RegionId));
    dictionary->Add(ZoneKey(), zelkor::Box(ZoneId));
    dictionary->Add(SpecialPieceSpacingKey(), zelkor::Box(SpecialPieceSpacing));
    // Both array keys are written even for null arrays, as empty lists.
    dictionary->Add(ChanceOverridesKey(), PacingArrays::Write(ChanceOverrides));
    dictionary->Add(MilestonesKey(), PacingArrays::Write(Milestones));
    return dictionary;
}

} // namespace Quenmoor
