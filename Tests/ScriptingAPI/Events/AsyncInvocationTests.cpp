// Begin and end invocation of the canvas UI's two-object callback type and
// of a delegate with a result.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/AsyncResult.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Events/EventCallback.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace AsyncTests
{

using UICallback = OrvexEngine::Events::EventCallback<System::Object*, System::Object*>;
using Messaging = System::Runtime::Remoting::Messaging::AsyncResult;

// Each handler appends its mark, with a question mark added when the argument it looks at is null,
// so the string shows both order and arguments. The tests read it only after EndInvoke has
// returned.
std::string g_Calls;

class Handler final : public System::Object
{
    ZELKOR_CLASS(Handler, System::Object)
    void First(System::Object* receiver, System::Object*) { g_Calls += receiver ? "1" : "1?"; }
    void Second(System::Object*, System::Object* data) { g_Calls += data ? "2" : "2?"; }
    void Fails(System::Object*, System::Object*)
    {
        // The mark goes in before the raise, so the journal shows that the handler was reached.
        g_Calls += "x";
        zelkor::Raise<System::InvalidCastException>("handler failed");
    }
};

// What the completion callback saw, read by the test once it has run.
System::Object* g_SeenState;
int32_t g_SeenResult;
bool g_SeenCompleted;
// Publishes the three plain variables above: the callback writes them before its release store
// here, and the test reads them after an acquire load has seen true.
std::atomic<bool> g_CallbackRan;

// Blocks without spinning until the flag is true. A callback that finished earlier is no problem,
// since wait returns at once when the value is no longer false.
void WaitForCallback()
{
    while (!g_CallbackRan.load(std::memory_order_acquire))
        g_CallbackRan.wait(false, std::memory_order_acquire);
}

} // namespace AsyncTests

ZELKOR_REGISTER_CLASS(AsyncTests::Handler, "AsyncTests", "Handler", "Tests") {}

namespace AsyncTests
{

TEST(AsyncInvocation, AMulticastUICallbackBegunAndEndedRunsItsHandlersInOrder)
{
    g_Calls.clear();
    auto* handler = zelkor::New<Handler>();
    UICallback* both =
        UICallback::Combine(UICallback::Bind<&Handler::First>(handler), UICallback::Bind<&Handler::Second>(handler));
    // The first two arguments go to the handlers; the last two are the completion callback, none
    // here, and the state object that get_AsyncState hands back.
    System::IAsyncResult* pending = both->BeginInvoke(handler, handler, nullptr, handler);
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->get_AsyncState(), handler);
    both->EndInvoke(pending);
    EXPECT_EQ(g_Calls, "12");
    EXPECT_TRUE(pending->get_IsCompleted());
    EXPECT_TRUE(pending->get_AsyncWaitHandle()->WaitOne());
    EXPECT_FALSE(pending->get_CompletedSynchronously());

    // Once only, and only on the delegate that began it.
    EXPECT_THROW(both->EndInvoke(pending), zelkor::Thrown<System::InvalidOperationException>);
    UICallback* other = UICallback::Bind<&Handler::First>(handler);
    System::IAsyncResult* second = both->BeginInvoke(handler, handler, nullptr, nullptr);
    EXPECT_THROW(other->EndInvoke(second), zelkor::Thrown<System::ArgumentException>);
    // The refused attempt through the other delegate has not used up the call, so its own delegate
    // can still end it.
    both->EndInvoke(second);
    EXPECT_THROW(both->EndInvoke(nullptr), zelkor::Thrown<System::ArgumentNullException>);
}

TEST(AsyncInvocation, AnExceptionInsideSurfacesAtEndInvoke)
{
    g_Calls.clear();
    auto* handler = zelkor::New<Handler>();
    UICallback* chain =
        UICallback::Combine(UICallback::Bind<&Handler::Fails>(handler), UICallback::Bind<&Handler::Second>(handler));
    // Beginning the call does not raise, even though the first handler will; the exception is kept
    // until the call is ended.
    System::IAsyncResult* pending = chain->BeginInvoke(handler, handler, nullptr, nullptr);
    try
    {
        chain->EndInvoke(pending);
        FAIL() << "EndInvoke returned";
    }
    catch (const zelkor::Thrown<System::InvalidCastException>& raised)
    {
        EXPECT_EQ(raised.Exception()->get_Message()->ToUtf8(), "handler failed");
    }
    EXPECT_EQ(g_Calls, "x"); // the raise stopped the chain
}

TEST(AsyncInvocation, TheCallbackGetsTheResultWithItsState)
{
    // Must be reset before BeginInvoke, or a flag left true would let the wait return too early.
    g_CallbackRan = false;
    g_SeenResult = 0;
    auto* add = System::Func<int32_t, int32_t, int32_t>::Create([](int32_t a, int32_t b) { return a + b; });
    auto* callback = System::AsyncCallback::Create(
        [](System::IAsyncResult* result)
        {
            g_SeenCompleted = result->get_IsCompleted();
            g_SeenState = result->get_AsyncState();
            // The lambda captures nothing, so it finds the delegate to end through the result
            // object itself.
            auto* begun = zelkor::As<Messaging>(result->ZelkorObjectOf())->get_AsyncDelegate();
            g_SeenResult = static_cast<System::Func<int32_t, int32_t, int32_t>*>(begun)->EndInvoke(result);
            // Stored last, after everything the test reads has been written, and before the notify
            // that wakes the waiting thread.
            g_CallbackRan.store(true, std::memory_order_release);
            g_CallbackRan.notify_all();
        });
    System::String* state = ZSTR("state");
    add->BeginInvoke(40, 2, callback, state);
    WaitForCallback();
    EXPECT_TRUE(g_SeenCompleted);
    EXPECT_EQ(g_SeenState, state);
    EXPECT_EQ(g_SeenResult, 42);
    // Stops the global from pointing at the state string after the test.
    g_SeenState = nullptr;
}

} // namespace AsyncTests
