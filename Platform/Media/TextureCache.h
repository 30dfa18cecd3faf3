#pragma once
// Texture caches that turn BGRA pixel buffers into textures: GL textures on
// the context the cache was made for (which must be current on the calling
// thread), or textures of the Metal layer's device. A cache texture holds
// its pixel buffer; released textures give their GL names back to the cache,
// which a flush deletes (or a later texture reuses: one of the same size
// only has its pixels replaced).
#include "Platform/Media/PixelBuffer.h"
#include "Platform/Metal/GpuLayer.h"

#include <vector>

namespace media
{
constexpr uint32_t kGLTexture2D = 0x0DE1;
constexpr int32_t kGLRGBA = 0x1908;
constexpr uint32_t kGLBGRA = 0x80E1;
constexpr uint32_t kGLUnsignedByte = 0x1401;

class GLTextureCache;
class GLCacheTexture : public MediaObject
{
public:
    uint32_t Name() const { return m_Name; }
    uint32_t Target() const { return kGLTexture2D; }
    PixelBuffer* Image() const { return m_Image; }

private:
    friend int32_t CreateGLTextureFromImage(GLTextureCache*, PixelBuffer*, uint32_t, int32_t, int, int, uint32_t,
                                            uint32_t, size_t, GLCacheTexture**);
    GLCacheTexture(GLTextureCache* cache, PixelBuffer* image, uint32_t name);
    ~GLCacheTexture() override;
    GLTextureCache* m_Cache;
    int m_Width, m_Height;
    PixelBuffer* m_Image;
    uint32_t m_Name;
};

class GLTextureCache : public MediaObject
{
public:
    void* Context() const { return m_Context; }
    // Names of released textures not yet deleted.
    size_t PendingNames() const { return m_Released.size(); }

private:
    friend int32_t CreateGLTextureCache(void*, GLTextureCache**);
    friend int32_t CreateGLTextureFromImage(GLTextureCache*, PixelBuffer*, uint32_t, int32_t, int, int, uint32_t,
                                            uint32_t, size_t, GLCacheTexture**);
    friend void FlushGLTextureCache(GLTextureCache*, uint64_t);
    friend class GLCacheTexture;
    explicit GLTextureCache(void* context) : m_Context(context) {}
    ~GLTextureCache() override;
    void DeleteReleased();
    struct Released
    {
        uint32_t name;
        int width, height;
    };
    void* m_Context;
    std::vector<Released> m_Released;
};

// Fails without a context.
int32_t CreateGLTextureCache(void* context, GLTextureCache** out);
// Target GL_TEXTURE_2D, internal format GL_RGBA (or GL_BGRA), format
// GL_BGRA, type GL_UNSIGNED_BYTE, plane 0, and the buffer's own size;
// anything else is refused.
int32_t CreateGLTextureFromImage(GLTextureCache* cache, PixelBuffer* image, uint32_t target, int32_t internalFormat,
                                 int width, int height, uint32_t format, uint32_t type, size_t plane,
                                 GLCacheTexture** out);
void FlushGLTextureCache(GLTextureCache* cache, uint64_t options);

class MetalCacheTexture : public MediaObject
{
public:
    gpu::Texture* Texture() const { return m_Texture.get(); }
    PixelBuffer* Image() const { return m_Image; }

private:
    friend int32_t CreateMetalTextureFromImage(class MetalTextureCache*, PixelBuffer*, gpu::PixelFormat, int, int,
                                               size_t, MetalCacheTexture**);
    MetalCacheTexture(gpu::Ref<gpu::Texture> texture, PixelBuffer* image);
    ~MetalCacheTexture() override;
    gpu::Ref<gpu::Texture> m_Texture;
    PixelBuffer* m_Image;
};

class MetalTextureCache : public MediaObject
{
public:
    gpu::Device* Device() const { return m_Device; }

private:
    friend int32_t CreateMetalTextureCache(gpu::Device*, MetalTextureCache**);
    explicit MetalTextureCache(gpu::Device* device) : m_Device(device) {}
    gpu::Device* m_Device;
};

// Fails without a device.
int32_t CreateMetalTextureCache(gpu::Device* device, MetalTextureCache** out);
// Pixel format BGRA8Unorm, the buffer's own size, plane 0.
int32_t CreateMetalTextureFromImage(MetalTextureCache* cache, PixelBuffer* image, gpu::PixelFormat format, int width,
                                    int height, size_t plane, MetalCacheTexture** out);
void FlushMetalTextureCache(MetalTextureCache* cache, uint64_t options);

// Tests: the next n cache creations (either kind) fail with
// kMediaErrorAllocationFailed.
void FailNextTextureCacheCreations(int n);
} // namespace media
