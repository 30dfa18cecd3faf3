#pragma once
// What the player program adds to the shell around the engine: the virtual
// clock, the graphics device of the options, the per-frame report and
// capture, the end of the run after --frames, and the window's events.

// Installs the shell's engine hooks and the clocks; false (with the error
// logged) when the capture folder cannot be used.
bool InstallPlayerShell();
// The window's events each refresh (closing it ends the run).
void InstallShellTurnHooks();
// The first scene's lines after it loaded.
void ReportFirstScene();
