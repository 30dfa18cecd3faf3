#pragma once
// Stand-ins for the character powers that the character store, its cards
// and the upgrades screen read and the profile's power queries keep: the
// powers with their upgrade tracks (definitions, the table and the player's
// progress on them, not saved). The upgrade steps are journaled in
// CharacterNeedsJournal(), which the character store's needs write too.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;

SeamJournal& CharacterNeedsJournal();

// One character power: how it is unlocked (0 never, 1 with a character,
// 2 at a tier, 3 bought), what it costs, and its upgrade track (the cost
// of each step; null: no track).
class PowerDefinition final : public System::Object
{
    ZELKOR_CLASS(PowerDefinition, System::Object)

    using Track = System::Collections::Generic::List<int32_t>;

    void Ctor();

    System::String* name;
    System::String* description;
    System::String* effectText;
    System::String* iconName;
    int32_t unlockType;
    int32_t unlockParameter;
    int32_t currencyKind;
    int32_t cost;
    int32_t requiredCharacterId;
    Track* upgradeTrack;
};

// The power table, and the player's standing with each power: unlocked
// ones and upgrade steps taken, by power index (not saved).
class PowerTable final : public System::Object
{
    ZELKOR_CLASS(PowerTable, System::Object)

    using Powers = System::Collections::Generic::List<PowerDefinition*>;
    using Steps = System::Collections::Generic::Dictionary<int32_t, int32_t>;
    using IdList = System::Collections::Generic::List<int32_t>;

    static bool IsLoaded() { return powers != nullptr; }
    static int32_t Count() { return powers ? powers->get_Count() : 0; }
    // Null outside the table.
    static PowerDefinition* Get(int32_t index);

    // The power index a character carries: its owned record's power, -1 none.
    static int32_t GetPowerIndex(PlayerProfile* profile, int32_t characterId);
    static void SetPowerIndex(PlayerProfile* profile, int32_t characterId, int32_t index);
    // Steps taken over the track's length (1 with no track).
    static float GetUpgradeProgress(int32_t index, PowerDefinition* power);
    // The next step's cost; -1 when the track is done or missing.
    static int32_t GetUpgradeCost(int32_t index, PowerDefinition* power);
    // One more step; false when the track is done or missing.
    static bool ApplyUpgradeStep(int32_t index, PowerDefinition* power);

    static Powers* powers;
    static Steps* steps;
    static IdList* unlocked;
    static void ResetForTests();
};

} // namespace Quenmoor
