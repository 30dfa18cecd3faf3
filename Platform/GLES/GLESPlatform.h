#pragma once
// The project's OpenGL ES platform: a surfaceless EGL display, a master
// context of the device's GL level made without any surface, and a display
// framebuffer (colour texture and depth-stencil buffer) that stands in for
// the screen and stays bound as the default framebuffer.
#include <cstdint>

namespace GLESPlatform
{
// The GL version a level needs: 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.2,
// 6-13 desktop core 3.2 to 4.5.
struct LevelVersion
{
    int major;
    int minor;
    bool desktop;
};
bool GetLevelVersion(int glLevel, LevelVersion& out);

// Makes (or keeps) the master context for the level current on the calling
// thread and binds the display framebuffer. False when EGL offers no such
// context, or the driver's version is below the level's.
bool CreateMasterContext(int glLevel);
bool HasMasterContext();
int GetMasterContextLevel();
// The driver's version of the master context.
void GetContextVersion(int& major, int& minor);
void DestroyMasterContext();

bool MakeMasterContextCurrent();
void ClearCurrentContext();
// The calling thread's current context (null when none).
void* GetCurrentContext();
// The master context's handle, current or not (null when none).
void* GetMasterContext();

// The display size used by the next CreateMasterContext; 1280 x 720 unless
// set.
void SetDisplaySize(int width, int height);
int GetDisplayWidth();
int GetDisplayHeight();
uint32_t GetDisplayFramebuffer();
uint32_t GetDisplayColorTexture();
// The display framebuffer's depth-stencil renderbuffer; 0 before a context.
uint32_t GetDisplayDepthBuffer();
// Binds the display framebuffer on the current context.
void BindDisplayFramebuffer();

// Extension entry points; only for names whose extension the driver lists,
// since the loader answers non-null for any name.
void* GetExtensionProcAddress(const char* name);

// The windowed path: an SDL2 window whose GL context of the level becomes
// the master context (the display framebuffer stays the default one and is
// presented onto the window). False when SDL cannot make either.
bool OpenWindow(const char* title, int width, int height, int glLevel);
bool HasWindow();
void CloseWindow();
// Binds the window's own framebuffer and gives its size.
void BindWindowFramebuffer(int& width, int& height);
void SwapWindow();

// The GL library of the master context's API: libGLESv2.so.2 for ES,
// libOpenGL.so.0 for desktop core.
void* GetGLLibraryHandle(bool desktop);
} // namespace GLESPlatform
