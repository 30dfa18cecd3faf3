#pragma once
#include "Runtime/ObjectModel/Containers/EngineStringFwd.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstddef>

// Containers cannot answer a null allocation: after the memory manager's
// report the program stops.
[[noreturn]] void AbortOnContainerOutOfMemory();

// A standard allocator that takes its storage from the memory manager under
// a fixed label, for standard containers (and sparsehash) that must be
// accounted and routed like every other allocation.
template <class T, MemoryLabel Label, size_t Alignment> class LabelledAllocator
{
public:
    using value_type = T;
    using pointer = T*;
    using const_pointer = const T*;
    using reference = T&;
    using const_reference = const T&;
    using size_type = size_t;
    using difference_type = ptrdiff_t;

    template <class U> struct rebind
    {
        using other = LabelledAllocator<U, Label, Alignment>;
    };

    static constexpr MemoryLabel kLabel = Label;

    LabelledAllocator() noexcept = default;
    template <class U> LabelledAllocator(const LabelledAllocator<U, Label, Alignment>&) noexcept {}

    T* allocate(size_t count, const void* = nullptr)
    {
        void* memory = AllocateMemory(count * sizeof(T), Alignment > alignof(T) ? Alignment : alignof(T), Label,
                                      kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
            AbortOnContainerOutOfMemory();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, size_t) noexcept { FreeMemory(pointer, Label); }

    // Storage sizes stay below 4 GiB, as the engine's containers assume;
    // strings thereby hold at most 0x7FFFFFEF characters.
    size_t max_size() const noexcept { return size_t(0xFFFFFFDFu) / sizeof(T); }

    template <class U, class... Arguments> void construct(U* pointer, Arguments&&... arguments)
    {
        ::new (static_cast<void*>(pointer)) U(std::forward<Arguments>(arguments)...);
    }
    template <class U> void destroy(U* pointer) { pointer->~U(); }

    template <class U> bool operator==(const LabelledAllocator<U, Label, Alignment>&) const noexcept { return true; }
    template <class U> bool operator!=(const LabelledAllocator<U, Label, Alignment>&) const noexcept { return false; }
};
