#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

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
        return raised.Exception()->GetClass() == zelkor::ClassOf<System::DivideByZeroException>() ? "DivideByZero"
               : raised.Exception()->GetClass() == zelkor::ClassOf<System::OverflowException>()   ? "Overflow"
               : raised.Exception()->GetClass() == zelkor::ClassOf<System::NullReferenceException>()
                   ? "NullReference"
                   : "other";
    }
    return "none";
}

} // namespace

TEST(Checked, DivisionAndRemainderRaiseWhereTheScriptLanguageDid)
{
    EXPECT_EQ(zelkor::Div(7, -2), -3);
    EXPECT_EQ(zelkor::Rem(-7, 2), -1);
    EXPECT_EQ(zelkor::Div(7u, 2u), 3u);
    EXPECT_EQ(RaisedClass([] { zelkor::Div(1, 0); }), "DivideByZero");
    EXPECT_EQ(RaisedClass([] { zelkor::Rem(int64_t(1), int64_t(0)); }), "DivideByZero");
    EXPECT_EQ(RaisedClass([] { zelkor::Div(INT_MIN, -1); }), "Overflow");
    EXPECT_EQ(RaisedClass([] { zelkor::Rem(INT_MIN, -1); }), "Overflow");
    EXPECT_EQ(zelkor::Div(INT_MIN, 1), INT_MIN);
}

TEST(Checked, NotNullRaisesAnEmptyNullReference)
{
    int value = 3;
    EXPECT_EQ(zelkor::NotNull(&value), &value);
    std::string message = "unset";
    EXPECT_EQ(RaisedClass([] { zelkor::NotNull(static_cast<int*>(nullptr)); }, &message), "NullReference");
    EXPECT_EQ(message, "");
}
