#pragma once
// SettingsScreen: the options menu. Each showing reads the saved volumes and
// the tutorial flag into their controls and, a frame later, fits the list:
// one taller than the view shows from its top, one that fits is centred.
// TutorialToggle: the tutorial switch on a fill bar (1 on, 0 off).
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}
namespace OrvexEngine
{
class Component;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class EffectsVolumeSlider;
class MusicVolumeSlider;
class UIAtlasSprite;
class UIFillBar;
class UIScroller;

class TutorialToggle : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TutorialToggle, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Start();
    void OnToggled();
    void DetachCallback();
    void ShowState();

    zelkor::EngineRef<UIFillBar> bar;
    zelkor::EngineRef<UIAtlasSprite> stateSprite;
    bool state;
};

class SettingsScreen : public MenuScreenBase
{
    ZELKOR_CLASS(SettingsScreen, MenuScreenBase)

    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* ServiceLabel() { return ZSTR("Help"); }
    static System::String* HomeLabel() { return ZSTR("Home"); }
    static System::String* BackMethod() { return ZSTR("OnBackButton"); }
    static System::String* ServiceMethod() { return ZSTR("OnServiceButton"); }
    static System::String* HomeMethod() { return ZSTR("OnHomeButton"); }
    static System::String* MainScreenName() { return ZSTR("MainMenu"); }
    static System::String* LogTag() { return ZSTR("Settings"); }
    static System::String* ServiceLogText() { return ZSTR("Opening the help page"); }
    static System::String* ServicePage() { return ZSTR("https://help.example.invalid/"); }

    void Ctor();
    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    void RefreshControls();
    void OnBackButton();
    // The back key leaves as the back button does.
    void OnBack() override { OnBackButton(); }
    void OnHomeButton();
    void OnServiceButton();
    // The fit's second step: the content pivot by the view and content
    // heights, then the reset that places the content by it.
    void FitScrollViewNow();
    static System::Collections::IEnumerator* FitScrollView(SettingsScreen* screen);

    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<OrvexEngine::GameObject> musicSliderObject;
    zelkor::EngineRef<MusicVolumeSlider> musicSlider;
    zelkor::EngineRef<OrvexEngine::GameObject> effectsSliderObject;
    zelkor::EngineRef<EffectsVolumeSlider> effectsSlider;
    zelkor::EngineRef<OrvexEngine::GameObject> spareObject;
    zelkor::EngineRef<TutorialToggle> tutorialToggle;
    zelkor::EngineRef<OrvexEngine::Component> hiddenComponent;
    zelkor::EngineRef<OrvexEngine::GameObject> hiddenObject;
    zelkor::EngineRef<UIAtlasSprite> serviceIcon;
};

} // namespace Quenmoor
