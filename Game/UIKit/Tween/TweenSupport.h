#pragma once
// What most tweens share: a target component on the tween's own object,
// looked up again while missing, and a start from the current value.
#include "Game/Settings/Utilities/UiKitUtil.h"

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

} // namespace Quenmoor::tweensupport
