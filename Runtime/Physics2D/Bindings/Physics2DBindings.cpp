/*
 * Turns script calls into 2D physics queries and collider edits, and turns native results back
 * into script objects. The query functions screen their input, ask Physics2DQueries, and replace
 * native collider pointers with script objects, through HitArray or ColliderArray where a list is
 * returned. The property functions resolve the script object to its native collider and forward to
 * it. CreateCollision2D fills a script object from a contact record, writing through field offsets
 * it keeps in statics. RegisterPhysics2DBindings ties the script method names to these functions
 * and has to run before scripts call them.
 */
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cmath>
#include <cstring>

namespace
{
// Gives null when there is no scripting manager as well as when the lookup yields null, so
// HitArray and CreateCollision2D both test the result before they allocate.
ScriptingClassPtr CommonEngineClass(const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager ? manager->CommonClass("OrvexEngine", name) : nullptr;
}

// Copies raw bytes because the slot is declared as a native Collider2D pointer in RaycastHit2D.
// Afterwards the field holds a script reference and must not be dereferenced as a collider on the
// native side.
void StoreScriptReference(void* slot, ScriptingObjectPtr object)
{
    std::memcpy(slot, &object, sizeof object);
}

// Minus one marks a field the class does not have; CreateCollision2D tests for negative offsets
// before it writes through them.
int32_t FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ZelkorField* field = zelkor_class_get_field_from_name(klass, name);
    return field ? zelkor_field_get_offset(field) : -1;
}

bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Box2D asserts on a zero or non-finite ray: such a ray, or a NaN distance,
// finds nothing and never reaches it.
bool UsableRay(const Vector2f& origin, const Vector2f& direction, float distance)
{
    // An infinite distance passes, because only NaN is excluded. Length is not tested either: a
    // direction of (0, 0) fails, while (0, 0.001) is accepted.
    return Finite(origin) && Finite(direction) && (direction.x != 0.0f || direction.y != 0.0f) && !std::isnan(distance);
}

// The hits with each collider as its script object.
ScriptingArrayPtr HitArray(const RaycastHit2D* hits, size_t count)
{
    ScriptingClassPtr klass = CommonEngineClass("RaycastHit2D");
    if (klass == nullptr)
        return nullptr;
    // A count of zero still allocates, so a query without hits gives the script an empty array;
    // null is left for a missing class.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, intptr_t(count));
    for (size_t i = 0; i < count; ++i)
    {
        auto* element =
            static_cast<RaycastHit2D*>(ScriptingArrayElementAddress(array, intptr_t(i), sizeof(RaycastHit2D)));
        // The whole hit is copied first and its collider slot overwritten second. In the reverse
        // order the copy would put the native pointer back into the script's array.
        std::memcpy(static_cast<void*>(element), &hits[i], sizeof(RaycastHit2D));
        StoreScriptReference(&element->collider, GetOrCreateScriptObjectOf(hits[i].collider));
    }
    return array;
}

// The element class is found by class ID through the manager, not by name as in HitArray. The
// elements are references and not structs, so they go in through ScriptingArraySetRef instead of a
// byte copy.
ScriptingArrayPtr ColliderArray(const Collider2D* const* colliders, size_t count)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager ? manager->ScriptClassForClassID(kClassIDCollider2D) : nullptr;
    if (klass == nullptr)
        return nullptr;
    ScriptingArrayPtr array = ScriptingArrayNew(klass, intptr_t(count));
    for (size_t i = 0; i < count; ++i)
        ScriptingArraySetRef(array, intptr_t(i), GetOrCreateScriptObjectOf(const_cast<Collider2D*>(colliders[i])));
    return array;
}

ScriptingObjectPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth,
                                                               float maxDepth)
{
    // A non-finite point is answered like a point over no collider: with null.
    if (!Finite(point))
        return nullptr;
    Collider2D* collider = Physics2DQueries::OverlapPoint(point, layerMask, minDepth, maxDepth);
    return collider ? GetOrCreateScriptObjectOf(collider) : nullptr;
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll(const Vector2f& point, int32_t layerMask,
                                                                 float minDepth, float maxDepth)
{
    // The list belongs to this call only; ColliderArray builds the script array from it before it
    // is released. It stays empty when the point is not finite.
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    if (Finite(point))
        Physics2DQueries::OverlapPointAll(point, layerMask, minDepth, maxDepth, found);
    return ColliderArray(found.data(), found.size());
}

void Collider2D_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, uint8_t value)
{
    // The script's boolean arrives as a byte, and a nonzero value counts as true. The resolved
    // collider is used at once, so this and the other property functions depend on
    // GetEngineObjectOrRaise not returning null.
    GetEngineObjectOrRaise<Collider2D>(self)->SetIsTrigger(value != 0);
}

void Collider2D_CUSTOM_INTERNAL_set_offset(ScriptingObjectPtr self, const Vector2f& value)
{
    GetEngineObjectOrRaise<Collider2D>(self)->SetOffset(value);
}

ScriptingObjectPtr Collider2D_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    // The body comes from the collider's fixtures, so a collider without fixtures, or one on a
    // static body, reports null.
    Rigidbody2D* body = GetEngineObjectOrRaise<Collider2D>(self)->GetAttachedRigidbody();
    return body ? GetOrCreateScriptObjectOf(body) : nullptr;
}

void BoxCollider2D_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector2f& value)
{
    GetEngineObjectOrRaise<BoxCollider2D>(self)->SetSize(value);
}
} // namespace

// Writes to hit only when something was found. On a miss or an unusable ray it keeps what the
// caller put there, so the caller has to initialise it.
void Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                                                     int32_t layerMask, float minDepth, float maxDepth,
                                                     RaycastHit2D& hit)
{
    if (!UsableRay(origin, direction, distance))
        return;
    // The query fills a local with room for one hit, and the caller's struct is touched only after
    // the result count has reached 1.
    RaycastHit2D found;
    if (Physics2DQueries::Raycast(origin, direction, distance, layerMask, minDepth, maxDepth, false, &found, 1) < 1)
        return;
    Collider2D* collider = found.collider;
    // The assignment brings the native pointer along, and the next statement replaces it with the
    // script reference; the two cannot be swapped.
    hit = found;
    StoreScriptReference(&hit.collider, GetOrCreateScriptObjectOf(collider));
}

ScriptingArrayPtr Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector2f& origin, const Vector2f& direction,
                                                            float distance, int32_t layerMask, float minDepth,
                                                            float maxDepth)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (UsableRay(origin, direction, distance))
        Physics2DQueries::RaycastAll(origin, direction, distance, layerMask, minDepth, maxDepth, false, hits);
    // Runs for an unusable ray too, with an empty list, so the script receives an array it can
    // loop over.
    return HitArray(hits.data(), hits.size());
}

// Builds the collision as one side of the contact sees it. The classes and field offsets are
// settled before the first allocation, and null is returned if either class or one of the five
// fields is missing.
ScriptingObjectPtr CreateCollision2D(const ContactRecord2D& record)
{
    ScriptingClassPtr klass = CommonEngineClass("Collision2D");
    ScriptingClassPtr contactClass = CommonEngineClass("ContactPoint2D");
    if (klass == nullptr || contactClass == nullptr)
        return nullptr;
    static ScriptingClassPtr s_Class = nullptr;
    static int32_t s_Rigidbody, s_Collider, s_Contacts, s_RelativeVelocity, s_Enabled;
    // The offsets hold for one class pointer and are looked up again when a different one appears.
    // A missing field leaves its offset at -1, so later calls with the same class return null
    // without searching again.
    if (s_Class != klass)
    {
        s_Rigidbody = FieldOffset(klass, "m_Rigidbody");
        s_Collider = FieldOffset(klass, "m_Collider");
        s_Contacts = FieldOffset(klass, "m_Contacts");
        s_RelativeVelocity = FieldOffset(klass, "m_RelativeVelocity");
        s_Enabled = FieldOffset(klass, "m_Enabled");
        s_Class = klass;
    }
    if (s_Rigidbody < 0 || s_Collider < 0 || s_Contacts < 0 || s_RelativeVelocity < 0 || s_Enabled < 0)
        return nullptr;

    // The receiver sees the other side: its body, its collider, and the
    // normal pointing away from it.
    const bool receiverIsA = record.receiverIsA;
    Rigidbody2D* otherBody = receiverIsA ? record.rigidbodyB : record.rigidbodyA;
    Collider2D* otherCollider = receiverIsA ? record.colliderB : record.colliderA;
    Collider2D* ownCollider = receiverIsA ? record.colliderA : record.colliderB;
    // Flips the recorded vectors for receiver A. A normal of (1, 0), pointing from A to B, becomes
    // (-1, 0) for A, and stays (1, 0) for B.
    const float sign = receiverIsA ? -1.0f : 1.0f;
    ScriptingObjectPtr otherScript = otherCollider ? GetOrCreateScriptObjectOf(otherCollider) : nullptr;
    ScriptingObjectPtr ownScript = ownCollider ? GetOrCreateScriptObjectOf(ownCollider) : nullptr;

    // A point is two vectors and the two colliders: the collider named is the
    // other side's, as the receiver reads it.
    struct Point2D
    {
        Vector2f point;
        Vector2f normal;
        ScriptingObjectPtr collider;
        ScriptingObjectPtr otherCollider;
    };
    // Keeps the count within 0 to 2 before it sizes the array and indexes the manifold points: -1
    // becomes 0 and 3 becomes 2.
    const int count = record.pointCount < 0 ? 0 : (record.pointCount > 2 ? 2 : record.pointCount);
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, count);
    for (int i = 0; i < count; ++i)
    {
        Point2D point;
        point.point = Vector2f(record.worldManifold.points[i].x, record.worldManifold.points[i].y);
        point.normal = Vector2f(sign * record.worldManifold.normal.x, sign * record.worldManifold.normal.y);
        point.collider = otherScript;
        point.otherCollider = ownScript;
        // The struct is copied as a block, so the order and sizes of the members of Point2D must
        // match the fields of the script's ContactPoint2D.
        std::memcpy(ScriptingArrayElementAddress(contacts, i, sizeof(Point2D)), &point, sizeof(Point2D));
    }

    ScriptingObjectPtr collision = ScriptingObjectNew(klass);
    // The offsets are applied to the start of the script object itself, so the pointer is taken
    // from the object and not from its first field.
    auto* bytes = reinterpret_cast<unsigned char*>(ToZelkor(collision));
    ScriptingObjectPtr bodyScript = otherBody ? GetOrCreateScriptObjectOf(otherBody) : nullptr;
    const Vector2f relative(sign * record.relativeVelocity.x, sign * record.relativeVelocity.y);
    const bool enabled = record.enabled;
    // The body reference may be null, as when the other collider has no rigidbody; the field is
    // written all the same.
    std::memcpy(bytes + s_Rigidbody, &bodyScript, sizeof(void*));
    std::memcpy(bytes + s_Collider, &otherScript, sizeof(void*));
    std::memcpy(bytes + s_Contacts, &contacts, sizeof(void*));
    std::memcpy(bytes + s_RelativeVelocity, &relative, sizeof(Vector2f));
    std::memcpy(bytes + s_Enabled, &enabled, sizeof(bool));
    return collision;
}

// Each string is the namespace, class and method as the scripts declare it, and the function's
// parameters must agree with that declaration. The functions that take vectors by reference are
// registered under INTERNAL_ names, the plain property accessors under their get_ or set_ names.
void RegisterPhysics2DBindings()
{
    RegisterInternalCall("OrvexEngine.Physics2D::INTERNAL_CALL_Internal_Raycast",
                         &Physics2D_CUSTOM_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("OrvexEngine.Physics2D::INTERNAL_CALL_RaycastAll", &Physics2D_CUSTOM_INTERNAL_CALL_RaycastAll);
    RegisterInternalCall("OrvexEngine.Physics2D::INTERNAL_CALL_OverlapPoint",
                         &Physics2D_CUSTOM_INTERNAL_CALL_OverlapPoint);
    RegisterInternalCall("OrvexEngine.Physics2D::INTERNAL_CALL_OverlapPointAll",
                         &Physics2D_CUSTOM_INTERNAL_CALL_OverlapPointAll);
    RegisterInternalCall("OrvexEngine.Collider2D::set_isTrigger", &Collider2D_Set_Custom_PropIsTrigger);
    RegisterInternalCall("OrvexEngine.Collider2D::INTERNAL_set_offset", &Collider2D_CUSTOM_INTERNAL_set_offset);
    RegisterInternalCall("OrvexEngine.Collider2D::get_attachedRigidbody", &Collider2D_Get_Custom_PropAttachedRigidbody);
    RegisterInternalCall("OrvexEngine.BoxCollider2D::INTERNAL_set_size", &BoxCollider2D_CUSTOM_INTERNAL_set_size);
}
