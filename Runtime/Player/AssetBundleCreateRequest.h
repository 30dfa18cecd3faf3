#pragma once
// A bundle made from bytes in memory: the archive unpacks on its own thread,
// the preload thread waits for it and the main thread extracts the bundle.
#include "Runtime/Player/PreloadManager.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class AssetBundle;
class WebStream;

class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Bytes whose header does not parse give a request that is done at once
    // with no bundle; otherwise the request joins the preload queue.
    AssetBundleCreateRequest(const uint8_t* bytes, size_t length);
    ~AssetBundleCreateRequest() override;

    float GetProgress() override;
    void LoadOnPreloadThread() override;
    void FinishOnMainThread() override;

    void DisableCompatibilityChecks() { m_CheckCompatibility = false; }
    // Null while the bundle is not loaded, and when extraction failed.
    AssetBundle* GetAssetBundle() const;
    int GetAssetBundleInstanceID() const { return m_Bundle.load(std::memory_order_acquire); }
    WebStream* GetArchive() const { return m_Archive; }

private:
    WebStream* m_Archive = nullptr;
    std::atomic<int> m_Bundle{0};
    bool m_CheckCompatibility = true;
};
