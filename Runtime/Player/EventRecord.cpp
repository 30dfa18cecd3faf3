/*
 * Carries event and collision data between native records and the values scripts use. Events are
 * copied together with the command string they own, collision reports are turned to the view of
 * the receiving side, and UTF-16 property names become property indices. These three parts do not
 * depend on each other.
 */
#include "Runtime/Player/EventRecord.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

#include <cstring>
#include <string>

Event::~Event()
{
    delete[] commandName;
}

// Overwrites commandName without freeing it, so the target must not own a string yet; Assign frees
// the old one first. The text is duplicated because each event's destructor deletes its own.
void Event::CopyFrom(const Event& other)
{
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = nullptr;
    if (other.commandName != nullptr)
    {
        const std::size_t length = std::strlen(other.commandName);
        commandName = new char[length + 1];
        std::memcpy(commandName, other.commandName, length + 1);
    }
}

void Event::Assign(const Event& other)
{
    // Without this check, assigning an event to itself would free the string and then read it.
    if (this == &other)
        return;
    delete[] commandName;
    CopyFrom(other);
}

namespace
{
int InstanceIDOf(Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

void* ScriptObjectOf(Object* object)
{
    return object != nullptr ? static_cast<void*>(GetOrCreateScriptObject(object)) : nullptr;
}
} // namespace

void CollisionToScriptValues(const NativeCollisionReport& report, CollisionValues& out)
{
    // Side 1 receives entry 0 as the other party, negated contact normals and the relative
    // velocity as reported. Any other side receives entry 1, the normals as reported and the
    // negated velocity.
    const bool second = report.side == 1;
    const int other = second ? 0 : 1;
    out.vector = report.vector;
    out.relativeVelocity = second ? report.relativeVelocity : Vector3f(0, 0, 0) - report.relativeVelocity;
    out.otherBody = ScriptObjectOf(report.bodies[other]);
    out.otherCollider = ScriptObjectOf(report.colliders[other]);
    // A null array or a negative count yields an empty contact list.
    const int count = report.contacts != nullptr && report.contactCount > 0 ? report.contactCount : 0;
    out.contacts.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const NativeContact& contact = report.contacts[i];
        ContactPoint& point = out.contacts[size_t(i)];
        point.point = contact.point;
        point.normal = second ? Vector3f(0, 0, 0) - contact.normal : contact.normal;
        point.thisColliderInstanceID = InstanceIDOf(contact.colliders[second ? 1 : 0]);
        point.otherColliderInstanceID = InstanceIDOf(contact.colliders[second ? 0 : 1]);
    }
}

int PropertyNameIDFromScriptString(const std::uint16_t* characters, int length)
{
    // Before the table exists a name would be queued with this frame's
    // addresses; script code never runs that early.
    if (characters == nullptr || !FastPropertyNamesExist())
        return -1;
    // UTF-16 to UTF-8; lone surrogates become U+FFFD.
    std::string text;
    text.reserve(size_t(length > 0 ? length : 0));
    for (int i = 0; i < length; ++i)
    {
        std::uint32_t c = characters[i];
        // A high surrogate followed by a low one forms a single character: D83D DE00 gives 0x10000
        // + 0xF400 + 0x200 = 0x1F600, and the increment skips the second half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && characters[i + 1] >= 0xDC00 && characters[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (characters[++i] - 0xDC00);
        else if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        // The value's size decides between one and four bytes; U+00E9, for instance, takes two, C3
        // A9.
        if (c < 0x80)
            text += char(c);
        else if (c < 0x800)
            text += char(0xC0 | (c >> 6)), text += char(0x80 | (c & 0x3F));
        else if (c < 0x10000)
            text += char(0xE0 | (c >> 12)), text += char(0x80 | ((c >> 6) & 0x3F)), text += char(0x80 | (c & 0x3F));
        else
            text += char(0xF0 | (c >> 18)), text += char(0x80 | ((c >> 12) & 0x3F)),
                text += char(0x80 | ((c >> 6) & 0x3F)), text += char(0x80 | (c & 0x3F));
    }
    FastPropertyName name;
    name.Init(text.c_str());
    return name.index;
}
