#pragma once
// The children of a transform, in sibling order. One child is kept in
// place: leaves and links of a chain, most transforms of a scene, then need
// no block of their own, and a walk down a chain reads only the transforms.
// Two or more live in a labelled block that grows by doubling and is kept
// until clear(). Entries move bytewise; pointers into the list last until
// it grows.
#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstdint>
#include <cstring>

class Transform;

class TransformChildList
{
public:
    using value_type = Transform*;
    using size_type = uint32_t;
    using iterator = Transform**;
    using const_iterator = Transform* const*;

    explicit TransformChildList(MemoryLabel label) : m_Single(nullptr), m_Size(0), m_Capacity(1), m_Label(label) {}
    ~TransformChildList() { clear(); }
    TransformChildList(const TransformChildList&) = delete;
    TransformChildList& operator=(const TransformChildList&) = delete;

    size_type size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    Transform** data() { return InPlace() ? &m_Single : m_Block; }
    Transform* const* data() const { return InPlace() ? &m_Single : m_Block; }
    Transform*& operator[](size_type index) { return data()[index]; }
    Transform* operator[](size_type index) const { return data()[index]; }
    iterator begin() { return data(); }
    iterator end() { return data() + m_Size; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + m_Size; }
    Transform*& front() { return data()[0]; }
    Transform*& back() { return data()[m_Size - 1]; }

    void push_back(Transform* child)
    {
        if (m_Size == m_Capacity)
            Grow(m_Size + 1);
        data()[m_Size++] = child;
    }
    void pop_back() { --m_Size; }

    iterator insert(const_iterator position, Transform* child)
    {
        const size_type index = size_type(position - data());
        if (m_Size == m_Capacity)
            Grow(m_Size + 1);
        Transform** entries = data();
        std::memmove(entries + index + 1, entries + index, sizeof(Transform*) * (m_Size - index));
        entries[index] = child;
        ++m_Size;
        return entries + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        Transform** entries = data();
        const size_type from = size_type(first - entries);
        const size_type to = size_type(last - entries);
        std::memmove(entries + from, entries + to, sizeof(Transform*) * (m_Size - to));
        m_Size -= to - from;
        return entries + from;
    }

    // New entries are null.
    void resize(size_type count)
    {
        if (count > m_Capacity)
            Grow(count);
        Transform** entries = data();
        for (size_type i = m_Size; i < count; ++i)
            entries[i] = nullptr;
        m_Size = count;
    }

    // Frees the block; the list is empty and in place again.
    void clear()
    {
        if (!InPlace())
            FreeMemory(m_Block, m_Label);
        m_Single = nullptr;
        m_Size = 0;
        m_Capacity = 1;
    }

private:
    bool InPlace() const { return m_Capacity == 1; }

    void Grow(size_type atLeast)
    {
        if (atLeast > kMaxCapacity)
            AbortOnContainerOutOfMemory();
        size_type capacity = m_Capacity < 2 ? 2 : m_Capacity;
        while (capacity < atLeast)
            capacity = capacity > kMaxCapacity / 2 ? kMaxCapacity : capacity * 2;
        const size_t bytes = size_t(capacity) * sizeof(Transform*);
        void* memory;
        if (InPlace())
        {
            memory = AllocateMemory(bytes, alignof(Transform*), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
            if (memory != nullptr && m_Size != 0)
                std::memcpy(memory, &m_Single, sizeof(Transform*));
        }
        else
        {
            memory =
                ReallocateMemory(m_Block, bytes, alignof(Transform*), m_Label, kAllocateOptionNone, __FILE__, __LINE__);
        }
        if (memory == nullptr)
            AbortOnContainerOutOfMemory();
        m_Block = static_cast<Transform**>(memory);
        m_Capacity = capacity;
    }

    static constexpr size_type kMaxCapacity = 0x7FFFFFFFu;

    union
    {
        Transform* m_Single; // capacity 1
        Transform** m_Block; // capacity 2 or more
    };
    uint32_t m_Size;
    uint32_t m_Capacity;
    MemoryLabel m_Label;
};
