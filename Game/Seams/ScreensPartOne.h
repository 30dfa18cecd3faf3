#pragma once
// Stand-in for the game's UI manager (subsystem 18) until the screens are
// built: headless, it only journals (ScreensOneJournal()) its set-up with the
// scene's object, refresh, tear-down and the screens and popups asked for
// by name, the modal overlay behind popups and the message popup, and holds
// the HUD; the screen stack itself is the real ScreenManagerBase it derives
// from, started with the manager; the store-items component (the inbox) the registry adds at boot. Every
// call is also logged (tag "UI"); a tap while the main menu shows begins the
// run.
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class GameHud;

SeamJournal& ScreensOneJournal();

class GameUIManager : public ScreenManagerBase
{
    ZELKOR_CLASS(GameUIManager, ScreenManagerBase)

    // The first manager to wake is the registry's, with the HUD on its object.
    void Awake();
    // The screen manager's start: its screens and, when asked, group A.
    void Start();
    // A tap while the main menu shows begins the run, as the play button does.
    void Update();
    virtual void SetUpWithScene(System::Object* uiSetup);
    virtual void Refresh();
    virtual void TearDown();
    ManagedScreen* OpenScreen(System::String* screenName, Dravik::JsonObject* context = nullptr) override;
    virtual void ShowPopup(System::String* popupName, int32_t value);
    void ShowModalOverlay();
    void HideModalOverlay();
    void ShowMessagePopup(System::String* title, System::String* text, System::String* button, System::Object* callback,
                          bool flag);
    void OpenScreenWithContext(System::String* screenName, System::String* context, System::Object* callback);
    // The error popup with one button ("GameUIManager.ShowErrorPopup title: text")
    // and the error notice without buttons ("GameUIManager.ShowErrorNotice title: text").
    void ShowErrorPopup(System::String* title, System::String* text, System::String* button, System::Object* callback,
                        bool flag);
    void ShowErrorNotice(System::String* title, System::String* text);
    void OnGameControllerReady(System::Object* screenObject) override;
    // The main menu (0: the title's), hiding every menu, the in-run set-up
    // with its HUD refresh, the level reset and the pause screen.
    void ShowMainMenu(int32_t menu);
    void HideMenus();
    void SetUpForRun();
    void RefreshHud();
    void ResetForLevel();
    void OpenPauseScreen(bool show);
    GameHud* GetHud() { return hud.Get(); }
    // The HUD power indicator's animation runs at 0.167 s a frame divided by
    // the speed; nothing without a HUD.
    void HudPowerIndicatorSpeed(float speed);

    zelkor::EngineRef<GameHud> hud;
    bool overlayShown;
    float powerIndicatorFrameTime;
    bool mainMenuShown;

    // stand-in added for 151
    // Redraws the balances on screen: journaled "GameUIManager.RefreshCurrencyDisplays".
    void RefreshCurrencyDisplays();
};

// A button's icon: the sprite it shows, or hidden.
class ButtonIcon final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonIcon, OrvexEngine::ZelkorBehaviour)

    void SetIcon(System::String* name)
    {
        spriteName = name;
        shown = true;
    }
    void HideIcon() { shown = false; }

    System::String* spriteName;
    bool shown;
};

class CategorizedItemStore : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CategorizedItemStore, OrvexEngine::ZelkorBehaviour)

    void Initialize();
};

} // namespace Quenmoor
