/*
 * Keeps released objects and lists for reuse, and offers a collection that finds an item's index
 * through a dictionary. A pool hands out its most recently released element and creates one only
 * when it holds none; ListRecycler puts one such pool per element type behind static calls and
 * empties each list on its way back. IndexedCollection stores its items in a list and their
 * positions in a dictionary, and its changes must keep the two in step. It gives up element order
 * on removal in exchange for constant time.
 */
#pragma once
// Pools for the canvas UI: released objects kept for reuse, a shared pool of
// lists per element type, and a list without duplicates with constant-time
// index lookups.
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Events/EventCallback.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace OrvexEngine::UI
{

namespace detail
{
void LogAlreadyReleased();
[[noreturn]] void RaiseInsertNotSupported();
} // namespace detail

// T is a script class with a parameterless Ctor; elements are T*.
template <class T> class ItemPool final : public System::Object
{
    ZELKOR_TEMPLATE_CLASS(ItemPool, System::Object, "OrvexEngine.UI", "ItemPool", "OrvexEngine", zelkor::ClassOf<T>())

    using Callback = Events::EventCallback<T*>;

    // Either callback may be null and is then skipped; ListRecycler passes null for onGet.
    void Ctor(Callback* onGet, Callback* onRelease)
    {
        Object::Ctor();
        m_Stack = System::Collections::Generic::List<T*>::New();
        m_OnGet = onGet;
        m_OnRelease = onRelease;
    }

    int32_t get_countAll() const { return m_CountAll; }
    int32_t get_countInactive() const { return m_Stack->Count(); }
    // Derived, not counted: with 5 elements created and 2 lying in the stack, 3 are in use.
    int32_t get_countActive() const { return m_CountAll - get_countInactive(); }

    // Last in, first out. An empty stack is no failure, since a new element is made, and onGet
    // runs for new and reused elements alike.
    T* Get()
    {
        T* element;
        if (m_Stack->Count() == 0)
        {
            element = zelkor::New<T>();
            ++m_CountAll;
        }
        else
        {
            // Taken from the end, so the removal shifts nothing: with 3 stored, index 2 is handed
            // out.
            element = (*m_Stack)[m_Stack->Count() - 1];
            m_Stack->RemoveAt(m_Stack->Count() - 1);
        }
        if (m_OnGet)
            m_OnGet->Invoke(element);
        return element;
    }

    void Release(T* element)
    {
        // Only a release of the element on top is caught; a deeper one is not.
        if (m_Stack->Count() > 0 && (*m_Stack)[m_Stack->Count() - 1] == element)
            detail::LogAlreadyReleased();
        // Runs before the element is stored, so a Get made inside the callback sees the stack
        // without this release.
        if (m_OnRelease)
            m_OnRelease->Invoke(element);
        m_Stack->Add(element);
    }

private:
    System::Collections::Generic::List<T*>* m_Stack;
    Callback* m_OnGet;
    Callback* m_OnRelease;
    // Grows when Get creates an element and never shrinks.
    int32_t m_CountAll;
};

// One pool of List<T> per T; a returned list is emptied and keeps its
// capacity. The statics are ordinary globals, which the collector scans.
template <class T> class ListRecycler final
{
public:
    using ListType = System::Collections::Generic::List<T>;

    static ListType* Get() { return Pool()->Get(); }
    // The caller must drop its pointer afterwards, because a later Get can hand the same list to
    // someone else.
    static void Release(ListType* list) { Pool()->Release(list); }

private:
    static void Clear(ListType* list) { list->Clear(); }
    static ItemPool<ListType>* Pool()
    {
        // Must be initialized before s_Pool, whose constructor receives it as the release
        // callback.
        static typename ItemPool<ListType>::Callback* s_Clear = ItemPool<ListType>::Callback::Bind(&Clear);
        static ItemPool<ListType>* s_Pool = zelkor::New<ItemPool<ListType>>(nullptr, s_Clear);
        return s_Pool;
    }
};

// Invariant: for each item, m_IndexOf holds its position in m_Items. With A, B, C stored, the
// dictionary maps A to 0, B to 1 and C to 2.
template <class T> class IndexedCollection final : public System::Object
{
    ZELKOR_TEMPLATE_CLASS(IndexedCollection, System::Object, "OrvexEngine.UI", "IndexedCollection", "OrvexEngine",
                          zelkor::detail::DeclaredClass<T>())

    void Ctor()
    {
        Object::Ctor();
        m_Items = System::Collections::Generic::List<T>::New();
        m_IndexOf = System::Collections::Generic::Dictionary<T, int32_t>::New();
    }

    int32_t get_Count() const { return m_Items->Count(); }
    bool get_IsReadOnly() const { return false; }

    void Add(const T& item)
    {
        // A duplicate is ignored without an error, and the item already present keeps its index.
        if (m_IndexOf->ContainsKey(item))
            return;
        m_Items->Add(item);
        // The item is already in the list, so its index is the count less one: 0 for the first.
        m_IndexOf->Add(item, m_Items->Count() - 1);
    }

    bool Remove(const T& item)
    {
        int32_t index = -1;
        if (!m_IndexOf->TryGetValue(item, index))
            return false;
        RemoveAt(index);
        return true;
    }

    // Constant time: the last element takes the removed one's place.
    void RemoveAt(int32_t index)
    {
        // Copied first, because the slot may be overwritten below. RemoveAt(0) on A, B, C drops A,
        // moves C to slot 0 and records index 0 for it, leaving C, B.
        T item = (*m_Items)[index];
        m_IndexOf->Remove(item);
        const int32_t last = m_Items->Count() - 1;
        // Without this test, removing the last element would put its dictionary entry back right
        // after it was dropped.
        if (index != last)
        {
            T moved = (*m_Items)[last];
            (*m_Items)[index] = moved;
            m_IndexOf->Set(moved, index);
        }
        m_Items->RemoveAt(last);
    }

    T get_Item(int32_t index) const { return (*m_Items)[index]; }
    void set_Item(int32_t index, const T& item)
    {
        T old = (*m_Items)[index];
        // Dropped before the new entry is set. If item equals the old one, the reverse order would
        // leave it without an index.
        m_IndexOf->Remove(old);
        (*m_Items)[index] = item;
        m_IndexOf->Set(item, index);
    }

    int32_t IndexOf(const T& item) const
    {
        int32_t index = -1;
        return m_IndexOf->TryGetValue(item, index) ? index : -1;
    }
    bool Contains(const T& item) const { return m_IndexOf->ContainsKey(item); }

    void Clear()
    {
        m_Items->Clear();
        m_IndexOf->Clear();
    }

    void CopyTo(System::Array<T>* array, int32_t start) const
    {
        zelkor::NotNull(array);
        // Subtracting from the length avoids an overflow in start plus count. For 3 items and a
        // length of 5, starts 0 to 2 pass; an array shorter than the collection gives a negative
        // limit, so no start passes.
        if (start < 0 || start > array->Length() - m_Items->Count())
            zelkor::Raise<System::ArgumentException>("Destination array was not long enough.");
        for (int32_t i = 0; i < m_Items->Count(); ++i)
            array->Data()[start + i] = (*m_Items)[i];
    }

    template <class Predicate> void RemoveAll(Predicate predicate)
    {
        // The index stands still after a removal, because the former last element now sits in that
        // slot and has yet to be tested.
        int32_t i = 0;
        while (i < m_Items->Count())
        {
            T item = (*m_Items)[i];
            if (predicate(item))
                Remove(item);
            else
                ++i;
        }
    }

    // comparison(a, b) < 0 when a comes first.
    template <class Comparison> void Sort(Comparison comparison)
    {
        // Sorting moves items without telling the dictionary, so every index is written again
        // afterwards.
        m_Items->Sort(comparison);
        for (int32_t i = 0; i < m_Items->Count(); ++i)
            m_IndexOf->Set((*m_Items)[i], i);
    }

    void Insert(int32_t, const T&) { detail::RaiseInsertNotSupported(); }
    // Walk the collection by index instead.
    System::Collections::IEnumerator* GetEnumerator() { zelkor::Raise<System::NotImplementedException>(); }

private:
    System::Collections::Generic::List<T>* m_Items;
    System::Collections::Generic::Dictionary<T, int32_t>* m_IndexOf;
};

} // namespace OrvexEngine::UI
