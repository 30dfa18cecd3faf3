#pragma once
// The device's web request: the engine request carried over one URL
// connection. Reports arrive on the thread that pumps the URL layer (the
// main thread) and reach only requests still in the live list.
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Platform/iOS/WWW/WWWConnectionEntries.h"

#include <string>


class iPhoneWWW final : public WWW
{
public:
    iPhoneWWW(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
              const WWWCacheParameters& cache);

    const uint8_t* GetData() override;
    size_t GetSize() override;
    void LockPartialData() override;
    void UnlockPartialData() override;
    const char* GetUrl() override;
    bool IsDownloadDone() const override { return m_DownloadDone; }
    float GetProgress() const override;
    float GetUploadProgress() const override;
    double GetETA() const override { return m_DownloadDone ? 0.0 : m_TimeRemaining; }
    void Cancel() override;
    std::string GetResponseHeaders() const override { return m_ResponseHeader; }
    const char* GetError() override;
    uint32_t GetExpectedSize() const { return m_ExpectedLength; }
    size_t GetArrivedLength() const override;

    static size_t LiveRequestCount();

private:
    ~iPhoneWWW() override;
    void Start(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers);
    // The shell's reports, for requests still live.
    friend void WWWReportStatusError(void* udata, int status, const char* reason);
    friend void WWWReportResponse(void* udata, int status, uint32_t expectedLength, const char* headerText);
    friend void WWWReportDataReceived(void* udata, uint32_t received, uint32_t expected);
    friend void WWWReportUploadProgress(void* udata, uint32_t written, uint32_t expected);
    friend void WWWReportFailed(void* udata, const char* message);
    friend void WWWReportFinished(void* udata);

    // The shell's connection handle (Runtime/Platform/iOS/WWW/WWWConnectionEntries.h).
    void* m_Connection = nullptr;
    std::string m_ResponseHeader;
    std::string m_Error;
    double m_StartTime = 0.0;
    double m_TimeRemaining = 0.0;
    double m_UploadProgress = 0.0;
    uint32_t m_ExpectedLength = 0;
    bool m_DownloadDone = false;
    bool m_ResponseReceived = false;
};

// Seconds left at the rate so far; 0 while nothing or everything arrived.
double EstimateTimeRemaining(uint64_t received, uint64_t expected, double startTime);
