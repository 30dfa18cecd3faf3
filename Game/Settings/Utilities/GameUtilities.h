#pragma once
// Small helpers of the runner, the camera rig and the screens: approximate
// float comparisons, an idle timer and the idle prompt's rule, hook bases
// for the camera and the runner's movers, and a one-value slot.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class FloatUtil final : public System::Object
{
    ZELKOR_CLASS(FloatUtil, System::Object)

    // Each neighbouring pair approximately equal.
    static bool AllApproximately(float a, float b);
    static bool AllApproximately(float a, float b, float c);
    static bool AllApproximately(float a, float b, float c, float d);
};

// A stamp of game time and the time since.
class IdleTimer : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IdleTimer, OrvexEngine::ZelkorBehaviour)

    float GetStamp() { return stamp; }
    float Elapsed();
    void Reset();
    void ResetIfAlive(OrvexEngine::Object* object);

    float stamp;
};

// Shown after the timer has been idle past the threshold, not again within
// the cooldown after a dismissal.
class IdlePrompt : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(IdlePrompt, OrvexEngine::ZelkorBehaviour)

    bool IsShowing() { return showing; }
    bool ShouldShow();
    bool Show();
    void Dismiss();
    void Close() { Dismiss(); }
    virtual bool CanShow() { return true; }

    zelkor::EngineRef<IdleTimer> timer;
    float idleThreshold;
    float cooldown;
    float lastShown;
    float lastDismissed;
    bool showing;
};

// Hooks the camera rig's subclasses override, calling the base.
class CameraHookBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CameraHookBase, OrvexEngine::ZelkorBehaviour)

    virtual void OnHookA() {}
    virtual void OnHookB() {}
    virtual void OnHookC() {}
    virtual void OnHookD() {}
};

// A constant-speed mover; the runner's subclasses override the two hooks.
class MotionBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MotionBase, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    virtual void OnMotionStart() {}
    virtual void OnMotionStop() {}
    void LookAlong(const OrvexEngine::Vector3& direction);
    // One frame's step along the direction, never more than maxStep.
    void MoveAlong(const OrvexEngine::Vector3& direction, float newSpeed, float maxStep);
    void SetPosition(const OrvexEngine::Vector3& position);

    float speed;
};

struct ValueSlot
{
    int32_t Get() const { return value; }
    void Set(int32_t newValue) { value = newValue; }
    void Clear() { value = 0; }

    int32_t value = 0;
};

} // namespace Quenmoor
