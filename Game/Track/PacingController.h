#pragma once
// The base of the behaviours that choose the next piece of the track, with
// the virtual operations the track manager and the game controller call,
// and PieceSelection, the record through which a controller returns its
// choice. The base choice is a random definition of the current piece's
// zone, each definition taking part with its own chance.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PieceDefinition;
class TrackManager;
class TrackPiece;
class TrackQueue;
class TrackQueueEntry;
class PacingController;

class PieceSelection final : public System::Object
{
    ZELKOR_CLASS(PieceSelection, System::Object)

    void Clear();
    bool IsEmpty() const { return !Definition && !QueueEntry && !Queue && !Pacing; }

    PieceDefinition* Definition;
    TrackQueueEntry* QueueEntry;
    TrackQueue* Queue;
    zelkor::EngineRef<PacingController> Pacing;
};

class PacingController : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PacingController, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kMaxCandidates = 100;

    void Ctor();

    virtual void OnPushed(TrackManager*, PacingController*) {}
    virtual void OnNotify() {}
    virtual void OnCovered(TrackManager*) {}
    virtual void OnUncovered(TrackManager*) {}
    virtual void OnRemoved(TrackManager*, bool) {}
    virtual void OnRunUpdate(float, float) {}
    virtual void OnRunnerDied(TrackManager*) {}
    virtual void OnRunnerPieceChanged(TrackPiece*, OrvexEngine::Component*, int32_t) {}
    virtual bool IsTutorial() { return false; }
    virtual bool IsSecondaryPacing() { return false; }
    // The base: a random definition of the piece's zone among those whose
    // chance lets them take part this time (at most the first 100).
    virtual void ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection);
    virtual float GetSpeedIncrease(OrvexEngine::Component*, float value) { return value; }
    virtual TrackQueue* GetQueue() { return Queue; }
    virtual bool HasQueuedPieces();

    TrackQueue* Queue;
    System::Array<PieceDefinition*>* Candidates;
    int32_t CandidateCount;

    static System::String* LogTag() { return ZSTR("Pacing"); }
};

} // namespace Quenmoor
