#pragma once
// Stand-in for the game's UI manager (subsystem 18) until the screens are
// built: headless, it only journals (ScreensOneJournal()) its set-up with the
// scene's object, refresh, tear-down and the screens and popups asked for
// by name, the modal overlay behind popups and the message popup, and holds
// the HUD; the screen manager's start once the game controller is ready;
// the store-items component (the inbox) the registry adds at boot. Every
// call is also logged (tag "UI"); a tap while the main menu shows begins the
// run.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class GameHud;

SeamJournal& ScreensOneJournal();

class GameUIManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameUIManager, OrvexEngine::ZelkorBehaviour)

    // The first manager to wake is the registry's, with the HUD on its object.
    void Awake();
    // A tap while the main menu shows begins the run, as the play button does.
    void Update();
    virtual void SetUpWithScene(System::Object* uiSetup);
    virtual void Refresh();
    virtual void TearDown();
    virtual void OpenScreen(System::String* screenName);
    virtual void ShowPopup(System::String* popupName, int32_t value);
    void ShowModalOverlay();
    void HideModalOverlay();
    void ShowMessagePopup(System::String* title, System::String* text, System::String* button, System::Object* callback,
                          bool flag);
    void OpenScreenWithContext(System::String* screenName, System::String* context, System::Object* callback);
    // The screen manager's start with the game controller's screen object.
    void OnGameControllerReady(System::Object* screenObject);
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

class CategorizedItemStore : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CategorizedItemStore, OrvexEngine::ZelkorBehaviour)

    void Initialize();
};

} // namespace Quenmoor
