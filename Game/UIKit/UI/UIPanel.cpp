/*
 * Batches a panel's widgets into draw calls and places those calls in the scene. Setters and
 * widget changes mostly just raise flags (rebuildAll, needsRefill, a frame number of -1), which
 * the next frame pass acts on. The first LateUpdate of a frame runs that pass for all listed
 * panels in depth order: each refreshes its clip bounds, layer and widget states, then rebuilds
 * all its draw calls or refills the flagged ones. Render queues are handed out afterwards, once
 * the number of draw calls is known. Quads copied earlier are kept in a block and reused while
 * their geometry's stamp is unchanged.
 */
#include "Game/UIKit/UI/UIPanel.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

ZELKOR_REGISTER_ENUM(Quenmoor::QueueMode, "", "QueueMode", "Game")
{
    b.Value("Sequential", Quenmoor::QueueMode::Sequential);
    b.Value("FromStart", Quenmoor::QueueMode::FromStart);
    b.Value("Fixed", Quenmoor::QueueMode::Fixed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIPanel, "", "UIPanel", "Game")
{
    using Quenmoor::UIPanel;
    b.Sealed();
    ZELKOR_FIELD(onGeometryChanged, Public).NotSerialized();
    ZELKOR_FIELD(listedInTools, Public);
    ZELKOR_FIELD(emitNormals, Public);
    ZELKOR_FIELD(staticWidgets, Public);
    ZELKOR_FIELD(cullWhileMoving, Public);
    ZELKOR_FIELD(keepOnScreen, Public);
    ZELKOR_FIELD(cornersFollowPosition, Public);
    ZELKOR_FIELD(padSoftEdge, Public);
    ZELKOR_FIELD(queueMode, Public);
    ZELKOR_FIELD(queueStart, Public);
    // The lists and the caches further down are filled at run time, so they are left out of saved
    // data, unlike the settings between them.
    ZELKOR_FIELD(widgets, Public).NotSerialized();
    ZELKOR_FIELD(drawCalls, Public).NotSerialized();
    ZELKOR_FIELD(worldToLocal, Public).NotSerialized();
    ZELKOR_FIELD(drawCallClip, Public).NotSerialized();
    ZELKOR_FIELD(onClipMoved, Public).NotSerialized();
    ZELKOR_FIELD(clipMaskTexture, Public);
    ZELKOR_FIELD(alpha, Public);
    ZELKOR_FIELD(clipping, Public);
    ZELKOR_FIELD(clipRegion, Public);
    ZELKOR_FIELD(softEdge, Public);
    ZELKOR_FIELD(depth, Public);
    ZELKOR_FIELD(sortingOrder, Public);
    ZELKOR_FIELD(rebuildAll, Public).NotSerialized();
    ZELKOR_FIELD(resized, Public).NotSerialized();
    ZELKOR_FIELD(clipScroll, Public);
    ZELKOR_FIELD(cullTime, Public).NotSerialized();
    ZELKOR_FIELD(updateTime, Public).NotSerialized();
    ZELKOR_FIELD(matrixFrame, Public).NotSerialized();
    ZELKOR_FIELD(alphaFrame, Public).NotSerialized();
    ZELKOR_FIELD(layer, Public).NotSerialized();
    ZELKOR_FIELD(clipMin, Public).NotSerialized();
    ZELKOR_FIELD(clipMax, Public).NotSerialized();
    ZELKOR_FIELD(halfPixelShift, Public).NotSerialized();
    ZELKOR_FIELD(sortPending, Public).NotSerialized();
    ZELKOR_FIELD(scrollUpdatePending, Public).NotSerialized();
    ZELKOR_FIELD(outerPanel, Public).NotSerialized();
    ZELKOR_FIELD(pendingRenderCallback, Public).NotSerialized();
    ZELKOR_FIELD(forcedVisible, Public).NotSerialized();
    ZELKOR_FIELD(uploads, Public).NotSerialized();
    ZELKOR_FIELD(passAlphaEpoch, Public).NotSerialized();
    ZELKOR_FIELD(passFrame, Public).NotSerialized();
    ZELKOR_FIELD(queuedVisits, Public).NotSerialized();
    ZELKOR_FIELD(visitOrder, Public).NotSerialized();
    ZELKOR_FIELD(queuedSinceEpoch, Public).NotSerialized();
    ZELKOR_FIELD(widgetsVersion, Public).NotSerialized();
    ZELKOR_FIELD(numberedVersion, Public).NotSerialized();
    ZELKOR_FIELD(widgetListedTwice, Public).NotSerialized();
    ZELKOR_FIELD(quadBlock, Public).NotSerialized();
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;

namespace
{

// Shared by all panels. The list is kept sorted by CompareByDepth, and updateFrame is the last
// frame whose pass has run; -1 matches no frame, so it lets the next pass through.
struct PanelStatics
{
    UiKitList<UIPanel*>* list = nullptr;
    int32_t updateFrame = -1;
};

PanelStatics& Statics()
{
    // Built on first use, so it does not depend on the order in which other files' statics are set
    // up.
    static PanelStatics s_Statics;
    return s_Statics;
}

bool Live(Object* object)
{
    return Object::op_Implicit(object);
}

// The platforms whose graphics API samples at pixel corners.
bool NeedsHalfPixelShift(int32_t platform)
{
    return platform == 2 || platform == 10 || platform == 5 || platform == 7;
}

// An event camera that hits through world colliders (event types 0 and 1)
// needs a kinematic body on each top panel.
bool UsesWorldHits(OrvexEngine::Camera* camera)
{
    if (!Live(camera))
        return false;
    UICamera* events = camera->GetComponent<UICamera>();
    return Live(events) &&
           (events->eventMode == EventMode::SceneColliders3D || events->eventMode == EventMode::Widgets3D);
}

// A rebuild reads every listed widget once, and each is a chain of separate
// objects (the widget, its geometry, its lists, their storage) that is
// seldom in cache by then. The look-ahead asks for the chain of the widgets
// a few places on, one link a stage, each link's address read from a line
// an earlier stage asked for, so the loop's own reads find theirs fetched.
// Hints only: nothing it reads changes what the rebuild does.
constexpr int32_t kLookAheadStage = 2;

// Every line Bytes from at can touch, wherever at starts in its first line,
// as a fixed run of prefetches. Always inlined: a call made only of
// prefetches reads as free of effects, and the compiler drops it whole.
template <size_t Bytes> [[gnu::always_inline]] inline void Fetch(const void* at)
{
    const char* from = static_cast<const char*>(at);
    // One prefetch more than the whole lines in Bytes, because the start may lie inside a line.
    // For 104 bytes starting 60 into a line, offsets 0 and 64 reach the first two lines and the
    // last byte, at 103, reaches the third.
    for (size_t line = 0; line <= Bytes / 64; ++line)
        __builtin_prefetch(from + 64 * line);
    if constexpr (Bytes % 64 != 0)
        __builtin_prefetch(from + Bytes - 1);
}

// A quad's worth of a list's storage, with the array's own header.
template <class T> [[gnu::always_inline]] inline void FetchQuad(UiKitList<T>* list)
{
    // A missing list or a list without storage asks for nothing.
    if (System::Array<T>* storage = list ? list->items : nullptr)
        Fetch<System::Array<T>::kDataOffset + 4 * sizeof(T)>(storage);
}

} // namespace

// A listed place's quad in the panel's block, as its widget's geometry held
// it under stamp.
struct UIPanel::KeptQuad
{
    int64_t stamp;
    Vector3 positions[4];
    Vector2 texCoords[4];
    OrvexEngine::Color32 colours[4];
};
// 8 bytes of stamp, 48 of positions, 32 of texture coordinates and 16 of colours. PrepareQuadBlock
// divides a raw byte array into records by this size.
static_assert(sizeof(UIPanel::KeptQuad) == 104, "records are packed");

namespace
{

using KeptQuad = UIPanel::KeptQuad;

// Matches by stamp alone, not by widget, so a record left at this place by another geometry is
// rejected when the stamps differ. A keptCount of 0 answers false before kept or g is read;
// otherwise g must not be null.
[[gnu::always_inline]] inline bool Kept(const KeptQuad* kept, int32_t keptCount, int32_t place, WidgetGeometry* g)
{
    return place < keptCount && kept[place].stamp == g->stamp;
}

// A kept place needs only its widget, its geometry's first line and its
// record; the others need the geometry's lists and their storage too.
[[gnu::always_inline]] inline void LookAhead(UiKitList<UIElement*>* listed, const KeptQuad* kept, int32_t keptCount,
                                             int32_t i)
{
    constexpr int32_t s = kLookAheadStage;
    // The storage is read below without bounds checks, so its capacity limits the count too.
    const int32_t count = std::min(listed->count, listed->Capacity());
    if (i + s >= count)
        return;
    UIElement* const* widgets = listed->items->Data();
    // Of the widget, the lines a rebuild reads: its header, its alpha with
    // the fields beside it, and a derived widget's first fields.
    if (i + 4 * s < count)
        if (const UIElement* w = widgets[i + 4 * s])
        {
            __builtin_prefetch(w);
            __builtin_prefetch(&w->effectiveAlpha);
            __builtin_prefetch(&w->inFront);
            __builtin_prefetch(reinterpret_cast<const char*>(w) + sizeof(UIElement));
        }
    if (i + 3 * s < count && widgets[i + 3 * s])
    {
        if (WidgetGeometry* g = widgets[i + 3 * s]->geometry)
            Fetch<sizeof(WidgetGeometry)>(g);
        if (i + 3 * s < keptCount)
            Fetch<sizeof(KeptQuad)>(kept + i + 3 * s);
    }
    // The stamps compared here lie in the geometry and the record that the stage before asked for.
    if (i + 2 * s < count && widgets[i + 2 * s])
        if (WidgetGeometry* g = widgets[i + 2 * s]->geometry; g && !Kept(kept, keptCount, i + 2 * s, g))
        {
            Fetch<sizeof(UiKitList<Vector3>)>(g->positions);
            Fetch<sizeof(UiKitList<Vector2>)>(g->texCoords);
            Fetch<sizeof(UiKitList<OrvexEngine::Color32>)>(g->colours);
            Fetch<sizeof(UiKitList<Vector3>)>(g->panelPositions);
        }
    if (widgets[i + s])
        if (WidgetGeometry* g = widgets[i + s]->geometry; g && !Kept(kept, keptCount, i + s, g))
        {
            // Longer geometry than a quad streams in behind its first lines.
            FetchQuad(g->panelPositions);
            FetchQuad(g->texCoords);
            FetchQuad(g->colours);
        }
}

} // namespace

void UIPanel::Ctor()
{
    UIAnchoredRect::Ctor();
    listedInTools = true;
    cullWhileMoving = true;
    padSoftEdge = true;
    queueMode = QueueMode::Sequential;
    queueStart = 3000;
    widgets = UiKitList<UIElement*>::New();
    drawCalls = UiKitList<UIDrawCall*>::New();
    worldToLocal = OrvexEngine::Matrix4x4::get_identity();
    drawCallClip = Vector4(0, 0, 1, 1);
    alpha = 1.0f;
    clipping = ClipMode::None;
    clipRegion = Vector4(0, 0, 300, 200);
    softEdge = Vector2(4, 4);
    // No frame has this number, so the first RefreshClipBounds does its work.
    matrixFrame = -1;
    layer = -1;
    passAlphaEpoch = 0;
    passFrame = -1;
    queuedVisits = UiKitList<UIElement*>::New();
    visitOrder = UiKitList<int32_t>::New();
    queuedSinceEpoch = 0;
    widgetsVersion = 0;
    numberedVersion = -1;
}

UiKitList<UIPanel*>* UIPanel::get_list()
{
    PanelStatics& s = Statics();
    if (!s.list)
        s.list = UiKitList<UIPanel*>::New();
    return s.list;
}

void UIPanel::ResetForTests()
{
    UIElement::ResetTransformReportsForTests();
    Statics() = PanelStatics{};
}

// ---- properties ----

void UIPanel::set_depth(int32_t value)
{
    if (value == depth)
        return;
    depth = value;
    // The frame pass walks this list in order and hands out render queues as it goes, so a new
    // depth needs a new order but no new geometry.
    get_list()->SortWith([](UIPanel* a, UIPanel* b) { return CompareByDepth(a, b); });
}

int32_t UIPanel::get_nextFreeDepth()
{
    UiKitList<UIPanel*>* panels = get_list();
    if (panels->count == 0)
        return 0;
    // Starts at the lowest value so that negative depths count: panels at -5 and -3 give -2, not
    // 1.
    int32_t highest = INT32_MIN;
    for (int32_t i = 0; i < panels->count; ++i)
        highest = std::max(highest, (*panels)[i]->depth);
    return highest + 1;
}

void UIPanel::set_alpha(float value)
{
    const float clamped = Mathf::Clamp01(value);
    // Compares the clamped value, so setting 1.5 on an opaque panel costs nothing.
    if (clamped == alpha)
        return;
    alphaFrame = -1;
    resized = true;
    alpha = clamped;
    NoteAlphaInputChanged();
    SetDirty();
}

void UIPanel::set_sortingOrder(int32_t value)
{
    if (value == sortingOrder)
        return;
    sortingOrder = value;
    // The order is a property of the draw calls, so they are placed again at once and no geometry
    // is touched.
    PlaceDrawCalls();
}

void UIPanel::set_clipping(ClipMode value)
{
    if (value == clipping)
        return;
    resized = true;
    clipping = value;
    // ViewSize depends on the clip mode, so the bounds worked out for this frame no longer hold.
    matrixFrame = -1;
}

// Counts this panel along with the outer ones: a clipping panel inside a plain one inside a
// clipping one gives 2.
int32_t UIPanel::get_clippingDepth()
{
    int32_t count = 0;
    for (UIPanel* p = this; Live(p); p = p->outerPanel.Get())
        if (p->get_hasClipping())
            ++count;
    return count;
}

void UIPanel::set_clipScroll(Vector2 value)
{
    // The comparison is with the stored value, so slow drift is not lost: it is taken up once it
    // adds up to more than 0.001.
    if (std::fabs(clipScroll.x - value.x) <= 0.001f && std::fabs(clipScroll.y - value.y) <= 0.001f)
        return;
    clipScroll = value;
    MarkClipMoved();
    if (onClipMoved)
        onClipMoved->Invoke(this);
}

void UIPanel::set_clipMaskTexture(OrvexEngine::Texture2D* value)
{
    // The draw calls receive the texture in PlaceDrawCalls, so nothing is rebuilt here.
    if (!Object::op_Equality(clipMaskTexture.Get(), value))
        clipMaskTexture = value;
}

void UIPanel::set_baseClipRegion(Vector4 value)
{
    if (std::fabs(clipRegion.x - value.x) <= 0.001f && std::fabs(clipRegion.y - value.y) <= 0.001f &&
        std::fabs(clipRegion.z - value.z) <= 0.001f && std::fabs(clipRegion.w - value.w) <= 0.001f)
        return;
    resized = true;
    // A cullTime of 0 stands for no earlier change. The first change sets 0.001, a moment already
    // past, and later ones set a moment kCullDelay ahead.
    cullTime = cullTime == 0.0f ? 0.001f : OrvexEngine::Time::get_realtimeSinceStartup() + kCullDelay;
    clipRegion = value;
    matrixFrame = -1;
    // Runs after clipRegion is stored, so the scroller and the listeners below see the new region.
    if (UIScroller* scroller = get_ownGameObject()->GetComponent<UIScroller>(); Live(scroller))
        scroller->SyncFromBars();
    if (onClipMoved)
        onClipMoved->Invoke(this);
}

// The result is a centre followed by a full width and height. The default region (0, 0, 300, 200)
// scrolled by (10, -20) gives (10, -20, 300, 200).
Vector4 UIPanel::get_finalClipRegion()
{
    const Vector2 size = ViewSize();
    if (clipping != ClipMode::None)
        return Vector4(clipRegion.x + clipScroll.x, clipRegion.y + clipScroll.y, size.x, size.y);
    return Vector4(0, 0, size.x, size.y);
}

void UIPanel::set_softEdge(Vector2 value)
{
    const float dx = softEdge.x - value.x;
    const float dy = softEdge.y - value.y;
    // Compares the squared distance, so changes shorter than about 0.00001 are ignored.
    if (dx * dx + dy * dy >= 9.99999944e-11f)
        softEdge = value;
}

bool UIPanel::get_isOrthographicUI()
{
    OrvexEngine::Camera* camera = get_viewCamera();
    return Live(camera) && camera->get_orthographic();
}

Vector3 UIPanel::get_pixelShift()
{
    if (!get_isOrthographicUI())
        return Vector3(0, 0, 0);
    const Vector2 size = WindowSize();
    UIRootScaler* root = get_rootScaler();
    const float pixelSize = Live(root) ? root->get_pixelScale() : 1.0f;
    const float ortho = get_viewCamera()->get_orthographicSize();
    // With a pixel scale of 1, a height of 720 and an orthographic size of 1 this is 1/720, half a
    // pixel in world units. A zero height or camera size gives no shift instead of a division by
    // 0.
    const float unit = size.y != 0.0f && ortho != 0.0f ? pixelSize / size.y / ortho : 0.0f;
    const bool oddX = (Mathf::RoundToInt(size.x) & 1) == 1;
    const bool oddY = (Mathf::RoundToInt(size.y) & 1) == 1;
    // An odd size puts the window's centre in the middle of a pixel, which calls for half a pixel
    // of shift. A platform that needs the half-pixel shift already differs by that much, so the
    // two cancel out: odd with the flag set, or even without it, gives 0.
    return Vector3(halfPixelShift != oddX ? -unit : 0.0f, halfPixelShift != oddY ? unit : 0.0f, 0.0f);
}

// ---- operations ----

Vector2 UIPanel::ViewSize()
{
    if (clipping != ClipMode::None)
        return Vector2(clipRegion.z, clipRegion.w);
    return Vector2(float(OrvexEngine::Screen::get_width()), float(OrvexEngine::Screen::get_height()));
}

Vector2 UIPanel::WindowSize()
{
    Vector2 size = Vector2(float(OrvexEngine::Screen::get_width()), float(OrvexEngine::Screen::get_height()));
    UIRootScaler* root = get_rootScaler();
    if (Live(root))
    {
        const float scale = root->PixelScaleFor(Mathf::RoundToInt(size.y));
        size = Vector2(size.x * scale, size.y * scale);
    }
    return size;
}

// Raises flags instead of refilling, so several changes within a frame cost one refill.
void UIPanel::SetDirty()
{
    for (int32_t i = 0; i < drawCalls->count; ++i)
        if (UIDrawCall* call = (*drawCalls)[i])
            call->needsRefill = true;
    MarkStale(true);
}

void UIPanel::MarkStale(bool includeChildren)
{
    alphaFrame = -1;
    NoteAlphaInputChanged();
    UIAnchoredRect::MarkStale(includeChildren);
}

float UIPanel::ComputeEffectiveAlpha(int32_t frame)
{
    // Computed once per frame and kept until MarkStale or another reset to -1. The parent is asked
    // for the same frame, so the value is a product up the chain: 0.5 under a parent at 0.8 gives
    // 0.4.
    if (alphaFrame != frame)
    {
        alphaFrame = frame;
        UIAnchoredRect* parent = get_parentRect();
        effectiveAlpha = Live(parent) ? parent->ComputeEffectiveAlpha(frame) * alpha : alpha;
    }
    return effectiveAlpha;
}

void UIPanel::Refresh()
{
    rebuildAll = true;
    // Lets the pass run a second time in the same frame. It covers all listed panels, while the
    // full rebuild is requested for this one alone.
    Statics().updateFrame = -1;
    if (get_list()->count > 0)
        RunFramePass();
}

UIPanel* UIPanel::FindFor(Transform* transform, bool createIfMissing, int32_t layer)
{
    UIPanel* found = UiKitUtil::FindInActiveParents<UIPanel>(transform);
    if (found || !createIfMissing || !Live(transform))
        return found;
    // The new panel goes on the topmost ancestor, so later searches from anywhere in that
    // hierarchy can find it instead of making another.
    Transform* top = transform;
    while (Live(top->get_parent()))
        top = top->get_parent();
    return UITools::EnsureUiPanel(top, false, layer);
}

int32_t UIPanel::CompareByDepth(UIPanel* a, UIPanel* b)
{
    if (a == b || !Live(a) || !Live(b))
        return 0;
    if (a->depth != b->depth)
        return a->depth < b->depth ? -1 : 1;
    // Equal depths fall back on the instance ID, so two live panels never tie and their order does
    // not change from one sort to the next.
    return a->GetInstanceID() < b->GetInstanceID() ? -1 : 1;
}

// ---- widgets and draw calls ----

void UIPanel::AddWidget(UIElement* widget)
{
    widget->StartTransformReports();
    scrollUpdatePending = true;
    if (widgets->count == 0)
        widgets->Add(widget);
    else if (sortPending)
    {
        widgets->Add(widget);
        SortWidgets();
    }
    else if (UIElement::CompareInPanel(widget, (*widgets)[0]) == -1)
        widgets->Insert(0, widget);
    else
    {
        // Searches from the back: a widget of depth 4 added to depths 1, 3, 3, 5 passes the 5 and
        // lands at index 3.
        int32_t at = widgets->count;
        while (at > 0 && UIElement::CompareInPanel(widget, (*widgets)[at - 1]) == -1)
            --at;
        widgets->Insert(at, widget);
    }
    ++widgetsVersion;
    widget->QueueVisit();
    PlaceInDrawCall(widget);
}

void UIPanel::RemoveWidget(UIElement* widget)
{
    if (!widgets->Remove(widget))
        return;
    ++widgetsVersion;
    // A widget that was not being drawn has no draw call, and its removal changes nothing on
    // screen.
    UIDrawCall* call = zelkor::NotNull(widget)->drawCall;
    if (!call)
        return;
    // Losing a widget at either end may narrow the draw call's depth range, which PlaceInDrawCall
    // relies on, so the ranges are worked out anew. A widget from the middle needs just a refill.
    if (widget->depth == call->firstDepth || widget->depth == call->lastDepth)
        rebuildAll = true;
    call->needsRefill = true;
    widget->drawCall = nullptr;
}

void UIPanel::DropQueuedVisit(UIElement* widget)
{
    // The list entry and the flag go together, so the widget does not claim a visit that is no
    // longer queued.
    queuedVisits->Remove(widget);
    widget->visitQueued = false;
}

// Returns the draw call the widget joined, or null. A null for a hidden widget asks for nothing,
// while the other null results request a full rebuild.
UIDrawCall* UIPanel::PlaceInDrawCall(UIElement* widget)
{
    OrvexEngine::Material* material = widget->get_material();
    OrvexEngine::Texture* texture = widget->get_mainTexture();
    const int32_t at = widget->depth;
    for (int32_t i = 0; i < drawCalls->count; ++i)
    {
        UIDrawCall* call = (*drawCalls)[i];
        // A draw call may take depths up to its neighbours' ranges. With calls at 0 to 2, 5 to 7
        // and 10 to 12, the middle one accepts 3 to 9. The first range that holds the depth
        // decides: a mismatch there means the batches must be split anew, even if the next call
        // would fit.
        const int32_t from = i == 0 ? INT32_MIN : (*drawCalls)[i - 1]->lastDepth + 1;
        const int32_t to = i + 1 == drawCalls->count ? INT32_MAX : (*drawCalls)[i + 1]->firstDepth - 1;
        if (at < from || at > to)
            continue;
        if (Object::op_Equality(call->get_sourceMaterial(), material) &&
            Object::op_Equality(call->get_mainTexture(), texture))
        {
            if (!widget->get_isShown())
                return nullptr;
            widget->drawCall = call;
            if (widget->get_hasGeometry())
                call->needsRefill = true;
            return call;
        }
        rebuildAll = true;
        return nullptr;
    }
    rebuildAll = true;
    return nullptr;
}

void UIPanel::SortWidgets()
{
    sortPending = false;
    // A sort can change every widget's place, so it counts as a change of the list.
    ++widgetsVersion;
    widgets->SortWith([](UIElement* a, UIElement* b) { return UIElement::CompareInPanel(a, b); });
}

// Returns the block and the number of records it holds, or null with 0 records, in which case
// widgets are copied from their geometry. The block only ever grows. A larger one starts empty, so
// each quad is copied from its geometry once more.
UIPanel::KeptQuad* UIPanel::PrepareQuadBlock(int32_t& records)
{
    records = 0;
    if (emitNormals)
        return nullptr;
    const int32_t places = widgets->count;
    int32_t kept = quadBlock ? quadBlock->Length() / int32_t(sizeof(KeptQuad)) : 0;
    if (kept < places)
    {
        // Doubles from 32, so 100 places get 128 records, or 13312 bytes. The loop stops while the
        // size in bytes still fits an int32_t, and a list too long for that goes without a block.
        kept = 32;
        while (kept < places && kept < INT32_MAX / int32_t(2 * sizeof(KeptQuad)))
            kept *= 2;
        if (kept < places)
            return nullptr;
        // Zeroed: stamp 0 is no geometry's.
        quadBlock = System::Array<uint8_t>::New(kept * int32_t(sizeof(KeptQuad)));
        std::memset(quadBlock->RawData(), 0, size_t(quadBlock->Length()));
    }
    // No places yet: no block either.
    if (!quadBlock)
        return nullptr;
    records = kept;
    return reinterpret_cast<KeptQuad*>(quadBlock->RawData());
}

// Kept quads of consecutive places bound for one draw call, copied in one
// go: before anything else is appended to that draw call and before it
// uploads.
struct UIPanel::KeptRun
{
    UIDrawCall* call = nullptr;
    const KeptQuad* from = nullptr;
    int32_t count = 0;

    void Flush()
    {
        if (count == 0)
            return;
        // Slots grow as single adds would, so capacities are as the
        // geometry's copies would leave them.
        Vector3* p = call->positions->AppendSlots(4 * count);
        Vector2* u = call->texCoords->AppendSlots(4 * count);
        OrvexEngine::Color32* c = call->colours->AppendSlots(4 * count);
        // A record holds one quad's three kinds of data side by side, while the draw call keeps
        // each kind in its own list, so every quad takes three copies.
        for (int32_t q = 0; q < count; ++q)
        {
            std::memcpy(p + 4 * q, from[q].positions, sizeof(from[q].positions));
            std::memcpy(u + 4 * q, from[q].texCoords, sizeof(from[q].texCoords));
            std::memcpy(c + 4 * q, from[q].colours, sizeof(from[q].colours));
        }
        count = 0;
    }

    void Add(UIDrawCall* to, const KeptQuad* record)
    {
        // A run must stay contiguous in the block. Places 4 and 5 go out in one copy, and place 7
        // then starts a new run.
        if (count > 0 && (to != call || record != from + count))
            Flush();
        if (count == 0)
        {
            call = to;
            from = record;
        }
        ++count;
    }
};

// A widget's normals and tangents are not kept: a panel that emits them
// copies from the geometry every time.
[[gnu::always_inline]] inline void UIPanel::WriteWidget(UIElement* widget, UIDrawCall* call, KeptQuad* record,
                                                        bool kept, KeptRun& run)
{
    widget->drawCall = call;
    if (kept)
        run.Add(call, record);
    else if (run.Flush(); emitNormals)
        widget->AppendTo(call->positions, call->texCoords, call->colours, call->normals, call->tangents);
    else
    {
        widget->AppendTo(call->positions, call->texCoords, call->colours, nullptr, nullptr);
        // Kept for the next copy where the geometry is a whole quad.
        WidgetGeometry* g = widget->geometry;
        // Positions must number exactly four, or the record would stand for part of the geometry.
        // The other two lists need at least the four entries that are copied.
        if (record && g->panelPositions->count == 4 && g->texCoords->count >= 4 && g->colours->count >= 4)
        {
            record->stamp = g->stamp;
            std::memcpy(record->positions, g->panelPositions->items->Data(), sizeof(record->positions));
            std::memcpy(record->texCoords, g->texCoords->items->Data(), sizeof(record->texCoords));
            std::memcpy(record->colours, g->colours->items->Data(), sizeof(record->colours));
        }
    }
    // Hooks of all widgets in the batch are gathered into one, which is handed to the draw call
    // when it is closed or refilled.
    if (UIElement::RenderHook* hook = widget->get_renderHook())
        pendingRenderCallback =
            pendingRenderCallback
                ? static_cast<UIDrawCall::RenderHook*>(UIDrawCall::RenderHook::Combine(pendingRenderCallback, hook))
                : hook;
}

// Finishes the open draw call and clears both arguments for the next one. A waiting KeptRun must
// be flushed first, or its quads would be missing from the emptiness test and from the upload.
void UIPanel::CloseDrawCall(UIDrawCall*& current, int32_t& count)
{
    if (!current)
        return;
    if (current->positions->count == 0)
    {
        // Made for a widget that wrote nothing: no batch to keep.
        UIDrawCall::Release(current);
        current = nullptr;
        count = 0;
        return;
    }
    drawCalls->Add(current);
    current->Upload(count);
    current->renderHook = pendingRenderCallback;
    pendingRenderCallback = nullptr;
    ++uploads;
    count = 0;
    current = nullptr;
}

void UIPanel::ReleaseDrawCalls()
{
    // Last first: the pool hands back the last released, so a rebuild of
    // the same batches takes each draw call back in its old place, with the
    // material it built.
    for (int32_t i = drawCalls->count - 1; i >= 0; --i)
        UIDrawCall::Release((*drawCalls)[i]);
    drawCalls->Clear();
}

// Walks the widgets in depth order and opens a new draw call whenever material, texture or shader
// changes. Textures A, A, B, A therefore make three draw calls: joining the last A to the first
// two would draw it beneath B.
void UIPanel::RebuildDrawCalls()
{
    ReleaseDrawCalls();
    if (sortPending)
        SortWidgets();
    OrvexEngine::Material* material = nullptr;
    OrvexEngine::Texture* texture = nullptr;
    OrvexEngine::Shader* shader = nullptr;
    UIDrawCall* current = nullptr;
    int32_t count = 0;
    pendingRenderCallback = nullptr;
    const UIElement::SharedMaterialAnswers shared;
    int32_t records = 0;
    KeptQuad* const block = PrepareQuadBlock(records);
    KeptRun run;
    for (int32_t i = 0; i < widgets->count; ++i)
    {
        LookAhead(widgets, block, records, i);
        UIElement* w = (*widgets)[i];
        if (!Live(w))
            continue;
        // A kept quad stands for geometry the widget still has.
        const bool shown = w->get_isShownInPanel();
        const bool kept = shown && Kept(block, records, i, w->geometry);
        if (!shown || !(kept || w->get_hasGeometry()))
        {
            w->drawCall = nullptr;
            continue;
        }
        OrvexEngine::Material* m = w->get_material();
        OrvexEngine::Texture* t = w->get_mainTexture();
        OrvexEngine::Shader* s = w->get_shader();
        if (!Object::op_Equality(m, material) || !Object::op_Equality(t, texture) || !Object::op_Equality(s, shader))
        {
            // The run still points at the draw call being closed, so it is emptied before that
            // call uploads.
            run.Flush();
            CloseDrawCall(current, count);
            material = m;
            texture = t;
            shader = s;
        }
        // A widget with nothing to draw with is skipped, but it has already ended the batch before
        // it, so equal widgets on either side of it land in separate draw calls.
        if (!Live(m) && !Live(t) && !Live(s))
        {
            w->drawCall = nullptr;
            continue;
        }
        if (!current)
        {
            current = UIDrawCall::Acquire(this, m, t, s);
            // The depth range grows with each widget that joins. PlaceInDrawCall and RemoveWidget
            // later use it to decide whether a change needs a full rebuild.
            current->firstDepth = w->depth;
            current->lastDepth = w->depth;
            current->panel = this;
        }
        else
        {
            current->firstDepth = std::min(current->firstDepth, w->depth);
            current->lastDepth = std::max(current->lastDepth, w->depth);
        }
        WriteWidget(w, current, i < records ? block + i : nullptr, kept, run);
        ++count;
    }
    run.Flush();
    CloseDrawCall(current, count);
}

// Writes one draw call again from the widgets already assigned to it, leaving the split into
// batches as it is. It appends without clearing, so the draw call's lists must be empty on entry.
// False means there is nothing to draw, and UpdatePanel then releases the draw call.
bool UIPanel::RefillDrawCall(UIDrawCall* drawCall)
{
    if (!Live(drawCall))
        return false;
    drawCall->needsRefill = false;
    int32_t count = 0;
    pendingRenderCallback = nullptr;
    int32_t records = 0;
    KeptQuad* const block = PrepareQuadBlock(records);
    KeptRun run;
    for (int32_t i = 0; i < widgets->count;)
    {
        UIElement* w = (*widgets)[i];
        if (!Live(w))
        {
            // Destroyed widgets are dropped during the walk, and the index stays because the next
            // widget moves into this place. Places now shift against their records, and the stamp
            // comparison catches that.
            widgets->RemoveAt(i);
            ++widgetsVersion;
            continue;
        }
        if (w->drawCall == drawCall)
        {
            const bool kept = w->get_isShownInPanel() && Kept(block, records, i, w->geometry);
            if (kept || (w->get_isShownInPanel() && w->get_hasGeometry()))
            {
                WriteWidget(w, drawCall, i < records ? block + i : nullptr, kept, run);
                ++count;
            }
            else
                w->drawCall = nullptr;
        }
        ++i;
    }
    run.Flush();
    if (drawCall->positions->count == 0)
        return false;
    drawCall->Upload(count);
    drawCall->renderHook = pendingRenderCallback;
    pendingRenderCallback = nullptr;
    ++uploads;
    return true;
}

// ---- the per-frame pass ----

void UIPanel::LateUpdate()
{
    RunFramePass();
}

void UIPanel::RunFramePass()
{
    PanelStatics& s = Statics();
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    // Every enabled panel calls this from LateUpdate, and the first call of the frame does the
    // work for all of them.
    if (s.updateFrame == frame)
        return;
    s.updateFrame = frame;
    UiKitList<UIPanel*>* panels = get_list();
    // All panels are updated before any queue is handed out, because the numbering below needs
    // each panel's final number of draw calls.
    for (int32_t i = 0; i < panels->count; ++i)
        (*panels)[i]->UpdatePanel();
    int32_t rq = 3000;
    for (int32_t i = 0; i < panels->count; ++i)
    {
        UIPanel* p = (*panels)[i];
        const int32_t calls = p->drawCalls->count;
        switch (p->queueMode)
        {
        case QueueMode::Sequential:
            // Overwritten each pass, so in this mode a queueStart set by hand does not last. Three
            // draw calls starting at 3000 take 3000 to 3002, and the next sequential panel starts
            // at 3003.
            p->queueStart = rq;
            p->PlaceDrawCalls();
            rq += calls;
            break;
        case QueueMode::FromStart:
            p->PlaceDrawCalls();
            // Keeps later sequential panels above this one: a start of 3100 with 2 draw calls
            // moves the counter to 3102 unless it is already higher. An empty panel reserves
            // nothing.
            if (calls > 0)
                rq = std::max(rq, p->queueStart + calls);
            break;
        case QueueMode::Fixed:
            p->PlaceDrawCalls();
            // All draw calls of a fixed panel share one queue number, so a single step is enough
            // to pass them.
            if (calls > 0)
                rq = std::max(rq, p->queueStart + 1);
            break;
        }
    }
}

// The order matters: clip bounds and layer are brought up to date before the widget states are
// worked out, and those come before the flags are read, so changes found on the way are drawn in
// this same frame.
void UIPanel::UpdatePanel()
{
    updateTime = OrvexEngine::Time::get_realtimeSinceStartup();
    RefreshClipBounds();
    SyncLayer();
    UpdateWidgetStates(OrvexEngine::Time::get_frameCount());
    if (rebuildAll)
    {
        // Cleared before the rebuild, so a request raised while it runs is kept for the next pass.
        rebuildAll = false;
        RebuildDrawCalls();
    }
    else
    {
        for (int32_t i = 0; i < drawCalls->count;)
        {
            UIDrawCall* call = (*drawCalls)[i];
            if (Live(call) && call->needsRefill && !RefillDrawCall(call))
            {
                // An empty draw call goes back to the pool and out of the list, and the index
                // stays because the next one takes its place.
                UIDrawCall::Release(call);
                drawCalls->RemoveAt(i);
                continue;
            }
            ++i;
        }
    }
    if (scrollUpdatePending)
    {
        scrollUpdatePending = false;
        if (UIScroller* scroller = get_ownGameObject()->GetComponent<UIScroller>(); Live(scroller))
            scroller->RefreshBars();
    }
}

void UIPanel::RefreshClipBounds()
{
    const int32_t frame = OrvexEngine::Time::get_frameCount();
    // Runs once per frame unless a setter has put matrixFrame back to -1.
    if (matrixFrame == frame)
        return;
    matrixFrame = frame;
    worldToLocal = get_ownTransform()->get_worldToLocalMatrix();
    const Vector2 size = ViewSize();
    const Vector2 half(size.x * 0.5f, size.y * 0.5f);
    const Vector2 centre(clipScroll.x + clipRegion.x, clipScroll.y + clipRegion.y);
    // Region (0, 0, 300, 200) scrolled by (10, 0) gives a minimum of (-140, -100) and a maximum of
    // (160, 100).
    clipMin = Vector2(centre.x - half.x, centre.y - half.y);
    clipMax = Vector2(centre.x + half.x, centre.y + half.y);
}

void UIPanel::SyncLayer()
{
    const int32_t now = get_ownGameObject()->get_layer();
    if (now == layer)
        return;
    layer = now;
    for (int32_t i = 0; i < widgets->count; ++i)
    {
        UIElement* w = (*widgets)[i];
        // Reaches just the widgets whose parent rect is this panel itself.
        if (Live(w) && w->get_parentRect() == this)
            w->get_gameObject()->set_layer(now);
    }
    ResolveAnchorTargets();
    for (int32_t i = 0; i < drawCalls->count; ++i)
        if (UIDrawCall* call = (*drawCalls)[i])
            call->get_gameObject()->set_layer(now);
}

// UpdateWidgetStates is beside the widget's own steps (UIElementUpdate.cpp).

void UIPanel::PlaceDrawCalls()
{
    const float screenW = float(OrvexEngine::Screen::get_width());
    const float screenH = float(OrvexEngine::Screen::get_height());
    if (clipping != ClipMode::None)
    {
        const Vector4 r = get_finalClipRegion();
        // The draw calls take a centre and half extents, unlike the full size in the region: 300
        // by 200 becomes 150 by 100.
        drawCallClip = Vector4(r.x, r.y, r.z * 0.5f, r.w * 0.5f);
    }
    else
        drawCallClip = Vector4(0, 0, 0, 0);
    // A zero extent, whether from no clipping or from an empty region, falls back on half the
    // screen.
    if (drawCallClip.z == 0.0f)
        drawCallClip.z = screenW * 0.5f;
    if (drawCallClip.w == 0.0f)
        drawCallClip.w = screenH * 0.5f;
    if (halfPixelShift)
    {
        drawCallClip.x -= 0.5f;
        drawCallClip.y += 0.5f;
    }

    Transform* t = get_ownTransform();
    Vector3 position;
    if (get_isOrthographicUI())
    {
        // Worked out in the parent's space so that a clipping panel can be rounded to whole local
        // units, then turned into a world position. The panel's own transform is not changed; just
        // its draw calls are moved.
        position = t->get_localPosition();
        if (clipping != ClipMode::None)
        {
            position.x = Mathf::Round(position.x);
            position.y = Mathf::Round(position.y);
        }
        if (Transform* parent = t->get_parent())
            position = parent->TransformPoint(position);
        position = position + get_pixelShift();
    }
    else
        position = t->get_position();
    const OrvexEngine::Quaternion rotation = t->get_rotation();
    const Vector3 scale = t->get_lossyScale();
    // A panel that really cuts its content off does not get the always-visible setting, even when
    // keepOnScreen is on.
    const bool onScreen = keepOnScreen && (clipping == ClipMode::None || clipping == ClipMode::ConstrainOnly);
    for (int32_t i = 0; i < drawCalls->count; ++i)
    {
        UIDrawCall* call = (*drawCalls)[i];
        Transform* ct = call->get_ownTransform();
        ct->set_position(position);
        ct->set_rotation(rotation);
        ct->set_localScale(scale);
        // In the other modes each draw call gets its own queue number by its place in the list, so
        // later batches draw over earlier ones.
        call->set_renderQueue(queueMode == QueueMode::Fixed ? queueStart : queueStart + i);
        call->alwaysVisible = onScreen;
        call->set_sortingOrder(sortingOrder);
        call->clipMask = clipMaskTexture.Get();
    }
}

// Passes the change on to panels nested in this one, and each of those to its own, so the whole
// chain works out its clip bounds again.
void UIPanel::MarkClipMoved()
{
    resized = true;
    matrixFrame = -1;
    cullTime = cullTime == 0.0f ? 0.001f : OrvexEngine::Time::get_realtimeSinceStartup() + kCullDelay;
    UiKitList<UIPanel*>* panels = get_list();
    for (int32_t i = 0; i < panels->count; ++i)
    {
        UIPanel* p = (*panels)[i];
        if (p != this && p->outerPanel.Get() == this)
            p->MarkClipMoved();
    }
}

// ---- life cycle ----

void UIPanel::Awake()
{
    get_ownGameObject();
    get_ownTransform();
    halfPixelShift = false;
    if (NeedsHalfPixelShift(OrvexEngine::Application::get_platform()))
    {
        halfPixelShift = true;
        System::String* version = OrvexEngine::SystemInfo::get_graphicsDeviceVersion();
        // On a listed platform the shift stays on unless the device reports Direct3D with a shader
        // level of 40 or more: level 30 keeps it, level 50 drops it.
        if (version && version->Contains(ZSTR("Direct3D")))
            halfPixelShift = OrvexEngine::SystemInfo::get_graphicsShaderLevel() < 40;
    }
}

void UIPanel::OnFirstStart()
{
    layer = get_ownGameObject()->get_layer();
}

void UIPanel::OnEnable()
{
    rebuildAll = true;
    alphaFrame = -1;
    matrixFrame = -1;
    OnFirstStart();
    UIAnchoredRect::OnEnable();
    // Reset again because the base class's work above may have stamped the bounds for this frame.
    matrixFrame = -1;
}

void UIPanel::FindOuterPanel()
{
    // The search starts at the parent, since starting at its own transform could find this panel
    // itself.
    Transform* parent = get_ownTransform()->get_parent();
    outerPanel = Live(parent) ? UiKitUtil::FindInActiveParents<UIPanel>(parent) : nullptr;
}

void UIPanel::OnAttach()
{
    // A second attach must not list the panel twice, or it would be updated and numbered twice in
    // a pass.
    if (get_list()->Contains(this))
        return;
    UIAnchoredRect::OnAttach();
    FindOuterPanel();
    OrvexEngine::GameObject* go = get_ownGameObject();
    // Comes after FindOuterPanel because just a panel without an outer one gets a body, and a body
    // already present is left alone. Kinematic and without gravity, it does not move the panel.
    if (!Live(go->GetComponent<OrvexEngine::Rigidbody>()) && !Live(outerPanel.Get()) && UsesWorldHits(get_viewCamera()))
    {
        OrvexEngine::Rigidbody* body = go->AddComponent<OrvexEngine::Rigidbody>();
        body->set_isKinematic(true);
        body->set_useGravity(false);
    }
    rebuildAll = true;
    alphaFrame = -1;
    matrixFrame = -1;
    get_list()->Add(this);
    // Add puts the panel at the end, so the list must be sorted again before the next pass numbers
    // it.
    get_list()->SortWith([](UIPanel* a, UIPanel* b) { return CompareByDepth(a, b); });
}

void UIPanel::OnParentChanged()
{
    UIAnchoredRect::OnParentChanged();
    // The new parent may lie under a different panel, which changes the clipping depth and who
    // passes clip changes on to this one.
    FindOuterPanel();
}

void UIPanel::OnDisable()
{
    ReleaseDrawCalls();
    get_list()->Remove(this);
    alphaFrame = -1;
    matrixFrame = -1;
    // With the last panel gone the shared draw calls are released too. Resetting the frame lets a
    // panel enabled later in the same frame still get its pass.
    if (get_list()->count == 0)
    {
        UIDrawCall::ReleaseEverything();
        Statics().updateFrame = -1;
    }
    UIAnchoredRect::OnDisable();
}

} // namespace Quenmoor
