// Type lookups that ignore letter case, and the collector reached from
// script code by name (System.GC.Collect).
#include "Tests/Platform/ScriptRuntime/TestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"

#include <gtest/gtest.h>

#include <atomic>

namespace TypeLookupTest
{
// Counts the finalizers run on Dropped objects. It is atomic, so a count made on another thread is
// still read correctly here.
std::atomic<int> g_Finalized{0};

class RunnerInput final : public System::Object
{
    ZELKOR_CLASS(RunnerInput, System::Object)
};

// Differs from RunnerInput only in case: an exact name must still find its own.
class Runnerinput final : public System::Object
{
    ZELKOR_CLASS(Runnerinput, System::Object)
};

// Unreachable instances of this class show themselves by raising the counter when they are
// finalized, which is how the collector test tells a collection from a finalize step.
class Dropped final : public System::Object
{
    ZELKOR_CLASS(Dropped, System::Object)

protected:
    void Finalize() override { ++g_Finalized; }
};
} // namespace TypeLookupTest

ZELKOR_REGISTER_CLASS(TypeLookupTest::RunnerInput, "TypeLookupTest", "RunnerInput", "Game") {}
ZELKOR_REGISTER_CLASS(TypeLookupTest::Runnerinput, "TypeLookupTest", "Runnerinput", "Game") {}
ZELKOR_REGISTER_CLASS(TypeLookupTest::Dropped, "TypeLookupTest", "Dropped", "Game") {}

namespace
{

using System::String;
using System::Type;
using TypeLookupTest::RunnerInput;

TEST(TypeLookup, ANameDifferingOnlyInCaseResolvesWhenCaseIsIgnored)
{
    struct Case
    {
        const char* name;
        bool ignoreCase;
        Type* expected;
    };
    Type* const runner = Type::Of<RunnerInput>();
    // Text after the comma limits the search to one assembly. Dropped is registered in "Game", so
    // "GAME.DLL" finds it with case ignored, while "OrvexEngine" gives null for a type that exists
    // elsewhere. An empty assembly part and a blank name are misses too.
    const Case cases[] = {
        {"typelookuptest.RUNNERINPUT", true, runner},
        {"typelookuptest.RUNNERINPUT", false, nullptr},
        {"TypeLookupTest.RunnerInput", false, runner},
        {"TYPELOOKUPTEST.RUNNERINPUT, game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null", true, runner},
        {"TYPELOOKUPTEST.DROPPED, GAME.DLL", true, Type::Of<TypeLookupTest::Dropped>()},
        {"typelookuptest.runnerinput, OrvexEngine", true, nullptr},
        {"typelookuptest.runnerinput, ", true, nullptr},
        {"   ", true, nullptr},
        {"TypeLookupTest.NoSuchType", true, nullptr},
    };
    // The second argument is false, so a miss comes back as null instead of throwing. Results are
    // compared by pointer, which requires a lookup to return the same Type object as Type::Of.
    for (const Case& each : cases)
        EXPECT_EQ(Type::GetType(String::New(each.name), false, each.ignoreCase), each.expected) << each.name;
}

TEST(TypeLookup, AnExactNameWinsOverOneDifferingInCase)
{
    // Both names match both classes once case is ignored. Asking for each in turn rules out an
    // answer that depends on which class was registered first.
    EXPECT_EQ(Type::GetType(ZSTR("TypeLookupTest.Runnerinput"), false, true), Type::Of<TypeLookupTest::Runnerinput>());
    EXPECT_EQ(Type::GetType(ZSTR("TypeLookupTest.RunnerInput"), false, true), Type::Of<RunnerInput>());
}

TEST(TypeLookup, AMissAskedToThrowRaisesAndANullNameAlwaysDoes)
{
    // The second argument decides only what a miss does: true turns it into an ArgumentException.
    // The null name below throws although the argument is false.
    EXPECT_THROW(Type::GetType(ZSTR("TypeLookupTest.Nothing"), true, true), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(Type::GetType(nullptr, false, true), zelkor::Thrown<System::ArgumentNullException>);
}

TEST(ScriptCollector, SystemGCCollectIsFoundByNameAndCollectsWhatNothingReaches)
{
    // No assembly is given, and the name must still resolve. The check that follows is an ASSERT
    // because gc is dereferenced later.
    Type* gc = Type::GetType(ZSTR("System.GC"));
    ASSERT_EQ(gc, Type::Of<System::GC>());
    TypeLookupTest::g_Finalized = 0;
    zelkortest::RunOnAttachedThread(
        []
        {
            for (int32_t i = 0; i < 40; ++i)
                zelkor::New<TypeLookupTest::Dropped>();
        });
    // Collect is static and called without arguments, hence the null target and null argument
    // array.
    zelkor::InvokeMember(gc->GetClassHandle(), ZSTR("Collect"), System::Reflection::Static | System::Reflection::Public,
                         nullptr, nullptr);
    // Must be read before CollectFully, which runs the waiting finalizers and would leave nothing
    // pending.
    EXPECT_TRUE(zelkor_gc_finalizers_pending());
    // Finalizers wait for the engine's finalize step, never run inside the collection.
    EXPECT_EQ(TypeLookupTest::g_Finalized, 0);
    zelkortest::CollectFully();
    // Asks for more than zero, not for all 40, so an object that happens to stay reachable does
    // not fail the test.
    EXPECT_GT(TypeLookupTest::g_Finalized, 0);
}

} // namespace
