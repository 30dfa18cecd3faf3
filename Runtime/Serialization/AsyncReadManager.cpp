/*
 * Serves read requests synchronously: Request does the whole read on the calling thread and leaves
 * the final status in the command, so WaitForRequest has nothing to wait for. SetAsyncReadManager
 * installs a different manager for GetAsyncReadManager to return, and null brings back the
 * built-in one.
 */
#include "Runtime/Serialization/AsyncReadManager.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystemHandler.h"

#include <atomic>
#include <cstring>

namespace
{
AsyncReadManager& DefaultManager()
{
    static AsyncReadManager manager;
    return manager;
}

std::atomic<AsyncReadManager*> g_Manager{nullptr};
} // namespace

AsyncReadManager::~AsyncReadManager() = default;

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    command.status = AsyncReadCommand::kReadPending;
    ReadNow(command);
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand&)
{
}

void AsyncReadManager::CloseCachedFile(const char*)
{
}

void AsyncReadManager::ReadNow(AsyncReadCommand& command)
{
    uint64_t bytesRead = 0;
    FileAccessor file;
    if (command.fileName != nullptr && command.size != 0 && file.Open(command.fileName, kFileRead))
    {
        // A short read is what the file gives, with or without an error.
        file.ReadAt(command.offset, command.size, command.buffer, &bytesRead);
        // An impossible count is treated as nothing read, so the whole buffer is zeroed below.
        if (bytesRead > command.size)
            bytesRead = 0;
        file.Close();
    }
    // With 60 of 100 bytes read, bytes 60 to 99 become zero and the request fails.
    if (bytesRead < command.size)
        std::memset(static_cast<uint8_t*>(command.buffer) + bytesRead, 0, command.size - size_t(bytesRead));
    // A request for zero bytes succeeds without opening the file.
    command.status = bytesRead == command.size ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed;
}

AsyncReadManager& GetAsyncReadManager()
{
    AsyncReadManager* manager = g_Manager.load(std::memory_order_acquire);
    return manager != nullptr ? *manager : DefaultManager();
}

void SetAsyncReadManager(AsyncReadManager* manager)
{
    g_Manager.store(manager, std::memory_order_release);
}
