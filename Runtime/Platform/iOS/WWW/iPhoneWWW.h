#pragma once
// The device's web request: the engine request carried over one URL
// connection. Reports arrive on the thread that pumps the URL layer (the
// main thread) and reach only requests still in the live list.
#include "Runtime/Meshes/Web/WWW.h"

#include <string>

class NetConnection;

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

    // The reports of the connection, for requests still live.
    static void ReportStatusError(void* udata, int status, const char* reason);
    static void ReportResponse(void* udata, int status, uint64_t expectedLength, const char* headerText);
    static void ReportDataReceived(void* udata, uint64_t received, uint64_t expected);
    static void ReportUploadProgress(void* udata, uint64_t written, uint64_t expected);
    static void ReportFailed(void* udata, const char* message);
    static void ReportFinished(void* udata);
    static size_t LiveRequestCount();

private:
    ~iPhoneWWW() override;
    void Start(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers);
    class Reports;

    NetConnection* m_Connection = nullptr;
    std::string m_ResponseHeader;
    std::string m_Error;
    double m_StartTime = 0.0;
    double m_TimeRemaining = 0.0;
    double m_UploadProgress = 0.0;
    uint32_t m_ExpectedLength = 0;
    bool m_DownloadDone = false;
    bool m_ResponseReceived = false;
    Reports* m_Reports = nullptr;
};

// Seconds left at the rate so far; 0 while nothing or everything arrived.
double EstimateTimeRemaining(uint64_t received, uint64_t expected, double startTime);
