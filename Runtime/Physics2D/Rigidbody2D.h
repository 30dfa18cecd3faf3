#pragma once
// A game object's 2D body: dynamic, or kinematic. It owns the library body,
// carries mass, drag, gravity scale, constraints and sleeping into it, and
// keeps body and transform in step both ways.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/Physics2D/Physics2DManager.h"

#include <box2d/box2d.h>

class GameObject;

constexpr int kClassIDRigidbody2D = 50;

enum Rigidbody2DConstraints : int
{
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezeRotation = 4,
};

struct RootMotionData;

class Rigidbody2D : public Component
{
    ORVEX_OBJECT_CLASS(Rigidbody2D, Component, kClassIDRigidbody2D)
public:
    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;

    void CreateBody();
    void DestroyBody();
    b2Body* GetBody() const { return m_Link.body; }

    // The mass is m_Mass whatever the fixtures; triggers add no mass or
    // inertia. Rebuilds the position constraints at the new centre.
    void ResetMassData();
    void ApplyConstraints(bool rebuild = true);

    void SetMass(float value);
    void SetGravityScale(float value);
    void SetIsKinematic(bool value);
    void SetSleepMode(int value);
    void SetConstraints(int value);
    Vector2f GetVelocity() const;
    // Degrees per second.
    float GetAngularVelocity() const;
    void AddForce(const Vector2f& force, int mode);
    // "OnAnimatorMoveBuiltin": the animator's motion drives the body once.
    void ApplyRootMotion(RootMotionData& motion);
    bool IsSleeping() const;
    bool IsActive() const;

    // Sets the angular velocity that reaches the angle (radians) in one
    // fixed step; the override lasts that step.
    void RotateInOneStep(float targetAngle);
    void RestoreVelocityOverrides();

    void OnTransformChanged(int mask);

    // The Rigidbody2D of the game object (exact class) or the nearest parent's
    // that is active and not the ignored one.
    static Rigidbody2D* FindRigidbody2D(const GameObject* gameObject, const Rigidbody2D* ignored);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_IsKinematic;
    int32_t m_Constraints;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;

    const Physics2DBodyLink& GetLink() const { return m_Link; }
    b2Joint* GetConstraintJoint(int axis) const { return axis == 0 ? m_XConstraint : m_YConstraint; }

private:
    class Link : public Physics2DBodyLink
    {
    public:
        void RestoreVelocityOverrides() override { owner->RestoreVelocityOverrides(); }
        void OnPoseReset() override { owner->OnPoseReset(); }
        Rigidbody2D* owner = nullptr;
    };
    void OnPoseReset();
    void DestroyBody(bool moveColliders);
    void ApplyMass();
    bool IsFixedRotation() const { return (m_Constraints & kFreezeRotation) != 0; }

    Link m_Link;
    b2Joint* m_XConstraint = nullptr;
    b2Joint* m_YConstraint = nullptr;
    Vector2f m_PendingLinearVelocity;
    float m_SavedAngularVelocity = 0.0f;
    bool m_LinearVelocityPending = false;
    bool m_AngularVelocityPending = false;
};
