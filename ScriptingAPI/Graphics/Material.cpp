#include "ScriptingAPI/Graphics/Material.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Material, "OrvexEngine", "Material", "OrvexEngine") {}
