// The registry of named player fields: fields in registration order, and a
// value only through an installed provider that knows the field.
#include "Game/Services/Core/PlayerFieldRegistry.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

namespace PlayerFieldTests
{
// Answers "level" only.
class LevelProvider final : public Dravik::PlayerFieldRegistry
{
    ZELKOR_CLASS(LevelProvider, Dravik::PlayerFieldRegistry)

    System::String* ResolveField(System::String* name) override
    {
        // Null means that the field is unknown. The test relies on this for "name", which is
        // registered but has no answer here.
        return System::String::Equals(name, ZSTR("level")) ? ZSTR("12") : nullptr;
    }
};
} // namespace PlayerFieldTests

ZELKOR_REGISTER_CLASS(PlayerFieldTests::LevelProvider, "PlayerFieldTests", "LevelProvider", "Game") {}

namespace
{

using Dravik::PlayerFieldRegistry;

class PlayerFieldRegistryTest : public ::testing::Test
{
protected:
    // Fields and provider are static state, so they are cleared on both sides of a test; otherwise
    // the provider installed last would still answer afterwards.
    void SetUp() override { PlayerFieldRegistry::ResetForTests(); }
    void TearDown() override { PlayerFieldRegistry::ResetForTests(); }
};

TEST_F(PlayerFieldRegistryTest, FieldsKeepTheirOrderAndValuesComeOnlyFromTheProvider)
{
    // Before any field is added the list is empty, not null.
    EXPECT_EQ(PlayerFieldRegistry::GetFields()->get_Count(), 0);
    PlayerFieldRegistry::AddField(ZSTR("level"), ZSTR("The player's level"));
    // A missing description is stored as an empty string, so readers of the list can use it
    // without a null check.
    PlayerFieldRegistry::AddField(ZSTR("name"), nullptr);
    ASSERT_EQ(PlayerFieldRegistry::GetFields()->get_Count(), 2);
    EXPECT_EQ(PlayerFieldRegistry::GetFields()->get_Item(0)->description->ToUtf8(), "The player's level");
    EXPECT_EQ(PlayerFieldRegistry::GetFields()->get_Item(1)->description->ToUtf8(), "");
    EXPECT_TRUE(PlayerFieldRegistry::IsRegistered(ZSTR("name")));
    EXPECT_FALSE(PlayerFieldRegistry::IsRegistered(ZSTR("age")));

    // No provider, then the base one, answer nothing.
    EXPECT_EQ(PlayerFieldRegistry::GetFieldValue(ZSTR("level")), nullptr);
    PlayerFieldRegistry::SetProvider(zelkor::New<PlayerFieldRegistry>());
    EXPECT_EQ(PlayerFieldRegistry::GetFieldValue(ZSTR("level")), nullptr);

    // Installing a provider replaces the previous one.
    PlayerFieldRegistry::SetProvider(zelkor::New<PlayerFieldTests::LevelProvider>());
    EXPECT_EQ(PlayerFieldRegistry::GetFieldValue(ZSTR("level"))->ToUtf8(), "12");
    // Registration alone gives no value: "name" is in the list, but the provider does not know it.
    EXPECT_EQ(PlayerFieldRegistry::GetFieldValue(ZSTR("name")), nullptr);
}

} // namespace
