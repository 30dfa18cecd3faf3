/*
 * Keeps finished downloads as folders on disk, together with an in-memory list of them sorted by
 * time of last use and a running total of their bytes. Opening a cache starts a thread that scans
 * its folder, drops expired entries and adds the rest to the list, while downloads may already be
 * adding theirs; the mutex orders these changes. When room is needed, entries are deleted from the
 * old end of the list. Small text files named "__info" carry the times from one run to the next.
 * One manager, made on first use, owns the current cache.
 */
#include "Runtime/FilesThreadsJobs/WebStreams/DownloadCache.h"

#include "Platform/OS/DataRoot.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileUtilities.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Utilities/GUID.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/Platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

std::string GetDownloadCacheRootPath()
{
    const std::string root = PlatformGetDataRoot();
    // The empty result is passed on: the functions here that build on this path test for it and
    // give up before touching the disk.
    if (root.empty())
        return std::string();
    return AppendPathName(AppendPathName(root, "Library"), "OrvexCache");
}

// Adds up sizes by recursion: a file of 100 bytes beside a sub-folder holding one of 50 gives 150.
// Folders add nothing for themselves, and one that cannot be opened counts as 0.
uint64_t DirectorySize(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return 0;
    uint64_t total = 0;
    while (const dirent* item = ::readdir(listing))
    {
        const std::string name = item->d_name;
        // Without this test "." would make the function call itself on the same folder again and
        // again.
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        // lstat: a link counts as itself, never as what it points to.
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            total += DirectorySize(path);
        else if (S_ISREG(info.st_mode))
            total += uint64_t(info.st_size);
    }
    ::closedir(listing);
    return total;
}

// Works depth first, since a folder can only be removed once it is empty. A path that does not
// exist gives false, just like a failed deletion.
bool DeleteFolderTree(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    // lstat describes a link itself, so a link to a folder is not a directory here and is
    // unlinked, leaving its target alone.
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0;
    if (DIR* listing = ::opendir(path.c_str()))
    {
        while (const dirent* item = ::readdir(listing))
        {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                DeleteFolderTree(path + "/" + name);
        }
        ::closedir(listing);
    }
    // The results of the recursive calls are not looked at: a child that could not be deleted
    // keeps the folder non-empty, so rmdir fails and the failure still reaches the caller.
    return ::rmdir(path.c_str()) == 0;
}

void CleanTempFolder()
{
    const std::string root = GetDownloadCacheRootPath();
    if (root.empty())
        return;
    const std::string temp = AppendPathName(root, "Temp");
    DIR* listing = ::opendir(temp.c_str());
    if (listing == nullptr)
        return;
    // The paths are collected first, so nothing is deleted from the folder while it is being
    // listed.
    std::vector<std::string> items;
    while (const dirent* item = ::readdir(listing))
    {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            items.push_back(AppendPathName(temp, name));
    }
    ::closedir(listing);
    for (const std::string& item : items)
    {
        // Kept only while its owner holds the folder's lock file.
        const bool locked = IsFileCreated(AppendPathName(item, "__lock")) && IsFileLocked(item.c_str());
        if (!locked)
            DeleteFolderTree(item);
    }
}

// Touches no disk: the ready flag starts out true and the list empty until Open is called.
DownloadCache::DownloadCache(const std::string& name, int64_t maximumBytes) : m_Name(name), m_MaximumBytes(maximumBytes)
{
    m_IndexReader.SetName("ReadCacheIndex");
}

DownloadCache::~DownloadCache()
{
    // The reader works through a plain pointer to this object, so it has to be gone before the
    // members are destroyed.
    StopIndexReader();
}

// The flag is set before the wait; the other way round the wait would last for the whole scan.
// Afterwards IsIndexReady reports true even though the scan may have been cut short.
void DownloadCache::StopIndexReader()
{
    // The ready flag also stops the reader at its next item.
    m_IndexReady.store(true, std::memory_order_release);
    // A reader that has already finished must still be joined.
    m_IndexReader.WaitForExit(true);
}

void DownloadCache::Open(const std::string& path, bool readIndex)
{
    // The old reader uses m_Name and fills m_Entries, so it must have ended before either is
    // changed.
    StopIndexReader();
    m_Name = path;
    m_ExpirationTime = int64_t(std::time(nullptr)) + kDownloadCacheExpirationDelay;
    int64_t stored = 0;
    // The default set above stands unless the whole file parses: ParseCacheInfo may fill in stored
    // and still return false.
    if (ReadCacheInfo(GetCachePath(std::string(), false), &stored, nullptr))
        m_ExpirationTime = int64_t(int32_t(stored));
    // The list and the byte total are left as they are on this path, which suits a newly made
    // cache where both are empty.
    if (!readIndex)
    {
        m_IndexReady.store(true, std::memory_order_release);
        return;
    }
    // Must come before Run, because the reader takes a true flag as the order to stop.
    m_IndexReady.store(false, std::memory_order_release);
    {
        MutexAutoLock lock(m_Mutex);
        m_UsedBytes = 0;
        m_Entries.clear();
    }
    m_IndexReader.Run(&DownloadCache::ReadIndex, this);
}

// Thread body. It lists the folder once, adds the sub-folders one by one, then rewrites the
// cache's "__info" and sets the ready flag. Entries are added under the lock one at a time, so
// other threads can use the cache between them.
void* DownloadCache::ReadIndex(void* userData)
{
    DownloadCache& cache = *static_cast<DownloadCache*>(userData);
    const std::string folder = cache.GetCachePath(std::string(), false);
    std::vector<std::string> items;
    if (DIR* listing = folder.empty() ? nullptr : ::opendir(folder.c_str()))
    {
        while (const dirent* item = ::readdir(listing))
        {
            const std::string name = item->d_name;
            if (name != "." && name != "..")
                items.push_back(name);
        }
        ::closedir(listing);
    }
    // Insert places equal times in order of arrival, so sorting makes entries with the same time
    // come out in name order, whatever order readdir gives.
    std::sort(items.begin(), items.end());
    const int64_t now = int64_t(std::time(nullptr));
    for (const std::string& name : items)
    {
        // Checked before each item, as measuring a folder can take long. A stopped reader leaves
        // without writing "__info", whose oldest time would come from a partial list.
        if (cache.m_IndexReady.load(std::memory_order_acquire) || cache.m_IndexReader.IsQuitSignaled())
            return nullptr;
        const std::string path = AppendPathName(folder, name);
        struct stat info;
        // Only real directories are entries, which also passes over the cache's own "__info" file.
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            cache.AddEntry(path, DirectorySize(path), now);
    }
    // Written before the flag is set, so a thread that sees the flag set by this scan comes after
    // the attempt to write the file.
    cache.WriteInfo(false);
    cache.m_IndexReady.store(true, std::memory_order_release);
    return nullptr;
}

// Unlike StopIndexReader this leaves the ready flag alone, so the reader gets through its whole
// list.
void DownloadCache::WaitForIndex()
{
    if (m_IndexReader.IsRunning())
        m_IndexReader.WaitForExit(false);
}

bool DownloadCache::WriteInfo(bool refreshExpiration)
{
    const std::string folder = GetCachePath(std::string(), false);
    // The cache folder is not created here; without it there is nothing to describe and the result
    // is false.
    if (folder.empty() || !IsDirectoryCreated(folder))
        return false;
    // Held until the file is written, so two callers cannot write it at the same time and the
    // oldest time matches the list.
    MutexAutoLock lock(m_Mutex);
    if (refreshExpiration)
        m_ExpirationTime = int64_t(std::time(nullptr)) + kDownloadCacheExpirationDelay;
    // The entries' order is by last use: the first is the oldest.
    const int64_t oldest = m_Entries.empty() ? 0 : m_Entries.front().time;
    // Two numbers of up to 20 digits, the 1 and three line ends take 44 characters plus the
    // terminator.
    char text[96];
    std::snprintf(text, sizeof(text), "%llu\n%d\n%llu\n",
                  static_cast<unsigned long long>(int64_t(int32_t(m_ExpirationTime))), 1,
                  static_cast<unsigned long long>(int64_t(int32_t(oldest))));
    const std::string path = AppendPathName(folder, "__info");
    if (!WriteBytesToFile(text, std::strlen(text), path))
        return false;
    SetFileFlags(path.c_str(), 10, 10);
    return true;
}

// Sources that differ only before their last path component share a folder name if the version is
// equal too.
std::string DownloadCache::GetCachedFolderName(const std::string& sourceName, const Hash128& version) const
{
    std::string text = GetLastPathNameComponent(sourceName);
    // Without a "?" find returns npos and the whole component stays; "a.bundle?x=1" becomes
    // "a.bundle".
    text = text.substr(0, text.find('?'));
    if (!(version == Hash128()))
    {
        static const char kDigits[] = "0123456789abcdef";
        for (uint8_t byte : version.hashData.bytes)
        {
            // High nibble first: the byte 0x4f adds "4f".
            text += kDigits[byte >> 4];
            text += kDigits[byte & 15];
        }
    }
    // The digest has a fixed length and only hexadecimal digits, so the characters of the source
    // name cannot affect the path.
    return Sha1HexString(text.data(), text.size());
}

std::string DownloadCache::GetCachePath(const std::string& name, bool create) const
{
    const std::string root = GetDownloadCacheRootPath();
    if (root.empty())
        return std::string();
    const std::string path =
        name.empty() ? AppendPathName(root, m_Name) : AppendPathName(AppendPathName(root, m_Name), name);
    // Without create the disk is not consulted, so a returned path says nothing about whether the
    // folder exists.
    if (create && !CreateFolderWithParents(path, 0755))
        return std::string();
    return path;
}

std::string DownloadCache::GetTempFolder() const
{
    const std::string root = GetDownloadCacheRootPath();
    if (root.empty())
        return std::string();
    GUID guid;
    GenerateGUID(guid);
    // Each word most significant digit first.
    char name[33];
    // Four words of eight digits make 32 characters, and the terminator fills the 33rd.
    std::snprintf(name, sizeof(name), "%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    return AppendPathName(AppendPathName(root, "Temp"), name);
}

uint64_t DownloadCache::WriteInfoFile(const std::string& folder, const std::vector<std::string>& names) const
{
    return WriteEntryInfo(folder, names, int64_t(std::time(nullptr)));
}

// For the names "a" and "b" at time 1700000000 the lines are -1, 1700000000, 2, a and b, and the
// result is 20 bytes. The text is never empty, so a result of 0 can only mean that writing failed.
uint64_t WriteEntryInfo(const std::string& folder, const std::vector<std::string>& names, int64_t time)
{
    std::string text =
        "-1\n" + std::to_string(static_cast<long long>(time)) + "\n" + std::to_string(names.size()) + "\n";
    for (const std::string& name : names)
        text += name + "\n";
    const std::string path = AppendPathName(folder, "__info");
    if (!WriteBytesToFile(text.data(), text.size(), path))
        return 0;
    SetFileFlags(path.c_str(), 10, 10);
    return text.size();
}

namespace
{
// Splits at line feeds and drops empty lines, so "a", a blank line and "b" give two lines. A last
// line without a line feed is kept.
std::vector<std::string> NonEmptyLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Decimal with an optional sign; anything else reads as 0, like atoll.
int64_t NumberOf(const std::string& line)
{
    // Values beyond 64 bits are clamped to the nearest limit by strtoll.
    return int64_t(std::strtoll(line.c_str(), nullptr, 10));
}
} // namespace

bool ParseEntryInfo(const std::string& text, int64_t* time, std::vector<std::string>* names)
{
    const std::vector<std::string> lines = NonEmptyLines(text);
    // The negative first line marks the information of an entry; a text that starts with 0 or more
    // is refused.
    if (lines.empty() || NumberOf(lines[0]) >= 0 || lines.size() < 2)
        return false;
    // Filled in before the later checks, so time can be set although the result is false. AddEntry
    // resets it for that reason.
    if (time != nullptr)
        *time = NumberOf(lines[1]);
    if (lines.size() < 3)
        return false;
    if (names == nullptr)
        return true;
    // The count is outside input: the list only ever holds the lines there are.
    const int64_t count = NumberOf(lines[2]);
    if (lines.size() < 4)
        return false;
    names->clear();
    if (count < 1)
        return true;
    const size_t available = lines.size() - 3;
    for (size_t i = 0; i < available && int64_t(i) < count; ++i)
        names->push_back(lines[3 + i]);
    // With a count of 3 and only two name lines, both names are stored but the result is false.
    return int64_t(available) >= count;
}

bool ReadEntryInfo(const std::string& folder, int64_t* time, std::vector<std::string>* names)
{
    std::string text;
    if (!ReadStringFromFile(text, AppendPathName(folder, "__info")))
        return false;
    return ParseEntryInfo(text, time, names);
}

bool ReadCacheInfo(const std::string& cacheFolder, int64_t* expiration, int64_t* oldest)
{
    std::string text;
    if (cacheFolder.empty() || !ReadStringFromFile(text, AppendPathName(cacheFolder, "__info")))
        return false;
    return ParseCacheInfo(text, expiration, oldest);
}

// A text of one line is accepted and gives only the expiration, with oldest left untouched. Longer
// texts need a positive second line and a third one. As in ParseEntryInfo, an output may be set
// before a later check fails.
bool ParseCacheInfo(const std::string& text, int64_t* expiration, int64_t* oldest)
{
    const std::vector<std::string> lines = NonEmptyLines(text);
    if (lines.empty())
        return false;
    if (expiration != nullptr)
        *expiration = NumberOf(lines[0]);
    if (lines.size() < 2)
        return true;
    if (NumberOf(lines[1]) <= 0)
        return false;
    if (lines.size() < 3)
        return false;
    if (oldest != nullptr)
        *oldest = NumberOf(lines[2]);
    return true;
}

// "abc@12" gives 12 and "a@1@7" gives 7. Names from GetCachedFolderName are hexadecimal digits
// without an at sign, so those entries get 0.
int EntryVersionOfFolder(const std::string& folder)
{
    const std::string name = GetLastPathNameComponent(folder);
    const size_t at = name.rfind('@');
    if (at == std::string::npos)
        return 0;
    return int(std::strtol(name.c_str() + at + 1, nullptr, 10));
}

bool DownloadCache::MoveIntoPlace(const std::string& from, const std::string& to) const
{
    // Within one file system rename is a single step, so the entry appears under its final name
    // complete or not at all. It fails when the target is a folder with content, so callers clear
    // the old entry first.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return false;
    SetFileFlags(to.c_str(), 1, 0);
    return true;
}

// With a maximum of 100, 90 used and 20 asked for, the room is 10; deleting an oldest entry of 15
// bytes makes it 25 and the loop ends with true.
bool DownloadCache::FreeSpace(uint64_t bytes)
{
    MutexAutoLock lock(m_Mutex);
    // A negative room is tested first because the cast to unsigned would turn it into a huge one.
    // The index is not advanced here: after an erase the next entry already sits at i.
    for (size_t i = 0;
         i < m_Entries.size() && (m_MaximumBytes - m_UsedBytes < 0 || uint64_t(m_MaximumBytes - m_UsedBytes) < bytes);)
    {
        const Entry& entry = m_Entries[i];
        const bool inUse = std::find(m_InUse.begin(), m_InUse.end(), entry.folder) != m_InUse.end();
        // An entry that is in use, locked or could not be deleted keeps its place and its bytes in
        // the total, and the search goes on with the next newer one.
        if (inUse || IsFileLocked(entry.folder.c_str()) || !DeleteFolderTree(entry.folder))
        {
            ++i;
            continue;
        }
        // Must precede the erase, after which the reference would no longer mean this entry.
        m_UsedBytes -= int64_t(entry.bytes);
        m_Entries.erase(m_Entries.begin() + long(i));
    }
    return m_MaximumBytes - m_UsedBytes >= 0 && uint64_t(m_MaximumBytes - m_UsedBytes) >= bytes;
}

// Expects the caller to hold m_Mutex and leaves the byte total to it. Into times 10, 20, 20, 30 a
// new 20 goes just before the 30.
void DownloadCache::Insert(const Entry& entry)
{
    // After every entry of an equal or earlier time.
    auto at = std::upper_bound(m_Entries.begin(), m_Entries.end(), entry.time,
                               [](int64_t time, const Entry& other) { return time < other.time; });
    m_Entries.insert(at, entry);
}

void DownloadCache::AddCachedFolder(const std::string& folder, uint64_t bytes)
{
    MutexAutoLock lock(m_Mutex);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].folder == folder)
        {
            // The old size leaves the total before the new one is added, so replacing 100 bytes by
            // 150 raises it by 50.
            m_UsedBytes -= int64_t(m_Entries[i].bytes);
            m_Entries.erase(m_Entries.begin() + long(i));
            break;
        }
    }
    m_UsedBytes += int64_t(bytes);
    Insert(Entry{folder, bytes, EntryVersionOfFolder(folder), int64_t(std::time(nullptr))});
}

void DownloadCache::AddEntry(const std::string& folder, uint64_t bytes, int64_t now)
{
    int64_t time = 0;
    if (!ReadEntryInfo(folder, &time, nullptr))
        time = 0;
    // With now at 20000000 the limit is 7040000: a time of 7039999 is deleted, 7040000 is kept. An
    // unreadable entry has time 0, is not treated as expired, and sorts to the front where
    // FreeSpace tries it first.
    if (time >= 1 && time < now - kDownloadCacheExpirationDelay)
    {
        DeleteFolderTree(folder);
        return;
    }
    MutexAutoLock lock(m_Mutex);
    // An entry that is already listed wins.
    for (const Entry& known : m_Entries)
        if (known.folder == folder)
            return;
    m_UsedBytes += int64_t(bytes);
    Insert(Entry{folder, bytes, EntryVersionOfFolder(folder), time});
}

void DownloadCache::TouchEntry(const std::string& folder, int64_t time)
{
    MutexAutoLock lock(m_Mutex);
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].folder != folder)
            continue;
        // Copied out and inserted again, because changing the time in place would break the
        // sorting that Insert relies on. Size and total stay the same; an unknown folder is
        // ignored.
        Entry entry = m_Entries[i];
        m_Entries.erase(m_Entries.begin() + long(i));
        entry.time = time;
        Insert(entry);
        return;
    }
}

std::vector<DownloadCache::IndexEntry> DownloadCache::GetIndex() const
{
    MutexAutoLock lock(m_Mutex);
    // Returns a copy made under the lock, so the caller can walk it while the reader goes on
    // adding.
    return m_Entries;
}

void DownloadCache::MarkFolderUsed(const std::string& folder)
{
    MutexAutoLock lock(m_Mutex);
    // Added once per call even if already present, so a folder used twice needs two calls of
    // MarkFolderUnused before it may be deleted.
    m_InUse.push_back(folder);
}

void DownloadCache::MarkFolderUnused(const std::string& folder)
{
    MutexAutoLock lock(m_Mutex);
    auto found = std::find(m_InUse.begin(), m_InUse.end(), folder);
    if (found != m_InUse.end())
        m_InUse.erase(found);
}

CachingManager::CachingManager() : m_Current(nullptr)
{
    SetCurrentCache("Shared", INT64_MAX);
    CleanTempFolder();
}

void CachingManager::SetCurrentCache(const std::string& name, int64_t maximumBytes)
{
    // The old cache goes first, its destructor waiting for its reader. References obtained earlier
    // from GetCurrentCache are invalid afterwards.
    if (m_Current != nullptr)
        ORVEX_DELETE(kMemFile, m_Current);
    m_Current = ORVEX_NEW(kMemFile, DownloadCache, name, maximumBytes);
    m_Current->Open(name, true);
}

CachingManager::~CachingManager()
{
    ORVEX_DELETE(kMemFile, m_Current);
}

void CachingManager::ResetCurrentCache(int64_t maximumBytes)
{
    // Relies on the constructor having set a cache already.
    ORVEX_DELETE(kMemFile, m_Current);
    m_Current = ORVEX_NEW(kMemFile, DownloadCache, "Shared", maximumBytes);
    m_Current->Open("Shared", false);
}

namespace
{
CachingManager* g_CachingManager = nullptr;
void DestroyCachingManager(void*)
{
    ORVEX_DELETE(kMemFile, g_CachingManager);
    // Cleared so that a later GetCachingManager would build a new manager instead of returning the
    // deleted one.
    g_CachingManager = nullptr;
}
const int g_CachingManagerCallbacks = RegisterStartupCallbacks(nullptr, &DestroyCachingManager, 0);
} // namespace

// The first call does real work: it builds the manager, which starts the index reader and cleans
// the temporary folder.
CachingManager& GetCachingManager()
{
    (void)g_CachingManagerCallbacks;
    if (g_CachingManager == nullptr)
        g_CachingManager = ORVEX_NEW(kMemFile, CachingManager);
    return *g_CachingManager;
}
