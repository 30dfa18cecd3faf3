#pragma once
// EventManager: the game's timed-event service. It keeps the event
// definitions with one file each under the persistent-data folder, lets a
// newer version replace an older one, gives each event's clock, lists the
// active, upcoming and claimable events, and removes finished events once
// every profile has claimed them or never played them.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class EventDefinition;
class SaveData;
enum class TimeKind : int32_t;

class EventManager final : public System::Object
{
    ZELKOR_CLASS(EventManager, System::Object)

    using DefinitionHandler = System::Delegate<void(EventDefinition*)>;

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

    // What the registry asks on resume: the prune, the tiers of every
    // definition, and the reminders.
    void RefreshDefinitions();
    void RefreshTiers();
    void RefreshReminders();

    System::Collections::Generic::List<EventDefinition*>* definitions;
    int64_t currentEventId;
    EventDefinition* currentEvent;
    System::Event<void(EventDefinition*)> DefinitionLoaded;

private:
    void OnDefinitionLoaded(EventDefinition*) {}
    void RaiseLoaded(EventDefinition* definition);
};

} // namespace Quenmoor
