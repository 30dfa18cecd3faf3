#pragma once
// DraggableCamera pans its camera with the finger and the wheel, glides on
// after release and keeps the view over the widgets under boundsRoot.
// DragCamera sits on the object that is touched and forwards its presses,
// drags and wheel turns to a draggable camera.
#include "Game/UIKit/Interaction/UIScroller.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Camera;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIRootScaler;

class DraggableCamera final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DraggableCamera, OrvexEngine::ZelkorBehaviour)

    static constexpr float kDamping = 9.0f;
    static constexpr float kWheelSpring = 20.0f;
    static constexpr float kPullStiffness = 13.0f;
    static constexpr float kGlideSpeed = 0.01f;

    void Ctor();

    OrvexEngine::Vector2 get_currentVelocity() { return velocity; }
    void set_currentVelocity(OrvexEngine::Vector2 value) { velocity = value; }

    void Start();
    void Update();
    void HandlePress(bool down);
    void HandleDrag(OrvexEngine::Vector2 delta);
    void HandleWheel(float delta);
    OrvexEngine::Vector3 ConstrainOffset();
    bool PullIntoBounds(bool immediate);

    zelkor::EngineRef<OrvexEngine::Transform> boundsRoot;
    OrvexEngine::Vector2 panScale;
    float wheelFactor;
    ScrollReleaseMode releaseMode;
    bool smoothStart;
    float glideStrength;

    zelkor::EngineRef<OrvexEngine::Camera> cameraComponent;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    bool isPressed;
    OrvexEngine::Vector2 velocity;
    OrvexEngine::Bounds contentBox;
    float pendingWheel;
    zelkor::EngineRef<UIRootScaler> rootScaler;
    bool dragBegun;

private:
    void StopSpring();
    void MeasureContent();
};

class DragCamera final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragCamera, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void OnTouchPressed(bool down);
    void OnDragged(OrvexEngine::Vector2 delta);
    void OnScrolled(float delta);

    zelkor::EngineRef<DraggableCamera> draggableCamera;

private:
    bool Forwards();
};

} // namespace Quenmoor
