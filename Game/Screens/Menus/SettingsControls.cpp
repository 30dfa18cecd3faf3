/*
 * Connects three fill bars to the saved volumes and the score service. A volume slider's Start
 * puts the clamped saved value on its bar and registers OnChanged, after which each change goes
 * from the bar to the session controller. The switch shows the requested state as soon as the bar
 * is released and then calls the service, whose events set the display again and end their own
 * subscription.
 */
#include "Game/Screens/Menus/SettingsControls.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MusicVolumeSlider, "", "MusicVolumeSlider", "Game")
{
    using Quenmoor::MusicVolumeSlider;
    ZELKOR_FIELD(bar, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnChanged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EffectsVolumeSlider, "", "EffectsVolumeSlider", "Game")
{
    using Quenmoor::EffectsVolumeSlider;
    ZELKOR_FIELD(bar, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnChanged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SocialScoreToggle, "", "SocialScoreToggle", "Game")
{
    using Quenmoor::SocialScoreToggle;
    ZELKOR_FIELD(bar, Public);
    ZELKOR_FIELD(stateSprite, Public);
    ZELKOR_FIELD(state, Private);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnToggled);
    ZELKOR_METHOD(DetachCallback);
    ZELKOR_METHOD(OnAuthenticated);
    ZELKOR_METHOD(OnSignedOut);
    ZELKOR_METHOD(ShowOn);
    ZELKOR_METHOD(ShowOff);
}

namespace Quenmoor
{

using System::String;

// The first test is negated on purpose: every comparison with NaN is false, so NaN ends as 0 like
// any negative value. Thus -0.3 and NaN give 0, 0.4 stays 0.4, and 7 gives 1.
float ClampSavedVolume(float volume)
{
    // A save edited or written by an older build may hold any float.
    if (!(volume > 0.0f))
        return 0.0f;
    return volume < 1.0f ? volume : 1.0f;
}

namespace
{

// The change list gets one entry calling method on target; then the bar
// shows the saved value.
void BindSlider(UIFillBar* bar, OrvexEngine::ZelkorBehaviour* target, String* method, float saved)
{
    if (!bar)
        return;
    // Cleared before adding, so running Start again does not leave two entries that both call the
    // handler.
    bar->onValueChanged->Clear();
    // Added before the value is set, so if setting it raises a change, the handler already
    // receives it. The method is found by name and must stay registered.
    EventDelegate::Add(bar->onValueChanged, zelkor::New<EventDelegate>(target, method));
    bar->set_value(ClampSavedVolume(saved));
}

} // namespace

void MusicVolumeSlider::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void MusicVolumeSlider::Start()
{
    // The save data is read before BindSlider tests the bar, so missing save data raises the
    // null-reference error even for a slider without a bar.
    BindSlider(bar.Get(), this, ChangedMethod(), zelkor::NotNull(GameDataManager::GetSaveData())->musicVolume);
}

void MusicVolumeSlider::OnChanged()
{
    // Without a session the change is dropped; the slider itself writes nothing to the save data.
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->SetMusicVolume(zelkor::NotNull(bar.Get())->get_value());
}

void EffectsVolumeSlider::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void EffectsVolumeSlider::Start()
{
    BindSlider(bar.Get(), this, ChangedMethod(), zelkor::NotNull(GameDataManager::GetSaveData())->effectsVolume);
}

void EffectsVolumeSlider::OnChanged()
{
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->SetEffectsVolume(zelkor::NotNull(bar.Get())->get_value());
}

void SocialScoreToggle::Ctor()
{
    ZelkorBehaviour::Ctor();
    state = false;
}

void SocialScoreToggle::Start()
{
    zelkor::NotNull(bar.Get())->onReleased = UIFillBar::ReleasedCallback::Bind<&SocialScoreToggle::OnToggled>(this);
    // Subscribed even when already signed in, so a sign-in that finishes later also turns the
    // switch on.
    Dravik::SocialScoreService::AuthenticatedEvent +=
        System::Delegate<void(String*)>::Bind<&SocialScoreToggle::OnAuthenticated>(this);
    if (Dravik::SocialScoreService::IsAuthenticated())
        ShowOn();
    else
        ShowOff();
}

void SocialScoreToggle::OnToggled()
{
    // Exactly half way counts as off.
    if (zelkor::NotNull(bar.Get())->get_value() > 0.5f)
    {
        // The bar snaps to an end before the service answers: a release at 0.7 moves it to 1, one
        // at 0.5 to 0.
        ShowOn();
        // Subscribed before the call, so an answer raised during Authenticate itself is still
        // received. The sign-out branch keeps the same order.
        Dravik::SocialScoreService::AuthenticatedEvent +=
            System::Delegate<void(String*)>::Bind<&SocialScoreToggle::OnAuthenticated>(this);
        Dravik::SocialScoreService::Authenticate(false);
    }
    else
    {
        ShowOff();
        Dravik::SocialScoreService::SignedOutEvent +=
            System::Delegate<void()>::Bind<&SocialScoreToggle::OnSignedOut>(this);
        Dravik::SocialScoreService::SignOut();
    }
}

void SocialScoreToggle::DetachCallback()
{
    // From here on a release no longer reaches OnToggled. The service events are separate and
    // still reach their handlers.
    zelkor::NotNull(bar.Get())->onReleased = nullptr;
}

void SocialScoreToggle::OnAuthenticated(String*)
{
    ShowOn();
    // Removal uses a newly bound delegate, so it relies on delegates being matched by target and
    // method rather than by object identity.
    Dravik::SocialScoreService::AuthenticatedEvent -=
        System::Delegate<void(String*)>::Bind<&SocialScoreToggle::OnAuthenticated>(this);
}

void SocialScoreToggle::OnSignedOut()
{
    ShowOff();
    Dravik::SocialScoreService::SignedOutEvent -= System::Delegate<void()>::Bind<&SocialScoreToggle::OnSignedOut>(this);
}

void SocialScoreToggle::ShowOn()
{
    // The bar, the flag and the sprite change together here and in ShowOff, so the three agree
    // after either call.
    zelkor::NotNull(bar.Get())->set_value(1.0f);
    state = true;
    zelkor::NotNull(stateSprite.Get())->set_spriteName(SettingsSwitchSprites::On());
}

void SocialScoreToggle::ShowOff()
{
    zelkor::NotNull(bar.Get())->set_value(0.0f);
    state = false;
    zelkor::NotNull(stateSprite.Get())->set_spriteName(SettingsSwitchSprites::Off());
}

} // namespace Quenmoor
