#pragma once
// The one virtual interface behind every file access, one handler per kind
// of storage (local, "mem:", archives, ...).
#include "Runtime/FilesThreadsJobs/Utilities/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

class FileSystemEntry;

// Paths hold at most kMaxPathLength characters plus the NUL.
constexpr size_t kFileSystemPathBufferSize = 1040;
constexpr size_t kMaxPathLength = kFileSystemPathBufferSize - 1;

// Error codes left in an entry by the last operation.
enum FileSystemError
{
    kFileErrorNone = 0,
    kFileErrorNotFound = 1,
    kFileErrorAccessDenied = 9,     // also any stream error of the local handler
    kFileErrorDifferentDevice = 10, // or a different handler
    kFileErrorOther = 14,
};

enum FileOpenMode
{
    kFileRead = 0,
    kFileWrite = 1,     // create or truncate
    kFileReadWrite = 2, // create if missing
    kFileAppend = 3,
};

enum FileSeekOrigin
{
    kFileSeekBegin = 1,
    kFileSeekCurrent = 2,
    kFileSeekEnd = 3,
};

// Filter bits of Enumerate.
enum FileEnumerationFilter
{
    kFileFilterHiddenFiles = 0x2,
    kFileFilterHiddenFolders = 0x4,
    kFileFilterFiles = 0x8,
    kFileFilterFolders = 0x10,
    kFileFilterDotNames = 0x20,
};

// One listed item: its full path, time and kind.
struct FileEnumerationEntry
{
    char path[kFileSystemPathBufferSize];
    DateTime modificationTime;
    uint8_t isFolder;
    uint8_t isSymbolicLink;
    uint8_t isHidden;

    // False, with the path left empty, when the text does not fit.
    bool SetPath(const char* text, size_t length);
};

template <class T, size_t Alignment> class dynamic_array;
// Listings live under the "DynamicArray" label.
using FileEntryList = dynamic_array<FileEnumerationEntry, alignof(FileEnumerationEntry)>;

// Two 64-bit words answered by one of the reserved queries.
struct FileSystemValue128
{
    uint64_t low;
    uint64_t high;
};

// The file-access half: what an open entry is read and written through.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    virtual bool Open(FileSystemEntry& entry, int mode, int flags) = 0;
    virtual bool ReadAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, void* buffer,
                        uint64_t* bytesRead) = 0;
    virtual bool Read(FileSystemEntry& entry, uint64_t length, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileSystemEntry& entry, uint64_t offset, uint64_t length, const void* data,
                         uint64_t* bytesWritten) = 0;
    virtual bool Write(FileSystemEntry& entry, uint64_t length, const void* data, uint64_t* bytesWritten) = 0;
    virtual bool Close(FileSystemEntry& entry) = 0;
    virtual bool Seek(FileSystemEntry& entry, int64_t offset, int origin) = 0;
    virtual int64_t GetPosition(const FileSystemEntry& entry) = 0;
    virtual bool SetLength(FileSystemEntry& entry, uint64_t length) = 0;
    // 0 when unknown.
    virtual uint64_t GetLength(const FileSystemEntry& entry) = 0;
};

// Handlers are created under the "File" label. Where a base answer is given
// here, handlers without their own answer give it.
class FileSystemHandler : public FileAccessorHandler
{
public:
    virtual bool CanHandlePath(const char* path) = 0;
    virtual std::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Binds the entry: its handler and accessor handler become this one.
    virtual void InitEntry(FileSystemEntry& entry);
    virtual void ReleaseEntry(FileSystemEntry&) {}
    virtual const char* GetName() const = 0;
    virtual bool GetParentPath(const char*, std::string&) { return false; }
    // A pointer into path, or null.
    virtual const char* GetLastPathComponent(const char*) { return nullptr; }
    virtual bool IsDirectory(const FileSystemEntry& entry) = 0;
    virtual bool ReservedQuery1(const FileSystemEntry&) { return false; }
    virtual bool IsSymbolicLink(const FileSystemEntry&) { return false; }
    virtual DateTime GetModificationTime(const FileSystemEntry&);
    virtual bool IsFileLocked(const FileSystemEntry&) { return false; }
    virtual bool ReservedQuery2(const FileSystemEntry&) { return false; }
    virtual bool SetFileFlags(FileSystemEntry&, uint32_t /*mask*/, uint32_t /*flags*/) { return false; }
    virtual bool CreateEmptyFile(FileSystemEntry&) { return false; }
    virtual bool CreateDirectory(FileSystemEntry& entry) = 0;
    virtual bool Delete(FileSystemEntry& entry, bool recursive) = 0;
    // Deletes with recursion and answers true whatever happened.
    virtual bool DeleteRecursive(FileSystemEntry& entry);
    virtual bool ResolveSymbolicLink(const FileSystemEntry&, FileSystemEntry& /*target*/) { return false; }
    virtual bool ReservedQuery3(const FileSystemEntry& entry) = 0;
    virtual bool Copy(FileSystemEntry& /*source*/, FileSystemEntry& /*destination*/) { return false; }
    virtual bool Move(FileSystemEntry& /*source*/, FileSystemEntry& /*destination*/) { return false; }
    virtual FileSystemValue128 ReservedQuery4(const FileSystemEntry&) { return FileSystemValue128{0, 0}; }
    virtual bool ReservedQuery5(const FileSystemEntry&, int /*flag*/) { return false; }
    virtual bool Enumerate(const FileSystemEntry& entry, FileEntryList& list, bool recursive, void* reserved,
                           uint32_t filter) = 0;
    virtual bool ReservedQuery6(const FileSystemEntry&) { return false; }
    virtual bool Exists(const FileSystemEntry& entry) = 0;
};

// The text after the last '/', else after the last backslash, else the
// whole path (a pointer into path).
const char* GetLastPathComponentOf(const char* path);
