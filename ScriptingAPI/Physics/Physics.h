/*
 * Supplies the defaults for ray queries and takes rays apart. The inline overloads add UseGlobal,
 * split a Ray into origin and direction, or do both in two steps, until the call reaches
 * Internal_Raycast or the vector form of RaycastAll. The component classes declare no fields, and
 * their accessors go to the engine. RaycastHit and ContactPoint are plain records whose member
 * order is a contract with the engine's structs, while Collision stores its data and mostly
 * returns it directly.
 */
#pragma once
// OrvexEngine.Physics and the 3D physics components scripts change: ray
// queries folded onto two engine calls, the hit record they fill, and the
// collision argument of the OnCollision messages.
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{

// Only pointers to these two types appear below, so forward declarations are enough; the source
// file includes their headers.
class GameObject;
class Transform;

// 0 follows the physics manager's setting, 1 ignores triggers, 2 hits them.
enum class QueryTriggerInteraction : int32_t
{
    UseGlobal = 0,
    Ignore = 1,
    Collide = 2,
};

class Collider : public Component
{
    ZELKOR_CLASS(Collider, Component)

    bool get_enabled();
    void set_enabled(bool value);
    // Declared on the base class, so box and sphere colliders share this one setter and its engine
    // entry.
    void set_isTrigger(bool value);
};

class BoxCollider : public Collider
{
    ZELKOR_CLASS(BoxCollider, Collider)

    Vector3 get_center();
    void set_center(const Vector3& value);
    Vector3 get_size();
    void set_size(const Vector3& value);
};

class SphereCollider : public Collider
{
    ZELKOR_CLASS(SphereCollider, Collider)

    Vector3 get_center();
    void set_center(const Vector3& value);
    float get_radius();
};

class Rigidbody : public Component
{
    ZELKOR_CLASS(Rigidbody, Component)

    void set_useGravity(bool value);
    void set_isKinematic(bool value);
    void set_detectCollisions(bool value);
};

// The engine's hit record byte for byte; the engine writes the collider's
// script object into the last field.
struct RaycastHit
{
    // The member order must not change. With 12-byte Vector3, 8-byte Vector2 and 8-byte pointers
    // the offsets run 0, 12, 24, 28, 32 and 40, which gives 48 bytes without padding.
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider* m_Collider;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // Returned as stored, with no test that the collider is still alive; Collision::get_transform
    // does make that test.
    Collider* get_collider() const { return m_Collider; }
};

struct ContactPoint
{
    Vector3 m_Point;
    Vector3 m_Normal;
    // The colliders are recorded as instance ids, not as references, and the getters below do not
    // expose them.
    int32_t m_ThisColliderInstanceID;
    int32_t m_OtherColliderInstanceID;

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
};

} // namespace OrvexEngine

// These macros stand at global scope, which is why the namespace is closed and reopened around
// them. They come before Physics and Collision, which name arrays of the two records.
ZELKOR_ENUM(OrvexEngine::QueryTriggerInteraction);
ZELKOR_VALUE_TYPE(OrvexEngine::RaycastHit);
ZELKOR_VALUE_TYPE(OrvexEngine::ContactPoint);

namespace OrvexEngine
{

class Physics : public System::Object
{
    ZELKOR_CLASS(Physics, System::Object)

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        return Internal_Raycast(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask)
    {
        // Adds only the trigger default; the overload below then splits the ray.
        return Raycast(ray, hitInfo, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float maxDistance, int32_t layerMask,
                        QueryTriggerInteraction queryTriggerInteraction)
    {
        // The direction is passed as the ray holds it, with no normalising at this level.
        return Internal_Raycast(ray.origin, ray.direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
    }
    static System::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask)
    {
        return RaycastAll(ray, maxDistance, layerMask, QueryTriggerInteraction::UseGlobal);
    }
    static System::Array<RaycastHit>* RaycastAll(Ray ray, float maxDistance, int32_t layerMask,
                                                 QueryTriggerInteraction queryTriggerInteraction)
    {
        // Resolves to the vector overload below, which is the one that calls the engine.
        return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, queryTriggerInteraction);
    }
    static System::Array<RaycastHit>* RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);

private:
    // Private, so outside code comes in through a Raycast overload and the trigger mode is always
    // stated by the time the call gets here.
    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                                 int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction);
};

// The argument of OnCollisionEnter, Stay and Exit, as seen by the receiver.
class Collision : public System::Object
{
    ZELKOR_CLASS(Collision, System::Object)

    Vector3 m_Impulse;
    Vector3 m_RelativeVelocity;
    // May be null or destroyed, for example when the other collider has no body. get_transform and
    // get_gameObject then turn to m_Collider.
    Rigidbody* m_Rigidbody;
    Collider* m_Collider;
    System::Array<ContactPoint>* m_Contacts;

    Vector3 get_impulse() const { return m_Impulse; }
    Vector3 get_relativeVelocity() const { return m_RelativeVelocity; }
    Rigidbody* get_rigidbody() const { return m_Rigidbody; }
    Collider* get_collider() const { return m_Collider; }
    System::Array<ContactPoint>* get_contacts() const { return m_Contacts; }
    // The other body's transform, else the other collider's.
    Transform* get_transform();
    GameObject* get_gameObject();
};

} // namespace OrvexEngine
