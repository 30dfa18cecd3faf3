#pragma once
// Reads a file in fixed-size blocks through the asynchronous read manager,
// keeping two blocks: the one being parsed and the next, loaded ahead.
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
    struct Slot
    {
        uint8_t* buffer = nullptr;
        size_t block = size_t(-1);
        bool locked = false;
        AsyncReadCommand command;
    };

    bool IsPending(const Slot& slot) const { return slot.command.status == AsyncReadCommand::kReadPending; }
    void Load(Slot& slot, size_t block);

    size_t m_BlockSize;
    size_t m_FileSize;
    std::string m_Path;
    Slot m_Slots[2];
    AsyncReadCommand m_UncachedCommand;
};
