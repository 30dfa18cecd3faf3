/*
 * Shows the quality options as cycling buttons and fill bars and writes each change into
 * editedSettings, a private copy of the current device profile. Each change goes the same way: a
 * handler alters the copy, then Refresh writes the whole copy back to the controls, so they show
 * what is stored. An option is known by an index from 0 to 8, which links its button, method name,
 * value text and Cycle case. Applying hands the copy to DeviceSettings and starts a world reload;
 * the reload's callback hides the busy indicator and runs applyCompleted, through which the screen
 * can close itself.
 */
#include "Game/Screens/Settings/QualitySettingsScreen.h"

#include "Game/Data/Commands/ConfigScriptCommand.h"
#include "Game/Flow/ControllerPartsReset.h"
#include "Game/Screens/Manager/BusyIndicator.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Settings/WorldReload.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

// OnBarChanged is also named as a string in ChangedMethod, which Configure passes to the event
// delegate, so a rename has to be made in both places.
ZELKOR_REGISTER_CLASS(Quenmoor::FillBarValueLabel, "", "FillBarValueLabel", "Game")
{
    using Quenmoor::FillBarValueLabel;
    ZELKOR_FIELD(bar, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(minimum, Public);
    ZELKOR_FIELD(maximum, Public);
    ZELKOR_METHOD(Configure);
    ZELKOR_METHOD(OnBarChanged);
    ZELKOR_METHOD(UpdateLabel);
    ZELKOR_METHOD(GetValue);
}

ZELKOR_REGISTER_CLASS(Quenmoor::QualitySettingsScreen, "", "QualitySettingsScreen", "Game")
{
    using Quenmoor::QualitySettingsScreen;
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(anisotropicButton, Public);
    ZELKOR_FIELD(textureLimitButton, Public);
    ZELKOR_FIELD(textureFilterButton, Public);
    ZELKOR_FIELD(pixelLightBar, Public);
    ZELKOR_FIELD(blendWeightsButton, Public);
    ZELKOR_FIELD(lodBiasBar, Public);
    ZELKOR_FIELD(lodBiasLabel, Public);
    ZELKOR_FIELD(runnerDetailButton, Public);
    ZELKOR_FIELD(effectDetailButton, Public);
    ZELKOR_FIELD(trackDetailButton, Public);
    ZELKOR_FIELD(worldDetailButton, Public);
    ZELKOR_FIELD(effectAmountBar, Public);
    ZELKOR_FIELD(extraDetailButton, Public);
    // These three hold the state of one editing session. Ctor clears them and Open fills
    // editedSettings, so they are kept out of the serialized data.
    ZELKOR_FIELD(refreshing, Private).NotSerialized();
    ZELKOR_FIELD(editedSettings, Private).NotSerialized();
    ZELKOR_FIELD(applyCompleted, Private).NotSerialized();
    ZELKOR_METHOD(CycleAnisotropicFiltering);
    ZELKOR_METHOD(CycleTextureLimit);
    ZELKOR_METHOD(CycleTextureFilter);
    ZELKOR_METHOD(CycleBlendWeights);
    ZELKOR_METHOD(CycleRunnerDetail);
    ZELKOR_METHOD(CycleEffectDetail);
    ZELKOR_METHOD(CycleTrackDetail);
    ZELKOR_METHOD(CycleWorldDetail);
    ZELKOR_METHOD(CycleExtraDetail);
    ZELKOR_METHOD(OnToggleBarChanged);
    ZELKOR_METHOD(OnScaleBarChanged);
    ZELKOR_METHOD(OnFractionBarChanged);
    ZELKOR_METHOD(Revert);
    // The signature is spelled out because the class also brings in the base's Leave overloads, so
    // the name alone would not pick one method.
    ZELKOR_METHOD_OVERLOAD(Leave, void());
    ZELKOR_METHOD(DiscardAndClose);
    ZELKOR_METHOD(ApplyAndClose);
    ZELKOR_METHOD(ApplyIfChanged);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using System::String;

namespace
{

// Sizes the three parallel tables in CycleMethod, OptionButton and Refresh. A new option needs an
// entry at the same index in each of them and a case in Cycle.
constexpr int32_t kOptionCount = 9;

template <class E> String* NameOf(E value)
{
    return ConfigScriptCommand::EnumName(value);
}

// The preset step functions work on plain integers, so the enum is cast on the way in and out. The
// step function alone decides the order and where it wraps.
template <class E> E Next(E value, int32_t (*step)(int32_t))
{
    return static_cast<E>(step(static_cast<int32_t>(value)));
}

} // namespace

// With the range 0 to 1, Evaluate gives back the bar's own position until Configure sets another
// range.
void FillBarValueLabel::Ctor()
{
    ZelkorBehaviour::Ctor();
    minimum = 0.0f;
    maximum = 1.0f;
}

// Clearing the list first keeps repeated calls from stacking entries, since the screen configures
// the label at each Enter. It also drops listeners that others put on this bar's change list. The
// label's text is not written here but by OnBarChanged.
void FillBarValueLabel::Configure(float min, float max)
{
    minimum = min;
    maximum = max;
    UIFillBar* target = zelkor::NotNull(bar.Get());
    target->onValueChanged->Clear();
    EventDelegate::Add(target->onValueChanged, zelkor::New<EventDelegate>(this, ChangedMethod()));
}

void FillBarValueLabel::OnBarChanged()
{
    UpdateLabel(zelkor::NotNull(bar.Get())->get_value());
}

void FillBarValueLabel::UpdateLabel(float t)
{
    zelkor::NotNull(label.Get())->set_text(String::Format(NumberFormat(), Evaluate(t)));
}

// Without a bar the result is 0, which may lie outside the configured range.
float FillBarValueLabel::GetValue()
{
    return bar ? Evaluate(bar->get_value()) : 0.0f;
}

float FillBarValueLabel::Evaluate(float t)
{
    return Mathf::Lerp(minimum, maximum, t);
}

// The inverse of Evaluate: in the range 0.1 to 2.0 the value 1.05 gives (1.05 - 0.1) / 1.9 = 0.5.
// Refresh uses it to place the bar for a stored value.
float FillBarValueLabel::Normalize(float v)
{
    return Mathf::InverseLerp(minimum, maximum, v);
}

// The names must match the methods registered above, letter for letter, because the buttons are
// bound by name. The index is not checked, so it must be 0 to 8.
String* QualitySettingsScreen::CycleMethod(int32_t option)
{
    static const char* const kNames[kOptionCount] = {
        "CycleAnisotropicFiltering", "CycleTextureLimit", "CycleTextureFilter",
        "CycleBlendWeights",         "CycleRunnerDetail", "CycleEffectDetail",
        "CycleTrackDetail",          "CycleWorldDetail",  "CycleExtraDetail"};
    return String::New(kNames[option]);
}

void QualitySettingsScreen::Ctor()
{
    MenuScreenBase::Ctor();
    refreshing = false;
    editedSettings = nullptr;
    applyCompleted = nullptr;
}

void QualitySettingsScreen::Build()
{
    // Set ahead of the base Build so that the flag already holds while the base builds the screen.
    offerModeChoice = false;
    MenuScreenBase::Build();
    // The base screen's three buttons are reused as Back, Apply and Reset. Each is given its
    // method by name.
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(playButton.Get(), ApplyLabel(), ApplyMethod(), kContentText);
    SetupButton(headerButton2.Get(), RevertLabel(), RevertMethod(), kContentText);
}

void QualitySettingsScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    BindControls();
    if (scrollView)
        scrollView->ResetPosition();
}

// The table holds addresses of the reference fields, so only the chosen one is resolved. The
// result is null for a button that was not assigned, and callers check for that. The order is that
// of the option indices, not of the fields, where the bars stand in between.
UIPressButton* QualitySettingsScreen::OptionButton(int32_t option)
{
    zelkor::EngineRef<UIPressButton>* buttons[kOptionCount] = {
        &anisotropicButton,  &textureLimitButton, &textureFilterButton, &blendWeightsButton, &runnerDetailButton,
        &effectDetailButton, &trackDetailButton,  &worldDetailButton,   &extraDetailButton};
    return buttons[option]->Get();
}

void QualitySettingsScreen::AddBarHandler(UIFillBar* bar, System::Delegate<void()>* handler)
{
    if (!bar)
        return;
    // Showing again must not hear a bar twice.
    bar->onReleased = System::Delegate<void()>::Remove(bar->onReleased, handler);
    bar->onReleased = System::Delegate<void()>::Combine(bar->onReleased, handler);
}

void QualitySettingsScreen::BindControls()
{
    // Runs at each Enter. Buttons missing from the layout are skipped, so a screen with fewer
    // controls still works.
    for (int32_t option = 0; option < kOptionCount; ++option)
        if (UIPressButton* button = OptionButton(option))
            BindButtonMethod(button, CycleMethod(option), nullptr);
    AddBarHandler(pixelLightBar.Get(),
                  System::Delegate<void()>::Bind<&QualitySettingsScreen::OnToggleBarChanged>(this));
    AddBarHandler(lodBiasBar.Get(), System::Delegate<void()>::Bind<&QualitySettingsScreen::OnScaleBarChanged>(this));
    AddBarHandler(effectAmountBar.Get(),
                  System::Delegate<void()>::Bind<&QualitySettingsScreen::OnFractionBarChanged>(this));
    // The label found on the bar itself replaces any assigned one. It gets its range here because
    // both Refresh and OnScaleBarChanged convert through it.
    if (lodBiasBar)
        lodBiasLabel = lodBiasBar->GetComponent<FillBarValueLabel>();
    if (lodBiasLabel)
        lodBiasLabel->Configure(kScaleMinimum, kScaleMaximum);
}

void QualitySettingsScreen::Open(Dravik::JsonObject* context)
{
    MenuScreenBase::Open(context);
    UpdateCurrencies();
    // Edits go to a copy, so the current profile stays as it was until an apply, and Leave can
    // compare the two.
    editedSettings = DeviceSettings::GetCurrentCopy();
    Refresh(editedSettings);
}

void QualitySettingsScreen::Refresh(QualityProfile* settings)
{
    // While this is set the bar handlers return at once. Without it, a bar that reported the
    // values written below would store them back into the profile and call Refresh again.
    refreshing = true;
    QualityProfile* s = zelkor::NotNull(settings);
    // The texts are the enum names, in the order of OptionButton, because the loop below pairs the
    // two by index.
    String* names[kOptionCount] = {
        NameOf(s->anisotropicFiltering), NameOf(s->masterTextureLimit), NameOf(s->textureFilterMode),
        NameOf(s->blendWeights),         NameOf(s->runnerDetailMode),   NameOf(s->effectDetail),
        NameOf(s->trackDetail),          NameOf(s->worldDetailLevel),   NameOf(s->extraDetail)};
    for (int32_t option = 0; option < kOptionCount; ++option)
        SetOptionText(OptionButton(option), names[option]);
    if (pixelLightBar)
        pixelLightBar->set_value(static_cast<float>(s->pixelLightCount));
    // The bar works in positions while the profile holds the real bias, so the value is normalized
    // when the label is there to supply the range.
    if (lodBiasBar)
        lodBiasBar->set_value(lodBiasLabel ? lodBiasLabel->Normalize(s->lodBias) : s->lodBias);
    if (effectAmountBar)
        effectAmountBar->set_value(s->effectAmount);
    refreshing = false;
}

// Moves one option to its next value in the edited copy only; nothing reaches the device here.
// Open must have set editedSettings first, because the null check does not let a missing copy
// pass.
void QualitySettingsScreen::Cycle(int32_t option)
{
    QualityProfile* s = zelkor::NotNull(editedSettings);
    switch (option)
    {
    case 0:
        s->anisotropicFiltering = Next(s->anisotropicFiltering, &QualityPresets::NextAnisotropicFiltering);
        break;
    case 1:
        s->masterTextureLimit = Next(s->masterTextureLimit, &QualityPresets::NextMasterTextureLimit);
        break;
    case 2:
        s->textureFilterMode = Next(s->textureFilterMode, &QualityPresets::NextTextureFilterMode);
        break;
    case 3:
        s->blendWeights = Next(s->blendWeights, &QualityPresets::NextBlendWeights);
        break;
    case 4:
        s->runnerDetailMode = Next(s->runnerDetailMode, &QualityPresets::NextRunnerDetailMode);
        break;
    case 5:
        s->effectDetail = Next(s->effectDetail, &QualityPresets::NextSwitch);
        break;
    case 6:
        s->trackDetail = Next(s->trackDetail, &QualityPresets::NextSwitch);
        break;
    case 7:
        s->worldDetailLevel = Next(s->worldDetailLevel, &QualityPresets::NextWorldDetailLevel);
        break;
    // Option 8 ends up here, as would any number without a case of its own.
    default:
        s->extraDetail = Next(s->extraDetail, &QualityPresets::NextSwitch);
        break;
    }
    Refresh(s);
}

void QualitySettingsScreen::CycleAnisotropicFiltering()
{
    Cycle(0);
}
void QualitySettingsScreen::CycleTextureLimit()
{
    Cycle(1);
}
void QualitySettingsScreen::CycleTextureFilter()
{
    Cycle(2);
}
void QualitySettingsScreen::CycleBlendWeights()
{
    Cycle(3);
}
void QualitySettingsScreen::CycleRunnerDetail()
{
    Cycle(4);
}
void QualitySettingsScreen::CycleEffectDetail()
{
    Cycle(5);
}
void QualitySettingsScreen::CycleTrackDetail()
{
    Cycle(6);
}
void QualitySettingsScreen::CycleWorldDetail()
{
    Cycle(7);
}
void QualitySettingsScreen::CycleExtraDetail()
{
    Cycle(8);
}

// The count can only follow the bar's position cut to a whole number. A release at 0.6 stores 0,
// and Refresh then moves the bar back to 0.
void QualitySettingsScreen::OnToggleBarChanged()
{
    if (refreshing)
        return;
    // Truncated: only a bar all the way over is on.
    zelkor::NotNull(editedSettings)->pixelLightCount =
        static_cast<int32_t>(zelkor::NotNull(pixelLightBar.Get())->get_value());
    Refresh(editedSettings);
}

// Reads the converted value from the label rather than the bar's position: a bar at its far right
// end stores 2.0, not 1.0.
void QualitySettingsScreen::OnScaleBarChanged()
{
    if (refreshing)
        return;
    zelkor::NotNull(editedSettings)->lodBias = zelkor::NotNull(lodBiasLabel.Get())->GetValue();
    Refresh(editedSettings);
}

void QualitySettingsScreen::OnFractionBarChanged()
{
    if (refreshing)
        return;
    zelkor::NotNull(editedSettings)->effectAmount = zelkor::NotNull(effectAmountBar.Get())->get_value();
    Refresh(editedSettings);
}

// Goes back to the profile now in force, not to a preset. The old copy is dropped with every edit
// made in it.
void QualitySettingsScreen::Revert()
{
    editedSettings = DeviceSettings::GetCurrentCopy();
    Refresh(editedSettings);
}

// The comparison is by content, so an option cycled all the way round to its first value counts as
// unchanged and closes without a question.
void QualitySettingsScreen::Leave()
{
    GameUIManager* ui = zelkor::NotNull(GameUIManager::Current().Get());
    if (DeviceSettings::GetCurrent()->Equals(editedSettings))
    {
        ui->CloseTopScreen(nullptr);
        return;
    }
    ui->ShowChoicePopup(LeaveTitle(), LeaveMessage(), DiscardLabel(),
                        GameUIManager::Callback::Bind<&QualitySettingsScreen::DiscardAndClose>(this), ApplyLabel(),
                        GameUIManager::Callback::Bind<&QualitySettingsScreen::ApplyAndClose>(this), true);
}

void QualitySettingsScreen::DiscardAndClose()
{
    zelkor::NotNull(GameRegistry::uiManager.Get())->CloseTopScreen(nullptr);
}

void QualitySettingsScreen::ApplyAndClose()
{
    DeviceSettings::ApplyQuality(editedSettings);
    // Added before the reload starts, because OnRegionReloaded is what invokes it. The screen
    // therefore stays open under the busy indicator until the region has loaded.
    applyCompleted =
        ApplyCompleted::Combine(applyCompleted, ApplyCompleted::Bind<&QualitySettingsScreen::CloseAfterApply>(this));
    ReloadWorld();
}

void QualitySettingsScreen::CloseAfterApply(bool)
{
    // Takes itself off the list first, so a later apply on the same screen object adds one entry
    // and closes one screen, not two.
    applyCompleted =
        ApplyCompleted::Remove(applyCompleted, ApplyCompleted::Bind<&QualitySettingsScreen::CloseAfterApply>(this));
    zelkor::NotNull(GameRegistry::uiManager.Get())->CloseTopScreen(nullptr);
}

// The Apply button's path. Nothing is added to applyCompleted here, so the reload ends with the
// editor still open. An unchanged profile skips the costly reload.
void QualitySettingsScreen::ApplyIfChanged()
{
    if (DeviceSettings::GetCurrent()->Equals(editedSettings))
        return;
    DeviceSettings::ApplyQuality(editedSettings);
    ReloadWorld();
}

// The indicator goes up before any work starts, and only OnRegionReloaded takes it down, so the
// loaded event must arrive for the screen to be usable again.
void QualitySettingsScreen::ReloadWorld()
{
    BusyIndicator::Show(BusyTitle(), BusyMessage(), true, false);
    ControllerPartsReset::Run();
    WorldReload::Start(RegionManager::LoadedHandler::Bind<&QualitySettingsScreen::OnRegionReloaded>(this));
}

void QualitySettingsScreen::OnRegionReloaded(bool, int32_t)
{
    BusyIndicator::Hide(true);
    // A newly bound delegate is passed, so removal depends on matching by target and method, not
    // by pointer. Left in place, the listener would answer later region loads that this screen did
    // not start.
    WorldReload::StopListening(RegionManager::LoadedHandler::Bind<&QualitySettingsScreen::OnRegionReloaded>(this));
    if (applyCompleted)
        applyCompleted->Invoke(true);
}

// A child named "Value" wins over one named "Label", so a button that has both keeps its caption
// and only the value text changes. A button with neither is left alone.
void QualitySettingsScreen::SetOptionText(UIPressButton* button, String* text)
{
    if (!button)
        return;
    OrvexEngine::Transform* root = button->get_transform();
    OrvexEngine::Transform* child = root->Find(ValueLabelName());
    if (!child)
        child = root->Find(ValueLabelFallbackName());
    if (UILabel* label = child ? child->GetComponent<UILabel>() : nullptr)
        label->set_text(text);
}

} // namespace Quenmoor
