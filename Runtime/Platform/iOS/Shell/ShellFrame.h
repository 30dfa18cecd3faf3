#pragma once
// One engine frame per display-link tick, in a fixed order: input ageing
// (only while running), the main display's frame, one PlayerLoop, a
// script's quit honoured at once, the displays' end of frame.

// Pause state 2 when paused, else 0; then the user defaults are written.
void SetPlayerPaused(bool paused);
bool IsPlayerPausedRendering();

void RepaintFrame();
void UpdateInputBeforeFrame();
void PlayerLoopFromShell();
// PlayerLoop(flag, !flag, none); a script's quit then cleans up and exits 0.
void RunPlayerLoopFrame(bool flag);

// Frames RunPlayerLoopFrame ran.
int GetShellFrameCount();
