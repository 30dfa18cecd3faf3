#pragma once
// A catalogue object put straight into the game data manager's slot of its
// id, for the tests of the code that looks objects up, and a selected item
// with its variant for the code that builds the level with it.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <string>

namespace cataloguetest
{

inline Quenmoor::CatalogueObject* AddCatalogueObject(int32_t id, const char* featureKey, const char* name = nullptr)
{
    using Quenmoor::GameDataManager;
    GameDataManager* manager = GameDataManager::instance;
    if (!manager->catalogueObjects)
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
    const std::string label = name ? name : "object" + std::to_string(id);
    auto* holder = zelkor::New<OrvexEngine::GameObject>(System::String::New(label));
    auto* object = holder->AddComponent<Quenmoor::CatalogueObject>();
    object->catalogueId = id;
    object->featureKey = featureKey ? System::String::New(featureKey) : nullptr;
    object->displayName = System::String::New(label);
    while (manager->catalogueObjects->Count() <= id)
        manager->catalogueObjects->Add(nullptr);
    manager->catalogueObjects->set_Item(id, object);
    return object;
}

// The stand-in world clones bare game objects: the clone hook that copies a
// prefab's catalogue object onto the clone.
inline void CopyCatalogueObject(OrvexEngine::GameObject* original, OrvexEngine::GameObject* clone)
{
    Quenmoor::CatalogueObject* source = original->GetComponent<Quenmoor::CatalogueObject>();
    if (!OrvexEngine::Object::op_Implicit(source))
        return;
    auto* copy = clone->AddComponent<Quenmoor::CatalogueObject>();
    copy->catalogueId = source->catalogueId;
    copy->requiredItemId = source->requiredItemId;
    copy->featureKey = source->featureKey;
    copy->displayName = source->displayName;
    copy->variants->AddRange(source->variants);
}

// Catalogue object id with one keyless variant over model (none when null),
// owned and selected by the local profile (made when missing): what the
// manager answers as the selected item asset.
inline Quenmoor::CatalogueVariant* SelectItemWithVariant(int32_t id, OrvexEngine::GameObject* model = nullptr)
{
    using Quenmoor::GameDataManager;
    GameDataManager::instance->isInitialized = true;
    Quenmoor::CatalogueObject* object = AddCatalogueObject(id, nullptr);
    auto* variant = zelkor::New<Quenmoor::CatalogueVariant>();
    variant->variantModel = model;
    object->variants->Add(variant);
    if (!GameDataManager::localProfile)
        GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::PlayerProfile* profile = GameDataManager::localProfile;
    if (!profile->ownedItems)
        profile->ownedItems = System::Collections::Generic::List<Quenmoor::OwnedItem*>::New();
    if (!profile->FindOwnedItem(id))
    {
        auto* record = zelkor::New<Quenmoor::OwnedItem>();
        record->itemId = id;
        profile->ownedItems->Add(record);
    }
    profile->selectedItemId = id;
    return variant;
}

} // namespace cataloguetest
