#pragma once
// EventDownloader: keeps the pending definition downloads (from the
// profile's records and from configuration rows), downloads one definition
// at a time and hands it to the event service; it also remembers the content
// packs each event needs.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ItemRecord;
class ItemRecordList;
enum class TimeKind : int32_t;

class EventDownloadRequest final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(EventDownloadRequest, System::Object)

    void Ctor();
    void Ctor(ItemRecord* record);
    // Whether the event id was present.
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    static System::String* IdKey() { return ZSTR("id"); }
    static System::String* StartKey() { return ZSTR("start"); }
    static System::String* EndKey() { return ZSTR("end"); }
    static System::String* TimeKindKey() { return ZSTR("timeKind"); }
    static System::String* MinVersionKey() { return ZSTR("minVersion"); }
    static System::String* ContentKey() { return ZSTR("content"); }
    static System::String* DownloadedKey() { return ZSTR("downloaded"); }

    int32_t minVersion;
    System::DateTime startTime;
    System::DateTime endTime;
    TimeKind timeKind;
    int64_t eventId;
    System::Collections::Generic::List<int32_t>* contentIds;
    bool inProgress;
    bool downloaded;
    bool fromProfile;
};

class EventDownloader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EventDownloader, OrvexEngine::ZelkorBehaviour)

    using DownloadCallback = System::Delegate<void()>;

    // Larger answers are refused before they are parsed.
    static constexpr int32_t kMaxTextBytes = 1 << 20;
    static constexpr double kFirstRetrySeconds = 5.0;
    static constexpr double kLastRetrySeconds = 300.0;

    void Ctor();
    void Initialize();
    void OnDataLoaded(bool ok);
    void ScanProfileRecords(ItemRecordList* records);
    // A configuration row announcing an event, its third field the
    // request's JSON; the data manager's start-up hands them over.
    void OnConfigurationRow(System::Array<System::String*>* fields);
    void Enqueue(EventDownloadRequest* request);
    EventDownloadRequest* FindRequest(int64_t eventId);
    bool IsContentReady(int64_t eventId);
    System::String* BuildUrl(System::String* idText);
    // The request StartNextDownload takes: the active one, else the nearest
    // start, else the last one; null when there is none.
    EventDownloadRequest* ChooseNext();
    void StartNextDownload();
    void OnDefinitionDownloaded(System::String* text);
    System::Collections::IEnumerator* CreateDownload(EventDownloadRequest* request, System::String* url);
    // The end of a failed download (error text, whether the internet was
    // reachable).
    void OnDownloadFailed(EventDownloadRequest* request, System::String* url, System::String* error, bool reachable);

    static System::String* LogTag() { return ZSTR("EventDownloader"); }
    static System::String* NotFoundMarker() { return ZSTR("404"); }

    System::Event<void()> OnDownloadFinished;
    System::Collections::Generic::Dictionary<int64_t, System::Collections::Generic::List<int32_t>*>* contentIdsByEvent;
    System::String* baseUrl;
    System::Collections::Generic::List<EventDownloadRequest*>* requests;
    // The wait before the next attempt after a network error: 0 after a
    // success, then 5 s doubling to 5 min.
    double retryDelaySeconds;
};

} // namespace Quenmoor
