/*
 * Registers the track-piece records with the script runtime and implements their keys, copying,
 * variant preparation and weighted variant draw. A definition starts with defaults and its data
 * fills in the variants. Prepare then settles the weights, drops variants without a prefab and
 * stores TotalWeight. PickVariant relies on that sum and on LastVariant, which it updates as it
 * goes, so Prepare has to run first and again after the variants or their weights change.
 */
#include "Game/Track/PieceDefinition.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PieceKey, "", "PieceKey", "Game")
{
    using Quenmoor::PieceKey;
    b.Sealed();
    b.Serializable();
    b.Constructor<PieceKey*>();
    b.Constructor<int32_t, int32_t, int32_t>();
    ZELKOR_FIELD(RegionId, Public);
    ZELKOR_FIELD(ZoneId, Public);
    ZELKOR_FIELD(PieceId, Public);
    ZELKOR_METHOD(IsValid);
    ZELKOR_METHOD(MatchesZone);
    ZELKOR_METHOD(SameZone);
    ZELKOR_METHOD(ToJson);
    ZELKOR_METHOD(FromJson);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PieceVariant, "", "PieceVariant", "Game")
{
    using Quenmoor::PieceVariant;
    b.Sealed();
    b.Serializable();
    b.Constructor<System::String*, int32_t, int32_t, bool, int32_t>();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Prefab, Public);
    ZELKOR_FIELD(PreloadCount, Public);
    ZELKOR_FIELD(Weight, Public);
    ZELKOR_FIELD(CoinLane, Public);
    ZELKOR_FIELD(PickupsAllowed, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlacementEntry, "", "PlacementEntry", "Game")
{
    using Quenmoor::PlacementEntry;
    b.Sealed();
    b.Serializable();
    b.Constructor<PlacementEntry*>();
    ZELKOR_FIELD(Key, Public);
    ZELKOR_FIELD(SetCoinLane, Public);
    ZELKOR_FIELD(CoinLane, Public);
    ZELKOR_FIELD(SetPickupsAllowed, Public);
    ZELKOR_FIELD(PickupsAllowed, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PieceBranch, "", "PieceBranch", "Game")
{
    using Quenmoor::PieceBranch;
    b.Sealed();
    b.Serializable();
    b.Constructor<PieceBranch*>();
    ZELKOR_FIELD(Entries, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PieceConfiguration, "", "PieceConfiguration", "Game")
{
    using Quenmoor::PieceConfiguration;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(ignoreObstacleGroup, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PieceDefinition, "", "PieceDefinition", "Game")
{
    using Quenmoor::PieceDefinition;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(GroupName, Public);
    ZELKOR_FIELD(Key, Public);
    ZELKOR_FIELD(Kind, Public);
    ZELKOR_FIELD(Category, Public);
    ZELKOR_FIELD(LayoutKind, Public);
    ZELKOR_FIELD(LayoutFlag, Public);
    ZELKOR_FIELD(TurnA, Public);
    ZELKOR_FIELD(TurnB, Public);
    ZELKOR_FIELD(ForkA, Public);
    ZELKOR_FIELD(ForkB, Public);
    ZELKOR_FIELD(BlockerA, Public);
    ZELKOR_FIELD(BlockerB, Public);
    ZELKOR_FIELD(BlockerC, Public);
    ZELKOR_FIELD(ObstacleA, Public);
    ZELKOR_FIELD(ObstacleB, Public);
    ZELKOR_FIELD(ObstacleC, Public);
    ZELKOR_FIELD(MarkerFlag, Public);
    ZELKOR_FIELD(VisibilityFlagA, Public);
    ZELKOR_FIELD(VisibilityFlagB, Public);
    ZELKOR_FIELD(PickupExcluded, Public);
    ZELKOR_FIELD(MidSection, Public);
    ZELKOR_FIELD(ExtraFlag, Public);
    ZELKOR_FIELD(BlockerD, Public);
    ZELKOR_FIELD(Enabled, Public);
    ZELKOR_FIELD(ObstacleCode, Public);
    ZELKOR_FIELD(Difficulty, Public);
    ZELKOR_FIELD(Chance, Public);
    ZELKOR_FIELD(MiddleKey, Public);
    ZELKOR_FIELD(EndKey, Public);
    ZELKOR_FIELD(Variants, Public);
    ZELKOR_FIELD(LeadIn, Public);
    ZELKOR_FIELD(Trailing, Public);
    ZELKOR_FIELD(Branches, Public);
    ZELKOR_FIELD(LinkedKey, Public);
    ZELKOR_FIELD(RepeatMin, Public);
    ZELKOR_FIELD(RepeatMax, Public);
    ZELKOR_FIELD(UsesObstacleGroup, Public);
    ZELKOR_FIELD(LastVariant, Public);
    ZELKOR_FIELD(TotalWeight, Public);
    ZELKOR_METHOD(Prepare);
    ZELKOR_METHOD(PickVariant);
    ZELKOR_METHOD(FindVariant);
    ZELKOR_METHOD(CountPrefabVariants);
}

namespace Quenmoor
{

using Dravik::JsonObject;
using System::String;

// ---- PieceKey --------------------------------------------------------------------

void PieceKey::Ctor()
{
    // A default key holds -1 in all three parts, so IsValid is false until they are set.
    Ctor(kNone, kNone, kNone);
}

void PieceKey::Ctor(PieceKey* other)
{
    Object::Ctor();
    // The source must not be null; CopyOf is the way to copy a key that may be null.
    PieceKey* from = zelkor::NotNull(other);
    RegionId = from->RegionId;
    ZoneId = from->ZoneId;
    PieceId = from->PieceId;
}

void PieceKey::Ctor(int32_t regionId, int32_t zoneId, int32_t pieceId)
{
    Object::Ctor();
    RegionId = regionId;
    ZoneId = zoneId;
    PieceId = pieceId;
}

// Ignores the piece part, so [2:1:4] and [2:1:9] are in the same zone. Two default keys also
// match, because -1 equals -1. Unlike Equals, this requires a key that is not null.
bool PieceKey::SameZone(PieceKey* other) const
{
    return RegionId == zelkor::NotNull(other)->RegionId && ZoneId == other->ZoneId;
}

bool PieceKey::Equals(PieceKey* other)
{
    // Has to stay in step with GetHashCode, which combines the same three parts, so that equal
    // keys give equal hashes.
    return other && RegionId == other->RegionId && ZoneId == other->ZoneId && PieceId == other->PieceId;
}

bool PieceKey::Equals(System::Object* other)
{
    // The cast gives null for another class, and the typed overload turns null into false.
    return Equals(zelkor::As<PieceKey>(other));
}

String* PieceKey::ToString()
{
    return String::Format(ZSTR("[{0}:{1}:{2}]"), RegionId, ZoneId, PieceId);
}

// Writes all three parts even when they are -1, so FromJson gives back an equal key.
JsonObject* PieceKey::ToJson() const
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(RegionKey(), zelkor::Box(RegionId));
    dictionary->Add(ZoneKey(), zelkor::Box(ZoneId));
    dictionary->Add(PieceKeyText(), zelkor::Box(PieceId));
    return dictionary;
}

PieceKey* PieceKey::FromJson(JsonObject* dictionary)
{
    // A dictionary holding only a region of 2 gives [2:-1:-1], which is a usable object but not a
    // valid key.
    return New(RecordJson::ReadInt(dictionary, RegionKey(), kNone), RecordJson::ReadInt(dictionary, ZoneKey(), kNone),
               RecordJson::ReadInt(dictionary, PieceKeyText(), kNone));
}

// ---- Variants, placement entries, branches ---------------------------------------------

void PieceVariant::Ctor()
{
    // A weight of 0 leaves the variant to Prepare, which gives it a share if no variant of the
    // definition has a weight of at least 1.
    Ctor(ZSTR(""), 0, 0, false, 1);
}

void PieceVariant::Ctor(String* name, int32_t weight, int32_t coinLane, bool pickupsAllowed, int32_t preloadCount)
{
    Object::Ctor();
    Name = name;
    // Only this constructor applies the lower limit; a later write to the field is not checked.
    PreloadCount = preloadCount > 1 ? preloadCount : 1;
    Weight = weight;
    CoinLane = coinLane;
    PickupsAllowed = pickupsAllowed;
}

void PlacementEntry::Ctor()
{
    Object::Ctor();
}

void PlacementEntry::Ctor(PlacementEntry* other)
{
    Object::Ctor();
    PlacementEntry* from = zelkor::NotNull(other);
    // The copy gets its own key, so changing one entry's key does not alter the other's.
    Key = PieceKey::CopyOf(from->Key);
    SetCoinLane = from->SetCoinLane;
    CoinLane = from->CoinLane;
    SetPickupsAllowed = from->SetPickupsAllowed;
    PickupsAllowed = from->PickupsAllowed;
}

void PieceBranch::Ctor()
{
    Object::Ctor();
    Entries = System::Collections::Generic::List<PlacementEntry*>::New();
}

void PieceBranch::Ctor(PieceBranch* other)
{
    // Creates the empty list first, so a source without a list still gives a branch with a list to
    // add to.
    Ctor();
    if (auto* entries = zelkor::NotNull(other)->Entries)
        for (PlacementEntry* entry : *entries)
            Entries->Add(entry ? zelkor::New<PlacementEntry>(entry) : nullptr);
}

// ---- PieceDefinition ------------------------------------------------------------------

void PieceDefinition::Ctor()
{
    Object::Ctor();
    Name = DefaultName();
    GroupName = DefaultName();
    Key = PieceKey::New();
    LayoutKind = kLayoutKindUnset;
    Enabled = true;
    Chance = 1.0f;
    Variants = List<PieceVariant*>::New();
    LeadIn = List<PlacementEntry*>::New();
    Trailing = List<PlacementEntry*>::New();
    LinkedKey = PieceKey::New();
    RepeatMin = 1;
    RepeatMax = 1;
    UsesObstacleGroup = true;
    // No variant has been placed yet, so the first draw excludes none.
    LastVariant = -1;
}

// The order matters: weights are spread over the full list, then variants without a prefab are
// dropped, and only then is the sum taken. Three unweighted variants get 33 each; if one has no
// prefab, TotalWeight is 66.
void PieceDefinition::Prepare(PieceConfiguration* pieceConfig)
{
    List<PieceVariant*>* variants = zelkor::NotNull(Variants);
    const int32_t count = variants->get_Count();
    bool anyWeight = false;
    // A single weight of 1 or more turns the spread off. The other variants then keep their
    // weights, and those at 0 are never chosen by the draw.
    for (PieceVariant* variant : *variants)
        anyWeight = anyWeight || (variant && variant->Weight >= 1);
    if (!anyWeight && count > 0)
        for (PieceVariant* variant : *variants)
            if (variant)
                variant->Weight = 100 / count;
    bool reported = false;
    // Runs over the original list, so the reported index matches the position in the data.
    for (int32_t i = 0; i < count; ++i)
    {
        PieceVariant* variant = (*variants)[i];
        if (!variant || !variant->Prefab)
        {
            Dravik::DravikLog::LogError(LogTag(), ZSTR("Variant {0} of {1} has no prefab"), i, Name);
            reported = true;
        }
    }
    if (reported)
    {
        // Builds a new list instead of removing in place; a caller still holding the old list does
        // not see the change.
        List<PieceVariant*>* kept = List<PieceVariant*>::New();
        for (PieceVariant* variant : *variants)
            if (variant && variant->Prefab)
                kept->Add(variant);
        Variants = kept;
    }
    TotalWeight = 0;
    // Needs no null test, because any null variant has been dropped above.
    for (PieceVariant* variant : *Variants)
        TotalWeight += variant->Weight;
    // Without a configuration the flag keeps its earlier value, which is true from the
    // constructor.
    if (pieceConfig)
        UsesObstacleGroup = !pieceConfig->ignoreObstacleGroup;
}

PieceVariant* PieceDefinition::PickVariant()
{
    List<PieceVariant*>* variants = zelkor::NotNull(Variants);
    const int32_t count = variants->get_Count();
    // With one variant there is no choice, so no random number is used up.
    if (count == 1)
        LastVariant = 0;
    else
    {
        if (TotalWeight < 1)
            Dravik::DravikLog::LogError(LogTag(), ZSTR("{0} has no variant weights"), Name);
        // The index may be -1, or past the end after Prepare has shortened the list, so it is
        // checked before its weight is used.
        const bool lastValid = LastVariant >= 0 && LastVariant < count && (*variants)[LastVariant];
        // The last variant's weight leaves the range because the loop skips it. With weights 50,
        // 30 and 20 and index 0 placed last, the range is 50; r = 35 becomes 5 after the second
        // and -15 after the third, so the third is chosen.
        int32_t range = TotalWeight - (lastValid ? (*variants)[LastVariant]->Weight : 0);
        // Negative weights in the data leave nothing to draw from, not a failure.
        if (range < 0)
            range = 0;
        int32_t r = TrackRandom::Get()->Range(0, range);
        for (int32_t i = 0; i < count; ++i)
        {
            PieceVariant* variant = (*variants)[i];
            if (!variant || !variant->Prefab || i == LastVariant)
                continue;
            r -= variant->Weight;
            if (r < 0)
            {
                LastVariant = i;
                break;
            }
        }
    }
    // If the loop chose nothing, for example because only the last variant has weight, LastVariant
    // is unchanged and that variant repeats. The result is null for an empty list or when no
    // variant was ever chosen.
    return LastVariant >= 0 && LastVariant < count ? (*variants)[LastVariant] : nullptr;
}

PieceVariant* PieceDefinition::FindVariant(String* name)
{
    // The first match wins when names repeat, and null means that none matched. Variants dropped
    // by Prepare are no longer found.
    for (PieceVariant* variant : *zelkor::NotNull(Variants))
        if (variant && String::Equals(variant->Name, name))
            return variant;
    return nullptr;
}

// Also gives a correct count before Prepare, as it skips null variants and those without a prefab
// itself.
int32_t PieceDefinition::CountPrefabVariants()
{
    int32_t found = 0;
    for (PieceVariant* variant : *zelkor::NotNull(Variants))
        found += variant && variant->Prefab ? 1 : 0;
    return found;
}

} // namespace Quenmoor
