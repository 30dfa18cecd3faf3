#pragma once
// GameRegistry: the root behaviour of the game scene. Its class-wide slots
// are how the game finds its singletons; its wake-up boots the game (frame
// rate, services, prefabs, the store, store-items and event-downloader
// components, the game controller's wiring), its start loads the save and
// the content packs and prepares the first region. It answers the
// application's pause and resume, interruptions, and offers an unloading of
// unused assets and a collection that run once at the end of the frame
// however often they are asked for.
#include "Game/Settings/Session/GameControllerRef.h"
#include "Game/Settings/Support/FlowBases.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class ContentCatalog;
class EventDownloader;
class EventManager;
class GameModeObject;
class ScreenManagerBase;
class GameControllerBase;
class RegionManagerBase;
class SessionController;
class StoreController;
class CategorizedItemStore;

class GameRegistry final : public GameBehaviourBase
{
    ZELKOR_CLASS(GameRegistry, GameBehaviourBase)

    static constexpr int32_t kTargetFrameRate = 60;
    static constexpr int32_t kMissingDefaultEntryCode = 1101;
    static constexpr int32_t kContentFailureCode = 2001;
    static constexpr int32_t kContentCorruptCode = 2002;
    static constexpr int32_t kContentSpaceCode = 2003;

    static void Cctor();

    // The boot (wake-up) and the start message.
    void Awake();
    void Start();
    void OnApplicationPause(bool paused);

    void BeginInterruption();
    void EndInterruption();
    void ScheduleNotificationsNow();
    // The content manager's failure handler.
    void OnContentError(System::String* bundleName, System::String* message);
    // One analytics event with the source's text.
    void LogTextEvent(System::Object* source);
    void StartFirstRegion();
    void FillNames(System::Collections::Generic::List<System::String*>* list) override;

    static System::String* GetPersistentDataPath();
    static OrvexEngine::GameObject* GetMainPrefabInstance() { return mainPrefabInstance.Get(); }
    // The count of requests since the last run (1 for the first).
    static int32_t RequestUnloadUnusedAssets();
    static int32_t RequestCollect();
    static void MarkSessionDirty();
    static void RequestDeferredSaveStatic();
    static void PromoteDeferredSaveStatic();
    static int32_t GetControllerCount();
    static void IncrementControllerCount();

    // One-shot routines of the instance: the end of the frame, then the work.
    static System::Collections::IEnumerator* DeferredUnload();
    static System::Collections::IEnumerator* DeferredCollect();

    // The callbacks it hands out: the data manager's data events and load
    // sequence, the first content download, the next pack, and the
    // notification service's request.
    void OnDataEvent();
    void OnLoadSequence();
    void OnFirstDownloadDone();
    bool OnNotificationRequest();

    zelkor::EngineRef<OrvexEngine::GameObject> mainPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> settingsPrefab;
    zelkor::EngineRef<GameControllerRef> controllerReference;
    bool resumePending;

    static int32_t pendingUnloadCount;
    static int32_t pendingCollectCount;
    static zelkor::EngineRef<SessionController> sessionController;
    static zelkor::EngineRef<ScreenManagerBase> uiManager;
    static zelkor::EngineRef<GameControllerBase> gameController;
    static zelkor::EngineRef<StoreController> storeComponent;
    static zelkor::EngineRef<CategorizedItemStore> storeItemsComponent;
    static zelkor::EngineRef<GameControllerRef> gameControllerRef;
    static ContentCatalog* contentCatalog;
    static EventManager* eventService;
    static zelkor::EngineRef<EventDownloader> eventDownloaderComponent;
    static zelkor::EngineRef<GameRegistry> instance;
    static zelkor::EngineRef<OrvexEngine::Component> settingsComponent;
    static zelkor::EngineRef<OrvexEngine::GameObject> mainPrefabInstance;
    // Slots the flow reads besides.
    static zelkor::EngineRef<OrvexEngine::Component> contentProgressPopup;
    static System::Object* goalService;
    // The game's mode object; none in the shipped game.
    static GameModeObject* modeObject;
    static zelkor::EngineRef<RegionManagerBase> regionManager;

    static void ResetForTests() { Cctor(); }
    static System::String* LogTag() { return ZSTR("Game"); }
    // The two content-failure texts that have popups of their own.
    static System::String* CorruptContentText() { return ZSTR("content corrupt"); }
    static System::String* NoSpaceText() { return ZSTR("not enough space"); }
    static System::String* TextEventName() { return ZSTR("TextEvent"); }
    static System::String* TextEventKey() { return ZSTR("text"); }
    static System::String* TextEventDefault() { return ZSTR("none"); }
};

} // namespace Quenmoor
