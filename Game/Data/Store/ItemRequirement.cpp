/*
 * Turns a kind and two bounds into the matching requirement object, answers its bound checks from
 * the local profile, and converts single requirements and lists to and from JSON. Reading goes
 * through Create, so the subclass picked there decides which checks run: a subclass answers
 * through CheckMin and CheckMax, which both rely on Measure. No measured value is kept between
 * calls, so one full check can read the profile twice.
 */
#include "Game/Data/Store/ItemRequirement.h"

#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"

ZELKOR_REGISTER_ENUM(Quenmoor::ItemRequirementKind, "", "ItemRequirementKind", "Game")
{
    using Quenmoor::ItemRequirementKind;
    b.Value("None", ItemRequirementKind::None);
    b.Value("Tier", ItemRequirementKind::Tier);
    b.Value("Stat3", ItemRequirementKind::Stat3);
    b.Value("ProfileCounter", ItemRequirementKind::ProfileCounter);
    b.Value("Stat5", ItemRequirementKind::Stat5);
    b.Value("Stat12", ItemRequirementKind::Stat12);
    b.Value("Stat13", ItemRequirementKind::Stat13);
    b.Value("Stat6", ItemRequirementKind::Stat6);
    b.Value("Stat7", ItemRequirementKind::Stat7);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemRequirement, "", "ItemRequirement", "Game")
{
    using Quenmoor::ItemRequirement;
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(min, Public);
    ZELKOR_FIELD(max, Public);
}

// The subclasses add no fields of their own, so each registration only marks the class sealed;
// kind, min and max are registered once, on the base.
#define QUENMOOR_REGISTER_REQUIREMENT(Name)                                                                            \
    ZELKOR_REGISTER_CLASS(Quenmoor::Name, "", #Name, "Game")                                                           \
    {                                                                                                                  \
        b.Sealed();                                                                                                    \
    }
QUENMOOR_REGISTER_REQUIREMENT(TierRequirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat3Requirement)
QUENMOOR_REGISTER_REQUIREMENT(ProfileCounterRequirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat5Requirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat12Requirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat13Requirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat6Requirement)
QUENMOOR_REGISTER_REQUIREMENT(Stat7Requirement)
#undef QUENMOOR_REGISTER_REQUIREMENT

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

void ItemRequirement::Ctor()
{
    Ctor(-1, -1);
}

// Leaves the kind at None. A subclass constructor calls this first and writes its own kind
// afterwards; in the other order the kind would be lost.
void ItemRequirement::Ctor(int32_t minimum, int32_t maximum)
{
    Object::Ctor();
    kind = ItemRequirementKind::None;
    min = minimum;
    max = maximum;
}

ItemRequirement* ItemRequirement::Create(ItemRequirementKind kind, int32_t minimum, int32_t maximum)
{
    switch (kind)
    {
    case ItemRequirementKind::Tier:
        return zelkor::New<TierRequirement>(minimum, maximum);
    case ItemRequirementKind::Stat3:
        return zelkor::New<Stat3Requirement>(minimum, maximum);
    case ItemRequirementKind::ProfileCounter:
        return zelkor::New<ProfileCounterRequirement>(minimum, maximum);
    case ItemRequirementKind::Stat5:
        return zelkor::New<Stat5Requirement>(minimum, maximum);
    case ItemRequirementKind::Stat12:
        return zelkor::New<Stat12Requirement>(minimum, maximum);
    case ItemRequirementKind::Stat13:
        return zelkor::New<Stat13Requirement>(minimum, maximum);
    case ItemRequirementKind::Stat6:
        return zelkor::New<Stat6Requirement>(minimum, maximum);
    case ItemRequirementKind::Stat7:
        return zelkor::New<Stat7Requirement>(minimum, maximum);
    default:
        // None and any number without a case land here, for example 12. The object keeps both
        // bounds but its kind stays None, so ToDictionary writes None and not the number that was
        // passed in.
        return zelkor::New<ItemRequirement>(minimum, maximum);
    }
}

int32_t ItemRequirement::Measure()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        zelkor::Raise<System::NullReferenceException>();
    // Tier and ProfileCounter are answered before the totals are fetched, so they do not need the
    // profile to have any.
    if (kind == ItemRequirementKind::Tier)
        return profile->GetTierFromCount();
    if (kind == ItemRequirementKind::ProfileCounter)
        return profile->specialValueA;
    StatTotals* totals = profile->GetStatTotals();
    if (!totals)
        zelkor::Raise<System::NullReferenceException>();
    // Indexed by the kind's number, giving the stat to total: Stat12 is kind 5, and slot 5 holds
    // 12. Slots 0, 1 and 3 are fillers for None, Tier and ProfileCounter, which do not get this
    // far. A new stat kind needs a slot here as well as a case in Create.
    static constexpr int32_t kStatOfKind[9] = {0, 0, 3, 0, 5, 12, 13, 6, 7};
    return totals->GetTotal(kStatOfKind[static_cast<int32_t>(kind)]);
}

// With readFirst set, the value is measured even when the side is unbounded, so a missing profile
// raises instead of passing. With min 10, a value of 9 fails and 10 passes.
bool ItemRequirement::CheckMin(bool readFirst)
{
    if (!readFirst && min == -1)
        return true;
    int32_t value = Measure();
    return min == -1 || value >= min;
}

bool ItemRequirement::CheckMax(bool readFirst)
{
    if (!readFirst && max == -1)
        return true;
    int32_t value = Measure();
    return max == -1 || value <= max;
}

String* ItemRequirement::ToString()
{
    return String::Format(ZSTR("requirement {0} min {1} max {2}"), zelkor::Box(kind), min, max);
}

JsonObject* ItemRequirement::ToDictionary()
{
    JsonObject* dictionary = zelkor::New<JsonObject>();
    dictionary->Add(KindKey(), zelkor::Box(kind));
    dictionary->Add(MinKey(), zelkor::Box(min));
    dictionary->Add(MaxKey(), zelkor::Box(max));
    return dictionary;
}

ItemRequirement* ItemRequirement::FromDictionary(JsonObject* dictionary)
{
    bool found = false;
    auto kind = Dravik::GenericJson::TryGetEnum(dictionary, KindKey(), found, ItemRequirementKind::None);
    // A bound missing from the dictionary becomes 0, which is a real bound; only a stored -1 reads
    // as unbounded.
    return Create(kind, JsonDict::GetInt(dictionary, MinKey(), 0), JsonDict::GetInt(dictionary, MaxKey(), 0));
}

JsonList* ItemRequirement::ListToJson(RequirementList* list)
{
    JsonList* written = zelkor::New<JsonList>();
    if (list)
        for (ItemRequirement* requirement : *list)
            written->Add(requirement->ToDictionary());
    return written;
}

// Elements that are not JSON objects are dropped, so the result can be shorter than the input. A
// null list gives an empty one, as in ListToJson.
ItemRequirement::RequirementList* ItemRequirement::ListFromJson(JsonList* list)
{
    RequirementList* read = RequirementList::New();
    if (list)
        for (Object* element : *list)
            if (auto* dictionary = zelkor::As<JsonObject>(element))
                read->Add(FromDictionary(dictionary));
    return read;
}

} // namespace Quenmoor
