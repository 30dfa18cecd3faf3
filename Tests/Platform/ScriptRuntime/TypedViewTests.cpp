// Arrays, delegates and lists made by the runtime (from the engine side, by
// combining, by cloning) are objects of the typed class script code views
// them through, so the view's downcast is valid.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace
{

using System::Object;

TEST(TypedViews, EngineMadeAndClonedArraysAreOfTheTypedClass)
{
    ZelkorClass* arrayClass = System::Array<int32_t>::ZelkorStaticClass();
    ZelkorObject* made = zelkor_array_new(zelkor::ClassOf<int32_t>(), 3);
    ASSERT_NE(made, nullptr);
    // The class handle alone does not prove the C++ type of the object, so the dynamic_cast below
    // checks that separately.
    EXPECT_EQ(zelkor_object_get_class(made), arrayClass);
    auto* typed = dynamic_cast<System::Array<int32_t>*>(static_cast<Object*>(made));
    ASSERT_NE(typed, nullptr);
    (*typed)[2] = 7;

    // The null element must survive cloning as an ordinary slot, so the copy's length is 2.
    auto* words = System::Array<System::String*>::New({System::String::New("a"), nullptr});
    Object* copy = words->Clone();
    auto* typedCopy = dynamic_cast<System::Array<System::String*>*>(copy);
    ASSERT_NE(typedCopy, nullptr);
    EXPECT_EQ(typedCopy->Length(), 2);
    // The clone is shallow: both arrays hold the same String pointer.
    EXPECT_EQ((*typedCopy)[0], (*words)[0]);
    // Clones the array that came from zelkor_array_new, so an engine-made source is covered as
    // well as a typed one.
    EXPECT_NE(dynamic_cast<System::Array<int32_t>*>(static_cast<Object*>(typed->Clone())), nullptr);
}

// Global because Count is bound as a plain function and has no object to keep a total in. The test
// zeroes it first.
int g_Calls;
void Count(int32_t by)
{
    g_Calls += by;
}

TEST(TypedViews, CombinedDelegatesAreOfTheTypedClass)
{
    using D = System::Action<int32_t>;
    g_Calls = 0;
    D* both = D::Combine(D::Bind(&Count), D::Bind(&Count));
    ASSERT_NE(dynamic_cast<D*>(static_cast<Object*>(both)), nullptr);
    both->Invoke(2);
    // One Invoke(2) runs both bound entries, so the total is 2 + 2 = 4.
    EXPECT_EQ(g_Calls, 4);
    // The delegate passed here is newly bound, so Remove has to match it by what it calls, not by
    // identity. One of the two entries stays; an empty result would be null and fail the cast
    // check.
    Object* remaining = D::Remove(both, D::Bind(&Count));
    EXPECT_NE(dynamic_cast<D*>(remaining), nullptr);
}

TEST(TypedViews, ListsMadeByClassAreOfTheTypedClassAndWorkByName)
{
    using L = System::Collections::Generic::List<int32_t>;
    ZelkorClass* listClass = L::ZelkorStaticClass();
    // Creates the object only. The constructor is run by name further down, before anything is
    // added.
    ZelkorObject* made = zelkor_object_new(listClass);
    ASSERT_NE(made, nullptr);
    auto* typed = dynamic_cast<L*>(static_cast<Object*>(made));
    ASSERT_NE(typed, nullptr);

    ZelkorObject* exception = nullptr;
    zelkor_runtime_invoke(zelkor_class_get_method_from_name(listClass, ".ctor", 0, 0), made, nullptr, &exception);
    int32_t value = 41;
    // Value-type arguments are passed as pointers to their storage, so value must live until the
    // call returns.
    void* arguments[] = {&value};
    zelkor_runtime_invoke(zelkor_class_get_method_from_name(listClass, "Add", 1, 0), made, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    // Adds through the typed view to the list the by-name call already changed. A count of 2 and
    // the order 41, 42 show that both routes work on the same state.
    typed->Add(42);
    ASSERT_EQ(typed->Count(), 2);
    EXPECT_EQ((*typed)[0], 41);
    EXPECT_EQ((*typed)[1], 42);
    // The items array the by-name Add grew is an Array<int32_t> too.
    Object* items = nullptr;
    zelkor_field_get_value(made, zelkor_class_get_field_from_name(listClass, "_items"), &items);
    EXPECT_NE(dynamic_cast<System::Array<int32_t>*>(items), nullptr);
}

} // namespace
