/*
 * Connects script calls to native physics objects and carries raycast hits and collision reports
 * back as script data. RegisterPhysicsBindings ties script method names to the functions above it.
 * Property calls turn the script object into its native component and forward one value. The
 * raycasts first pass their input through UnitDirection, then query, and then replace the native
 * collider pointer in a hit with a script reference, because RaycastHit uses the same field for
 * both. CreateScriptCollision goes a different way: it writes into a new script object at field
 * offsets that it looks up by name and keeps in statics.
 */
#include "Runtime/Physics/Bindings/PhysicsBindings.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cmath>
#include <cstring>

namespace
{
// The unit direction of a usable ray. A non-finite origin or direction, or a
// direction of length 1e-5 or less (NaN included), is none: it must never
// reach the kit.
bool UnitDirection(const Vector3f& origin, const Vector3f& direction, Vector3f& unit)
{
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z))
        return false;
    // Scaled first, so that very long finite directions do not overflow.
    const float largest = std::fmax(std::fabs(direction.x), std::fmax(std::fabs(direction.y), std::fabs(direction.z)));
    // A zero vector stops here, before the division by largest.
    if (!(largest > 0.0f))
        return false;
    const Vector3f scaled(direction.x / largest, direction.y / largest, direction.z / largest);
    const float scaledLength = std::sqrt(scaled.x * scaled.x + scaled.y * scaled.y + scaled.z * scaled.z);
    // scaledLength lies between 1 and about 1.73, so only the product with largest can overflow,
    // and infinity still passes the test. For (3e38, 3e38, 0) the scaled vector is (1, 1, 0), its
    // length 1.414, the product infinite, and the unit direction (0.707, 0.707, 0).
    if (!(scaledLength * largest > 1e-5f))
        return false;
    unit = Vector3f(scaled.x / scaledLength, scaled.y / scaledLength, scaled.z / scaledLength);
    return true;
}

// Null without a scripting manager, so callers must test the result before making objects or
// arrays of the class.
ScriptingClassPtr CommonEngineClass(const char* name)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager ? manager->CommonClass("OrvexEngine", name) : nullptr;
}

// Writes the reference as raw bytes, because the slot may be declared as a native pointer, as
// RaycastHit::collider is. The slot must have room for one pointer.
void StoreScriptReference(void* slot, ScriptingObjectPtr object)
{
    std::memcpy(slot, &object, sizeof object);
}

// -1 stands for a missing field; CreateScriptCollision tests for it before it writes anything.
int32_t FieldOffset(ScriptingClassPtr klass, const char* name)
{
    ZelkorField* field = zelkor_class_get_field_from_name(klass, name);
    return field ? zelkor_field_get_offset(field) : -1;
}

// Switches arrive as a byte and reach the engine as 0 or 1, whatever else the
// script side left in it.
void Rigidbody_Set_Custom_PropUseGravity(ScriptingObjectPtr self, uint8_t value)
{
    // The result is used without a null test, here and in the other property calls, so they depend
    // on GetEngineObjectOrRaise not returning null.
    GetEngineObjectOrRaise<Rigidbody>(self)->SetUseGravity(value != 0);
}

void Rigidbody_Set_Custom_PropIsKinematic(ScriptingObjectPtr self, uint8_t value)
{
    GetEngineObjectOrRaise<Rigidbody>(self)->SetIsKinematic(value != 0);
}

void Rigidbody_Set_Custom_PropDetectCollisions(ScriptingObjectPtr self, uint8_t value)
{
    GetEngineObjectOrRaise<Rigidbody>(self)->SetDetectCollisions(value != 0);
}

bool Collider_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Collider>(self)->GetEnabled();
}

void Collider_Set_Custom_PropEnabled(ScriptingObjectPtr self, uint8_t value)
{
    GetEngineObjectOrRaise<Collider>(self)->SetEnabled(value != 0);
}

void Collider_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, uint8_t value)
{
    GetEngineObjectOrRaise<Collider>(self)->SetIsTrigger(value != 0);
}

// Vectors travel through a reference parameter in both directions, while single floats and bools
// are returned or passed by value.
void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f& value)
{
    value = GetEngineObjectOrRaise<BoxCollider>(self)->GetCenter();
}

void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f& value)
{
    GetEngineObjectOrRaise<BoxCollider>(self)->SetCenter(value);
}

void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f& value)
{
    value = GetEngineObjectOrRaise<BoxCollider>(self)->GetSize();
}

void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f& value)
{
    GetEngineObjectOrRaise<BoxCollider>(self)->SetSize(value);
}

void SphereCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f& value)
{
    value = GetEngineObjectOrRaise<SphereCollider>(self)->GetCenter();
}

void SphereCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f& value)
{
    GetEngineObjectOrRaise<SphereCollider>(self)->SetCenter(value);
}

float SphereCollider_Get_Custom_PropRadius(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<SphereCollider>(self)->GetRadius();
}
} // namespace

// True on a hit. On a miss or an unusable ray only hit.collider is written, as null; the other
// fields keep what the caller had in them.
bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit,
                                                   float maxDistance, int32_t layerMask,
                                                   int32_t queryTriggerInteraction)
{
    hit.collider = nullptr;
    Vector3f unit;
    // A NaN distance counts as a miss, while an infinite one goes on to the query.
    if (!UnitDirection(origin, direction, unit) || std::isnan(maxDistance))
        return false;
    RaycastHit found;
    if (!PhysicsRaycast(origin, unit, maxDistance, found, uint32_t(layerMask), queryTriggerInteraction))
        return false;
    // The native pointer is kept aside because the slot in hit is about to be overwritten with the
    // script reference made from it.
    Collider* collider = found.collider;
    hit = found;
    StoreScriptReference(&hit.collider, GetOrCreateScriptObjectOf(collider));
    return true;
}

// Returns null only when the RaycastHit class can't be found. An unusable ray and a ray that hits
// nothing both give an empty array, so a script can loop over the result.
ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f& origin, const Vector3f& direction,
                                                          float maxDistance, int32_t layerMask,
                                                          int32_t queryTriggerInteraction)
{
    ScriptingClassPtr klass = CommonEngineClass("RaycastHit");
    if (klass == nullptr)
        return nullptr;
    Vector3f unit;
    if (!UnitDirection(origin, direction, unit) || std::isnan(maxDistance))
        return ScriptingArrayNew(klass, 0);
    const std::vector<RaycastHit> hits =
        PhysicsRaycastAll(origin, unit, maxDistance, uint32_t(layerMask), queryTriggerInteraction);
    // The hits are copied as one block, which requires the script struct to have the same size and
    // layout as the native RaycastHit.
    ScriptingArrayPtr array = ScriptingArrayNew(klass, intptr_t(hits.size()));
    if (!hits.empty())
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(RaycastHit)), hits.data(),
                    hits.size() * sizeof(RaycastHit));
    for (size_t i = 0; i < hits.size(); ++i)
    {
        // After the block copy each element still holds a native Collider pointer. The loop reads
        // that pointer from hits, not from the array, and puts the script reference in its place.
        auto* element = static_cast<RaycastHit*>(ScriptingArrayElementAddress(array, intptr_t(i), sizeof(RaycastHit)));
        StoreScriptReference(&element->collider, GetOrCreateScriptObjectOf(hits[i].collider));
    }
    return array;
}

// Gives null when either class or one of the five fields is missing; otherwise a new object filled
// from the report.
ScriptingObjectPtr CreateScriptCollision(const NativeCollisionReport& report)
{
    ScriptingClassPtr klass = CommonEngineClass("Collision");
    ScriptingClassPtr contactClass = CommonEngineClass("ContactPoint");
    if (klass == nullptr || contactClass == nullptr)
        return nullptr;
    // The field offsets, looked up once per class the table hands out.
    static ScriptingClassPtr s_Class = nullptr;
    static int32_t s_Impulse, s_RelativeVelocity, s_Rigidbody, s_Collider, s_Contacts;
    // The offsets belong to one class pointer and are looked up again when it changes. A failed
    // lookup is kept too: the same class then gives null on later calls without another search.
    if (s_Class != klass)
    {
        s_Impulse = FieldOffset(klass, "m_Impulse");
        s_RelativeVelocity = FieldOffset(klass, "m_RelativeVelocity");
        s_Rigidbody = FieldOffset(klass, "m_Rigidbody");
        s_Collider = FieldOffset(klass, "m_Collider");
        s_Contacts = FieldOffset(klass, "m_Contacts");
        s_Class = klass;
    }
    if (s_Impulse < 0 || s_RelativeVelocity < 0 || s_Rigidbody < 0 || s_Collider < 0 || s_Contacts < 0)
        return nullptr;
    CollisionValues values;
    CollisionToScriptValues(report, values);
    // The contact array is made and filled before the collision object, whose m_Contacts field
    // then receives the finished array.
    ScriptingArrayPtr contacts = ScriptingArrayNew(contactClass, intptr_t(values.contacts.size()));
    if (!values.contacts.empty())
        std::memcpy(ScriptingArrayElementAddress(contacts, 0, sizeof(ContactPoint)), values.contacts.data(),
                    values.contacts.size() * sizeof(ContactPoint));
    ScriptingObjectPtr collision = ScriptingObjectNew(klass);
    // The offsets count from the start of the script object, so they are added to its raw address.
    // Memcpy writes the fields without a native struct that mirrors the class.
    auto* bytes = reinterpret_cast<unsigned char*>(ToZelkor(collision));
    std::memcpy(bytes + s_Impulse, &values.vector, sizeof(Vector3f));
    std::memcpy(bytes + s_RelativeVelocity, &values.relativeVelocity, sizeof(Vector3f));
    std::memcpy(bytes + s_Rigidbody, &values.otherBody, sizeof(void*));
    std::memcpy(bytes + s_Collider, &values.otherCollider, sizeof(void*));
    std::memcpy(bytes + s_Contacts, &contacts, sizeof(void*));
    return collision;
}

// The string is what links a script method to its function here, so it must match the script
// declaration exactly, and the parameter list must match as well. A new binding needs its own line
// in this list.
void RegisterPhysicsBindings()
{
    RegisterInternalCall("OrvexEngine.Physics::INTERNAL_CALL_RaycastAll", &Physics_CUSTOM_INTERNAL_CALL_RaycastAll);
    RegisterInternalCall("OrvexEngine.Physics::INTERNAL_CALL_Internal_Raycast",
                         &Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast);
    RegisterInternalCall("OrvexEngine.Rigidbody::set_useGravity", &Rigidbody_Set_Custom_PropUseGravity);
    RegisterInternalCall("OrvexEngine.Rigidbody::set_isKinematic", &Rigidbody_Set_Custom_PropIsKinematic);
    RegisterInternalCall("OrvexEngine.Rigidbody::set_detectCollisions", &Rigidbody_Set_Custom_PropDetectCollisions);
    RegisterInternalCall("OrvexEngine.Collider::get_enabled", &Collider_Get_Custom_PropEnabled);
    RegisterInternalCall("OrvexEngine.Collider::set_enabled", &Collider_Set_Custom_PropEnabled);
    RegisterInternalCall("OrvexEngine.Collider::set_isTrigger", &Collider_Set_Custom_PropIsTrigger);
    RegisterInternalCall("OrvexEngine.BoxCollider::INTERNAL_get_center", &BoxCollider_CUSTOM_INTERNAL_get_center);
    RegisterInternalCall("OrvexEngine.BoxCollider::INTERNAL_set_center", &BoxCollider_CUSTOM_INTERNAL_set_center);
    RegisterInternalCall("OrvexEngine.BoxCollider::INTERNAL_get_size", &BoxCollider_CUSTOM_INTERNAL_get_size);
    RegisterInternalCall("OrvexEngine.BoxCollider::INTERNAL_set_size", &BoxCollider_CUSTOM_INTERNAL_set_size);
    RegisterInternalCall("OrvexEngine.SphereCollider::INTERNAL_get_center", &SphereCollider_CUSTOM_INTERNAL_get_center);
    RegisterInternalCall("OrvexEngine.SphereCollider::INTERNAL_set_center", &SphereCollider_CUSTOM_INTERNAL_set_center);
    RegisterInternalCall("OrvexEngine.SphereCollider::get_radius", &SphereCollider_Get_Custom_PropRadius);
}
