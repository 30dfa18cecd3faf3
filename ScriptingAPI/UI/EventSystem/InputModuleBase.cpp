#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(OrvexEngine::InputModuleBase, "OrvexEngine", "InputModuleBase", "OrvexEngine")
{
    ZELKOR_FIELD(m_RaycastResultCache, Protected).NotSerialized();
    ZELKOR_FIELD(m_AxisRecord, Protected).NotSerialized();
    ZELKOR_FIELD(m_EventSystem, Protected).NotSerialized();
    ZELKOR_FIELD(m_BaseRecord, Protected).NotSerialized();
    ZELKOR_METHOD(ProcessInput);
    ZELKOR_METHOD(MakeAxisRecord);
    ZELKOR_METHOD(MakeBaseRecord);
    ZELKOR_METHOD(IsPointerOverObject);
    ZELKOR_METHOD(ShouldActivate);
    ZELKOR_METHOD(Deactivate);
    ZELKOR_METHOD(Activate);
    ZELKOR_METHOD(UpdatePerFrame);
    ZELKOR_METHOD(IsSupported);
    ZELKOR_METHOD(FirstValidHit);
    ZELKOR_METHOD(CommonAncestor);
    ZELKOR_METHOD(UpdateEnterExit);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::ButtonFrameData, "OrvexEngine", "ButtonFrameData", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::PointerInputModuleBase>();
    ZELKOR_FIELD(buttonState, Public);
    ZELKOR_FIELD(buttonData, Public);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::ButtonSlot, "OrvexEngine", "ButtonSlot", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::PointerInputModuleBase>();
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(eventData, Public);
}
ZELKOR_REGISTER_CLASS(OrvexEngine::MouseState, "OrvexEngine", "MouseState", "OrvexEngine")
{
    b.NestedIn<OrvexEngine::PointerInputModuleBase>();
    ZELKOR_FIELD(m_TrackedButtons, Private);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::PointerInputModuleBase, "OrvexEngine", "PointerInputModuleBase", "OrvexEngine")
{
    ZELKOR_FIELD(m_PointerData, Protected).NotSerialized();
    ZELKOR_FIELD(m_MouseState, Protected).NotSerialized();
    ZELKOR_METHOD(ProcessPointerMove);
    ZELKOR_METHOD(ProcessPointerDrag);
    ZELKOR_METHOD(LastPointerRecord);
    ZELKOR_METHOD(ClearSelection);
}

namespace OrvexEngine
{
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::List;

void InputModuleBase::Ctor()
{
    UIComponentBase::Ctor();
    m_RaycastResultCache = zelkor::New<UIRaycastHitList>();
}

void InputModuleBase::OnEnable()
{
    UIComponentBase::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    zelkor::NotNull(m_EventSystem)->RefreshModules();
}

void InputModuleBase::OnDisable()
{
    zelkor::NotNull(m_EventSystem)->RefreshModules();
    UIComponentBase::OnDisable();
}

AxisEventRecord* InputModuleBase::MakeAxisRecord(float x, float y, float deadZone)
{
    if (m_AxisRecord == nullptr)
        m_AxisRecord = zelkor::New<AxisEventRecord>(m_EventSystem);
    m_AxisRecord->Reset();
    m_AxisRecord->moveVector = Vector2(x, y);
    m_AxisRecord->moveDirection = DetermineMove(x, y, deadZone);
    return m_AxisRecord;
}

EventRecord* InputModuleBase::MakeBaseRecord()
{
    if (m_BaseRecord == nullptr)
        m_BaseRecord = zelkor::New<EventRecord>(m_EventSystem);
    m_BaseRecord->Reset();
    return m_BaseRecord;
}

bool InputModuleBase::IsPointerOverObject(int32_t)
{
    return false;
}

bool InputModuleBase::ShouldActivate()
{
    return get_isActiveAndEnabled();
}

UIRaycastHit InputModuleBase::FirstValidHit(UIRaycastHitList* hits)
{
    for (int32_t i = 0; i < hits->get_Count(); ++i)
        if ((*hits)[i].hitObject)
            return (*hits)[i];
    return UIRaycastHit{};
}

MoveDirection InputModuleBase::DetermineMove(float x, float y, float deadZone)
{
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y))
        return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* InputModuleBase::CommonAncestor(GameObject* a, GameObject* b)
{
    zelkor::EngineRef<GameObject> left(a);
    zelkor::EngineRef<GameObject> right(b);
    if (!left || !right)
        return nullptr;
    for (zelkor::EngineRef<Transform> t1(left->get_transform()); t1; t1 = t1->get_parent())
        for (zelkor::EngineRef<Transform> t2(right->get_transform()); t2; t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

void InputModuleBase::UpdateEnterExit(PointerEventRecord* record, GameObject* newTarget)
{
    const auto& exitEntry = EventDispatch::HandlePointerExitEntry();
    zelkor::EngineRef<GameObject> target(newTarget);
    if (target == nullptr || record->enterTarget == nullptr)
    {
        List<zelkor::EngineRef<GameObject>>* chain = record->hoverChain;
        for (int32_t i = 0; i < chain->get_Count(); ++i)
            EventDispatch::DeliverEvent((*chain)[i].Get(), record, exitEntry);
        chain->Clear();
        if (target == nullptr)
        {
            record->enterTarget = nullptr;
            return;
        }
    }
    if (record->enterTarget == target && target)
        return;
    zelkor::EngineRef<GameObject> root(CommonAncestor(record->enterTarget.Get(), newTarget));
    if (record->enterTarget)
    {
        for (zelkor::EngineRef<Transform> t(record->enterTarget->get_transform()); t; t = t->get_parent())
        {
            if (root && root->get_transform() == t.Get())
                break;
            GameObject* object = t->get_gameObject();
            EventDispatch::DeliverEvent(object, record, exitEntry);
            record->hoverChain->Remove(object);
        }
    }
    record->enterTarget = newTarget;
    if (target)
    {
        const auto& enterEntry = EventDispatch::HandlePointerEnterEntry();
        for (zelkor::EngineRef<Transform> t(target->get_transform()); t; t = t->get_parent())
        {
            GameObject* object = t->get_gameObject();
            if (zelkor::EngineRef<GameObject>(object) == root)
                break;
            EventDispatch::DeliverEvent(object, record, enterEntry);
            record->hoverChain->Add(object);
        }
    }
}

void MouseState::Ctor()
{
    Object::Ctor();
    m_TrackedButtons = zelkor::New<List<ButtonSlot*>>();
}

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if ((*m_TrackedButtons)[i]->eventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if ((*m_TrackedButtons)[i]->eventData->ReleasedThisFrame())
            return true;
    return false;
}

ButtonSlot* MouseState::GetButtonSlot(PointerButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->get_Count(); ++i)
        if ((*m_TrackedButtons)[i]->button == button)
            return (*m_TrackedButtons)[i];
    ButtonSlot* slot = zelkor::New<ButtonSlot>();
    slot->button = button;
    slot->eventData = zelkor::New<ButtonFrameData>();
    m_TrackedButtons->Add(slot);
    return slot;
}

void MouseState::SetButtonState(PointerButton button, FramePressState state, PointerEventRecord* record)
{
    ButtonSlot* slot = GetButtonSlot(button);
    slot->eventData->buttonState = state;
    slot->eventData->buttonData = record;
}

void PointerInputModuleBase::Ctor()
{
    InputModuleBase::Ctor();
    m_PointerData = zelkor::New<Dictionary<int32_t, PointerEventRecord*>>();
    m_MouseState = zelkor::New<MouseState>();
}

bool PointerInputModuleBase::GetPointerRecord(int32_t key, PointerEventRecord*& record, bool create)
{
    record = nullptr;
    if (!m_PointerData->TryGetValue(key, record) && create)
    {
        record = zelkor::New<PointerEventRecord>(m_EventSystem);
        record->pointerKey = key;
        m_PointerData->Add(key, record);
        return true;
    }
    return false;
}

void PointerInputModuleBase::RemovePointerRecord(PointerEventRecord* record)
{
    m_PointerData->Remove(record->pointerKey);
}

PointerEventRecord* PointerInputModuleBase::LastPointerRecord(int32_t key)
{
    PointerEventRecord* record = nullptr;
    GetPointerRecord(key, record, false);
    return record;
}

bool PointerInputModuleBase::IsPointerOverObject(int32_t pointerKey)
{
    PointerEventRecord* record = LastPointerRecord(pointerKey);
    return record != nullptr && record->enterTarget;
}

void PointerInputModuleBase::CopyPointerState(PointerEventRecord* from, PointerEventRecord* to)
{
    to->screenPosition = from->screenPosition;
    to->frameDelta = from->frameDelta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->enterTarget = from->enterTarget;
}

FramePressState PointerInputModuleBase::MouseButtonState(int32_t button)
{
    const bool pressed = Input::GetMouseButtonDown(button);
    const bool released = Input::GetMouseButtonUp(button);
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::Unchanged;
}

bool PointerInputModuleBase::ShouldStartDrag(Vector2 pressPosition, Vector2 currentPosition, float threshold,
                                             bool applyThreshold)
{
    if (!applyThreshold)
        return true;
    return (pressPosition - currentPosition).get_sqrMagnitude() >= threshold * threshold;
}

void PointerInputModuleBase::RaycastInto(PointerEventRecord* record)
{
    zelkor::NotNull(m_EventSystem)->RaycastAll(record, m_RaycastResultCache);
    record->pointerCurrentRaycast = FirstValidHit(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
}

MouseState* PointerInputModuleBase::ReadMouse(int32_t)
{
    PointerEventRecord* left = nullptr;
    const Vector2 position(Input::get_mousePosition());
    if (GetPointerRecord(kMouseLeftKey, left, true))
        left->screenPosition = position;
    left->Reset();
    left->frameDelta = position - left->screenPosition;
    left->screenPosition = position;
    left->scrollDelta = Input::get_mouseScrollDelta();
    left->button = PointerButton::Left;
    RaycastInto(left);

    PointerEventRecord* right = nullptr;
    GetPointerRecord(kMouseRightKey, right, true);
    CopyPointerState(left, right);
    right->button = PointerButton::Right;
    PointerEventRecord* middle = nullptr;
    GetPointerRecord(kMouseMiddleKey, middle, true);
    CopyPointerState(left, middle);
    middle->button = PointerButton::Middle;

    m_MouseState->SetButtonState(PointerButton::Left, MouseButtonState(0), left);
    m_MouseState->SetButtonState(PointerButton::Right, MouseButtonState(1), right);
    m_MouseState->SetButtonState(PointerButton::Middle, MouseButtonState(2), middle);
    return m_MouseState;
}

PointerEventRecord* PointerInputModuleBase::TouchRecord(const Touch& touch, bool& pressed, bool& released)
{
    PointerEventRecord* record = nullptr;
    const bool created = GetPointerRecord(touch.m_FingerId, record, true);
    record->Reset();
    pressed = created || touch.m_Phase == 0;             // began
    released = touch.m_Phase == 4 || touch.m_Phase == 3; // canceled, ended
    if (created)
        record->screenPosition = touch.m_Position;
    record->frameDelta = pressed ? Vector2() : touch.m_Position - record->screenPosition;
    record->screenPosition = touch.m_Position;
    record->button = PointerButton::Left;
    RaycastInto(record);
    return record;
}

void PointerInputModuleBase::ProcessPointerMove(PointerEventRecord* record)
{
    UpdateEnterExit(record, record->pointerCurrentRaycast.hitObject.Get());
}

void PointerInputModuleBase::ProcessPointerDrag(PointerEventRecord* record)
{
    if (!record->IsPointerMoving())
        return;
    if (record->dragTarget && !record->isDragging &&
        ShouldStartDrag(record->pressPosition, record->screenPosition,
                        static_cast<float>(zelkor::NotNull(m_EventSystem)->get_pixelDragThreshold()),
                        record->applyDragThreshold))
    {
        EventDispatch::DeliverEvent(record->dragTarget.Get(), record, EventDispatch::HandleDragStartEntry());
        record->isDragging = true;
    }
    if (record->isDragging && record->dragTarget)
    {
        if (zelkor::EngineRef<GameObject>(record->get_pressTarget()) != record->dragTarget)
        {
            EventDispatch::DeliverEvent(record->get_pressTarget(), record, EventDispatch::HandlePointerUpEntry());
            record->clickEligible = false;
            record->set_pressTarget(nullptr);
            record->rawPressTarget = nullptr;
        }
        EventDispatch::DeliverEvent(record->dragTarget.Get(), record, EventDispatch::HandleDragEntry());
    }
}

void PointerInputModuleBase::ClearSelection()
{
    EventRecord* base = MakeBaseRecord();
    for (const auto& entry : *m_PointerData)
        UpdateEnterExit(entry.Value, nullptr);
    m_PointerData->Clear();
    zelkor::NotNull(m_EventSystem)->SetSelection(nullptr, base);
}

void PointerInputModuleBase::DeselectIfOther(GameObject* overObject, EventRecord* record)
{
    zelkor::EngineRef<GameObject> selectable(EventDispatch::FindReceiverObject<ISelectReceiver>(overObject));
    if (selectable != zelkor::EngineRef<GameObject>(m_EventSystem->get_currentSelectedGameObject()))
        m_EventSystem->SetSelection(nullptr, record);
}

System::String* PointerInputModuleBase::ToString()
{
    auto* text = zelkor::New<System::Text::StringBuilder>();
    text->Append(ZSTR("Pointer Input Module of type: "))
        ->Append(static_cast<System::Object*>(GetType()))
        ->Append(ZSTR("\n\n"));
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
