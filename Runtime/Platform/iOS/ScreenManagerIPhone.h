#pragma once
// The platform's screen manager and the screen state it reconciles: the
// shell reports the drawable's size and the content orientation, scripts
// request a resolution or an orientation, and a requested resolution always
// takes the shape of the current orientation. One state per process; main
// thread only.
//
// The manager derives from the engine's ScreenManager (Runtime/Textures),
// so it is built above the textures and the camera (iOS/Engine/, library
// orvex_platform_ios_engine); these functions are its whole interface.
class ScreenManager;

// Makes the manager (the caller owns it). The engine's screen-manager
// creation calls it once InstallScreenManagerIPhone has run.
ScreenManager* CreateScreenManagerIPhone();
// Makes CreateScreenManagerIPhone the engine's screen-manager factory
// (replacing a manager already made); the shell calls it at start-up.
void InstallScreenManagerIPhone();

// The shell's report after the drawable changed: records the size, corrects
// the orientation to the drawable's shape, turns a requested resolution to
// it, and sets the current size (the request where there is one). Returns
// the corrected orientation; orientation 0 records the size only.
int SetScreenSizeAndOrientation(int width, int height, int orientation);
// The shell's report once a new main surface is in place; on-screen cameras
// then recompute their viewports.
void SetCurrentRenderingSize(int width, int height);
// The requested orientation, or the current one while automatic rotation is
// requested.
int GetEffectiveRequestedOrientation();
bool IsAutoRotationRequested();
// The platform application's idle timer (on by default).
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);

// The state, for the shell's reports and tests.
struct ScreenState
{
    int systemWidth = 0;
    int systemHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    int requestedWidth = -1;
    int requestedHeight = -1;
    int currentOrientation = 0;
    int requestedOrientation = 0;
};
ScreenState GetScreenState();
// Tests: back to the state before the first report.
void ResetScreenStateForTests();
