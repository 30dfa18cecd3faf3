#pragma once
// OrvexEngine.Material over the engine's material.
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class Material : public Object
{
    ZELKOR_CLASS(Material, Object)
};

} // namespace OrvexEngine
