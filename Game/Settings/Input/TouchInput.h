#pragma once
// TouchInput: the game's gesture layer. Once a frame (from a subclass's
// OnInputFrame) it reads the engine's touch table and, when asked, the mouse
// or two named axes as finger 0, keeps one TouchRecord per finger, hands
// every touch event to a chain of TouchHandlers and recognises swipes, taps
// and double taps itself. Touches on an InputBlockZone reach no one.
// ButtonMap maps named engine buttons to down, up and held callbacks.
#include "Game/Settings/Support/ComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class RectTransform;
}

namespace Quenmoor
{

class InputBlockZone;
class SwipeHandlerBase;

// What a touch handler answers: stop the chain and cancel the touch, pass
// the event on, or stop the chain and skip this event's gestures.
enum class TouchResponse : int32_t
{
    Cancel = 0,
    Continue = 1,
    Stop = 2,
};

// The engine's touch phases.
namespace TouchPhases
{
constexpr int32_t kBegan = 0;
constexpr int32_t kMoved = 1;
constexpr int32_t kStationary = 2;
constexpr int32_t kEnded = 3;
constexpr int32_t kCanceled = 4;
} // namespace TouchPhases

// One finger: where it went down and is, when, how long it moved, and its
// gesture state.
class TouchRecord final : public System::Object
{
    ZELKOR_CLASS(TouchRecord, System::Object)

    void Ctor(int32_t finger);
    bool HasSwiped() const { return swipeState != 0; }
    // Everything back to zero; the finger index stays.
    void Reset();

    static constexpr int32_t kSwiped = 2;

    OrvexEngine::Vector2 startPosition;
    OrvexEngine::Vector2 currentPosition;
    OrvexEngine::Vector2 previousPosition;
    float downTime;
    float lastUpdateTime;
    float moveTime;
    int32_t fingerIndex;
    bool isDown;
    bool cancelled;
    int32_t tapCount;
    int32_t swipeState;
};

class TouchInput : public ComponentBase
{
    ZELKOR_CLASS(TouchInput, ComponentBase)

    using TouchHandler = System::Delegate<TouchResponse(int32_t, OrvexEngine::Vector2, int32_t)>;
    using SwipeHandler = System::Delegate<void(OrvexEngine::Vector2, OrvexEngine::Vector2)>;
    using TapHandler = System::Delegate<void(OrvexEngine::Vector2)>;
    using BackHandler = System::Delegate<void()>;
    template <class T> using List = System::Collections::Generic::List<T>;

    static constexpr int32_t kEscapeKey = 27;
    static constexpr float kSwipeDistance = 25.0f;
    static constexpr float kReferenceDpi = 160.0f;
    static constexpr float kAxisSwipeFactor = 1.2f;

    void Ctor();
    // The controller's set-up right after it adds the component.
    void SetUp() override;
    // The zone list and maxTouches records; a subclass calls it first and
    // then registers its handlers.
    virtual void Initialize();
    // Once a frame; empty here. The game's subclass runs ProcessInput in it.
    virtual void OnInputFrame() {}
    void Update();
    void ProcessInput();

    void TouchBegan(int32_t finger, float x, float y);
    void TouchMoved(int32_t finger, float x, float y);
    void TouchEnded(int32_t finger, float x, float y);
    TouchResponse DispatchTouch(int32_t finger, float x, float y, int32_t phase);

    bool AddTouchHandler(TouchHandler* handler);
    bool RemoveTouchHandler(TouchHandler* handler);
    void RegisterBlockZone(InputBlockZone* zone);
    void UnregisterBlockZone(InputBlockZone* zone);
    bool IsInBlockZone(float x, float y);

    void SetAxisSource(bool axes, System::String* xName, System::String* yName);
    void SetMouseEnabled(bool enabled) { mouseEnabled = enabled; }
    void SetTouchEnabled(bool enabled) { touchEnabled = enabled; }
    void SetEnabled(bool enabled);

    void add_onBack(BackHandler* handler) { onBack += handler; }
    void remove_onBack(BackHandler* handler) { onBack -= handler; }
    void add_onTap(TapHandler* handler) { onTap += handler; }
    void remove_onTap(TapHandler* handler) { onTap -= handler; }
    void add_onDoubleTap(TapHandler* handler) { onDoubleTap += handler; }
    void remove_onDoubleTap(TapHandler* handler) { onDoubleTap -= handler; }
    void add_onSwipe(SwipeHandler* handler) { onSwipe += handler; }
    void remove_onSwipe(SwipeHandler* handler) { onSwipe -= handler; }
    void AddBackListener(BackHandler* handler) { onBack += handler; }
    void RemoveBackListener(BackHandler* handler) { onBack -= handler; }
    void AddTapListener(TapHandler* handler) { onTap += handler; }
    void AddSwipeListener(SwipeHandler* handler) { onSwipe += handler; }
    void ClearGestureListeners();
    void CheckBackKey();

    void ResetAllTouches();
    void CancelTouch(int32_t finger);
    TouchRecord* FindTouchRecord(int32_t finger);
    int32_t GetMaxTouches() { return maxTouches; }
    void RaiseSwipe(TouchRecord* record);
    void RaiseTap(TouchRecord* record);

    // The swipe distance in pixels at the screen's density, or in axis units.
    float SwipeThreshold();

    // The handler components made from type names (the flow's set-up).
    virtual List<System::String*>* GetHandlerTypeNames();
    // Adds one component per resolving name; the number of names.
    int32_t AddHandlers();
    int32_t AddHandlersAgain() { return AddHandlers(); }

    bool initialized;
    bool mouseEnabled;
    bool useAxes;
    System::String* axisXName;
    System::String* axisYName;
    float axisSwipeUnit;
    bool touchEnabled;
    int32_t maxTouches;
    float maxTapMoveTime;
    int32_t maxTapCount;
    float doubleTapWindow;
    List<TouchRecord*>* records;
    List<TouchHandler*>* touchHandlers;
    System::Event<void(OrvexEngine::Vector2, OrvexEngine::Vector2)> onSwipe;
    System::Event<void(OrvexEngine::Vector2)> onTap;
    System::Event<void(OrvexEngine::Vector2)> onDoubleTap;
    List<zelkor::EngineRef<InputBlockZone>>* blockZones;
    System::Event<void()> onBack;

    // The flow's handler components and the value handed to each.
    int32_t inputMode;
    List<zelkor::EngineRef<OrvexEngine::Component>>* handlers;
    List<zelkor::EngineRef<OrvexEngine::Component>>* otherHandlers;
    List<System::String*>* handlerTypeNames;

private:
    // The clock and the swipe distance, read once a frame inside
    // ProcessInput (they cannot change within it) and live outside it.
    float Now();
    float FrameTime();
    bool inFrame;
    bool thresholdRead;
    float frameNow;
    float frameDelta;
    float frameThreshold;
    bool InRange(int32_t finger) const { return finger >= 0 && records && finger < maxTouches; }
    TouchRecord* Record(int32_t finger);
    void ProcessMouse();
    // Ends, as cancelled, every down record whose finger the frame's table
    // no longer carries (its end was published while no one listened).
    void EndVanishedTouches(uint64_t present, bool anyBeyondMask);
};

// A UI area in which touches reach no handler and make no gesture; its
// screen rectangle is taken once, when it starts, through the UI camera.
class InputBlockZone : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(InputBlockZone, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();

    bool Contains(float x, float y);
    void Register();
    void Unregister();
    // The screen rectangle from the element's world corners.
    void ComputeRectangle();
    // The input component of the scene's game controller; null without one.
    static TouchInput* CurrentInput();

    System::Array<OrvexEngine::Vector3>* corners;
    zelkor::EngineRef<OrvexEngine::RectTransform> rectTransform;
    OrvexEngine::Vector3 bottomLeft;
    OrvexEngine::Vector3 topLeft;
    OrvexEngine::Vector3 bottomRight;
};

class ButtonBinding final : public System::Object
{
    ZELKOR_CLASS(ButtonBinding, System::Object)

    using ButtonCallback = System::Delegate<void()>;

    System::Event<void()> onDown;
    System::Event<void()> onUp;
    System::Event<void()> onHeld;
};

// Named engine buttons to callbacks. A callback that changes the map ends
// the frame's pass, so the walk never goes on over a changed dictionary.
class ButtonMap final : public System::Object
{
    ZELKOR_CLASS(ButtonMap, System::Object)

    using ButtonCallback = ButtonBinding::ButtonCallback;
    using Bindings = System::Collections::Generic::Dictionary<System::String*, ButtonBinding*>;

    void Ctor();
    void Add(System::String* name, ButtonCallback* onDown, ButtonCallback* onUp, ButtonCallback* onHeld);
    void Remove(System::String* name, ButtonCallback* onDown, ButtonCallback* onUp, ButtonCallback* onHeld);
    void Clear();
    void Update();

    Bindings* bindings;
    bool modified;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TouchResponse);
