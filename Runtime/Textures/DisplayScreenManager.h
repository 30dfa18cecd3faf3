#pragma once
// The screen manager the engine makes while the shell has installed none of
// its own (Runtime/Platform/iOS/ScreenManagerIPhone.h): tools and tests.
// The engine's view is the display framebuffer of the GLES platform (which
// follows the window when one is open); its size is the screen's unless a
// resolution was requested, which the view then takes, turned to the
// orientation.
#include "Runtime/Textures/ScreenManager.h"

class DisplayScreenManager final : public ScreenManager
{
public:
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() override { return Resolution{GetWidth(), GetHeight(), 60}; }
    int GetSleepTimeout() const override { return m_IdleTimerEnabled ? 15 : -1; }
    void SetSleepTimeout(int timeout) override { m_IdleTimerEnabled = timeout != -1; }
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    void SetScreenOrientation(int orientation) override;

    // The view's size as the shell lays it out; 0 x 0 follows the display.
    void SetViewSize(int width, int height);
    // The requested orientation, or the current one while none or automatic
    // rotation is requested.
    int GetEffectiveRequestedOrientation() const;
    bool IsIdleTimerEnabled() const { return m_IdleTimerEnabled; }

private:
    void MatchRequestedSizeToOrientation(int orientation);
    void ViewSize(int& width, int& height) const;

    int m_ViewWidth = 0;
    int m_ViewHeight = 0;
    int m_RecordedWidth = 0;
    int m_RecordedHeight = 0;
    bool m_IdleTimerEnabled = true;
};

// The view size of this manager, made when none exists (tests); nothing
// when another manager is the instance.
void SetScreenViewSize(int width, int height);
