#include "ScriptingAPI/Graphics/Camera.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Camera, "OrvexEngine", "Camera", "OrvexEngine") {}
