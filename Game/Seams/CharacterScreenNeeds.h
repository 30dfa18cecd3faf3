#pragma once
// Stand-ins for what the character store, its cards and the upgrades screen
// read that no subsystem keeps yet: the character powers with their upgrade
// tracks (definitions, the table and the player's progress on them), the
// store's unlock notice, the catalogue's built-in bonus and subtitle, the
// set entries' bonus and load request, the runner's wearables and the
// catalogue's preview selection. Tests set the values; the calls are
// journaled (CharacterNeedsJournal()).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

class CatalogueObject;
class PlayerProfile;
class SetEntry;
class UILabel;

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

class CharacterStoreSeam final : public System::Object
{
    ZELKOR_CLASS(CharacterStoreSeam, System::Object)

    using IdList = System::Collections::Generic::List<int32_t>;

    // The store's notice of an unlocked item: "GameStore.HandleItemUnlocked id".
    static void HandleItemUnlocked(System::String* itemId);
    // Whether the store controller has a purchase of its own running.
    static bool IsPurchaseRunning() { return purchaseRunning; }
    // The catalogue object's built-in bonus (none kept: false).
    static bool HasBuiltInBonus(CatalogueObject* object, float& bonus);
    // A set entry's bonus (none kept: false).
    static bool EntryBonus(SetEntry* entry, float& bonus);
    // The subtitle of the entry for the id under the two name labels: with a
    // subtitle the first shows, without it the single-line one.
    static void SetCatalogueSubtitle(UILabel* subtitle, int32_t id, UILabel* title, UILabel* singleTitle);
    // One of the character's listed wearables is unlocked or offered.
    static bool HasWearables(PlayerProfile* profile, CatalogueObject* object);
    // "PrefabSetManager.RequestEntry id".
    static void RequestSetEntry(int32_t id);
    // "RunnerController.ApplyWearables".
    static void ApplyRunnerWearables();
    // "RunnerController.ClearAttachments".
    static void ClearRunnerAttachments();
    // "GameDataManager.PreviewSelection id" and "PrefabSetManager.ApplyPreview id".
    static System::Object* GetPreviewSelection(int32_t characterId);
    static void ApplyPreviewSelection(System::Object* selection);
    static System::String* GetSubtitle(int32_t id);
    // "OfferSchedule.Refresh".
    static void RefreshOfferSchedule();
    // "GameUIManager.SwitchView <text>".
    static void SwitchView(System::String* text);

    static bool purchaseRunning;
    // The save data's flags for the store intro and the two upgrade modes
    // (not saved by the stand-in).
    static bool storeIntroSeen;
    static bool powersScreenVisited;
    static bool abilitiesScreenVisited;
    static System::Collections::Generic::Dictionary<int32_t, System::String*>* subtitles;
    static void ResetForTests();
};

} // namespace Quenmoor
