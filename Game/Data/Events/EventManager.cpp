/*
 * Keeps the game's timed events: definitions live in one list and as JSON files in the events
 * folder, while a player's progress sits in the profiles' item records, joined by event id.
 * Initialize hooks up the load handlers, reads the files, prunes finished events and refreshes
 * tiers; AddOrUpdateDefinition and RemoveIfClaimedByAll then change list and folder together. The
 * collectors and the reminder scheduler judge an event by the clock its definition names. For
 * play, SetCurrentEvent picks an active event and builds its scorer, RefreshCurrentEvent sets the
 * starting value and tier, OnRunProgress reports tiers while a run goes on, and RecordRun books
 * the result into the profile.
 */
#include "Game/Data/Events/EventManager.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::EventManager, "", "EventManager", "Game")
{
    using Quenmoor::EventManager;
    b.Sealed();
    ZELKOR_FIELD(definitions, Private);
    ZELKOR_FIELD(currentEventId, Private);
    ZELKOR_FIELD(currentEvent, Private);
    ZELKOR_FIELD(DefinitionLoaded, Private);
    ZELKOR_FIELD(liveTier, Private);
    ZELKOR_FIELD(baseValue, Private);
    ZELKOR_FIELD(analyticsParameters, Private);
    ZELKOR_FIELD(scorer, Private);
    ZELKOR_FIELD(TierProgressChanged, Private);
    ZELKOR_METHOD(LoadDefinitions);
    ZELKOR_METHOD(RefreshDefinitions);
    ZELKOR_METHOD(RefreshTiers);
    ZELKOR_METHOD(RefreshReminders);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::FileResult;
using Dravik::FileUtil;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

ItemRecordList* LocalRecords()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->itemRecords : nullptr;
}

// The profiles a prune walks: the save's list, else the local profile.
std::vector<PlayerProfile*> ProfilesOf(SaveData* saveData)
{
    // Null profiles are dropped, so callers can use each pointer unchecked. A save whose list
    // holds nothing but nulls falls back to the local profile too, and the result is empty only
    // when there is no local profile either.
    std::vector<PlayerProfile*> profiles;
    if (saveData && saveData->profiles)
        for (PlayerProfile* profile : *saveData->profiles)
            if (profile)
                profiles.push_back(profile);
    if (profiles.empty())
        if (PlayerProfile* local = GameDataManager::GetLocalProfile())
            profiles.push_back(local);
    return profiles;
}

// Ended, participated and not yet claimed.
bool IsClaimable(EventDefinition* definition, ItemRecord* record, DateTime now)
{
    return definition && record && definition->endTime <= now && record->HasParticipated() && !record->IsClaimed();
}

} // namespace

void EventManager::Ctor()
{
    Object::Ctor();
    definitions = List<EventDefinition*>::New();
    // -1 means no event throughout: AddOrUpdateDefinition and RemoveIfClaimedByAll ignore a
    // definition with that id, and SetCurrentEvent answers false for it.
    currentEventId = -1;
    currentEvent = nullptr;
    liveTier = 0;
    baseValue = 0;
    scorer = nullptr;
    analyticsParameters = zelkor::New<Parameters>();
    ResetParameters();
}

void EventManager::Initialize(SaveData* saveData)
{
    currentEvent = nullptr;
    currentEventId = -1;
    definitions->Clear();
    // Dropping the earlier handlers first keeps a second Initialize from calling them twice for
    // one definition. Both handlers have to be attached before LoadDefinitions, which raises the
    // event for the definitions it accepts.
    DefinitionLoaded.Set(nullptr);
    DefinitionLoaded += DefinitionHandler::Bind<&EventManager::OnDefinitionLoaded>(this);
    using Service = Dravik::LocalNotifications;
    Service::AllowKind(kReminderId);
    auto* handler = Service::ScheduleHandler::Bind<&EventManager::OnScheduleNow>(this);
    // ScheduleCallback belongs to the service and outlives a call to Initialize, so this handler
    // is taken out before it is put back. That keeps it in the chain once and leaves other
    // handlers there alone.
    Service::ScheduleCallback = Service::ScheduleHandler::Remove(Service::ScheduleCallback, handler);
    Service::ScheduleCallback = Service::ScheduleHandler::Combine(Service::ScheduleCallback, handler);
    DefinitionLoaded += DefinitionHandler::Bind(&EventManager::CheckEntryMemory);
    LoadDefinitions();
    // Pruning needs the loaded definitions, because it walks that list to find the ended ones; the
    // tier refresh below then covers only the events that are left.
    PruneFinished(saveData);
    for (EventDefinition* definition : *definitions)
        if (definition)
            EventTierSchedule::Refresh(this, definition);
    ResetParameters();
}

String* EventManager::GetFolderPath()
{
    String* folder = System::IO::Path::Combine(GameRegistry::GetPersistentDataPath(), ZSTR("events"));
    const char16_t separator = System::IO::Path::DirectorySeparatorChar;
    // The path ends in a separator, as the format puts one straight after the folder name.
    return String::Format(ZSTR("{0}{1}"), folder, String::FromUtf16(std::u16string_view(&separator, 1)));
}

String* EventManager::GetFileName(int64_t id)
{
    // Event 12 gives event_12 followed by the extension. The name depends on the id alone, so
    // saving a newer version overwrites the older file, and a file can be deleted without its
    // definition at hand.
    return String::Format(ZSTR("event_{0}{1}"), id, FileExtension());
}

String* EventManager::GetFileName(EventDefinition* definition)
{
    return definition ? GetFileName(definition->id) : nullptr;
}

String* EventManager::GetFilePath(int64_t id)
{
    return System::IO::Path::Combine(GetFolderPath(), GetFileName(id));
}

String* EventManager::GetFilePath(EventDefinition* definition)
{
    return definition ? GetFilePath(definition->id) : nullptr;
}

String* EventManager::GetBundledPath(String* name)
{
    return System::IO::Path::Combine(ZSTR("Events"), name);
}

void EventManager::SaveDefinition(EventDefinition* definition)
{
    if (!definition)
        return;
    String* path = GetFilePath(definition);
    const FileResult result = FileUtil::WriteFile(path, Dravik::Json::SerializeObject(definition));
    // The flag is set on the file itself, so it can only follow a successful write. It keeps the
    // definition out of the device backup.
    if (result == FileResult::Ok)
        OrvexEngine::iOS::Device::SetNoBackupFlag(path);
    else if (result == FileResult::StorageFull)
        DravikLog::LogError(LogTag(), ZSTR("The event file {0} could not be written: storage is full"), path);
}

// A failed deletion is logged and not passed on, so a prune carries on with the remaining events.
// A file left behind is read again by the next LoadDefinitions.
void EventManager::DeleteDefinitionFile(int64_t id)
{
    String* path = GetFilePath(id);
    try
    {
        FileUtil::DeleteFile(path);
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        DravikLog::LogError(LogTag(), ZSTR("The event file {0} could not be deleted: {1}"), path,
                            failure.Exception()->get_Message());
    }
}

void EventManager::DeleteDefinitionFile(EventDefinition* definition)
{
    if (definition)
        DeleteDefinitionFile(definition->id);
}

void EventManager::RaiseLoaded(EventDefinition* definition)
{
    DefinitionLoaded.Raise(definition);
}

void EventManager::LoadDefinitions()
{
    String* folder = GetFolderPath();
    if (!FileUtil::DirectoryExists(folder))
        return;
    const std::string extension = FileExtension()->ToUtf8();
    std::vector<std::string> paths;
    std::error_code error;
    // The error_code forms are used so that a folder problem ends the walk instead of throwing.
    // Paths found before the error are still loaded below. The extension test expects
    // FileExtension() to include the dot, because path::extension() returns it.
    for (auto it = std::filesystem::recursive_directory_iterator(folder->ToUtf8(), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == extension)
            paths.push_back(it->path().string());
    if (error)
        DravikLog::LogError(LogTag(), ZSTR("The event folder {0} could not be listed: {1}"), folder,
                            String::New(error.message()));
    // One order on every device.
    std::sort(paths.begin(), paths.end());
    for (const std::string& utf8 : paths)
    {
        String* path = String::New(utf8);
        String* text = nullptr;
        const FileResult read = FileUtil::ReadFile(path, text);
        if (read != FileResult::Ok)
        {
            DravikLog::LogError(LogTag(), ZSTR("The event file {0} could not be read: {1}"), path, zelkor::Box(read));
            continue;
        }
        if (String::IsNullOrEmpty(text))
            continue;
        auto* definition = zelkor::New<EventDefinition>();
        // An unreadable file would become an event of id 0: it is skipped and
        // left in place for support.
        if (!definition->LoadFromJson(text))
        {
            DravikLog::LogError(LogTag(), ZSTR("The event file {0} holds no definition"), path);
            continue;
        }
        const int32_t existing = IndexOfDefinition(definition->id);
        if (existing >= 0)
        {
            EventDefinition* kept = (*definitions)[existing];
            // Only a higher version replaces an entry. With version 3 in the list, another file of
            // version 3 or 2 is skipped, while version 4 takes over the same slot and leaves the
            // order of the list unchanged.
            if (kept->version >= definition->version)
            {
                DravikLog::LogError(LogTag(), ZSTR("The event file {0} repeats event {1}: version {2} is kept"), path,
                                    definition->id, kept->version);
                continue;
            }
            DravikLog::LogError(LogTag(), ZSTR("The event file {0} replaces version {1} of event {2}"), path,
                                kept->version, definition->id);
            // The handlers run before the list changes: one that looks the id up still finds the
            // old version here, or nothing at all in the branch for a new event.
            RaiseLoaded(definition);
            (*definitions)[existing] = definition;
        }
        else
        {
            RaiseLoaded(definition);
            definitions->Add(definition);
        }
        EventTierSchedule::Refresh(this, definition);
    }
}

// Takes in a definition from outside the folder and, unlike LoadDefinitions, writes it to disk.
// Null, id -1, an instance already in the list and a version no higher than the stored one are
// ignored silently, so handing over the same definition again costs neither a write nor a second
// load event.
void EventManager::AddOrUpdateDefinition(EventDefinition* definition)
{
    if (!definition || definition->id == -1)
        return;
    if (definitions->Contains(definition))
        return;
    const int32_t index = IndexOfDefinition(definition->id);
    if (index < 0)
    {
        RaiseLoaded(definition);
        definitions->Add(definition);
    }
    else
    {
        if ((*definitions)[index]->version >= definition->version)
            return;
        RaiseLoaded(definition);
        (*definitions)[index] = definition;
    }
    // Saved only once it is accepted, so the file never goes back to an older version through this
    // path.
    SaveDefinition(definition);
    EventTierSchedule::Refresh(this, definition);
}

int32_t EventManager::IndexOfDefinition(int64_t id)
{
    // Null entries are skipped, so callers may use the entry at a returned index without a null
    // check.
    for (int32_t i = 0; i < definitions->get_Count(); ++i)
        if (EventDefinition* definition = (*definitions)[i]; definition && definition->id == id)
            return i;
    return -1;
}

EventDefinition* EventManager::FindDefinition(int64_t id)
{
    const int32_t index = IndexOfDefinition(id);
    return index < 0 ? nullptr : (*definitions)[index];
}

// Event times are compared as plain values, so now must come from the clock they were written for.
// Unspecified counts as UTC; a value outside the enum is logged and gets local time.
DateTime EventManager::GetNow(TimeKind kind)
{
    switch (kind)
    {
    case TimeKind::Unspecified:
    case TimeKind::Utc:
        return DateTime::get_Now().ToUniversalTime();
    case TimeKind::Local:
        return DateTime::get_Now();
    }
    DravikLog::LogError(LogTag(), ZSTR("Unknown event clock {0}"), static_cast<int32_t>(kind));
    return DateTime::get_Now();
}

DateTime EventManager::GetNowFor(EventDefinition* definition)
{
    if (!definition)
    {
        DravikLog::LogError(LogTag(), ZSTR("No event to take the time for"));
        return DateTime::get_Now();
    }
    return GetNow(definition->timeKind);
}

DateTime EventManager::GetStart(EventDefinition* definition)
{
    return zelkor::NotNull(definition)->startTime;
}

DateTime EventManager::GetEnd(EventDefinition* definition)
{
    return zelkor::NotNull(definition)->endTime;
}

// Refills the caller's list and returns its size. Each event is tested against its own clock, so
// one result can mix UTC and local events. The order is that of the definitions, not of their
// dates.
int32_t EventManager::CollectActive(List<EventDefinition*>* list)
{
    if (!list)
        return 0;
    list->Clear();
    for (EventDefinition* definition : *definitions)
        if (definition && definition->IsActiveAt(GetNowFor(definition)))
            list->Add(definition);
    return list->get_Count();
}

int32_t EventManager::CollectUpcoming(List<EventDefinition*>* list)
{
    if (!list)
        return 0;
    list->Clear();
    for (EventDefinition* definition : *definitions)
        if (definition && definition->IsUpcomingAt(GetNowFor(definition)))
            list->Add(definition);
    return list->get_Count();
}

int32_t EventManager::CollectClaimable(List<EventDefinition*>* list)
{
    if (!list)
        return 0;
    // Cleared before the records are looked up, so the caller gets an empty list and not an old
    // one when there is no local profile.
    list->Clear();
    ItemRecordList* records = LocalRecords();
    if (!records)
        return 0;
    for (EventDefinition* definition : *definitions)
    {
        ItemRecord* record = definition ? records->Find(definition->id) : nullptr;
        if (!record)
            continue;
        // The tier schedule is brought up to date before the claim test, so an event enters the
        // list with its current tiers. HasClaimableRewards makes the same test without this
        // refresh.
        EventTierSchedule::Refresh(this, definition);
        if (IsClaimable(definition, record, GetNowFor(definition)))
            list->Add(definition);
    }
    return list->get_Count();
}

EventDefinition* EventManager::GetFirstActive()
{
    // With several active events the first in list order wins, whatever their start or end.
    for (EventDefinition* definition : *definitions)
        if (definition && definition->IsActiveAt(GetNowFor(definition)))
            return definition;
    return nullptr;
}

EventDefinition* EventManager::GetNextUpcoming()
{
    EventDefinition* nearest = nullptr;
    int64_t nearestTicks = 0;
    for (EventDefinition* definition : *definitions)
    {
        if (!definition)
            continue;
        const DateTime now = GetNowFor(definition);
        if (!definition->IsUpcomingAt(now))
            continue;
        // The time left is compared, not the start, because starts may be on different clocks. At
        // 10:00 UTC on a device two hours ahead, a UTC event starting at 12:00 is two hours away,
        // but a local one starting at 13:00 only one, so the local one is nearer despite its later
        // start value.
        const int64_t ticks = definition->startTime.get_Ticks() - now.get_Ticks();
        if (!nearest || ticks < nearestTicks)
        {
            nearest = definition;
            nearestTicks = ticks;
        }
    }
    return nearest;
}

bool EventManager::HasClaimableRewards()
{
    ItemRecordList* records = LocalRecords();
    if (!records)
        return false;
    for (EventDefinition* definition : *definitions)
        if (definition && IsClaimable(definition, records->Find(definition->id), GetNowFor(definition)))
            return true;
    return false;
}

// Works in two passes: first it gathers the ids that any profile has discarded, then it removes
// those ids from all profiles. One discarded record therefore clears the event's records
// everywhere, even where another profile's own record is not marked. Ended definitions are looked
// at last, against the records that remain.
void EventManager::PruneFinished(SaveData* saveData)
{
    const std::vector<PlayerProfile*> profiles = ProfilesOf(saveData);
    std::vector<int64_t> discarded;
    for (PlayerProfile* profile : profiles)
    {
        List<ItemRecord*>* records = profile->itemRecords->records;
        for (int32_t i = records->get_Count() - 1; i >= 0; --i)
            if (ItemRecord* record = (*records)[i];
                record && record->IsDiscarded() &&
                std::find(discarded.begin(), discarded.end(), record->id) == discarded.end())
                discarded.push_back(record->id);
    }
    for (int64_t id : discarded)
        for (PlayerProfile* profile : profiles)
            while (profile->itemRecords->Contains(id))
                profile->itemRecords->Remove(id);
    for (int32_t i = definitions->get_Count() - 1; i >= 0; --i)
    {
        // One call below can remove several entries with the same id, so the index may lie past
        // the end. If entries 4 and 1 of five share an id, three are left; index 3 is skipped, and
        // index 2 then holds what was entry 3.
        if (i >= definitions->get_Count())
            continue;
        EventDefinition* definition = (*definitions)[i];
        if (definition && definition->HasEndedAt(GetNowFor(definition)))
            RemoveIfClaimedByAll(saveData, definition);
    }
}

// Removes an event from the records, the list and the folder once no profile still has a claim
// open. It does not test whether the event has ended; PruneFinished does that before calling.
void EventManager::RemoveIfClaimedByAll(SaveData* saveData, EventDefinition* definition)
{
    if (!definition || definition->id == -1)
        return;
    const std::vector<PlayerProfile*> profiles = ProfilesOf(saveData);
    size_t done = 0;
    for (PlayerProfile* profile : profiles)
    {
        ItemRecord* record = profile->itemRecords->Find(definition->id);
        // A profile without a record has nothing to claim and counts as done. With one profile
        // claimed, one without a record and one unclaimed, done is 2 of 3 and the event stays.
        if (!record || record->IsClaimed())
            ++done;
    }
    if (done < profiles.size())
        return;
    // The id is copied first because the records, the list entries and the file are all found by
    // it after the definition starts to be taken apart.
    const int64_t id = definition->id;
    for (PlayerProfile* profile : profiles)
        profile->itemRecords->Remove(id);
    for (int32_t i = definitions->get_Count() - 1; i >= 0; --i)
        if (EventDefinition* stored = (*definitions)[i]; stored && stored->id == id)
            definitions->RemoveAt(i);
    DeleteDefinitionFile(id);
}

int32_t EventManager::GetRecordValue(int64_t id)
{
    ItemRecordList* records = LocalRecords();
    return records ? records->GetValue(id, 0) : 0;
}

// Notes on the definition whether the device has enough memory for its catalogue entry. When the
// entry cannot be looked up the flag keeps its value; an entry without availability data counts as
// not fitting, one with no minimum as fitting, and a device with exactly the minimum passes.
void EventManager::CheckEntryMemory(EventDefinition* definition)
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    // An event that names no entry has none to look up: the catalogue's
    // error is for a name it does not hold.
    if (!definition || !catalog || String::IsNullOrEmpty(definition->entryName))
        return;
    ContentCatalogEntry* entry = catalog->FindEntryByName(definition->entryName);
    if (!entry)
        return;
    ContentAvailability* availability = entry->availability;
    if (!availability)
        definition->SetEntryMemoryOk(false);
    else if (availability->minimumMemory == ContentAvailability::kNoMinimumMemory)
        definition->SetEntryMemoryOk(true);
    else
        definition->SetEntryMemoryOk(OrvexEngine::SystemInfo::get_systemMemorySize() >= availability->minimumMemory);
}

void EventManager::RefreshDefinitions()
{
    PruneFinished(GameDataManager::GetSaveData());
}

void EventManager::RefreshTiers()
{
    for (int32_t i = 0; i < definitions->get_Count(); ++i)
        if (EventDefinition* definition = (*definitions)[i]; definition && definition->timeTiers->get_Count() > 0)
            EventTierSchedule::Refresh(this, definition);
}

void EventManager::RefreshReminders()
{
    ScheduleReminders();
}

bool EventManager::ScheduleReminder(String* body, DateTime fireDate, int32_t id, String* tag)
{
    // Downloaded timing values may put a reminder in the past.
    if (!(DateTime::get_UtcNow() < fireDate.ToUniversalTime()))
        return false;
    auto* request = Dravik::LocalNotificationRequest::Create(fireDate, body, id,
                                                             String::IsNullOrEmpty(tag) ? DefaultReminderTag() : tag);
    request->UserInfo->set_Item(SourceInfoKey(), SourceInfoValue());
    request->UserInfo->set_Item(KindInfoKey(), KindInfoValue());
    request->BadgeNumber = 1;
    return Dravik::LocalNotifications::Schedule(request);
}

// Plans the reminders in passes: climb, not-played and ending-soon notices for active events, then
// predicted tier losses, then claims, and last the starts of upcoming events. They all use
// kReminderId and differ by tag; climb and tier loss share one.
void EventManager::ScheduleReminders()
{
    auto* events = List<EventDefinition*>::New();
    auto byEnd = [](EventDefinition* a, EventDefinition* b) { return EventRules::CompareByEndTime(a, b) < 0; };
    auto sorted = [&](List<EventDefinition*>* list)
    {
        std::vector<EventDefinition*> ordered;
        for (EventDefinition* definition : *list)
            if (definition && definition->IsPlayable())
                ordered.push_back(definition);
        // Events that end together keep their list order. The comparison must stay strictly less
        // than zero, as the sort requires a strict ordering.
        std::stable_sort(ordered.begin(), ordered.end(), byEnd);
        return ordered;
    };
    if (CollectActive(events) > 0)
    {
        const std::vector<EventDefinition*> active = sorted(events);
        // Kept where the collector looks while the reminders are made.
        events->Clear();
        for (EventDefinition* definition : active)
            events->Add(definition);
        ItemRecordList* records = zelkor::NotNull(LocalRecords());
        for (EventDefinition* definition : active)
        {
            // The event's own clock: its times are in it.
            const DateTime now = GetNowFor(definition);
            ItemRecord* record = records->Find(definition->id);
            List<EventRewardTier*>* tiers = definition->ActiveTiers();
            if (record && record->HasParticipated())
            {
                const int32_t tier = EventRules::GetRewardTierIndex(definition, tiers, record->value);
                const DateTime climb = now.AddSeconds(definition->noticeDelaySeconds);
                // No climb notice is made for the top tier or when it would fall at or after the
                // end. With four tiers, a player at index 3 has nothing left to climb to, while
                // one at index 2 does.
                if (tiers && tier < tiers->get_Count() - 1 && climb < definition->endTime)
                    ScheduleReminder(definition->GetNoticeText1(), climb, kReminderId, ClimbTag());
            }
            else
            {
                // Counts from now, or from the start if that is still ahead, then adds
                // reminderSeconds and a whole day. With reminderSeconds at 3600 the notice comes
                // 25 hours later, and is dropped if the event is over by then.
                const DateTime base = now < definition->startTime ? definition->startTime : now;
                const DateTime fire = base.AddSeconds(definition->reminderSeconds).AddDays(1.0);
                if (fire < definition->endTime)
                    ScheduleReminder(definition->GetNoticeText6(EventRules::GetDaysLeftText(definition)), fire,
                                     kReminderId, NotPlayedTag());
            }
            const DateTime ending = definition->endTime.AddSeconds(-static_cast<double>(definition->endingSoonSeconds));
            if (now < ending)
            {
                String* duration = EventRules::GetDurationText(
                    System::TimeSpan::FromSeconds(static_cast<double>(definition->endingSoonSeconds)));
                ScheduleReminder(definition->GetNoticeText2(duration), ending, kReminderId, EndingTag());
            }
        }
        for (EventDefinition* definition : active)
        {
            ItemRecord* record = records->Find(definition->id);
            const DateTime loss = EventRules::PredictTierLoss(definition, record ? record->value : 0);
            if (GetNowFor(definition) < loss)
                ScheduleReminder(definition->GetNoticeText3(), loss, kReminderId, ClimbTag());
        }
        for (EventDefinition* definition : active)
        {
            // Only a player who took part has something to claim, even where
            // the participation tier asks for nothing.
            ItemRecord* record = records->Find(definition->id);
            if (!record || !record->HasParticipated())
                continue;
            // The tier index also selects the bundle, so rewardBundles must follow the order of
            // the tiers. A negative index means no tier was reached and there is nothing to
            // announce.
            const int32_t tier = EventRules::GetRewardTierIndex(definition, definition->ActiveTiers(), record->value);
            if (tier < 0)
                continue;
            List<RewardBundle*>* bundles = definition->rewardBundles;
            // A tier without its bundle is a data fault: that event is skipped.
            if (!bundles || tier >= bundles->get_Count())
            {
                DravikLog::LogError(LogTag(), ZSTR("The event {0} has no reward bundle for tier {1}"), definition->id,
                                    tier);
                continue;
            }
            String* body =
                EventRules::ChooseAvailableReward((*bundles)[tier]) ? definition->GetNoticeText4() : String::Empty();
            ScheduleReminder(body, definition->endTime.AddSeconds(definition->noticeMinSeconds), kReminderId,
                             ClaimTag());
        }
    }
    // The list is reused: CollectUpcoming empties it before filling it. The active events were
    // copied into their own vector, so this does not disturb them.
    CollectUpcoming(events);
    for (EventDefinition* definition : sorted(events))
        ScheduleReminder(definition->GetNoticeText5(), definition->startTime, kReminderId, UpcomingTag());
}

// Writes every key that this class sets later, so values of one event cannot show up in the
// analytics of the next. The dictionary has to exist already, hence its place at the end of the
// constructor.
void EventManager::ResetParameters()
{
    analyticsParameters->set_Item(TierReachedKey(), Placeholder());
    analyticsParameters->set_Item(TierThresholdKey(), Placeholder());
    analyticsParameters->set_Item(DisplayNameKey(), String::Empty());
    analyticsParameters->set_Item(EventDefinition::IdKey(), Placeholder());
    analyticsParameters->set_Item(EntryNameKey(), String::Empty());
    analyticsParameters->set_Item(GoalModeKey(), String::Empty());
    analyticsParameters->set_Item(GoalSubjectKey(), String::Empty());
}

void EventManager::ClearCurrentEvent()
{
    currentEventId = -1;
    currentEvent = nullptr;
    scorer = nullptr;
}

// Clears the old event first, so a false result always leaves no current event. Only an active
// event is accepted, and only with a local profile. The starting value and tier are not set here:
// RefreshCurrentEvent has to run before OnRunProgress can count from the right place.
bool EventManager::SetCurrentEvent(int64_t id)
{
    ClearCurrentEvent();
    if (id == -1)
        return false;
    EventDefinition* definition = FindDefinition(id);
    if (!definition || !definition->IsActiveAt(GetNowFor(definition)))
        return false;
    ItemRecordList* records = LocalRecords();
    if (!records)
        return false;
    // Makes sure the local profile has a record for the event, which RecordRun needs: without one
    // it books nothing.
    records->GetOrAdd(id, definition->endTime, definition->requirement);
    currentEventId = id;
    currentEvent = definition;

    ResetParameters();
    analyticsParameters->set_Item(DisplayNameKey(),
                                  definition->displayName ? definition->displayName : String::Empty());
    analyticsParameters->set_Item(EventDefinition::IdKey(), String::Concat(id));
    analyticsParameters->set_Item(EntryNameKey(), definition->entryName ? definition->entryName : String::Empty());
    if (ChallengeInfo* goal = definition->goal)
    {
        analyticsParameters->set_Item(GoalModeKey(), String::Concat(goal->mode));
        analyticsParameters->set_Item(GoalSubjectKey(), String::Concat(goal->subject));
    }
    // An event without a goal gets kind -1 and so the scorer that only logs; the scorer is never
    // null while an event is set.
    scorer = MakeScorer(definition->goal ? static_cast<int32_t>(definition->goal->kind) : -1);
    return true;
}

EventManager::GameStatsHandler* EventManager::MakeScorer(int32_t kind)
{
    switch (kind)
    {
    case 0:
    case 1:
    case 3:
    case 5:
        return GameStatsHandler::Create(
            [this, kind](RunStats* stats)
            {
                // baseValue is read when the scorer runs, so a later RefreshCurrentEvent takes
                // effect without building a new one. The sum is limited and the base taken off
                // again, as SetLiveValue adds it back: base 2147483000 plus 1000 is cut to
                // 2147483647, 647 is passed on, and the shown progress ends at 2147483647.
                const int64_t live = static_cast<int64_t>(baseValue) + GetStatValue(kind, stats);
                SetLiveValue(static_cast<int32_t>(std::clamp<int64_t>(live, INT32_MIN, INT32_MAX)) - baseValue);
            });
    default:
        return GameStatsHandler::Create(
            [kind](RunStats*)
            { DravikLog::LogError(LogTag(), ZSTR("An event goal of kind {0} cannot be scored"), kind); });
    }
}

int32_t EventManager::GetStatValue(int32_t kind, RunStats* stats)
{
    zelkor::NotNull(stats);
    switch (kind)
    {
    case 0:
        return stats->coins;
    case 1:
    {
        // Whole metres, and nothing for a distance no integer holds.
        const float distance = stats->distance;
        // Casting a float outside the integer range is undefined, so it is tested first. Written
        // this way round, the test also fails for NaN, which then counts as 0. Fractions are cut
        // off: 123.9 gives 123.
        if (!(distance > -2147483648.0f && distance < 2147483648.0f))
            return 0;
        return static_cast<int32_t>(distance);
    }
    case 3:
        return stats->score;
    case 5:
        return stats->gems;
    default:
        DravikLog::LogError(LogTag(), ZSTR("An event goal of kind {0} counts no run statistic"), kind);
        return 0;
    }
}

void EventManager::SetLiveValue(int32_t value)
{
    ChallengeInfo* goal = zelkor::NotNull(zelkor::NotNull(currentEvent)->goal);
    goal->shownProgress =
        static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(baseValue) + value, INT32_MIN, INT32_MAX));
}

// Sets the point from which a run is counted, and belongs before the run's first OnRunProgress. It
// needs a goal and a local profile; a missing record counts as 0.
void EventManager::RefreshCurrentEvent()
{
    if (!HasCurrentEvent())
        return;
    EventDefinition* definition = zelkor::NotNull(currentEvent);
    ChallengeInfo* goal = zelkor::NotNull(definition->goal);
    ItemRecord* record = zelkor::NotNull(LocalRecords())->Find(currentEventId);
    const int32_t value = record ? record->value : 0;
    baseValue = value;
    goal->progressAtRunStart = value;
    liveTier = 0;
    switch (goal->mode)
    {
    case ChallengeMode::BestOfRun:
        // The best run is judged alone, so counting starts at 0, while progressAtRunStart still
        // holds the stored best.
        baseValue = 0;
        break;
    case ChallengeMode::Accumulate:
        // Past runs count here, so the tier they already reached is taken as the start and is not
        // reported again. With 300 stored and a run at 50, the progress shown is 350.
        liveTier = EventRules::GetRewardTierIndex(definition, definition->ActiveTiers(), value);
        break;
    default:
        DravikLog::LogError(LogTag(), ZSTR("An event goal of mode {0} is not supported"),
                            static_cast<int32_t>(goal->mode));
        break;
    }
}

// Scores the run so far, which updates shownProgress, and reads the tier from that; the scorer
// must therefore come first. Nothing more happens until the tier rises above liveTier, so each
// step is reported once. A jump from tier 0 to 2 gives a single report, for tier 2.
void EventManager::OnRunProgress(RunStats* stats)
{
    EventDefinition* definition = zelkor::NotNull(currentEvent);
    ChallengeInfo* goal = zelkor::NotNull(definition->goal);
    zelkor::NotNull(scorer)->Invoke(stats);
    const int32_t tier = EventRules::GetRewardTierIndex(definition, definition->ActiveTiers(), goal->shownProgress);
    if (liveTier >= tier)
        return;
    ItemRecord* record = zelkor::NotNull(LocalRecords())->Find(currentEventId);
    // The stored tier is read before it is raised, because the listeners get it as the old one. It
    // is never lowered here: in a best-of-run event with tier 2 stored, a new run reaching tier 1
    // reports old 2 and new 1.
    const int32_t old = record ? record->tierIndex : 0;
    if (record && record->tierIndex < tier)
        record->tierIndex = tier;
    liveTier = tier;
    EventRewardTier* reached = (*definition->ActiveTiers())[tier];
    analyticsParameters->set_Item(TierReachedKey(), String::Concat(tier));
    analyticsParameters->set_Item(TierThresholdKey(), String::Concat(reached ? reached->threshold : 0));
    GameAnalytics::LogEvent(TierReachedEvent(), analyticsParameters);
    TierProgressChanged.Raise(definition, old, tier);
}

// Books a finished run into the given profile, which need not be the local one. The value that
// counts for the goal comes from the same statistic as the live score, so the end result matches
// what the scorer showed. The closing notices are posted even if the profile has no record.
void EventManager::RecordRun(PlayerProfile* profile, RunStats* stats)
{
    EventDefinition* definition = currentEvent;
    if (!definition || !profile)
        return;
    ChallengeInfo* goal = zelkor::NotNull(definition->goal);
    if (ItemRecord* record = zelkor::NotNull(profile->itemRecords)->Find(currentEventId))
    {
        const int32_t value = GetStatValue(static_cast<int32_t>(goal->kind), zelkor::NotNull(stats));
        // Sums are made in 64 bits and held at the 32-bit limits, so a very large total stays at
        // its maximum instead of turning negative.
        auto add = [](int32_t total, int32_t amount) {
            return static_cast<int32_t>(
                std::clamp<int64_t>(static_cast<int64_t>(total) + amount, INT32_MIN, INT32_MAX));
        };
        record->coinsTotal = add(record->coinsTotal, stats->coins);
        record->currencyTotal = add(record->currencyTotal, stats->gems);
        record->runCount = add(record->runCount, 1);
        record->distanceTotal += stats->distance;
        record->scoreTotal = add(record->scoreTotal, stats->score);
        record->SetParticipated(true);
        SessionController* session = GameRegistry::sessionController.Get();
        switch (goal->mode)
        {
        case ChallengeMode::BestOfRun:
            // Only a better run changes the value: with 500 stored, a run of 450 leaves it alone,
            // and an equal one does too.
            if (record->value < value)
            {
                record->value = value;
                if (session)
                    session->MarkDirty();
                goal->shownProgress = record->value;
            }
            break;
        case ChallengeMode::Accumulate:
            // Adds this run alone, not shownProgress, which already includes the earlier total:
            // 300 stored and a run of 50 give 350.
            record->value = add(record->value, value);
            if (session)
                session->MarkDirty();
            goal->shownProgress = record->value;
            break;
        default:
            DravikLog::LogError(LogTag(), ZSTR("An event goal of mode {0} is not supported"),
                                static_cast<int32_t>(goal->mode));
            break;
        }
    }
    EventRules::PostClaimNotice();
    EventRules::RefreshTierLostNotice(false);
    EventRules::PostEventOffer();
}

void EventManager::OnDefinitionLoaded(EventDefinition* definition)
{
    // The store offers an event's catalogue rewards for as long as it runs.
    EventRules::RefreshEntryAvailability(definition);
}

// Returns what TryPlayEvent answers, or kNoEvent after a log entry when nothing is active.
int32_t EventManager::PlayFirstActiveEvent()
{
    EventDefinition* active = GetFirstActive();
    if (!active)
    {
        DravikLog::LogError(LogTag(), ZSTR("There is no active event to play"));
        return EventRules::kNoEvent;
    }
    return EventRules::TryPlayEvent(active, nullptr);
}

void EventManager::AddTierProgressChangedOnce(TierHandler* handler)
{
    // Removing the handler first means that adding the same one again leaves a single copy, called
    // once per tier.
    TierProgressChanged -= handler;
    TierProgressChanged += handler;
}

} // namespace Quenmoor
