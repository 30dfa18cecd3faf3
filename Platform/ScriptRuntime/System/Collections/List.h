// System.Collections.Generic.List<T> and System.Collections.ArrayList.
//
// The layout is the one the field serializer relies on: after the object
// header the item array, then the size (the number of items in use), then
// the version that enumeration checks.
#pragma once

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Comparers.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"

#include <algorithm>
#include <type_traits>

namespace zelkor::detail
{
ZelkorClass* ListClassOf(ZelkorClass* elementClass);
[[noreturn]] void RaiseArgumentOutOfRange(const char* paramName);
[[noreturn]] void RaiseCollectionModified();
// Stable merge sort of count elements of the given size by an order.
} // namespace zelkor::detail

namespace System::Collections::Generic
{

template <class T> class ListImpl : public Object
{
public:
    static constexpr int32_t kDefaultCapacity = 4;

    void Ctor() { m_Items = EmptyArray(); }
    void Ctor(int32_t capacity)
    {
        if (capacity < 0)
            zelkor::detail::RaiseArgumentOutOfRange("capacity");
        m_Items = capacity == 0 ? EmptyArray() : Array<T>::New(capacity);
    }

    int32_t Count() const { return m_Size; }
    int32_t get_Count() const { return m_Size; }
    int32_t get_Capacity() const { return m_Items ? ItemArray()->Length() : 0; }
    void set_Capacity(int32_t capacity)
    {
        if (capacity < m_Size)
            zelkor::detail::RaiseArgumentOutOfRange("value");
        Array<T>* items = Array<T>::New(capacity);
        if (m_Size)
            Array<T>::Copy(m_Items, 0, items, 0, m_Size);
        m_Items = items;
    }

    // ArgumentOutOfRangeException outside [0, Count).
    T& operator[](int32_t index)
    {
        CheckIndex(index);
        return ItemData()[index];
    }
    const T& operator[](int32_t index) const { return const_cast<ListImpl&>(*this)[index]; }
    T get_Item(int32_t index) const { return (*this)[index]; }
    void set_Item(int32_t index, const T& value)
    {
        (*this)[index] = value;
        ++m_Version;
    }

    void Add(const T& value)
    {
        if (!m_Items || m_Size == ItemArray()->Length())
            Grow(m_Size + 1);
        ItemData()[m_Size++] = value;
        ++m_Version;
    }
    template <class Range> void AddRange(const Range& values)
    {
        for (const T& value : values)
            Add(value);
    }
    template <class Range> void AddRange(Range* values)
    {
        if (!values)
            zelkor::detail::RaiseArgumentOutOfRange("collection");
        for (const T& value : *values)
            Add(value);
    }
    void Insert(int32_t index, const T& value)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(m_Size))
            zelkor::detail::RaiseArgumentOutOfRange("index");
        if (!m_Items || m_Size == ItemArray()->Length())
            Grow(m_Size + 1);
        T* data = ItemData();
        std::move_backward(data + index, data + m_Size, data + m_Size + 1);
        data[index] = value;
        ++m_Size;
        ++m_Version;
    }
    bool Remove(const T& value)
    {
        int32_t index = IndexOf(value);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        CheckIndex(index);
        RemoveRange(index, 1);
    }
    void RemoveRange(int32_t index, int32_t count)
    {
        if (index < 0 || count < 0 || m_Size - index < count)
            zelkor::detail::RaiseArgumentOutOfRange("index");
        T* data = ItemData();
        std::move(data + index + count, data + m_Size, data + index);
        std::fill(data + m_Size - count, data + m_Size, T{}); // let the collector have them
        m_Size -= count;
        ++m_Version;
    }
    template <class Predicate> int32_t RemoveAll(Predicate match)
    {
        T* data = m_Items ? ItemData() : nullptr;
        int32_t kept = 0;
        for (int32_t i = 0; i < m_Size; ++i)
            if (!match(data[i]))
                data[kept++] = data[i];
        int32_t removed = m_Size - kept;
        std::fill(data + kept, data + m_Size, T{});
        m_Size = kept;
        ++m_Version;
        return removed;
    }
    void Clear()
    {
        if (m_Size)
            std::fill(ItemData(), ItemData() + m_Size, T{});
        m_Size = 0;
        ++m_Version;
    }

    bool Contains(const T& value) const { return IndexOf(value) >= 0; }
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < m_Size; ++i)
            if (zelkor::detail::EqualOf(ItemData()[i], value))
                return i;
        return -1;
    }
    int32_t LastIndexOf(const T& value) const
    {
        for (int32_t i = m_Size - 1; i >= 0; --i)
            if (zelkor::detail::EqualOf(ItemData()[i], value))
                return i;
        return -1;
    }
    template <class Predicate> int32_t FindIndex(Predicate match) const
    {
        for (int32_t i = 0; i < m_Size; ++i)
            if (match(ItemData()[i]))
                return i;
        return -1;
    }
    template <class Predicate> T Find(Predicate match) const
    {
        int32_t index = FindIndex(match);
        return index < 0 ? T{} : ItemData()[index];
    }
    template <class Predicate> bool Exists(Predicate match) const { return FindIndex(match) >= 0; }

    // Stable: equal elements keep their order.
    void Sort()
    {
        Sort([](const T& a, const T& b) { return zelkor::detail::CompareOf(a, b); });
    }
    template <class Comparison> void Sort(Comparison compare)
    {
        if (m_Size > 1)
            std::stable_sort(ItemData(), ItemData() + m_Size,
                             [&](const T& a, const T& b) { return compare(a, b) < 0; });
        ++m_Version;
    }
    void Reverse()
    {
        if (m_Size > 1)
            std::reverse(ItemData(), ItemData() + m_Size);
        ++m_Version;
    }
    Array<T>* ToArray() const
    {
        Array<T>* copy = Array<T>::New(m_Size);
        if (m_Size)
            Array<T>::Copy(m_Items, 0, copy, 0, m_Size);
        return copy;
    }

    // Range-for; changing the list while it runs raises InvalidOperationException.
    class Iterator
    {
    public:
        Iterator(const ListImpl* list, int32_t index) : m_List(list), m_Index(index), m_Version(list->m_Version) {}
        T& operator*() const
        {
            if (m_Version != m_List->m_Version)
                zelkor::detail::RaiseCollectionModified();
            return m_List->ItemData()[m_Index];
        }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& other) const
        {
            if (m_Version != m_List->m_Version)
                zelkor::detail::RaiseCollectionModified();
            return m_Index != other.m_Index && m_Index < m_List->m_Size;
        }

    private:
        const ListImpl* m_List;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_Size); }
    // Counts changes; enumerators compare it.
    int32_t get_Version() const { return m_Version; }

protected:
    static Array<T>* EmptyArray()
    {
        static Array<T>* const s_Empty = Array<T>::New(0);
        return s_Empty;
    }
    void CheckIndex(int32_t index) const
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Size))
            zelkor::detail::RaiseArgumentOutOfRange("index");
    }
    void Grow(int32_t needed)
    {
        int32_t capacity = get_Capacity() == 0 ? kDefaultCapacity : get_Capacity() * 2;
        set_Capacity(capacity < needed ? needed : capacity);
    }

    // Script code makes item arrays too, and one script array class can have
    // several element views here (a plain array object, or the view of
    // another element type of the same class): read the items through the
    // base, never through a member of this view.
    ArrayBase* ItemArray() const { return m_Items; }
    T* ItemData() const { return reinterpret_cast<T*>(ItemArray()->RawData()); }

    Array<T>* m_Items;
    int32_t m_Size;
    int32_t m_Version;
};

template <class T> class List final : public ListImpl<T>
{
public:
    using ZelkorSelf = List;
    static ZelkorClass* ZelkorStaticClass()
    {
        // The plain view constructs (zelkor::detail::PlainView).
        using Plain = typename zelkor::detail::PlainView<T>::Type;
        if constexpr (!std::is_same_v<Plain, T>)
            return List<Plain>::ZelkorStaticClass();
        else
        {
            static ZelkorClass* const s_Class = zelkor::detail::WithConstructorOf<List>(
                zelkor::detail::ListClassOf(zelkor::detail::DeclaredClass<T>()));
            return s_Class;
        }
    }
    static List* New() { return zelkor::New<List>(); }
};

} // namespace System::Collections::Generic

namespace System::Collections
{

class ArrayList final : public Generic::ListImpl<Object*>, public IList
{
    ZELKOR_CLASS(ArrayList, Object)

    int32_t get_Count() override { return m_Size; }
    Object* get_Item(int32_t index) override { return (*this)[index]; }
    void set_Item(int32_t index, Object* value) override { ListImpl::set_Item(index, value); }
    int32_t Add(Object* value) override
    {
        ListImpl::Add(value);
        return m_Size - 1;
    }
    bool Contains(Object* value) override { return ListImpl::Contains(value); }
    int32_t IndexOf(Object* value) override { return ListImpl::IndexOf(value); }
    void Insert(int32_t index, Object* value) override { ListImpl::Insert(index, value); }
    void Remove(Object* value) override { ListImpl::Remove(value); }
    void RemoveAt(int32_t index) override { ListImpl::RemoveAt(index); }
    void Clear() override { ListImpl::Clear(); }
    IEnumerator* GetEnumerator() override;
};

} // namespace System::Collections
