/*
 * Turns stored clip settings into the mode and flags of a kit sound, and serves the kit's file
 * calls from a download that may still be arriving. The settings half keeps no state. In the
 * download half a cursor made at open carries the read position from call to call until close
 * frees it, and open, read and seek hold the download's partial-data lock while they look at it.
 */
#include "Runtime/Audio/AudioClipRules.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Meshes/Web/WWW.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int EffectiveLoadType(int storedLoadType, int channels, int compressionFormat, float lengthSeconds)
{
    if (storedLoadType == kCompressedInMemory && channels > 2 && compressionFormat != 0)
        return kStreaming;
    // The length limit is exclusive: a stereo stream of 0.3 s becomes compressed in memory, one of
    // exactly 0.5 s keeps streaming.
    if (storedLoadType == kStreaming && channels <= 2 && lengthSeconds < 0.5f)
        return kCompressedInMemory;
    return storedLoadType;
}

ClipSoundRequest MakeClipSoundRequest(int storedLoadType, int channels, int compressionFormat, float lengthSeconds,
                                      bool isTrackerFormat, bool loadInBackground)
{
    ClipSoundRequest request;
    const bool hardware = compressionFormat == 4 || compressionFormat == 5 || compressionFormat == 8;
    request.mode = (hardware ? AudioKit::HARDWARE : AudioKit::SOFTWARE) | AudioKit::MODE_3D | AudioKit::LOOP_NORMAL;
    if (isTrackerFormat)
    {
        request.mode |= AudioKit::ACCURATETIME;
        // Tests the stored type, not the effective one: a 0.3 s stereo tracker stored as streaming
        // gets the compressed sample mode below but keeps flags 0.
        request.soundFlags =
            storedLoadType == kCompressedInMemory ? static_cast<uint32_t>(kSoundInstancePerChannel) : 0u;
        request.backgroundTrackerRefused = loadInBackground;
    }
    else if (loadInBackground)
        request.mode |= AudioKit::NONBLOCKING;
    switch (EffectiveLoadType(storedLoadType, channels, compressionFormat, lengthSeconds))
    {
    case kStreaming:
        request.mode |= AudioKit::CREATESTREAM;
        request.soundFlags = kSoundInstancePerChannel; // a kit sound for every channel
        break;
    case kCompressedInMemory:
        request.mode |= AudioKit::CREATECOMPRESSEDSAMPLE;
        break;
    case kDecompressOnLoad:
        request.mode |= AudioKit::CREATESAMPLE;
        break;
    default:
        // An unknown load type drops the mode gathered so far and answers a blank request, whose
        // create is false.
        return ClipSoundRequest{};
    }
    request.create = true;
    return request;
}

namespace
{
// Holds the partial-data lock for a scope, so every return path unlocks. It dereferences the
// pointer at once, so callers test for null first.
class DownloadLock
{
public:
    explicit DownloadLock(WWW* download) : m_Download(download) { m_Download->LockPartialData(); }
    ~DownloadLock() { m_Download->UnlockPartialData(); }
    DownloadLock(const DownloadLock&) = delete;
    DownloadLock& operator=(const DownloadLock&) = delete;

private:
    WWW* m_Download;
};
} // namespace

int AudioDownloadOpen(WWW* download, AudioDownloadCursor** cursor, uint64_t* fileSize)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadLock lock(download);
    const size_t received = download->GetSize();
    const float progress = download->GetProgress();
    // Before any progress the size is unknown: not ready rather than a
    // division by zero.
    if (received == 0 || !(progress > 0.0f))
        return AudioKit::ERR_NOTREADY;
    // Estimates the full size from the part received: 500 bytes at progress 0.25 give 2000.
    const double size = std::floor(static_cast<double>(received) / progress);
    *cursor = new AudioDownloadCursor{0, static_cast<uint64_t>(std::max(size, 0.0))};
    if (fileSize)
        *fileSize = (*cursor)->size;
    return AudioKit::OK;
}

int AudioDownloadClose(WWW* download, AudioDownloadCursor* cursor)
{
    // The cursor is freed even when the download is null and the answer is an error.
    delete cursor;
    return download ? AudioKit::OK : AudioKit::ERR_INVALID_PARAM;
}

int AudioDownloadRead(WWW* download, AudioDownloadCursor* cursor, void* buffer, uint32_t size,
                      uint32_t* bytesRead)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadLock lock(download);
    if (bytesRead)
        *bytesRead = 0;
    const size_t received = download->GetSize();
    // Both values are unsigned, so without this test the subtraction below would wrap to a huge
    // count.
    if (received < cursor->position)
        return AudioKit::ERR_NOTREADY;
    const uint64_t available = received - cursor->position;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(available, size));
    if (n)
        std::memcpy(buffer, download->GetData() + cursor->position, n);
    cursor->position += n;
    if (bytesRead)
        *bytesRead = n;
    return n < size ? 22 : AudioKit::OK;
}

int AudioDownloadSeek(WWW* download, AudioDownloadCursor* cursor, uint64_t position)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    DownloadLock lock(download);
    // A refused seek leaves the position as it was: with 500 bytes received, seeking to 600
    // answers 20.
    if (download->GetSize() < position || cursor->size < position)
        return 20;
    cursor->position = position;
    return AudioKit::OK;
}
