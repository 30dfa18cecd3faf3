/*
 * Runs the script-side physics API against live native objects and checks that both sides agree.
 * The tests add native colliders and bodies, get their script objects through ScriptOf, then
 * raycast, call property accessors or build a Collision from a hand-written report. Script objects
 * are compared by pointer, so the checks rely on one native object giving the same script object
 * each time it is asked for. None of this works without the bridge, so the fixture starts physics
 * and then the bridge around every test, and removes the objects before stopping it.
 */
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace
{
namespace api = OrvexEngine;

// The physics module and the script bridge up together, as in the player.
class PhysicsBindingTest : public physicstest::PhysicsTest
{
protected:
    void SetUp() override
    {
        StartPhysics({ClassOf<ZelkorBehaviour>()});
        bridge = std::make_unique<ScriptingManager>();
        ConsoleCapture quiet; // the full class table misses most classes here
        StartScriptBridge(*bridge);
    }
    void TearDown() override
    {
        // The order matters: the objects go while the bridge still runs, and the bridge stops
        // before the manager it was started with is freed.
        TearDownObjectModel();
        StopScriptBridge();
        bridge.reset();
    }

    // Returns the script object of a native one, making it on first use. The cast is unchecked, so
    // S must be the object's script class or a base of it, as api::Collider is for a BoxCollider.
    template <class S> S* ScriptOf(Object* object)
    {
        return static_cast<S*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }

    std::unique_ptr<ScriptingManager> bridge;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");

TEST_F(PhysicsBindingTest, TheCommonTableFindsThePhysicsClasses)
{
    // Pairs a class name with the class the typed lookup gives. Finding the name in the bridge's
    // table must yield the very same pointer, since classes are compared by address.
    const std::pair<const char*, ZelkorClass*> expected[] = {
        {"RaycastHit", zelkor::ClassOf<api::RaycastHit>()},
        {"Collider", zelkor::ClassOf<api::Collider>()},
        {"Collision", zelkor::ClassOf<api::Collision>()},
        {"ContactPoint", zelkor::ClassOf<api::ContactPoint>()},
        {"RaycastHit2D", zelkor::ClassOf<api::RaycastHit2D>()},
        {"Collision2D", zelkor::ClassOf<api::Collision2D>()},
        {"ContactPoint2D", zelkor::ClassOf<api::ContactPoint2D>()},
    };
    for (const auto& [name, klass] : expected)
        EXPECT_EQ(bridge->CommonClass("OrvexEngine", name), klass) << name;
    // The engine's collider classes have their script classes.
    EXPECT_EQ(bridge->ScriptClassForClassID(kClassIDBoxCollider), zelkor::ClassOf<api::BoxCollider>());
    EXPECT_EQ(bridge->ScriptClassForClassID(kClassIDRigidbody), zelkor::ClassOf<api::Rigidbody>());
}

TEST_F(PhysicsBindingTest, RaycastFindsTheColliderAsItsScriptObject)
{
    // A default box is 1 wide, so centred at z = 5 its near face lies at 5 - 0.5 = 4.5, the
    // distance and point expected below.
    BoxCollider* box = Add<BoxCollider>(*NewObject("wall", Vector3f(0, 0, 5)));
    auto* script = ScriptOf<api::Collider>(box);
    ASSERT_NE(script, nullptr);

    // The direction need not be unit: length 5 hits as length 1, the
    // distance unscaled.
    for (float length : {1.0f, 5.0f})
    {
        api::RaycastHit hit{};
        ASSERT_TRUE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, length), hit, 100.0f, -1));
        EXPECT_EQ(hit.get_collider(), script);
        EXPECT_FLOAT_EQ(hit.get_distance(), 4.5f);
        EXPECT_FLOAT_EQ(hit.get_point().z, 4.5f);
    }
    api::RaycastHit fromRay{};
    EXPECT_TRUE(api::Physics::Raycast(api::Ray(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1)), fromRay, 100.0f, -1));
    EXPECT_EQ(fromRay.get_collider(), script);
    // Too short a distance: no hit, and the collider is cleared.
    api::RaycastHit miss{};
    // Both fields are filled beforehand to show what a miss writes: the collider becomes null,
    // while the distance keeps its 77. Callers therefore have to go by the return value or the
    // collider, not by the distance.
    miss.m_Collider = script;
    miss.m_Distance = 77.0f;
    EXPECT_FALSE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), miss, 1.0f, -1));
    EXPECT_EQ(miss.get_collider(), nullptr);
    EXPECT_EQ(miss.get_distance(), 77.0f);

    // The array form returns its hits instead of filling a parameter; the one wall gives exactly
    // one entry, holding the same script object as the single raycast.
    System::Array<api::RaycastHit>* all =
        api::Physics::RaycastAll(api::Ray(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1)), 100.0f, -1);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ((*all)[0].get_collider(), script);
}

TEST_F(PhysicsBindingTest, ZeroAndNonFiniteRaysFindNothing)
{
    Add<BoxCollider>(*NewObject("wall", Vector3f(0, 0, 5)));
    struct Case
    {
        api::Vector3 origin;
        api::Vector3 direction;
        float distance;
    };
    // The wall stays in place throughout, so an empty result comes from the ray itself. The rows
    // cover a zero direction, one of length 1e-6 that counts as zero, directions with NaN or
    // infinity, origins with NaN or infinity, and a NaN distance.
    const Case cases[] = {
        {api::Vector3(0, 0, 0), api::Vector3(0, 0, 0), 100.0f},
        {api::Vector3(0, 0, 0), api::Vector3(0, 0, 1e-6f), 100.0f},
        {api::Vector3(0, 0, 0), api::Vector3(0, 0, kNaN), 100.0f},
        {api::Vector3(0, 0, 0), api::Vector3(kNaN, kNaN, kNaN), 100.0f},
        {api::Vector3(0, 0, 0), api::Vector3(0, 0, kInf), 100.0f},
        {api::Vector3(kNaN, 0, 0), api::Vector3(0, 0, 1), 100.0f},
        {api::Vector3(0, -kInf, 0), api::Vector3(0, 0, 1), 100.0f},
        {api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), kNaN},
    };
    for (const Case& c : cases)
    {
        api::RaycastHit hit{};
        // A leftover pointer shows that a refused ray clears the collider just as an ordinary miss
        // does. It is compared here, never followed.
        hit.m_Collider = reinterpret_cast<api::Collider*>(&hit); // anything but null
        EXPECT_FALSE(api::Physics::Raycast(c.origin, c.direction, hit, c.distance, -1));
        EXPECT_EQ(hit.get_collider(), nullptr);
        System::Array<api::RaycastHit>* all =
            api::Physics::RaycastAll(c.origin, c.direction, c.distance, -1, api::QueryTriggerInteraction::UseGlobal);
        // Refused input still gives an array of length 0, so script code can loop over the result
        // without a null check.
        ASSERT_NE(all, nullptr);
        EXPECT_EQ(all->Length(), 0);
    }
    // A very long finite direction still hits.
    api::RaycastHit hit{};
    // 3e38 is just under the largest float, about 3.4e38, and its square overflows to infinity. A
    // length taken as the root of summed float squares would be infinite and the ray refused, so
    // normalising has to avoid that.
    EXPECT_TRUE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 3e38f), hit, 100.0f, -1));
}

TEST_F(PhysicsBindingTest, TriggerModeZeroFollowsTheManager)
{
    // The only collider is a trigger, so whether a ray hits depends purely on the trigger mode.
    Add<SphereCollider>(*NewObject("zone", Vector3f(0, 0, 5)))->SetIsTrigger(true);
    api::RaycastHit hit{};
    // Calls without a mode follow the manager's setting, and an explicit mode overrides it in both
    // directions: Collide hits while the setting is off, Ignore misses while it is on.
    manager->SetQueriesHitTriggers(false);
    EXPECT_FALSE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), hit, 100.0f, -1));
    EXPECT_TRUE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), hit, 100.0f, -1,
                                      api::QueryTriggerInteraction::Collide));
    manager->SetQueriesHitTriggers(true);
    EXPECT_TRUE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), hit, 100.0f, -1));
    EXPECT_FALSE(api::Physics::Raycast(api::Vector3(0, 0, 0), api::Vector3(0, 0, 1), hit, 100.0f, -1,
                                       api::QueryTriggerInteraction::Ignore));
}

TEST_F(PhysicsBindingTest, BodyAndColliderSettingsReachTheEngine)
{
    GameObject* go = NewObject("crate", Vector3f(0, 0, 0));
    Rigidbody* body = Add<Rigidbody>(*go);
    BoxCollider* box = Add<BoxCollider>(*go);
    auto* scriptBody = ScriptOf<api::Rigidbody>(body);
    auto* scriptBox = ScriptOf<api::BoxCollider>(box);
    EXPECT_EQ(scriptBox->GetClass(), zelkor::ClassOf<api::BoxCollider>());

    // Values set through the script object are read back from the native one, which shows that the
    // script side passes them on and does not merely remember them.
    scriptBody->set_isKinematic(true);
    EXPECT_TRUE(body->GetIsKinematic());
    scriptBody->set_detectCollisions(false);
    EXPECT_FALSE(body->GetDetectCollisions());
    scriptBody->set_useGravity(false);

    scriptBox->set_enabled(false);
    EXPECT_FALSE(box->GetEnabled());
    EXPECT_FALSE(scriptBox->get_enabled());
    scriptBox->set_isTrigger(true);
    EXPECT_TRUE(box->GetIsTrigger());
    // Each axis gets a different value, so swapped or repeated components would show up in the
    // reads below.
    scriptBox->set_center(api::Vector3(1, 2, 3));
    scriptBox->set_size(api::Vector3(4, 5, 6));
    EXPECT_EQ(box->GetCenter().y, 2.0f);
    EXPECT_EQ(scriptBox->get_size().z, 6.0f);
    EXPECT_EQ(scriptBox->get_center().x, 1.0f);

    SphereCollider* ball = Add<SphereCollider>(*NewObject("ball"));
    auto* scriptBall = ScriptOf<api::SphereCollider>(ball);
    scriptBall->set_center(api::Vector3(0, 7, 0));
    EXPECT_EQ(ball->GetCenter().y, 7.0f);
    EXPECT_EQ(scriptBall->get_center().y, 7.0f);
    // The radius was never set here, so the script getter must report the native default and not a
    // value of its own.
    EXPECT_EQ(scriptBall->get_radius(), ball->GetRadius());

    // Destroyed or never bound: NullReferenceException, nothing touched.
    auto* unbound = reinterpret_cast<api::SphereCollider*>(zelkor_object_new(zelkor::ClassOf<api::SphereCollider>()));
    // This script object was created straight from its class, with no native object behind it.
    EXPECT_THROW(unbound->get_radius(), zelkor::Thrown<System::NullReferenceException>);
    // Destroying the game object takes its body and box along. Their script objects outlive them,
    // and a getter or setter called on one must throw instead of reaching freed native memory.
    DestroyObjectHighLevel(go);
    EXPECT_THROW(scriptBody->set_isKinematic(false), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(scriptBox->set_size(api::Vector3(1, 1, 1)), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(scriptBox->get_enabled(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(PhysicsBindingTest, CollisionShowsTheOtherSideToEachReceiver)
{
    GameObject* a = NewObject("a", Vector3f(0, 0, 0));
    GameObject* b = NewObject("b", Vector3f(0, 0, 1));
    Rigidbody* bodyA = Add<Rigidbody>(*a);
    BoxCollider* colliderA = Add<BoxCollider>(*a);
    BoxCollider* colliderB = Add<BoxCollider>(*b);
    // Both contacts join the same two colliders with a normal of +z. They differ in the point's x,
    // 0 and 0.5, so a mixed-up order would be seen.
    NativeContact contacts[2] = {{{colliderA, colliderB}, Vector3f(0, 0, 0.5f), Vector3f(0, 0, 1)},
                                 {{colliderA, colliderB}, Vector3f(0.5f, 0, 0.5f), Vector3f(0, 0, 1)}};
    // The leading 0 is the receiving side. Object b has no Rigidbody, hence the null body for side
    // 1. The two vectors are the impulse, z = 2, and the relative velocity, z = 3, stored as side
    // 1 sees it.
    NativeCollisionReport report{
        0, {bodyA, nullptr}, {colliderA, colliderB}, Vector3f(0, 0, 2), Vector3f(0, 0, 3), contacts, 2};

    // To side 0: side 1's (absent) body and its collider.
    auto* toA = static_cast<api::Collision*>(ToZelkor(CreateScriptCollision(report)));
    ASSERT_NE(toA, nullptr);
    EXPECT_EQ(toA->GetClass(), zelkor::ClassOf<api::Collision>());
    EXPECT_EQ(toA->get_collider(), ScriptOf<api::Collider>(colliderB));
    EXPECT_EQ(toA->get_rigidbody(), nullptr);
    EXPECT_EQ(toA->get_impulse().z, 2.0f);
    // Side 0 gets the stored velocity negated, 3 becoming -3, while its contact normals stay as
    // stored.
    EXPECT_EQ(toA->get_relativeVelocity().z, -3.0f);
    ASSERT_EQ(toA->get_contacts()->Length(), 2);
    EXPECT_EQ((*toA->get_contacts())[1].get_point().x, 0.5f);
    EXPECT_EQ((*toA->get_contacts())[0].get_normal().z, 1.0f);
    // This ID names the receiver's own collider, whereas get_collider names the other side's.
    EXPECT_EQ((*toA->get_contacts())[0].m_ThisColliderInstanceID, colliderA->GetInstanceID());
    // With no body on the other side, the transform comes from the other collider's game object.
    EXPECT_EQ(toA->get_transform(), ScriptOf<api::Transform>(b->GetTransform()));

    // To side 1: side 0's body, whose transform it reports, normals flipped.
    report.side = 1;
    // Same report, only the side changed. The signs now work the other way round: the velocity
    // stays at 3 as stored, and the normal turns from 1 to -1. Code that flipped both for the same
    // side would fail one of the two checks.
    auto* toB = static_cast<api::Collision*>(ToZelkor(CreateScriptCollision(report)));
    EXPECT_EQ(toB->get_collider(), ScriptOf<api::Collider>(colliderA));
    EXPECT_EQ(toB->get_rigidbody(), ScriptOf<api::Rigidbody>(bodyA));
    EXPECT_EQ(toB->get_relativeVelocity().z, 3.0f);
    EXPECT_EQ((*toB->get_contacts())[0].get_normal().z, -1.0f);
    EXPECT_EQ((*toB->get_contacts())[0].m_ThisColliderInstanceID, colliderB->GetInstanceID());
    EXPECT_EQ(toB->get_gameObject(), ScriptOf<api::GameObject>(a));

    // No contacts: an empty array, never null.
    report.contacts = nullptr;
    report.contactCount = 0;
    auto* bare = static_cast<api::Collision*>(ToZelkor(CreateScriptCollision(report)));
    ASSERT_NE(bare->get_contacts(), nullptr);
    EXPECT_EQ(bare->get_contacts()->Length(), 0);
}
} // namespace
