#pragma once
// QualitySettingsScreen: the testers' editor of every quality option. It
// edits a copy of the current profile; leaving unchanged closes at once,
// leaving changed asks to apply or discard. Applying makes the copy current
// and reloads the world behind the busy indicator, and the screen closes
// only once the region is back. FillBarValueLabel: a fill bar shown as a
// value between a minimum and a maximum.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class QualityProfile;
class UIFillBar;
class UILabel;
class UIPressButton;
class UIScroller;

class FillBarValueLabel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FillBarValueLabel, OrvexEngine::ZelkorBehaviour)

    static System::String* ChangedMethod() { return ZSTR("OnBarChanged"); }
    static System::String* NumberFormat() { return ZSTR("{0:F2}"); }

    void Ctor();
    // The bar's change list becomes this label's one entry.
    void Configure(float min, float max);
    void OnBarChanged();
    void UpdateLabel(float t);
    float GetValue();
    float Evaluate(float t);
    // v's place between minimum and maximum, 0 to 1.
    float Normalize(float v);

    zelkor::EngineRef<UIFillBar> bar;
    zelkor::EngineRef<UILabel> label;
    float minimum;
    float maximum;
};

class QualitySettingsScreen : public MenuScreenBase
{
    ZELKOR_CLASS(QualitySettingsScreen, MenuScreenBase)

    using ApplyCompleted = System::Delegate<void(bool)>;

    static constexpr float kScaleMinimum = 0.1f;
    static constexpr float kScaleMaximum = 2.0f;
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* ApplyLabel() { return ZSTR("Apply"); }
    static System::String* RevertLabel() { return ZSTR("Reset"); }
    static System::String* BackMethod() { return ZSTR("Leave"); }
    static System::String* ApplyMethod() { return ZSTR("ApplyIfChanged"); }
    static System::String* RevertMethod() { return ZSTR("Revert"); }
    static System::String* ValueLabelName() { return ZSTR("Value"); }
    static System::String* ValueLabelFallbackName() { return ZSTR("Label"); }
    static System::String* LeaveTitle() { return ZSTR("Quality settings"); }
    static System::String* LeaveMessage() { return ZSTR("Apply your changes?"); }
    static System::String* DiscardLabel() { return ZSTR("Discard"); }
    static System::String* BusyTitle() { return ZSTR("Please wait"); }
    static System::String* BusyMessage() { return ZSTR("Applying the quality settings"); }
    // The option buttons' method names, in field order.
    static System::String* CycleMethod(int32_t option);

    void Ctor();
    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;
    void BindControls();
    void Refresh(QualityProfile* settings);

    void CycleAnisotropicFiltering();
    void CycleTextureLimit();
    void CycleTextureFilter();
    void CycleBlendWeights();
    void CycleRunnerDetail();
    void CycleEffectDetail();
    void CycleTrackDetail();
    void CycleWorldDetail();
    void CycleExtraDetail();

    void OnToggleBarChanged();
    void OnScaleBarChanged();
    void OnFractionBarChanged();
    void Revert();
    // The editor's own leave beside the screen's Leave(hide).
    using MenuScreenBase::Leave;
    void Leave();
    // The back key leaves as the back button does: unchanged at once,
    // changed through the apply-or-discard question.
    void OnBack() override { Leave(); }
    void DiscardAndClose();
    void ApplyAndClose();
    void CloseAfterApply(bool done);
    void ApplyIfChanged();
    void ReloadWorld();
    // The region manager's loaded event (neither value is read).
    void OnRegionReloaded(bool success, int32_t status);
    static void SetOptionText(UIPressButton* button, System::String* text);

    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<UIPressButton> anisotropicButton;
    zelkor::EngineRef<UIPressButton> textureLimitButton;
    zelkor::EngineRef<UIPressButton> textureFilterButton;
    zelkor::EngineRef<UIFillBar> pixelLightBar;
    zelkor::EngineRef<UIPressButton> blendWeightsButton;
    zelkor::EngineRef<UIFillBar> lodBiasBar;
    zelkor::EngineRef<FillBarValueLabel> lodBiasLabel;
    zelkor::EngineRef<UIPressButton> runnerDetailButton;
    zelkor::EngineRef<UIPressButton> effectDetailButton;
    zelkor::EngineRef<UIPressButton> trackDetailButton;
    zelkor::EngineRef<UIPressButton> worldDetailButton;
    zelkor::EngineRef<UIFillBar> effectAmountBar;
    zelkor::EngineRef<UIPressButton> extraDetailButton;
    bool refreshing;
    QualityProfile* editedSettings;
    ApplyCompleted* applyCompleted;

private:
    UIPressButton* OptionButton(int32_t option);
    void AddBarHandler(UIFillBar* bar, System::Delegate<void()>* handler);
    void Cycle(int32_t option);
};

} // namespace Quenmoor
