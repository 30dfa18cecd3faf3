#pragma once
// Stand-ins for what the pack catalogue asks of parts not on main yet: the
// profile's pack-part records (the count held of a part, counting a
// collected part, applying the pending parts once), the game data manager's
// configuration rows and catalogue objects' set entries, and the categorized
// item store's AddItem. Part counts
// live here, set by tests; calls are journaled in SoundJournal()
// ("PlayerProfile.AddPackPart id context", "PlayerProfile.ApplyPendingPackParts",
// "GameDataManager.ApplyConfigurationRows", "CategorizedItemStore.AddItem
// amount category|title|icon id").
#include "Game/Seams/ContentAndSound.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

class PlayerProfile;

class PackCatalogueNeeds final : public System::Object
{
    ZELKOR_CLASS(PackCatalogueNeeds, System::Object)

    // The count of the profile's record for the part; false without one.
    static bool FindPackPart(PlayerProfile* profile, int32_t partId, int32_t& count);
    static void AddPackPart(PlayerProfile* profile, int32_t partId, int32_t context);
    static bool ArePendingPartsApplied(PlayerProfile* profile);
    static void ApplyPendingPackParts(PlayerProfile* profile);
    static void ApplyConfigurationRows();
    // Whether the live catalogue object with the id has a set entry of the
    // placement set; false (journaled) until catalogue objects answer it.
    static bool CatalogueObjectHasSetEntry(int32_t catalogueObjectId, int32_t placementSetId);
    static void AddStoreItem(int32_t amount, int32_t category, System::String* title, System::String* icon,
                             int32_t itemId);

    static System::Collections::Generic::Dictionary<int32_t, int32_t>* partCounts;
    static bool pendingApplied;
    static void ResetForTests();
};

} // namespace Quenmoor
