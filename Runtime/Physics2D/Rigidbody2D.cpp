/*
 * Ties a component's mass, drag, sleep and constraint settings to one Box2D body, reached through
 * m_Link. WakeAfterLoad creates the body for an active game object, applies the fields and has the
 * colliders beneath rebuild their fixtures; Deactivate and the destructor take it down again.
 * Transform messages carry outside moves into the body, and root motion drives it by pose or by
 * velocity. RotateInOneStep overrides angular velocity and damping until RestoreVelocityOverrides
 * or an outside rotation ends it. Creating and destroying bodies and joints goes through
 * LiveWorld, so none of that happens while the world is stepping.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kMaxValue = 1000000.0f;

// NaN and minus infinity give low, plus infinity gives high, so the result is finite whenever both
// limits are.
float Clamp(float value, float low, float high)
{
    // A non-finite value becomes the low end.
    if (!std::isfinite(value))
        return std::isnan(value) ? low : (value > 0.0f ? high : low);
    return std::min(std::max(value, low), high);
}

// Box2D forbids creating or destroying bodies, fixtures and joints while the world is locked in a
// step. Callers treat null as a sign to leave the world alone, whether it is absent or busy.
b2World* LiveWorld()
{
    Physics2DWorld* state = GetPhysics2DWorld();
    return state != nullptr && state->world != nullptr && !state->world->IsLocked() ? state->world : nullptr;
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnAnimatorMoveBuiltinMessage(Object* receiver, int, MessageData& data)
{
    if (RootMotionData* record = GetRootMotionData(data))
        static_cast<Rigidbody2D*>(receiver)->ApplyRootMotion(*record);
}

// The enabled colliders of a game object and its children, depth first.
void CollectColliders(Transform& transform, dynamic_array<Collider2D*>& out)
{
    GameObject& gameObject = transform.GetGameObject();
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        // The enabled state is not tested here; WakeAfterLoad checks GetEnabled before it rebuilds
        // a collider.
        if (component != nullptr && component->IsDerivedFromClass(kClassIDCollider2D))
            out.push_back(static_cast<Collider2D*>(component));
    }
    // The walk does not stop at a child that has a Rigidbody2D of its own, so the colliders below
    // that child are gathered too.
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        CollectColliders(*transform.GetChild(i), out);
}
} // namespace

Rigidbody2D::Rigidbody2D(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_Mass(1.0f), m_LinearDrag(0.0f), m_AngularDrag(0.05f), m_GravityScale(1.0f),
      m_IsKinematic(false), m_Constraints(0), m_Interpolate(0), m_SleepingMode(1), m_CollisionDetection(0),
      m_PendingLinearVelocity(0.0f, 0.0f)
{
    // The manager is handed just the link, and this pointer leads from it back to the component.
    m_Link.owner = this;
}

// The game object may be gone already: the colliders only lose their
// fixtures. The pairs go first, so ending their contacts reads no collider
// whose game object may be gone too.
Rigidbody2D::~Rigidbody2D()
{
    if (Physics2DWorld* state = GetPhysics2DWorld())
        state->listener.RemoveBodyContacts(this);
    // With false, DestroyBody stops its activity test before it asks for the game object, and the
    // fixtures are destroyed instead of being rebuilt elsewhere.
    DestroyBody(false);
}

void Rigidbody2D::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltinMessage,
                                       kMessageParamAnimatorMoveBuiltin);
}

// Applies one animation step to the body. A kinematic body is moved at once by the delta, while a
// dynamic one gets the velocity that covers the delta in one frame. The didApply flag is tested
// first and set last, so a record is used at most once, and one rejected for a non-finite delta
// stays unapplied.
void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    b2Body* body = GetBody();
    if (body == nullptr || motion.didApply)
        return;
    const Vector3f& delta = motion.deltaPosition;
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y))
        return;
    const Quaternionf& q = motion.targetRotation;
    // The turn about z, taken from the quaternion's z and w parts. A quarter turn has both near
    // 0.7071, so atan2 gives 45 degrees and the result is 90 degrees, about 1.571 radians.
    const float targetAngle = 2.0f * std::atan2(q.z, q.w);
    if (m_IsKinematic)
    {
        const b2Vec2 position = body->GetPosition();
        body->SetTransform(b2Vec2(position.x + delta.x, position.y + delta.y),
                           std::isfinite(targetAngle) ? targetAngle : body->GetAngle());
    }
    else
    {
        const float deltaTime = GetDeltaTime();
        // A delta of 0.1 in 0.02 seconds becomes a velocity of 5. With no elapsed time the
        // velocity is 0 instead of a division by zero.
        const float inverseDeltaTime = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
        body->SetLinearVelocity(b2Vec2(delta.x * inverseDeltaTime, delta.y * inverseDeltaTime));
        // Gravity acts only by the record's weight; the rest is cancelled by
        // a force that scales with the mass.
        Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
        if (m_GravityScale > 0.0f && settings != nullptr)
        {
            // With weight 0.25, gravity scale 1 and mass 2 the factor is -1.5. Gravity of -9.81
            // then gives an upward force of 14.715, three quarters of the body's weight of 19.62.
            const float scale = -(1.0f - motion.gravityWeight) * m_GravityScale * m_Mass;
            AddForce(Vector2f(settings->m_Gravity.x * scale, settings->m_Gravity.y * scale), 0);
        }
        RotateInOneStep(targetAngle);
    }
    body->SetAwake(true);
    motion.didApply = true;
}

// These assignments change just the fields and repeat the constructor's defaults, so the two lists
// must stay in step. A live body takes the values when WakeAfterLoad or a setter applies them.
void Rigidbody2D::Reset()
{
    Component::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_Interpolate = 0;
    m_SleepingMode = 1;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Component::CheckConsistency();
    m_Mass = Clamp(m_Mass, 0.0001f, kMaxValue);
    m_LinearDrag = Clamp(m_LinearDrag, 0.0f, kMaxValue);
    m_AngularDrag = Clamp(m_AngularDrag, 0.0f, kMaxValue);
    // NaN is caught first because Clamp would turn it into the low limit, here a huge negative
    // scale that flings the body against gravity.
    m_GravityScale = std::isnan(m_GravityScale) ? 1.0f : Clamp(m_GravityScale, -kMaxValue, kMaxValue);
    if (m_Interpolate > 2)
        m_Interpolate = 0;
    if (m_SleepingMode > 2)
        m_SleepingMode = 1;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Component::WakeAfterLoad(mode);
    bool created = false;
    // A body is made whatever the mode bits say, as long as the game object is active and has none
    // yet. CreateBody can still fail on a missing or locked world, which is why GetBody is asked
    // again afterwards.
    if (GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetBody() == nullptr)
    {
        CreateBody();
        created = GetBody() != nullptr;
    }
    b2Body* body = GetBody();
    // The fields are pushed when neither bit is set. A body created just above already took them
    // from its definition, so skipping this block loses nothing for it.
    if ((mode & 1) == 0 && (mode & 4) == 0)
    {
        SetMass(m_Mass);
        m_LinearDrag = Clamp(m_LinearDrag, 0.0f, kMaxValue);
        m_AngularDrag = Clamp(m_AngularDrag, 0.0f, kMaxValue);
        if (body != nullptr && !m_LinearVelocityPending)
            body->SetLinearDamping(m_LinearDrag);
        // RotateInOneStep runs its turn with zero angular damping. Writing the drag during that
        // step would slow the turn and leave it short of its target.
        if (body != nullptr && !m_AngularVelocityPending)
            body->SetAngularDamping(m_AngularDrag);
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        m_Link.previousPoseValid = false;
        if (body != nullptr)
            body->SetBullet(m_CollisionDetection == 1);
        SetSleepMode(m_SleepingMode);
    }
    // A new body takes the colliders beneath it, however it was woken.
    if (((mode & 4) != 0 || created) && GetGameObjectPtr() != nullptr)
    {
        // The colliders are gathered before the first Recreate, so the component and child lists
        // are not being walked while fixtures are rebuilt.
        dynamic_array<Collider2D*> colliders(kMemTempAlloc);
        CollectColliders(*GetGameObject().GetTransform(), colliders);
        for (Collider2D* collider : colliders)
        {
            if (collider->GetEnabled())
                collider->Recreate(false, nullptr);
        }
    }
}

void Rigidbody2D::Deactivate(DeactivateOperation operation)
{
    Component::Deactivate(operation);
    DestroyBody();
}

void Rigidbody2D::CreateBody()
{
    b2World* world = LiveWorld();
    if (GetBody() != nullptr || world == nullptr)
        return;
    b2BodyDef definition;
    definition.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    // Clamped again because Box2D asserts on non-finite or negative damping, and the fields may
    // not have been through CheckConsistency.
    definition.linearDamping = Clamp(m_LinearDrag, 0.0f, kMaxValue);
    definition.angularDamping = Clamp(m_AngularDrag, 0.0f, kMaxValue);
    definition.gravityScale = Clamp(m_GravityScale, -kMaxValue, kMaxValue);
    definition.fixedRotation = IsFixedRotation();
    definition.bullet = m_CollisionDetection == 1;
    // Mode 0 forbids sleep, mode 1 allows it and starts awake, and mode 2 allows it and starts
    // asleep.
    definition.allowSleep = m_SleepingMode != 0;
    definition.awake = m_SleepingMode != 2;
    definition.enabled = true;
    // Gives code that holds just the Box2D body a way back to this component.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().GetTransform() : nullptr;
    m_Link.transform = transform;
    m_Link.interpolate = m_Interpolate;
    if (transform != nullptr && GetGameObject().IsActive())
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        const float angle = ZAngleOf(rotation);
        // Box2D asserts on a non-finite pose. The definition then keeps its own default, the
        // origin with angle 0.
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(angle))
        {
            definition.position.Set(position.x, position.y);
            definition.angle = angle;
        }
        m_Link.lastWrittenPose.position = position;
        m_Link.lastWrittenPose.rotation = rotation;
    }
    m_Link.body = world->CreateBody(&definition);
    // Must follow the assignment of m_Link.body, since it works through GetBody. The new body has
    // no fixtures yet, so it gets m_Mass with no rotational inertia, and its freeze joints are
    // made here too.
    ResetMassData();
    m_Link.previousPoseValid = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddBody(m_Link);
}

void Rigidbody2D::DestroyBody()
{
    DestroyBody(true);
}

// With moveColliders set and the game object still active, each attached collider is recreated
// with this body passed along; otherwise its fixtures are just destroyed. Either way the colliders
// are dealt with before the body goes.
void Rigidbody2D::DestroyBody(bool moveColliders)
{
    b2Body* body = GetBody();
    if (body == nullptr)
        return;
    b2World* world = LiveWorld();
    if (world == nullptr)
    {
        // The world went first (or is stepping): the body is the library's.
        m_Link.body = nullptr;
        // The joints belong to the world as well, so the pointers are dropped without destroying
        // anything.
        m_XConstraint = m_YConstraint = nullptr;
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->RemoveBody(m_Link);
        return;
    }
    // Rebuilding a collider changes the fixture list, so the owners are collected before any is
    // touched. A collider with several fixtures appears several times in that list and is kept
    // once.
    dynamic_array<Collider2D*> colliders(kMemTempAlloc);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
    {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider != nullptr && std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
            colliders.push_back(collider);
    }
    const bool active = moveColliders && GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
    for (Collider2D* collider : colliders)
    {
        if (active)
            collider->Recreate(false, this);
        else
            collider->DestroyFixtures(false);
    }
    GetPhysics2DWorld()->listener.RemoveBodyContacts(this);
    // Box2D deletes a body's joints along with the body, which would leave both constraint
    // pointers dangling. Passing false destroys them now, clears the pointers and makes no new
    // ones.
    ApplyConstraints(false);
    world->DestroyBody(body);
    m_Link.body = nullptr;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveBody(m_Link);
}

// The order matters: the rotation flag makes Box2D recompute the mass, ApplyMass then puts m_Mass
// back and may shift the centre of mass, and the joints come last because they are anchored at
// that centre.
void Rigidbody2D::ResetMassData()
{
    b2Body* body = GetBody();
    if (body == nullptr || LiveWorld() == nullptr)
        return;
    // The library recomputes its own mass when the flag changes.
    if (body->IsFixedRotation() != IsFixedRotation())
        body->SetFixedRotation(IsFixedRotation());
    ApplyMass();
    ApplyConstraints();
}

// Spreads m_Mass over the solid fixtures in proportion to their area. The body is used without a
// null test, so callers must check it first, as ResetMassData and ApplyConstraints do.
void Rigidbody2D::ApplyMass()
{
    b2Body* body = GetBody();
    if (body->GetType() == b2_dynamicBody)
    {
        float fixtureMass = 0.0f;
        b2Vec2 center(0.0f, 0.0f);
        float inertia = 0.0f;
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            if (fixture->IsSensor())
                continue;
            b2MassData data;
            // At density 1 the mass equals the shape's area, and the inertia is taken about the
            // body origin, so both can be summed over fixtures.
            fixture->GetShape()->ComputeMass(&data, 1.0f);
            fixtureMass += data.mass;
            center += data.mass * data.center;
            inertia += data.I;
        }
        b2MassData mass;
        mass.mass = m_Mass;
        if (fixtureMass > 0.0f && std::isfinite(fixtureMass))
        {
            center *= 1.0f / fixtureMass;
            // The parallel axis rule moves the inertia to the centre of mass, where it scales with
            // mass, and the line for mass.I moves it back, since SetMassData expects it about the
            // origin. With area 4, centre (3, 0) and inertia 60, the central part is 60 - 36 = 24.
            // For m_Mass 8 it doubles to 48, and adding 8 * 9 gives 120.
            const float centralInertia = inertia - fixtureMass * b2Dot(center, center);
            mass.center = center;
            mass.I = centralInertia * (m_Mass / fixtureMass) + m_Mass * b2Dot(center, center);
        }
        else
        {
            mass.center.SetZero();
            mass.I = 0.0f;
        }
        // The library asserts on an inertia about the centre that rounding
        // left at 0 or below (a tiny shape far from the body origin): such a
        // body gets no rotational inertia instead.
        if (!(mass.I - m_Mass * b2Dot(mass.center, mass.center) > 0.0f))
            mass.I = 0.0f;
        // If a result is not finite, the body keeps the mass data it had.
        if (Box2DAdapter::IsFinite(mass.center) && std::isfinite(mass.I) && std::isfinite(mass.mass))
            body->SetMassData(&mass);
    }
}

void Rigidbody2D::ApplyConstraints(bool rebuild)
{
    b2Body* body = GetBody();
    b2World* world = LiveWorld();
    if (body == nullptr || world == nullptr)
        return;
    // OnPoseReset and OnTransformChanged come here without ResetMassData, so the flag is checked
    // again. Setting it makes Box2D recompute the mass from the fixtures, and ApplyMass has to
    // follow.
    if (body->IsFixedRotation() != IsFixedRotation())
    {
        body->SetFixedRotation(IsFixedRotation());
        ApplyMass();
    }
    // Old joints are replaced, not kept, because they hold the body to the line through its former
    // centre and would pull a moved body back.
    if (m_XConstraint != nullptr)
        world->DestroyJoint(m_XConstraint);
    if (m_YConstraint != nullptr)
        world->DestroyJoint(m_YConstraint);
    m_XConstraint = m_YConstraint = nullptr;
    Physics2DWorld* state = GetPhysics2DWorld();
    if (!rebuild || state->groundBody == nullptr)
        return;
    auto makeJoint = [&](const b2Vec2& axis) -> b2Joint*
    {
        b2WheelJointDef definition;
        definition.Initialize(state->groundBody, body, body->GetWorldCenter(), axis);
        definition.enableMotor = false;
        // No spring: the body is free along the axis and held across it.
        definition.stiffness = 0.0f;
        definition.damping = 0.0f;
        definition.collideConnected = true;
        return world->CreateJoint(&definition);
    };
    // The axis is the direction that stays free, so freezing x uses the y axis. With both flags
    // set, the two joints together hold the position while rotation stays possible.
    if ((m_Constraints & kFreezePositionX) != 0)
        m_XConstraint = makeJoint(b2Vec2(0.0f, 1.0f));
    if ((m_Constraints & kFreezePositionY) != 0)
        m_YConstraint = makeJoint(b2Vec2(1.0f, 0.0f));
}

void Rigidbody2D::SetMass(float value)
{
    m_Mass = Clamp(value, 0.0001f, kMaxValue);
    ResetMassData();
}

void Rigidbody2D::SetGravityScale(float value)
{
    if (std::isnan(value))
        return;
    m_GravityScale = Clamp(value, -kMaxValue, kMaxValue);
    b2Body* body = GetBody();
    // The field has been stored by now, so without a body the value waits for CreateBody.
    if (body == nullptr || m_LinearVelocityPending)
        return;
    body->SetGravityScale(m_GravityScale);
    if (m_GravityScale != 0.0f)
        body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool value)
{
    m_IsKinematic = value;
    b2Body* body = GetBody();
    if (body == nullptr || LiveWorld() == nullptr)
        return;
    body->SetType(value ? b2_kinematicBody : b2_dynamicBody);
    body->SetAwake(true);
    if (value)
    {
        m_LinearVelocityPending = false;
        m_AngularVelocityPending = false;
    }
    else
    {
        // A body that is set to dynamic starts from rest. WakeAfterLoad also comes through here
        // when it pushes the fields, so that path clears a dynamic body's velocity too.
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        if (!IsFixedRotation())
            body->SetAngularVelocity(0.0f);
        // Changing the type makes Box2D recompute the mass from the fixtures, so m_Mass has to be
        // applied again.
        ResetMassData();
    }
}

void Rigidbody2D::SetSleepMode(int value)
{
    // Values outside 0 to 2 become 1. On a live body modes 1 and 2 act alike; the difference
    // counts when CreateBody fills the definition.
    m_SleepingMode = uint8_t(value >= 0 && value <= 2 ? value : 1);
    b2Body* body = GetBody();
    if (body == nullptr)
        return;
    if (m_SleepingMode == 0)
    {
        body->SetSleepingAllowed(false);
        body->SetAwake(true);
    }
    else
        body->SetSleepingAllowed(true);
}

void Rigidbody2D::SetConstraints(int value)
{
    m_Constraints = value & (kFreezePositionX | kFreezePositionY | kFreezeRotation);
    ResetMassData();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (GetBody() == nullptr)
        return Vector2f(0.0f, 0.0f);
    // During an override the body's own velocity is temporary, so callers get the one that will be
    // restored.
    if (m_LinearVelocityPending)
        return m_PendingLinearVelocity;
    const b2Vec2 velocity = GetBody()->GetLinearVelocity();
    return Vector2f(velocity.x, velocity.y);
}

float Rigidbody2D::GetAngularVelocity() const
{
    if (GetBody() == nullptr)
        return 0.0f;
    return (m_AngularVelocityPending ? m_SavedAngularVelocity : GetBody()->GetAngularVelocity()) * kRadiansToDegrees;
}

void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    b2Body* body = GetBody();
    if (body == nullptr || body->GetType() != b2_dynamicBody || !std::isfinite(force.x) || !std::isfinite(force.y))
        return;
    const b2Vec2 value(force.x, force.y);
    // Mode 0 is a force that acts over the step. Mode 1 is an impulse that changes velocity at
    // once: (6, 0) on a mass of 2 adds 3 along x. Other modes do nothing.
    if (mode == 0)
        body->ApplyForceToCenter(value, true);
    else if (mode == 1)
    {
        body->SetAwake(true);
        body->SetLinearVelocity(body->GetLinearVelocity() + (1.0f / body->GetMass()) * value);
    }
}

bool Rigidbody2D::IsSleeping() const
{
    return GetBody() != nullptr && !GetBody()->IsAwake();
}
bool Rigidbody2D::IsActive() const
{
    return GetBody() != nullptr && GetBody()->IsEnabled();
}

// Searches from the object itself up through its parents and returns the nearest match. Bodies on
// inactive objects are passed over, as is the ignored one, so the search can settle on a body
// further up.
Rigidbody2D* Rigidbody2D::FindRigidbody2D(const GameObject* gameObject, const Rigidbody2D* ignored)
{
    for (Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr; transform != nullptr;
         transform = transform->GetParent())
    {
        GameObject& owner = transform->GetGameObject();
        auto* rigidbody = static_cast<Rigidbody2D*>(owner.FindComponentExact(kClassIDRigidbody2D));
        if (rigidbody != nullptr && rigidbody != ignored && owner.IsActive())
            return rigidbody;
    }
    return nullptr;
}

void Rigidbody2D::RotateInOneStep(float targetAngle)
{
    b2Body* body = GetBody();
    const float deltaTime = GetFixedDeltaTime();
    if (body == nullptr || !std::isfinite(targetAngle) || !(deltaTime > 0.0f))
        return;
    float difference = targetAngle - body->GetAngle();
    // Wraps the difference into -pi to pi so the body takes the short way round. From 350 to 10
    // degrees, -340 becomes 20; at a step of 0.02 seconds that is 1000 degrees per second.
    difference = std::atan2(std::sin(difference), std::cos(difference));
    // Saved on the first call alone. A second call before the restore would otherwise store the
    // override as if it were the body's real speed.
    if (!m_AngularVelocityPending)
        m_SavedAngularVelocity = body->GetAngularVelocity();
    if (!IsFixedRotation())
        body->SetAngularVelocity(difference / deltaTime);
    if (difference != 0.0f && !IsFixedRotation())
        body->SetAwake(true);
    body->SetAngularDamping(0.0f);
    m_AngularVelocityPending = true;
}

void Rigidbody2D::RestoreVelocityOverrides()
{
    b2Body* body = GetBody();
    if (body == nullptr)
        return;
    if (m_LinearVelocityPending)
    {
        m_LinearVelocityPending = false;
        const b2Vec2 velocity(m_PendingLinearVelocity.x, m_PendingLinearVelocity.y);
        body->SetLinearVelocity(velocity);
        if (velocity.LengthSquared() > 0.0f)
            body->SetAwake(true);
        body->SetLinearDamping(m_LinearDrag);
    }
    if (m_AngularVelocityPending)
    {
        m_AngularVelocityPending = false;
        if (!IsFixedRotation())
        {
            body->SetAngularVelocity(m_SavedAngularVelocity);
            if (m_SavedAngularVelocity != 0.0f)
                body->SetAwake(true);
            body->SetAngularDamping(m_AngularDrag);
        }
    }
}

void Rigidbody2D::OnPoseReset()
{
    if (GetBody() != nullptr && !IsFixedRotation())
        GetBody()->SetAngularVelocity(0.0f);
    // The freeze joints are rebuilt so that they hold the body at its new place.
    ApplyConstraints();
}

void Rigidbody2D::OnTransformChanged(int mask)
{
    b2Body* body = GetBody();
    Physics2DManager* manager = GetPhysics2DManager();
    if (body == nullptr || LiveWorld() == nullptr || m_Link.transform == nullptr)
        return;
    const bool fromOutside = manager == nullptr || manager->IsTransformMessageEnabled();
    // Messages that arise while the manager has them disabled are dropped if this link is writing
    // its transform or the body is dynamic and awake. Otherwise the simulation's own output would
    // be fed back as a move.
    if (!fromOutside && (m_Link.writingTransform || (body->GetType() == b2_dynamicBody && body->IsAwake())))
        return;
    // Done before the return for masks without a move, so a change of parent alone still registers
    // the link again.
    if ((mask & kParentChanged) != 0 && manager != nullptr)
        manager->AddBody(m_Link);

    Vector3f position;
    Quaternionf rotation;
    m_Link.transform->GetPositionAndRotation(position, rotation);
    bool moved = (mask & kPositionChanged) != 0;
    // With interpolation mode 1, a position within 0.0001 of the last written one on both axes is
    // taken as that pose coming back, not as a move. The test must precede the update of
    // lastWrittenPose below.
    if (moved && m_Link.previousPoseValid && m_Interpolate == 1 &&
        std::fabs(position.x - m_Link.lastWrittenPose.position.x) <= 0.0001f &&
        std::fabs(position.y - m_Link.lastWrittenPose.position.y) <= 0.0001f)
        moved = false;
    const bool rotated = (mask & kRotationChanged) != 0;
    if ((mask & (kPositionChanged | kRotationChanged)) == 0)
        return;

    m_Link.lastWrittenPose.position = position;
    m_Link.lastWrittenPose.rotation = rotation;
    b2Vec2 target = body->GetPosition();
    if ((mask & kPositionChanged) != 0)
        target.Set(position.x, position.y);
    float angle = rotated ? ZAngleOf(rotation) : body->GetAngle();
    if ((rotated || moved) && Box2DAdapter::IsFinite(target) && std::isfinite(angle))
    {
        body->SetTransform(target, angle);
        body->SetAwake(true);
        ApplyConstraints();
    }
    if (fromOutside)
    {
        if (moved)
        {
            // Both stored poses jump to the new place, so nothing is blended from the old
            // position.
            m_Link.previousPoseValid = false;
            m_Link.previousPose = m_Link.lastWrittenPose;
            m_Link.currentPose = m_Link.lastWrittenPose;
        }
        if ((mask & kPositionChanged) != 0 || (mask & kRotationChanged) != 0)
        {
            // A script move ends the one-step overrides at once.
            if ((mask & kPositionChanged) != 0 && m_LinearVelocityPending)
            {
                m_LinearVelocityPending = false;
                body->SetLinearVelocity(b2Vec2(m_PendingLinearVelocity.x, m_PendingLinearVelocity.y));
                body->SetLinearDamping(m_LinearDrag);
            }
            if ((mask & kRotationChanged) != 0 && m_AngularVelocityPending)
            {
                m_AngularVelocityPending = false;
                if (!IsFixedRotation())
                {
                    body->SetAngularVelocity(m_SavedAngularVelocity);
                    body->SetAngularDamping(m_AngularDrag);
                }
            }
        }
    }
}

template <class TransferFunction> void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_Mass);
    TRANSFER(m_LinearDrag);
    TRANSFER(m_AngularDrag);
    TRANSFER(m_GravityScale);
    TRANSFER(m_IsKinematic);
    TRANSFER(m_Interpolate);
    TRANSFER(m_SleepingMode);
    TRANSFER(m_CollisionDetection);
    transfer.Align();
    TRANSFER(m_Constraints);
    // Version 1 stored rotation freezing as a separate flag. It is seeded from the current bit and
    // folded back into m_Constraints, so this must come after m_Constraints has been transferred.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool fixedAngle = (m_Constraints & kFreezeRotation) != 0;
        transfer.Transfer(fixedAngle, "m_FixedAngle");
        m_Constraints = fixedAngle ? (m_Constraints | kFreezeRotation) : (m_Constraints & ~kFreezeRotation);
    }
}
ORVEX_IMPLEMENT_TRANSFER(Rigidbody2D)
