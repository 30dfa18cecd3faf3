// Object::MemberwiseClone: a shallow copy of the whole object, so the clone
// is of the same class, its virtual functions and interfaces dispatch to the
// class's own, and its fields are the original's (references shared).
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

namespace Tests
{

class Sheep final : public System::Object, public System::IDisposable
{
    ZELKOR_CLASS(Sheep, System::Object)

    System::String* ToString() override { return m_Name; }
    void Dispose() override { m_Disposed = 1; }

    System::String* m_Name;
    int32_t m_Disposed;
    double m_Weight;
};

} // namespace Tests

ZELKOR_REGISTER_CLASS(Tests::Sheep, "Tests", "Sheep", "Tests")
{
    b.Implements<System::IDisposable>();
    ZELKOR_FIELD(m_Name, Public);
    ZELKOR_FIELD(m_Disposed, Public);
    ZELKOR_FIELD(m_Weight, Public);
    ZELKOR_METHOD(Dispose);
}

namespace
{

using System::Object;
using Tests::Sheep;

TEST(MemberwiseClone, TheCloneIsOfTheSameClassWithItsFieldsVirtualsAndInterfaces)
{
    Sheep* original = zelkor::New<Sheep>();
    original->m_Name = System::String::New("Dolly");
    original->m_Weight = 61.5;

    Object* copy = static_cast<Object*>(original)->MemberwiseClone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->GetClass(), original->GetClass());
    auto* sheep = dynamic_cast<Sheep*>(copy);
    ASSERT_NE(sheep, nullptr);
    EXPECT_EQ(sheep->m_Name, original->m_Name); // shallow: the same string
    EXPECT_EQ(sheep->m_Weight, 61.5);
    EXPECT_EQ(copy->ToString(), original->m_Name);
    EXPECT_EQ(copy->ZelkorObjectOf(), copy);

    // Through the interface the clone is itself, and it changes alone.
    auto* disposable = zelkor::As<System::IDisposable>(copy);
    ASSERT_NE(disposable, nullptr);
    EXPECT_EQ(disposable->ZelkorObjectOf(), copy);
    disposable->Dispose();
    EXPECT_EQ(sheep->m_Disposed, 1);
    EXPECT_EQ(original->m_Disposed, 0);
}

TEST(MemberwiseClone, ArraysCopyEveryElementAndStringsAreThemselves)
{
    auto* numbers = System::Array<int32_t>::New({4, 8, 15, 16, 23, 42});
    Object* copy = static_cast<Object*>(numbers)->MemberwiseClone();
    auto* typed = dynamic_cast<System::Array<int32_t>*>(copy);
    ASSERT_NE(typed, nullptr);
    ASSERT_NE(typed, numbers);
    ASSERT_EQ(typed->Length(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ((*typed)[i], (*numbers)[i]) << i;
    (*typed)[0] = 5;
    EXPECT_EQ((*numbers)[0], 4);

    System::String* text = System::String::New("unchanging");
    EXPECT_EQ(static_cast<Object*>(text)->MemberwiseClone(), text);
}

} // namespace
