/*
 * Checks the runtime helpers for attribute queries, calls by name, native pointers, engine
 * exceptions, stack trace text and the screen resolution's text form. Small script classes are
 * declared and registered first, because the queries and calls find types, attributes and methods
 * through the runtime's registration. Call and CallByName go through the runtime's invoke, which
 * creates script frames and hands a raised exception back as an object. The three Raise methods of
 * Scripted use Call to nest failures, and the stack trace tests then take the resulting chain
 * apart. Utf8, NameOf and Raised turn results into plain strings for comparison.
 */
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/RuntimeUtilities/AttributeHelperEngine.h"
#include "ScriptingAPI/RuntimeUtilities/EngineErrors.h"
#include "ScriptingAPI/RuntimeUtilities/StackTraceUtility.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>

namespace UtilitiesTest
{
using OrvexEngine::ComponentDependencyAttribute;

// An empty component that exists only to be named in a dependency; the same goes for AlsoNeeded.
class Needed final : public OrvexEngine::Component
{
    ZELKOR_CLASS(Needed, OrvexEngine::Component)
};
class AlsoNeeded final : public OrvexEngine::Component
{
    ZELKOR_CLASS(AlsoNeeded, OrvexEngine::Component)
};

// B below ZelkorBehaviour, A below B; both single-instance.
class B : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(B, OrvexEngine::ZelkorBehaviour)
};
// Adds nothing of its own, so what the queries find for it beyond single-instance comes from B.
class A final : public B
{
    ZELKOR_CLASS(A, B)
};
// One dependency naming one type, straight below ZelkorBehaviour.
class Direct final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Direct, OrvexEngine::ZelkorBehaviour)
};
// A dependency on each of two levels.
class Lower final : public B
{
    ZELKOR_CLASS(Lower, B)
};
// The target of the calls by name: instance and static methods, with and without a parameter, and
// several that raise.
class Scripted final : public System::Object
{
    ZELKOR_CLASS(Scripted, System::Object)
    System::String* Hello() { return ZSTR("hello"); }
    int32_t Twice(int32_t value) { return value * 2; }
    static System::String* Named(System::String* name) { return System::String::Concat(ZSTR("static "), name); }
    // Raise does not return, so no value is needed despite the return type.
    static System::String* Throws() { zelkor::Raise<System::InvalidOperationException>("inside"); }
    // These three are defined further down, because two of them need Call, which itself looks up
    // the registered class.
    static void RaiseInner();
    static void RaiseMiddle();
    static void RaiseOuter();
};
} // namespace UtilitiesTest

using namespace UtilitiesTest;

// The empty body registers the class without attributes.
ZELKOR_REGISTER_CLASS(UtilitiesTest::Needed, "UtilitiesTest", "Needed", "Game") {}
ZELKOR_REGISTER_CLASS(UtilitiesTest::AlsoNeeded, "UtilitiesTest", "AlsoNeeded", "Game") {}
ZELKOR_REGISTER_CLASS(UtilitiesTest::B, "UtilitiesTest", "B", "Game")
{
    // The three attributes on B are also what A and Lower are expected to pick up from their base.
    b.Attribute<OrvexEngine::SingleInstanceComponentAttribute>();
    b.Attribute<ComponentDependencyAttribute>(zelkor::TypeArgument<AlsoNeeded>());
    b.Attribute<OrvexEngine::EditModeExecutionAttribute>();
}
ZELKOR_REGISTER_CLASS(UtilitiesTest::A, "UtilitiesTest", "A", "Game")
{
    // Repeats the attribute already on B, so the parent query has two candidates to choose
    // between.
    b.Attribute<OrvexEngine::SingleInstanceComponentAttribute>();
}
ZELKOR_REGISTER_CLASS(UtilitiesTest::Direct, "UtilitiesTest", "Direct", "Game")
{
    b.Attribute<ComponentDependencyAttribute>(zelkor::TypeArgument<Needed>());
}
ZELKOR_REGISTER_CLASS(UtilitiesTest::Lower, "UtilitiesTest", "Lower", "Game")
{
    // Two types in one attribute; with the one from B that makes three, the number of slots in a
    // result.
    b.Attribute<ComponentDependencyAttribute>(zelkor::TypeArgument<Needed>(), zelkor::TypeArgument<AlsoNeeded>());
}
ZELKOR_REGISTER_CLASS(UtilitiesTest::Scripted, "UtilitiesTest", "Scripted", "Game")
{
    // Registering a method is what lets the lookups by name find it.
    ZELKOR_METHOD(Hello);
    ZELKOR_METHOD(Twice);
    ZELKOR_METHOD(Named);
    ZELKOR_METHOD(Throws);
    ZELKOR_METHOD(RaiseInner);
    ZELKOR_METHOD(RaiseMiddle);
    ZELKOR_METHOD(RaiseOuter);
}

namespace
{
// Calls a method of Scripted through the runtime, so it is a script frame.
System::Exception* Call(const char* name)
{
    // Asks for a method without parameters, which all three Raise methods are.
    ZelkorMethod* method = zelkor_class_get_method_from_name(zelkor::ClassOf<UtilitiesTest::Scripted>(), name, 0, 0);
    ZelkorObject* thrown = nullptr;
    // No instance is passed because the methods called this way are static. A raised exception
    // arrives in thrown instead of unwinding through here, and thrown stays null if nothing was
    // raised.
    zelkor_runtime_invoke(method, nullptr, nullptr, &thrown);
    return static_cast<System::Exception*>(thrown);
}
} // namespace

// The bottom of the chain. Reached through RaiseOuter and RaiseMiddle, its trace holds all three
// frames.
void UtilitiesTest::Scripted::RaiseInner()
{
    zelkor::Raise<System::ArgumentException>("innermost");
}

// Catches the inner failure through Call and wraps it. The message is only white space, to show
// that such a message is left out of the trace text.
void UtilitiesTest::Scripted::RaiseMiddle()
{
    zelkor::Raise(zelkor::New<OrvexEngine::EngineError>(ZSTR("  \t "), Call("RaiseInner")));
}

// The top of the chain, with a real message. By the time it raises, the two inner calls have
// returned, so its own trace has one frame.
void UtilitiesTest::Scripted::RaiseOuter()
{
    zelkor::Raise(zelkor::New<OrvexEngine::DestroyedObjectError>(ZSTR("outer"), Call("RaiseMiddle")));
}

namespace
{
using System::Type;

// Null becomes the word null, which keeps it apart from an empty string in a failed comparison.
std::string Utf8(System::String* text)
{
    return text ? text->ToUtf8() : "null";
}

std::string NameOf(Type* type)
{
    return type ? Utf8(type->get_Name()) : "null";
}

// Gives the class name of the exception that the call raises. The catch names the base type, but
// the name is asked of the object itself, so a derived exception is reported under its own name.
std::string Raised(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        return Utf8(thrown.Exception()->GetType()->get_Name());
    }
    return "(nothing)";
}

// What the engine's log shows: a method called by name through the runtime.
ZelkorObject* CallByName(const char* klass, const char* method, void** arguments, ZelkorObject** thrown)
{
    // The class is looked up in the OrvexEngine namespace, and -1 accepts any number of
    // parameters.
    ZelkorClass* found = zelkor_class_from_name(nullptr, "OrvexEngine", klass);
    ZelkorMethod* m = found ? zelkor_class_get_method_from_name(found, method, -1, 0) : nullptr;
    EXPECT_NE(m, nullptr) << klass << "." << method;
    return zelkor_runtime_invoke(m, nullptr, arguments, thrown);
}
} // namespace

TEST(AttributeHelperEngine, ClassQuestionsStopAtZelkorBehaviour)
{
    using OrvexEngine::AttributeHelperEngine;
    // Both A and B are single-instance; the answer is the one nearer ZelkorBehaviour, not the
    // class asked about.
    EXPECT_EQ(NameOf(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type::Of<A>())), "B");
    EXPECT_EQ(NameOf(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(Type::Of<Direct>())), "null");
    Type* behaviour = Type::Of<OrvexEngine::ZelkorBehaviour>();
    // The walk up the bases ends at ZelkorBehaviour without looking at it, so asking about that
    // class itself gives null, or false for the editor question.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(behaviour), nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(behaviour), nullptr);
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(behaviour));
    // A null type is accepted and gives null.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);

    System::Array<Type*>* direct = AttributeHelperEngine::GetRequiredComponents(Type::Of<Direct>());
    ASSERT_NE(direct, nullptr);
    // A lone attribute yields all its slots, so two of the three entries are null and a reader
    // must expect that.
    ASSERT_EQ(direct->Length(), 3);
    EXPECT_EQ(NameOf(direct->Data()[0]), "Needed");
    EXPECT_EQ(direct->Data()[1], nullptr);
    EXPECT_EQ(direct->Data()[2], nullptr);

    // Only the set slots, the class's own first.
    System::Array<Type*>* lower = AttributeHelperEngine::GetRequiredComponents(Type::Of<Lower>());
    ASSERT_NE(lower, nullptr);
    ASSERT_EQ(lower->Length(), 3);
    EXPECT_EQ(NameOf(lower->Data()[0]), "Needed");
    EXPECT_EQ(NameOf(lower->Data()[1]), "AlsoNeeded");
    // This one comes from B. It repeats the entry before it, so duplicates are kept.
    EXPECT_EQ(NameOf(lower->Data()[2]), "AlsoNeeded");
    // A has none of its own; B's single one, straight below ZelkorBehaviour, gives all three slots.
    System::Array<Type*>* a = AttributeHelperEngine::GetRequiredComponents(Type::Of<A>());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Length(), 3);
    EXPECT_EQ(NameOf(a->Data()[0]), "AlsoNeeded");

    // A does not carry the edit mode attribute; it is found on B.
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(Type::Of<A>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(Type::Of<Direct>()));
}

TEST(SetupCoroutine, MembersByNameWithTheirBindingFlags)
{
    using OrvexEngine::SetupCoroutine;
    // InvokeMember takes an instance, InvokeStatic a type; both take one optional argument, where
    // null means none.
    auto* scripted = zelkor::New<Scripted>();
    EXPECT_EQ(Utf8(static_cast<System::String*>(SetupCoroutine::InvokeMember(scripted, ZSTR("Hello"), nullptr))),
              "hello");
    // The argument goes in boxed and the result comes back boxed, hence the Unbox.
    EXPECT_EQ(zelkor::Unbox<int32_t>(SetupCoroutine::InvokeMember(scripted, ZSTR("Twice"), zelkor::Box<int32_t>(21))),
              42);
    EXPECT_EQ(Utf8(static_cast<System::String*>(
                  SetupCoroutine::InvokeStatic(Type::Of<Scripted>(), ZSTR("Named"), ZSTR("call")))),
              "static call");
    // Instance members are not static ones and the other way round.
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeMember(scripted, ZSTR("Named"), ZSTR("x")); }),
              "MissingMethodException");
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeStatic(Type::Of<Scripted>(), ZSTR("Hello"), nullptr); }),
              "MissingMethodException");
    // A string does not fit the int32_t parameter, and this too is reported as a missing method:
    // the argument's type is part of the match.
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeMember(scripted, ZSTR("Twice"), ZSTR("not a number")); }),
              "MissingMethodException");
    // A null target is refused in its own way, not as a missing method.
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeMember(nullptr, ZSTR("Hello"), nullptr); }), "NullReferenceException");
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeStatic(nullptr, ZSTR("Named"), nullptr); }), "NullReferenceException");
    // The method's own exception comes out as raised, without a wrapper around it.
    EXPECT_EQ(Raised([&] { SetupCoroutine::InvokeStatic(Type::Of<Scripted>(), ZSTR("Throws"), nullptr); }),
              "InvalidOperationException");
}

TEST(NativeReference, ComparesByPointer)
{
    using OrvexEngine::NativeReference;
    auto* zero = zelkor::New<NativeReference>();
    auto* one = zelkor::New<NativeReference>();
    auto* same = zelkor::New<NativeReference>();
    // A made-up address, used only as a number to compare. Two separate objects hold it, so
    // equality cannot come from object identity.
    one->set_NativePointer(reinterpret_cast<void*>(0x1234));
    same->set_NativePointer(reinterpret_cast<void*>(0x1234));
    EXPECT_TRUE(NativeReference::Equal(nullptr, nullptr));
    // An object holding a null pointer counts as equal to a null reference, in either order.
    EXPECT_TRUE(NativeReference::Equal(zero, nullptr));
    EXPECT_TRUE(NativeReference::Equal(nullptr, zero));
    EXPECT_FALSE(NativeReference::Equal(one, nullptr));
    EXPECT_TRUE(NativeReference::Equal(one, same));
    EXPECT_TRUE(NativeReference::NotEqual(one, zero));
    EXPECT_TRUE(one->Equals(same));
    // An object of another type is treated like null, so it equals the reference with no pointer
    // but not the one holding 0x1234.
    EXPECT_TRUE(zero->Equals(ZSTR("another type")));
    EXPECT_FALSE(one->Equals(ZSTR("another type")));
    // The hash is the pointer value itself, which keeps it in step with Equals.
    EXPECT_EQ(one->GetHashCode(), 0x1234);
    // Alive means a non-null pointer; a null reference is simply not alive.
    EXPECT_FALSE(NativeReference::IsAlive(zero));
    EXPECT_FALSE(NativeReference::IsAlive(nullptr));
    EXPECT_TRUE(NativeReference::IsAlive(one));
}

TEST(EngineErrors, ResultCodeAndDefaultMessage)
{
    auto* plain = zelkor::New<OrvexEngine::EngineError>();
    auto* destroyed = zelkor::New<OrvexEngine::DestroyedObjectError>();
    auto* inner = zelkor::New<OrvexEngine::EngineError>(ZSTR("m"), plain);
    // Covers the constructions without arguments, with a message, and with a message and an inner
    // exception: each sets the same fixed code. The cast to unsigned is needed because the code is
    // negative as an int32_t.
    for (int32_t code : {plain->get_HResult(), destroyed->get_HResult(), inner->get_HResult(),
                         zelkor::New<OrvexEngine::DestroyedObjectError>(ZSTR("x"))->get_HResult()})
        EXPECT_EQ(static_cast<uint32_t>(code), 0x80004003u);
    // Both types share one default message, and it is not empty.
    EXPECT_EQ(Utf8(plain->get_Message()), Utf8(destroyed->get_Message()));
    EXPECT_FALSE(Utf8(plain->get_Message()).empty());
    EXPECT_EQ(inner->get_InnerException(), plain);
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<OrvexEngine::EngineError>()),
              zelkor::ClassOf<System::Exception>());
}

// Saves an exception, changes the stored code and builds a new exception from the store, once for
// each type E.
template <class E> void ExpectDeserializingKeepsTheStoredState()
{
    auto* info = zelkor::New<System::Runtime::Serialization::SerializationInfo>();
    auto* original = zelkor::New<E>(ZSTR("stored text"));
    original->GetObjectData(info, {});
    // The stored class name carries its namespace.
    EXPECT_EQ(Utf8(info->get_ClassName()), std::string("OrvexEngine.") + zelkor_class_get_name(zelkor::ClassOf<E>()));
    // Differs from the code that the other constructions set, so finding it in the restored object
    // proves that it was read back and not set anew.
    info->set_HResult(0x1234);
    auto* restored = zelkor::New<E>(info, System::Runtime::Serialization::StreamingContext{});
    EXPECT_EQ(Utf8(restored->get_Message()), "stored text");
    EXPECT_EQ(restored->get_HResult(), 0x1234);
    // The other three constructions still set the fixed code.
    auto* other = zelkor::New<E>(ZSTR("m"), restored);
    // The restored object is only the inner exception here, and its 0x1234 must not spread to the
    // new one.
    EXPECT_EQ(static_cast<uint32_t>(other->get_HResult()), 0x80004003u);
    // Without a store there is nothing to restore from, so null is refused.
    EXPECT_THROW(zelkor::New<E>(nullptr, System::Runtime::Serialization::StreamingContext{}),
                 zelkor::Thrown<System::ArgumentNullException>);
}

TEST(EngineErrors, TheDeserializingConstructionKeepsTheStoredMessageAndResultCode)
{
    ExpectDeserializingKeepsTheStoredState<OrvexEngine::EngineError>();
    ExpectDeserializingKeepsTheStoredState<OrvexEngine::DestroyedObjectError>();
}

TEST(StackTraceUtility, NestedFailuresGiveTheInnermostMessageAndEveryTrace)
{
    ZelkorObject* thrown = nullptr;
    // The trace is a string.
    auto* outer = static_cast<System::String*>(CallByName("StackTraceUtility", "ExtractStackTrace", nullptr, &thrown));
    // The call itself succeeded; the text is empty because there was nothing to list, not because
    // of a failure.
    EXPECT_EQ(thrown, nullptr);
    EXPECT_EQ(Utf8(outer), ""); // no script frame but its own

    // Runs the chain: outer calls middle, middle calls inner, and each wraps what it gets back.
    System::Exception* failure = Call("RaiseOuter");
    // Asserted, not expected, because the inner exception is read through this pointer next.
    ASSERT_NE(failure, nullptr);
    ASSERT_NE(failure->get_InnerException(), nullptr);

    System::String* message = nullptr;
    System::String* stackTrace = nullptr;
    // Objects are passed as they are, while the two results are passed as addresses of local
    // variables for the callee to fill in.
    void* arguments[] = {failure, &message, &stackTrace};
    CallByName("StackTraceUtility", "ExtractStringFromExceptionInternal", arguments, &thrown);
    ASSERT_EQ(thrown, nullptr);
    // Only the innermost failure supplies the message; the wrappers appear in the trace text.
    EXPECT_EQ(Utf8(message), "ArgumentException: innermost");
    // The innermost trace first; then, middle and outer, the rethrow line and
    // that failure's own trace. The message of the white-space one is dropped.
    const std::string inner = "UtilitiesTest.Scripted:RaiseInner()\n"
                              "UtilitiesTest.Scripted:RaiseMiddle()\n"
                              "UtilitiesTest.Scripted:RaiseOuter()\n";
    // One frame fewer than the inner trace, since RaiseInner had already ended when RaiseMiddle
    // raised.
    const std::string middle = "UtilitiesTest.Scripted:RaiseMiddle()\n"
                               "UtilitiesTest.Scripted:RaiseOuter()\n";
    // Each rethrow block starts with an empty line. The middle heading ends after the class name,
    // while the outer one adds its message.
    EXPECT_EQ(Utf8(stackTrace), inner + "\nRethrown as EngineError\n" + middle +
                                    "\nRethrown as DestroyedObjectError: outer\n"
                                    "UtilitiesTest.Scripted:RaiseOuter()\n\n");
    // Starting from the middle exception leaves out the outer block, and here the message heads
    // the same text instead of being returned apart.
    EXPECT_EQ(Utf8(OrvexEngine::StackTraceUtility::ExceptionToText(failure->get_InnerException())),
              "ArgumentException: innermost\n" + inner + "\nRethrown as EngineError\n" + middle + "\n");

    // A null exception is refused with an ArgumentException.
    void* none[] = {nullptr, &message, &stackTrace};
    CallByName("StackTraceUtility", "ExtractStringFromExceptionInternal", none, &thrown);
    ASSERT_NE(thrown, nullptr);
    EXPECT_STREQ(zelkor_class_get_name(zelkor_object_get_class(thrown)), "ArgumentException");
    // An object that is not an exception is refused as well; only the fact of a failure is
    // checked.
    void* notFailure[] = {ZSTR("text"), &message, &stackTrace};
    CallByName("StackTraceUtility", "ExtractStringFromExceptionInternal", notFailure, &thrown);
    EXPECT_NE(thrown, nullptr);
}

TEST(StackTraceUtility, FramesFormatWithParametersAndPositions)
{
    using OrvexEngine::StackTraceFrame;
    using OrvexEngine::StackTraceUtility;
    ZelkorMethod* twice = zelkor_class_get_method_from_name(zelkor::ClassOf<Scripted>(), "Twice", 1, 0);
    ZelkorMethod* hello = zelkor_class_get_method_from_name(zelkor::ClassOf<Scripted>(), "Hello", 0, 0);
    ZelkorMethod* own =
        zelkor_class_get_method_from_name(zelkor::ClassOf<StackTraceUtility>(), "ExtractStackTrace", 0, 0);
    // Each entry is a method, a file and a line. The four cover a full frame, a missing method, a
    // missing file and a frame of StackTraceUtility itself.
    const StackTraceFrame frames[] = {
        {twice, ZSTR("/project/Assets/Scripted.cs"), 12},
        {nullptr, ZSTR("skipped.cs"), 1},
        {hello, nullptr, 0},
        {own, ZSTR("/project/StackTraceUtility.cs"), 3},
    };
    // The folder is kept between calls and cut from the front of file names, so
    // /project/Assets/Scripted.cs prints as Assets/Scripted.cs.
    StackTraceUtility::SetProjectFolder(ZSTR("/project/"));
    // The entry without a method vanishes, the one without a file prints no position, and the
    // utility's own frame prints none either, although it has one.
    EXPECT_EQ(Utf8(StackTraceUtility::FormatStackTrace(frames, 4)),
              "UtilitiesTest.Scripted:Twice(Int32) (at Assets/Scripted.cs:12)\n"
              "UtilitiesTest.Scripted:Hello()\n"
              "OrvexEngine.StackTraceUtility:ExtractStackTrace()\n");
    // Clears the kept folder so that it cannot affect tests that run later.
    StackTraceUtility::SetProjectFolder(nullptr);
}

TEST(StackTraceUtility, PostprocessingCleansLinesAndStripsEngineFrames)
{
    using OrvexEngine::StackTraceUtility;
    // Passes a null string for a null raw text, which is expected to give an empty result.
    auto post = [](const char* raw, bool strip)
    { return Utf8(StackTraceUtility::PostprocessStacktrace(raw ? System::String::New(raw) : nullptr, strip)); };
    EXPECT_EQ(post(nullptr, true), "");
    // Two engine frames in a row drop the first; the last line is never tested so.
    EXPECT_EQ(post("OrvexEngine.Debug:Log(Object) (at Debug.cpp:3)\n"
                   "OrvexEngine.Debug:LogError(Object) (at Debug.cpp:9)\n"
                   "Game.Player:Update()\n"
                   "OrvexEngine.Debug:Log(Object)",
                   true),
              "OrvexEngine.Debug:LogError(Object)\nGame.Player:Update()\nOrvexEngine.Debug:Log(Object)\n");
    // Without strip the engine frames stay.
    EXPECT_EQ(post("OrvexEngine.Debug:Log(Object)\nOrvexEngine.Debug:LogError(Object)\n", false),
              "OrvexEngine.Debug:Log(Object)\nOrvexEngine.Debug:LogError(Object)\n");
    // The first line loses its at prefix, the offset and the outer spaces, and its file is
    // rewritten with forward slashes. The empty line and those with dashes, a leading bracket or a
    // wrapper mark disappear, and a placeholder for no file is cut off.
    EXPECT_EQ(post("  at Game.Player:Update() [+0x12] in: C:\\game\\Player.cs:7  \n"
                   "\n"
                   "--- dropped\n"
                   "[bracketed]\n"
                   "Game.Wrapper:Call() (runtime wrapper)\n"
                   "Game.Loop:Run() in <no file>:0\n",
                   true),
              "Game.Player:Update() (at C:/game/Player.cs:7)\nGame.Loop:Run()\n");
    // A stop line ends the text.
    EXPECT_EQ(post("Game.A:One()\nOrvexEngine.PlayerLoop:Frame()\nGame.B:Two()", true), "Game.A:One()\n");
    EXPECT_TRUE(StackTraceUtility::IsEngineFrame(ZSTR("OrvexEngine.Debug:Log(Object)")));
    EXPECT_FALSE(StackTraceUtility::IsEngineFrame(ZSTR("Game.Player:Update()")));
    // The parameter accepts any object, so null and a wrong type fail at run time, each with its
    // own exception.
    EXPECT_EQ(Raised([] { StackTraceUtility::IsEngineFrame(nullptr); }), "NullReferenceException");
    EXPECT_EQ(Raised([] { StackTraceUtility::IsEngineFrame(zelkor::Box<int32_t>(1)); }), "InvalidCastException");
}

TEST(Resolution, TextForm)
{
    // The values are width, height and refresh rate, in the order in which the text shows them.
    OrvexEngine::Resolution resolution{1024, 768, 60};
    EXPECT_EQ(Utf8(resolution.ToString()), "1024 x 768 @ 60Hz");
}
