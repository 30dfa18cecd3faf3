#pragma once
// Display buffers (platform framebuffers, renderbuffers and textures) as
// the graphics device's render surfaces and back: records made, wrapped,
// reset and freed, a display pair made the device's back buffer or render
// target, a lower-resolution frame drawn scaled onto a display, cameras
// released from buffers about to go, and the screenshot request handed to
// the engine. Each call branches on the rendering API (2 and 3 OpenGL ES,
// 4 Metal); main thread only, but for the work handed to
// RunOnDisplayDevice.
#include <cstdint>
#include <functional>

struct RenderSurfaceBase;
class LowerResBlitTexture;

// What a display buffer is: width, height, depth 1, sample count and the
// back-buffer flag.
struct DisplayBufferDesc
{
    uint32_t width;
    uint32_t height;
    uint32_t depth;
    uint32_t samples;
    uint32_t backBuffer;
};

// Null record: a new one from the device (null when the API has none).
// Otherwise its device texture is deleted and the record refilled: the
// description's size, 1 sample, flags 64 (no storage), the colour flag and
// the back-buffer flag.
RenderSurfaceBase* ResetRenderSurface(RenderSurfaceBase* record, bool color, const DisplayBufferDesc& desc);
// Frees the record; the platform objects it wrapped stay.
void DestroyDisplayRenderSurface(RenderSurfaceBase* record);
// The record wraps the GL texture or renderbuffer (one name is 0) of that
// internal format and size.
RenderSurfaceBase* WrapGLESSurface(RenderSurfaceBase* record, bool color, uint32_t texture, uint32_t renderbuffer,
                                   uint32_t format, const DisplayBufferDesc& desc);
// The pair is drawn through that framebuffer.
void RegisterGLESFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// The GL texture a wrapped colour record stands for (0 for none).
uint32_t GetWrappedGLTexture(const RenderSurfaceBase* record);

// The pair becomes the device's render target (one colour target or none,
// mip 0, face -1).
void BindDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Draws the source scaled over the whole target pair through the screen
// manager's blit texture.
void BlitToDisplayTarget(RenderSurfaceBase* source, RenderSurfaceBase* targetColor, RenderSurfaceBase* targetDepth);
// After a main-surface rebuild: the pair is the device's back buffer, the
// screen manager's rendering size its size, and it is bound.
void ApplyMainDisplaySurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Every frame's start: the back buffer set-up, then the display manager's
// frame start. With Metal the displays start first, then the device's
// frame (BeginFrameRenderingMetal) over the pair.
void BeginMainDisplayFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// With Metal: the device's current command buffer, if it has one, is
// committed.
void CommitMetalCommandBuffer();
// Every camera rendering into either buffer goes back to the default
// target (the GL pipeline is finished first).
void DetachCamerasFromBuffers(RenderSurfaceBase* color, RenderSurfaceBase* depth);
bool IsScreenshotRequested();
void CaptureRequestedScreenshot();

// The display manager's frame calls, installed by it.
struct DisplayFrameCalls
{
    void (*startFrameRendering)() = nullptr;
    void (*endFrameRendering)() = nullptr;
    void (*present)() = nullptr;
    // The main display's engine pair (null without a surface).
    void (*mainRenderBuffers)(RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
};
void SetDisplayFrameCalls(const DisplayFrameCalls& calls);
void StartFrameRendering();
// The shell's frame: the main display's pair bound and frames started; at
// its end frames ended; the present of every display.
void BeginMainDisplayFrame();
void EndFrameRenderingOnDisplays();
void PresentDisplays();

// Runs display work that talks to GL where the device's context is current
// and returns after it ran: at once with the device itself in front (or no
// device), on the render thread in command order with the threaded client
// in front (its queue is a meeting point then). Work handed over from
// inside such work runs at once.
void RunOnDisplayDevice(const std::function<void()>& work);

// The device hooks that need the device. The blit program record after
// the device built the program (variant 0) when it had none.
struct GLESBlitProgramRecord;
GLESBlitProgramRecord& GetBlitProgram();
// Kind 0 draw (also GL_FRAMEBUFFER), 1 read, through the device's cache.
void BindGLESFramebuffer(int kind, uint32_t framebuffer);
// The blit texture reads `texture` of that size (api 4: Metal's map and a
// flipped texel height).
void RegisterBlitSource(LowerResBlitTexture* record, int api, intptr_t texture, int width, int height);
