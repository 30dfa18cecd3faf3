// One-dimensional script arrays: the object header, the length, the elements.
// Array<T> holds values (Array<int32_t>, Array<Vector3>) or references
// (Array<String*>, Array<Player*>, Array<EngineRef<Transform>>).
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Equality.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace System
{
class ArrayBase;
}

namespace zelkor
{
template <class T> class EngineRef;
} // namespace zelkor

namespace zelkor::detail
{
ZelkorClass* ArrayClassOf(ZelkorClass* elementClass);
// An array or list of engine references and one of the plain pointers are
// one script class; the view the runtime constructs is always the plain one,
// so which C++ type a deserialized array or list has does not hang on which
// view asked for the class first (the order the classes register in).
template <class T> struct PlainView
{
    using Type = T;
};
template <class T> struct PlainView<EngineRef<T>>
{
    using Type = T*;
};
// Raises OverflowException when negative. Constructed by construct, else by
// the class's constructor (the first typed view's).
System::ArrayBase* NewArray(ZelkorClass* arrayClass, intptr_t length,
                            System::Object* (*construct)(void* place) = nullptr);
[[noreturn]] void RaiseIndexOutOfRange();
} // namespace zelkor::detail

namespace System
{

class ArrayBase : public Object
{
    ZELKOR_CLASS(ArrayBase, Object)

    static constexpr int32_t kDataOffset = 24;

    int32_t Length() const { return m_Length; }
    int32_t get_Length() const { return m_Length; }
    int32_t ElementSize() const { return m_ElementSize; }
    ZelkorClass* ElementClass() const;
    char* RawData() { return reinterpret_cast<char*>(this) + kDataOffset; }
    const char* RawData() const { return reinterpret_cast<const char*>(this) + kDataOffset; }

    // Element-wise copy between arrays of the same element class, or from
    // references into an array of a class they all are (a base, object);
    // ranges are checked (ArgumentException / ArgumentOutOfRangeException),
    // overlap is fine.
    static void Copy(ArrayBase* source, int32_t sourceIndex, ArrayBase* destination, int32_t destinationIndex,
                     int32_t length);
    static void Copy(ArrayBase* source, ArrayBase* destination, int32_t length);
    static void Clear(ArrayBase* array, int32_t index, int32_t length);
    ArrayBase* Clone() const;

    void SetLengthAndElementSize(int32_t length, int32_t elementSize)
    {
        m_Length = length;
        m_ElementSize = elementSize;
    }

protected:
    int32_t m_Length;
    int32_t m_ElementSize;
};

template <class T> class Array final : public ArrayBase
{
    // void* is IntPtr: a plain value, not a reference.
    static_assert(!std::is_pointer_v<T> || std::is_same_v<T, void*> ||
                      std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>,
                  "arrays of interfaces: use Array<Object*>");
    static_assert(alignof(T) <= 8, "array elements start 8-aligned");

public:
    using ZelkorSelf = Array;
    static ZelkorClass* ZelkorStaticClass()
    {
        using Plain = typename zelkor::detail::PlainView<T>::Type;
        if constexpr (!std::is_same_v<Plain, T>)
            return Array<Plain>::ZelkorStaticClass();
        else
        {
            static ZelkorClass* const s_Class = zelkor::detail::WithConstructorOf<Array>(
                zelkor::detail::ArrayClassOf(zelkor::detail::DeclaredClass<T>()));
            return s_Class;
        }
    }

    static Array* New(int32_t length)
    {
        return static_cast<Array*>(
            zelkor::detail::NewArray(ZelkorStaticClass(), length, &zelkor::detail::ObjectAccess::Construct<Array>));
    }
    static Array* New(std::initializer_list<T> values)
    {
        Array* array = New(static_cast<int32_t>(values.size()));
        T* out = array->Data();
        for (const T& value : values)
            *out++ = value;
        return array;
    }

    T* Data() { return reinterpret_cast<T*>(RawData()); }
    const T* Data() const { return reinterpret_cast<const T*>(RawData()); }
    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_Length))
            zelkor::detail::RaiseIndexOutOfRange();
        return Data()[index];
    }
    const T& operator[](int32_t index) const { return const_cast<Array&>(*this)[index]; }
    T* begin() { return Data(); }
    T* end() { return Data() + m_Length; }
    const T* begin() const { return Data(); }
    const T* end() const { return Data() + m_Length; }

    Array* Clone() const
    {
        auto* copy = static_cast<Array*>(
            zelkor::detail::NewArray(GetClass(), m_Length, &zelkor::detail::ObjectAccess::Construct<Array>));
        std::memcpy(copy->RawData(), RawData(), static_cast<size_t>(m_ElementSize) * static_cast<size_t>(m_Length));
        return copy;
    }
    // Index of the first element equal to value (Equals, as List.IndexOf), or -1.
    int32_t IndexOf(const T& value) const
    {
        for (int32_t i = 0; i < m_Length; ++i)
            if (zelkor::detail::EqualOf(Data()[i], value))
                return i;
        return -1;
    }
    // A new array of the new length holding the old elements (what fits);
    // null becomes an empty array first.
    static void Resize(Array*& array, int32_t newLength)
    {
        Array* resized = New(newLength);
        if (array)
            Copy(array, 0, resized, 0, array->m_Length < newLength ? array->m_Length : newLength);
        array = resized;
    }
};

} // namespace System
