#pragma once
// The native record behind the script Event class, the collision report's
// conversion into what the script Collision holds, and the property-name ID
// of a script string.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstdint>

class Object;

struct Event
{
    int type = 11;
    Vector2f mousePosition{0, 0};
    Vector2f delta{0, 0};
    int button = 0;
    int modifiers = 0;
    float pressure = 0.0f;
    int clickCount = 0;
    std::uint16_t character = 0;
    std::int16_t keyCode = 0;
    char* commandName = nullptr; // owned, may be absent

    Event() = default;
    Event(const Event& other) { CopyFrom(other); }
    Event& operator=(const Event& other)
    {
        Assign(other);
        return *this;
    }
    ~Event();

    void CopyFrom(const Event& other);
    void Assign(const Event& other);
};

// One contact of a native collision report, as the physics module gives it.
struct NativeContact
{
    Object* colliders[2];
    Vector3f point;
    Vector3f normal;
};

struct NativeCollisionReport
{
    std::uint8_t side; // 0: delivered to the first object, 1: to the second
    Object* bodies[2];
    Object* colliders[2];
    Vector3f vector;
    Vector3f relativeVelocity;
    const NativeContact* contacts;
    int contactCount;
};

// The script ContactPoint value, 32 bytes.
struct ContactPoint
{
    Vector3f point;
    Vector3f normal;
    int thisColliderInstanceID;
    int otherColliderInstanceID;
};
static_assert(sizeof(ContactPoint) == 32);

// What the script Collision object holds, in field order; the bodies and
// colliders are their script objects.
struct CollisionValues
{
    Vector3f vector;
    Vector3f relativeVelocity;
    void* otherBody;
    void* otherCollider;
    dynamic_array<ContactPoint> contacts;
};

// The receiver's view of the report. The script objects come from
// GetOrCreateScriptObject (null for a null object).
void CollisionToScriptValues(const NativeCollisionReport& report, CollisionValues& out);

// -1 for a null script string (nothing registered); otherwise the
// FastPropertyName ID of its text.
int PropertyNameIDFromScriptString(const std::uint16_t* characters, int length);
