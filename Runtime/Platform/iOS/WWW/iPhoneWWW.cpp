/*
 * Carries an engine web request over a shell connection and turns the connection's reports into
 * the state that the getters return. The constructor enters the request in a global live list and
 * then starts the connection with its own address as udata. Each report finds that address in the
 * list before touching the request, and the destructor takes it out before destroying the
 * connection. Body bytes stay with the connection; the request keeps only flags, lengths, header
 * text, error text and timing.
 */
#include "Runtime/Platform/iOS/WWW/iPhoneWWW.h"

#include "Runtime/Platform/iOS/WWW/WWWConnectionEntries.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"

#include <algorithm>
#include <cstdio>
#include <list>
#include <utility>
#include <vector>

namespace
{
// Every report looks its request up here under the mutex and holds it for
// the report's whole run: a destructor that has left the list is never
// reported to.
Mutex& LiveMutex()
{
    static Mutex m;
    return m;
}
std::list<iPhoneWWW*>& LiveRequests()
{
    static std::list<iPhoneWWW*> l;
    return l;
}

// Holds the live mutex from construction to the end of the report. The udata address is only
// compared with the list, so a stale one is turned away without being dereferenced.
class LiveLock
{
public:
    explicit LiveLock(void* udata) : m_Lock(LiveMutex())
    {
        const auto& live = LiveRequests();
        m_Live = std::find(live.begin(), live.end(), static_cast<iPhoneWWW*>(udata)) != live.end();
    }
    bool Live() const { return m_Live; }

private:
    // Initialised before the constructor body runs, so the search there already has the mutex.
    MutexAutoLock m_Lock;
    bool m_Live = false;
};
} // namespace

double EstimateTimeRemaining(uint64_t received, uint64_t expected, double startTime)
{
    // Also covers an unknown total given as 0, which would otherwise wrap the unsigned subtraction
    // below.
    if (received == 0 || expected <= received)
        return 0.0;
    const double elapsed = GetTimeSinceStartup() - startTime;
    // Written as a negation so that a NaN elapsed time also gives 0.
    if (!(elapsed > 0.0))
        return 0.0;
    // Time per byte so far times the bytes left: 25 of 100 bytes in 5 seconds gives 5 / 25 * 75 =
    // 15 seconds.
    return elapsed / static_cast<double>(received) * static_cast<double>(expected - received);
}

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
                     const WWWCacheParameters& cache)
    : WWW(url, cache)
{
    {
        // Registered before Start, because a report arriving while the connection is being created
        // would otherwise be dropped.
        MutexAutoLock lock(LiveMutex());
        LiveRequests().push_back(this);
    }
    Start(url, postData, postLength, headers);
}

iPhoneWWW::~iPhoneWWW()
{
    {
        // Waits for a report running on another thread to finish; after the removal no report can
        // find this request, and only then is the connection destroyed.
        MutexAutoLock lock(LiveMutex());
        LiveRequests().remove(this);
    }
    WWWDestroyConnection(m_Connection);
}

void iPhoneWWW::Start(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers)
{
    m_StartTime = GetTimeSinceStartup();
    const WWWHeaderDictionary dictionary(headers.begin(), headers.end());
    // Bodies past what the shell's 32-bit length holds are refused as a GET
    // would never carry them.
    if (postData != nullptr && postLength >= 1 && postLength <= INT32_MAX)
        m_Connection = WWWCreatePostRequest(this, dictionary, url, postData, static_cast<int32_t>(postLength));
    else
        m_Connection = WWWCreateGetRequest(this, dictionary, url);
}

const uint8_t* iPhoneWWW::GetData()
{
    return static_cast<const uint8_t*>(WWWGetData(m_Connection));
}

size_t iPhoneWWW::GetSize()
{
    return static_cast<size_t>(WWWGetDataLength(m_Connection));
}

void iPhoneWWW::LockPartialData()
{
    WWWLockData(m_Connection);
}

void iPhoneWWW::UnlockPartialData()
{
    WWWUnlockData(m_Connection);
}

const char* iPhoneWWW::GetUrl()
{
    return WWWGetUrl(m_Connection);
}

size_t iPhoneWWW::GetArrivedLength() const
{
    const int32_t length = WWWGetDataLength(m_Connection);
    // A negative length would become a huge size_t, so it reads as 0.
    return length > 0 ? static_cast<size_t>(length) : 0;
}

float iPhoneWWW::GetProgress() const
{
    const size_t arrived = GetArrivedLength();
    const size_t shown = PacedLength(arrived);
    // A finished download shows 1 only when the paced length has caught up with the arrived bytes,
    // and then even if the expected length is unknown. Until then it is a fraction: 50 shown of
    // 200 expected gives 0.25.
    if (m_DownloadDone && shown >= arrived)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(shown) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress() const
{
    // Once a response has arrived the upload counts as complete, whatever the last upload report
    // said.
    return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

void iPhoneWWW::Cancel()
{
    // After a finish or a status error there is nothing left to abort.
    if (!m_DownloadDone)
        WWWAbort(m_Connection);
}

const char* iPhoneWWW::GetError()
{
    // The request's own error text comes first; while it is empty the base class answers.
    if (!m_Error.empty())
        return m_Error.c_str();
    return WWW::GetError();
}

size_t iPhoneWWW::LiveRequestCount()
{
    MutexAutoLock lock(LiveMutex());
    return LiveRequests().size();
}

void WWWReportStatusError(void* udata, int status, const char* reason)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_DownloadDone = true;
    // Room for a status of up to six characters, the colon, the space and the terminator; 404
    // becomes "404: " in front of the reason.
    char number[9];
    std::snprintf(number, sizeof(number), "%d: ", status);
    self->m_Error = std::string(number) + (reason ? reason : "");
}

void WWWReportResponse(void* udata, int, uint32_t expectedLength, const char* headerText)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_ResponseReceived = true;
    self->m_ExpectedLength = expectedLength;
    if (headerText)
        self->m_ResponseHeader = headerText;
}

void WWWReportDataReceived(void* udata, uint32_t received, uint32_t expected)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_TimeRemaining = EstimateTimeRemaining(received, expected, self->m_StartTime);
    self->FeedWebStream(false);
}

void WWWReportUploadProgress(void* udata, uint32_t written, uint32_t expected)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    // An expected length of 0 gives 0 instead of a division by zero; 512 of 2048 written gives
    // 0.25.
    self->m_UploadProgress = expected ? static_cast<double>(static_cast<float>(written) / static_cast<float>(expected))
                                      : 0.0;
}

void WWWReportFailed(void* udata, const char* message)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    static_cast<iPhoneWWW*>(udata)->m_Error = message ? message : "";
}

void WWWReportFinished(void* udata)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    // Set before the final feed, so code reached from it already sees the download as done.
    self->m_DownloadDone = true;
    self->FeedWebStream(true);
}
