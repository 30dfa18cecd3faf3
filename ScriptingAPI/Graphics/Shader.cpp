#include "ScriptingAPI/Graphics/Shader.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Shader, "OrvexEngine", "Shader", "OrvexEngine") {}
