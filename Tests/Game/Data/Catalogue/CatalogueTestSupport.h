/*
 * Sets up a small catalogue world for each test and offers the pieces to fill it. SetUp publishes
 * a fresh manager through the static instance and puts a profile in its save data. The object
 * helper finds the manager through that instance, so nothing can be added before SetUp has run.
 * Content texts go to the save data and live objects to the slot of their id, and a test that
 * needs both sides to agree adds them together.
 */
#pragma once
// The catalogue tests' fixture: a game data manager with profile 1, content
// items added as downloaded texts, live objects for the ids the profile owns
// and the remote configuration's kept-object count.
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <string>
#include <vector>

namespace cataloguetest
{

class CatalogueTest : public gameworld::GameTest
{
protected:
    using GameDataManager = Quenmoor::GameDataManager;

    void SetUp() override
    {
        GameTest::SetUp();
        manager = zelkor::New<GameDataManager>();
        manager->isInitialized = true;
        GameDataManager::instance = manager;
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        manager->saveData->profiles->Add(profile);
        // No item is selected until a test chooses one.
        profile->selectedItemId = -1;
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
    }

    Quenmoor::ContentItem* AddItem(const std::string& json)
    {
        auto* item = zelkor::New<Quenmoor::ContentItem>(System::String::New(json));
        manager->saveData->keyedEntries->Add(item);
        return item;
    }
    // A content item and a live object for it that the profile owns.
    Quenmoor::CatalogueObject* AddOwned(int32_t id, int32_t requiredId = -1, const std::string& extra = "")
    {
        // AddOwned(4, 2) builds {"recordId":4,"id":2,"name":"item4"}: the text's "id" is the
        // required item, not the record's own. Text in extra lands before the closing brace, so it
        // must begin with a comma.
        AddItem("{\"recordId\":" + std::to_string(id) + ",\"id\":" + std::to_string(requiredId) + ",\"name\":\"item" +
                std::to_string(id) + "\"" + extra + "}");
        gameworld::OwnItem(profile, id);
        Quenmoor::CatalogueObject* object = AddCatalogueObject(id, nullptr);
        // Set on the live object as well, so it agrees with the content text.
        object->requiredItemId = requiredId;
        return object;
    }
    void SetKeptCount(int32_t count)
    {
        auto* config = fakehierarchy::Make("Config")->AddComponent<Quenmoor::RemoteConfig>();
        config->configData->keptCatalogueObjectCount = count;
        Quenmoor::RemoteConfig::instance = config;
    }
    static GameDataManager::IdList* Ids(std::initializer_list<int32_t> values)
    {
        auto* list = GameDataManager::IdList::New();
        for (int32_t value : values)
            list->Add(value);
        return list;
    }
    // A null list gives an empty vector, so a test that must tell null from empty has to check the
    // pointer itself.
    static std::vector<int32_t> Values(GameDataManager::IdList* list)
    {
        std::vector<int32_t> values;
        if (list)
            for (int32_t value : *list)
                values.push_back(value);
        return values;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds 1.
    int32_t LinesWith(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : LogLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    GameDataManager* manager = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
};

} // namespace cataloguetest
