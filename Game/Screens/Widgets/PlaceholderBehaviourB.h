#pragma once
// PlaceholderBehaviourB: a slot some HUD and store prefabs carry; its value is not shown.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PlaceholderBehaviourB : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlaceholderBehaviourB, OrvexEngine::ZelkorBehaviour)

    void SetValue(int32_t) {}
};

} // namespace Quenmoor
