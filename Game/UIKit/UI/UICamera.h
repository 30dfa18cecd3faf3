#pragma once
// UICamera: the kit's event system. Every enabled UICamera is an event
// camera and takes part in the ray cast that finds the object under a
// screen point (widgets by hit depth through their panels' clipping, or the
// scene's colliders); the primary one (the enabled, active event camera of
// the highest camera depth) polls touches, the mouse, keys and axes each
// frame and sends the kit's events, each one to a static callback and as a
// message by name to the target (and to the observer). The input sources
// can be replaced (touchCountSource, touchSource, the key and axis
// queries): tests and the replay feed script them.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Physics/Physics.h"

namespace OrvexEngine
{
class Camera;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UICamera;

enum class EventMode : int32_t
{
    SceneColliders3D = 0,
    Widgets3D = 1,
    SceneColliders2D = 2,
    Widgets2D = 3,
};

enum class InputScheme : int32_t
{
    MouseInput = 0,
    TouchInput = 1,
    ControllerInput = 2,
};

enum class ClickMode : int32_t
{
    Suppressed = 0,
    Unconditional = 1,
    WithinThreshold = 2,
};

// One input source: a mouse button, a touch or the submit keys.
class PointerState final : public System::Object
{
    ZELKOR_CLASS(PointerState, System::Object)

    void Ctor();

    float get_heldTime();
    bool get_overKitUI();

    OrvexEngine::Vector2 position;
    OrvexEngine::Vector2 lastPosition;
    OrvexEngine::Vector2 moveDelta;
    OrvexEngine::Vector2 totalMove;
    OrvexEngine::Camera* pressCamera;
    OrvexEngine::GameObject* previousTarget;
    OrvexEngine::GameObject* currentTarget;
    OrvexEngine::GameObject* pressTarget;
    OrvexEngine::GameObject* dragTarget;
    float pressStartTime;
    float lastClickTime;
    ClickMode clickMode;
    bool freshTouch;
    bool pressBegun;
    bool dragActive;
};

struct RaycastCandidate
{
    int32_t depth;
    OrvexEngine::RaycastHit hit;
    OrvexEngine::Vector3 point;
    OrvexEngine::GameObject* target;
};

class UICamera final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UICamera, OrvexEngine::ZelkorBehaviour)

    // What a replacement touch source answers for one touch; the phase is
    // the engine's (0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled).
    struct Touch
    {
        int32_t touchId = 0;
        int32_t touchPhase = 0;
        OrvexEngine::Vector2 screenPosition;
        int32_t taps = 1;
    };

    using KeyStateQuery = System::Delegate<bool(int32_t)>;
    using AxisQuery = System::Delegate<float(System::String*)>;
    using Notification = System::Delegate<void()>;
    using MoveCallback = System::Delegate<void(OrvexEngine::Vector2)>;
    using ObjectCallback = System::Delegate<void(OrvexEngine::GameObject*)>;
    using ObjectStateCallback = System::Delegate<void(OrvexEngine::GameObject*, bool)>;
    using ObjectAmountCallback = System::Delegate<void(OrvexEngine::GameObject*, float)>;
    using ObjectMoveCallback = System::Delegate<void(OrvexEngine::GameObject*, OrvexEngine::Vector2)>;
    using ObjectPairCallback = System::Delegate<void(OrvexEngine::GameObject*, OrvexEngine::GameObject*)>;
    using ObjectKeyCallback = System::Delegate<void(OrvexEngine::GameObject*, int32_t)>;
    using TouchCountQuery = System::Delegate<int32_t()>;
    using TouchQuery = System::Delegate<Touch(int32_t)>;
    using TextQuery = System::Delegate<System::String*()>;

    static constexpr int32_t kNoPointer = -100;
    static constexpr int32_t kMaxSendDepth = 10;
    static constexpr float kDoubleClickSeconds = 0.35f;
    static constexpr float kAxisThreshold = 0.75f;
    static constexpr float kAxisRepeatSeconds = 0.25f;

    void Ctor();

    // ---- this camera ----
    OrvexEngine::Camera* get_ownCamera();
    bool get_isPrimaryEventCamera();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void LateUpdate();
    void SetTooltipShown(bool show);
    void EmulateTouchWithMouse();

    // ---- the event cameras and the ray cast ----
    static UICamera* get_primaryEventCamera();
    static OrvexEngine::Camera* get_primaryCamera();
    static UICamera* EventCameraForLayer(int32_t layer);
    static bool RaycastScreenPoint(OrvexEngine::Vector3 screenPosition);
    static bool PassesPanelClipping(const RaycastCandidate& candidate);
    static bool PassesPanelClipping(OrvexEngine::Vector3 worldPoint, OrvexEngine::GameObject* target);
    static OrvexEngine::GameObject* FindBodyRoot(OrvexEngine::Transform* transform);
    static OrvexEngine::GameObject* FindBodyRoot2D(OrvexEngine::Transform* transform);
    static int32_t CompareByCameraDepth(UICamera* a, UICamera* b);
    static OrvexEngine::Ray get_pointerRay();
    static bool get_pointerOverKitUI();
    static UiKitList<UICamera*>* get_eventCameras();

    // ---- dispatch ----
    static void SendEvent(OrvexEngine::GameObject* target, System::String* message, System::Object* argument);
    [[deprecated(
        "Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.")]] static OrvexEngine::GameObject*
    get_genericEventHandler()
    {
        return eventObserver;
    }
    [[deprecated("Use delegates instead such as UICamera.onClick, UICamera.onHover, etc.")]] static void
    set_genericEventHandler(OrvexEngine::GameObject* value)
    {
        eventObserver = value;
    }
    static OrvexEngine::GameObject* get_selection();
    static void set_selection(OrvexEngine::GameObject* value);
    static bool IsHeldDown(OrvexEngine::GameObject* target);
    static int32_t CountInputSources();
    [[deprecated("Use either 'CountInputSources()' or 'activeTouches.Count'")]] static int32_t get_pressedSourceCount()
    {
        return CountInputSources();
    }
    static int32_t get_draggingSourceCount();
    static bool IsHighlightTarget(OrvexEngine::GameObject* target);
    [[deprecated("Use new OnDragStart / OnDragOver / OnDragOut / OnDragEnd events instead")]] static bool
    get_pressSticks()
    {
        return true;
    }
    static PointerState* MousePointer(int32_t button);
    static PointerState* PointerForId(int32_t id);
    static void ForgetTouch(int32_t id);
    static int32_t KeyDirection(int32_t up, int32_t down);
    static int32_t KeyDirection(int32_t up0, int32_t up1, int32_t down0, int32_t down1);
    static int32_t AxisDirection(System::String* axisName);
    static float Now();
    // The frame's typed text and the input method's composition (never
    // null), from the replaceable sources below.
    static System::String* TypedText();
    static System::String* CompositionText();

    static void ResetForTests();

    // ---- settings ----
    EventMode eventMode;
    bool eventsToColliders;
    int32_t receiverLayers;
    bool debugOverlay;
    bool acceptMouse;
    bool acceptTouch;
    bool multiTouch;
    bool acceptKeyboard;
    bool acceptController;
    bool tooltipFollowsTarget;
    float tooltipDelaySeconds;
    bool tooltipOnLongPress;
    float mouseDragPixels;
    float mouseClickPixels;
    float touchDragPixels;
    float touchClickPixels;
    float maxRayDistance;
    System::String* scrollAxis;
    System::String* verticalAxis;
    System::String* horizontalAxis;
    bool legacyFlag;
    int32_t submitKeyPrimary;
    int32_t submitKeySecondary;
    int32_t cancelKeyPrimary;
    int32_t cancelKeySecondary;
    OrvexEngine::GameObject* tooltipTarget;
    zelkor::EngineRef<OrvexEngine::Camera> ownCamera;
    float tooltipDueTime;
    float nextMouseRaycastTime;

    // ---- shared state ----
    static KeyStateQuery* keyDownQuery;
    static KeyStateQuery* keyUpQuery;
    static KeyStateQuery* keyHeldQuery;
    static AxisQuery* axisQuery;
    static Notification* onScreenResized;
    static Notification* onCustomPolling;
    static bool tooltipsEnabled;
    static OrvexEngine::Vector2 lastPointerPosition;
    static OrvexEngine::Vector3 lastHitPoint;
    static OrvexEngine::RaycastHit lastRaycastHit;
    static UICamera* activeEventCamera;
    static OrvexEngine::Camera* activeCamera;
    static InputScheme inputScheme;
    static int32_t activePointerId;
    static int32_t activeKey;
    static PointerState* activePointer;
    static bool textInputFocused;
    static OrvexEngine::GameObject* eventObserver;
    static OrvexEngine::GameObject* fallbackTarget;
    static float nextAxisEventTime;
    static int32_t lastScreenWidth;
    static int32_t lastScreenHeight;
    static bool dragEventInProgress;
    static OrvexEngine::GameObject* pointerTarget;
    static RaycastCandidate candidate;
    static UiKitList<RaycastCandidate>* candidates;
    static OrvexEngine::Plane worldPlane2D;
    static int32_t sendDepth;
    static bool touchFrameSeen;

    static ObjectCallback* onClick;
    static ObjectCallback* onDoubleClicked;
    static ObjectStateCallback* onHover;
    static ObjectStateCallback* onTouchPressed;
    static ObjectStateCallback* onSelected;
    static ObjectStateCallback* onTooltipRequested;
    static ObjectAmountCallback* onScrolled;
    static ObjectMoveCallback* onDragged;
    static ObjectCallback* onDragStarted;
    static ObjectCallback* onDragEnded;
    static ObjectPairCallback* onDraggedOver;
    static ObjectPairCallback* onDraggedOut;
    static ObjectPairCallback* onDropped;
    static ObjectKeyCallback* onKeyPressed;
    static MoveCallback* onPointerMoved;
    static OrvexEngine::GameObject* storedSelection;
    static System::Array<PointerState*>* mousePointers;
    static OrvexEngine::GameObject* hoverTarget;
    static PointerState* controllerPointer;
    static UiKitList<PointerState*>* activeTouches;
    static UiKitList<int32_t>* touchIds;
    static TouchCountQuery* touchCountSource;
    static TouchQuery* touchSource;
    static TextQuery* typedTextSource;
    static TextQuery* compositionSource;

private:
    static void EnsureShared();
    static bool RaycastThrough(UICamera* cam, OrvexEngine::Vector3 screenPosition);
    static bool AcceptsWidgetHit(OrvexEngine::GameObject* target, OrvexEngine::Vector3 point);
    static bool TakeBestCandidate();
    void PollTouches();
    void PollMouse();
    void PollKeys();
    void HandlePointer(bool pressed, bool released);
    void PressStep(bool pressed, float click, float drag);
    void ReleaseStep(bool isMouse, float drag);
    void KeyEvent(int32_t key);
    void TargetUnderPointer(OrvexEngine::Vector3 screenPosition);
    bool TooltipShown() { return tooltipTarget != nullptr; }
    void HideTooltip()
    {
        if (TooltipShown())
            SetTooltipShown(false);
    }
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::EventMode);
ZELKOR_ENUM(Quenmoor::InputScheme);
ZELKOR_ENUM(Quenmoor::ClickMode);
ZELKOR_VALUE_TYPE(Quenmoor::RaycastCandidate);
ZELKOR_VALUE_TYPE(Quenmoor::UICamera::Touch);
