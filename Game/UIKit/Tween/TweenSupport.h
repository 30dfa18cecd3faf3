#pragma once
// What most tweens share: a target component on the tween's own object,
// looked up again while missing, and a start from the current value.
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor::tweensupport
{

template <class T, class Tween> T* OwnComponent(Tween* tween, zelkor::EngineRef<T>& cached)
{
    if (!cached)
    {
        T* found = tween->template GetComponent<T>();
        cached = OrvexEngine::Object::op_Implicit(found) ? found : nullptr;
    }
    return cached ? cached.Get() : nullptr;
}

// The object's group-0 tween from its current value towards `to`; with
// `atOnce`, a tween of no duration ends there at once.
template <class Tween, class Value>
Tween* BeginTowards(OrvexEngine::GameObject* target, float duration, Value to, bool atOnce = true)
{
    Tween* tween = UiKitUtil::BeginTween<Tween>(target, duration);
    if (!tween)
        return nullptr;
    tween->from = tween->get_value();
    tween->to = to;
    if (atOnce)
        tween->ApplyAtOnce(duration);
    return tween;
}

// BeginTowards through a tween remembered by the caller. The object's
// first tween of the kind, with group 0, is the one a lookup finds for as
// long as it lives and keeps group 0 (components are only ever appended),
// so only then is the lookup skipped; any other result is looked up each
// time, as before.
template <class Tween, class Value>
Tween* BeginTowardsRemembered(OrvexEngine::GameObject* target, float duration, Value to,
                              zelkor::EngineRef<Tween>& remembered,
                              zelkor::EngineRef<OrvexEngine::GameObject>& rememberedOn, bool atOnce = true)
{
    Tween* tween = nullptr;
    if (remembered && rememberedOn.Get() == target && remembered->group == 0)
    {
        tween = remembered.Get();
        UiKitUtil::PrepareTween(tween, duration);
    }
    else
    {
        remembered = nullptr;
        rememberedOn = nullptr;
        tween = UiKitUtil::BeginTween<Tween>(target, duration);
        if (!tween)
            return nullptr;
        if (tween->group == 0 && tween == target->template GetComponent<Tween>())
        {
            remembered = tween;
            rememberedOn = target;
        }
    }
    tween->from = tween->get_value();
    tween->to = to;
    if (atOnce)
        tween->ApplyAtOnce(duration);
    return tween;
}

} // namespace Quenmoor::tweensupport
