#pragma once
// The settings screen's controls, each a small behaviour on a fill bar: the
// two volume sliders store and apply the saved volumes, and the score
// service switch signs the player in or out (bar value 1 on, 0 off).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIFillBar;
class UIAtlasSprite;

// A saved volume as the controls read it: 0 to 1.
float ClampSavedVolume(float volume);

class MusicVolumeSlider : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MusicVolumeSlider, OrvexEngine::ZelkorBehaviour)

    static System::String* ChangedMethod() { return ZSTR("OnChanged"); }

    void Ctor();
    void Start();
    void OnChanged();

    zelkor::EngineRef<UIFillBar> bar;
};

class EffectsVolumeSlider : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EffectsVolumeSlider, OrvexEngine::ZelkorBehaviour)

    static System::String* ChangedMethod() { return ZSTR("OnChanged"); }

    void Ctor();
    void Start();
    void OnChanged();

    zelkor::EngineRef<UIFillBar> bar;
};

// The sprite names shared by the settings switches.
struct SettingsSwitchSprites
{
    static System::String* On() { return ZSTR("switch_on"); }
    static System::String* Off() { return ZSTR("switch_off"); }
};

class SocialScoreToggle : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SocialScoreToggle, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Start();
    void OnToggled();
    void DetachCallback();
    void OnAuthenticated(System::String* playerId);
    void OnSignedOut();
    void ShowOn();
    void ShowOff();

    zelkor::EngineRef<UIFillBar> bar;
    zelkor::EngineRef<UIAtlasSprite> stateSprite;
    bool state;
};

} // namespace Quenmoor
