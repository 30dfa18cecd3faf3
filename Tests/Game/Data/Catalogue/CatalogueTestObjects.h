#pragma once
// A catalogue object put straight into the game data manager's slot of its
// id, for the tests of the code that looks objects up.
#include "Game/Data/Manager/GameDataManager.h"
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

} // namespace cataloguetest
