// Old stored layouts of the 2D classes read through the converting read.
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <limits>

using namespace physics2dtest;
using namespace convertingtest;

namespace
{
// Writes version 1 of the layout under the type string BoxCollider2D. The defaults of the two
// vectors differ in each component, so a swapped axis or a mix-up of size and centre shows in the
// checks.
struct OldBoxCollider2D
{
    Vector2f m_Size = Vector2f(2.0f, 3.0f);
    Vector2f m_Center = Vector2f(0.5f, -0.5f);
    static const char* GetTypeString() { return "BoxCollider2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Size);
        TRANSFER(m_Center);
    }
};

// The rotation lock is one bool here, while the live body keeps it as a bit in m_Constraints.
// Align after the bool pads the stream, so the one-byte value does not leave the write position
// unaligned.
struct OldRigidbody2D
{
    float m_Mass = 3.0f;
    bool m_FixedAngle = true;
    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Mass);
        TRANSFER(m_FixedAngle);
        transfer.Align();
    }
};

struct OldPhysics2DSettings
{
    bool m_RaycastsHitTriggers = false;
    bool m_RaycastsStartInColliders = false;
    bool m_DeleteStopsCallbacks = false;
    static const char* GetTypeString() { return "Physics2DSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_RaycastsHitTriggers);
        TRANSFER(m_RaycastsStartInColliders);
        TRANSFER(m_DeleteStopsCallbacks);
        transfer.Align();
    }
};
} // namespace

// Converts twice into one collider, so the second read has to replace the (0.5, -0.5) left by the
// first.
TEST_F(Physics2DTest, OldBoxColliderCentreBecomesTheOffset)
{
    GameObject* gameObject = NewGameObject("box", false);
    BoxCollider2D* box = AddComponent<BoxCollider2D>(*gameObject);
    OldBoxCollider2D stored;
    ConvertIntoObject(stored, *box);
    EXPECT_EQ(box->m_Size.x, 2.0f);
    EXPECT_EQ(box->m_Offset.x, 0.5f);
    EXPECT_EQ(box->m_Offset.y, -0.5f);

    // Only x is infinite, yet the finite y of 1 is dropped as well: the centre is judged as a
    // whole, not by component.
    stored.m_Center = Vector2f(std::numeric_limits<float>::infinity(), 1.0f);
    ConvertIntoObject(stored, *box);
    EXPECT_EQ(box->m_Offset.x, 0.0f);
    EXPECT_EQ(box->m_Offset.y, 0.0f) << "a non-finite centre reads as (0, 0)";
}

TEST_F(Physics2DTest, OldRigidbodyFixedAngleSetsTheRotationConstraint)
{
    GameObject* gameObject = NewGameObject("body", false);
    Rigidbody2D* body = AddComponent<Rigidbody2D>(*gameObject);
    OldRigidbody2D stored;
    ConvertIntoObject(stored, *body);
    EXPECT_EQ(body->m_Mass, 3.0f);
    EXPECT_EQ(body->m_Constraints, int(kFreezeRotation));

    // The body still holds kFreezeRotation from the first read, so a result of 0 shows that a
    // stored false clears the constraint and is not skipped.
    stored.m_FixedAngle = false;
    ConvertIntoObject(stored, *body);
    EXPECT_EQ(body->m_Constraints, 0);
}

TEST_F(Physics2DTest, OldSettingsNamesAndTheRenamedFlagAreRead)
{
    OldPhysics2DSettings stored;
    stored.m_RaycastsHitTriggers = false;
    stored.m_RaycastsStartInColliders = false;
    stored.m_DeleteStopsCallbacks = true;
    // Each live flag starts as the opposite of its stored value. A field that the read failed to
    // match would keep its old value and fail its check below.
    settings->m_QueriesHitTriggers = true;
    settings->m_QueriesStartInColliders = true;
    settings->m_ChangeStopsCallbacks = false;
    ConvertIntoObject(stored, *settings);
    EXPECT_FALSE(settings->m_QueriesHitTriggers);
    EXPECT_FALSE(settings->m_QueriesStartInColliders);
    EXPECT_TRUE(settings->m_ChangeStopsCallbacks);
}
