#include "Game/Seams/DataManagerAndProfiles.h"

#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/DataTableRegistry.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Seams/ConfigScriptRunner.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/GameDataAndRules.h"
#include "Game/Seams/SettingsInputAndHelpers.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/PendingFolderUploader.h"
#include "Game/Store/StoreController.h"
#include "Game/Track/RegionManager.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

#include <cstdio>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueEntry, "", "CatalogueEntry", "Game")
{
    using Quenmoor::CatalogueEntry;
    b.Sealed();
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(name, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SelectedItemRecord, "", "SelectedItemRecord", "Game")
{
    using Quenmoor::SelectedItemRecord;
    b.Sealed();
    ZELKOR_FIELD(id, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataService, "", "GameDataService", "Game")
{
    using Quenmoor::GameDataService;
    ZELKOR_FIELD(registry, Private).NotSerialized();
    ZELKOR_FIELD(contentItem, Private).NotSerialized();
    ZELKOR_FIELD(contentSettled, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

SeamJournal& DataManagerJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

namespace
{
// Each row of the data text's content items: its id, its key and the item's
// JSON text. A visit that answers true ends the walk.
template <class Visit> void ForEachContentRow(DataTableRegistry* tables, Visit&& visit)
{
    for (System::Array<String*>* fields : *RecordingTable::RowsNamed(tables, ZSTR("ContentItems")))
        if (fields && fields->Length() == 3 && visit(fields))
            return;
}

// The data text's other content items (the shipped characters), beside
// item 0, which the boot installs from its bundle.
void AddShippedContentItems(GameDataManager* manager, DataTableRegistry* tables)
{
    ForEachContentRow(tables,
                      [manager](System::Array<String*>* fields)
                      {
                          // Item 0 comes with its bundle; a row that does not read adds nothing.
                          const int32_t id = zelkor::New<ContentItem>((*fields)[2])->contentId;
                          if (id == GameDataService::kSelectedItemId || manager->FindEntryByKey(id))
                              return false;
                          auto* parts = GameDataManager::TextList::New();
                          for (String* field : *fields)
                              parts->Add(field);
                          // Until its bundle is asked for, the character is a placeholder
                          // the store and the character store can list and sell.
                          if (manager->AddContentItemFromLine(parts))
                              manager->CreateCatalogueObject(manager->FindEntryByKey(id), false, true, true);
                          return false;
                      });
}

} // namespace

// ---- The headless boot of the data ------------------------------------------------------

void GameDataService::Awake()
{
    if (!GameDataManager::instance)
        GameDataManager::instance = zelkor::New<GameDataManager>();
    // The saved game is read (or profile 1 made) before anything of the
    // level asks for the local profile.
    if (GameDataManager* manager = GameDataManager::instance; !manager->isInitialized)
    {
        manager->CompleteStartup();
        // Advertising starts for the local player, with the network weights
        // of the configuration script's shipped copy already in.
        if (manager->FindProfileById(1))
        {
            ConfigScriptRunner::RunShippedScript();
            GameDataManager::InitAdvertising();
        }
    }
    registry = GetComponent<DataTableRegistry>();
}

void GameDataService::Start()
{
    DataManagerJournal().Record("GameDataService.Start");
    DataTableRegistry* tables = registry.Get();
    if (!OrvexEngine::Object::op_Implicit(tables))
    {
        Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The data service has no data table registry"));
        return;
    }
    tables->StartUpdate(String::Empty(), false, false, nullptr, nullptr,
                        DataTableRegistry::LoadedHandler::Bind<&GameDataService::OnTablesLoaded>(this));
}

void GameDataService::OnTablesLoaded()
{
    DataTableRegistry* tables = registry.Get();
    // The region manager took the catalogue at the registry's start, before
    // the data text had loaded (and before the registry's class-wide values
    // were made): it lists the regions read now.
    if (!GameRegistry::contentCatalog)
        GameRegistry::contentCatalog = zelkor::New<ContentCatalog>();
    GameRegistry::contentCatalog->ReadEntries(tables);
    RegionManager::SetCatalog(GameRegistry::contentCatalog);
    if (GameDataManager* manager = GameDataManager::instance)
    {
        // The lists of listed and enabled items start as a configuration
        // reload leaves them: the prefab's are empty.
        manager->listedItemIds = GameDataManager::DefaultListedItemIds();
        manager->enabledItemIds = GameDataManager::DefaultEnabledItemIds();
        AddShippedContentItems(manager, tables);
    }
    // The store's rows after the characters: its character items name them.
    if (StoreController* store = GameRegistry::storeComponent.Get())
        store->ReadStoreRows(tables);
    contentItem = FindContentItem(tables, kSelectedItemId);
    if (!contentItem)
    {
        contentSettled = true;
        return;
    }
    Dravik::RemoteDataTable::Initialize(contentItem, GameDataManager::GetDataContext());
    // The characters' pictures ship beside their bundles; a content server,
    // when the player set one, serves the others.
    CatalogueObject::ConfigureImageCache(
        OrvexEngine::PlayerPrefs::GetString(RegionManager::ContentServerKey(), String::Empty()));
    if (String::IsNullOrEmpty(Dravik::ContentManager::get_BuiltInRoot()))
        Dravik::ContentManager::set_BuiltInRoot(OrvexEngine::Application::get_streamingAssetsPath());
    Dravik::ContentManager::RequestBundle(
        String::Concat(contentItem->name, Dravik::ContentManager::GetBundleFileSuffix()), contentItem, 0, false,
        nullptr, Dravik::ContentManager::BundleReadyHandler::Bind<&GameDataService::OnItemReady>(this),
        Dravik::ContentManager::BundleFailedHandler::Bind<&GameDataService::OnItemFailed>(this));
}

void GameDataService::OnItemReady(String* bundle)
{
    if (GameDataManager* manager = GameDataManager::instance)
        InstallSelectedItem(manager, Dravik::ContentManager::GetMainAsset(bundle));
    contentSettled = true;
}

void GameDataService::InstallSelectedItem(GameDataManager* manager, OrvexEngine::Object* mainAsset)
{
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(mainAsset);
    if (!OrvexEngine::Object::op_Implicit(prefab) ||
        !OrvexEngine::Object::op_Implicit(prefab->GetComponent<CatalogueObject>()))
    {
        Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The character bundle of item {0} has no catalogue object"),
                                    zelkor::Box(kSelectedItemId));
        return;
    }
    // The data is in: the catalogue may be asked, and an empty list keeps it
    // from requesting bundles the boot does not ship.
    manager->isInitialized = true;
    if (!manager->catalogueObjects)
        manager->catalogueObjects = GameDataManager::CatalogueList::New();
    if (!manager->saveData->keyedEntries)
        manager->saveData->keyedEntries = List<System::Object*>::New();
    if (!manager->FindEntryByKey(contentItem->contentId))
        manager->saveData->keyedEntries->Add(contentItem);
    // A new player owns item 0 in its first variant.
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile(); profile && !profile->ownedItems)
        profile->CreateDefaultOwnedItems();
    manager->InstallCatalogueObject(kSelectedItemId, prefab);
    // The characters beside the selected one load from their shipped
    // bundles, so the character store can show and sell them.
    manager->PreloadAroundSelected(false);
}

void GameDataService::OnItemFailed(String* bundle, String* reason)
{
    Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The character bundle {0} did not load: {1}"), bundle, reason);
    contentSettled = true;
}

void GameDataService::Update()
{
    if (!contentSettled || OrvexEngine::Time::get_frameCount() < kFirstRegionFrame)
        return;
    contentSettled = false;
    FinishFirstDownload();
}

ContentItem* GameDataService::FindContentItem(DataTableRegistry* tables, int32_t itemId)
{
    ContentItem* found = nullptr;
    ForEachContentRow(tables,
                      [&found, itemId](System::Array<String*>* fields)
                      {
                          auto* item = zelkor::New<ContentItem>();
                          // The text may come from a download: a row that is no object is no item.
                          if (!ContentItem::FromJson(item, (*fields)[2]))
                          {
                              Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("The content row {0} does not read"),
                                                          (*fields)[0]);
                              return false;
                          }
                          if (item->contentId == itemId)
                              found = item;
                          return found != nullptr;
                      });
    if (!found)
        Dravik::DravikLog::LogError(ZSTR("Data"), ZSTR("No content row names item {0}"), zelkor::Box(itemId));
    return found;
}

void GameDataService::FinishFirstDownload()
{
    if (RequiredContent* downloads = RequiredContent::Instance)
        downloads->DownloadMissing();
}

} // namespace Quenmoor
