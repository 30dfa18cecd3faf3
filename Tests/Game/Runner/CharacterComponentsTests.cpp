// The initialised object's constructor hands its argument to the operation
// its subclass implements.
#include "Game/Runner/CharacterComponents.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace CharacterComponentsTests
{
// Its override does nothing but keep the argument and count the calls, so a hand-over that is left
// out, repeated or altered shows up in the two fields.
class RecordingObject final : public Quenmoor::InitialisedObject
{
    ZELKOR_CLASS(RecordingObject, Quenmoor::InitialisedObject)

    void Initialise(System::Object* argument) override
    {
        received = argument;
        ++calls;
    }

    // Neither field has an initialiser: the count of 1 that the test expects relies on a new
    // object starting with its count at zero.
    System::Object* received;
    int32_t calls;
};
} // namespace CharacterComponentsTests

ZELKOR_REGISTER_CLASS(CharacterComponentsTests::RecordingObject, "CharacterComponentsTests", "RecordingObject", "Game")
{
    using CharacterComponentsTests::RecordingObject;
    ZELKOR_FIELD(received, Public);
    ZELKOR_FIELD(calls, Public);
}

namespace
{

using CharacterComponentsTests::RecordingObject;

class CharacterComponentsTest : public gameworld::GameTest
{
};

TEST_F(CharacterComponentsTest, TheConstructorHandsItsArgumentToTheSubclassOnce)
{
    System::Object* argument = System::String::New("settings");
    auto* made = zelkor::New<RecordingObject>(argument);
    EXPECT_EQ(made->received, argument);
    EXPECT_EQ(made->calls, 1);
    // Null is a valid argument: it is passed through as null, with no substitute made for it.
    EXPECT_EQ(zelkor::New<RecordingObject>(nullptr)->received, nullptr);
}

} // namespace
