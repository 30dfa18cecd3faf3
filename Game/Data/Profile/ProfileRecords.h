#pragma once
// The small records a profile keeps in its lists: a collected pack part, an
// owned set entry and a bonus counter, each with its dictionary form.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

enum class PackPartState : int32_t
{
    Seen = 0,
    New = 1,
};

// The JSON text of a counter's kind.
enum class BonusCounterKind : int32_t
{
    Plain = 0,
    Perk = 1,
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PackPartState);
ZELKOR_ENUM(Quenmoor::BonusCounterKind);

namespace Quenmoor
{

// One collected part: copies collected and claimed, and whether it is new.
class PackPart : public System::Object
{
    ZELKOR_CLASS(PackPart, System::Object)

    void Ctor();
    void Ctor(int32_t id);
    void Ctor(Dravik::JsonObject* dictionary);
    // Absent keys keep the defaults; always succeeds.
    virtual bool FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    // Each value the larger of the two; only records of one part id merge.
    bool Merge(PackPart* other);
    bool IsNew() { return state == PackPartState::New; }

    int32_t partId;
    int32_t count;
    PackPartState state;
    int32_t claimedCount;
};

// A set entry the player owns; index -1 is none.
class OwnedSetEntry final : public System::Object
{
    ZELKOR_CLASS(OwnedSetEntry, System::Object)

    static constexpr int32_t kVersion = 1;

    void Ctor();
    void Ctor(int32_t index);
    void Ctor(Dravik::JsonObject* dictionary);
    // The defaults, then, from a version of 1 or more, the saved values.
    void FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    void ClearIndex();
    int32_t GetIndex() { return entryIndex; }
    void MarkSeen() { isNew = false; }
    bool IsNew() { return isNew; }

    int32_t version;
    int32_t entryIndex;
    bool isNew;
};

// Stacks of one bonus per kind and owner; a perk's template gives the most.
class BonusCounter final : public System::Object
{
    ZELKOR_CLASS(BonusCounter, System::Object)

    static constexpr int32_t DefaultBaseValue = 120;
    static constexpr int32_t DefaultCount = 10;
    static constexpr int32_t FormatVersion = 1;

    // The class defaults.
    void Ctor();
    void Ctor(Dravik::JsonObject* dictionary);
    // Every field 0 unless the dictionary has a formatVersion of 1 or more.
    void FromDictionary(Dravik::JsonObject* dictionary);
    Dravik::JsonObject* ToDictionary();
    // Kind-1 counters of one owner and mode: the larger base value and
    // stack count, and the larger value at single precision.
    bool Merge(BonusCounter* other);
    // The template read back from its dictionary form.
    BonusCounter* Copy();

    int32_t baseValue;
    BonusCounterKind kind;
    int32_t ownerId;
    int32_t stackCount;
    BonusMode mode;
    double value;
};

} // namespace Quenmoor
