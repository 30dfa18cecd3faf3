/*
 * Creates web requests, paces how fast their bytes count as arrived, and hands a body that proves
 * to be an archive to a web stream. UpdateWebRequests drives the frame step: it advances the count
 * that pacing uses, then pumps the network and the web streams. FeedWebStream examines the start
 * of the body until it reaches a verdict, then passes new bytes on; once a stream exists, it
 * decides with the pacing when the request is done. CallWhenDone polls for that through a
 * repeating delayed call that holds its own reference to the request.
 */
#include "Runtime/Meshes/Web/WWW.h"

#include "Platform/Net/UrlConnection.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Platform/iOS/WWW/iPhoneWWW.h"
#include "Runtime/Serialization/SerializedFileFormat.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

WWW* WWW::Create(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
                 const WWWCacheParameters& cache)
{
    const char* safeUrl = url ? url : "";
    WWWHeaders copy = headers;
    // The prefix test also accepts https. The header goes into a copy, so the caller's headers
    // stay unchanged.
    if (std::strlen(safeUrl) > 3 && std::strncmp(safeUrl, "http", 4) == 0)
        copy["X-Orvex-Version"] = GetEngineVersionString();
    return new iPhoneWWW(safeUrl, postData, postLength, copy, cache);
}

namespace
{
// Zero turns pacing off.
std::atomic<size_t> s_WebBytesPerFrame{0};
// Web steps so far; a request's pace counts the steps since it was made.
std::atomic<uint64_t> s_WebStepCount{0};
} // namespace

void SetWebBytesPerFrame(size_t bytes)
{
    s_WebBytesPerFrame = bytes;
}

WWW::WWW(const char* url, const WWWCacheParameters& cache)
    : m_Cache(cache), m_Url(url ? url : ""), m_PacedFrom(s_WebStepCount.load())
{
}

// Answers how many of the arrived bytes may be shown so far, one budget per step since the request
// was made. With a budget of 1000 and 2500 bytes arrived, steps 0, 1, 2 and 3 give 0, 1000, 2000
// and 2500.
size_t WWW::PacedLength(size_t arrived) const
{
    const size_t budget = s_WebBytesPerFrame.load();
    if (budget == 0)
        return arrived;
    const uint64_t steps = s_WebStepCount.load() - m_PacedFrom;
    // This test also keeps the product below from overflowing: past it, steps is at most arrived /
    // budget, so steps * budget cannot exceed arrived.
    if (steps >= arrived / budget + 1)
        return arrived;
    return std::min<size_t>(arrived, static_cast<size_t>(steps) * budget);
}

WWW::~WWW()
{
    // Gives back the reference taken in FeedWebStream.
    if (m_WebStream)
        m_WebStream->Release();
}

void WWW::Retain()
{
    // Relaxed order is enough, because a caller that adds a reference already holds one.
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void WWW::Release()
{
    // acq_rel: the last owner sees every write the others made before theirs.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// The stream's error is copied into the request at the first call that finds one, and the returned
// pointer refers to that member string. Null means no error.
const char* WWW::GetError()
{
    if (m_StreamError.empty() && m_WebStream && m_WebStream->HasError())
        m_StreamError = m_WebStream->GetError() + " URL: " + m_Url;
    return m_StreamError.empty() ? nullptr : m_StreamError.c_str();
}

bool WWW::IsDone() const
{
    const bool done = m_WebStream ? m_WebStream->IsDone() : IsDownloadDone();
    if (!done)
        return false;
    // A finished transfer still counts as running until pacing has released its last byte. An
    // empty body has nothing to hold back and passes at once.
    const size_t arrived = GetArrivedLength();
    return PacedLength(arrived) >= arrived;
}

void WWW::WaitForWebStream()
{
    if (m_WebStream)
        m_WebStream->WaitAndUpdate();
}

bool WWW::IsCached() const
{
    // The stream keeps no name of its own here: a cached stream is one made
    // with the use-cache flag.
    return m_Cache.useCache;
}

void WWW::SetThreadPriority(int priority)
{
    // The value is kept as well, because a stream made later takes it over in FeedWebStream.
    m_ThreadPriority = priority;
    if (m_WebStream)
        m_WebStream->GetThread().SetPriority(priority);
}

namespace
{
// Whether the first bytes may still begin an archive's signature. A body
// that cannot is not an archive: without this, a body holding no NUL was
// parsed again from its start at every chunk.
bool MayStartArchive(const uint8_t* data, size_t size)
{
    for (const char* signature : {kWebStreamCompressedSignature, kWebStreamStoredSignature})
    {
        // The signature's closing NUL is part of the comparison. With fewer bytes than that, only
        // those present are compared, so a short start stays undecided instead of being ruled out.
        const size_t compared = std::min(size, std::strlen(signature) + 1);
        if (std::memcmp(data, signature, compared) == 0)
            return true;
    }
    return false;
}
} // namespace

void WWW::FeedWebStream(bool finished)
{
    if (!m_StreamExamined)
    {
        LockPartialData();
        const uint8_t* data = GetData();
        const size_t size = GetSize();
        // An empty body keeps this verdict, so it is looked at again until finished is set.
        int verdict = kWebStreamHeaderNeedsMoreData;
        if (data && size && !MayStartArchive(data, size))
            verdict = kWebStreamHeaderInvalid;
        else if (data && size)
        {
            WebStreamHeader header;
            verdict = ParseWebStreamHeader(header, data, data + size);
        }
        UnlockPartialData();
        // A header still incomplete when the download ends will never be completed, so the body is
        // then treated as no archive.
        if (verdict == kWebStreamHeaderInvalid || (verdict == kWebStreamHeaderNeedsMoreData && finished))
            m_StreamExamined = true;
        else if (verdict == kWebStreamHeaderParsed)
        {
            const uint32_t noVersion[4] = {0, 0, 0, 0};
            m_WebStream = m_Cache.useCache ? new WebStream(m_Url, m_Cache.version, m_Cache.crc)
                                           : new WebStream(std::string(), noVersion, m_Cache.crc);
            m_WebStream->Retain();
            m_WebStream->GetThread().SetPriority(m_ThreadPriority);
            m_StreamExamined = true;
        }
    }
    // A stream made just above is fed in this same call.
    if (m_WebStream)
    {
        LockPartialData();
        const uint8_t* data = GetData();
        const size_t size = GetSize();
        // Only bytes not yet fed are passed on, but a finished download is reported even without
        // new ones. With 100 bytes fed and 150 present, 50 go in from offset 100; a later
        // finishing call at 150 feeds zero bytes to mark the end.
        if (!m_FedComplete && size >= m_FedLength && (size > m_FedLength || finished))
        {
            if (m_WebStream->FeedData(data ? data + m_FedLength : nullptr, size - m_FedLength, finished))
                m_FedLength = size;
            // A refused feed leaves the stream in error; it is not fed again.
            m_FedComplete = finished;
        }
        UnlockPartialData();
    }
}

namespace
{
// Heap record behind one scheduled call; CleanupDoneCall deletes it.
struct DoneCall
{
    WWW* request;
    void (*callback)(Object*, void*);
    void* userData;
    void (*cleanup)(void*);
    bool fired;
};

bool IsDoneCall(void* userData, void* match)
{
    // Matching by record address cancels just this call and leaves others on the same object in
    // place.
    return userData == match;
}

void RunDoneCall(Object* object, void* userData)
{
    auto* call = static_cast<DoneCall*>(userData);
    if (call->fired || !call->request->IsDone())
        return;
    // Set before the callback runs, so that neither a nested run nor a later repeat can invoke it
    // twice.
    call->fired = true;
    call->callback(object, call->userData);
    // The call repeats until it removes itself; that runs the clean-up.
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->CancelCallDelayed(object->GetInstanceID(), &RunDoneCall, &IsDoneCall, call);
}

void CleanupDoneCall(void* userData)
{
    auto* call = static_cast<DoneCall*>(userData);
    call->request->Release();
    if (call->cleanup)
        call->cleanup(call->userData);
    delete call;
}
} // namespace

void WWW::CallWhenDone(WWW* request, void (*callback)(Object*, void*), Object* object, void* userData,
                       void (*cleanup)(void*))
{
    DelayedCallManager* delayed = GetDelayedCallManager();
    if (request == nullptr || object == nullptr || delayed == nullptr)
    {
        // userData is handed over even when nothing can be scheduled: it is cleaned up at once and
        // the callback never runs.
        if (cleanup)
            cleanup(userData);
        return;
    }
    // This reference keeps the request alive while it is polled, even if the caller releases its
    // own; CleanupDoneCall returns it.
    request->Retain();
    auto* call = new DoneCall{request, callback, userData, cleanup, false};
    delayed->Schedule(&RunDoneCall, object->GetInstanceID(), 0.0f, call, -1.0f, &CleanupDoneCall,
                      kModeDynamicFrame | kModeNotBeforeNextFrame);
}

namespace
{
std::atomic<bool> s_CompleteWithinFrame{false};
}

void SetWebRequestsCompleteWithinFrame(bool value)
{
    s_CompleteWithinFrame = value;
}

void UpdateWebRequests()
{
    // The count rises once per call, not per pass of the loop below, so a paced request gains one
    // budget per call however long the loop runs.
    s_WebStepCount.fetch_add(1);
    int running = NetPump(0);
    UpdateAllWebStreams();
    if (!s_CompleteWithinFrame)
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running > 0 || GetWebStreamUpdateCount() > 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            // The switch goes off for all requests until it is set again, so a stalled transfer
            // costs the ten seconds once and not in every frame.
            s_CompleteWithinFrame = false;
            LogWarning("A web request outlasted 10 s in one frame: web requests no longer complete within a frame");
            return;
        }
        // The wait returns as soon as a transfer has something; a web
        // stream's worker gets the time it needs to catch up.
        running = NetPump(running > 0 ? 20 : 0);
        if (running == 0)
            std::this_thread::yield();
        UpdateAllWebStreams();
    }
}
