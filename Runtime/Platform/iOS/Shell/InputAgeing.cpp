#include "Runtime/Platform/iOS/Shell/ShellStandIns.h"

// Stands in for the touch pool's and the motion sensors' frame work: the
// headless shell has no touches or sensors to age yet.
void StartDeviceMotionFromShell() {}

void InitTouchInputFromShell() {}

void ReadMotionSensorsFromShell() {}

void ProcessTouchFrame() {}
