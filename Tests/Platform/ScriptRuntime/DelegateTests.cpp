/*
 * Covers how delegates and events combine, remove, compare and call their handlers. Most handlers
 * append to one global string, so a test clears it before raising and then reads which handlers
 * ran, in which order and with what value. Removal works by equality of target and method, which
 * is why many tests build a fresh delegate to remove an earlier one. An event without handlers
 * holds null, and both raising it and removing from it are allowed.
 */
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <string>

namespace Tests
{

std::string g_Calls;

class Listener final : public System::Object
{
    ZELKOR_CLASS(Listener, System::Object)
    void Heard(int32_t value) { g_Calls += static_cast<char>(m_Name) + std::to_string(value) + " "; }
    // Keeps the first character alone, stored as an integer that Heard casts back to char: a
    // listener named "b" that hears 1 logs "b1 ".
    void SetName(const char* name) { m_Name = name[0]; }
    int32_t m_Name;
};

// Base-class code subscribes, derived-class code unsubscribes.
class Subscriber : public System::Object
{
    ZELKOR_CLASS(Subscriber, System::Object)
    void Heard(int32_t value) { g_Calls += "s" + std::to_string(value) + " "; }
    void Other(int32_t value) { g_Calls += "o" + std::to_string(value) + " "; }
    void Subscribe(System::Event<void(int32_t)>& event);
};

class LateSubscriber final : public Subscriber
{
    ZELKOR_CLASS(LateSubscriber, Subscriber)
    void Unsubscribe(System::Event<void(int32_t)>& event);
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Listener, "Tests", "Listener", "Tests")
{
    ZELKOR_FIELD(m_Name, Private);
}

// The handlers are bound through C++ member pointers, so these classes register no methods.
ZELKOR_REGISTER_CLASS(Tests::Subscriber, "Tests", "Subscriber", "Tests") {}
ZELKOR_REGISTER_CLASS(Tests::LateSubscriber, "Tests", "LateSubscriber", "Tests") {}

void Tests::Subscriber::Subscribe(System::Event<void(int32_t)>& event)
{
    event += System::Delegate<void(int32_t)>::Bind<&Subscriber::Heard>(this); // bound as a Subscriber
}

void Tests::LateSubscriber::Unsubscribe(System::Event<void(int32_t)>& event)
{
    // This delegate is a new object, so the removal succeeds because target and method match, not
    // because the pointers do.
    event -= System::Delegate<void(int32_t)>::Bind<&Subscriber::Heard>(this); // bound as a LateSubscriber
}

namespace
{

using Handler = System::Delegate<void(int32_t)>;
using Tests::g_Calls;

Tests::Listener* MakeListener(const char* name)
{
    auto* listener = zelkor::New<Tests::Listener>();
    listener->SetName(name);
    return listener;
}

TEST(Delegates, RemovingAHandlerDuringARaiseStillRunsItThisTime)
{
    // Both are static so that the lambda below can name them without a capture.
    static System::Event<void(int32_t)> s_Event;
    static Handler* s_Second;
    g_Calls.clear();
    s_Second = Handler::Bind<&Tests::Listener::Heard>(MakeListener("b"));
    s_Event += Handler::Create(
        [](int32_t value)
        {
            g_Calls += "a" + std::to_string(value) + " ";
            // A raise works on the list as it was when it began, so the second handler still runs
            // in the first raise and is gone from the next. The second raise repeats this removal,
            // finds nothing and changes nothing.
            s_Event -= s_Second;
        });
    s_Event += s_Second;
    s_Event.Raise(1);
    s_Event.Raise(2);
    EXPECT_EQ(g_Calls, "a1 b1 a2 ");
    // The static event outlives the test, so its remaining handler is dropped here.
    s_Event.Set(nullptr);
}

TEST(Delegates, RemoveTakesTheLastMatchingEntry)
{
    g_Calls.clear();
    Tests::Listener* a = MakeListener("a");
    Tests::Listener* b = MakeListener("b");
    System::Event<void(int32_t)> event;
    event += Handler::Bind<&Tests::Listener::Heard>(a);
    event += Handler::Bind<&Tests::Listener::Heard>(b);
    event += Handler::Bind<&Tests::Listener::Heard>(a);
    event += Handler::Bind<&Tests::Listener::Heard>(b);
    // A new delegate of the same method and object matches.
    event -= Handler::Bind<&Tests::Listener::Heard>(a);
    // The list a, b, a, b lost its third entry. Had the first match gone instead, the log would
    // read "b0 a0 b0 ".
    event.Raise(0);
    EXPECT_EQ(g_Calls, "a0 b0 b0 ");
    EXPECT_EQ(event.Get()->GetInvocationCount(), 3);

    // A multi-entry delegate is removed as a run of entries.
    g_Calls.clear();
    // The list is now a, b, b. The pair matches the two neighbouring entries at its end and takes
    // both out in one step, leaving a.
    Handler* pair =
        Handler::Combine(Handler::Bind<&Tests::Listener::Heard>(b), Handler::Bind<&Tests::Listener::Heard>(b));
    event -= pair;
    event.Raise(1);
    EXPECT_EQ(g_Calls, "a1 ");
    event -= Handler::Bind<&Tests::Listener::Heard>(a);
    EXPECT_FALSE(event); // nothing left
    EXPECT_EQ(event.Get(), nullptr);
}

TEST(Delegates, AnEmptyRaiseDoesNothingAndNullsCombine)
{
    System::Event<void(int32_t)> event;
    event.Raise(5); // no handlers: no call, no crash
    event -= Handler::Create([](int32_t) {});
    EXPECT_FALSE(event);
    Handler* one = Handler::Create([](int32_t) {});
    // Combining with null returns the other delegate itself, with no new object made.
    EXPECT_EQ(Handler::Combine(nullptr, one), one);
    EXPECT_EQ(Handler::Combine(one, nullptr), one);
    EXPECT_EQ(Handler::Remove(nullptr, one), nullptr);
    EXPECT_EQ(Handler::Remove(one, Handler::Create([](int32_t) {})), one); // not there: unchanged
}

TEST(Delegates, ResultsExceptionsAndFunctions)
{
    using Counter = System::Func<int32_t, int32_t>;
    Counter* twice = Counter::Create([](int32_t v) { return v * 2; });
    // The unary plus turns the lambda into a plain function pointer, which Bind is given here;
    // Create above takes the lambda itself.
    Counter* square = Counter::Bind(+[](int32_t v) { return v * v; });
    // Both functions get the original argument, giving 10 and then 25. Results are not chained,
    // which would give 100.
    EXPECT_EQ(Counter::Combine(twice, square)->Invoke(5), 25); // the last result
    EXPECT_TRUE(Counter::Bind(+[](int32_t v) { return v; })->Equals(nullptr) == false);

    g_Calls.clear();
    System::Event<void(int32_t)> event;
    event += Handler::Create([](int32_t) { zelkor::Raise<System::InvalidOperationException>("stop"); });
    event += Handler::Create([](int32_t) { g_Calls += "never"; });
    // The exception leaves Raise at once, so the handlers after the failing one are skipped and
    // the log stays empty.
    EXPECT_THROW(event.Raise(0), zelkor::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(g_Calls, "");

    // Different delegate classes do not mix.
    auto* other = System::Delegate<void(float)>::Create([](float) {});
    // The call goes through the common base class, where the compiler cannot tell the two kinds
    // apart, so the mismatch is caught at run time.
    EXPECT_THROW(System::MulticastDelegate::Combine(twice, other), zelkor::Thrown<System::ArgumentException>);
    EXPECT_TRUE(zelkor_class_is_subclass_of(zelkor_object_get_class(twice),
                                            zelkor::ClassOf<System::MulticastDelegate>(), false));
    // The number in the name counts the type arguments, with the result included: an int32_t
    // parameter and an int32_t result make 2. A delegate that returns void is an Action and counts
    // parameters alone.
    EXPECT_STREQ(zelkor_class_get_name(zelkor_object_get_class(twice)), "Func`2");
    EXPECT_STREQ(zelkor_class_get_name(zelkor_object_get_class(other)), "Action`1");
    Tests::Listener* target = MakeListener("t");
    EXPECT_EQ(Handler::Bind<&Tests::Listener::Heard>(target)->get_Target(), target);
}

TEST(Delegates, TheSameObjectAndMethodAreEqualWhateverTheStaticTypeAtBinding)
{
    g_Calls.clear();
    auto* late = zelkor::New<Tests::LateSubscriber>();
    System::Event<void(int32_t)> event;
    late->Subscribe(event);
    late->Unsubscribe(event);
    EXPECT_FALSE(event); // removed: never called again
    event.Raise(1);
    EXPECT_EQ(g_Calls, "");

    Tests::Subscriber* asBase = late;
    // One object is bound through a base pointer and through a derived one. Equality has to hold
    // in both directions, since either delegate may be the one already in an event's list.
    Handler* viaBase = Handler::Bind<&Tests::Subscriber::Heard>(asBase);
    Handler* viaDerived = Handler::Bind<&Tests::Subscriber::Heard>(late);
    EXPECT_TRUE(viaBase->Equals(viaDerived));
    EXPECT_TRUE(viaDerived->Equals(viaBase));
    // Equal delegates need equal hashes, or a hashed lookup with one would miss the other.
    EXPECT_EQ(viaBase->GetHashCode(), viaDerived->GetHashCode());
    EXPECT_EQ(viaDerived->get_Target(), static_cast<System::Object*>(late));
    viaDerived->Invoke(2);
    EXPECT_EQ(g_Calls, "s2 ");

    // Another method or another object is another handler.
    EXPECT_FALSE(viaBase->Equals(Handler::Bind<&Tests::Subscriber::Other>(late)));
    // The method and class are the same, but the target is a different object, so the handlers
    // differ.
    EXPECT_FALSE(viaBase->Equals(Handler::Bind<&Tests::Subscriber::Heard>(zelkor::New<Tests::LateSubscriber>())));
}

TEST(Delegates, BindingAMethodToNoObjectIsRefused)
{
    // The null target is refused while binding, so the mistake shows up here and not at a later
    // call.
    EXPECT_THROW(Handler::Bind<&Tests::Listener::Heard>(static_cast<Tests::Listener*>(nullptr)),
                 zelkor::Thrown<System::ArgumentException>);
}

} // namespace
