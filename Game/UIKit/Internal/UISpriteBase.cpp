/*
 * Turns a sprite's settings into vertices, UVs and colours for one of five drawing types. The Rect
 * overload of BuildGeometry copies the component's state into a GeometryInput; the other overload
 * reads its settings from that copy, sets up a Build and hands it to the builder for the type.
 * Builders append to the three lists in step, four vertices per quad, using SlicePoints for border
 * cuts, TileCell for repeats and CutRadial for radial fills. Builds with very large inputs are
 * checked at the end and removed if a vertex is not finite.
 */
#include "Game/UIKit/Internal/UISpriteBase.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>

ZELKOR_REGISTER_ENUM(Quenmoor::SpriteType, "", "SpriteType", "Game")
{
    using Quenmoor::SpriteType;
    b.Value("Simple", SpriteType::Simple);
    b.Value("Sliced", SpriteType::Sliced);
    b.Value("Tiled", SpriteType::Tiled);
    b.Value("Filled", SpriteType::Filled);
    b.Value("PerPart", SpriteType::PerPart);
}

ZELKOR_REGISTER_ENUM(Quenmoor::FillDirection, "", "FillDirection", "Game")
{
    using Quenmoor::FillDirection;
    b.Value("Horizontal", FillDirection::Horizontal);
    b.Value("Vertical", FillDirection::Vertical);
    b.Value("Radial90", FillDirection::Radial90);
    b.Value("Radial180", FillDirection::Radial180);
    b.Value("Radial360", FillDirection::Radial360);
}

ZELKOR_REGISTER_ENUM(Quenmoor::Flip, "", "Flip", "Game")
{
    b.Value("None", Quenmoor::Flip::None);
    b.Value("Horizontal", Quenmoor::Flip::Horizontal);
    b.Value("Vertical", Quenmoor::Flip::Vertical);
    b.Value("Both", Quenmoor::Flip::Both);
}

ZELKOR_REGISTER_ENUM(Quenmoor::PartType, "", "PartType", "Game")
{
    b.Value("Hidden", Quenmoor::PartType::Hidden);
    b.Value("Sliced", Quenmoor::PartType::Sliced);
    b.Value("Tiled", Quenmoor::PartType::Tiled);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UISpriteBase, "", "UISpriteBase", "Game")
{
    using Quenmoor::UISpriteBase;
    ZELKOR_FIELD(type, Public);
    ZELKOR_FIELD(fillDirection, Public);
    ZELKOR_FIELD(fillAmount, Public);
    ZELKOR_FIELD(invert, Public);
    ZELKOR_FIELD(flip, Public);
    // Both UV rects are overwritten from the caller's arguments on each build, so they are not
    // serialized.
    ZELKOR_FIELD(innerUV, Public).NotSerialized();
    ZELKOR_FIELD(outerUV, Public).NotSerialized();
    ZELKOR_FIELD(centerType, Public);
    ZELKOR_FIELD(leftType, Public);
    ZELKOR_FIELD(rightType, Public);
    ZELKOR_FIELD(bottomType, Public);
    ZELKOR_FIELD(topType, Public);
}

namespace Quenmoor
{

using OrvexEngine::Color32;
using OrvexEngine::Mathf;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

// A cut amount of 1 is a quarter turn, so the amount times this gives the angle of the cutting
// ray.
constexpr float kHalfPi = 1.57079632679f;

// Scratch corners shared by all sprites. BuildFilled rewrites them for each sector it cuts and
// keeps nothing in them between calls, so two filled builds must not run at the same time.
Vector2 s_CornerPositions[4];
Vector2 s_CornerUVs[4];

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool Finite(float v)
{
    return std::isfinite(v);
}

bool Finite(Vector4 v)
{
    return Finite(v.x) && Finite(v.y) && Finite(v.z) && Finite(v.w);
}

bool Finite(const Rect& r)
{
    return Finite(r.x) && Finite(r.y) && Finite(r.width) && Finite(r.height);
}

// Below 1e30 in magnitude (so false for NaN and the infinities).
bool Bounded(float v)
{
    return v > -1e30f && v < 1e30f;
}

bool Bounded(Vector4 v)
{
    return Bounded(v.x) && Bounded(v.y) && Bounded(v.z) && Bounded(v.w);
}

// The far edges are tested as well, because two parts below the limit can add up to more than it:
// 6e29 + 6e29 is 1.2e30.
bool Bounded(const Rect& r)
{
    return Bounded(r.x) && Bounded(r.y) && Bounded(r.width) && Bounded(r.height) && Bounded(r.x + r.width) &&
           Bounded(r.y + r.height);
}

// Blends between opposite corners 0 and 2 only, so the rectangle must be axis-aligned. With x
// running from 0 to 100, fx = 0.5 gives 50. Mirrored UVs work too, since the blend can run
// downwards.
Vector2 LerpPoint(const Vector2 (&c)[4], float fx, float fy)
{
    // c: bottom-left, top-left, top-right, bottom-right.
    return Vector2(Mathf::Lerp(c[0].x, c[2].x, fx), Mathf::Lerp(c[0].y, c[2].y, fy));
}

// Writes the corner order the rest of the code counts on: bottom-left, top-left, top-right,
// bottom-right. For mirrored UVs min may be larger than max, which simply carries the mirroring
// into the corners.
void SetCorners(Vector2 (&out)[4], Vector2 min, Vector2 max)
{
    out[0] = Vector2(min.x, min.y);
    out[1] = Vector2(min.x, max.y);
    out[2] = Vector2(max.x, max.y);
    out[3] = Vector2(max.x, min.y);
}

} // namespace

// State of one build, passed to each builder. It holds a reference to the input, so it must not
// outlive the BuildGeometry call that made it.
struct UISpriteBase::Build
{
    const GeometryInput& in;
    UiKitList<Vector3>* verts;
    UiKitList<Vector2>* uvs;
    UiKitList<Color32>* cols;
    float x0, y0, x1, y1;
    // Already multiplied by the pixel scale, unlike in.border. As SlicePoints uses it, x is left,
    // y bottom, z right and w top.
    Vector4 border;
    // Vertex count before this build added anything. The tile budget is measured from here, and a
    // rejected build is cut back to here.
    int32_t start;
    bool flipH, flipV;
};

// A new sprite draws as one plain quad. The fill and part defaults matter only once type is
// changed to one that reads them.
void UISpriteBase::Ctor()
{
    UIElement::Ctor();
    type = SpriteType::Simple;
    fillDirection = FillDirection::Radial360;
    fillAmount = 1.0f;
    flip = Flip::None;
    centerType = PartType::Sliced;
    leftType = PartType::Sliced;
    rightType = PartType::Sliced;
    bottomType = PartType::Sliced;
    topType = PartType::Sliced;
}

void UISpriteBase::set_type(SpriteType value)
{
    if (type == value)
        return;
    type = value;
    MarkChanged();
}

void UISpriteBase::set_flip(Flip value)
{
    if (flip == value)
        return;
    flip = value;
    MarkChanged();
}

void UISpriteBase::set_fillDirection(FillDirection value)
{
    if (fillDirection == value)
        return;
    fillDirection = value;
    FlagChanged();
}

// Clamps before comparing, so setting 1.7 on a full sprite compares 1 with 1 and reports no
// change.
void UISpriteBase::set_fillAmount(float value)
{
    const float clamped = Mathf::Clamp01(value);
    if (fillAmount == clamped)
        return;
    fillAmount = clamped;
    FlagChanged();
}

void UISpriteBase::set_invert(bool value)
{
    if (invert == value)
        return;
    invert = value;
    FlagChanged();
}

void UISpriteBase::set_centerType(PartType value)
{
    if (centerType == value)
        return;
    centerType = value;
    MarkChanged();
}

// Smallest size in pixels that holds the two opposite borders, rounded up to an even number and
// never below 2. Borders of 5 and 6 at scale 1 give 11, which becomes 12. Types other than Sliced
// and PerPart have no fixed borders to fit and get 2.
int32_t UISpriteBase::MinSize(float first, float second)
{
    const SpriteType kind = get_type();
    if (kind != SpriteType::Sliced && kind != SpriteType::PerPart)
        return 2;
    int32_t w = Mathf::RoundToInt((first + second) * get_pixelScale());
    // INT32_MAX is odd, and adding 1 to it would overflow, so that value goes down to the even
    // number below.
    if ((w & 1) != 0)
        w = w == INT32_MAX ? w - 1 : w + 1;
    return Mathf::Max(2, w);
}

int32_t UISpriteBase::get_minWidth()
{
    const Vector4 b = get_border();
    return MinSize(b.x, b.z);
}

int32_t UISpriteBase::get_minHeight()
{
    const Vector4 b = get_border();
    return MinSize(b.y, b.w);
}

bool UISpriteBase::get_hasAnyBorder()
{
    const Vector4 b = get_border();
    return b.x != 0.0f || b.y != 0.0f || b.z != 0.0f || b.w != 0.0f;
}

// Works from the outerUV field, which the Rect overload of BuildGeometry sets.
Vector4 UISpriteBase::get_drawUV()
{
    return DrawUV(flip, outerUV);
}

Vector4 UISpriteBase::DrawUV(Flip mirror, const Rect& outer)
{
    const float xMin = outer.get_xMin();
    const float yMin = outer.get_yMin();
    const float xMax = outer.get_xMax();
    const float yMax = outer.get_yMax();
    switch (mirror)
    {
    case Flip::Horizontal:
        return Vector4(xMax, yMin, xMin, yMax);
    case Flip::Vertical:
        return Vector4(xMin, yMax, xMax, yMin);
    case Flip::Both:
        return Vector4(xMax, yMax, xMin, yMin);
    default:
        return Vector4(xMin, yMin, xMax, yMax);
    }
}

Color32 UISpriteBase::get_vertexColor()
{
    OrvexEngine::Color c = color;
    // The alpha of the color field is replaced, not multiplied, by effectiveAlpha.
    c.a = effectiveAlpha;
    // Premultiplying comes before the gamma conversion. The conversion is not linear, so swapping
    // the two steps would change the colour of translucent sprites.
    if (get_usesPremultipliedAlpha() && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    if (OrvexEngine::QualitySettings::get_activeColorSpace() == OrvexEngine::ColorSpace::Linear)
    {
        c.r = Mathf::GammaToLinearSpace(c.r);
        c.g = Mathf::GammaToLinearSpace(c.g);
        c.b = Mathf::GammaToLinearSpace(c.b);
    }
    return Color32(c);
}

// Appends four entries to each list, going round from bottom-left through top-left and top-right
// to bottom-right. The lists have to grow together, because the final check and the rollback use
// one start index for all three.
void UISpriteBase::AddQuad(UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* cols, float x0,
                           float x1, float y0, float y1, float uL, float uR, float vB, float vT, Color32 colour)
{
    verts->Add(Vector3(x0, y0, 0));
    verts->Add(Vector3(x0, y1, 0));
    verts->Add(Vector3(x1, y1, 0));
    verts->Add(Vector3(x1, y0, 0));
    uvs->Add(Vector2(uL, vB));
    uvs->Add(Vector2(uL, vT));
    uvs->Add(Vector2(uR, vT));
    uvs->Add(Vector2(uR, vB));
    for (int32_t i = 0; i < 4; ++i)
        cols->Add(colour);
}

// Gathers everything the builders need in one snapshot, so they don't go back to the component
// while building.
void UISpriteBase::BuildGeometry(UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs, UiKitList<Color32>* cols,
                                 Rect outer, Rect inner)
{
    outerUV = outer;
    innerUV = inner;
    GeometryInput in;
    in.type = get_type();
    in.fillDirection = fillDirection;
    in.fillAmount = fillAmount;
    in.invert = invert;
    in.flip = flip;
    in.centerType = centerType;
    in.leftType = leftType;
    in.rightType = rightType;
    in.bottomType = bottomType;
    in.topType = topType;
    in.drawRect = get_drawRect();
    in.border = get_border();
    in.pixelScale = get_pixelScale();
    OrvexEngine::Texture* texture = get_mainTexture();
    // Without a live texture both sizes are 0, which makes the Tiled and PerPart builders draw
    // nothing; the other types don't use the size.
    in.textureWidth = Live(texture) ? float(texture->get_width()) : 0.0f;
    in.textureHeight = Live(texture) ? float(texture->get_height()) : 0.0f;
    in.colour = get_vertexColor();
    in.outer = outer;
    in.inner = inner;
    BuildGeometry(in, verts, uvs, cols);
}

// Appends to the lists and leaves earlier entries alone. The three lists must not be null and must
// have equal counts on entry, since the start index taken from verts is applied to uvs and cols
// too.
void UISpriteBase::BuildGeometry(const GeometryInput& in, UiKitList<Vector3>* verts, UiKitList<Vector2>* uvs,
                                 UiKitList<Color32>* cols)
{
    zelkor::NotNull(verts);
    zelkor::NotNull(uvs);
    zelkor::NotNull(cols);
    const float scale = in.pixelScale;
    const Vector4 border = in.border;
    Build b{in,
            verts,
            uvs,
            cols,
            in.drawRect.x,
            in.drawRect.y,
            in.drawRect.z,
            in.drawRect.w,
            Vector4(border.x * scale, border.y * scale, border.z * scale, border.w * scale),
            verts->count,
            in.flip == Flip::Horizontal || in.flip == Flip::Both,
            in.flip == Flip::Vertical || in.flip == Flip::Both};
    // Asset data decides all of these: anything non-finite draws nothing.
    if (!Finite(in.drawRect) || !Finite(in.outer) || !Finite(in.inner) || !Finite(b.border) || !Finite(scale) ||
        !Finite(in.textureWidth) || !Finite(in.textureHeight))
        return;
    // A type with no case here adds no vertices.
    switch (in.type)
    {
    case SpriteType::Simple:
        BuildSimple(b);
        break;
    case SpriteType::Sliced:
        BuildSliced(b);
        break;
    case SpriteType::Tiled:
        BuildTiled(b);
        break;
    case SpriteType::Filled:
        BuildFilled(b);
        break;
    case SpriteType::PerPart:
        BuildPerPart(b);
        break;
    default:
        break;
    }
    // Quads are sums and blends of a few inputs: inputs below 1e30 cannot
    // overflow. Beyond that a build with a non-finite vertex is dropped whole
    // rather than sent to the draw call.
    const bool bounded = Bounded(in.drawRect) && Bounded(b.border) && Bounded(in.outer) && Bounded(in.inner) &&
                         Bounded(in.textureWidth * scale) && Bounded(in.textureHeight * scale);
    if (bounded || verts->count == b.start)
        return;
    // A float is not finite when its exponent bits are all set; the floats
    // of the new vertices are read as bits, so the test vectorises.
    static_assert(sizeof(Vector3) == 12 && sizeof(Vector2) == 8, "packed vertex lists");
    // The size assertion above lets the lists be read as plain runs of 32-bit words: three per
    // position and two per UV.
    const int32_t n = verts->count - b.start;
    const auto* pBits = reinterpret_cast<const uint32_t*>(verts->items->Data() + b.start);
    const auto* uBits = reinterpret_cast<const uint32_t*>(uvs->items->Data() + b.start);
    uint32_t bad = 0;
    for (int32_t i = 0; i < n * 3; ++i)
        bad |= uint32_t((pBits[i] & 0x7f800000u) == 0x7f800000u);
    for (int32_t i = 0; i < n * 2; ++i)
        bad |= uint32_t((uBits[i] & 0x7f800000u) == 0x7f800000u);
    if (bad != 0)
    {
        // Lowering the counts drops only what this build added; vertices from before b.start stay.
        verts->count = b.start;
        uvs->count = b.start;
        cols->count = b.start;
    }
}

void UISpriteBase::BuildSimple(Build& b)
{
    const Vector4 u = DrawUV(b.in.flip, b.in.outer);
    AddQuad(b.verts, b.uvs, b.cols, b.x0, b.x1, b.y0, b.y1, u.x, u.z, u.y, u.w, b.in.colour);
}

// Fills in the four cut positions and matching UVs on each axis, from which parts take
// neighbouring pairs. From 0 to 100 with a left border of 10 and a right one of 20, the inner cuts
// are at 10 and 80. Flipped horizontally the borders change sides, giving 20 and 90, and the UVs
// run from the outer maximum down. Returns false with p and u unset when there is no border, so
// callers must not read them then.
bool UISpriteBase::SlicePoints(Build& b, Vector2 (&p)[4], Vector2 (&u)[4])
{
    const Vector4 br = b.border;
    if (br.x == 0.0f && br.y == 0.0f && br.z == 0.0f && br.w == 0.0f)
        return false;
    p[0] = Vector2(b.x0, b.y0);
    p[3] = Vector2(b.x1, b.y1);
    if (b.flipH)
    {
        p[1].x = b.x0 + br.z;
        p[2].x = b.x1 - br.x;
        u[0].x = b.in.outer.get_xMax();
        u[1].x = b.in.inner.get_xMax();
        u[2].x = b.in.inner.get_xMin();
        u[3].x = b.in.outer.get_xMin();
    }
    else
    {
        p[1].x = b.x0 + br.x;
        p[2].x = b.x1 - br.z;
        u[0].x = b.in.outer.get_xMin();
        u[1].x = b.in.inner.get_xMin();
        u[2].x = b.in.inner.get_xMax();
        u[3].x = b.in.outer.get_xMax();
    }
    if (b.flipV)
    {
        p[1].y = b.y0 + br.w;
        p[2].y = b.y1 - br.y;
        u[0].y = b.in.outer.get_yMax();
        u[1].y = b.in.inner.get_yMax();
        u[2].y = b.in.inner.get_yMin();
        u[3].y = b.in.outer.get_yMin();
    }
    else
    {
        p[1].y = b.y0 + br.y;
        p[2].y = b.y1 - br.w;
        u[0].y = b.in.outer.get_yMin();
        u[1].y = b.in.inner.get_yMin();
        u[2].y = b.in.inner.get_yMax();
        u[3].y = b.in.outer.get_yMax();
    }
    return true;
}

// Draws a grid of three columns by three rows, each part stretched to its cell. That is nine
// quads, or eight with a hidden centre. Without borders there is nothing to slice and one plain
// quad is drawn.
void UISpriteBase::BuildSliced(Build& b)
{
    Vector2 p[4];
    Vector2 u[4];
    if (!SlicePoints(b, p, u))
    {
        BuildSimple(b);
        return;
    }
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t r = 0; r < 3; ++r)
        {
            if (c == 1 && r == 1 && b.in.centerType == PartType::Hidden)
                continue;
            AddQuad(b.verts, b.uvs, b.cols, p[c].x, p[c + 1].x, p[r].y, p[r + 1].y, u[c].x, u[c + 1].x, u[r].y,
                    u[r + 1].y, b.in.colour);
        }
}

// Fills a rectangle with tiles from the bottom-left. The last column and row are cropped in both
// position and UV, so the picture is cut off instead of squeezed: a width of 25 with a step of 10
// gives tiles of 10, 10 and 5, the last ending halfway between uL and uR. Both steps must be above
// zero, which the callers ensure.
void UISpriteBase::TileCell(Build& b, float x0, float y0, float x1, float y1, float stepX, float stepY, float uL,
                            float uR, float vB, float vT)
{
    for (float y = y0; y < y1; y += stepY)
    {
        float top = y + stepY;
        float vTop = vT;
        if (top > y1)
        {
            vTop = Mathf::Lerp(vB, vT, (y1 - y) / stepY);
            top = y1;
        }
        // Adding a small step to a large float can leave it unchanged, as 1e9 + 2 does, and the
        // loop would then never end.
        if (!(top > y))
            return; // no progress at this magnitude
        for (float x = x0; x < x1; x += stepX)
        {
            // The budget covers the whole build, not this cell, so under PerPart the tiled parts
            // share it with quads already added. Tiling stops where the budget runs out and keeps
            // the tiles made so far.
            if (b.verts->count - b.start >= kTileVertexBudget)
                return;
            float right = x + stepX;
            float uRight = uR;
            if (right > x1)
            {
                uRight = Mathf::Lerp(uL, uR, (x1 - x) / stepX);
                right = x1;
            }
            if (!(right > x))
                break;
            AddQuad(b.verts, b.uvs, b.cols, x, right, y, top, uL, uRight, vB, vTop, b.in.colour);
        }
    }
}

// Repeats the inner region of the texture over the whole draw rect, ignoring the borders.
void UISpriteBase::BuildTiled(Build& b)
{
    if (b.in.textureWidth <= 0.0f || b.in.textureHeight <= 0.0f)
        return;
    const float scale = b.in.pixelScale;
    // The UV width is a fraction of the texture: an inner width of 0.5 on a 128-pixel texture at
    // scale 1 gives tiles 64 wide.
    const float tileW = b.in.inner.width * b.in.textureWidth * scale;
    const float tileH = b.in.inner.height * b.in.textureHeight * scale;
    // Written as a negated comparison so that NaN is rejected along with tiles narrower or lower
    // than 2.
    if (!(tileW >= 2.0f) || !(tileH >= 2.0f))
        return;
    float uL = b.in.inner.get_xMin();
    float uR = b.in.inner.get_xMax();
    float vB = b.in.inner.get_yMin();
    float vT = b.in.inner.get_yMax();
    // Swapping the ends mirrors each tile in place; TileCell's crop blends from the swapped start,
    // so cut tiles stay mirrored as well.
    if (b.flipH)
        std::swap(uL, uR);
    if (b.flipV)
        std::swap(vB, vT);
    TileCell(b, b.x0, b.y0, b.x1, b.y1, tileW, tileH, uL, uR, vB, vT);
}

// Straight fills shorten the rectangle and its UVs by the same fraction. Radial fills keep the
// full rectangle and cut it into one, two or four sectors, each with its own share of the fill
// amount.
void UISpriteBase::BuildFilled(Build& b)
{
    if (b.in.fillAmount < 0.001f)
        return;
    float x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1;
    const Vector4 d = DrawUV(b.in.flip, b.in.outer);
    float uL = d.x, vB = d.y, uR = d.z, vT = d.w;
    if (b.in.fillDirection == FillDirection::Horizontal)
    {
        const float w = (x1 - x0) * b.in.fillAmount;
        const float du = (uR - uL) * b.in.fillAmount;
        // Inverting keeps the far end. From 0 to 100 at a fill of 0.25, the normal result is 0 to
        // 25 and the inverted one 75 to 100.
        if (b.in.invert)
        {
            x0 = x1 - w;
            uL = uR - du;
        }
        else
        {
            x1 = x0 + w;
            uR = uL + du;
        }
    }
    else if (b.in.fillDirection == FillDirection::Vertical)
    {
        const float h = (y1 - y0) * b.in.fillAmount;
        const float dv = (vT - vB) * b.in.fillAmount;
        if (b.in.invert)
        {
            y0 = y1 - h;
            vB = vT - dv;
        }
        else
        {
            y1 = y0 + h;
            vT = vB + dv;
        }
    }
    Vector2(&pos)[4] = s_CornerPositions;
    Vector2(&uv)[4] = s_CornerUVs;
    SetCorners(pos, Vector2(x0, y0), Vector2(x1, y1));
    SetCorners(uv, Vector2(uL, vB), Vector2(uR, vT));
    auto addCorners = [&b](const Vector2(&p)[4], const Vector2(&u)[4])
    { AddQuad(b.verts, b.uvs, b.cols, p[0].x, p[2].x, p[0].y, p[2].y, u[0].x, u[2].x, u[0].y, u[2].y, b.in.colour); };
    auto addCut = [&b](const Vector2(&p)[4], const Vector2(&u)[4])
    {
        // A cut quad is no longer a rectangle: its four corners go as they are.
        for (int32_t i = 0; i < 4; ++i)
        {
            b.verts->Add(Vector3(p[i].x, p[i].y, 0));
            b.uvs->Add(u[i]);
            b.cols->Add(b.in.colour);
        }
    };
    const bool radial = b.in.fillDirection == FillDirection::Radial90 ||
                        b.in.fillDirection == FillDirection::Radial180 ||
                        b.in.fillDirection == FillDirection::Radial360;
    // A full radial fill needs no cutting and goes out as one plain quad at the end.
    if (b.in.fillAmount < 1.0f && radial)
    {
        if (b.in.fillDirection == FillDirection::Radial90)
        {
            if (CutRadial(pos, uv, b.in.fillAmount, b.in.invert, 0))
                addCut(pos, uv);
            return;
        }
        // pos and uv are rewritten for each sector, so the uncut corners are copied first for
        // LerpPoint to work from.
        const Vector2 fullPos[4] = {pos[0], pos[1], pos[2], pos[3]};
        const Vector2 fullUV[4] = {uv[0], uv[1], uv[2], uv[3]};
        if (b.in.fillDirection == FillDirection::Radial180)
        {
            for (int32_t s = 0; s < 2; ++s)
            {
                const float fx0 = s == 0 ? 0.0f : 0.5f;
                const float fx1 = s == 0 ? 0.5f : 1.0f;
                SetCorners(pos, LerpPoint(fullPos, fx0, 0.0f), LerpPoint(fullPos, fx1, 1.0f));
                SetCorners(uv, LerpPoint(fullUV, fx0, 0.0f), LerpPoint(fullUV, fx1, 1.0f));
                // Each half covers half of the fill range. At 0.75 without invert the left half
                // gets 1.5, clamped to 1, and the right half 0.5; invert fills the right half
                // first.
                const float amount = Mathf::Clamp01(b.in.fillAmount * 2.0f - float(b.in.invert ? 1 - s : s));
                // Corner 3 of the left half and corner 0 of the right half are both the bottom
                // centre of the sprite, so the two cuts turn around one point. The inverted flag
                // makes the normal fill run clockwise from the left.
                if (CutRadial(pos, uv, amount, !b.in.invert, (s + 3) % 4))
                    addCut(pos, uv);
            }
            return;
        }
        // Quarters as x and y start, then x and y end, in the order bottom-left, top-left,
        // top-right, bottom-right.
        static const float kQuarters[4][4] = {
            {0.0f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 1.0f, 1.0f}, {0.5f, 0.0f, 1.0f, 0.5f}};
        for (int32_t q = 0; q < 4; ++q)
        {
            const float* f = kQuarters[q];
            SetCorners(pos, LerpPoint(fullPos, f[0], f[1]), LerpPoint(fullPos, f[2], f[3]));
            SetCorners(uv, LerpPoint(fullUV, f[0], f[1]), LerpPoint(fullUV, f[2], f[3]));
            // Picks the corner of the quarter that lies at the sprite's centre: the bottom-left
            // quarter (q = 0) pivots on its top-right corner, number 2.
            const int32_t k = (q + 2) % 4;
            // Quarters fill counter-clockwise from the top, or clockwise when inverted. At a fill
            // of 0.625 without invert, top-left and bottom-left get 1, bottom-right gets 0.5 and
            // top-right clamps to 0.
            const float amount = Mathf::Clamp01(b.in.fillAmount * 4.0f - float(b.in.invert ? k : 3 - k));
            if (CutRadial(pos, uv, amount, b.in.invert, k))
                addCut(pos, uv);
        }
        return;
    }
    addCorners(pos, uv);
}

// Slices like BuildSliced, but each edge and the centre can be hidden, stretched or tiled on its
// own.
void UISpriteBase::BuildPerPart(Build& b)
{
    if (b.in.textureWidth <= 0.0f || b.in.textureHeight <= 0.0f)
        return;
    Vector2 p[4];
    Vector2 u[4];
    if (!SlicePoints(b, p, u))
    {
        BuildSimple(b);
        return;
    }
    const float scale = b.in.pixelScale;
    // Tiles smaller than 1 are widened to 1 here, where BuildTiled would draw nothing for them.
    const float tileW = Mathf::Max(1.0f, b.in.inner.width * b.in.textureWidth * scale);
    const float tileH = Mathf::Max(1.0f, b.in.inner.height * b.in.textureHeight * scale);
    if (!Finite(tileW) || !Finite(tileH))
        return;
    auto part = [&](int32_t c, int32_t r, PartType kind, bool alongX, bool alongY)
    {
        if (kind == PartType::Hidden)
            return;
        const float cx0 = p[c].x, cx1 = p[c + 1].x, cy0 = p[r].y, cy1 = p[r + 1].y;
        if (kind == PartType::Tiled)
        {
            // Along an axis that does not tile, the step is the whole length of the part, so
            // TileCell makes a single row or column. Borders larger than the rect make that length
            // negative, and the part is skipped.
            const float stepX = alongX ? tileW : cx1 - cx0;
            const float stepY = alongY ? tileH : cy1 - cy0;
            if (stepX > 0.0f && stepY > 0.0f)
                TileCell(b, cx0, cy0, cx1, cy1, stepX, stepY, u[c].x, u[c + 1].x, u[r].y, u[r + 1].y);
            return;
        }
        AddQuad(b.verts, b.uvs, b.cols, cx0, cx1, cy0, cy1, u[c].x, u[c + 1].x, u[r].y, u[r + 1].y, b.in.colour);
    };
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t r = 0; r < 3; ++r)
        {
            // The centre tiles both ways, the top and bottom edges only along x, and the left and
            // right edges only along y.
            if (c == 1 && r == 1)
                part(c, r, b.in.centerType, true, true);
            else if (c == 1)
                part(c, r, r == 0 ? b.in.bottomType : b.in.topType, true, false);
            else if (r == 1)
                part(c, r, c == 0 ? b.in.leftType : b.in.rightType, false, true);
            else
            {
                const PartType rowEdge = r == 0 ? b.in.bottomType : b.in.topType;
                const PartType columnEdge = c == 0 ? b.in.leftType : b.in.rightType;
                // A corner belongs to two edges and disappears only when both are hidden.
                // Otherwise it is drawn stretched, even next to a tiled edge.
                if (rowEdge == PartType::Hidden && columnEdge == PartType::Hidden)
                    continue;
                part(c, r, PartType::Sliced, false, false);
            }
        }
}

// Cuts positions and UVs with the same ray, so the image stays in place as the fill changes.
// Returns false when the sector is too small to draw, in which case the caller must not add it.
bool UISpriteBase::CutRadial(Vector2 (&positions)[4], Vector2 (&texCoords)[4], float amount, bool invertCut,
                             int32_t corner)
{
    if (amount < 0.001f)
        return false;
    // Neighbouring corners mirror each other, so odd ones flip the flag. This keeps one value of
    // invertCut turning the same way round in every sector.
    const bool effective = invertCut != ((corner & 1) == 1);
    if (!effective && amount > 0.999f)
        return true;
    float a = Mathf::Clamp01(amount);
    // The ray is measured from the horizontal edge, but an effective cut keeps the side by the
    // vertical edge. Keeping a share of 0.25 there puts the ray at 0.75 of the quarter turn.
    if (effective)
        a = 1.0f - a;
    const float angle = a * kHalfPi;
    const float c = Mathf::Cos(angle);
    const float s = Mathf::Sin(angle);
    CutQuadRadial(positions, c, s, effective, corner);
    CutQuadRadial(texCoords, c, s, effective, corner);
    return true;
}

// Moves corners onto a ray from the pivot corner, keeping the side by the horizontal edge, or by
// the vertical edge when invertCut is set. From pivot 0 of a 100 by 100 square at 30 degrees, s /
// c is about 0.577, so corners 1 and 2 both move to (100, 57.7) and the quad becomes a triangle.
// When c equals s, the ray ends exactly at the opposite corner.
void UISpriteBase::CutQuadRadial(Vector2 (&points)[4], float c, float s, bool invertCut, int32_t corner)
{
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    float rc = 1.0f;
    float rs = 1.0f;
    if ((corner & 1) == 1)
    {
        if (c < s)
        {
            rc = c / s;
            rs = 1.0f;
            if (invertCut)
            {
                points[i1].x = Mathf::Lerp(points[i0].x, points[i2].x, rc);
                points[i2].x = points[i1].x;
            }
        }
        else if (c > s)
        {
            rs = s / c;
            rc = 1.0f;
            if (!invertCut)
            {
                points[i2].y = Mathf::Lerp(points[i0].y, points[i2].y, rs);
                points[i3].y = points[i2].y;
            }
        }
        if (invertCut)
            points[i1].y = Mathf::Lerp(points[i0].y, points[i2].y, rs);
        else
            points[i3].x = Mathf::Lerp(points[i0].x, points[i2].x, rc);
    }
    else
    {
        // Below 45 degrees the ray leaves through the far vertical side, above it through the far
        // horizontal side. The smaller ratio gives how far along that side it ends.
        if (c > s)
        {
            rs = s / c;
            rc = 1.0f;
            if (!invertCut)
            {
                points[i1].y = Mathf::Lerp(points[i0].y, points[i2].y, rs);
                points[i2].y = points[i1].y;
            }
        }
        else if (c < s)
        {
            rc = c / s;
            rs = 1.0f;
            if (invertCut)
            {
                points[i2].x = Mathf::Lerp(points[i0].x, points[i2].x, rc);
                points[i3].x = points[i2].x;
            }
        }
        // Safe to read points[i2] here although a branch above may have moved it: that branch
        // changed only the other coordinate.
        if (invertCut)
            points[i3].y = Mathf::Lerp(points[i0].y, points[i2].y, rs);
        else
            points[i1].x = Mathf::Lerp(points[i0].x, points[i2].x, rc);
    }
}

} // namespace Quenmoor
