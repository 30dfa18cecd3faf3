#pragma once
// UIScroller turns the clipped panel on its object into a scrollable view:
// a drag moves the panel's transform and shifts its clip offset the other
// way, so the window stays put while the content slides under it. After the
// finger lets go the content glides on, then springs or snaps back into the
// view. It also follows the wheel, drives and follows up to two scroll bars
// and fires four notifications. Input arrives through DragScrollView.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Plane.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class CenterScrollViewOnChild;
class UIFillBar;
class UIPanel;
template <class T> class UiKitList;
enum class PivotPoint : int32_t;

enum class ScrollAxisMode : int32_t
{
    XOnly = 0,
    YOnly = 1,
    XAndY = 2,
    // x scaled by axisWeights.x, y by axisWeights.y.
    Weighted = 3,
};

enum class ScrollReleaseMode : int32_t
{
    // No velocity; bounds enforced at once.
    Halt = 0,
    // Velocity; bounds enforced at once.
    Glide = 1,
    // Velocity; the content springs back on release.
    GlideAndSpring = 2,
};

enum class ScrollBarVisibility : int32_t
{
    AlwaysShown = 0,
    WhenScrollable = 1,
    WhileScrolling = 2,
};

class UIScroller : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIScroller, OrvexEngine::ZelkorBehaviour)

    using AxisMode = ScrollAxisMode;
    using ReleaseMode = ScrollReleaseMode;
    using BarVisibility = ScrollBarVisibility;
    using Notification = System::Delegate<void()>;

    // No touch holds a drag.
    static constexpr int32_t kNoDragTouch = -10;

    void Ctor();

    // Every enabled scroll view, in the order they were enabled.
    static UiKitList<UIScroller*>* get_enabledScrollers();
    static void ResetForTests();

    // ---- derived properties ----
    UIPanel* get_ownerPanel() { return ownerPanel.Get(); }
    bool get_dragInProgress() { return isPressed && dragBegun; }
    virtual OrvexEngine::Bounds get_contentBounds();
    bool get_allowsX();
    bool get_allowsY();
    virtual bool get_overflowsX();
    virtual bool get_overflowsY();
    virtual bool get_overflowsView();
    OrvexEngine::Vector3 get_glideVelocity() { return velocity; }
    void set_glideVelocity(OrvexEngine::Vector3 value);

    // ---- operations ----
    void ResetPosition();
    void SyncFromBars();
    void RefreshBars() { RefreshBars(true); }
    virtual void RefreshBars(bool recomputeBounds);
    bool PullIntoView(bool instant) { return PullIntoView(instant, true, true); }
    bool PullIntoView(bool instant, bool alongX, bool alongY);
    void StopSpring();
    void MarkBoundsStale() { boundsValid = false; }
    // Local offset: the content moves, the clip region the other way.
    virtual void MoveBy(OrvexEngine::Vector3 offset);
    void MoveByWorld(OrvexEngine::Vector3 offset);
    // Fractions 0..1 of the scrollable range on each axis.
    virtual void SetScrollFraction(float x, float y, bool clipOnly);
    void HandlePress(bool pressed);
    void HandleDrag();
    void HandleWheel(float delta);
    void OnBarMoved();

    // ---- life cycle ----
    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();
    void LateUpdate();

    // ---- stored with the scene ----
    ScrollAxisMode axisMode;
    ScrollReleaseMode releaseMode;
    bool keepInView;
    bool lockWhenFitting;
    bool easeDragStart;
    bool halveOverscroll;
    float wheelSensitivity;
    float glideStrength;
    float glideDamping;
    zelkor::EngineRef<UIFillBar> horizontalBar;
    zelkor::EngineRef<UIFillBar> verticalBar;
    ScrollBarVisibility barVisibility;
    OrvexEngine::Vector2 axisWeights;
    PivotPoint contentAnchor;
    Notification* onDragBegan;
    Notification* onDragEnded;
    Notification* onGlide;
    Notification* onCameToRest;
    OrvexEngine::Vector3 legacyAxisScale;
    OrvexEngine::Vector2 legacyResetPoint;

    // ---- run time ----
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UIPanel> ownerPanel;
    OrvexEngine::Plane dragPlane;
    OrvexEngine::Vector3 lastDragPoint;
    bool isPressed;
    OrvexEngine::Vector3 velocity;
    float pendingWheel;
    OrvexEngine::Bounds contentBoundsCache;
    bool boundsValid;
    bool isMoving;
    bool suppressBarFeedback;
    int32_t dragTouchId;
    OrvexEngine::Vector2 dragStartOffset;
    bool dragBegun;
    bool hasStarted;
    zelkor::EngineRef<CenterScrollViewOnChild> pageSnapper;

protected:
    void AttachBars();
    void RefreshBar(UIFillBar* bar, float before, float after, float contentSize, float viewSize, bool inverted);
    void ConvertLegacy();
    // The panel on this object, looked up when not yet cached.
    UIPanel* FindPanel();
    // True when the panel clips or constrains (any mode but none).
    bool PanelConfines();
    OrvexEngine::Vector3 FilterByAxes(OrvexEngine::Vector3 worldOffset);
    void FadeBars(float deltaTime);
    void Notify(Notification* notification);
    // The page snapper's part of a glide step; false when there is none.
    bool SnapDuringGlide();
    // False, with nothing done, when there is no page snapper.
    bool SnapOnRelease();
    // The move that would bring the content into the clip region.
    OrvexEngine::Vector3 ConstraintOffset();
    // A local vector with the axes the content has no size along zeroed.
    OrvexEngine::Vector3 WithoutEmptyAxes(OrvexEngine::Vector3 local);
    bool TakesInput();
    void BeginPress();
    void Glide(float deltaTime);
    void FadeBar(UIFillBar* bar, bool shown, float deltaTime);
    // Half the view along an axis: even whole units.
    static float HalfView(float size);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::ScrollAxisMode);
ZELKOR_ENUM(Quenmoor::ScrollReleaseMode);
ZELKOR_ENUM(Quenmoor::ScrollBarVisibility);
