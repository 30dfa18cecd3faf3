// The primary event camera's frame: touches, the mouse, the submit, arrow,
// Tab and cancel keys and the axes become the kit's events, each delivered
// to its static callback and then by name to the target.
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIInput.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Input/Event.h"

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

System::Object* Flag(bool value)
{
    return zelkor::Box(value);
}

float SquaredLength(Vector2 v)
{
    return v.x * v.x + v.y * v.y;
}

bool Moved(Vector2 v)
{
    return v.x != 0.0f || v.y != 0.0f;
}

constexpr int32_t kTouchBegan = 0;
constexpr int32_t kTouchEnded = 3;
constexpr int32_t kTouchCancelled = 4;
constexpr int32_t kLeftShift = 304;
constexpr int32_t kRightShift = 303;
constexpr int32_t kTab = 9;
constexpr int32_t kEscape = 27;
constexpr int32_t kUp = 273;
constexpr int32_t kDown = 274;
constexpr int32_t kRight = 275;
constexpr int32_t kLeft = 276;
constexpr int32_t kMouse0 = 323;

} // namespace

// ---- delivery ----

void UICamera::SendEvent(GameObject* target, System::String* message, System::Object* argument)
{
    if (sendDepth > kMaxSendDepth)
        return;
    if (!Live(target) || !target->get_activeInHierarchy())
        return;
    ++sendDepth;
    target->SendMessage(message, argument, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    if (Live(eventObserver) && eventObserver != target)
        eventObserver->SendMessage(message, argument, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    --sendDepth;
}

// ---- pointer records ----

PointerState* UICamera::MousePointer(int32_t button)
{
    EnsureShared();
    return (*mousePointers)[button];
}

PointerState* UICamera::PointerForId(int32_t id)
{
    EnsureShared();
    if (id < 0)
        return (*mousePointers)[-1 - id];
    for (int32_t i = 0; i < touchIds->count; ++i)
        if ((*touchIds)[i] == id)
            return (*activeTouches)[i];
    auto* fresh = zelkor::New<PointerState>();
    fresh->pressStartTime = Now();
    activeTouches->Add(fresh);
    touchIds->Add(id);
    return fresh;
}

void UICamera::ForgetTouch(int32_t id)
{
    for (int32_t i = 0; i < touchIds->count; ++i)
        if ((*touchIds)[i] == id)
        {
            touchIds->RemoveAt(i);
            activeTouches->RemoveAt(i);
            return;
        }
}

GameObject* UICamera::get_selection()
{
    return Live(storedSelection) ? storedSelection : nullptr;
}

bool UICamera::IsHeldDown(GameObject* target)
{
    EnsureShared();
    for (int32_t i = 0; i < 3; ++i)
        if ((*mousePointers)[i]->pressTarget == target)
            return true;
    for (int32_t i = 0; i < activeTouches->count; ++i)
        if ((*activeTouches)[i]->pressTarget == target)
            return true;
    return controllerPointer->pressTarget == target;
}

int32_t UICamera::CountInputSources()
{
    EnsureShared();
    int32_t n = controllerPointer->pressTarget ? 1 : 0;
    for (int32_t i = 0; i < 3; ++i)
        n += (*mousePointers)[i]->pressTarget ? 1 : 0;
    for (int32_t i = 0; i < activeTouches->count; ++i)
        n += (*activeTouches)[i]->pressTarget ? 1 : 0;
    return n;
}

int32_t UICamera::get_draggingSourceCount()
{
    EnsureShared();
    int32_t n = controllerPointer->dragTarget ? 1 : 0;
    for (int32_t i = 0; i < 3; ++i)
        n += (*mousePointers)[i]->dragTarget ? 1 : 0;
    for (int32_t i = 0; i < activeTouches->count; ++i)
        n += (*activeTouches)[i]->dragTarget ? 1 : 0;
    return n;
}

bool UICamera::IsHighlightTarget(GameObject* target)
{
    if (inputScheme == InputScheme::MouseInput)
        return pointerTarget == target;
    if (inputScheme == InputScheme::ControllerInput)
        return get_selection() == target;
    return false;
}

int32_t UICamera::KeyDirection(int32_t up, int32_t down)
{
    if (keyDownQuery->Invoke(up))
        return 1;
    if (keyDownQuery->Invoke(down))
        return -1;
    return 0;
}

int32_t UICamera::KeyDirection(int32_t up0, int32_t up1, int32_t down0, int32_t down1)
{
    if (keyDownQuery->Invoke(up0) || keyDownQuery->Invoke(up1))
        return 1;
    if (keyDownQuery->Invoke(down0) || keyDownQuery->Invoke(down1))
        return -1;
    return 0;
}

int32_t UICamera::AxisDirection(System::String* axisName)
{
    const float now = Now();
    if (!(now > nextAxisEventTime) || System::String::IsNullOrEmpty(axisName))
        return 0;
    const float v = axisQuery->Invoke(axisName);
    if (v > kAxisThreshold)
    {
        nextAxisEventTime = now + kAxisRepeatSeconds;
        return 1;
    }
    if (v < -kAxisThreshold)
    {
        nextAxisEventTime = now + kAxisRepeatSeconds;
        return -1;
    }
    return 0;
}

void UICamera::SetTooltipShown(bool show)
{
    tooltipDueTime = 0;
    if (onTooltipRequested)
        onTooltipRequested->Invoke(tooltipTarget, show);
    SendEvent(tooltipTarget, ZSTR("OnTooltipRequested"), Flag(show));
    if (!show)
        tooltipTarget = nullptr;
}

void UICamera::set_selection(GameObject* value)
{
    EnsureShared();
    if (storedSelection == value)
        return;
    bool temporary = false;
    if (!activePointer)
    {
        temporary = true;
        activePointerId = kNoPointer;
        activePointer = controllerPointer;
        inputScheme = InputScheme::ControllerInput;
    }
    textInputFocused = false;
    GameObject* old = storedSelection;
    if (onSelected)
        onSelected->Invoke(old, false);
    SendEvent(old, ZSTR("OnSelected"), Flag(false));
    storedSelection = value;
    if (Live(value))
    {
        if (temporary)
        {
            UICamera* cam = EventCameraForLayer(value->get_layer());
            if (cam)
            {
                activeEventCamera = cam;
                activeCamera = cam->get_ownCamera();
            }
        }
        textInputFocused = value->get_activeInHierarchy() && UIInput::HoldsInputField(value);
        if (onSelected)
            onSelected->Invoke(value, true);
        SendEvent(value, ZSTR("OnSelected"), Flag(true));
    }
    if (temporary)
    {
        activeEventCamera = nullptr;
        activeCamera = nullptr;
        activePointer = nullptr;
        activePointerId = kNoPointer;
    }
}

// ---- the frame ----

void UICamera::Update()
{
    if (!get_isPrimaryEventCamera())
        return;
    activeEventCamera = this;
    if (acceptTouch)
        PollTouches();
    else if (acceptMouse)
        PollMouse();
    if (onCustomPolling)
        onCustomPolling->Invoke();
    if (acceptMouse && get_selection())
    {
        if (cancelKeyPrimary != 0 && keyDownQuery->Invoke(cancelKeyPrimary))
        {
            inputScheme = InputScheme::ControllerInput;
            activeKey = cancelKeyPrimary;
            set_selection(nullptr);
        }
        else if (cancelKeySecondary != 0 && keyDownQuery->Invoke(cancelKeySecondary))
        {
            inputScheme = InputScheme::ControllerInput;
            activeKey = cancelKeySecondary;
            set_selection(nullptr);
        }
    }
    if (!storedSelection)
        textInputFocused = false;
    else if (!Live(storedSelection) || !storedSelection->get_activeInHierarchy())
    {
        textInputFocused = false;
        storedSelection = nullptr;
    }
    if ((acceptKeyboard || acceptController) && get_selection())
        PollKeys();
    if (acceptMouse && Live(hoverTarget))
    {
        const float scroll = System::String::IsNullOrEmpty(scrollAxis) ? 0.0f : axisQuery->Invoke(scrollAxis);
        if (scroll != 0.0f)
        {
            if (onScrolled)
                onScrolled->Invoke(hoverTarget, scroll);
            SendEvent(hoverTarget, ZSTR("OnScrolled"), zelkor::Box(scroll));
        }
        if (tooltipsEnabled && tooltipDueTime != 0.0f &&
            (tooltipDueTime < Now() || keyHeldQuery->Invoke(kLeftShift) || keyHeldQuery->Invoke(kRightShift)))
        {
            tooltipTarget = hoverTarget;
            activePointer = (*mousePointers)[0];
            activePointerId = -1;
            SetTooltipShown(true);
        }
    }
    activeEventCamera = nullptr;
    activePointerId = kNoPointer;
}

void UICamera::TargetUnderPointer(Vector3 screenPosition)
{
    if (!RaycastScreenPoint(screenPosition))
        pointerTarget = Live(fallbackTarget) ? fallbackTarget : nullptr;
    if (!pointerTarget)
        pointerTarget = eventObserver;
}

void UICamera::PollTouches()
{
    const int32_t count = touchCountSource ? touchCountSource->Invoke() : OrvexEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Touch touch;
        if (touchSource)
            touch = touchSource->Invoke(i);
        else
        {
            const OrvexEngine::Touch engine = OrvexEngine::Input::GetTouch(i);
            touch.touchId = engine.get_fingerId();
            touch.touchPhase = engine.get_phase();
            touch.screenPosition = engine.get_position();
            touch.taps = engine.get_tapCount();
        }
        activePointerId = multiTouch ? touch.touchId : 1;
        activePointer = PointerForId(activePointerId);
        PointerState* p = activePointer;
        const bool pressed = touch.touchPhase == kTouchBegan || p->freshTouch;
        const bool released = touch.touchPhase == kTouchEnded || touch.touchPhase == kTouchCancelled;
        p->freshTouch = false;
        inputScheme = InputScheme::TouchInput;
        p->moveDelta = pressed ? Vector2() : touch.screenPosition - p->position;
        p->position = touch.screenPosition;
        TargetUnderPointer(Vector3(p->position.x, p->position.y, 0));
        p->previousTarget = p->currentTarget;
        p->currentTarget = pointerTarget;
        lastPointerPosition = p->position;
        if (pressed)
            p->pressCamera = activeCamera;
        else if (p->pressTarget)
            activeCamera = p->pressCamera;
        if (touch.taps > 1)
            p->lastClickTime = Now();
        HandlePointer(pressed, released);
        if (released)
            ForgetTouch(activePointerId);
        p->previousTarget = nullptr;
        activePointer = nullptr;
        if (!multiTouch)
            break;
    }
    if (count == 0)
    {
        if (touchFrameSeen)
            touchFrameSeen = false;
        else if (acceptMouse)
            PollMouse();
    }
    else
        touchFrameSeen = true;
}

void UICamera::PollMouse()
{
    bool isPressed = false;
    bool justPressed = false;
    for (int32_t b = 0; b < 3; ++b)
    {
        if (OrvexEngine::Input::GetMouseButtonDown(b))
        {
            inputScheme = InputScheme::MouseInput;
            justPressed = isPressed = true;
        }
        else if (OrvexEngine::Input::GetMouseButton(b))
        {
            inputScheme = InputScheme::MouseInput;
            isPressed = true;
        }
    }
    if (inputScheme == InputScheme::TouchInput)
        return;
    const Vector3 mouse = OrvexEngine::Input::get_mousePosition();
    const Vector2 pos(mouse.x, mouse.y);
    PointerState* first = (*mousePointers)[0];
    const Vector2 delta = pos - first->position;
    const float m = SquaredLength(delta);
    bool moved;
    if (inputScheme != InputScheme::MouseInput)
    {
        if (m < 0.001f)
            return;
        inputScheme = InputScheme::MouseInput;
        moved = true;
    }
    else
        moved = m > 0.001f;
    lastPointerPosition = pos;
    for (int32_t b = 0; b < 3; ++b)
    {
        (*mousePointers)[b]->position = pos;
        (*mousePointers)[b]->moveDelta = delta;
    }
    const float now = Now();
    if (isPressed || moved || nextMouseRaycastTime < now)
    {
        nextMouseRaycastTime = now + 0.02f;
        TargetUnderPointer(mouse);
        for (int32_t b = 0; b < 3; ++b)
            (*mousePointers)[b]->currentTarget = pointerTarget;
    }
    const bool changed = first->previousTarget != first->currentTarget;
    if (changed)
        inputScheme = InputScheme::MouseInput;
    activePointer = first;
    activePointerId = -1;
    if (isPressed)
        tooltipDueTime = 0;
    else if (moved && (!tooltipFollowsTarget || changed))
    {
        if (tooltipDueTime != 0.0f)
            tooltipDueTime = now + tooltipDelaySeconds;
        else
            HideTooltip();
    }
    if (moved && onPointerMoved)
        onPointerMoved->Invoke(first->moveDelta);
    activePointer = nullptr;
    if ((justPressed || !isPressed) && Live(hoverTarget) && changed)
    {
        HideTooltip();
        if (onHover)
            onHover->Invoke(hoverTarget, false);
        SendEvent(hoverTarget, ZSTR("OnHovered"), Flag(false));
        hoverTarget = nullptr;
    }
    for (int32_t b = 0; b < 3; ++b)
    {
        const bool down = OrvexEngine::Input::GetMouseButtonDown(b);
        const bool up = OrvexEngine::Input::GetMouseButtonUp(b);
        if (down || up)
            inputScheme = InputScheme::MouseInput;
        activePointer = (*mousePointers)[b];
        activePointerId = -1 - b;
        activeKey = kMouse0 + b;
        if (down)
        {
            activePointer->pressCamera = activeCamera;
            activePointer->pressStartTime = now;
        }
        else if (activePointer->pressTarget)
            activeCamera = activePointer->pressCamera;
        HandlePointer(down, up);
        activeKey = 0;
    }
    if (changed && !isPressed)
    {
        inputScheme = InputScheme::MouseInput;
        tooltipDueTime = now + tooltipDelaySeconds;
        hoverTarget = first->currentTarget;
        activePointer = first;
        activePointerId = -1;
        if (onHover)
            onHover->Invoke(hoverTarget, true);
        SendEvent(hoverTarget, ZSTR("OnHovered"), Flag(true));
    }
    activePointer = nullptr;
    first->previousTarget = first->currentTarget;
    (*mousePointers)[1]->previousTarget = first->currentTarget;
    (*mousePointers)[2]->previousTarget = first->currentTarget;
}

void UICamera::EmulateTouchWithMouse()
{
    const bool down = OrvexEngine::Input::GetMouseButtonDown(0);
    const bool up = OrvexEngine::Input::GetMouseButtonUp(0);
    const bool held = OrvexEngine::Input::GetMouseButton(0);
    if (!down && !up && !held)
        return;
    const Vector3 mouse = OrvexEngine::Input::get_mousePosition();
    activePointerId = 1;
    activePointer = (*mousePointers)[0];
    PointerState* p = activePointer;
    const bool pressed = down || p->freshTouch;
    p->freshTouch = false;
    inputScheme = InputScheme::TouchInput;
    const Vector2 pos(mouse.x, mouse.y);
    p->moveDelta = pressed ? Vector2() : pos - p->position;
    p->position = pos;
    TargetUnderPointer(mouse);
    p->previousTarget = p->currentTarget;
    p->currentTarget = pointerTarget;
    lastPointerPosition = pos;
    if (pressed)
        p->pressCamera = activeCamera;
    else if (p->pressTarget)
        activeCamera = p->pressCamera;
    HandlePointer(pressed, up);
    if (up)
        p->freshTouch = true;
    p->previousTarget = nullptr;
    activePointer = nullptr;
}

void UICamera::KeyEvent(int32_t key)
{
    GameObject* selected = get_selection();
    if (onKeyPressed)
        onKeyPressed->Invoke(selected, key);
    SendEvent(selected, ZSTR("OnKeyPressed"), zelkor::Box(static_cast<OrvexEngine::KeyCode>(key)));
}

void UICamera::PollKeys()
{
    activePointerId = kNoPointer;
    activePointer = controllerPointer;
    PointerState* p = controllerPointer;
    bool submitDown = false;
    bool submitUp = false;
    for (int32_t key : {submitKeyPrimary, submitKeySecondary})
        if (key != 0 && !submitDown && keyDownQuery->Invoke(key))
        {
            activeKey = key;
            submitDown = true;
        }
    for (int32_t key : {submitKeyPrimary, submitKeySecondary})
        if (key != 0 && !submitUp && keyUpQuery->Invoke(key))
        {
            activeKey = key;
            submitUp = true;
        }
    if (submitDown)
        p->pressStartTime = Now();
    if (submitDown || submitUp)
    {
        inputScheme = InputScheme::ControllerInput;
        p->previousTarget = p->currentTarget;
        p->currentTarget = get_selection();
        HandlePointer(submitDown, submitUp);
        p->previousTarget = nullptr;
    }
    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (acceptKeyboard)
    {
        if (textInputFocused)
        {
            vertical += KeyDirection(kUp, kDown);
            horizontal += KeyDirection(kRight, kLeft);
        }
        else
        {
            vertical += KeyDirection(119, kUp, 115, kDown);
            horizontal += KeyDirection(100, kRight, 97, kLeft);
        }
    }
    if (acceptController)
    {
        if (!System::String::IsNullOrEmpty(verticalAxis))
            vertical += AxisDirection(verticalAxis);
        if (!System::String::IsNullOrEmpty(horizontalAxis))
            horizontal += AxisDirection(horizontalAxis);
    }
    if (vertical != 0)
    {
        inputScheme = InputScheme::ControllerInput;
        KeyEvent(vertical > 0 ? kUp : kDown);
    }
    if (horizontal != 0)
    {
        inputScheme = InputScheme::ControllerInput;
        KeyEvent(horizontal > 0 ? kRight : kLeft);
    }
    if (acceptKeyboard && keyDownQuery->Invoke(kTab))
    {
        activeKey = kTab;
        inputScheme = InputScheme::ControllerInput;
        KeyEvent(kTab);
    }
    for (int32_t key : {cancelKeyPrimary, cancelKeySecondary})
        if (key != 0 && keyDownQuery->Invoke(key))
        {
            activeKey = key;
            inputScheme = InputScheme::ControllerInput;
            KeyEvent(kEscape);
        }
    activePointer = nullptr;
    activeKey = 0;
}

// ---- press, drag and release ----

void UICamera::HandlePointer(bool pressed, bool released)
{
    const bool isMouse = inputScheme == InputScheme::MouseInput;
    const float dragPixels = isMouse ? mouseDragPixels : touchDragPixels;
    const float clickPixels = isMouse ? mouseClickPixels : touchClickPixels;
    const float drag = dragPixels * dragPixels;
    const float click = clickPixels * clickPixels;
    PointerState* p = activePointer;
    if (p->pressTarget)
    {
        if (released)
            ReleaseStep(isMouse, drag);
        PressStep(pressed, click, drag);
        if (p->pressTarget && p->pressTarget == p->currentTarget && p->clickMode != ClickMode::Suppressed &&
            !p->dragActive && p->get_heldTime() > tooltipDelaySeconds)
        {
            p->clickMode = ClickMode::Suppressed;
            if (tooltipOnLongPress)
            {
                tooltipTarget = p->pressTarget;
                SetTooltipShown(true);
            }
            SendEvent(p->currentTarget, ZSTR("OnLongPressed"), nullptr);
        }
    }
    else if (isMouse || pressed || released)
    {
        PressStep(pressed, click, drag);
        if (released)
            ReleaseStep(isMouse, drag);
    }
}

void UICamera::PressStep(bool pressed, float click, float drag)
{
    PointerState* p = activePointer;
    if (pressed)
    {
        HideTooltip();
        p->pressBegun = true;
        if (Live(p->pressTarget))
        {
            if (onTouchPressed)
                onTouchPressed->Invoke(p->pressTarget, false);
            SendEvent(p->pressTarget, ZSTR("OnTouchPressed"), Flag(false));
        }
        p->pressTarget = p->dragTarget = p->currentTarget;
        p->clickMode = ClickMode::WithinThreshold;
        p->totalMove = Vector2();
        p->dragActive = false;
        if (p->pressTarget && onTouchPressed)
            onTouchPressed->Invoke(p->pressTarget, true);
        SendEvent(p->pressTarget, ZSTR("OnTouchPressed"), Flag(true));
        HideTooltip();
        set_selection(p->pressTarget);
        return;
    }
    if (!p->pressTarget || (!Moved(p->moveDelta) && p->previousTarget == p->currentTarget))
        return;
    p->totalMove = p->totalMove + p->moveDelta;
    const float mag = SquaredLength(p->totalMove);
    bool justStarted = false;
    if (!p->dragActive && p->previousTarget != p->currentTarget)
    {
        p->dragActive = true;
        p->moveDelta = p->totalMove;
        dragEventInProgress = true;
        if (onDragStarted)
            onDragStarted->Invoke(p->dragTarget);
        SendEvent(p->dragTarget, ZSTR("OnDragStart"), nullptr);
        if (onDraggedOver)
            onDraggedOver->Invoke(p->previousTarget, p->dragTarget);
        SendEvent(p->previousTarget, ZSTR("OnDragOver"), p->dragTarget);
        dragEventInProgress = false;
    }
    else if (!p->dragActive && drag < mag)
    {
        justStarted = true;
        p->dragActive = true;
        p->moveDelta = p->totalMove;
    }
    if (!p->dragActive)
        return;
    HideTooltip();
    dragEventInProgress = true;
    const bool wasSuppressed = p->clickMode == ClickMode::Suppressed;
    if (justStarted)
    {
        if (onDragStarted)
            onDragStarted->Invoke(p->dragTarget);
        SendEvent(p->dragTarget, ZSTR("OnDragStart"), nullptr);
        if (onDraggedOver)
            onDraggedOver->Invoke(p->previousTarget, p->dragTarget);
        SendEvent(p->currentTarget, ZSTR("OnDragOver"), p->dragTarget);
    }
    else if (p->previousTarget != p->currentTarget)
    {
        if (onDraggedOut)
            onDraggedOut->Invoke(p->previousTarget, p->dragTarget);
        SendEvent(p->previousTarget, ZSTR("OnDragOut"), p->dragTarget);
        if (onDraggedOver)
            onDraggedOver->Invoke(p->currentTarget, p->dragTarget);
        SendEvent(p->currentTarget, ZSTR("OnDragOver"), p->dragTarget);
    }
    if (onDragged)
        onDragged->Invoke(p->dragTarget, p->moveDelta);
    SendEvent(p->dragTarget, ZSTR("OnDragged"), zelkor::Box(p->moveDelta));
    p->previousTarget = p->currentTarget;
    dragEventInProgress = false;
    if (wasSuppressed || (p->clickMode == ClickMode::WithinThreshold && click < mag))
        p->clickMode = ClickMode::Suppressed;
}

void UICamera::ReleaseStep(bool isMouse, float drag)
{
    PointerState* p = activePointer;
    p->pressBegun = false;
    if (p->pressTarget)
    {
        if (p->dragActive)
        {
            if (onDraggedOut)
                onDraggedOut->Invoke(p->previousTarget, p->dragTarget);
            SendEvent(p->previousTarget, ZSTR("OnDragOut"), p->dragTarget);
            if (onDragEnded)
                onDragEnded->Invoke(p->dragTarget);
            SendEvent(p->dragTarget, ZSTR("OnDragEnd"), nullptr);
        }
        if (onTouchPressed)
            onTouchPressed->Invoke(p->pressTarget, false);
        SendEvent(p->pressTarget, ZSTR("OnTouchPressed"), Flag(false));
        if (isMouse)
        {
            if (onHover)
                onHover->Invoke(p->currentTarget, true);
            SendEvent(p->currentTarget, ZSTR("OnHovered"), Flag(true));
        }
        hoverTarget = p->currentTarget;
        const bool clickPath = p->dragTarget == p->currentTarget ||
                               (inputScheme != InputScheme::ControllerInput && p->clickMode != ClickMode::Suppressed &&
                                SquaredLength(p->totalMove) < drag);
        if (clickPath)
        {
            if (p->clickMode != ClickMode::Suppressed && p->pressTarget == p->currentTarget)
            {
                const float now = Now();
                if (onClick)
                    onClick->Invoke(p->pressTarget);
                SendEvent(p->pressTarget, ZSTR("OnClicked"), nullptr);
                // A record that never clicked (time 0) does not double-click
                // in the program's first 0.35 s.
                if (p->lastClickTime > 0.0f && now < p->lastClickTime + kDoubleClickSeconds)
                {
                    if (onDoubleClicked)
                        onDoubleClicked->Invoke(p->pressTarget);
                    SendEvent(p->pressTarget, ZSTR("OnDoubleClicked"), nullptr);
                }
                p->lastClickTime = now;
            }
        }
        else if (p->dragActive)
        {
            if (onDropped)
                onDropped->Invoke(p->currentTarget, p->dragTarget);
            SendEvent(p->currentTarget, ZSTR("OnDropped"), p->dragTarget);
        }
    }
    p->dragActive = false;
    p->pressTarget = p->dragTarget = nullptr;
}

} // namespace Quenmoor
