/*
 * Checks that the script-side physics API reports the same colliders, bodies and values as the
 * native objects beneath it. The fixture adds a script bridge on top of the shared physics setup.
 * Tests build boxes natively, call through the script types and compare results with ScriptOf,
 * which fetches the script object of a native one. Those comparisons are by pointer, so they rely
 * on a native object keeping one script object for the whole test. The collision test runs no
 * simulation step and feeds a hand-made contact record straight to the conversion.
 */
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics2D.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
namespace api = OrvexEngine;
using namespace physics2dtest;

class Physics2DBindingTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        settings->m_QueriesStartInColliders = false;
        bridge = std::make_unique<ScriptingManager>();
        ConsoleCapture quiet; // the full class table misses most classes here
        StartScriptBridge(*bridge);
    }
    // The base tears down while the bridge still runs. The bridge is stopped next, and the manager
    // it was started with is freed last, so the manager outlives its user.
    void TearDown() override
    {
        Physics2DTest::TearDown();
        StopScriptBridge();
        bridge.reset();
    }

    // The cast is unchecked, so S must be the script class of the object or a base of it, as
    // Collider2D is for a box.
    template <class S> S* ScriptOf(Object* object)
    {
        return static_cast<S*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }

    std::unique_ptr<ScriptingManager> bridge;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

TEST_F(Physics2DBindingTest, HitsCarryScriptObjectsAndTheirTransforms)
{
    GameObject* loose = NewBox("loose", 5.0f, 0.0f, false);
    GameObject* deep = NewBox("deep", 0.0f, 5.0f, true);
    TransformOf(*deep).SetPosition(Vector3f(0.0f, 5.0f, 1000.0f));

    // No body: the collider's own transform.
    api::RaycastHit2D hit = api::Physics2D::Raycast(api::Vector2(0, 0), api::Vector2(2, 0), 100.0f, -1);
    ASSERT_EQ(hit.get_collider(), ScriptOf<api::Collider2D>(BoxOf(*loose)));
    // The unit box centred on x = 5 has its near face at 5 - 0.5 = 4.5. The direction (2, 0) is
    // not of unit length, and the point still has to land there.
    EXPECT_NEAR(hit.get_point().x, 4.5f, 0.02f);
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), ScriptOf<api::Transform>(loose->GetTransform()));

    // At z = 1000 the forms without depths find it; its body's transform.
    hit = api::Physics2D::Raycast(api::Vector2(0, 0), api::Vector2(0, 1), 100.0f, -1);
    ASSERT_EQ(hit.get_collider(), ScriptOf<api::Collider2D>(BoxOf(*deep)));
    EXPECT_EQ(hit.get_rigidbody(), ScriptOf<api::Rigidbody2D>(BodyOf(*deep)));
    EXPECT_EQ(hit.get_transform(), ScriptOf<api::Transform>(deep->GetTransform()));
    // The same ray limited to depths -10 to 10 leaves out the box at z = 1000.
    EXPECT_EQ(api::Physics2D::Raycast(api::Vector2(0, 0), api::Vector2(0, 1), 100.0f, -1, -10.0f, 10.0f).get_collider(),
              nullptr);
    EXPECT_EQ(api::Physics2D::OverlapPoint(api::Vector2(0, 5), -1), ScriptOf<api::Collider2D>(BoxOf(*deep)));

    // A miss: null collider, body and transform.
    hit = api::Physics2D::Raycast(api::Vector2(0, 0), api::Vector2(-1, 0), 100.0f, -1);
    EXPECT_EQ(hit.get_collider(), nullptr);
    EXPECT_EQ(hit.get_rigidbody(), nullptr);
    EXPECT_EQ(hit.get_transform(), nullptr);

    System::Array<api::RaycastHit2D>* all =
        api::Physics2D::RaycastAll(api::Vector2(-10, 0), api::Vector2(1, 0), 100.0f, -1);
    // The ray runs along y = 0 and passes under the box at y = 5, which leaves one hit.
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ((*all)[0].get_collider(), ScriptOf<api::Collider2D>(BoxOf(*loose)));
    System::Array<api::Collider2D*>* inside = api::Physics2D::OverlapPointAll(api::Vector2(5, 0), -1);
    ASSERT_EQ(inside->Length(), 1);
    EXPECT_EQ((*inside)[0], ScriptOf<api::Collider2D>(BoxOf(*loose)));
    // No match gives an empty array, not null, so its length can be read without a check.
    EXPECT_EQ(api::Physics2D::OverlapPointAll(api::Vector2(50, 50), -1)->Length(), 0);
}

TEST_F(Physics2DBindingTest, AMissLeavesThePassedRecordAndBadRaysFindNothing)
{
    NewBox("wall", 5.0f, 0.0f, false);
    NewBox("origin", 0.0f, 0.0f, false);
    // A box covers the origin and casts may report it, so a malformed ray that still ran would
    // have something to find.
    settings->m_QueriesStartInColliders = true;
    struct Case
    {
        api::Vector2 origin;
        api::Vector2 direction;
        float distance;
    };
    const Case cases[] = {
        {api::Vector2(0, 0), api::Vector2(0, 0), 100.0f},     {api::Vector2(0, 0), api::Vector2(kNaN, 0), 100.0f},
        {api::Vector2(0, 0), api::Vector2(kInf, 0), 100.0f},  {api::Vector2(kNaN, 0), api::Vector2(1, 0), 100.0f},
        {api::Vector2(0, -kInf), api::Vector2(1, 0), 100.0f}, {api::Vector2(0, 0), api::Vector2(1, 0), kNaN},
    };
    for (const Case& c : cases)
    {
        api::RaycastHit2D hit{};
        // A hit fraction lies between 0 and 1, so a 9 after the call can only be this value, left
        // alone because a miss writes nothing to the record.
        hit.m_Fraction = 9.0f;
        // Infinite depth bounds leave the range open, so the empty result comes from the bad
        // origin, direction or distance and not from depth filtering.
        api::Physics2D::Internal_Raycast(c.origin, c.direction, c.distance, -1, -kInf, kInf, hit);
        EXPECT_EQ(hit.get_collider(), nullptr);
        EXPECT_EQ(hit.get_fraction(), 9.0f);
        EXPECT_EQ(api::Physics2D::RaycastAll(c.origin, c.direction, c.distance, -1)->Length(), 0);
    }
    for (const api::Vector2& point : {api::Vector2(kNaN, 0), api::Vector2(0, kInf)})
    {
        EXPECT_EQ(api::Physics2D::OverlapPoint(point, -1), nullptr);
        EXPECT_EQ(api::Physics2D::OverlapPointAll(point, -1)->Length(), 0);
    }
}

TEST_F(Physics2DBindingTest, ColliderSettersAndAttachedBody)
{
    GameObject* crate = NewBox("crate", 0.0f, 0.0f, true);
    BoxCollider2D* box = BoxOf(*crate);
    auto* script = ScriptOf<api::BoxCollider2D>(box);
    EXPECT_EQ(script->GetClass(), zelkor::ClassOf<api::BoxCollider2D>());
    EXPECT_EQ(script->get_attachedRigidbody(), ScriptOf<api::Rigidbody2D>(BodyOf(*crate)));
    script->set_isTrigger(true);
    EXPECT_TRUE(box->GetIsTrigger());
    script->set_offset(api::Vector2(0.5f, 0.25f));
    EXPECT_EQ(box->GetOffset().y, 0.25f);
    script->set_size(api::Vector2(2.0f, 3.0f));
    EXPECT_EQ(box->GetSize().x, 2.0f);
    // Disabled: no fixtures, no body.
    box->SetEnabled(false);
    EXPECT_EQ(script->get_attachedRigidbody(), nullptr);

    // The script object is still held after its native object is gone, and the calls below have to
    // throw instead of reaching the destroyed collider.
    DestroyObjectHighLevel(crate);
    EXPECT_THROW(script->set_isTrigger(false), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(script->set_size(api::Vector2(1, 1)), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(script->get_attachedRigidbody(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(Physics2DBindingTest, Collision2DShowsTheOtherSide)
{
    GameObject* a = NewBox("a", 0.0f, 0.0f, true);
    GameObject* b = NewBox("b", 1.0f, 0.0f, false);
    // rigidbodyB stays unset because b has no body; receiver A sees that as a null rigidbody.
    ContactRecord2D record;
    record.rigidbodyA = BodyOf(*a);
    record.colliderA = BoxOf(*a);
    record.colliderB = BoxOf(*b);
    record.pointCount = 2;
    record.worldManifold.normal.Set(1.0f, 0.0f);
    record.worldManifold.points[0].Set(0.5f, 0.5f);
    record.worldManifold.points[1].Set(0.5f, -0.5f);
    record.relativeVelocity.Set(-2.0f, 0.0f);
    record.enabled = true;

    // The record holds its vectors as B sees them. For receiver A they are negated: velocity -2
    // becomes 2 and normal 1 becomes -1, while the contact points stay where they are.
    record.receiverIsA = true;
    auto* toA = static_cast<api::Collision2D*>(ToZelkor(CreateCollision2D(record)));
    ASSERT_NE(toA, nullptr);
    EXPECT_EQ(toA->GetClass(), zelkor::ClassOf<api::Collision2D>());
    EXPECT_EQ(toA->get_collider(), ScriptOf<api::Collider2D>(BoxOf(*b)));
    EXPECT_EQ(toA->get_rigidbody(), nullptr);
    EXPECT_EQ(toA->get_relativeVelocity().x, 2.0f);
    EXPECT_TRUE(toA->get_enabled());
    ASSERT_EQ(toA->get_contacts()->Length(), 2);
    const api::ContactPoint2D& first = (*toA->get_contacts())[0];
    EXPECT_EQ(first.get_normal().x, -1.0f);
    EXPECT_EQ((*toA->get_contacts())[1].get_point().y, -0.5f);
    // In a contact, collider is the other side and otherCollider is the receiver's own.
    EXPECT_EQ(first.get_collider(), ScriptOf<api::Collider2D>(BoxOf(*b)));
    EXPECT_EQ(first.get_otherCollider(), ScriptOf<api::Collider2D>(BoxOf(*a)));

    // The same record read by B: the sides swap and the vectors keep their stored signs.
    record.receiverIsA = false;
    record.enabled = false;
    auto* toB = static_cast<api::Collision2D*>(ToZelkor(CreateCollision2D(record)));
    EXPECT_EQ(toB->get_collider(), ScriptOf<api::Collider2D>(BoxOf(*a)));
    EXPECT_EQ(toB->get_rigidbody(), ScriptOf<api::Rigidbody2D>(BodyOf(*a)));
    EXPECT_EQ(toB->get_relativeVelocity().x, -2.0f);
    EXPECT_EQ((*toB->get_contacts())[0].get_normal().x, 1.0f);
    EXPECT_FALSE(toB->get_enabled());
}
} // namespace
