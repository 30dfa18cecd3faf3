#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <atomic>
#include <cstring>
#include <vector>

// Registration may happen on a download's thread while the main thread
// resolves paths, so the list has a lock of its own.
class FileSystemHandlerList
{
public:
    FileSystemHandlerList() : m_Handlers(kMemFile) {}

    mutable Mutex mutex;
    dynamic_array<FileSystemHandler*> m_Handlers;
};

namespace
{
FileSystem* s_FileSystem = nullptr;
// Raised by every destruction; entries bound before it stop using the
// freed handlers.
std::atomic<uint64_t> s_FileSystemGeneration{1};

// The current folder; guarded because worker threads resolve paths too.
Mutex& CurrentDirectoryMutex()
{
    static Mutex mutex;
    return mutex;
}
char s_CurrentDirectory[kFileSystemPathBufferSize] = "";

// The file system keeps its place in the start-up table, but the player
// creates and destroys it itself, around the table's passes.
void FileSystemStartupStep(void*) {}
StartupCallbackRegistration s_FileSystemStartup(&FileSystemStartupStep, &FileSystemStartupStep, 0);
} // namespace

FileSystem::FileSystem()
    : m_Local(ORVEX_NEW(kMemFile, LocalFileSystemiPhone)), m_Memory(ORVEX_NEW(kMemFile, MemoryFileSystem, "mem:/")),
      m_Handlers(ORVEX_NEW(kMemFile, FileSystemHandlerList))
{
}

FileSystem::~FileSystem()
{
    // Registered handlers owned by others are left alone.
    ORVEX_DELETE(kMemFile, m_Handlers);
    ORVEX_DELETE(kMemFile, m_Memory);
    ORVEX_DELETE(kMemFile, m_Local);
}

void FileSystem::MountHandler(FileSystemHandler* handler)
{
    if (handler == nullptr)
        return;
    MutexAutoLock lock(m_Handlers->mutex);
    m_Handlers->m_Handlers.push_back(handler);
}

void FileSystem::UnmountHandler(FileSystemHandler* handler)
{
    MutexAutoLock lock(m_Handlers->mutex);
    dynamic_array<FileSystemHandler*>& handlers = m_Handlers->m_Handlers;
    for (uint32_t i = handlers.size(); i-- > 0;)
    {
        if (handlers[i] == handler)
            handlers.erase(handlers.begin() + i);
    }
}

MemoryFileSystem* FileSystem::MountMemoryFileSystem()
{
    MutexAutoLock lock(m_Handlers->mutex);
    if (!IsMounted(m_Memory))
        m_Handlers->m_Handlers.push_back(m_Memory);
    return m_Memory;
}

bool FileSystem::IsMounted(const FileSystemHandler* handler) const
{
    MutexAutoLock lock(m_Handlers->mutex);
    for (FileSystemHandler* mounted : m_Handlers->m_Handlers)
    {
        if (mounted == handler)
            return true;
    }
    return false;
}

FileSystemHandler* FileSystem::GetHandlerForPath(const char* path) const
{
    // The handlers read the path without a check.
    ORVEX_ASSERT(path != nullptr);
    MutexAutoLock lock(m_Handlers->mutex);
    const dynamic_array<FileSystemHandler*>& handlers = m_Handlers->m_Handlers;
    for (uint32_t i = handlers.size(); i-- > 0;)
    {
        if (handlers[i]->CanHandlePath(path))
            return handlers[i];
    }
    return m_Local;
}

bool FileSystem::AnyMountedHandlerCallsAbsolute(const char* path) const
{
    MutexAutoLock lock(m_Handlers->mutex);
    const dynamic_array<FileSystemHandler*>& handlers = m_Handlers->m_Handlers;
    for (uint32_t i = handlers.size(); i-- > 0;)
    {
        if (handlers[i]->IsAbsolutePath(path))
            return true;
    }
    return false;
}

bool FileSystem::IsAbsolutePath(const char* path) const
{
    ORVEX_ASSERT(path != nullptr);
    return AnyMountedHandlerCallsAbsolute(path) || m_Local->IsAbsolutePath(path);
}

std::string FileSystem::ToAbsolutePath(const char* path) const
{
    ORVEX_ASSERT(path != nullptr);
    return AnyMountedHandlerCallsAbsolute(path) ? std::string(path) : m_Local->ToAbsolutePath(path);
}

std::string FileSystem::GetApplicationContentsPath() const
{
    return m_Local->GetApplicationContentsPath();
}

bool FileSystem::Enumerate(const char* path, FileEntryList& list, bool recursive, uint32_t filter) const
{
    FileSystemEntry entry(path);
    return entry.GetHandler() != nullptr && entry.GetHandler()->Enumerate(entry, list, recursive, nullptr, filter);
}

bool FileSystem::DeletePath(const char* path, bool recursive) const
{
    FileSystemEntry entry(path);
    return entry.Delete(recursive);
}

bool FileSystem::CreateDirectoryRecursive(const char* path) const
{
    if (IsAbsolutePath(path))
    {
        FileSystemEntry whole(path);
        if (whole.CreateDirectory())
            return true;
    }
    std::vector<std::string> components;
    SplitString(path, std::strlen(path), '/', components);
    std::string prefix = IsAbsolutePath(path) ? "/" : "";
    for (const std::string& component : components)
    {
        if (!prefix.empty() && prefix.back() != '/')
            prefix += '/';
        prefix += component;
        // Folders that exist already fail here; that is fine.
        FileSystemEntry level(prefix);
        level.CreateDirectory();
    }
    return true;
}

void CreateFileSystem()
{
    if (s_FileSystem == nullptr)
        s_FileSystem = ORVEX_NEW(kMemFile, FileSystem);
}

uint64_t FileSystemEntry::CurrentFileSystemGeneration()
{
    return s_FileSystemGeneration.load(std::memory_order_acquire);
}

void DestroyFileSystem()
{
    FileSystem* fileSystem = s_FileSystem;
    s_FileSystem = nullptr;
    if (fileSystem != nullptr)
        s_FileSystemGeneration.fetch_add(1, std::memory_order_acq_rel);
    ORVEX_DELETE(kMemFile, fileSystem);
}

FileSystem* GetFileSystemPointer()
{
    return s_FileSystem;
}

FileSystem& GetFileSystem()
{
    return *s_FileSystem;
}

std::string GetCurrentDirectory()
{
    MutexAutoLock lock(CurrentDirectoryMutex());
    return s_CurrentDirectory;
}

std::string SetCurrentDirectory(const std::string& path)
{
    MutexAutoLock lock(CurrentDirectoryMutex());
    std::string previous = s_CurrentDirectory;
    // A cut folder would make every relative path name another file.
    if (path.size() > kMaxPathLength || path.find('\0') != std::string::npos)
        return previous;
    std::memcpy(s_CurrentDirectory, path.c_str(), path.size() + 1);
    return previous;
}

bool CreateDirectoryAtPath(const char* path)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
        return false;
    const std::string absolute = fileSystem->ResolvePath(path);
    FileSystemEntry entry(absolute);
    if (entry.Exists())
        return entry.IsDirectory();
    if (entry.CreateDirectory())
        return true;
    PrintConsole("CreateDirectory '%s' failed: %s\n", absolute.c_str(),
                 fileSystem->GetLocalHandler()->GetLastErrorText().c_str());
    return false;
}

uint64_t GetFileLength(const char* path)
{
    FileSystemEntry entry(path);
    return entry.GetLength();
}

bool SetFileFlags(const char* path, uint32_t mask, uint32_t flags)
{
    FileSystemEntry entry(path);
    return entry.SetFileFlags(mask, flags);
}

bool IsFileLocked(const char* path)
{
    FileSystemEntry entry(path);
    return entry.IsFileLocked();
}

bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t length)
{
    FileAccessor accessor;
    if (!accessor.Open(path, kFileRead))
        return false;
    uint64_t bytesRead = 0;
    const bool read = accessor.ReadAt(offset, length, buffer, &bytesRead);
    accessor.Close();
    return read;
}
