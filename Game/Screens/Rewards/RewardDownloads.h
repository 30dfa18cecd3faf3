#pragma once
// What the two reveal screens share of the reward manager: the bundle of a
// reward set, the display items of a list of definitions with the packs and
// prefab sets they wait for, the six download events (joined once per
// opening, the same handlers left again) and the sound of a shown reward.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Rewards/RewardDisplayItem.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor::RewardDownloads
{

using DefinitionList = RewardManager::DefinitionList;
using ItemList = System::Collections::Generic::List<RewardDisplayItem*>;
using IndexHandler = System::Delegate<void(int32_t)>;
using ProgressHandler = System::Delegate<void(int32_t, float)>;
using HandlerArray = System::Array<System::Object*>;

// The rewards of the set's rolled entry; null when no table gives one.
DefinitionList* PickBundle(System::String* rewardSetKey);
// The definitions with their table rolls expanded, granted to the local
// profile (nothing without one): what a screen reveals is what the player has.
DefinitionList* ExpandAndGrant(DefinitionList* definitions);
// Empties `into` and the reward manager's pending packs and prefab sets, then
// one item per definition: its image as sprite, amount text "x<amount>"; a
// pack part waits for its part's pack, an item unlock for its prefab set
// (both recorded and requested, released again by the manager).
void BuildDisplayItems(DefinitionList* definitions, ItemList* into);

template <class Screen> void Subscribe(Screen* screen)
{
    if (screen->subscribed)
        return;
    auto* handlers = HandlerArray::New(6);
    auto* packLoaded = IndexHandler::template Bind<&Screen::OnPackLoaded>(screen);
    auto* packFailed = IndexHandler::template Bind<&Screen::OnPackFailed>(screen);
    auto* packProgress = ProgressHandler::template Bind<&Screen::OnPackProgress>(screen);
    auto* setLoaded = IndexHandler::template Bind<&Screen::OnPrefabSetLoaded>(screen);
    auto* setFailed = IndexHandler::template Bind<&Screen::OnPrefabSetFailed>(screen);
    auto* setProgress = ProgressHandler::template Bind<&Screen::OnPrefabSetProgress>(screen);
    (*handlers)[0] = packLoaded;
    (*handlers)[1] = packFailed;
    (*handlers)[2] = packProgress;
    (*handlers)[3] = setLoaded;
    (*handlers)[4] = setFailed;
    (*handlers)[5] = setProgress;
    screen->downloadHandlers = handlers;
    // A scene without the catalogue or the set manager has nothing to wait on.
    if (ContentPackCatalog* catalog = ContentPackCatalog::GetInstance())
        catalog->AddPackListeners(packLoaded, packFailed, packProgress);
    if (PrefabSetManager* prefabs = PrefabSetManager::Instance())
        prefabs->AddChangedListener(setLoaded, setFailed, setProgress);
    screen->subscribed = true;
}

template <class Screen> void Unsubscribe(Screen* screen)
{
    if (!screen->subscribed)
        return;
    auto* handlers = screen->downloadHandlers;
    auto index = [handlers](int32_t i) { return static_cast<IndexHandler*>((*handlers)[i]); };
    auto progress = [handlers](int32_t i) { return static_cast<ProgressHandler*>((*handlers)[i]); };
    if (ContentPackCatalog* catalog = ContentPackCatalog::GetInstance())
        catalog->RemovePackListeners(index(0), index(1), progress(2));
    if (PrefabSetManager* prefabs = PrefabSetManager::Instance())
        prefabs->RemoveChangedListener(index(3), index(4), progress(5));
    screen->downloadHandlers = nullptr;
    screen->subscribed = false;
}

// The packs requested for the reveal released and the prefab sets
// refreshed, through the reward manager (which needs both managers).
inline void ReleaseRevealDownloads()
{
    if (ContentPackCatalog::GetInstance() && PrefabSetManager::Instance())
        RewardManager::ReleaseGrantedPacks();
}

// Nothing for an item without a definition.
inline void PlayItemSound(RewardDisplayItem* item)
{
    if (item && item->definition)
        RewardManager::PlayRewardSound(item->definition->kind);
}

} // namespace Quenmoor::RewardDownloads
