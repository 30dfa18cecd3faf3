#pragma once
// The one object that answers for the screen: its size, requested and
// current resolution, full-screen state, DPI, sleep timeout, cursor, and the
// orientation with the set the application allows. The base holds the
// requests and flags and gives neutral answers; the platform's manager
// (Runtime/Platform/iOS/ScreenManagerIPhone.h), which the shell installs,
// answers from the screen state the shell reports; without it the display
// manager (DisplayScreenManager.h) answers from the GLES display. Main
// thread only.
#include <cstdint>

class LowerResBlitTexture;

struct Resolution
{
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// Orientations; mask bit of orientation o is 1 << (o - 1).
enum ScreenOrientation
{
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5,
};

class ScreenManager
{
public:
    ScreenManager() = default;
    virtual ~ScreenManager();
    ScreenManager(const ScreenManager&) = delete;
    ScreenManager& operator=(const ScreenManager&) = delete;

    // -1 for any value means "no request" for it; fullscreen 1 is full
    // screen, any other value windowed.
    virtual void RequestResolution(int width, int height, int fullscreen, int refreshRate);
    // Applies and consumes the pending request at the end of a frame; false
    // (calling nothing) when there is none.
    virtual bool ApplyRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual Resolution GetDefaultResolution() { return GetCurrentResolution(); }
    virtual Resolution GetCurrentResolution();
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    // Seconds before the device dims; -1 never.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    // A stereoscopic display would make the player render every frame per
    // eye; no display here is one.
    virtual bool IsStereoscopic() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    // Sets or clears the mask bits, then has the platform re-evaluate the
    // interface orientation.
    virtual void SetAllowedOrientation(uint32_t bits, bool enabled);

    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    uint32_t GetAllowedOrientations() const { return m_AllowedOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    int GetRequestedFullscreen() const { return m_RequestedFullscreen; }
    int GetRequestedRefreshRate() const { return m_RequestedRefreshRate; }

    // Made on first request, hidden and not saved, kept for the manager's life.
    LowerResBlitTexture* GetLowerResBlitTexture();
    // The four allowed-autorotation settings of the player settings.
    void EnableOrientationsFromPlayerSettings();
    // The player settings' default orientation (0 portrait, 1 upside down,
    // 2 landscape right, 3 landscape left) as a request; others do nothing.
    void RequestDefaultOrientation(int settingsValue);

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1;
    int m_RequestedRefreshRate = -1;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullscreen = false;
    uint32_t m_AllowedOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = 0;
    LowerResBlitTexture* m_LowerResBlitTexture = nullptr;
};

// Makes the instance with the installed factory, else a display manager
// (replacing none that exists).
void CreateScreenManager();
// Makes the managers from now on; an instance that exists already is
// replaced by one of the factory's. Null returns to the display manager.
using ScreenManagerFactory = ScreenManager* (*)();
void SetScreenManagerFactory(ScreenManagerFactory factory);
void ReleaseScreenManager();
// The instance; made on first use when engine start-up has not made it yet.
ScreenManager& GetScreenManager();
// The instance or null.
ScreenManager* GetScreenManagerPtr();

// How the platform re-evaluates the interface orientation when the allowed
// set changes; the shell installs it (null: nothing to re-evaluate).
using OrientationReevaluation = void (*)();
void SetOrientationReevaluation(OrientationReevaluation function);
void AttemptRotationToDeviceOrientation();
