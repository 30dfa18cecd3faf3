#pragma once
// OrvexEngine.Texture and its kinds over the engine's textures.
#include "ScriptingAPI/Core/Object.h"

namespace OrvexEngine
{

class Texture : public Object
{
    ZELKOR_CLASS(Texture, Object)
};

class Texture2D : public Texture
{
    ZELKOR_CLASS(Texture2D, Texture)
};

class RenderTexture : public Texture
{
    ZELKOR_CLASS(RenderTexture, Texture)
};

} // namespace OrvexEngine
