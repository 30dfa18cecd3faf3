#pragma once
// EventManager: the game's timed-event service. It keeps the event
// definitions with one file each under the persistent-data folder, lets a
// newer version replace an older one, gives each event's clock, lists the
// active, upcoming and claimable events, and removes finished events once
// every profile has claimed them or never played them. During a run for the
// current event it scores the run by the event's goal, follows the live tier
// and adds the finished run to the player's totals.
#include "Game/Data/Stats/GameStats.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class EventDefinition;
class PlayerProfile;
class SaveData;
enum class TimeKind : int32_t;

class EventManager final : public System::Object
{
    ZELKOR_CLASS(EventManager, System::Object)

    using DefinitionHandler = System::Delegate<void(EventDefinition*)>;
    using RunStats = GameStats;
    using GameStatsHandler = System::Delegate<void(RunStats*)>;
    // (event, the record's tier before, the tier reached).
    using TierHandler = System::Delegate<void(EventDefinition*, int32_t, int32_t)>;
    using Parameters = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    void Ctor();
    void Initialize(SaveData* saveData);

    // Ends with the directory separator.
    static System::String* GetFolderPath();
    static System::String* GetFileName(int64_t id);
    static System::String* GetFileName(EventDefinition* definition);
    static System::String* GetFilePath(int64_t id);
    static System::String* GetFilePath(EventDefinition* definition);
    static System::String* GetBundledPath(System::String* name);
    static System::String* FileExtension() { return ZSTR(".event"); }
    static System::String* LogTag() { return ZSTR("EventManager"); }

    static void SaveDefinition(EventDefinition* definition);
    static void DeleteDefinitionFile(int64_t id);
    static void DeleteDefinitionFile(EventDefinition* definition);

    void LoadDefinitions();
    void AddOrUpdateDefinition(EventDefinition* definition);
    int32_t IndexOfDefinition(int64_t id);
    EventDefinition* FindDefinition(int64_t id);

    System::DateTime GetNow(TimeKind kind);
    System::DateTime GetNowFor(EventDefinition* definition);
    System::DateTime GetStart(EventDefinition* definition);
    System::DateTime GetEnd(EventDefinition* definition);

    int32_t CollectActive(System::Collections::Generic::List<EventDefinition*>* list);
    int32_t CollectUpcoming(System::Collections::Generic::List<EventDefinition*>* list);
    int32_t CollectClaimable(System::Collections::Generic::List<EventDefinition*>* list);
    EventDefinition* GetFirstActive();
    EventDefinition* GetNextUpcoming();
    bool HasClaimableRewards();
    // Always false; kept for the callers that ask.
    bool IsLocked() { return false; }

    void PruneFinished(SaveData* saveData);
    void RemoveIfClaimedByAll(SaveData* saveData, EventDefinition* definition);

    static int32_t GetRecordValue(int64_t id);
    static void CheckEntryMemory(EventDefinition* definition);

    // The reminders of the background: upcoming, not played, climb, ending,
    // tier loss and claim, each a local notification of id kReminderId.
    virtual void ScheduleReminders();
    // False when the fire date is not after now or the service refuses it.
    static bool ScheduleReminder(System::String* body, System::DateTime fireDate, int32_t id, System::String* tag);
    static constexpr int32_t kReminderId = 1;
    static System::String* DefaultReminderTag() { return ZSTR("event"); }
    static System::String* ClimbTag() { return ZSTR("eventTier"); }
    static System::String* NotPlayedTag() { return ZSTR("eventNotPlayed"); }
    static System::String* EndingTag() { return ZSTR("eventEnding"); }
    static System::String* ClaimTag() { return ZSTR("eventClaim"); }
    static System::String* UpcomingTag() { return ZSTR("eventUpcoming"); }
    static System::String* SourceInfoKey() { return ZSTR("source"); }
    static System::String* SourceInfoValue() { return ZSTR("events"); }
    static System::String* KindInfoKey() { return ZSTR("kind"); }
    static System::String* KindInfoValue() { return ZSTR("reminder"); }

    // What the registry asks on resume: the prune, the tiers of every
    // definition, and the reminders.
    void RefreshDefinitions();
    void RefreshTiers();
    void RefreshReminders();

    // The current event and its run.
    bool HasCurrentEvent() { return currentEventId != -1; }
    EventDefinition* GetCurrentEvent() { return currentEvent; }
    // False, nothing current, for -1, an unknown id or an event not running.
    bool SetCurrentEvent(int64_t id);
    void ClearCurrentEvent();
    void RefreshCurrentEvent();
    void SetLiveValue(int32_t value);
    void OnRunProgress(RunStats* stats);
    void RecordRun(PlayerProfile* profile, RunStats* stats);
    // The run statistic a goal kind counts: 0 coins, 1 whole metres, 3
    // score, 5 currency kind 1; 0 (logged) for any other kind.
    static int32_t GetStatValue(int32_t kind, RunStats* stats);
    void AddTierProgressChanged(TierHandler* handler) { TierProgressChanged += handler; }
    void RemoveTierProgressChanged(TierHandler* handler) { TierProgressChanged -= handler; }
    // Plays the first active event (a start code of EventRules; 4 when none).
    int32_t PlayFirstActiveEvent();
    // Never registers a handler twice.
    void AddTierProgressChangedOnce(TierHandler* handler);

    static System::String* Placeholder() { return ZSTR("none"); }
    static System::String* TierReachedKey() { return ZSTR("tierReached"); }
    static System::String* TierThresholdKey() { return ZSTR("tierThreshold"); }
    static System::String* DisplayNameKey() { return ZSTR("eventName"); }
    static System::String* EntryNameKey() { return ZSTR("entry"); }
    static System::String* GoalModeKey() { return ZSTR("goalMode"); }
    static System::String* GoalSubjectKey() { return ZSTR("goalSubject"); }
    static System::String* TierReachedEvent() { return ZSTR("EventTierReached"); }

    System::Collections::Generic::List<EventDefinition*>* definitions;
    int64_t currentEventId;
    EventDefinition* currentEvent;
    System::Event<void(EventDefinition*)> DefinitionLoaded;
    int32_t liveTier;
    int32_t baseValue;
    Parameters* analyticsParameters;
    GameStatsHandler* scorer;
    System::Event<void(EventDefinition*, int32_t, int32_t)> TierProgressChanged;

private:
    void OnDefinitionLoaded(EventDefinition* definition);
    void OnScheduleNow() { ScheduleReminders(); }
    void RaiseLoaded(EventDefinition* definition);
    void ResetParameters();
    GameStatsHandler* MakeScorer(int32_t kind);
};

} // namespace Quenmoor
