// Script iterators as C++20 coroutines. A function returning
// System::Collections::IEnumerator* whose body uses co_yield is an iterator:
//
//   System::Collections::IEnumerator* Player::Blink()
//   {
//       for (int32_t i = 0; i < 3; ++i)
//       {
//           m_Visible = !m_Visible;
//           co_yield zelkor::New<OrvexEngine::WaitForSeconds>(0.5f);
//       }
//   }
//
// Calling it makes the enumerator object and runs nothing; the body starts
// at the first MoveNext and stops at each co_yield, whose value becomes
// Current (null, a wait instruction, another coroutine, a number boxed). An
// exception ends the iterator and comes out of that MoveNext. The frame (the
// locals) is on the collected heap, so the references it holds stay alive.
#pragma once

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"

#include <coroutine>
#include <exception>

namespace zelkor::detail
{

struct IteratorPromise;
System::Collections::IEnumerator* MakeIterator(void* frame);

struct IteratorPromise
{
    System::Object* m_Current = nullptr;
    std::exception_ptr m_Exception;

    static void* operator new(size_t size) { return AllocateMemory(size); }
    static void operator delete(void*) noexcept {} // the collector frees the frame

    System::Collections::IEnumerator* get_return_object()
    {
        return MakeIterator(std::coroutine_handle<IteratorPromise>::from_promise(*this).address());
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { m_Exception = std::current_exception(); }

    std::suspend_always yield_value(std::nullptr_t)
    {
        m_Current = nullptr;
        return {};
    }
    template <class T>
    requires(kIsReference<T>) std::suspend_always yield_value(const T& value)
    {
        m_Current = ToObject<T>(value);
        return {};
    }
    template <class T>
    requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) std::suspend_always yield_value(T value)
    {
        m_Current = BoxValue(ClassOf<T>(), &value);
        return {};
    }
};

} // namespace zelkor::detail

template <class... Args> struct std::coroutine_traits<System::Collections::IEnumerator*, Args...>
{
    using promise_type = zelkor::detail::IteratorPromise;
};
