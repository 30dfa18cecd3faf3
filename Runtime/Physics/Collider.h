#pragma once
// The collider base (class 56) and the box and sphere colliders (65, 135):
// a GameObject's collision shape in the kit scene, on the nearest body's
// actor or on a static actor of its own.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <vector>

class PhysicMaterial;
class Rigidbody;
class Transform;

constexpr int kClassIDCollider = 56;
constexpr int kClassIDBoxCollider = 65;
constexpr int kClassIDSphereCollider = 135;

struct ColliderBounds
{
    Vector3f center;
    Vector3f extents;
};

class Collider : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Collider, Component, kClassIDCollider)
public:
    Collider(MemoryLabel label, ObjectCreationMode mode);
    ~Collider() override;

    static void InitializeClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Deactivate(DeactivateOperation operation) override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    Rigidbody* GetAttachedRigidbody() const;
    virtual ColliderBounds GetBounds() const;
    // The transform's lossy scale; (1, 1, 1) without a game object.
    Vector3f GetTransformScale() const;

    physx::PxShape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    // Non-finite or non-positive values are refused with the manager's message.
    void SetContactOffset(float value);

    // The ignore set: colliders this one never collides with.
    void IgnoreCollision(Collider& other, bool ignore);
    bool IsIgnoring(const Collider& other) const;

    void CreateIfNeeded();
    // Re-creation while body is going away: the shape moves to another body or a static actor.
    void CreateWithIgnoredBody(Rigidbody* ignoredBody);
    void ReCreate();
    // Releases the shape; mesh colliders also let go of their meshes.
    virtual void Cleanup();

    // The handle a shape's filter word1 carries: the collider's instance ID.
    physx::PxU32 GetFilterHandle() const { return physx::PxU32(GetInstanceID()); }
    static Collider* FromFilterHandle(physx::PxU32 handle);

    // Test-facing: transform messages reach the collider through here.
    virtual void TransformChanged(int mask);
    void LayersChanged();

protected:
    virtual void Create(Rigidbody* ignoredBody) = 0;
    virtual void ScaleChanged() = 0;
    virtual void FetchPoseFromTransform();
    // World position (with the centre offset) and rotation of the shape.
    virtual void GetWorldPose(Vector3f& position, Quaternionf& rotation) const;
    void FinalizeCreate(const physx::PxGeometry& geometry, Rigidbody* ignoredBody);
    Rigidbody* FindNewAttachedRigidbody(Rigidbody* ignoredBody) const;
    void WakeUpAttachedBody();
    // Shape pose relative to the body; false (and reported) when it is not finite.
    bool UpdateLocalPoseOnBody(Rigidbody& body);
    void BodyTransformChanged(int mask);
    // Shapes with a size: the base's check, then the scale and the body.
    void SizedShapeTransformChanged(int mask);
    // The pose of a shape centred at `center` in the transform's space.
    void GetCenteredWorldPose(const Vector3f& center, Vector3f& position, Quaternionf& rotation) const;
    bool IsActiveAndEnabled() const;

    PPtr<PhysicMaterial> m_Material;
    physx::PxShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    std::vector<int> m_IgnoreSet; // instance IDs, ascending
    float m_ContactOffset = 0.0f;
};

// Report bits of word0 for a supported-messages mask.
physx::PxU32 ColliderReportBits(uint32_t mask);

// Whether the colliders of two filter words ignore each other (false unless both are known).
bool IgnoreCollisionPairTest(const physx::PxFilterData& a, const physx::PxFilterData& b);

class BoxCollider : public Collider
{
    ORVEX_OBJECT_CLASS(BoxCollider, Collider, kClassIDBoxCollider)
public:
    BoxCollider(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    // The second reset step: SmartReset.
    void EditorReset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    // Fits the box to the renderer's bounds in the game object's space, else the defaults.
    void SmartReset();
    const Vector3f& GetSize() const { return m_Size; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    void SetCenter(const Vector3f& center);
    Vector3f GetScaledHalfExtents() const;
    void TransformChanged(int mask) override;

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const override;

private:
    Vector3f m_Size;
    Vector3f m_Center;
};

class SphereCollider : public Collider
{
    ORVEX_OBJECT_CLASS(SphereCollider, Collider, kClassIDSphereCollider)
public:
    SphereCollider(MemoryLabel label, ObjectCreationMode mode);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    // The second reset step: SmartReset.
    void EditorReset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    // The sphere around the renderer's bounds in the game object's space (largest extent), else the defaults.
    void SmartReset();
    float GetRadius() const { return m_Radius; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    void SetCenter(const Vector3f& center);
    float GetScaledRadius() const;
    void TransformChanged(int mask) override;
    ColliderBounds GetBounds() const override;

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    void GetWorldPose(Vector3f& position, Quaternionf& rotation) const override;

private:
    float m_Radius;
    Vector3f m_Center;
};

// Box half extents and sphere radius from size, radius and world scale.
Vector3f ScaledBoxHalfExtents(const Vector3f& size, const Vector3f& scale);
float ScaledSphereRadius(float radius, const Vector3f& scale);
