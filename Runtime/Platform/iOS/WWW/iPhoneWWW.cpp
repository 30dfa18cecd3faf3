#include "Runtime/Platform/iOS/WWW/iPhoneWWW.h"

#include "Platform/Net/UrlConnection.h"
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
    MutexAutoLock m_Lock;
    bool m_Live = false;
};
} // namespace

// The URL layer's report interface, forwarding to the report functions.
class iPhoneWWW::Reports final : public NetReports
{
public:
    explicit Reports(iPhoneWWW* owner) : m_Owner(owner) {}
    void OnStatusError(int status, const std::string& reason) override
    {
        ReportStatusError(m_Owner, status, reason.c_str());
    }
    void OnResponse(int status, uint64_t expected, const std::string& text) override
    {
        ReportResponse(m_Owner, status, expected, text.c_str());
    }
    void OnDataReceived(uint64_t received, uint64_t expected) override
    {
        ReportDataReceived(m_Owner, received, expected);
    }
    void OnUploadProgress(uint64_t written, uint64_t expected) override
    {
        ReportUploadProgress(m_Owner, written, expected);
    }
    void OnFailed(const std::string& message) override { ReportFailed(m_Owner, message.c_str()); }
    void OnFinished() override { ReportFinished(m_Owner); }

private:
    iPhoneWWW* m_Owner;
};

double EstimateTimeRemaining(uint64_t received, uint64_t expected, double startTime)
{
    if (received == 0 || expected <= received)
        return 0.0;
    const double elapsed = GetTimeSinceStartup() - startTime;
    if (!(elapsed > 0.0))
        return 0.0;
    return elapsed / static_cast<double>(received) * static_cast<double>(expected - received);
}

iPhoneWWW::iPhoneWWW(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
                     const WWWCacheParameters& cache)
    : WWW(url, cache)
{
    {
        MutexAutoLock lock(LiveMutex());
        LiveRequests().push_back(this);
    }
    Start(url, postData, postLength, headers);
}

iPhoneWWW::~iPhoneWWW()
{
    {
        MutexAutoLock lock(LiveMutex());
        LiveRequests().remove(this);
    }
    NetDestroyConnection(m_Connection);
    delete m_Reports;
}

void iPhoneWWW::Start(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers)
{
    m_StartTime = GetTimeSinceStartup();
    std::vector<std::pair<std::string, std::string>> list(headers.begin(), headers.end());
    m_Reports = new Reports(this);
    const bool post = postData != nullptr && postLength >= 1;
    m_Connection = NetCreateRequest(m_Reports, url, list, post ? postData : nullptr, post ? postLength : 0);
    NetStartConnection(m_Connection);
}

const uint8_t* iPhoneWWW::GetData()
{
    return NetGetData(m_Connection);
}

size_t iPhoneWWW::GetSize()
{
    return NetGetDataLength(m_Connection);
}

void iPhoneWWW::LockPartialData()
{
    NetLockData(m_Connection);
}

void iPhoneWWW::UnlockPartialData()
{
    NetUnlockData(m_Connection);
}

const char* iPhoneWWW::GetUrl()
{
    return NetGetUrl(m_Connection).c_str();
}

float iPhoneWWW::GetProgress() const
{
    if (m_DownloadDone)
        return 1.0f;
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(NetGetDataLength(m_Connection)) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress() const
{
    return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

void iPhoneWWW::Cancel()
{
    if (!m_DownloadDone)
        NetAbort(m_Connection);
}

const char* iPhoneWWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    return WWW::GetError();
}

size_t iPhoneWWW::LiveRequestCount()
{
    MutexAutoLock lock(LiveMutex());
    return LiveRequests().size();
}

void iPhoneWWW::ReportStatusError(void* udata, int status, const char* reason)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_DownloadDone = true;
    char number[9];
    std::snprintf(number, sizeof(number), "%d: ", status);
    self->m_Error = std::string(number) + (reason ? reason : "");
}

void iPhoneWWW::ReportResponse(void* udata, int, uint64_t expectedLength, const char* headerText)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_ResponseReceived = true;
    self->m_ExpectedLength = static_cast<uint32_t>(std::min<uint64_t>(expectedLength, UINT32_MAX));
    if (headerText)
        self->m_ResponseHeader = headerText;
}

void iPhoneWWW::ReportDataReceived(void* udata, uint64_t received, uint64_t expected)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_TimeRemaining = EstimateTimeRemaining(received, expected, self->m_StartTime);
    self->FeedWebStream(false);
}

void iPhoneWWW::ReportUploadProgress(void* udata, uint64_t written, uint64_t expected)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_UploadProgress = expected ? static_cast<double>(static_cast<float>(written) / static_cast<float>(expected))
                                      : 0.0;
}

void iPhoneWWW::ReportFailed(void* udata, const char* message)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    static_cast<iPhoneWWW*>(udata)->m_Error = message ? message : "";
}

void iPhoneWWW::ReportFinished(void* udata)
{
    LiveLock live(udata);
    if (!live.Live())
        return;
    auto* self = static_cast<iPhoneWWW*>(udata);
    self->m_DownloadDone = true;
    self->FeedWebStream(true);
}
