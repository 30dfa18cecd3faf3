// Allocation, boxing, collector handles, collection and finalization.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gc/gc.h>

#include <atomic>
#include <cstring>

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

void StressTick()
{
    uint32_t every = g_StressEvery.load(std::memory_order_relaxed);
    if (every && g_StressCount.fetch_add(1, std::memory_order_relaxed) % every == every - 1) [[unlikely]]
        GC_gcollect(); // does nothing while collection is disabled (the liveness walk)
}

} // namespace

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
    StressTick();
    bool atomic = klass->m_PointerFree;
    void* memory = atomic ? GC_MALLOC_ATOMIC(size) : GC_MALLOC(size);
    if (!memory)
        RaiseOutOfMemory();
    if (atomic)
        std::memset(memory, 0, size);
    if (klass->m_Finalizable)
        GC_REGISTER_FINALIZER_NO_ORDER(memory, &FinalizerProc, nullptr, nullptr, nullptr);
    return memory;
}

void* AllocateMemory(size_t size)
{
    StressTick();
    void* memory = GC_MALLOC(size);
    if (!memory)
        RaiseOutOfMemory();
    return memory;
}

void* AllocateAtomic(size_t size)
{
    StressTick();
    void* memory = GC_MALLOC_ATOMIC(size);
    if (!memory)
        RaiseOutOfMemory();
    std::memset(memory, 0, size);
    return memory;
}

System::Object* AllocateUninitialized(ZelkorClass* klass)
{
    System::Object* object = klass->m_Construct(AllocateObject(klass, static_cast<size_t>(klass->m_InstanceSize)));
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
    std::memcpy(memory, this, size);
    return static_cast<Object*>(memory);
}

// ---- Objects ---------------------------------------------------------------

ZelkorObject* zelkor_object_new(ZelkorClass* klass)
{
    if (!klass || !klass->m_Construct || (klass->m_Flags & ZELKOR_TYPE_ATTR_ABSTRACT))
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
