/*
 * Gives scripts access to sprite assets, the renderer that draws one, and the sprite measurements
 * in DataUtility. No sprite data is kept on this side: each getter asks the engine again. Results
 * come back in two ways. Some bindings return the value directly, while others fill a local that
 * the wrapper passes by reference and then returns. Two of the reference-filling forms, for the
 * texture rectangle offset and the minimum size, are registered methods of their own, and the
 * plain getters call them.
 */
#include "ScriptingAPI/Graphics/Sprite.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Sprite, "OrvexEngine", "Sprite", "OrvexEngine")
{
    ZELKOR_METHOD(get_rect);
    ZELKOR_METHOD(get_pixelsPerUnit);
    ZELKOR_METHOD(get_texture);
    ZELKOR_METHOD(get_textureRect);
    ZELKOR_METHOD(GetTextureRectOffset);
    ZELKOR_METHOD(Internal_GetTextureRectOffset);
    ZELKOR_METHOD(get_border);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::SpriteRenderer, "OrvexEngine", "SpriteRenderer", "OrvexEngine")
{
    // Both names are registered, but the overload is an inline forwarder in the header, so a
    // change to SetSprite_INTERNAL affects both.
    ZELKOR_METHOD(SetSprite_INTERNALOverload2);
    ZELKOR_METHOD(SetSprite_INTERNAL);
    ZELKOR_METHOD(get_color);
    ZELKOR_METHOD(set_color);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Sprites::DataUtility, "OrvexEngine.Sprites", "DataUtility", "OrvexEngine")
{
    ZELKOR_METHOD(GetInnerUV);
    ZELKOR_METHOD(GetOuterUV);
    ZELKOR_METHOD(GetPadding);
    ZELKOR_METHOD(GetMinSize);
    ZELKOR_METHOD(Internal_GetMinSize);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

Rect Sprite::get_rect()
{
    static InternalCall<void(Sprite*, Rect&)> s_Call("OrvexEngine.Sprite::INTERNAL_get_rect", kInstanceCall);
    Rect value;
    // The binding returns void and writes its answer into the Rect passed by reference, so the
    // local must exist before the call and is returned after it.
    s_Call(this, value);
    return value;
}

float Sprite::get_pixelsPerUnit()
{
    static InternalCall<float(Sprite*)> s_Call("OrvexEngine.Sprite::get_pixelsPerUnit", kInstanceCall);
    return s_Call(this);
}

Texture2D* Sprite::get_texture()
{
    static InternalCall<Texture2D*(Sprite*)> s_Call("OrvexEngine.Sprite::get_texture", kInstanceCall);
    return s_Call(this);
}

Rect Sprite::get_textureRect()
{
    static InternalCall<void(Sprite*, Rect&)> s_Call("OrvexEngine.Sprite::INTERNAL_get_textureRect", kInstanceCall);
    Rect value;
    s_Call(this, value);
    return value;
}

Vector2 Sprite::GetTextureRectOffset()
{
    Vector2 value;
    // Goes through the registered static form instead of holding a binding of its own, so the
    // internal call is declared in one place.
    Internal_GetTextureRectOffset(this, value);
    return value;
}

void Sprite::Internal_GetTextureRectOffset(Sprite* sprite, Vector2& output)
{
    // Declared kStaticCall although a sprite comes first: here the sprite is an ordinary argument,
    // not this.
    static InternalCall<void(Sprite*, Vector2&)> s_Call("OrvexEngine.Sprite::Internal_GetTextureRectOffset",
                                                        kStaticCall);
    s_Call(sprite, output);
}

Vector4 Sprite::get_border()
{
    static InternalCall<void(Sprite*, Vector4&)> s_Call("OrvexEngine.Sprite::INTERNAL_get_border", kInstanceCall);
    Vector4 value;
    s_Call(this, value);
    return value;
}

void SpriteRenderer::SetSprite_INTERNAL(Sprite* sprite)
{
    static InternalCall<void(SpriteRenderer*, Sprite*)> s_Call("OrvexEngine.SpriteRenderer::SetSprite_INTERNAL",
                                                               kInstanceCall);
    s_Call(this, sprite);
}

Color SpriteRenderer::get_color()
{
    static InternalCall<void(SpriteRenderer*, Color&)> s_Call("OrvexEngine.SpriteRenderer::INTERNAL_get_color",
                                                              kInstanceCall);
    Color value;
    s_Call(this, value);
    return value;
}

void SpriteRenderer::set_color(const Color& value)
{
    static InternalCall<void(SpriteRenderer*, Color&)> s_Call("OrvexEngine.SpriteRenderer::INTERNAL_set_color",
                                                              kInstanceCall);
    // The setter's binding also takes Color&, the same shape as the getter's, so the const value
    // is adapted by detail::ByRef.
    s_Call(this, detail::ByRef(value));
}

namespace Sprites
{

Vector4 DataUtility::GetInnerUV(Sprite* sprite)
{
    // Unlike Sprite::get_border, this binding returns its Vector4 by value, so no local is needed.
    // The signature has to keep that shape, as do those of GetOuterUV and GetPadding.
    static InternalCall<Vector4(Sprite*)> s_Call("OrvexEngine.Sprites.DataUtility::GetInnerUV", kStaticCall);
    return s_Call(sprite);
}

Vector4 DataUtility::GetOuterUV(Sprite* sprite)
{
    static InternalCall<Vector4(Sprite*)> s_Call("OrvexEngine.Sprites.DataUtility::GetOuterUV", kStaticCall);
    return s_Call(sprite);
}

Vector4 DataUtility::GetPadding(Sprite* sprite)
{
    static InternalCall<Vector4(Sprite*)> s_Call("OrvexEngine.Sprites.DataUtility::GetPadding", kStaticCall);
    return s_Call(sprite);
}

Vector2 DataUtility::GetMinSize(Sprite* sprite)
{
    Vector2 value;
    // The minimum size does not follow the by-value pattern of the three methods above; the static
    // form fills the local.
    Internal_GetMinSize(sprite, value);
    return value;
}

void DataUtility::Internal_GetMinSize(Sprite* sprite, Vector2& output)
{
    static InternalCall<void(Sprite*, Vector2&)> s_Call("OrvexEngine.Sprites.DataUtility::Internal_GetMinSize",
                                                        kStaticCall);
    s_Call(sprite, output);
}

} // namespace Sprites

} // namespace OrvexEngine
