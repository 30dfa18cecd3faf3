#pragma once
// Stand-ins for what the remote configuration asks of neighbours the tree
// lacks: the configuration downloader component (reset, begin with
// its three callbacks, busy and ready, the loaded text; tests script its
// state and call the callbacks) and the inventory's configuration rows.
// Journal: RemoteConfigJournal().
#include "Game/Data/SeamJournal.h"

#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class WWW;
}

namespace Quenmoor
{

SeamJournal& RemoteConfigJournal();

class RemoteConfigDownloader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RemoteConfigDownloader, OrvexEngine::ZelkorBehaviour)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using CompletedHandler = System::Delegate<void()>;

    // "RemoteConfigDownloader.Reset".
    void Reset();
    // "RemoteConfigDownloader.Begin key mode due"; the callbacks are kept.
    void Begin(System::String* assetKey, int32_t mode, bool due, StartedHandler* onStarted, ProgressHandler* onProgress,
               CompletedHandler* onCompleted);
    bool IsBusy() { return busy; }
    bool IsReady() { return ready; }
    System::String* LoadedText() { return loadedText; }
    // The data table registry on the same object finished its load.
    void OnTablesLoaded();

    bool busy;
    bool ready;
    System::String* loadedText;
    StartedHandler* startedHandler;
    ProgressHandler* progressHandler;
    CompletedHandler* completedHandler;
    // The configuration script's fetch while the tables load, else null.
    OrvexEngine::WWW* scriptFetch;
};

// The inventory's configuration rows ("CommandRowRegistry.ApplyConfigRow a|b|c").
class CommandRowRegistry final : public System::Object
{
    ZELKOR_CLASS(CommandRowRegistry, System::Object)

    void ApplyConfigRow(System::Array<System::String*>* row);
    // The save's two store states handed back at start-up
    // ("CommandRowRegistry.ApplySavedValueA" / "...B", "none" when absent).
    void ApplySavedValueA(Dravik::JsonObject* state);
    void ApplySavedValueB(Dravik::JsonObject* state);
    static CommandRowRegistry* instance;
    // The registry's own refresh after the item lists changed
    // ("CommandRowRegistry.Refresh"); answers refreshResult.
    static bool Refresh();
    static bool refreshResult;
};

void ResetRemoteConfigNeighbours();

} // namespace Quenmoor
