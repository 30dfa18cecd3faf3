#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/MemoryFileSystem.h"

#include <cstring>

bool FileEnumerationEntry::SetPath(const char* text, size_t length)
{
    // A cut path names another file; refuse it instead.
    if (length > kMaxPathLength || std::memchr(text, '\0', length) != nullptr)
    {
        path[0] = '\0';
        return false;
    }
    std::memcpy(path, text, length);
    path[length] = '\0';
    return true;
}

void FileSystemHandler::InitEntry(FileSystemEntry& entry)
{
    entry.SetHandlers(this, this);
}

DateTime FileSystemHandler::GetModificationTime(const FileSystemEntry&)
{
    DateTime time;
    time.Clear();
    return time;
}

bool FileSystemHandler::DeleteRecursive(FileSystemEntry& entry)
{
    Delete(entry, true);
    return true;
}

const char* GetLastPathComponentOf(const char* path)
{
    if (const char* slash = std::strrchr(path, '/'))
        return slash + 1;
    if (const char* backslash = std::strrchr(path, '\\'))
        return backslash + 1;
    return path;
}

FileSystemEntry::FileSystemEntry()
{
    Reset();
}

FileSystemEntry::FileSystemEntry(const char* path)
{
    Reset();
    Set(path);
}

FileSystemEntry::FileSystemEntry(const std::string& path)
{
    Reset();
    Set(path);
}

FileSystemEntry::FileSystemEntry(const FileSystemEntry& other)
{
    Reset();
    CopyFrom(other);
}

FileSystemEntry& FileSystemEntry::operator=(const FileSystemEntry& other)
{
    if (this != &other)
    {
        if (FileSystemHandler* handler = GetHandler())
            handler->ReleaseEntry(*this);
        Reset();
        CopyFrom(other);
    }
    return *this;
}

FileSystemEntry::~FileSystemEntry()
{
    if (FileSystemHandler* handler = GetHandler())
        handler->ReleaseEntry(*this);
}

void FileSystemEntry::Reset()
{
    m_Path[0] = '\0';
    m_Handler = nullptr;
    m_AccessorHandler = nullptr;
    m_FileHandle = nullptr;
    m_StreamPosition = kUnknownStreamPosition;
    m_ErrorCode = kFileErrorNone;
    m_Generation = 0;
}

void FileSystemEntry::CopyFrom(const FileSystemEntry& other)
{
    std::memcpy(m_Path, other.m_Path, sizeof(m_Path));
    m_Path[sizeof(m_Path) - 1] = '\0';
    // A copy of a stale entry is as unbound as the original.
    m_Handler = other.GetHandler();
    m_AccessorHandler = other.GetAccessorHandler();
    m_Generation = other.m_Generation;
    m_FileHandle = nullptr;
    m_StreamPosition = kUnknownStreamPosition;
    m_ErrorCode = kFileErrorNone;
    if (m_Handler != nullptr)
        m_Handler->InitEntry(*this);
}

void FileSystemEntry::Set(const char* path)
{
    Set(path, path != nullptr ? std::strlen(path) : 0);
}

void FileSystemEntry::Set(const char* path, size_t length)
{
    if (FileSystemHandler* handler = GetHandler())
        handler->ReleaseEntry(*this);
    Reset();
    if (path == nullptr)
        path = "";
    // Cutting the path would name another file (and a recursive delete could
    // then destroy the wrong data), so such a path binds nothing.
    if (length > kMaxPathLength || std::memchr(path, '\0', length) != nullptr)
    {
        m_ErrorCode = kFileErrorOther;
        return;
    }
    std::memcpy(m_Path, path, length);
    m_Path[length] = '\0';
    for (size_t i = 0; i < length; ++i)
    {
        if (m_Path[i] == '\\')
            m_Path[i] = '/';
    }
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem == nullptr)
        return;
    if (FileSystemHandler* handler = fileSystem->GetHandlerForPath(m_Path))
        handler->InitEntry(*this);
}

bool FileSystemEntry::CreateDirectory()
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->CreateDirectory(*this);
}

bool FileSystemEntry::IsDirectory() const
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->IsDirectory(*this);
}

bool FileSystemEntry::Exists() const
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->Exists(*this);
}

bool FileSystemEntry::IsExistingDirectory() const
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->IsDirectory(*this) && handler->Exists(*this);
}

bool FileSystemEntry::IsFileLocked() const
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->IsFileLocked(*this);
}

bool FileSystemEntry::SetFileFlags(uint32_t mask, uint32_t flags)
{
    FileSystemHandler* handler = GetHandler();
    return handler != nullptr && handler->SetFileFlags(*this, mask, flags);
}

uint64_t FileSystemEntry::GetLength() const
{
    FileAccessorHandler* handler = GetAccessorHandler();
    return handler != nullptr ? handler->GetLength(*this) : 0;
}

bool FileSystemEntry::Delete(bool recursive)
{
    FileSystemHandler* handler = GetHandler();
    if (handler == nullptr)
        return false;
    const bool deleted = handler->Delete(*this, recursive);
    // The memory handler leaves the list once it is empty again.
    FileSystem* fileSystem = GetFileSystemPointer();
    if (fileSystem != nullptr && handler == fileSystem->GetMemoryFileSystem() &&
        fileSystem->GetMemoryFileSystem()->HoldsOnlyRoot())
        fileSystem->UnmountHandler(handler);
    return deleted;
}
