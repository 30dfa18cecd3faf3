#pragma once
// Reads a file in fixed-size blocks through the asynchronous read manager,
// keeping two runs of blocks: the one being parsed and the next, loaded
// ahead. A run starts as one block and doubles while the blocks are asked
// for in order, so reading a file through costs a read per run, not per
// block, and a lookup here and there still reads one block.
#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/Serialization/Transfer/CacheReader.h"

#include <string>

// Serialized files are read in blocks of this size.
constexpr size_t kSerializedFileBlockSize = 7168;

class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const char* path, size_t blockSize);
    ~FileCacherRead() override;

    void ReadUncached(void* buffer, size_t position, size_t size) override;
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockBlock(size_t block) override;
    size_t BlockSize() const override { return m_BlockSize; }
    const char* SourceName() const override { return m_Path.c_str(); }
    size_t TotalLength() const override { return m_FileSize; }

private:
    // The longest run, in blocks (a little over 100 KiB of 7 KiB blocks).
    static constexpr size_t kLongestRun = 16;

    struct Slot
    {
        uint8_t* buffer = nullptr;
        // The buffer's room, in blocks.
        size_t capacity = 0;
        // The run's first block, and how many it holds.
        size_t block = size_t(-1);
        size_t blocks = 0;
        // Readers holding a block of the run.
        int locks = 0;
        AsyncReadCommand command;
    };

    bool IsPending(const Slot& slot) const { return slot.command.status == AsyncReadCommand::kReadPending; }
    bool Holds(const Slot& slot, size_t block) const
    {
        return slot.block != size_t(-1) && block >= slot.block && block - slot.block < slot.blocks;
    }
    size_t BlockCount() const { return m_FileSize / m_BlockSize + (m_FileSize % m_BlockSize != 0); }
    void Load(Slot& slot, size_t block, size_t blocks);

    size_t m_BlockSize;
    // The length of the next run, and the block after the run locked last:
    // locking that one is a reader going on in order.
    size_t m_RunBlocks = 1;
    size_t m_LastRunEnd = size_t(-1);
    size_t m_FileSize;
    std::string m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_UncachedCommand;
};
