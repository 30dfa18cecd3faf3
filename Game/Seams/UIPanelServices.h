#pragma once
// Stand-in for the kit's panel until panels are built: what the widgets and
// the screens use of it. Its clipping flag, clip region (centre and size in
// its own space), softness, render queue and draw-call count; the parent
// panel; the list of enabled panels; depth, alpha and the widgets-are-static
// flag; the covering panel of a transform (found, never created: creating
// an interface root comes with the interface creation); widgets kept in drawing order; the
// visibility test; and a per-frame pass (LateUpdate) that runs each widget's
// update and refills one draw call per panel with the shown widgets'
// geometry, batched under the first shown widget's material, texture and
// shader. Clipping is soft clipping; the queue is the sequential one.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UiKitList.h"

#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class UIDrawCall;
class UIElement;

class UIPanel final : public UIAnchoredRect
{
    ZELKOR_CLASS(UIPanel, UIAnchoredRect)

    void Ctor();

    bool get_hasClipping() { return clipping; }
    // Soft clipping (3) when clipping, else none (0).
    int32_t get_clippingMode() { return clipping ? 3 : 0; }
    // Centre and half size of the clip region in the draw calls' space.
    OrvexEngine::Vector4 get_drawCallClipRange()
    {
        return OrvexEngine::Vector4(clipCentre.x, clipCentre.y, clipSize.x * 0.5f, clipSize.y * 0.5f);
    }
    OrvexEngine::Vector2 get_clipSoftness() { return clipSoftness; }
    int32_t get_sortingOrder() { return 0; }
    bool get_sequentialQueue() { return true; }
    // The panel above this one, if any; found once, as the kit keeps it.
    UIPanel* get_parentPanel();
    // Panels from this one up whose clipping is on.
    int32_t get_clippingCount();
    bool get_hasCumulativeClipping() { return get_clippingCount() > 0; }
    OrvexEngine::Matrix4x4 get_worldToLocal();
    // False below alpha 0.001; true without clipping; else the point in the
    // clip rectangle, bounds inclusive.
    bool IsVisible(OrvexEngine::Vector3 worldPosition);
    // Any corner of the widget inside.
    bool IsVisible(UIElement* widget);
    static int32_t Compare(UIPanel* a, UIPanel* b);
    static UIPanel* Find(OrvexEngine::Transform* transform);
    static UIPanel* FindOrCreate(OrvexEngine::Transform* transform, bool create, int32_t layer);
    void AddWidget(UIElement* widget);
    void RemoveWidget(UIElement* widget);
    void SortWidgets();
    // The widget pass; LateUpdate runs it, then the fill pass when a widget
    // asked for it.
    void UpdateWidgets(int32_t frame);
    void FillDrawCall();

    float get_alpha() override { return panelAlpha; }
    void set_alpha(float value) override { panelAlpha = value; }
    float ComputeEffectiveAlpha(int32_t frame) override;
    System::Array<OrvexEngine::Vector3>* get_localCornerPoints() override;
    System::Array<OrvexEngine::Vector3>* get_worldCornerPoints() override;
    void ApplyAnchors() override {}
    void PlaceRect(float, float, float, float) override {}
    void OnFirstStart() override {}
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate();

    static UiKitList<UIPanel*>* get_list();
    static void ResetForTests();

    bool clipping;
    OrvexEngine::Vector2 clipCentre;
    OrvexEngine::Vector2 clipSize;
    OrvexEngine::Vector2 clipSoftness;
    int32_t startingRenderQueue;
    int32_t drawCallCount;
    zelkor::EngineRef<UIPanel> parentPanel;
    bool parentPanelKnown;
    int32_t depth;
    float panelAlpha;
    bool widgetsAreStatic;
    bool forceVisible;
    bool resized;
    bool rebuildAll;
    bool sortPending;
    UiKitList<UIElement*>* widgets;
    UIDrawCall* drawCall;
    // Widget passes in which a widget changed.
    int32_t geometryUpdates;
    // Fill passes run.
    int32_t uploads;

private:
    System::Array<OrvexEngine::Vector3>* corners;
    OrvexEngine::Matrix4x4 worldToLocal;
    int32_t matrixFrame;
    int32_t alphaFrame;
};

} // namespace Quenmoor
