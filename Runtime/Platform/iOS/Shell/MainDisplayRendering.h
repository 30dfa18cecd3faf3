#pragma once
// The main display's preparation for rendering: the rendering size the
// player's target-resolution setting asks for, handed to the screen
// manager (0 x 0: native).

// QueryTargetResolution, then RequestRenderingResolution with it; the
// display's surface itself comes with the display manager.
void InitMainDisplayRendering();
// Prints "Requesting Resolution: WxH" (or "Requesting Native Resolution"
// when either is 0) and requests it full screen, refresh rate unset.
void RequestRenderingResolution(unsigned width, unsigned height);
