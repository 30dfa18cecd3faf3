#include "Runtime/Serialization/FileCacherRead.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>

namespace
{
std::string ResolveThroughFileSystem(const char* path)
{
    FileSystem* fileSystem = GetFileSystemPointer();
    return fileSystem != nullptr ? fileSystem->ResolvePath(path) : std::string(path);
}
} // namespace

FileCacherRead::FileCacherRead(const char* path, size_t blockSize)
    : m_BlockSize(blockSize), m_Path(ResolveThroughFileSystem(path))
{
    m_FileSize = size_t(GetFileLength(m_Path.c_str()));
    for (Slot& slot : m_Slots)
    {
        slot.buffer =
            static_cast<uint8_t*>(AllocateMemory(blockSize, 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__));
        slot.command.fileName = m_Path.c_str();
        slot.command.buffer = slot.buffer;
        slot.command.size = 0;
    }
    m_UncachedCommand.fileName = m_Path.c_str();
}

FileCacherRead::~FileCacherRead()
{
    AsyncReadManager& manager = GetAsyncReadManager();
    for (Slot& slot : m_Slots)
    {
        manager.WaitForRequest(slot.command);
        FreeMemory(slot.buffer, kMemFile);
    }
    manager.CloseCachedFile(m_Path.c_str());
}

void FileCacherRead::Load(Slot& slot, size_t block)
{
    // A block at or past the end loads nothing and keeps nothing old: its
    // range is empty.
    if (block >= m_FileSize / m_BlockSize + (m_FileSize % m_BlockSize != 0))
    {
        slot.block = size_t(-1);
        slot.command.size = 0;
        slot.command.status = AsyncReadCommand::kReadDone;
        return;
    }
    const size_t offset = block * m_BlockSize;
    slot.command.buffer = slot.buffer;
    slot.command.offset = offset;
    slot.command.size = std::min(m_BlockSize, m_FileSize - offset);
    slot.block = block;
    GetAsyncReadManager().Request(slot.command);
}

void FileCacherRead::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    // Objects read one after another mostly lock the block the previous
    // one locked: with its read done and the next block held or on its
    // way, the read manager is not called at all.
    int chosen = m_Slots[1].block == block ? 1 : m_Slots[0].block == block ? 0 : -1;
    if (chosen < 0)
    {
        // The last slot that is not busy loading; with both busy, slot 0
        // once it is done.
        if (!IsPending(m_Slots[1]))
            chosen = 1;
        else if (!IsPending(m_Slots[0]))
            chosen = 0;
        else
        {
            GetAsyncReadManager().WaitForRequest(m_Slots[0].command);
            chosen = 0;
        }
        Load(m_Slots[chosen], block);
    }
    Slot& slot = m_Slots[chosen];
    Slot& other = m_Slots[1 - chosen];
    if (!IsPending(other) && !other.locked && other.block != block + 1)
        Load(other, block + 1);

    if (slot.command.status.load(std::memory_order_acquire) == AsyncReadCommand::kReadPending)
        GetAsyncReadManager().WaitForRequest(slot.command);
    *begin = slot.buffer;
    if (slot.block != block || slot.command.status != AsyncReadCommand::kReadDone)
    {
        // Nothing (or nothing reliable) for this block: an empty range, and
        // the slot is loaded afresh next time.
        slot.block = size_t(-1);
        *end = slot.buffer;
    }
    else
    {
        *end = slot.buffer + slot.command.size;
    }
    slot.locked = true;
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.locked && (slot.block == block || slot.block == size_t(-1)))
        {
            slot.locked = false;
            return;
        }
    }
}

void FileCacherRead::ReadUncached(void* buffer, size_t position, size_t size)
{
    if (position > m_FileSize || m_FileSize - position < size)
        LogMessage("m_FileSize - position < size", 0, __FILE__, __LINE__, kLogModeError);
    m_UncachedCommand.buffer = buffer;
    m_UncachedCommand.size = size;
    m_UncachedCommand.offset = position;
    AsyncReadManager& manager = GetAsyncReadManager();
    manager.Request(m_UncachedCommand);
    manager.WaitForRequest(m_UncachedCommand);
}
