#include "Runtime/Serialization/Transfer/ResourceImage.h"

#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

ResourceImage::ResourceImage(const char* path, bool streamed) : m_Path(path)
{
    if (streamed)
        return;
    const uint64_t size = GetFileLength(path);
    if (size == 0 || size > uint64_t(SIZE_MAX))
        return;
    m_Data =
        static_cast<uint8_t*>(AllocateMemory(size_t(size), 16, kMemResource, kAllocateOptionNone, __FILE__, __LINE__));
    if (m_Data == nullptr)
        return;
    AsyncReadCommand command;
    command.fileName = m_Path.c_str();
    command.buffer = m_Data;
    command.size = size_t(size);
    command.offset = 0;
    AsyncReadManager& manager = GetAsyncReadManager();
    manager.Request(command);
    manager.WaitForRequest(command);
    if (command.status != AsyncReadCommand::kReadDone)
    {
        FreeMemory(m_Data, kMemResource);
        m_Data = nullptr;
        return;
    }
    m_Size = size_t(size);
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        FreeMemory(m_Data, kMemResource);
}
