/*
 * Puts the Metal and OpenGL ES texture caches behind one set of functions that pass caches and
 * textures as void pointers. The functions ask for the selected API again on use and cast
 * accordingly, so a cache or texture must be used under the API that made it. A cache and a pixel
 * buffer give a texture, and GetTextureFromCVTextureCache then gives the native handle to draw
 * with.
 */
#include "Classes/Orvex/CVTextureCache.h"

#include "Classes/Orvex/GlesHelper.h"
#include "Platform/Media/TextureCache.h"
#include "Platform/OS/AssertionHandler.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/GLContext.h"

namespace
{
// Any API other than Metal takes the OpenGL ES branch, a device without textures included, so a
// caller must rule that case out first, as CMVideoSampling_Initialize does.
bool IsMetal()
{
    return GetSelectedRenderingAPI() == apiMetal;
}
} // namespace

void* CreateCVTextureCache()
{
    int32_t status = 0;
    void* cache = nullptr;
    if (IsMetal())
    {
        // The create call needs a pointer of the exact type to fill, so the result goes through a
        // typed local before it becomes a void pointer.
        media::MetalTextureCache* made = nullptr;
        status = media::CreateMetalTextureCache(&gpu::GetDefaultDevice(), &made);
        cache = made;
    }
    else
    {
        media::GLTextureCache* made = nullptr;
        status = media::CreateGLTextureCache(GetMainDisplayGLESContext(), &made);
        cache = made;
    }
    if (status != 0)
    {
        // The same text on both APIs.
        PrintConsole("Error at CVOpenGLESTextureCacheCreate: %d\n", int(status));
        return nullptr;
    }
    return cache;
}

void FlushCVTextureCache(void* cache)
{
    if (cache == nullptr)
        return;
    if (IsMetal())
        media::FlushMetalTextureCache(static_cast<media::MetalTextureCache*>(cache), 0);
    else
        media::FlushGLTextureCache(static_cast<media::GLTextureCache*>(cache), 0);
}

void* CreateTextureFromCVTextureCache(void* cache, void* image, unsigned width, unsigned height)
{
    int32_t status = 0;
    void* texture = nullptr;
    media::PixelBuffer* buffer = static_cast<media::PixelBuffer*>(image);
    if (IsMetal())
    {
        media::MetalCacheTexture* made = nullptr;
        status = media::CreateMetalTextureFromImage(static_cast<media::MetalTextureCache*>(cache), buffer,
                                                    gpu::PixelFormat::BGRA8Unorm, int(width), int(height), 0, &made);
        texture = made;
    }
    else
    {
        media::GLCacheTexture* made = nullptr;
        // Both paths take the image as BGRA pixels; OpenGL ES describes them as BGRA bytes behind
        // an RGBA texture.
        status = media::CreateGLTextureFromImage(static_cast<media::GLTextureCache*>(cache), buffer,
                                                 media::kGLTexture2D, media::kGLRGBA, int(width), int(height),
                                                 media::kGLBGRA, media::kGLUnsignedByte, 0, &made);
        texture = made;
    }
    if (status != 0)
    {
        PrintConsole("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", int(status));
        return nullptr;
    }
    return texture;
}

void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    // Only the compatibility key of the selected API is given, so the buffer suits the kind of
    // cache CreateCVTextureCache makes under that API.
    const media::PixelBufferAttributes attributes{
        {media::kPixelBufferPixelFormatTypeKey, int64_t(media::kPixelFormatBGRA), false},
        {media::kPixelBufferWidthKey, int64_t(width), false},
        {media::kPixelBufferHeightKey, int64_t(height), false},
        {IsMetal() ? media::kPixelBufferMetalCompatibilityKey : media::kPixelBufferGLESCompatibilityKey, 1, false},
        {media::kPixelBufferSurfacePropertiesKey, 0, true},
    };
    // Sides past int are refused like any other size the layer cannot hold.
    const int w = width > unsigned(media::kMaxPixelBufferSide) ? 0 : int(width);
    // Without the test a height of 4294967295 would turn into -1 in the cast; it goes in as 0
    // instead.
    const int h = height > unsigned(media::kMaxPixelBufferSide) ? 0 : int(height);
    media::PixelBuffer* buffer = nullptr;
    media::CreatePixelBuffer(w, h, media::kPixelFormatBGRA, &attributes, &buffer);
    return buffer;
}

void* CreateReadableRTFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBufferOut)
{
    void* buffer = CreatePixelBufferForCVTextureCache(width, height);
    if (pixelBufferOut != nullptr)
        *pixelBufferOut = buffer;
    // pixelBufferOut is already set here, so the caller can hold a buffer to release even when
    // this returns null.
    return CreateTextureFromCVTextureCache(cache, buffer, width, height);
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    // Reports a call under the wrong API before the cast below treats the pointer as a GL texture.
    // A null texture gives the name 0.
    if (IsMetal())
        HandleAssertionFailure("GetGLTextureFromCVTextureCache", texture, __FILE__, __LINE__,
                               "OrvexSelectedRenderingAPI() != apiMetal");
    return texture != nullptr ? static_cast<media::GLCacheTexture*>(texture)->Name() : 0;
}

void* GetMetalTextureFromCVTextureCache(void* texture)
{
    if (!IsMetal())
        HandleAssertionFailure("GetMetalTextureFromCVTextureCache", texture, __FILE__, __LINE__,
                               "OrvexSelectedRenderingAPI() == apiMetal");
    return texture != nullptr ? static_cast<media::MetalCacheTexture*>(texture)->Texture() : nullptr;
}

uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    // Metal gives an object's address, OpenGL ES a texture name; both fit the integer, and 0 means
    // no texture in either case.
    if (IsMetal())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}
