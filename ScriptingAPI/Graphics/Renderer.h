#pragma once
// OrvexEngine.Renderer over the engine's renderers.
#include "ScriptingAPI/Core/Component.h"

namespace OrvexEngine
{

class Renderer : public Component
{
    ZELKOR_CLASS(Renderer, Component)
};

} // namespace OrvexEngine
