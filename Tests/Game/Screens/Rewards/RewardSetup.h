#pragma once
// What the reveal screens need of the reward tables in a test: the pack
// catalogue and the prefab-set manager whose download events they listen to,
// and reward tables of one entry each for the box keys.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Rewards/RewardTable.h"
#include "Platform/ScriptRuntime/Zelkor.h"

namespace rewardsetup
{

struct Scene
{
    Quenmoor::ContentPackCatalog* catalog = nullptr;
    Quenmoor::PrefabSetManager* prefabs = nullptr;
};

// `make` makes a named object of the test's scene.
template <class MakeObject> Scene Make(MakeObject make)
{
    Quenmoor::RewardManager::ResetForTests();
    Scene scene;
    scene.catalog = make("Packs")->template AddComponent<Quenmoor::ContentPackCatalog>();
    scene.catalog->Awake();
    scene.prefabs = make("PrefabSets")->template AddComponent<Quenmoor::PrefabSetManager>();
    scene.prefabs->Awake();
    return scene;
}

// The table `id` with one entry: these rewards.
inline void GiveTable(System::String* id, Quenmoor::RewardManager::DefinitionList* rewards)
{
    auto* entries = Quenmoor::RewardTable::EntryList::New();
    entries->Add(zelkor::New<Quenmoor::RewardTableEntry>(rewards, 1));
    Quenmoor::RewardManager::tables->set_Item(id, zelkor::New<Quenmoor::RewardTable>(id, ZSTR("Box"), entries));
}

inline void Clear()
{
    Quenmoor::ContentPackCatalog::ResetForTests();
    Quenmoor::PrefabSetManager::ResetForTests();
    Quenmoor::RewardManager::ResetForTests();
}

} // namespace rewardsetup
