// The game's shipped content over the real engine: Content/game compiled as
// the content command compiles it and the player's managers started over it,
// without the scene. Every character's content item from the shipped data
// text loads its built-in bundle through the content manager, installs into
// the game data and builds a runner; the store's rows over those characters
// list every item with its prices; every character's picture ships and
// loads through the image cache as the start-up points it; every text table
// reads with no error logged; every catalogue entry is granted by a
// catalogue-entry reward of its id, which is its index; the shipped runner
// attaches, plays, tints and leans every character's model through the
// model's rig; every sound id has a clip of its own that is not silence; the
// services prefab starts advertising with the shipped weights and holds the
// prefab set manager the configuration script's set lines go to; every
// shipped asset set is made under the loader when a script line selects it;
// the chaser's material switcher follows the quality's effect detail.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Lines/LineTable.h"
#include "Game/Content/Sets/PrefabSet.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/StartupTrace.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Rewards/RewardTable.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Scene/TextTable.h"
#include "Game/Data/Store/StoreItemInfo.h"
#include "Game/Data/Store/StoreProduct.h"
#include "Game/Flow/GameResourcePaths.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/GameRegistration.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/Chaser.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Runner/RunnerAnimationRequests.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/AdMediationRules.h"
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Services/Pooling/SimplePools.h"
#include "Game/Settings/Behaviours/AssetSetLoader.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/PendingFolderUploader.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/AdClients/EngineAdClient.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Audio/Audio.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using Quenmoor::CatalogueObject;
using Quenmoor::ContentItem;
using Quenmoor::GameDataManager;
using System::String;
using api::Vector3;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Row
{
    std::string id;
    std::string key;
    std::string payload;
};

// The shipped configuration script's line holding the keyword (with its
// separators): the whole line, or only what follows the keyword.
std::string ShippedScriptLine(const std::string& keyword, bool payloadOnly)
{
    auto* script = api::Resources::Load<api::TextAsset>(ZSTR("ConfigScript"));
    if (!script)
        return {};
    std::istringstream lines(script->get_text()->ToUtf8());
    for (std::string line; std::getline(lines, line);)
        if (const size_t at = line.find(keyword); at != std::string::npos)
            return payloadOnly ? line.substr(at + keyword.size()) : line;
    return {};
}

class ShippedContentEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        StartSuite("game", "test_game_shipped_engine", {.loadFirstScene = false, .edit = {}});
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        Dravik::ContentManager::UnloadAllBundles();
        Dravik::ContentManager::DestroyInstance();
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyNow(object);
        Frame();
        Quenmoor::ResetGameStatics();
    }

    api::GameObject* Make(const char* name)
    {
        auto* object = zelkor::New<api::GameObject>(String::New(name));
        made.push_back(object);
        return object;
    }
    // The shipped data text's rows of one key, comments and blank lines left out.
    static std::vector<Row> RowsOf(const std::string& key)
    {
        std::vector<Row> rows;
        std::istringstream text(ReadFile(s_Engine.data / "Raw/GameData/iOS/data.txt"));
        for (std::string line; std::getline(text, line);)
        {
            if (line.empty() || line.rfind("//", 0) == 0)
                continue;
            const size_t first = line.find(';');
            const size_t second = first == std::string::npos ? first : line.find(';', first + 1);
            if (second == std::string::npos)
                continue;
            Row row{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
            if (row.key == key)
                rows.push_back(row);
        }
        return rows;
    }
    // Lines of the game's log and the engine's console that report an error.
    std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const std::string& entry : DravikPlugins::TakeSystemLogEntries())
            if (entry.find("rror") != std::string::npos || entry.find("refused") != std::string::npos ||
                entry.find("skipped") != std::string::npos)
                errors.push_back(entry);
        return errors;
    }

    // Every content row read, in data-text order.
    std::vector<ContentItem*> ContentItems()
    {
        std::vector<ContentItem*> items;
        for (const Row& row : RowsOf("content"))
        {
            auto* item = zelkor::New<ContentItem>();
            EXPECT_TRUE(ContentItem::FromJson(item, String::New(row.payload))) << row.payload;
            Dravik::RemoteDataTable::Initialize(item, zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0")));
            kept.push_back(zelkor::Handle<ContentItem>(item));
            items.push_back(item);
        }
        return items;
    }
    // The game data as the headless boot makes it, with every character's
    // bundle loaded through the content manager and installed.
    void InstallEveryCharacter()
    {
        auto* manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        manager->saveData = zelkor::New<Quenmoor::SaveData>();
        manager->saveData->keyedEntries = System::Collections::Generic::List<System::Object*>::New();
        GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        manager->saveData->profiles->Add(GameDataManager::localProfile);
        manager->isInitialized = true;
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
        Dravik::ContentManager::set_BuiltInRoot(String::New((s_Engine.data / "Raw").string()));
        Dravik::ContentManager::set_CacheRoot(String::New((s_Engine.root / "cache").string()));
        for (ContentItem* item : ContentItems())
        {
            manager->saveData->keyedEntries->Add(item);
            String* bundle = String::Concat(item->name, Dravik::ContentManager::GetBundleFileSuffix());
            std::string heard;
            Dravik::ContentManager::RequestBundle(
                bundle, item, 0, false, nullptr,
                Dravik::ContentManager::BundleReadyHandler::Create([&heard](String*) { heard = "ready"; }),
                Dravik::ContentManager::BundleFailedHandler::Create([&heard](String*, String* text)
                                                                    { heard = "failed: " + text->ToUtf8(); }));
            for (PumpDeadline guard; guard.Pending() && heard.empty();)
                Frame();
            ASSERT_EQ(heard, "ready") << bundle->ToUtf8();
            auto* prefab = zelkor::As<api::GameObject>(Dravik::ContentManager::GetMainAsset(bundle));
            ASSERT_TRUE(Alive(prefab)) << bundle->ToUtf8();
            manager->InstallCatalogueObject(item->contentId, prefab);
        }
    }
    // A runner on its own object with the shipped runner's slot table, woken,
    // not updated by the engine.
    Quenmoor::RunnerController* MakeRunner()
    {
        api::GameObject* object = Make("Runner");
        auto* source = object->AddComponent<Quenmoor::AnimationTableSource>();
        for (int32_t slot = 0; slot < 20; ++slot)
        {
            String* name = String::New("slot" + std::to_string(slot));
            source->entries->Add(Quenmoor::AnimationEntry::New(slot, name, slot == 0 ? name : nullptr));
        }
        object->AddComponent<Quenmoor::RunnerEffectAttachments>();
        auto* runner = object->AddComponent<Quenmoor::RunnerController>();
        runner->set_enabled(false);
        runner->powerups = object->AddComponent<Quenmoor::RunnerPowerupState>();
        return runner;
    }

    // The store as the game's set-up fills it: the built-in products first
    // (the gem packs' offers target them), then the data text's items and
    // offers.
    Quenmoor::StoreController* ShippedStore()
    {
        auto* store = Make("Store")->AddComponent<Quenmoor::StoreController>();
        store->BuildCatalogue();
        auto fieldsOf = [](const Row& row)
        {
            auto* fields = System::Array<String*>::New(3);
            (*fields)[0] = String::New(row.id);
            (*fields)[1] = String::New(row.key);
            (*fields)[2] = String::New(row.payload);
            return fields;
        };
        for (const Row& row : RowsOf("definition"))
            store->AddDefinitionFromFields(fieldsOf(row));
        for (const Row& row : RowsOf("offer"))
            store->AddOfferFromFields(fieldsOf(row));
        return store;
    }

    ConsoleCapture console;
    std::vector<api::GameObject*> made;
    std::vector<zelkor::Handle<ContentItem>> kept;
};

TEST_F(ShippedContentEngineTest, EveryCharacterLoadsFromItsBuiltInBundleAndTheRunnerBuildsWithIt)
{
    InstallEveryCharacter();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<ContentItem*> items = ContentItems();
    ASSERT_EQ(items.size(), 4u);
    std::set<std::string> names;
    for (ContentItem* item : items)
    {
        SCOPED_TRACE(item->name->ToUtf8());
        CatalogueObject* object = GameDataManager::FindCatalogObject(item->contentId);
        ASSERT_TRUE(Alive(object));
        EXPECT_EQ(object->catalogueId, item->contentId);
        EXPECT_EQ(object->displayName->ToUtf8(), item->title->ToUtf8());
        EXPECT_TRUE(names.insert(object->displayName->ToUtf8()).second);
        // The price comes from the content item: what the store shows.
        ASSERT_GT(object->prices->Count(), 0);
        EXPECT_EQ((*object->prices)[0]->price, item->cost);
        EXPECT_EQ((*object->prices)[0]->currency, item->costCurrency);

        ASSERT_EQ(object->variants->Count(), 1);
        api::GameObject* model = (*object->variants)[0]->variantModel.Get();
        ASSERT_TRUE(Alive(model));
        auto* record = zelkor::New<Quenmoor::CharacterRecord>();
        zelkor::Handle<Quenmoor::CharacterRecord> keepRecord(record);
        record->id = item->contentId;
        record->modelPrefab = model->get_transform();
        Quenmoor::RunnerController* runner = MakeRunner();
        Quenmoor::RunnerModelSetup::SetCharacter(runner, record);
        ASSERT_TRUE(Alive(runner->model.Get()));
        api::Animation* animation = runner->characterAnimation.Get();
        ASSERT_TRUE(Alive(animation));
        EXPECT_EQ(animation->GetStateCount(), 20);
        EXPECT_EQ(runner->allStates->get_Count(), 20);
        EXPECT_TRUE(Alive(runner->mainRenderer.Get()));
    }
    EXPECT_EQ(Quenmoor::CurrencyKind::FirstCurrency,
              GameDataManager::FindCatalogObject(1)->prices->get_Item(0)->currency);
    EXPECT_EQ(Quenmoor::CurrencyKind::SecondCurrency,
              GameDataManager::FindCatalogObject(2)->prices->get_Item(0)->currency);
}

// The shipped runner with each shipped model: the model's rig attaches it
// under the runner, plays the runner's slots by kind (its clip table names
// the runner's own clips), tints its body towards the fade's colour keeping
// the body's alpha, and leans it in the tilt ride about the pivot 3.8 above
// the track point, 45 degrees a unit of steering.
TEST_F(ShippedContentEngineTest, TheShippedRunnerAttachesPlaysTintsAndLeansEveryModelThroughItsRig)
{
    InstallEveryCharacter();
    ASSERT_FALSE(HasFatalFailure());
    auto* prefab = api::Resources::Load<api::GameObject>(Quenmoor::QMGameRunner::RunnerResourcePath());
    ASSERT_TRUE(Alive(prefab));
    for (ContentItem* item : ContentItems())
    {
        SCOPED_TRACE(item->name->ToUtf8());
        api::GameObject* shipped = (*GameDataManager::FindCatalogObject(item->contentId)->variants)[0]->variantModel.Get();
        ASSERT_TRUE(Alive(shipped));
        EXPECT_TRUE(Alive(shipped->GetComponent<Quenmoor::CharacterRig>()));
        auto* object = zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(prefab));
        ASSERT_TRUE(Alive(object));
        made.push_back(object);
        auto* runner = object->GetComponent<Quenmoor::RunnerController>();
        runner->set_enabled(false);
        auto* record = zelkor::New<Quenmoor::CharacterRecord>();
        zelkor::Handle<Quenmoor::CharacterRecord> keepRecord(record);
        record->id = item->contentId;
        record->modelPrefab = shipped->get_transform();
        Quenmoor::RunnerModelSetup::SetCharacter(runner, record);

        Quenmoor::CharacterRig* rig = runner->characterRig.Get();
        ASSERT_TRUE(Alive(rig));
        EXPECT_EQ(rig->get_gameObject(), runner->model.Get());
        EXPECT_EQ(rig->get_transform()->get_parent(), runner->get_transform());
        EXPECT_EQ(rig->animation.Get(), runner->characterAnimation.Get());
        for (int32_t slot = 0; slot < Quenmoor::AnimationTable::kSlotCount; ++slot)
        {
            String* name = rig->ClipNameFor(slot);
            ASSERT_NE(name, nullptr) << slot;
            EXPECT_EQ(name->ToUtf8(), runner->defaultAnimationNames->ClipName(slot)->ToUtf8()) << slot;
        }
        Quenmoor::RunnerAnimationRequests::PlaySlot(runner, 8, false, false, 0.0f);
        EXPECT_TRUE(runner->characterAnimation->IsPlaying(ZSTR("slot8")));

        ASSERT_TRUE(rig->renderers && rig->renderers->get_Length() == 1);
        EXPECT_EQ((*rig->renderers)[0], runner->mainRenderer.Get());
        api::Material* body = runner->mainRenderer->get_material();
        const api::Color start(0.2f, 0.4f, 0.8f, 0.5f);
        body->set_color(start);
        Quenmoor::RunnerAnimationRequests::StartTintFade(runner, api::Color(1.0f, 0.0f, 0.0f, 1.0f), 0.5f, 1.0f);
        Quenmoor::RunnerAnimationRequests::TintFadeStep(runner);
        const api::Color tinted = body->get_color();
        EXPECT_FLOAT_EQ(tinted.r, 0.6f);
        EXPECT_FLOAT_EQ(tinted.g, 0.2f);
        EXPECT_FLOAT_EQ(tinted.b, 0.4f);
        EXPECT_FLOAT_EQ(tinted.a, 0.5f);

        const Vector3 track(2.0f, 1.0f, -7.0f);
        runner->trackPosition = track;
        runner->SetState(Quenmoor::RunnerState::TiltRide);
        runner->SetSteering(0.5f);
        runner->UpdateTiltRide();
        const api::Quaternion turn = api::Quaternion::AngleAxis(22.5f, runner->get_transform()->get_forward());
        const Vector3 pivot = track + Vector3(0.0f, 3.8f, 0.0f);
        const Vector3 expected = pivot + turn * (track - pivot);
        const Vector3 at = runner->modelTransform->get_position();
        EXPECT_NEAR(at.x, expected.x, 1e-4f);
        EXPECT_NEAR(at.y, expected.y, 1e-4f);
        EXPECT_NEAR(at.z, expected.z, 1e-4f);
        const Vector3 right = runner->modelTransform->get_right();
        const Vector3 turnedRight = turn * runner->get_transform()->get_right();
        EXPECT_NEAR(right.x, turnedRight.x, 1e-4f);
        EXPECT_NEAR(right.y, turnedRight.y, 1e-4f);
        EXPECT_EQ(runner->appliedTilt, 0.5f);
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ShippedContentEngineTest, TheStoreListsEveryShippedItemWithItsPrices)
{
    InstallEveryCharacter();
    ASSERT_FALSE(HasFatalFailure());
    DravikPlugins::TakeSystemLogEntries();
    Quenmoor::StoreController* store = ShippedStore();
    const std::vector<Row> rows = RowsOf("definition");
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // The character offers, then the store list's offers of the consumables,
    // in their order; the consumables are what the store lists and shows.
    std::vector<std::string> order;
    for (String* id : *store->storeOrder)
        order.push_back(id->ToUtf8());
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "store.headstart", "store.megastart", "store.gems.small",
                                               "store.gems.medium", "store.gems.large", "store.gems.huge"}));
    EXPECT_EQ(store->eventList->Count(), 2);
    std::vector<std::string> listed;
    for (Quenmoor::StoreItemInfo* item : *store->StoreItems(false, true))
        if (item->IsCurrentFlagESet())
            listed.push_back(item->id->ToUtf8());
    EXPECT_EQ(listed, (std::vector<std::string>{"store.headstart", "store.megastart"}));

    using Quenmoor::PaymentKind;
    struct Expected
    {
        const char* id;
        PaymentKind payment;
        int32_t price;
    };
    const Expected expected[] = {
        {"store.headstart", PaymentKind::CurrencyKind0, 1500},
        {"store.megastart", PaymentKind::CurrencyKind1, 5},
        {"1", PaymentKind::CurrencyKind0, 5000},
        {"2", PaymentKind::CurrencyKind1, 40},
    };
    ASSERT_EQ(rows.size(), std::size(expected));
    for (const Expected& item : expected)
    {
        SCOPED_TRACE(item.id);
        Quenmoor::StoreItemInfo* info = nullptr;
        ASSERT_TRUE(store->items->TryGetValue(String::New(item.id), info));
        ASSERT_NE(info->product, nullptr);
        EXPECT_EQ(info->product->paymentKind, item.payment);
        int32_t price = 0;
        ASSERT_TRUE(info->product->prices->TryGetValue(item.payment, price));
        EXPECT_EQ(price, item.price);
        EXPECT_GT(info->product->title->Length(), 0);
    }
    // A character's store price is the one its catalogue object carries.
    for (int32_t id : {1, 2})
    {
        Quenmoor::StoreItemInfo* info = store->items->get_Item(System::Int32::ToString(id));
        EXPECT_EQ(info->product->prices->get_Item(info->product->paymentKind),
                  GameDataManager::FindCatalogObject(id)->prices->get_Item(0)->price);
    }
}

// What a coin or gem purchase can grant: a held head start of either
// option, or an owned catalogue object.
int32_t HeldGrants(Quenmoor::PlayerProfile* profile)
{
    int32_t owned = 0;
    for (int32_t id = 0; id < 16; ++id)
        owned += profile->OwnsItem(id) ? 1 : 0;
    return Quenmoor::HeldHeadStarts::Count(false) + Quenmoor::HeldHeadStarts::Count(true) + owned;
}

TEST_F(ShippedContentEngineTest, EveryItemTheStoreSellsForCoinsOrGemsGrantsWhatItIsSoldAs)
{
    InstallEveryCharacter();
    ASSERT_FALSE(HasFatalFailure());
    Quenmoor::StoreController* store = ShippedStore();
    Quenmoor::PlayerProfile* profile = GameDataManager::GetLocalProfile();
    int32_t sold = 0;
    for (const Row& row : RowsOf("definition"))
    {
        Quenmoor::StoreItemInfo* item = nullptr;
        String* id = Dravik::JsonDict::GetString(Dravik::Json::DeserializeDictionary(String::New(row.payload)),
                                                 ZSTR("id"), String::Empty());
        SCOPED_TRACE(id->ToUtf8());
        ASSERT_TRUE(store->items->TryGetValue(id, item));
        const Quenmoor::PaymentKind payment = item->product->paymentKind;
        if (payment != Quenmoor::PaymentKind::CurrencyKind0 && payment != Quenmoor::PaymentKind::CurrencyKind1)
            continue;
        ++sold;
        profile->AddCurrency(0, 100000, ZSTR("test"));
        profile->AddCurrency(1, 1000, ZSTR("test"));
        const int32_t coins = profile->GetCurrencyKind0();
        const int32_t gems = profile->GetCurrencyKind1();
        const int32_t before = HeldGrants(profile);
        store->BuyItem(item, 1);
        EXPECT_TRUE(profile->GetCurrencyKind0() < coins || profile->GetCurrencyKind1() < gems) << "not paid for";
        EXPECT_GT(HeldGrants(profile), before) << "paid for, and nothing granted";
    }
    EXPECT_EQ(sold, 4);
}

TEST_F(ShippedContentEngineTest, EveryCharacterShowsItsShippedPictureThroughTheImageCache)
{
    InstallEveryCharacter();
    ASSERT_FALSE(HasFatalFailure());
    // As the start-up sets it, without a content server: the pictures are
    // the shipped ones.
    CatalogueObject::ConfigureImageCache(String::Empty());
    EXPECT_EQ(Dravik::RemoteImageCache::get_BuiltInRoot()->ToUtf8(),
              api::Application::get_streamingAssetsPath()->ToUtf8() + "/Images");
    EXPECT_EQ(Dravik::RemoteImageCache::get_CacheRoot()->ToUtf8(),
              Quenmoor::DeviceSettings::GetPersistentDataPath()->ToUtf8() + "/Images/");
    EXPECT_EQ(Dravik::RemoteImageCache::get_RemoteRoot()->ToUtf8(), "");
    // The compiled Data folder is not the program's own (as for the bundles above).
    Dravik::RemoteImageCache::SetShippedDirectory(String::New((s_Engine.data / "Raw" / "Images").string()));
    DravikPlugins::TakeSystemLogEntries();
    static std::map<int32_t, std::string> s_Heard;
    s_Heard.clear();
    CatalogueObject::add_ImageLoaded(
        CatalogueObject::LoadedHandler::Create([](int32_t id) { s_Heard[id] = "loaded"; }));
    CatalogueObject::add_ImageFailed(CatalogueObject::FailedHandler::Create(
        [](int32_t id, String* text) { s_Heard[id] = "failed: " + (text ? text->ToUtf8() : std::string()); }));
    const std::vector<ContentItem*> items = ContentItems();
    for (ContentItem* item : items)
    {
        SCOPED_TRACE(item->name->ToUtf8());
        // The placeholder made from the row and the bundle's object it
        // becomes name the same picture.
        CatalogueObject* object = GameDataManager::FindCatalogObject(item->contentId);
        ASSERT_TRUE(Alive(object));
        ASSERT_FALSE(String::IsNullOrEmpty(item->imageFile));
        EXPECT_EQ(object->imageName->ToUtf8(), item->imageFile->ToUtf8());
        EXPECT_FALSE(object->imageFlag) << "a shipped character's picture is looked up in the shipped folder only";
        object->RequestImage();
        for (PumpDeadline guard; guard.Pending() && !s_Heard.count(item->contentId);)
            Frame();
        EXPECT_EQ(s_Heard[item->contentId], "loaded");
        ASSERT_TRUE(Alive(object->image));
        EXPECT_EQ(object->image->get_width(), 64);
        EXPECT_EQ(object->image->get_height(), 64);
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    CatalogueObject::ResetForTests();
    Dravik::RemoteImageCache::DestroyInstance();
}

TEST_F(ShippedContentEngineTest, EveryShippedTableReadsWithNoErrorLogged)
{
    // The digest-checked tables.
    ASSERT_TRUE(Quenmoor::UpgradeTable::Load());
    EXPECT_EQ(Quenmoor::UpgradeTable::GetCount(), 12);
    for (int32_t base : {1, 11, 21, 31})
        EXPECT_EQ(Quenmoor::UpgradeTable::GetGroupForId(base)->get_Count(), 3) << base;
    ASSERT_TRUE(Quenmoor::PerkRegistry::Load());
    for (int32_t id = 0; id < 5; ++id)
        EXPECT_NE(Quenmoor::PerkRegistry::FindById(id), nullptr) << id;
    ASSERT_TRUE(Quenmoor::MissionDefinitions::Load());
    for (int32_t id = 1; id <= 9; ++id)
        EXPECT_NE(Quenmoor::MissionDefinitions::FindById(id), nullptr) << id;

    // The plain ones.
    ASSERT_TRUE(Quenmoor::ChallengeCatalog::LoadCatalog());
    ASSERT_TRUE(Quenmoor::LineTable::LoadDefault());
    for (int32_t character : {1, 2})
        EXPECT_EQ(Quenmoor::LineTable::GetRecordsOfKind(Quenmoor::LineKind::Death)
                      ->get_Item(0)
                      ->GetCharacterSprite(character)
                      ->ToUtf8(),
                  "portrait_sad_" + std::to_string(character));
    Quenmoor::ErrorPopup::LoadMessages();
    Quenmoor::GameAnalytics::LoadEventTable();
    auto* csv =
        zelkor::As<api::TextAsset>(api::Resources::Load(ZSTR("Localization"), System::Type::Of<api::TextAsset>()));
    ASSERT_TRUE(Alive(csv));
    ASSERT_TRUE(Quenmoor::Localization::LoadCsv(csv->get_bytes(), false));
    EXPECT_EQ(Quenmoor::Localization::Get(ZSTR("RatePromptTitle"))->ToUtf8(), "Enjoying Quenmoor 2?");
    auto* keyValues =
        zelkor::As<api::TextAsset>(api::Resources::Load(ZSTR("TextTable"), System::Type::Of<api::TextAsset>()));
    ASSERT_TRUE(Alive(keyValues));
    auto* entries = zelkor::New<Quenmoor::TextTable::Entries>();
    Quenmoor::TextTable::Parse(keyValues->get_text(), entries);
    EXPECT_EQ(entries->get_Item(ZSTR("StoreTitle"))->ToUtf8(), "Store");
    auto* achievements =
        zelkor::As<api::TextAsset>(api::Resources::Load(ZSTR("achievements"), System::Type::Of<api::TextAsset>()));
    ASSERT_TRUE(Alive(achievements));
    auto* missions =
        Dravik::JsonDict::GetList(Dravik::JsonDict::ParseObject(achievements->get_text()), ZSTR("missions"));
    ASSERT_NE(missions, nullptr);
    std::set<std::string> achievementIds;
    for (System::Object* element : *missions)
    {
        auto* mission = zelkor::New<Quenmoor::MissionRecord>();
        mission->FromDictionary(zelkor::As<Dravik::JsonObject>(element));
        String* id = Quenmoor::MissionRecord::GetAchievementId(mission, mission->missionId);
        ASSERT_NE(id, nullptr);
        EXPECT_TRUE(achievementIds.insert(id->ToUtf8()).second);
        EXPECT_GT(mission->target, 0);
    }
    EXPECT_GE(achievementIds.size(), 5u);
    Quenmoor::SessionController::LoadSessionConfig();
    Quenmoor::SessionConfig* session = Quenmoor::SessionController::config;
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->textC->ToUtf8(), "coins");
    EXPECT_EQ(session->entries->get_Count(), 2);
    ASSERT_TRUE(Quenmoor::SetPlacementTable::Reload());
    for (int32_t character = 0; character < 3; ++character)
        EXPECT_NE(Quenmoor::SetPlacementTable::Find(0, character), nullptr) << character;

    // The data text's own rows, through the tables they are meant for.
    for (const Row& row : RowsOf("reward"))
    {
        auto* reward = zelkor::New<Quenmoor::RewardDefinition>();
        EXPECT_TRUE(reward->FromDictionary(Dravik::JsonDict::ParseObject(String::New(row.payload)))) << row.payload;
    }
    for (const Row& row : RowsOf("rewardtable"))
    {
        auto* table = zelkor::New<Quenmoor::RewardTable>(String::New(row.payload));
        EXPECT_EQ(table->entries->get_Count(), 3) << row.payload;
        EXPECT_EQ(table->weightSum, 100);
    }
    auto* registry = Make("Tables")->AddComponent<Quenmoor::DataTableRegistry>();
    registry->RegisterTables();
    registry->dataText = String::New(ReadFile(s_Engine.data / "Raw/GameData/iOS/data.txt"));
    EXPECT_TRUE(registry->LoadTextIntoTables());
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    // Every file key the fifteen tables read has rows in the shipped text.
    ASSERT_GE(registry->tablesByKey->get_Count(), 15);
    for (const auto& entry : *registry->tablesByKey)
        EXPECT_GT(Quenmoor::GameDataTables::RowsRecordedFor(entry.Key), 0) << entry.Key->ToUtf8();
    // The engine's console has the readers' own complaints (the key-value
    // table's, the localisation's).
    EXPECT_EQ(console.Text().find("rror"), std::string::npos) << console.Text();

    // Every numbered error has its message.
    for (int32_t code : {1001, 1101, 1102, 1201, 1243, 2105, 6002})
        EXPECT_NE(Quenmoor::ErrorPopup::FindMessage(code), nullptr) << code;
}

TEST_F(ShippedContentEngineTest, EveryShippedCatalogueEntryIsGrantedByItsIdAsItsIndex)
{
    // The catalogue as the start-up's hand-over of the loaded rows reads it.
    auto* registry = Make("Tables")->AddComponent<Quenmoor::DataTableRegistry>();
    registry->RegisterTables();
    registry->dataText = String::New(ReadFile(s_Engine.data / "Raw/GameData/iOS/data.txt"));
    ASSERT_TRUE(registry->LoadTextIntoTables());
    auto* catalog = zelkor::New<Quenmoor::ContentCatalog>();
    Quenmoor::GameRegistry::contentCatalog = catalog;
    ASSERT_EQ(catalog->ReadEntries(registry), static_cast<int32_t>(RowsOf("entry").size()));
    ASSERT_EQ(catalog->entries->get_Count(), 3);
    GameDataManager::instance = zelkor::New<GameDataManager>();
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::RewardManager::InitDefaultReward();
    DravikPlugins::TakeSystemLogEntries();
    for (int32_t index = 0; index < catalog->entries->get_Count(); ++index)
    {
        Quenmoor::ContentCatalogEntry* entry = catalog->entries->get_Item(index);
        SCOPED_TRACE(entry->name->ToUtf8());
        // The reveal and the item icon find a catalogue-entry reward by
        // index; the grant by its item's id: the two must name one entry.
        ASSERT_NE(entry->item, nullptr);
        EXPECT_EQ(entry->item->GetId(), index);
        auto* definitions = Quenmoor::RewardManager::DefinitionList::New();
        definitions->Add(zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind::CatalogueEntry, index));
        auto* results = Quenmoor::RewardManager::ResultList::New();
        const int32_t coins = GameDataManager::localProfile->GetCurrencyKind0();
        Quenmoor::RewardManager::GrantRewards(definitions, results);
        ASSERT_EQ(results->get_Count(), 1);
        EXPECT_FALSE(results->get_Item(0)->failed);
        EXPECT_TRUE(entry->owned);
        EXPECT_EQ(GameDataManager::localProfile->GetCurrencyKind0(), coins) << "the fallback's coins were paid";
    }
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ShippedContentEngineTest, EverySoundIdAndBothMusicTracksHaveAClipOfTheirOwnThatIsNotSilence)
{
    std::set<std::string> banks;
    auto expectTone = [&](const std::string& path)
    {
        SCOPED_TRACE(path);
        auto* clip =
            zelkor::As<api::AudioClip>(api::Resources::Load(String::New(path), System::Type::Of<api::AudioClip>()));
        ASSERT_TRUE(Alive(clip));
        EXPECT_GT(clip->get_length(), 0.05f);
        std::string file = path;
        for (char& c : file)
            if (c == '/')
                c = '_';
        const std::string bytes = ReadFile(s_Engine.data / (file + ".bank"));
        ASSERT_FALSE(bytes.empty());
        size_t nonZero = 0;
        for (char byte : bytes)
            nonZero += byte != 0;
        // A tone's samples are mostly non-zero; silence is all zeros past the header.
        EXPECT_GT(nonZero, bytes.size() / 2);
        EXPECT_TRUE(banks.insert(bytes).second) << "the same clip as another";
    };
    for (int32_t id = 0; id < Quenmoor::kSoundIdCount; ++id)
        expectTone(std::string("Sounds/") + Quenmoor::SoundIdName(id));
    expectTone("Music/MenuTheme");
    expectTone("Music/RunTheme");
}

// The services prefab as the game starts it, beside the scene's data
// objects: the data manager reads the save, the remote configuration runs
// the configuration script's shipped copy and the start-up starts
// advertising, whose set-up ticks give the engine maker's ad service and
// the analytics service's ad spaces the rewarded-video weights of the
// script and the placements of the mediation records; nothing fills until
// a network has an ad.
TEST_F(ShippedContentEngineTest, TheServicesStartAdvertisingWithTheShippedWeightsAndPlacements)
{
    using Dravik::AdMediationManager;
    constexpr int32_t kEngineAds = 4;
    adclients::engineads::Reset();
    // The networks are set up only while the internet is reachable.
    struct Online
    {
        Online() { PlatformSetNetworkMode("lan"); }
        ~Online() { PlatformSetNetworkMode(""); }
    } online;
    // The data objects of the shipped scene: the session's start waits for
    // the remote configuration, then the data manager's start-up starts
    // advertising.
    // The registry reads the shipped data text beside the program, where a
    // player keeps its Data folder; this program's compiled Data is elsewhere.
    namespace fs = std::filesystem;
    const fs::path shipped = Quenmoor::DataTableRegistry::ShippedPath()->ToUtf8();
    const bool placed = !fs::exists(shipped);
    // The first folder this test makes, removed with all it holds after it.
    fs::path firstMade = shipped;
    while (!fs::exists(firstMade.parent_path()))
        firstMade = firstMade.parent_path();
    if (placed)
    {
        fs::create_directories(shipped.parent_path());
        fs::copy_file(s_Engine.data / "Raw" / shipped.parent_path().parent_path().filename() /
                          shipped.parent_path().filename() / shipped.filename(),
                      shipped);
    }
    struct Placed
    {
        fs::path path;
        ~Placed()
        {
            if (!path.empty())
                fs::remove_all(path);
        }
    } cleanUp{placed ? firstMade : fs::path()};
    Quenmoor::StartupTrace::SetOn(true);
    Quenmoor::StartupTrace::Clear();
    auto* data = zelkor::New<api::GameObject>(ZSTR("GameData"));
    data->AddComponent<Quenmoor::DataTableRegistry>();
    data->AddComponent<Quenmoor::GameDataManager>();
    data->AddComponent<Quenmoor::RemoteConfig>()->assetKey = ZSTR("GameData");
    data->AddComponent<Quenmoor::SessionController>();
    made.push_back(data);
    auto* prefab =
        zelkor::As<api::GameObject>(api::Resources::Load(ZSTR("Services/Main"), System::Type::Of<api::GameObject>()));
    ASSERT_TRUE(Alive(prefab));
    made.push_back(zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(prefab)));
    AdMediationManager* ads = nullptr;
    // The set-up ticks every half second: ten seconds of frames are plenty.
    for (int frame = 0; frame < 600 && !(ads && ads->AdapterOf(kEngineAds)); ++frame)
    {
        Frame();
        ads = AdMediationManager::instance.Get();
    }
    Quenmoor::StartupTrace::SetOn(false);
    std::string steps;
    for (const std::string& step : Quenmoor::StartupTrace::Lines())
        steps += step + "\n";
    ASSERT_TRUE(ads && ads->AdapterOf(kEngineAds)) << steps;
    EXPECT_EQ(AdMediationManager::ActiveConfigSet, 0);
    EXPECT_EQ(ads->locations->get_Count(), 1);

    // The weights: the script's rule for rewarded videos, network by network.
    const std::string rule = ShippedScriptLine(";AdsMediation0;", true);
    auto* rules = zelkor::New<Dravik::AdMediationRules>(String::New(rule));
    ASSERT_EQ(rules->networks->get_Count(), 2) << rule;
    for (int32_t network = 0; network < Dravik::kAdNetworkCount; ++network)
    {
        SCOPED_TRACE(network);
        Dravik::AdNetworkSettings* shipped = nullptr;
        Dravik::AdNetworkSettings* live = ads->FindSettings(network);
        ASSERT_NE(live, nullptr);
        if (rules->networks->TryGetValue(network, shipped))
        {
            EXPECT_GT(shipped->rewardedWeight, 0);
            EXPECT_EQ(live->rewardedWeight, shipped->rewardedWeight);
            EXPECT_EQ(live->rewardedCap, shipped->rewardedCap);
            EXPECT_EQ(live->EffectiveWeight(Dravik::kRewardedVideo), shipped->rewardedWeight);
        }
        else
            EXPECT_EQ(live->EffectiveWeight(Dravik::kRewardedVideo), -1) << "only the script's networks serve";
    }
    EXPECT_EQ(ads->rewardedNetworkCount, 2);
    constexpr int32_t kAnalyticsSpaces = 0;
    ASSERT_TRUE(ads->AdapterOf(kAnalyticsSpaces));
    EXPECT_EQ(ads->AdapterOf(kAnalyticsSpaces)->ToNetworkLocation(ZSTR("video_resurrect"))->ToUtf8(), "space_revive");
    EXPECT_EQ(ads->rewardedResetLimit, rules->resetLimit);
    EXPECT_EQ(adclients::engineads::control::Initializations(), 1);

    // The resurrection offer's placement goes to the network under its own
    // identifier: unfilled first, then served once the network has an ad.
    std::vector<std::string> heard;
    auto onReady = Dravik::AdMediationCallback::Create([&heard](int32_t, String* placement)
                                                       { heard.push_back("ready " + placement->ToUtf8()); });
    auto onUnavailable = Dravik::AdMediationCallback::Create(
        [&heard](int32_t, String* placement) { heard.push_back("unavailable " + placement->ToUtf8()); });
    ads->OnRewardedVideoReady += onReady;
    ads->OnAdUnavailable += onUnavailable;
    String* placement = ZSTR("video_resurrect");
    String* identifier = ads->AdapterOf(kEngineAds)->ToNetworkLocation(placement);
    EXPECT_EQ(identifier->ToUtf8(), "revive");
    ads->RequestRewardedVideo(placement, 2);
    Frame();
    adclients::engineads::control::SetReady(identifier->ToUtf8(), true);
    ads->RequestRewardedVideo(placement, 2);
    Frame();
    ads->OnRewardedVideoReady -= onReady;
    ads->OnAdUnavailable -= onUnavailable;
    EXPECT_EQ(heard, (std::vector<std::string>{"unavailable video_resurrect", "ready video_resurrect"}));
    adclients::engineads::Reset();
}

// The prefab set manager is one of the services: a script's set table lines
// reach it instead of failing with their codes.
TEST_F(ShippedContentEngineTest, TheServicesHoldThePrefabSetManagerThatTheScriptsSetLinesReach)
{
    auto* data = Make("GameData");
    data->AddComponent<GameDataManager>();
    auto* prefab =
        zelkor::As<api::GameObject>(api::Resources::Load(ZSTR("Services/Main"), System::Type::Of<api::GameObject>()));
    ASSERT_TRUE(Alive(prefab));
    auto* services = zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(prefab));
    made.push_back(services);
    Frame();
    Quenmoor::PrefabSetManager* sets = Quenmoor::PrefabSetManager::Instance();
    ASSERT_TRUE(Alive(sets));
    EXPECT_EQ(sets->get_gameObject(), services);
    EXPECT_EQ(Quenmoor::ConfigScriptRunner::GetInstance()->RunScript(
                  ZSTR("1;PrefabSetTable;{\"name\": \"common\"}\n"
                       "2;PrefabSetTableB;{\"recordId\": 3, \"title\": \"Lantern\", \"name\": \"Lantern\"}")),
              0);
    ASSERT_NE(sets->FindEntry(3), nullptr);
    EXPECT_EQ(sets->FindEntry(3)->name->ToUtf8(), "Lantern");
}

// The chaser's material switcher holds the body's materials: whenever the
// chaser applies its materials, the quality's effect detail gives the body
// the shipped one or the low one.
TEST_F(ShippedContentEngineTest, TheChasersSwitcherGivesItsBodyTheMaterialOfTheQualitysEffectDetail)
{
    auto load = [](const char* path, System::Type* type) { return api::Resources::Load(String::New(path), type); };
    auto* prefab = zelkor::As<api::GameObject>(load("Characters/Chaser", System::Type::Of<api::GameObject>()));
    auto* normal = zelkor::As<api::Material>(load("Materials/Chaser", System::Type::Of<api::Material>()));
    auto* low = zelkor::As<api::Material>(load("Materials/ChaserLow", System::Type::Of<api::Material>()));
    ASSERT_TRUE(Alive(prefab) && Alive(normal) && Alive(low));
    api::GameObject* game = Make("Game");
    game->SetActive(false);
    Quenmoor::GameRegistry::gameController = game->AddComponent<Quenmoor::QMGameRunner>();
    auto* made = zelkor::As<api::GameObject>(api::Object::Instantiate<api::Object>(prefab));
    this->made.push_back(made);
    Frame();
    auto* chaser = made->GetComponent<Quenmoor::Chaser>();
    ASSERT_TRUE(Alive(chaser));
    ASSERT_TRUE(Alive(chaser->materialSwitcher.Get()));
    api::Renderer* body = chaser->mainRenderer.Get();
    ASSERT_TRUE(Alive(body));
    // The model's set-up applied the current quality's.
    const bool detailed = Quenmoor::DeviceSettings::GetEffectDetail() == Quenmoor::DetailSwitch::On;
    EXPECT_EQ(body->get_sharedMaterial()->GetInstanceID(), (detailed ? normal : low)->GetInstanceID());
    for (const auto& [detail, expected] : {std::pair{Quenmoor::DetailSwitch::Off, low},
                                           std::pair{Quenmoor::DetailSwitch::On, normal}})
    {
        Quenmoor::DeviceSettings::GetCurrent()->effectDetail = detail;
        chaser->ApplyMaterials();
        EXPECT_EQ(body->get_sharedMaterial()->GetInstanceID(), expected->GetInstanceID());
    }
}

// The shipped game level's registry makes a main prefab that carries the
// pending-folder uploader, so the uploader the data manager begins is there.
TEST_F(ShippedContentEngineTest, TheGameLevelsRegistryMakesTheUploadersMainPrefab)
{
    auto* level = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Levels/Game")));
    ASSERT_TRUE(Alive(level));
    auto* registry = level->GetComponent<Quenmoor::GameRegistry>();
    ASSERT_TRUE(Alive(registry));
    ASSERT_TRUE(Alive(registry->mainPrefab.Get()));
    EXPECT_TRUE(Alive(registry->mainPrefab->GetComponent<Quenmoor::PendingFolderUploader>()));
}

// The loader beside the data manager, as in the shipped scene: each asset
// set of the contract, selected by a script line, becomes a pool of its
// shipped prefab's copies (inactive, drawn by a mesh) under the loader.
TEST_F(ShippedContentEngineTest, EveryShippedAssetSetASelectionLineNamesIsMadeUnderTheLoader)
{
    auto* data = Make("GameData");
    data->AddComponent<GameDataManager>();
    auto* loader = data->AddComponent<Quenmoor::AssetSetLoader>();
    auto* slot = zelkor::New<Quenmoor::AssetSlot>();
    slot->kind = 2;
    loader->slots->Add(slot);
    int32_t sets = 0;
    for (const Quenmoor::GameResourcePath& resource : Quenmoor::kGameResourcePaths)
    {
        const std::string path(resource.path);
        if (path.rfind(Quenmoor::AssetSetLoader::ResourceFolder()->ToUtf8(), 0) != 0)
            continue;
        const std::string name = path.substr(path.find('/') + 1);
        SCOPED_TRACE(name);
        ++sets;
        const std::string line = std::to_string(sets) + ";RewardSelection;;;" + name;
        EXPECT_EQ(Quenmoor::ConfigScriptRunner::GetInstance()->RunScript(String::New(line)), 0);
        ASSERT_TRUE(Alive(slot->prefab.Get()));
        EXPECT_EQ(slot->prefab->get_name()->ToUtf8(), name);
        ASSERT_NE(slot->instance, nullptr);
        EXPECT_EQ(slot->instance->root->get_parent(), data->get_transform());
        EXPECT_EQ(slot->instance->root->get_name()->ToUtf8(), "AssetSet_Theme");
        ASSERT_EQ(slot->instance->CountAvailable(), slot->layer);
        for (const auto& copy : *slot->instance->available)
        {
            EXPECT_FALSE(copy->get_activeSelf());
            EXPECT_EQ(copy->GetComponentsInChildren<api::MeshRenderer>(true)->Length(), 1);
        }
    }
    EXPECT_GE(sets, 3);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// The shipped script carries the popup queue's settings: on a first launch
// the perk notice a profile read queues waits behind the first-launch hold,
// so the first menu the player sees is bare; on a later launch it shows.
TEST_F(ShippedContentEngineTest, OnAFirstLaunchTheShippedScriptHoldsThePerkNoticeOffTheMenu)
{
    const std::string settings = ShippedScriptLine(";InboxTable;", false);
    ASSERT_FALSE(settings.empty()) << "the shipped script sets the popup queue";
    auto* manager = Make("GameData")->AddComponent<GameDataManager>();
    for (bool firstLaunch : {true, false})
    {
        SCOPED_TRACE(firstLaunch);
        manager->isFirstLaunch = firstLaunch;
        auto* queue = Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
        queue->Init();
        auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
        profile->ownedPerkIds->Add(1);
        profile->AnnouncePerks(0);
        ASSERT_EQ(queue->GetItemCount(), 1);
        EXPECT_EQ(Quenmoor::ConfigScriptRunner::GetInstance()->RunScript(String::New(settings)), 0);
        EXPECT_EQ(queue->ShowNext(false), !firstLaunch);
        EXPECT_EQ(queue->GetItemCount(), firstLaunch ? 1 : 0);
    }
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
}

// The reward box is dealt by the shipped gift ladder: on the seventh day
// played (the third day's gift claimed) it is the one gift due, and the
// results' card for a gift of its kind is the reward box card.
TEST_F(ShippedContentEngineTest, TheShippedGiftLadderDealsTheRewardBoxCardOnTheSeventhDayPlayed)
{
    auto* manager = zelkor::New<GameDataManager>();
    GameDataManager::instance = manager;
    manager->saveData = zelkor::New<Quenmoor::SaveData>();
    manager->saveData->launchDates = zelkor::New<System::Collections::Generic::List<System::DateTime>>();
    GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GiftSchedule::ResetForTests();
    // The first refresh reads the shipped ladder, as the game's does.
    Quenmoor::GiftSchedule::ladderRead = false;
    const auto due = [&](int32_t days)
    {
        manager->saveData->launchDates->Clear();
        for (int32_t i = days - 1; i >= 0; --i)
            manager->saveData->launchDates->Add(System::DateTime::get_Today().AddDays(-i));
        Quenmoor::GiftSchedule::Refresh();
        std::vector<std::string> gifts;
        for (Quenmoor::GiftItem* gift : *Quenmoor::GiftSchedule::CollectDueGifts())
            gifts.push_back(std::to_string(gift->kind) + ":" + gift->definition->name->ToUtf8());
        return gifts;
    };
    ASSERT_EQ(due(6), (std::vector<std::string>{"0:Third day of runs"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
    Quenmoor::GiftSchedule::MarkClaimed((*Quenmoor::GiftSchedule::CollectDueGifts())[0]);
    EXPECT_EQ(due(6), std::vector<std::string>{});
    EXPECT_EQ(due(7), (std::vector<std::string>{"1:A week of runs"}));

    auto* results = api::Resources::Load<api::GameObject>(ZSTR("UI/Cards/CardSequenceScreen"));
    ASSERT_TRUE(Alive(results));
    auto* screen = results->GetComponent<Quenmoor::CardSequenceScreen>();
    ASSERT_TRUE(Alive(screen));
    ASSERT_EQ(Quenmoor::GiftSchedule::kRewardBoxKind, 1);
    ASSERT_TRUE(Alive(screen->giftCardPrefabKind1.Get()));
    EXPECT_TRUE(Alive(screen->giftCardPrefabKind1->GetComponent<Quenmoor::RewardScreenCard>()));
    Quenmoor::GiftSchedule::ResetForTests();
    GameDataManager::localProfile = nullptr;
    GameDataManager::instance = nullptr;
}

} // namespace
