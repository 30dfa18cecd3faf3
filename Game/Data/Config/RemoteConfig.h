#pragma once
// RemoteConfig owns the downloaded configuration (RemoteConfigData) and
// starts its refresh: at most once per 24 hours (the next due time is kept
// in the preference "remoteConfigNextRefresh" as the decimal text of the
// date-time's binary form), always when the configured version changed or
// the daily limit is off. The download and the parsing of its rows are the
// downloader's (RemoteConfigDownloader, added to the same object on the
// first refresh); its start, progress and completion are relayed to static
// events the start-up and the screens listen to. The game data manager has
// the two deferred row lists applied during its initialisation.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class RemoteConfigDownloader;

using ConfigRow = System::Array<System::String*>;
using ConfigRows = System::Collections::Generic::List<ConfigRow*>;

// The configuration; the downloader's row handlers fill it.
class RemoteConfigData final : public System::Object
{
    ZELKOR_CLASS(RemoteConfigData, System::Object)

    void Ctor();

    int32_t valueA;
    int32_t valueB;
    System::Collections::Generic::List<int32_t>* intList;
    System::Collections::Generic::List<System::String*>* textList;
    // One of these is drawn for each run (RunTuning::ChooseRunValues).
    System::Collections::Generic::List<int32_t>* runValuePool;
    System::Collections::Generic::List<System::Collections::Generic::List<System::String*>*>* itemListRows;
    System::Collections::Generic::List<System::Collections::Generic::List<System::String*>*>* configurationRows;
    System::Collections::Generic::List<System::Collections::Generic::List<System::String*>*>* setEntryPriceRows;
    int32_t valueC;
    int32_t valueD;
    System::Collections::Generic::List<System::Object*>* records;
    int32_t valueE;
    int32_t valueF;
    int32_t valueG;
    System::String* slotResourceName0;
    System::String* slotResourceName1;
    System::String* slotResourceName2;
    int32_t keptCatalogueObjectCount;
    ConfigRows* deferredRowsA;
    ConfigRows* deferredRowsB;
};

class RemoteConfig : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RemoteConfig, OrvexEngine::ZelkorBehaviour)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using CompletedHandler = System::Delegate<void()>;

    // A deferred row is handed on only with this many fields.
    static constexpr int32_t kDeferredRowFields = 3;
    static constexpr double kRefreshHours = 24.0;
    static System::String* NextRefreshKey() { return ZSTR("remoteConfigNextRefresh"); }

    void Ctor();
    static void Cctor();
    static RemoteConfig* GetInstance() { return instance.Get(); }

    void Awake();
    void Start();
    void Refresh(bool force);
    bool IsRefreshDue();
    bool IsBusy();
    bool HasLoadedText();
    bool IsReady();
    void ApplyDeferredRowsA();
    void ApplyDeferredRowsB();
    void ReceiveServerChallenges(System::String* json);

    static void Subscribe(StartedHandler* onStarted, ProgressHandler* onProgress, CompletedHandler* onCompleted);
    static void Unsubscribe(StartedHandler* onStarted, ProgressHandler* onProgress, CompletedHandler* onCompleted);
    static void RaiseStarted();
    static void RaiseProgressChanged(float progress);
    static void RaiseCompleted();
    // Every backslash followed by n becomes a line feed.
    static System::String* UnescapeNewlines(System::String* text);
    // The preference's text of a date-time, and back: false when the text
    // is no whole decimal number or no date-time.
    static System::String* StampText(System::DateTime time);
    static bool ParseStamp(System::String* text, System::DateTime& time);

    zelkor::EngineRef<OrvexEngine::Object> configRef;
    RemoteConfigData* configData;
    bool ignoreDailyLimit;
    System::String* assetKey;
    System::String* tabletAssetKey;
    System::String* defaultText;
    zelkor::EngineRef<RemoteConfigDownloader> downloader;

    static System::String* serverDataTag;
    static zelkor::EngineRef<RemoteConfig> instance;
    static System::Event<void()> RefreshStarted;
    static System::Event<void(float)> RefreshProgress;
    static System::Event<void()> RefreshCompleted;
    static void ResetForTests();

private:
    static System::Collections::IEnumerator* DelayedFirstRefresh(RemoteConfig* self);
    void StoreNextRefresh();
};

} // namespace Quenmoor
