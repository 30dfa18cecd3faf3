#pragma once
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemEntry.h"

#include <cstdint>
#include <string>

// The engine's open-file object: a bound entry whose reads, writes and seeks
// go to the entry's accessor handler.
class FileAccessor
{
public:
    FileAccessor();
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    // Binds a copy of the entry (or an entry for the path) and opens it.
    bool Open(const FileSystemEntry& entry, int mode, int flags = 0);
    bool Open(const char* path, int mode, int flags = 0);
    // True when never opened; closing again is harmless.
    bool Close();

    bool ReadAt(uint64_t offset, uint64_t length, void* buffer, uint64_t* bytesRead);
    bool Read(uint64_t length, void* buffer, uint64_t* bytesRead);
    bool WriteAt(uint64_t offset, uint64_t length, const void* data, uint64_t* bytesWritten);
    bool Write(uint64_t length, const void* data, uint64_t* bytesWritten);
    bool Seek(int64_t offset, int origin);
    uint64_t GetLength();

    FileSystemEntry& GetEntry() { return m_Entry; }
    const FileSystemEntry& GetEntry() const { return m_Entry; }

private:
    bool OpenBound(int mode, int flags);

    FileSystemEntry m_Entry;
    bool m_Opened;
};

// Copies an open source into an open destination in chunks of up to 64 KiB;
// the destination's close decides the result. An empty source copies as
// true.
bool CopyFileContents(FileAccessor& source, FileAccessor& destination);

// Open flag: retry a failing open (5 attempts, 0.2 s apart).
constexpr int kFileOpenRetry = 2;

// The engine's file object, reopenable; entry and accessor live under the
// "Resource" label.
class File
{
public:
    static constexpr int kRetryAttempts = 5;
    static constexpr double kRetryDelaySeconds = 0.2;

    File();
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool Open(const FileSystemEntry& entry, int mode, int flags = 0);
    bool Open(const char* path, int mode, int flags = 0);
    bool Close();

    uint64_t ReadAt(uint64_t offset, void* buffer, uint64_t length);
    uint64_t Read(void* buffer, uint64_t length);
    // True only when the handler succeeded and wrote the whole length; the
    // position moves past what was written either way.
    bool Write(const void* buffer, uint64_t length);
    bool WriteAt(uint64_t offset, const void* buffer, uint64_t length);

    bool IsValid() const { return m_Entry != nullptr && m_Accessor != nullptr; }
    uint64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

private:
    void Release();

    FileSystemEntry* m_Entry;
    FileAccessor* m_Accessor;
    uint64_t m_Position;
    std::string m_Path;
    int m_State;
};
