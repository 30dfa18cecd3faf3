#pragma once
// Puts the display framebuffer on the window: its colour texture is drawn
// onto the window's framebuffer with the device's blitter, then swapped.
// Headless there is nothing to show and nothing happens.
class GfxDevice;

// The blit alone (true when something was drawn); the window's framebuffer
// stays bound until the next target is prepared.
bool BlitDisplayToWindow(GfxDevice& device);
void PresentDisplay(GfxDevice& device);
// Frees the blitter; the device calls it when it is destroyed.
void ReleaseDisplayBlitter(GfxDevice& device);
