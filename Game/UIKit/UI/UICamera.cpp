/*
 * Finds the object under a screen point and holds the static pointer, input and callback state
 * that goes with it. Enabled event cameras sit in one shared list, greatest camera depth first;
 * RaycastScreenPoint tries them in that order and stops at the first hit. RaycastThrough casts
 * according to the camera's event mode and leaves its answer in pointerTarget, lastHitPoint and
 * activeCamera, which the pointer queries read afterwards. EnsureShared builds the shared objects,
 * so the constructor and the list accessor run it first. Awake, OnEnable, Start and LateUpdate
 * handle device flags, list membership, the fallback target and screen size changes.
 */
#include "Game/UIKit/UI/UICamera.h"

#include "Game/UIKit/Internal/UIDebugOverlay.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Input.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <climits>
#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::EventMode, "", "EventMode", "Game")
{
    using Quenmoor::EventMode;
    b.Value("SceneColliders3D", EventMode::SceneColliders3D)
        .Value("Widgets3D", EventMode::Widgets3D)
        .Value("SceneColliders2D", EventMode::SceneColliders2D)
        .Value("Widgets2D", EventMode::Widgets2D);
}

ZELKOR_REGISTER_ENUM(Quenmoor::InputScheme, "", "InputScheme", "Game")
{
    using Quenmoor::InputScheme;
    b.Value("MouseInput", InputScheme::MouseInput)
        .Value("TouchInput", InputScheme::TouchInput)
        .Value("ControllerInput", InputScheme::ControllerInput);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ClickMode, "", "ClickMode", "Game")
{
    using Quenmoor::ClickMode;
    b.Value("Suppressed", ClickMode::Suppressed)
        .Value("Unconditional", ClickMode::Unconditional)
        .Value("WithinThreshold", ClickMode::WithinThreshold);
}

ZELKOR_REGISTER_VALUE_TYPE(Quenmoor::RaycastCandidate, "", "RaycastCandidate", "Game")
{
    ZELKOR_FIELD(depth, Public);
    ZELKOR_FIELD(hit, Public);
    ZELKOR_FIELD(point, Public);
    ZELKOR_FIELD(target, Public);
}

// The nested C++ type Touch is registered under the flat name UICameraTouch, so a lookup by the
// registered name has to use that one.
ZELKOR_REGISTER_VALUE_TYPE(Quenmoor::UICamera::Touch, "", "UICameraTouch", "Game")
{
    ZELKOR_FIELD(touchId, Public);
    ZELKOR_FIELD(touchPhase, Public);
    ZELKOR_FIELD(screenPosition, Public);
    ZELKOR_FIELD(taps, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PointerState, "", "PointerState", "Game")
{
    using Quenmoor::PointerState;
    b.Sealed();
    ZELKOR_FIELD(position, Public);
    ZELKOR_FIELD(lastPosition, Public);
    ZELKOR_FIELD(moveDelta, Public);
    ZELKOR_FIELD(totalMove, Public);
    ZELKOR_FIELD(pressCamera, Public);
    ZELKOR_FIELD(previousTarget, Public);
    ZELKOR_FIELD(currentTarget, Public);
    ZELKOR_FIELD(pressTarget, Public);
    ZELKOR_FIELD(dragTarget, Public);
    ZELKOR_FIELD(pressStartTime, Public);
    ZELKOR_FIELD(lastClickTime, Public);
    ZELKOR_FIELD(clickMode, Public);
    ZELKOR_FIELD(freshTouch, Public);
    ZELKOR_FIELD(pressBegun, Public);
    ZELKOR_FIELD(dragActive, Public);
    ZELKOR_METHOD(get_heldTime);
    ZELKOR_METHOD(get_overKitUI);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UICamera, "", "UICamera", "Game")
{
    using Quenmoor::UICamera;
    b.Sealed();
    ZELKOR_FIELD(eventMode, Public);
    ZELKOR_FIELD(eventsToColliders, Public);
    ZELKOR_FIELD(receiverLayers, Public);
    ZELKOR_FIELD(debugOverlay, Public);
    ZELKOR_FIELD(acceptMouse, Public);
    ZELKOR_FIELD(acceptTouch, Public);
    ZELKOR_FIELD(multiTouch, Public);
    ZELKOR_FIELD(acceptKeyboard, Public);
    ZELKOR_FIELD(acceptController, Public);
    ZELKOR_FIELD(tooltipFollowsTarget, Public);
    ZELKOR_FIELD(tooltipDelaySeconds, Public);
    ZELKOR_FIELD(tooltipOnLongPress, Public);
    ZELKOR_FIELD(mouseDragPixels, Public);
    ZELKOR_FIELD(mouseClickPixels, Public);
    ZELKOR_FIELD(touchDragPixels, Public);
    ZELKOR_FIELD(touchClickPixels, Public);
    ZELKOR_FIELD(maxRayDistance, Public);
    ZELKOR_FIELD(scrollAxis, Public);
    ZELKOR_FIELD(verticalAxis, Public);
    ZELKOR_FIELD(horizontalAxis, Public);
    ZELKOR_FIELD(legacyFlag, Public);
    ZELKOR_FIELD(submitKeyPrimary, Public);
    ZELKOR_FIELD(submitKeySecondary, Public);
    ZELKOR_FIELD(cancelKeyPrimary, Public);
    ZELKOR_FIELD(cancelKeySecondary, Public);
    // These four are per-instance working state and stay out of serialization; ownCamera, for one,
    // is found again on demand by get_ownCamera.
    ZELKOR_FIELD(tooltipTarget, Private).NotSerialized();
    ZELKOR_FIELD(ownCamera, Private).NotSerialized();
    ZELKOR_FIELD(tooltipDueTime, Private).NotSerialized();
    ZELKOR_FIELD(nextMouseRaycastTime, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(LateUpdate);
}

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Ray;
using OrvexEngine::RaycastHit;
using OrvexEngine::Screen;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

// Asks the engine's own object-to-bool conversion instead of comparing pointers. Code below relies
// on it before each dereference, and the parent walks end when it turns false.
bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// These free functions give the engine's static input calls a plain signature that the query
// delegates can bind to. Input read through the delegates can then be redirected by binding
// another function.
bool EngineKeyDown(int32_t key)
{
    return OrvexEngine::Input::GetKeyDown(key);
}
bool EngineKeyUp(int32_t key)
{
    return OrvexEngine::Input::GetKeyUp(key);
}
bool EngineKeyHeld(int32_t key)
{
    return OrvexEngine::Input::GetKey(key);
}
float EngineAxis(System::String* name)
{
    return OrvexEngine::Input::GetAxis(name);
}
System::String* EngineTypedText()
{
    return OrvexEngine::Input::get_inputString();
}
System::String* EngineComposition()
{
    return OrvexEngine::Input::get_compositionString();
}

// True once EnsureShared has built the shared objects. ResetForTests clears it to force a rebuild.
bool sharedReady = false;

} // namespace

// The query delegates stay null until EnsureShared binds them to the Engine functions above.
UICamera::KeyStateQuery* UICamera::keyDownQuery = nullptr;
UICamera::KeyStateQuery* UICamera::keyUpQuery = nullptr;
UICamera::KeyStateQuery* UICamera::keyHeldQuery = nullptr;
UICamera::AxisQuery* UICamera::axisQuery = nullptr;
UICamera::Notification* UICamera::onScreenResized = nullptr;
UICamera::Notification* UICamera::onCustomPolling = nullptr;
bool UICamera::tooltipsEnabled = true;
Vector2 UICamera::lastPointerPosition;
Vector3 UICamera::lastHitPoint;
// Written by the 3D modes. The 2D modes find colliders by a point test that yields no RaycastHit,
// so after a 2D hit this still holds the earlier value.
RaycastHit UICamera::lastRaycastHit{};
UICamera* UICamera::activeEventCamera = nullptr;
// The camera of the latest cast attempt, set even when that attempt misses. After a successful
// cast it is the camera the hit was made through.
Camera* UICamera::activeCamera = nullptr;
InputScheme UICamera::inputScheme = InputScheme::ControllerInput;
int32_t UICamera::activePointerId = UICamera::kNoPointer;
int32_t UICamera::activeKey = 0;
PointerState* UICamera::activePointer = nullptr;
bool UICamera::textInputFocused = false;
GameObject* UICamera::eventObserver = nullptr;
// The object that stands for "no kit widget here": both over-UI queries treat it as a miss. It is
// shared by all event cameras and chosen in Start.
GameObject* UICamera::fallbackTarget = nullptr;
float UICamera::nextAxisEventTime = 0;
int32_t UICamera::lastScreenWidth = 0;
int32_t UICamera::lastScreenHeight = 0;
bool UICamera::dragEventInProgress = false;
// Target of the last successful cast. A miss leaves it unchanged, so the cast's return value has
// to be checked before it is read as a fresh result.
GameObject* UICamera::pointerTarget = nullptr;
RaycastCandidate UICamera::candidate{};
// Scratch list for the widget modes. It must be empty between casts, which TakeBestCandidate
// ensures by clearing it on both of its exits.
UiKitList<RaycastCandidate>* UICamera::candidates = nullptr;
OrvexEngine::Plane UICamera::worldPlane2D;
int32_t UICamera::sendDepth = 0;
bool UICamera::touchFrameSeen = true;
UICamera::ObjectCallback* UICamera::onClick = nullptr;
UICamera::ObjectCallback* UICamera::onDoubleClicked = nullptr;
UICamera::ObjectStateCallback* UICamera::onHover = nullptr;
UICamera::ObjectStateCallback* UICamera::onTouchPressed = nullptr;
UICamera::ObjectStateCallback* UICamera::onSelected = nullptr;
UICamera::ObjectStateCallback* UICamera::onTooltipRequested = nullptr;
UICamera::ObjectAmountCallback* UICamera::onScrolled = nullptr;
UICamera::ObjectMoveCallback* UICamera::onDragged = nullptr;
UICamera::ObjectCallback* UICamera::onDragStarted = nullptr;
UICamera::ObjectCallback* UICamera::onDragEnded = nullptr;
UICamera::ObjectPairCallback* UICamera::onDraggedOver = nullptr;
UICamera::ObjectPairCallback* UICamera::onDraggedOut = nullptr;
UICamera::ObjectPairCallback* UICamera::onDropped = nullptr;
UICamera::ObjectKeyCallback* UICamera::onKeyPressed = nullptr;
UICamera::MoveCallback* UICamera::onPointerMoved = nullptr;
GameObject* UICamera::storedSelection = nullptr;
System::Array<PointerState*>* UICamera::mousePointers = nullptr;
GameObject* UICamera::hoverTarget = nullptr;
PointerState* UICamera::controllerPointer = nullptr;
UiKitList<PointerState*>* UICamera::activeTouches = nullptr;
UiKitList<int32_t>* UICamera::touchIds = nullptr;
UICamera::TouchCountQuery* UICamera::touchCountSource = nullptr;
UICamera::TouchQuery* UICamera::touchSource = nullptr;
UICamera::TextQuery* UICamera::typedTextSource = nullptr;
UICamera::TextQuery* UICamera::compositionSource = nullptr;

namespace
{
// Reached from outside through get_eventCameras, which creates it first if needed. OnEnable adds
// to it and OnDisable removes from it.
UiKitList<UICamera*>* s_EventCameras = nullptr;
} // namespace

void PointerState::Ctor()
{
    System::Object::Ctor();
    clickMode = ClickMode::Unconditional;
    freshTouch = true;
}

// Measured on the same unscaled clock as Now, so pressStartTime must come from Now as well or the
// difference means nothing.
float PointerState::get_heldTime()
{
    return UICamera::Now() - pressStartTime;
}

bool PointerState::get_overKitUI()
{
    // The fallback target is often the root scaler's own object (see Start), so the parent search
    // below would find a scaler and report empty screen space as kit UI if it were not ruled out
    // first.
    if (!Live(currentTarget) || currentTarget == UICamera::fallbackTarget)
        return false;
    return Live(UiKitUtil::FindInParents<UIRootScaler>(currentTarget));
}

// Builds the shared objects once; later calls return at the flag. It also sets plain values such
// as inputScheme again, because ResetForTests relies on it to bring them back to their defaults.
void UICamera::EnsureShared()
{
    if (sharedReady)
        return;
    // Set before the building starts, so a nested call made during construction returns instead of
    // starting a second build.
    sharedReady = true;
    s_EventCameras = UiKitList<UICamera*>::New();
    candidates = UiKitList<RaycastCandidate>::New();
    keyDownQuery = KeyStateQuery::Bind(&EngineKeyDown);
    keyUpQuery = KeyStateQuery::Bind(&EngineKeyUp);
    keyHeldQuery = KeyStateQuery::Bind(&EngineKeyHeld);
    axisQuery = AxisQuery::Bind(&EngineAxis);
    typedTextSource = TextQuery::Bind(&EngineTypedText);
    compositionSource = TextQuery::Bind(&EngineComposition);
    tooltipsEnabled = true;
    inputScheme = InputScheme::ControllerInput;
    activePointerId = kNoPointer;
    // Three slots, indexes 0 to 2. Awake writes to them with the same fixed indexes, so the two
    // places have to change together.
    mousePointers = System::Array<PointerState*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*mousePointers)[i] = zelkor::New<PointerState>();
    controllerPointer = zelkor::New<PointerState>();
    activeTouches = UiKitList<PointerState*>::New();
    touchIds = UiKitList<int32_t>::New();
    touchFrameSeen = true;
    // The plane z = 0, with its normal towards negative z. The 2D modes intersect the pointer ray
    // with it to get a world point.
    worldPlane2D = OrvexEngine::Plane(Vector3(0, 0, -1), 0.0f);
}

// Returns the static state to its starting values. Cameras that were registered drop out with the
// old list and come back when their OnEnable runs again.
void UICamera::ResetForTests()
{
    // Has to be cleared before the EnsureShared call at the end, which would otherwise return at
    // once and leave the camera list null.
    sharedReady = false;
    s_EventCameras = nullptr;
    onScreenResized = onCustomPolling = nullptr;
    lastPointerPosition = Vector2();
    lastHitPoint = Vector3();
    lastRaycastHit = RaycastHit{};
    activeEventCamera = nullptr;
    activeCamera = nullptr;
    activeKey = 0;
    activePointer = nullptr;
    textInputFocused = false;
    eventObserver = fallbackTarget = pointerTarget = nullptr;
    nextAxisEventTime = 0;
    lastScreenWidth = lastScreenHeight = 0;
    dragEventInProgress = false;
    candidate = RaycastCandidate{};
    sendDepth = 0;
    onClick = onDoubleClicked = onDragStarted = onDragEnded = nullptr;
    onHover = onTouchPressed = onSelected = onTooltipRequested = nullptr;
    onScrolled = nullptr;
    onDragged = nullptr;
    onDraggedOver = onDraggedOut = onDropped = nullptr;
    onKeyPressed = nullptr;
    onPointerMoved = nullptr;
    storedSelection = hoverTarget = nullptr;
    // The two touch sources stay null after a reset, because EnsureShared binds the keyboard, axis
    // and text queries but not these.
    touchCountSource = nullptr;
    touchSource = nullptr;
    EnsureShared();
}

UiKitList<UICamera*>* UICamera::get_eventCameras()
{
    EnsureShared();
    return s_EventCameras;
}

float UICamera::Now()
{
    return OrvexEngine::Time::get_unscaledTime();
}

// Returns an empty string when no source is bound or the source gives null, so callers can use the
// result without a null test.
System::String* UICamera::TypedText()
{
    EnsureShared();
    System::String* text = typedTextSource ? typedTextSource->Invoke() : nullptr;
    return text ? text : System::String::Empty();
}

System::String* UICamera::CompositionText()
{
    EnsureShared();
    System::String* text = compositionSource ? compositionSource->Invoke() : nullptr;
    return text ? text : System::String::Empty();
}

// EnsureShared runs here so that Awake can use mousePointers without checking for null.
void UICamera::Ctor()
{
    ZelkorBehaviour::Ctor();
    EnsureShared();
    eventMode = EventMode::Widgets3D;
    // All bits set: ANDed with the camera's culling mask in RaycastThrough, it lets every layer
    // the camera draws receive events.
    receiverLayers = -1;
    acceptMouse = acceptTouch = multiTouch = acceptKeyboard = acceptController = true;
    tooltipFollowsTarget = true;
    tooltipDelaySeconds = 1.0f;
    mouseDragPixels = 4.0f;
    mouseClickPixels = 10.0f;
    touchDragPixels = 40.0f;
    touchClickPixels = 40.0f;
    // Zero or less means no explicit limit; RaycastThrough then uses the span between the camera's
    // clip planes.
    maxRayDistance = -1.0f;
    scrollAxis = ZSTR("Mouse ScrollWheel");
    verticalAxis = ZSTR("Vertical");
    horizontalAxis = ZSTR("Horizontal");
    legacyFlag = true;
    submitKeyPrimary = 13;
    submitKeySecondary = 330;
    cancelKeyPrimary = 27;
    cancelKeySecondary = 331;
}

// Looks the Camera up on first use and keeps it. The result can be null when the object has no
// Camera, so callers test it with Live.
Camera* UICamera::get_ownCamera()
{
    if (!ownCamera)
        ownCamera = GetComponent<Camera>();
    return ownCamera.Get();
}

bool UICamera::get_isPrimaryEventCamera()
{
    return get_primaryEventCamera() == this;
}

// The first usable entry of the sorted list, which makes it the event camera with the greatest
// depth. Null when none is enabled on an active object. Once-per-frame work such as the resize
// check is tied to it, so that several event cameras do not repeat it.
UICamera* UICamera::get_primaryEventCamera()
{
    UiKitList<UICamera*>* cameras = get_eventCameras();
    for (int32_t i = 0; i < cameras->count; ++i)
    {
        UICamera* cam = (*cameras)[i];
        if (Live(cam) && cam->get_enabled() && cam->get_gameObject()->get_activeInHierarchy())
            return cam;
    }
    return nullptr;
}

Camera* UICamera::get_primaryCamera()
{
    UICamera* cam = get_primaryEventCamera();
    return cam ? cam->get_ownCamera() : nullptr;
}

// Finds the first event camera, in depth order, whose Camera draws the layer. Unlike
// RaycastThrough it ignores receiverLayers, so the camera returned may still not take events from
// that layer.
UICamera* UICamera::EventCameraForLayer(int32_t layer)
{
    // The mask keeps the shift within 0 to 31: layer 5 gives bit 32, while layer 33 wraps to layer
    // 1 and gives bit 2.
    const int32_t bit = 1 << (layer & 31);
    UiKitList<UICamera*>* cameras = get_eventCameras();
    for (int32_t i = 0; i < cameras->count; ++i)
    {
        UICamera* cam = (*cameras)[i];
        Camera* own = Live(cam) ? cam->get_ownCamera() : nullptr;
        if (Live(own) && (own->get_cullingMask() & bit) != 0)
            return cam;
    }
    return nullptr;
}

// Sorts in descending depth: for depths 5 and 1 it returns -1, which puts the 5 first. A missing
// Camera counts as depth 0. Both arguments must be non-null.
int32_t UICamera::CompareByCameraDepth(UICamera* a, UICamera* b)
{
    Camera* ca = a->get_ownCamera();
    Camera* cb = b->get_ownCamera();
    const float da = Live(ca) ? ca->get_depth() : 0.0f;
    const float db = Live(cb) ? cb->get_depth() : 0.0f;
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

void UICamera::Awake()
{
    // Seeds the size that LateUpdate compares with, so starting up does not count as a resize.
    lastScreenWidth = Screen::get_width();
    lastScreenHeight = Screen::get_height();
    const int32_t platform = OrvexEngine::Application::get_platform();
    // Overrides the device flags whatever they held before: the first group of platforms keeps
    // touch alone, the second the controller alone. On other platforms the flags stay as
    // configured.
    if (platform == 8 || platform == 11 || platform == 21 || platform == 22)
    {
        acceptMouse = false;
        acceptTouch = true;
        acceptKeyboard = false;
        acceptController = false;
    }
    else if (platform == 9 || platform == 10)
    {
        acceptMouse = false;
        acceptTouch = false;
        acceptKeyboard = false;
        acceptController = true;
    }
    const Vector3 mouse = OrvexEngine::Input::get_mousePosition();
    const Vector2 at(mouse.x, mouse.y);
    (*mousePointers)[0]->position = at;
    for (int32_t i = 1; i < 3; ++i)
    {
        (*mousePointers)[i]->position = at;
        (*mousePointers)[i]->lastPosition = at;
    }
    lastPointerPosition = at;
}

void UICamera::OnEnable()
{
    UiKitList<UICamera*>* cameras = get_eventCameras();
    cameras->Add(this);
    // The cast order and the choice of primary camera both rest on this sort. It runs when a
    // camera is added; changing a Camera's depth later does not by itself move the entry.
    cameras->SortWith([](UICamera* a, UICamera* b) { return CompareByCameraDepth(a, b); });
}

void UICamera::OnDisable()
{
    get_eventCameras()->Remove(this);
}

void UICamera::Start()
{
    Camera* own = get_ownCamera();
    // The modes other than SceneColliders3D get orthographic transparency sorting. The setter is
    // skipped when the value already matches.
    if (eventMode != EventMode::SceneColliders3D && Live(own) &&
        own->get_transparencySortMode() != OrvexEngine::TransparencySortMode::Orthographic)
        own->set_transparencySortMode(OrvexEngine::TransparencySortMode::Orthographic);
    if (OrvexEngine::Application::get_isPlaying())
    {
        // The first camera to start picks the shared fallback and later ones keep it while it is
        // live. The choice goes from the enclosing root scaler to the parent object and finally to
        // this object, so it ends up non-null.
        if (!Live(fallbackTarget))
        {
            UIRootScaler* root = UiKitUtil::FindInParents<UIRootScaler>(get_gameObject());
            if (Live(root))
                fallbackTarget = root->get_gameObject();
            else if (Live(get_transform()->get_parent()))
                fallbackTarget = get_transform()->get_parent()->get_gameObject();
            else
                fallbackTarget = get_gameObject();
        }
        if (Live(own))
            own->set_eventMask(0);
    }
    // The overlay switch is global, so the primary camera's debugOverlay decides it and the other
    // cameras leave it alone.
    if (get_isPrimaryEventCamera())
        UIDebugOverlay::set_showPointerTarget(debugOverlay);
}

void UICamera::LateUpdate()
{
    // Limited to the primary camera because the stored size is shared and one resize should lead
    // to one broadcast.
    if (!get_isPrimaryEventCamera())
        return;
    const int32_t w = Screen::get_width();
    const int32_t h = Screen::get_height();
    if (w == lastScreenWidth && h == lastScreenHeight)
        return;
    // Stored before listeners are told, so the same change is not reported again on the next
    // frame. Going from 1920x1080 to 1080x1920 gives one broadcast followed by one callback.
    lastScreenWidth = w;
    lastScreenHeight = h;
    UIRootScaler::Broadcast(ZSTR("OnScreenResized"));
    if (onScreenResized)
        onScreenResized->Invoke();
}

// ---- the ray cast ----

GameObject* UICamera::FindBodyRoot(Transform* transform)
{
    for (Transform* t = transform; Live(t); t = t->get_parent())
    {
        // Tested before the body on each level, so a panel ends the search even when the same
        // object also carries a Rigidbody. Widgets under a panel therefore keep their own events.
        if (Live(t->GetComponent<UIPanel>()))
            return nullptr;
        auto* body = t->GetComponent<OrvexEngine::Rigidbody>();
        if (Live(body))
            return body->get_gameObject();
    }
    return nullptr;
}

// The same climb as FindBodyRoot, with Rigidbody2D as the component searched for.
GameObject* UICamera::FindBodyRoot2D(Transform* transform)
{
    for (Transform* t = transform; Live(t); t = t->get_parent())
    {
        if (Live(t->GetComponent<UIPanel>()))
            return nullptr;
        auto* body = t->GetComponent<OrvexEngine::Rigidbody2D>();
        if (Live(body))
            return body->get_gameObject();
    }
    return nullptr;
}

bool UICamera::PassesPanelClipping(const RaycastCandidate& c)
{
    return PassesPanelClipping(c.point, c.target);
}

bool UICamera::PassesPanelClipping(Vector3 worldPoint, GameObject* target)
{
    if (!Live(target))
        return true;
    // The point has to be visible in the nearest panel and in each panel above it; one that clips
    // it is enough to reject. A target without a panel passes, as does a target that is not live.
    for (UIPanel* panel = UIPanel::Find(target->get_transform()); Live(panel); panel = panel->get_parentPanel())
        if (!panel->IsVisible(worldPoint))
            return false;
    return true;
}

// A widget that is shown and whose hit test accepts the point, or an
// object whose nearest rectangle is not faded out.
bool UICamera::AcceptsWidgetHit(GameObject* target, Vector3 point)
{
    // A widget on the object itself decides alone: without a hitTest it accepts any point while
    // shown, and the alpha test further down is not reached.
    auto* widget = target->GetComponent<UIElement>();
    if (Live(widget))
    {
        if (!widget->get_isShown())
            return false;
        if (widget->hitTest && !widget->hitTest->Invoke(point))
            return false;
        return true;
    }
    UIAnchoredRect* rect = UiKitUtil::FindInParents<UIAnchoredRect>(target);
    // With no rectangle above the object there is nothing to fade it, so it accepts the hit.
    // Otherwise an effective alpha below 0.001 counts as invisible.
    return !Live(rect) || rect->ComputeEffectiveAlpha(OrvexEngine::Time::get_frameCount()) >= 0.001f;
}

// Picks the deepest candidate that its panels do not clip. With depths 30 and 12 the 30 wins, but
// if a panel clips it at that point the 12 is taken instead.
bool UICamera::TakeBestCandidate()
{
    candidates->SortWith([](const RaycastCandidate& a, const RaycastCandidate& b)
                         { return b.depth < a.depth ? -1 : (b.depth > a.depth ? 1 : 0); });
    for (int32_t i = 0; i < candidates->count; ++i)
    {
        const RaycastCandidate& c = (*candidates)[i];
        if (PassesPanelClipping(c))
        {
            // These copies must come before Clear, because c refers to an element inside the list.
            lastRaycastHit = c.hit;
            pointerTarget = c.target;
            lastHitPoint = c.point;
            candidates->Clear();
            return true;
        }
    }
    // Cleared on failure too; leftovers would otherwise compete in the cast of the next camera.
    candidates->Clear();
    return false;
}

// A camera that finds nothing lets the point fall through to the next one, so a hit from a
// deeper-sorted camera hides anything behind it. False means no usable camera had a hit.
bool UICamera::RaycastScreenPoint(Vector3 screenPosition)
{
    UiKitList<UICamera*>* cameras = get_eventCameras();
    for (int32_t i = 0; i < cameras->count; ++i)
    {
        UICamera* cam = (*cameras)[i];
        if (!Live(cam) || !cam->get_enabled() || !cam->get_gameObject()->get_activeInHierarchy())
            continue;
        if (RaycastThrough(cam, screenPosition))
            return true;
    }
    return false;
}

bool UICamera::RaycastThrough(UICamera* cam, Vector3 screenPosition)
{
    Camera* camera = cam->get_ownCamera();
    // Recorded before the checks so that it matches the camera being tried; get_pointerRay builds
    // its ray from it.
    activeCamera = camera;
    if (!Live(camera))
        return false;
    const Vector3 viewport = camera->ScreenToViewportPoint(screenPosition);
    // NaN fails every ordered comparison and would slip past the range tests, hence the explicit
    // checks. Points outside the camera's view are rejected: x = 960 on a camera covering 0 to 800
    // gives 1.2.
    if (std::isnan(viewport.x) || std::isnan(viewport.y) || viewport.x < 0.0f || viewport.x > 1.0f ||
        viewport.y < 0.0f || viewport.y > 1.0f)
        return false;
    const Ray ray = camera->ScreenPointToRay(screenPosition);
    const int32_t mask = camera->get_cullingMask() & cam->receiverLayers;
    // For example, clip planes at 0.3 and 1000 give 999.7 when maxRayDistance is -1.
    const float distance =
        cam->maxRayDistance > 0.0f ? cam->maxRayDistance : camera->get_farClipPlane() - camera->get_nearClipPlane();

    switch (cam->eventMode)
    {
    case EventMode::SceneColliders3D:
    {
        RaycastHit hit{};
        if (!OrvexEngine::Physics::Raycast(ray, hit, distance, mask))
            return false;
        lastRaycastHit = hit;
        lastHitPoint = hit.get_point();
        pointerTarget = hit.get_collider()->get_gameObject();
        UICamera* first = (*get_eventCameras())[0];
        if (!first->eventsToColliders)
        {
            GameObject* body = FindBodyRoot(pointerTarget->get_transform());
            if (Live(body))
                pointerTarget = body;
        }
        return true;
    }
    case EventMode::Widgets3D:
    {
        System::Array<RaycastHit>* hits = OrvexEngine::Physics::RaycastAll(ray, distance, mask);
        const int32_t n = hits ? hits->Length() : 0;
        // Several hits have to be ranked by widget depth rather than by distance along the ray, so
        // they go through the candidate list.
        if (n > 1)
        {
            for (int32_t h = 0; h < n; ++h)
            {
                const RaycastHit& hit = (*hits)[h];
                GameObject* target = hit.get_collider()->get_gameObject();
                if (!AcceptsWidgetHit(target, hit.get_point()))
                    continue;
                const int32_t depth = UITools::GetHitDepth(target);
                // INT_MAX marks a target to leave out. If it were added, it would sort ahead of
                // all the others.
                if (depth == INT_MAX)
                    continue;
                candidates->Add(RaycastCandidate{depth, hit, hit.get_point(), target});
            }
            return TakeBestCandidate();
        }
        // A single hit needs no ranking, so the list and the depth lookup are skipped, while the
        // widget and clipping tests still apply.
        if (n == 1)
        {
            const RaycastHit& hit = (*hits)[0];
            GameObject* target = hit.get_collider()->get_gameObject();
            if (!AcceptsWidgetHit(target, hit.get_point()))
                return false;
            if (!PassesPanelClipping(hit.get_point(), target))
                return false;
            lastRaycastHit = hit;
            lastHitPoint = hit.get_point();
            pointerTarget = target;
            return true;
        }
        return false;
    }
    case EventMode::SceneColliders2D:
    {
        // Distance along the ray to the plane: a ray from z = -10 straight along positive z gives
        // 10, and GetPoint turns that into the world point to test.
        float enter = 0;
        if (!worldPlane2D.Raycast(ray, enter))
            return false;
        const Vector3 point = ray.GetPoint(enter);
        OrvexEngine::Collider2D* found = OrvexEngine::Physics2D::OverlapPoint(Vector2(point.x, point.y), mask);
        if (!Live(found))
            return false;
        lastHitPoint = point;
        pointerTarget = found->get_gameObject();
        // With eventsToColliders off, the nearest Rigidbody2D object at or above the collider
        // takes the event. If a panel comes first or there is no body, the collider's object stays
        // the target.
        if (!cam->eventsToColliders)
        {
            GameObject* body = FindBodyRoot2D(pointerTarget->get_transform());
            if (Live(body))
                pointerTarget = body;
        }
        return true;
    }
    case EventMode::Widgets2D:
    {
        float enter = 0;
        if (!worldPlane2D.Raycast(ray, enter))
            return false;
        // Stored before any collider is tested, so it can move even when this cast ends as a miss.
        lastHitPoint = ray.GetPoint(enter);
        System::Array<OrvexEngine::Collider2D*>* found =
            OrvexEngine::Physics2D::OverlapPointAll(Vector2(lastHitPoint.x, lastHitPoint.y), mask);
        const int32_t n = found ? found->Length() : 0;
        if (n > 1)
        {
            for (int32_t h = 0; h < n; ++h)
            {
                GameObject* target = (*found)[h]->get_gameObject();
                if (!AcceptsWidgetHit(target, lastHitPoint))
                    continue;
                const int32_t depth = UITools::GetHitDepth(target);
                if (depth == INT_MAX)
                    continue;
                // There is no RaycastHit for a point test, so the current lastRaycastHit is passed
                // through and TakeBestCandidate writes the same value back.
                candidates->Add(RaycastCandidate{depth, lastRaycastHit, lastHitPoint, target});
            }
            return TakeBestCandidate();
        }
        if (n == 1)
        {
            GameObject* target = (*found)[0]->get_gameObject();
            if (!AcceptsWidgetHit(target, lastHitPoint) || !PassesPanelClipping(lastHitPoint, target))
                return false;
            pointerTarget = target;
            return true;
        }
        return false;
    }
    }
    return false;
}

// Needs both a live activeCamera from an earlier cast and an active pointer; otherwise it returns
// a default Ray, which callers cannot tell apart by a flag.
Ray UICamera::get_pointerRay()
{
    if (Live(activeCamera) && activePointer)
        return activeCamera->ScreenPointToRay(Vector3(activePointer->position.x, activePointer->position.y, 0));
    return Ray();
}

// An active pointer answers from its own currentTarget. Without one, the same test is applied to
// the shared pointerTarget of the last successful cast.
bool UICamera::get_pointerOverKitUI()
{
    if (activePointer)
        return activePointer->get_overKitUI();
    if (!Live(pointerTarget) || pointerTarget == fallbackTarget)
        return false;
    return Live(UiKitUtil::FindInParents<UIRootScaler>(pointerTarget));
}

} // namespace Quenmoor
