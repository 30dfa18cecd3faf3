#include "ScriptingAPI/UI/EventSystem/StandaloneInputModule.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::StandaloneInputModule, "OrvexEngine", "StandaloneInputModule", "OrvexEngine")
{
    using OrvexEngine::SerializeField;
    ZELKOR_FIELD(m_PrevActionTime, Private).NotSerialized();
    ZELKOR_FIELD(m_LastMoveVector, Private).NotSerialized();
    ZELKOR_FIELD(m_ConsecutiveMoveCount, Private).NotSerialized();
    ZELKOR_FIELD(m_LastMousePosition, Private).NotSerialized();
    ZELKOR_FIELD(m_MousePosition, Private).NotSerialized();
    ZELKOR_FIELD(m_HorizontalAxis, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_VerticalAxis, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_SubmitButton, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_CancelButton, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_ActionsPerSecond, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_RepeatDelay, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(m_ForceModuleActive, Private)
        .Attribute<SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_AllowActivationOnMobileDevice");
    ZELKOR_METHOD(get_forceModuleActive);
    ZELKOR_METHOD(set_forceModuleActive);
}

namespace OrvexEngine
{
namespace
{
bool Down(System::String* button)
{
    return Input::GetButtonDown(button);
}
} // namespace

void StandaloneInputModule::Ctor()
{
    PointerInputModuleBase::Ctor();
    m_HorizontalAxis = System::String::New(kHorizontal);
    m_VerticalAxis = System::String::New(kVertical);
    m_SubmitButton = System::String::New(kSubmit);
    m_CancelButton = System::String::New(kCancel);
    m_ActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
}

void StandaloneInputModule::UpdatePerFrame()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = Vector2(Input::get_mousePosition());
}

bool StandaloneInputModule::IsSupported()
{
    return m_ForceModuleActive || Input::get_mousePresent();
}

bool StandaloneInputModule::ShouldActivate()
{
    if (!PointerInputModuleBase::ShouldActivate())
        return false;
    return m_ForceModuleActive || Down(m_SubmitButton) || Down(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f || Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::Activate()
{
    PointerInputModuleBase::Activate();
    m_MousePosition = Vector2(Input::get_mousePosition());
    m_LastMousePosition = m_MousePosition;
    EventSystem* system = zelkor::NotNull(m_EventSystem);
    GameObject* toSelect = system->get_currentSelectedGameObject();
    if (zelkor::EngineRef<GameObject>(toSelect) == nullptr)
        toSelect = system->get_firstSelectedGameObject();
    system->SetSelection(toSelect, MakeBaseRecord());
}

void StandaloneInputModule::Deactivate()
{
    PointerInputModuleBase::Deactivate();
    ClearSelection();
}

void StandaloneInputModule::ProcessInput()
{
    bool used = SendSelectedTick();
    if (zelkor::NotNull(m_EventSystem)->get_sendNavigationEvents())
    {
        if (!used)
            used = SendMove();
        if (!used)
            SendSubmitCancel();
    }
    ProcessMouse(0);
}

bool StandaloneInputModule::SendSelectedTick()
{
    GameObject* selected = m_EventSystem->get_currentSelectedGameObject();
    if (zelkor::EngineRef<GameObject>(selected) == nullptr)
        return false;
    EventRecord* record = MakeBaseRecord();
    EventDispatch::DeliverEvent(selected, record, EventDispatch::HandleSelectedTickEntry());
    return record->get_used();
}

Vector2 StandaloneInputModule::RawMoveVector()
{
    Vector2 move(Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis));
    if (Down(m_HorizontalAxis))
    {
        if (move.x < 0)
            move.x = -1.0f;
        if (move.x > 0)
            move.x = 1.0f;
    }
    if (Down(m_VerticalAxis))
    {
        if (move.y < 0)
            move.y = -1.0f;
        if (move.y > 0)
            move.y = 1.0f;
    }
    return move;
}

bool StandaloneInputModule::SendMove()
{
    const float now = Time::get_unscaledTime();
    const Vector2 move = RawMoveVector();
    if (Mathf::Approximately(move.x, 0.0f) && Mathf::Approximately(move.y, 0.0f))
    {
        m_ConsecutiveMoveCount = 0;
        return false;
    }
    bool allow = Down(m_HorizontalAxis) || Down(m_VerticalAxis);
    const bool similar = Vector2::Dot(move, m_LastMoveVector) > 0.0f;
    if (!allow)
    {
        if (similar && m_ConsecutiveMoveCount == 1)
            allow = now > m_PrevActionTime + m_RepeatDelay;
        else
            allow = now > m_PrevActionTime + 1.0f / m_ActionsPerSecond;
    }
    if (!allow)
        return false;
    AxisEventRecord* record = MakeAxisRecord(move.x, move.y, 0.6f);
    EventDispatch::DeliverEvent(m_EventSystem->get_currentSelectedGameObject(), record,
                                EventDispatch::HandleMoveEntry());
    if (!similar)
        m_ConsecutiveMoveCount = 0;
    ++m_ConsecutiveMoveCount;
    m_PrevActionTime = now;
    m_LastMoveVector = move;
    return record->get_used();
}

bool StandaloneInputModule::SendSubmitCancel()
{
    GameObject* selected = m_EventSystem->get_currentSelectedGameObject();
    if (zelkor::EngineRef<GameObject>(selected) == nullptr)
        return false;
    EventRecord* record = MakeBaseRecord();
    if (Down(m_SubmitButton))
        EventDispatch::DeliverEvent(selected, record, EventDispatch::HandleSubmitEntry());
    if (Down(m_CancelButton))
        EventDispatch::DeliverEvent(selected, record, EventDispatch::HandleCancelEntry());
    return record->get_used();
}

void StandaloneInputModule::ProcessMouse(int32_t id)
{
    MouseState* state = ReadMouse(id);
    ButtonFrameData* left = state->GetButtonSlot(PointerButton::Left)->eventData;
    ProcessPress(left);
    ProcessPointerMove(left->buttonData);
    ProcessPointerDrag(left->buttonData);
    ButtonFrameData* right = state->GetButtonSlot(PointerButton::Right)->eventData;
    ProcessPress(right);
    ProcessPointerDrag(right->buttonData);
    ButtonFrameData* middle = state->GetButtonSlot(PointerButton::Middle)->eventData;
    ProcessPress(middle);
    ProcessPointerDrag(middle->buttonData);

    PointerEventRecord* record = left->buttonData;
    if (!Mathf::Approximately(record->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        GameObject* start =
            EventDispatch::FindReceiverObject<IScrollReceiver>(record->pointerCurrentRaycast.hitObject.Get());
        EventDispatch::DeliverUpHierarchy(start, record, EventDispatch::HandleScrollEntry());
    }
}

void ProcessPointerPress(PointerInputModuleBase& module, PointerEventRecord* record, bool resetAndDeselect)
{
    GameObject* over = record->pointerCurrentRaycast.hitObject.Get();
    if (resetAndDeselect)
    {
        record->clickEligible = true;
        record->frameDelta = Vector2();
        record->isDragging = false;
        record->applyDragThreshold = true;
        record->pressPosition = record->screenPosition;
        record->pointerPressRaycast = record->pointerCurrentRaycast;
        module.DeselectIfOther(over, record);
        return;
    }
    GameObject* pressed = EventDispatch::DeliverUpHierarchy(over, record, EventDispatch::HandlePointerDownEntry());
    if (pressed == nullptr)
        pressed = EventDispatch::FindReceiverObject<IClickReceiver>(over);
    const float now = Time::get_unscaledTime();
    if (zelkor::EngineRef<GameObject>(pressed) == record->lastPressTarget)
    {
        record->clickCount = now - record->clickTime < StandaloneInputModule::kClickInterval ? record->clickCount + 1 : 1;
        record->clickTime = now;
    }
    else
    {
        record->clickCount = 1;
    }
    record->set_pressTarget(pressed);
    record->rawPressTarget = over;
    record->clickTime = now;
    record->dragTarget = EventDispatch::FindReceiverObject<IDragReceiver>(over);
    if (record->dragTarget)
        EventDispatch::DeliverEvent(record->dragTarget.Get(), record, EventDispatch::HandleDragPrepareEntry());
}

void ProcessPointerRelease(PointerInputModuleBase&, PointerEventRecord* record)
{
    GameObject* over = record->pointerCurrentRaycast.hitObject.Get();
    EventDispatch::DeliverEvent(record->get_pressTarget(), record, EventDispatch::HandlePointerUpEntry());
    zelkor::EngineRef<GameObject> pressTarget(record->get_pressTarget());
    zelkor::EngineRef<GameObject> clickHandler(EventDispatch::FindReceiverObject<IClickReceiver>(over));
    if (pressTarget == clickHandler && record->clickEligible)
        EventDispatch::DeliverEvent(record->get_pressTarget(), record, EventDispatch::HandleClickEntry());
    else if (record->dragTarget && record->isDragging)
        EventDispatch::DeliverUpHierarchy(over, record, EventDispatch::HandleDropEntry());
    record->clickEligible = false;
    record->set_pressTarget(nullptr);
    record->rawPressTarget = nullptr;
    if (record->dragTarget && record->isDragging)
        EventDispatch::DeliverEvent(record->dragTarget.Get(), record, EventDispatch::HandleDragEndEntry());
    record->isDragging = false;
    record->dragTarget = nullptr;
}

void StandaloneInputModule::ProcessPress(ButtonFrameData* data)
{
    PointerEventRecord* record = data->buttonData;
    GameObject* over = record->pointerCurrentRaycast.hitObject.Get();
    if (data->PressedThisFrame())
    {
        ProcessPointerPress(*this, record, true);
        ProcessPointerPress(*this, record, false);
    }
    if (data->ReleasedThisFrame())
    {
        ProcessPointerRelease(*this, record);
        if (zelkor::EngineRef<GameObject>(over) != record->enterTarget)
        {
            UpdateEnterExit(record, nullptr);
            UpdateEnterExit(record, over);
        }
    }
}

} // namespace OrvexEngine
