/*
 * Binds the 2D physics script types to the engine and derives a hit's body and transform from its
 * collider. Each Physics2D query body starts with EnsureStatics, so the class's static constructor
 * is triggered before the engine call; the component accessors do not need this. A single ray
 * reaches the engine through Internal_Raycast, which fills a record owned by the caller.
 * RaycastAll and the point queries call the engine directly and pass an unbounded depth range.
 */
#include "ScriptingAPI/Physics/Physics2D.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/ValueSupport.h"

#include <cstddef>
#include <type_traits>

// The engine fills the hit record in place: same size, same offsets.
static_assert(std::is_standard_layout_v<OrvexEngine::RaycastHit2D> &&
              std::is_trivially_copyable_v<OrvexEngine::RaycastHit2D>);
// RaycastAll returns these records in an array, so the size fixes where each following element
// begins.
static_assert(sizeof(OrvexEngine::RaycastHit2D) == sizeof(::RaycastHit2D));
// m_Centroid is the first member and has no check in this list; the checks start with the second
// field.
static_assert(offsetof(OrvexEngine::RaycastHit2D, m_Point) == offsetof(::RaycastHit2D, point));
static_assert(offsetof(OrvexEngine::RaycastHit2D, m_Normal) == offsetof(::RaycastHit2D, normal));
static_assert(offsetof(OrvexEngine::RaycastHit2D, m_Distance) == offsetof(::RaycastHit2D, distance));
static_assert(offsetof(OrvexEngine::RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction));
static_assert(offsetof(OrvexEngine::RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider));
// Two vectors and two references at the 64-bit layout.
static_assert(sizeof(OrvexEngine::ContactPoint2D) == 32 && offsetof(OrvexEngine::ContactPoint2D, m_Collider) == 16);

// m_Centroid and m_Distance are registered as fields without a getter.
ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::RaycastHit2D, "OrvexEngine", "RaycastHit2D", "OrvexEngine")
{
    ZELKOR_FIELD(m_Centroid, Private);
    ZELKOR_FIELD(m_Point, Private);
    ZELKOR_FIELD(m_Normal, Private);
    ZELKOR_FIELD(m_Distance, Private);
    ZELKOR_FIELD(m_Fraction, Private);
    ZELKOR_FIELD(m_Collider, Private);
    ZELKOR_METHOD(get_point);
    ZELKOR_METHOD(get_normal);
    ZELKOR_METHOD(get_fraction);
    ZELKOR_METHOD(get_collider);
    // This getter and get_transform have no field behind them; both work from m_Collider at the
    // time of the call.
    ZELKOR_METHOD(get_rigidbody);
    ZELKOR_METHOD(get_transform);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::ContactPoint2D, "OrvexEngine", "ContactPoint2D", "OrvexEngine")
{
    ZELKOR_FIELD(m_Point, Private);
    ZELKOR_FIELD(m_Normal, Private);
    ZELKOR_FIELD(m_Collider, Private);
    ZELKOR_FIELD(m_OtherCollider, Private);
    ZELKOR_METHOD(get_point);
    ZELKOR_METHOD(get_normal);
    ZELKOR_METHOD(get_collider);
    ZELKOR_METHOD(get_otherCollider);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Collider2D, "OrvexEngine", "Collider2D", "OrvexEngine")
{
    ZELKOR_METHOD(set_isTrigger);
    ZELKOR_METHOD(set_offset);
    ZELKOR_METHOD(get_attachedRigidbody);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::BoxCollider2D, "OrvexEngine", "BoxCollider2D", "OrvexEngine")
{
    ZELKOR_METHOD(set_size);
}

// The empty body still registers the class, which Collider2D and RaycastHit2D hand out as a return
// type.
ZELKOR_REGISTER_CLASS(OrvexEngine::Rigidbody2D, "OrvexEngine", "Rigidbody2D", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Physics2D, "OrvexEngine", "Physics2D", "OrvexEngine")
{
    // Ties Cctor to the runtime's class initialisation, which EnsureStatics sets off.
    b.StaticConstructor<&OrvexEngine::Physics2D::Cctor>();
    ZELKOR_STATIC_FIELD(m_LastDisabledRigidbody2D, Private);
    // Raycast is overloaded, so the cast selects the four-argument form, which supplies the
    // infinite depth range itself.
    b.Method<static_cast<OrvexEngine::RaycastHit2D (*)(OrvexEngine::Vector2, OrvexEngine::Vector2, float, int32_t)>(
        &OrvexEngine::Physics2D::Raycast)>("Raycast");
    ZELKOR_METHOD(RaycastAll);
    ZELKOR_METHOD(OverlapPoint);
    ZELKOR_METHOD(OverlapPointAll);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Collision2D, "OrvexEngine", "Collision2D", "OrvexEngine")
{
    ZELKOR_FIELD(m_Rigidbody, Private);
    ZELKOR_FIELD(m_Collider, Private);
    ZELKOR_FIELD(m_Contacts, Private);
    ZELKOR_FIELD(m_RelativeVelocity, Private);
    ZELKOR_FIELD(m_Enabled, Private);
    ZELKOR_METHOD(get_rigidbody);
    ZELKOR_METHOD(get_collider);
    ZELKOR_METHOD(get_contacts);
    ZELKOR_METHOD(get_relativeVelocity);
    ZELKOR_METHOD(get_enabled);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;

// Stays null until Cctor has run.
System::Collections::Generic::List<Rigidbody2D*>* Physics2D::m_LastDisabledRigidbody2D = nullptr;

void Physics2D::Cctor()
{
    m_LastDisabledRigidbody2D = System::Collections::Generic::List<Rigidbody2D*>::New();
}

namespace
{
// The class handle is looked up once, but the initialisation request is made on every call. One
// Raycast makes it twice, here and again in Internal_Raycast, so repeats must do no harm.
void EnsureStatics()
{
    static ZelkorClass* const s_Class = zelkor::ClassOf<Physics2D>();
    zelkor_runtime_class_init(s_Class);
}
} // namespace

void Collider2D::set_isTrigger(bool value)
{
    static InternalCall<void(Collider2D*, bool)> s_Call("OrvexEngine.Collider2D::set_isTrigger", kInstanceCall);
    s_Call(this, value);
}

void Collider2D::set_offset(const Vector2& value)
{
    static InternalCall<void(Collider2D*, Vector2&)> s_Call("OrvexEngine.Collider2D::INTERNAL_set_offset",
                                                            kInstanceCall);
    // ByRef bridges the const parameter and the non-const Vector2& in the call signature.
    s_Call(this, detail::ByRef(value));
}

Rigidbody2D* Collider2D::get_attachedRigidbody()
{
    static InternalCall<Rigidbody2D*(Collider2D*)> s_Call("OrvexEngine.Collider2D::get_attachedRigidbody",
                                                          kInstanceCall);
    // The result is passed on unchecked, so users of it, such as RaycastHit2D::get_transform, test
    // it themselves.
    return s_Call(this);
}

void BoxCollider2D::set_size(const Vector2& value)
{
    static InternalCall<void(BoxCollider2D*, Vector2&)> s_Call("OrvexEngine.BoxCollider2D::INTERNAL_set_size",
                                                               kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

Rigidbody2D* RaycastHit2D::get_rigidbody() const
{
    // The collider is tested before the member call, so a hit with no collider or a destroyed one
    // gives null instead of reaching the engine.
    return zelkor::EngineRef<Collider2D>(m_Collider) ? m_Collider->get_attachedRigidbody() : nullptr;
}

// Three outcomes: null without a live collider, the body's transform if a live body is attached,
// otherwise the collider's own. For a collider on a child of its body's object, the result is the
// body's transform.
Transform* RaycastHit2D::get_transform() const
{
    if (!zelkor::EngineRef<Collider2D>(m_Collider))
        return nullptr;
    // Fetched once and kept, so the object that is tested is the same one that is used.
    Rigidbody2D* body = m_Collider->get_attachedRigidbody();
    if (zelkor::EngineRef<Rigidbody2D>(body))
        return body->get_transform();
    return m_Collider->get_transform();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                float maxDepth)
{
    EnsureStatics();
    // Value-initialised so that a ray the engine writes nothing for still gives a defined record:
    // zero numbers and a null collider, from which get_rigidbody and get_transform both answer
    // null.
    RaycastHit2D hit{};
    Internal_Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, hit);
    return hit;
}

void Physics2D::Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                 float maxDepth, RaycastHit2D& raycastHit)
{
    // Repeated here because this method is public and can be called without going through Raycast.
    EnsureStatics();
    static InternalCall<void(Vector2&, Vector2&, float, int32_t, float, float, RaycastHit2D&)> s_Call(
        "OrvexEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", false);
    // The vectors are by-value parameters, so the engine's references bind to local copies, while
    // raycastHit refers to the caller's record.
    s_Call(origin, direction, distance, layerMask, minDepth, maxDepth, raycastHit);
}

System::Array<RaycastHit2D>* Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask)
{
    EnsureStatics();
    static InternalCall<System::Array<RaycastHit2D>*(Vector2&, Vector2&, float, int32_t, float, float)> s_Call(
        "OrvexEngine.Physics2D::INTERNAL_CALL_RaycastAll", false);
    // The infinities leave depth unrestricted: -50 and 1000 both lie inside the range. This method
    // has no overload that narrows it.
    return s_Call(origin, direction, distance, layerMask, kMinusInfinity, kPlusInfinity);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int32_t layerMask)
{
    EnsureStatics();
    static InternalCall<Collider2D*(Vector2&, int32_t, float, float)> s_Call(
        "OrvexEngine.Physics2D::INTERNAL_CALL_OverlapPoint", false);
    // The two floats are minimum and then maximum depth. They share a type, so swapping them would
    // compile and give a reversed range.
    return s_Call(point, layerMask, kMinusInfinity, kPlusInfinity);
}

System::Array<Collider2D*>* Physics2D::OverlapPointAll(Vector2 point, int32_t layerMask)
{
    EnsureStatics();
    // Same arguments as OverlapPoint; only the entry name and the array return type differ.
    static InternalCall<System::Array<Collider2D*>*(Vector2&, int32_t, float, float)> s_Call(
        "OrvexEngine.Physics2D::INTERNAL_CALL_OverlapPointAll", false);
    return s_Call(point, layerMask, kMinusInfinity, kPlusInfinity);
}

} // namespace OrvexEngine
