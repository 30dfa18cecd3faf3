/*
 * Checks that the checked arithmetic and null helpers raise script exceptions of the right class,
 * and that a fatal signal leaves a readable report before the process dies. The arithmetic and
 * null tests turn a raised exception into a short string through RaisedClass. The signal tests
 * call a small registered class by method name through the runtime, so that a script frame is on
 * record when the fault hits. As death tests they crash in a child process, and the expected text
 * is matched against its stderr.
 */
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <functional>

namespace
{

// Classes are compared exactly, so an exception of a derived class gives "other". The message is
// written only when something was raised; a body that returns normally gives "none".
std::string RaisedClass(const std::function<void()>& body, std::string* message = nullptr)
{
    try
    {
        body();
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        if (message)
            *message = raised.Exception()->get_Message()->ToUtf8();
        return raised.Exception()->GetClass() == zelkor::ClassOf<System::DivideByZeroException>()    ? "DivideByZero"
               : raised.Exception()->GetClass() == zelkor::ClassOf<System::OverflowException>()      ? "Overflow"
               : raised.Exception()->GetClass() == zelkor::ClassOf<System::NullReferenceException>() ? "NullReference"
                                                                                                     : "other";
    }
    return "none";
}

} // namespace

TEST(Checked, DivisionAndRemainderRaiseWhereTheScriptLanguageDid)
{
    // Division truncates toward zero (-3.5 becomes -3), and the remainder takes the sign of the
    // dividend: -7 = 2 * -3 + -1.
    EXPECT_EQ(zelkor::Div(7, -2), -3);
    EXPECT_EQ(zelkor::Rem(-7, 2), -1);
    EXPECT_EQ(zelkor::Div(7u, 2u), 3u);
    EXPECT_EQ(RaisedClass([] { zelkor::Div(1, 0); }), "DivideByZero");
    EXPECT_EQ(RaisedClass([] { zelkor::Rem(int64_t(1), int64_t(0)); }), "DivideByZero");
    // The quotient would be INT_MAX + 1. The remainder raises too, although mathematically it is
    // 0.
    EXPECT_EQ(RaisedClass([] { zelkor::Div(INT_MIN, -1); }), "Overflow");
    EXPECT_EQ(RaisedClass([] { zelkor::Rem(INT_MIN, -1); }), "Overflow");
    EXPECT_EQ(zelkor::Div(INT_MIN, 1), INT_MIN);
}

TEST(Checked, NotNullRaisesAnEmptyNullReference)
{
    int value = 3;
    EXPECT_EQ(zelkor::NotNull(&value), &value);
    // Starts non-empty, so that the empty text below proves the message was really overwritten.
    std::string message = "unset";
    EXPECT_EQ(RaisedClass([] { zelkor::NotNull(static_cast<int*>(nullptr)); }, &message), "NullReference");
    EXPECT_EQ(message, "");
}

namespace Tests
{
class Faulty final : public System::Object
{
    ZELKOR_CLASS(Faulty, System::Object)
    static void Crash(int32_t signal) { std::raise(signal); }
    // Volatile keeps the compiler from dropping a store nobody reads.
    static void Touch(int32_t address) { *reinterpret_cast<volatile int32_t*>(intptr_t(address)) = 1; }
};
} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Faulty, "Tests", "Faulty", "Tests")
{
    ZELKOR_METHOD(Crash);
    ZELKOR_METHOD(Touch);
}

TEST(CheckedDeathTest, AFaultUnderScriptFramesNamesThemAndAborts)
{
    for (int signal : {SIGSEGV, SIGFPE})
    {
        ZelkorMethod* crash = zelkor_class_get_method_from_name(zelkor::ClassOf<Tests::Faulty>(), "Crash", 1, 0);
        void* arguments[] = {&signal};
        EXPECT_DEATH(
            zelkor_runtime_invoke(crash, nullptr, arguments, nullptr),
            "Fatal SIG(SEGV|FPE) in the script runtime; script frames, innermost first:\n  Tests.Faulty:Crash\\(\\)");
    }
}

// A fault with no script frame (a worker's, a shut-down step's) is found by
// its address, its thread and its native frames.
TEST(CheckedDeathTest, AFaultReportsItsAddressThreadAndNativeFrames)
{
    ZelkorMethod* touch = zelkor_class_get_method_from_name(zelkor::ClassOf<Tests::Faulty>(), "Touch", 1, 0);
    // Must agree with the address spelled out in the expected report.
    int32_t address = 0x10;
    void* arguments[] = {&address};
    EXPECT_DEATH(zelkor_runtime_invoke(touch, nullptr, arguments, nullptr),
                 "Tests.Faulty:Touch\\(\\)\n"
                 "Fatal SIGSEGV at address 0x10 on thread \"[^\"]+\" \\([0-9]+\\); native frames, innermost first:\n"
                 "  [^\n]+\n  [^\n]+\n");
    // Raised outside any invoke, so the script frame list is "(none)", and the report carries no
    // address.
    EXPECT_DEATH(std::raise(SIGSEGV), "script frames, innermost first:\n  \\(none\\)\n"
                                      "Fatal SIGSEGV on thread \"[^\"]+\" \\([0-9]+\\); native frames");
}
