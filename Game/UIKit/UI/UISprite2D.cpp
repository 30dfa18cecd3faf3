/*
 * Draws an engine sprite as a widget and plays sprite arrays on it. FrameOf reads the asset's
 * rectangles once, and the layout methods work from that copy: TrimOf turns it into empty margins,
 * DrawRectFor into the drawn rectangle and AspectRegionFor into the visible region. Fill then
 * hands texture coordinates to the base's BuildGeometry. Setters that change the asset, material
 * or shader detach the widget from its panel before they touch the field, and OnFrame finds a
 * panel again when there is none. The flipbook leaves its picture in pendingSprite, which the
 * widget picks up in its own OnFrame.
 */
#include "Game/UIKit/UI/UISprite2D.h"

#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIAtlas.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>
#include <utility>

ZELKOR_REGISTER_CLASS(Quenmoor::UISprite2D, "", "UISprite2D", "Game")
{
    using Quenmoor::UISprite2D;
    b.Sealed();
    ZELKOR_FIELD(spriteAsset, Public);
    ZELKOR_FIELD(customMaterial, Public);
    ZELKOR_FIELD(customShader, Public);
    ZELKOR_FIELD(border, Public);
    ZELKOR_FIELD(keepAspect, Public);
    ZELKOR_FIELD(pixelScale, Public);
    ZELKOR_FIELD(pendingSprite, Public);
    // Derived from the shader's name, so it is worked out again instead of saved.
    ZELKOR_FIELD(premultipliedState, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::Sprite2DFlipbook, "", "Sprite2DFlipbook", "Game")
{
    using Quenmoor::Sprite2DFlipbook;
    b.Sealed();
    ZELKOR_FIELD(framesPerSecond, Public);
    ZELKOR_FIELD(useUnscaledTime, Public);
    ZELKOR_FIELD(loop, Public);
    ZELKOR_FIELD(frames, Public);
    ZELKOR_FIELD(spriteRenderer, Public).NotSerialized();
    ZELKOR_FIELD(widget, Public).NotSerialized();
    ZELKOR_FIELD(frameIndex, Public).NotSerialized();
    ZELKOR_FIELD(nextFrameTime, Public).NotSerialized();
    ZELKOR_METHOD(Play);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Rewind);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector4;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// INT32_MAX is odd but has no even successor in range, so it is returned unchanged rather than
// overflowing.
int32_t EvenUp(int32_t value)
{
    return (value & 1) != 0 && value != INT32_MAX ? value + 1 : value;
}

} // namespace

// A sprite that isn't live gives a frame with present false; DrawRectFor then applies no trim and
// AlignToPixels leaves the size alone.
UISprite2D::Frame UISprite2D::FrameOf(OrvexEngine::Sprite* sprite)
{
    Frame frame;
    if (!Live(sprite))
        return frame;
    frame.present = true;
    frame.rect = sprite->get_rect();
    frame.textureRect = sprite->get_textureRect();
    OrvexEngine::Sprite::Internal_GetTextureRectOffset(sprite, frame.offset);
    return frame;
}

void UISprite2D::Ctor()
{
    UISpriteBase::Ctor();
    pixelScale = 1.0f;
    // -1 means not yet known; get_usesPremultipliedAlpha replaces it with 0 or 1 on first use.
    premultipliedState = -1;
}

void UISprite2D::set_spriteAsset(OrvexEngine::Sprite* value)
{
    if (spriteAsset.Get() == value)
        return;
    DetachFromPanel();
    spriteAsset = value;
    // Drops a waiting request, so an older pendingSprite can't replace this one on the next
    // OnFrame.
    pendingSprite = nullptr;
    FindOrCreatePanel();
    // The new sprite's rectangles differ: rebuild once the panel has it.
    MarkChanged();
}

void UISprite2D::set_material(OrvexEngine::Material* value)
{
    if (customMaterial.Get() == value)
        return;
    DetachFromPanel();
    customMaterial = value;
    // The shader may come from the material, so the cached alpha answer no longer holds.
    premultipliedState = -1;
    MarkChanged();
}

// A live material's shader wins over customShader. With neither, the default shader is looked up
// once and stored in customShader, so later calls reuse it.
OrvexEngine::Shader* UISprite2D::get_shader()
{
    OrvexEngine::Material* m = customMaterial.Get();
    if (Live(m))
        return m->get_shader();
    if (!Live(customShader.Get()))
        customShader = OrvexEngine::Shader::Find(UIDrawCall::DefaultShaderName());
    return customShader.Get();
}

void UISprite2D::set_shader(OrvexEngine::Shader* value)
{
    if (customShader.Get() == value)
        return;
    DetachFromPanel();
    customShader = value;
    // While a material is live, get_shader ignores customShader, so neither the alpha answer nor
    // the geometry is affected.
    if (!Live(customMaterial.Get()))
    {
        premultipliedState = -1;
        MarkChanged();
    }
}

OrvexEngine::Texture* UISprite2D::get_mainTexture()
{
    OrvexEngine::Sprite* sprite = spriteAsset.Get();
    if (Live(sprite))
        if (OrvexEngine::Texture* texture = sprite->get_texture(); Live(texture))
            return texture;
    OrvexEngine::Material* m = customMaterial.Get();
    return Live(m) ? m->get_mainTexture() : nullptr;
}

void UISprite2D::set_border(Vector4 value)
{
    if (border.x == value.x && border.y == value.y && border.z == value.z && border.w == value.w)
        return;
    border = value;
    MarkChanged();
}

bool UISprite2D::get_usesPremultipliedAlpha()
{
    if (premultipliedState == -1)
    {
        OrvexEngine::Shader* s = get_shader();
        premultipliedState = Live(s) && s->get_name()->Contains(UIAtlas::PremultipliedMarker()) ? 1 : 0;
    }
    return premultipliedState == 1;
}

// Splits the space between the full and the packed rectangle into four margins. A 101 x 50 sprite
// packed as 90 x 40 at offset (4, 6) has left 4, bottom 6, right 101 - 90 - 4 = 7 and top 50 - 40
// - 6 = 4. sx and sy receive the factor from sprite pixels to widget units, or 1 when no
// correction applies.
UISprite2D::Trim UISprite2D::TrimOf(const Frame& frame, bool oddSizeCorrection, float& sx, float& sy)
{
    Trim t;
    const float sw = float(Mathf::RoundToInt(frame.rect.width));
    const float sh = float(Mathf::RoundToInt(frame.rect.height));
    t.width = sw;
    t.height = sh;
    t.left = float(Mathf::RoundToInt(frame.offset.x));
    t.bottom = float(Mathf::RoundToInt(frame.offset.y));
    t.right = float(Mathf::RoundToInt(frame.rect.width - frame.textureRect.width - frame.offset.x));
    t.top = float(Mathf::RoundToInt(frame.rect.height - frame.textureRect.height - frame.offset.y));
    sx = 1.0f;
    sy = 1.0f;
    const SpriteType kind = get_type();
    if (oddSizeCorrection && (kind == SpriteType::Simple || kind == SpriteType::Filled) && sw >= 1.0f && sh >= 1.0f)
    {
        // An odd size gets one extra pixel of margin, matching PixelSizeFor, which rounds the
        // widget up to even: 101 wide adds 1 on the right and the widget becomes 102. The size
        // test above also keeps the two divisions from dividing by zero.
        t.top += std::fmod(sh, 2.0f);
        t.right += std::fmod(sw, 2.0f);
        sx = float(width) / sw;
        sy = float(height) / sh;
    }
    return t;
}

Vector4 UISprite2D::DrawRectFor(const Frame& frame)
{
    const Vector2 pivotAt = get_pivotFraction();
    const float w = float(width);
    const float h = float(height);
    // The edges are relative to the pivot: a width of 100 with pivot 0.5 runs from -50 to 50.
    float x0 = -pivotAt.x * w;
    float x1 = w - pivotAt.x * w;
    float y0 = -pivotAt.y * h;
    float y1 = h - pivotAt.y * h;
    if (frame.present && get_type() != SpriteType::Tiled)
    {
        float sx, sy;
        Trim t = TrimOf(frame, true, sx, sy);
        // The margins describe the unflipped picture, so they have to change sides together with
        // it.
        if (get_flipsHorizontally())
            std::swap(t.left, t.right);
        if (get_flipsVertically())
            std::swap(t.top, t.bottom);
        x0 += sx * t.left;
        x1 -= sx * t.right;
        y0 += sy * t.bottom;
        y1 -= sy * t.top;
    }
    float bx = 0.0f, by = 0.0f;
    if (!keepAspect)
    {
        // Room kept for the borders, so a narrow visibleRegion can't squeeze them. With edges 0
        // and 100 and borders of 10 + 10, a region from 0.5 to 0.5 gives Lerp(0, 80, 0.5) = 40 and
        // Lerp(20, 100, 0.5) = 60, which is still 20 wide.
        bx = (border.x + border.z) * pixelScale;
        by = (border.y + border.w) * pixelScale;
    }
    const Vector4 r = visibleRegion;
    return Vector4(Mathf::Lerp(x0, x1 - bx, r.x), Mathf::Lerp(y0, y1 - by, r.y), Mathf::Lerp(x0 + bx, x1, r.z),
                   Mathf::Lerp(y0 + by, y1, r.w));
}

Vector4 UISprite2D::AspectRegionFor(const Frame& frame)
{
    float sx, sy;
    const Trim t = TrimOf(frame, false, sx, sy);
    const float paddedW = t.width + t.left + t.right;
    const float paddedH = t.height + t.top + t.bottom;
    const float w = float(width);
    const float h = float(height);
    // Written as negated tests so that NaN fails too. Returning the current region makes OnFrame
    // see no difference and rebuild nothing.
    if (!(paddedW > 0.0f) || !(paddedH > 0.0f) || !(w > 0.0f) || !(h > 0.0f))
        return visibleRegion;
    const float a = paddedW / paddedH;
    if (a < w / h)
    {
        // The sprite is narrower than the widget, so equal strips are left free at both sides:
        // aspect 0.5 in a 100 x 100 widget gives m = (100 - 50) / 100 * 0.5 = 0.25 and a region
        // from 0.25 to 0.75.
        const float m = (w - h * a) / w * 0.5f;
        return Vector4(m, 0, 1 - m, 1);
    }
    // The same split for top and bottom: aspect 2 in a 100 x 100 widget gives n = 0.25.
    const float n = (h - w / a) / h * 0.5f;
    return Vector4(0, n, 1, 1 - n);
}

Vector2 UISprite2D::PixelSizeFor(const Frame& frame)
{
    return Vector2(float(EvenUp(Mathf::RoundToInt(frame.rect.width))),
                   float(EvenUp(Mathf::RoundToInt(frame.rect.height))));
}

void UISprite2D::AlignToPixels()
{
    UISpriteBase::AlignToPixels();
    const SpriteType kind = get_type();
    if (kind == SpriteType::Tiled || !Live(get_mainTexture()))
        return;
    // A bordered sprite of another type is meant to stretch, so its size isn't forced to the
    // picture's.
    if (kind != SpriteType::Simple && kind != SpriteType::Filled && get_hasAnyBorder())
        return;
    const Frame frame = FrameOf(spriteAsset.Get());
    if (!frame.present)
        return;
    const Vector2 size = PixelSizeFor(frame);
    set_width(int32_t(size.x));
    set_height(int32_t(size.y));
}

void UISprite2D::OnFrame()
{
    OrvexEngine::Sprite* pending = pendingSprite.Get();
    if (pending)
    {
        // Applied before the aspect step below, so the region is computed from the new sprite.
        if (pending != spriteAsset.Get())
            set_spriteAsset(pending);
        pendingSprite = nullptr;
    }
    if (!panel.Get())
        FindOrCreatePanel();
    if (keepAspect && Live(get_mainTexture()))
    {
        const Vector4 region = AspectRegionFor(FrameOf(spriteAsset.Get()));
        const Vector4 d(region.x - visibleRegion.x, region.y - visibleRegion.y, region.z - visibleRegion.z,
                        region.w - visibleRegion.w);
        // Compares the squared distance with a tiny threshold, so float noise doesn't rebuild the
        // geometry every frame.
        if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w >= 9.9999994e-11f)
        {
            visibleRegion = region;
            if (fitColliderToSize)
                FitCollider();
            MarkChanged();
        }
    }
}

void UISprite2D::Fill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                      UiKitList<OrvexEngine::Color32>* cols)
{
    OrvexEngine::Texture* texture = get_mainTexture();
    if (!Live(texture))
        return;
    const float tw = float(texture->get_width());
    const float th = float(texture->get_height());
    if (tw <= 0.0f || th <= 0.0f)
        return;
    OrvexEngine::Sprite* sprite = spriteAsset.Get();
    // Without a live sprite the texture came from the material, and all of it is drawn.
    const Rect outer = Live(sprite) ? sprite->get_textureRect() : Rect(0, 0, tw, th);
    // The border takes x off the left, y off the bottom, z off the right and w off the top, in
    // texture pixels.
    const Rect inner(outer.x + border.x, outer.y + border.y, outer.width - border.x - border.z,
                     outer.height - border.y - border.w);
    // Pixels to texture coordinates: a sprite at (128, 64) sized 256 x 128 in a 512 x 256 texture
    // becomes (0.25, 0.25, 0.5, 0.5).
    const Rect outerUv(outer.x / tw, outer.y / th, outer.width / tw, outer.height / th);
    const Rect innerUv(inner.x / tw, inner.y / th, inner.width / tw, inner.height / th);
    // Taken before the geometry is appended, so afterFill learns where this widget's vertices
    // begin.
    const int32_t start = zelkor::NotNull(verts)->count;
    BuildGeometry(verts, uvs, cols, outerUv, innerUv);
    if (afterFill)
        afterFill->Invoke(this, start, verts, uvs, cols);
}

void Sprite2DFlipbook::Ctor()
{
    ZelkorBehaviour::Ctor();
    framesPerSecond = 20;
    useUnscaledTime = true;
    loop = true;
}

float Sprite2DFlipbook::Now()
{
    return useUnscaledTime ? OrvexEngine::Time::get_unscaledTime() : OrvexEngine::Time::get_time();
}

void Sprite2DFlipbook::UpdateSprite(float now)
{
    // The targets are looked up on first need and then kept. With neither on the object there is
    // nothing to show, so the component turns itself off.
    if (!spriteRenderer.Get() && !widget.Get())
    {
        spriteRenderer = get_gameObject()->GetComponent<OrvexEngine::SpriteRenderer>();
        widget = get_gameObject()->GetComponent<UISprite2D>();
        if (!spriteRenderer.Get() && !widget.Get())
        {
            set_enabled(false);
            return;
        }
    }
    if (framesPerSecond != 0)
        nextFrameTime = now + Mathf::Abs(1.0f / float(framesPerSecond));
    // frameIndex and frames are public and may disagree; the picture already shown then stays.
    if (frameIndex < 0 || frameIndex >= FrameCount())
        return;
    OrvexEngine::Sprite* shown = (*frames)[frameIndex];
    if (OrvexEngine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetSprite_INTERNAL(shown);
    else if (UISprite2D* target = widget.Get())
        target->pendingSprite = shown;
}

void Sprite2DFlipbook::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // Restarts a one-shot animation that stopped at its end: with 4 frames at index 3 and a
    // positive rate the next index would be 4, so it goes back to 0. One paused midway carries on
    // from its frame.
    if (!get_enabled() && !loop)
    {
        const int32_t next = frameIndex + (framesPerSecond > 0 ? 1 : -1);
        if (next < 0 || next >= count)
            frameIndex = framesPerSecond < 0 ? count - 1 : 0;
    }
    set_enabled(true);
    UpdateSprite(Now());
}

void Sprite2DFlipbook::Rewind()
{
    // An empty array with a negative rate gives -1, which UpdateSprite's range check turns away.
    frameIndex = framesPerSecond < 0 ? FrameCount() - 1 : 0;
    UpdateSprite(Now());
}

void Sprite2DFlipbook::Update()
{
    Advance(Now());
}

// Moves at most one frame per call, however much time has passed.
void Sprite2DFlipbook::Advance(float now)
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    if (framesPerSecond == 0 || !(now > nextFrameTime))
        return;
    int32_t next = frameIndex + (framesPerSecond > 0 ? 1 : -1);
    if (loop)
        next = ((next % count) + count) % count;
    else if (next < 0 || next >= count)
    {
        // frameIndex stays on the last frame shown, so the picture remains and Play can tell that
        // the end was reached.
        set_enabled(false);
        return;
    }
    frameIndex = next;
    UpdateSprite(now);
}

} // namespace Quenmoor
