// Boxed values: an object holding one value right after the object header.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstring>

namespace zelkor::detail
{
System::Object* BoxValue(ZelkorClass* klass, const void* value);
System::String* ValueToString(ZelkorClass* klass, const void* value); // primitives and enums
int32_t ValueHash(ZelkorClass* klass, const void* value, size_t size);
bool ValueEquals(ZelkorClass* klass, const void* a, const void* b, size_t size);
} // namespace zelkor::detail

namespace System
{

template <class T> class Boxed final : public Object
{
public:
    // Must sit directly behind the object header, where Unbox reads it.
    T m_Value;

    String* ToString() override
    {
        // The type's own ToString wins, then the runtime's text for numbers and enums, then the
        // default of Object.
        if constexpr (requires(const T& v) { v.ToString(); })
            return m_Value.ToString();
        else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
            return zelkor::detail::ValueToString(GetClass(), &m_Value);
        else
            return Object::ToString();
    }
    bool Equals(Object* other) override
    {
        // Values of different classes are never equal, even with equal numbers: a boxed int 5
        // differs from a boxed long long 5.
        if (!other || other->GetClass() != GetClass())
            return false;
        const T& theirs = static_cast<Boxed*>(other)->m_Value;
        if constexpr (requires(const T& a) { a.Equals(a); })
            return m_Value.Equals(theirs);
        else
            return zelkor::detail::ValueEquals(GetClass(), &m_Value, &theirs, sizeof(T));
    }
    int32_t GetHashCode() override
    {
        // A type with its own Equals needs a matching GetHashCode, or equal values could hash
        // differently through ValueHash.
        if constexpr (requires(const T& v) { v.GetHashCode(); })
            return m_Value.GetHashCode();
        else
            return zelkor::detail::ValueHash(GetClass(), &m_Value, sizeof(T));
    }
};

} // namespace System

namespace zelkor
{

template <class T> System::Object* Box(const T& value)
{
    return detail::BoxValue(ClassOf<T>(), &value);
}

// Raises NullReferenceException for null and InvalidCastException for an
// object that is not a boxed T.
template <class T> T Unbox(System::Object* object)
{
    if (!object)
        detail::RaiseNullReference();
    ZelkorClass* klass = ClassOf<T>();
    // The class must match exactly, with no numeric conversion: a boxed int does not unbox as long
    // long.
    if (object->GetClass() != klass)
        detail::RaiseInvalidCast(object, klass);
    T value;
    // Copies raw bytes past the header, so T must be trivially copyable and default constructible.
    std::memcpy(static_cast<void*>(&value), reinterpret_cast<const char*>(object) + sizeof(System::Object), sizeof(T));
    return value;
}

} // namespace zelkor
