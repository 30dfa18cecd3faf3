/*
 * Mirrors one game object's physics settings into a PhysX dynamic actor and carries poses both
 * ways between that actor and the transform. WakeAfterLoad builds the actor through Create, and
 * the setters for mass, damping, gravity and constraints store a value before passing it to the
 * actor if there is one. Changes that affect shapes rebuild the colliders below the game object.
 * Transform edits come in through TransformChanged, while simulated poses go out through
 * WriteBackPose and InterpolatePose. Bit 0 of m_StepFlags marks a kinematic body led by its
 * transform, which stops the write-back.
 */
#include "Runtime/Physics/Rigidbody.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/RootMotionData.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace
{
// The message carries the change flags as a plain integer, which TransformChanged reads bit by
// bit.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(int(data.data));
}

void OnAnimatorMoveBuiltinMessage(Object* receiver, int, MessageData& data)
{
    if (RootMotionData* record = GetRootMotionData(data))
        static_cast<Rigidbody*>(receiver)->ApplyRootMotion(*record);
}

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}
physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}
Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}
Quaternionf FromKit(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// v with its components along the locked axes zeroed; x, y and z are the
// freeze flags of the axes (position ones for the linear velocity, rotation
// ones for the angular velocity and the inertia).
template <class Vector> Vector ZeroLockedAxes(Vector v, int constraints, int x, int y, int z)
{
    // With kFreezePositionX and kFreezePositionZ set (2 + 8 = 10), a vector (1, 2, 3) comes out as
    // (0, 2, 0).
    if (constraints & x)
        v.x = 0;
    if (constraints & y)
        v.y = 0;
    if (constraints & z)
        v.z = 0;
    return v;
}

// Parent first, children in order; a work list, since hierarchies from data
// can be deeper than the stack, and each transform once, should damaged
// links form a loop.
void ForceRecreateInHierarchy(Transform& root)
{
    std::vector<Transform*> pending{&root};
    std::unordered_set<Transform*> seen;
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        if (!seen.insert(transform).second)
            continue;
        if (GameObject* go = transform->GetGameObjectPtr())
        {
            // The count is read again on each turn, because rebuilding a collider calls out of
            // this loop.
            for (uint32_t i = 0; i < go->GetComponentCount(); ++i)
            {
                Component* c = go->GetComponentPtrAtIndex(i);
                if (c && c->IsDerivedFromClass(kClassIDCollider))
                {
                    auto* collider = static_cast<Collider*>(c);
                    // Inactive objects and disabled colliders are passed over, so a rebuild does
                    // not give them shapes.
                    if (go->IsActive() && collider->GetEnabled())
                    {
                        collider->Cleanup();
                        collider->CreateIfNeeded();
                    }
                }
            }
        }
        // Children go in last to first because the list is popped from its end: A, B, C are pushed
        // as C, B, A and visited as A, B, C. The unsigned counter is tested before it is lowered,
        // so a transform with no children ends the loop at once.
        for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
            if (Transform* child = transform->GetChild(i))
                pending.push_back(child);
    }
}
} // namespace

void Rigidbody::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnAnimatorMoveBuiltin, &OnAnimatorMoveBuiltinMessage,
                                       kMessageParamAnimatorMoveBuiltin);
}

// Applies the record once: didApply is tested first and set at the end, so a second receiver of
// the same record leaves it alone. A body without an actor returns before marking it.
void Rigidbody::ApplyRootMotion(RootMotionData& motion)
{
    if (m_Actor == nullptr || motion.didApply)
        return;
    if (m_IsKinematic)
    {
        // Position goes first. It also moves the actor's pose, so the kinematic target that
        // SetRotation builds from that pose already holds the new position.
        SetPosition(GetPosition() + motion.deltaPosition);
        SetRotation(motion.targetRotation);
    }
    else
    {
        const physx::PxQuat rotation = m_Actor->getGlobalPose().q;
        const float deltaTime = GetDeltaTime();
        // Turns a displacement into a velocity: 0.1 units over 0.02 s gives 5 units per second. A
        // zero step gives zero velocity instead of a division by zero.
        const float inverseDeltaTime = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
        const physx::PxVec3 localMotion = rotation.rotateInv(ToKit(motion.deltaPosition * inverseDeltaTime));
        const physx::PxVec3 localVelocity = rotation.rotateInv(m_Actor->getLinearVelocity());
        const float w = motion.gravityWeight;
        // In the body's own frame, x and z come from the animation alone, while y blends by the
        // weight: 1 keeps the body's current vertical velocity and 0 takes the animated one.
        const physx::PxVec3 local(localMotion.x, w * localVelocity.y + (1.0f - w) * localMotion.y, localMotion.z);
        // Gravity should act only by the record's weight: cancel the rest,
        // as a force that scales with the mass, or heavy bodies still fall.
        if (m_UseGravity)
            if (PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * (-(1.0f - w) * m_Mass), 0);
        // With mass 2, gravity -9.81 and weight 0.25, the force above is -9.81 * -0.75 * 2 =
        // 14.715 upwards, which leaves a quarter of gravity acting.
        SetVelocity(FromKit(rotation.rotate(local)));
        SetRotation(motion.targetRotation);
    }
    motion.didApply = true;
}

// Mass and both drags pass through locals, so a bad stored number can be refused before it reaches
// the fields. When writing, the same locals carry the current values out.
template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // None of the fields below is an object reference, so a pass that only remaps references has
    // nothing to do here.
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.SetVersion(2);
    float mass = m_Mass, drag = m_Drag, angularDrag = m_AngularDrag;
    transfer.Transfer(mass, "m_Mass", 2048);
    transfer.Transfer(drag, "m_Drag", 2048);
    transfer.Transfer(angularDrag, "m_AngularDrag", 2048);
    transfer.Transfer(m_UseGravity, "m_UseGravity", 2048);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    // Version 1 data holds a single flag for rotation, which becomes all three rotation locks or
    // none.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        bool freezeRotation = false;
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        m_Constraints = freezeRotation ? kFreezeRotation : 0;
    }
    else
        transfer.Transfer(m_Constraints, "m_Constraints", 0x400001);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    if (transfer.IsReading())
    {
        // Non-finite stored values keep the defaults.
        if (std::isfinite(mass))
            m_Mass = std::clamp(mass, 1e-7f, 1e9f);
        if (std::isfinite(drag) && drag >= 0)
            m_Drag = drag;
        if (std::isfinite(angularDrag) && angularDrag >= 0)
            m_AngularDrag = angularDrag;
        // An interpolation mode above 2 falls back to none, whereas an out-of-range collision mode
        // goes to the nearest end: 7 becomes 2.
        m_Interpolate = m_Interpolate > 2 ? 0 : m_Interpolate;
        m_CollisionDetection = std::clamp(m_CollisionDetection, 0, 2);
    }
}
ORVEX_IMPLEMENT_TRANSFER(Rigidbody)

void Rigidbody::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_Drag = 0.0f;
    m_AngularDrag = 0.05f;
    m_UseGravity = true;
    m_IsKinematic = false;
    m_Constraints = 0;
    m_CollisionDetection = 0;
    m_Interpolate = 0;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // The negated comparison also catches NaN, which fails every ordered comparison and would pass
    // a plain less-than test.
    if (!(m_Mass >= 1e-7f))
        m_Mass = 1e-7f;
}

// ReleaseActor returns early when there is no actor, so the manager's lists are cleared here in
// any case. Otherwise they could keep a pointer to a destroyed body.
void Rigidbody::MainThreadCleanup()
{
    ReleaseActor(false);
    PhysicsManager::RemoveFromDepthList(this, m_DepthList);
    PhysicsManager::RemoveInterpolated(this);
    m_DepthList = -1;
    m_InInterpolatedList = false;
    Super::MainThreadCleanup();
}

// Switching between in-scene and out-of-scene builds a new actor and moves the state of the old
// one over. A call that asks for the current state returns at once, and a missing physics system
// or scene leaves the body as it was.
void Rigidbody::Create(bool active)
{
    if (m_Actor && m_InScene == active)
        return;
    physx::PxPhysics* physics = PhysicsManager::GetPhysics();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!physics || !PhysicsManager::GetScene())
        return;
    physx::PxRigidDynamic* actor = physics->createRigidDynamic(physx::PxTransform());
    if (!actor)
        return;
    actor->setSolverIterationCounts(physx::PxU32(manager ? manager->GetSolverIterationCount() : 6), 1);
    actor->setSleepThreshold(manager ? manager->GetSleepThreshold() : 0.005f);
    actor->userData = this;
    if (m_Actor)
    {
        // Everything worth keeping is read before ReleaseActor destroys the old actor, since the
        // pointer is dead afterwards.
        physx::PxRigidDynamic* old = m_Actor;
        physx::PxTransform cmass = old->getCMassLocalPose(), pose = old->getGlobalPose();
        physx::PxVec3 inertia = old->getMassSpaceInertiaTensor(), v = old->getLinearVelocity(),
                      w = old->getAngularVelocity();
        physx::PxU32 iterations = old->getSolverIterationCount();
        float sleep = old->getSleepThreshold();
        ReleaseActor(true);
        // The new actor is stored only after the release, because ReleaseActor destroys whatever
        // m_Actor points to.
        m_Actor = actor;
        actor->setGlobalPose(pose, false);
        // A tensor or centre of mass set by hand exists only on the actor, so it must be copied.
        // Automatic values are worked out again by ApplySettings.
        if (!m_AutomaticMass)
        {
            actor->setCMassLocalPose(cmass);
            actor->setMassSpaceInertiaTensor(inertia);
        }
        actor->setLinearVelocity(v, false);
        actor->setAngularVelocity(w, false);
        actor->setSolverIterationCounts(iterations, 1);
        actor->setSleepThreshold(sleep);
        // m_InScene is still false here, so a change of the kinematic flag inside this call does
        // not start a rebuild of the colliders.
        ApplySettings();
    }
    else
    {
        m_Actor = actor;
        actor->setMassSpaceInertiaTensor(physx::PxVec3(1, 1, 1));
        actor->setMass(m_Mass);
        actor->setLinearDamping(m_Drag);
        actor->setAngularDamping(m_AngularDrag);
        actor->setActorFlagDisableGravity(!m_UseGravity);
        actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, m_IsKinematic);
    }
    m_InScene = active;
    if (active)
    {
        PhysicsManager::GetScene()->addActor(*actor);
        // Shapes on the actor need the report bits for the messages the game object currently
        // handles.
        if (GetGameObjectPtr())
            SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
    }
    UpdateInterpolationNode();
}

// Detaches the colliders, destroys the actor and takes the body off the manager's lists. With
// reattachColliders the colliders are then created again without this body, provided it was in the
// scene.
void Rigidbody::ReleaseActor(bool reattachColliders)
{
    if (!m_Actor)
        return;
    std::vector<Collider*> colliders;
    physx::PxShape* shapes[8];
    // Shapes are fetched in pages of eight until a short page: 16 shapes take three calls, the
    // last returning none. The colliders are gathered first because cleaning them up during the
    // walk could shift the pages.
    for (physx::PxU32 start = 0;; start += 8)
    {
        physx::PxU32 n = m_Actor->getShapes(shapes, 8, start);
        for (physx::PxU32 i = 0; i < n; ++i)
            if (shapes[i]->userData)
                colliders.push_back(static_cast<Collider*>(shapes[i]->userData));
        if (n < 8)
            break;
    }
    for (Collider* c : colliders)
        c->Cleanup();
    physx::PxRigidDynamic* actor = m_Actor;
    // Cleared before the release, so code reached from here on finds no actor rather than a dying
    // one.
    m_Actor = nullptr;
    actor->release();
    bool wasInScene = m_InScene;
    m_InScene = false;
    if (reattachColliders && wasInScene)
        for (Collider* c : colliders)
            c->CreateWithIgnoredBody(this);
    // The requested modes now count as applied, so a later setter call with the same value does
    // not trigger a rebuild.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_AppliedDetectCollisions = m_DetectCollisions;
    PhysicsManager::RemoveFromDepthList(this, m_DepthList);
    PhysicsManager::RemoveInterpolated(this);
    m_InInterpolatedList = false;
    m_DepthList = -1;
}

void Rigidbody::ApplySettings()
{
    // The kinematic state comes first because UpdateMassDistribution, reached from the calls
    // below, takes a different path for kinematic actors.
    SetIsKinematic(m_IsKinematic);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity);
    int constraints = m_Constraints;
    // -1 stands for constraints not yet applied: it gets past the equality test in SetConstraints
    // and keeps that call from waking the body over a released lock.
    m_Constraints = -1;
    SetConstraints(constraints);
}

// Create must precede the rest, as the settings, pose and depth all depend on the actor and its
// scene state. Mode bit 1 skips the settings, and bit 8 rebuilds the colliders of an active body.
void Rigidbody::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    const bool active = GetGameObjectPtr() && GetGameObject().IsActive();
    Create(active);
    if (!(int(mode) & 1))
        ApplySettings();
    // Create may have returned early, so the list membership is brought up to date here for a
    // changed interpolation mode.
    UpdateInterpolationNode();
    if (active)
        SyncPoseFromTransform();
    if (!m_IsKinematic)
        m_StepFlags &= ~1u;
    if ((int(mode) & 8) && active)
        BroadcastForceRecreate();
    UpdateDepthOrder();
}

// The walk takes in the whole hierarchy below the game object, including colliders under child
// bodies, so its cost grows with the size of that hierarchy.
void Rigidbody::BroadcastForceRecreate()
{
    if (GetGameObjectPtr() && GetGameObject().GetTransform())
        ForceRecreateInHierarchy(*GetGameObject().GetTransform());
}

// The depth counts the parents above the transform: a root gives 0 and a grandchild 2. The old
// entry goes first, so the body is not listed twice, and a body outside the scene stays off the
// list with -1.
void Rigidbody::UpdateDepthOrder()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    PhysicsManager::RemoveFromDepthList(this, m_DepthList);
    m_DepthList = -1;
    if (!m_InScene || !manager || !GetGameObjectPtr())
        return;
    int depth = 0;
    for (Transform* t = GetGameObject().GetTransform(); t && t->GetParent(); t = t->GetParent())
        ++depth;
    m_DepthList = manager->AddToDepthList(depth, this);
}

void Rigidbody::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // Operation 2 keeps the actor as it is. The others move the body to an actor outside the
    // scene, which preserves its pose and velocities.
    if (int(operation) != 2)
        Create(false);
    PhysicsManager::RemoveFromDepthList(this, m_DepthList);
    m_DepthList = -1;
}

void Rigidbody::SupportedMessagesDidChange(uint32_t mask)
{
    if (!m_Actor)
        return;
    physx::PxShape* shapes[8];
    for (physx::PxU32 start = 0;; start += 8)
    {
        physx::PxU32 n = m_Actor->getShapes(shapes, 8, start);
        for (physx::PxU32 i = 0; i < n; ++i)
        {
            physx::PxFilterData d = shapes[i]->getSimulationFilterData();
            // The low eight bits of word0 are kept and the rest is replaced by the report bits.
            d.word0 = (d.word0 & 0xff) | ColliderReportBits(mask);
            shapes[i]->setSimulationFilterData(d);
        }
        if (n < 8)
            break;
    }
}

void Rigidbody::SetMass(float mass)
{
    // A NaN or infinite mass leaves the old one in place; zero and negative values rise to 1e-7.
    m_Mass = std::isfinite(mass) ? std::clamp(mass, 1e-7f, 1e9f) : m_Mass;
    if (!m_Actor)
        return;
    // An automatic distribution scales inertia with mass, so it is worked out again. A tensor set
    // by hand stays as it is and only the mass changes.
    if (m_AutomaticMass)
        UpdateMassDistribution();
    else
        m_Actor->setMass(m_Mass);
}

float Rigidbody::GetMass() const
{
    return m_Actor ? m_Actor->getMass() : m_Mass;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor)
        m_Actor->setLinearDamping(drag);
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor)
        m_Actor->setAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    if (use)
        WakeUp();
    if (m_Actor)
        m_Actor->setActorFlagDisableGravity(!use);
    m_UseGravity = use;
}

// The field is set before the rebuild, so GetIsKinematic already gives the new state while
// colliders are created. Without an actor the value is only stored.
void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (!m_Actor || m_Actor->isKinematic() == kinematic)
        return;
    if (kinematic)
    {
        // In both directions the rebuild runs while the actor is kinematic: the flag goes on
        // before it and comes off after it. PhysX accepts triangle mesh simulation shapes on a
        // dynamic actor only in that state.
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, true);
        if (m_InScene)
            BroadcastForceRecreate();
    }
    else
    {
        if (m_InScene)
            BroadcastForceRecreate();
        m_Actor->setRigidBodyFlag(physx::PxRigidBodyFlag::eKINEMATIC, false);
    }
    int constraints = m_Constraints;
    m_Constraints = -1;
    SetConstraints(constraints);
    UpdateMassDistribution();
    // Read back from the actor, so the field agrees with what PhysX really holds.
    m_IsKinematic = m_Actor->isKinematic();
    m_StepFlags &= ~1u;
    if (!m_IsKinematic)
        WakeUp();
}

void Rigidbody::SetConstraints(int constraints)
{
    if (constraints == m_Constraints)
        return;
    // Only a released lock wakes the body: going from 6 to 2 leaves 6 & ~2 = 4, so Y is free again
    // and a sleeping body may have to fall. Adding a lock lets it sleep.
    if (m_Constraints != -1 && (m_Constraints & ~constraints))
        WakeUp();
    m_Constraints = constraints;
    if (m_Actor)
    {
        // The kit freezes world axes directly.
        uint8_t locks = 0;
        if (constraints & kFreezePositionX)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_LINEAR_X;
        if (constraints & kFreezePositionY)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_LINEAR_Y;
        if (constraints & kFreezePositionZ)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_LINEAR_Z;
        if (constraints & kFreezeRotationX)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_ANGULAR_X;
        if (constraints & kFreezeRotationY)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_ANGULAR_Y;
        if (constraints & kFreezeRotationZ)
            locks |= physx::PxRigidDynamicLockFlag::eLOCK_ANGULAR_Z;
        m_Actor->setRigidDynamicLockFlags(locks);
    }
    UpdateMassDistribution();
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    // Both copies change before the rebuild, so the applied getter returns the new mode while the
    // shapes are made.
    m_CollisionDetection = m_AppliedCollisionDetection = mode;
    BroadcastForceRecreate();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (detect == m_AppliedDetectCollisions)
        return;
    m_DetectCollisions = m_AppliedDetectCollisions = detect;
    BroadcastForceRecreate();
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Locked axes are cleared here as well as by the actor's lock flags. The result is not stored,
    // so without an actor the call has no effect.
    const Vector3f v = ZeroLockedAxes(velocity, m_Constraints, kFreezePositionX, kFreezePositionY, kFreezePositionZ);
    if (m_Actor)
        m_Actor->setLinearVelocity(ToKit(v), true);
}

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? FromKit(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    const Vector3f v = ZeroLockedAxes(velocity, m_Constraints, kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ);
    if (m_Actor)
        m_Actor->setAngularVelocity(ToKit(v), true);
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? FromKit(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor ? FromKit(m_Actor->getGlobalPose().p) : Vector3f(0, 0, 0);
}
Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor ? FromKit(m_Actor->getGlobalPose().q) : Quaternionf(0, 0, 0, 1);
}

// Sets the pose at once instead of sweeping towards it. For a kinematic body the target is moved
// too, or the next step could pull it to an older target, and the transform no longer blocks the
// write-back.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (!m_Actor)
        return;
    if (m_IsKinematic)
    {
        MovePosition(position);
        m_StepFlags &= ~1u;
    }
    else
        m_InterpolationDisabled = true; // a teleport: no blend from the pose before it
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    float len2 = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // The length may differ from 1 by less than 0.01: 1.005 passes and is normalised below, while
    // 1.02, zero and NaN are refused. The test comes before the actor check, so a bad value is
    // logged even without an actor.
    if (!std::isfinite(len2) || !(std::fabs(std::sqrt(len2) - 1.0f) < 0.01f))
    {
        LogMessage("Rotation quaternions must be unit length.", 0, "", 0, kLogModeError, nullptr, GetInstanceID());
        return;
    }
    if (!m_Actor)
        return;
    physx::PxQuat q = ToKit(rotation).getNormalized();
    if (m_IsKinematic)
    {
        MoveRotation(rotation);
        m_StepFlags &= ~1u;
    }
    else
        m_InterpolationDisabled = true;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = q;
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    // PhysX takes a kinematic target only for a kinematic actor that is in a scene.
    if (!m_InScene || !m_Actor || !m_Actor->isKinematic())
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.p = ToKit(position);
    m_Actor->setKinematicTarget(pose);
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (!m_InScene || !m_Actor || !m_Actor->isKinematic())
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    pose.q = ToKit(rotation).getNormalized();
    m_Actor->setKinematicTarget(pose);
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    m_AutomaticMass = false;
    const float eps = 1.1920929e-7f;
    // Written as a negated test so that NaN fails too; the sum picks up an infinite component.
    if (!(inertia.x > eps && inertia.y > eps && inertia.z > eps) || !std::isfinite(inertia.x + inertia.y + inertia.z))
    {
        LogMessage("Inertia tensor must be larger then zero in all coordinates.", 0, "", 0, kLogModeError, nullptr,
                   GetInstanceID());
        return;
    }
    if (m_Actor)
        m_Actor->setMassSpaceInertiaTensor(ToKit(inertia));
}

void Rigidbody::SetCenterOfMass(const Vector3f& centre)
{
    // Automatic distribution is switched off, or the next update would replace this centre with
    // one derived from the shapes.
    m_AutomaticMass = false;
    if (!m_Actor)
        return;
    physx::PxTransform cm = m_Actor->getCMassLocalPose();
    cm.p = ToKit(centre);
    m_Actor->setCMassLocalPose(cm);
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor ? FromKit(m_Actor->getCMassLocalPose().p) : Vector3f(0, 0, 0);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor && m_Actor->isSleeping();
}

void Rigidbody::WakeUp()
{
    // PhysX allows waking only for non-kinematic actors inside a scene.
    if (m_Actor && !m_Actor->isKinematic() && m_Actor->getScene())
        m_Actor->wakeUp();
}

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    // A zero force returns early because addForce is told to wake the body, and a force of nothing
    // should not do that.
    if (!m_InScene || !m_Actor || m_Actor->isKinematic() || (force.x == 0 && force.y == 0 && force.z == 0))
        return;
    physx::PxVec3 f = ToKit(force);
    physx::PxForceMode::Enum kitMode = physx::PxForceMode::eFORCE;
    switch (mode)
    {
    case 1:
        kitMode = physx::PxForceMode::eIMPULSE;
        break;
    case 2:
        // Multiplying by the mass cancels the division PhysX makes: a value of 3 at mass 2 is an
        // impulse of 6, which changes the velocity by 3. Mode 5 does the same for a force, giving
        // an acceleration.
        kitMode = physx::PxForceMode::eIMPULSE;
        f = f * m_Mass;
        break;
    case 5:
        f = f * m_Mass;
        break;
    default:
        break;
    }
    m_Actor->addForce(f, kitMode, true);
}

// Brings mass, centre of mass and inertia into line with the shapes. Kinematic bodies take the
// mass alone, and values set by hand are left untouched.
void Rigidbody::UpdateMassDistribution()
{
    if (!m_Actor)
        return;
    if (m_Actor->isKinematic())
    {
        m_Actor->setMass(m_Mass);
        return;
    }
    if (!m_AutomaticMass)
        return;
    bool anySolid = false;
    physx::PxShape* shapes[8];
    for (physx::PxU32 start = 0;; start += 8)
    {
        physx::PxU32 n = m_Actor->getShapes(shapes, 8, start);
        // Trigger shapes do not count as matter. A body with only triggers, or no shapes, has no
        // volume to derive inertia from and gets a unit tensor below.
        for (physx::PxU32 i = 0; i < n; ++i)
            anySolid = anySolid || !(shapes[i]->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE);
        if (n < 8)
            break;
    }
    if (anySolid)
        physx::PxRigidBodyExt::setMassAndUpdateInertia(*m_Actor, m_Mass);
    else
    {
        m_Actor->setMass(m_Mass);
        physx::PxTransform cm = m_Actor->getCMassLocalPose();
        cm.p = physx::PxVec3();
        m_Actor->setCMassLocalPose(cm);
        m_Actor->setMassSpaceInertiaTensor(physx::PxVec3(1, 1, 1));
    }
    // Frozen rotation axes: infinite inertia on those axes.
    if (m_Constraints & kFreezeRotation)
        m_Actor->setMassSpaceInertiaTensor(ZeroLockedAxes(m_Actor->getMassSpaceInertiaTensor(), m_Constraints,
                                                          kFreezeRotationX, kFreezeRotationY, kFreezeRotationZ));
}

void Rigidbody::TransformChanged(int flags)
{
    if (!m_Actor || !GetGameObjectPtr())
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // While the manager writes poses back, the change comes from the simulation itself. Feeding it
    // in again would teleport an awake body and turn its interpolation off.
    if (!m_IsKinematic && manager && manager->IsWritingBack() && !m_Actor->isSleeping())
        return;
    Transform* transform = GetGameObject().GetTransform();
    physx::PxTransform pose = m_Actor->getGlobalPose();
    // Bits 1 and 2 mean position and rotation, and bit 8 rereads both. Flags of 1 replace the
    // position and keep the actor's rotation; with none of these bits set nothing is done.
    if (((flags & 1) && (flags & 2)) || (flags & 8))
        pose = physx::PxTransform(ToKit(transform->GetPosition()), ToKit(transform->GetRotation()));
    else if (flags & 1)
        pose.p = ToKit(transform->GetPosition());
    else if (flags & 2)
        pose.q = ToKit(transform->GetRotation());
    else
        return;
    if (!m_IsKinematic)
    {
        m_Actor->setGlobalPose(pose, true);
        m_InterpolationDisabled = true;
        return;
    }
    // Bit 16 leaves the actor where it is and sets only the target, so the next step moves it
    // there instead of starting from the new place.
    if (!(flags & 16))
        m_Actor->setGlobalPose(pose, true);
    if (m_InScene)
        m_Actor->setKinematicTarget(pose);
    // The transform now leads, and WriteBackPose must not overwrite it with the actor's pose.
    m_StepFlags |= 1u;
}

void Rigidbody::SyncPoseFromTransform()
{
    if (!m_Actor || !GetGameObjectPtr())
        return;
    Transform* transform = GetGameObject().GetTransform();
    physx::PxTransform pose(ToKit(transform->GetPosition()), ToKit(transform->GetRotation()));
    if (m_IsKinematic)
    {
        if (m_InScene)
            m_Actor->setKinematicTarget(pose);
        m_StepFlags |= 1u;
    }
    // The actor is placed directly even when a kinematic target was set, so it starts at the
    // transform instead of travelling to it.
    m_Actor->setGlobalPose(pose, true);
}

void Rigidbody::UpdateInterpolationNode()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (!manager)
    {
        PhysicsManager::RemoveInterpolated(this);
        m_InInterpolatedList = false;
        return;
    }
    if (m_Interpolate != 0 && m_InScene)
    {
        if (!m_InInterpolatedList)
        {
            m_PreviousPosition = Vector3f(0, 0, 0);
            m_PreviousRotation = Quaternionf(0, 0, 0, 1);
            // The previous pose is only a placeholder at this point. Blending stays off until
            // BeginInterpolationStep, or the body would appear to fly in from the origin.
            m_InterpolationDisabled = true;
            manager->AddInterpolated(this);
            m_InInterpolatedList = true;
        }
    }
    else if (m_InInterpolatedList)
    {
        manager->RemoveInterpolated(this);
        m_InInterpolatedList = false;
    }
}

// Must run before the simulation step, since the pose taken here is the start of the blend and the
// actor's pose after the step is its end. Mode 2 looks ahead from the current pose and needs no
// earlier one.
void Rigidbody::BeginInterpolationStep()
{
    m_InterpolationDisabled = false;
    if (m_Interpolate == 1 && m_Actor)
    {
        physx::PxTransform pose = m_Actor->getGlobalPose();
        m_PreviousPosition = FromKit(pose.p);
        m_PreviousRotation = FromKit(pose.q);
    }
}

void Rigidbody::WriteBackPose()
{
    if (!m_Actor || m_Actor->isSleeping() || !GetGameObjectPtr())
        return;
    // A kinematic body led by its transform already has the right pose there.
    if (m_StepFlags & 1u)
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    GetGameObject().GetTransform()->SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
    // Setting the transform can run other code, so the actor and the game object are tested again.
    if (m_Actor && GetGameObjectPtr() && (GetGameObject().GetSupportedMessages() & 0x20))
    {
        Vector3f velocity = FromKit(m_Actor->getLinearVelocity());
        // The message points at a local variable, so a receiver may use the velocity only during
        // the call.
        MessageData data{kMessageParamVelocityChange, reinterpret_cast<intptr_t>(&velocity), nullptr};
        GetGameObject().SendMessageToComponents(kOnDidVelocityChange, data);
    }
}

void Rigidbody::InterpolatePose(float alpha, float elapsed)
{
    if (m_InterpolationDisabled || !m_Actor || m_Actor->isSleeping() || !GetGameObjectPtr())
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    physx::PxVec3 p;
    physx::PxQuat q;
    // Mode 2 extrapolates: at 4 units per second and 0.01 s elapsed, the shown position lies 0.04
    // ahead of the actor's.
    if (m_Interpolate == 2)
    {
        p = pose.p + m_Actor->getLinearVelocity() * elapsed;
        physx::PxVec3 w = m_Actor->getAngularVelocity();
        float len = w.magnitude();
        physx::PxQuat spin;
        if (len > 1e-5f)
        {
            // A quaternion holds half the turning angle: 2 rad/s over 0.01 s turns by 0.02, so
            // half is 0.01. Dividing the sine by the length also normalises the axis, hence the
            // guard against very small speeds.
            float half = len * elapsed * 0.5f;
            physx::PxVec3 axis = w * (std::sin(half) / len);
            spin = physx::PxQuat(axis.x, axis.y, axis.z, std::cos(half));
            float m = std::sqrt(spin.magnitudeSquared());
            spin = m < 1e-5f ? physx::PxQuat() : spin.getNormalized();
        }
        // The spin stands on the left because the angular velocity is given in world axes.
        q = spin * pose.q;
    }
    else
    {
        physx::PxVec3 prev = ToKit(m_PreviousPosition);
        p = pose.p * alpha + prev * (1.0f - alpha);
        // Shortest-arc spherical blend of the previous and current rotation.
        physx::PxQuat a = ToKit(m_PreviousRotation), b = pose.q;
        float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
        // q and -q are the same rotation. A negative dot product means the long way round, so one
        // end is negated.
        if (cosom < 0)
        {
            cosom = -cosom;
            b = physx::PxQuat(-b.x, -b.y, -b.z, -b.w);
        }
        float s0 = 1.0f - alpha, s1 = alpha;
        // Near-equal rotations keep the linear weights, since the sine would be close to zero as a
        // divisor. For rotations 90 degrees apart at alpha 0.5, omega is 0.785 and both weights
        // are 0.383 / 0.707 = 0.541.
        if (cosom < 0.9999f)
        {
            float omega = std::acos(cosom), sinom = std::sin(omega);
            s0 = std::sin((1.0f - alpha) * omega) / sinom;
            s1 = std::sin(alpha * omega) / sinom;
        }
        q = physx::PxQuat(a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1)
                .getNormalized();
    }
    GetGameObject().GetTransform()->SetPositionAndRotation(FromKit(p), FromKit(q));
}

// Puts the actor's real pose back in the transform, replacing the in-between pose that
// InterpolatePose left for display.
void Rigidbody::RestoreSimulatedPose()
{
    if (!m_Actor || m_Actor->isSleeping() || !GetGameObjectPtr())
        return;
    physx::PxTransform pose = m_Actor->getGlobalPose();
    GetGameObject().GetTransform()->SetPositionAndRotation(FromKit(pose.p), FromKit(pose.q));
}
