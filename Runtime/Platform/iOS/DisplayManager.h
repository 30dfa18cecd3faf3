#pragma once
// The device's displays as the engine and its scripts see them: the
// built-in screen alone (drawn into the display framebuffer of the GL
// platform) until the shell's display manager answers for its screens. Scripts get each display's native handle and hand it
// back: a handle is only ever a key into the list here, never an address
// to follow, so an unknown handle finds nothing.
#include <cstdint>
#include <string>
#include <vector>

using NativeDisplayHandle = std::intptr_t;

struct DisplaySurface
{
    int width = 0;
    int height = 0;
    std::uintptr_t colorBuffer = 0;
    std::uintptr_t depthBuffer = 0;
};

// The shell's display manager (Classes/Orvex/DisplayManager.h) answers
// for the screens once it exists: handles are then its screens.
struct DisplayBackend
{
    std::vector<NativeDisplayHandle> (*handles)() = nullptr;
    void (*extents)(NativeDisplayHandle handle, int* width, int* height) = nullptr;
    void (*buffers)(NativeDisplayHandle handle, std::uintptr_t* color, std::uintptr_t* depth) = nullptr;
    void (*setResolution)(NativeDisplayHandle handle, int width, int height) = nullptr;
};
// Null returns to the built-in screen alone.
void SetDisplayBackend(const DisplayBackend* backend);
const DisplayBackend* GetDisplayBackend();

class EngineDisplayList
{
public:
    EngineDisplayList();

    // One handle per available screen, the built-in screen first.
    const std::vector<NativeDisplayHandle>& GetDisplayHandles() const;
    NativeDisplayHandle GetMainDisplayHandle() const { return GetDisplayHandles().front(); }
    bool IsKnownDisplay(NativeDisplayHandle handle) const;
    // The display's view and surface, made on first use; null for an
    // unknown handle (and nothing is made).
    const DisplaySurface* EnsureDisplaySurface(NativeDisplayHandle handle);
    bool HasDisplaySurface(NativeDisplayHandle handle) const;
    // The rendering resolution asked for the display (0 x 0: the screen's);
    // false for an unknown handle.
    bool RequestRenderingResolution(NativeDisplayHandle handle, int width, int height);
    void GetRequestedRenderingResolution(int& width, int& height) const;

    // A change of the set of screens, to be told to scripts in the next
    // frame; the frame takes it once (UpdateDisplayListInEngine).
    void RecordDisplayChange() { m_ChangePending = true; }
    bool TakeDisplayChange();

    // Tests: the requests the fixed-answer functions were given, one line
    // each ("Activate <handle> <width> <height> <rate>", ...).
    const std::vector<std::string>& GetJournal() const { return m_Journal; }
    void AddToJournal(std::string line) { m_Journal.push_back(std::move(line)); }

private:
    mutable std::vector<NativeDisplayHandle> m_Handles;
    DisplaySurface m_Surface;
    bool m_HasSurface = false;
    bool m_ChangePending = false;
    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    std::vector<std::string> m_Journal;
};

EngineDisplayList& GetDisplayManager();
// Tests: back to one display without a surface or request (the backend
// stays).
void ResetDisplayManager();

// The platform functions behind the display bindings; an unknown handle
// writes zeros through every given address.
void GetDisplayExtents(NativeDisplayHandle handle, int* width, int* height);
void GetDisplayRenderingBuffers(NativeDisplayHandle handle, std::uintptr_t* colorBuffer, std::uintptr_t* depthBuffer);
void SetDisplayRenderingResolution(NativeDisplayHandle handle, int width, int height);
// Fixed answers on this device.
int DisplayActivate(NativeDisplayHandle handle, int width, int height, int refreshRate);
int DisplaySetParams(NativeDisplayHandle handle, int width, int height, int x, int y);
int DisplayRelativeMouseAt(int x, int y, int* relativeX, int* relativeY);
