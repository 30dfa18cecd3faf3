#pragma once
// The player's pause switch as the ad wrappers use it: the shell's
// SetPlayerPaused, which needs a started engine; tests put a recorder in
// its place.
using AdPauseSwitch = void (*)(bool paused);

// Null restores the shell's switch.
void SetAdPauseSwitch(AdPauseSwitch pauseSwitch);
void PausePlayerForAd(bool paused);
