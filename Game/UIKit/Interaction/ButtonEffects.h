#pragma once
// Small reactions to the event system's messages beside (or instead of) a
// press button: a scale, offset or rotation tween per state, an object shown
// or hidden on a click, and a named message sent on a chosen event.
// ButtonMessage is the component older content names UIClickMessage.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class TweenScale;

// The three transform effects share their handlers; each names its goal
// and tween.
class ButtonTransformEffect : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonTransformEffect, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Start() { Capture(); }
    void OnEnable();
    void OnDisable();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnSelected(bool selected);

    zelkor::EngineRef<OrvexEngine::Transform> effectTarget;
    OrvexEngine::Vector3 hoverValue;
    OrvexEngine::Vector3 pressValue;
    float fadeTime;
    bool captured;

protected:
    enum class Goal
    {
        Rest,
        Hovered,
        Pressed,
    };
    void Capture();
    virtual void CaptureRest() = 0;
    virtual void TweenTo(Goal goal) = 0;
    // Snaps a running tween of the effect's kind back to the rest value.
    virtual void SnapToRest() = 0;
};

class ButtonScale final : public ButtonTransformEffect
{
    ZELKOR_CLASS(ButtonScale, ButtonTransformEffect)

    void Ctor();

    OrvexEngine::Vector3 restValue;
    // The scale's tween, so a hover change need not look it up again.
    zelkor::EngineRef<TweenScale> scaleTween;
    zelkor::EngineRef<OrvexEngine::GameObject> scaleTweenOn;

protected:
    void CaptureRest() override;
    void TweenTo(Goal goal) override;
    void SnapToRest() override;
};

class ButtonOffset final : public ButtonTransformEffect
{
    ZELKOR_CLASS(ButtonOffset, ButtonTransformEffect)

    void Ctor();

    OrvexEngine::Vector3 restValue;

protected:
    void CaptureRest() override;
    void TweenTo(Goal goal) override;
    void SnapToRest() override;
};

class ButtonRotation final : public ButtonTransformEffect
{
    ZELKOR_CLASS(ButtonRotation, ButtonTransformEffect)

    void Ctor();

    OrvexEngine::Quaternion restValue;

protected:
    void CaptureRest() override;
    void TweenTo(Goal goal) override;
    void SnapToRest() override;
};

class ButtonActivate final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonActivate, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void OnClicked();

    zelkor::EngineRef<OrvexEngine::GameObject> targetObject;
    bool makeActive;
};

enum class MessageTrigger : int32_t
{
    Click = 0,
    PointerOver = 1,
    PointerOut = 2,
    Press = 3,
    Release = 4,
    DoubleClick = 5,
};

class ButtonMessage final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonMessage, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    void Start() { started = true; }
    void OnEnable();
    void OnHovered(bool over);
    void OnTouchPressed(bool down);
    void OnClicked();
    void OnDoubleClicked();
    void OnSelected(bool selected);

    zelkor::EngineRef<OrvexEngine::GameObject> receiver;
    System::String* messageName;
    MessageTrigger sendOn;
    bool toChildren;
    bool started;

private:
    void SendIf(MessageTrigger trigger);
    void Send();
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::MessageTrigger);
