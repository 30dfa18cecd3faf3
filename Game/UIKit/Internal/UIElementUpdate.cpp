// The widget's per-frame cycle: following its anchors, its alpha through its
// parents, its shown state, noticing moves relative to its panel and
// refilling or re-projecting its geometry; and its panel membership over its
// lifecycle.
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/TransformChangeReports.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using Sides = System::Array<Vector3>;

namespace
{

bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

float Mix(float a, float b, float f)
{
    return a * (1.0f - f) + b * f;
}

float SquaredDistance(Vector3 a, Vector3 b)
{
    const Vector3 d(a.x - b.x, a.y - b.y, a.z - b.z);
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// The widgets whose transforms the engine reports, by tag (slot + 1), the
// free slots and the array the reports are taken into.
struct TransformReports
{
    UiKitList<UIElement*>* widgets = nullptr;
    UiKitList<int32_t>* freeSlots = nullptr;
    System::Array<int32_t>* taken = nullptr;
};

TransformReports& Reports()
{
    static TransformReports s_Reports;
    if (!s_Reports.widgets)
    {
        s_Reports.widgets = UiKitList<UIElement*>::New();
        s_Reports.freeSlots = UiKitList<int32_t>::New();
        s_Reports.taken = System::Array<int32_t>::New(64);
    }
    return s_Reports;
}

UIElement* ReportedWidget(TransformReports& reports, int32_t tag)
{
    return tag > 0 && tag <= reports.widgets->count ? (*reports.widgets)[tag - 1] : nullptr;
}

} // namespace

void UIElement::StartTransformReports()
{
    // Whatever happened while out of a panel, the first pass asks.
    transformReported = true;
    stillAtAlphaEpoch = 0;
    QueueVisit();
    Transform* t = get_ownTransform();
    if (!Live(t))
        return;
    TransformReports& reports = Reports();
    using OrvexEngine::TransformChangeReports::GetTag;
    const int32_t held = GetTag(t);
    // A copy of a widget carries its original's tag: only the slot tells.
    if (transformReportTag != 0 && held == transformReportTag &&
        ReportedWidget(reports, transformReportTag) == this)
        return;
    transformReportTag = 0;
    // Another widget on the same transform holds the tag: this one asks
    // every frame, as every widget did before the reports.
    if (UIElement* holder = ReportedWidget(reports, held))
        if (holder != this && Live(holder) && holder->ownTransform.Get() == t)
            return;
    int32_t slot;
    if (reports.freeSlots->count > 0)
    {
        slot = (*reports.freeSlots)[reports.freeSlots->count - 1];
        reports.freeSlots->RemoveAt(reports.freeSlots->count - 1);
        (*reports.widgets)[slot] = this;
    }
    else
    {
        slot = reports.widgets->count;
        reports.widgets->Add(this);
    }
    transformReportTag = slot + 1;
    OrvexEngine::TransformChangeReports::SetTag(t, transformReportTag);
}

void UIElement::StopTransformReports()
{
    stillAtAlphaEpoch = 0;
    QueueVisit();
    const int32_t tag = transformReportTag;
    if (tag == 0)
        return;
    transformReportTag = 0;
    TransformReports& reports = Reports();
    if (ReportedWidget(reports, tag) != this)
        return;
    (*reports.widgets)[tag - 1] = nullptr;
    reports.freeSlots->Add(tag - 1);
    Transform* t = ownTransform.Get();
    if (Live(t) && OrvexEngine::TransformChangeReports::GetTag(t) == tag)
        OrvexEngine::TransformChangeReports::SetTag(t, 0);
}

void UIElement::TakeTransformReports()
{
    TransformReports& reports = Reports();
    int32_t taken;
    do
    {
        taken = OrvexEngine::TransformChangeReports::Take(reports.taken);
        for (int32_t i = 0; i < taken; ++i)
            // A tag freed since, or given to another widget, costs that
            // widget one question.
            if (UIElement* w = ReportedWidget(reports, (*reports.taken)[i]))
            {
                w->transformReported = true;
                w->QueueVisit();
            }
    } while (taken == reports.taken->get_Length());
}

void UIElement::ResetTransformReportsForTests()
{
    Reports() = TransformReports{};
}

void UIElement::ApplyAnchors()
{
    const bool wasInFront = inFront;
    Transform* t = get_ownTransform();
    Transform* parent = t->get_parent();
    const Vector3 pos = t->get_localPosition();
    const Vector2 p = get_pivotFraction();
    float lt, bt, rt, tt;

    Transform* target = leftEdge->targetTransform.Get();
    const bool oneTarget = Object::op_Equality(target, bottomEdge->targetTransform.Get()) &&
                           Object::op_Equality(target, rightEdge->targetTransform.Get()) &&
                           Object::op_Equality(target, topEdge->targetTransform.Get());
    if (oneTarget)
    {
        Sides* s = leftEdge->TargetSides(parent);
        if (HasFourSides(s, target))
        {
            lt = Mix((*s)[0].x, (*s)[2].x, leftEdge->fraction) + float(leftEdge->offset);
            rt = Mix((*s)[0].x, (*s)[2].x, rightEdge->fraction) + float(rightEdge->offset);
            bt = Mix((*s)[3].y, (*s)[1].y, bottomEdge->fraction) + float(bottomEdge->offset);
            tt = Mix((*s)[3].y, (*s)[1].y, topEdge->fraction) + float(topEdge->offset);
            inFront = true;
        }
        else
        {
            const Vector3 lp = TargetLocalPosition(leftEdge, parent);
            lt = lp.x + float(leftEdge->offset);
            rt = lp.x + float(rightEdge->offset);
            bt = lp.y + float(bottomEdge->offset);
            tt = lp.y + float(topEdge->offset);
            inFront = !hideWhenOutside || lp.z >= 0.0f;
        }
    }
    else
    {
        inFront = true;
        auto resolve = [&](EdgeAnchor* edge, bool horizontal, float unanchored) -> float
        {
            if (!edge->get_isLive())
                return unanchored;
            Sides* s = edge->TargetSides(parent);
            if (HasFourSides(s, edge->targetTransform.Get()))
                return horizontal ? Mix((*s)[0].x, (*s)[2].x, edge->fraction) + float(edge->offset)
                                  : Mix((*s)[3].y, (*s)[1].y, edge->fraction) + float(edge->offset);
            const Vector3 lp = TargetLocalPosition(edge, parent);
            return (horizontal ? lp.x : lp.y) + float(edge->offset);
        };
        const float left0 = pos.x - p.x * float(width);
        const float bottom0 = pos.y - p.y * float(height);
        lt = resolve(leftEdge, true, left0);
        rt = resolve(rightEdge, true, left0 + float(width));
        bt = resolve(bottomEdge, false, bottom0);
        tt = resolve(topEdge, false, bottom0 + float(height));
    }

    if (inFront != wasInFront)
        NoteAlphaInputChanged();
    const Vector3 newPos(Mathf::Round(Mathf::Lerp(lt, rt, p.x)), Mathf::Round(Mathf::Lerp(bt, tt, p.y)), pos.z);
    int32_t w = Mathf::FloorToInt(rt - lt + 0.5f);
    int32_t h = Mathf::FloorToInt(tt - bt + 0.5f);
    if (aspectLock != AspectLock::Unlocked && aspectRatio != 0.0f)
    {
        if (aspectLock == AspectLock::WidthFollowsHeight)
            w = Mathf::RoundToInt(float(h) * aspectRatio);
        else
            h = Mathf::RoundToInt(float(w) / aspectRatio);
    }
    w = Mathf::Max(w, get_minWidth());
    h = Mathf::Max(h, get_minHeight());
    if (SquaredDistance(pos, newPos) > 0.001f)
    {
        t->set_localPosition(newPos);
        if (inFront)
            FlagChanged();
    }
    if (w != width || h != height)
    {
        width = w;
        height = h;
        if (inFront)
            FlagChanged();
        if (fitColliderToSize)
            FitCollider();
    }
}

float UIElement::ComputeEffectiveAlpha(int32_t frame)
{
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        RefreshEffectiveAlpha(frame);
    }
    return effectiveAlpha;
}

void UIElement::RefreshEffectiveAlpha(int32_t frame)
{
    if (shownByAlpha && inFront)
    {
        UIAnchoredRect* parent = get_parentRect();
        effectiveAlpha = Live(parent) ? color.a * parent->ComputeEffectiveAlpha(frame) : color.a;
    }
    else
        effectiveAlpha = 0.0f;
}

float UIElement::ComputeInheritedAlpha(int32_t frame)
{
    UIAnchoredRect* parent = get_parentRect();
    return Live(parent) ? color.a * parent->ComputeEffectiveAlpha(frame) : color.a;
}

void UIElement::MarkStale(bool includeChildren)
{
    FlagChanged();
    alphaFrame = -1;
    NoteAlphaInputChanged();
    UIPanel* owner = panel.Get();
    if (!Live(owner))
        return;
    bool inside = true;
    if (hideWhenOutside || owner->get_hasCumulativeClipping())
        inside = owner->IsVisible(this);
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    SetShown(ComputeInheritedAlpha(frame) > kShownAlpha, inside);
    RefreshEffectiveAlpha(frame);
    if (includeChildren)
        UIAnchoredRect::MarkStale(true);
}

bool UIElement::SetShown(bool byAlpha, bool byPanel)
{
    if (byAlpha == shownByAlpha && byPanel == shownByPanel)
        return false;
    FlagChanged();
    if (byAlpha != shownByAlpha)
        NoteAlphaInputChanged();
    shownByAlpha = byAlpha;
    shownByPanel = byPanel;
    return true;
}

void UIElement::RefreshPanelMatrix(int32_t frame)
{
    if (matrixFrame == frame)
        return;
    localToPanel = panel->get_worldToLocal() * get_ownTransform()->get_localToWorldMatrix();
    matrixFrame = frame;
}

void UIElement::NoticeMove(UIPanel* owner, Transform* t, int32_t frame)
{
    t->set_hasChanged(false);
    const OrvexEngine::Matrix4x4 toPanel = owner->get_worldToLocal();
    const OrvexEngine::Matrix4x4 toWorld = t->get_localToWorldMatrix();
    localToPanel = toPanel * toWorld;
    matrixFrame = frame;
    float x0, y0, x1, y1;
    Corners(x0, y0, x1, y1);
    const Vector3 pMin = toPanel.MultiplyPoint3x4(toWorld.MultiplyPoint3x4(Vector3(x0, y0, 0)));
    const Vector3 pMax = toPanel.MultiplyPoint3x4(toWorld.MultiplyPoint3x4(Vector3(x1, y1, 0)));
    if (SquaredDistance(lastPanelMin, pMin) > 0.000001f || SquaredDistance(lastPanelMax, pMax) > 0.000001f)
    {
        moved = true;
        lastPanelMin = pMin;
        lastPanelMax = pMax;
    }
}

bool UIElement::RefreshChangedGeometry(float a, int32_t frame)
{
    changed = false;
    if (a > kShownAlpha && shownByAlpha && Live(get_shader()))
    {
        const bool had = geometry->get_hasPositions();
        if (refillOnChange)
        {
            geometry->Reset();
            Fill(geometry->positions, geometry->texCoords, geometry->colours);
            // A fill may move transforms; the widgets after this one in
            // the pass hear of it now, as when each was asked.
            TakeTransformReports();
        }
        if (geometry->get_hasPositions())
        {
            RefreshPanelMatrix(frame);
            geometry->ProjectToPanel(localToPanel);
            moved = false;
            return true;
        }
        return had;
    }
    if (geometry->get_hasPositions())
    {
        if (refillOnChange)
            geometry->Reset();
        moved = false;
        return true;
    }
    moved = false;
    return false;
}

bool UIElement::ProjectMoved(int32_t frame)
{
    RefreshPanelMatrix(frame);
    geometry->ProjectToPanel(localToPanel);
    moved = false;
    return true;
}

namespace
{

// The steady widget's path through the pass, inlined into it: most widgets
// of a frame neither move nor change.
[[gnu::always_inline]] inline bool TransformStep(UIElement* w, int32_t frame)
{
    if (!w->moved)
    {
        // Unreported, the transform's flag is clear: the engine would have
        // reported it going up.
        if (w->transformReported || w->transformReportTag == 0)
        {
            UIPanel* owner = w->panel.Get();
            if (Live(owner) && !owner->staticWidgets)
            {
                Transform* t = w->get_ownTransform();
                if (t->get_hasChanged())
                    w->NoticeMove(owner, t, frame);
                w->transformReported = false;
            }
        }
        if (!w->moved)
            return w->changed;
    }
    if (w->onMoved)
    {
        w->onMoved->Invoke();
        UIElement::TakeTransformReports();
    }
    return true;
}

[[gnu::always_inline]] inline bool GeometryStep(UIElement* w, int32_t frame)
{
    const float a = w->ComputeEffectiveAlpha(frame);
    if (w->shownByAlpha && w->lastAlpha != a)
        w->changed = true;
    w->lastAlpha = a;
    if (w->changed)
        return w->RefreshChangedGeometry(a, frame);
    if (w->moved && w->geometry->get_hasPositions())
        return w->ProjectMoved(frame);
    w->moved = false;
    return false;
}

// A still widget's visit is bound by its first reads: its own object and,
// when its transform is to be asked, the transform's script object and the
// engine's transform behind it. Each is asked for a few widgets ahead, the
// next level once the one before it has had time to arrive. Only addresses are read; nothing is dereferenced that
// the pass would not read itself.
inline void PrefetchAhead(UiKitList<UIElement*>* widgets, int32_t i)
{
    constexpr int32_t kObject = 8;
    constexpr int32_t kTransform = 4;
    constexpr int32_t kEngineTransform = 2;
    const int32_t count = widgets->count;
    if (i + kEngineTransform >= count)
        return;
    UIElement* const* data = widgets->items->Data();
    if (i + kObject < count && data[i + kObject])
    {
        const char* object = reinterpret_cast<const char*>(data[i + kObject]);
        __builtin_prefetch(object);
        __builtin_prefetch(object + 64);
        __builtin_prefetch(object + 128);
        __builtin_prefetch(object + 192);
        __builtin_prefetch(object + 256);
        __builtin_prefetch(object + 320);
    }
    // The transform is read only when the engine reported it or does not
    // report it.
    if (i + kTransform < count)
        if (UIElement* ahead = data[i + kTransform])
            if (ahead->transformReported || ahead->transformReportTag == 0)
                __builtin_prefetch(ahead->ownTransform.Get());
    if (i + kEngineTransform < count)
        if (UIElement* ahead = data[i + kEngineTransform])
            if (ahead->transformReported || ahead->transformReportTag == 0)
                if (Transform* t = ahead->ownTransform.Get())
                    __builtin_prefetch(t->GetCachedPtr());
}

// After a visit: the next visit would change nothing until the alpha inputs
// change or something marks the widget. A widget whose transform the engine
// does not report is asked every frame; a NaN alpha marks it changed each
// visit.
inline bool LeftStill(const UIElement* w)
{
    return w->transformReportTag != 0 && !w->transformReported && !w->changed && !w->moved &&
           w->lastAlpha == w->effectiveAlpha;
}

// The scan past still widgets reads two lines of each: its changed flag and
// the four fields IsStill reads.
constexpr int32_t kStillAhead = 8;
inline void PrefetchStill(const UIElement* w)
{
    if (w)
    {
        __builtin_prefetch(&w->changed);
        __builtin_prefetch(&w->stillAtAlphaEpoch);
    }
}

// Before a visit: still since its last one.
[[gnu::always_inline]] inline bool IsStill(const UIElement* w)
{
    return w->stillAtAlphaEpoch == UIAnchoredRect::AlphaInputEpoch() && !w->changed && !w->moved &&
           !w->transformReported;
}

} // namespace

// Outside the pass, a step may leave the widget marked: the pass is told.
bool UIElement::RefreshTransform(int32_t frame)
{
    const bool result = TransformStep(this, frame);
    QueueVisit();
    return result;
}

bool UIElement::RefreshGeometry(int32_t frame)
{
    const bool result = GeometryStep(this, frame);
    QueueVisit();
    return result;
}

namespace
{

// What every visit of one pass shares.
struct PassState
{
    int32_t frame;
    bool force;
    bool clipped;
    bool settled;
    int64_t epoch;
};

// One listed widget's visit; true when its geometry changed.
[[gnu::always_inline]] inline bool VisitListed(UIPanel* panel, UIElement* w, const PassState& pass)
{
    // A listed widget is enabled: it joins only while enabled and active
    // and leaves at its OnDisable.
    if (!Live(w) || w->panel.Get() != panel)
        return false;
    if (TransformStep(w, pass.frame) || panel->resized)
    {
        if (pass.force)
            w->SetShown(true, true);
        else
            w->SetShown(w->ComputeInheritedAlpha(pass.frame) > UIElement::kShownAlpha,
                        pass.clipped || w->hideWhenOutside ? panel->IsVisible(w) : true);
    }
    bool filled = false;
    if (GeometryStep(w, pass.frame))
    {
        filled = true;
        if (!panel->rebuildAll)
        {
            if (w->drawCall)
                w->drawCall->needsRefill = true;
            else
                panel->PlaceInDrawCall(w);
        }
    }
    w->stillAtAlphaEpoch =
        pass.settled && UIAnchoredRect::AlphaInputEpoch() == pass.epoch && LeftStill(w) ? pass.epoch : 0;
    // Not left still: the next pass visits it again. Unsettled, the pass
    // ends with the list untrusted (every visited widget would be told), so
    // the next pass scans instead.
    if (w->stillAtAlphaEpoch == 0 && pass.settled)
        w->QueueVisit();
    return filled;
}

} // namespace

bool UIPanel::NumberWidgets()
{
    if (numberedVersion == widgetsVersion)
        return !widgetListedTwice;
    numberedVersion = widgetsVersion;
    widgetListedTwice = false;
    const int32_t count = widgets->count;
    UIElement* const* data = count > 0 ? widgets->items->Data() : nullptr;
    for (int32_t i = 0; i < count; ++i)
        if (UIElement* w = data[i])
        {
            // Numbered at an earlier place in this same numbering.
            const int32_t before = w->panelIndex;
            if (before >= 0 && before < i && data[before] == w)
                widgetListedTwice = true;
            w->panelIndex = i;
        }
    return !widgetListedTwice;
}

bool UIPanel::TakeQueuedVisits(bool inOrder)
{
    visitOrder->Clear();
    // Numbered, a widget listed twice would be visited once: such a list is
    // scanned whole.
    if (inOrder)
        inOrder = NumberWidgets();
    const int32_t queued = queuedVisits->count;
    const int32_t count = widgets->count;
    bool sorted = true;
    for (int32_t k = 0; k < queued; ++k)
    {
        UIElement* w = (*queuedVisits)[k];
        // Told while in another panel, or left since: that panel's or none.
        if (!w || w->panel.Get() != this)
            continue;
        w->visitQueued = false;
        if (!inOrder)
            continue;
        const int32_t at = w->panelIndex;
        if (at < 0 || at >= count || (*widgets)[at] != w)
            continue;
        if (visitOrder->count > 0 && (*visitOrder)[visitOrder->count - 1] >= at)
            sorted = false;
        visitOrder->Add(at);
    }
    queuedVisits->Clear();
    if (inOrder && !sorted)
    {
        int32_t* order = visitOrder->items->Data();
        std::sort(order, order + visitOrder->count);
        visitOrder->count = int32_t(std::unique(order, order + visitOrder->count) - order);
    }
    return inOrder;
}

void UIPanel::MergeQueuedVisits(int32_t from, int32_t place, int32_t next)
{
    // Told during the visit at place: those listed after it are visited in
    // this pass, as a scan of the list would reach them; the others wait
    // for the next (they stay told).
    const int32_t count = widgets->count;
    for (int32_t k = from; k < queuedVisits->count; ++k)
    {
        UIElement* w = (*queuedVisits)[k];
        if (!w || w->panel.Get() != this)
            continue;
        const int32_t at = w->panelIndex;
        if (at <= place || at >= count || (*widgets)[at] != w)
            continue;
        int32_t slot = next;
        while (slot < visitOrder->count && (*visitOrder)[slot] < at)
            ++slot;
        if (slot < visitOrder->count && (*visitOrder)[slot] == at)
            continue;
        visitOrder->Insert(slot, at);
    }
}

void UIPanel::UpdateWidgetStates(int32_t frame)
{
    const bool force = !cullWhileMoving && cullTime > updateTime;
    if (force != forcedVisible)
    {
        forcedVisible = force;
        resized = true;
    }
    UIElement::TakeTransformReports();
    // A widget may be left still only when no alpha input changed since this
    // panel's pass of an earlier frame: every alpha cached this frame is
    // then current, as a visit next frame would compute it.
    const int64_t epoch = AlphaInputEpoch();
    const PassState pass{frame, force, get_clippingDepth() != 0, epoch == passAlphaEpoch && passFrame != frame,
                         epoch};
    passAlphaEpoch = epoch;
    passFrame = frame;
    bool changed = false;
    // While the epoch stands since the last pass ended settled, a widget not
    // told since is still, and a scan would step past it: only the told ones
    // are visited, in list order. Told most of the list, the scan is as
    // quick.
    const bool onlyTold = !resized && epoch == queuedSinceEpoch && queuedVisits->count * 2 <= widgets->count;
    int32_t i = 0;
    if (TakeQueuedVisits(onlyTold))
    {
        i = widgets->count;
        for (int32_t k = 0; k < visitOrder->count; ++k)
        {
            const int32_t at = (*visitOrder)[k];
            UIElement* w = (*widgets)[at];
            if (IsStill(w))
                continue;
            const int32_t version = widgetsVersion;
            const int32_t told = queuedVisits->count;
            changed |= VisitListed(this, w, pass);
            // The list changed under the visit, or every widget after it is
            // to be visited (no longer still, or the panel resized): the
            // rest is scanned.
            if (widgetsVersion != version || AlphaInputEpoch() != epoch || resized)
            {
                i = at + 1;
                break;
            }
            if (queuedVisits->count != told)
                MergeQueuedVisits(told, at, k + 1);
        }
    }
    for (; i < widgets->count; ++i)
    {
        // Past the still widgets: nothing runs in this scan that could
        // change the list.
        if (!resized)
        {
            const int32_t count = widgets->count;
            UIElement* const* data = widgets->items->Data();
            while (i < count && data[i] && IsStill(data[i]))
            {
                if (i + kStillAhead < count)
                    PrefetchStill(data[i + kStillAhead]);
                ++i;
            }
            if (i == count)
                break;
        }
        PrefetchAhead(widgets, i);
        changed |= VisitListed(this, (*widgets)[i], pass);
    }
    if (changed && onGeometryChanged)
        onGeometryChanged->Invoke();
    resized = false;
    queuedSinceEpoch = pass.settled && AlphaInputEpoch() == epoch ? epoch : 0;
}

void UIElement::Awake()
{
    ownGameObject = get_gameObject();
    playing = OrvexEngine::Application::get_isPlaying();
}

void UIElement::OnAttach()
{
    UIAnchoredRect::OnAttach();
    DetachFromPanel();
    FlagMoved();
    Transform* t = get_ownTransform();
    if (width == 100 && height == 100 && t->get_localScale().get_magnitude() > 8.0f)
    {
        AdoptLegacyScale();
        t->set_localScale(Vector3(1, 1, 1));
    }
    Update();
}

void UIElement::AdoptLegacyScale()
{
    const Vector3 s = get_ownTransform()->get_localScale();
    width = Mathf::Abs(Mathf::RoundToInt(s.x));
    height = Mathf::Abs(Mathf::RoundToInt(s.y));
    UITools::FitWidgetCollider(get_gameObject(), true);
}

void UIElement::OnFirstStart()
{
    FindOrCreatePanel();
}

void UIElement::OnFrame()
{
    if (!panel.Get())
        FindOrCreatePanel();
}

void UIElement::OnParentChanged()
{
    UIAnchoredRect::OnParentChanged();
    UIPanel* owner = panel.Get();
    if (!Live(owner))
        return;
    UIPanel* now = UIPanel::FindOrCreate(get_ownTransform(), true, get_ownGameObject()->get_layer());
    if (now != owner)
    {
        DetachFromPanel();
        FindOrCreatePanel();
    }
}

void UIElement::OnApplicationPause(bool paused)
{
    if (!paused)
        MarkChanged();
}

void UIElement::OnDisable()
{
    DetachFromPanel();
    UIAnchoredRect::OnDisable();
}

void UIElement::OnDestroy()
{
    DetachFromPanel();
}

} // namespace Quenmoor
