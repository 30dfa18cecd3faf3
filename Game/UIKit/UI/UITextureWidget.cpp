/*
 * Supplies a texture, material and shader to the sprite base and computes the drawing rectangle
 * and texture coordinates for it. The setters for texture and shader either patch the draw call in
 * place or detach from the panel, change the field and mark the widget changed. With fixedAspect,
 * OnFrame turns the texture's aspect into visibleRegion, which get_drawRect then applies, while
 * Fill hands the base the coordinates for its geometry. The widget's own texture outranks the
 * material's, but a material's shader outranks the shader field.
 */
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIAtlas.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UITextureWidget, "", "UITextureWidget", "Game")
{
    using Quenmoor::UITextureWidget;
    ZELKOR_FIELD(uvRect, Public);
    ZELKOR_FIELD(texture, Public);
    ZELKOR_FIELD(material, Public);
    ZELKOR_FIELD(shader, Public);
    ZELKOR_FIELD(border, Public);
    ZELKOR_FIELD(fixedAspect, Public);
    ZELKOR_FIELD(premultipliedState, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIScrollingTexture, "", "UIScrollingTexture", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Vector4;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Rounds odd values up to the next even one, 101 to 102; INT32_MAX stays odd because adding 1
// would overflow.
int32_t EvenUp(int32_t value)
{
    return (value & 1) != 0 && value != INT32_MAX ? value + 1 : value;
}

} // namespace

void UITextureWidget::Ctor()
{
    UISpriteBase::Ctor();
    uvRect = Rect(0, 0, 1, 1);
    // -1 means not worked out yet; get_usesPremultipliedAlpha replaces it with 0 or 1.
    premultipliedState = -1;
}

OrvexEngine::Texture* UITextureWidget::get_mainTexture()
{
    if (Live(texture.Get()))
        return texture.Get();
    OrvexEngine::Material* m = material.Get();
    return Live(m) ? m->get_mainTexture() : nullptr;
}

bool UITextureWidget::AloneInDrawCall()
{
    // Patching a shared draw call would change the other widgets in it, and a live material brings
    // its own shader, so both rule out the shortcut.
    return drawCall && drawCall->batchedWidgets == 1 && !Live(material.Get());
}

void UITextureWidget::set_mainTexture(OrvexEngine::Texture* value)
{
    if (texture.Get() == value)
        return;
    if (AloneInDrawCall())
    {
        texture = value;
        drawCall->set_mainTexture(value);
        return;
    }
    DetachFromPanel();
    texture = value;
    premultipliedState = -1;
    MarkChanged();
}

void UITextureWidget::set_material(OrvexEngine::Material* value)
{
    if (material.Get() == value)
        return;
    DetachFromPanel();
    shader = nullptr;
    material = value;
    premultipliedState = -1;
    MarkChanged();
}

OrvexEngine::Shader* UITextureWidget::get_shader()
{
    OrvexEngine::Material* m = material.Get();
    if (Live(m))
        return m->get_shader();
    // The default shader is looked up on first use and kept in the field, so later calls skip the
    // search.
    if (!Live(shader.Get()))
        shader = OrvexEngine::Shader::Find(UIDrawCall::DefaultShaderName());
    return shader.Get();
}

void UITextureWidget::set_shader(OrvexEngine::Shader* value)
{
    if (shader.Get() == value)
        return;
    if (AloneInDrawCall())
    {
        shader = value;
        drawCall->set_shader(value);
        return;
    }
    DetachFromPanel();
    shader = value;
    premultipliedState = -1;
    // A material left in place would still win in get_shader and hide the new shader.
    material = nullptr;
    MarkChanged();
}

bool UITextureWidget::get_usesPremultipliedAlpha()
{
    if (premultipliedState == -1)
    {
        OrvexEngine::Material* m = material.Get();
        OrvexEngine::Shader* s = Live(m) ? m->get_shader() : nullptr;
        premultipliedState = Live(s) && s->get_name()->Contains(UIAtlas::PremultipliedMarker()) ? 1 : 0;
    }
    return premultipliedState == 1;
}

void UITextureWidget::set_border(Vector4 value)
{
    if (border.x == value.x && border.y == value.y && border.z == value.z && border.w == value.w)
        return;
    border = value;
    MarkChanged();
}

void UITextureWidget::set_uvRect(Rect value)
{
    if (uvRect.x == value.x && uvRect.y == value.y && uvRect.width == value.width && uvRect.height == value.height)
        return;
    uvRect = value;
    MarkChanged();
}

void UITextureWidget::set_fixedAspect(bool value)
{
    if (fixedAspect == value)
        return;
    fixedAspect = value;
    // Back to the full area, so turning the option off leaves no trimmed region behind; when it is
    // on, OnFrame works out a new one.
    visibleRegion = Vector4(0, 0, 1, 1);
    MarkChanged();
}

Vector4 UITextureWidget::get_drawRect()
{
    const OrvexEngine::Vector2 pivotAt = get_pivotFraction();
    float x0 = -pivotAt.x * float(width);
    float y0 = -pivotAt.y * float(height);
    float x1 = x0 + float(width);
    float y1 = y0 + float(height);
    OrvexEngine::Texture* shown = get_mainTexture();
    const SpriteType kind = get_type();
    if (Live(shown) && kind != SpriteType::Tiled)
    {
        const int32_t tw = shown->get_width();
        const int32_t th = shown->get_height();
        float padX = 0.0f, padY = 0.0f, px = 1.0f, py = 1.0f;
        if (tw > 0 && th > 0 && (kind == SpriteType::Simple || kind == SpriteType::Filled))
        {
            // An odd texture size counts as having one spare column or row, scaled to the widget:
            // a texture 101 wide on a widget 202 wide takes 2 units off the right edge, or off the
            // left edge when flipped.
            padX = (tw & 1) != 0 ? 1.0f : 0.0f;
            padY = (th & 1) != 0 ? 1.0f : 0.0f;
            px = float(width) / float(tw);
            py = float(height) / float(th);
        }
        if (get_flipsHorizontally())
            x0 += padX * px;
        else
            x1 -= padX * px;
        if (get_flipsVertically())
            y0 += padY * py;
        else
            y1 -= padY * py;
    }
    float fw = 0.0f, fh = 0.0f;
    if (!fixedAspect)
    {
        const Vector4 b = get_border();
        fw = b.x + b.z;
        fh = b.y + b.w;
    }
    const Vector4 r = visibleRegion;
    // The border sum limits how far each edge can move, so the borders keep their room: with x
    // from -50 to 50, borders of 10 and 10 and r.x 0.5, the left edge is Lerp(-50, 30, 0.5) = -10.
    return Vector4(Mathf::Lerp(x0, x1 - fw, r.x), Mathf::Lerp(y0, y1 - fh, r.y), Mathf::Lerp(x0 + fw, x1, r.z),
                   Mathf::Lerp(y0 + fh, y1, r.w));
}

void UITextureWidget::AlignToPixels()
{
    UISpriteBase::AlignToPixels();
    OrvexEngine::Texture* shown = get_mainTexture();
    const SpriteType kind = get_type();
    if (kind == SpriteType::Tiled || !Live(shown))
        return;
    if (kind == SpriteType::Simple || kind == SpriteType::Filled || !get_hasAnyBorder())
    {
        set_width(EvenUp(shown->get_width()));
        set_height(EvenUp(shown->get_height()));
    }
}

void UITextureWidget::OnFrame()
{
    UISpriteBase::OnFrame();
    OrvexEngine::Texture* shown = get_mainTexture();
    if (!fixedAspect || !Live(shown))
        return;
    const float w = float(EvenUp(shown->get_width()));
    const float h = float(EvenUp(shown->get_height()));
    if (w <= 0.0f || h <= 0.0f || width <= 0 || height <= 0)
        return;
    const float textureAspect = w / h;
    const float widgetAspect = float(width) / float(height);
    // A widget wider in aspect than the texture is trimmed left and right: a square texture on 200
    // by 100 gives x 0.25, so the middle half of the width is used.
    if (textureAspect < widgetAspect)
    {
        const float x = (float(width) - float(height) * textureAspect) / float(width) * 0.5f;
        set_visibleRegion(Vector4(x, 0, 1 - x, 1));
    }
    else
    {
        // Here the trim is at top and bottom: a 200 by 100 texture on 100 by 100 gives y 0.25 and
        // a height of 50.
        const float y = (float(height) - float(width) / textureAspect) / float(height) * 0.5f;
        set_visibleRegion(Vector4(0, y, 1, 1 - y));
    }
}

void UITextureWidget::Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                           UiKitList<OrvexEngine::Color32>* cols)
{
    OrvexEngine::Texture* shown = get_mainTexture();
    if (!Live(shown))
        return;
    const float tw = float(shown->get_width());
    const float th = float(shown->get_height());
    if (tw <= 0.0f || th <= 0.0f)
        return;
    // Borders are in texture pixels, so the rectangles are worked out in pixels and divided back
    // afterwards: 100 by 100 with borders of 10 gives an inner rectangle of 0.1, 0.1, 0.8, 0.8.
    const Rect outer(uvRect.x * tw, uvRect.y * th, tw * uvRect.width, th * uvRect.height);
    const Vector4 b = border;
    const Rect inner(outer.x + b.x, outer.y + b.y, outer.width - b.x - b.z, outer.height - b.y - b.w);
    const Rect outerUv(outer.x / tw, outer.y / th, outer.width / tw, outer.height / th);
    const Rect innerUv(inner.x / tw, inner.y / th, inner.width / tw, inner.height / th);
    // Taken before BuildGeometry runs, so afterFill can tell where this widget's vertices begin in
    // the list.
    const int32_t start = zelkor::NotNull(verts)->count;
    BuildGeometry(verts, uvs, cols, outerUv, innerUv);
    if (afterFill)
        afterFill->Invoke(this, start, verts, uvs, cols);
}

void UIScrollingTexture::Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                              UiKitList<OrvexEngine::Color32>* cols)
{
    OrvexEngine::Texture* shown = get_mainTexture();
    // The wrap mode is set on the texture object, so other users of the same texture get it too.
    if (Live(shown))
        shown->set_wrapMode(OrvexEngine::TextureWrapMode::Repeat);
    UITextureWidget::Fill(verts, uvs, cols);
}

} // namespace Quenmoor
