#pragma once
// OrvexEngine.UI fitters: ContentSizeFitter sizes its rect to the size the
// layout system reports for it, in the rebuild's apply passes;
// AspectRatioFitter keeps its rect at a width-to-height ratio whenever it is
// dirtied or its rect changes.
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include <cstdint>

namespace OrvexEngine
{

class ContentSizeFitter : public UIComponentBase, public ILayoutSelfDriver
{
    ZELKOR_CLASS(ContentSizeFitter, UIComponentBase)

    enum class FitMode : int32_t
    {
        Unconstrained = 0,
        MinSize = 1,
        PreferredSize = 2,
    };

    void Ctor();

    FitMode get_horizontalFit() { return m_HorizontalFit; }
    void set_horizontalFit(FitMode value);
    FitMode get_verticalFit() { return m_VerticalFit; }
    void set_verticalFit(FitMode value);

    void ApplyHorizontalLayout() override;
    void ApplyVerticalLayout() override { FitAxis(1); }
    void SetDirty();

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    FitMode m_HorizontalFit;
    FitMode m_VerticalFit;

private:
    RectTransform* RectOf();
    void FitAxis(int32_t axis);

    zelkor::EngineRef<RectTransform> m_Rect;
    DrivenPropertyTracker m_Tracker;
};

class AspectRatioFitter : public UIComponentBase, public ILayoutSelfDriver, public ISerializationCallbackReceiver
{
    ZELKOR_CLASS(AspectRatioFitter, UIComponentBase)

    enum class AspectMode : int32_t
    {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    void Ctor();

    AspectMode get_aspectMode() { return m_AspectMode; }
    void set_aspectMode(AspectMode value);
    float get_aspectRatio() { return m_AspectRatio; }
    void set_aspectRatio(float value);

    void ApplyHorizontalLayout() override {}
    void ApplyVerticalLayout() override {}
    void SetDirty();
    void UpdateRect();

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { UpdateRect(); }

    // A ratio of 0 or less (or not a number) would divide by nothing.
    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;

protected:
    AspectMode m_AspectMode;
    float m_AspectRatio;

private:
    RectTransform* RectOf();

    zelkor::EngineRef<RectTransform> m_Rect;
    DrivenPropertyTracker m_Tracker;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::ContentSizeFitter::FitMode);
ZELKOR_ENUM(OrvexEngine::AspectRatioFitter::AspectMode);
