#pragma once
// What the shell does with each drawn frame: with a window, the present
// puts the main display's presented surface on it and swaps; with a capture folder, frame
// N is written as "frame-NNNN.png" (RGB, 8 bits, top row first). With both,
// the captured frame is read from the window, so it is what the window
// showed.
#include <cstdint>
#include <string>
#include <vector>

// Makes the folder when missing and checks that a file can be written in
// it; false, with an error logged, when not.
bool OpenFrameCapture(const std::string& folder);
// The main display's layer present: with a window, the presented surface
// goes onto it (read back first when capturing) and is swapped; headless
// there is nothing to show.
class DrawableLayer;
void PresentMainLayerOntoWindow(DrawableLayer& layer, void* userData);
// Drawn over the window's back buffer after the frame's blit, before the
// read-back and the swap (the shell's web page overlays); null: nothing.
class GLApiGLES;
using WindowOverlayHook = void (*)(GLApiGLES& api, int width, int height);
void SetWindowOverlayHook(WindowOverlayHook hook);
// The same overlays blended over a captured frame's pixels (RGBA, bottom row
// first) when no window composited them; null: nothing.
using FrameOverlayHook = bool (*)(uint8_t* rgba, int width, int height);
void SetFrameOverlayHook(FrameOverlayHook hook);
// The snapshot shown while the player is paused: a copy of the main
// display's last presented frame, kept apart from the display's surfaces so
// a rebuild does not touch it. Taking it needs a window and an ES 3 blit;
// false otherwise. Its present puts it on the window (read back when
// capturing) and swaps, as the frame's present does.
bool TakeMainDisplaySnapshot();
bool HasMainDisplaySnapshot();
void PresentSnapshotOntoWindow();
void DropMainDisplaySnapshot();
// The splash's picture (RGBA, bottom row first, the presented surface's
// size) drawn onto the main display's presented surface before the first
// engine frame; captured as "splash.png" and put on the window as a frame
// is. False, with nothing drawn, without an ES 3 blit or at another size.
bool PresentSplashPicture(const std::vector<uint8_t>& rgba, int width, int height);
// The file the splash is captured to.
std::string CapturedSplashPath();
// The window's pixel at (x, y), bottom row first, as read at the last
// present; false when nothing was read there (no capture folder).
bool GetLastWindowPixel(int x, int y, uint8_t rgba[4]);
// Forgets the last window read-back.
void RemoveFramePresent();
// Writes the frame just drawn (after the present step); false, with an error
// logged, when it could not be read or written. Nothing happens without a
// capture folder.
bool CaptureFrame(int frame);
// The file frame N is written to.
std::string CapturedFramePath(int frame);
