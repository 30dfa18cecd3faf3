#pragma once
// What can be placed on the track: PieceKey (region, zone and piece IDs),
// PieceVariant (a weighted prefab of a kind), PlacementEntry and PieceBranch
// (pieces placed before, after or on the exits of another) and
// PieceDefinition (one kind of track piece of a zone with its shape flags
// and variants). The definitions live in the zones' data.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class PieceKey final : public System::Object
{
    ZELKOR_CLASS(PieceKey, System::Object)

    static constexpr int32_t kNone = -1;

    void Ctor();
    void Ctor(PieceKey* other);
    void Ctor(int32_t regionId, int32_t zoneId, int32_t pieceId);
    static PieceKey* New() { return zelkor::New<PieceKey>(); }
    static PieceKey* New(int32_t regionId, int32_t zoneId, int32_t pieceId)
    {
        return zelkor::New<PieceKey>(regionId, zoneId, pieceId);
    }
    // A copy, or null for null.
    static PieceKey* CopyOf(PieceKey* key) { return key ? zelkor::New<PieceKey>(key) : nullptr; }

    bool IsValid() const { return RegionId >= 0 && ZoneId >= 0 && PieceId >= 0; }
    bool MatchesZone(int32_t regionId, int32_t zoneId) const { return RegionId == regionId && ZoneId == zoneId; }
    bool SameZone(PieceKey* other) const;
    bool Equals(PieceKey* other);
    // False for null and for an object of another class.
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override { return RegionId ^ ZoneId ^ PieceId; }
    System::String* ToString() override;

    Dravik::JsonObject* ToJson() const;
    // Missing (or mistyped) parts are -1.
    static PieceKey* FromJson(Dravik::JsonObject* dictionary);

    int32_t RegionId;
    int32_t ZoneId;
    int32_t PieceId;

    static System::String* RegionKey() { return ZSTR("region"); }
    static System::String* ZoneKey() { return ZSTR("zone"); }
    static System::String* PieceKeyText() { return ZSTR("piece"); }
};

class PieceVariant final : public System::Object
{
    ZELKOR_CLASS(PieceVariant, System::Object)

    void Ctor();
    // The prefab comes from the data; the preload count is at least 1.
    void Ctor(System::String* name, int32_t weight, int32_t coinLane, bool pickupsAllowed, int32_t preloadCount);

    System::String* Name;
    zelkor::EngineRef<OrvexEngine::GameObject> Prefab;
    int32_t PreloadCount;
    int32_t Weight;
    int32_t CoinLane;
    bool PickupsAllowed;
};

class PlacementEntry final : public System::Object
{
    ZELKOR_CLASS(PlacementEntry, System::Object)

    void Ctor();
    // Copies the key into a new one (a null key stays null).
    void Ctor(PlacementEntry* other);

    PieceKey* Key;
    bool SetCoinLane;
    int32_t CoinLane;
    bool SetPickupsAllowed;
    bool PickupsAllowed;
};

class PieceBranch final : public System::Object
{
    ZELKOR_CLASS(PieceBranch, System::Object)

    void Ctor();
    // Copies every entry.
    void Ctor(PieceBranch* other);

    System::Collections::Generic::List<PlacementEntry*>* Entries;
};

// The zone's piece configuration as a definition's preparation reads it. A
// stand-in, not built yet: the zone's record of the region records replaces it.
class PieceConfiguration final : public System::Object
{
    ZELKOR_CLASS(PieceConfiguration, System::Object)

    // Set: obstacle groups A and B do not count as obstacles in this zone.
    bool ignoreObstacleGroup;
};

class PieceDefinition final : public System::Object
{
    ZELKOR_CLASS(PieceDefinition, System::Object)

    template <class T> using List = System::Collections::Generic::List<T>;

    static constexpr int32_t kEndPieceKind = 2;
    static constexpr int32_t kLayoutKindUnset = 12;
    static constexpr int32_t kRepeatedStretch = 1;
    static constexpr int32_t kZoneEntry = 6;
    static constexpr int32_t kZoneExit = 7;

    void Ctor();

    // Spreads the weights when none is set, drops (and reports) the variants
    // without a prefab, sums the weights, and takes the zone's obstacle-group
    // rule when a configuration is given.
    void Prepare(PieceConfiguration* pieceConfig);
    // The next variant: never the one placed last when there is a choice.
    PieceVariant* PickVariant();
    PieceVariant* FindVariant(System::String* name);
    int32_t CountPrefabVariants();

    bool IsTurn() const { return TurnA || TurnB; }
    bool IsFork() const { return ForkA || ForkB; }
    bool IsTurning() const { return IsTurn() || IsFork(); }
    bool HasBlockerAB() const { return BlockerA || BlockerB; }
    bool IsGroupObstacle() const { return ObstacleCode == 1 || (UsesObstacleGroup && (ObstacleA || ObstacleB)); }
    bool IsObstacle() const { return BlockerA || BlockerB || BlockerC || MidSection || BlockerD || IsGroupObstacle(); }
    bool HasObstacleABC() const { return ObstacleA || ObstacleB || ObstacleC; }
    bool ObstacleCategory1() const { return HasObstacleABC() && Category == 1; }
    bool ObstacleCategory3() const { return HasObstacleABC() && Category == 3; }
    bool ObstacleCategory1Or3OrCode() const
    {
        return HasObstacleABC() && (Category == 1 || Category == 3 || ObstacleCode != 0);
    }
    bool HasVisibilityFlag() const { return VisibilityFlagA || VisibilityFlagB; }
    bool HasVisibilityFlagA() const { return VisibilityFlagA; }
    bool IsNotPlain() const
    {
        return IsFork() || IsTurn() || BlockerA || BlockerB || BlockerC || BlockerD || MidSection ||
               IsGroupObstacle() || HasVisibilityFlag();
    }
    bool IsZoneChange() const { return Category == kZoneEntry || Category == kZoneExit; }
    bool IsRepeatedStretch() const { return Category == kRepeatedStretch; }
    bool HasForkB() const { return ForkB; }
    bool IsKind1() const { return Kind == 1; }
    bool IsEndPiece() const { return Kind == kEndPieceKind; }
    // The class-wide constant answers to the same kind of question.
    static bool ConstantFalse() { return false; }
    static bool ConstantTrue() { return true; }
    static int32_t ConstantTwo() { return 2; }

    System::String* Name;
    System::String* GroupName;
    PieceKey* Key;
    int32_t Kind;
    int32_t Category;
    int32_t LayoutKind;
    bool LayoutFlag;
    bool TurnA;
    bool TurnB;
    bool ForkA;
    bool ForkB;
    bool BlockerA;
    bool BlockerB;
    bool BlockerC;
    bool ObstacleA;
    bool ObstacleB;
    bool ObstacleC;
    bool MarkerFlag;
    bool VisibilityFlagA;
    bool VisibilityFlagB;
    bool PickupExcluded;
    bool MidSection;
    bool ExtraFlag;
    bool BlockerD;
    bool Enabled;
    int32_t ObstacleCode;
    int32_t Difficulty;
    float Chance;
    PieceKey* MiddleKey;
    PieceKey* EndKey;
    List<PieceVariant*>* Variants;
    List<PlacementEntry*>* LeadIn;
    List<PlacementEntry*>* Trailing;
    System::Array<PieceBranch*>* Branches;
    PieceKey* LinkedKey;
    int32_t RepeatMin;
    int32_t RepeatMax;
    bool UsesObstacleGroup;
    int32_t LastVariant;
    int32_t TotalWeight;

    static System::String* DefaultName() { return ZSTR("Piece"); }
    static System::String* LogTag() { return ZSTR("Track"); }
};

} // namespace Quenmoor
