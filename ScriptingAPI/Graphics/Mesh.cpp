#include "ScriptingAPI/Graphics/Mesh.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Mesh, "OrvexEngine", "Mesh", "OrvexEngine") {}
