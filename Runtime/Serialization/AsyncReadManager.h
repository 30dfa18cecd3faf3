#pragma once
// Stands in for the asynchronous read manager and the file-system queries of
// the files subsystem until they exist; the block file cache and resource
// images are its only users. The default manager completes every request on
// the calling thread with POSIX reads. Tests install their own to hold
// requests pending.
#include <cstddef>
#include <cstdint>
#include <string>

struct AsyncReadCommand
{
    enum Status
    {
        kReadDone = 0,
        kReadPending = 1,
        kReadFailed = 2,
    };

    const char* fileName = nullptr;
    void* buffer = nullptr;
    size_t size = 0;
    uint64_t offset = 0;
    Status status = kReadDone;
};

class AsyncReadManager
{
public:
    virtual ~AsyncReadManager();
    // Queues the command; it is pending until read.
    virtual void Request(AsyncReadCommand& command);
    // Returns when the command is no longer pending.
    virtual void WaitForRequest(AsyncReadCommand& command);
    // Closes a cached handle of the path, if any.
    virtual void CloseCachedFile(const char* path);
};

AsyncReadManager& GetAsyncReadManager();
// Null restores the default manager.
void SetAsyncReadManager(AsyncReadManager* manager);

// Reads size bytes at offset; bytes the file does not have are zero. True
// when every byte came from the file.
bool ReadFileBytes(const char* path, void* buffer, size_t size, uint64_t offset);
// The path as the file system resolves it: "/..." unchanged, "~" the home
// folder, anything else below the current directory.
std::string ResolveFilePath(const char* path);
// 0 when there is no such file.
uint64_t QueryFileSize(const char* path);
