/*
 * Links the options menu to the volume sliders, the tutorial switch, the help page and the main
 * menu. Each Enter starts the controls again, so they read their saved state afresh, and then
 * launches a coroutine that fits the list one step later. TutorialToggle keeps its own bar, sprite
 * and state in step, and passes a change on to the game runner only while a session controller
 * exists. Leaving by Back marks the session dirty and detaches the switch before the screen
 * closes.
 */
#include "Game/Screens/Settings/SettingsScreen.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Platform/ServiceHook.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialToggle, "", "TutorialToggle", "Game")
{
    using Quenmoor::TutorialToggle;
    ZELKOR_FIELD(bar, Public);
    ZELKOR_FIELD(stateSprite, Public);
    ZELKOR_FIELD(state, Private);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnToggled);
    ZELKOR_METHOD(DetachCallback);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SettingsScreen, "", "SettingsScreen", "Game")
{
    using Quenmoor::SettingsScreen;
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(musicSliderObject, Public);
    ZELKOR_FIELD(musicSlider, Private).NotSerialized();
    ZELKOR_FIELD(effectsSliderObject, Public);
    ZELKOR_FIELD(effectsSlider, Private).NotSerialized();
    ZELKOR_FIELD(spareObject, Public);
    ZELKOR_FIELD(tutorialToggle, Public);
    ZELKOR_FIELD(hiddenComponent, Public);
    ZELKOR_FIELD(hiddenObject, Public);
    ZELKOR_FIELD(serviceIcon, Public);
    ZELKOR_METHOD(RefreshControls);
    ZELKOR_METHOD(OnBackButton);
    ZELKOR_METHOD(OnHomeButton);
    ZELKOR_METHOD(OnServiceButton);
}

namespace Quenmoor
{

void TutorialToggle::Ctor()
{
    ZelkorBehaviour::Ctor();
    state = false;
}

// RefreshControls calls this at each showing, so it must be repeatable. The callback is assigned
// rather than combined: it never stacks, it replaces any other listener, and it comes back after
// DetachCallback removed it.
void TutorialToggle::Start()
{
    zelkor::NotNull(bar.Get())->onReleased = UIFillBar::ReleasedCallback::Bind<&TutorialToggle::OnToggled>(this);
    state = QMGameRunner::IsTutorialEnabled();
    bar->set_value(state ? 1.0f : 0.0f);
    ShowState();
}

void TutorialToggle::OnToggled()
{
    // Exactly half way counts as off.
    state = zelkor::NotNull(bar.Get())->get_value() > 0.5f;
    ShowState();
    // Without a session only the switch's look changes; the flag is not stored and no run is
    // reset.
    if (!GameRegistry::sessionController)
        return;
    QMGameRunner::SetTutorialEnabled(state);
    // The run restarts so that it begins under the new tutorial setting.
    if (QMGameRunner* game = QMGameRunner::Current().Get())
        game->ResetRun();
}

void TutorialToggle::DetachCallback()
{
    zelkor::NotNull(bar.Get())->onReleased = nullptr;
}

void TutorialToggle::ShowState()
{
    zelkor::NotNull(stateSprite.Get())
        ->set_spriteName(state ? SettingsSwitchSprites::On() : SettingsSwitchSprites::Off());
}

void SettingsScreen::Ctor()
{
    MenuScreenBase::Ctor();
}

void SettingsScreen::Build()
{
    // Set before the base Build so that the flag holds while the base builds the screen.
    offerModeChoice = false;
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), BackMethod(), kContentText);
    SetupButton(playButton.Get(), ServiceLabel(), ServiceMethod(), kContentText);
    SetupButton(headerButton2.Get(), HomeLabel(), HomeMethod(), kContentText);
    if (serviceIcon)
        serviceIcon->set_spriteName(Dravik::SocialScoreService::GetServiceIconSpriteName());
}

void SettingsScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    RefreshControls();
    StartCoroutine(FitScrollView(this));
}

void SettingsScreen::RefreshControls()
{
    // These two objects are switched off at each showing, so anything that turned them on in
    // between does not last.
    if (hiddenComponent)
        UITools::SetActive(hiddenComponent->get_gameObject(), false);
    UITools::SetActive(hiddenObject.Get(), false);
    // The sliders are looked up again each time and their Start is called directly, because the
    // engine's own Start runs once, while the volumes must be read at every showing. Both slider
    // objects and the toggle are required.
    musicSlider = zelkor::NotNull(musicSliderObject.Get())->GetComponent<MusicVolumeSlider>();
    zelkor::NotNull(musicSlider.Get())->Start();
    effectsSlider = zelkor::NotNull(effectsSliderObject.Get())->GetComponent<EffectsVolumeSlider>();
    zelkor::NotNull(effectsSlider.Get())->Start();
    zelkor::NotNull(tutorialToggle.Get())->Start();
}

void SettingsScreen::OnBackButton()
{
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
    // The switch hears nothing once the screen is left.
    if (tutorialToggle)
        tutorialToggle->DetachCallback();
    zelkor::NotNull(GameRegistry::uiManager.Get())->CloseTopScreen(nullptr);
}

void SettingsScreen::OnHomeButton()
{
    zelkor::NotNull(GameRegistry::uiManager.Get())->OpenScreen(MainScreenName(), nullptr);
}

void SettingsScreen::OnServiceButton()
{
    Dravik::DravikLog::LogInfo(LogTag(), ServiceLogText());
    Dravik::ServiceHook::Notify(ServicePage(), false);
}

void SettingsScreen::FitScrollViewNow()
{
    UIScroller* scroller = scrollView.Get();
    if (!scroller)
        return;
    // The scroller's own panel is preferred; the one on its game object stands in when none is
    // set.
    UIPanel* panel = scroller->ownerPanel ? scroller->ownerPanel.Get()
                                          : zelkor::NotNull(scroller->get_gameObject())->GetComponent<UIPanel>();
    const float viewHeight = zelkor::NotNull(panel)->ViewSize().y;
    // Extents are half sizes, hence the doubling. Extents of 400 give a content height of 800: in
    // a view of 600 the list starts at the top, in a view of 800 or more it is centred.
    const float contentHeight = 2.0f * scroller->get_contentBounds().get_extents().y;
    scroller->contentAnchor = viewHeight < contentHeight ? PivotPoint::Top : PivotPoint::Center;
    scroller->ResetPosition();
}

System::Collections::IEnumerator* SettingsScreen::FitScrollView(SettingsScreen* screen)
{
    // The content's bounds are right only once the list laid out.
    co_yield nullptr;
    // The screen may have been destroyed during the wait, so the engine's own liveness test is
    // made before it is touched.
    if (OrvexEngine::Object::op_Implicit(screen))
        screen->FitScrollViewNow();
}

} // namespace Quenmoor
