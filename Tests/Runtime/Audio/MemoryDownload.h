#pragma once
// A download whose bytes and progress the test sets: the kit's file
// callbacks and the clips read it as they read a request on the network.
#include "Runtime/Meshes/Web/WWW.h"

#include <mutex>
#include <string>
#include <vector>

class MemoryDownload final : public WWW
{
public:
    explicit MemoryDownload(const std::string& url = "http://host/clip") : WWW(url.c_str(), WWWCacheParameters()), m_Url(url) {}
    static MemoryDownload* New(const std::string& url = "http://host/clip") { return new MemoryDownload(url); }

    std::vector<uint8_t> received;
    float progress = 0.0f;

    const uint8_t* GetData() override { return received.empty() ? nullptr : received.data(); }
    size_t GetSize() override { return received.size(); }
    void LockPartialData() override { m_Lock.lock(); }
    void UnlockPartialData() override { m_Lock.unlock(); }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDownloadDone() const override { return progress == 1.0f; }
    float GetProgress() const override { return progress; }
    float GetUploadProgress() const override { return 1.0f; }
    double GetETA() const override { return 0.0; }
    void Cancel() override {}
    std::string GetResponseHeaders() const override { return std::string(); }

private:
    ~MemoryDownload() override = default;
    std::recursive_mutex m_Lock;
    std::string m_Url;
};
