// Allocation, boxing, collector handles, collection and finalization.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gc/gc.h>
#include <gc/gc_inline.h>
#include <gc/gc_mark.h>

#include <atomic>
#include <cstring>
#include <mutex>

const int32_t ZELKOR_OBJECT_HEADER_SIZE = static_cast<int32_t>(sizeof(System::Object));
static_assert(sizeof(System::Object) == 2 * sizeof(void*), "the object header is the vtable and the class");

namespace zelkor::detail
{

namespace
{

[[noreturn]] void RaiseOutOfMemory()
{
    // Made when the heap is full, so it may fail too; then the C++ form says it.
    System::Exception* exception = nullptr;
    try
    {
        exception = NewException(ClassOf<System::OutOfMemoryException>(), nullptr);
    }
    catch (...)
    {
    }
    if (!exception)
        throw std::bad_alloc();
    Raise(exception);
}

void GC_CALLBACK FinalizerProc(void* object, void*)
{
    RunFinalizer(static_cast<System::Object*>(object));
}

// Stress mode: a full collection every N script allocations, so that a
// script reference kept where the collector does not look (a hidden root)
// is lost at once instead of some frames later. The collection runs before
// the memory is taken, where an allocation may collect anyway.
std::atomic<uint32_t> g_StressEvery{0};
std::atomic<uint32_t> g_StressCount{0};

__attribute__((noinline)) void StressCount(uint32_t every)
{
    if (g_StressCount.fetch_add(1, std::memory_order_relaxed) % every == every - 1)
        GC_gcollect(); // does nothing while collection is disabled (the liveness walk)
}

inline void StressTick()
{
    if (uint32_t every = g_StressEvery.load(std::memory_order_relaxed)) [[unlikely]]
        StressCount(every);
}

// ---- Per-thread free lists ---------------------------------------------------
// The collector's own allocation entry finds its per-thread free lists through
// a dynamic thread-local lookup and a few calls on every allocation. Script
// objects are small and made often, so the runtime keeps free lists of its
// own per thread: a pop from one is a load and a store. The lists are filled
// from the collector exactly as its own are (a block's worth of objects of
// the same size class, through GC_generic_malloc_many into the list head),
// and every collection marks what they hold, as the collector does for its
// own lists, so nothing on them is reclaimed while the list owns it. Sizes
// and rounding are the collector's (the extra byte at the end included), so
// objects take the same space and collections happen as they did.

constexpr size_t kGranuleBytes = GC_GRANULE_BYTES;
constexpr size_t kSizeClasses = GC_TINY_FREELISTS; // by granule count; 0 is not used
constexpr int kPointerFree = GC_I_PTRFREE;
constexpr int kScanned = GC_I_NORMAL;
static_assert(kPointerFree == 0 && kScanned == 1);

struct ThreadCache
{
    // Written by the collector (a refill) and by the owning thread; read by
    // the marking hook with every other thread stopped.
    void* m_Lists[2][kSizeClasses] = {};
    std::atomic<bool> m_InUse{true};
    ThreadCache* m_Next = nullptr;
};

// Records are never freed: a thread that ends leaves its record for the next.
std::atomic<ThreadCache*> g_Caches{nullptr};
GC_push_other_roots_proc g_PreviousPushOtherRoots = nullptr;
size_t g_ExtraBytes = 1; // the collector's byte after each object (all-interior-pointers mode)
bool g_CachesUsable = false;

// The thread has no record yet / its thread-local storage is being torn
// down (allocation goes to the collector's own entry from then on).
ThreadCache* const kRetiredCache = reinterpret_cast<ThreadCache*>(alignof(ThreadCache));
constinit thread_local ThreadCache* t_Cache = nullptr;

void*& ListHead(ThreadCache* cache, int kind, size_t granules)
{
    return cache->m_Lists[kind][granules];
}

void* LoadHead(void*& head)
{
    return std::atomic_ref<void*>(head).load(std::memory_order_relaxed);
}

void StoreHead(void*& head, void* value)
{
    std::atomic_ref<void*>(head).store(value, std::memory_order_relaxed);
}

// Collection marks the objects on every thread's lists, with the world stopped
// and the collector's lock held (the hook is called while the roots are
// pushed). A thread stopped inside a pop holds the popped object in a
// register or on its stack, which the collector scans.
void GC_CALLBACK MarkThreadCaches()
{
    for (ThreadCache* cache = g_Caches.load(std::memory_order_acquire); cache; cache = cache->m_Next)
        for (auto& lists : cache->m_Lists)
            for (void*& head : lists)
                for (void* object = LoadHead(head); object; object = *static_cast<void**>(object))
                    GC_set_mark_bit(object);
    if (g_PreviousPushOtherRoots)
        g_PreviousPushOtherRoots();
}

void* GC_CALLBACK InstallMarkHook(void*)
{
    g_PreviousPushOtherRoots = GC_get_push_other_roots();
    GC_set_push_other_roots(&MarkThreadCaches);
    return nullptr;
}

void ReleaseCache(ThreadCache* cache)
{
    // What the lists held becomes garbage at the next collection.
    for (auto& lists : cache->m_Lists)
        for (void*& head : lists)
            StoreHead(head, nullptr);
    cache->m_InUse.store(false, std::memory_order_release);
}

// Gives the thread's record back when the thread ends.
struct CacheOwner
{
    ~CacheOwner()
    {
        if (t_Cache != nullptr && t_Cache != kRetiredCache)
            ReleaseCache(t_Cache);
        t_Cache = kRetiredCache;
    }
};

ThreadCache* ClaimCache()
{
    static std::once_flag s_Once;
    std::call_once(s_Once,
                   []
                   {
                       g_ExtraBytes = GC_get_all_interior_pointers() ? 1 : 0;
                       // Incremental collection marks with the world running, where the
                       // lists could not be marked safely: the collector's own entry then.
                       g_CachesUsable = !GC_is_incremental_mode();
                       if (g_CachesUsable)
                           GC_call_with_alloc_lock(&InstallMarkHook, nullptr);
                   });
    if (!g_CachesUsable || !GC_thread_is_registered())
        return nullptr;
    static thread_local CacheOwner s_Owner;
    (void)&s_Owner;
    for (ThreadCache* cache = g_Caches.load(std::memory_order_acquire); cache; cache = cache->m_Next)
    {
        bool free = false;
        if (!cache->m_InUse.load(std::memory_order_relaxed) &&
            cache->m_InUse.compare_exchange_strong(free, true, std::memory_order_acquire))
            return t_Cache = cache;
    }
    auto* cache = new ThreadCache;
    ThreadCache* first = g_Caches.load(std::memory_order_relaxed);
    do
        cache->m_Next = first;
    while (!g_Caches.compare_exchange_weak(first, cache, std::memory_order_release, std::memory_order_relaxed));
    return t_Cache = cache;
}

size_t Granules(size_t size)
{
    return (size + g_ExtraBytes + kGranuleBytes - 1) / kGranuleBytes;
}

// Clears an object of the pointer-free kind, whose memory comes from the
// collector as it was left (the scanned kind comes cleared but for the list
// link). Whole granules: the object owns them, and a few wide stores beat a
// call for these sizes.
inline void ClearGranules(void* memory, size_t granules)
{
    using Wide = uint64_t __attribute__((vector_size(16)));
    auto* wide = static_cast<Wide*>(memory);
    for (size_t i = 0; i < granules; ++i)
        wide[i] = Wide{0, 0};
}

__attribute__((noinline)) void* AllocateSlow(size_t size, int kind)
{
    ThreadCache* cache = t_Cache;
    if (cache == nullptr)
        cache = ClaimCache();
    size_t granules = Granules(size);
    if (cache != nullptr && cache != kRetiredCache && granules > 0 && granules < kSizeClasses)
    {
        void*& head = ListHead(cache, kind, granules);
        // Straight into the list head, where the marking hook sees it.
        GC_generic_malloc_many(granules * kGranuleBytes, kind, &head);
        if (void* object = LoadHead(head))
        {
            StoreHead(head, *static_cast<void**>(object));
            if (kind == kPointerFree)
                ClearGranules(object, granules);
            else
                *static_cast<void**>(object) = nullptr;
            return object;
        }
    }
    void* memory = GC_malloc_kind(size, kind);
    if (memory && kind == kPointerFree)
        std::memset(memory, 0, size);
    return memory;
}

// Zeroed collected memory of the kind, or null when the heap is exhausted.
inline void* AllocateKind(size_t size, int kind)
{
    StressTick();
    ThreadCache* cache = t_Cache;
    if (cache != nullptr && cache != kRetiredCache) [[likely]]
    {
        size_t granules = Granules(size);
        if (granules - 1 < kSizeClasses - 1) [[likely]]
        {
            void*& head = ListHead(cache, kind, granules);
            if (void* object = LoadHead(head)) [[likely]]
            {
                void* next = *static_cast<void**>(object);
                StoreHead(head, next);
                __builtin_prefetch(next, 1); // the next object's first touch is a miss otherwise
                if (kind == kPointerFree)
                    ClearGranules(object, granules);
                else
                    *static_cast<void**>(object) = nullptr;
                return object;
            }
        }
    }
    return AllocateSlow(size, kind);
}

} // namespace

void ReleaseThreadCache()
{
    if (t_Cache != nullptr && t_Cache != kRetiredCache)
    {
        ReleaseCache(t_Cache);
        t_Cache = nullptr;
    }
}

void SetCollectorStress(uint32_t every)
{
    g_StressCount.store(0, std::memory_order_relaxed);
    g_StressEvery.store(every, std::memory_order_relaxed);
}

uint32_t CollectorStress()
{
    return g_StressEvery.load(std::memory_order_relaxed);
}

void RunFinalizer(System::Object* object)
{
    // Nothing may unwind into the collector: report and go on with the next.
    try
    {
        ObjectAccess::Finalize(object);
    }
    catch (const ScriptException& raised)
    {
        zelkor_unhandled_exception(raised.Exception());
    }
    catch (...)
    {
        Log(2, "A finalizer raised a C++ exception");
    }
}

void* AllocateObject(ZelkorClass* klass, size_t size)
{
    void* memory = AllocateKind(size, klass->m_PointerFree ? kPointerFree : kScanned);
    if (!memory) [[unlikely]]
        RaiseOutOfMemory();
    if (klass->m_Finalizable)
        GC_REGISTER_FINALIZER_NO_ORDER(memory, &FinalizerProc, nullptr, nullptr, nullptr);
    return memory;
}

void* AllocateMemory(size_t size)
{
    void* memory = AllocateKind(size, kScanned);
    if (!memory) [[unlikely]]
        RaiseOutOfMemory();
    return memory;
}

void* AllocateAtomic(size_t size)
{
    void* memory = AllocateKind(size, kPointerFree);
    if (!memory) [[unlikely]]
        RaiseOutOfMemory();
    return memory;
}

void* AllocateAtomicUncleared(size_t size)
{
    if (Granules(size) < kSizeClasses)
        return AllocateAtomic(size);
    StressTick();
    void* memory = GC_malloc_kind(size, kPointerFree);
    if (!memory) [[unlikely]]
        RaiseOutOfMemory();
    return memory;
}

System::Object* AllocateUninitialized(ZelkorClass* klass)
{
    // Acquire: pairs with the release of a typed view installing its constructor.
    auto construct = klass->m_Construct.load(std::memory_order_acquire);
    System::Object* object = construct(AllocateObject(klass, static_cast<size_t>(klass->m_InstanceSize)));
    ObjectAccess::SetClass(object, klass);
    return object;
}

System::Object* BoxValue(ZelkorClass* klass, const void* value)
{
    if (!klass || !value || IsReferenceClass(klass))
        return nullptr;
    System::Object* object = AllocateUninitialized(klass);
    std::memcpy(reinterpret_cast<char*>(object) + sizeof(System::Object), value,
                static_cast<size_t>(klass->m_ValueSize));
    return object;
}

} // namespace zelkor::detail

using namespace zelkor::detail;

System::Object* System::Object::MemberwiseClone()
{
    ZelkorClass* klass = GetClass();
    if (klass == StringClass())
        return this; // strings never change
    size_t size = static_cast<size_t>(klass->m_InstanceSize);
    if (klass->m_Kind == ZelkorClassKind::Array)
        size = ArrayBase::kDataOffset +
               static_cast<size_t>(static_cast<ArrayBase*>(this)->Length()) * ElementSize(klass->m_ElementClass);
    void* memory = AllocateObject(klass, size);
    // A byte copy is the whole clone: script objects are trivially
    // relocatable by the runtime's rules (their C++ constructors write only
    // the vtable pointers, no destructor ever runs, fields are plain values
    // and collected pointers), and the clone is of the same class, so the
    // vtable pointers copied are the ones its constructor would write.
    std::memcpy(memory, static_cast<const void*>(this), size);
    return static_cast<Object*>(memory);
}

// ---- Objects ---------------------------------------------------------------

ZelkorObject* zelkor_object_new(ZelkorClass* klass)
{
    if (!klass || !klass->m_Construct.load(std::memory_order_acquire) || (klass->m_Flags & ZELKOR_TYPE_ATTR_ABSTRACT))
        return nullptr;
    try
    {
        FinalizeClass(klass);
        return AllocateUninitialized(klass);
    }
    catch (...)
    {
        return nullptr;
    }
}

ZelkorClass* zelkor_object_get_class(ZelkorObject* object)
{
    return object ? object->GetClass() : nullptr;
}

ZelkorObject* zelkor_object_isinst(ZelkorObject* object, ZelkorClass* klass)
{
    return object && klass && IsInstance(object, klass) ? object : nullptr;
}

ZelkorObject* zelkor_value_box(ZelkorClass* klass, const void* value)
{
    try
    {
        return BoxValue(klass, value);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* zelkor_object_unbox(ZelkorObject* object)
{
    return object ? reinterpret_cast<char*>(object) + sizeof(System::Object) : nullptr;
}

// ---- Collector handles -----------------------------------------------------
// A handle is the address of a one-word cell on the collector's heap, with
// the low bits telling its kind. Strong cells are uncollectable and scanned;
// weak cells are not scanned and are cleared by the collector.

namespace
{
constexpr uintptr_t kWeak = 1;
constexpr uintptr_t kTrackResurrection = 2;
constexpr uintptr_t kKindMask = 3;

void** Cell(ZelkorGCHandle handle)
{
    return reinterpret_cast<void**>(handle & ~kKindMask);
}

void* GC_CALLBACK ReadCell(void* cell)
{
    return *static_cast<void**>(cell);
}
} // namespace

ZelkorGCHandle zelkor_gchandle_new(ZelkorObject* object, bool)
{
    // The collector never moves objects: every strong handle is pinned.
    auto** cell = static_cast<void**>(GC_MALLOC_UNCOLLECTABLE(sizeof(void*)));
    if (!cell)
        return 0;
    *cell = object;
    return reinterpret_cast<ZelkorGCHandle>(cell);
}

ZelkorGCHandle zelkor_gchandle_new_weakref(ZelkorObject* object, bool trackResurrection)
{
    auto** cell = static_cast<void**>(GC_MALLOC_ATOMIC_UNCOLLECTABLE(sizeof(void*)));
    if (!cell)
        return 0;
    void* base = object ? GC_base(object) : nullptr;
    *cell = base ? static_cast<void*>(object) : nullptr;
    if (base)
    {
        if (trackResurrection)
            GC_REGISTER_LONG_LINK(cell, base);
        else
            GC_GENERAL_REGISTER_DISAPPEARING_LINK(cell, base);
    }
    return reinterpret_cast<ZelkorGCHandle>(cell) | kWeak | (trackResurrection ? kTrackResurrection : 0);
}

ZelkorObject* zelkor_gchandle_get_target(ZelkorGCHandle handle)
{
    if (!handle)
        return nullptr;
    if (!(handle & kWeak))
        return static_cast<ZelkorObject*>(*Cell(handle));
    // Under the allocation lock, so the collector cannot clear the link between
    // our read and our use of the object.
    return static_cast<ZelkorObject*>(GC_call_with_alloc_lock(&ReadCell, Cell(handle)));
}

void zelkor_gchandle_free(ZelkorGCHandle handle)
{
    if (!handle)
        return;
    void** cell = Cell(handle);
    if (handle & kTrackResurrection)
        GC_unregister_long_link(cell);
    else if (handle & kWeak)
        GC_unregister_disappearing_link(cell);
    GC_FREE(cell);
}

// ---- Collection ------------------------------------------------------------

namespace
{
// The stack below the caller holds what earlier calls left there (the last
// collection's own locals among it); the collector's frames will sit there
// and it scans them conservatively. Clearing it first keeps stale words
// from holding garbage that has since been allocated at their addresses.
__attribute__((noinline)) void ClearDeadStack()
{
    char buffer[32 * 1024];
    std::memset(buffer, 0, sizeof(buffer));
    asm volatile("" : : "r"(buffer) : "memory");
}
} // namespace

void zelkor_gc_collect()
{
    ClearDeadStack();
    GC_gcollect();
}

int64_t zelkor_gc_get_heap_size()
{
    return static_cast<int64_t>(GC_get_heap_size());
}

int64_t zelkor_gc_get_used_size()
{
    return static_cast<int64_t>(GC_get_heap_size() - GC_get_free_bytes());
}

int32_t zelkor_gc_run_finalizers()
{
    return GC_invoke_finalizers();
}

bool zelkor_gc_finalizers_pending()
{
    return GC_should_invoke_finalizers() != 0;
}
