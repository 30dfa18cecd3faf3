#pragma once
// The shell's input: the engine view's host (the main display and the
// controller), the keyboard, the motion sensors and controllers at
// graphics start-up, and the replay file's input lines delivered to the
// OS layer before the frame of their number. Main thread only.
#include "Platform/OS/Touches.h"

// At launch, before the engine starts.
void InstallShellInput();
// Before the frame about to run (the next of GetShellFrameCount): every
// replay line of that frame and before, in file order (window lines only
// without a window), then the next step of an arrow key's swipe.
void DeliverReplayInputBeforeFrame();
// Windowed runs, each turn before the window's events are read: the replay's
// window lines of the frame about to run and before go into SDL's queue.
void PushReplayWindowEvents();
// The fingers the replay and the window's mouse and fingers drive.
TouchScreen& GetShellTouchScreen();
// The window's events that are input (SDL); false for others. The left
// mouse button is finger 0, SDL's fingers 1 to 127; with no text input
// taking the keyboard an arrow key is a swipe of finger 0 from the view's
// centre, drawn over the next frames (see DeliverReplayInputBeforeFrame).
union SDL_Event;
bool HandleWindowInputEvent(const SDL_Event& event);
// Windowed runs: the pads SDL finds (already plugged in or plugged in
// later) come as controller events; false when SDL has no controller support.
bool StartWindowGameControllers();
// At termination: motion stopped, fingers cancelled, the keyboard gone,
// the window's pads closed.
void ShutdownShellInput();
