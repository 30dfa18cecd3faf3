#pragma once
// The download cache: entry folders under <library>/OrvexCache/<cache>/,
// new entries assembled under Temp/ and moved into place, an index ordered
// by last use read on the "ReadCacheIndex" thread, expiry after 150 days,
// the cache's own "__info", and space freed from the oldest unused entries.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class DownloadCache
{
public:
    DownloadCache(const std::string& name, int64_t maximumBytes);
    // Stops the index reader first.
    ~DownloadCache();
    DownloadCache(const DownloadCache&) = delete;
    DownloadCache& operator=(const DownloadCache&) = delete;

    // Uses the cache folder of path: the expiration time from its "__info"
    // (else now plus the delay); with readIndex the index is emptied and
    // read again on the "ReadCacheIndex" thread.
    void Open(const std::string& path, bool readIndex);
    bool IsIndexReady() const { return m_IndexReady.load(std::memory_order_acquire); }
    // Until the reader has finished (tests, and users that need the totals).
    void WaitForIndex();
    // The cache's "__info": expiration, 1, the oldest entry's time; with
    // refresh the expiration moves to now plus the delay first.
    bool WriteInfo(bool refreshExpiration);
    int64_t GetExpirationTime() const { return m_ExpirationTime; }

    // SHA-1 of the source's last path component cut before "?", then the
    // version digits unless the version is zero.
    std::string GetCachedFolderName(const std::string& sourceName, const Hash128& version) const;
    // The cache folder joined with name; with create the folder is made with
    // its parents (empty on failure), an empty name making only the root.
    std::string GetCachePath(const std::string& name, bool create) const;
    // A fresh, not yet created folder under the cache root's "Temp".
    std::string GetTempFolder() const;
    // "__info": -1, the time, the count and the names, one a line.
    uint64_t WriteInfoFile(const std::string& folder, const std::vector<std::string>& names) const;
    bool MoveIntoPlace(const std::string& from, const std::string& to) const;
    // Deletes the least recently added entries nobody holds until the bytes fit.
    bool FreeSpace(uint64_t bytes);
    void AddCachedFolder(const std::string& folder, uint64_t bytes);
    // Indexes an entry folder by the time its "__info" records (0 when
    // unreadable); one last used before now minus the expiration delay is
    // deleted instead and not counted. A folder already indexed is not
    // counted twice (a download may finish while the reader runs).
    void AddEntry(const std::string& folder, uint64_t bytes, int64_t now);
    // Moves an indexed entry to its new place in the order of last use.
    void TouchEntry(const std::string& folder, int64_t time);
    // The entries, oldest first: folder, version and time of last use.
    struct IndexEntry
    {
        std::string folder;
        uint64_t bytes;
        int version;
        int64_t time;
    };
    std::vector<IndexEntry> GetIndex() const;
    // Folders in use are never deleted to free space; a bundle read from a
    // cache folder gives its folder back when it is destroyed.
    void MarkFolderUsed(const std::string& folder);
    void MarkFolderUnused(const std::string& folder);

    int64_t GetUsedBytes() const { return m_UsedBytes; }
    int64_t GetMaximumBytes() const { return m_MaximumBytes; }
    void SetMaximumBytes(int64_t bytes) { m_MaximumBytes = bytes; }

private:
    using Entry = IndexEntry;
    void Insert(const Entry& entry);
    void StopIndexReader();
    static void* ReadIndex(void* cache);
    std::string m_Name;
    // Signed 32-bit seconds, as the stored form widens them.
    int64_t m_ExpirationTime = 2147483647;
    std::atomic<bool> m_IndexReady{true};
    Thread m_IndexReader;
    int64_t m_UsedBytes = 0;
    int64_t m_MaximumBytes;
    std::vector<Entry> m_Entries; // oldest first
    std::vector<std::string> m_InUse;
    mutable Mutex m_Mutex;
};

class CachingManager
{
public:
    // The "Shared" cache without size limit, its index read; then the
    // temporary folder is cleaned.
    CachingManager();
    ~CachingManager();
    DownloadCache& GetCurrentCache() { return *m_Current; }
    // Replaces the current cache (its reader stopped) with the named one,
    // whose index is read on its own thread.
    void SetCurrentCache(const std::string& name, int64_t maximumBytes);
    // Tests start over with an empty "Shared" cache of the given size whose
    // index is not read.
    void ResetCurrentCache(int64_t maximumBytes);

private:
    DownloadCache* m_Current;
};

CachingManager& GetCachingManager();

// <library>/OrvexCache, or empty without a data root.
std::string GetDownloadCacheRootPath();
// Bytes of the regular files below the folder; links are not followed.
uint64_t DirectorySize(const std::string& folder);
// Deletes the folder and what is in it; a link is removed, never followed.
bool DeleteFolderTree(const std::string& path);
// Deletes every item under the root's "Temp" except folders whose "__lock"
// file someone holds locked.
void CleanTempFolder();

// 150 days: entries last used longer ago are deleted while indexing.
constexpr int64_t kDownloadCacheExpirationDelay = 12960000;
// The number after the folder name's last at sign, else 0.
int EntryVersionOfFolder(const std::string& folder);
// "__info" of an entry: -1, the time of last use, the file count and names.
// False unless every part asked for was read.
bool ReadEntryInfo(const std::string& folder, int64_t* time, std::vector<std::string>* names);
bool ParseEntryInfo(const std::string& text, int64_t* time, std::vector<std::string>* names);
uint64_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time);
// The cache's own "__info": expiration, 1, the oldest entry's time.
bool ParseCacheInfo(const std::string& text, int64_t* expiration, int64_t* oldest);
bool ReadCacheInfo(const std::string& cacheFolder, int64_t* expiration, int64_t* oldest);
