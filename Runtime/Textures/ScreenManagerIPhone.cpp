/*
 * Answers size, density and orientation for a phone screen. A size recorded by a resolution
 * request wins over the view size the shell reports, which wins over the GLES display and its
 * fixed fallback. Resolution and orientation requests both end in one step that swaps the recorded
 * size until it fits the orientation.
 */
#include "Runtime/Textures/ScreenManagerIPhone.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/Platform.h"

#include <utility>

namespace
{
// Before any display exists (the null device) the screen is a portrait
// phone display of this size.
constexpr int kNoDisplayWidth = 640;
constexpr int kNoDisplayHeight = 1136;

bool IsPortrait(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscape(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}
} // namespace

// The base keeps the raw request, while the recorded copy uses 0 for "none" on an axis. GetWidth
// and GetHeight read that copy, so they answer the new size at once. In portrait, a request for
// 960 x 640 is recorded as 640 x 960.
void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    m_RecordedWidth = width > 0 ? width : 0;
    m_RecordedHeight = height > 0 ? height : 0;
    MatchRequestedSizeToOrientation(GetEffectiveRequestedOrientation());
}

void ScreenManagerIPhone::ViewSize(int& width, int& height) const
{
    if (m_ViewWidth > 0 && m_ViewHeight > 0)
    {
        width = m_ViewWidth;
        height = m_ViewHeight;
        return;
    }
    width = GLESPlatform::GetDisplayWidth();
    height = GLESPlatform::GetDisplayHeight();
    // One bad side replaces both, so a display side is never paired with a fallback side.
    if (width <= 0 || height <= 0)
    {
        width = kNoDisplayWidth;
        height = kNoDisplayHeight;
    }
}

// Each axis falls back on its own: after a request of 800 x -1 the width is 800 and the height
// still comes from ViewSize.
int ScreenManagerIPhone::GetWidth() const
{
    if (m_RecordedWidth > 0)
        return m_RecordedWidth;
    int width = 0, height = 0;
    ViewSize(width, height);
    return width;
}

int ScreenManagerIPhone::GetHeight() const
{
    if (m_RecordedHeight > 0)
        return m_RecordedHeight;
    int width = 0, height = 0;
    ViewSize(width, height);
    return height;
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetDeviceDPI(GetDeviceGeneration());
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    // Auto-rotation names no side to match, so the orientation the screen has now decides.
    MatchRequestedSizeToOrientation(orientation == kAutoRotation ? GetScreenOrientation() : orientation);
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    // The view owns the orientation; scripts request one instead.
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ScreenManagerIPhone::SetViewSize(int width, int height)
{
    // A size with either side at zero or below clears both, which sends ViewSize back to the
    // display.
    const bool valid = width > 0 && height > 0;
    m_ViewWidth = valid ? width : 0;
    m_ViewHeight = valid ? height : 0;
}

// Only the four fixed orientations, 1 to 4, count as a request here; 0 (none) and 5
// (auto-rotation) give the current orientation.
int ScreenManagerIPhone::GetEffectiveRequestedOrientation() const
{
    const int requested = GetRequestedOrientation();
    return requested >= kPortrait && requested <= kLandscapeRight ? requested : GetScreenOrientation();
}

void ScreenManagerIPhone::MatchRequestedSizeToOrientation(int orientation)
{
    if (m_RecordedWidth <= 0 || m_RecordedHeight <= 0)
        return;
    // Strict comparisons leave a square size alone and make a repeated call harmless: once
    // swapped, the size already fits.
    if ((IsPortrait(orientation) && m_RecordedWidth > m_RecordedHeight) ||
        (IsLandscape(orientation) && m_RecordedHeight > m_RecordedWidth))
        std::swap(m_RecordedWidth, m_RecordedHeight);
}

// Generations not listed give -1, which GetDPI passes on, so callers must test for it before
// dividing or scaling.
float GetDeviceDPI(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case 10001:
    case 10003:
        return 326.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 10002:
        return 264.0f;
    case 10:
        return 132.0f;
    case 22:
    case 26:
        return 401.0f;
    default:
        return -1.0f;
    }
}

void SetScreenViewSize(int width, int height)
{
    // GetScreenManager makes the instance if there is none yet. Any other kind of manager fails
    // the cast and the size is dropped, so the factory for this one has to be installed before the
    // shell reports a size.
    if (auto* manager = dynamic_cast<ScreenManagerIPhone*>(&GetScreenManager()))
        manager->SetViewSize(width, height);
}
