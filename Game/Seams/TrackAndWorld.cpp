#include "Game/Seams/TrackAndWorld.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/SeededRandom.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionManager, "", "RegionManager", "Game")
{
    using Quenmoor::RegionManager;
    ZELKOR_FIELD(ContentState, Private);
    ZELKOR_FIELD(ContentProgress, Private);
    ZELKOR_FIELD(ContentLoaded, Private);
    ZELKOR_FIELD(ContentError, Private);
    ZELKOR_STATIC_FIELD(trackManager, Public);
    ZELKOR_STATIC_FIELD(random, Public);
    ZELKOR_METHOD(GetTrackManager);
    ZELKOR_METHOD(GetRandom);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackManager, "", "TrackManager", "Game")
{
    using Quenmoor::TrackManager;
    ZELKOR_FIELD(activePacingIsTutorial, Public);
    ZELKOR_METHOD(SubscribeToRunStarted);
    ZELKOR_METHOD(UnsubscribeFromRunStarted);
    ZELKOR_METHOD(OnRunStarted);
    ZELKOR_METHOD(IsActivePacingTutorial);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PiecePropSpawner, "", "PiecePropSpawner", "Game")
{
    using Quenmoor::PiecePropSpawner;
    b.Sealed();
    ZELKOR_STATIC_FIELD(collisionLayers, Public);
    ZELKOR_METHOD(SetUpCollisionLayers);
}

namespace Quenmoor
{

zelkor::EngineRef<TrackManager> RegionManager::trackManager;
Dravik::SeededRandom* RegionManager::random = nullptr;
int32_t PiecePropSpawner::collisionLayers = 0;

SeamJournal& TrackWorldJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

Dravik::SeededRandom* RegionManager::GetRandom()
{
    if (!random)
        random = zelkor::New<Dravik::SeededRandom>(0);
    return random;
}

void RegionManager::AddContentStateListener(ContentStateHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentStateListener");
    ContentState += handler;
}

void RegionManager::RemoveContentStateListener(ContentStateHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentStateListener");
    ContentState -= handler;
}

void RegionManager::AddContentProgressListener(ContentProgressHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentProgressListener");
    ContentProgress += handler;
}

void RegionManager::RemoveContentProgressListener(ContentProgressHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentProgressListener");
    ContentProgress -= handler;
}

void RegionManager::AddContentLoadedListener(ContentLoadedHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentLoadedListener");
    ContentLoaded += handler;
}

void RegionManager::RemoveContentLoadedListener(ContentLoadedHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentLoadedListener");
    ContentLoaded -= handler;
}

void RegionManager::AddContentErrorListener(ContentErrorHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentErrorListener");
    ContentError += handler;
}

void RegionManager::RemoveContentErrorListener(ContentErrorHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentErrorListener");
    ContentError -= handler;
}

void RegionManager::ResetForTests()
{
    trackManager = nullptr;
    random = nullptr;
}

void TrackManager::SubscribeToRunStarted(QMGameRunner* controller)
{
    TrackWorldJournal().Record("TrackManager.SubscribeToRunStarted");
    zelkor::NotNull(controller)
        ->AddRunStartedListener(QMGameRunner::RunStartedHandler::Bind<&TrackManager::OnRunStarted>(this));
}

void TrackManager::UnsubscribeFromRunStarted(QMGameRunner* controller)
{
    TrackWorldJournal().Record("TrackManager.UnsubscribeFromRunStarted");
    zelkor::NotNull(controller)
        ->RemoveRunStartedListener(QMGameRunner::RunStartedHandler::Bind<&TrackManager::OnRunStarted>(this));
}

void TrackManager::OnRunStarted()
{
    TrackWorldJournal().Record("TrackManager.OnRunStarted");
}

bool TrackManager::IsActivePacingTutorial()
{
    TrackWorldJournal().Record("TrackManager.IsActivePacingTutorial");
    return activePacingIsTutorial;
}

bool TrackManager::ReadTrackQueue(Dravik::JsonObject* json, TrackQueue*& queue)
{
    return TrackQueue::ReadQueueUnderKey(json, queue);
}

void PiecePropSpawner::SetUpCollisionLayers(int32_t layers)
{
    TrackWorldJournal().Record("PiecePropSpawner.SetUpCollisionLayers " + std::to_string(layers));
    collisionLayers = layers;
}

} // namespace Quenmoor
