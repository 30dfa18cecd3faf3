#pragma once
// Stand-in for the in-run HUD (subsystem 19) until it is built: it journals
// (ScreensTwoJournal()) being hidden, its pause button's visibility and what
// the run shows on it ("GameHud.ShowScore 10", "GameHud.ShowCountdown 3",
// "GameHud.SetPowerMeter 0.5"). Beside it, journaled the same way, the
// screen the UI manager tracks beside its stack (covered and uncovered as
// screens open over it).
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensTwoJournal();

class GameHud : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameHud, OrvexEngine::ZelkorBehaviour)

    virtual void HideHud();
    virtual void SetPauseButtonVisible(bool visible);
    void ShowScore(int32_t score);
    void ShowCoins(int32_t coins);
    void ShowGems(int32_t gems);
    void ShowDistance(int32_t distance);
    // -1 hides the countdown.
    void ShowCountdown(int32_t digit);
    void ShowMilestone(int32_t distance);
    void ShowNotification(System::String* text);
    void ShowTutorialMessage(int32_t id, System::String* text);
    void PlayPowerUsed();
    void ShowRunLayout();
    void ShowTutorialPanel();
    void ShowTutorialDeathPanel();
    void ShowCoinBalance(int32_t coins);
    void SetPowerupIcon(int32_t powerId);
    void RefreshGoal();
    // The power meter's fill (0 to 1), the power-ready animation and the
    // power-finished notice with what the power gave.
    void SetPowerMeter(float value);
    void PlayPowerReady();
    void ShowPowerFinished(int32_t amount);

    float powerMeter;
};

// The screen shown beside the stack: "CoverableScreen.OnCovered",
// "CoverableScreen.OnUncovered".
class CoverableScreen : public OverlayPanel
{
    ZELKOR_CLASS(CoverableScreen, OverlayPanel)

    virtual void OnCovered();
    virtual void OnUncovered();
};

} // namespace Quenmoor
