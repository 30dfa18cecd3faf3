/*
 * Runs coroutine methods by direct C++ calls and through the runtime's invoke functions, and
 * checks that both see the same enumerator behaviour. Registering Walk and Stumble lets the
 * runtime find such methods by name, while Hold is called from C++ alone. Two global counters
 * reveal when a body runs and when its locals are destroyed, so a test must reset the counter it
 * reads before it starts a routine.
 */
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

namespace Tests
{

int g_Steps = 0;
int g_LocalsReleased = 0;

struct Scoped
{
    ~Scoped() { ++g_LocalsReleased; }
};

class Walker final : public System::Object
{
    ZELKOR_CLASS(Walker, System::Object)

    // A coroutine method, called by name like a behaviour's Start.
    System::Collections::IEnumerator* Walk(int32_t steps)
    {
        // The routine yields 0 to steps - 1 and then the target, so Walk(2) suspends three times.
        // With zero steps the target is the one yield.
        for (int32_t i = 0; i < steps; ++i)
        {
            // Counted before the yield, so the counter has already changed when the MoveNext that
            // ran this turn returns.
            ++g_Steps;
            co_yield i;
        }
        co_yield m_Target;
    }
    System::Collections::IEnumerator* Stumble()
    {
        // This first yield puts the exception in the second MoveNext, after the routine has
        // already been suspended once.
        co_yield nullptr;
        zelkor::Raise<System::InvalidOperationException>("tripped");
    }
    System::Collections::IEnumerator* Hold()
    {
        // The local lives in the coroutine's frame across both yields, so its destructor runs when
        // the body ends or when the suspended frame is destroyed.
        Scoped scoped;
        co_yield nullptr;
        co_yield nullptr;
    }

    System::Object* m_Target;
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Walker, "Tests", "Walker", "Tests")
{
    ZELKOR_FIELD(m_Target, Public);
    ZELKOR_METHOD(Walk);
    ZELKOR_METHOD(Stumble);
}

namespace
{

TEST(Coroutines, TheBodyStartsAtTheFirstMoveNextAndYieldsBecomeCurrent)
{
    auto* walker = zelkor::New<Tests::Walker>();
    walker->m_Target = System::String::New("there");
    Tests::g_Steps = 0;
    System::Collections::IEnumerator* walk = walker->Walk(2);
    EXPECT_EQ(Tests::g_Steps, 0); // nothing ran yet
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(Tests::g_Steps, 1);
    EXPECT_EQ(zelkor::Unbox<int32_t>(walk->get_Current()), 0);
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(zelkor::Unbox<int32_t>(walk->get_Current()), 1);
    // The loop is over after two turns, so this third call reaches the yield of m_Target. The
    // object is handed out as it is, which is why the next check can compare pointers.
    ASSERT_TRUE(walk->MoveNext());
    EXPECT_EQ(walk->get_Current(), walker->m_Target);
    // The second call shows that a finished routine keeps answering false and is not resumed.
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_FALSE(walk->MoveNext());
    EXPECT_THROW(walk->Reset(), zelkor::Thrown<System::NotSupportedException>);
}

TEST(Coroutines, TheEngineDrivesThemThroughTheInterfaceMethods)
{
    auto* walker = zelkor::New<Tests::Walker>();
    ZelkorClass* klass = zelkor::ClassOf<Tests::Walker>();
    ZelkorMethod* walk = zelkor_class_get_method_from_name(klass, "Walk", 1, 0);
    // A method returning IEnumerator is a coroutine method.
    EXPECT_EQ(zelkor_class_from_type(zelkor_method_get_return_type(walk)),
              zelkor::ClassOf<System::Collections::IEnumerator>());
    int32_t steps = 1;
    // A value argument is passed as the address of the value, so steps must stay alive until the
    // invoke returns.
    void* arguments[] = {&steps};
    ZelkorObject* exception = nullptr;
    ZelkorObject* enumerator = zelkor_runtime_invoke(walk, walker, arguments, &exception);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_TRUE(zelkor_class_is_subclass_of(zelkor_object_get_class(enumerator),
                                            zelkor::ClassOf<System::Collections::IEnumerator>(), true));
    ZelkorClass* enumeratorInterface = zelkor::ClassOf<System::Collections::IEnumerator>();
    // The lookup by name finds the interface's declaration. Resolving it against the object gives
    // the implementation to invoke, which the check below finds in the enumerator's own class.
    ZelkorMethod* moveNext = zelkor_object_get_virtual_method(
        enumerator, zelkor_class_get_method_from_name(enumeratorInterface, "MoveNext", 0, 0));
    ZelkorMethod* current = zelkor_object_get_virtual_method(
        enumerator, zelkor_class_get_method_from_name(enumeratorInterface, "get_Current", 0, 0));
    EXPECT_EQ(zelkor_method_get_class(moveNext), zelkor_object_get_class(enumerator)); // the class's own
    int turns = 0;
    // With one step there is one integer and then the target, so the loop makes two turns before
    // MoveNext unboxes to false.
    while (zelkor::Unbox<bool>(zelkor_runtime_invoke(moveNext, enumerator, nullptr, &exception)))
    {
        zelkor_runtime_invoke(current, enumerator, nullptr, &exception);
        ++turns;
    }
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(exception, nullptr);
}

TEST(Coroutines, AnExceptionEndsTheRoutine)
{
    auto* walker = zelkor::New<Tests::Walker>();
    System::Collections::IEnumerator* stumble = walker->Stumble();
    EXPECT_TRUE(stumble->MoveNext());
    EXPECT_THROW(stumble->MoveNext(), zelkor::Thrown<System::InvalidOperationException>);
    // The exception finished the routine, so a further call answers false and does not throw
    // again.
    EXPECT_FALSE(stumble->MoveNext());

    // Through the runtime the exception lands in the slot.
    stumble = walker->Stumble();
    // The method is looked up on the enumerator's concrete class, so no virtual resolution is
    // needed before invoking it.
    ZelkorMethod* moveNext =
        zelkor_class_get_method_from_name(zelkor_object_get_class(stumble->ZelkorObjectOf()), "MoveNext", 0, 0);
    ZelkorObject* exception = nullptr;
    zelkor_runtime_invoke(moveNext, stumble->ZelkorObjectOf(), nullptr, &exception);
    EXPECT_EQ(exception, nullptr);
    // Here the raise does not reach the caller as a C++ exception: the result is null and the slot
    // holds the object. Callers must therefore look at the slot before using the result.
    EXPECT_EQ(zelkor_runtime_invoke(moveNext, stumble->ZelkorObjectOf(), nullptr, &exception), nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::InvalidOperationException>());
}

TEST(Coroutines, DisposingASuspendedRoutineReleasesItsLocals)
{
    auto* walker = zelkor::New<Tests::Walker>();
    Tests::g_LocalsReleased = 0;
    System::Collections::IEnumerator* hold = walker->Hold();
    // The routine has to be advanced first, because before the first MoveNext the body has not run
    // and there is no local to release.
    ASSERT_TRUE(hold->MoveNext());
    EXPECT_EQ(Tests::g_LocalsReleased, 0);
    zelkor::As<System::IDisposable>(hold->ZelkorObjectOf())->Dispose();
    EXPECT_EQ(Tests::g_LocalsReleased, 1);
    // Disposing counts as finishing: the second yield in Hold is never reached.
    EXPECT_FALSE(hold->MoveNext());
}

} // namespace
