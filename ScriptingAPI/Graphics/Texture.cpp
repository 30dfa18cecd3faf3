#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Texture, "OrvexEngine", "Texture", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::Texture2D, "OrvexEngine", "Texture2D", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::RenderTexture, "OrvexEngine", "RenderTexture", "OrvexEngine") {}
