#pragma once
// How a clip's stored settings become a kit sound request, and the file
// callbacks through which the kit reads a clip from a download in progress.
#include <cstdint>
#include <mutex>
#include <vector>

enum AudioClipLoadType
{
    kDecompressOnLoad = 0,
    kCompressedInMemory = 1,
    kStreaming = 2,
};

// Streams of at most two channels shorter than 0.5 s stay compressed in
// memory; compressed clips of more than two channels that are not PCM stream.
int EffectiveLoadType(int storedLoadType, int channels, int compressionFormat, float lengthSeconds);

struct ClipSoundRequest
{
    bool create = false;
    uint32_t mode = 0;
    uint32_t soundFlags = 0;
    // Tracker music loads blocking; asking for the background logs an error.
    bool backgroundTrackerRefused = false;
};

ClipSoundRequest MakeClipSoundRequest(int storedLoadType, int channels, int compressionFormat, float lengthSeconds,
                                      bool isTrackerFormat, bool loadInBackground);

class WWW;

struct AudioDownloadCursor
{
    uint64_t position = 0;
    uint64_t size = 0;
};

// Kit results: 0 done, 20 bad seek, 22 end of file, 37 no download, 54 not
// ready yet.
// The kit reads a download (the engine's web request) while it arrives.
int AudioDownloadOpen(WWW* download, AudioDownloadCursor** cursor, uint64_t* fileSize);
int AudioDownloadClose(WWW* download, AudioDownloadCursor* cursor);
int AudioDownloadRead(WWW* download, AudioDownloadCursor* cursor, void* buffer, uint32_t size,
                      uint32_t* bytesRead);
int AudioDownloadSeek(WWW* download, AudioDownloadCursor* cursor, uint64_t position);
