/*
 * Answers what a power's next upgrade costs and how far its track has come, and records each step
 * taken. Steps are counted in a static dictionary by power index, while the power a character
 * carries is the perkId of its owned item in the profile. The upgrade methods take both an index
 * and a definition, which must belong to the same power: the index finds the steps, the definition
 * supplies the track.
 */
#include "Game/Data/Profile/PowerTable.h"

#include "Game/Data/Save/PlayerProfile.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PowerDefinition, "", "PowerDefinition", "Game")
{
    using Quenmoor::PowerDefinition;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(effectText, Public);
    ZELKOR_FIELD(iconName, Public);
    ZELKOR_FIELD(unlockType, Public);
    ZELKOR_FIELD(unlockParameter, Public);
    ZELKOR_FIELD(currencyKind, Public);
    ZELKOR_FIELD(cost, Public);
    ZELKOR_FIELD(requiredCharacterId, Public);
    ZELKOR_FIELD(upgradeTrack, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PowerTable, "", "PowerTable", "Game")
{
    using Quenmoor::PowerTable;
    b.Sealed();
    ZELKOR_STATIC_FIELD(powers, Public);
    ZELKOR_STATIC_FIELD(steps, Public);
    ZELKOR_STATIC_FIELD(unlocked, Public);
}

namespace Quenmoor
{

namespace
{
std::string Num(int32_t value)
{
    return std::to_string(value);
}
} // namespace

namespace
{
// No dictionary and no entry both read as 0 steps, so a power needs no entry before its first
// upgrade.
int32_t StepsTaken(int32_t index)
{
    int32_t taken = 0;
    if (PowerTable::steps)
        PowerTable::steps->TryGetValue(index, taken);
    return taken;
}
} // namespace

// The journal is created on the first call, so it can be used at any point of start-up.
SeamJournal& CharacterNeedsJournal()
{
    static SeamJournal journal;
    return journal;
}

// -1 lies outside the unlock kinds 0 to 3 and stands for no character, where 0 could be taken for
// a real value.
void PowerDefinition::Ctor()
{
    unlockType = -1;
    requiredCharacterId = -1;
}

PowerTable::Powers* PowerTable::powers = nullptr;
PowerTable::Steps* PowerTable::steps = nullptr;
PowerTable::IdList* PowerTable::unlocked = nullptr;

// The journal is separate and keeps its records.
void PowerTable::ResetForTests()
{
    powers = nullptr;
    steps = nullptr;
    unlocked = nullptr;
}

PowerDefinition* PowerTable::Get(int32_t index)
{
    // Count is 0 while the table is null, so the bounds test also guards the dereference.
    return index >= 0 && index < Count() ? (*powers)[index] : nullptr;
}

int32_t PowerTable::GetPowerIndex(PlayerProfile* profile, int32_t characterId)
{
    OwnedItem* record = profile ? profile->FindOwnedItem(characterId) : nullptr;
    return record ? record->perkId : -1;
}

// Without a profile or an owned record nothing is stored, and the caller is not told. The index is
// not checked against the table.
void PowerTable::SetPowerIndex(PlayerProfile* profile, int32_t characterId, int32_t index)
{
    if (OwnedItem* record = profile ? profile->FindOwnedItem(characterId) : nullptr)
        record->perkId = index;
}

// A missing or empty track counts as finished, which also avoids dividing by zero. Two steps on a
// track of five give 0.4.
float PowerTable::GetUpgradeProgress(int32_t index, PowerDefinition* power)
{
    if (!power || !power->upgradeTrack || power->upgradeTrack->get_Count() == 0)
        return 1.0f;
    return static_cast<float>(StepsTaken(index)) / static_cast<float>(power->upgradeTrack->get_Count());
}

// The steps taken double as the position of the next cost: on a track of 100, 200, 400, one step
// taken gives 200 and three give -1.
int32_t PowerTable::GetUpgradeCost(int32_t index, PowerDefinition* power)
{
    const int32_t taken = StepsTaken(index);
    if (!power || !power->upgradeTrack || taken >= power->upgradeTrack->get_Count())
        return -1;
    return (*power->upgradeTrack)[taken];
}

// Charges nothing, so the caller must read GetUpgradeCost before this call; afterwards it gives
// the cost of the following step. A refused step changes nothing and is not journaled.
bool PowerTable::ApplyUpgradeStep(int32_t index, PowerDefinition* power)
{
    const int32_t taken = StepsTaken(index);
    if (!power || !power->upgradeTrack || taken >= power->upgradeTrack->get_Count())
        return false;
    if (!steps)
        steps = Steps::New();
    steps->set_Item(index, taken + 1);
    CharacterNeedsJournal().Record("PowerTable.ApplyUpgradeStep " + Num(index));
    return true;
}

} // namespace Quenmoor
