/*
 * Declares a UI graphic that turns one sprite into quads. The shown sprite's rect, UVs, padding
 * and borders feed one of four Build methods, which write vertices and triangles to a
 * VertexHelper. The sprite-swap and fill-amount interfaces forward to the same getters and setters
 * that direct callers use, so both routes work on one state. The static arrays are scratch space
 * shared by all images, so two builds must not overlap.
 */
#pragma once
// OrvexEngine.UI.CanvasImage ("UI/Image"): one sprite in its rect,
// stretched, nine-sliced, tiled or filled (linear or radial), with an
// alpha-tested hit and sizes for layout. A substitute sprite (sprite-swap
// transitions) is drawn in place of the source while set.
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Math/Vector4.h"
#include "ScriptingAPI/UI/Controls/FillAmountTarget.h"
#include "ScriptingAPI/UI/Controls/MaskableCanvasGraphic.h"
#include "ScriptingAPI/UI/Controls/SpriteSwapTarget.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace OrvexEngine
{
class Sprite;

enum class ImageDrawMode : int32_t
{
    Stretched = 0,
    NineSliced = 1,
    Tiled = 2,
    Filled = 3,
};

// The first two shapes trim the rect with a straight edge. The radial ones sweep a quarter, half
// or full turn and are built from up to one, two or four quads, one per quarter turn.
enum class ImageFillShape : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    QuarterRadial = 2,
    HalfRadial = 3,
    FullRadial = 4,
};

class CanvasImage : public MaskableCanvasGraphic,
                    public ILayoutSizeSource,
                    public IHitLocationFilter,
                    public ISerializationCallbackReceiver,
                    public ISpriteSwapTarget,
                    public IFillAmountTarget
{
    ZELKOR_CLASS(CanvasImage, MaskableCanvasGraphic)

    void Ctor();
    static void Cctor();

    Sprite* get_sprite() const { return m_SourceSprite.Get(); }
    void set_sprite(Sprite* value);
    // The sprite drawn: the substitute while it is set, else the source.
    Sprite* get_substituteSprite() const { return get_shownSprite(); }
    void set_substituteSprite(Sprite* value);
    Sprite* get_shownSprite() const;
    ImageDrawMode get_drawMode() const { return m_DrawMode; }
    void set_drawMode(ImageDrawMode value);
    bool get_keepSpriteAspect() const { return m_KeepSpriteAspect; }
    void set_keepSpriteAspect(bool value);
    bool get_drawCenter() const { return m_DrawCenter; }
    void set_drawCenter(bool value);
    ImageFillShape get_fillShape() const { return m_FillShape; }
    void set_fillShape(ImageFillShape value);
    float get_fillPortion() const { return m_FillPortion; }
    void set_fillPortion(float value);
    bool get_fillTurnsClockwise() const { return m_FillTurnsClockwise; }
    void set_fillTurnsClockwise(bool value);
    int32_t get_fillStartEdge() const { return m_FillStartEdge; }
    void set_fillStartEdge(int32_t value);
    float get_hitAlphaThreshold() const { return m_HitAlphaThreshold; }
    // Just stores the value: no mesh builder reads the threshold, so the drawn geometry does not
    // depend on it.
    void set_hitAlphaThreshold(float value) { m_HitAlphaThreshold = value; }

    // The sprite-swap side.
    Sprite* GetOverrideSprite() const override { return get_shownSprite(); }
    void SetOverrideSprite(Sprite* sprite) override { set_substituteSprite(sprite); }
    // The slider's side: a filled image follows the value by its portion.
    bool IsFilledImage() const override { return m_DrawMode == ImageDrawMode::Filled; }
    float GetFillAmount() const override { return m_FillPortion; }
    // Goes through the property setter, not the field, so a slider's write is handled like a
    // direct one.
    void SetFillAmount(float amount) override { set_fillPortion(amount); }

    Texture* get_drawTexture() override;
    // Decides two fallbacks: without a border the nine-slice builder draws a plain stretched quad,
    // and the tiled builder stops after the centre.
    bool HasSpriteBorder();
    // The divisor from sprite pixels to rect units, so it must not be 0. At a scale of 2, a border
    // of 10 pixels is drawn 5 units wide.
    float GetSpriteUnitScale();
    void MatchNativeSize() override;
    void OnPopulateMesh(VertexHelper* vh) override;
    using Graphic::OnPopulateMesh;
    Vector2 MapToSpritePixels(Vector2 local, Rect rect);

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

    void ComputeHorizontalInput() override {}
    void ComputeVerticalInput() override {}
    float get_minWidth() override { return 0; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1; }
    float get_minHeight() override { return 0; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1; }
    int32_t get_layoutPriority() override { return 0; }

    bool AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera) override;

    // The mesh builders; each empties the helper first.
    static void AddRectQuad(VertexHelper* target, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                            Vector2 uvMax);
    // Like AddRectQuad, this appends to what the helper already holds. Clearing is left to the
    // Build methods, which may add several quads in one run.
    static void AddCornersQuad(VertexHelper* target, System::Array<Vector3>* positions, Color32 color,
                               System::Array<Vector3>* uvs);
    // The result holds edges, not a size: x and y are the lower corner, z and w the upper one.
    Vector4 ComputeDrawRect(bool keepAspect);
    static Vector4 FitBordersToRect(Vector4 border, Rect rect);
    // Edits both arrays in place and returns false when the amount is too small to draw, in which
    // case the caller must skip the quad.
    static bool CutRadial(System::Array<Vector3>* positions, System::Array<Vector3>* uvs, float amount, bool invert,
                          int32_t corner);
    static void CutRadialCorners(System::Array<Vector3>* corners, float cosine, float sine, bool invert,
                                 int32_t corner);
    void BuildStretchedMesh(VertexHelper* target, bool keepAspect);
    void BuildNineSliceMesh(VertexHelper* target);
    void BuildTiledMesh(VertexHelper* target);
    void BuildFilledMesh(VertexHelper* target, bool keepAspect);

    // Textures whose failed alpha read was logged already (tests start empty).
    static void ResetLoggedTexturesForTests();

private:
    bool IsLinearShape() const
    {
        return m_FillShape == ImageFillShape::Horizontal || m_FillShape == ImageFillShape::Vertical;
    }

    zelkor::EngineRef<Sprite> m_SourceSprite;
    zelkor::EngineRef<Sprite> m_SubstituteSprite;
    ImageDrawMode m_DrawMode;
    bool m_KeepSpriteAspect;
    bool m_DrawCenter;
    ImageFillShape m_FillShape;
    // The share of the sprite to draw. Below 0.001 the filled builder emits nothing, and from 1
    // upwards it draws the whole quad.
    float m_FillPortion;
    bool m_FillTurnsClockwise;
    // Its meaning follows the fill shape. Linear shapes fill from the upper end of the axis when
    // it is 1, and from the lower end otherwise. For a quarter turn it is the index of the pivot
    // corner. For a half turn 0 to 3 mean bottom, left, top and right.
    int32_t m_FillStartEdge;
    float m_HitAlphaThreshold;

    // Four entries along the diagonal of the slice grid. Taking x from one entry and y from
    // another gives all 16 grid points.
    static System::Array<Vector2>* s_SlicePositions;
    static System::Array<Vector2>* s_SliceUVs;
    // Four corners in the order lower left, upper left, upper right, lower right. The radial cut
    // depends on this order.
    static System::Array<Vector3>* s_FillPositions;
    static System::Array<Vector3>* s_FillUVs;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::ImageDrawMode);
ZELKOR_ENUM(OrvexEngine::ImageFillShape);
