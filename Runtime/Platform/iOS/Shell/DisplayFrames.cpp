#include "Runtime/Platform/iOS/Shell/ShellDisplayFrames.h"

// Stands in for the display manager: the one display framebuffer is the
// device's back buffer, bound and presented by the device itself.
void BeginMainDisplayFrame() {}

void EndFrameRenderingOnDisplays() {}

void PresentDisplays() {}
