#pragma once
// OrvexEngine.Sprite (a sprite asset's rectangles, border, scale and
// texture), OrvexEngine.SpriteRenderer (one sprite with a colour) and the
// static OrvexEngine.Sprites.DataUtility (texture coordinates, padding and
// minimum size, for image drawing). The texture rectangle and its offset
// raise for a tightly packed sprite.
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{

class Texture2D;

class Sprite : public Object
{
    ZELKOR_CLASS(Sprite, Object)

    Rect get_rect();
    float get_pixelsPerUnit();
    Texture2D* get_texture();
    Rect get_textureRect();
    Vector2 GetTextureRectOffset();
    static void Internal_GetTextureRectOffset(Sprite* sprite, Vector2& output);
    // Left, bottom, right, top.
    Vector4 get_border();
};

class SpriteRenderer : public Renderer
{
    ZELKOR_CLASS(SpriteRenderer, Renderer)

    // The sprite setter; null clears it.
    void SetSprite_INTERNALOverload2(Sprite* sprite) { SetSprite_INTERNAL(sprite); }
    void SetSprite_INTERNAL(Sprite* sprite);
    Color get_color();
    void set_color(const Color& value);
};

namespace Sprites
{
class DataUtility : public System::Object
{
    ZELKOR_CLASS(DataUtility, System::Object)

    static Vector4 GetInnerUV(Sprite* sprite);
    static Vector4 GetOuterUV(Sprite* sprite);
    static Vector4 GetPadding(Sprite* sprite);
    static Vector2 GetMinSize(Sprite* sprite);
    static void Internal_GetMinSize(Sprite* sprite, Vector2& output);
};
} // namespace Sprites

} // namespace OrvexEngine
