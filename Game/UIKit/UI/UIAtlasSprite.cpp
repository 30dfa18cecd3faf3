/*
 * Draws one named sprite of an atlas, taking its size limits, padding, borders and texture
 * rectangles from the sprite's record. The record is resolved late: setting the name or the atlas
 * clears spriteData and spriteResolved, and GetAtlasSprite finds it again on next use. OnFrame
 * drops the record after a change as well, so edits to the atlas list are picked up. OnFill cuts
 * the record to the texture before it passes rectangles on to BuildGeometry.
 */
#include "Game/UIKit/UI/UIAtlasSprite.h"

#include "Game/UIKit/Internal/UiKitMath.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::UIAtlasSprite, "", "UIAtlasSprite", "Game")
{
    using Quenmoor::UIAtlasSprite;
    ZELKOR_FIELD(atlas, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(legacyFillCenter, Public);
    // The record and its flag are not stored; after loading, the record is found again from the
    // atlas and the name.
    ZELKOR_FIELD(spriteData, Public).NotSerialized();
    ZELKOR_FIELD(spriteResolved, Public).NotSerialized();
    ZELKOR_METHOD(set_spriteName);
    ZELKOR_METHOD(set_atlas);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Vector4;
using System::String;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Rounds odd values up, 7 to 8 and -3 to -2. INT32_MAX stays odd because adding one would
// overflow.
int32_t EvenUp(int32_t value)
{
    return (value & 1) != 0 && value != INT32_MAX ? value + 1 : value;
}

} // namespace

void UIAtlasSprite::Ctor()
{
    UISpriteBase::Ctor();
    legacyFillCenter = true;
}

// Sets record, name and flag together so that they agree. Null clears the name too.
void UIAtlasSprite::TakeSprite(UISpriteRecord* record)
{
    FlagChanged();
    spriteResolved = true;
    spriteData = record;
    spriteName = record ? record->name : nullptr;
}

void UIAtlasSprite::set_atlas(UIAtlas* value)
{
    if (atlas.Get() == value)
        return;
    // Leaves the panel while the atlas, and with it the material, is still the old one.
    DetachFromPanel();
    atlas = value;
    spriteResolved = false;
    spriteData = nullptr;
    // A widget without a name takes the first sprite of its new atlas.
    if (String::IsNullOrEmpty(spriteName) && Live(value))
    {
        UIAtlas::SpriteList* list = value->get_sprites();
        if (list->get_Count() > 0)
            TakeSprite((*list)[0]);
    }
    if (!String::IsNullOrEmpty(spriteName))
    {
        // set_spriteName returns early for an equal name, so the field is emptied first. This
        // forces the record to be looked up again in the new atlas.
        String* name = spriteName;
        spriteName = nullptr;
        set_spriteName(name);
        MarkChanged();
    }
}

void UIAtlasSprite::set_spriteName(String* value)
{
    if (String::IsNullOrEmpty(value))
    {
        if (String::IsNullOrEmpty(spriteName))
            return;
        spriteName = String::Empty();
    }
    else
    {
        if (String::Equals(spriteName, value))
            return;
        spriteName = value;
    }
    // Only forgets the old record. The new name is not checked here; GetAtlasSprite looks it up
    // when the record is next needed.
    spriteData = nullptr;
    FlagChanged();
    spriteResolved = false;
}

void UIAtlasSprite::set_fillCenter(bool value)
{
    const PartType wanted = value ? PartType::Sliced : PartType::Hidden;
    if (centerType == wanted)
        return;
    centerType = wanted;
    MarkChanged();
}

// Returns the cached record or looks it up by name. Without a name it takes the atlas's first
// sprite, and TakeSprite then stores that sprite's name in the widget. A failed lookup caches
// nothing, so the next call searches again.
UISpriteRecord* UIAtlasSprite::GetAtlasSprite()
{
    // A set flag with a null record, as OnFrame leaves it, still goes on to the lookup.
    if (!spriteResolved)
        spriteData = nullptr;
    else if (spriteData)
        return spriteData;
    UIAtlas* source = atlas.Get();
    if (!Live(source))
        return spriteData;
    UISpriteRecord* found = nullptr;
    if (String::IsNullOrEmpty(spriteName))
    {
        if (spriteData)
            return spriteData;
        UIAtlas::SpriteList* list = source->get_sprites();
        if (list->get_Count() == 0)
            return nullptr;
        found = (*list)[0];
    }
    else
        found = source->GetSprite(spriteName);
    if (!found)
        return nullptr;
    TakeSprite(found);
    return found;
}

OrvexEngine::Material* UIAtlasSprite::get_material()
{
    UIAtlas* source = atlas.Get();
    return Live(source) ? source->get_atlasMaterial() : nullptr;
}

float UIAtlasSprite::get_pixelScale()
{
    UIAtlas* source = atlas.Get();
    return Live(source) ? source->get_pixelScale() : 1.0f;
}

bool UIAtlasSprite::get_usesPremultipliedAlpha()
{
    UIAtlas* source = atlas.Get();
    return Live(source) && source->get_premultipliedAlpha();
}

// The order is left, bottom, right, top, so x + z is the border across and y + w the border
// upwards.
Vector4 UIAtlasSprite::get_border()
{
    UISpriteRecord* sprite = GetAtlasSprite();
    if (!sprite)
        return UISpriteBase::get_border();
    return Vector4(float(sprite->borderLeft), float(sprite->borderBottom), float(sprite->borderRight),
                   float(sprite->borderTop));
}

// Only Sliced and PerPart need room for borders and padding. Borders of 5 and 6 with paddings of 1
// and 1 at scale 1 make 13, rounded up to 14; the base minimum wins if it is larger.
int32_t UIAtlasSprite::MinimumAlong(bool horizontal)
{
    const int32_t base = horizontal ? UISpriteBase::get_minWidth() : UISpriteBase::get_minHeight();
    const SpriteType kind = get_type();
    if (kind != SpriteType::Sliced && kind != SpriteType::PerPart)
        return base;
    const float scale = get_pixelScale();
    const Vector4 b = get_border();
    int32_t m = Mathf::RoundToInt((horizontal ? b.x + b.z : b.y + b.w) * scale);
    if (UISpriteRecord* sprite = GetAtlasSprite())
    {
        const float padding = horizontal ? float(sprite->paddingLeft) + float(sprite->paddingRight)
                                         : float(sprite->paddingBottom) + float(sprite->paddingTop);
        m += Mathf::RoundToInt(scale * padding);
    }
    return Mathf::Max(base, EvenUp(m));
}

int32_t UIAtlasSprite::get_minWidth()
{
    return MinimumAlong(true);
}

int32_t UIAtlasSprite::get_minHeight()
{
    return MinimumAlong(false);
}

// Gives left, bottom, right and top relative to the pivot: the widget's rectangle, less the
// padding, then narrowed by visibleRegion. A width of 100 with a pivot of 0.5 starts as -50 to 50.
Vector4 UIAtlasSprite::get_drawRect()
{
    const OrvexEngine::Vector2 pivotAt = get_pivotFraction();
    float x0 = -pivotAt.x * float(width);
    float y0 = -pivotAt.y * float(height);
    float x1 = x0 + float(width);
    float y1 = y0 + float(height);
    UISpriteRecord* sprite = GetAtlasSprite();
    const SpriteType kind = get_type();
    const float scale = get_pixelScale();
    if (sprite && kind != SpriteType::Tiled)
    {
        int32_t pl = sprite->paddingLeft, pr = sprite->paddingRight;
        int32_t pt = sprite->paddingTop, pb = sprite->paddingBottom;
        // Sliced kinds scale the padding by the atlas's pixel scale. Simple and Filled stretch the
        // whole sprite, so their padding is stretched by px and py instead.
        if (scale != 1.0f && (kind == SpriteType::Sliced || kind == SpriteType::PerPart))
        {
            pl = Mathf::RoundToInt(scale * float(pl));
            pr = Mathf::RoundToInt(scale * float(pr));
            pt = Mathf::RoundToInt(scale * float(pt));
            pb = Mathf::RoundToInt(scale * float(pb));
        }
        float w = float(sprite->width) + float(pl) + float(pr);
        float h = float(sprite->height) + float(pb) + float(pt);
        float px = 1.0f, py = 1.0f;
        if (w > 0.0f && h > 0.0f && (kind == SpriteType::Simple || kind == SpriteType::Filled))
        {
            // An odd size gains a padding pixel, and the scale counts it: a
            // 5-pixel sprite shown 10 wide is drawn at 10 / 6.
            if ((int64_t(w) & 1) != 0)
            {
                ++pr;
                ++w;
            }
            if ((int64_t(h) & 1) != 0)
            {
                ++pt;
                ++h;
            }
            // Widget units per sprite pixel, padding included. A sprite 40 wide with 10 of left
            // padding in a widget 100 wide gives px = 2, so the left edge moves in by 20. The test
            // above keeps zero out of the division.
            px = float(width) / w;
            py = float(height) / h;
        }
        // Mirroring swaps the sides, so the right padding then lies at the left edge.
        if (get_flipsHorizontally())
        {
            x0 += float(pr) * px;
            x1 -= float(pl) * px;
        }
        else
        {
            x0 += float(pl) * px;
            x1 -= float(pr) * px;
        }
        if (get_flipsVertically())
        {
            y0 += float(pt) * py;
            y1 -= float(pb) * py;
        }
        else
        {
            y0 += float(pb) * py;
            y1 -= float(pt) * py;
        }
    }
    Vector4 br(0, 0, 0, 0);
    if (Live(atlas.Get()))
    {
        const Vector4 b = get_border();
        br = Vector4(b.x * scale, b.y * scale, b.z * scale, b.w * scale);
    }
    const float fw = br.x + br.z;
    const float fh = br.y + br.w;
    const Vector4 r = visibleRegion;
    // Each edge stops where the borders still fit. From 0 to 100 with borders of 10 and 10, a
    // region from 0.5 to 0.5 gives 40 to 60, just the borders' width, and a region from 0 to 1
    // gives the whole span.
    return Vector4(Mathf::Lerp(x0, x1 - fw, r.x), Mathf::Lerp(y0, y1 - fh, r.y), Mathf::Lerp(x0 + fw, x1, r.z),
                   Mathf::Lerp(y0 + fh, y1, r.w));
}

void UIAtlasSprite::AlignToPixels()
{
    UISpriteRecord* sprite = GetAtlasSprite();
    if (!sprite)
        return;
    UISpriteBase::AlignToPixels();
    const SpriteType kind = get_type();
    if (kind == SpriteType::Tiled || !Live(get_mainTexture()))
        return;
    // Kinds that show the sprite whole take its own size with padding, scaled and made even: 31
    // plus 2 at scale 1 becomes 34. A sliced sprite with borders keeps the size it was given.
    if (kind == SpriteType::Simple || kind == SpriteType::Filled || !sprite->get_hasBorder())
    {
        const float scale = get_pixelScale();
        const int32_t w = EvenUp(Mathf::RoundToInt(
            scale * (float(sprite->width) + float(sprite->paddingLeft) + float(sprite->paddingRight))));
        const int32_t h = EvenUp(Mathf::RoundToInt(
            scale * (float(sprite->height) + float(sprite->paddingTop) + float(sprite->paddingBottom))));
        set_width(w);
        set_height(h);
    }
}

void UIAtlasSprite::OnFill(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                           UiKitList<OrvexEngine::Color32>* cols)
{
    OrvexEngine::Texture* texture = get_mainTexture();
    if (!Live(texture))
        return;
    UISpriteRecord* sprite = spriteData ? spriteData : GetAtlasSprite();
    if (!sprite)
        return;
    Rect outer, inner;
    if (!TextureRects(sprite, texture->get_width(), texture->get_height(), outer, inner))
        return;
    // The buffers may already hold vertices, so the count before filling tells afterFill where
    // this sprite's begin.
    const int32_t start = zelkor::NotNull(verts)->count;
    BuildGeometry(verts, uvs, cols, outer, inner);
    if (afterFill)
        afterFill->Invoke(this, start, verts, uvs, cols);
}

// Gives false when nothing of the sprite lies inside the texture, and outer and inner are then
// left unset.
bool UIAtlasSprite::TextureRects(UISpriteRecord* sprite, int32_t tw, int32_t th, Rect& outer, Rect& inner)
{
    if (!sprite || tw <= 0 || th <= 0)
        return false;
    // The record comes from asset data: its rectangle is cut to the texture
    // and its borders to the rectangle.
    const int64_t left = std::clamp<int64_t>(sprite->x, 0, tw);
    const int64_t top = std::clamp<int64_t>(sprite->y, 0, th);
    // The sum is made in 64 bits because a 32-bit one could overflow on bad data. At x 240 with
    // width 32 in a texture 256 wide, 16 pixels remain. The low bound was itself cut to the
    // texture, so it cannot exceed the high one.
    const int64_t right = std::clamp<int64_t>(int64_t(sprite->x) + std::max(0, sprite->width), left, tw);
    const int64_t bottom = std::clamp<int64_t>(int64_t(sprite->y) + std::max(0, sprite->height), top, th);
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    if (w <= 0 || h <= 0)
        return false;
    // The left and top borders are served first and the others get what remains, so the inner size
    // cannot go negative. With 16 pixels, borders of 12 and 12 become 12 and 4.
    const int64_t bl = std::clamp<int64_t>(sprite->borderLeft, 0, w);
    const int64_t br = std::clamp<int64_t>(sprite->borderRight, 0, w - bl);
    const int64_t bt = std::clamp<int64_t>(sprite->borderTop, 0, h);
    const int64_t bb = std::clamp<int64_t>(sprite->borderBottom, 0, h - bt);
    outer = UiKitMath::PixelRectToUv(Rect{float(left), float(top), float(w), float(h)}, tw, th);
    inner = UiKitMath::PixelRectToUv(Rect{float(left + bl), float(top + bt), float(w - bl - br), float(h - bb - bt)},
                                     tw, th);
    return true;
}

void UIAtlasSprite::OnFirstStart()
{
    // Carries the old flag over into centerType. Setting it back to true keeps it from overriding
    // a centre type chosen later.
    if (!legacyFillCenter)
    {
        legacyFillCenter = true;
        centerType = PartType::Hidden;
    }
    UISpriteBase::OnFirstStart();
}

void UIAtlasSprite::OnFrame()
{
    UISpriteBase::OnFrame();
    if (changed || !spriteResolved)
    {
        // Set although no record has been found yet. A name the atlas does not have would
        // otherwise leave the flag false and mark the widget changed on every frame.
        spriteResolved = true;
        spriteData = nullptr;
        FlagChanged();
    }
}

} // namespace Quenmoor
