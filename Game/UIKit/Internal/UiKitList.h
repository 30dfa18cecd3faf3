#pragma once
// UiKitList: the kit's growable list. Its storage and count are public so
// hot loops read elements by index up to the count; Clear keeps the storage,
// so a list refilled every frame allocates only when it outgrows itself.
// Capacity doubles, at least 32 slots, until Trim, ToArray or Release.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cmath>
#include <type_traits>

namespace Quenmoor
{

namespace uikitdetail
{
// Value equality with NaN equal to NaN, so a stored NaN is found again.
inline bool Same(float a, float b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}
inline bool KitEquals(float a, float b)
{
    return Same(a, b);
}
inline bool KitEquals(const OrvexEngine::Vector2& a, const OrvexEngine::Vector2& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y);
}
inline bool KitEquals(const OrvexEngine::Vector3& a, const OrvexEngine::Vector3& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
inline bool KitEquals(const OrvexEngine::Vector4& a, const OrvexEngine::Vector4& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}
inline bool KitEquals(const OrvexEngine::Color& a, const OrvexEngine::Color& b)
{
    return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a);
}
inline bool KitEquals(const OrvexEngine::Color32& a, const OrvexEngine::Color32& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
// References by identity, integers and records by their own equality.
template <class T> bool KitEquals(const T& a, const T& b)
{
    return a == b;
}
[[noreturn]] void RaiseSlotOutOfRange();
[[noreturn]] void RaiseRestartNotSupported();
} // namespace uikitdetail

template <class T> class UiKitList final : public System::Object
{
    ZELKOR_TEMPLATE_CLASS(UiKitList, System::Object, "Quenmoor", "UiKitList", "Game",
                          zelkor::detail::DeclaredClass<T>())

    static constexpr int32_t kMinCapacity = 32;

    // A result above 0 puts left after right.
    using Comparison = System::Delegate<int32_t(T, T)>;

    static UiKitList* New() { return zelkor::New<UiKitList>(); }

    int32_t Capacity() const { return items ? items->Length() : 0; }

    // Slots are checked against the capacity, not the count.
    T& operator[](int32_t index)
    {
        if (!items || index < 0 || index >= items->Length())
            uikitdetail::RaiseSlotOutOfRange();
        return Data()[index];
    }
    T get_Item(int32_t index) { return (*this)[index]; }
    void set_Item(int32_t index, const T& value) { (*this)[index] = value; }

    void Clear() { count = 0; }
    void Release()
    {
        items = nullptr;
        count = 0;
    }

    // The room check and the write inline, the growth out of line with the
    // element's own write: nothing the loop keeps lives across that call,
    // so a loop of Adds keeps its count and write place in registers.
    void Add(const T& item)
    {
        System::Array<T>* storage = items;
        const int32_t at = count;
        if (storage && at < storage->Length()) [[likely]]
        {
            reinterpret_cast<T*>(storage->RawData())[at] = item;
            count = at + 1;
            return;
        }
        AddGrowing(item);
    }

    // n slots appended and counted, for the caller to write every one of
    // them: hot loops fill a quad at once. Grows as n Adds would.
    T* AppendSlots(int32_t n)
    {
        const int32_t at = count;
        if (!items || at + n > items->Length()) [[unlikely]]
        {
            do
                Grow();
            while (at + n > items->Length());
        }
        count = at + n;
        return Data() + at;
    }

    // Before index; anything outside 0 to count - 1 appends.
    void Insert(int32_t index, const T& item)
    {
        if (!items || count == items->Length())
            Grow();
        if (index < 0 || index >= count)
        {
            Add(item);
            return;
        }
        T* data = Data();
        for (int32_t i = count; i > index; --i)
            data[i] = data[i - 1];
        data[index] = item;
        ++count;
    }

    bool Contains(const T& item) { return IndexOf(item) >= 0; }
    int32_t IndexOf(const T& item)
    {
        if (!items)
            return -1;
        T* data = Data();
        for (int32_t i = 0; i < count; ++i)
            if (uikitdetail::KitEquals(data[i], item))
                return i;
        return -1;
    }

    bool Remove(const T& item)
    {
        int32_t at = IndexOf(item);
        if (at < 0)
            return false;
        RemoveSlot(at);
        return true;
    }
    void RemoveAt(int32_t index)
    {
        if (items && index >= 0 && index < count)
            RemoveSlot(index);
    }

    T Pop()
    {
        if (!items || count == 0)
            return T{};
        T* data = Data();
        --count;
        T item = data[count];
        data[count] = T{};
        return item;
    }

    // The storage itself, trimmed to the count: no copy; none when empty.
    System::Array<T>* ToArray()
    {
        Trim();
        return items;
    }

    // Stable: equal elements are never exchanged.
    template <class Compare> void SortWith(Compare&& compare)
    {
        if (count < 2)
            return;
        T* data = Data();
        int32_t start = 0;
        const int32_t last = count - 1;
        bool swapped;
        do
        {
            swapped = false;
            for (int32_t i = start; i < last; ++i)
            {
                if (compare(data[i], data[i + 1]) > 0)
                {
                    T held = data[i];
                    data[i] = data[i + 1];
                    data[i + 1] = held;
                    swapped = true;
                }
                else if (!swapped)
                    start = i == 0 ? 0 : i - 1;
            }
        } while (swapped);
    }
    void Sort(Comparison* comparison)
    {
        SortWith([comparison](const T& left, const T& right) { return comparison->Invoke(left, right); });
    }

    // Sees elements added or removed while it runs; allocates, so hot
    // loops read by index instead.
    class Enumerator
    {
    public:
        explicit Enumerator(UiKitList* list) : m_List(list) {}
        bool MoveNext()
        {
            if (m_State == kFinished)
                return false;
            if (m_State == kNotStarted)
            {
                m_State = kRunning;
                m_Index = -1;
                if (!m_List->items)
                {
                    m_State = kFinished;
                    return false;
                }
            }
            ++m_Index;
            if (m_Index < m_List->count)
            {
                m_Current = m_List->Data()[m_Index];
                return true;
            }
            m_State = kFinished;
            return false;
        }
        const T& Current() const { return m_Current; }
        [[noreturn]] void Reset() { uikitdetail::RaiseRestartNotSupported(); }
        void Dispose() { m_State = kFinished; }

    private:
        enum State
        {
            kNotStarted,
            kRunning,
            kFinished
        };
        UiKitList* m_List;
        int32_t m_Index = -1;
        T m_Current{};
        State m_State = kNotStarted;
    };
    Enumerator GetEnumerator() { return Enumerator(this); }

    System::Array<T>* items;
    int32_t count;

private:
    T* Data() { return reinterpret_cast<T*>(items->RawData()); }

    // Out of line and cold: inlined, its allocation and copy would join
    // Add's loop, and the compiler would then keep the count and the
    // storage in memory across every element.
    [[gnu::noinline, gnu::cold]] void Grow()
    {
        int32_t capacity = items ? items->Length() * 2 : kMinCapacity;
        if (capacity < kMinCapacity)
            capacity = kMinCapacity;
        System::Array<T>* grown = System::Array<T>::New(capacity);
        if (items && count > 0)
            System::Array<T>::Copy(items, 0, grown, 0, items->Length());
        items = grown;
    }

    [[gnu::noinline, gnu::cold]] void AddGrowing(T item)
    {
        Grow();
        Data()[count] = item;
        ++count;
    }

    void Trim()
    {
        if (count <= 0)
        {
            items = nullptr;
            return;
        }
        if (count < items->Length())
        {
            System::Array<T>* trimmed = System::Array<T>::New(count);
            System::Array<T>::Copy(items, 0, trimmed, 0, count);
            items = trimmed;
        }
    }

    void RemoveSlot(int32_t at)
    {
        T* data = Data();
        --count;
        data[at] = T{};
        for (int32_t i = at; i < count; ++i)
            data[i] = data[i + 1];
        data[count] = T{};
    }
};

} // namespace Quenmoor
