// Script objects that stand for engine objects, and the reference wrapper
// script code uses for them.
//
// After the object header such a script object holds the engine object's
// instance ID and a cached pointer to it. The engine clears the pointer when
// it destroys the engine object; the instance ID stays readable. A script
// object whose cached pointer is null is "destroyed": it compares equal to
// null, tests false, and -> on it raises NullReferenceException.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace zelkor
{

// The C++ base of the scripting API's engine-object class; the script class
// registered on top of it lists the two fields.
class EngineObject : public System::Object
{
public:
    int32_t m_InstanceID;
    void* m_CachedPtr;

    bool IsAlive() const { return m_CachedPtr != nullptr; }

    // Same engine object: both null, or the same instance ID when both are
    // objects; an object equals null when it is destroyed (never bound).
    static bool SameObject(const EngineObject* a, const EngineObject* b)
    {
        if (a && b)
            return a->m_InstanceID == b->m_InstanceID;
        if (!a && !b)
            return true;
        return !(a ? a : b)->m_CachedPtr;
    }
};

template <class T> class EngineRef
{
public:
    EngineRef() = default;
    EngineRef(std::nullptr_t) {}
    EngineRef(T* object) : m_Object(object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> EngineRef(const EngineRef<U>& other) : m_Object(other.Get()) {}

    // The pointer without any test (for fields that stay readable on a
    // destroyed object, such as the instance ID).
    T* Get() const { return m_Object; }
    // Readable on a destroyed object too (hashes stay stable); null raises.
    int32_t GetInstanceID() const
    {
        if (!m_Object)
            detail::RaiseNullReference();
        return Base()->m_InstanceID;
    }
    int32_t GetHashCode() const { return GetInstanceID(); }
    bool IsAlive() const { return m_Object && Base()->m_CachedPtr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const
    {
        if (!IsAlive())
            detail::RaiseNullReference();
        return m_Object;
    }
    T& operator*() const { return *operator->(); }

    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool operator==(const EngineObject* other) const { return EngineObject::SameObject(Base(), other); }
    template <class U> bool operator==(const EngineRef<U>& other) const
    {
        return EngineObject::SameObject(Base(), other.Get());
    }

private:
    const EngineObject* Base() const
    {
        static_assert(std::is_base_of_v<EngineObject, T>, "EngineRef holds script objects of engine objects");
        return m_Object;
    }
    T* m_Object = nullptr;
};

template <class T> struct ReferenceWrapper<EngineRef<T>>
{
    static constexpr bool kIsWrapper = true;
    using Pointer = T*;
    static System::Object* ToObject(const EngineRef<T>& value) { return value.Get(); }
    static EngineRef<T> FromObject(System::Object* object) { return EngineRef<T>(static_cast<T*>(object)); }
};

// Casts between engine-object references by script class (null when the
// object is of another class).
template <class T, class U> EngineRef<T> As(const EngineRef<U>& value)
{
    return EngineRef<T>(As<T>(value.Get()));
}

} // namespace zelkor
