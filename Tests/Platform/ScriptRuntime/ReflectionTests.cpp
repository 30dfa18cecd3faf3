// Reflection: methods by name, binding flags and exact parameter types,
// type names, member invocation by name and template classes.
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace ReflectionTest
{
// Take adds one here and multiplies by ten in Derived, so the result tells which overload ran: 2
// gives 3 or 20.
class Base : public System::Object
{
    ZELKOR_CLASS(Base, System::Object)
    int32_t Take(int32_t value) { return value + 1; }
    virtual System::String* Who() { return ZSTR("base"); }
};

// In C++ this Take hides the base's int version, since a name declared in a derived class hides
// the inherited ones. Calls by name still have to reach both.
class Derived final : public Base
{
    ZELKOR_CLASS(Derived, Base)
    int32_t Take(float value) { return static_cast<int32_t>(value) * 10; }
    System::String* Who() override { return ZSTR("derived"); }
    // Returns -1 for null, which keeps it apart from an empty text, whose length is 0.
    static int32_t Count(System::String* text) { return text ? text->Length() : -1; }
};

// Each T yields a runtime class of its own, told apart by the argument class that DeclaredClass<T>
// supplies. The tests get that class from ZelkorStaticClass, with no registration block as the two
// classes above have.
template <class T> class Holder final : public System::Object
{
    ZELKOR_TEMPLATE_CLASS(Holder, System::Object, "ReflectionTest", "Holder", "Game",
                          zelkor::detail::DeclaredClass<T>())
    T m_Value;
};
} // namespace ReflectionTest

ZELKOR_REGISTER_CLASS(ReflectionTest::Base, "ReflectionTest", "Base", "Game")
{
    ZELKOR_METHOD(Take);
    ZELKOR_METHOD(Who);
}

// Who isn't listed again, because the entry on Base already dispatches to the override. Take
// stands here for the float version alone; the int version belongs to Base's entry.
ZELKOR_REGISTER_CLASS(ReflectionTest::Derived, "ReflectionTest", "Derived", "Game")
{
    ZELKOR_METHOD(Take);
    ZELKOR_METHOD(Count);
}

using namespace ReflectionTest;
using namespace System::Reflection;

TEST(Reflection, DeclaredMethodsByExactParameterTypesAndFlags)
{
    ZelkorClass* intClass = zelkor::ClassOf<int32_t>();
    ZelkorClass* floatClass = zelkor::ClassOf<float>();
    ZelkorClass* stringClass = zelkor::ClassOf<System::String>();
    ZelkorClass* derived = zelkor::ClassOf<Derived>();
    // Parameter types are given as an array of classes with its length, so the address of one
    // class pointer serves as a list of one. Visibility flags may be combined to accept either
    // kind.
    EXPECT_NE(zelkor::FindDeclaredMethod(derived, "Take", Instance | Public | NonPublic, &floatClass, 1), nullptr);
    // The int overload is the base's: not declared here.
    EXPECT_EQ(zelkor::FindDeclaredMethod(derived, "Take", Instance | Public | NonPublic, &intClass, 1), nullptr);
    EXPECT_NE(zelkor::FindDeclaredMethod(zelkor::ClassOf<Base>(), "Take", Instance | Public, &intClass, 1), nullptr);
    // Count is static and public, and the flags have to allow both: Instance fails on the first
    // count, NonPublic on the second.
    EXPECT_EQ(zelkor::FindDeclaredMethod(derived, "Count", Instance | Public | NonPublic, &stringClass, 1), nullptr);
    EXPECT_NE(zelkor::FindDeclaredMethod(derived, "Count", Static | Public, &stringClass, 1), nullptr);
    EXPECT_EQ(zelkor::FindDeclaredMethod(derived, "Count", Static | NonPublic, &stringClass, 1), nullptr);

    EXPECT_TRUE(zelkor::IsPrimitive(intClass));
    EXPECT_TRUE(zelkor::IsPrimitive(zelkor::ClassOf<bool>()));
    EXPECT_FALSE(zelkor::IsPrimitive(stringClass));
    EXPECT_FALSE(zelkor::IsPrimitive(zelkor::ClassOf<System::Object>()));
    // void counts as no primitive, although it is a built-in type of the language.
    EXPECT_FALSE(System::Type::Of<void>()->get_IsPrimitive());
    EXPECT_TRUE(System::Type::Of<double>()->get_IsPrimitive());
}

TEST(Reflection, TypesByFullAndAssemblyQualifiedName)
{
    System::Type* derived = System::Type::Of<Derived>();
    System::String* qualified = derived->get_AssemblyQualifiedName();
    // Namespace, name and assembly are the three strings given at registration; the version,
    // culture and key token are filled in without the test class having set them.
    EXPECT_EQ(qualified->ToUtf8(),
              "ReflectionTest.Derived, Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
    EXPECT_EQ(System::Type::GetType(qualified), derived);
    EXPECT_EQ(System::Type::GetType(ZSTR("ReflectionTest.Derived")), derived);
    // The assembly may be written with or without ".dll". A wrong assembly, as in the next check,
    // gives null even though the type exists in another one.
    EXPECT_EQ(System::Type::GetType(ZSTR("ReflectionTest.Derived, Game.dll")), derived);
    EXPECT_EQ(System::Type::GetType(ZSTR("ReflectionTest.Derived, mscorlib")), nullptr);
    // Malformed names, such as one with nothing after the comma or only a blank before it, are
    // answered with null like unknown ones, not with an exception.
    for (const char* bad : {"", ",", "ReflectionTest.Derived,", " , Game", "Nowhere.Thing, Game"})
        EXPECT_EQ(System::Type::GetType(System::String::New(bad)), nullptr) << bad;
}

TEST(Reflection, InvokeMemberByNameWithFlags308And312)
{
    auto* derived = zelkor::New<Derived>();
    // The one-element array is filled anew before the later calls, so each call sees the argument
    // set last.
    auto* one = System::Array<System::Object*>::New(1);
    one->Data()[0] = zelkor::Box(2.0f);
    // The boxed argument's type picks the overload: a float of 2 goes to Derived's Take and gives
    // 2 * 10 = 20. The flag value 308 finds instance methods, while 312 further down finds the
    // static one.
    EXPECT_EQ(zelkor::Unbox<int32_t>(zelkor::InvokeMember(derived->GetClass(), ZSTR("Take"), 308, derived, one)), 20);
    one->Data()[0] = zelkor::Box<int32_t>(2); // the base's overload takes it
    EXPECT_EQ(zelkor::Unbox<int32_t>(zelkor::InvokeMember(derived->GetClass(), ZSTR("Take"), 308, derived, one)), 3);
    // A virtual method reaches the object's override.
    auto* who = zelkor::InvokeMember(zelkor::ClassOf<Base>(), ZSTR("Who"), 308, derived, nullptr);
    // The lookup starts at Base, where Who is registered, and a null argument array stands for no
    // arguments.
    EXPECT_EQ(static_cast<System::String*>(who)->ToUtf8(), "derived");
    one->Data()[0] = ZSTR("four");
    // A static method needs no target object, so null is passed; the result is the length of
    // "four".
    EXPECT_EQ(zelkor::Unbox<int32_t>(zelkor::InvokeMember(derived->GetClass(), ZSTR("Count"), 312, nullptr, one)), 4);
    // Name and argument fit, but 308 doesn't cover static methods, so the result is the same
    // exception as for an unknown name.
    EXPECT_THROW(zelkor::InvokeMember(derived->GetClass(), ZSTR("Count"), 308, derived, one),
                 zelkor::Thrown<System::MissingMethodException>);
    EXPECT_THROW(zelkor::InvokeMember(derived->GetClass(), ZSTR("Nothing"), 308, derived, nullptr),
                 zelkor::Thrown<System::MissingMethodException>);
}

TEST(Reflection, TemplateClassesPerArgumentList)
{
    ZelkorClass* ints = Holder<int32_t>::ZelkorStaticClass();
    ZelkorClass* texts = Holder<System::String*>::ZelkorStaticClass();
    EXPECT_NE(ints, texts);
    // Asking again gives the same pointer, which is what lets classes be compared by address.
    EXPECT_EQ(ints, Holder<int32_t>::ZelkorStaticClass());
    // The number after the backtick counts the template arguments; the full name adds the
    // arguments themselves in brackets.
    EXPECT_STREQ(zelkor_class_get_name(ints), "Holder`1");
    EXPECT_EQ(System::Type::Of(ints)->get_FullName()->ToUtf8(), "ReflectionTest.Holder`1[System.Int32]");
    // A round trip: the qualified name, brackets included, has to lead back to the very same
    // class.
    EXPECT_EQ(zelkor::FindClassByName(System::Type::Of(texts)->get_AssemblyQualifiedName()), texts);
    auto* holder = zelkor::New<Holder<int32_t>>();
    EXPECT_EQ(holder->GetClass(), ints);
    EXPECT_EQ(zelkor_class_get_parent(ints), zelkor::ClassOf<System::Object>());
}
