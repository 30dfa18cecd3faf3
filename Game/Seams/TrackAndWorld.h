#pragma once
// Stand-ins for the track's later parts until they are built: the region
// manager (its track manager, its four content listeners and its one random
// generator), the track manager (its run-started subscription, the active
// pacing's tutorial query and the queue reading it offers) and the
// piece-attached prop spawner's class-wide set-up. Journal: TrackWorldJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{
class SeededRandom;
}

namespace Quenmoor
{

class QMGameRunner;
class TrackManager;
class TrackQueue;

SeamJournal& TrackWorldJournal();

class RegionManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionManager, OrvexEngine::ZelkorBehaviour)

    using ContentStateHandler = System::Delegate<void(bool)>;
    using ContentProgressHandler = System::Delegate<void(float)>;
    using ContentLoadedHandler = System::Delegate<void(bool, int32_t)>;
    using ContentErrorHandler = System::Delegate<void(int32_t)>;

    // The track manager of the loaded world.
    static TrackManager* GetTrackManager() { return trackManager.Get(); }
    // The track's one random generator (made with seed 0 on first use).
    static Dravik::SeededRandom* GetRandom();

    void AddContentStateListener(ContentStateHandler* handler);
    void RemoveContentStateListener(ContentStateHandler* handler);
    void AddContentProgressListener(ContentProgressHandler* handler);
    void RemoveContentProgressListener(ContentProgressHandler* handler);
    void AddContentLoadedListener(ContentLoadedHandler* handler);
    void RemoveContentLoadedListener(ContentLoadedHandler* handler);
    void AddContentErrorListener(ContentErrorHandler* handler);
    void RemoveContentErrorListener(ContentErrorHandler* handler);

    System::Event<void(bool)> ContentState;
    System::Event<void(float)> ContentProgress;
    System::Event<void(bool, int32_t)> ContentLoaded;
    System::Event<void(int32_t)> ContentError;

    static zelkor::EngineRef<TrackManager> trackManager;
    static Dravik::SeededRandom* random;
    static void ResetForTests();
};

class TrackManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackManager, OrvexEngine::ZelkorBehaviour)

    void SubscribeToRunStarted(QMGameRunner* controller);
    void UnsubscribeFromRunStarted(QMGameRunner* controller);
    void OnRunStarted();
    bool IsActivePacingTutorial();
    // The queue under the queue key of json (a dictionary, or a list of
    // entries); whether anything was read. The reading is TrackQueue's.
    static bool ReadTrackQueue(Dravik::JsonObject* json, TrackQueue*& queue);

    bool activePacingIsTutorial;
};

// The first of the prop spawners that sit on track pieces.
class PiecePropSpawner final : public System::Object
{
    ZELKOR_CLASS(PiecePropSpawner, System::Object)

    // The layers the spawned props test against, for every spawner.
    static void SetUpCollisionLayers(int32_t layers);

    static int32_t collisionLayers;
    static void ResetForTests() { collisionLayers = 0; }
};

} // namespace Quenmoor
