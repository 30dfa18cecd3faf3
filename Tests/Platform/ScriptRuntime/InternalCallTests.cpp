/*
 * Tests how internal calls are bound by name, both through the plain string lookup and through the
 * InternalCall cell, which derives a parameter list from its C++ signature. The addresses of
 * g_First and g_Second serve as distinguishable pointers and are not called, while Sum and
 * Describe are functions the cells really run.
 */
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace OrvexEngine
{
// The scripting API's exception class, which a missing binding raises.
class OrvexException : public System::Exception
{
    ZELKOR_CLASS(OrvexException, System::Exception)
    ZELKOR_EXCEPTION_CONSTRUCTORS(System::Exception)
};
// Supplies a default message by passing it to the base constructor that takes one.
void OrvexException::Ctor()
{
    Exception::Ctor(ZSTR("An engine error occurred."));
}
} // namespace OrvexEngine

ZELKOR_REGISTER_CLASS(OrvexEngine::OrvexException, "OrvexEngine", "OrvexException", "OrvexEngine") {}

namespace
{

int g_First;
int g_Second;

int32_t Sum(int32_t a, float b)
{
    // The cast drops the fraction: 2 and 3.5f give 5.
    return a + static_cast<int32_t>(b);
}

int32_t Describe(System::String* text, float& out)
{
    out = 0.5f;
    // A null text gives -1, which keeps it apart from an empty one with length 0.
    return text ? text->Length() : -1;
}

TEST(InternalCalls, FullNameFallsBackToTheRegisteredName)
{
    zelkor_add_internal_call("OrvexEngine.Transform::GetChild", &g_First);
    // Nothing is registered under this full name, so the lookup drops the parameter list and finds
    // the bare GetChild.
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChild(System.Int32)"), &g_First);
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChild"), &g_First);
    // The cut form is GetChildCount. Sharing the prefix GetChild is not enough, the whole name
    // must match.
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChildCount()"), nullptr);

    // A registration under the full name is found before the cut form.
    zelkor_add_internal_call("OrvexEngine.Transform::GetChild(System.String)", &g_Second);
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChild(System.String)"), &g_Second);
    // The String overload's entry does not disturb others, which still fall back to the bare name.
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChild(System.Int32)"), &g_First);

    // A second registration replaces the first.
    zelkor_add_internal_call("OrvexEngine.Transform::GetChild", &g_Second);
    EXPECT_EQ(zelkor_resolve_icall("OrvexEngine.Transform::GetChild(System.Int32)"), &g_Second);
}

TEST(InternalCalls, NullAndMalformedNamesGiveNull)
{
    zelkor_add_internal_call(nullptr, &g_First); // ignored
    zelkor_add_internal_call("", &g_First);      // ignored
    for (const char* name : {static_cast<const char*>(nullptr), "", "(", "(System.Int32)", "::", "::(",
                             "Nowhere.Class::Method(", "OrvexEngine.Transform:GetChild(System.Int32)"})
        EXPECT_EQ(zelkor_resolve_icall(name), nullptr) << (name ? name : "null");
}

TEST(InternalCalls, CellNamesItsParametersFromTheCppTypes)
{
    // Registered only under the full names: resolving proves the generated list.
    zelkor_add_internal_call("Tests.Cell::Sum(System.Int32,System.Single)", reinterpret_cast<const void*>(&Sum));
    // The list holds just the float reference, written with &, because the leading String is the
    // object the call is made on.
    zelkor_add_internal_call("Tests.Cell::Describe(System.Single&)", reinterpret_cast<const void*>(&Describe));
    zelkor::InternalCall<int32_t(int32_t, float)> sum("Tests.Cell::Sum", zelkor::kStaticCall);
    EXPECT_EQ(sum(2, 3.5f), 5);
    EXPECT_EQ(sum(4, 1.0f), 5); // resolved once, then called
    // An instance call leaves its own object out of the list.
    zelkor::InternalCall<int32_t(System::String*, float&)> describe("Tests.Cell::Describe", zelkor::kInstanceCall);
    float out = 0;
    EXPECT_EQ(describe(System::String::New("four"), out), 4);
    EXPECT_FLOAT_EQ(out, 0.5f);
}

TEST(InternalCalls, MissingBindingRaisesInsteadOfCallingNull)
{
    // Creating the cell for an unregistered name raises nothing; the exception comes from the call
    // inside the try block.
    zelkor::InternalCall<int32_t(int32_t, float)> cell("Tests.Cell::Later", zelkor::kStaticCall);
    try
    {
        cell(1, 1.0f);
        FAIL() << "no exception";
    }
    catch (const zelkor::Thrown<OrvexEngine::OrvexException>& raised)
    {
        // The message carries the full name with its parameter list, the form under which the cell
        // looked for the binding.
        std::string message = raised.Exception()->get_Message()->ToUtf8();
        EXPECT_NE(message.find("Tests.Cell::Later(System.Int32,System.Single)"), std::string::npos) << message;
    }
    // The cell stayed empty and resolves once the binding exists.
    zelkor_add_internal_call("Tests.Cell::Later", reinterpret_cast<const void*>(&Sum));
    EXPECT_EQ(cell(1, 2.0f), 3);
}

} // namespace
