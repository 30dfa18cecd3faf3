/*
 * Reports the screen size from the first source that has one: the size recorded by a resolution
 * request, the view's size, the display's size, or a fixed fallback. A recorded size is turned to
 * suit the orientation whenever a resolution or an orientation is requested. SetScreenViewSize is
 * the way in for the view's size.
 */
#include "Runtime/Textures/DisplayScreenManager.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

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

void DisplayScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    // A side that is not positive is stored as 0, meaning not set, and the getters fall back side
    // by side: a request for 800 x 0 gives width 800 and the view's height.
    m_RecordedWidth = width > 0 ? width : 0;
    m_RecordedHeight = height > 0 ? height : 0;
    MatchRequestedSizeToOrientation(GetEffectiveRequestedOrientation());
}

void DisplayScreenManager::ViewSize(int& width, int& height) const
{
    if (m_ViewWidth > 0 && m_ViewHeight > 0)
    {
        width = m_ViewWidth;
        height = m_ViewHeight;
        return;
    }
    width = GLESPlatform::GetDisplayWidth();
    height = GLESPlatform::GetDisplayHeight();
    if (width <= 0 || height <= 0)
    {
        width = kNoDisplayWidth;
        height = kNoDisplayHeight;
    }
}

int DisplayScreenManager::GetWidth() const
{
    if (m_RecordedWidth > 0)
        return m_RecordedWidth;
    int width = 0, height = 0;
    ViewSize(width, height);
    return width;
}

int DisplayScreenManager::GetHeight() const
{
    if (m_RecordedHeight > 0)
        return m_RecordedHeight;
    int width = 0, height = 0;
    ViewSize(width, height);
    return height;
}

float DisplayScreenManager::GetDPI() const
{
    return GetDeviceDPI();
}

void DisplayScreenManager::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    // Auto-rotation names no shape, so the screen's current orientation decides.
    MatchRequestedSizeToOrientation(orientation == kAutoRotation ? GetScreenOrientation() : orientation);
}

void DisplayScreenManager::SetScreenOrientation(int)
{
    // The view owns the orientation; scripts request one instead.
    PrintConsole("DO NOT CALL DisplayScreenManager::SetScreenOrientation\n");
}

void DisplayScreenManager::SetViewSize(int width, int height)
{
    // The view size counts only as a pair: 750 x 0 clears both sides, and ViewSize goes back to
    // the display.
    const bool valid = width > 0 && height > 0;
    m_ViewWidth = valid ? width : 0;
    m_ViewHeight = valid ? height : 0;
}

int DisplayScreenManager::GetEffectiveRequestedOrientation() const
{
    const int requested = GetRequestedOrientation();
    // The range test relies on the fixed orientations being numbered from kPortrait to
    // kLandscapeRight.
    return requested >= kPortrait && requested <= kLandscapeRight ? requested : GetScreenOrientation();
}

void DisplayScreenManager::MatchRequestedSizeToOrientation(int orientation)
{
    if (m_RecordedWidth <= 0 || m_RecordedHeight <= 0)
        return;
    // Swaps only on a mismatch, so repeated calls change nothing more: 1136 x 640 in portrait
    // becomes 640 x 1136 and stays so.
    if ((IsPortrait(orientation) && m_RecordedWidth > m_RecordedHeight) ||
        (IsLandscape(orientation) && m_RecordedHeight > m_RecordedWidth))
        std::swap(m_RecordedWidth, m_RecordedHeight);
}

void SetScreenViewSize(int width, int height)
{
    // With any other kind of screen manager the cast gives null and the size is ignored.
    if (auto* manager = dynamic_cast<DisplayScreenManager*>(&GetScreenManager()))
        manager->SetViewSize(width, height);
}
