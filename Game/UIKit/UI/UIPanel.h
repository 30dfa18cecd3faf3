#pragma once
// UIPanel: the kit's batching and clipping container. Every widget belongs
// to the nearest panel above it; the panel keeps its widgets in draw order,
// groups consecutive widgets sharing material, texture and shader into
// pooled draw calls, places those at its transform and culls or clips the
// widgets against an optional clip region. All enabled panels sit in one
// list sorted by depth; one pass a frame updates them all and hands out
// render queues from 3000 upward. The clip region's geometry, visibility
// tests, anchoring and content constraint are in UIPanelClip.cpp.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{
class Texture2D;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIElement;

enum class QueueMode : int32_t
{
    // Queues follow on from the previous panel.
    Sequential = 0,
    // Queues start at the panel's own queueStart; later panels continue after.
    FromStart = 1,
    // Every draw call of the panel gets queueStart.
    Fixed = 2,
};

class UIPanel final : public UIAnchoredRect
{
    ZELKOR_CLASS(UIPanel, UIAnchoredRect)

    using OnGeometryChanged = System::Delegate<void()>;
    using OnClipMoved = System::Delegate<void(UIPanel*)>;
    using ClipMode = UIDrawCall::ClipMode;

    // How long a moved clip region counts as moving, in real seconds.
    static constexpr float kCullDelay = 0.15f;

    void Ctor();

    // ---- properties ----
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    static int32_t get_nextFreeDepth();
    float get_alpha() override { return alpha; }
    void set_alpha(float value) override;
    int32_t get_sortingOrder() { return sortingOrder; }
    void set_sortingOrder(int32_t value);
    ClipMode get_clipping() { return clipping; }
    void set_clipping(ClipMode value);
    UIPanel* get_outerPanel() { return outerPanel.Get(); }
    int32_t get_clippingDepth();
    bool get_hasClipping() { return clipping == ClipMode::MaskTexture || clipping == ClipMode::SoftEdge; }
    bool get_hasCumulativeClipping() { return get_clippingDepth() != 0; }
    OrvexEngine::Vector2 get_clipScroll() { return clipScroll; }
    void set_clipScroll(OrvexEngine::Vector2 value);
    OrvexEngine::Texture2D* get_clipMaskTexture() { return clipMaskTexture.Get(); }
    void set_clipMaskTexture(OrvexEngine::Texture2D* value);
    OrvexEngine::Vector4 get_baseClipRegion() { return clipRegion; }
    void set_baseClipRegion(OrvexEngine::Vector4 value);
    OrvexEngine::Vector4 get_finalClipRegion();
    OrvexEngine::Vector2 get_softEdge() { return softEdge; }
    void set_softEdge(OrvexEngine::Vector2 value);
    float get_width() { return ViewSize().x; }
    float get_height() { return ViewSize().y; }
    bool get_halfPixelShift() { return halfPixelShift; }
    bool get_isOrthographicUI();
    OrvexEngine::Vector3 get_pixelShift();
    OrvexEngine::Matrix4x4 get_worldToLocal()
    {
        RefreshClipBounds();
        return worldToLocal;
    }
    static UiKitList<UIPanel*>* get_list();

    // ---- operations ----
    OrvexEngine::Vector2 ViewSize();
    OrvexEngine::Vector2 WindowSize();
    void SetDirty();
    void MarkStale(bool includeChildren) override;
    float ComputeEffectiveAlpha(int32_t frame) override;
    void RequestRebuild() { rebuildAll = true; }
    void Refresh();
    void AddWidget(UIElement* widget);
    void RemoveWidget(UIElement* widget);
    void DropQueuedVisit(UIElement* widget);
    UIDrawCall* PlaceInDrawCall(UIElement* widget);
    void SortWidgets();
    static UIPanel* FindFor(OrvexEngine::Transform* transform) { return FindFor(transform, false, -1); }
    static UIPanel* FindFor(OrvexEngine::Transform* transform, bool createIfMissing)
    {
        return FindFor(transform, createIfMissing, -1);
    }
    static UIPanel* FindFor(OrvexEngine::Transform* transform, bool createIfMissing, int32_t layer);
    static int32_t CompareByDepth(UIPanel* a, UIPanel* b);

    // The per-frame pass and its steps.
    static void RunFramePass();
    void UpdatePanel();
    void RefreshClipBounds();
    void SyncLayer();
    void UpdateWidgetStates(int32_t frame);
    void RebuildDrawCalls();
    bool RefillDrawCall(UIDrawCall* drawCall);
    void PlaceDrawCalls();
    void MarkClipMoved();

    // ---- the clip region (UIPanelClip.cpp) ----
    System::Array<OrvexEngine::Vector3>* get_localCornerPoints() override;
    System::Array<OrvexEngine::Vector3>* get_worldCornerPoints() override;
    System::Array<OrvexEngine::Vector3>* EdgeMidpoints(OrvexEngine::Transform* relativeTo) override;
    void PlaceRect(float x, float y, float width, float height) override;
    bool IsVisible(OrvexEngine::Vector3 a, OrvexEngine::Vector3 b, OrvexEngine::Vector3 c, OrvexEngine::Vector3 d);
    bool IsVisible(OrvexEngine::Vector3 worldPosition);
    bool IsVisible(UIElement* widget);
    bool Affects(UIElement* widget);
    void ApplyAnchors() override;
    OrvexEngine::Vector3 ConstrainOffset(OrvexEngine::Vector2 min, OrvexEngine::Vector2 max);
    bool KeepInside(OrvexEngine::Transform* target, OrvexEngine::Bounds& bounds, bool immediate);
    bool KeepInside(OrvexEngine::Transform* target, bool immediate);

    // ---- life cycle ----
    void Awake();
    void OnFirstStart() override;
    void OnEnable() override;
    void OnAttach() override;
    void OnParentChanged() override;
    void OnDisable() override;
    void LateUpdate();

    static void ResetForTests();

    // ---- earlier names, kept for the kit's callers ----
    UIPanel* get_parentPanel() { return get_outerPanel(); }
    int32_t get_clippingCount() { return get_clippingDepth(); }
    OrvexEngine::Vector2 get_clipSoftness() { return softEdge; }
    static int32_t Compare(UIPanel* a, UIPanel* b) { return CompareByDepth(a, b); }
    static UIPanel* Find(OrvexEngine::Transform* transform) { return FindFor(transform); }
    static UIPanel* FindOrCreate(OrvexEngine::Transform* transform, bool create, int32_t layer)
    {
        return FindFor(transform, create, layer);
    }

    OnGeometryChanged* onGeometryChanged;
    bool listedInTools;
    bool emitNormals;
    bool staticWidgets;
    bool cullWhileMoving;
    bool keepOnScreen;
    bool cornersFollowPosition;
    bool padSoftEdge;
    QueueMode queueMode;
    int32_t queueStart;
    UiKitList<UIElement*>* widgets;
    UiKitList<UIDrawCall*>* drawCalls;
    OrvexEngine::Matrix4x4 worldToLocal;
    OrvexEngine::Vector4 drawCallClip;
    OnClipMoved* onClipMoved;
    zelkor::EngineRef<OrvexEngine::Texture2D> clipMaskTexture;
    float alpha;
    ClipMode clipping;
    OrvexEngine::Vector4 clipRegion;
    OrvexEngine::Vector2 softEdge;
    int32_t depth;
    int32_t sortingOrder;
    bool rebuildAll;
    bool resized;
    OrvexEngine::Vector2 clipScroll;
    float cullTime;
    float updateTime;
    int32_t matrixFrame;
    int32_t alphaFrame;
    int32_t layer;
    OrvexEngine::Vector2 clipMin;
    OrvexEngine::Vector2 clipMax;
    bool halfPixelShift;
    bool sortPending;
    bool scrollUpdatePending;
    zelkor::EngineRef<UIPanel> outerPanel;
    UIDrawCall::RenderHook* pendingRenderCallback;
    bool forcedVisible;
    // The alpha input epoch and frame at the start of the last widget pass.
    int64_t passAlphaEpoch;
    int32_t passFrame;
    // Draw-call uploads this panel made: a rebuild or refill counts each
    // draw call it fills.
    int32_t uploads;
    // The widgets told to be visited since the last pass (UIElement::
    // QueueVisit). While the alpha input epoch stands at queuedSinceEpoch,
    // every listed widget not among them is still, and the pass visits only
    // these, in list order (their places, visitOrder).
    UiKitList<UIElement*>* queuedVisits;
    UiKitList<int32_t>* visitOrder;
    int64_t queuedSinceEpoch;
    // Moved on by every change to the widget list; the widgets' places are
    // numbered again when it moved since they were last numbered.
    int32_t widgetsVersion;
    int32_t numberedVersion;
    bool widgetListedTwice;
    // The quads of its listed widgets as the last rebuild or refill copied
    // them, a record a place in the widget list, each under its geometry's
    // stamp: a widget whose geometry still stands at its place's stamp is
    // copied from here, one run in list order, instead of from its own
    // geometry's separate lists.
    struct KeptQuad;
    System::Array<uint8_t>* quadBlock;

private:
    void CloseDrawCall(UIDrawCall*& current, int32_t& count);
    struct KeptRun;
    // record: the widget's place in quadBlock, or null; kept: it holds the
    // widget's quad, which joins run.
    void WriteWidget(UIElement* widget, UIDrawCall* call, KeptQuad* record, bool kept, KeptRun& run);
    // The block's records, at least one a listed place, and their number
    // (0 when none are kept).
    KeptQuad* PrepareQuadBlock(int32_t& records);
    void FindOuterPanel();
    void ReleaseDrawCalls();
    bool NumberWidgets();
    bool TakeQueuedVisits(bool inOrder);
    void MergeQueuedVisits(int32_t from, int32_t place, int32_t next);
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::QueueMode);
