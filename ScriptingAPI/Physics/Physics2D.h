#pragma once
// OrvexEngine.Physics2D and the 2D components scripts change: ray and point
// queries with their default depth range, the 2D hit record with its derived
// body and transform, and the collision argument of the 2D messages.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <limits>

namespace System::Collections::Generic
{
template <class T> class List;
}

namespace OrvexEngine
{

class Transform;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    ZELKOR_CLASS(Collider2D, Behaviour)

    void set_isTrigger(bool value);
    void set_offset(const Vector2& value);
    Rigidbody2D* get_attachedRigidbody();
};

class BoxCollider2D : public Collider2D
{
    ZELKOR_CLASS(BoxCollider2D, Collider2D)

    void set_size(const Vector2& value);
};

class Rigidbody2D : public Component
{
    ZELKOR_CLASS(Rigidbody2D, Component)
};

// The engine's 2D hit record byte for byte; the engine writes the collider's
// script object into the last field.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Collider2D* m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    Collider2D* get_collider() const { return m_Collider; }
    // The collider's body while the collider is alive.
    Rigidbody2D* get_rigidbody() const;
    // The body's transform when it has one alive, else the collider's.
    Transform* get_transform() const;
};

struct ContactPoint2D
{
    Vector2 m_Point;
    Vector2 m_Normal;
    Collider2D* m_Collider;
    Collider2D* m_OtherCollider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    Collider2D* get_collider() const { return m_Collider; }
    Collider2D* get_otherCollider() const { return m_OtherCollider; }
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::RaycastHit2D);
ZELKOR_VALUE_TYPE(OrvexEngine::ContactPoint2D);

namespace OrvexEngine
{

class Physics2D : public System::Object
{
    ZELKOR_CLASS(Physics2D, System::Object)

    static constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
    static constexpr float kPlusInfinity = std::numeric_limits<float>::infinity();

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
    {
        return Raycast(origin, direction, distance, layerMask, kMinusInfinity, kPlusInfinity);
    }
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth);
    static void Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit);
    static System::Array<RaycastHit2D>* RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                   int32_t layerMask);
    static Collider2D* OverlapPoint(Vector2 point, int32_t layerMask);
    static System::Array<Collider2D*>* OverlapPointAll(Vector2 point, int32_t layerMask);

    // Made empty by the static initialiser; nothing reads it.
    static System::Collections::Generic::List<Rigidbody2D*>* m_LastDisabledRigidbody2D;
    static void Cctor();
};

// The argument of OnCollisionEnter2D, Stay2D and Exit2D, as the receiver
// sees it.
class Collision2D : public System::Object
{
    ZELKOR_CLASS(Collision2D, System::Object)

    Rigidbody2D* m_Rigidbody;
    Collider2D* m_Collider;
    System::Array<ContactPoint2D>* m_Contacts;
    Vector2 m_RelativeVelocity;
    bool m_Enabled;

    Rigidbody2D* get_rigidbody() const { return m_Rigidbody; }
    Collider2D* get_collider() const { return m_Collider; }
    System::Array<ContactPoint2D>* get_contacts() const { return m_Contacts; }
    Vector2 get_relativeVelocity() const { return m_RelativeVelocity; }
    bool get_enabled() const { return m_Enabled; }
};

} // namespace OrvexEngine
