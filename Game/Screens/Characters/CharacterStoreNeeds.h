#pragma once
// Stand-ins for what the character store, its cards and the upgrades screen
// read that no subsystem keeps yet: the store's unlock notice, the
// catalogue's built-in bonus and subtitle, the set entries' bonus and load
// request, the runner's wearables and the prefab sets' preview.
// Tests set the values; the calls are journaled (CharacterNeedsJournal()).
#include "Game/Data/Profile/PowerTable.h"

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

class CharacterStoreNeeds final : public System::Object
{
    ZELKOR_CLASS(CharacterStoreNeeds, System::Object)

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
    // "PrefabSetManager.ApplyPreview": the sets of the characters the data
    // manager keeps loaded around the centred one.
    static void ApplyPreviewSelection(System::Object* selection);
    static System::String* GetSubtitle(int32_t id);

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
