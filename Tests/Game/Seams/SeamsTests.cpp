// The stand-ins that do more than record: the selected region falls back to
// the default key, and the prefab helper answers null for a missing prefab
// without a line of its own (the caller reports it); the headless boot reads
// the catalogue and the character's content row from the data text, and the
// UI manager logs its calls and keeps whether the main menu shows.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Flow/RunSettings.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Seams/CharacterSupport.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Game/Track/RegionContentDescriptor.h"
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
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("GameDataManager.GetLocalProfile"));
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
        TablesOf("1;entry;{\"regionName\": \"region.default\", \"folder\": \"Regions\", \"zones\": [{\"zoneName\": "
                 "\"Zone0\", \"key\": 0}]}\n"
                 "2;entry;not a region\n"
                 "3;content;0;{\"name\": \"character0\"}\n");
    EXPECT_EQ(catalog->ReadEntries(registry), 1);
    auto* entries = catalog->GetEntries();
    ASSERT_EQ(entries->get_Count(), 1);
    Quenmoor::ContentCatalogEntry* entry = (*entries)[0];
    EXPECT_EQ(entry->name->ToUtf8(), "region.default");
    EXPECT_EQ(entry->regionName->ToUtf8(), "region.default");
    ASSERT_NE(entry->descriptor, nullptr);
    EXPECT_EQ(entry->descriptor->Folder->ToUtf8(), "Regions");
    ASSERT_EQ(entry->descriptor->Zones->get_Length(), 1);
    EXPECT_EQ(Quenmoor::ContentCatalog::GetDefaultEntryName()->ToUtf8(), GameTextKeys::GetDefaultKey()->ToUtf8());
    EXPECT_EQ(ErrorLines().size(), 2u); // the descriptor's own line and the skipped row's

    // Read again from a text without catalogue rows: none is left over.
    EXPECT_EQ(catalog->ReadEntries(TablesOf("3;content;0;{}\n")), 0);
    EXPECT_EQ(catalog->GetEntries()->get_Count(), 0);
    Quenmoor::ContentCatalog::ResetForTests();
}

TEST_F(SeamsTest, TheCharactersContentItemIsTheContentRowWithItsId)
{
    // Item 0 is neither the first row nor the row with id 0; a row that is
    // no object and an older four-field row are passed over.
    Quenmoor::DataTableRegistry* registry =
        TablesOf("1;content;{\"recordId\": 1, \"name\": \"character1\", \"subFolder\": \"\", \"extraText\": \"\", "
                 "\"title\": \"\"}\n"
                 "3;content;[1, 2]\n"
                 "4;content;5;{\"recordId\": 5, \"name\": \"old\"}\n"
                 "0;content;{\"recordId\": 0, \"name\": \"character0\", \"kind\": 0, \"subFolder\": \"\", "
                 "\"extraText\": \"\", \"title\": \"Zero\"}\n");
    Quenmoor::ContentItem* item = Quenmoor::GameDataService::FindContentItem(registry, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentId, 0);
    EXPECT_EQ(item->name->ToUtf8(), "character0");
    EXPECT_EQ(item->title->ToUtf8(), "Zero");
    EXPECT_EQ(ErrorLines().size(), 1u); // the row that is no object
    struct Case
    {
        const char* name;
        int32_t item;
    };
    for (const Case& c : {Case{"an item only an older row names", 5}, Case{"no row for the item", 7}})
    {
        SCOPED_TRACE(c.name);
        LogLines();
        EXPECT_EQ(Quenmoor::GameDataService::FindContentItem(registry, c.item), nullptr);
        EXPECT_EQ(ErrorLines().size(), 2u); // the row that is no object, and no item
    }
    EXPECT_EQ(Quenmoor::GameDataService::FindContentItem(nullptr, 0), nullptr);
}

TEST_F(SeamsTest, TheBootInstallsTheBundlesCatalogueObjectAsTheOwnedSelectedItem0)
{
    GameDataManager* manager = GameDataManager::instance = zelkor::New<GameDataManager>();
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    auto* service = fakehierarchy::Make("Services")->AddComponent<Quenmoor::GameDataService>();
    service->contentItem = zelkor::New<Quenmoor::ContentItem>();
    service->contentItem->contentId = 0;
    OrvexEngine::GameObject* model = fakehierarchy::Make("Character0");
    auto* source = fakehierarchy::Make("CatalogueCharacter0")->AddComponent<Quenmoor::CatalogueObject>();
    auto* variant = zelkor::New<Quenmoor::CatalogueVariant>();
    variant->variantModel = model;
    source->variants->Add(variant);

    LogLines();
    service->InstallSelectedItem(manager, model); // a bare model is no catalogue object
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(manager->catalogueObjects, nullptr);

    fakehierarchy::SetCloneHook(&cataloguetest::CopyCatalogueObject);
    LogLines();
    service->InstallSelectedItem(manager, source->get_gameObject());
    EXPECT_TRUE(ErrorLines().empty());
    Quenmoor::CatalogueObject* installed = GameDataManager::FindCatalogObject(0);
    ASSERT_TRUE(OrvexEngine::Object::op_Implicit(installed));
    EXPECT_NE(installed, source);
    EXPECT_TRUE(GameDataManager::localProfile->OwnsItem(0));
    Quenmoor::CatalogueVariant* asset = manager->GetSelectedItemAsset();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset, (*installed->variants)[0]);
    EXPECT_EQ(asset->variantModel.Get(), model);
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
