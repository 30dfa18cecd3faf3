// GameDataManager::Initialize: the data manager's part of the start-up once
// the remote configuration is in, after CompleteStartup loaded the save.
#include "Game/Data/Manager/GameDataManager.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Config/RemoteConfig.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Manager/StartupTrace.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

namespace Quenmoor
{

using System::String;
using System::IO::Path;

namespace
{

String* WithSeparator(String* folder)
{
    return String::Concat(folder, String::FromUtf16(std::u16string_view(&Path::DirectorySeparatorChar, 1)));
}

} // namespace

String* GameDataManager::ContentServerUrl()
{
    // Endpoints are the player's settings, empty unless set: the built-in
    // base address names no server this build talks to.
    return OrvexEngine::PlayerPrefs::GetString(RequiredContent::ContentServerKey(), String::Empty());
}

void GameDataManager::ConfigureContentFolders()
{
    using Dravik::ContentManager;
    ContentManager::set_CacheRoot(
        WithSeparator(Path::Combine(DeviceSettings::GetPersistentDataPath(), RequiredContent::ContentCacheFolder())));
    ContentManager::set_RemoteRoot(ContentServerUrl());
    // The compiled Data folder keeps the shipped bundles at the top of the
    // streaming assets, under their platform folder.
    ContentManager::set_BuiltInRoot(OrvexEngine::Application::get_streamingAssetsPath());
    CatalogueObject::ConfigureImageCache(ContentServerUrl());
}

void GameDataManager::Initialize()
{
    StartupTrace::Record("GameDataManager.Initialize");
    // 1. The first cloud synchronisation of a save that was read from file.
    if (saveFileLoaded && !isSaveRunning)
    {
        StartupTrace::Record("GameDataManager.Initialize.1 SaveAsync true");
        SaveAsync(true);
    }
    // 2. The two store states go back to the command-row registry.
    if (CommandRowRegistry* rows = CommandRowRegistry::instance)
    {
        StartupTrace::Record("GameDataManager.Initialize.2 ApplySavedValueA ApplySavedValueB");
        rows->ApplySavedValueA(saveData->storeStateA);
        rows->ApplySavedValueB(saveData->storeStateB);
    }
    // 3. The configuration's deferred rows, then the save to its preparer.
    if (RemoteConfig* config = RemoteConfig::GetInstance())
    {
        StartupTrace::Record("GameDataManager.Initialize.3 ApplyDeferredRowsA ApplyDeferredRowsB");
        config->ApplyDeferredRowsA();
        config->ApplyDeferredRowsB();
    }
    SaveHelper::Attach(saveData);
    // 4. Where the content and the images come from and go to.
    StartupTrace::Record("GameDataManager.Initialize.4 ConfigureContentFolders");
    ConfigureContentFolders();
    // 5. The store: its events, then the products the content items name.
    StartupTrace::Record("GameDataManager.Initialize.5 SubscribeStoreEvents");
    SubscribeStoreEvents();
    RefreshStoreProducts();
    // 6. Saved prices onto the catalogue, the prices set up, the groups.
    StartupTrace::Record("GameDataManager.Initialize.6 AttachSavedPrices ConfigureCataloguePrices RebuildGroups");
    AttachSavedPrices();
    ConfigureCataloguePrices();
    RebuildGroups(true);
    // 7. The registry's refresh, and the save a migrating load asked for.
    StartupTrace::Record("GameDataManager.Initialize.7 CommandRowRegistry.Refresh");
    CommandRowRegistry::Refresh();
    if (saveRequestedAtStart)
    {
        saveRequestedAtStart = false;
        StartupTrace::Record("GameDataManager.Initialize.7 Save");
        Save();
    }
    // 8. The local player.
    PlayerProfile* profile = FindProfileById(1);
    if (!profile)
        return;
    StartupTrace::Record("GameDataManager.Initialize.8 UpdateMissions AddOwnedItem InitAdvertising LogStartupEvents");
    profile->UpdateMissions(false);
    profile->AddOwnedItem(1, false, true, true);
    InitAdvertising();
    GameAnalytics::LogStartupEvents();
}

} // namespace Quenmoor
