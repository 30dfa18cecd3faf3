#pragma once
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Names one file or folder: its path and the handler that serves it. A value
// type; copies rebind to the same handler but are not open.
class FileSystemEntry
{
public:
    FileSystemEntry();
    explicit FileSystemEntry(const char* path);
    explicit FileSystemEntry(const std::string& path);
    FileSystemEntry(const FileSystemEntry& other);
    FileSystemEntry& operator=(const FileSystemEntry& other);
    ~FileSystemEntry();

    // Resets the entry, stores the path (backslashes become '/') and binds the
    // handler that claims it. A path of 1040 characters or more, or one with
    // a NUL inside, is refused: the entry stays empty and unbound, error 14.
    void Set(const char* path);
    void Set(const char* path, size_t length);
    void Set(const std::string& path) { Set(path.data(), path.size()); }

    const char* GetPath() const { return m_Path; }
    // Null once the file system the entry was bound in is destroyed: its
    // handlers are gone, so the entry is unbound from then on.
    FileSystemHandler* GetHandler() const { return IsBoundToLiveFileSystem() ? m_Handler : nullptr; }
    FileAccessorHandler* GetAccessorHandler() const { return IsBoundToLiveFileSystem() ? m_AccessorHandler : nullptr; }
    void* GetFileHandle() const { return m_FileHandle; }
    int GetErrorCode() const { return m_ErrorCode; }

    // Used by handlers while serving the entry.
    void SetHandlers(FileSystemHandler* handler, FileAccessorHandler* accessorHandler)
    {
        m_Handler = handler;
        m_AccessorHandler = accessorHandler;
        m_Generation = CurrentFileSystemGeneration();
    }
    void SetFileHandle(void* handle)
    {
        m_FileHandle = handle;
        m_StreamPosition = kUnknownStreamPosition;
    }
    // Where the handler last left the handle's stream, when it knows
    // without asking the system (kUnknownStreamPosition otherwise).
    static constexpr uint64_t kUnknownStreamPosition = ~uint64_t(0);
    uint64_t GetKnownStreamPosition() const { return m_StreamPosition; }
    void SetKnownStreamPosition(uint64_t position) { m_StreamPosition = position; }
    void SetErrorCode(int code) { m_ErrorCode = code; }

    // Each answers false or 0 without a handler.
    bool CreateDirectory();
    bool IsDirectory() const;
    bool Exists() const;
    bool IsExistingDirectory() const;
    bool IsFileLocked() const;
    bool SetFileFlags(uint32_t mask, uint32_t flags);
    uint64_t GetLength() const;
    // Unregisters the memory handler once it holds nothing but its root.
    bool Delete(bool recursive);

    // Copy and move between any two handlers. Copy flags: 1 deletes the
    // destination first, 4 succeeds without copying onto an existing
    // destination. Move: with (flags & 3) == 2 an existing destination is set
    // aside as "<destination>.bak" and restored when the move fails.
    static bool Copy(FileSystemEntry& source, FileSystemEntry& destination, int flags);
    static bool Move(FileSystemEntry& source, FileSystemEntry& destination, int flags);
    static bool MoveByCopy(FileSystemEntry& source, FileSystemEntry& destination, int flags);

    bool SameHandlersAs(const FileSystemEntry& other) const
    {
        return GetHandler() == other.GetHandler() && GetAccessorHandler() == other.GetAccessorHandler();
    }

    // Counts the file systems destroyed so far.
    static uint64_t CurrentFileSystemGeneration();

private:
    bool IsBoundToLiveFileSystem() const { return m_Generation == CurrentFileSystemGeneration(); }
    void Reset();
    void CopyFrom(const FileSystemEntry& other);

    char m_Path[kFileSystemPathBufferSize];
    FileSystemHandler* m_Handler;
    FileAccessorHandler* m_AccessorHandler;
    void* m_FileHandle;
    uint64_t m_StreamPosition = kUnknownStreamPosition;
    int m_ErrorCode;
    // The file system generation the handlers belong to.
    uint64_t m_Generation;
};
