// Catalogue objects over the real engine: a prefab's catalogue object
// installed by the game data manager is the engine's copy of it, variants
// and their model included, and the selected item's asset is that copy's
// keyless variant.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/GameRegistration.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "ScriptingAPI/Core/GameObject.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CatalogueObject;
using Quenmoor::CatalogueVariant;
using Quenmoor::GameDataManager;

// Follows one variant from a hand-made prefab, through InstallCatalogueObject and
// FindCatalogObject, to the answer of GetSelectedItemAsset. SetUp puts a fresh manager and a local
// profile into the game's statics and marks the manager initialised by hand. Those statics are
// shared, so ResetGameStatics runs before they are filled and again in TearDown, ahead of a last
// frame.
class CatalogueEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_catalogue_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        manager = GameDataManager::instance = zelkor::New<GameDataManager>();
        manager->isInitialized = true;
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
        auto* item = zelkor::New<Quenmoor::ContentItem>();
        // The id under which the test installs the prefab and looks it up again.
        item->contentId = 0;
        manager->saveData->keyedEntries->Add(item);
        auto* profile = GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        profile->CreateDefaultOwnedItems();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        Quenmoor::ResetGameStatics();
        Frame();
    }

    GameDataManager* manager = nullptr;
};

TEST_F(CatalogueEngineTest, AnInstalledPrefabsCopyKeepsItsVariantWhoseModelIsTheSelectedItemAsset)
{
    api::GameObject* model = zelkor::New<api::GameObject>(ZSTR("Model"));
    api::GameObject* prefab = zelkor::New<api::GameObject>(ZSTR("CataloguePrefab"));
    CatalogueObject* source = prefab->AddComponent<CatalogueObject>();
    auto* variant = zelkor::New<CatalogueVariant>();
    variant->variantName = ZSTR("Plain");
    variant->variantModel = model;
    source->variants->Add(variant);

    manager->InstallCatalogueObject(0, prefab);

    CatalogueObject* installed = GameDataManager::FindCatalogObject(0);
    ASSERT_TRUE(api::Object::op_Implicit(installed));
    EXPECT_NE(installed, source);
    ASSERT_EQ(installed->variants->Count(), 1);
    CatalogueVariant* copied = (*installed->variants)[0];
    EXPECT_EQ(copied->variantName->ToUtf8(), "Plain");
    // The model is a separate object, not a child of the prefab, so the copy refers to the same
    // model rather than to a clone.
    EXPECT_EQ(copied->variantModel.Get(), model);
    // Compared by pointer: the prefab's own variant, though equal in content, would fail.
    EXPECT_EQ(manager->GetSelectedItemAsset(), copied);
    // The copy, the prefab and the model are three separate objects, so destroying one does not
    // remove the others.
    api::Object::DestroyNow(installed->get_gameObject());
    api::Object::DestroyNow(prefab);
    api::Object::DestroyNow(model);
}

} // namespace
