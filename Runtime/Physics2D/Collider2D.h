#pragma once
// 2D collision shapes. A collider puts its fixtures on the body of the
// nearest active Rigidbody2D up its hierarchy, else on the world's ground
// body, and rebuilds them whenever its shape or placement changes.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <box2d/box2d.h>

class Rigidbody2D;

constexpr int kClassIDCollider2D = 53;
constexpr int kClassIDBoxCollider2D = 61;
constexpr int kClassIDEffector2D = 248;

// The rotation about z of a world rotation, the quaternion taken with w >= 0.
float ZAngleOf(const Quaternionf& rotation);

// The rules under which the library accepts a polygon: 3 to 8 points, none
// within 0.0025 of an earlier one, a convex hull of 3 to 8 points with edges
// of non-zero length and a finite area above the float epsilon.
bool IsValidPolygon(const b2Vec2* points, int count);

class Collider2D : public Behaviour
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Collider2D, Behaviour, kClassIDCollider2D)
public:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    static void InitializeClass();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Builds the fixtures on the right body; a body to leave out may be named.
    virtual void Create(const Rigidbody2D* ignoredBody) = 0;

    void Recreate(bool keepContacts, const Rigidbody2D* ignoredBody);
    void DestroyFixtures(bool keepContacts);
    // The body the fixtures belong on and the matrix from collider space to
    // that body's space.
    b2Body* GetBodyAndMatrix(const Rigidbody2D* ignoredBody, Matrix4x4f& matrix) const;
    void CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body,
                        const dynamic_array<b2Shape*>* shapes = nullptr);

    Rigidbody2D* GetAttachedRigidbody() const;
    bool OverlapPoint(const Vector2f& point) const;

    void SetIsTrigger(bool value);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetOffset(const Vector2f& value);
    const Vector2f& GetOffset() const { return m_Offset; }

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    bool IsShapeInvalid() const { return m_ShapeInvalid != 0; }
    const Matrix4x4f& GetShapeMatrix() const { return m_ShapeMatrix; }
    Component* GetEffector() const { return m_Effector; }

    void OnTransformChanged(int mask);
    void OnLayersChanged();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    PhysicsMaterial2DReference m_Material;
    Vector2f m_Offset;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;

protected:
    bool IsActiveInHierarchy() const;

    int32_t m_ShapeInvalid = 0;
    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_ShapeMatrix;
    Vector3f m_BodyScale;
    Component* m_Effector = nullptr;

private:
    void FindEffector();
    friend void Collider2DComponentListChanged(Object*, int, MessageData&);
};

class BoxCollider2D : public Collider2D
{
    ORVEX_OBJECT_CLASS(BoxCollider2D, Collider2D, kClassIDBoxCollider2D)
public:
    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void Reset() override;
    // The second reset step: SmartReset.
    void EditorReset() override;
    void Create(const Rigidbody2D* ignoredBody) override;

    // With a renderer, the box takes its bounds in the game object's space.
    void SmartReset();

    void SetSize(const Vector2f& value);
    const Vector2f& GetSize() const { return m_Size; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Vector2f m_Size;
};
