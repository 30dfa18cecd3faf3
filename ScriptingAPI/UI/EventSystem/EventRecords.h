#pragma once
// The records handed to canvas UI event receivers, and the raycast hit
// record raycasters produce. Input modules own and reuse them: a receiver
// reads them during its call and may mark the event used.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class EventSystem;
class InputModuleBase;
class RaycasterBase;
class Camera;

enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

// A button's change within one frame.
enum class FramePressState : int32_t
{
    Pressed = 0,
    Released = 1,
    PressedAndReleased = 2,
    Unchanged = 3,
};

enum class PointerButton : int32_t
{
    Left = 0,
    Right = 1,
    Middle = 2,
};

// One hit under a pointer; copied by value.
struct UIRaycastHit
{
    zelkor::EngineRef<GameObject> hitObject;
    zelkor::EngineRef<RaycasterBase> raycaster;
    float distance;
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 hitScreenPosition;

    GameObject* get_gameObject() const { return hitObject.Get(); }
    void set_gameObject(GameObject* value) { hitObject = value; }
    // Both the raycaster and the hit object are live engine objects.
    bool IsValidHit() const;
    // Everything zero or null; the normal points up.
    void ClearHit();
    // "" for an invalid hit.
    System::String* DescribeState() const;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::MoveDirection);
ZELKOR_ENUM(OrvexEngine::FramePressState);
ZELKOR_ENUM(OrvexEngine::PointerButton);
ZELKOR_VALUE_TYPE(OrvexEngine::UIRaycastHit);

namespace OrvexEngine
{

class EventRecord : public System::Object
{
    ZELKOR_CLASS(EventRecord, System::Object)

    void Ctor(EventSystem* owner);

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() const { return m_Used; }
    EventSystem* get_owner() const { return m_Owner; }

    // The owner's active input module.
    InputModuleBase* get_currentInputModule();
    GameObject* get_selectedObject();
    // Selection through the owner, with this record.
    void set_selectedObject(GameObject* value);

protected:
    EventSystem* m_Owner;
    bool m_Used;
};

class AxisEventRecord : public EventRecord
{
    ZELKOR_CLASS(AxisEventRecord, EventRecord)

    void Ctor(EventSystem* owner);

    Vector2 get_moveVector() const { return moveVector; }
    void set_moveVector(Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() const { return moveDirection; }
    void set_moveDir(MoveDirection value) { moveDirection = value; }

    Vector2 moveVector;
    MoveDirection moveDirection;
};

class PointerEventRecord : public EventRecord
{
    ZELKOR_CLASS(PointerEventRecord, EventRecord)

    void Ctor(EventSystem* owner);

    GameObject* get_pressTarget() const { return m_PressTarget.Get(); }
    // Keeps the old target as lastPressTarget, unless the value is the same.
    void set_pressTarget(GameObject* value);

    bool IsPointerMoving() const { return frameDelta.get_sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    // The event camera of the current (press) hit's raycaster, or null.
    Camera* get_enterEventCamera();
    Camera* get_pressEventCamera();

    System::String* DescribeState();
    System::String* ToString() override { return DescribeState(); }

private:
    zelkor::EngineRef<GameObject> m_PressTarget;

public:
    System::Collections::Generic::List<zelkor::EngineRef<GameObject>>* hoverChain;
    zelkor::EngineRef<GameObject> enterTarget;
    zelkor::EngineRef<GameObject> lastPressTarget;
    zelkor::EngineRef<GameObject> rawPressTarget;
    zelkor::EngineRef<GameObject> dragTarget;
    UIRaycastHit pointerCurrentRaycast;
    UIRaycastHit pointerPressRaycast;
    bool clickEligible;
    int32_t pointerKey;
    Vector2 screenPosition;
    Vector2 frameDelta;
    Vector2 pressPosition;
    Vector3 worldPosition; // obsolete: use the raycast's
    Vector3 worldNormal;   // obsolete: use the raycast's
    float clickTime;
    int32_t clickCount;
    Vector2 scrollDelta;
    bool applyDragThreshold;
    bool isDragging;
    PointerButton button;
};

// Labels of the record descriptions; any text will do.
struct EventRecordLabels
{
    static constexpr const char* kPosition = "Position: ";
    static constexpr const char* kDelta = "delta: ";
    static constexpr const char* kClickEligible = "eligibleForClick: ";
    static constexpr const char* kEnter = "pointerEnter: ";
    static constexpr const char* kPress = "pointerPress: ";
    static constexpr const char* kLastPress = "lastPointerPress: ";
    static constexpr const char* kDrag = "pointerDrag: ";
    static constexpr const char* kUseThreshold = "Use Drag Threshold: ";
    static constexpr const char* kCurrentRaycast = "Current Raycast:";
    static constexpr const char* kPressRaycast = "Press Raycast:";
};

} // namespace OrvexEngine
