#include "Game/UIKit/Interaction/ButtonEffects.h"

#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UICamera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonTransformEffect, "", "ButtonTransformEffect", "Game")
{
    using Quenmoor::ButtonTransformEffect;
    ZELKOR_FIELD(effectTarget, Public);
    ZELKOR_FIELD(hoverValue, Public);
    ZELKOR_FIELD(pressValue, Public);
    ZELKOR_FIELD(fadeTime, Public);
    ZELKOR_FIELD(captured, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnSelected);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonScale, "", "ButtonScale", "Game")
{
    using Quenmoor::ButtonScale;
    b.Sealed();
    ZELKOR_FIELD(restValue, Private).NotSerialized();
    ZELKOR_FIELD(scaleTween, Private).NotSerialized();
    ZELKOR_FIELD(scaleTweenOn, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonOffset, "", "ButtonOffset", "Game")
{
    using Quenmoor::ButtonOffset;
    b.Sealed();
    ZELKOR_FIELD(restValue, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonRotation, "", "ButtonRotation", "Game")
{
    using Quenmoor::ButtonRotation;
    b.Sealed();
    ZELKOR_FIELD(restValue, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonActivate, "", "ButtonActivate", "Game")
{
    using Quenmoor::ButtonActivate;
    b.Sealed();
    ZELKOR_FIELD(targetObject, Public);
    ZELKOR_FIELD(makeActive, Public);
    ZELKOR_METHOD(OnClicked);
}

ZELKOR_REGISTER_ENUM(Quenmoor::MessageTrigger, "", "MessageTrigger", "Game")
{
    b.Value("Click", Quenmoor::MessageTrigger::Click);
    b.Value("PointerOver", Quenmoor::MessageTrigger::PointerOver);
    b.Value("PointerOut", Quenmoor::MessageTrigger::PointerOut);
    b.Value("Press", Quenmoor::MessageTrigger::Press);
    b.Value("Release", Quenmoor::MessageTrigger::Release);
    b.Value("DoubleClick", Quenmoor::MessageTrigger::DoubleClick);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ButtonMessage, "", "ButtonMessage", "Game")
{
    using Quenmoor::ButtonMessage;
    b.Sealed();
    ZELKOR_FIELD(receiver, Public);
    ZELKOR_FIELD(messageName, Public);
    ZELKOR_FIELD(sendOn, Public);
    ZELKOR_FIELD(toChildren, Public);
    ZELKOR_FIELD(started, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnHovered);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnSelected);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

template <class Tween> Tween* LiveTweenOn(Transform* target)
{
    auto* tween = target->GetComponent<Tween>();
    return Live(tween) ? tween : nullptr;
}

void Eased(UITweenBase* tween)
{
    if (tween)
        tween->easing = TweenEasing::EaseInOut;
}

} // namespace

// ---- the transform effects ----

void ButtonTransformEffect::Ctor()
{
    ZelkorBehaviour::Ctor();
    fadeTime = 0.2f;
}

void ButtonTransformEffect::Capture()
{
    if (captured)
        return;
    captured = true;
    if (!Live(effectTarget.Get()))
        effectTarget = get_transform();
    CaptureRest();
}

void ButtonTransformEffect::OnEnable()
{
    if (captured)
        OnHovered(UICamera::IsHighlightTarget(get_gameObject()));
}

void ButtonTransformEffect::OnDisable()
{
    if (captured && Live(effectTarget.Get()))
        SnapToRest();
}

void ButtonTransformEffect::OnHovered(bool over)
{
    if (!get_enabled())
        return;
    Capture();
    TweenTo(over ? Goal::Hovered : Goal::Rest);
}

void ButtonTransformEffect::OnTouchPressed(bool down)
{
    if (!get_enabled())
        return;
    Capture();
    if (down)
        TweenTo(Goal::Pressed);
    else
        TweenTo(UICamera::IsHighlightTarget(get_gameObject()) ? Goal::Hovered : Goal::Rest);
}

void ButtonTransformEffect::OnSelected(bool selected)
{
    if (!get_enabled())
        return;
    if (!selected || UICamera::inputScheme == InputScheme::ControllerInput)
        OnHovered(selected);
}

void ButtonScale::Ctor()
{
    ButtonTransformEffect::Ctor();
    hoverValue = Vector3(1.1f, 1.1f, 1.1f);
    pressValue = Vector3(1.05f, 1.05f, 1.05f);
}

void ButtonScale::CaptureRest()
{
    restValue = effectTarget->get_localScale();
}

void ButtonScale::TweenTo(Goal goal)
{
    if (!Live(effectTarget.Get()))
        return;
    const Vector3 to = goal == Goal::Hovered   ? Vector3::Scale(restValue, hoverValue)
                       : goal == Goal::Pressed ? Vector3::Scale(restValue, pressValue)
                                               : restValue;
    Eased(TweenScale::Begin(effectTarget->get_gameObject(), fadeTime, to, scaleTween, scaleTweenOn));
}

void ButtonScale::SnapToRest()
{
    if (TweenScale* tween = LiveTweenOn<TweenScale>(effectTarget.Get()))
    {
        tween->set_value(restValue);
        tween->set_enabled(false);
    }
}

void ButtonOffset::Ctor()
{
    ButtonTransformEffect::Ctor();
    pressValue = Vector3(2.0f, -2.0f, 0.0f);
}

void ButtonOffset::CaptureRest()
{
    restValue = effectTarget->get_localPosition();
}

void ButtonOffset::TweenTo(Goal goal)
{
    if (!Live(effectTarget.Get()))
        return;
    const Vector3 to = goal == Goal::Hovered   ? restValue + hoverValue
                       : goal == Goal::Pressed ? restValue + pressValue
                                               : restValue;
    Eased(TweenPosition::Begin(effectTarget->get_gameObject(), fadeTime, to));
}

void ButtonOffset::SnapToRest()
{
    if (TweenPosition* tween = LiveTweenOn<TweenPosition>(effectTarget.Get()))
    {
        tween->set_value(restValue);
        tween->set_enabled(false);
    }
}

void ButtonRotation::Ctor()
{
    ButtonTransformEffect::Ctor();
    restValue = Quaternion::get_identity();
}

void ButtonRotation::CaptureRest()
{
    restValue = effectTarget->get_localRotation();
}

void ButtonRotation::TweenTo(Goal goal)
{
    if (!Live(effectTarget.Get()))
        return;
    const Quaternion to = goal == Goal::Hovered   ? restValue * Quaternion::Euler(hoverValue)
                          : goal == Goal::Pressed ? restValue * Quaternion::Euler(pressValue)
                                                  : restValue;
    Eased(TweenRotation::Begin(effectTarget->get_gameObject(), fadeTime, to));
}

void ButtonRotation::SnapToRest()
{
    if (TweenRotation* tween = LiveTweenOn<TweenRotation>(effectTarget.Get()))
    {
        tween->set_value(restValue);
        tween->set_enabled(false);
    }
}

// ---- ButtonActivate ----

void ButtonActivate::Ctor()
{
    ZelkorBehaviour::Ctor();
    makeActive = true;
}

void ButtonActivate::OnClicked()
{
    if (Live(targetObject.Get()))
        UITools::SetActive(targetObject.Get(), makeActive);
}

// ---- ButtonMessage ----

void ButtonMessage::Ctor()
{
    ZelkorBehaviour::Ctor();
    sendOn = MessageTrigger::Click;
}

void ButtonMessage::OnEnable()
{
    if (started)
        OnHovered(UICamera::IsHighlightTarget(get_gameObject()));
}

void ButtonMessage::OnHovered(bool over)
{
    SendIf(over ? MessageTrigger::PointerOver : MessageTrigger::PointerOut);
}

void ButtonMessage::OnTouchPressed(bool down)
{
    SendIf(down ? MessageTrigger::Press : MessageTrigger::Release);
}

void ButtonMessage::OnClicked()
{
    SendIf(MessageTrigger::Click);
}

void ButtonMessage::OnDoubleClicked()
{
    SendIf(MessageTrigger::DoubleClick);
}

void ButtonMessage::OnSelected(bool selected)
{
    if (!selected || UICamera::inputScheme == InputScheme::ControllerInput)
        OnHovered(selected);
}

void ButtonMessage::SendIf(MessageTrigger trigger)
{
    if (get_enabled() && sendOn == trigger)
        Send();
}

void ButtonMessage::Send()
{
    if (!messageName || messageName->get_Length() == 0)
        return;
    if (!Live(receiver.Get()))
        receiver = get_gameObject();
    GameObject* sender = get_gameObject();
    if (!toChildren)
    {
        receiver->SendMessage(messageName, sender, OrvexEngine::SendMessageOptions::DontRequireReceiver);
        return;
    }
    if (System::Array<Transform*>* all = receiver->GetComponentsInChildren<Transform>(false))
        for (Transform* t : *all)
            if (Live(t) && t->get_gameObject()->get_activeInHierarchy())
                t->get_gameObject()->SendMessage(messageName, sender,
                                                 OrvexEngine::SendMessageOptions::DontRequireReceiver);
}

} // namespace Quenmoor
