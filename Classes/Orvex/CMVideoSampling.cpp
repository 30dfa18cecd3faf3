/*
 * Makes video or camera frames available as native textures. A CMVideoSampling is set up by
 * Initialize, fed one frame at a time by SampleBuffer and emptied by Uninitialize; between frames
 * it keeps hold of the last pixel buffer and its texture. Work on the cache goes through
 * RunOnDisplayDevice, and the code relies on that work having finished when the call returns.
 * Without a cache, frames are still held and measured, and the texture is 0.
 */
#include "Classes/Orvex/CMVideoSampling.h"

#include "Classes/Orvex/CVTextureCache.h"
#include "Classes/Orvex/GlesHelper.h"
#include "Platform/Media/PixelBuffer.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"

// The cache's textures are GL objects: made, flushed and released where the
// device's context is (the render thread behind a threaded client).
void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    *sampling = CMVideoSampling{};
    // A device without textures (the null one) gets no cache: frames are
    // held and sized, and no texture is made.
    const int api = GetSelectedRenderingAPI();
    if (api != apiOpenGLES2 && api != apiOpenGLES3 && api != apiMetal)
        return;
    RunOnDisplayDevice([sampling] { sampling->cvTextureCache = CreateCVTextureCache(); });
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    // The fields are cleared only after this has run, because the lambda reads them through the
    // pointer. The texture goes before the cache that made it.
    RunOnDisplayDevice(
        [sampling]
        {
            media::MediaRelease(sampling->cvImageBuffer);
            media::MediaRelease(sampling->cvTextureCacheTexture);
            media::MediaRelease(sampling->cvTextureCache);
        });
    *sampling = CMVideoSampling{};
}

intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling)
{
    if (sampling->cvTextureCacheTexture == nullptr)
        return 0;
    return intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture));
}

namespace
{
intptr_t SampleOnDevice(CMVideoSampling* sampling, void* pixelBuffer, int* width, int* height);
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, void* pixelBuffer, int* width, int* height)
{
    intptr_t texture = 0;
    // Captured by reference: the lambda writes the local texture and uses the caller's width and
    // height pointers, so it must have run before the return below.
    RunOnDisplayDevice([&] { texture = SampleOnDevice(sampling, pixelBuffer, width, height); });
    return texture;
}

namespace
{
intptr_t SampleOnDevice(CMVideoSampling* sampling, void* pixelBuffer, int* width, int* height)
{
    media::MediaRelease(sampling->cvImageBuffer);
    sampling->cvImageBuffer = pixelBuffer;
    media::MediaRetain(pixelBuffer);
    const auto* buffer = static_cast<const media::PixelBuffer*>(pixelBuffer);
    // A null buffer counts as 0 by 0 and still drops the last frame's buffer and texture.
    const int w = buffer != nullptr ? buffer->Width() : 0;
    const int h = buffer != nullptr ? buffer->Height() : 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        media::MediaRelease(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        // Flushed after the release, so the cache can let go of the texture just given up before
        // the next one is made.
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    if (sampling->cvTextureCache == nullptr || pixelBuffer == nullptr)
        return 0;
    const int api = GetSelectedRenderingAPI();
    GfxDeviceGLES* device = GetCurrentGLESDevice();
    const bool gles = (api == apiOpenGLES2 || api == apiOpenGLES3) && device != nullptr;
    // The device caches texture bindings: the one bound before the cache made
    // its texture comes back, not the cache's.
    GLint previous = 0;
    if (gles)
        device->GetApi().gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, pixelBuffer, unsigned(w), unsigned(h));
    if (sampling->cvTextureCacheTexture == nullptr)
    {
        // The failed attempt may have changed the binding, so it is put back here too.
        if (gles)
            device->GetApi().gl.glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        return 0;
    }
    const intptr_t texture = CMVideoSampling_LastSampledTexture(sampling);
    if (gles)
    {
        const GLEntryPoints& gl = device->GetApi().gl;
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(texture));
        CheckGLESError(__FILE__, __LINE__);
        // The default minifying filter of a new GL texture expects mipmaps, which are not made
        // here, and without them the texture would count as incomplete. OpenGL ES 2 also requires
        // edge clamping for sides that are no powers of two, as in a 1920 by 1080 frame.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        CheckGLESError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        CheckGLESError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        CheckGLESError(__FILE__, __LINE__);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        CheckGLESError(__FILE__, __LINE__);
        gl.glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        CheckGLESError(__FILE__, __LINE__);
    }
    return texture;
}
} // namespace
