#include "ScriptingAPI/Graphics/Renderer.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Renderer, "OrvexEngine", "Renderer", "OrvexEngine") {}
