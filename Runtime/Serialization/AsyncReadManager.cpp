#include "Runtime/Serialization/AsyncReadManager.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
AsyncReadManager& DefaultManager()
{
    static AsyncReadManager manager;
    return manager;
}

std::atomic<AsyncReadManager*> g_Manager{nullptr};

int OpenForReading(const char* path)
{
    int descriptor;
    do
        descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}
} // namespace

AsyncReadManager::~AsyncReadManager() = default;

void AsyncReadManager::Request(AsyncReadCommand& command)
{
    command.status = AsyncReadCommand::kReadPending;
    const bool complete = command.fileName != nullptr &&
                          ReadFileBytes(command.fileName, command.buffer, command.size, command.offset);
    command.status = complete ? AsyncReadCommand::kReadDone : AsyncReadCommand::kReadFailed;
}

void AsyncReadManager::WaitForRequest(AsyncReadCommand&)
{
}

void AsyncReadManager::CloseCachedFile(const char*)
{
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

bool ReadFileBytes(const char* path, void* buffer, size_t size, uint64_t offset)
{
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    const int descriptor = OpenForReading(path);
    if (descriptor >= 0)
    {
        while (done < size)
        {
            const ssize_t got = ::pread(descriptor, out + done, size - done, off_t(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += size_t(got);
        }
        ::close(descriptor);
    }
    if (done < size)
        std::memset(out + done, 0, size - done);
    return done == size;
}

std::string ResolveFilePath(const char* path)
{
    if (path[0] == '/')
        return path;
    if (path[0] == '~')
    {
        const char* home = std::getenv("HOME");
        return std::string(home != nullptr ? home : "") + (path + 1);
    }
    char directory[1040];
    if (::getcwd(directory, sizeof(directory)) == nullptr)
        return path;
    std::string resolved(directory);
    if (resolved.empty() || resolved.back() != '/')
        resolved += '/';
    return resolved + path;
}

uint64_t QueryFileSize(const char* path)
{
    struct stat info;
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return uint64_t(info.st_size);
}
