#pragma once
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/ObjectModel/Containers/EngineStringFwd.h"
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

class BaseAllocator;
class TLSAllocator;

// Every allocation names a label; the manager routes it to the label's
// allocator. Release finds the owning allocator, so a block freed under the
// wrong label still goes back where it came from.
void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options = kAllocateOptionNone,
                     const char* file = "", int line = 0);
void* AllocateMemoryWithLabel(size_t size, MemoryLabel label, size_t alignment = 16, const char* file = "",
                              int line = 0);
void* ReallocateMemory(void* pointer, size_t size, size_t alignment, MemoryLabel label,
                       int options = kAllocateOptionNone, const char* file = "", int line = 0);
void FreeMemory(void* pointer, MemoryLabel label);
void FreeMemoryGuarded(void* pointer, MemoryLabel label);

// The global new and delete route here.
void* OverloadedNew(size_t size);
void* OverloadedNewArray(size_t size);
void OverloadedDelete(void* pointer);
void OverloadedDeleteArray(void* pointer);

// Allocation with the caller's source position for the out-of-memory report.
#define ORVEX_MALLOC(label, size) AllocateMemory((size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_MALLOC_ALIGNED(label, size, alignment)                                                                   \
    AllocateMemory((size), (alignment), (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_REALLOC(label, pointer, size)                                                                            \
    ReallocateMemory((pointer), (size), 16, (label), kAllocateOptionNone, __FILE__, __LINE__)
#define ORVEX_FREE(label, pointer) FreeMemory((pointer), (label))
// Constructs a T in labelled memory (null when the memory cannot be had);
// ORVEX_DELETE destroys it and frees it under the label.
#define ORVEX_NEW(label, T, ...) NewWithLabel<T>((label), __FILE__, __LINE__, ##__VA_ARGS__)
#define ORVEX_DELETE(label, pointer) DeleteWithLabel((pointer), (label))

template <class T, class... Arguments>
T* NewWithLabel(MemoryLabel label, const char* file, int line, Arguments&&... arguments)
{
    void* memory = AllocateMemory(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), label, kAllocateOptionNone, file, line);
    return memory != nullptr ? new (memory) T(std::forward<Arguments>(arguments)...) : nullptr;
}

template <class T> void DeleteWithLabel(T* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    pointer->~T();
    FreeMemory(const_cast<void*>(static_cast<const void*>(pointer)), label);
}

class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr int kTemporaryLabelFlag = 2;
    static constexpr size_t kMainThreadStackSize = 1024 * 1024;
    static constexpr size_t kThreadStackSize = 64 * 1024;
    static constexpr size_t kJobBlockSize = 256 * 1024;
    static constexpr int kJobBlockCount = 64;
    static constexpr size_t kFallbackPoolSize = 1024 * 1024;
    static constexpr size_t kOutOfMemoryReportReserve = 30720;

    MemoryManager();

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                     int line);
    void Deallocate(void* pointer, MemoryLabel label);

    // The allocator a label routes to (label 0's for a label without one).
    BaseAllocator* GetAllocator(MemoryLabel label);
    BaseAllocator* FindOwningAllocator(const void* pointer);

    // Called at the start and the end of every engine thread; the main
    // thread's first attach sets up the built-in allocators, its detach
    // tears them down.
    void AttachThread(size_t stackSize);
    void DetachThread();
    void EndOfFrame(bool cleanup);
    void ThreadEndOfFrame();
    // Replaces the calling thread's temporary block; refused while it holds
    // allocations.
    bool ResizeThreadStack(size_t size);

    void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
    void AppendMemoryOverview(TempString& text);

    // Places an allocator in a free custom-label slot; -1 when none is free.
    MemoryLabel AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemoryLabel label);

    bool IsReady() const { return m_Ready.load(std::memory_order_relaxed); }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetRegisteredAllocator(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }
    TLSAllocator* GetTempAllocator() const { return m_TempAllocator; }

private:
    struct LabelEntry
    {
        BaseAllocator* allocator;
        int flags;
    };

    void CreateBuiltInAllocators();
    void DestroyBuiltInAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void PointAllLabelsAt(BaseAllocator* allocator, int flags);
    void* AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void* ReallocateOrdinary(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                             const char* file, int line);
    BaseAllocator* CustomSlotAllocator(MemoryLabel label) const;

    int m_AllocatorCount;
    bool m_ThreadTempReady;
    std::atomic<bool> m_Ready;
    TLSAllocator* m_TempAllocator;
    BaseAllocator* m_FallbackAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators];
    Mutex m_CustomMutex;
    uintptr_t m_CustomSlots[kMemCustomLabelCount];
    int m_CustomFreeHead;
    LabelEntry m_Labels[kMemLabelCount];
};

MemoryManager& GetMemoryManager();
