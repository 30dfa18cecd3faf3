#pragma once
// DragObject moves a transform with the finger: the movement is taken on a
// plane through the pressed point, filtered per axis, and after release the
// target glides on with a decaying velocity, optionally kept inside its
// panel's clip region. DragResizeWidget drags one edge or corner of a
// widget, resizing it within limits from where the drag began.
#include "Game/UIKit/Interaction/UIScroller.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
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

class UIElement;
class UIPanel;
enum class PivotPoint : int32_t;

class DragObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragObject, OrvexEngine::ZelkorBehaviour)

    // Presses are ignored below this time scale, unless it is 0 (paused
    // menus still drag).
    static constexpr float kSlowMotionScale = 0.01f;
    static constexpr float kDamping = 9.0f;
    static constexpr float kWheelSpring = 20.0f;
    static constexpr float kStopSpeed = 0.0001f;

    void Ctor();

    OrvexEngine::Vector3 get_moveFactors() { return moveFactors; }
    void set_moveFactors(OrvexEngine::Vector3 value) { moveFactors = value; }

    void OnEnable();
    void OnDisable();
    void OnTouchPressed(bool down);
    void OnDragged(OrvexEngine::Vector2 delta);
    void LateUpdate();
    void OnScrolled(float delta);
    void StopGlide();
    void StopSpring();

    zelkor::EngineRef<OrvexEngine::Transform> moveTarget;
    zelkor::EngineRef<UIPanel> clipPanel;
    OrvexEngine::Vector3 wheelFactors;
    bool keepInPanel;
    zelkor::EngineRef<UIElement> boundsWidget;
    ScrollReleaseMode releaseMode;
    float glideStrength;
    OrvexEngine::Vector3 moveFactors;
    float legacyWheelFactor;

    OrvexEngine::Plane dragPlane;
    OrvexEngine::Vector3 targetPosition;
    OrvexEngine::Vector3 lastDragPoint;
    OrvexEngine::Vector3 velocity;
    OrvexEngine::Vector3 pendingWheel;
    OrvexEngine::Bounds contentBox;
    int32_t dragTouchId;
    bool dragBegun;
    bool isPressed;

private:
    bool CanAct();
    void FindClipPanel();
    void MeasureContent();
    void MoveTarget(OrvexEngine::Vector3 worldOffset);
    void BeginPress();
};

class DragResizeWidget final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragResizeWidget, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void OnDragStart();
    void OnDragged(OrvexEngine::Vector2 delta);
    void OnDragEnd();

    zelkor::EngineRef<UIElement> resizeTarget;
    PivotPoint dragPivot;
    int32_t minWidth;
    int32_t minHeight;
    int32_t maxWidth;
    int32_t maxHeight;

    OrvexEngine::Plane dragPlane;
    OrvexEngine::Vector3 startPoint;
    OrvexEngine::Vector3 startLocalPosition;
    int32_t startWidth;
    int32_t startHeight;
    bool dragging;
};

} // namespace Quenmoor
