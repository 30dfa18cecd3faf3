#pragma once
// The input modules' contract with the event system and what every module
// shares: cached records, the enter/exit walk, move quantisation; and for
// pointer-driven modules the pointer table, the mouse's button states, the
// per-touch record update and the drag rules.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/UI/EventSystem/EventDispatch.h"
#include "ScriptingAPI/UI/EventSystem/Raycasters.h"

namespace OrvexEngine
{
class EventSystem;

class InputModuleBase : public UIComponentBase
{
    ZELKOR_CLASS(InputModuleBase, UIComponentBase)

    void Ctor();

    virtual void ProcessInput() = 0;
    virtual AxisEventRecord* MakeAxisRecord(float x, float y, float deadZone);
    virtual EventRecord* MakeBaseRecord();
    virtual bool IsPointerOverObject(int32_t pointerKey);
    // Enabled and the object active.
    virtual bool ShouldActivate();
    virtual void Deactivate() {}
    virtual void Activate() {}
    virtual void UpdatePerFrame() {}
    virtual bool IsSupported() { return true; }

    void OnEnable() override;
    void OnDisable() override;

    // The first hit on a live object; all zero without one.
    static UIRaycastHit FirstValidHit(UIRaycastHitList* hits);
    static MoveDirection DetermineMove(float x, float y) { return DetermineMove(x, y, 0.6f); }
    static MoveDirection DetermineMove(float x, float y, float deadZone);
    // The nearest object both are in (or are), or null.
    static GameObject* CommonAncestor(GameObject* a, GameObject* b);
    // Exit to what the pointer left, enter to what it came over; shared
    // ancestors hear neither.
    void UpdateEnterExit(PointerEventRecord* record, GameObject* newTarget);

    EventSystem* get_eventSystem() const { return m_EventSystem; }

protected:
    UIRaycastHitList* m_RaycastResultCache;
    AxisEventRecord* m_AxisRecord;
    EventSystem* m_EventSystem;
    EventRecord* m_BaseRecord;
};

class PointerInputModuleBase;

// A button's change this frame and its record.
class ButtonFrameData : public System::Object
{
    ZELKOR_CLASS(ButtonFrameData, System::Object)

    bool PressedThisFrame() const
    {
        return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
    }
    bool ReleasedThisFrame() const
    {
        return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
    }

    FramePressState buttonState;
    PointerEventRecord* buttonData;
};

class ButtonSlot : public System::Object
{
    ZELKOR_CLASS(ButtonSlot, System::Object)

    PointerButton button;
    ButtonFrameData* eventData;
};

class MouseState : public System::Object
{
    ZELKOR_CLASS(MouseState, System::Object)

    void Ctor();
    bool AnyPressesThisFrame();
    bool AnyReleasesThisFrame();
    ButtonSlot* GetButtonSlot(PointerButton button);
    void SetButtonState(PointerButton button, FramePressState state, PointerEventRecord* record);

    System::Collections::Generic::List<ButtonSlot*>* m_TrackedButtons;
};

class PointerInputModuleBase : public InputModuleBase
{
    ZELKOR_CLASS(PointerInputModuleBase, InputModuleBase)

    static constexpr int32_t kMouseLeftKey = -1;
    static constexpr int32_t kMouseRightKey = -2;
    static constexpr int32_t kMouseMiddleKey = -3;

    void Ctor();

    virtual MouseState* ReadMouse() { return ReadMouse(0); }
    virtual MouseState* ReadMouse(int32_t id);
    virtual void ProcessPointerMove(PointerEventRecord* record);
    virtual void ProcessPointerDrag(PointerEventRecord* record);
    bool IsPointerOverObject(int32_t pointerKey) override;
    System::String* ToString() override;

    // The record of the key; made (and created set) when absent and create.
    bool GetPointerRecord(int32_t key, PointerEventRecord*& record, bool create);
    void RemovePointerRecord(PointerEventRecord* record);
    PointerEventRecord* LastPointerRecord(int32_t key);
    static void CopyPointerState(PointerEventRecord* from, PointerEventRecord* to);
    static FramePressState MouseButtonState(int32_t button);
    static bool ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold, bool applyThreshold);
    // The touch's record, updated and raycast.
    PointerEventRecord* TouchRecord(const Touch& touch, bool& pressed, bool& released);
    void ClearSelection();
    void DeselectIfOther(GameObject* overObject, EventRecord* record);

protected:
    void RaycastInto(PointerEventRecord* record);

    System::Collections::Generic::Dictionary<int32_t, PointerEventRecord*>* m_PointerData;
    MouseState* m_MouseState;
};

} // namespace OrvexEngine
