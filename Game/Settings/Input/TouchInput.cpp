/*
 * Turns touches, the mouse and named buttons into callbacks. ProcessInput reads the touch table
 * and the mouse, keeps out what lies in a block zone and drives TouchBegan, TouchMoved and
 * TouchEnded, which keep one TouchRecord a finger, ask the handler chain first and then raise
 * swipe, tap or double tap. The mouse shares record 0 with finger 0. Initialize has to run before
 * any input, as it makes the records and the zone list. Block zones find the input through the
 * game registry and add or remove themselves, while the button map polls on its own by button
 * name.
 */
#include "Game/Settings/Input/TouchInput.h"

#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ControllerBase.h"
#include "Game/Settings/Support/FlowBases.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"

#include <cmath>

// A handler's answer steers the rest: Continue passes the event to the next handler and at last to
// the gesture tests, Stop ends the chain and skips those tests for this event, and Cancel also
// marks the touch cancelled.
ZELKOR_REGISTER_ENUM(Quenmoor::TouchResponse, "", "TouchResponse", "Game")
{
    b.Value("Cancel", Quenmoor::TouchResponse::Cancel);
    b.Value("Continue", Quenmoor::TouchResponse::Continue);
    b.Value("Stop", Quenmoor::TouchResponse::Stop);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TouchRecord, "", "TouchRecord", "Game")
{
    using Quenmoor::TouchRecord;
    b.Sealed();
    ZELKOR_FIELD(startPosition, Public);
    ZELKOR_FIELD(currentPosition, Public);
    ZELKOR_FIELD(previousPosition, Public);
    ZELKOR_FIELD(downTime, Public);
    ZELKOR_FIELD(lastUpdateTime, Public);
    ZELKOR_FIELD(moveTime, Public);
    ZELKOR_FIELD(fingerIndex, Public);
    ZELKOR_FIELD(isDown, Public);
    ZELKOR_FIELD(cancelled, Public);
    ZELKOR_FIELD(tapCount, Public);
    ZELKOR_FIELD(swipeState, Public);
    ZELKOR_METHOD(HasSwiped);
    ZELKOR_METHOD(Reset);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TouchInput, "", "TouchInput", "Game")
{
    using Quenmoor::TouchInput;
    ZELKOR_FIELD(initialized, Public);
    ZELKOR_FIELD(mouseEnabled, Public);
    ZELKOR_FIELD(useAxes, Public);
    ZELKOR_FIELD(axisXName, Public);
    ZELKOR_FIELD(axisYName, Public);
    ZELKOR_FIELD(axisSwipeUnit, Public);
    ZELKOR_FIELD(touchEnabled, Public);
    ZELKOR_FIELD(maxTouches, Public);
    ZELKOR_FIELD(maxTapMoveTime, Public);
    ZELKOR_FIELD(maxTapCount, Public);
    ZELKOR_FIELD(doubleTapWindow, Public);
    ZELKOR_FIELD(records, Public).NotSerialized();
    ZELKOR_FIELD(touchHandlers, Public).NotSerialized();
    ZELKOR_FIELD(onSwipe, Private);
    ZELKOR_FIELD(onTap, Private);
    ZELKOR_FIELD(onDoubleTap, Private);
    ZELKOR_FIELD(blockZones, Public).NotSerialized();
    ZELKOR_FIELD(onBack, Private);
    ZELKOR_FIELD(inputMode, Public);
    ZELKOR_FIELD(handlers, Public);
    ZELKOR_FIELD(otherHandlers, Public);
    ZELKOR_FIELD(handlerTypeNames, Public);
    ZELKOR_FIELD(inFrame, Private).NotSerialized();
    ZELKOR_FIELD(thresholdRead, Private).NotSerialized();
    ZELKOR_FIELD(frameNow, Private).NotSerialized();
    ZELKOR_FIELD(frameDelta, Private).NotSerialized();
    ZELKOR_FIELD(frameThreshold, Private).NotSerialized();
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnInputFrame);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(ProcessInput);
    ZELKOR_METHOD(TouchBegan);
    ZELKOR_METHOD(TouchMoved);
    ZELKOR_METHOD(TouchEnded);
    ZELKOR_METHOD(DispatchTouch);
    ZELKOR_METHOD(AddTouchHandler);
    ZELKOR_METHOD(RemoveTouchHandler);
    ZELKOR_METHOD(RegisterBlockZone);
    ZELKOR_METHOD(UnregisterBlockZone);
    ZELKOR_METHOD(IsInBlockZone);
    ZELKOR_METHOD(SetAxisSource);
    ZELKOR_METHOD(SetMouseEnabled);
    ZELKOR_METHOD(SetTouchEnabled);
    ZELKOR_METHOD(SetEnabled);
    ZELKOR_METHOD(add_onBack);
    ZELKOR_METHOD(remove_onBack);
    ZELKOR_METHOD(AddBackListener);
    ZELKOR_METHOD(RemoveBackListener);
    ZELKOR_METHOD(AddTapListener);
    ZELKOR_METHOD(AddSwipeListener);
    ZELKOR_METHOD(ClearGestureListeners);
    ZELKOR_METHOD(CheckBackKey);
    ZELKOR_METHOD(ResetAllTouches);
    ZELKOR_METHOD(CancelTouch);
    ZELKOR_METHOD(FindTouchRecord);
    ZELKOR_METHOD(GetMaxTouches);
    ZELKOR_METHOD(RaiseSwipe);
    ZELKOR_METHOD(RaiseTap);
    ZELKOR_METHOD(GetHandlerTypeNames);
    ZELKOR_METHOD(AddHandlers);
    ZELKOR_METHOD(AddHandlersAgain);
}

ZELKOR_REGISTER_CLASS(Quenmoor::InputBlockZone, "", "InputBlockZone", "Game")
{
    using Quenmoor::InputBlockZone;
    ZELKOR_FIELD(corners, Private).NotSerialized();
    ZELKOR_FIELD(rectTransform, Private).NotSerialized();
    ZELKOR_FIELD(bottomLeft, Public).NotSerialized();
    ZELKOR_FIELD(topLeft, Public).NotSerialized();
    ZELKOR_FIELD(bottomRight, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnDestroy);
    ZELKOR_METHOD(Contains);
    ZELKOR_METHOD(Register);
    ZELKOR_METHOD(Unregister);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonBinding, "", "ButtonBinding", "Game")
{
    using Quenmoor::ButtonBinding;
    b.Sealed();
    ZELKOR_FIELD(onDown, Public);
    ZELKOR_FIELD(onUp, Public);
    ZELKOR_FIELD(onHeld, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonMap, "", "ButtonMap", "Game")
{
    using Quenmoor::ButtonMap;
    b.Sealed();
    ZELKOR_FIELD(bindings, Public);
    ZELKOR_FIELD(modified, Public);
    ZELKOR_METHOD(Add);
    ZELKOR_METHOD(Remove);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Vector2;
using namespace TouchPhases;

// ---- TouchRecord ------------------------------------------------------------------------

void TouchRecord::Ctor(int32_t finger)
{
    System::Object::Ctor();
    fingerIndex = finger;
}

// fingerIndex stays, as it ties the record to its place in the list. Handlers are not told of a
// touch dropped this way.
void TouchRecord::Reset()
{
    startPosition = currentPosition = previousPosition = Vector2(0.0f, 0.0f);
    downTime = lastUpdateTime = moveTime = 0.0f;
    tapCount = swipeState = 0;
    isDown = cancelled = false;
}

// ---- TouchInput -------------------------------------------------------------------------

void TouchInput::Ctor()
{
    ComponentBase::Ctor();
    axisSwipeUnit = 0.1f;
    maxTouches = 5;
    maxTapMoveTime = 0.25f;
    maxTapCount = 2;
    doubleTapWindow = 0.2f;
    records = List<TouchRecord*>::New();
    touchHandlers = List<TouchHandler*>::New();
    handlers = List<zelkor::EngineRef<OrvexEngine::Component>>::New();
    otherHandlers = List<zelkor::EngineRef<OrvexEngine::Component>>::New();
}

void TouchInput::SetUp()
{
    Initialize();
}

// Makes both lists anew, so zones registered earlier are forgotten and touches under way are lost,
// while handlers and listeners stay. Record i belongs to finger i, which Record relies on when it
// indexes the list directly; maxTouches has to be set before.
void TouchInput::Initialize()
{
    blockZones = List<zelkor::EngineRef<InputBlockZone>>::New();
    records = List<TouchRecord*>::New();
    for (int32_t i = 0; i < maxTouches; ++i)
        records->Add(zelkor::New<TouchRecord>(i));
}

void TouchInput::Update()
{
    OnInputFrame();
}

TouchRecord* TouchInput::Record(int32_t finger)
{
    // Records are made by Initialize; a list shorter than maxTouches is a
    // set-up fault and raises.
    return (*zelkor::NotNull(records))[finger];
}

namespace
{

// A position that is not a number fails each comparison: it would lie in no block zone, and its
// distance would not count as below the swipe threshold, so it would pass for a swipe.
bool Finite(Vector2 at)
{
    return std::isfinite(at.x) && std::isfinite(at.y);
}

} // namespace

// Inside ProcessInput the time read at its start is used, so that all touches of a frame agree;
// calls from outside read the engine's clock.
float TouchInput::Now()
{
    return inFrame ? frameNow : OrvexEngine::Time::get_time();
}

float TouchInput::FrameTime()
{
    return inFrame ? frameDelta : OrvexEngine::Time::get_deltaTime();
}

void TouchInput::ProcessInput()
{
    frameNow = OrvexEngine::Time::get_time();
    frameDelta = OrvexEngine::Time::get_deltaTime();
    thresholdRead = false;
    inFrame = true;
    // Clears inFrame on the way out, also when an exception leaves the function; otherwise later
    // calls to Now would keep the old time.
    struct FrameEnd
    {
        bool& flag;
        ~FrameEnd() { flag = false; }
    } frameEnd{inFrame};
    if (touchEnabled)
    {
        // Which fingers the table carries this frame (ids below 64 by bit).
        uint64_t present = 0;
        bool beyondMask = false;
        for (int32_t i = 0; i < OrvexEngine::Input::get_touchCount(); ++i)
        {
            const OrvexEngine::Touch touch = OrvexEngine::Input::GetTouch(i);
            const Vector2 at = touch.get_position();
            const int32_t finger = touch.get_fingerId();
            const int32_t phase = touch.get_phase();
            if (phase < kBegan || phase > kCanceled || !Finite(at) || !InRange(finger))
                continue;
            // Marked before the zone test and the switch, so that a resting finger, which calls
            // nothing below, and one inside a zone still count as present. Finger 3 sets bit 3,
            // the value 8.
            if (finger < 64)
                present |= uint64_t{1} << finger;
            else
                beyondMask = true;
            // A touch that slides into a zone is ended there. One that starts in a zone is not
            // begun, so its record is not down and its later moves are ignored even outside.
            if (IsInBlockZone(at.x, at.y))
            {
                if (phase != kBegan)
                    TouchEnded(finger, at.x, at.y);
                continue;
            }
            switch (phase)
            {
            case kBegan:
                TouchBegan(finger, at.x, at.y);
                break;
            case kMoved:
                TouchMoved(finger, at.x, at.y);
                break;
            case kEnded:
            case kCanceled:
                TouchEnded(finger, at.x, at.y);
                break;
            default:
                break;
            }
        }
        EndVanishedTouches(present, beyondMask);
    }
    if (mouseEnabled)
        ProcessMouse();
}

// Ends touches whose record is down but which the table no longer carries, for instance when their
// end was not reported. Finger 0 is left out while the mouse is enabled, since the mouse holds
// that record down without an entry in the table.
void TouchInput::EndVanishedTouches(uint64_t present, bool beyondMask)
{
    const int32_t count = records ? records->Count() : 0;
    for (int32_t finger = 0; finger < count && finger < maxTouches; ++finger)
    {
        TouchRecord* record = (*records)[finger];
        if (!record || !record->isDown || (finger == 0 && mouseEnabled))
            continue;
        // The mask answers for fingers 0 to 63; beyond that the table is searched again, and only
        // if it held such a finger at all.
        bool there = finger < 64 ? (present >> finger) & 1 : false;
        if (finger >= 64 && beyondMask)
            for (int32_t i = 0; i < OrvexEngine::Input::get_touchCount() && !there; ++i)
                there = OrvexEngine::Input::GetTouch(i).get_fingerId() == finger;
        if (there)
            continue;
        // Set before the end, so that handlers still get kEnded but no tap is raised.
        record->cancelled = true;
        TouchEnded(finger, record->currentPosition.x, record->currentPosition.y);
    }
}

// Plays finger 0 with mouse button 0, taking the cursor from the mouse or, with useAxes, from the
// two named axes. A cursor that is not finite skips the frame.
void TouchInput::ProcessMouse()
{
    Vector2 cursor;
    if (useAxes)
        cursor = Vector2(OrvexEngine::Input::GetAxis(axisXName), OrvexEngine::Input::GetAxis(axisYName));
    else
    {
        const OrvexEngine::Vector3 mouse = OrvexEngine::Input::get_mousePosition();
        cursor = Vector2(mouse.x, mouse.y);
    }
    if (!Finite(cursor))
        return;
    TouchRecord* record = FindTouchRecord(0);
    if (IsInBlockZone(cursor.x, cursor.y))
    {
        if (record && record->isDown)
            TouchEnded(0, cursor.x, cursor.y);
        return;
    }
    if (OrvexEngine::Input::GetMouseButtonDown(0))
    {
        TouchBegan(0, cursor.x, cursor.y);
        return;
    }
    if (zelkor::NotNull(record)->cancelled)
        return;
    if (OrvexEngine::Input::GetMouseButtonUp(0))
        TouchEnded(0, cursor.x, cursor.y);
    else if (OrvexEngine::Input::GetMouseButton(0))
        TouchMoved(0, cursor.x, cursor.y);
}

void TouchInput::TouchBegan(int32_t finger, float x, float y)
{
    if (!InRange(finger))
        return;
    TouchRecord* record = Record(finger);
    if (record->isDown)
        return;
    const float now = Now();
    record->isDown = true;
    record->swipeState = 0;
    record->startPosition = Vector2(x, y);
    record->downTime = now;
    record->moveTime = 0.0f;
    // Cleared before the dispatch, so a cancel made by a handler during it stays in force.
    record->cancelled = false;
    // lastUpdateTime still holds the last move or end of the touch before. Released at 10.0 and
    // pressed again at 10.1, the gap is within the default 0.2 and the count is kept for a double
    // tap; pressed at 10.5 it starts again from 0.
    if (now - record->lastUpdateTime > doubleTapWindow)
        record->tapCount = 0;
    if (DispatchTouch(finger, x, y, kBegan) == TouchResponse::Cancel)
        record->cancelled = true;
}

void TouchInput::TouchMoved(int32_t finger, float x, float y)
{
    if (!InRange(finger))
        return;
    TouchRecord* record = Record(finger);
    if (!record->isDown || record->cancelled)
        return;
    record->previousPosition = record->currentPosition;
    record->currentPosition = Vector2(x, y);
    record->lastUpdateTime = Now();
    // Grows only in frames with a move, so it measures moving, not holding. Three moves at 0.02 a
    // frame give 0.06 however long the finger rested in between, and TouchEnded compares that sum
    // with maxTapMoveTime.
    record->moveTime += FrameTime();
    const TouchResponse response = DispatchTouch(finger, x, y, kMoved);
    if (response == TouchResponse::Cancel)
    {
        record->cancelled = true;
        return;
    }
    // Stop holds the swipe test back for this move only; the next one is measured from the start
    // position again.
    if (response != TouchResponse::Continue)
        return;
    // Swiped already: nothing more this touch (the distance need not be had).
    if (record->swipeState != 0)
        return;
    // Squared: no root a move. A threshold of 0 or less is passed by any move.
    const float threshold = SwipeThreshold();
    if (threshold > 0.0f &&
        Vector2::SqrMagnitude(record->currentPosition - record->startPosition) < threshold * threshold)
        return;
    // Marked before raising, so a touch swipes once at most and TouchEnded does not take it for a
    // tap.
    record->swipeState = TouchRecord::kSwiped;
    onSwipe.Raise(record->startPosition, record->currentPosition);
}

float TouchInput::SwipeThreshold()
{
    if (useAxes)
        return axisSwipeUnit * kAxisSwipeFactor;
    if (inFrame && thresholdRead)
        return frameThreshold;
    // Scaled by density to ask for about the same finger travel on each screen: 320 dpi against a
    // reference of 160 doubles kSwipeDistance.
    const float dpi = OrvexEngine::Screen::get_dpi();
    float threshold = kSwipeDistance;
    // An unknown density (0, or nothing usable) falls back to 160 dpi.
    if (dpi > 0.0f && std::isfinite(dpi))
        threshold = kSwipeDistance * (dpi / kReferenceDpi);
    if (inFrame)
    {
        frameThreshold = threshold;
        thresholdRead = true;
    }
    return threshold;
}

void TouchInput::TouchEnded(int32_t finger, float x, float y)
{
    if (!InRange(finger))
        return;
    TouchRecord* record = Record(finger);
    if (!record->isDown)
        return;
    // Cleared before the dispatch, so a second end for the same touch, even from within a handler,
    // finds nothing to do. Handlers hear the end of a cancelled touch as well.
    record->isDown = false;
    record->currentPosition = Vector2(x, y);
    record->lastUpdateTime = Now();
    const TouchResponse response = DispatchTouch(finger, x, y, kEnded);
    if (response == TouchResponse::Cancel)
    {
        record->cancelled = true;
        record->tapCount = 0;
        return;
    }
    // A tap needs the whole chain to answer Continue, no cancel, no swipe and little moving. With
    // the default maxTapCount of 2 the first tap raises onTap at once and leaves the count at 1;
    // the second raises onDoubleTap and the count goes back to 0, so a third is a single tap
    // again. Listeners for both therefore hear a single tap before each double one.
    if (response == TouchResponse::Continue && !record->cancelled && record->swipeState == 0 &&
        record->moveTime < maxTapMoveTime)
    {
        const int32_t previous = record->tapCount;
        record->tapCount = previous + 1;
        if (previous == 0)
            onTap.Raise(record->startPosition);
        else if (previous == 1)
            onDoubleTap.Raise(record->startPosition);
        if (record->tapCount >= maxTapCount)
            record->tapCount = 0;
        return;
    }
    // An end that is no tap breaks the row, so a tap after a swipe counts as a first one.
    record->tapCount = 0;
}

// Asks the handlers in the order they were added; the first answer other than Continue ends the
// walk and becomes the result. An empty chain gives Continue, so gestures work without handlers.
TouchResponse TouchInput::DispatchTouch(int32_t finger, float x, float y, int32_t phase)
{
    TouchResponse result = TouchResponse::Continue;
    // By index against the current count: a handler may change the chain.
    for (int32_t i = 0; result == TouchResponse::Continue && i < touchHandlers->Count(); ++i)
        result = zelkor::NotNull((*touchHandlers)[i])->Invoke(finger, Vector2(x, y), phase);
    return result;
}

bool TouchInput::AddTouchHandler(TouchHandler* handler)
{
    if (touchHandlers->Contains(handler))
        return false;
    touchHandlers->Add(handler);
    return true;
}

bool TouchInput::RemoveTouchHandler(TouchHandler* handler)
{
    return touchHandlers->Remove(handler);
}

void TouchInput::RegisterBlockZone(InputBlockZone* zone)
{
    if (!zone)
        return;
    // Taking the zone out first keeps it in the list once, though its start and its enabling may
    // both register it.
    UnregisterBlockZone(zone);
    blockZones->Add(zone);
}

void TouchInput::UnregisterBlockZone(InputBlockZone* zone)
{
    if (!zone)
        return;
    // Zones that are gone are swept out along with the one asked for. Raises while there is no
    // list, which Initialize makes.
    zelkor::NotNull(blockZones)
        ->RemoveAll([zone](const zelkor::EngineRef<InputBlockZone>& entry) { return !entry || entry.Get() == zone; });
}

bool TouchInput::IsInBlockZone(float x, float y)
{
    if (!blockZones)
        return false;
    for (const zelkor::EngineRef<InputBlockZone>& zone : *blockZones)
        if (zone && zone.Get()->Contains(x, y))
            return true;
    return false;
}

void TouchInput::SetAxisSource(bool axes, System::String* xName, System::String* yName)
{
    useAxes = axes;
    axisXName = xName;
    axisYName = yName;
}

void TouchInput::SetEnabled(bool enabled)
{
    set_enabled(enabled);
}

void TouchInput::ClearGestureListeners()
{
    onSwipe.Set(nullptr);
    onTap.Set(nullptr);
    onDoubleTap.Set(nullptr);
}

void TouchInput::CheckBackKey()
{
    if (onBack && OrvexEngine::Input::GetKeyDown(kEscapeKey))
        onBack.Raise();
}

void TouchInput::ResetAllTouches()
{
    if (records)
        for (TouchRecord* record : *records)
            record->Reset();
}

// No handler is told. From here TouchMoved ignores the finger and its end raises no tap; the next
// TouchBegan that takes effect clears the mark.
void TouchInput::CancelTouch(int32_t finger)
{
    if (InRange(finger))
        Record(finger)->cancelled = true;
}

TouchRecord* TouchInput::FindTouchRecord(int32_t finger)
{
    if (records)
        for (TouchRecord* record : *records)
            if (record && record->fingerIndex == finger)
                return record;
    return nullptr;
}

void TouchInput::RaiseSwipe(TouchRecord* record)
{
    onSwipe.Raise(record->startPosition, record->currentPosition);
}

// Expects the tap to be counted already, unlike TouchEnded, which looks at the count before adding
// one: here 1 is a tap and 2 a double tap.
void TouchInput::RaiseTap(TouchRecord* record)
{
    if (record->tapCount == 1)
        onTap.Raise(record->startPosition);
    else if (record->tapCount == 2)
        onDoubleTap.Raise(record->startPosition);
    if (record->tapCount >= maxTapCount)
        record->tapCount = 0;
}

TouchInput::List<System::String*>* TouchInput::GetHandlerTypeNames()
{
    return handlerTypeNames ? handlerTypeNames : List<System::String*>::New();
}

int32_t TouchInput::AddHandlers()
{
    List<System::String*>* names = GetHandlerTypeNames();
    for (System::String* typeName : *names)
    {
        // Tried first with the game assembly's name after a comma, then as given. Neither search
        // raises for an unknown type; the name is then skipped.
        System::Type* type = System::Type::GetType(
            System::String::Concat(typeName, ZSTR(", "), ControllerBase::GameAssemblyName()), false, false);
        if (!type)
            type = System::Type::GetType(typeName, false, false);
        if (!type)
            continue;
        OrvexEngine::Component* component = get_gameObject()->Internal_AddComponentWithType(type);
        // A component of another type is added to the object too, but only a SwipeHandlerBase gets
        // an owner and a place in handlers. The count returned is that of the names, skipped ones
        // included.
        if (auto* handler = zelkor::As<SwipeHandlerBase>(component))
        {
            handler->SetOwner(this);
            handler->SetOwnerValue(inputMode);
            handlers->Add(handler);
        }
    }
    return names->Count();
}

// ---- InputBlockZone ---------------------------------------------------------------------

void InputBlockZone::Ctor()
{
    OrvexEngine::ZelkorBehaviour::Ctor();
    corners = System::Array<OrvexEngine::Vector3>::New(4);
}

void InputBlockZone::Awake()
{
    rectTransform = zelkor::As<OrvexEngine::RectTransform>(get_transform());
}

void InputBlockZone::Start()
{
    Register();
    ComputeRectangle();
}

void InputBlockZone::OnEnable()
{
    // Before its start there is no controller to find for certain; the
    // start registers.
    if (CurrentInput())
        Register();
}

void InputBlockZone::OnDisable()
{
    Unregister();
}

void InputBlockZone::OnDestroy()
{
    Unregister();
}

// The edges belong to the zone. Three corners are enough for an upright rectangle: with x from 100
// to 300 and y from 50 to 150, (300, 150) is inside and (301, 150) is not.
bool InputBlockZone::Contains(float x, float y)
{
    return x >= bottomLeft.x && x <= bottomRight.x && y >= bottomLeft.y && y <= topLeft.y;
}

// Null for a missing or destroyed controller and for one whose main component is of another type.
TouchInput* InputBlockZone::CurrentInput()
{
    GameControllerBase* controller = GameRegistry::gameController.Get();
    if (!zelkor::EngineRef<GameControllerBase>(controller))
        return nullptr;
    return zelkor::As<TouchInput>(controller->mainComponent.Get());
}

// Raises when there is no input to register with. Unregister accepts that case, because the
// controller may be gone before the zone is.
void InputBlockZone::Register()
{
    TouchInput* input = zelkor::NotNull(CurrentInput());
    input->RegisterBlockZone(this);
}

void InputBlockZone::Unregister()
{
    if (TouchInput* input = CurrentInput())
        input->UnregisterBlockZone(this);
}

// Turns the corners into screen points, the space Contains tests touches in, through the camera
// under the UI manager. They are taken at the moment of the call and need the rectTransform that
// Awake fetches.
void InputBlockZone::ComputeRectangle()
{
    ScreenManagerBase* ui = GameRegistry::uiManager.operator->();
    auto* camera = zelkor::NotNull(ui->GetComponentInChildren<OrvexEngine::Camera>());
    rectTransform.operator->()->GetWorldCorners(corners);
    // World corners: bottom-left, top-left, top-right, bottom-right.
    bottomLeft = camera->WorldToScreenPoint((*corners)[0]);
    bottomRight = camera->WorldToScreenPoint((*corners)[3]);
    topLeft = camera->WorldToScreenPoint((*corners)[1]);
}

// ---- ButtonMap --------------------------------------------------------------------------

void ButtonMap::Ctor()
{
    System::Object::Ctor();
    bindings = Bindings::New();
}

// For a known name the callbacks given join those present, and a null leaves its event as it is. A
// new name gets a binding of its own.
void ButtonMap::Add(System::String* name, ButtonCallback* onDown, ButtonCallback* onUp, ButtonCallback* onHeld)
{
    ButtonBinding* binding = nullptr;
    if (bindings->TryGetValue(name, binding) && binding)
    {
        if (onDown)
            binding->onDown += onDown;
        if (onUp)
            binding->onUp += onUp;
        if (onHeld)
            binding->onHeld += onHeld;
    }
    else
    {
        binding = zelkor::New<ButtonBinding>();
        binding->onDown.Set(onDown);
        binding->onUp.Set(onUp);
        binding->onHeld.Set(onHeld);
        bindings->set_Item(name, binding);
    }
    // Tells a running Update that the bindings changed under it.
    modified = true;
}

// The binding stays in the map even when its last callback goes; Update tests each event before it
// polls the button.
void ButtonMap::Remove(System::String* name, ButtonCallback* onDown, ButtonCallback* onUp, ButtonCallback* onHeld)
{
    ButtonBinding* binding = nullptr;
    if (!bindings->TryGetValue(name, binding) || !binding)
        return;
    if (onDown)
        binding->onDown -= onDown;
    if (onUp)
        binding->onUp -= onUp;
    if (onHeld)
        binding->onHeld -= onHeld;
    modified = true;
}

void ButtonMap::Clear()
{
    modified = true;
    bindings->Clear();
}

// A callback may add, remove or clear bindings, which would upset the walk over the dictionary. So
// modified is looked at after each callback, and a change ends the call; names not yet reached are
// not polled until the next one. For one name the order is down, held, up.
void ButtonMap::Update()
{
    modified = false;
    for (const auto& entry : *bindings)
    {
        System::String* name = entry.Key;
        ButtonBinding* binding = entry.Value;
        if (binding->onDown && OrvexEngine::Input::GetButtonDown(name))
        {
            binding->onDown.Raise();
            if (modified)
                return;
        }
        if (binding->onHeld && OrvexEngine::Input::GetButton(name))
        {
            binding->onHeld.Raise();
            if (modified)
                return;
        }
        if (binding->onUp && OrvexEngine::Input::GetButtonUp(name))
        {
            binding->onUp.Raise();
            if (modified)
                return;
        }
    }
}

} // namespace Quenmoor
