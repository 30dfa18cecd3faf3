// Property bindings between real components: conversions between text,
// integers and floats, both ways, once at start, and numbers that do not
// fit the member.
#include "Game/UIKit/Internal/PropertyBinding.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace BindingTests
{
// Stands at both ends of a binding. It offers plain fields of three kinds and a property, label,
// whose accessors store into labelText, so a test can check that a write went through the setter.
class Values : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Values, OrvexEngine::ZelkorBehaviour)

    System::String* get_label() { return labelText; }
    void set_label(System::String* value) { labelText = value; }

    int32_t count;
    float amount;
    System::String* text;
    System::String* labelText;
};
} // namespace BindingTests

// Bindings find members by name, so a member has to be listed here to be bound. The get_label and
// set_label pair is what makes "label" usable as a name.
ZELKOR_REGISTER_CLASS(BindingTests::Values, "BindingTests", "Values", "Game")
{
    using BindingTests::Values;
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(amount, Public);
    ZELKOR_FIELD(text, Public);
    ZELKOR_FIELD(labelText, Public);
    ZELKOR_METHOD(get_label);
    ZELKOR_METHOD(set_label);
}

namespace
{

using BindingTests::Values;
using Quenmoor::MemberReference;
using Quenmoor::PropertyBinding;

class PropertyBindingTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        Suite::SetUp();
        from = Make("From")->AddComponent<Values>();
        to = Make("To")->AddComponent<Values>();
    }
    // Each binding gets an object of its own and nothing is copied here. Most tests call
    // SyncValues themselves and so need no frame.
    PropertyBinding* Bind(const char* fromMember, const char* toMember, int direction, int when)
    {
        auto* binding = Make("Binding")->AddComponent<PropertyBinding>();
        binding->source = zelkor::New<MemberReference>(from, System::String::New(fromMember));
        binding->target = zelkor::New<MemberReference>(to, System::String::New(toMember));
        binding->direction = direction;
        binding->updateWhen = when;
        return binding;
    }

    Values* from = nullptr;
    Values* to = nullptr;
};

TEST_F(PropertyBindingTest, AnIntegerBoundToTextWritesItsTextForm)
{
    from->count = 42;
    Bind("count", "label", PropertyBinding::SourceToTarget, PropertyBinding::EveryUpdate)->SyncValues();
    ASSERT_NE(to->labelText, nullptr);
    EXPECT_EQ(to->labelText->ToUtf8(), "42");
}

TEST_F(PropertyBindingTest, TextToAnIntegerWritesOnlyWholeNumbersThatFit)
{
    PropertyBinding* binding = Bind("text", "count", PropertyBinding::SourceToTarget, PropertyBinding::EveryUpdate);
    const struct
    {
        const char* text;
        int32_t written;
        // The rows depend on their order: a refused text leaves the count from the row before, so
        // 12 survives "1.5" and "99999999999". The smallest integer is written as -2147483647 - 1
        // because 2147483648 does not fit an int. The expected errors are per row, so each count
        // covers the log since the previous one.
        int errors;
    } cases[] = {{"12", 12, 0},
                 {"1.5", 12, 1},
                 {"99999999999", 12, 1},
                 {"-2147483648", -2147483647 - 1, 0},
                 {"abc", -2147483647 - 1, 1}};
    for (const auto& c : cases)
    {
        from->text = System::String::New(c.text);
        binding->SyncValues();
        EXPECT_EQ(to->count, c.written) << c.text;
        EXPECT_EQ(CountLogLines("Unable to convert"), c.errors) << c.text;
    }
}

TEST_F(PropertyBindingTest, AFloatBoundToAnIntegerRoundsHalvesToEven)
{
    PropertyBinding* binding = Bind("amount", "count", PropertyBinding::SourceToTarget, PropertyBinding::EveryUpdate);
    // Halves go to the even neighbour: 2.5 becomes 2 but 3.5 becomes 4, and -1.5 becomes -2.
    for (auto [amount, count] : {std::pair{2.5f, 2}, {3.5f, 4}, {-1.5f, -2}, {7.2f, 7}})
    {
        from->amount = amount;
        binding->SyncValues();
        EXPECT_EQ(to->count, count) << amount;
    }
    // 3.0e10 is beyond the largest 32-bit integer, about 2.1e9, so nothing is written and the 7
    // from the last pair stays.
    from->amount = 3.0e10f;
    binding->SyncValues();
    EXPECT_EQ(to->count, 7);
}

TEST_F(PropertyBindingTest, BothWaysFirstCopiesToTheTargetThenFollowsWhicheverEndChanged)
{
    // The first sync has no earlier values to compare with, so the source wins and 1 replaces 9.
    // After that the end that changed is copied to the other: 5 goes back to the source, then 6
    // goes forward.
    PropertyBinding* binding = Bind("count", "count", PropertyBinding::BothWays, PropertyBinding::EveryUpdate);
    from->count = 1;
    to->count = 9;
    binding->SyncValues();
    EXPECT_EQ(to->count, 1);
    to->count = 5;
    binding->SyncValues();
    EXPECT_EQ(from->count, 5);
    from->count = 6;
    binding->SyncValues();
    EXPECT_EQ(to->count, 6);

    // With an integer at one end and text at the other, a binding that runs both ways leaves the
    // null text as it is.
    PropertyBinding* mixed = Bind("count", "text", PropertyBinding::BothWays, PropertyBinding::EveryUpdate);
    to->text = nullptr;
    mixed->SyncValues();
    EXPECT_EQ(to->text, nullptr);
}

TEST_F(PropertyBindingTest, OnStartCopiesOnceAndDisablesTheBinding)
{
    from->count = 3;
    PropertyBinding* binding = Bind("count", "count", PropertyBinding::SourceToTarget, PropertyBinding::OnStart);
    Frame();
    EXPECT_EQ(to->count, 3);
    EXPECT_FALSE(binding->get_enabled());
    // The binding disabled itself after its one copy, so this later change must not reach the
    // target.
    from->count = 4;
    Frame();
    EXPECT_EQ(to->count, 3);
}

TEST_F(PropertyBindingTest, ReferencesCompareByTargetAndNameAndLookTheMemberUpAgainAfterAChange)
{
    auto* a = zelkor::New<MemberReference>(from, ZSTR("count"));
    auto* b = zelkor::New<MemberReference>(from, ZSTR("count"));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(a->Equals(zelkor::New<MemberReference>(to, ZSTR("count"))));
    EXPECT_TRUE(zelkor::New<MemberReference>()->Equals(nullptr));
    // References to different members share one hash code, so a hash table has to tell them apart
    // through Equals.
    EXPECT_EQ(a->GetHashCode(), zelkor::New<MemberReference>()->GetHashCode());
    EXPECT_EQ(a->ToString()->ToUtf8(), "Values.count");

    from->count = 8;
    from->amount = 0.5f;
    // This first Get resolves "count". The renaming below must drop that result, or the second Get
    // would return the old member.
    ASSERT_NE(a->Get(), nullptr);
    a->set_memberName(ZSTR("amount"));
    System::Object* amount = a->Get();
    ASSERT_NE(amount, nullptr);
    // The value comes back boxed, so it is unboxed to a float pointer before it is compared.
    EXPECT_FLOAT_EQ(*static_cast<float*>(zelkor_object_unbox(reinterpret_cast<ZelkorObject*>(amount))), 0.5f);
    a->set_memberName(ZSTR("nothing"));
    EXPECT_EQ(a->Get(), nullptr);
    // An unknown name makes Get return null and Set return false; neither throws.
    EXPECT_FALSE(a->Set(amount));
}

} // namespace
