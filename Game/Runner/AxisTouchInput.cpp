/*
 * Extends the base touch input with axis callbacks, hold handlers and removable touch targets.
 * Initialize binds OnTouch as a touch handler, and OnInputFrame then polls the axes, runs the
 * base's processing and looks for held fingers. A hold is raised from OnTouch when a finger
 * reports, or from the frame loop when it does not; both ask IsHeld.
 */
#include "Game/Runner/AxisTouchInput.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AxisTouchInput, "", "AxisTouchInput", "Game")
{
    using Quenmoor::AxisTouchInput;
    ZELKOR_FIELD(holdHandler, Private).NotSerialized();
    ZELKOR_FIELD(axisHandlers, Private).NotSerialized();
    ZELKOR_FIELD(touchTargets, Private).NotSerialized();
    ZELKOR_FIELD(holdThreshold, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(AddAxisHandler);
    ZELKOR_METHOD(RemoveAxisHandler);
    ZELKOR_METHOD(AddDoubleTapHandler);
    ZELKOR_METHOD(AddHoldHandler);
    ZELKOR_METHOD(RegisterTouchTarget);
    ZELKOR_METHOD(UnregisterTouchTarget);
    ZELKOR_METHOD(OnTouch);
    ZELKOR_METHOD(Clear);
}

namespace Quenmoor
{

void AxisTouchInput::Ctor()
{
    TouchInput::Ctor();
    holdHandler = nullptr;
    axisHandlers = AxisMap::New();
    touchTargets = List<TouchHandler*>::New();
    holdThreshold = 0.26f;
}

void AxisTouchInput::Initialize()
{
    TouchInput::Initialize();
    AddTouchHandler(TouchHandler::Bind<&AxisTouchInput::OnTouch>(this));
    // Keeps Start from binding OnTouch a second time and lets OnInputFrame go past the back key
    // check.
    initialized = true;
}

void AxisTouchInput::Start()
{
    // Made without its controller's set-up (a scene object): ready it here.
    if (!initialized)
        Initialize();
    // Axis and hold handlers added before Start are dropped here, so add them afterwards. Touch
    // targets and double-tap handlers are kept.
    axisHandlers = AxisMap::New();
    holdHandler = nullptr;
    SetTouchEnabled(true);
}

void AxisTouchInput::AddAxisHandler(System::String* axisName, AxisHandler* handler)
{
    AxisMap* map = zelkor::NotNull(axisHandlers);
    AxisHandler* current = nullptr;
    // A new name is added with null first; current stays null, so the combined result is just the
    // new handler.
    if (!map->TryGetValue(axisName, current))
        map->Add(axisName, nullptr);
    map->set_Item(axisName, AxisHandler::Combine(current, handler));
}

void AxisTouchInput::RemoveAxisHandler(System::String* axisName, AxisHandler* handler)
{
    AxisMap* map = zelkor::NotNull(axisHandlers);
    AxisHandler* current = nullptr;
    // Removing the last handler leaves the name in the map with null, which OnInputFrame skips. An
    // unknown name is ignored.
    if (map->TryGetValue(axisName, current))
        map->set_Item(axisName, AxisHandler::Remove(current, handler));
}

void AxisTouchInput::AddDoubleTapHandler(System::Object* handler)
{
    auto* tap = zelkor::As<TapHandler>(handler);
    // The cast gives null for a wrong type, so only a non-null handler that failed it raises; a
    // null handler passes and adds nothing.
    if (handler && !tap)
        zelkor::Raise<System::InvalidCastException>("handler");
    onDoubleTap += tap;
}

void AxisTouchInput::AddHoldHandler(System::Object* handler)
{
    auto* hold = zelkor::As<HoldHandler>(handler);
    if (handler && !hold)
        zelkor::Raise<System::InvalidCastException>("handler");
    holdHandler = HoldHandler::Combine(holdHandler, hold);
}

void AxisTouchInput::RegisterTouchTarget(System::Object*, int32_t, int32_t, System::Object* handler)
{
    auto* touch = zelkor::As<TouchHandler>(handler);
    if (handler && !touch)
        zelkor::Raise<System::InvalidCastException>("handler");
    // Listed only if the base accepted it, so Clear removes just what was registered here. The
    // other three arguments are not used.
    if (touch && AddTouchHandler(touch))
        touchTargets->Add(touch);
}

void AxisTouchInput::UnregisterTouchTarget(System::Object*, int32_t, int32_t, System::Object* handler)
{
    auto* touch = zelkor::As<TouchHandler>(handler);
    if (handler && !touch)
        zelkor::Raise<System::InvalidCastException>("handler");
    if (touch && RemoveTouchHandler(touch))
        touchTargets->Remove(touch);
}

bool AxisTouchInput::IsHeld(TouchRecord* record, float now) const
{
    // The comparison is strict: with 0.26, a finger down at 10.0 is not held at 10.2 but is at
    // 10.3. A null record counts as not held, so OnTouch can pass its lookup straight in.
    return record && record->isDown && !record->cancelled && now - record->downTime > holdThreshold;
}

TouchResponse AxisTouchInput::OnTouch(int32_t fingerId, OrvexEngine::Vector2 position, int32_t phase)
{
    if (holdHandler && IsHeld(FindTouchRecord(fingerId), OrvexEngine::Time::get_time()))
        holdHandler->Invoke(fingerId, position, phase);
    // The hold never takes the touch from the gestures.
    return TouchResponse::Continue;
}

void AxisTouchInput::OnInputFrame()
{
    CheckBackKey();
    if (!initialized)
        return;
    if (axisHandlers)
        for (const auto& axis : *axisHandlers)
            if (axis.Value)
                axis.Value->Invoke(OrvexEngine::Input::GetAxis(axis.Key));
    ProcessInput();
    TouchInput::OnInputFrame();
    if (!holdHandler)
        return;
    // A finger that stands still reaches no handler: its hold is raised
    // here, once a frame, where it is.
    const float now = OrvexEngine::Time::get_time();
    // A finger updated in this frame is left out, as OnTouch has dealt with it and the hold would
    // be raised twice. If the last update is older than the press, currentPosition does not belong
    // to this touch, so the start position is sent. The handler is called again on each frame the
    // finger stays held.
    for (TouchRecord* record : *records)
        if (IsHeld(record, now) && record->lastUpdateTime < now)
            holdHandler->Invoke(record->fingerIndex,
                                record->lastUpdateTime >= record->downTime ? record->currentPosition
                                                                           : record->startPosition,
                                TouchPhases::kStationary);
}

void AxisTouchInput::Clear()
{
    if (axisHandlers)
        axisHandlers->Clear();
    // Calls the base removal directly, because UnregisterTouchTarget would change the list being
    // walked. OnTouch is not in the list and stays bound.
    for (TouchHandler* target : *touchTargets)
        RemoveTouchHandler(target);
    touchTargets->Clear();
    onDoubleTap.Set(nullptr);
    ResetAllTouches();
}

} // namespace Quenmoor
