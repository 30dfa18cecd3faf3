#pragma once
// OrvexEngine.Shader over the engine's shader asset.
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class Shader : public Object
{
    ZELKOR_CLASS(Shader, Object)
};

} // namespace OrvexEngine
