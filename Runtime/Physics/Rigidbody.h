/*
 * Declares a component whose settings outlive its PhysX actor: the fields hold the requested
 * values, and the actor is created, replaced and released around them. Calls made without an actor
 * therefore store settings such as mass and drag but drop velocities, forces and poses. The
 * manager calls the fixed-step methods, with BeginInterpolationStep ahead of the simulation and
 * the pose writers after it.
 */
#pragma once
// The rigid body component (class 54): one dynamic kit actor that the
// colliders of its game object and its children attach to.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Component.h"

constexpr int kClassIDRigidbody = 54;

struct RootMotionData;

class Rigidbody : public Component
{
    ORVEX_OBJECT_CLASS(Rigidbody, Component, kClassIDRigidbody)
public:
    // The values are bits that can be combined; kFreezeRotation is the three rotation bits
    // together, 16 + 32 + 64 = 112.
    enum Constraints
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 16,
        kFreezeRotationY = 32,
        kFreezeRotationZ = 64,
        kFreezeRotation = 112
    };

    static void InitializeClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    void SetMass(float mass);
    float GetMass() const;
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetUseGravity(bool use);
    void SetIsKinematic(bool kinematic);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetConstraints(int constraints);
    int GetConstraints() const { return m_Constraints; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // Stores the mode only. The body joins or leaves the interpolated list when
    // UpdateInterpolationNode next runs.
    void SetInterpolation(int interpolate) { m_Interpolate = uint8_t(interpolate); }
    int GetInterpolation() const { return m_Interpolate; }
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);
    void SetInertiaTensor(const Vector3f& inertia);
    void SetCenterOfMass(const Vector3f& centre);
    Vector3f GetCenterOfMass() const;
    bool IsSleeping() const;
    void WakeUp();
    // Engine force modes 1..5 (impulse, impulse x mass, force, force, force x mass); others are forces.
    void AddForce(const Vector3f& force, int mode);
    // "OnAnimatorMoveBuiltin": the animator's motion drives the body once.
    void ApplyRootMotion(RootMotionData& motion);

    // Create may replace the actor when the body enters or leaves the scene, so the pointer should
    // not be kept across such a change.
    physx::PxRigidDynamic* GetActor() const { return m_Actor; }
    // Creates the actor when missing (or moves it in or out of the scene).
    void Create(bool active);
    void ReleaseActor(bool reattachColliders);
    void UpdateMassDistribution();
    bool HasAutomaticMassDistribution() const { return m_AutomaticMass; }
    int GetAppliedCollisionDetection() const { return m_AppliedCollisionDetection; }
    bool GetAppliedDetectCollisions() const { return m_AppliedDetectCollisions; }
    void TransformChanged(int flags);
    void SyncPoseFromTransform();
    // True after a transform change on a kinematic body, until a direct pose or a change of
    // kinematic state clears it.
    bool IsTransformDrivingKinematic() const { return (m_StepFlags & 1u) != 0; }
    int GetDepthList() const { return m_DepthList; }

    // Fixed-step work the manager runs for the body.
    void BeginInterpolationStep();
    void WriteBackPose();
    void InterpolatePose(float alpha, float elapsed);
    void RestoreSimulatedPose();
    void UpdateInterpolationNode();

private:
    void BroadcastForceRecreate();
    void ApplySettings();
    void UpdateDepthOrder();

    // Owned by the component: ReleaseActor destroys it and sets this to null.
    physx::PxRigidDynamic* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InScene = false;
    // Turned off by setting the inertia tensor or the centre of mass by hand.
    bool m_AutomaticMass = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    // The mode in force at the last rebuild or release; setters compare against it to skip
    // needless rebuilds.
    int m_AppliedCollisionDetection = 0;
    bool m_DetectCollisions = true;
    bool m_AppliedDetectCollisions = true;
    uint8_t m_Interpolate = 0;
    uint32_t m_StepFlags = 0;
    // What the manager returned when the body was listed, needed to remove it again; -1 means not
    // listed.
    int m_DepthList = -1;
    bool m_InInterpolatedList = false;
    // Set by teleports so that no blend crosses the jump, and cleared at the start of the next
    // step.
    bool m_InterpolationDisabled = true;
    Vector3f m_PreviousPosition{0, 0, 0};
    Quaternionf m_PreviousRotation{0, 0, 0, 1};
};
