#include "Runtime/Audio/AudioClipRules.h"

#include "Kits/AudioKit/AudioKit.h"
#include "Runtime/Audio/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int EffectiveLoadType(int storedLoadType, int channels, int compressionFormat, float lengthSeconds)
{
    if (storedLoadType == kCompressedInMemory && channels > 2 && compressionFormat != 0)
        return kStreaming;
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
        return ClipSoundRequest{};
    }
    request.create = true;
    return request;
}

int AudioDownloadOpen(AudioDownload* download, AudioDownloadCursor** cursor, uint64_t* fileSize)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(download->lock);
    // Before any progress the size is unknown: not ready rather than a
    // division by zero.
    if (download->received.empty() || !(download->progress > 0.0f))
        return AudioKit::ERR_NOTREADY;
    const double size = std::floor(static_cast<double>(download->received.size()) / download->progress);
    *cursor = new AudioDownloadCursor{0, static_cast<uint64_t>(std::max(size, 0.0))};
    if (fileSize)
        *fileSize = (*cursor)->size;
    return AudioKit::OK;
}

int AudioDownloadClose(AudioDownload* download, AudioDownloadCursor* cursor)
{
    delete cursor;
    return download ? AudioKit::OK : AudioKit::ERR_INVALID_PARAM;
}

int AudioDownloadRead(AudioDownload* download, AudioDownloadCursor* cursor, void* buffer, uint32_t size,
                      uint32_t* bytesRead)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(download->lock);
    if (bytesRead)
        *bytesRead = 0;
    if (download->received.size() < cursor->position)
        return AudioKit::ERR_NOTREADY;
    const uint64_t available = download->received.size() - cursor->position;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(available, size));
    std::memcpy(buffer, download->received.data() + cursor->position, n);
    cursor->position += n;
    if (bytesRead)
        *bytesRead = n;
    return n < size ? 22 : AudioKit::OK;
}

int AudioDownloadSeek(AudioDownload* download, AudioDownloadCursor* cursor, uint64_t position)
{
    if (!download || !cursor)
        return AudioKit::ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> lock(download->lock);
    if (download->received.size() < position || cursor->size < position)
        return 20;
    cursor->position = position;
    return AudioKit::OK;
}
