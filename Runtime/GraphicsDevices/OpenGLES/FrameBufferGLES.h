#pragma once
// Render surfaces and the per-context framebuffer manager: setups become
// framebuffer objects that are bound lazily, with pending clears and
// discards carried out when a setup is bound.
#include "Runtime/GraphicsDevices/OpenGLES/GLESBlitter.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"

#include <cstring>
#include <map>
#include <set>

class GLApiGLES;
class GfxDeviceGLES;
class ImageReference;

struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint renderBuffer;
    GLenum glFormat;
    int32_t dimension;
};

inline bool HasNoStorage(const RenderSurfaceBase* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceCreateNoStorage) != 0;
}

class FrameBufferGLES
{
public:
    FrameBufferGLES(GLApiGLES& api, GfxDeviceGLES& device);
    ~FrameBufferGLES();

    void SetupBackBuffer(GLuint framebuffer, RenderSurfaceGLES*& color, RenderSurfaceGLES*& depth);
    void SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth, GLuint framebuffer);
    // Registers a platform framebuffer for a (colour, depth) setup; releasing
    // a surface forgets it without deleting it.
    void RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);

    void SetActiveSetup(const GfxRenderTargetSetup& setup);
    // 0 default, 1 active, 2 bound.
    void ActivateSetup(int which, bool mark);
    bool Bind(int which);
    // Inline: every draw prepares, and nearly every time it is done already.
    void Prepare()
    {
        if (!m_Applied)
            ApplyPreparation();
    }
    void InvalidateState();
    void SetViewport(const RectInt& rect);
    void SetScissor(const RectInt& rect);

    void Clear(uint32_t flags, const float color[4], float depth, int stencil);
    void ReleaseSurface(RenderSurfaceGLES* surface, bool freeRecord);
    void MarkDiscard(RenderSurfaceGLES* surface);
    void ProcessDiscards();
    void InvalidateAttachments(bool color0, bool depthStencil);
    void ResolveColor(RenderSurfaceGLES* destination, RenderSurfaceGLES* source);
    void ResolveDepth(RenderSurfaceGLES* depth);
    bool ReadPixels(ImageReference& image, int x, int y, int width, int height, int destX, int destY);
    void GrabIntoSurface(RenderSurfaceGLES* destination, int x, int y, int width, int height);
    bool NeedsResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination) const;
    GLuint GetFramebuffer(const GfxRenderTargetSetup& setup);
    // Empties the cache without GL calls (the objects go with the context).
    void Forget();

    const GfxRenderTargetSetup& GetActiveSetup() const { return m_Active; }
    const GfxRenderTargetSetup& GetBoundSetup() const { return m_Bound; }
    GLuint GetActiveFramebuffer() const { return m_ActiveFramebuffer; }
    RectInt GetActiveViewport() const { return m_ActiveViewport; }
    uint32_t GetDefaultFramebufferInfo() const { return m_Reserved[0]; }
    GLESBlitter& GetBlitter() { return m_Blitter; }
    RenderSurfaceGLES* GetBackBufferColor() { return &m_BackColor; }
    RenderSurfaceGLES* GetBackBufferDepth() { return &m_BackDepth; }

private:
    void ApplyPreparation();
    struct SetupLess
    {
        bool operator()(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b) const;
    };
    RenderSurfaceGLES* TemporarySurface(const RenderSurfaceGLES* source);
    void DestroyTemporary(RenderSurfaceGLES* surface);
    GLuint OneSurfaceFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    bool SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface) const;

    std::map<GfxRenderTargetSetup, GLuint, SetupLess> m_Cache;
    std::set<GLuint> m_PlatformFramebuffers;
    uint32_t m_Reserved[2] = {0, 0};
    GfxRenderTargetSetup m_Default;
    GfxRenderTargetSetup m_Bound;
    GLuint m_BoundFramebuffer = 0;
    RectInt m_AppliedViewport{0, 0, 0, 0};
    RectInt m_AppliedScissor{0, 0, 0, 0};
    GfxRenderTargetSetup m_Active;
    GLuint m_ActiveFramebuffer = 0;
    RectInt m_ActiveViewport{0, 0, 0, 0};
    RectInt m_ActiveScissor{0, 0, 0, 0};
    bool m_Applied = false;
    GLApiGLES& m_Api;
    GfxDeviceGLES& m_Device;
    GLESBlitter m_Blitter;
    // The screen's records; one pair per context.
    RenderSurfaceGLES m_BackColor;
    RenderSurfaceGLES m_BackDepth;
    // The states a clear writes with, made once: the device keeps its state
    // objects for its life. Depth by the applied compare function.
    const DeviceBlendState* m_ClearBlendState = nullptr;
    const DeviceDepthState* m_ClearDepthStates[kFuncAlways + 1] = {};
};
