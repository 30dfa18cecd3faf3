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
        slot.capacity = 1;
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

void FileCacherRead::Load(Slot& slot, size_t block, size_t blocks)
{
    // A block at or past the end loads nothing and keeps nothing old: its
    // range is empty.
    if (block >= BlockCount())
    {
        slot.block = size_t(-1);
        slot.blocks = 0;
        slot.command.size = 0;
        slot.command.status = AsyncReadCommand::kReadDone;
        return;
    }
    blocks = std::min(blocks, BlockCount() - block);
    if (slot.locks > 0)
        blocks = std::min(blocks, slot.capacity);
    if (blocks > slot.capacity)
    {
        // The slot is neither being read nor held, so its buffer may go (a
        // held one, loaded again only with both slots held, keeps it).
        void* larger = AllocateMemory(blocks * m_BlockSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory,
                                      __FILE__, __LINE__);
        if (larger != nullptr)
        {
            FreeMemory(slot.buffer, kMemFile);
            slot.buffer = static_cast<uint8_t*>(larger);
            slot.capacity = blocks;
        }
        else
            blocks = slot.capacity;
    }
    const size_t offset = block * m_BlockSize;
    slot.command.buffer = slot.buffer;
    slot.command.offset = offset;
    slot.command.size = std::min(blocks * m_BlockSize, m_FileSize - offset);
    slot.block = block;
    slot.blocks = blocks;
    GetAsyncReadManager().Request(slot.command);
}

void FileCacherRead::LockBlock(size_t block, uint8_t** begin, uint8_t** end)
{
    // Objects read one after another mostly lock a block of the run the
    // previous one locked: with its read done and the next run held or on
    // its way, the read manager is not called at all.
    int chosen = Holds(m_Slots[1], block) ? 1 : Holds(m_Slots[0], block) ? 0 : -1;
    const bool inOrder = block == m_LastRunEnd;
    if (chosen < 0 || inOrder)
        m_RunBlocks = inOrder ? std::min(m_RunBlocks * 2, kLongestRun) : 1;
    if (chosen < 0)
    {
        // The last slot neither loading nor held; with both busy, the one
        // not held (slot 0 when neither is) once it is done.
        if (!IsPending(m_Slots[1]) && m_Slots[1].locks == 0)
            chosen = 1;
        else if (!IsPending(m_Slots[0]) && m_Slots[0].locks == 0)
            chosen = 0;
        else
        {
            chosen = m_Slots[0].locks == 0 ? 0 : 1;
            GetAsyncReadManager().WaitForRequest(m_Slots[chosen].command);
        }
        Load(m_Slots[chosen], block, m_RunBlocks);
    }
    Slot& slot = m_Slots[chosen];
    m_LastRunEnd = slot.block != size_t(-1) ? slot.block + slot.blocks : size_t(-1);
    Slot& other = m_Slots[1 - chosen];
    const size_t next = slot.block != size_t(-1) ? slot.block + slot.blocks : block + 1;
    if (!IsPending(other) && other.locks == 0 && other.block != next)
        Load(other, next, m_RunBlocks);

    if (slot.command.status.load(std::memory_order_acquire) == AsyncReadCommand::kReadPending)
        GetAsyncReadManager().WaitForRequest(slot.command);
    const size_t first = slot.block != size_t(-1) ? (block - slot.block) * m_BlockSize : 0;
    if (!Holds(slot, block) || slot.command.status != AsyncReadCommand::kReadDone || first >= slot.command.size)
    {
        // Nothing (or nothing reliable) for this block: an empty range, and
        // the slot is loaded afresh next time.
        slot.block = size_t(-1);
        slot.blocks = 0;
        *begin = slot.buffer;
        *end = slot.buffer;
    }
    else
    {
        // The block runs on to the end of its run: the reader serves the
        // later positions of the run without locking again.
        *begin = slot.buffer + first;
        *end = slot.buffer + slot.command.size;
    }
    ++slot.locks;
}

void FileCacherRead::UnlockBlock(size_t block)
{
    for (Slot& slot : m_Slots)
    {
        if (slot.locks > 0 && (Holds(slot, block) || slot.block == size_t(-1)))
        {
            --slot.locks;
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
