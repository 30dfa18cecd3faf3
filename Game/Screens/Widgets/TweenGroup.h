#pragma once
// TweenGroup: the tweens of its direct children played together; the group
// hides when the one that ends last (delay plus duration) has finished.
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UITweenBase;

class TweenGroup : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TweenGroup, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Play();

    System::Array<UITweenBase*>* tweens;
};

} // namespace Quenmoor
