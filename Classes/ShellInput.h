#pragma once
// The shell's input: the engine view's host (the main display and the
// controller), the keyboard, the motion sensors and controllers at
// graphics start-up, and the replay file's input lines delivered to the
// OS layer before the frame of their number. Main thread only.
#include "Platform/OS/Touches.h"

// At launch, before the engine starts.
void InstallShellInput();
// Before the frame about to run (the next of GetShellFrameCount): every
// replay line of that frame and before, in file order.
void DeliverReplayInputBeforeFrame();
// The fingers the replay and the window's mouse and fingers drive.
TouchScreen& GetShellTouchScreen();
// The window's events that are input (SDL); false for others.
union SDL_Event;
bool HandleWindowInputEvent(const SDL_Event& event);
// Windowed runs: the pads SDL finds (already plugged in or plugged in
// later) come as controller events; false when SDL has no controller support.
bool StartWindowGameControllers();
// At termination: motion stopped, fingers cancelled, the keyboard gone,
// the window's pads closed.
void ShutdownShellInput();
