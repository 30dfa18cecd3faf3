#pragma once
// The native side of OrvexEngine.Sprite, OrvexEngine.SpriteRenderer and
// OrvexEngine.Sprites.DataUtility: copies of the sprite's rectangles, border
// and UV rectangles, and the renderer's sprite and colour. The texture
// rectangle and its offset raise for a tightly packed atlas sprite.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

void Sprite_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf& value);
float Sprite_Get_Custom_PropPixelsPerUnit(ScriptingObjectPtr self);
ScriptingObjectPtr Sprite_Get_Custom_PropTexture(ScriptingObjectPtr self);
void Sprite_CUSTOM_INTERNAL_get_textureRect(ScriptingObjectPtr self, Rectf& value);
void Sprite_CUSTOM_Internal_GetTextureRectOffset(ScriptingObjectPtr self, Vector2f& output);
void Sprite_CUSTOM_INTERNAL_get_border(ScriptingObjectPtr self, Vector4f& value);
Vector4f DataUtility_CUSTOM_GetInnerUV(ScriptingObjectPtr sprite);
Vector4f DataUtility_CUSTOM_GetOuterUV(ScriptingObjectPtr sprite);
Vector4f DataUtility_CUSTOM_GetPadding(ScriptingObjectPtr sprite);
void DataUtility_CUSTOM_Internal_GetMinSize(ScriptingObjectPtr sprite, Vector2f& output);
// A null sprite clears the renderer's.
void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(ScriptingObjectPtr self, ScriptingObjectPtr sprite);
void SpriteRenderer_CUSTOM_INTERNAL_get_color(ScriptingObjectPtr self, ColorRGBAf& value);
void SpriteRenderer_CUSTOM_INTERNAL_set_color(ScriptingObjectPtr self, const ColorRGBAf& value);

void RegisterSpriteBindings();
