// Owners of collector handles, for script references kept where the
// collector does not look (engine objects, the ordinary heap, std
// containers, std::function, thread_local, platform queues). T is a script
// class (System::Object is its first base).
#pragma once

#include "Platform/ScriptRuntime/Zelkor.h"

#include <utility>

namespace zelkor
{

// Keeps its object alive. Copying makes a second handle.
template <class T = System::Object> class Handle
{
public:
    Handle() = default;
    explicit Handle(T* object) : m_Handle(object ? zelkor_gchandle_new(Up(object), false) : 0) {}
    Handle(const Handle& other) : Handle(other.Get()) {}
    Handle(Handle&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0)) {}
    Handle& operator=(Handle other) noexcept
    {
        std::swap(m_Handle, other.m_Handle);
        return *this;
    }
    ~Handle() { Reset(); }

    T* Get() const { return reinterpret_cast<T*>(zelkor_gchandle_get_target(m_Handle)); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return m_Handle != 0; }
    void Reset()
    {
        if (m_Handle)
            zelkor_gchandle_free(std::exchange(m_Handle, 0));
    }

private:
    static System::Object* Up(T* object) { return reinterpret_cast<System::Object*>(object); }
    ZelkorGCHandle m_Handle = 0;
};

// Reads as null once its object has been collected.
template <class T = System::Object> class WeakHandle
{
public:
    WeakHandle() = default;
    explicit WeakHandle(T* object)
        : m_Handle(object ? zelkor_gchandle_new_weakref(reinterpret_cast<System::Object*>(object), false) : 0)
    {
    }
    WeakHandle(const WeakHandle& other) : WeakHandle(other.Get()) {}
    WeakHandle(WeakHandle&& other) noexcept : m_Handle(std::exchange(other.m_Handle, 0)) {}
    WeakHandle& operator=(WeakHandle other) noexcept
    {
        std::swap(m_Handle, other.m_Handle);
        return *this;
    }
    ~WeakHandle()
    {
        if (m_Handle)
            zelkor_gchandle_free(m_Handle);
    }

    T* Get() const { return reinterpret_cast<T*>(zelkor_gchandle_get_target(m_Handle)); }

private:
    ZelkorGCHandle m_Handle = 0;
};

} // namespace zelkor
