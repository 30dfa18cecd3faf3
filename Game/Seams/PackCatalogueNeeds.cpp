#include "Game/Seams/PackCatalogueNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PackCatalogueNeeds, "", "PackCatalogueNeeds", "Game")
{
    using Quenmoor::PackCatalogueNeeds;
    ZELKOR_STATIC_FIELD(partCounts, Public);
    ZELKOR_STATIC_FIELD(pendingApplied, Public);
}

namespace Quenmoor
{

using Counts = System::Collections::Generic::Dictionary<int32_t, int32_t>;

Counts* PackCatalogueNeeds::partCounts = nullptr;
bool PackCatalogueNeeds::pendingApplied = false;

namespace
{

Counts* EnsureCounts()
{
    if (!PackCatalogueNeeds::partCounts)
        PackCatalogueNeeds::partCounts = Counts::New();
    return PackCatalogueNeeds::partCounts;
}

std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}

} // namespace

bool PackCatalogueNeeds::FindPackPart(PlayerProfile*, int32_t partId, int32_t& count)
{
    count = 0;
    return partCounts && partCounts->TryGetValue(partId, count);
}

void PackCatalogueNeeds::AddPackPart(PlayerProfile*, int32_t partId, int32_t context)
{
    int32_t count = 0;
    EnsureCounts()->TryGetValue(partId, count);
    partCounts->set_Item(partId, count + 1);
    SoundJournal().Record("PlayerProfile.AddPackPart " + std::to_string(partId) + " " + std::to_string(context));
}

bool PackCatalogueNeeds::ArePendingPartsApplied(PlayerProfile*)
{
    return pendingApplied;
}

void PackCatalogueNeeds::ApplyPendingPackParts(PlayerProfile*)
{
    pendingApplied = true;
    SoundJournal().Record("PlayerProfile.ApplyPendingPackParts");
}

void PackCatalogueNeeds::ApplyConfigurationRows()
{
    SoundJournal().Record("GameDataManager.ApplyConfigurationRows");
}

bool PackCatalogueNeeds::CatalogueObjectHasSetEntry(int32_t catalogueObjectId, int32_t placementSetId)
{
    SoundJournal().Record("CatalogueObject.ContainsSetEntry " + std::to_string(catalogueObjectId) + " " +
                          std::to_string(placementSetId));
    return false;
}

void PackCatalogueNeeds::AddStoreItem(int32_t amount, int32_t category, System::String* title, System::String* icon,
                                      int32_t itemId)
{
    SoundJournal().Record("CategorizedItemStore.AddItem " + std::to_string(amount) + " " + std::to_string(category) +
                          "|" + Text(title) + "|" + Text(icon) + " " + std::to_string(itemId));
}

void PackCatalogueNeeds::ResetForTests()
{
    partCounts = nullptr;
    pendingApplied = false;
}

} // namespace Quenmoor
