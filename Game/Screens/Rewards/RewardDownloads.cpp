/*
 * Prepares a reward list for a reveal: picks a rolled bundle, expands and grants definitions, then
 * builds the display items and starts the downloads they need. BuildDisplayItems writes the pack
 * and set ids into lists shared through the reward manager, so a second call replaces the ids of
 * the first. The ids are gathered over the whole list before anything is requested, which gives
 * one request per pack.
 */
#include "Game/Screens/Rewards/RewardDownloads.h"

#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardTable.h"
#include "Game/Data/Save/PlayerProfile.h"

#include "Platform/ScriptRuntime/Core/Checked.h"

namespace Quenmoor::RewardDownloads
{

DefinitionList* PickBundle(System::String* rewardSetKey)
{
    RewardTableEntry* entry = RewardManager::RollTable(rewardSetKey);
    return entry ? entry->rewards : nullptr;
}

DefinitionList* ExpandAndGrant(DefinitionList* definitions)
{
    auto* expanded = DefinitionList::New();
    RewardManager::ExpandRewards(definitions, expanded);
    // Without a local profile, or with nothing expanded, no grant is made, yet the expanded list
    // is still returned and can be revealed. The grant's own result list is dropped.
    if (expanded->get_Count() > 0 && GameDataManager::GetLocalProfile())
        RewardManager::GrantRewards(expanded, RewardManager::ResultList::New());
    return expanded;
}

namespace
{

void AddPending(RewardManager::IdList* list, int32_t id)
{
    if (!list->Contains(id))
        list->Add(id);
}

} // namespace

void BuildDisplayItems(DefinitionList* definitions, ItemList* into)
{
    into->Clear();
    RewardManager::IdList* packs = zelkor::NotNull(RewardManager::pendingPackIds);
    RewardManager::IdList* sets = zelkor::NotNull(RewardManager::pendingPrefabIds);
    packs->Clear();
    sets->Clear();
    if (!definitions)
        return;
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    for (RewardDefinition* definition : *definitions)
    {
        auto* item = zelkor::New<RewardDisplayItem>();
        item->definition = definition;
        // Added before the null check, so the items keep the same indexes as the definitions, with
        // a bare item for a null one.
        into->Add(item);
        if (!definition)
            continue;
        item->spriteName = definition->imageName;
        // Only a currency's amount is a count: the other kinds' amount is an
        // id, a key or an index, no number to show.
        if (definition->kind == RewardKind::Coins || definition->kind == RewardKind::Premium)
            item->amountText = System::String::Concat("x", definition->amount);
        if (definition->kind == RewardKind::PackPart)
        {
            if (PartDefinition* part = catalog ? catalog->FindByKey(definition->amount) : nullptr)
            {
                item->packIndex = part->packId;
                // Two parts of pack 7 give two items with packIndex 7 but one pending id, as
                // AddPending skips duplicates.
                AddPending(packs, part->packId);
            }
        }
        else if (definition->kind == RewardKind::ItemUnlock && profile)
        {
            SetEntry* entry = PrefabSetManager::GetForProfileSelection(definition->amount, profile->selectedItemId);
            if (OrvexEngine::Object::op_Implicit(entry))
            {
                item->packIndex = entry->placementSetId;
                AddPending(sets, entry->placementSetId);
            }
        }
    }
    // A pack id the catalogue does not know is not requested, though its item stays in the list.
    for (int32_t packId : *packs)
        if (ContentPack* pack = catalog ? catalog->FindPackInfo(packId) : nullptr)
            catalog->RequestPack(pack, nullptr);
    if (PrefabSetManager* prefabs = PrefabSetManager::Instance(); prefabs && sets->get_Count() > 0)
        prefabs->SelectIndexes(sets);
}

} // namespace Quenmoor::RewardDownloads
