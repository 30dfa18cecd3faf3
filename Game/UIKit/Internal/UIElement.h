#pragma once
// UIElement: the base of every visible piece of the interface. An anchored
// rectangle with a colour (its alpha is the widget's own), a pivot, a size in
// whole pixels with limits and an optional aspect lock, a draw depth and a
// geometry buffer its derived class fills. It belongs to one panel, which
// batches widgets into draw calls; each frame it follows its anchors,
// computes its alpha through its parents, notices moves relative to its panel
// and refills or re-projects its geometry only when needed.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class UIDrawCall;
class UIPanel;

enum class PivotPoint : int32_t
{
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Left = 3,
    Center = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
};

enum class AspectLock : int32_t
{
    Unlocked = 0,
    HeightFollowsWidth = 1,
    WidthFollowsHeight = 2,
};

class UIElement : public UIAnchoredRect
{
    ZELKOR_CLASS(UIElement, UIAnchoredRect)

    using MovedHandler = System::Delegate<void()>;
    using FillHandler = System::Delegate<void(UIElement*, int32_t, UiKitList<OrvexEngine::Vector3>*,
                                              UiKitList<OrvexEngine::Vector2>*, UiKitList<OrvexEngine::Color32>*)>;
    using HitTestHandler = System::Delegate<bool(OrvexEngine::Vector3)>;
    using RenderHook = System::Delegate<void(OrvexEngine::Material*)>;

    static constexpr float kShownAlpha = 0.001f;

    void Ctor();

    // The anchored rectangle's operations.
    float get_alpha() override { return color.a; }
    void set_alpha(float value) override;
    float ComputeEffectiveAlpha(int32_t frame) final;
    System::Array<OrvexEngine::Vector3>* get_localCornerPoints() override;
    System::Array<OrvexEngine::Vector3>* get_worldCornerPoints() override;
    void MarkStale(bool includeChildren) override;
    System::Array<OrvexEngine::Vector3>* EdgeMidpoints(OrvexEngine::Transform* relativeTo) override;
    void OnAttach() override;
    void OnDisable() override;
    void ApplyAnchors() override;
    void PlaceRect(float x, float y, float width, float height) override;
    void OnParentChanged() override;
    void OnFirstStart() override;
    void OnFrame() override;

    // The widget's own overridables.
    virtual OrvexEngine::Vector2 get_localExtent();
    virtual OrvexEngine::Vector4 get_drawRect();
    virtual OrvexEngine::Material* get_material() { return nullptr; }
    virtual void set_material(OrvexEngine::Material* value);
    virtual OrvexEngine::Texture* get_mainTexture();
    virtual void set_mainTexture(OrvexEngine::Texture* value);
    virtual OrvexEngine::Shader* get_shader();
    virtual void set_shader(OrvexEngine::Shader* value);
    virtual void MarkChanged();
    virtual void AdoptLegacyScale();
    virtual void AlignToPixels();
    virtual int32_t get_minWidth() { return 2; }
    virtual int32_t get_minHeight() { return 2; }
    virtual OrvexEngine::Vector4 get_border() { return OrvexEngine::Vector4(0, 0, 0, 0); }
    virtual void set_border(OrvexEngine::Vector4) {}
    virtual void Fill(UiKitList<OrvexEngine::Vector3>* positions, UiKitList<OrvexEngine::Vector2>* texCoords,
                      UiKitList<OrvexEngine::Color32>* colours);

    RenderHook* get_renderHook() { return renderHook; }
    void set_renderHook(RenderHook* value);
    OrvexEngine::Vector4 get_visibleRegion() { return visibleRegion; }
    void set_visibleRegion(OrvexEngine::Vector4 value);
    OrvexEngine::Vector2 get_pivotFraction() { return PivotFraction(pivot); }
    static OrvexEngine::Vector2 PivotFraction(PivotPoint value);

    // While one lives, widgets that share a material share its texture and
    // shader answers (a panel's rebuild asks every widget for both, and
    // nothing in a rebuild changes a source material).
    class SharedMaterialAnswers
    {
    public:
        SharedMaterialAnswers();
        ~SharedMaterialAnswers();
        SharedMaterialAnswers(const SharedMaterialAnswers&) = delete;
        SharedMaterialAnswers& operator=(const SharedMaterialAnswers&) = delete;
    };
    int32_t get_width() { return width; }
    void set_width(int32_t value);
    int32_t get_height() { return height; }
    void set_height(int32_t value);
    OrvexEngine::Color get_color() { return color; }
    void set_color(OrvexEngine::Color value);
    bool get_isShown();
    // get_isShown for a widget its panel lists: it joins a panel only while
    // enabled and active and leaves it at its OnDisable, so the engine need
    // not be asked.
    bool get_isShownInPanel() { return shownByAlpha && shownByPanel && inFront && effectiveAlpha > kShownAlpha; }
    bool get_hasGeometry() { return geometry->get_hasPositions(); }
    PivotPoint get_pivotNoShift() { return pivot; }
    void set_pivotNoShift(PivotPoint value);
    PivotPoint get_pivot() { return pivot; }
    void set_pivot(PivotPoint value);
    int32_t get_depth() { return depth; }
    void set_depth(int32_t value);
    int32_t get_pickDepth();
    OrvexEngine::Vector3 get_localMid();
    OrvexEngine::Vector3 get_worldMid();
    OrvexEngine::Vector2 get_legacyScale() { return OrvexEngine::Vector2(1, 1); }
    bool get_hasRectCollider();

    void SetSize(int32_t w, int32_t h);
    OrvexEngine::Bounds ComputeBounds(OrvexEngine::Transform* relativeParent = nullptr);
    static int32_t CompareAcrossPanels(UIElement* a, UIElement* b);
    static int32_t CompareInPanel(UIElement* a, UIElement* b);
    void FitCollider();
    void FlagDrawCallDirty();
    void DetachFromPanel();
    UIPanel* FindOrCreatePanel();
    void MatchPanelLayer();
    void AppendTo(UiKitList<OrvexEngine::Vector3>* positions, UiKitList<OrvexEngine::Vector2>* texCoords,
                  UiKitList<OrvexEngine::Color32>* colours, UiKitList<OrvexEngine::Vector3>* normals,
                  UiKitList<OrvexEngine::Vector4>* tangents)
    {
        geometry->AppendTo(positions, texCoords, colours, normals, tangents);
    }

    // The update cycle, run by the panel's widget pass.
    void RefreshEffectiveAlpha(int32_t frame);
    float ComputeInheritedAlpha(int32_t frame);
    bool SetShown(bool byAlpha, bool byPanel);
    bool RefreshTransform(int32_t frame);
    bool RefreshGeometry(int32_t frame);
    // Their rarer halves, out of line: a changed transform measured against
    // the panel, and a changed or moved widget's geometry.
    void NoticeMove(UIPanel* owner, OrvexEngine::Transform* t, int32_t frame);
    bool RefreshChangedGeometry(float a, int32_t frame);
    bool ProjectMoved(int32_t frame);
    // The engine's reports of moved transforms: a widget in a panel has its
    // transform reported under a tag of its own, so the pass asks the engine
    // only about the widgets whose transforms were reported since.
    void StartTransformReports();
    void StopTransformReports();
    static void TakeTransformReports();
    static void ResetTransformReportsForTests();
    // Tells the panel this widget is to be visited: while no alpha input
    // changes, the pass visits only the widgets told since its last pass.
    // Every write that can end a widget's stillness (changed, moved,
    // reported, the still epoch cleared) goes through these.
    void QueueVisit()
    {
        if (!visitQueued)
            QueueVisitInPanel();
    }
    void FlagChanged()
    {
        changed = true;
        QueueVisit();
    }
    void FlagMoved()
    {
        moved = true;
        QueueVisit();
    }

    void Awake();
    void OnApplicationPause(bool paused);
    void OnDestroy();

    // First, packed beside the rectangle's alpha: a panel's rebuild reads
    // these and the alpha of every widget, and little else of it.
    int32_t depth;
    WidgetGeometry* geometry;
    UIDrawCall* drawCall;

private:
    RenderHook* renderHook;

public:
    bool shownByAlpha;
    bool shownByPanel;
    bool inFront;
    OrvexEngine::Color color;
    PivotPoint pivot;
    int32_t width;
    int32_t height;
    MovedHandler* onMoved;
    FillHandler* afterFill;
    bool fitColliderToSize;
    bool hideWhenOutside;
    AspectLock aspectLock;
    float aspectRatio;
    HitTestHandler* hitTest;
    zelkor::EngineRef<UIPanel> panel;
    bool refillOnChange;
    bool playing;
    OrvexEngine::Vector4 visibleRegion;
    OrvexEngine::Matrix4x4 localToPanel;
    float lastAlpha;
    // Beside one another: the pass reads these four of every still widget.
    bool moved;
    // 0 while the engine does not report this widget's transform (another
    // widget's tag is on it): then the pass asks every frame.
    int32_t transformReportTag;
    // Reported since the pass last asked, or not asked since joining.
    bool transformReported;
    // The alpha input epoch this widget's last visit left it still at (0:
    // to be visited). While the epoch stands and nothing marks it changed,
    // moved or reported, a visit would change nothing and is skipped.
    int64_t stillAtAlphaEpoch;
    // In its panel's list of widgets to visit.
    bool visitQueued;
    // Its place in its panel's widget list, as the panel last numbered it.
    int32_t panelIndex;
    System::Array<OrvexEngine::Vector3>* cornerBuffer;
    int32_t alphaFrame;
    int32_t matrixFrame;
    OrvexEngine::Vector3 lastPanelMin;
    OrvexEngine::Vector3 lastPanelMax;

private:
    void Corners(float& x0, float& y0, float& x1, float& y1);
    void RefreshPanelMatrix(int32_t frame);
    void MoveEdges(float left, float bottom, float right, float top);
    void QueueVisitInPanel();
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::PivotPoint);
ZELKOR_ENUM(Quenmoor::AspectLock);
