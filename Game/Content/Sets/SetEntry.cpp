/*
 * Loads, saves and looks up how an item sits on each character model. A placement is read from a
 * JSON object through typed readers that fall back to defaults, so a mistyped value does not stop
 * the load. Matches and Resolve ask the game-wide table under the entry's placement set id, while
 * GetOrCreateLocalPlacement and SortLocalPlacements work on the entry's own list. The id -1 stands
 * for no set, and a scale of 0 marks a placement that is not shown.
 */
#include "Game/Content/Sets/SetEntry.h"

#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cmath>
#include <limits>

ZELKOR_REGISTER_ENUM(Quenmoor::AttachPoint, "", "AttachPoint", "Game")
{
    using Quenmoor::AttachPoint;
    b.Value("PointA", AttachPoint::PointA);
    b.Value("PointB", AttachPoint::PointB);
    b.Value("PointC", AttachPoint::PointC);
    b.Value("PointD", AttachPoint::PointD);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetPlacement, "", "SetPlacement", "Game")
{
    using Quenmoor::SetPlacement;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(characterId, Public);
    ZELKOR_FIELD(scale, Public);
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(rotation, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SetEntry, "", "SetEntry", "Game")
{
    using Quenmoor::SetEntry;
    ZELKOR_FIELD(entryName, Public);
    ZELKOR_FIELD(placementSetId, Public);
    ZELKOR_FIELD(model, Public);
    ZELKOR_FIELD(entryArt, Public);
    ZELKOR_FIELD(attachPoint, Public);
    ZELKOR_FIELD(localPlacements, Public);
    ZELKOR_FIELD(hidden, Public);
    ZELKOR_FIELD(loading, Public);
    ZELKOR_FIELD(notCached, Public);
    ZELKOR_FIELD(loadFailed, Public);
    ZELKOR_FIELD(loadProgress, Public);
    ZELKOR_FIELD(hasSecondPart, Public);
    ZELKOR_FIELD(secondPartId, Public);
    ZELKOR_METHOD(GetSlotDefault);
    ZELKOR_METHOD(GetAttachPointName);
    ZELKOR_METHOD(GetAttachPointNameOrEmpty);
    ZELKOR_METHOD(CompareByCharacterId);
    ZELKOR_METHOD(Matches);
    ZELKOR_METHOD(Resolve);
    ZELKOR_METHOD(GetOrCreateLocalPlacement);
    ZELKOR_METHOD(SortLocalPlacements);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// Compares the exact class, so each Unbox below runs only on a box of its own type; null holds
// nothing.
template <class T> bool Holds(System::Object* value)
{
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

// A JSON number of any kind the reader makes, within the float range;
// false for anything else: a number past the range would read as infinite
// and be written as null.
bool ReadNumber(System::Object* value, float& out)
{
    double read = 0.0;
    if (Holds<int64_t>(value))
        read = static_cast<double>(zelkor::Unbox<int64_t>(value));
    else if (Holds<int32_t>(value))
        read = zelkor::Unbox<int32_t>(value);
    else if (Holds<uint64_t>(value))
        read = static_cast<double>(zelkor::Unbox<uint64_t>(value));
    else if (Holds<double>(value))
        read = zelkor::Unbox<double>(value);
    else if (Holds<float>(value))
        read = zelkor::Unbox<float>(value);
    else
        return false;
    // Written as a negated <= so that NaN, which fails every ordered comparison, is refused along
    // with infinity. A JSON 1e39 is refused too, as the float limit is about 3.4e38.
    if (!(std::fabs(read) <= static_cast<double>(std::numeric_limits<float>::max())))
        return false;
    out = static_cast<float>(read);
    return true;
}

// A mistyped value takes the default, as a missing one does.
int32_t ReadInt(JsonObject* dictionary, String* key, int32_t defaultValue)
{
    System::Object* value = nullptr;
    // Only the two signed integer boxes pass: a number read as the double 3.0 takes the default.
    if (!dictionary || !dictionary->TryGetValue(key, value) || !(Holds<int64_t>(value) || Holds<int32_t>(value)))
        return defaultValue;
    return JsonDict::ToInt(value);
}

float ReadFloat(JsonObject* dictionary, String* key, float defaultValue)
{
    System::Object* value = nullptr;
    float result = defaultValue;
    if (!dictionary || !dictionary->TryGetValue(key, value) || !ReadNumber(value, result))
        return defaultValue;
    return result;
}

// [x, y, z] of exactly three numbers, else the zero vector.
Vector3 ReadVector(JsonObject* dictionary, String* key)
{
    JsonList* list = JsonDict::GetList(dictionary, key);
    Vector3 v(0, 0, 0);
    // Reading stops at the first bad element with v partly filled: for [1, 2, "x"] it holds (1, 2,
    // 0). A fresh zero vector is returned so that no half-read value gets out.
    if (!list || list->Count() != 3 || !ReadNumber((*list)[0], v.x) || !ReadNumber((*list)[1], v.y) ||
        !ReadNumber((*list)[2], v.z))
        return Vector3(0, 0, 0);
    return v;
}

JsonList* WriteVector(Vector3 v)
{
    JsonList* list = JsonList::New();
    list->Add(zelkor::Box(static_cast<double>(v.x)));
    list->Add(zelkor::Box(static_cast<double>(v.y)));
    list->Add(zelkor::Box(static_cast<double>(v.z)));
    return list;
}

} // namespace

// The number under this key is a character id, except in a per-character document, where
// SetPlacementTable::ApplyDocument takes it as a set id.
String* SetPlacement::numberKey()
{
    return ZSTR("number");
}

String* SetPlacement::scaleKey()
{
    return ZSTR("scale");
}

String* SetPlacement::positionKey()
{
    return ZSTR("position");
}

String* SetPlacement::rotationKey()
{
    return ZSTR("rotation");
}

void SetPlacement::Ctor()
{
    Object::Ctor();
    characterId = SetEntry::GetSlotDefault();
    scale = 0.0f;
    position = Vector3(0, 0, 0);
    rotation = Vector3(0, 0, 0);
}

void SetPlacement::Ctor(int32_t character)
{
    Ctor();
    characterId = character;
}

bool SetPlacement::FromDictionary(JsonObject* dictionary)
{
    characterId = ReadInt(dictionary, numberKey(), SetEntry::GetSlotDefault());
    scale = ReadFloat(dictionary, scaleKey(), 0.0f);
    position = ReadVector(dictionary, positionKey());
    rotation = ReadVector(dictionary, rotationKey());
    return true;
}

JsonObject* SetPlacement::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Set(numberKey(), zelkor::Box(characterId));
    dictionary->Set(scaleKey(), zelkor::Box(static_cast<double>(scale)));
    const Vector3 zero(0, 0, 0);
    // A vector left out reads back as zero, so dropping a zero one loses nothing. At scale 0 or
    // below the vectors are dropped even when set: scale 0 with position (1, 2, 3) comes back with
    // position (0, 0, 0).
    if (scale > 0.0f && position != zero)
        dictionary->Set(positionKey(), WriteVector(position));
    if (scale > 0.0f && rotation != zero)
        dictionary->Set(rotationKey(), WriteVector(rotation));
    return dictionary;
}

String* SetEntry::setEntryTag()
{
    return ZSTR("SetEntry");
}

void SetEntry::Ctor()
{
    CatalogueItem::Ctor();
    entryName = setEntryTag();
    placementSetId = kNoSet;
    attachPoint = AttachPoint::PointA;
    localPlacements = PlacementList::New();
    hidden = false;
    loading = false;
    notCached = false;
    loadFailed = false;
    loadProgress = 0.0f;
    hasSecondPart = false;
    secondPartId = -1;
}

String* SetEntry::GetAttachPointNameOrEmpty(AttachPoint point)
{
    // Points A and B are worn on the same child of the model.
    switch (point)
    {
    case AttachPoint::PointA:
    case AttachPoint::PointB:
        return ZSTR("AttachHead");
    case AttachPoint::PointC:
        return ZSTR("AttachHand");
    case AttachPoint::PointD:
        return ZSTR("AttachFeet");
    }
    return String::Empty();
}

String* SetEntry::GetAttachPointName(AttachPoint point)
{
    return GetAttachPointNameOrEmpty(point);
}

int32_t SetEntry::CompareByCharacterId(SetPlacement* a, SetPlacement* b)
{
    const int32_t left = zelkor::NotNull(a)->characterId;
    const int32_t right = zelkor::NotNull(b)->characterId;
    // Comparing instead of subtracting avoids overflow: -2147483648 minus 1 does not fit an
    // int32_t, yet here that pair gives -1.
    return left < right ? -1 : (left > right ? 1 : 0);
}

bool SetEntry::Matches(int32_t characterId)
{
    // The no-set test comes first because the table would look for a list under -1 and, finding
    // none, answer false.
    return placementSetId == kNoSet || SetPlacementTable::Matches(placementSetId, characterId);
}

SetPlacement* SetEntry::Resolve(int32_t characterId, bool create)
{
    // For set -1 this is the table's one shared default placement, so nothing is created, and a
    // write to the result shows for every entry without a set.
    SetPlacement* found = SetPlacementTable::Find(placementSetId, characterId);
    if (!found && create)
    {
        found = zelkor::New<SetPlacement>(characterId);
        // Find has just returned null, so Upsert has no placement to update and appends this very
        // object; the caller and the table then share it. Its scale is 0, so Matches stays false
        // until a scale is set.
        SetPlacementTable::Upsert(placementSetId, found);
    }
    return found;
}

SetPlacement* SetEntry::GetOrCreateLocalPlacement(int32_t characterId, bool create)
{
    for (SetPlacement* placement : *localPlacements)
        if (placement && placement->characterId == characterId)
            return placement;
    if (!create)
        return nullptr;
    auto* made = zelkor::New<SetPlacement>(characterId);
    localPlacements->Add(made);
    return made;
}

void SetEntry::SortLocalPlacements()
{
    // Works on a new list and swaps it in last, so a list taken from localPlacements earlier is
    // left as it was. Nulls are dropped because the comparison reads both ids.
    PlacementList* sorted = PlacementList::New();
    for (SetPlacement* placement : *localPlacements)
        if (placement)
            sorted->Add(placement);
    sorted->Sort(CompareByCharacterId);
    // From the end, so the inserted blanks never shift a pair still to come.
    for (int32_t i = sorted->Count() - 1; i > 0; --i)
    {
        // Widened to 64 bits since two int32_t ids can lie up to 4294967295 apart.
        const int64_t lower = (*sorted)[i - 1]->characterId;
        const int64_t higher = (*sorted)[i]->characterId;
        // Counts the missing ids between the pair: 3 and 7 give 7 - 3 - 1 = 3. Neighbours give 0
        // and duplicates -1, so neither gets a blank.
        if (higher - lower - 1 > kMaxFilledGap)
        {
            // Ids far apart would fill memory with blanks.
            Dravik::DravikLog::LogWarning(setEntryTag(), ZSTR("gapTooWide {0} {1}"), static_cast<int32_t>(lower),
                                          static_cast<int32_t>(higher));
            continue;
        }
        // Each blank goes in at index i and pushes the previous one right, hence the descending
        // ids: between 3 and 7 it inserts 6, 5, then 4, leaving 3, 4, 5, 6, 7.
        for (int64_t id = higher - 1; id > lower; --id)
            sorted->Insert(i, zelkor::New<SetPlacement>(static_cast<int32_t>(id)));
    }
    localPlacements = sorted;
}

} // namespace Quenmoor
