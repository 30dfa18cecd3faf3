/*
 * Holds the one screen manager of the program and the behaviour its platform classes share. A
 * resolution change is only recorded when requested and takes effect when ApplyRequestedResolution
 * passes it to the virtual-style SetResolutionImmediate, whose version here does nothing. The
 * manager is made on first use, by the installed factory or else as a DisplayScreenManager.
 * Changes to the allowed orientations go out through a separately installed callback, and do no
 * more than update the mask while none is set.
 */
#include "Runtime/Textures/ScreenManager.h"

#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/LowerResBlitTexture.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;
// The blit texture's instance ID: the player's clean-up may have destroyed
// every object before the manager goes.
int s_LowerResBlitTextureID = 0;
ScreenManagerFactory s_ScreenManagerFactory = nullptr;
OrientationReevaluation s_OrientationReevaluation = nullptr;
// Hidden in every view and never saved.
constexpr int kHideAndDontSave = 0x3d;
} // namespace

ScreenManager::~ScreenManager()
{
    // The ID lookup comes first because the pointer may already dangle; it is only compared, never
    // followed, until the live object proves to be the same one.
    if (m_LowerResBlitTexture != nullptr && FindLiveObject(s_LowerResBlitTextureID) == m_LowerResBlitTexture)
        DestroyLowerResBlitTexture(m_LowerResBlitTexture);
    m_LowerResBlitTexture = nullptr;
    s_LowerResBlitTextureID = 0;
}

// Overwrites all four fields, so a later request before the next apply replaces the earlier one
// whole; -1 in a field means keep the current value.
void ScreenManager::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullscreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullscreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    // Only 1 means full screen; other values except -1 mean windowed. A request of (1280, 720, -1,
    // -1) in a window becomes 1280 by 720, windowed, at the current refresh rate.
    const bool fullscreen = m_RequestedFullscreen == -1 ? IsFullScreen() : m_RequestedFullscreen == 1;
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullscreen, refreshRate);
    // Cleared whatever SetResolutionImmediate answered, so a refused request is not retried, and
    // true means only that one was pending.
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

Resolution ScreenManager::GetCurrentResolution()
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // The cursor's visibility may depend on where it is.
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetAllowedOrientation(uint32_t bits, bool enabled)
{
    if (enabled)
        m_AllowedOrientations |= bits;
    else
        m_AllowedOrientations &= ~bits;
    AttemptRotationToDeviceOrientation();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

LowerResBlitTexture* ScreenManager::GetLowerResBlitTexture()
{
    if (m_LowerResBlitTexture == nullptr)
    {
        // A failed creation leaves the pointer null, so the next call tries again.
        m_LowerResBlitTexture = CreateLowerResBlitTexture(kAwakeAfterClone, kMemTexture);
        if (m_LowerResBlitTexture != nullptr)
        {
            m_LowerResBlitTexture->SetHideFlags(kHideAndDontSave);
            s_LowerResBlitTextureID = m_LowerResBlitTexture->GetInstanceID();
        }
    }
    return m_LowerResBlitTexture;
}

void ScreenManager::EnableOrientationsFromPlayerSettings()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    const auto allowed = [settings](int index)
    { return settings != nullptr && settings->GetAutorotationAllowed(index); };
    // Indices 2 and 3 map to bits 8 and 4, not in rising order. Without settings all four bits are
    // cleared. Each call also triggers a re-evaluation, so the callback can see a half-updated
    // mask.
    SetAllowedOrientation(1, allowed(0));
    SetAllowedOrientation(2, allowed(1));
    SetAllowedOrientation(8, allowed(2));
    SetAllowedOrientation(4, allowed(3));
}

void ScreenManager::RequestDefaultOrientation(int settingsValue)
{
    static constexpr int kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    // Values outside 0 to 3 request nothing and leave the orientation as it is.
    if (settingsValue >= 0 && settingsValue < 4)
        RequestOrientation(kOrientations[settingsValue]);
}

void CreateScreenManager()
{
    if (s_ScreenManager == nullptr)
        s_ScreenManager =
            s_ScreenManagerFactory != nullptr ? s_ScreenManagerFactory() : ORVEX_NEW(kMemManager, DisplayScreenManager);
}

void SetScreenManagerFactory(ScreenManagerFactory factory)
{
    s_ScreenManagerFactory = factory;
    if (s_ScreenManager != nullptr)
    {
        // Replacing a live manager invalidates references from GetScreenManager, and a pending
        // resolution request is lost with the old object.
        ReleaseScreenManager();
        CreateScreenManager();
    }
}

void ReleaseScreenManager()
{
    ScreenManager* manager = s_ScreenManager;
    // Cleared before the deletion, so GetScreenManagerPtr gives null while the destructor runs.
    s_ScreenManager = nullptr;
    if (manager != nullptr)
        ORVEX_DELETE(kMemManager, manager);
}

ScreenManager& GetScreenManager()
{
    if (s_ScreenManager == nullptr)
        CreateScreenManager();
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}

void SetOrientationReevaluation(OrientationReevaluation function)
{
    s_OrientationReevaluation = function;
}

void AttemptRotationToDeviceOrientation()
{
    if (s_OrientationReevaluation != nullptr)
        s_OrientationReevaluation();
}
