/*
 * Fetches event definitions the game lacks or holds in too old a version. Requests come from
 * configuration rows and from the local profile's item records, and Enqueue keeps them in one
 * list. StartNextDownload picks a request and starts a coroutine, which hands the text to the
 * event service or records the failure, then raises OnDownloadFinished. The coroutine starts no
 * successor, so StartNextDownload must be called again for the next request. The retry delay is
 * shared by all requests, and the content ids per event outlive their request so that
 * IsContentReady can still answer.
 */
#include "Game/Data/Events/EventDownloader.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/WWW.h"

#include <algorithm>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::EventDownloadRequest, "", "EventDownloadRequest", "Game")
{
    using Quenmoor::EventDownloadRequest;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(minVersion, Public);
    ZELKOR_FIELD(startTime, Public);
    ZELKOR_FIELD(endTime, Public);
    ZELKOR_FIELD(timeKind, Public);
    ZELKOR_FIELD(eventId, Public);
    ZELKOR_FIELD(contentIds, Public);
    // Run-time state: ToDictionary writes neither this flag nor fromProfile, so a new request
    // filled from JSON has both false.
    ZELKOR_FIELD(inProgress, Public).NotSerialized();
    ZELKOR_FIELD(downloaded, Public);
    ZELKOR_FIELD(fromProfile, Public).NotSerialized();
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventDownloader, "", "EventDownloader", "Game")
{
    using Quenmoor::EventDownloader;
    ZELKOR_FIELD(OnDownloadFinished, Public);
    ZELKOR_FIELD(contentIdsByEvent, Private);
    ZELKOR_FIELD(baseUrl, Public);
    ZELKOR_FIELD(requests, Private);
    ZELKOR_FIELD(retryDelaySeconds, Private);
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(StartNextDownload);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

namespace
{

// Reads epoch seconds as a UTC time. A missing or out-of-range value gives the epoch, but an
// out-of-range one leaves found as it was, so callers that test found report only the missing one.
DateTime ReadTime(JsonObject* dictionary, String* key, bool& found)
{
    const int64_t seconds = JsonDict::TryGetLong(dictionary, key, found, 0);
    // Bounds in whole seconds that still fit DateTime's ticks, roughly the years 1 to 9999. They
    // are tested before the conversion, which would otherwise leave the valid range.
    constexpr int64_t kFirst = -DateTime::kUnixEpochTicks / System::TimeSpan::kTicksPerSecond;
    constexpr int64_t kLast = (DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
    if (!found || seconds < kFirst || seconds > kLast)
        return JsonDict::Epoch();
    return DateTime::FromTicks(JsonDict::FromEpochSeconds(seconds).get_Ticks(), System::DateTimeKind::Utc);
}

EventManager* Service()
{
    return GameRegistry::eventService;
}

// Without a service the answer is UTC now, whatever the kind.
DateTime NowFor(TimeKind kind)
{
    EventManager* service = Service();
    return service ? service->GetNow(kind) : DateTime::get_UtcNow();
}

} // namespace

// Request -----------------------------------------------------------------

void EventDownloadRequest::Ctor()
{
    Object::Ctor();
    // -1 stands for no version demanded; Enqueue treats it specially.
    minVersion = -1;
    startTime = endTime = JsonDict::Epoch();
    timeKind = TimeKind::Utc;
    eventId = -1;
    contentIds = List<int32_t>::New();
    inProgress = downloaded = fromProfile = false;
}

// Builds a request for an event known only from the player's records. It has no content ids and
// demands no version.
void EventDownloadRequest::Ctor(ItemRecord* record)
{
    Ctor();
    zelkor::NotNull(record);
    eventId = record->id;
    endTime = record->endTime;
    // The earliest possible start makes ChooseNext treat the event as already begun, so only its
    // end matters.
    startTime = DateTime::MinValue();
    timeKind = TimeKind::Unspecified;
    fromProfile = true;
}

// Fills what it can and logs what is missing; the result tells only whether an event id was there.
bool EventDownloadRequest::FromDictionary(JsonObject* dictionary)
{
    bool hasId = false;
    eventId = JsonDict::TryGetLong(dictionary, IdKey(), hasId, -1);
    if (!hasId)
        DravikLog::LogError(EventDownloader::LogTag(), ZSTR("A download request has no event id"));
    bool found = false;
    // The read of the end overwrites found, so a missing start goes unlogged and becomes the
    // epoch, which counts as already started.
    startTime = ReadTime(dictionary, StartKey(), found);
    endTime = ReadTime(dictionary, EndKey(), found);
    if (!found)
        DravikLog::LogError(EventDownloader::LogTag(), ZSTR("The download request of event {0} has no end"), eventId);
    timeKind = GenericJson::GetEnum(dictionary, TimeKindKey(), TimeKind::Utc);
    // Same clock value, now labelled with the request's kind.
    const System::DateTimeKind label = timeKind == TimeKind::Local ? System::DateTimeKind::Local
                                       : timeKind == TimeKind::Utc ? System::DateTimeKind::Utc
                                                                   : System::DateTimeKind::Unspecified;
    endTime = DateTime::FromTicks(endTime.get_Ticks(), label);
    const int64_t version = JsonDict::TryGetLong(dictionary, MinVersionKey(), found, -1);
    // Clamped because a plain cast would wrap: 5000000000 becomes 2147483647 and not 705032704.
    minVersion = static_cast<int32_t>(std::clamp<int64_t>(version, INT32_MIN, INT32_MAX));
    if (!found)
        DravikLog::LogError(EventDownloader::LogTag(), ZSTR("The download request of event {0} has no version"),
                            eventId);
    Dravik::JsonList* list = nullptr;
    if (JsonDict::TryGetList(dictionary, ContentKey(), list) && list)
    {
        // Cleared only once a list was found; otherwise the ids already held stay. Duplicates are
        // dropped and the order kept, so 5, 3, 5 gives 5, 3.
        contentIds->Clear();
        for (System::Object* element : *list)
        {
            const int32_t id = JsonDict::ToInt(element);
            if (!contentIds->Contains(id))
                contentIds->Add(id);
        }
    }
    downloaded = JsonDict::GetBool(dictionary, DownloadedKey(), false);
    return hasId;
}

JsonObject* EventDownloadRequest::ToDictionary()
{
    JsonObject* dictionary = JsonObject::New();
    dictionary->Add(IdKey(), zelkor::Box(eventId));
    dictionary->Add(StartKey(), zelkor::Box(JsonDict::ToEpochSeconds(startTime.ToUniversalTime())));
    dictionary->Add(EndKey(), zelkor::Box(JsonDict::ToEpochSeconds(endTime.ToUniversalTime())));
    dictionary->Add(TimeKindKey(), zelkor::Box(timeKind));
    dictionary->Add(MinVersionKey(), zelkor::Box(minVersion));
    auto* list = Dravik::JsonList::New();
    for (int32_t id : *contentIds)
        list->Add(zelkor::Box(id));
    dictionary->Add(ContentKey(), list);
    // Written only when true, since FromDictionary reads a missing key as false.
    if (downloaded)
        dictionary->Add(DownloadedKey(), zelkor::Box(true));
    return dictionary;
}

// Downloader --------------------------------------------------------------

void EventDownloader::Ctor()
{
    ZelkorBehaviour::Ctor();
    contentIdsByEvent = System::Collections::Generic::Dictionary<int64_t, List<int32_t>*>::New();
    // Empty means that BuildUrl falls back to the content server.
    baseUrl = String::Empty();
    requests = List<EventDownloadRequest*>::New();
    retryDelaySeconds = 0.0;
}

// Only subscribes; the records are scanned later, when the data event arrives. Call it once, since
// each call adds a new handler.
void EventDownloader::Initialize()
{
    if (GameDataManager* manager = GameDataManager::GetInstance())
        manager->AddDataEventListener(GameDataManager::DataHandler::Create(
            [this]
            {
                // Asked for again when the event arrives, and a manager that is gone by then
                // counts as not loaded.
                GameDataManager* loaded = GameDataManager::GetInstance();
                OnDataLoaded(loaded && loaded->IsSaveFileLoaded());
            }));
}

void EventDownloader::OnDataLoaded(bool ok)
{
    if (!ok)
        return;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        ScanProfileRecords(profile->itemRecords);
}

// Queues a request for each usable record whose definition is not known yet. Discarded records,
// which OnDownloadFailed marks, and records with an unmet requirement are passed over.
void EventDownloader::ScanProfileRecords(ItemRecordList* records)
{
    if (!records)
        return;
    EventManager* service = Service();
    for (ItemRecord* record : *records->records)
    {
        if (!record || record->IsDiscarded())
            continue;
        if (record->requirement && !record->requirement->IsMet(GameDataManager::GetDataContext()))
            continue;
        // The test for a pending request does more than avoid duplicates: a profile request has
        // minVersion -1, which Enqueue lets replace a configuration request that demands a
        // version.
        if ((service && service->FindDefinition(record->id)) || FindRequest(record->id))
            continue;
        DravikLog::LogError(LogTag(), ZSTR("The definition of event {0} is missing: it is requested"), record->id);
        Enqueue(zelkor::New<EventDownloadRequest>(record));
    }
}

void EventDownloader::OnConfigurationRow(System::Array<String*>* fields)
{
    // A row must have exactly three fields, and the third holds the request as JSON.
    if (!fields || fields->get_Length() != 3)
        return;
    JsonObject* dictionary = nullptr;
    // Malformed JSON throws; it is turned into a null dictionary so that both failures end in the
    // same log line.
    try
    {
        dictionary = Dravik::Json::DeserializeDictionary((*fields)[2]);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        dictionary = nullptr;
    }
    if (!dictionary)
    {
        DravikLog::LogError(LogTag(), ZSTR("An event row holds no request"));
        return;
    }
    auto* request = zelkor::New<EventDownloadRequest>();
    request->FromDictionary(dictionary);
    EventManager* service = Service();
    // Ended events are dropped before anything is stored. The test is strict, so a request whose
    // end is exactly now is dropped too.
    if (!service || !(NowFor(request->timeKind) < request->endTime))
        return;
    EventDefinition* known = service->FindDefinition(request->eventId);
    if (!known || known->version < request->minVersion)
        Enqueue(request);
    // Stored even when the known definition is recent enough, because IsContentReady needs the ids
    // either way. A later row for the same event replaces the list.
    contentIdsByEvent->set_Item(request->eventId, request->contentIds);
    // The required downloads fetch what the event needs with the next start's.
    if (RequiredContent* tracker = RequiredContent::Instance)
        for (int32_t id : *request->contentIds)
            tracker->AddRequiredId(id);
}

// Keeps one request per event id. A replacement goes to the end of the list, which matters where
// ChooseNext goes by list order.
void EventDownloader::Enqueue(EventDownloadRequest* request)
{
    if (!request)
        return;
    EventDownloadRequest* pending = FindRequest(request->eventId);
    // With a pending minVersion of 3, a request for 3 is ignored and one for 4 takes its place; -1
    // always replaces.
    if (pending && request->minVersion != -1 && request->minVersion <= pending->minVersion)
        return;
    if (pending)
        requests->Remove(pending);
    requests->Add(request);
}

EventDownloadRequest* EventDownloader::FindRequest(int64_t eventId)
{
    for (EventDownloadRequest* request : *requests)
        if (request && request->eventId == eventId)
            return request;
    return nullptr;
}

// An event without a stored list counts as ready, since no content is known to be needed.
bool EventDownloader::IsContentReady(int64_t eventId)
{
    List<int32_t>* ids = nullptr;
    if (!contentIdsByEvent->TryGetValue(eventId, ids) || !ids)
        return true;
    RequiredContent* tracker = RequiredContent::Instance;
    // Without a tracker presence can't be checked, so only an empty list is ready.
    if (!tracker)
        return ids->get_Count() == 0;
    auto* set = RequiredContent::IdSet::New();
    for (int32_t id : *ids)
        set->Set(id, true);
    return tracker->IsContentPresent(set);
}

String* EventDownloader::BuildUrl(String* idText)
{
    // The definitions lie on the content server the content manager
    // downloads from (the player's setting). Without one the bare file name
    // fails to download like any unreachable address.
    String* folder = String::IsNullOrEmpty(baseUrl) ? GameDataManager::ContentServerUrl() : baseUrl;
    // Event 42 gives the file name event_42.json.
    return System::IO::Path::Combine(folder, String::Format(ZSTR("event_{0}.json"), idText));
}

// Prefers the first running event in list order, then the one that starts soonest, then the last
// entry. Returns null only when the list holds no request.
EventDownloadRequest* EventDownloader::ChooseNext()
{
    EventDownloadRequest* candidate = nullptr;
    EventDownloadRequest* last = nullptr;
    int64_t nearest = std::numeric_limits<int64_t>::max();
    for (EventDownloadRequest* request : *requests)
    {
        if (!request)
            continue;
        last = request;
        const DateTime now = NowFor(request->timeKind);
        if (request->startTime <= now && request->endTime >= now)
            return request;
        if (request->startTime > now)
        {
            // Measured against the request's own clock, so waits stay comparable across time
            // kinds: of two events starting in 120 and 30 minutes, the second wins.
            const int64_t until = request->startTime.get_Ticks() - now.get_Ticks();
            if (until < nearest)
            {
                nearest = until;
                candidate = request;
            }
        }
    }
    // Without a candidate every remaining request has ended; the last one is still tried, so old
    // profile events get resolved too.
    return candidate ? candidate : last;
}

void EventDownloader::StartNextDownload()
{
    EventDownloadRequest* request = ChooseNext();
    // The event is raised even when nothing starts, so listeners are not left waiting. A handler
    // should therefore check for work before it calls StartNextDownload again.
    if (!request || request->inProgress)
    {
        OnDownloadFinished.Raise();
        return;
    }
    String* url = BuildUrl(String::Format(ZSTR("{0}"), request->eventId));
    StartCoroutine(CreateDownload(request, url));
}

void EventDownloader::OnDefinitionDownloaded(String* text)
{
    if (String::IsNullOrEmpty(text))
        return;
    auto* definition = zelkor::New<EventDefinition>(text);
    // Matched by the id inside the text and not by the request that was sent; a definition nobody
    // asked for is dropped.
    EventDownloadRequest* request = FindRequest(definition->id);
    if (!request)
        return;
    request->downloaded = true;
    if (EventManager* service = Service())
        service->AddOrUpdateDefinition(definition);
}

// Either drops the request, when the server says the file is not there, or keeps it and doubles
// the shared delay, from kFirstRetrySeconds up to kLastRetrySeconds.
void EventDownloader::OnDownloadFailed(EventDownloadRequest* request, String* url, String* error, bool reachable)
{
    DravikLog::LogWarning(LogTag(), ZSTR("The download of event {0} failed: {1}"), request->eventId, error);
    // StartNextDownload refuses a request that is in progress, so a request that stays could never
    // be retried with the flag set.
    request->inProgress = false;
    if (reachable && error && error->IndexOf(NotFoundMarker()) >= 0)
    {
        DravikLog::LogError(LogTag(), ZSTR("Event {0} is not on the server ({1}); from the profile: {2}"),
                            request->eventId, url, zelkor::Box(request->fromProfile));
        // Only a profile record whose event is over is discarded, which keeps later scans from
        // asking again; a record with time left can be requested anew.
        if (request->fromProfile && request->endTime < DateTime::get_Now())
            if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
                profile->itemRecords->SetDiscarded(request->eventId, true);
        requests->Remove(request);
        // The server did answer, so the next request need not wait.
        retryDelaySeconds = 0.0;
        return;
    }
    // Network errors: the request stays, and the next attempt waits longer.
    retryDelaySeconds =
        retryDelaySeconds <= 0.0 ? kFirstRetrySeconds : std::min(retryDelaySeconds * 2.0, kLastRetrySeconds);
}

namespace
{

System::Collections::IEnumerator* Download(EventDownloader* self, EventDownloadRequest* request, String* url)
{
    request->inProgress = true;
    // The delay comes from earlier failures of any request, not just this one.
    if (self->retryDelaySeconds > 0.0)
        co_yield zelkor::New<OrvexEngine::WaitForSeconds>(static_cast<float>(self->retryDelaySeconds));
    auto* www = zelkor::New<OrvexEngine::WWW>(url);
    // Yielding null gives control back until the next frame, so the wait doesn't block the game.
    while (!www->get_isDone())
        co_yield nullptr;
    const bool reachable = Dravik::ReachabilityMonitor::IsInternetReachable();
    String* error = www->get_error();
    if (String::IsNullOrEmpty(error))
    {
        System::Array<uint8_t>* bytes = www->get_bytes();
        // Tested before the text is built. Passing false for reachable makes it a retry with a
        // longer delay, never a missing file.
        if (bytes && bytes->Length() > EventDownloader::kMaxTextBytes)
            self->OnDownloadFailed(request, url, ZSTR("the definition is larger than 1 MiB"), false);
        else
        {
            request->inProgress = false;
            self->retryDelaySeconds = 0.0;
            self->OnDefinitionDownloaded(www->GetText());
            // Removed only after the hand-over, because OnDefinitionDownloaded looks the request
            // up in this list.
            self->requests->Remove(request);
        }
    }
    else
        self->OnDownloadFailed(request, url, error, reachable);
    www->Dispose();
    // Raised after success and failure alike, once the list and the delay are up to date and the
    // connection is disposed, so a handler may start the next download.
    self->OnDownloadFinished.Raise();
}

} // namespace

System::Collections::IEnumerator* EventDownloader::CreateDownload(EventDownloadRequest* request, String* url)
{
    // The coroutine is a free function, so it gets the downloader as an argument and changes its
    // list and delay through it.
    return Download(this, request, url);
}

} // namespace Quenmoor
