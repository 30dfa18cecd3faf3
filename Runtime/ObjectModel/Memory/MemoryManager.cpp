/*
 * Sends allocations, resizes and releases to one of several allocators chosen by label, and puts
 * global new and delete on the same route. The manager comes to life on first use with only a
 * fallback allocator; the main thread's AttachThread builds the others, and its DetachThread
 * destroys them and returns to the fallback. A release tries the label's allocator first and then
 * searches for the owner, so blocks from before start-up can still be freed later. Other threads
 * must attach after the main thread to get a temporary stack.
 */
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Memory/DynamicHeapAllocator.h"
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocator.h"
#include "Runtime/ObjectModel/Memory/PassThrough.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/ObjectModel/Memory/ThreadsafeLinearAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The manager and the built-in allocators live in static storage, so the
// memory system needs no heap to start and is never destroyed.
template <class T> struct StaticSlot
{
    // Placement new builds the object in this slot's own bytes and bypasses the global operator
    // new defined below, which itself needs the manager. A slot may be filled again once its
    // object has been destroyed, as happens when the main thread detaches and attaches again.
    template <class... Arguments> T* Construct(Arguments&&... arguments)
    {
        return new (bytes) T(std::forward<Arguments>(arguments)...);
    }
    alignas(T) unsigned char bytes[sizeof(T)];
};

using SystemHeapAllocator = OrvexDefaultAllocator<LowLevelAllocator>;

StaticSlot<MemoryManager> s_Manager;
StaticSlot<DynamicHeapAllocator<LowLevelAllocator>> s_FallbackAllocator;
StaticSlot<SystemHeapAllocator> s_DefaultAllocator;
StaticSlot<TLSAllocator> s_TempThreadAllocator;
StaticSlot<ThreadsafeLinearAllocator> s_TempJobAllocator;
StaticSlot<IphoneNewLabelAllocator<LowLevelAllocator>> s_NewDeleteAllocator;
StaticSlot<SystemHeapAllocator> s_GameObjectAllocator;
StaticSlot<SystemHeapAllocator> s_GfxAllocator;
StaticSlot<SystemHeapAllocator> s_ProfilerAllocator;

// The sanitizer build hands every block of the built-in allocators to the
// system heap (PassThrough.h), the one behind new too: it does already, but
// through the pass-through registry its blocks can still be freed after the
// tear-down (a test's engine stopped before its last strings go).
template <class T> T* PassingThrough(T* allocator)
{
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    allocator->EnablePassThrough();
#endif
    return allocator;
}

// A custom slot holding 512 or less is a free-chain index.
constexpr uintptr_t kLastFreeChainValue = kMemCustomLabelCount;

// Kept per thread, so a failure on one thread doesn't silence the report of another.
thread_local bool t_ReportingOutOfMemory = false;

// Alignments below 16 become 16; an alignment that is not a power of two
// becomes the next one.
size_t RoundAlignment(size_t alignment)
{
    if (alignment <= 16)
        return 16;
    // Shifts to one place past the highest set bit: 24 has 59 leading zeros, so 1 << 5 gives 32.
    // Without the test a power of two would be doubled, 32 becoming 64.
    if ((alignment & (alignment - 1)) != 0)
        alignment = size_t(1) << (64 - __builtin_clzll(alignment));
    return alignment;
}
} // namespace

// The function-local static is built once, on the first call, even when a global constructor in
// another file allocates before main. The manager's constructor must therefore not use global new,
// which would enter this initialisation again.
MemoryManager& GetMemoryManager()
{
    static MemoryManager* manager = s_Manager.Construct();
    return *manager;
}

// Leaves a manager that can already serve requests: the labels lead to the fallback allocator and
// the custom slots form a free chain. Slot 0 holds 1, slot 1 holds 2, and slot 511 holds 512,
// which ends the chain.
MemoryManager::MemoryManager()
    : m_AllocatorCount(0), m_ThreadTempReady(false), m_Ready(false), m_TempAllocator(nullptr),
      m_FallbackAllocator(nullptr), m_Allocators(), m_CustomSlots(), m_CustomFreeHead(0), m_Labels()
{
    m_FallbackAllocator = PassingThrough(s_FallbackAllocator.Construct(kFallbackPoolSize, 0, true, "ALLOC_FALLBACK"));
    PointAllLabelsAt(m_FallbackAllocator, 0);
    for (int slot = 0; slot < kMemCustomLabelCount; ++slot)
        m_CustomSlots[slot] = uintptr_t(slot + 1);
}

// Overwrites the flags as well as the allocator, so it has to run before single labels are set up.
void MemoryManager::PointAllLabelsAt(BaseAllocator* allocator, int flags)
{
    for (LabelEntry& entry : m_Labels)
        entry = LabelEntry{allocator, flags};
}

// Registered allocators are the ones that the owner search, the frame end, the overview and the
// tear-down walk through. The temporary and the fallback allocator are not among them; code that
// needs those names them.
void MemoryManager::RegisterAllocator(BaseAllocator* allocator)
{
    if (m_AllocatorCount < kMaxAllocators)
        m_Allocators[m_AllocatorCount++] = allocator;
}

// The steps go from general to special: the default allocator takes over the whole table, then
// single labels are redirected. The ready flag is set last, so that requests stay with the
// fallback until the table is complete.
void MemoryManager::CreateBuiltInAllocators()
{
    BaseAllocator* defaultAllocator = PassingThrough(s_DefaultAllocator.Construct("ALLOC_DEFAULT"));
    RegisterAllocator(defaultAllocator);
    PointAllLabelsAt(defaultAllocator, 0);

    m_TempAllocator = s_TempThreadAllocator.Construct("ALLOC_TEMP_THREAD");
    m_Labels[kMemTempAlloc] = LabelEntry{m_TempAllocator, kTemporaryLabelFlag};

    BaseAllocator* jobAllocator =
        PassingThrough(s_TempJobAllocator.Construct(kJobBlockSize, kJobBlockCount, "ALLOC_TEMP_JOB"));
    RegisterAllocator(jobAllocator);
    m_Labels[kMemTempJobAlloc] = LabelEntry{jobAllocator, kTemporaryLabelFlag};
    m_Labels[kMemTempOverflow].flags = kTemporaryLabelFlag;

    BaseAllocator* newDeleteAllocator = PassingThrough(s_NewDeleteAllocator.Construct("IOS new_delete"));
    RegisterAllocator(newDeleteAllocator);
    m_Labels[kMemNewDelete].allocator = newDeleteAllocator;

    BaseAllocator* gameObjectAllocator = PassingThrough(s_GameObjectAllocator.Construct("ALLOC_GAMEOBJECT"));
    RegisterAllocator(gameObjectAllocator);
    BaseAllocator* gfxAllocator = PassingThrough(s_GfxAllocator.Construct("ALLOC_GFX"));
    RegisterAllocator(gfxAllocator);
    BaseAllocator* profilerAllocator = PassingThrough(s_ProfilerAllocator.Construct("ALLOC_PROFILER"));
    RegisterAllocator(profilerAllocator);

    for (MemoryLabel label :
         {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture})
        m_Labels[label].allocator = gfxAllocator;
    m_Labels[kMemBaseObject].allocator = gameObjectAllocator;
    for (MemoryLabel label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_Labels[label].allocator = profilerAllocator;

    m_ThreadTempReady = true;
    m_Ready.store(true);
}

void MemoryManager::DestroyBuiltInAllocators()
{
    // Cleared first, so that new requests go to the fallback before the allocators are destroyed.
    m_Ready.store(false);
    m_ThreadTempReady = false;
    if (m_TempAllocator != nullptr)
    {
        m_TempAllocator->~TLSAllocator();
        m_TempAllocator = nullptr;
    }
    // Their storage is static: destroying frees nothing of theirs but their
    // own tables; blocks still outstanding are left where they are.
    for (int i = m_AllocatorCount - 1; i >= 0; --i)
    {
        m_Allocators[i]->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_AllocatorCount = 0;
    PointAllLabelsAt(m_FallbackAllocator, 0);
}

// Returns null for a free slot. The lock covers only the read of the slot, so whoever added the
// allocator must keep it alive while its label is in use.
BaseAllocator* MemoryManager::CustomSlotAllocator(MemoryLabel label) const
{
    MutexAutoLock lock(const_cast<Mutex&>(m_CustomMutex));
    const uintptr_t value = m_CustomSlots[label - kMemFirstCustomLabel];
    return value > kLastFreeChainValue ? reinterpret_cast<BaseAllocator*>(value) : nullptr;
}

// Reads built-in labels without a lock and custom ones under the custom mutex. Labels -1 and 627,
// and 117 while slot 2 is free, all end at label 0.
BaseAllocator* MemoryManager::GetAllocator(MemoryLabel label)
{
    if (label >= 0 && label < kMemLabelCount)
        return m_Labels[label].allocator;
    if (label >= kMemFirstCustomLabel && label < kMemFirstCustomLabel + kMemCustomLabelCount)
    {
        if (BaseAllocator* allocator = CustomSlotAllocator(label))
            return allocator;
    }
    // A label nobody set up is served as label 0 rather than through null.
    return m_Labels[kMemDefault].allocator;
}

// Takes the first slot of the free chain. On a new manager the head is 0 and slot 0 holds 1, so
// the caller gets label 115 and the head moves to 1. Once the head is 512 the slots are used up
// and the answer is -1.
MemoryLabel MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    // Null would be stored as 0, which reads as a free slot.
    if (allocator == nullptr)
        return -1;
    MutexAutoLock lock(m_CustomMutex);
    if (m_CustomFreeHead >= kMemCustomLabelCount)
        return -1;
    const int slot = m_CustomFreeHead;
    m_CustomFreeHead = int(m_CustomSlots[slot]);
    m_CustomSlots[slot] = reinterpret_cast<uintptr_t>(allocator);
    return kMemFirstCustomLabel + slot;
}

// Puts the slot at the front of the chain, so the label freed last is given out next: with the
// head at 5, removing 117 writes 5 into slot 2 and makes 2 the head. The allocator itself isn't
// destroyed.
void MemoryManager::RemoveCustomAllocator(MemoryLabel label)
{
    if (label < kMemFirstCustomLabel || label >= kMemFirstCustomLabel + kMemCustomLabelCount)
        return;
    MutexAutoLock lock(m_CustomMutex);
    const int slot = label - kMemFirstCustomLabel;
    // A free slot holds a link, and pushing it a second time would break the chain, so removing a
    // label twice does nothing.
    if (m_CustomSlots[slot] <= kLastFreeChainValue)
        return;
    m_CustomSlots[slot] = uintptr_t(m_CustomFreeHead);
    m_CustomFreeHead = slot;
}

BaseAllocator* MemoryManager::FindOwningAllocator(const void* pointer)
{
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        if (allocator->IsActive() && allocator->OwnsPointer(pointer))
            return allocator;
    }
    if (m_FallbackAllocator->OwnsPointer(pointer))
        return m_FallbackAllocator;
    {
        MutexAutoLock lock(m_CustomMutex);
        for (uintptr_t value : m_CustomSlots)
        {
            if (value > kLastFreeChainValue && reinterpret_cast<BaseAllocator*>(value)->OwnsPointer(pointer))
                return reinterpret_cast<BaseAllocator*>(value);
        }
    }
    if (m_TempAllocator != nullptr && m_TempAllocator->OwnsPointer(pointer))
        return m_TempAllocator;
    return nullptr;
}

void* MemoryManager::AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                                    int line)
{
    if (label == kMemTempAlloc)
    {
        if (void* pointer = m_TempAllocator->Allocate(size, alignment))
            return pointer;
        // The label changes before the second try, so an out-of-memory report names label 0 and
        // not the temporary one.
        label = kMemDefault;
    }
    void* pointer = GetAllocator(label)->Allocate(size, alignment);
    if (pointer == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, alignment, label, line, file);
    return pointer;
}

void* MemoryManager::Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    if (size == 0)
        size = 1;
    alignment = RoundAlignment(alignment);
    // Before start-up and after the tear-down the label and the options are ignored, and a failure
    // comes back as null without a report.
    if (!IsReady())
        return m_FallbackAllocator->Allocate(size, alignment);
    return AllocateRouted(size, alignment, label, options, file, line);
}

void MemoryManager::Deallocate(void* pointer, MemoryLabel label)
{
    if (pointer == nullptr)
        return;
    // The label isn't used while the manager isn't ready; the owner is searched directly. After
    // the tear-down a block of a destroyed built-in allocator has no owner here and, outside the
    // pass-through build, is simply left.
    if (!IsReady())
    {
        if (BaseAllocator* owner = FindOwningAllocator(pointer))
            owner->Deallocate(pointer);
#if defined(ORVEX_MEMORY_PASSTHROUGH)
        // A system block of a torn-down allocator can still go back.
        else
            PassThrough::ReleaseOrphan(pointer);
#endif
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (m_TempAllocator->ReleaseIfOwned(pointer))
            return;
        // AllocateRouted serves what the temporary allocator turns down from label 0, so that is
        // the next place to look.
        label = kMemDefault;
    }
    // Every label, temporary ones included, releases only what its allocator
    // owns; anything else goes back through its owner.
    if (GetAllocator(label)->ReleaseIfOwned(pointer))
        return;
    // Catches blocks freed under another label, and blocks the fallback gave out before the others
    // existed.
    if (BaseAllocator* owner = FindOwningAllocator(pointer))
    {
        owner->Deallocate(pointer);
        return;
    }
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    if (PassThrough::ReleaseOrphan(pointer))
        return;
#endif
    // A block that no allocator claims is taken to be the system heap's, as in ReallocateOrdinary.
    std::free(pointer);
}

// Tries three cases in order: the label's own allocator resizes its block, a block without an
// owner goes to the system's realloc, and a block of another allocator is moved by allocating,
// copying and releasing.
void* MemoryManager::ReallocateOrdinary(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                                        const char* file, int line)
{
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator->OwnsPointer(pointer))
    {
        void* moved = allocator->Reallocate(pointer, size, alignment);
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return moved;
    }
    BaseAllocator* owner = FindOwningAllocator(pointer);
    if (owner == nullptr)
    {
        // A block of the system heap that none of the allocators handed out.
        void* moved = std::realloc(pointer, size);
        if (moved == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
            ReportOutOfMemory(size, alignment, label, line, file);
        return moved;
    }
    void* moved = AllocateRouted(size, alignment, label, options, file, line);
    // The old block isn't released yet, so on failure the caller still owns it with its contents
    // intact.
    if (moved == nullptr)
        return nullptr;
    // The size must be read before the release. Copying the smaller size keeps within both blocks:
    // going from 100 to 40 bytes copies 40, from 100 to 200 copies 100.
    const size_t oldSize = owner->BlockSize(pointer);
    std::memcpy(moved, pointer, oldSize < size ? oldSize : size);
    owner->Deallocate(pointer);
    return moved;
}

void* MemoryManager::Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                                const char* file, int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    // Here null means that the block was released, not that memory ran out.
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    alignment = RoundAlignment(alignment);
    if (!IsReady())
    {
        // Blocks of allocators torn down cannot be resized: their size is
        // not known any more.
        if (!m_FallbackAllocator->OwnsPointer(pointer))
            return nullptr;
        return m_FallbackAllocator->Reallocate(pointer, size, alignment);
    }
    if (label >= 0 && label < kMemLabelCount && (m_Labels[label].flags & kTemporaryLabelFlag) != 0)
    {
        // A block that is not the temporary allocator's own moves into it
        // through the ordinary path below.
        BaseAllocator* allocator = label == kMemTempAlloc ? m_TempAllocator : m_Labels[label].allocator;
        if (allocator->OwnsPointer(pointer))
        {
            if (void* moved = allocator->Reallocate(pointer, size, alignment))
                return moved;
            // When the temporary allocator can't resize its own block, label 0 takes over and
            // ReallocateOrdinary moves the contents into the default allocator.
            label = kMemDefault;
        }
    }
    return ReallocateOrdinary(pointer, size, alignment, label, options, file, line);
}

// Gives the calling thread its temporary stack. The main thread's first call also builds the
// allocators; a thread that comes before that leaves without a stack. A stackSize other than zero
// replaces either preset size.
void MemoryManager::AttachThread(size_t stackSize)
{
    size_t size = kThreadStackSize;
    if (CurrentThreadIsMainThread() && !m_ThreadTempReady)
    {
        CreateBuiltInAllocators();
        size = kMainThreadStackSize;
    }
    if (stackSize != 0)
        size = stackSize;
    if (m_TempAllocator == nullptr)
        return;
    void* memory = AllocateMemory(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    m_TempAllocator->AttachThread(PassingThrough(new (memory) StackAllocator(size, "ALLOC_TEMP_THREAD")));
}

void MemoryManager::DetachThread()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->DetachThread();
    if (!CurrentThreadIsMainThread())
    {
        if (m_TempAllocator != nullptr)
            m_TempAllocator->DetachThread();
        return;
    }
    // The thread's stack object was allocated through the manager, so the temporary allocator has
    // to let go of it before the allocators are destroyed.
    if (m_TempAllocator != nullptr)
        m_TempAllocator->DetachThread();
    DestroyBuiltInAllocators();
}

void MemoryManager::EndOfFrame(bool cleanup)
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->EndOfFrame(cleanup);
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->EndOfFrame(cleanup);
}

// Tells only the temporary allocator, and without cleanup; the registered allocators wait for
// EndOfFrame.
void MemoryManager::ThreadEndOfFrame()
{
    if (m_TempAllocator != nullptr)
        m_TempAllocator->EndOfFrame(false);
}

// Works on the calling thread's stack and returns false when there is none.
bool MemoryManager::ResizeThreadStack(size_t size)
{
    StackAllocator* stack = m_TempAllocator != nullptr ? m_TempAllocator->GetThreadStack() : nullptr;
    return stack != nullptr && stack->Resize(size);
}

void MemoryManager::AppendMemoryOverview(TempString& text)
{
    text += "Memory overview\n\n";
    char line[256];
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        std::snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                      allocator->BytesInUse(), allocator->PeakBytesInUse(), allocator->BytesReserved());
        text += line;
    }
}

// Runs before null goes back to the caller. The flag is cleared only at the end, so a nested
// failure while the text grows or is logged returns null quietly.
void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    // Building the report allocates; a failure in there must not report again.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;

    TempString text;
    text.reserve(kOutOfMemoryReportReserve);
    text += "Could not allocate memory: System out of memory!\n";
    char buffer[1024];
    std::snprintf(buffer, sizeof(buffer), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                  int(alignment), GetMemoryLabelName(label));
    text += buffer;
    std::snprintf(buffer, sizeof(buffer), "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
    text += buffer;
    AppendMemoryOverview(text);

    // The text is passed as an argument, so a percent sign in a file path isn't read as a format.
    PrintConsole("%s", text.c_str());
    LogMessage(text.c_str(), 0, "", 0, kLogModeFatalReport);
    t_ReportingOutOfMemory = false;
}

void* AllocateMemory(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, options, file, line);
}

void* AllocateMemoryWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    return GetMemoryManager().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void* ReallocateMemory(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                       int line)
{
    return GetMemoryManager().Reallocate(pointer, size, alignment, label, options, file, line);
}

void FreeMemory(void* pointer, MemoryLabel label)
{
    GetMemoryManager().Deallocate(pointer, label);
}

// Takes the same route as FreeMemory, so null is ignored here too.
void FreeMemoryGuarded(void* pointer, MemoryLabel label)
{
    GetMemoryManager().Deallocate(pointer, label);
}

// Global new and delete, every form, go through the manager under label 2.
// A failed new answers null after the report; nothing is thrown.

void* OverloadedNew(size_t size)
{
    return AllocateMemory(size == 0 ? 4 : size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* OverloadedNewArray(size_t size)
{
    return AllocateMemory(size == 0 ? 4 : size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void OverloadedDelete(void* pointer)
{
    FreeMemory(pointer, kMemNewDelete);
}

void OverloadedDeleteArray(void* pointer)
{
    FreeMemory(pointer, kMemNewDelete);
}

namespace
{
// Alignments above 16 get through to the allocator: 64 stays 64, while 8 is raised to 16.
void* AlignedNew(size_t size, std::align_val_t alignment, const char* file)
{
    return AllocateMemory(size == 0 ? 4 : size, size_t(alignment), kMemNewDelete, kAllocateOptionNone, file, 0);
}
} // namespace

void* operator new(size_t size)
{
    return OverloadedNew(size);
}

void* operator new[](size_t size)
{
    return OverloadedNewArray(size);
}

// The null-if-out-of-memory option isn't passed, so a failure is reported here too before null is
// returned.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, 16, kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void* operator new(size_t size, std::align_val_t alignment)
{
    return AlignedNew(size, alignment, "Overloaded New");
}

void* operator new[](size_t size, std::align_val_t alignment)
{
    return AlignedNew(size, alignment, "Overloaded New[]");
}

void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, size_t(alignment), kMemNewDelete, kAllocateOptionNone, "Overloaded New", 0);
}

void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return AllocateMemory(size, size_t(alignment), kMemNewDelete, kAllocateOptionNone, "Overloaded New[]", 0);
}

void operator delete(void* pointer) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer) noexcept
{
    OverloadedDeleteArray(pointer);
}

// The size is ignored, as in the other sized forms: the block is found by its address alone.
void operator delete(void* pointer, size_t) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    OverloadedDeleteArray(pointer);
}

// The language calls this form when a constructor throws after the matching nothrow new, so it
// must release to the same place.
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    OverloadedDeleteArray(pointer);
}

// The alignment isn't needed: aligned blocks come from the same allocators under the same label
// and are released in the same way.
void operator delete(void* pointer, std::align_val_t) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer, std::align_val_t) noexcept
{
    OverloadedDeleteArray(pointer);
}

void operator delete(void* pointer, size_t, std::align_val_t) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer, size_t, std::align_val_t) noexcept
{
    OverloadedDeleteArray(pointer);
}

void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    OverloadedDelete(pointer);
}

void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    OverloadedDeleteArray(pointer);
}
