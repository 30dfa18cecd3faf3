#pragma once
// UISpriteBase: the widget that turns a rectangle of a texture into quads.
// The derived sprites (atlas sprite, texture widget, engine sprite) hand it
// the texture, an outer and an inner texture rectangle and a pixel scale;
// it draws them simple, nine-sliced, tiled, filled (horizontal, vertical or
// radial wipes) or per part, where the centre and each edge is hidden,
// stretched or tiled. Input from asset data is not trusted: non-finite
// values build nothing and tiling stops before the draw call's vertex limit.
#include "Game/UIKit/Internal/UIElement.h"

#include "ScriptingAPI/Math/Rect.h"

namespace Quenmoor
{

enum class SpriteType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
    PerPart = 4,
};

enum class FillDirection : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

enum class Flip : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
};

enum class PartType : int32_t
{
    Hidden = 0,
    Sliced = 1,
    Tiled = 2,
};

class UISpriteBase : public UIElement
{
    ZELKOR_CLASS(UISpriteBase, UIElement)

    // Tiles stop once one build has written this many vertices, so a sprite
    // always fits one draw call (65000).
    static constexpr int32_t kTileVertexBudget = 64000;

    void Ctor();

    virtual SpriteType get_type() { return type; }
    virtual void set_type(SpriteType value);
    virtual bool get_usesPremultipliedAlpha() { return false; }
    virtual float get_pixelScale() { return 1.0f; }
    int32_t get_minWidth() override;
    int32_t get_minHeight() override;

    Flip get_flip() { return flip; }
    void set_flip(Flip value);
    FillDirection get_fillDirection() { return fillDirection; }
    void set_fillDirection(FillDirection value);
    float get_fillAmount() { return fillAmount; }
    void set_fillAmount(float value);
    bool get_invert() { return invert; }
    void set_invert(bool value);
    PartType get_centerType() { return centerType; }
    void set_centerType(PartType value);
    bool get_hasAnyBorder();
    bool get_flipsHorizontally() { return flip == Flip::Horizontal || flip == Flip::Both; }
    bool get_flipsVertically() { return flip == Flip::Vertical || flip == Flip::Both; }
    // (uL, vB, uR, vT): outerUV mirrored by the flip.
    OrvexEngine::Vector4 get_drawUV();
    OrvexEngine::Color32 get_vertexColor();

    // Everything a build reads, so that it can run without a widget.
    struct GeometryInput
    {
        SpriteType type = SpriteType::Simple;
        FillDirection fillDirection = FillDirection::Radial360;
        float fillAmount = 1.0f;
        bool invert = false;
        Flip flip = Flip::None;
        PartType centerType = PartType::Sliced;
        PartType leftType = PartType::Sliced;
        PartType rightType = PartType::Sliced;
        PartType bottomType = PartType::Sliced;
        PartType topType = PartType::Sliced;
        // x0, y0, x1, y1 in the widget's space.
        OrvexEngine::Vector4 drawRect;
        // Left, bottom, right, top in pixels at scale 1.
        OrvexEngine::Vector4 border;
        float pixelScale = 1.0f;
        float textureWidth = 0.0f;
        float textureHeight = 0.0f;
        OrvexEngine::Color32 colour;
        OrvexEngine::Rect outer;
        OrvexEngine::Rect inner;
    };
    static void BuildGeometry(const GeometryInput& in, UiKitList<OrvexEngine::Vector3>* verts,
                              UiKitList<OrvexEngine::Vector2>* uvs, UiKitList<OrvexEngine::Color32>* cols);
    static OrvexEngine::Vector4 DrawUV(Flip mirror, const OrvexEngine::Rect& outer);

    // Stores both rectangles (texture coordinates) and builds by type.
    void BuildGeometry(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                       UiKitList<OrvexEngine::Color32>* cols, OrvexEngine::Rect outer, OrvexEngine::Rect inner);
    // Corners bottom-left, top-left, top-right, bottom-right.
    static void AddQuad(UiKitList<OrvexEngine::Vector3>* verts, UiKitList<OrvexEngine::Vector2>* uvs,
                        UiKitList<OrvexEngine::Color32>* cols, float x0, float x1, float y0, float y1, float uL,
                        float uR, float vB, float vT, OrvexEngine::Color32 colour);
    // Cuts the quad of four corners for a radial wipe; false when nothing
    // is left.
    static bool CutRadial(OrvexEngine::Vector2 (&positions)[4], OrvexEngine::Vector2 (&texCoords)[4], float amount,
                          bool invert, int32_t corner);
    static void CutQuadRadial(OrvexEngine::Vector2 (&points)[4], float c, float s, bool invert, int32_t corner);

    SpriteType type;
    FillDirection fillDirection;
    float fillAmount;
    bool invert;
    Flip flip;
    OrvexEngine::Rect innerUV;
    OrvexEngine::Rect outerUV;
    PartType centerType;
    PartType leftType;
    PartType rightType;
    PartType bottomType;
    PartType topType;

private:
    struct Build;
    static void BuildSimple(Build& b);
    static void BuildSliced(Build& b);
    static void BuildTiled(Build& b);
    static void BuildFilled(Build& b);
    static void BuildPerPart(Build& b);
    static bool SlicePoints(Build& b, OrvexEngine::Vector2 (&p)[4], OrvexEngine::Vector2 (&u)[4]);
    static void TileCell(Build& b, float x0, float y0, float x1, float y1, float stepX, float stepY, float uL, float uR,
                         float vB, float vT);
    int32_t MinSize(float first, float second);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::SpriteType);
ZELKOR_ENUM(Quenmoor::FillDirection);
ZELKOR_ENUM(Quenmoor::Flip);
ZELKOR_ENUM(Quenmoor::PartType);
