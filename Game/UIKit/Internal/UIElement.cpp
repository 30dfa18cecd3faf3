/*
 * Provides the behaviour of a widget: a sized rectangle placed around a pivot, which joins a panel
 * and is drawn through a draw call. Corners derives the rectangle from pivot, width and height on
 * demand, and the point, draw area and bounds queries build on it. A new size goes through SetSize
 * or, on an anchored axis, through moving the edges. FindOrCreatePanel joins the widget to a panel
 * once it has started and is active, and DetachFromPanel undoes that. The point queries share one
 * array per widget, so a result must be used or copied before the next query.
 */
#include "Game/UIKit/Internal/UIElement.h"

#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <cmath>
#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::PivotPoint, "", "PivotPoint", "Game")
{
    using Quenmoor::PivotPoint;
    b.Value("TopLeft", PivotPoint::TopLeft);
    b.Value("Top", PivotPoint::Top);
    b.Value("TopRight", PivotPoint::TopRight);
    b.Value("Left", PivotPoint::Left);
    b.Value("Center", PivotPoint::Center);
    b.Value("Right", PivotPoint::Right);
    b.Value("BottomLeft", PivotPoint::BottomLeft);
    b.Value("Bottom", PivotPoint::Bottom);
    b.Value("BottomRight", PivotPoint::BottomRight);
}

ZELKOR_REGISTER_ENUM(Quenmoor::AspectLock, "", "AspectLock", "Game")
{
    b.Value("Unlocked", Quenmoor::AspectLock::Unlocked);
    b.Value("HeightFollowsWidth", Quenmoor::AspectLock::HeightFollowsWidth);
    b.Value("WidthFollowsHeight", Quenmoor::AspectLock::WidthFollowsHeight);
}

// Fields marked NotSerialized hold runtime state such as the panel, the draw call and the cached
// matrices, which is built again after loading. What is saved is the look and layout: colour,
// pivot, size, depth, collider fitting, aspect settings and visible region.
ZELKOR_REGISTER_CLASS(Quenmoor::UIElement, "", "UIElement", "Game")
{
    using Quenmoor::UIElement;
    ZELKOR_FIELD(color, Public);
    ZELKOR_FIELD(pivot, Public);
    ZELKOR_FIELD(width, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(depth, Public);
    ZELKOR_FIELD(onMoved, Public).NotSerialized();
    ZELKOR_FIELD(afterFill, Public).NotSerialized();
    ZELKOR_FIELD(renderHook, Private).NotSerialized();
    ZELKOR_FIELD(fitColliderToSize, Public);
    ZELKOR_FIELD(hideWhenOutside, Public);
    ZELKOR_FIELD(aspectLock, Public);
    ZELKOR_FIELD(aspectRatio, Public);
    ZELKOR_FIELD(hitTest, Public).NotSerialized();
    ZELKOR_FIELD(panel, Public).NotSerialized();
    ZELKOR_FIELD(geometry, Public).NotSerialized();
    ZELKOR_FIELD(refillOnChange, Public).NotSerialized();
    ZELKOR_FIELD(playing, Public).NotSerialized();
    ZELKOR_FIELD(visibleRegion, Public);
    ZELKOR_FIELD(localToPanel, Public).NotSerialized();
    ZELKOR_FIELD(shownByAlpha, Public).NotSerialized();
    ZELKOR_FIELD(shownByPanel, Public).NotSerialized();
    ZELKOR_FIELD(inFront, Public).NotSerialized();
    ZELKOR_FIELD(lastAlpha, Public).NotSerialized();
    ZELKOR_FIELD(moved, Public).NotSerialized();
    ZELKOR_FIELD(drawCall, Public).NotSerialized();
    ZELKOR_FIELD(cornerBuffer, Public).NotSerialized();
    ZELKOR_FIELD(alphaFrame, Public).NotSerialized();
    ZELKOR_FIELD(matrixFrame, Public).NotSerialized();
    ZELKOR_FIELD(lastPanelMin, Public).NotSerialized();
    ZELKOR_FIELD(lastPanelMax, Public).NotSerialized();
    ZELKOR_FIELD(transformReportTag, Public).NotSerialized();
    ZELKOR_FIELD(transformReported, Public).NotSerialized();
    ZELKOR_FIELD(stillAtAlphaEpoch, Public).NotSerialized();
    ZELKOR_FIELD(visitQueued, Public).NotSerialized();
    ZELKOR_FIELD(panelIndex, Public).NotSerialized();
    ZELKOR_METHOD(set_height);
    ZELKOR_METHOD(set_width);
    ZELKOR_METHOD(MarkChanged);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using Points = System::Array<Vector3>;

namespace
{

// A pointer that is not null can still fail this test when the engine object behind it is gone.
// DetachFromPanel depends on the difference: it drops a queued visit for any panel pointer it has,
// but calls RemoveWidget for a live panel alone.
bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

bool Differs(float a, float b)
{
    return a != b;
}

// Rounds down to an even number, for negative values too: 5 gives 4, and -5 gives -6.
int32_t ClearLowestBit(int32_t value)
{
    return value & ~1;
}

} // namespace

// Defaults for a widget that has loaded nothing yet. The array behind the point queries is
// allocated once here and reused, so those queries do not allocate. The frame numbers and the
// panel index start at -1, which no real frame or index equals.
void UIElement::Ctor()
{
    UIAnchoredRect::Ctor();
    color = OrvexEngine::Color(1, 1, 1, 1);
    pivot = PivotPoint::Center;
    width = 100;
    height = 100;
    aspectRatio = 1.0f;
    geometry = zelkor::New<WidgetGeometry>();
    refillOnChange = true;
    playing = true;
    visibleRegion = Vector4(0, 0, 1, 1);
    shownByAlpha = true;
    shownByPanel = true;
    inFront = true;
    cornerBuffer = Points::New(kSides);
    alphaFrame = -1;
    matrixFrame = -1;
    transformReported = true;
    stillAtAlphaEpoch = 0;
    visitQueued = false;
    panelIndex = -1;
}

Vector2 UIElement::PivotFraction(PivotPoint value)
{
    return UiKitMath::PivotOffset(value);
}

// The rectangle in the widget's own space, with the transform at the pivot. With a pivot fraction
// of 0.5 and a width of 100, x runs from -50 to 50; with a fraction of 0 it runs from 0 to 100.
void UIElement::Corners(float& x0, float& y0, float& x1, float& y1)
{
    const Vector2 p = get_pivotFraction();
    x0 = -p.x * float(width);
    y0 = -p.y * float(height);
    x1 = x0 + float(width);
    y1 = y0 + float(height);
}

void UIElement::set_alpha(float value)
{
    if (color.a == value)
        return;
    color.a = value;
    // The argument says whether alpha changed; set_color passes the same flag, computed from its
    // comparison.
    MarkStale(true);
}

// Corner order is bottom left, top left, top right, bottom right. Other methods index by it: 0 and
// 2 are opposite corners, which get_localExtent and get_localMid use.
Points* UIElement::get_localCornerPoints()
{
    float x0, y0, x1, y1;
    Corners(x0, y0, x1, y1);
    (*cornerBuffer)[0] = Vector3(x0, y0, 0);
    (*cornerBuffer)[1] = Vector3(x0, y1, 0);
    (*cornerBuffer)[2] = Vector3(x1, y1, 0);
    (*cornerBuffer)[3] = Vector3(x1, y0, 0);
    return cornerBuffer;
}

// Same order as the local corners and the same array, so this call overwrites a local result still
// being held, and the reverse.
Points* UIElement::get_worldCornerPoints()
{
    float x0, y0, x1, y1;
    Corners(x0, y0, x1, y1);
    Transform* t = get_ownTransform();
    (*cornerBuffer)[0] = t->TransformPoint(x0, y0, 0);
    (*cornerBuffer)[1] = t->TransformPoint(x0, y1, 0);
    (*cornerBuffer)[2] = t->TransformPoint(x1, y1, 0);
    (*cornerBuffer)[3] = t->TransformPoint(x1, y0, 0);
    return cornerBuffer;
}

// Order is left, top, right, bottom, written into the shared corner array. Points are in world
// space when relativeTo is null, otherwise in that transform's local space.
Points* UIElement::EdgeMidpoints(Transform* relativeTo)
{
    float x0, y0, x1, y1;
    Corners(x0, y0, x1, y1);
    const float cx = (x0 + x1) * 0.5f;
    const float cy = (y0 + y1) * 0.5f;
    Transform* t = get_ownTransform();
    const Vector3 local[kSides] = {Vector3(x0, cy, 0), Vector3(cx, y1, 0), Vector3(x1, cy, 0), Vector3(cx, y0, 0)};
    for (int32_t i = 0; i < kSides; ++i)
    {
        Vector3 p = t->TransformPoint(local[i]);
        if (relativeTo)
            p = relativeTo->InverseTransformPoint(p);
        (*cornerBuffer)[i] = p;
    }
    return cornerBuffer;
}

Vector2 UIElement::get_localExtent()
{
    Points* corners = get_localCornerPoints();
    return Vector2((*corners)[2].x - (*corners)[0].x, (*corners)[2].y - (*corners)[0].y);
}

// visibleRegion holds left, bottom, right and top as fractions of the full rectangle. A width of
// 100 around a centred pivot with a left fraction of 0.25 starts at -25 instead of -50. Fractions
// of exactly 0 or 1 skip the interpolation, so an uncut side is exactly the corner value with no
// rounding error.
Vector4 UIElement::get_drawRect()
{
    float x0, y0, x1, y1;
    Corners(x0, y0, x1, y1);
    const Vector4 r = visibleRegion;
    return Vector4(r.x == 0.0f ? x0 : Mathf::Lerp(x0, x1, r.x), r.y == 0.0f ? y0 : Mathf::Lerp(y0, y1, r.y),
                   r.z == 1.0f ? x1 : Mathf::Lerp(x0, x1, r.z), r.w == 1.0f ? y1 : Mathf::Lerp(y0, y1, r.w));
}

namespace
{

// Shared by the material, texture and shader setters here. The message takes the name of the
// runtime type, so it points at the derived widget whose setter was called.
[[noreturn]] void RefuseSetter(UIElement* widget)
{
    const std::string message = widget->GetType()->get_Name()->ToUtf8() + " keeps no material of its own to set";
    zelkor::Raise<System::NotImplementedException>(message.c_str());
}

} // namespace

void UIElement::set_material(OrvexEngine::Material*)
{
    RefuseSetter(this);
}

namespace
{

// The answers of the material last asked while a SharedMaterialAnswers
// lives. A global: the collector keeps the material alive through it, so its
// address cannot be taken by another material before the scope ends.
struct MaterialAnswers
{
    // Counts the nested scopes; answers are kept only while it is above zero.
    int32_t scopes = 0;
    OrvexEngine::Material* material = nullptr;
    OrvexEngine::Texture* texture = nullptr;
    OrvexEngine::Shader* shader = nullptr;
    // Kept apart from the pointer so that a null texture counts as an answer too and is not asked
    // for again.
    bool hasTexture = false;
    bool hasShader = false;
};

MaterialAnswers g_MaterialAnswers;

// The answers kept for m, emptied when m is another material.
MaterialAnswers* AnswersFor(OrvexEngine::Material* m)
{
    MaterialAnswers& a = g_MaterialAnswers;
    // Null tells the caller that no scope is open and that it must ask the material directly.
    if (a.scopes == 0)
        return nullptr;
    // One material is remembered at a time, so the saving comes when widgets with the same
    // material are asked in a row. While a scope is open, a texture or shader changed on that
    // material is not noticed until another material is asked about or the outermost scope ends.
    if (a.material != m)
    {
        a.material = m;
        a.texture = nullptr;
        a.shader = nullptr;
        a.hasTexture = false;
        a.hasShader = false;
    }
    return &a;
}

} // namespace

UIElement::SharedMaterialAnswers::SharedMaterialAnswers()
{
    ++g_MaterialAnswers.scopes;
}

UIElement::SharedMaterialAnswers::~SharedMaterialAnswers()
{
    // Only the outermost scope clears the answers. Resetting the whole struct also lets go of the
    // material, texture and shader it kept reachable.
    if (--g_MaterialAnswers.scopes == 0)
        g_MaterialAnswers = MaterialAnswers();
}

OrvexEngine::Texture* UIElement::get_mainTexture()
{
    OrvexEngine::Material* m = get_material();
    if (!Live(m))
        return nullptr;
    MaterialAnswers* kept = AnswersFor(m);
    if (!kept)
        return m->GetTexture(UIDrawCall::MainTextureId());
    if (!kept->hasTexture)
    {
        kept->texture = m->GetTexture(UIDrawCall::MainTextureId());
        kept->hasTexture = true;
    }
    return kept->texture;
}

void UIElement::set_mainTexture(OrvexEngine::Texture*)
{
    RefuseSetter(this);
}

OrvexEngine::Shader* UIElement::get_shader()
{
    OrvexEngine::Material* m = get_material();
    if (!Live(m))
        return nullptr;
    MaterialAnswers* kept = AnswersFor(m);
    if (!kept)
        return m->get_shader();
    if (!kept->hasShader)
    {
        kept->shader = m->get_shader();
        kept->hasShader = true;
    }
    return kept->shader;
}

void UIElement::set_shader(OrvexEngine::Shader*)
{
    RefuseSetter(this);
}

// The base widget adds no vertices, so the buffers are left as they came.
void UIElement::Fill(UiKitList<Vector3>*, UiKitList<Vector2>*, UiKitList<OrvexEngine::Color32>*) {}

// The draw call's hook combines those of the widgets batched in it. The old hook must therefore be
// taken out by itself, before renderHook is overwritten, or it would stay in the combined one and
// the other widgets' hooks would be disturbed. Without a draw call the value is just stored.
void UIElement::set_renderHook(RenderHook* value)
{
    if (value == renderHook)
        return;
    UIDrawCall* call = drawCall;
    if (call && call->renderHook && renderHook)
        call->renderHook = RenderHook::Remove(call->renderHook, renderHook);
    renderHook = value;
    if (call)
        call->renderHook = RenderHook::Combine(call->renderHook, value);
}

void UIElement::set_visibleRegion(Vector4 value)
{
    if (value.x == visibleRegion.x && value.y == visibleRegion.y && value.z == visibleRegion.z &&
        value.w == visibleRegion.w)
        return;
    visibleRegion = value;
    if (fitColliderToSize)
        FitCollider();
    MarkChanged();
}

// The arguments are distances to move each edge, not positions; zero leaves an edge where it is.
void UIElement::MoveEdges(float left, float bottom, float right, float top)
{
    UiKitMath::MoveWidgetEdges(this, left, bottom, right, top, 2, 2, 100000, 100000);
}

// The request is raised to the minimum width first, then ignored if it changes nothing or if the
// width is derived from the height. A free axis is resized directly. On an anchored axis the edges
// have to move, because the anchors determine the size there.
void UIElement::set_width(int32_t value)
{
    value = Mathf::Max(value, get_minWidth());
    if (value == width || aspectLock == AspectLock::WidthFollowsHeight)
        return;
    if (!get_hasHorizontalTarget())
    {
        SetSize(value, height);
        return;
    }
    // With both sides anchored, the pivot column picks the edge that gives way: column 0 keeps the
    // left edge, column 2 keeps the right edge, and the middle column moves both equally.
    if (leftEdge->get_isLive() && rightEdge->get_isLive())
    {
        const int32_t column = int32_t(pivot) % 3;
        if (column == 0)
            MoveEdges(0, 0, float(value - width), 0);
        else if (column == 2)
            MoveEdges(float(width - value), 0, 0, 0);
        else
        {
            // Both edges must move by the same whole amount, so the difference is made even. Going
            // from 100 to 105 gives 4, and each edge moves out by 2; from 100 to 95 gives -6, and
            // each moves in by 3. A growth of 1 becomes 0 and moves nothing.
            const int32_t d = ClearLowestBit(value - width);
            if (d != 0)
                MoveEdges(float(-d / 2), 0, float(d / 2), 0);
        }
    }
    else if (leftEdge->get_isLive())
        MoveEdges(0, 0, float(value - width), 0);
    else
        MoveEdges(float(width - value), 0, 0, 0);
}

// Works like set_width on the vertical axis, and is ignored when the height is derived from the
// width. Pivot row 0 is the top row, so there the top edge stays and the bottom edge moves by
// height minus value, which is negative, hence downwards, when the widget grows.
void UIElement::set_height(int32_t value)
{
    value = Mathf::Max(value, get_minHeight());
    if (value == height || aspectLock == AspectLock::HeightFollowsWidth)
        return;
    if (!get_hasVerticalTarget())
    {
        SetSize(width, value);
        return;
    }
    if (bottomEdge->get_isLive() && topEdge->get_isLive())
    {
        const int32_t row = int32_t(pivot) / 3;
        if (row == 0)
            MoveEdges(0, float(height - value), 0, 0);
        else if (row == 2)
            MoveEdges(0, 0, 0, float(value - height));
        else
        {
            const int32_t d = ClearLowestBit(value - height);
            if (d != 0)
                MoveEdges(0, float(-d / 2), 0, float(d / 2));
        }
    }
    else if (bottomEdge->get_isLive())
        MoveEdges(0, 0, 0, float(value - height));
    else
        MoveEdges(0, float(height - value), 0, 0);
}

// Under an aspect lock one of the two arguments is replaced: with a ratio of 2 and
// HeightFollowsWidth, a width of 200 gives a height of 100 whatever h was. Unlocked, the size sets
// the ratio instead, so 200 by 50 stores 4 for a later lock. The minimum sizes are applied by
// set_width and set_height, not here.
void UIElement::SetSize(int32_t w, int32_t h)
{
    if (w == width && h == height)
        return;
    width = w;
    height = h;
    switch (aspectLock)
    {
    case AspectLock::Unlocked:
        // A zero height has no ratio: the last one stays, so a later locked
        // resize keeps a size that is a number.
        if (h != 0)
            aspectRatio = float(w) / float(h);
        break;
    case AspectLock::HeightFollowsWidth:
        height = Mathf::RoundToInt(float(w) / aspectRatio);
        break;
    case AspectLock::WidthFollowsHeight:
        width = Mathf::RoundToInt(aspectRatio * float(h));
        break;
    }
    // The size is final by this point, so the collider and the change flags see the derived side
    // as well.
    FlagMoved();
    if (fitColliderToSize)
        FitCollider();
    MarkChanged();
}

void UIElement::set_color(OrvexEngine::Color value)
{
    if (!Differs(value.r, color.r) && !Differs(value.g, color.g) && !Differs(value.b, color.b) &&
        !Differs(value.a, color.a))
        return;
    // Must be computed before color is overwritten, since afterwards the two alphas would be
    // equal.
    const bool alphaDiffers = value.a != color.a;
    color = value;
    MarkStale(alphaDiffers);
}

// Each flag can hide the widget on its own, and the effective alpha must be strictly above the
// threshold. The activity checks come last and are reached only when the cheaper flags pass.
bool UIElement::get_isShown()
{
    return shownByAlpha && shownByPanel && inFront && effectiveAlpha > kShownAlpha && get_enabled() &&
           get_ownGameObject()->get_activeInHierarchy();
}

// Leaves the transform alone, so the rectangle moves around it; set_pivot is the variant that
// keeps the rectangle in place.
void UIElement::set_pivotNoShift(PivotPoint value)
{
    if (value == pivot)
        return;
    pivot = value;
    if (fitColliderToSize)
        FitCollider();
    MarkChanged();
}

// Changes the pivot while the drawn rectangle stays put, by moving the transform by as much as the
// bottom left corner would have shifted. Going from a pivot fraction of 0.5 to 0 at width 100 and
// scale 1 shifts that corner by 50 to the right, so the transform moves 50 to the left.
void UIElement::set_pivot(PivotPoint value)
{
    if (value == pivot)
        return;
    // Copied by value because the second corner query below writes into the same array.
    const Vector3 before = (*get_worldCornerPoints())[0];
    pivot = value;
    FlagChanged();
    const Vector3 after = (*get_worldCornerPoints())[0];
    Transform* t = get_ownTransform();
    // The local z is saved before the world move and put back at the end, so a rotated parent
    // cannot change it. Local x and y are rounded to whole units, which can shift the rectangle by
    // up to half a unit.
    const float z = t->get_localPosition().z;
    t->set_position(t->get_position() + Vector3(before.x - after.x, before.y - after.y, 0));
    Vector3 local = t->get_localPosition();
    t->set_localPosition(Vector3(Mathf::Round(local.x), Mathf::Round(local.y), z));
}

void UIElement::set_depth(int32_t value)
{
    if (value == depth)
        return;
    // The widget leaves the panel under its old depth and joins again under the new one, so the
    // depth never changes while the panel holds it. Without a live panel only the number changes.
    UIPanel* owner = panel.Get();
    if (Live(owner))
        owner->RemoveWidget(this);
    depth = value;
    if (Live(owner))
    {
        owner->AddWidget(this);
        // Outside play the panel's list is sorted and a full rebuild is requested at once.
        if (!OrvexEngine::Application::get_isPlaying())
        {
            owner->SortWidgets();
            owner->rebuildAll = true;
        }
    }
}

// Can attach the widget to a panel as a side effect, which is why the panel is read again
// afterwards. Depth 15 in a panel of depth 2 gives 2015. Widget depths of 1000 and more reach into
// the range of the next panel depth.
int32_t UIElement::get_pickDepth()
{
    if (!panel.Get())
        FindOrCreatePanel();
    UIPanel* owner = panel.Get();
    return Live(owner) ? depth + 1000 * owner->depth : depth;
}

// The middle of the rectangle, which is the transform's own position only when the pivot is
// centred.
Vector3 UIElement::get_localMid()
{
    Points* corners = get_localCornerPoints();
    return Vector3::Lerp((*corners)[0], (*corners)[2], 0.5f);
}

Vector3 UIElement::get_worldMid()
{
    return get_ownTransform()->TransformPoint(get_localMid());
}

// The 3D collider must be exactly a BoxCollider, not a derived type. If it is missing or of
// another type, the 2D box still decides the answer.
bool UIElement::get_hasRectCollider()
{
    auto* collider = get_gameObject()->GetComponent<OrvexEngine::Collider>();
    if (collider && collider->GetType() == System::Type::Of<OrvexEngine::BoxCollider>())
        return true;
    return Live(get_gameObject()->GetComponent<OrvexEngine::BoxCollider2D>());
}

// Takes the bottom left corner and the size in the parent's local space and places the pivot at
// the matching whole position. With a pivot fraction of 0.5, x of 10 and w of 101, the pivot lands
// at 60.5, rounded to 61, and the width becomes 100, so the rectangle runs from 11 to 111.
void UIElement::PlaceRect(float x, float y, float w, float h)
{
    const Vector2 p = get_pivotFraction();
    const float fx = std::floor(Mathf::Lerp(x, x + w, p.x) + 0.5f);
    const float fy = std::floor(Mathf::Lerp(y, y + h, p.y) + 0.5f);
    int32_t fw = Mathf::FloorToInt(w + 0.5f);
    int32_t fh = Mathf::FloorToInt(h + 0.5f);
    // A centred pivot on a whole position needs an even size, or both edges would fall on half
    // units.
    if (p.x == 0.5f)
        fw = ClearLowestBit(fw);
    if (p.y == 0.5f)
        fh = ClearLowestBit(fh);
    fw = Mathf::Max(fw, get_minWidth());
    fh = Mathf::Max(fh, get_minHeight());
    Transform* t = get_ownTransform();
    t->set_localPosition(Vector3(fx, fy, t->get_localPosition().z));
    set_width(fw);
    set_height(fh);
    // Anchored edges must record the new place, or their old offsets would still describe the
    // previous rectangle. They are given the requested edges, not the rounded ones.
    if (!get_hasAnchors())
        return;
    Transform* parent = t->get_parent();
    if (leftEdge->get_isLive())
        leftEdge->CaptureHorizontal(parent, x);
    if (rightEdge->get_isLive())
        rightEdge->CaptureHorizontal(parent, x + w);
    if (bottomEdge->get_isLive())
        bottomEdge->CaptureVertical(parent, y);
    if (topEdge->get_isLive())
        topEdge->CaptureVertical(parent, y + h);
}

// A null parent gives bounds in the widget's own space. Otherwise the world corners are taken into
// the parent's space, and a rotated widget gets the larger box that encloses all four.
OrvexEngine::Bounds UIElement::ComputeBounds(Transform* relativeParent)
{
    OrvexEngine::Bounds box;
    if (!relativeParent)
    {
        Points* corners = get_localCornerPoints();
        // Starts as an empty box on the first corner; starting at the origin would pull the origin
        // into the result.
        box = OrvexEngine::Bounds((*corners)[0], Vector3(0, 0, 0));
        for (int32_t i = 1; i < kSides; ++i)
            box.Encapsulate((*corners)[i]);
        return box;
    }
    const OrvexEngine::Matrix4x4 m = relativeParent->get_worldToLocalMatrix();
    Points* corners = get_worldCornerPoints();
    box = OrvexEngine::Bounds(m.MultiplyPoint3x4((*corners)[0]), Vector3(0, 0, 0));
    for (int32_t i = 1; i < kSides; ++i)
        box.Encapsulate(m.MultiplyPoint3x4((*corners)[i]));
    return box;
}

// Sorts by depth, then groups equal depths by material, so widgets that can share a draw call end
// up next to each other. Widgets without a material come first, and the instance id gives
// different materials a consistent order. Zero means same depth and same material.
int32_t UIElement::CompareInPanel(UIElement* a, UIElement* b)
{
    if (a->depth < b->depth)
        return -1;
    if (a->depth > b->depth)
        return 1;
    OrvexEngine::Material* ma = a->get_material();
    OrvexEngine::Material* mb = b->get_material();
    if (Object::op_Equality(ma, mb))
        return 0;
    if (!Live(ma))
        return -1;
    if (!Live(mb))
        return 1;
    return ma->GetInstanceID() < mb->GetInstanceID() ? -1 : 1;
}

// The panel order outranks widget depth; depth and material decide only between widgets whose
// panels compare equal.
int32_t UIElement::CompareAcrossPanels(UIElement* a, UIElement* b)
{
    const int32_t byPanel = UIPanel::Compare(a->panel.Get(), b->panel.Get());
    return byPanel != 0 ? byPanel : CompareInPanel(a, b);
}

void UIElement::FitCollider()
{
    if (get_enabled() && get_gameObject()->get_activeInHierarchy())
        UITools::FitWidgetCollider(get_gameObject(), false);
}

// With a draw call, only that batch is asked to refill. Without one, a shown widget that has
// geometry tries to join a panel, which has an effect only if it has none yet.
void UIElement::FlagDrawCallDirty()
{
    UIDrawCall* call = drawCall;
    if (call)
        call->needsRefill = true;
    else if (get_isShown() && get_hasGeometry())
        FindOrCreatePanel();
}

void UIElement::DetachFromPanel()
{
    StopTransformReports();
    // Read before the fields are cleared below, since both the queued visit and the removal need
    // it.
    UIPanel* owner = panel.Get();
    // Out of the panel's visit list even when the panel is gone, so the
    // next panel is told.
    if (visitQueued && owner)
        owner->DropQueuedVisit(this);
    visitQueued = false;
    if (Live(owner))
        owner->RemoveWidget(this);
    panel = nullptr;
    drawCall = nullptr;
}

// An inactive widget is not flagged at all. While playing is set, flagging is the whole work;
// otherwise the draw call and the layer are brought up to date right away.
void UIElement::MarkChanged()
{
    const bool active = get_enabled() && get_ownGameObject()->get_activeInHierarchy();
    if (!active)
        return;
    FlagChanged();
    if (Live(panel.Get()) && !playing)
    {
        FlagDrawCallDirty();
        MatchPanelLayer();
    }
}

// The flag records that the panel's list holds this widget, and DetachFromPanel relies on it to
// take the entry out again. It is not tested here, and without a panel nothing is flagged.
void UIElement::QueueVisitInPanel()
{
    if (UIPanel* owner = panel.Get())
    {
        visitQueued = true;
        owner->queuedVisits->Add(this);
    }
}

// Does its work only for a started, enabled and active widget with no panel; in other cases it
// returns the present panel, which may be null. The panel is stored before AddWidget and
// MatchPanelLayer run, and the latter reads it from the field. Marking the widget stale with the
// alpha flag makes it take its state from the new panel.
UIPanel* UIElement::FindOrCreatePanel()
{
    if (started && !panel.Get() && get_enabled() && get_gameObject()->get_activeInHierarchy())
    {
        panel = UIPanel::FindOrCreate(get_ownTransform(), true, get_ownGameObject()->get_layer());
        UIPanel* found = panel.Get();
        if (Live(found))
        {
            parentResolved = false;
            found->AddWidget(this);
            MatchPanelLayer();
            MarkStale(true);
        }
    }
    return panel.Get();
}

void UIElement::MatchPanelLayer()
{
    UIPanel* owner = panel.Get();
    if (!Live(owner))
        return;
    const int32_t layer = owner->get_ownGameObject()->get_layer();
    // Matching layers return before the warning, so it is logged only when the layer really
    // changes.
    if (layer == get_ownGameObject()->get_layer())
        return;
    OrvexEngine::Debug::LogWarningWithContext(ZSTR("A widget moves to its panel's layer"), this);
    get_gameObject()->set_layer(layer);
}

// Rounds the local position and reduces the scale to its signs: a scale of (-2, 0.5, 3) becomes
// (-1, 1, 1). Mirroring survives, but width and height are not adjusted, so a scaled widget
// changes its visible size.
void UIElement::AlignToPixels()
{
    Transform* t = get_ownTransform();
    const Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(Mathf::Round(p.x), Mathf::Round(p.y), Mathf::Round(p.z)));
    const Vector3 s = t->get_localScale();
    t->set_localScale(Vector3(Mathf::Sign(s.x), Mathf::Sign(s.y), 1));
}

} // namespace Quenmoor
