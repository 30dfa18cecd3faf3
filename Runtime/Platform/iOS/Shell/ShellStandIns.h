#pragma once
// The engine-side steps of start-up and of the frame that later work on
// the platform layer fills in; each file named after its subject stands in
// until then.

// The "res:" asset-catalog file system, mounted before the engine reads data.
void MountResourceFileSystemHandler();
// Device motion and the touch input at graphics start-up.
void StartDeviceMotionFromShell();
void InitTouchInputFromShell();
// Before each running frame: the motion sensors into the input state, the
// touch pool aged and published.
void ReadMotionSensorsFromShell();
void ProcessTouchFrame();
// The engine's clean-up at termination or after a script's quit.
void ShutdownEngineFromShell();
