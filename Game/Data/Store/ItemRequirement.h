#pragma once
// ItemRequirement: one condition on the local player's progress (tier, a
// stat total or a saved counter) between two inclusive bounds, -1 meaning
// unbounded. Kinds outside 1 to 8 are never met, so an event carrying one
// never becomes current. Read fresh from the local profile on every check.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

enum class ItemRequirementKind : int32_t
{
    None = 0,
    Tier = 1,
    Stat3 = 2,
    ProfileCounter = 3,
    Stat5 = 4,
    Stat12 = 5,
    Stat13 = 6,
    Stat6 = 7,
    Stat7 = 8,
};

class ItemRequirement : public System::Object
{
    ZELKOR_CLASS(ItemRequirement, System::Object)

    using RequirementList = System::Collections::Generic::List<ItemRequirement*>;

    void Ctor();
    void Ctor(int32_t minimum, int32_t maximum);

    static ItemRequirement* Create(ItemRequirementKind kind, int32_t minimum, int32_t maximum);

    virtual bool IsMinMet() { return false; }
    virtual bool IsMaxMet() { return false; }
    bool IsMet() { return IsMinMet() && IsMaxMet(); }
    bool HasMin() { return min != -1; }
    bool HasMax() { return max != -1; }
    System::String* ToString() override;

    Dravik::JsonObject* ToDictionary();
    static ItemRequirement* FromDictionary(Dravik::JsonObject* dictionary);
    static Dravik::JsonList* ListToJson(RequirementList* list);
    static RequirementList* ListFromJson(Dravik::JsonList* list);

    // The kind key is shared with the title key of events and products.
    static System::String* KindKey() { return ZSTR("title"); }
    static System::String* MinKey() { return ZSTR("min"); }
    static System::String* MaxKey() { return ZSTR("max"); }

    ItemRequirementKind kind;
    int32_t min;
    int32_t max;

protected:
    // The measured quantity of kinds 1 to 8; raises without a local profile
    // (or, for stat kinds, its stat totals).
    int32_t Measure();
    bool CheckMin(bool readFirst);
    bool CheckMax(bool readFirst);
};

// One subclass per measured kind; Tier and ProfileCounter answer an
// unbounded side without reading the profile, the stat kinds always read it.
#define QUENMOOR_ITEM_REQUIREMENT(Name, Kind, ReadFirst)                                                               \
    class Name final : public ItemRequirement                                                                          \
    {                                                                                                                  \
        ZELKOR_CLASS(Name, ItemRequirement)                                                                            \
        void Ctor(int32_t minimum, int32_t maximum)                                                                    \
        {                                                                                                              \
            ItemRequirement::Ctor(minimum, maximum);                                                                   \
            kind = ItemRequirementKind::Kind;                                                                          \
        }                                                                                                              \
        bool IsMinMet() override { return CheckMin(ReadFirst); }                                                       \
        bool IsMaxMet() override { return CheckMax(ReadFirst); }                                                       \
    };

QUENMOOR_ITEM_REQUIREMENT(TierRequirement, Tier, false)
QUENMOOR_ITEM_REQUIREMENT(Stat3Requirement, Stat3, true)
QUENMOOR_ITEM_REQUIREMENT(ProfileCounterRequirement, ProfileCounter, false)
QUENMOOR_ITEM_REQUIREMENT(Stat5Requirement, Stat5, true)
QUENMOOR_ITEM_REQUIREMENT(Stat12Requirement, Stat12, true)
QUENMOOR_ITEM_REQUIREMENT(Stat13Requirement, Stat13, true)
QUENMOOR_ITEM_REQUIREMENT(Stat6Requirement, Stat6, true)
QUENMOOR_ITEM_REQUIREMENT(Stat7Requirement, Stat7, true)

#undef QUENMOOR_ITEM_REQUIREMENT

using ItemRequirementList = ItemRequirement::RequirementList;

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ItemRequirementKind);
