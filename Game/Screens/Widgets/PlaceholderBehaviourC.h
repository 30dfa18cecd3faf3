#pragma once
// PlaceholderBehaviourC: a slot some HUD and store prefabs carry; its value is not shown.
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PlaceholderBehaviourC : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PlaceholderBehaviourC, OrvexEngine::ZelkorBehaviour)

    void SetValue(int32_t) {}
};

} // namespace Quenmoor
