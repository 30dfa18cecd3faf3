/*
 * Builds, saves, reads back and merges the small records of a profile, and registers their types
 * with the script runtime. Each record starts from fixed values, which FromDictionary sets again
 * before it takes over saved ones, so a missing key has a known result. Enums are saved in two
 * ways: a pack part's state as a number, a bonus counter's kind and mode as member names looked up
 * in the runtime's enum tables. Merging keeps the larger of each pair of values, so repeating a
 * merge with the same record changes nothing more.
 */
#include "Game/Data/Profile/ProfileRecords.h"

#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <algorithm>
#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::PackPartState, "", "PackPartState", "Game")
{
    b.Value("Seen", Quenmoor::PackPartState::Seen);
    b.Value("New", Quenmoor::PackPartState::New);
}

// These names are also the saved text: MemberName writes them and ReadMember matches them.
// Renaming one makes existing saves fall back to the default kind.
ZELKOR_REGISTER_ENUM(Quenmoor::BonusCounterKind, "", "BonusCounterKind", "Game")
{
    b.Value("Plain", Quenmoor::BonusCounterKind::Plain);
    b.Value("Perk", Quenmoor::BonusCounterKind::Perk);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PackPart, "", "PackPart", "Game")
{
    using Quenmoor::PackPart;
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_FIELD(partId, Public);
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(state, Public);
    ZELKOR_FIELD(claimedCount, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(Merge);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OwnedSetEntry, "", "OwnedSetEntry", "Game")
{
    using Quenmoor::OwnedSetEntry;
    b.Sealed();
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_FIELD(version, Public);
    ZELKOR_FIELD(entryIndex, Public);
    ZELKOR_FIELD(isNew, Public);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::BonusCounter, "", "BonusCounter", "Game")
{
    using Quenmoor::BonusCounter;
    b.Sealed();
    b.Constructor<Dravik::JsonObject*>();
    ZELKOR_FIELD(baseValue, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(ownerId, Public);
    ZELKOR_FIELD(stackCount, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(value, Public);
    ZELKOR_METHOD(ToDictionary);
    ZELKOR_METHOD(Merge);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;

namespace
{

// The dictionary must not be null; callers test it before the first read.
bool ReadValue(JsonObject* dictionary, const char* key, System::Object*& value)
{
    return dictionary->TryGetValue(String::New(key), value);
}

template <class T> bool IsKind(System::Object* value)
{
    // The class has to match exactly, and null matches nothing. Callers rely on this before they
    // cast or unbox.
    return value && value->GetClass() == zelkor::ClassOf<T>();
}

// The member name of value; its number when it names none.
template <class T> String* MemberName(T value)
{
    // A value of 7 without a member is written as the text 7. ReadMember finds no such name, so
    // that value does not survive a save and load.
    for (const auto& entry : zelkor::ClassOf<T>()->m_EnumValues)
        if (entry.m_Value == static_cast<int64_t>(value))
            return String::New(entry.m_Name);
    return String::New(std::to_string(static_cast<int32_t>(value)));
}

// Only a member name sets the value: a number or another type keeps it.
template <class T> void ReadMember(JsonObject* dictionary, const char* key, T& value)
{
    System::Object* stored = nullptr;
    if (!ReadValue(dictionary, key, stored) || !IsKind<String>(stored))
        return;
    const std::string text = static_cast<String*>(stored)->ToUtf8();
    for (const auto& entry : zelkor::ClassOf<T>()->m_EnumValues)
        if (text == entry.m_Name)
        {
            value = static_cast<T>(entry.m_Value);
            return;
        }
}

// An absent key leaves value as it was, so the caller's default must be set beforehand.
void ReadInt(JsonObject* dictionary, const char* key, int32_t& value)
{
    System::Object* stored = nullptr;
    if (ReadValue(dictionary, key, stored))
        value = JsonDict::ToInt(stored);
}

} // namespace

// ---- PackPart ------------------------------------------------------------------------

void PackPart::Ctor()
{
    Object::Ctor();
    partId = -1;
    count = 0;
    state = PackPartState::Seen;
    claimedCount = 0;
}

void PackPart::Ctor(int32_t id)
{
    Ctor();
    partId = id;
}

void PackPart::Ctor(JsonObject* dictionary)
{
    Ctor();
    FromDictionary(dictionary);
}

// Sets the defaults again even though the constructor did, so a record already in use can be
// reloaded without keeping old values. A null dictionary therefore gives an empty part with id -1.
bool PackPart::FromDictionary(JsonObject* dictionary)
{
    partId = -1;
    count = 0;
    state = PackPartState::Seen;
    claimedCount = 0;
    if (!dictionary)
        return true;
    partId = JsonDict::GetInt(dictionary, ZSTR("partId"), -1);
    count = JsonDict::GetInt(dictionary, ZSTR("count"), 0);
    claimedCount = JsonDict::GetInt(dictionary, ZSTR("claimedCount"), 0);
    // Saved as the number; a save's numbers read back as 64-bit ones.
    state = static_cast<PackPartState>(JsonDict::GetInt(dictionary, ZSTR("state"), 0));
    return true;
}

JsonObject* PackPart::ToDictionary()
{
    auto* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("partId"), zelkor::Box(partId));
    dictionary->Set(ZSTR("count"), zelkor::Box(count));
    dictionary->Set(ZSTR("claimedCount"), zelkor::Box(claimedCount));
    // Written as a plain number because FromDictionary reads it with GetInt.
    dictionary->Set(ZSTR("state"), zelkor::Box(static_cast<int32_t>(state)));
    return dictionary;
}

// Takes the larger of each value and not the sum, since both records may count the same copies. A
// count of 5 with 2 claimed, merged with 3 and 4 claimed, gives 5 and 4. If claimedCount is within
// count on both sides, it is so in the result.
bool PackPart::Merge(PackPart* other)
{
    if (!other || other->partId != partId)
        return false;
    count = std::max(count, other->count);
    claimedCount = std::max(claimedCount, other->claimedCount);
    // New is 1 and Seen is 0, so a part that is new on either side comes out new. Changing the
    // order of the enum would reverse this.
    state = std::max(state, other->state);
    return true;
}

// ---- OwnedSetEntry -------------------------------------------------------------------

void OwnedSetEntry::Ctor()
{
    Object::Ctor();
    version = kVersion;
    entryIndex = -1;
    isNew = true;
}

// The new mark comes from the defaults, so an entry built from an index starts as new.
void OwnedSetEntry::Ctor(int32_t index)
{
    Ctor();
    entryIndex = index;
}

// The plain constructor can be skipped because FromDictionary sets every field, even for a null
// dictionary.
void OwnedSetEntry::Ctor(JsonObject* dictionary)
{
    Object::Ctor();
    FromDictionary(dictionary);
}

void OwnedSetEntry::FromDictionary(JsonObject* dictionary)
{
    // The saved version only decides whether the rest is read and is not kept. An entry saved with
    // version 2 loads its values but is written again with kVersion.
    version = kVersion;
    entryIndex = -1;
    isNew = true;
    System::Object* stored = nullptr;
    if (!dictionary || !ReadValue(dictionary, "version", stored) || JsonDict::ToInt(stored) < 1)
        return;
    ReadInt(dictionary, "entryIndex", entryIndex);
    if (ReadValue(dictionary, "isNew", stored))
        // A mistyped mark keeps the default rather than failing the profile.
        isNew = JsonDict::ToBool(stored, true);
}

JsonObject* OwnedSetEntry::ToDictionary()
{
    auto* dictionary = JsonObject::New();
    dictionary->Set(ZSTR("version"), zelkor::Box(version));
    dictionary->Set(ZSTR("entryIndex"), zelkor::Box(entryIndex));
    dictionary->Set(ZSTR("isNew"), zelkor::Box(isNew));
    return dictionary;
}

// Empties the entry in place; the version and the new mark stay.
void OwnedSetEntry::ClearIndex()
{
    entryIndex = -1;
}

// ---- BonusCounter --------------------------------------------------------------------

void BonusCounter::Ctor()
{
    Object::Ctor();
    baseValue = DefaultBaseValue;
    kind = BonusCounterKind::Plain;
    ownerId = -1;
    stackCount = DefaultCount;
    mode = static_cast<BonusMode>(0);
    value = 1.0;
}

void BonusCounter::Ctor(JsonObject* dictionary)
{
    Object::Ctor();
    FromDictionary(dictionary);
}

// Starts from zeros and not from the class defaults, so a missing baseValue reads as 0 where a
// newly built counter has 120. Without a formatVersion of at least 1 the zeros stand, and the
// other keys are not looked at.
void BonusCounter::FromDictionary(JsonObject* dictionary)
{
    baseValue = 0;
    kind = BonusCounterKind::Plain;
    ownerId = 0;
    stackCount = 0;
    mode = static_cast<BonusMode>(0);
    value = 0.0;
    System::Object* stored = nullptr;
    if (!dictionary || !ReadValue(dictionary, "formatVersion", stored) || JsonDict::ToInt(stored) < 1)
        return;
    ReadInt(dictionary, "baseValue", baseValue);
    ReadMember(dictionary, "kind", kind);
    ReadInt(dictionary, "ownerId", ownerId);
    ReadInt(dictionary, "stackCount", stackCount);
    ReadMember(dictionary, "mode", mode);
    if (ReadValue(dictionary, "value", stored))
    {
        // Each number type is unboxed as what it is, since a whole number may be stored as an
        // integer and not as a double. Another type gives 0.
        if (IsKind<int64_t>(stored))
            value = static_cast<double>(zelkor::Unbox<int64_t>(stored));
        else if (IsKind<int32_t>(stored))
            value = zelkor::Unbox<int32_t>(stored);
        else if (IsKind<double>(stored))
            value = zelkor::Unbox<double>(stored);
        else
            value = 0.0;
    }
}

JsonObject* BonusCounter::ToDictionary()
{
    auto* dictionary = JsonObject::New();
    // Must be at least 1, or FromDictionary would ignore the rest, and Copy with it.
    dictionary->Set(ZSTR("formatVersion"), zelkor::Box(FormatVersion));
    dictionary->Set(ZSTR("baseValue"), zelkor::Box(baseValue));
    dictionary->Set(ZSTR("kind"), MemberName(kind));
    dictionary->Set(ZSTR("ownerId"), zelkor::Box(ownerId));
    dictionary->Set(ZSTR("stackCount"), zelkor::Box(stackCount));
    dictionary->Set(ZSTR("mode"), MemberName(mode));
    dictionary->Set(ZSTR("value"), zelkor::Box(value));
    return dictionary;
}

// Plain counters are never merged, even with the same owner and mode. False leaves this counter
// unchanged, so the caller still has two separate records.
bool BonusCounter::Merge(BonusCounter* other)
{
    zelkor::NotNull(other);
    if (kind != BonusCounterKind::Perk || other->kind != BonusCounterKind::Perk || ownerId != other->ownerId ||
        mode != other->mode)
        return false;
    baseValue = std::max(baseValue, other->baseValue);
    stackCount = std::max(stackCount, other->stackCount);
    // Both values pass through single precision, so this counter's own value is rounded even when
    // it is the larger: 0.1 becomes about 0.1000000015.
    value = static_cast<double>(std::max(static_cast<float>(value), static_cast<float>(other->value)));
    return true;
}

// Copies by way of the saved form, so a new field must be added to both ToDictionary and
// FromDictionary or the copy loses it. A mode without a member name comes back as 0.
BonusCounter* BonusCounter::Copy()
{
    return zelkor::New<BonusCounter>(ToDictionary());
}

} // namespace Quenmoor
