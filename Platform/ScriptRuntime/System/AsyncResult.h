// Begin and end invocation of delegates:
//
//   System::IAsyncResult* pending = handler->BeginInvoke(a, b, callback, state);
//   ...
//   handler->EndInvoke(pending); // waits; raises what the handlers raised
//
// The call runs on a worker thread registered with the collector; the
// pending call is held through a collector handle until it has finished.
#pragma once

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <atomic>

namespace System
{

namespace Threading
{
// Signalled once, never reset: the completion of one asynchronous call.
class WaitHandle : public Object
{
    ZELKOR_CLASS(WaitHandle, Object)

    // Blocks until the handle is signalled; true.
    bool WaitOne();
    bool IsSignalled() const { return m_Signalled.load(std::memory_order_acquire) != 0; }
    void Signal();

private:
    std::atomic<int32_t> m_Signalled;
};
} // namespace Threading

class IAsyncResult : public zelkor::Interface
{
    ZELKOR_INTERFACE(IAsyncResult)
    virtual bool get_IsCompleted() = 0;
    virtual Threading::WaitHandle* get_AsyncWaitHandle() = 0;
    virtual Object* get_AsyncState() = 0;
    virtual bool get_CompletedSynchronously() = 0;
};

using AsyncCallback = Delegate<void(IAsyncResult*)>;

namespace Runtime::Remoting::Messaging
{
// The pending call of one BeginInvoke.
class AsyncResult final : public Object, public IAsyncResult
{
    ZELKOR_CLASS(AsyncResult, Object)

    bool get_IsCompleted() override { return m_Completed.load(std::memory_order_acquire); }
    Threading::WaitHandle* get_AsyncWaitHandle() override { return m_WaitHandle; }
    Object* get_AsyncState() override { return m_State; }
    bool get_CompletedSynchronously() override { return m_Synchronous; }
    // The delegate whose BeginInvoke made this result.
    MulticastDelegate* get_AsyncDelegate() const { return m_Delegate; }

private:
    friend ::System::IAsyncResult* zelkor::detail::BeginAsync(::System::MulticastDelegate*, void*,
                                                              zelkor::detail::AsyncRun, ::System::MulticastDelegate*,
                                                              ::System::Object*);
    friend void* zelkor::detail::EndAsync(::System::MulticastDelegate*, ::System::IAsyncResult*);
    void Run();

    MulticastDelegate* m_Delegate;
    void* m_Call;
    zelkor::detail::AsyncRun m_Run;
    AsyncCallback* m_Callback;
    Object* m_State;
    Threading::WaitHandle* m_WaitHandle;
    Exception* m_Exception;
    std::atomic<bool> m_Completed;
    std::atomic<bool> m_Ended;
    bool m_Synchronous;
};
} // namespace Runtime::Remoting::Messaging

} // namespace System
