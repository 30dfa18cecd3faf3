#pragma once
// The process's file system: the local handler as catch-all, the memory
// handler, and the handlers registered on top (newest first).
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"

#include <cstdint>
#include <string>

class LocalFileSystemHandler;
class MemoryFileSystem;
class FileSystemHandlerList;

class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Null is ignored; the handler is consulted before every earlier one.
    void MountHandler(FileSystemHandler* handler);
    // Removes every occurrence.
    void UnmountHandler(FileSystemHandler* handler);
    // Registers the memory handler unless it already is; returns it.
    MemoryFileSystem* MountMemoryFileSystem();
    bool IsMounted(const FileSystemHandler* handler) const;

    // The newest registered handler that claims the path, else the local one.
    FileSystemHandler* GetHandlerForPath(const char* path) const;
    std::string ToAbsolutePath(const char* path) const;
    bool IsAbsolutePath(const char* path) const;
    std::string ResolvePath(const char* path) const { return ToAbsolutePath(path); }

    LocalFileSystemHandler* GetLocalHandler() const { return m_Local; }
    MemoryFileSystem* GetMemoryFileSystem() const { return m_Memory; }
    std::string GetApplicationContentsPath() const;

    bool Enumerate(const char* path, FileEntryList& list, bool recursive, uint32_t filter) const;
    bool DeletePath(const char* path, bool recursive) const;
    // Creates each missing level, ignoring failures; always true.
    bool CreateDirectoryRecursive(const char* path) const;

private:
    bool AnyMountedHandlerCallsAbsolute(const char* path) const;

    LocalFileSystemHandler* m_Local;
    MemoryFileSystem* m_Memory;
    FileSystemHandlerList* m_Handlers;
};

// Created by the player's one-time start-up, destroyed by its clean-up.
void CreateFileSystem();
void DestroyFileSystem();
// Null before CreateFileSystem and after DestroyFileSystem.
FileSystem* GetFileSystemPointer();
FileSystem& GetFileSystem();

// The process-wide current folder, against which relative local paths
// resolve. SetCurrentDirectory answers the previous text; a text of 1040
// characters or more is refused and the folder stays as it was.
std::string GetCurrentDirectory();
std::string SetCurrentDirectory(const std::string& path);

// One-call entry points, each over a temporary entry.
bool CreateDirectoryAtPath(const char* path);
uint64_t GetFileLength(const char* path);
bool SetFileFlags(const char* path, uint32_t mask, uint32_t flags);
bool IsFileLocked(const char* path);
bool ReadFromFile(const char* path, void* buffer, uint64_t offset, uint64_t length);
