#pragma once
// The byte stores behind memory files, shared by reference count.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstdint>

class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemoryLabel label) : ThreadSharedObject(label) {}

    // Keeps the data locked until Unlock; out is a contiguous copy or the
    // data itself (null when empty).
    virtual bool Lock(void** out) = 0;
    virtual void Unlock(void* pointer) = 0;
    virtual uint64_t Read(uint64_t offset, uint64_t length, void* buffer) = 0;
    virtual uint64_t Write(uint64_t offset, uint64_t length, const void* source) = 0;
    virtual void SetLength(uint64_t length) = 0;
    virtual uint64_t GetLength() = 0;
};

// Fixed-size blocks for files that grow by writing; blocks never written
// cost nothing and read as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 8192;

    explicit MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool Lock(void** out) override;
    void Unlock(void* pointer) override;
    uint64_t Read(uint64_t offset, uint64_t length, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t length, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t GetLength() override;

    uint64_t GetBlockSize() const { return m_BlockSize; }
    // Test view: how many blocks hold memory, and whether one does.
    uint64_t GetAllocatedBlockCount();
    bool IsBlockAllocated(uint64_t index);

private:
    uint8_t* AllocateBlock();
    bool ResizeTable(uint64_t entries);

    MemoryLabel m_Label;
    uint64_t m_BlockSize;
    dynamic_array<uint8_t*> m_Blocks;
    uint64_t m_Length;
    Mutex m_Mutex;
};

// One contiguous array, owned or over caller memory. Caller memory that is
// not owned is never freed, and writes past its capacity are cut.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // Over caller bytes (owned from now on when takeOwnership).
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length, bool takeOwnership);
    // Empty and owned, with the capacity reserved.
    SingleBlockMemoryFileData(MemoryLabel label, uint64_t capacity);
    ~SingleBlockMemoryFileData() override;

    bool Lock(void** out) override;
    void Unlock(void* pointer) override;
    uint64_t Read(uint64_t offset, uint64_t length, void* buffer) override;
    uint64_t Write(uint64_t offset, uint64_t length, const void* source) override;
    void SetLength(uint64_t length) override;
    uint64_t GetLength() override;

    bool OwnsStorage() const { return m_Owned; }

private:
    bool Reserve(uint64_t capacity);

    MemoryLabel m_Label;
    uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Capacity;
    bool m_Owned;
    Mutex m_Mutex;
};
