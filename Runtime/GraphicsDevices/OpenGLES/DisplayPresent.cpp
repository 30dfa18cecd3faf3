/*
 * Draws the platform's display colour texture over the whole window framebuffer, then swaps the
 * window if something was drawn. The texture is registered once under an engine ID; that ID and
 * the blitter are shared by the functions here and stay alive between frames until
 * ReleaseDisplayBlitter resets both.
 */
#include "Runtime/GraphicsDevices/OpenGLES/DisplayPresent.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"

namespace
{
GLESBlitter s_Blitter;
int s_DisplayTextureID = 0;
} // namespace

bool BlitDisplayToWindow(GfxDevice& device)
{
    GfxDeviceGLES* gles = AsGLESDevice(&device);
    if (gles == nullptr || !GLESPlatform::HasWindow() || !s_Blitter.Create(*gles, 0))
        return false;
    if (s_DisplayTextureID == 0)
    {
        s_DisplayTextureID = gles->CreateTextureID();
        gles->RegisterNativeTexture(s_DisplayTextureID, intptr_t(GLESPlatform::GetDisplayColorTexture()), 2);
    }
    GLApiGLES& api = gles->GetApi();
    int width = 0, height = 0;
    GLESPlatform::BindWindowFramebuffer(width, height);
    // The window's binding happened behind the cache's back.
    api.BindGLFramebuffer(0, GLESPlatform::GetDisplayFramebuffer());
    api.BindGLFramebuffer(0, 0);
    // The blit has to cover the window whatever clip the last draw left, so the scissor test is
    // off just for its duration.
    const bool scissor = api.IsGLCapabilityEnabled(kGLCapScissorTest);
    if (scissor)
        api.DisableGLCapability(kGLCapScissorTest);
    api.gl.glViewport(0, 0, width, height);
    s_Blitter.BlitFull(*gles, s_DisplayTextureID);
    if (scissor)
        api.EnableGLCapability(kGLCapScissorTest);
    // The direct glViewport is unknown to the framebuffer cache; without this, a next target whose
    // viewport equals the last applied one would keep the window's size.
    gles->GetFrameBuffer().InvalidateState();
    return true;
}

void PresentDisplay(GfxDevice& device)
{
    if (BlitDisplayToWindow(device))
        GLESPlatform::SwapWindow();
}

void ReleaseDisplayBlitter(GfxDevice& device)
{
    if (GfxDeviceGLES* gles = AsGLESDevice(&device))
    {
        s_Blitter.Destroy(*gles);
        if (s_DisplayTextureID != 0)
            gles->UnregisterTexture(s_DisplayTextureID);
    }
    s_Blitter = GLESBlitter();
    s_DisplayTextureID = 0;
}
