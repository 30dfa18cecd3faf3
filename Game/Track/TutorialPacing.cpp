/*
 * Runs a tutorial as numbered milestones laid over the pacing that was active before it.
 * GetMilestoneQueue stamps a milestone's number on its queue entries, ChooseNext reads the number
 * of the last piece to pick the following milestone, and OnRunnerPieceChanged compares the numbers
 * of neighbouring pieces to see what was entered or finished. CurrentMilestone and Attempts tie
 * this progress to restarts and to the analytics events. SetZone supplies the ids that the events
 * and the save use, and OnRemoved ends the cycle by clearing them with the other run state.
 */
#include "Game/Track/TutorialPacing.h"

#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Runner/TutorialSupport.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialMilestone, "", "TutorialMilestone", "Game")
{
    using Quenmoor::TutorialMilestone;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Name, Public);
    ZELKOR_FIELD(Track, Public);
    ZELKOR_FIELD(PlaceCoins, Public);
    ZELKOR_FIELD(EventName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialPacing, "", "TutorialPacing", "Game")
{
    using Quenmoor::TutorialPacing;
    ZELKOR_FIELD(AnalyticsName, Public);
    ZELKOR_FIELD(Milestones, Public);
    ZELKOR_FIELD(RecordSpeed, Public);
    ZELKOR_FIELD(ResetSpeed, Public);
    ZELKOR_FIELD(MarkComplete, Public);
    // The fields marked NotSerialized hold the progress of one run; Ctor and ResetState give them
    // their starting values.
    ZELKOR_FIELD(CurrentMilestone, Public).NotSerialized();
    ZELKOR_FIELD(RecordedSpeed, Public).NotSerialized();
    ZELKOR_FIELD(Pending, Public);
    ZELKOR_FIELD(RegionId, Public).NotSerialized();
    ZELKOR_FIELD(ZoneId, Public).NotSerialized();
    ZELKOR_FIELD(OpenZone, Public).NotSerialized();
    ZELKOR_FIELD(PreviousPacing, Public).NotSerialized();
    ZELKOR_FIELD(Completed, Public).NotSerialized();
    ZELKOR_FIELD(Attempts, Public).NotSerialized();
    ZELKOR_METHOD(SetZone);
    ZELKOR_METHOD(IsPending);
    ZELKOR_METHOD(SetPending);
    ZELKOR_METHOD(IsOpenZone);
    ZELKOR_METHOD(IsCompleted);
    ZELKOR_METHOD(ResetState);
    ZELKOR_METHOD(GetMilestoneQueue);
    ZELKOR_METHOD(ApplyMilestoneCoins);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using System::String;
using TextMap = System::Collections::Generic::Dictionary<String*, String*>;

namespace
{

constexpr int32_t kReportedStat = 3;
constexpr int32_t kTutorialMaxCoinsPerRun = 25;
constexpr float kTutorialCoinRunSpacing = 80.0f;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// -1 stands for a missing piece or one without a hint, so callers can treat both as track outside
// the tutorial.
int32_t MilestoneOf(TrackPiece* piece)
{
    return Alive(piece) && piece->Hint ? piece->Hint->Value : -1;
}

String* Text(int32_t value)
{
    return zelkor::Box(value)->ToString();
}

// The part of name after the prefix, or null when the prefix is absent.
String* AfterPrefix(String* name)
{
    if (String::IsNullOrEmpty(name))
        return nullptr;
    // The prefix may stand anywhere in the name: "tutorial_jump" is found at 0, and skipping its 9
    // characters leaves "jump".
    const int32_t at = name->IndexOf(TutorialPacing::NamePrefix());
    return at < 0 ? nullptr : name->Substring(at + TutorialPacing::NamePrefix()->get_Length());
}

TextMap* Parameters(String* stat)
{
    TextMap* parameters = TextMap::New();
    // A null stat, which StatTotalText returns without a profile, is sent as an empty text.
    parameters->Add(ZSTR("stat"), stat ? stat : ZSTR(""));
    return parameters;
}

} // namespace

void TutorialMilestone::Ctor()
{
    Object::Ctor();
    Name = DefaultName();
    Track = zelkor::New<TrackQueue>();
    EventName = ZSTR("");
}

void TutorialPacing::Ctor()
{
    PacingController::Ctor();
    AnalyticsName = ZSTR("");
    Milestones = MilestoneList::New();
    // A finished tutorial is written to the save unless this is switched off in the data.
    MarkComplete = true;
    // -1 means no milestone has been entered yet; 0 is already the first one.
    CurrentMilestone = -1;
    RegionId = -1;
    ZoneId = -1;
}

RunnerController* TutorialPacing::GetRunner()
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    return Alive(controller) ? zelkor::As<RunnerController>(controller->GetRunner()) : nullptr;
}

PacingController* TutorialPacing::GetPreviousPacing()
{
    return zelkor::As<PacingController>(PreviousPacing.Get());
}

void TutorialPacing::SetZone(int32_t regionId, int32_t zoneId, bool openZone)
{
    RegionId = regionId;
    ZoneId = zoneId;
    OpenZone = openZone;
}

// Sets the run tuning for the tutorial before looking for the runner, so the tuning applies even
// when there is no runner yet. Coins stay off until ApplyMilestoneCoins takes over the switch for
// a milestone.
void TutorialPacing::OnPushed(TrackManager*, PacingController* previous)
{
    PreviousPacing = previous;
    RunTuning* tuning = RunTuning::GetInstance();
    tuning->CoinsEnabled = false;
    tuning->MaxCoinsPerRun = kTutorialMaxCoinsPerRun;
    tuning->MinCoinRunSpacing = kTutorialCoinRunSpacing;
    tuning->TimeGateOpen = false;
    tuning->DistanceGateAOpen = false;
    tuning->DistanceGateBOpen = false;
    RunnerController* runner = GetRunner();
    if (!Alive(runner))
        return;
    // The speed has to be read before ResetSpeed changes it, or OnRemoved would give back the
    // reset value.
    if (RecordSpeed)
        RecordedSpeed = runner->GetSpeed();
    if (ResetSpeed)
        runner->ResetSpeed();
}

// On shutdown neither the speed nor the save is touched, but the state is still cleared and the
// clean-up still runs.
void TutorialPacing::OnRemoved(TrackManager*, bool shutdown)
{
    RunnerController* runner = GetRunner();
    if (!shutdown)
    {
        // The recorded speed is only a lower bound: recorded at 12, a runner now at 9 is raised to
        // 12, while one at 15 keeps its speed.
        if (RecordSpeed && Alive(runner) && runner->GetSpeed() < RecordedSpeed)
            runner->SetSpeed(RecordedSpeed, true);
        if (MarkComplete)
        {
            // Kept in the save, so the next launch starts without it.
            if (SaveData* save = GameDataManager::GetSaveData())
            {
                save->MarkTutorialFinished(RegionId, ZoneId);
                if (SessionController* session = GameRegistry::sessionController.Get())
                    session->MarkDirty();
            }
        }
    }
    // Must follow the save step, because it sets RegionId and ZoneId to -1 and
    // MarkTutorialFinished needs the real ids.
    ResetState();
    TutorialSupport::TutorialCleanUp(runner);
}

// Also forgets the zone ids and the covered controller, so SetZone and OnPushed have to supply
// them again before the next use. The milestones and the option flags are kept.
void TutorialPacing::ResetState()
{
    CurrentMilestone = -1;
    RecordedSpeed = 0.0f;
    Pending = false;
    RegionId = -1;
    ZoneId = -1;
    OpenZone = false;
    Completed = false;
    PreviousPacing = nullptr;
    Attempts = 0;
}

TrackQueue* TutorialPacing::GetMilestoneQueue(int32_t index)
{
    // ChooseNext and RestartMilestone rely on getting a copy: entries are taken off and hints are
    // written, while the milestone's own queue must stay whole for the next restart.
    if (!Milestones || index < 0 || index >= Milestones->get_Count())
        return nullptr;
    TutorialMilestone* milestone = (*Milestones)[index];
    // A milestone that is null or has no track gives an empty queue, not null.
    TrackQueue* copy = milestone && milestone->Track ? milestone->Track->DeepCopy() : zelkor::New<TrackQueue>();
    for (int32_t i = 0; i < copy->get_Count(); ++i)
        if (TrackQueueEntry* entry = copy->get_Item(i))
        {
            if (!entry->Hint)
                entry->Hint = zelkor::New<PlacementHint>();
            // This number is what MilestoneOf looks for on a piece, so every entry needs it,
            // including those that had no hint.
            entry->Hint->Value = index;
        }
    return copy;
}

// An index outside the list, or a null milestone, leaves the coin switch as it was.
void TutorialPacing::ApplyMilestoneCoins(int32_t index)
{
    if (Milestones && index >= 0 && index < Milestones->get_Count() && (*Milestones)[index])
        RunTuning::GetInstance()->CoinsEnabled = (*Milestones)[index]->PlaceCoins;
}

// Offers the milestone after the one the given piece belongs to, and hands the choice to the
// covered controller once none is left. With three milestones, a piece of milestone 1 leads to
// index 2, and a piece of milestone 2 gives index 3, which is past the end.
void TutorialPacing::ChooseNext(TrackManager* trackManager, TrackPiece* piece, PieceSelection* selection)
{
    const int32_t carried = MilestoneOf(piece);
    const int32_t index = carried != -1 ? carried + 1 : 0;
    // A piece without a number normally leads to milestone 0. Once a later milestone has been
    // reached, such a piece must not start the tutorial over.
    const bool blocked = carried == -1 && CurrentMilestone > 0;
    if (!blocked && index < Milestones->get_Count() && selection)
    {
        TrackQueue* queue = GetMilestoneQueue(index);
        ApplyMilestoneCoins(index);
        if (queue && queue->get_Count() > 0)
        {
            // The first entry is handed out directly and removed, so the queue passed along holds
            // just the pieces that follow it.
            TrackQueueEntry* first = queue->get_Item(0);
            queue->RemoveAt(0);
            selection->QueueEntry = first;
            selection->Queue = queue;
            selection->Definition = nullptr;
            selection->Pacing = this;
            return;
        }
    }
    // Cleared so that the next controller does not work on entries left from an earlier choice.
    if (selection)
        selection->Clear();
    if (PacingController* previous = GetPreviousPacing(); Alive(previous))
        previous->ChooseNext(trackManager, piece, selection);
    else
        PacingController::ChooseNext(trackManager, piece, selection);
}

// The tutorial adds nothing of its own; without a covered controller the value comes back
// unchanged.
float TutorialPacing::GetSpeedIncrease(OrvexEngine::Component* runner, float value)
{
    PacingController* previous = GetPreviousPacing();
    return Alive(previous) ? previous->GetSpeedIncrease(runner, value) : value;
}

// Sets the coin switch for milestone 0 as well as returning its queue. The inherited Queue is used
// only when the first milestone has no track.
TrackQueue* TutorialPacing::GetQueue()
{
    if (Milestones->get_Count() > 0 && (*Milestones)[0] && (*Milestones)[0]->Track)
    {
        ApplyMilestoneCoins(0);
        return GetMilestoneQueue(0);
    }
    return Queue;
}

// Asks through GetQueue, so a call also makes a copy of the queue and sets the coin switch.
bool TutorialPacing::HasQueuedPieces()
{
    TrackQueue* queue = GetQueue();
    return queue && queue->get_Count() > 0;
}

void TutorialPacing::OnRunnerDied(TrackManager* trackManager)
{
    RestartMilestone(trackManager);
}

// Before any milestone was entered, it builds milestone 0 and neither counts nor reports an
// attempt.
TrackPiece* TutorialPacing::RestartMilestone(TrackManager* trackManager)
{
    int32_t milestone = CurrentMilestone;
    if (milestone < 0)
        milestone = 0;
    else
    {
        // Counted before the report, so the first failure in a milestone is sent as attempt 1.
        ++Attempts;
        // Reported while the track still stands, since ReportRestart reads the current piece,
        // which ReleaseAllPieces is about to give up.
        ReportRestart(milestone, trackManager);
    }
    if (!Alive(trackManager))
        return nullptr;
    trackManager->ReleaseAllPieces();
    ApplyMilestoneCoins(milestone);
    TrackPiece* start = trackManager->BuildStartTrack(GetMilestoneQueue(milestone));
    // Written after the build, so it names the rebuilt milestone whatever happened to it while the
    // pieces were placed.
    CurrentMilestone = milestone;
    return start;
}

// Works on the border between a piece and the one before it. Two numbers mean one milestone was
// finished and another begun, a number only on the new piece means the tutorial was entered, and a
// number only on the old piece means it was left.
void TutorialPacing::OnRunnerPieceChanged(TrackPiece* piece, OrvexEngine::Component*, int32_t)
{
    const int32_t reached = MilestoneOf(piece);
    const int32_t left = MilestoneOf(Alive(piece) ? piece->GetPrevious() : nullptr);
    if (reached == left)
        return;
    QMGameRunner* controller = QMGameRunner::Current().Get();
    if (reached >= 0 && left >= 0)
    {
        CurrentMilestone = reached;
        if (controller)
            controller->SaveCheckpointCounts();
        // The count belongs to the milestone just left. After two failures in milestone 0,
        // reaching milestone 1 reports 2 attempts for milestone 0 and counts from 0 again.
        const int32_t attempts = Attempts;
        Attempts = 0;
        ReportCompletion(left, attempts);
    }
    else if (reached >= 0)
    {
        // A rebuilt track also begins with a numbered piece that has no numbered one before it.
        // The milestone is already set then, so the start is not reported twice and Attempts
        // survives the restart.
        if (CurrentMilestone >= 0)
            return;
        CurrentMilestone = reached;
        if (controller)
            controller->SaveCheckpointCounts();
        Attempts = 0;
        if (RunnerController* body = GetRunner())
            if (RunnerPowerupState* powerups = body->GetPowerups())
                powerups->FinishBoosts();
        ReportStart();
    }
    else
    {
        // IsSecondaryPacing answers with this flag from here on.
        Completed = true;
        ReportCompletion(left, Attempts);
    }
}

String* TutorialPacing::StatTotalText()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    return totals ? String::New(std::to_string(totals->GetTotal(kReportedStat)).c_str()) : nullptr;
}

// An empty AnalyticsName turns the start event off.
void TutorialPacing::ReportStart()
{
    if (String::IsNullOrEmpty(AnalyticsName))
        return;
    TextMap* parameters = Parameters(StatTotalText());
    parameters->Add(ZSTR("region"), Text(RegionId));
    parameters->Add(ZSTR("zone"), Text(ZoneId));
    String* name = AfterPrefix(AnalyticsName);
    parameters->Add(ZSTR("name"), name ? name : DefaultText());
    GameAnalytics::LogEvent(StartEvent(), parameters);
}

void TutorialPacing::ReportCompletion(int32_t index, int32_t attempts)
{
    if (!Milestones || index < 0 || index >= Milestones->get_Count())
    {
        DravikLog::LogError(LogTag(), ZSTR("{0} completed milestone {1} of {2}"), get_name(), index,
                            Milestones ? Milestones->get_Count() : 0);
        return;
    }
    // Each milestone opts in to its completion event through EventName; an empty one sends
    // nothing.
    TutorialMilestone* milestone = (*Milestones)[index];
    String* eventName = milestone ? milestone->EventName : nullptr;
    if (String::IsNullOrEmpty(eventName))
        return;
    TextMap* parameters = Parameters(StatTotalText());
    parameters->Add(ZSTR("attempts"), Text(attempts));
    parameters->Add(ZSTR("region"), Text(RegionId));
    parameters->Add(ZSTR("zone"), Text(ZoneId));
    String* section = AfterPrefix(eventName);
    const int32_t length = eventName->get_Length();
    // The last character of the event name is the step and the rest after the prefix is the
    // section: "tutorial_jump2" gives section "jump" and step "2". Without the prefix the section
    // is "unnamed", but the step is still sent.
    parameters->Add(ZSTR("section"), section && section->get_Length() > 0
                                         ? section->Substring(0, section->get_Length() - 1)
                                         : DefaultText());
    parameters->Add(ZSTR("step"), eventName->Substring(length - 1, 1));
    GameAnalytics::LogEvent(CompletionEvent(), parameters);
}

void TutorialPacing::ReportRestart(int32_t index, TrackManager* trackManager)
{
    TextMap* parameters = Parameters(StatTotalText());
    parameters->Add(ZSTR("attempts"), Text(Attempts));
    parameters->Add(ZSTR("region"), Text(RegionId));
    parameters->Add(ZSTR("zone"), Text(ZoneId));
    parameters->Add(ZSTR("milestone"), Text(index));
    TrackPiece* current = Alive(trackManager) ? trackManager->GetCurrentPiece() : nullptr;
    PieceDefinition* definition = Alive(current) ? current->Definition : nullptr;
    PieceVariant* variant = Alive(current) ? current->Variant : nullptr;
    // Without a piece, definition or key, the text of a newly made key is sent, so the parameter
    // is always present.
    parameters->Add(ZSTR("piece"),
                    definition && definition->Key ? definition->Key->ToString() : PieceKey::New()->ToString());
    parameters->Add(ZSTR("definition"), definition && definition->Name ? definition->Name : Placeholder());
    parameters->Add(ZSTR("variant"), variant && variant->Name ? variant->Name : Placeholder());
    GameAnalytics::LogEvent(RestartEvent(), parameters);
}

} // namespace Quenmoor
