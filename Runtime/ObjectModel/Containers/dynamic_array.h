#pragma once
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

// The engine's growable array. Its storage carries a memory label; elements
// are moved bytewise when the storage grows, so T must be relocatable that
// way. A view of memory owned elsewhere (capacity bit 31) is never freed or
// resized in place: its first growth copies it into the array's own storage.
// Growth that cannot get memory stops the program after the memory
// manager's report.
template <class T, size_t Alignment = alignof(T)> class dynamic_array
{
public:
    using value_type = T;
    using size_type = uint32_t;
    using iterator = T*;
    using const_iterator = const T*;

    static constexpr uint32_t kBorrowedBit = 0x80000000u;
    static constexpr uint32_t kCapacityMask = 0x7FFFFFFFu;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray)
        : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0)
    {
    }

    dynamic_array(size_type count, const T& value, MemoryLabel label = kMemDynamicArray) : dynamic_array(label)
    {
        resize_initialized(count, value);
    }

    dynamic_array(std::initializer_list<T> values, MemoryLabel label = kMemDynamicArray) : dynamic_array(label)
    {
        reserve(size_type(values.size()));
        for (const T& value : values)
            push_back(value);
    }

    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label)
    {
        reserve(other.m_Size);
        for (const T& value : other)
            push_back(value);
    }

    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }

    ~dynamic_array() { clear(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
        {
            clear_elements();
            forget_view();
            reserve(other.m_Size);
            for (const T& value : other)
                push_back(value);
        }
        return *this;
    }

    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    // Views count elements owned elsewhere; nothing is copied until growth.
    void assign_external(T* begin, T* end)
    {
        clear();
        m_Data = begin;
        m_Size = size_type(end - begin);
        m_Capacity = m_Size | kBorrowedBit;
    }

    // Sets the contents to a bytewise copy of [first, last).
    void assign(const T* first, const T* last)
    {
        const size_type count = size_type(last - first);
        clear_elements();
        forget_view();
        if (capacity() < count)
            reserve(count);
        if (count != 0)
            std::memcpy(static_cast<void*>(m_Data), first, sizeof(T) * count);
        m_Size = count;
    }

    void reserve(size_type count)
    {
        if (capacity() >= count)
            return;
        if (count > kCapacityMask)
            GrowthFailed(size_t(count) * sizeof(T));
        const size_t bytes = size_t(count) * sizeof(T);
        void* memory;
        if (owns_data())
        {
            memory = ReallocateMemory(m_Data, bytes, Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        }
        else
        {
            memory = AllocateMemory(bytes, Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
            if (memory != nullptr && m_Size != 0)
                std::memcpy(memory, static_cast<const void*>(m_Data), sizeof(T) * m_Size);
        }
        if (memory == nullptr)
            AbortOnContainerOutOfMemory();
        m_Data = static_cast<T*>(memory);
        m_Capacity = count;
    }

    void push_back(const T& value)
    {
        if (m_Size >= capacity())
        {
            // value may live in this array.
            T copy(value);
            grow();
            new (m_Data + m_Size) T(std::move(copy));
        }
        else
        {
            new (m_Data + m_Size) T(value);
        }
        ++m_Size;
    }

    void push_back(T&& value)
    {
        if (m_Size >= capacity())
        {
            T moved(std::move(value));
            grow();
            new (m_Data + m_Size) T(std::move(moved));
        }
        else
        {
            new (m_Data + m_Size) T(std::move(value));
        }
        ++m_Size;
    }

    // Grows by one and returns the new last slot.
    template <class... Arguments> T& emplace_back(Arguments&&... arguments)
    {
        if (m_Size >= capacity())
            grow();
        T* slot = new (m_Data + m_Size) T(std::forward<Arguments>(arguments)...);
        ++m_Size;
        return *slot;
    }

    void pop_back()
    {
        --m_Size;
        m_Data[m_Size].~T();
    }

    void resize_uninitialized(size_type count)
    {
        static_assert(std::is_trivially_destructible_v<T>, "resize_uninitialized needs a trivial element type");
        reserve(count);
        m_Size = count;
    }

    void resize_initialized(size_type count, const T& value = T())
    {
        if (count < m_Size)
        {
            if (owns_data())
                destroy_range(count, m_Size);
            m_Size = count;
            return;
        }
        reserve(count);
        for (size_type i = m_Size; i < count; ++i)
            new (m_Data + i) T(value);
        m_Size = count;
    }

    void resize(size_type count) { resize_initialized(count); }

    // Elements move bytewise, as everywhere in this array.
    iterator insert(const_iterator position, const T& value)
    {
        const size_type index = size_type(position - m_Data);
        T copy(value); // value may live in this array
        if (m_Size >= capacity())
            grow();
        else
            make_owned();
        std::memmove(static_cast<void*>(m_Data + index + 1), static_cast<const void*>(m_Data + index),
                     sizeof(T) * (m_Size - index));
        new (m_Data + index) T(std::move(copy));
        ++m_Size;
        return m_Data + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type begin = size_type(first - m_Data);
        const size_type end = size_type(last - m_Data);
        if (begin == end)
            return m_Data + begin;
        make_owned();
        destroy_range(begin, end);
        std::memmove(static_cast<void*>(m_Data + begin), static_cast<const void*>(m_Data + end),
                     sizeof(T) * (m_Size - end));
        m_Size -= end - begin;
        return m_Data + begin;
    }

    // Frees owned storage; size and capacity become 0.
    void clear()
    {
        clear_elements();
        if (owns_data())
            FreeMemory(m_Data, m_Label);
        m_Data = nullptr;
        m_Capacity = 0;
    }

    T& operator[](size_type index) { return m_Data[index]; }
    const T& operator[](size_type index) const { return m_Data[index]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    iterator begin() { return m_Data; }
    iterator end() { return m_Data + m_Size; }
    const_iterator begin() const { return m_Data; }
    const_iterator end() const { return m_Data + m_Size; }

    size_type size() const { return m_Size; }
    size_type capacity() const { return m_Capacity & kCapacityMask; }
    bool empty() const { return m_Size == 0; }
    bool owns_data() const { return (m_Capacity & kBorrowedBit) == 0; }
    MemoryLabel label() const { return m_Label; }
    // Takes effect for the next storage taken.
    void set_label(MemoryLabel label)
    {
        if (m_Data == nullptr)
            m_Label = label;
    }

    // Gives back the spare capacity through the allocator's resize, which
    // shrinks in place where it can; a failed resize keeps the storage.
    // Views are left alone.
    void shrink_to_fit()
    {
        if (!owns_data() || m_Data == nullptr || capacity() == m_Size)
            return;
        if (m_Size == 0)
        {
            clear();
            return;
        }
        void* memory = ReallocateMemory(m_Data, size_t(m_Size) * sizeof(T), Alignment, m_Label,
                                        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (memory == nullptr)
            return;
        m_Data = static_cast<T*>(memory);
        m_Capacity = m_Size;
    }

private:
    void grow()
    {
        const size_type current = capacity();
        reserve(current == 0 ? 1 : (current > kCapacityMask / 2 ? kCapacityMask : current * 2));
    }

    // Detaches from viewed memory without touching it.
    void forget_view()
    {
        if (!owns_data())
        {
            m_Data = nullptr;
            m_Capacity = 0;
        }
    }

    void make_owned()
    {
        if (!owns_data())
        {
            const size_type count = m_Size;
            m_Capacity = 0;
            T* foreign = m_Data;
            m_Data = nullptr;
            m_Size = 0;
            reserve(count == 0 ? 1 : count);
            if (count != 0)
                std::memcpy(static_cast<void*>(m_Data), static_cast<const void*>(foreign), sizeof(T) * count);
            m_Size = count;
        }
    }

    void destroy_range(size_type first, size_type last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>)
        {
            for (size_type i = first; i < last; ++i)
                m_Data[i].~T();
        }
    }

    void clear_elements()
    {
        // A view's elements belong to its owner.
        if (owns_data())
            destroy_range(0, m_Size);
        m_Size = 0;
    }

    [[noreturn]] void GrowthFailed(size_t bytes)
    {
        GetMemoryManager().ReportOutOfMemory(bytes, Alignment, m_Label, __LINE__, __FILE__);
        AbortOnContainerOutOfMemory();
    }

    T* m_Data;
    MemoryLabel m_Label;
    uint32_t m_Size;
    uint32_t m_Capacity;
};
