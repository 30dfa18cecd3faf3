/*
 * Feeds touches, or the left mouse button where touch is unavailable, into the shared pointer
 * press, move and drag handling. UpdatePerFrame samples the mouse position that ShouldActivate
 * compares, and ProcessInput picks one of the two sources. Both sources end in ProcessPress, which
 * works on one pointer record and pairs enter with press and exit with release.
 */
#include "ScriptingAPI/UI/EventSystem/TouchInputModule.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/EventSystem/StandaloneInputModule.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::TouchInputModule, "OrvexEngine", "TouchInputModule", "OrvexEngine")
{
    ZELKOR_FIELD(m_LastMousePosition, Private).NotSerialized();
    ZELKOR_FIELD(m_MousePosition, Private).NotSerialized();
    // Data saved under the older name given to FormerlySerializedAsAttribute still loads into this
    // field.
    ZELKOR_FIELD(m_ForceModuleActive, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_AllowActivationOnStandalone");
    ZELKOR_METHOD(get_forceModuleActive);
    ZELKOR_METHOD(set_forceModuleActive);
    ZELKOR_METHOD(UsesMouseAsTouch);
}

namespace OrvexEngine
{

void TouchInputModule::UpdatePerFrame()
{
    // The old position is kept before the new one is read; in the other order the two would be
    // equal and ShouldActivate would see no movement.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Vector2(Input::get_mousePosition());
}

bool TouchInputModule::UsesMouseAsTouch()
{
    return !Input::get_touchAvailable();
}

bool TouchInputModule::IsSupported()
{
    // Forcing makes the module count as supported without touch, in which case ProcessInput runs
    // on the mouse.
    return m_ForceModuleActive || Input::get_touchAvailable();
}

bool TouchInputModule::ShouldActivate()
{
    if (!PointerInputModuleBase::ShouldActivate())
        return false;
    // Tested after the base class, so forcing cannot override a refusal from there.
    if (m_ForceModuleActive)
        return true;
    if (UsesMouseAsTouch())
        return Input::GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t phase = Input::GetTouch(i).m_Phase;
        if (phase == 0 || phase == 1 || phase == 2) // began, moved, stationary
            return true;
    }
    return false;
}

void TouchInputModule::ProcessInput()
{
    if (UsesMouseAsTouch())
        SimulateTouch();
    else
        ProcessTouches();
}

void TouchInputModule::Deactivate()
{
    PointerInputModuleBase::Deactivate();
    ClearSelection();
}

void TouchInputModule::ProcessTouches()
{
    const int32_t count = Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        const Touch touch = Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        PointerEventRecord* record = TouchRecord(touch, pressed, released);
        ProcessPress(record, pressed, released);
        // A released touch skips move and drag, since ProcessPress has just sent its exit and
        // cleared its enter target. The record is removed last because ProcessPress still needs
        // it.
        if (!released)
        {
            ProcessPointerMove(record);
            ProcessPointerDrag(record);
        }
        else
        {
            RemovePointerRecord(record);
        }
    }
}

void TouchInputModule::SimulateTouch()
{
    MouseState* state = ReadMouse(0);
    ButtonFrameData* data = state->GetButtonSlot(PointerButton::Left)->eventData;
    PointerEventRecord* record = data->buttonData;
    // On the press frame the movement is zeroed, so travel from before the button went down does
    // not count towards the simulated touch.
    if (data->PressedThisFrame())
        record->frameDelta = Vector2();
    ProcessPress(record, data->PressedThisFrame(), data->ReleasedThisFrame());
    if (Input::GetMouseButton(0))
    {
        ProcessPointerMove(record);
        ProcessPointerDrag(record);
    }
}

// A touch that begins and ends within one frame has both flags set and runs both blocks, press
// first.
void TouchInputModule::ProcessPress(PointerEventRecord* record, bool pressed, bool released)
{
    GameObject* over = record->pointerCurrentRaycast.hitObject.Get();
    if (pressed)
    {
        ProcessPointerPress(*this, record, true);
        if (record->enterTarget != zelkor::EngineRef<GameObject>(over))
        {
            // The record still holds the previous target during this call; it is overwritten only
            // afterwards.
            UpdateEnterExit(record, over);
            record->enterTarget = over;
        }
        ProcessPointerPress(*this, record, false);
    }
    if (released)
    {
        ProcessPointerRelease(*this, record);
        EventDispatch::DeliverUpHierarchy(record->enterTarget.Get(), record, EventDispatch::HandlePointerExitEntry());
        // Cleared so that a later press over the same object differs from enterTarget and enters
        // it again.
        record->enterTarget = nullptr;
    }
}

System::String* TouchInputModule::ToString()
{
    auto* text = zelkor::New<System::Text::StringBuilder>();
    text->Append(UsesMouseAsTouch() ? ZSTR("Input: Mouse") : ZSTR("Input: Touch"))->Append(ZSTR("\n"));
    for (const auto& entry : *m_PointerData)
    {
        if (entry.Value == nullptr)
            continue;
        text->Append(ZSTR("Pointer: "))->Append(entry.Key)->Append(ZSTR("\n"));
        text->Append(entry.Value->DescribeState())->Append(ZSTR("\n"));
    }
    return text->ToString();
}

} // namespace OrvexEngine
