#pragma once
// PauseScreen: the screen over a paused run. A row of pause panels that the
// player swipes through (snapping to the one in the centre, which alone
// stays uncovered), and the buttons to leave, restart or resume the run.
// An opening without the manager's suppress key counts the pause and may
// show an interstitial every N pauses (N from the tuning data: below 0
// never, 0 every pause); the modal overlay stays up until the ad reports.
#include "Game/Screens/Menus/LeavingPanelScreen.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace OrvexEngine
{
class AudioClip;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class CenterScrollViewOnChild;
class PausePanel;
class UIGridLayout;
class UIPressButton;
class UIScroller;

class PauseScreen : public LeavingPanelScreen
{
    ZELKOR_CLASS(PauseScreen, LeavingPanelScreen)

    using Prefabs = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>;
    using Panels = System::Collections::Generic::List<zelkor::EngineRef<PausePanel>>;

    // The mediation manager's interstitial option for the pause's ads.
    static constexpr int32_t kInterstitialOption = 2;

    static System::String* ScreenName() { return ZSTR("Pause"); }
    // The interstitial's texts of its own; its event, keys, other steps and
    // alternative placement are the card sequence's (CardSequenceScreen.h).
    static System::String* Placement() { return ZSTR("pause"); }
    static System::String* SourceKey() { return ZSTR("source"); }
    static System::String* PauseSource() { return ZSTR("pause"); }
    static System::String* StepNotReadyAtPause() { return ZSTR("not_ready_at_pause"); }
    static System::String* ModeQuitEvent() { return ZSTR("mode_run_quit"); }
    static System::String* QuitCommand() { return ZSTR("quit_run"); }

    void Ctor();
    void Start();
    void BuildPanels();
    // Refreshes every panel, lays the row out and centres it.
    void ShowRow();
    void Enter(Dravik::JsonObject* context) override;
    void Leave(bool hide) override;
    void DestroyPanels();

    // The row.
    void OnPanelCentered(OrvexEngine::GameObject* centred);
    void OnPanelDragStarted();

    // The buttons' handlers, bound by name.
    void ConfirmQuit();
    void QuitRun();
    void ConfirmRestart();
    void RestartRun();
    void ResumeRun();
    void ResumeIfActive();
    void HookBackKey(bool hook);

    // The interstitial.
    static System::String* GetAdPlacement();
    void HookAdEvents();
    void UnhookAdEvents();
    void TryShowInterstitial(bool ignoreInterval);
    static void LogAdEvent(System::String* step);
    void OnAdEventA(int32_t adType, System::String* text);
    void OnAdEventB(int32_t adType, System::String* text);
    void OnAdEventC(int32_t adType, System::String* text);

    Prefabs* panelPrefabs;
    Panels* panels;
    zelkor::EngineRef<OrvexEngine::GameObject> spacerPrefab;
    zelkor::EngineRef<UIPressButton> quitButton;
    zelkor::EngineRef<UIPressButton> secondActionButton;
    zelkor::EngineRef<UIPressButton> firstActionButton;
    zelkor::EngineRef<OrvexEngine::GameObject> hiddenOnWake;
    zelkor::EngineRef<OrvexEngine::GameObject> panelContainer;
    zelkor::EngineRef<UIGridLayout> panelLayout;
    float unusedSpacing;
    zelkor::EngineRef<UIScroller> panelScroller;
    zelkor::EngineRef<CenterScrollViewOnChild> panelCentering;
    zelkor::EngineRef<OrvexEngine::AudioClip> swipeSound;
    bool adEventsHooked;

private:
    PausePanel* FindPanel(OrvexEngine::GameObject* object);
    // The first panel for the spacer before the row, the last for the one after it.
    PausePanel* PanelBeside(OrvexEngine::GameObject* spacer);
    void OnInterstitialEvent(int32_t adType, System::String* step);
};

} // namespace Quenmoor
