#pragma once
// PlaceholderBehaviourA: a slot some HUD and store prefabs carry; its value is not shown.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PlaceholderBehaviourA : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlaceholderBehaviourA, OrvexEngine::ZelkorBehaviour)

    void SetValue(int32_t) {}
};

} // namespace Quenmoor
