/*
 * Keeps the list of enabled panels and, for each panel, its ordered widgets and the one draw call
 * they are batched into. Each LateUpdate first refreshes the widgets' transforms, visibility and
 * geometry, then refills the draw call if rebuildAll or the call's needsRefill was raised. Adding,
 * removing and disabling only raise these flags, so several changes in a frame cost one fill. The
 * parent panel, matrix and alpha are cached, the last two by frame number.
 */
#include "Game/Seams/UIPanelServices.h"

#include "Game/Settings/Utilities/UiKitUtil.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::UIPanel, "", "UIPanel", "Game")
{
    using Quenmoor::UIPanel;
    b.Sealed();
    ZELKOR_FIELD(clipping, Public);
    ZELKOR_FIELD(clipCentre, Public);
    ZELKOR_FIELD(clipSize, Public);
    ZELKOR_FIELD(clipSoftness, Public);
    ZELKOR_FIELD(startingRenderQueue, Public);
    ZELKOR_FIELD(drawCallCount, Public);
    ZELKOR_FIELD(parentPanel, Public).NotSerialized();
    ZELKOR_FIELD(parentPanelKnown, Public).NotSerialized();
    ZELKOR_FIELD(depth, Public);
    ZELKOR_FIELD(panelAlpha, Public);
    ZELKOR_FIELD(widgetsAreStatic, Public);
    ZELKOR_FIELD(forceVisible, Public).NotSerialized();
    ZELKOR_FIELD(resized, Public).NotSerialized();
    ZELKOR_FIELD(rebuildAll, Public).NotSerialized();
    ZELKOR_FIELD(sortPending, Public).NotSerialized();
    ZELKOR_FIELD(widgets, Public).NotSerialized();
    ZELKOR_FIELD(drawCall, Public).NotSerialized();
    ZELKOR_FIELD(geometryUpdates, Public).NotSerialized();
    ZELKOR_FIELD(uploads, Public).NotSerialized();
    ZELKOR_FIELD(corners, Private).NotSerialized();
    ZELKOR_FIELD(worldToLocal, Private).NotSerialized();
    ZELKOR_FIELD(matrixFrame, Private).NotSerialized();
    ZELKOR_FIELD(alphaFrame, Private).NotSerialized();
}

namespace Quenmoor
{

using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

UiKitList<UIPanel*>*& Panels()
{
    static UiKitList<UIPanel*>* s_Panels = nullptr;
    return s_Panels;
}

} // namespace

void UIPanel::Ctor()
{
    UIAnchoredRect::Ctor();
    startingRenderQueue = 3000;
    panelAlpha = 1.0f;
    widgets = UiKitList<UIElement*>::New();
    corners = System::Array<Vector3>::New(kSides);
    // No frame has the number -1, so the first read of the matrix and of the alpha computes them.
    matrixFrame = -1;
    alphaFrame = -1;
}

UiKitList<UIPanel*>* UIPanel::get_list()
{
    if (!Panels())
        Panels() = UiKitList<UIPanel*>::New();
    return Panels();
}

void UIPanel::ResetForTests()
{
    Panels() = nullptr;
}

void UIPanel::OnEnable()
{
    UIAnchoredRect::OnEnable();
    // The check keeps a panel from being listed twice.
    if (!get_list()->Contains(this))
        get_list()->Add(this);
}

void UIPanel::OnDisable()
{
    get_list()->Remove(this);
    // The call is given back before the pointer is dropped, and rebuildAll makes the next
    // LateUpdate after enabling acquire and fill a new one.
    UIDrawCall::Release(drawCall);
    drawCall = nullptr;
    rebuildAll = true;
    UIAnchoredRect::OnDisable();
}

UIPanel* UIPanel::get_parentPanel()
{
    // The flag is separate from the pointer so that "no parent" is cached too. The search starts
    // at the parent transform, so a panel does not find itself. After a move in the hierarchy the
    // flag must be cleared, or the old answer stays.
    if (!parentPanelKnown)
    {
        Transform* parent = zelkor::NotNull(get_transform())->get_parent();
        parentPanel = parent ? parent->GetComponentInParent<UIPanel>() : nullptr;
        parentPanelKnown = true;
    }
    return parentPanel.Get();
}

// The panel itself counts: a clipping panel inside a plain one inside another clipping one gives
// 2.
int32_t UIPanel::get_clippingCount()
{
    int32_t count = 0;
    for (UIPanel* p = this; p; p = p->get_parentPanel())
        if (p->clipping)
            ++count;
    return count;
}

OrvexEngine::Matrix4x4 UIPanel::get_worldToLocal()
{
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    // Read once per frame, so a move made after the first read shows in the next frame's matrix.
    if (matrixFrame != frame)
    {
        worldToLocal = get_ownTransform()->get_worldToLocalMatrix();
        matrixFrame = frame;
    }
    return worldToLocal;
}

bool UIPanel::IsVisible(Vector3 worldPosition)
{
    if (panelAlpha < 0.001f)
        return false;
    if (!clipping)
        return true;
    // The region is tested in the panel's own space, edges included: centre x 10 and width 100
    // accept x from -40 to 60. Only this panel's region is tested, not those of its parents.
    const Vector3 p = get_worldToLocal().MultiplyPoint3x4(worldPosition);
    const float hx = clipSize.x * 0.5f;
    const float hy = clipSize.y * 0.5f;
    return p.x >= clipCentre.x - hx && p.x <= clipCentre.x + hx && p.y >= clipCentre.y - hy && p.y <= clipCentre.y + hy;
}

bool UIPanel::IsVisible(UIElement* widget)
{
    System::Array<Vector3>* points = zelkor::NotNull(widget)->get_worldCornerPoints();
    for (int32_t i = 0; i < kSides; ++i)
        if (IsVisible((*points)[i]))
            return true;
    return false;
}

int32_t UIPanel::Compare(UIPanel* a, UIPanel* b)
{
    if (a == b || !a || !b)
        return 0;
    // The lower depth sorts first, and the instance id settles ties, so two different panels do
    // not compare equal.
    if (a->depth != b->depth)
        return a->depth < b->depth ? -1 : 1;
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

UIPanel* UIPanel::Find(Transform* transform)
{
    return UiKitUtil::FindInActiveParents<UIPanel>(transform);
}

// Creates nothing: the flag and the number are ignored, and the result is null when no parent has
// a panel.
UIPanel* UIPanel::FindOrCreate(Transform* transform, bool, int32_t)
{
    return Find(transform);
}

void UIPanel::AddWidget(UIElement* widget)
{
    // Relies on the list being in order already. Walking back from the end past greater widgets
    // puts the new one after its equals: with ranks 1, 3, 5 a new 3 goes to index 2. It may land
    // in the middle of the batch, hence the rebuild.
    int32_t at = widgets->count;
    while (at > 0 && UIElement::CompareInPanel(widgets->items->Data()[at - 1], widget) > 0)
        --at;
    widgets->Insert(at, widget);
    rebuildAll = true;
}

void UIPanel::RemoveWidget(UIElement* widget)
{
    if (!widgets->Remove(widget))
        return;
    UIDrawCall* call = zelkor::NotNull(widget)->drawCall;
    if (call)
    {
        call->needsRefill = true;
        // Losing a widget at either end can make the recorded depth range stale, and FillDrawCall
        // sets that range anew.
        if (widget->depth == call->firstDepth || widget->depth == call->lastDepth)
            rebuildAll = true;
        widget->drawCall = nullptr;
    }
}

void UIPanel::SortWidgets()
{
    widgets->SortWith([](UIElement* a, UIElement* b) { return UIElement::CompareInPanel(a, b); });
    sortPending = false;
}

float UIPanel::ComputeEffectiveAlpha(int32_t frame)
{
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        UIAnchoredRect* parent = get_parentRect();
        // Alpha multiplies up the chain: 0.5 under a parent whose effective alpha is 0.5 gives
        // 0.25. Without a parent the panel's own value stands.
        effectiveAlpha = Object::op_Implicit(parent) ? panelAlpha * parent->ComputeEffectiveAlpha(frame) : panelAlpha;
    }
    return effectiveAlpha;
}

// The order is bottom left, top left, top right, bottom right. The array is the panel's own and is
// reused, so callers must copy corners they want to keep.
System::Array<Vector3>* UIPanel::get_localCornerPoints()
{
    const float hx = clipSize.x * 0.5f;
    const float hy = clipSize.y * 0.5f;
    (*corners)[0] = Vector3(clipCentre.x - hx, clipCentre.y - hy, 0);
    (*corners)[1] = Vector3(clipCentre.x - hx, clipCentre.y + hy, 0);
    (*corners)[2] = Vector3(clipCentre.x + hx, clipCentre.y + hy, 0);
    (*corners)[3] = Vector3(clipCentre.x + hx, clipCentre.y - hy, 0);
    return corners;
}

System::Array<Vector3>* UIPanel::get_worldCornerPoints()
{
    get_localCornerPoints();
    Transform* t = get_ownTransform();
    // Converts in place, so a local result obtained earlier now holds world points.
    for (int32_t i = 0; i < kSides; ++i)
        (*corners)[i] = t->TransformPoint((*corners)[i]);
    return corners;
}

void UIPanel::UpdateWidgets(int32_t frame)
{
    bool anyChanged = false;
    // Asked once before the loop, since the answer belongs to the panel and not to a widget.
    const bool clips = get_hasCumulativeClipping();
    for (int32_t i = 0; i < widgets->count; ++i)
    {
        UIElement* w = widgets->items->Data()[i];
        if (!w || w->panel.Get() != this || !w->get_enabled())
            continue;
        // RefreshTransform stands first so that it runs even when resized is set; the other way
        // round, short-circuiting would skip it. A resize rechecks widgets that did not move,
        // because the clip region around them may have changed.
        if (w->RefreshTransform(frame) || resized)
        {
            if (forceVisible)
                w->SetShown(true, true);
            else
                w->SetShown(w->ComputeInheritedAlpha(frame) > UIElement::kShownAlpha,
                            clips || w->hideWhenOutside ? IsVisible(w) : true);
        }
        if (w->RefreshGeometry(frame))
        {
            anyChanged = true;
            // With a rebuild already due there is nothing to mark. Otherwise a widget in a batch
            // asks for a refill, and one without a draw call forces a rebuild, as no call could
            // carry its request.
            if (!rebuildAll)
            {
                if (w->drawCall)
                    w->drawCall->needsRefill = true;
                else
                    rebuildAll = true;
            }
        }
    }
    // Cleared only after the loop, so every widget handled in this pass sees the resize.
    resized = false;
    if (anyChanged)
        ++geometryUpdates;
}

void UIPanel::FillDrawCall()
{
    UIElement* first = nullptr;
    int32_t batched = 0;
    for (int32_t i = 0; i < widgets->count; ++i)
    {
        UIElement* w = widgets->items->Data()[i];
        if (!w || !w->get_isShown() || !w->get_hasGeometry())
            continue;
        // The call is acquired at the first drawable widget, so a panel that has none does not
        // take one. That widget supplies the material, texture and shader; a call that exists
        // already is kept.
        if (!first)
        {
            first = w;
            if (!OrvexEngine::Object::op_Implicit(drawCall))
                drawCall = UIDrawCall::Acquire(this, w->get_material(), w->get_mainTexture(), w->get_shader());
            drawCall->panel = this;
            drawCall->firstDepth = w->depth;
        }
        ++batched;
        // Overwritten by each widget, so it ends as the depth of the last one drawn. Drawable
        // widgets at depths 2, 4 and 7 leave a range of 2 to 7 and upload a batch of 3.
        drawCall->lastDepth = w->depth;
        w->drawCall = drawCall;
        w->AppendTo(drawCall->positions, drawCall->texCoords, drawCall->colours, nullptr, nullptr);
    }
    if (first)
    {
        drawCall->Upload(batched);
        drawCall->needsRefill = false;
    }
    ++uploads;
    rebuildAll = false;
}

void UIPanel::LateUpdate()
{
    // Must come before the test below, since this pass raises the flags it reads; in the other
    // order changes would be drawn a frame late.
    UpdateWidgets(OrvexEngine::Time::get_frameCount());
    if (rebuildAll || (drawCall && drawCall->needsRefill))
        FillDrawCall();
}

} // namespace Quenmoor
