// The canvas image's four mesh builders and the radial cut.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include <cmath>

namespace OrvexEngine
{

namespace
{
// The angle of a full quarter turn, which is the most that one radial cut can sweep.
constexpr float kHalfPi = 1.5707964f;

// What the builders need from a sprite. In all four vectors x, y, z and w stand for left, bottom,
// right and top: as UV edges in outer and inner, as widths in padding and border.
struct SpriteData
{
    Vector4 outer;
    Vector4 inner;
    Vector4 padding;
    Vector4 border;
    Vector2 size;
};

// Without a sprite, the UVs, padding and border stay zero and the size is the one the caller
// passed. The tiled builder passes 100 by 100 so that it still has a step to tile with.
SpriteData ReadSprite(Sprite* sprite, Vector2 sizeWithout)
{
    SpriteData data{};
    data.size = sizeWithout;
    zelkor::EngineRef<Sprite> shown(sprite);
    if (shown == nullptr)
        return data;
    data.outer = Sprites::DataUtility::GetOuterUV(sprite);
    data.inner = Sprites::DataUtility::GetInnerUV(sprite);
    data.padding = Sprites::DataUtility::GetPadding(sprite);
    data.border = shown->get_border();
    const Rect r = shown->get_rect();
    data.size = Vector2(r.width, r.height);
    return data;
}

Vector4 Scaled(Vector4 v, float scale)
{
    return Vector4(v.x / scale, v.y / scale, v.z / scale, v.w / scale);
}

// The tiled builder's step along one axis: a size of 0 covers the whole
// span, and a negative one (a border wider than its sprite) does too,
// so the loops always move forwards.
float TileStep(float tile, float span)
{
    // Example: a sprite 20 wide with borders of 12 on both sides leaves a tile of -4, which would
    // step backwards, so the span is used as one tile.
    return tile > 0 ? tile : span;
}

// Sets the quad to a part of the full rect v, given as fractions per axis, and its UVs to the same
// part of the texture. With v running from 0 to 80 in x, fractions 0.5 and 1 give 40 and 80. All
// four corners are written again from v, so a cut made for an earlier part does not carry over.
// The z values are left as they are.
void SetSubQuad(System::Array<Vector3>* q, System::Array<Vector3>* t, const Vector4& v, float tx0, float ty0,
                float tx1, float ty1, float fx0, float fx1, float fy0, float fy1)
{
    (*q)[0].x = (*q)[1].x = Mathf::Lerp(v.x, v.z, fx0);
    (*q)[2].x = (*q)[3].x = Mathf::Lerp(v.x, v.z, fx1);
    (*q)[0].y = (*q)[3].y = Mathf::Lerp(v.y, v.w, fy0);
    (*q)[1].y = (*q)[2].y = Mathf::Lerp(v.y, v.w, fy1);
    (*t)[0].x = (*t)[1].x = Mathf::Lerp(tx0, tx1, fx0);
    (*t)[2].x = (*t)[3].x = Mathf::Lerp(tx0, tx1, fx1);
    (*t)[0].y = (*t)[3].y = Mathf::Lerp(ty0, ty1, fy0);
    (*t)[1].y = (*t)[2].y = Mathf::Lerp(ty0, ty1, fy1);
}
} // namespace

void CanvasImage::AddRectQuad(VertexHelper* target, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                              Vector2 uvMax)
{
    // Read before the vertices go in, so that the triangles refer to this quad. With 8 vertices
    // present, they are 8, 9, 10 and 10, 11, 8.
    const int32_t s = target->get_currentVertCount();
    target->AppendVertex(Vector3(posMin.x, posMin.y, 0), color, Vector2(uvMin.x, uvMin.y));
    target->AppendVertex(Vector3(posMin.x, posMax.y, 0), color, Vector2(uvMin.x, uvMax.y));
    target->AppendVertex(Vector3(posMax.x, posMax.y, 0), color, Vector2(uvMax.x, uvMax.y));
    target->AppendVertex(Vector3(posMax.x, posMin.y, 0), color, Vector2(uvMax.x, uvMin.y));
    target->AppendTriangle(s, s + 1, s + 2);
    target->AppendTriangle(s + 2, s + 3, s);
}

// Takes four free corners instead of a min and a max, because a radial cut can leave a slanted
// edge or move two corners onto one point, which turns the quad into a triangle.
void CanvasImage::AddCornersQuad(VertexHelper* target, System::Array<Vector3>* positions, Color32 color,
                                 System::Array<Vector3>* uvs)
{
    const int32_t s = target->get_currentVertCount();
    for (int32_t i = 0; i < 4; ++i)
        target->AppendVertex((*positions)[i], color, Vector2((*uvs)[i].x, (*uvs)[i].y));
    target->AppendTriangle(s, s + 1, s + 2);
    target->AppendTriangle(s + 2, s + 3, s);
}

// Finds where the sprite's visible part lies: the rect is first shrunk to the sprite's aspect if
// asked, then its edges are moved inwards by the sprite's padding.
Vector4 CanvasImage::ComputeDrawRect(bool keepAspect)
{
    const SpriteData sprite = ReadSprite(get_shownSprite(), Vector2(0, 0));
    Rect r = get_PixelSnappedRect();
    const int32_t w = Mathf::RoundToInt(sprite.size.x);
    const int32_t h = Mathf::RoundToInt(sprite.size.y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // Padding as fractions of the sprite's size, given as left, bottom, right and top edges. A
    // sprite 100 pixels wide with 10 of padding on the left gives 0.1, so a rect from 0 to 200 is
    // drawn from 20.
    const Vector4 f(sprite.padding.x / fw, sprite.padding.y / fh, (fw - sprite.padding.z) / fw,
                    (fh - sprite.padding.w) / fh);
    if (keepAspect && sprite.size.x * sprite.size.x + sprite.size.y * sprite.size.y > 0)
    {
        const float spriteRatio = sprite.size.x / sprite.size.y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = get_attachedRectTransform()->get_pivot();
        // A sprite wider in proportion than the rect keeps the width and loses height; the pivot
        // decides how the spare room is split. A 200 by 100 sprite in a 100 by 100 rect has ratio
        // 2 against 1, so the height becomes 50, and a pivot of 0.5 moves y up by 25.
        if (spriteRatio > rectRatio)
        {
            const float old = r.height;
            r.height = r.width * (1.0f / spriteRatio);
            r.y += (old - r.height) * pivot.y;
        }
        else
        {
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    // The fractions are applied after the aspect fit, so the padding shrinks together with the
    // sprite.
    return Vector4(r.x + r.width * f.x, r.y + r.height * f.y, r.x + r.width * f.z, r.y + r.height * f.w);
}

Vector4 CanvasImage::FitBordersToRect(Vector4 border, Rect rect)
{
    const float width = rect.width;
    const float height = rect.height;
    const float combinedX = border.x + border.z;
    // The test for 0 keeps the division below valid when there is no border on this axis.
    if (combinedX != 0 && width < combinedX)
    {
        const float k = width / combinedX;
        border.x *= k;
        border.z *= k;
    }
    const float combinedY = border.y + border.w;
    if (combinedY != 0 && height < combinedY)
    {
        const float k = height / combinedY;
        border.y *= k;
        border.w *= k;
    }
    return border;
}

void CanvasImage::BuildStretchedMesh(VertexHelper* target, bool keepAspect)
{
    const Vector4 v = ComputeDrawRect(keepAspect);
    const SpriteData sprite = ReadSprite(get_shownSprite(), Vector2(0, 0));
    const Vector4 uv = sprite.outer;
    const Color32 color(get_tintColor());
    // The triangles further down use the fixed indices 0 to 3, which are right only because the
    // helper is emptied here.
    target->Clear();
    target->AppendVertex(Vector3(v.x, v.y, 0), color, Vector2(uv.x, uv.y));
    target->AppendVertex(Vector3(v.x, v.w, 0), color, Vector2(uv.x, uv.w));
    target->AppendVertex(Vector3(v.z, v.w, 0), color, Vector2(uv.z, uv.w));
    target->AppendVertex(Vector3(v.z, v.y, 0), color, Vector2(uv.z, uv.y));
    target->AppendTriangle(0, 1, 2);
    target->AppendTriangle(2, 3, 0);
}

void CanvasImage::BuildNineSliceMesh(VertexHelper* target)
{
    if (!HasSpriteBorder())
    {
        // Passes false, so the keep-aspect setting has no effect in this mode even when the sprite
        // has no border.
        BuildStretchedMesh(target, false);
        return;
    }
    const SpriteData sprite = ReadSprite(get_shownSprite(), Vector2(0, 0));
    const Rect rect = get_PixelSnappedRect();
    const float scale = GetSpriteUnitScale();
    const Vector4 padding = Scaled(sprite.padding, scale);
    // The borders are turned into rect units before they are fitted, since the rect they are
    // compared with is in those units.
    const Vector4 fitted = FitBordersToRect(Scaled(sprite.border, scale), rect);

    // Code that reaches the builders before the class initialiser ran.
    if (s_SlicePositions == nullptr)
        Cctor();
    System::Array<Vector2>& p = *s_SlicePositions;
    System::Array<Vector2>& u = *s_SliceUVs;
    // Entries 0 and 3 are the outer corners moved in by the padding, 1 and 2 the inner ones at the
    // borders. They are relative to the rect's corner until the loop below adds its position. A
    // width of 100 with borders of 10 and 20 and no padding gives 0, 10, 80 and 100 in x.
    p[0] = Vector2(padding.x, padding.y);
    p[3] = Vector2(rect.width - padding.z, rect.height - padding.w);
    p[1] = Vector2(fitted.x, fitted.y);
    p[2] = Vector2(rect.width - fitted.z, rect.height - fitted.w);
    for (int32_t i = 0; i < 4; ++i)
    {
        p[i].x += rect.x;
        p[i].y += rect.y;
    }
    // Must follow the same order as the positions, since the cells below index both arrays alike.
    u[0] = Vector2(sprite.outer.x, sprite.outer.y);
    u[1] = Vector2(sprite.inner.x, sprite.inner.y);
    u[2] = Vector2(sprite.inner.z, sprite.inner.w);
    u[3] = Vector2(sprite.outer.z, sprite.outer.w);

    const Color32 color(get_tintColor());
    target->Clear();
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // Leaves out the middle of the nine cells, so a frame without its centre has 8 quads.
            if (!m_DrawCenter && x == 1 && y == 1)
                continue;
            AddRectQuad(target, Vector2(p[x].x, p[y].y), Vector2(p[x + 1].x, p[y + 1].y), color,
                        Vector2(u[x].x, u[y].y), Vector2(u[x + 1].x, u[y + 1].y));
        }
}

void CanvasImage::BuildTiledMesh(VertexHelper* target)
{
    const SpriteData sprite = ReadSprite(get_shownSprite(), Vector2(100, 100));
    const Rect rect = get_PixelSnappedRect();
    const float scale = GetSpriteUnitScale();
    // A tile is the sprite's middle part without its borders: 64 pixels with borders of 8 at a
    // scale of 1 give 48. It uses the borders before fitting, so the pattern keeps its size when a
    // small rect squeezes the frame.
    float tileW = (sprite.size.x - sprite.border.x - sprite.border.z) / scale;
    float tileH = (sprite.size.y - sprite.border.y - sprite.border.w) / scale;
    const Vector4 border = FitBordersToRect(Scaled(sprite.border, scale), rect);

    const Vector2 uvMin(sprite.inner.x, sprite.inner.y);
    const Vector2 uvMax(sprite.inner.z, sprite.inner.w);
    const float xMin = border.x;
    const float xMax = rect.width - border.z;
    const float yMin = border.y;
    const float yMax = rect.height - border.w;
    const Vector2 p(rect.x, rect.y);
    const Color32 color(get_tintColor());
    // The spans here are measured from the rect's corner; this adds the rect's position to get
    // mesh coordinates.
    auto at = [&](float x, float y) { return Vector2(x + p.x, y + p.y); };

    target->Clear();
    // The upper UV corner of the current tile. It equals uvMax for whole tiles and is pulled in
    // for the last row or column.
    Vector2 clip = uvMax;
    tileW = TileStep(tileW, xMax - xMin);
    tileH = TileStep(tileH, yMax - yMin);
    // An empty span after both fallbacks has nothing to tile.
    const bool tiles = tileW > 0 && tileH > 0;

    if (m_DrawCenter && tiles)
    {
        for (float y1 = yMin; y1 < yMax; y1 += tileH)
        {
            float y2 = y1 + tileH;
            if (y2 > yMax)
            {
                // Cuts the texture at the same share as the tile, so the pattern is cropped and
                // not squeezed. With a span of 100 and tiles of 48, the third row starts at 96 and
                // shows 4/48 of the texture's height. This has to come before y2 is pulled in, as
                // y2 - y1 must still be a whole tile.
                clip.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // The last column of the row before may have shortened this, so each row starts again
            // from the full width.
            clip.x = uvMax.x;
            for (float x1 = xMin; x1 < xMax; x1 += tileW)
            {
                float x2 = x1 + tileW;
                if (x2 > xMax)
                {
                    clip.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                AddRectQuad(target, at(x1, y1), at(x2, y2), color, uvMin, clip);
            }
        }
    }

    if (!HasSpriteBorder())
        return;

    if (tiles)
    {
        // The centre loops can leave a shortened corner behind, which would crop the first border
        // pieces.
        clip = uvMax;
        for (float y1 = yMin; y1 < yMax; y1 += tileH)
        {
            float y2 = y1 + tileH;
            if (y2 > yMax)
            {
                clip.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // Side borders repeat along the height in step with the centre rows, but stretch
            // across their width, from the outer to the inner UV edge.
            AddRectQuad(target, at(0, y1), at(xMin, y2), color, Vector2(sprite.outer.x, uvMin.y),
                        Vector2(uvMin.x, clip.y));
            AddRectQuad(target, at(xMax, y1), at(rect.width, y2), color, Vector2(uvMax.x, uvMin.y),
                        Vector2(sprite.outer.z, clip.y));
        }
        clip = uvMax;
        for (float x1 = xMin; x1 < xMax; x1 += tileW)
        {
            float x2 = x1 + tileW;
            if (x2 > xMax)
            {
                clip.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                x2 = xMax;
            }
            // The bottom and top strips do the same along the width, so only their x is clipped.
            AddRectQuad(target, at(x1, 0), at(x2, yMin), color, Vector2(uvMin.x, sprite.outer.y),
                        Vector2(clip.x, uvMin.y));
            AddRectQuad(target, at(x1, yMax), at(x2, rect.height), color, Vector2(uvMin.x, uvMax.y),
                        Vector2(clip.x, sprite.outer.w));
        }
    }

    // The corners are drawn once and never repeated. They sit outside the check on tiles, so a
    // rect just as large as its borders still gets them.
    AddRectQuad(target, at(0, 0), at(xMin, yMin), color, Vector2(sprite.outer.x, sprite.outer.y),
                Vector2(uvMin.x, uvMin.y));
    AddRectQuad(target, at(xMax, 0), at(rect.width, yMin), color, Vector2(uvMax.x, sprite.outer.y),
                Vector2(sprite.outer.z, uvMin.y));
    AddRectQuad(target, at(0, yMax), at(xMin, rect.height), color, Vector2(sprite.outer.x, uvMax.y),
                Vector2(uvMin.x, sprite.outer.w));
    AddRectQuad(target, at(xMax, yMax), at(rect.width, rect.height), color, Vector2(uvMax.x, uvMax.y),
                Vector2(sprite.outer.z, sprite.outer.w));
}

void CanvasImage::BuildFilledMesh(VertexHelper* target, bool keepAspect)
{
    target->Clear();
    // Written as a negated comparison so that a NaN portion also ends here, as every comparison
    // with NaN is false.
    if (!(m_FillPortion >= 0.001f))
        return;
    Vector4 v = ComputeDrawRect(keepAspect);
    const SpriteData sprite = ReadSprite(get_shownSprite(), Vector2(0, 0));
    float tx0 = sprite.outer.x;
    float ty0 = sprite.outer.y;
    float tx1 = sprite.outer.z;
    float ty1 = sprite.outer.w;
    const Color32 color(get_tintColor());

    // A linear fill moves one edge of the rect and the matching UV edge by the same share, which
    // reveals the sprite without stretching it. A width from 0 to 200 at 0.25 covers 0 to 50, or
    // 150 to 200 when the start edge is 1.
    if (m_FillShape == ImageFillShape::Horizontal)
    {
        const float dx = (v.z - v.x) * m_FillPortion;
        const float du = (tx1 - tx0) * m_FillPortion;
        if (m_FillStartEdge == 1)
        {
            v.x = v.z - dx;
            tx0 = tx1 - du;
        }
        else
        {
            v.z = v.x + dx;
            tx1 = tx0 + du;
        }
    }
    else if (m_FillShape == ImageFillShape::Vertical)
    {
        const float dy = (v.w - v.y) * m_FillPortion;
        const float dv = (ty1 - ty0) * m_FillPortion;
        if (m_FillStartEdge == 1)
        {
            v.y = v.w - dy;
            ty0 = ty1 - dv;
        }
        else
        {
            v.w = v.y + dy;
            ty1 = ty0 + dv;
        }
    }

    if (s_FillPositions == nullptr)
        Cctor();
    System::Array<Vector3>* q = s_FillPositions;
    System::Array<Vector3>* t = s_FillUVs;
    (*q)[0] = Vector3(v.x, v.y, 0);
    (*q)[1] = Vector3(v.x, v.w, 0);
    (*q)[2] = Vector3(v.z, v.w, 0);
    (*q)[3] = Vector3(v.z, v.y, 0);
    (*t)[0] = Vector3(tx0, ty0, 0);
    (*t)[1] = Vector3(tx0, ty1, 0);
    (*t)[2] = Vector3(tx1, ty1, 0);
    (*t)[3] = Vector3(tx1, ty0, 0);

    // Linear shapes were trimmed above, and a full portion needs no cut whatever its shape, so one
    // quad is enough for both.
    if (m_FillPortion >= 1 || IsLinearShape())
    {
        AddCornersQuad(target, q, color, t);
        return;
    }

    switch (m_FillShape)
    {
    case ImageFillShape::QuarterRadial:
        if (CutRadial(q, t, m_FillPortion, m_FillTurnsClockwise, m_FillStartEdge))
            AddCornersQuad(target, q, color, t);
        break;
    case ImageFillShape::HalfRadial:
        // Splits the rect in two at the middle of the start edge, and each half sweeps a quarter
        // turn around that midpoint.
        for (int32_t side = 0; side < 2; ++side)
        {
            // Swaps the halves for the top and right edges, so that side 0 is the one a clockwise
            // sweep enters first, whichever edge it starts from.
            const int32_t even = m_FillStartEdge > 1 ? 1 : 0;
            float fx0, fx1, fy0, fy1;
            if (m_FillStartEdge == 0 || m_FillStartEdge == 2)
            {
                fy0 = 0;
                fy1 = 1;
                fx0 = side == even ? 0.0f : 0.5f;
                fx1 = side == even ? 0.5f : 1.0f;
            }
            else
            {
                fx0 = 0;
                fx1 = 1;
                fy0 = side == even ? 0.5f : 0.0f;
                fy1 = side == even ? 1.0f : 0.5f;
            }
            SetSubQuad(q, t, v, tx0, ty0, tx1, ty1, fx0, fx1, fy0, fy1);
            // Shares the portion out over the halves: 0.75 clockwise gives 1.5 and 0.5, clamped to
            // 1 and 0.5, so side 0 is full and side 1 half swept. Counterclockwise, side 1 fills
            // first.
            const float amount = Mathf::Clamp01(m_FillTurnsClockwise ? m_FillPortion * 2 - side
                                                                     : m_FillPortion * 2 - (1 - side));
            // The corner index picks the half's corner that lies on the start edge's midpoint. For
            // the bottom edge it is 3, the lower right of the left half, then 0, the lower left of
            // the right half.
            if (CutRadial(q, t, amount, m_FillTurnsClockwise, (side + m_FillStartEdge + 3) % 4))
                AddCornersQuad(target, q, color, t);
        }
        break;
    case ImageFillShape::FullRadial:
        // The four quadrants run clockwise from the lower left, in the same order as the corners
        // of a quad.
        for (int32_t c = 0; c < 4; ++c)
        {
            const float fx0 = c < 2 ? 0.0f : 0.5f;
            const float fx1 = c < 2 ? 0.5f : 1.0f;
            const float fy0 = (c == 0 || c == 3) ? 0.0f : 0.5f;
            const float fy1 = (c == 0 || c == 3) ? 0.5f : 1.0f;
            SetSubQuad(q, t, v, tx0, ty0, tx1, ty1, fx0, fx1, fy0, fy1);
            // The quadrant's place in the clockwise sweep. With start edge 0, a clockwise portion
            // of 0.6 gives 2.4 quarter turns: quadrants 0 and 1 are full, 2 gets 0.4 and 3 is left
            // out.
            const int32_t k = (c + m_FillStartEdge) % 4;
            const float amount = Mathf::Clamp01(m_FillTurnsClockwise ? m_FillPortion * 4 - static_cast<float>(k)
                                                                     : m_FillPortion * 4 - static_cast<float>(3 - k));
            // The corner opposite a quadrant's own index is the one at the centre of the rect,
            // around which the sweep turns.
            if (CutRadial(q, t, amount, m_FillTurnsClockwise, (c + 2) % 4))
                AddCornersQuad(target, q, color, t);
        }
        break;
    default:
        break;
    }
}

bool CanvasImage::CutRadial(System::Array<Vector3>* positions, System::Array<Vector3>* uvs, float amount, bool invert,
                            int32_t corner)
{
    if (amount < 0.001f)
        return false;
    // Corners 1 and 3 mirror the layout of 0 and 2, so the same turning direction meets their
    // edges in the opposite order.
    if ((corner & 1) == 1)
        invert = !invert;
    // A full sweep leaves the quad as it is. The inverted case may go on, because its angle comes
    // out near 0 and the cut then moves next to nothing.
    if (!invert && amount > 0.999f)
        return true;
    float a = Mathf::Clamp01(amount);
    // The angle is that of the cutting ray above the horizontal edge. An inverted sweep starts at
    // the vertical edge, so the ray stands at what remains: an amount of 0.25 puts it at 67.5
    // degrees.
    if (invert)
        a = 1.0f - a;
    a *= kHalfPi;
    const float c = std::cos(a);
    const float s = std::sin(a);
    // Positions and UVs get the same sine and cosine, so the texture is cut along the same line as
    // the shape.
    CutRadialCorners(positions, c, s, invert, corner);
    CutRadialCorners(uvs, c, s, invert, corner);
    return true;
}

void CanvasImage::CutRadialCorners(System::Array<Vector3>* corners, float c, float s, bool invert, int32_t corner)
{
    System::Array<Vector3>& xy = *corners;
    // The pivot is i0 and i2 lies opposite. For even pivots i1 is the neighbour along the vertical
    // edge and i3 the one along the horizontal edge; for odd pivots they change places, hence the
    // two mirrored branches below.
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    if ((corner & 1) == 1)
    {
        // Dividing both by the larger one moves the ray's end onto the border of the unit square,
        // where the smaller becomes the share along the edge it hits.
        if (s > c)
        {
            c /= s;
            s = 1;
            if (invert)
            {
                // The swept part is now a triangle: i1 and i2 get the same x here, and the last
                // step gives i1 the y of i2, so both end on the point where the ray leaves the
                // quad.
                xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, c);
                xy[i2].x = xy[i1].x;
            }
        }
        else if (c > s)
        {
            s /= c;
            c = 1;
            if (!invert)
            {
                xy[i2].y = Mathf::Lerp(xy[i0].y, xy[i2].y, s);
                xy[i3].y = xy[i2].y;
            }
        }
        else
        {
            // On the exact diagonal the ray ends in the opposite corner, so full shares are used
            // and i2 stays in place.
            c = 1;
            s = 1;
        }
        if (!invert)
            xy[i3].x = Mathf::Lerp(xy[i0].x, xy[i2].x, c);
        else
            xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, s);
    }
    else
    {
        if (c > s)
        {
            s /= c;
            c = 1;
            if (!invert)
            {
                // At pivot 0 and 22.5 degrees the share is about 0.41, so both far corners go to
                // that height on the right edge. What is left is a triangle with the pivot and the
                // lower right corner.
                xy[i1].y = Mathf::Lerp(xy[i0].y, xy[i2].y, s);
                xy[i2].y = xy[i1].y;
            }
        }
        else if (s > c)
        {
            c /= s;
            s = 1;
            if (invert)
            {
                xy[i2].x = Mathf::Lerp(xy[i0].x, xy[i2].x, c);
                xy[i3].x = xy[i2].x;
            }
        }
        else
        {
            c = 1;
            s = 1;
        }
        // Moves the neighbour that the sweep has not fully reached. i2 may have changed above, but
        // on the other axis than the one read here.
        if (!invert)
            xy[i1].x = Mathf::Lerp(xy[i0].x, xy[i2].x, c);
        else
            xy[i3].y = Mathf::Lerp(xy[i0].y, xy[i2].y, s);
    }
}

} // namespace OrvexEngine
