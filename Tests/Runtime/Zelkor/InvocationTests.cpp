/*
 * Calls methods of a test script through ScriptingInvocation and checks results, exceptions and
 * argument counts, then looks methods up directly. An invocation is used in a fixed order: name
 * the class and method, add the arguments, check them, invoke. A thrown exception leaves a null
 * result, is kept in the invocation and is logged unless logging was switched off. Console output
 * is captured to compare the logged text.
 */
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"
#include "Tests/Runtime/Zelkor/TestScripts.h"

using namespace bridgetest;

namespace
{
ScriptingClassPtr Scripted()
{
    return FindScriptClass("ZelkorBridgeTests.dll", "BridgeTests", "Scripted");
}
} // namespace

TEST_F(BridgeTest, InvocationPassesTypedArgumentsAndBoxesTheResult)
{
    ScriptingInvocation add(Scripted(), "Add");
    EXPECT_TRUE(add.AddInt(40));
    EXPECT_TRUE(add.AddInt(2));
    ASSERT_TRUE(add.Check());
    ScriptingObjectPtr result = add.Invoke();
    ASSERT_NE(result, nullptr);
    // The result comes back as a boxed object, so the int is read through the unboxed pointer: 40
    // + 2 = 42.
    EXPECT_EQ(*static_cast<int32_t*>(zelkor_object_unbox(ToZelkor(result))), 42);

    ScriptingInvocation positive(Scripted(), "IsPositive");
    positive.AddInt(3);
    EXPECT_TRUE(positive.InvokeBoolean());
    // A second invocation is needed, because each added argument is appended to those already
    // there.
    ScriptingInvocation negative(Scripted(), "IsPositive");
    negative.AddInt(-3);
    EXPECT_FALSE(negative.InvokeBoolean());
}

TEST_F(BridgeTest, AThrowingMethodGivesNoResultLogsOneLineAndKeepsTheException)
{
    ScriptingInvocation invocation(Scripted(), "Throw");
    ConsoleCapture console;
    ScriptingExceptionPtr out = nullptr;
    EXPECT_EQ(invocation.Invoke(&out), nullptr);
    ASSERT_NE(invocation.exception, nullptr);
    // The caller's out parameter and the invocation's own field must hold the same exception
    // object.
    EXPECT_EQ(out, invocation.exception);
    ASSERT_EQ(console.Entries().size(), 1u) << console.Text();
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the stack trace is left open.
    EXPECT_EQ(console.Entries()[0].text.rfind("ArgumentException: thrown by script\nBridgeTests.Scripted:Throw()\n", 0),
              0u);

    // Quiet when told so; the exception is still kept.
    ScriptingInvocation quiet(Scripted(), "Throw");
    // Has to be set before Invoke. The entry count stays at 1, which is the line from the first
    // invocation.
    quiet.logException = false;
    quiet.Invoke();
    EXPECT_NE(quiet.exception, nullptr);
    EXPECT_EQ(console.Entries().size(), 1u);
}

TEST_F(BridgeTest, InvocationsByNameOfMissingThingsFailTheArgumentCheck)
{
    // The missing class gives an invocation without a method instead of an exception. Check fails
    // on it, and InvokeIfValid returns null without calling anything.
    ScriptingInvocation missingClass =
        ScriptingInvocation::ScriptingInvocationByName("ZelkorBridgeTests.dll", "BridgeTests", "Nowhere", "Add");
    EXPECT_EQ(missingClass.method, nullptr);
    EXPECT_FALSE(missingClass.Check());
    EXPECT_EQ(missingClass.InvokeIfValid(), nullptr);

    ScriptingInvocation tooFew(Scripted(), "Add");
    tooFew.AddInt(1);
    EXPECT_FALSE(tooFew.Check());
    ScriptingInvocation tooMany(Scripted(), "Add");
    for (int i = 0; i < 3; ++i)
        tooMany.AddInt(i + 1);
    // Add takes two arguments, so CheckTrimmed drops the third where Check would have to refuse.
    // Of 1, 2 and 3 the first two remain, and the sum is 3.
    EXPECT_TRUE(tooMany.CheckTrimmed());
    EXPECT_EQ(*static_cast<int32_t*>(zelkor_object_unbox(ToZelkor(tooMany.Invoke()))), 3);
}

TEST_F(BridgeTest, AnEleventhArgumentIsRefused)
{
    ScriptingInvocation invocation(Scripted(), "Ten");
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(invocation.AddInt(i));
    // Ten arguments are the limit. A refused one, whatever its type, leaves the list as it was, so
    // the call with ten still passes the check.
    EXPECT_FALSE(invocation.AddInt(10));
    EXPECT_FALSE(invocation.AddString("eleven"));
    EXPECT_EQ(invocation.arguments.Count(), 10);
    EXPECT_TRUE(invocation.Check());
}

TEST(MethodLookup, FlagsFilterAndEightStopsAtTheClass)
{
    ScriptingClassPtr klass = Scripted();
    // A parameter count of -1 accepts any number; the last argument holds the filter flags.
    // Inherited is declared on a base class and is found only while bases are searched.
    EXPECT_NE(FindMethod(klass, "Inherited", -1, 0), nullptr);
    EXPECT_EQ(FindMethod(klass, "Inherited", -1, kFindNoBases), nullptr);
    EXPECT_NE(FindMethod(klass, "Own", 0, kFindInstanceOnly), nullptr);
    EXPECT_EQ(FindMethod(klass, "Own", -1, kFindStaticOnly), nullptr);
    EXPECT_NE(FindMethod(klass, "Add", 2, kFindStaticOnly), nullptr);
    EXPECT_EQ(FindMethod(klass, "Add", 1, 0), nullptr);
    // Add exists but takes two parameters, so the flag rejects it although the count of -1 would
    // let it pass.
    EXPECT_EQ(FindMethod(klass, "Add", -1, kFindNoParameters), nullptr);
    // The search ends before the class given last. With the direct parent there, only Scripted
    // itself is looked at; with null the whole chain is searched.
    EXPECT_EQ(FindMethodBelow(klass, "Inherited", zelkor_class_get_parent(klass)), nullptr);
    EXPECT_NE(FindMethodBelow(klass, "Inherited", nullptr), nullptr);
}

TEST_F(BridgeTest, AThrowingExtractionIsReportedWithTheSecondExceptionsClass)
{
    // Replaces the method that turns an exception into text with one that throws itself. Logging
    // the first exception then fails, and the console line must name the class of the second one,
    // InvalidOperationException.
    manager->extractStringFromExceptionInternal = FindMethod(Scripted(), "ThrowingExtraction", 3, 0);
    ASSERT_NE(manager->extractStringFromExceptionInternal, nullptr);
    ScriptingInvocation invocation(Scripted(), "Throw");
    ConsoleCapture console;
    invocation.Invoke();
    EXPECT_EQ(console.CountOf("Couldn't extract exception string from exception (another exception of class "
                              "'InvalidOperationException' was thrown while processing the stack trace)"),
              1u)
        << console.Text();
}
