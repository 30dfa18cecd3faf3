#pragma once
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Memory/AllocationBitmap.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"

// The system heap with a 4-byte size header before every block and an
// ownership bitmap, so ownership queries need no search.
template <class LowLevel>
class OrvexDefaultAllocator : public BaseAllocator
{
public:
    // The header keeps the size in 31 bits.
    static constexpr size_t kMaxBlockSize = 0x7FFFFFFF;

    explicit OrvexDefaultAllocator(const char* name);
    ~OrvexDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;

private:
    AllocationBitmap<LowLevel> m_Bitmap;
    Mutex m_Mutex;
};

// The system heap as it is, behind global new and delete. It remembers the
// blocks it handed out, so it never asks the system about foreign pointers.
// Its statistics stay zero.
template <class LowLevel>
class IphoneNewLabelAllocator : public BaseAllocator
{
public:
    explicit IphoneNewLabelAllocator(const char* name);

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool ReleaseIfOwned(void* pointer) override;
    bool OwnsPointer(const void* pointer) override;
    size_t BlockSize(const void* pointer) override;

private:
    AllocationBitmap<LowLevel> m_Bitmap;
    size_t m_BitmapBytes = 0;
    Mutex m_Mutex;
};

extern template class OrvexDefaultAllocator<LowLevelAllocator>;
extern template class IphoneNewLabelAllocator<LowLevelAllocator>;
