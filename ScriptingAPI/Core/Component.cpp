#include "ScriptingAPI/Core/Component.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Component, "OrvexEngine", "Component", "OrvexEngine") {}
