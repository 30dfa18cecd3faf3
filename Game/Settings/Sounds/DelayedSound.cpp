/*
 * Counts frame time towards a delay, then plays one sound through the game's sound manager. Init
 * sets the sound and delay, zeroes the count and enables the component; Update adds time each
 * frame and disables the component once the delay has passed, so another Init is needed for a full
 * new wait. The three other components here only fill in default values.
 */
#include "Game/Settings/Sounds/DelayedSound.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DelayedSound, "", "DelayedSound", "Game")
{
    using Quenmoor::DelayedSound;
    ZELKOR_FIELD(soundId, Public);
    ZELKOR_FIELD(delay, Public);
    ZELKOR_FIELD(elapsed, Public);
    ZELKOR_FIELD(useUnscaledTime, Public);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Update);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectListComponent, "", "ObjectListComponent", "Game")
{
    using Quenmoor::ObjectListComponent;
    ZELKOR_FIELD(owner, Public);
    ZELKOR_FIELD(objects, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TextListSettings, "", "TextListSettings", "Game")
{
    using Quenmoor::TextListSettings;
    ZELKOR_FIELD(textA, Public);
    ZELKOR_FIELD(textB, Public);
    ZELKOR_FIELD(texts, Public);
    ZELKOR_FIELD(valueA, Public);
    ZELKOR_FIELD(valueB, Public);
    ZELKOR_FIELD(valueC, Public);
    ZELKOR_FIELD(valueD, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackSettingsBase, "", "TrackSettingsBase", "Game")
{
    using Quenmoor::TrackSettingsBase;
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(settingA, Public);
    ZELKOR_FIELD(settingB, Public);
    ZELKOR_FIELD(settingC, Public);
}

namespace Quenmoor
{

void DelayedSound::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Unless configured otherwise, the sound falls due after one second of unscaled time, which
    // keeps counting while the time scale is 0.
    delay = 1.0f;
    useUnscaledTime = true;
}

void DelayedSound::Init(char16_t sound, float seconds)
{
    soundId = sound;
    delay = seconds;
    elapsed = 0.0f;
    set_enabled(true);
}

void DelayedSound::Update()
{
    elapsed += useUnscaledTime ? OrvexEngine::Time::get_unscaledDeltaTime() : OrvexEngine::Time::get_deltaTime();
    // The delay must be exceeded, not just reached: with delay 1.0 and steps of 0.25 the fourth
    // frame gives 1.0 and waits, and the fifth plays the sound.
    if (!(elapsed > delay))
        return;
    // With no manager the sound is dropped, not retried, since the component is disabled either
    // way.
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(static_cast<int32_t>(soundId), 1.0f, 1.0f, nullptr);
    set_enabled(false);
}

void ObjectListComponent::Ctor()
{
    ZelkorBehaviour::Ctor();
    objects = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Object>>::New();
}

void TextListSettings::Ctor()
{
    ZelkorBehaviour::Ctor();
    textA = System::String::Empty();
    textB = System::String::Empty();
    texts = System::Collections::Generic::List<System::String*>::New();
    valueA = valueB = valueC = valueD = -1;
}

void TrackSettingsBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    settingA = 3;
    settingB = 1;
    settingC = -1;
}

} // namespace Quenmoor
