/*
 * Boots the game and holds its shared services in static slots that other code reaches without an
 * object. Awake claims the single instance, starts services and fills slots; Start relies on those
 * slots, loads the data and leaves a listener on the required content, whose finish picks and
 * loads the first region. Pausing the application deals with the save and schedules notifications;
 * coming back clears them and refreshes the timed values. Interruptions pause a run under the
 * modal overlay, and requests to unload assets or collect garbage are gathered into one pass at
 * the end of the frame.
 */
#include "Game/Settings/Session/GameRegistry.h"

#include "Game/Content/Downloads/RegionContentDescriptor.h"
#include "Game/Data/Config/RemoteConfigDownloader.h"
#include "Game/Data/Modes/GameModeObject.h"

#include "Game/Content/Downloads/RegionManagerBase.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Events/EventDownloader.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Services/Platform/DeviceState.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/SocialScore/SocialScoreChallenges.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/ContentProgressPopup.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/LocalNotifications.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/EventReportLog.h"
#include "Game/Settings/Support/ProfileFieldResolver.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Graphics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameRegistry, "", "GameRegistry", "Game")
{
    using Quenmoor::GameRegistry;
    b.Sealed();
    b.StaticConstructor<&GameRegistry::Cctor>();
    ZELKOR_FIELD(mainPrefab, Public);
    ZELKOR_FIELD(settingsPrefab, Public);
    ZELKOR_FIELD(controllerReference, Public);
    ZELKOR_FIELD(resumePending, Private);
    ZELKOR_STATIC_FIELD(pendingUnloadCount, Public);
    ZELKOR_STATIC_FIELD(pendingCollectCount, Public);
    ZELKOR_STATIC_FIELD(sessionController, Public);
    ZELKOR_STATIC_FIELD(uiManager, Public);
    ZELKOR_STATIC_FIELD(gameController, Public);
    ZELKOR_STATIC_FIELD(storeComponent, Public);
    ZELKOR_STATIC_FIELD(storeItemsComponent, Public);
    ZELKOR_STATIC_FIELD(gameControllerRef, Public);
    ZELKOR_STATIC_FIELD(contentCatalog, Public);
    ZELKOR_STATIC_FIELD(eventService, Public);
    ZELKOR_STATIC_FIELD(eventDownloaderComponent, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_STATIC_FIELD(settingsComponent, Public);
    ZELKOR_STATIC_FIELD(mainPrefabInstance, Public);
    ZELKOR_STATIC_FIELD(contentProgressPopup, Public);
    ZELKOR_STATIC_FIELD(goalService, Public);
    ZELKOR_STATIC_FIELD(modeObject, Public);
    ZELKOR_STATIC_FIELD(regionManager, Public);
    // The engine calls Awake, Start and OnApplicationPause by name, so these three must stay
    // registered under exactly these names.
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnApplicationPause);
    ZELKOR_METHOD(BeginInterruption);
    ZELKOR_METHOD(EndInterruption);
    ZELKOR_METHOD(ScheduleNotificationsNow);
    ZELKOR_METHOD(OnContentError);
    ZELKOR_METHOD(LogTextEvent);
    ZELKOR_METHOD(StartFirstRegion);
    ZELKOR_METHOD(GetPersistentDataPath);
    ZELKOR_METHOD(GetMainPrefabInstance);
    ZELKOR_METHOD(RequestUnloadUnusedAssets);
    ZELKOR_METHOD(RequestCollect);
    ZELKOR_METHOD(MarkSessionDirty);
    ZELKOR_METHOD(RequestDeferredSaveStatic);
    ZELKOR_METHOD(PromoteDeferredSaveStatic);
    ZELKOR_METHOD(GetControllerCount);
    ZELKOR_METHOD(IncrementControllerCount);
    ZELKOR_METHOD(OnDataEvent);
    ZELKOR_METHOD(OnLoadSequence);
    ZELKOR_METHOD(OnFirstDownloadDone);
    ZELKOR_METHOD(OnNotificationRequest);
}

namespace Quenmoor
{

using Dravik::SocialScoreService;

using Dravik::DravikLog;
using System::String;

namespace
{
// The service's three operations of start and resume: the notification that
// opened the game, then the delivered and the scheduled ones cleared.
void RunNotificationOperations()
{
    Dravik::LocalNotifications::HandleLaunchNotification();
    Dravik::LocalNotifications::ClearDelivered();
    Dravik::LocalNotifications::CancelAll();
}
} // namespace

int32_t GameRegistry::pendingUnloadCount = 0;
int32_t GameRegistry::pendingCollectCount = 0;
zelkor::EngineRef<SessionController> GameRegistry::sessionController;
zelkor::EngineRef<ScreenManagerBase> GameRegistry::uiManager;
zelkor::EngineRef<GameControllerBase> GameRegistry::gameController;
zelkor::EngineRef<StoreController> GameRegistry::storeComponent;
zelkor::EngineRef<CategorizedItemStore> GameRegistry::storeItemsComponent;
zelkor::EngineRef<GameControllerRef> GameRegistry::gameControllerRef;
ContentCatalog* GameRegistry::contentCatalog = nullptr;
EventManager* GameRegistry::eventService = nullptr;
zelkor::EngineRef<EventDownloader> GameRegistry::eventDownloaderComponent;
zelkor::EngineRef<GameRegistry> GameRegistry::instance;
zelkor::EngineRef<OrvexEngine::Component> GameRegistry::settingsComponent;
zelkor::EngineRef<OrvexEngine::GameObject> GameRegistry::mainPrefabInstance;
zelkor::EngineRef<OrvexEngine::Component> GameRegistry::contentProgressPopup;
System::Object* GameRegistry::goalService = nullptr;
GameModeObject* GameRegistry::modeObject = nullptr;
zelkor::EngineRef<RegionManagerBase> GameRegistry::regionManager;

// Only contentCatalog and eventService gain a value here; they are null until this has run, which
// is why some of the methods below test them before use. The other slots end up as their
// definitions above left them.
void GameRegistry::Cctor()
{
    pendingUnloadCount = 0;
    pendingCollectCount = 0;
    sessionController = nullptr;
    uiManager = nullptr;
    gameController = nullptr;
    storeComponent = nullptr;
    storeItemsComponent = nullptr;
    gameControllerRef = nullptr;
    contentCatalog = zelkor::New<ContentCatalog>();
    eventService = zelkor::New<EventManager>();
    eventDownloaderComponent = nullptr;
    instance = nullptr;
    settingsComponent = nullptr;
    mainPrefabInstance = nullptr;
    contentProgressPopup = nullptr;
    goalService = nullptr;
    modeObject = nullptr;
    regionManager = nullptr;
}

namespace
{

// An empty slot gets a component of T on the registry's object; a slot
// still empty after that is logged and its initialisation skipped.
template <class T, class Init>
void AddToSlot(GameRegistry* registry, zelkor::EngineRef<T>& slot, String* what, Init initialize)
{
    // A slot that was filled beforehand keeps its component, and initialize still runs on it.
    if (!slot)
        slot = registry->get_gameObject()->AddComponent<T>();
    if (!slot)
    {
        DravikLog::LogError(GameRegistry::LogTag(), ZSTR("The {0} component could not be added"), what);
        return;
    }
    initialize(slot.Get());
}

OrvexEngine::GameObject* InstantiateObject(OrvexEngine::GameObject* prefab)
{
    return zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
}

// Gives the first entry with exactly this name. A null name, a missing catalogue or no match gives
// null, and null entries in the list are skipped, so callers only have to test the result.
ContentCatalogEntry* EntryNamed(String* name)
{
    if (GameRegistry::contentCatalog && name)
        for (ContentCatalogEntry* entry : *GameRegistry::contentCatalog->entries)
            if (entry && String::Equals(entry->name, name))
                return entry;
    return nullptr;
}

} // namespace

void GameRegistry::Awake()
{
    // A second registry in the scene changes nothing.
    if (instance)
        return;
    // Set before the services start, because RequestUnloadUnusedAssets and RequestCollect are
    // static and run their coroutines on this object.
    instance = this;
    DravikLog::LogInfo(LogTag(), ZSTR("Game version {0}"), OrvexEngine::Application::get_version());
    OrvexEngine::Application::set_targetFrameRate(kTargetFrameRate);

    EventReportLog* reports = EventReportLog::GetInstance();
    reports->Register();
    // OnContentError and StartFirstRegion report failures by code, so the messages are loaded
    // before either of them can run.
    ErrorPopup::LoadMessages();
    Dravik::AdMediationManager::get_Instance();
    GameAnalytics::Initialize();
    reports->SendStoredReports();
    GameAnalytics::SubscribeContentEvents();
    // The services ask the game's field provider for the player's fields.
    ProfileFieldResolver::Instance();

    if (mainPrefab)
        mainPrefabInstance = InstantiateObject(mainPrefab.Get());
    // The component is asked for by the behaviours' base class, so the slot takes a script of the
    // settings object without this code knowing its concrete type.
    if (settingsPrefab)
        if (OrvexEngine::GameObject* settings = InstantiateObject(settingsPrefab.Get()))
            settingsComponent = settings->GetComponent<OrvexEngine::ZelkorBehaviour>();

    // The inventory the remote configuration's first deferred rows go to
    // (the second go to the event downloader, below).
    if (!CommandRowRegistry::instance)
        CommandRowRegistry::instance = zelkor::New<CommandRowRegistry>();

    // The download sequencer: the required content of Start's first download.
    if (!RequiredContent::Instance)
        RequiredContent::Create();

    AddToSlot(this, storeComponent, ZSTR("store"), [](StoreController* store) { StoreController::Initialize(store); });
    AddToSlot(this, storeItemsComponent, ZSTR("store items"), [](CategorizedItemStore* items) { items->Init(); });

    if (controllerReference)
    {
        // The static slot is filled first, so code that runs during the registration can already
        // reach the transition object through the registry.
        gameControllerRef = controllerReference;
        controllerReference->RegisterListeners();
    }

    AddToSlot(this, eventDownloaderComponent, ZSTR("event downloader"),
              [](EventDownloader* downloader) { downloader->Initialize(); });

    // Subscribed only after the slots above are filled. The handler is bound to this object, and
    // the early return at the top keeps a second registry from subscribing as well.
    Dravik::ContentManager::add_BundleFailed(
        Dravik::ContentManager::BundleFailedHandler::Bind<&GameRegistry::OnContentError>(this));

    // Unlike the registration above, this step is not optional: the scene must have given the
    // registry its controllerReference.
    zelkor::NotNull(controllerReference.Get())->InitializeSceneObjects();
    if (GameDataManager* manager = GameDataManager::GetInstance())
        manager->AddDataEventListener(GameDataManager::DataHandler::Bind<&GameRegistry::OnDataEvent>(this));

    Initialize();
}

void GameRegistry::Start()
{
    // The content popup hears the downloads before the first region is
    // chosen on the required content's finish (below).
    if (auto* progress = dynamic_cast<ContentProgressPopup*>(contentProgressPopup.Get()))
        progress->StartUpPopup();
    // From here on the data manager is required, whereas Awake and OnApplicationPause carry on
    // without one.
    GameDataManager* manager = zelkor::NotNull(GameDataManager::GetInstance());
    // Added before LoadStep, so a load sequence that reports during that very call is heard too.
    manager->AddLoadSequenceListener(GameDataManager::DataHandler::Bind<&GameRegistry::OnLoadSequence>(this));
    manager->LoadStep();
    zelkor::NotNull(ContentPackCatalog::GetInstance())->RequestCatalogue();

    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    // AddToSlot only logs when a component cannot be added and lets Awake go on, so an empty
    // downloader slot first matters here.
    zelkor::NotNull(eventDownloaderComponent.Get())->ScanProfileRecords(profile->itemRecords);

    // The unqualified class belongs to the game and asks the registry for a schedule through
    // OnNotificationRequest. The Dravik class of the same name is the service that
    // RunNotificationOperations and ScheduleNotificationsNow call.
    LocalNotifications::AddRequest(LocalNotifications::Request::Bind<&GameRegistry::OnNotificationRequest>(this));
    RunNotificationOperations();
    Dravik::DeviceState::Refresh();

    // The region manager gets the same catalogue object that StartFirstRegion searches, so both
    // work on one set of entries. It is handed over before the listener that leads to
    // StartFirstRegion is added.
    RegionManagerBase::SetCatalog(contentCatalog);
    OnBaseStep(2);
    zelkor::NotNull(uiManager.Get())
        ->OnGameControllerReady(zelkor::NotNull(gameController.Get())->GetUiSetup());

    // The first region waits for the first download of the required content,
    // which the start-up runs once the data is in.
    zelkor::NotNull(RequiredContent::Instance)
        ->AddListeners(nullptr, nullptr, RequiredContent::Handler::Bind<&GameRegistry::OnFirstDownloadDone>(this));
}

void GameRegistry::OnApplicationPause(bool paused)
{
    // A run that is unsafe to save skips everything below, on leaving and on returning alike: no
    // save, no word to the ads, no notification schedule and no refresh. A missing controller does
    // not count as such a run.
    if (gameController && gameController->IsRunUnsafeToSave())
        return;
    if (GameDataManager* manager = GameDataManager::GetInstance())
    {
        if (paused)
        {
            // The cancelled save runs again once the session can save.
            if (manager->CancelSave() && sessionController)
                sessionController->RequestSave(manager->LastSaveFlag());
        }
        else if (!manager->IsSaveFileLoaded())
            manager->SaveAsync(true);
        // The ads hear of both directions, but only while the data manager exists and its switch
        // is on.
        if (manager->adSwitch)
            if (Dravik::AdMediationManager* ads = Dravik::AdMediationManager::get_Instance())
                ads->OnPause(paused);
    }
    if (paused)
    {
        // Leaving replaces the schedule, and the resume path below cancels it again through
        // RunNotificationOperations, so what was scheduled here does not outlast the player's
        // return. The return keeps the refreshes below from running on the way out.
        ScheduleNotificationsNow();
        return;
    }
    if (SocialScoreService::IsAuthenticated() && SocialScoreService::IsEnabled())
        Dravik::SocialScoreChallenges::AreChallengesAvailable(true);
    if (GameDataManager* manager = GameDataManager::GetInstance())
        manager->RefreshTimedValues();
    RunNotificationOperations();
    Dravik::DeviceState::Refresh();
    if (eventService)
    {
        eventService->RefreshDefinitions();
        eventService->RefreshTiers();
        eventService->RefreshReminders();
    }
}

// Replaces the pending notifications rather than adding to them. CancelAll has to come before
// RequestSchedule: the other way round it would act on the schedule just asked for, and without it
// repeated calls could pile up duplicates.
void GameRegistry::ScheduleNotificationsNow()
{
    Dravik::DeviceState::Refresh();
    Dravik::LocalNotifications::ClearDelivered();
    Dravik::LocalNotifications::CancelAll();
    Dravik::LocalNotifications::RequestSchedule();
}

// Opens the pair that EndInterruption closes. The overlay is shown in any case, but the controller
// is paused only during a run that is unsafe to save and not yet paused.
void GameRegistry::BeginInterruption()
{
    if (uiManager)
        uiManager->ShowModalOverlay();
    GameControllerBase* controller = gameController.Get();
    if (controller && controller->IsRunUnsafeToSave() && !controller->IsPaused())
    {
        controller->Pause();
        // Records that the pause came from here. If the run was already paused, the flag is left
        // alone and EndInterruption has nothing of ours to restore. A second call before the end
        // does not clear it.
        resumePending = true;
    }
}

void GameRegistry::EndInterruption()
{
    GameControllerBase* controller = gameController.Get();
    if (controller && controller->IsRunUnsafeToSave() && resumePending)
    {
        OrvexEngine::Screen::set_sleepTimeout(-1);
        // Collected while the overlay is still up, since it is hidden last, so the time this takes
        // falls outside visible play.
        System::GC::Collect();
        GameControllerSavedValue::Restore(controller);
        // Cleared so that a repeated end only hides the overlay.
        resumePending = false;
    }
    if (uiManager)
        uiManager->HideModalOverlay();
}

// Sorts failures by the exact text of the message; the first argument is not used. Disabled
// downloads and lack of space get the error popup, corrupt content only the notice. Other texts,
// and a null message, show nothing.
void GameRegistry::OnContentError(String*, String* message)
{
    if (!message)
        return;
    if (String::Equals(message, ZSTR("DownloadsDisabled")))
        ErrorPopup::ShowForCode(kContentFailureCode);
    else if (String::Equals(message, CorruptContentText()))
        ErrorPopup::ShowNoticeForCode(kContentCorruptCode);
    else if (String::Equals(message, NoSpaceText()))
        ErrorPopup::ShowForCode(kContentSpaceCode);
}

void GameRegistry::LogTextEvent(System::Object* source)
{
    if (!source)
        return;
    // ToString may give null or empty text; the default then takes its place, so the event's one
    // parameter is filled from a fixed source instead.
    String* text = source->ToString();
    auto* parameters = System::Collections::Generic::Dictionary<String*, String*>::New();
    parameters->Add(TextEventKey(), String::IsNullOrEmpty(text) ? TextEventDefault() : text);
    GameAnalytics::LogEvent(TextEventName(), parameters);
}

// Picks the region in falling order: the first forced entry that is not done and passes its
// content check, then the entry saved in the profile, then the default. With A forced but done,
// and B and C both forced, open and passing, B wins by its place in the list, whatever the profile
// says.
void GameRegistry::StartFirstRegion()
{
    // Looked up first because it is the fallback of both later steps, the choice and the check for
    // usable content. Without it nothing is loaded.
    ContentCatalogEntry* defaultEntry = EntryNamed(ContentCatalog::GetDefaultEntryName());
    // An entry the save brought back without its data row (the row did not
    // read) names no region to load: as missing as no entry.
    if (!defaultEntry || !defaultEntry->descriptor)
    {
        ErrorPopup::ShowForCode(kMissingDefaultEntryCode);
        return;
    }
    // The default is selected before the choice is made, so it is the selected entry even when
    // another entry's region is loaded below.
    ContentCatalog::SelectItem(defaultEntry);
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    // Null when the profile holds no name or names a region the catalogue does not have; the
    // default then takes over.
    ContentCatalogEntry* profileEntry = EntryNamed(profile->selectedRegionName);

    ContentCatalogEntry* chosen = nullptr;
    if (contentCatalog)
        for (ContentCatalogEntry* entry : *contentCatalog->entries)
            if (entry && !entry->done && entry->forced && entry->PassesContentCheck())
            {
                chosen = entry;
                break;
            }
    if (!chosen)
        chosen = profileEntry ? profileEntry : defaultEntry;

    String* regionName = chosen->regionName;
    // Both must hold: content already on the device loads offline, and content still to be fetched
    // is accepted while the internet is reachable. Only content that is neither ready nor
    // reachable sends the player to the default region.
    const bool unreachable =
        !RegionContentDescriptor::IsContentReady(chosen->descriptor) && !Dravik::ReachabilityMonitor::IsInternetReachable();
    if (unreachable || !ContentCatalog::IsUsable(chosen) || !chosen->descriptor)
        regionName = defaultEntry->regionName;

    // The first load: the intro plays.
    zelkor::NotNull(gameController.Get())->SelectRegion(regionName, 1);
}

// Appends to the caller's list, which must not be null, and leaves what it already holds.
void GameRegistry::FillNames(System::Collections::Generic::List<String*>* list)
{
    list->Add(ZSTR("Registry"));
    list->Add(ZSTR("Session"));
    list->Add(ZSTR("Services"));
}

String* GameRegistry::GetPersistentDataPath()
{
    return OrvexEngine::Application::get_persistentDataPath();
}

System::Collections::IEnumerator* GameRegistry::DeferredUnload()
{
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    // Reset before the unload, so a request made from then on starts a new pass instead of
    // counting towards this one.
    pendingUnloadCount = 0;
    OrvexEngine::Resources::UnloadUnusedAssets();
}

System::Collections::IEnumerator* GameRegistry::DeferredCollect()
{
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    pendingCollectCount = 0;
    System::GC::Collect();
}

// Three calls in one frame return 1, 2 and 3 but start one coroutine, so the assets are unloaded
// once. StartCoroutine runs the body up to its yield at once; the reset lies behind that yield, so
// it cannot undo the increment below.
int32_t GameRegistry::RequestUnloadUnusedAssets()
{
    if (pendingUnloadCount == 0)
        zelkor::NotNull(instance.Get())->StartCoroutine(DeferredUnload());
    return ++pendingUnloadCount;
}

// Gathers requests the same way with a counter of its own, so a waiting unload does not hold back
// a collection.
int32_t GameRegistry::RequestCollect()
{
    if (pendingCollectCount == 0)
        zelkor::NotNull(instance.Get())->StartCoroutine(DeferredCollect());
    return ++pendingCollectCount;
}

// This and the two save calls below are static so that callers need no session object. Without a
// session controller the request is dropped, not kept for later.
void GameRegistry::MarkSessionDirty()
{
    if (sessionController)
        sessionController->MarkDirty();
}

void GameRegistry::RequestDeferredSaveStatic()
{
    if (sessionController)
        sessionController->RequestDeferredSave();
}

void GameRegistry::PromoteDeferredSaveStatic()
{
    if (sessionController)
        sessionController->PromoteDeferredSave();
}

// The number is the controller's count of pause requests, not a count of controllers; 0 also
// stands for no controller.
int32_t GameRegistry::GetControllerCount()
{
    return gameController ? gameController->GetPauseRequests() : 0;
}

void GameRegistry::IncrementControllerCount()
{
    if (gameController)
        gameController->IncrementPauseRequests();
}

// Nothing of the registry waits on these yet; the data manager keeps them.
void GameRegistry::OnDataEvent() {}

void GameRegistry::OnLoadSequence() {}

// The removal works by giving a handler for the same method and object as the one Start added, so
// the two bindings must be changed together.
void GameRegistry::OnFirstDownloadDone()
{
    // Once: later downloads of required content start no region.
    if (RequiredContent* downloads = RequiredContent::Instance)
        downloads->RemoveListeners(nullptr, nullptr,
                                   RequiredContent::Handler::Bind<&GameRegistry::OnFirstDownloadDone>(this));
    StartFirstRegion();
}

// Answers true in every case, as ScheduleNotificationsNow returns no result that could be passed
// on.
bool GameRegistry::OnNotificationRequest()
{
    ScheduleNotificationsNow();
    return true;
}

} // namespace Quenmoor
