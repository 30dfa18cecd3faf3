/*
 * Answers which displays exist, how large they are and which buffers they draw to. The free
 * functions at the end go through one static display list, which asks an installed backend first
 * and otherwise falls back on the GLES platform's display framebuffer. Each lookup refreshes the
 * handle list before a handle is compared, so a handle is judged against the screens of that
 * moment. Requests to activate or place a display change nothing here and are only written to a
 * journal.
 */
#include "Runtime/Platform/iOS/DisplayManager.h"

#include "Platform/GLES/GLESPlatform.h"

#include <algorithm>

namespace
{
// The built-in screen's handle: any non-zero value the scripts cannot
// mistake for the placeholder display (0) they start with.
constexpr NativeDisplayHandle kBuiltinScreen = 1;

EngineDisplayList s_DisplayManager;
// Not owned: the table must outlive its installation, since each query reads its function pointers
// again.
const DisplayBackend* s_Backend = nullptr;
} // namespace

EngineDisplayList::EngineDisplayList() : m_Handles{kBuiltinScreen} {}

const std::vector<NativeDisplayHandle>& EngineDisplayList::GetDisplayHandles() const
{
    // Each call may rewrite the list behind the returned reference, so iterators and elements from
    // an earlier call must not be kept.
    if (s_Backend != nullptr && s_Backend->handles != nullptr)
    {
        m_Handles = s_Backend->handles();
        // The list is never left empty, because GetMainDisplayHandle takes front() without a
        // check.
        if (m_Handles.empty())
            m_Handles.push_back(kBuiltinScreen);
    }
    return m_Handles;
}

bool EngineDisplayList::IsKnownDisplay(NativeDisplayHandle handle) const
{
    const std::vector<NativeDisplayHandle>& handles = GetDisplayHandles();
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
}

// One flag serves the whole list: once a surface was made for one handle, every known handle
// reports one.
bool EngineDisplayList::HasDisplaySurface(NativeDisplayHandle handle) const
{
    return IsKnownDisplay(handle) && m_HasSurface;
}

// All handles share m_Surface. The returned pointer stays the same, but the next call, perhaps for
// another display, overwrites its contents, so read or copy the values before asking again.
const DisplaySurface* EngineDisplayList::EnsureDisplaySurface(NativeDisplayHandle handle)
{
    if (!IsKnownDisplay(handle))
        return nullptr;
    m_HasSurface = true;
    // The test covers extents alone, so a backend that supplies extents must supply buffers as
    // well.
    if (s_Backend != nullptr && s_Backend->extents != nullptr)
    {
        s_Backend->extents(handle, &m_Surface.width, &m_Surface.height);
        s_Backend->buffers(handle, &m_Surface.colorBuffer, &m_Surface.depthBuffer);
        return &m_Surface;
    }
    // The surface is the display framebuffer; its size follows the platform.
    m_Surface.width = GLESPlatform::GetDisplayWidth();
    m_Surface.height = GLESPlatform::GetDisplayHeight();
    m_Surface.colorBuffer = GLESPlatform::GetDisplayColorTexture();
    m_Surface.depthBuffer = GLESPlatform::GetDisplayDepthBuffer();
    return &m_Surface;
}

// The stored request is clamped at zero while the backend receives the numbers as given: -5 x 600
// is passed on unchanged and remembered as 0 x 600.
bool EngineDisplayList::RequestRenderingResolution(NativeDisplayHandle handle, int width, int height)
{
    // Checked first, so an unknown handle neither reaches the backend nor disturbs the remembered
    // request.
    if (EnsureDisplaySurface(handle) == nullptr)
        return false;
    if (s_Backend != nullptr && s_Backend->setResolution != nullptr)
        s_Backend->setResolution(handle, width, height);
    // Only the built-in screen exists: its request is the main display's.
    m_RequestedWidth = std::max(width, 0);
    m_RequestedHeight = std::max(height, 0);
    return true;
}

void EngineDisplayList::GetRequestedRenderingResolution(int& width, int& height) const
{
    width = m_RequestedWidth;
    height = m_RequestedHeight;
}

// Reading clears the mark, so several changes recorded between two calls are reported as one.
bool EngineDisplayList::TakeDisplayChange()
{
    const bool pending = m_ChangePending;
    m_ChangePending = false;
    return pending;
}

void SetDisplayBackend(const DisplayBackend* backend)
{
    s_Backend = backend;
}

const DisplayBackend* GetDisplayBackend()
{
    return s_Backend;
}

EngineDisplayList& GetDisplayManager()
{
    return s_DisplayManager;
}

// A fresh list also drops the journal and any pending change; s_Backend lives outside the object
// and is untouched.
void ResetDisplayManager()
{
    s_DisplayManager = EngineDisplayList();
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

// The handle is not looked up, so unknown ones are journalled too, and the answer is 0 in every
// case.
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
