#pragma once
// Stands in for the asynchronous read manager of the files subsystem until
// it exists; the block file cache and resource images are its users. The
// default manager completes every request at once on the calling thread,
// reading through the file system. Tests install their own to hold requests
// pending.
#include <cstddef>
#include <cstdint>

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

    // Reads the command's bytes now: done when all arrived, failed
    // otherwise; bytes the file does not have are zero.
    static void ReadNow(AsyncReadCommand& command);
};

AsyncReadManager& GetAsyncReadManager();
// Null restores the default manager.
void SetAsyncReadManager(AsyncReadManager* manager);
