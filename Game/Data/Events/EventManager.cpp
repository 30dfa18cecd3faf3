#include "Game/Data/Events/EventManager.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Seams/EventNeighbours.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Settings/Session/GameRegistry.h"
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
    currentEventId = -1;
    currentEvent = nullptr;
}

void EventManager::Initialize(SaveData* saveData)
{
    currentEvent = nullptr;
    currentEventId = -1;
    definitions->Clear();
    DefinitionLoaded.Set(nullptr);
    DefinitionLoaded += DefinitionHandler::Bind<&EventManager::OnDefinitionLoaded>(this);
    DefinitionLoaded += DefinitionHandler::Bind(&EventManager::CheckEntryMemory);
    LoadDefinitions();
    PruneFinished(saveData);
    for (EventDefinition* definition : *definitions)
        if (definition)
            EventTierSchedule::Refresh(this, definition);
}

String* EventManager::GetFolderPath()
{
    String* folder = System::IO::Path::Combine(GameRegistry::GetPersistentDataPath(), ZSTR("events"));
    const char16_t separator = System::IO::Path::DirectorySeparatorChar;
    return String::Format(ZSTR("{0}{1}"), folder, String::FromUtf16(std::u16string_view(&separator, 1)));
}

String* EventManager::GetFileName(int64_t id)
{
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
    if (result == FileResult::Ok)
        OrvexEngine::iOS::Device::SetNoBackupFlag(path);
    else if (result == FileResult::StorageFull)
        DravikLog::LogError(LogTag(), ZSTR("The event file {0} could not be written: storage is full"), path);
}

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
            if (kept->version >= definition->version)
            {
                DravikLog::LogError(LogTag(), ZSTR("The event file {0} repeats event {1}: version {2} is kept"), path,
                                    definition->id, kept->version);
                continue;
            }
            DravikLog::LogError(LogTag(), ZSTR("The event file {0} replaces version {1} of event {2}"), path,
                                kept->version, definition->id);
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
    SaveDefinition(definition);
    EventTierSchedule::Refresh(this, definition);
}

int32_t EventManager::IndexOfDefinition(int64_t id)
{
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
    list->Clear();
    ItemRecordList* records = LocalRecords();
    if (!records)
        return 0;
    for (EventDefinition* definition : *definitions)
    {
        ItemRecord* record = definition ? records->Find(definition->id) : nullptr;
        if (!record)
            continue;
        EventTierSchedule::Refresh(this, definition);
        if (IsClaimable(definition, record, GetNowFor(definition)))
            list->Add(definition);
    }
    return list->get_Count();
}

EventDefinition* EventManager::GetFirstActive()
{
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
        if (i >= definitions->get_Count())
            continue;
        EventDefinition* definition = (*definitions)[i];
        if (definition && definition->HasEndedAt(GetNowFor(definition)))
            RemoveIfClaimedByAll(saveData, definition);
    }
}

void EventManager::RemoveIfClaimedByAll(SaveData* saveData, EventDefinition* definition)
{
    if (!definition || definition->id == -1)
        return;
    const std::vector<PlayerProfile*> profiles = ProfilesOf(saveData);
    size_t done = 0;
    for (PlayerProfile* profile : profiles)
    {
        ItemRecord* record = profile->itemRecords->Find(definition->id);
        if (!record || record->IsClaimed())
            ++done;
    }
    if (done < profiles.size())
        return;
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

void EventManager::CheckEntryMemory(EventDefinition* definition)
{
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    if (!definition || !catalog)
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
    EventReminders::Schedule(this);
}

} // namespace Quenmoor
