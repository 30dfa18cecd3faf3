/*
 * Declares the size override component, which the layout system reads through ILayoutSizeSource
 * and ILayoutOptOut. The getters return the stored fields directly, while changes go through the
 * setters or a notification to SetDirty.
 */
#pragma once
// OrvexEngine.UI.LayoutElement: per-object size overrides for the layout
// system (priority 1; a negative size leaves the others in force).
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/UI/Layout/LayoutSystem.h"

namespace OrvexEngine
{

class LayoutElement : public UIComponentBase, public ILayoutSizeSource, public ILayoutOptOut
{
    ZELKOR_CLASS(LayoutElement, UIComponentBase)

    void Ctor();

    // Both input passes are empty because the sizes are stored settings, with nothing to measure
    // beforehand.
    void ComputeHorizontalInput() override {}
    void ComputeVerticalInput() override {}
    float get_minWidth() override { return m_MinWidth; }
    float get_preferredWidth() override { return m_PreferredWidth; }
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    float get_minHeight() override { return m_MinHeight; }
    float get_preferredHeight() override { return m_PreferredHeight; }
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    int32_t get_layoutPriority() override { return 1; }
    bool get_ignoreLayout() override { return m_IgnoreLayout; }

    virtual void set_ignoreLayout(bool value);
    virtual void set_minWidth(float value);
    virtual void set_minHeight(float value);
    virtual void set_preferredWidth(float value);
    virtual void set_preferredHeight(float value);
    virtual void set_flexibleWidth(float value);
    virtual void set_flexibleHeight(float value);


    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    // Paired with the notification before the change, so a rebuild is requested under the old
    // parent as well as under the new one.
    void OnTransformParentChanged() override { SetDirty(); }
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    // Animated values reach the fields without passing through the setters, so the rebuild is
    // requested here.
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void SetDirty();

private:
    bool m_IgnoreLayout;
    // This and the five sizes below use a negative value for "not set".
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;
};

} // namespace OrvexEngine
