/*
 * Gives scripts read access to a sprite's geometry and texture, and lets them read and change a
 * sprite renderer's sprite and colour. Each call first turns the script object into its engine
 * object, raising a script exception if that fails, and then makes one engine call. Results go
 * back by value or through a reference parameter that the script side supplies.
 * RegisterSpriteBindings must run before scripts make these calls.
 */
#include "Runtime/Zelkor/SpriteBindings.h"

#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

namespace
{
// Shared first step of the sprite functions. They use the result without a null test, so a failure
// has to leave through the exception.
Sprite* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Sprite>(self);
}
} // namespace

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value)
{
    // Copies the rectangle into the caller's variable, so later changes to that variable do not
    // reach the sprite.
    value = Self(self)->GetRect();
}

float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self)
{
    return Self(self)->GetPixelsToUnits();
}

ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self)
{
    Texture2D* texture = Self(self)->GetRenderData().texture;
    // A sprite without a texture gives the null object. Otherwise repeated reads give the same
    // script object, since it is cached on the texture.
    return texture != nullptr ? GetOrCreateScriptObjectOf(texture) : ScriptingNullObject();
}

void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf& value)
{
    // The engine call returns null on success, having filled in the value, or else the text of its
    // refusal, which becomes the exception's message.
    if (const char* refusal = Self(self)->GetTextureRectForScript(value))
        RaiseOrvexException("%s", refusal);
}

void Sprite_CUSTOM_Internal_GetTextureRectOffset(ScriptingObjectPtr self, Vector2f& output)
{
    // Same convention as the texture rectangle: a non-null return is the reason for refusing, not
    // a result.
    if (const char* refusal = Self(self)->GetTextureRectOffsetForScript(output))
        RaiseOrvexException("%s", refusal);
}

void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f& value)
{
    value = Self(self)->GetBorder();
}

// The DataUtility functions take the sprite as an ordinary argument, yet a null one raises just as
// a null self does.
Vector4f DataUtility_CUSTOM_GetInnerUV(ScriptingObjectPtr sprite)
{
    return Self(sprite)->GetInnerUV();
}

Vector4f DataUtility_CUSTOM_GetOuterUV(ScriptingObjectPtr sprite)
{
    return Self(sprite)->GetOuterUV();
}

Vector4f DataUtility_CUSTOM_GetPadding(ScriptingObjectPtr sprite)
{
    return Self(sprite)->GetPadding();
}

void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f& output)
{
    output = Self(sprite)->GetMinSize();
}

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite)
{
    SpriteRenderer* renderer = GetEngineObjectOrRaise<SpriteRenderer>(self);
    // Only the renderer goes through the raising lookup. The sprite is passed on by instance ID,
    // so a null one raises nothing here and can be used to clear the renderer's sprite.
    renderer->SetSprite(PPtr<Sprite>::FromInstanceID(ScriptingObjectGetInstanceID(sprite)));
}

void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value)
{
    value = GetEngineObjectOrRaise<SpriteRenderer>(self)->GetColor();
}

void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value)
{
    // The colour is handed on unchanged; no clamping or conversion happens here.
    GetEngineObjectOrRaise<SpriteRenderer>(self)->SetColor(value);
}

void RegisterSpriteBindings()
{
    RegisterInternalCall("OrvexEngine.Sprite::INTERNAL_get_rect", &Sprite_CUSTOM_INTERNAL_get_rect);
    RegisterInternalCall("OrvexEngine.Sprite::get_pixelsPerUnit", &Sprite_Get_Custom_PropPixelsPerUnit);
    RegisterInternalCall("OrvexEngine.Sprite::get_texture", &Sprite_Get_Custom_PropTexture);
    RegisterInternalCall("OrvexEngine.Sprite::INTERNAL_get_textureRect", &Sprite_CUSTOM_INTERNAL_get_textureRect);
    RegisterInternalCall("OrvexEngine.Sprite::Internal_GetTextureRectOffset",
                         &Sprite_CUSTOM_Internal_GetTextureRectOffset);
    RegisterInternalCall("OrvexEngine.Sprite::INTERNAL_get_border", &Sprite_CUSTOM_INTERNAL_get_border);
    // DataUtility lives in the namespace OrvexEngine.Sprites, unlike the Sprite class above it,
    // whose name differs by one letter.
    RegisterInternalCall("OrvexEngine.Sprites.DataUtility::GetInnerUV", &DataUtility_CUSTOM_GetInnerUV);
    RegisterInternalCall("OrvexEngine.Sprites.DataUtility::GetOuterUV", &DataUtility_CUSTOM_GetOuterUV);
    RegisterInternalCall("OrvexEngine.Sprites.DataUtility::GetPadding", &DataUtility_CUSTOM_GetPadding);
    RegisterInternalCall("OrvexEngine.Sprites.DataUtility::Internal_GetMinSize",
                         &DataUtility_CUSTOM_Internal_GetMinSize);
    RegisterInternalCall("OrvexEngine.SpriteRenderer::SetSprite_INTERNAL", &SpriteRenderer_CUSTOM_SetSprite_INTERNAL);
    RegisterInternalCall("OrvexEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_CUSTOM_INTERNAL_get_color);
    RegisterInternalCall("OrvexEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_CUSTOM_INTERNAL_set_color);
}
