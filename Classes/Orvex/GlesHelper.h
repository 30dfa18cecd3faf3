#pragma once
// The display surface record of one screen and its OpenGL ES buffers: the
// presented system surface (a framebuffer over a renderbuffer whose
// storage is the view's layer), the off-screen rendering surface at the
// rendering resolution with optional multisampling, the shared depth
// buffer, and the engine records that wrap them; the end-of-frame resolve,
// blit and discard, and the present. Main thread only; every GL object is
// made and deleted with the surface's context current.
#include <cstdint>

struct RenderSurfaceBase;
class DrawableLayer;

enum DisplayRenderingAPI : int32_t
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// Zero-filled by the display that owns it.
struct OrvexDisplaySurfaceBase
{
    RenderSurfaceBase* renderColorBuffer;
    RenderSurfaceBase* renderDepthBuffer;
    RenderSurfaceBase* systemColorBuffer;
    RenderSurfaceBase* systemDepthBuffer;
    void* cvTextureCache;
    void* cvTextureCacheTexture;
    void* cvPixelBuffer;
    uint32_t targetW, targetH;
    uint32_t systemW, systemH;
    int32_t msaaSamples;
    int32_t useCVTextureCache;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t allowScreenshot;
    int32_t api;
};

struct OrvexDisplaySurfaceGLES : OrvexDisplaySurfaceBase
{
    DrawableLayer* layer;
    void* context;
    uint32_t systemFB;
    uint32_t systemColorRB;
    uint32_t targetFB;
    uint32_t targetColorRT;
    uint32_t msaaFB;
    uint32_t msaaColorRB;
    RenderSurfaceBase* resolvedColorBuffer;
    uint32_t depthRB;
    uint32_t colorFormat;
    uint32_t depthFormat;
    // Set when a framebuffer of the last rebuild is incomplete: the display
    // neither renders nor presents until a rebuild succeeds.
    int32_t incompleteFramebuffer;
};

// Written once by InitRenderingGLES (or the Metal counterpart).
extern uint8_t supportsDiscard;
extern uint8_t supportsMSAA;
extern uint8_t supportsPackedDepthStencil;

// Whether the driver lists the extension. Tests answer for the driver
// (1 yes, 0 no, -1 ask the driver); null removes the override.
bool HasGLESExtension(const char* name);
void SetGLESExtensionOverride(int (*answer)(const char* name));

// The API's capability flags; asserts an OpenGL ES API.
void InitRenderingGLES();
void CreateSystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void DestroySystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void CreateRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void DestroyRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface);
void CreateSharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface);
void DestroySharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface);
void CreateRenderBuffersGLES(OrvexDisplaySurfaceGLES* surface);
void DestroyRenderBuffersGLES(OrvexDisplaySurfaceGLES* surface);
// Checks every framebuffer the surface has; an incomplete one logs one
// error naming it and marks the surface. True when all are complete.
bool CheckFramebuffersGLES(OrvexDisplaySurfaceGLES* surface);
void PreparePresentGLES(OrvexDisplaySurfaceGLES* surface);
void PresentGLES(OrvexDisplaySurfaceGLES* surface);
void StartFrameRenderingGLES(OrvexDisplaySurfaceGLES* surface);
void EndFrameRenderingGLES(OrvexDisplaySurfaceGLES* surface);

// The bound GL_RENDERBUFFER gets the layer as storage (its pixel size).
bool AllocateRenderbufferStorage(void* context, DrawableLayer* layer);
void ReleaseRenderbufferStorage(void* context, DrawableLayer* layer);
// Every display shares the one master context: the context itself.
void* CreateSharedGLESContext(void* context);
void MakeGLESContextCurrentForSurface(void* context);
void* GetCurrentGLESContext();
void* GetMainDisplayGLESContext();
void* GetMainDisplayGLESContext2();
// The main display's record the two entry points read.
void SetMainDisplaySurfaceGLES(OrvexDisplaySurfaceGLES* surface);

// glGetError; a non-zero error prints "OpenGLES error 0x%04X in %s:%i\n".
void CheckGLESError(const char* source, int line);

// Remembers the current context and makes the given one current when it
// differs; restores it on destruction. From a Metal surface: nothing.
class EAGLContextSetCurrentAutoRestore
{
public:
    explicit EAGLContextSetCurrentAutoRestore(void* context);
    explicit EAGLContextSetCurrentAutoRestore(const OrvexDisplaySurfaceBase* surface);
    ~EAGLContextSetCurrentAutoRestore();
    EAGLContextSetCurrentAutoRestore(const EAGLContextSetCurrentAutoRestore&) = delete;
    EAGLContextSetCurrentAutoRestore& operator=(const EAGLContextSetCurrentAutoRestore&) = delete;

private:
    void Enter(void* context);
    void* m_Old = nullptr;
    void* m_New = nullptr;
};

// The render plug-in delegate's frame-resolved call (none: nothing).
void SetFrameResolvedCallback(void (*callback)());
// Sends it, when set.
void NotifyFrameResolved();
