#pragma once
// SessionController: starts a play session (data tables, the score
// service's hook, the session configuration, the quality choice, its
// prefab, the session-start event) and owns the save rhythm: save requests
// posted by the game become saves of the data manager at the next frame
// that is not inside a run. It also carries the settings screen's setters.
//
// SessionConfig and its two records read the session configuration text;
// they are never written (ToDictionary gives an empty dictionary).
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Support/FlowBases.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class SessionConfigText final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SessionConfigText, System::Object)

    void Ctor();
    // True when both strings were present.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    System::String* first;
    System::String* second;
};

class SessionConfigEntry final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SessionConfigEntry, System::Object)

    void Ctor();
    // True when the id and both texts were present.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    int32_t id;
    System::String* first;
    System::String* second;
};

class SessionConfig final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(SessionConfig, System::Object)

    void Ctor();
    // The four texts in order, each read only while the earlier ones were
    // present, then the entries; true when all five were present.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* TextKey(int32_t index);
    static System::String* EntriesKey() { return ZSTR("entries"); }
    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* FirstKey() { return ZSTR("first"); }
    static System::String* SecondKey() { return ZSTR("second"); }

    System::String* textA;
    System::String* textB;
    System::String* textC;
    System::String* textD;
    System::Collections::Generic::List<SessionConfigEntry*>* entries;
};

class SessionController : public SceneControllerBase
{
    ZELKOR_CLASS(SessionController, SceneControllerBase)

    using ObjectList = System::Collections::Generic::List<System::Object*>;

    static constexpr int32_t kNoSaveRequest = 0;
    static constexpr int32_t kSaveRequested = 1;
    static constexpr int32_t kSaveRequestedWithFlag = 2;

    void Ctor();
    static void Cctor();

    void Start();
    void Update() { AutoSave(); }
    void AutoSave();
    void OnApplicationPause(bool paused);
    void OnApplicationQuit();

    void MarkDirty() { savePending = true; }
    void RequestSave(bool withFlag) { saveRequest = withFlag ? kSaveRequestedWithFlag : kSaveRequested; }
    void RequestDeferredSave() { saveDeferred = true; }
    void PromoteDeferredSave();

    bool TakeFirstQueryFlag();
    void SetPendingHandover(ObjectList* list, System::Object* object);
    bool HasPendingHandover();
    // Whether the pending list holds anything (the card sequence asks).
    bool HasPendingItems();
    void TakePendingHandover(ObjectList*& list, System::Object*& object);

    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    static void SetQualityLevel();
    static void SetOptionFlag(bool on);
    static void MarkPieceSeen(int32_t zone, int32_t piece);
    static void SetUpSelectedLevel();
    static void LoadSessionConfig();
    void EnableNotificationKinds();
    virtual int32_t OverridableQuery() { return 0; }

    static System::String* LogTag() { return ZSTR("Game"); }
    static System::String* ConfigPath() { return ZSTR("Session/SessionConfig"); }
    static System::String* PrefabPath() { return ZSTR("Session/SessionPrefab"); }
    static System::String* SessionStartEvent() { return ZSTR("SessionStart"); }

    // The start-up waits for the remote configuration, then has the data
    // manager initialised and the required content downloaded (once).
    void WaitForRemoteConfig();
    void OnRemoteConfigReady();
    void OnCharacterSettled(int32_t itemId);
    void DownloadRequiredContent();

    ObjectList* pendingList;
    System::Object* pendingObject;
    System::String* prefabPath;
    int32_t saveRequest;
    bool firstQueryFlag;
    zelkor::EngineRef<OrvexEngine::GameObject> prefab;
    bool savePending;
    bool saveDeferred;
    bool dataInitialized;
    System::Delegate<void()>* remoteConfigHandler;
    System::Delegate<void(int32_t)>* characterHandler;

    static SessionConfig* config;
    static void ResetForTests() { Cctor(); }

private:
    void SaveDeferredNow();
};

} // namespace Quenmoor
