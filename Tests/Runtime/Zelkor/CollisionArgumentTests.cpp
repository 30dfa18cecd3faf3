/*
 * Sends one 3D and one 2D collision message to a game object with a listener script, then reads
 * what the script wrote to the journal. Each native record travels as a raw address inside a
 * MessageData, and the journal lines show which side's collider and how many contacts reached the
 * script.
 */
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Player/EventRecord.h"
#include "Tests/Runtime/Zelkor/MessageScripts.h"
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include <gtest/gtest.h>

using namespace scriptmanagertest;

namespace
{
using CollisionArgumentTest = ScriptManagerTest;

// The collision messages reach a script's OnCollisionEnter with the
// receiver's Collision (the other side's collider, the contacts) and its
// OnCollisionEnter2D with a Collision2D, never null.
TEST_F(CollisionArgumentTest, CollisionMessagesCarryTheScriptCollision)
{
    GameObject* self = objecttest::NewGameObject("Self");
    GameObject* other = objecttest::NewGameObject("Other");
    ASSERT_NE(AddScript(*self, "CollisionListener"), nullptr);
    Object* ownCollider = objecttest::AddComponent<objecttest::BoxCollider>(*self);
    Object* otherCollider = objecttest::AddComponent<objecttest::BoxCollider>(*other);
    const NativeContact contacts[2] = {{{ownCollider, otherCollider}, Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
                                       {{ownCollider, otherCollider}, Vector3f(1, 0, 0), Vector3f(0, 1, 0)}};
    // The trailing 2 matches the length of contacts, and the script must see both of them.
    NativeCollisionReport report{
        0, {nullptr, nullptr}, {ownCollider, otherCollider}, Vector3f(0, 0, 0), Vector3f(0, 0, 0), contacts, 2};
    MessageData data{kMessageParamCollision, reinterpret_cast<intptr_t>(&report), nullptr};
    Journal().clear();
    self->SendMessageToComponents(kOnCollisionEnter, data);

    ContactRecord2D record;
    record.pointCount = 1;
    MessageData data2D{kMessageParamCollision2D, reinterpret_cast<intptr_t>(&record), nullptr};
    self->SendMessageToComponents(kOnCollisionEnter2D, data2D);
    // The 2D record sets nothing but its point count, so the script prints 0 for the other side,
    // yet it still gets an object to read.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Collision other " + std::to_string(otherCollider->GetInstanceID()) +
                                                       " contacts 2",
                                                   "Collision2D other 0 contacts 1"}));
}
} // namespace
