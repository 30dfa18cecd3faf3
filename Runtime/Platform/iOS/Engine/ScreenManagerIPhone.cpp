/*
 * Keeps the process's screen size, orientation and idle timer state and serves them through a
 * ScreenManager. The shell reports sizes and orientations through the free functions, scripts
 * place requests through the manager, and both meet in one static state. The manager object has no
 * data of its own, so everything it reports comes from that state. Whenever a request or
 * orientation changes, the requested size is turned to match the orientation's shape.
 */
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Textures/ScreenManager.h"

#include <utility>

namespace
{
ScreenState s_State;
// The platform flag holds the opposite sense: the idle timer disabled.
bool s_IdleTimerDisabled = false;

bool IsPortraitShaped(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

bool IsLandscapeShaped(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// Swaps the sides only when they contradict the orientation: 1024 x 768 becomes 768 x 1024 for
// portrait, while a square stays as it is. A side of zero or less means no size was requested.
void MatchRequestedSizeToOrientation(int orientation)
{
    int& width = s_State.requestedWidth;
    int& height = s_State.requestedHeight;
    if (width <= 0 || height <= 0)
        return;
    if ((IsPortraitShaped(orientation) && height < width) || (IsLandscapeShaped(orientation) && width < height))
        std::swap(width, height);
}

// Answers from the process's screen state; owns no window and changes no
// display mode.
class ScreenManagerIPhone final : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override
    {
        ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
        s_State.requestedWidth = width;
        s_State.requestedHeight = height;
        MatchRequestedSizeToOrientation(GetEffectiveRequestedOrientation());
    }
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() override { return Resolution{s_State.currentWidth, s_State.currentHeight, 60}; }
    // Only on or off is kept, not the duration: after SetSleepTimeout(120) this returns 15, and -1
    // stands for never sleeping.
    int GetSleepTimeout() const override { return IsIdleTimerEnabled() ? 15 : -1; }
    void SetSleepTimeout(int timeout) override { SetIdleTimerEnabled(timeout != -1); }
    int GetWidth() const override { return s_State.currentWidth; }
    int GetHeight() const override { return s_State.currentHeight; }
    float GetDPI() const override { return GetDeviceDPI(); }
    void RequestOrientation(int orientation) override
    {
        ScreenManager::RequestOrientation(orientation);
        s_State.requestedOrientation = orientation;
        // Auto-rotation has no shape of its own, so the size then follows the current orientation.
        MatchRequestedSizeToOrientation(orientation == kAutoRotation ? s_State.currentOrientation : orientation);
    }
    int GetScreenOrientation() const override { return s_State.currentOrientation; }
    void SetScreenOrientation(int) override
    {
        // The shell owns the orientation; scripts request one instead.
        PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    }
};
} // namespace

ScreenManager* CreateScreenManagerIPhone()
{
    return ORVEX_NEW(kMemManager, ScreenManagerIPhone);
}

void InstallScreenManagerIPhone()
{
    SetScreenManagerFactory(&CreateScreenManagerIPhone);
}

// Returns the orientation actually adopted, which may differ from the one passed in when that
// contradicts the size.
int SetScreenSizeAndOrientation(int width, int height, int orientation)
{
    s_State.currentOrientation = orientation;
    s_State.systemWidth = width;
    s_State.systemHeight = height;
    // Orientation 0 stores the system size but leaves the current size and the requests as they
    // were.
    if (orientation == 0)
        return 0;

    // The size wins over the orientation: 1024 x 768 with kPortrait gives kLandscapeLeft, and 768
    // x 1024 with kLandscapeLeft gives kPortraitUpsideDown. The two mappings do not undo each
    // other.
    int corrected = orientation;
    if (height < width && IsPortraitShaped(orientation))
        corrected = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (width < height && IsLandscapeShaped(orientation))
        corrected = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    s_State.currentOrientation = corrected;

    // Must precede the current size below, which takes the requested sides: a request of 640 x 960
    // on a landscape screen becomes 960 x 640 first.
    MatchRequestedSizeToOrientation(corrected);
    // A fixed request is replaced by the corrected orientation, whereas auto-rotation stays
    // requested.
    if (s_State.requestedOrientation != kAutoRotation)
        s_State.requestedOrientation = corrected;
    s_State.currentWidth = s_State.requestedWidth > 0 ? s_State.requestedWidth : width;
    s_State.currentHeight = s_State.requestedHeight > 0 ? s_State.requestedHeight : height;
    return corrected;
}

// Leaves the requested size alone. The new size is stored before the cameras update, so an aspect
// computed from this manager's width and height uses it.
void SetCurrentRenderingSize(int width, int height)
{
    s_State.currentWidth = width;
    s_State.currentHeight = height;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->UpdateAllCameraAspects();
}

int GetEffectiveRequestedOrientation()
{
    return s_State.requestedOrientation == kAutoRotation ? s_State.currentOrientation : s_State.requestedOrientation;
}

bool IsAutoRotationRequested()
{
    return s_State.requestedOrientation == kAutoRotation;
}

bool IsIdleTimerEnabled()
{
    return !s_IdleTimerDisabled;
}

void SetIdleTimerEnabled(bool enabled)
{
    s_IdleTimerDisabled = !enabled;
}

// Returns a copy, so changing it does not affect the screen.
ScreenState GetScreenState()
{
    return s_State;
}

void ResetScreenStateForTests()
{
    s_State = ScreenState();
    s_IdleTimerDisabled = false;
}
