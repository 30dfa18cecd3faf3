#pragma once
// GameHud: what the run shows while the runner runs, as the game
// controller and the runner's power-ups push it. The run's HUD above the
// run implements it; the controller holds it through the UI manager's
// GetGameHud, so the run never names the screens.
#include "Game/Settings/Screens/ScreenManagerBase.h"

namespace Quenmoor
{

class GameHud : public OverlayPanel
{
    ZELKOR_CLASS(GameHud, OverlayPanel)

    // The layout at a run's start; the notice, goal and milestone taken
    // away when the level is reset.
    virtual void ResetForRun() = 0;
    virtual void HideRunWidgets() = 0;
    // The run's counts.
    virtual void SetScore(int32_t score) = 0;
    virtual void SetCoins(int32_t coins) = 0;
    virtual void SetSecondCurrency(int32_t count) = 0;
    // The power meter, its icon and its glow.
    virtual void SetPowerFill(float fill) = 0;
    virtual void SetPowerIcon(System::String* spriteName) = 0;
    virtual void ShowGlow() = 0;
    virtual void PulseGlow() = 0;
    virtual void FadeOutGlow() = 0;
    virtual void SetGlowPulseSpeed(float factor) = 0;
    virtual void SetPauseButtonVisible(bool visible) = 0;
    // The countdown digit (none shown below 1), milestones, notices and
    // tutorial prompts.
    virtual void ShowCountdown(int32_t digit) = 0;
    virtual void ShowMilestone(int32_t distance) = 0;
    virtual void ShowNotice(System::String* text) = 0;
    virtual void ShowTutorialPrompt(int32_t id, System::String* text) = 0;
    // The running challenge's progress, each frame of its run.
    virtual void RefreshRegionChallenge() = 0;
    // The run's timed offers: head starts for the coin balance, the
    // tutorial skip.
    virtual void ShowHeadStartOffer(int32_t balance) = 0;
    virtual void ShowTutorialSkip() = 0;
    virtual void HideTutorialSkip() = 0;
};

} // namespace Quenmoor
