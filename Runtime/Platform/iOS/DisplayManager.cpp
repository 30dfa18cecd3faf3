#include "Runtime/Platform/iOS/DisplayManager.h"

#include "Platform/GLES/GLESPlatform.h"

#include <algorithm>

namespace
{
// The built-in screen's handle: any non-zero value the scripts cannot
// mistake for the placeholder display (0) they start with.
constexpr NativeDisplayHandle kBuiltinScreen = 1;

DisplayManager s_DisplayManager;
} // namespace

DisplayManager::DisplayManager() : m_Handles{kBuiltinScreen} {}

bool DisplayManager::IsKnownDisplay(NativeDisplayHandle handle) const
{
    return std::find(m_Handles.begin(), m_Handles.end(), handle) != m_Handles.end();
}

bool DisplayManager::HasDisplaySurface(NativeDisplayHandle handle) const
{
    return IsKnownDisplay(handle) && m_HasSurface;
}

const DisplaySurface* DisplayManager::EnsureDisplaySurface(NativeDisplayHandle handle)
{
    if (!IsKnownDisplay(handle))
        return nullptr;
    m_HasSurface = true;
    // The surface is the display framebuffer; its size follows the platform.
    m_Surface.width = GLESPlatform::GetDisplayWidth();
    m_Surface.height = GLESPlatform::GetDisplayHeight();
    m_Surface.colorBuffer = GLESPlatform::GetDisplayColorTexture();
    m_Surface.depthBuffer = GLESPlatform::GetDisplayDepthBuffer();
    return &m_Surface;
}

bool DisplayManager::RequestRenderingResolution(NativeDisplayHandle handle, int width, int height)
{
    if (EnsureDisplaySurface(handle) == nullptr)
        return false;
    // Only the built-in screen exists: its request is the main display's.
    m_RequestedWidth = std::max(width, 0);
    m_RequestedHeight = std::max(height, 0);
    return true;
}

void DisplayManager::GetRequestedRenderingResolution(int& width, int& height) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
}

bool DisplayManager::TakeDisplayChange()
{
    const bool pending = m_ChangePending;
    m_ChangePending = false;
    return pending;
}

DisplayManager& GetDisplayManager()
{
    return s_DisplayManager;
}

void ResetDisplayManager()
{
    s_DisplayManager = DisplayManager();
}

void GetDisplayExtents(NativeDisplayHandle handle, int* width, int* height)
{
    const DisplaySurface* surface = GetDisplayManager().EnsureDisplaySurface(handle);
    if (width != nullptr)
        *width = surface != nullptr ? surface->width : 0;
    if (height != nullptr)
        *height = surface != nullptr ? surface->height : 0;
}

void GetDisplayRenderingBuffers(NativeDisplayHandle handle, std::uintptr_t* colorBuffer, std::uintptr_t* depthBuffer)
{
    const DisplaySurface* surface = GetDisplayManager().EnsureDisplaySurface(handle);
    if (colorBuffer != nullptr)
        *colorBuffer = surface != nullptr ? surface->colorBuffer : 0;
    if (depthBuffer != nullptr)
        *depthBuffer = surface != nullptr ? surface->depthBuffer : 0;
}

void SetDisplayRenderingResolution(NativeDisplayHandle handle, int width, int height)
{
    GetDisplayManager().RequestRenderingResolution(handle, width, height);
}

int DisplayActivate(NativeDisplayHandle handle, int width, int height, int refreshRate)
{
    GetDisplayManager().AddToJournal("Activate " + std::to_string(handle) + " " + std::to_string(width) + " " +
                                     std::to_string(height) + " " + std::to_string(refreshRate));
    return 0;
}

int DisplaySetParams(NativeDisplayHandle handle, int width, int height, int x, int y)
{
    GetDisplayManager().AddToJournal("SetParams " + std::to_string(handle) + " " + std::to_string(width) + " " +
                                     std::to_string(height) + " " + std::to_string(x) + " " + std::to_string(y));
    return 0;
}

int DisplayRelativeMouseAt(int x, int y, int* relativeX, int* relativeY)
{
    GetDisplayManager().AddToJournal("RelativeMouseAt " + std::to_string(x) + " " + std::to_string(y));
    if (relativeX != nullptr)
        *relativeX = 0;
    if (relativeY != nullptr)
        *relativeY = 0;
    return 0;
}
