/*
 * Binds the 3D physics script types to the engine. Compile-time checks pin the layouts of the
 * shared records, registration blocks publish fields and methods under their script names, and the
 * bodies at the end forward to engine calls. Each forwarding body keeps its InternalCall in a
 * function-local static, so it is built on the first call and reused afterwards. Vectors cross the
 * boundary by reference in both directions. The two Collision getters differ: they choose between
 * the stored body and collider and make no InternalCall of their own.
 */
#include "ScriptingAPI/Physics/Physics.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Player/EventRecord.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstddef>
#include <type_traits>

// The engine fills these records in place: same size, same offsets.
static_assert(std::is_standard_layout_v<OrvexEngine::RaycastHit> &&
              std::is_trivially_copyable_v<OrvexEngine::RaycastHit>);
// RaycastAll returns an array of these records, so a wrong size would misplace the elements after
// the first, not just the tail of one record.
static_assert(sizeof(OrvexEngine::RaycastHit) == sizeof(::RaycastHit));
// m_Point has no offset check in this list; on the script side it is the first member of a
// standard-layout struct and so sits at offset zero.
static_assert(offsetof(OrvexEngine::RaycastHit, m_Normal) == offsetof(::RaycastHit, normal));
static_assert(offsetof(OrvexEngine::RaycastHit, m_FaceID) == offsetof(::RaycastHit, faceID));
static_assert(offsetof(OrvexEngine::RaycastHit, m_Distance) == offsetof(::RaycastHit, distance));
// The two sides name this field differently. The check ties them by position, so a script that
// reads m_UV sees what the engine stored as barycentric.
static_assert(offsetof(OrvexEngine::RaycastHit, m_UV) == offsetof(::RaycastHit, barycentric));
static_assert(offsetof(OrvexEngine::RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));
// Contacts are held as an array in Collision::m_Contacts, so the element size matters as much as
// the offsets inside one element.
static_assert(sizeof(OrvexEngine::ContactPoint) == sizeof(::ContactPoint));
static_assert(offsetof(OrvexEngine::ContactPoint, m_Normal) == offsetof(::ContactPoint, normal));
static_assert(offsetof(OrvexEngine::ContactPoint, m_ThisColliderInstanceID) ==
              offsetof(::ContactPoint, thisColliderInstanceID));
static_assert(offsetof(OrvexEngine::ContactPoint, m_OtherColliderInstanceID) ==
              offsetof(::ContactPoint, otherColliderInstanceID));

// The names are bound to the enumerators, so the numbers are set in one place, the header.
ZELKOR_REGISTER_ENUM(OrvexEngine::QueryTriggerInteraction, "OrvexEngine", "QueryTriggerInteraction", "OrvexEngine")
{
    using OrvexEngine::QueryTriggerInteraction;
    b.Value("UseGlobal", QueryTriggerInteraction::UseGlobal)
        .Value("Ignore", QueryTriggerInteraction::Ignore)
        .Value("Collide", QueryTriggerInteraction::Collide);
}

// m_FaceID and m_UV are registered as fields only, while the other four fields also have a getter
// registered below.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::RaycastHit, "OrvexEngine", "RaycastHit", "OrvexEngine")
{
    ZELKOR_FIELD(m_Point, Private);
    ZELKOR_FIELD(m_Normal, Private);
    ZELKOR_FIELD(m_FaceID, Private);
    ZELKOR_FIELD(m_Distance, Private);
    ZELKOR_FIELD(m_UV, Private);
    ZELKOR_FIELD(m_Collider, Private);
    ZELKOR_METHOD(get_point);
    ZELKOR_METHOD(get_normal);
    ZELKOR_METHOD(get_distance);
    ZELKOR_METHOD(get_collider);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::ContactPoint, "OrvexEngine", "ContactPoint", "OrvexEngine")
{
    ZELKOR_FIELD(m_Point, Private);
    ZELKOR_FIELD(m_Normal, Private);
    ZELKOR_FIELD(m_ThisColliderInstanceID, Private);
    ZELKOR_FIELD(m_OtherColliderInstanceID, Private);
    ZELKOR_METHOD(get_point);
    ZELKOR_METHOD(get_normal);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Collider, "OrvexEngine", "Collider", "OrvexEngine")
{
    ZELKOR_METHOD(get_enabled);
    ZELKOR_METHOD(set_enabled);
    ZELKOR_METHOD(set_isTrigger);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::BoxCollider, "OrvexEngine", "BoxCollider", "OrvexEngine")
{
    ZELKOR_METHOD(get_center);
    ZELKOR_METHOD(set_center);
    ZELKOR_METHOD(get_size);
    ZELKOR_METHOD(set_size);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SphereCollider, "OrvexEngine", "SphereCollider", "OrvexEngine")
{
    ZELKOR_METHOD(get_center);
    ZELKOR_METHOD(set_center);
    ZELKOR_METHOD(get_radius);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Rigidbody, "OrvexEngine", "Rigidbody", "OrvexEngine")
{
    ZELKOR_METHOD(set_useGravity);
    ZELKOR_METHOD(set_isKinematic);
    ZELKOR_METHOD(set_detectCollisions);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Physics, "OrvexEngine", "Physics", "OrvexEngine")
{
    using OrvexEngine::Physics;
    using OrvexEngine::RaycastHit;
    using OrvexEngine::Vector3;
    // Raycast has four overloads, so its bare address would be ambiguous. The cast selects the one
    // with two vectors and no trigger argument, which means script calls through this entry use
    // UseGlobal.
    b.Method<static_cast<bool (*)(Vector3, Vector3, RaycastHit&, float, int32_t)>(&Physics::Raycast)>("Raycast");
    // Here the cast selects the form that takes a Ray, again without the trigger argument. The
    // parameter list must match the header exactly or the cast no longer compiles.
    b.Method<static_cast<System::Array<RaycastHit>* (*)(OrvexEngine::Ray, float, int32_t)>(&Physics::RaycastAll)>(
        "RaycastAll");
}

// get_transform and get_gameObject have no field behind them; they are worked out from m_Rigidbody
// and m_Collider when called.
ZELKOR_REGISTER_CLASS(OrvexEngine::Collision, "OrvexEngine", "Collision", "OrvexEngine")
{
    ZELKOR_FIELD(m_Impulse, Private);
    ZELKOR_FIELD(m_RelativeVelocity, Private);
    ZELKOR_FIELD(m_Rigidbody, Private);
    ZELKOR_FIELD(m_Collider, Private);
    ZELKOR_FIELD(m_Contacts, Private);
    ZELKOR_METHOD(get_impulse);
    ZELKOR_METHOD(get_relativeVelocity);
    ZELKOR_METHOD(get_rigidbody);
    ZELKOR_METHOD(get_collider);
    ZELKOR_METHOD(get_contacts);
    ZELKOR_METHOD(get_transform);
    ZELKOR_METHOD(get_gameObject);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;

bool Collider::get_enabled()
{
    // The receiver is the first parameter of the signature, which goes together with
    // kInstanceCall. The static Physics queries have no receiver and pass false instead.
    static InternalCall<bool(Collider*)> s_Call("OrvexEngine.Collider::get_enabled", kInstanceCall);
    return s_Call(this);
}

void Collider::set_enabled(bool value)
{
    static InternalCall<void(Collider*, bool)> s_Call("OrvexEngine.Collider::set_enabled", kInstanceCall);
    s_Call(this, value);
}

void Collider::set_isTrigger(bool value)
{
    static InternalCall<void(Collider*, bool)> s_Call("OrvexEngine.Collider::set_isTrigger", kInstanceCall);
    s_Call(this, value);
}

Vector3 BoxCollider::get_center()
{
    // The engine entry returns nothing and writes the vector through its reference parameter, so
    // the local must exist before the call and is read only after it.
    static InternalCall<void(BoxCollider*, Vector3&)> s_Call("OrvexEngine.BoxCollider::INTERNAL_get_center",
                                                             kInstanceCall);
    Vector3 value;
    s_Call(this, value);
    return value;
}

void BoxCollider::set_center(const Vector3& value)
{
    static InternalCall<void(BoxCollider*, Vector3&)> s_Call("OrvexEngine.BoxCollider::INTERNAL_set_center",
                                                             kInstanceCall);
    // The call signature takes a non-const Vector3& while the setter receives a const one; ByRef
    // bridges the two.
    s_Call(this, detail::ByRef(value));
}

Vector3 BoxCollider::get_size()
{
    static InternalCall<void(BoxCollider*, Vector3&)> s_Call("OrvexEngine.BoxCollider::INTERNAL_get_size",
                                                             kInstanceCall);
    Vector3 value;
    s_Call(this, value);
    return value;
}

void BoxCollider::set_size(const Vector3& value)
{
    static InternalCall<void(BoxCollider*, Vector3&)> s_Call("OrvexEngine.BoxCollider::INTERNAL_set_size",
                                                             kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

Vector3 SphereCollider::get_center()
{
    // Same pattern as the box getters: the result arrives through the reference, not as a return
    // value.
    static InternalCall<void(SphereCollider*, Vector3&)> s_Call("OrvexEngine.SphereCollider::INTERNAL_get_center",
                                                                kInstanceCall);
    Vector3 value;
    s_Call(this, value);
    return value;
}

void SphereCollider::set_center(const Vector3& value)
{
    static InternalCall<void(SphereCollider*, Vector3&)> s_Call("OrvexEngine.SphereCollider::INTERNAL_set_center",
                                                                kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

float SphereCollider::get_radius()
{
    // A single float is returned directly, so no local and no INTERNAL_ entry point are needed
    // here.
    static InternalCall<float(SphereCollider*)> s_Call("OrvexEngine.SphereCollider::get_radius", kInstanceCall);
    return s_Call(this);
}

void Rigidbody::set_useGravity(bool value)
{
    static InternalCall<void(Rigidbody*, bool)> s_Call("OrvexEngine.Rigidbody::set_useGravity", kInstanceCall);
    s_Call(this, value);
}

void Rigidbody::set_isKinematic(bool value)
{
    static InternalCall<void(Rigidbody*, bool)> s_Call("OrvexEngine.Rigidbody::set_isKinematic", kInstanceCall);
    s_Call(this, value);
}

void Rigidbody::set_detectCollisions(bool value)
{
    static InternalCall<void(Rigidbody*, bool)> s_Call("OrvexEngine.Rigidbody::set_detectCollisions", kInstanceCall);
    s_Call(this, value);
}

// All Raycast overloads end here. Origin and direction are by-value parameters, so the engine's
// non-const references bind to local copies and the caller's vectors stay out of reach. hitInfo is
// the caller's own record and is passed straight through.
bool Physics::Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                               int32_t layerMask, QueryTriggerInteraction queryTriggerInteraction)
{
    static InternalCall<bool(Vector3&, Vector3&, RaycastHit&, float, int32_t, QueryTriggerInteraction)> s_Call(
        "OrvexEngine.Physics::INTERNAL_CALL_Internal_Raycast", false);
    // The arguments must keep the order of the signature above; origin and direction have the same
    // type, so swapping them would still compile.
    return s_Call(origin, direction, hitInfo, maxDistance, layerMask, queryTriggerInteraction);
}

System::Array<RaycastHit>* Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int32_t layerMask,
                                               QueryTriggerInteraction queryTriggerInteraction)
{
    static InternalCall<System::Array<RaycastHit>*(Vector3&, Vector3&, float, int32_t, QueryTriggerInteraction)> s_Call(
        "OrvexEngine.Physics::INTERNAL_CALL_RaycastAll", false);
    // The engine's array is handed on as it comes, with no check here for null or for an empty
    // result.
    return s_Call(origin, direction, maxDistance, layerMask, queryTriggerInteraction);
}

// Prefers the body because one body can own several colliders. If m_Collider sits on a child of
// the body's object, the answer is the body's transform, not the child's.
Transform* Collision::get_transform()
{
    // EngineRef tests whether the object is still alive, not just whether the pointer is set, so a
    // destroyed body falls through to the collider.
    if (zelkor::EngineRef<Rigidbody>(m_Rigidbody))
        return m_Rigidbody->get_transform();
    if (zelkor::EngineRef<Collider>(m_Collider))
        return m_Collider->get_transform();
    // Reached when neither the body nor the collider is alive, so callers have to expect null.
    return nullptr;
}

// Uses the same order as get_transform, so both getters describe the same object. For a wall with
// a collider and no body, m_Rigidbody fails the test and the wall's own object is returned.
GameObject* Collision::get_gameObject()
{
    if (zelkor::EngineRef<Rigidbody>(m_Rigidbody))
        return m_Rigidbody->get_gameObject();
    if (zelkor::EngineRef<Collider>(m_Collider))
        return m_Collider->get_gameObject();
    return nullptr;
}

} // namespace OrvexEngine
