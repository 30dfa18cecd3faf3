// The stand-ins that do more than record: the selected region falls back to
// the default key, and the prefab helper answers null for a missing prefab
// without a line of its own (the caller reports it); the headless boot reads
// the catalogue and the character's content row from the data text, and the
// UI manager logs its calls and keeps whether the main menu shows.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Config/RunSettings.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Quenmoor::GameDataManager;
using Quenmoor::GameRules;
using Quenmoor::GameTextKeys;

class SeamsTest : public gameworld::GameTest
{
};

TEST_F(SeamsTest, TheSelectedRegionIsTheProfilesOrElseTheDefaultKey)
{
    const std::string fallback = GameTextKeys::GetDefaultKey()->ToUtf8();
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), fallback); // no profile
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), fallback); // a profile naming none
    GameDataManager::localProfile->selectedRegionName = ZSTR("coast");
    EXPECT_EQ(GameRules::GetSelectedRegionName()->ToUtf8(), "coast");
}

// The registry's tables filled from text, as the shipped copy fills them.
Quenmoor::DataTableRegistry* TablesOf(const char* text)
{
    GameDataManager::instance = zelkor::New<GameDataManager>();
    Quenmoor::GameDataTables::ResetForTests();
    auto* registry = fakehierarchy::Make("Tables")->AddComponent<Quenmoor::DataTableRegistry>();
    registry->dataText = System::String::New(text);
    EXPECT_TRUE(registry->LoadTextIntoTables());
    return registry;
}

TEST_F(SeamsTest, TheCatalogueIsTheDataTextsEntryRowsThatHoldARegion)
{
    Quenmoor::ContentCatalog::ResetForTests();
    auto* catalog = zelkor::New<Quenmoor::ContentCatalog>();
    Quenmoor::DataTableRegistry* registry =
        TablesOf("1;entry;{\"regionName\": \"region.default\", \"folder\": \"Regions\", \"flag\": true, \"zones\": [{\"zoneName\": "
                 "\"Zone0\", \"key\": 0}]}\n"
                 "2;entry;not a region\n"
                 "3;content;0;{\"name\": \"character0\"}\n");
    EXPECT_EQ(catalog->ReadEntries(registry), 1);
    auto* entries = catalog->GetEntries();
    ASSERT_EQ(entries->get_Count(), 1);
    Quenmoor::ContentCatalogEntry* entry = (*entries)[0];
    EXPECT_EQ(entry->name->ToUtf8(), "region.default");
    EXPECT_EQ(entry->regionName->ToUtf8(), "region.default");
    EXPECT_TRUE(entry->forced); // the descriptor's switch is the first-region choice's forced flag
    ASSERT_NE(entry->descriptor, nullptr);
    EXPECT_EQ(entry->descriptor->Folder->ToUtf8(), "Regions");
    ASSERT_EQ(entry->descriptor->Zones->get_Length(), 1);
    EXPECT_EQ(Quenmoor::ContentCatalog::GetDefaultEntryName()->ToUtf8(), GameTextKeys::GetDefaultKey()->ToUtf8());
    EXPECT_EQ(ErrorLines().size(), 2u); // the descriptor's own line and the skipped row's

    // A row's item is its entry's: the name and price the region list shows.
    EXPECT_EQ(entry->item, nullptr);
    EXPECT_EQ(catalog->ReadEntries(TablesOf("1;entry;{\"regionName\": \"region.coast\", \"folder\": \"Regions\", "
                                            "\"zones\": [{\"zoneName\": \"Z\", \"key\": 0}], "
                                            "\"item\": {\"displayName\": \"Coast\", \"price\": 500}}\n")),
              1);
    Quenmoor::CatalogDataItem* item = (*catalog->GetEntries())[0]->item;
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->displayName->ToUtf8(), "Coast");
    EXPECT_EQ(item->price, 500);

    // Read again from a text without catalogue rows: none is left over.
    EXPECT_EQ(catalog->ReadEntries(TablesOf("3;content;0;{}\n")), 0);
    EXPECT_EQ(catalog->GetEntries()->get_Count(), 0);
    Quenmoor::ContentCatalog::ResetForTests();
}

TEST_F(SeamsTest, TheUIManagerLogsTheGameFlowsCalls)
{
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    LogLines();
    ui->ShowMainMenu(0);
    ui->ShowPopup(ZSTR("ResurrectionOffer"), 0);
    ui->HideMenus();
    std::vector<std::string> ui_lines;
    for (const std::string& line : LogLines())
        if (line.find("UI") != std::string::npos)
            ui_lines.push_back(line);
    ASSERT_EQ(ui_lines.size(), 3u);
    EXPECT_NE(ui_lines[0].find("GameUIManager.ShowMainMenu 0"), std::string::npos);
    EXPECT_NE(ui_lines[1].find("GameUIManager.ShowPopup ResurrectionOffer 0"), std::string::npos);
    EXPECT_NE(ui_lines[2].find("GameUIManager.HideMenus"), std::string::npos);
}

} // namespace
