#pragma once
// TutorialPacing: the pacing controller of a zone's tutorial, a scripted
// stretch cut into milestones, each built from a fixed track queue. While
// it is on top of the pacing stack it hands out the milestones' queues
// piece by piece, switches coins per milestone, may keep and give back the
// runner's speed, rebuilds the current milestone when the runner fails, and
// reports the start and the completion of each milestone; for anything else
// it defers to the controller it covered.
#include "Game/Track/PacingController.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class RunnerController;
class TrackQueue;

class TutorialMilestone final : public System::Object
{
    ZELKOR_CLASS(TutorialMilestone, System::Object)

    void Ctor();

    System::String* Name;
    TrackQueue* Track;
    bool PlaceCoins;
    // Reported when the player completes the section; empty: no event.
    System::String* EventName;

    static System::String* DefaultName() { return ZSTR("Milestone"); }
};

class TutorialPacing : public PacingController
{
    ZELKOR_CLASS(TutorialPacing, PacingController)

    using MilestoneList = System::Collections::Generic::List<TutorialMilestone*>;

    void Ctor();

    void OnPushed(TrackManager* trackManager, PacingController* previous) override;
    void OnRemoved(TrackManager* trackManager, bool shutdown) override;
    void OnRunnerDied(TrackManager* trackManager) override;
    void OnRunnerPieceChanged(TrackPiece* piece, OrvexEngine::Component* runner, int32_t value) override;
    bool IsTutorial() override { return true; }
    bool IsSecondaryPacing() override { return Completed; }
    void ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection) override;
    float GetSpeedIncrease(OrvexEngine::Component* runner, float value) override;
    TrackQueue* GetQueue() override;
    bool HasQueuedPieces() override;

    void SetZone(int32_t regionId, int32_t zoneId, bool openZone);
    bool IsPending() { return Pending; }
    void SetPending(bool pending) { Pending = pending; }
    bool IsOpenZone() { return OpenZone; }
    bool IsCompleted() { return Completed; }
    void ResetState();
    // A copy of the milestone's queue whose entries carry index; null
    // outside the list.
    TrackQueue* GetMilestoneQueue(int32_t index);
    void ApplyMilestoneCoins(int32_t index);
    // Rebuilds the start track from the current milestone; the placed piece.
    TrackPiece* RestartMilestone(TrackManager* trackManager);
    void ReportStart();
    void ReportCompletion(int32_t index, int32_t attempts);
    void ReportRestart(int32_t index, TrackManager* trackManager);
    // The local profile's stat total 3 as text, or null without a profile.
    static System::String* StatTotalText();

    System::String* AnalyticsName;
    MilestoneList* Milestones;
    bool RecordSpeed;
    bool ResetSpeed;
    bool MarkComplete;
    int32_t CurrentMilestone;
    float RecordedSpeed;
    bool Pending;
    int32_t RegionId;
    int32_t ZoneId;
    bool OpenZone;
    // Held as a behaviour: a field of the pacing base's class would have the
    // zone record's description reach the track manager's, which describes
    // the zones' list again while it is being made (a start-up deadlock).
    zelkor::EngineRef<OrvexEngine::ZelkorBehaviour> PreviousPacing;
    PacingController* GetPreviousPacing();
    bool Completed;
    int32_t Attempts;

    static System::String* StartEvent() { return ZSTR("TutorialStarted"); }
    static System::String* CompletionEvent() { return ZSTR("TutorialSectionCompleted"); }
    static System::String* RestartEvent() { return ZSTR("TutorialSectionRestarted"); }
    static System::String* NamePrefix() { return ZSTR("tutorial_"); }
    static System::String* DefaultText() { return ZSTR("unnamed"); }
    static System::String* Placeholder() { return ZSTR("none"); }
    static System::String* LogTag() { return ZSTR("Tutorial"); }

private:
    // The game controller's runner, or null.
    static RunnerController* GetRunner();
};

} // namespace Quenmoor
