/*
 * Registers the event records, the raycast hit and their enums with the script runtime, and
 * implements the members that are more than plain accessors. A record stores no selection or input
 * module of its own: it asks the event system given to its constructor. A pointer record also
 * carries two raycast hits, the current one and the one from the press, from which it derives its
 * cameras and part of its text description. Engine objects are held through EngineRef and tested
 * before use, because they can be destroyed while a record still refers to them.
 */
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Text/StringBuilder.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"
#include "ScriptingAPI/UI/EventSystem/InputModuleBase.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::MoveDirection, "OrvexEngine", "MoveDirection", "OrvexEngine")
{
    using OrvexEngine::MoveDirection;
    b.Value("Left", MoveDirection::Left)
        .Value("Up", MoveDirection::Up)
        .Value("Right", MoveDirection::Right)
        .Value("Down", MoveDirection::Down)
        .Value("None", MoveDirection::None);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::FramePressState, "OrvexEngine", "FramePressState", "OrvexEngine")
{
    using OrvexEngine::FramePressState;
    b.Value("Pressed", FramePressState::Pressed)
        .Value("Released", FramePressState::Released)
        .Value("PressedAndReleased", FramePressState::PressedAndReleased)
        .Value("Unchanged", FramePressState::Unchanged);
}
ZELKOR_REGISTER_ENUM(OrvexEngine::PointerButton, "OrvexEngine", "PointerButton", "OrvexEngine")
{
    using OrvexEngine::PointerButton;
    b.Value("Left", PointerButton::Left).Value("Right", PointerButton::Right).Value("Middle", PointerButton::Middle);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::UIRaycastHit, "OrvexEngine", "UIRaycastHit", "OrvexEngine")
{
    // Registered as private, so scripts are meant to reach it through get_gameObject and
    // set_gameObject.
    ZELKOR_FIELD(hitObject, Private);
    ZELKOR_FIELD(raycaster, Public);
    ZELKOR_FIELD(distance, Public);
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(depth, Public);
    ZELKOR_FIELD(sortingLayer, Public);
    ZELKOR_FIELD(sortingOrder, Public);
    ZELKOR_FIELD(worldPosition, Public);
    ZELKOR_FIELD(worldNormal, Public);
    ZELKOR_FIELD(hitScreenPosition, Public);
    ZELKOR_METHOD(get_gameObject);
    ZELKOR_METHOD(set_gameObject);
    ZELKOR_METHOD(IsValidHit);
    ZELKOR_METHOD(ClearHit);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::EventRecord, "OrvexEngine", "EventRecord", "OrvexEngine")
{
    ZELKOR_FIELD(m_Owner, Protected);
    ZELKOR_FIELD(m_Used, Protected);
    b.Constructor<OrvexEngine::EventSystem*>();
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(Use);
    ZELKOR_METHOD(get_used);
    ZELKOR_METHOD(get_selectedObject);
    ZELKOR_METHOD(set_selectedObject);
    ZELKOR_METHOD(get_currentInputModule);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::AxisEventRecord, "OrvexEngine", "AxisEventRecord", "OrvexEngine")
{
    ZELKOR_FIELD(moveVector, Public);
    ZELKOR_FIELD(moveDirection, Public);
    b.Constructor<OrvexEngine::EventSystem*>();
    ZELKOR_METHOD(get_moveVector);
    ZELKOR_METHOD(set_moveVector);
    ZELKOR_METHOD(get_moveDir);
    ZELKOR_METHOD(set_moveDir);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::PointerEventRecord, "OrvexEngine", "PointerEventRecord", "OrvexEngine")
{
    // The private target is set through set_pressTarget, which keeps lastPressTarget in step;
    // writing the field directly would lose the previous target.
    ZELKOR_FIELD(m_PressTarget, Private);
    ZELKOR_FIELD(hoverChain, Public);
    ZELKOR_FIELD(enterTarget, Public);
    ZELKOR_FIELD(lastPressTarget, Public);
    ZELKOR_FIELD(rawPressTarget, Public);
    ZELKOR_FIELD(dragTarget, Public);
    ZELKOR_FIELD(pointerCurrentRaycast, Public);
    ZELKOR_FIELD(pointerPressRaycast, Public);
    ZELKOR_FIELD(clickEligible, Public);
    ZELKOR_FIELD(pointerKey, Public);
    ZELKOR_FIELD(screenPosition, Public);
    ZELKOR_FIELD(frameDelta, Public);
    ZELKOR_FIELD(pressPosition, Public);
    ZELKOR_FIELD(worldPosition, Public);
    ZELKOR_FIELD(worldNormal, Public);
    ZELKOR_FIELD(clickTime, Public);
    ZELKOR_FIELD(clickCount, Public);
    ZELKOR_FIELD(scrollDelta, Public);
    ZELKOR_FIELD(applyDragThreshold, Public);
    ZELKOR_FIELD(isDragging, Public);
    ZELKOR_FIELD(button, Public);
    b.Constructor<OrvexEngine::EventSystem*>();
    ZELKOR_METHOD(get_pressTarget);
    ZELKOR_METHOD(set_pressTarget);
    ZELKOR_METHOD(IsPointerMoving);
    ZELKOR_METHOD(IsScrolling);
    ZELKOR_METHOD(get_enterEventCamera);
    ZELKOR_METHOD(get_pressEventCamera);
    ZELKOR_METHOD(DescribeState);
}

namespace OrvexEngine
{
using System::String;
using System::Text::StringBuilder;

namespace
{
// Accepts null and destroyed objects, for which asking the name would fail, and gives the text
// "Null" for both.
String* NameOrNull(GameObject* object)
{
    zelkor::EngineRef<GameObject> live(object);
    return live ? live->get_name() : ZSTR("Null");
}
} // namespace

bool UIRaycastHit::IsValidHit() const
{
    // Both references are tested at the time of the call, so a stored hit that was valid becomes
    // invalid once either object is destroyed.
    return raycaster && hitObject;
}

void UIRaycastHit::ClearHit()
{
    *this = UIRaycastHit{};
    // The reset above leaves the normal at (0, 0, 0), which is no direction. A hit that was only
    // value-initialised, without ClearHit, keeps that zero normal.
    worldNormal = Vector3(0, 1, 0);
}

String* UIRaycastHit::DescribeState() const
{
    // The lines below use the raycaster and the hit object without further tests, so this check
    // has to come first.
    if (!IsValidHit())
        return ZSTR("");
    StringBuilder* text = zelkor::New<StringBuilder>();
    Camera* camera = raycaster->get_eventCamera();
    text->Append(ZSTR("Name: "))->Append(hitObject->get_name())->Append(ZSTR("\n"));
    text->Append(ZSTR("module: "))->Append(raycaster->get_name())->Append(ZSTR("\n"));
    // A valid hit may still come from a raycaster without an event camera, so the camera is tested
    // separately before its name is read.
    text->Append(ZSTR("module camera: "))
        ->Append(zelkor::EngineRef<Camera>(camera) ? camera->get_name() : ZSTR("Null"))
        ->Append(ZSTR("\n"));
    text->Append(ZSTR("distance: "))->Append(distance)->Append(ZSTR("\n"));
    text->Append(ZSTR("index: "))->Append(index)->Append(ZSTR("\n"));
    text->Append(ZSTR("depth: "))->Append(depth)->Append(ZSTR("\n"));
    // Vectors are boxed so that they can be appended as objects, which uses their own text form.
    text->Append(ZSTR("worldNormal: "))->Append(zelkor::Box(worldNormal))->Append(ZSTR("\n"));
    text->Append(ZSTR("worldPosition: "))->Append(zelkor::Box(worldPosition))->Append(ZSTR("\n"));
    text->Append(ZSTR("screenPosition: "))->Append(zelkor::Box(hitScreenPosition))->Append(ZSTR("\n"));
    text->Append(ZSTR("module.sortOrderPriority: "))->Append(raycaster->get_sortOrderPriority())->Append(ZSTR("\n"));
    text->Append(ZSTR("module.renderOrderPriority: "))
        ->Append(raycaster->get_renderOrderPriority())
        ->Append(ZSTR("\n"));
    text->Append(ZSTR("sortingLayer: "))->Append(sortingLayer)->Append(ZSTR("\n"));
    // The last line has no line break; PointerEventRecord::DescribeState adds one where it needs
    // it.
    text->Append(ZSTR("sortingOrder: "))->Append(sortingOrder);
    return text->ToString();
}

// The owner is stored without a check. A record made with a null owner can still be marked used or
// reset, but the selection and input module accessors need an owner and test for it with NotNull.
void EventRecord::Ctor(EventSystem* owner)
{
    Object::Ctor();
    m_Owner = owner;
}

InputModuleBase* EventRecord::get_currentInputModule()
{
    return zelkor::NotNull(m_Owner)->get_currentInputModule();
}

void EventRecord::set_selectedObject(GameObject* value)
{
    // The selection is kept by the owner, so a change made through one record is seen by every
    // record with the same owner.
    zelkor::NotNull(m_Owner)->SetSelection(value, this);
}

GameObject* EventRecord::get_selectedObject()
{
    return zelkor::NotNull(m_Owner)->get_currentSelectedGameObject();
}

void AxisEventRecord::Ctor(EventSystem* owner)
{
    EventRecord::Ctor(owner);
    // Left has the value 0, so a field left at zero would read as a move to the left; None is 4
    // and has to be set.
    moveDirection = MoveDirection::None;
}

void PointerEventRecord::Ctor(EventSystem* owner)
{
    EventRecord::Ctor(owner);
    // The constructor makes the hover list, so code that receives a record can use it without
    // creating one. Its elements are EngineRefs, which can be tested for objects destroyed since
    // they were added.
    hoverChain = zelkor::New<System::Collections::Generic::List<zelkor::EngineRef<GameObject>>>();
    pointerKey = -1;
    // Set explicitly because a zeroed flag would mean that drags start without the threshold.
    applyDragThreshold = true;
    button = PointerButton::Left;
}

void PointerEventRecord::set_pressTarget(GameObject* value)
{
    // Without this test, setting the same target twice would overwrite the history. After A and
    // then B, lastPressTarget is A; setting B again leaves it at A, and setting null afterwards
    // makes it B.
    if (m_PressTarget == value)
        return;
    lastPressTarget = m_PressTarget;
    m_PressTarget = value;
}

Camera* PointerEventRecord::get_enterEventCamera()
{
    // Only the raycaster is tested, not the whole hit, so the camera is still available when the
    // object that was hit has been destroyed.
    return pointerCurrentRaycast.raycaster ? pointerCurrentRaycast.raycaster->get_eventCamera() : nullptr;
}

Camera* PointerEventRecord::get_pressEventCamera()
{
    // Uses the hit stored for the press, so the result does not follow later changes to
    // pointerCurrentRaycast.
    return pointerPressRaycast.raycaster ? pointerPressRaycast.raycaster->get_eventCamera() : nullptr;
}

String* PointerEventRecord::DescribeState()
{
    using L = EventRecordLabels;
    StringBuilder* text = zelkor::New<StringBuilder>();
    // Writes one labelled line. Values arrive as objects, which is why the vectors and flags below
    // are boxed, while names are already string objects and pass directly.
    auto line = [&](const char* label, System::Object* value)
    { text->Append(String::New(label))->Append(value)->Append(ZSTR("\n")); };
    line(L::kPosition, zelkor::Box(screenPosition));
    line(L::kDelta, zelkor::Box(frameDelta));
    line(L::kClickEligible, zelkor::Box(clickEligible));
    line(L::kEnter, NameOrNull(enterTarget.Get()));
    line(L::kPress, NameOrNull(m_PressTarget.Get()));
    line(L::kLastPress, NameOrNull(lastPressTarget.Get()));
    line(L::kDrag, NameOrNull(dragTarget.Get()));
    line(L::kUseThreshold, zelkor::Box(applyDragThreshold));
    text->Append(String::New(L::kCurrentRaycast))->Append(ZSTR("\n"));
    // An invalid hit describes itself as an empty string, so its heading is then followed by a
    // blank line. The press hit comes last and gets no line break after it.
    text->Append(pointerCurrentRaycast.DescribeState())->Append(ZSTR("\n"));
    text->Append(String::New(L::kPressRaycast))->Append(ZSTR("\n"));
    text->Append(pointerPressRaycast.DescribeState());
    return text->ToString();
}

} // namespace OrvexEngine
