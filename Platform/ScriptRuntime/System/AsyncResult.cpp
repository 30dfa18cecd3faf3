/*
 * Runs a delegate call on a detached worker thread and lets the caller collect its outcome later.
 * BeginAsync fills an AsyncResult and starts the worker, whose Run makes the call, records any
 * exception, signals the wait handle and then invokes the callback. EndAsync blocks on that handle
 * and either raises the recorded exception or gives back the call record. If no worker can be
 * started, the same Run happens on the calling thread.
 */
#include "Platform/ScriptRuntime/System/AsyncResult.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <system_error>
#include <thread>

ZELKOR_REGISTER_CLASS(System::Threading::WaitHandle, "System.Threading", "WaitHandle", "mscorlib")
{
    // The atomic flag is described as hidden, unlike the object references registered with
    // ZELKOR_FIELD below.
    b.Hidden(&System::Threading::WaitHandle::m_Signalled);
    ZELKOR_METHOD(WaitOne);
}

ZELKOR_REGISTER_CLASS(System::IAsyncResult, "System", "IAsyncResult", "mscorlib") {}

ZELKOR_REGISTER_CLASS(System::Runtime::Remoting::Messaging::AsyncResult, "System.Runtime.Remoting.Messaging",
                      "AsyncResult", "mscorlib")
{
    b.Implements<System::IAsyncResult>();
    using System::Runtime::Remoting::Messaging::AsyncResult;
    ZELKOR_FIELD(m_Delegate, Private);
    b.Hidden(&AsyncResult::m_Call);
    b.Hidden(&AsyncResult::m_Run);
    ZELKOR_FIELD(m_Callback, Private);
    ZELKOR_FIELD(m_State, Private);
    ZELKOR_FIELD(m_WaitHandle, Private);
    ZELKOR_FIELD(m_Exception, Private);
    b.Hidden(&AsyncResult::m_Completed);
    b.Hidden(&AsyncResult::m_Ended);
    b.Hidden(&AsyncResult::m_Synchronous);
    ZELKOR_METHOD(get_IsCompleted);
    ZELKOR_METHOD(get_AsyncWaitHandle);
    ZELKOR_METHOD(get_AsyncState);
    ZELKOR_METHOD(get_CompletedSynchronously);
}

namespace System
{

namespace Threading
{
bool WaitHandle::WaitOne()
{
    // The collector's stop signals wake the wait; it simply waits again.
    while (m_Signalled.load(std::memory_order_acquire) == 0)
        m_Signalled.wait(0, std::memory_order_acquire);
    // There is no timeout, so the result is never false.
    return true;
}

void WaitHandle::Signal()
{
    // The release store pairs with the acquire load in WaitOne, so a woken waiter also sees what
    // was written before the signal, m_Exception included. Storing before notifying keeps a late
    // waiter from sleeping on the old value.
    m_Signalled.store(1, std::memory_order_release);
    m_Signalled.notify_all();
}
} // namespace Threading

namespace Runtime::Remoting::Messaging
{
void AsyncResult::Run()
{
    try
    {
        m_Run(m_Call);
    }
    catch (const zelkor::ScriptException& raised)
    {
        // Kept rather than passed on, because an exception leaving a thread's function would end
        // the process; EndAsync raises it in the caller.
        m_Exception = raised.Exception();
    }
    catch (...)
    {
        m_Exception = zelkor::detail::NewException(zelkor::ClassOf<Exception>(), "The asynchronous call failed.");
    }
    // Complete before the callback, so the callback may end the call itself.
    m_Completed.store(true, std::memory_order_release);
    // Follows m_Completed, so whoever returns from WaitOne finds get_IsCompleted true.
    m_WaitHandle->Signal();
    if (!m_Callback)
        return;
    // By now a waiter may already have finished EndAsync, so a failure of the callback can only be
    // logged and does not alter the call's outcome.
    try
    {
        m_Callback->Invoke(this);
    }
    catch (const zelkor::ScriptException& raised)
    {
        Exception* exception = raised.Exception();
        String* text = exception ? exception->ToString() : nullptr;
        zelkor::detail::Log(2, "The callback of an asynchronous call raised an exception: " +
                                   (text ? text->ToUtf8() : std::string()));
    }
    catch (...)
    {
        zelkor::detail::Log(2, "The callback of an asynchronous call failed.");
    }
}
} // namespace Runtime::Remoting::Messaging

} // namespace System

namespace zelkor::detail
{

using System::Runtime::Remoting::Messaging::AsyncResult;

System::IAsyncResult* BeginAsync(System::MulticastDelegate* source, void* call, AsyncRun run,
                                 System::MulticastDelegate* callback, System::Object* state)
{
    auto* result = zelkor::New<AsyncResult>();
    result->m_Delegate = source;
    result->m_Call = call;
    result->m_Run = run;
    result->m_Callback = static_cast<System::AsyncCallback*>(callback);
    result->m_State = state;
    result->m_WaitHandle = zelkor::New<System::Threading::WaitHandle>();
    // The worker's own memory is not seen by the collector: it reaches the
    // result through a strong handle until the call and callback are done.
    Handle<AsyncResult> pending(result);
    try
    {
        // Throwing the error type that std::thread itself uses sends both failures to the one
        // fallback below.
        if (!zelkor_domain_get())
            throw std::system_error(std::make_error_code(std::errc::operation_not_permitted));
        std::thread(
            [pending = std::move(pending)]() mutable
            {
                ZelkorThread* thread = zelkor_thread_attach(zelkor_domain_get());
                pending->Run();
                // Releases the handle while the thread is still attached to the runtime.
                pending.Reset();
                zelkor_thread_detach(thread);
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had (or no runtime to register it with): the call
        // runs here, before BeginInvoke returns.
        result->m_Synchronous = true;
        // m_Synchronous is set first because Run invokes the callback, which may read it.
        result->Run();
    }
    return result;
}

void* EndAsync(System::MulticastDelegate* source, System::IAsyncResult* result)
{
    if (!result)
        RaiseArgumentNull("result");
    auto* pending = As<AsyncResult>(result->ZelkorObjectOf());
    // Compares identity: another delegate with the same handlers is refused. Testing this before
    // m_Ended keeps a mistaken call from using up the single permitted end.
    if (!pending || pending->m_Delegate != source)
        Raise<System::ArgumentException>("The asynchronous result was not made by this delegate's BeginInvoke.");
    // The atomic exchange lets just one of several racing callers through, and the others fail at
    // once instead of waiting.
    if (pending->m_Ended.exchange(true))
        Raise<System::InvalidOperationException>("EndInvoke can be called only once for each asynchronous call.");
    pending->m_WaitHandle->WaitOne();
    if (pending->m_Exception)
        Raise(pending->m_Exception);
    return pending->m_Call;
}

} // namespace zelkor::detail
