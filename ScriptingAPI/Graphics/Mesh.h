#pragma once
// OrvexEngine.Mesh over the engine's mesh.
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class Mesh : public Object
{
    ZELKOR_CLASS(Mesh, Object)
};

} // namespace OrvexEngine
