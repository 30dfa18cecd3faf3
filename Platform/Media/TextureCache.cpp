/*
 * Copies pixel buffers into GL or Metal textures and ties each texture to the buffer it came from.
 * On the GL side, Calls supplies the function table, CreateGLTextureFromImage takes a released
 * name or generates one, and Upload sends the pixels in a layout the context accepts. A destroyed
 * GL texture only queues its name on its cache; a later creation or flush uses that queue. The
 * Metal side makes a new texture each time and keeps no queue.
 */
#include "Platform/Media/TextureCache.h"

#include "Platform/GLES/GLESPlatform.h"

#include <dlfcn.h>

#include <atomic>
#include <cstring>
#include <new>

namespace media
{
namespace
{
// Failures still to be simulated, shared by the GL and Metal cache creations.
std::atomic<int> s_FailCreations{0};

// Takes one pending failure, if there is one. The compare-exchange lets two threads never take the
// same one, and on a lost race it reloads pending, so the count cannot drop below zero.
bool ConsumeFailure()
{
    int pending = s_FailCreations.load();
    while (pending > 0)
        if (s_FailCreations.compare_exchange_weak(pending, pending - 1))
            return true;
    return false;
}

// The few GL calls the cache makes, looked up in the master context's
// library.
struct GLCalls
{
    using GenTextures = void (*)(int, uint32_t*);
    using DeleteTextures = void (*)(int, const uint32_t*);
    using BindTexture = void (*)(uint32_t, uint32_t);
    using TexImage2D = void (*)(uint32_t, int, int, int, int, int, uint32_t, uint32_t, const void*);
    using TexSubImage2D = void (*)(uint32_t, int, int, int, int, int, uint32_t, uint32_t, const void*);
    using TexParameteri = void (*)(uint32_t, uint32_t, int);
    using PixelStorei = void (*)(uint32_t, int);
    using GetIntegerv = void (*)(uint32_t, int*);
    using GetString = const unsigned char* (*)(uint32_t);
    using GetError = uint32_t (*)();
    GenTextures genTextures = nullptr;
    DeleteTextures deleteTextures = nullptr;
    BindTexture bindTexture = nullptr;
    TexImage2D texImage2D = nullptr;
    TexSubImage2D texSubImage2D = nullptr;
    TexParameteri texParameteri = nullptr;
    PixelStorei pixelStorei = nullptr;
    GetIntegerv getIntegerv = nullptr;
    GetString getString = nullptr;
    GetError getError = nullptr;
    // These flags steer Upload: desktop and bgraExtension choose the pixel format, rowLength tells
    // whether padded rows can be passed without a copy.
    bool desktop = false;
    bool bgraExtension = false;
    bool rowLength = false;
    bool loaded = false;
};

constexpr uint32_t kTextureBinding2D = 0x8069;
constexpr uint32_t kTextureMinFilter = 0x2801, kTextureMagFilter = 0x2800;
constexpr uint32_t kTextureWrapS = 0x2802, kTextureWrapT = 0x2803;
constexpr int kLinear = 0x2601, kClampToEdge = 0x812F;
constexpr uint32_t kUnpackAlignment = 0x0CF5, kUnpackRowLength = 0x0CF2;
constexpr uint32_t kExtensions = 0x1F03;
constexpr int kRGBA8 = 0x8058;

// Leaves the pointer null when the library lacks the name; Calls checks them all afterwards.
template <class T> void Load(void* library, const char* name, T& function)
{
    function = reinterpret_cast<T>(dlsym(library, name));
}

// Looked up again whenever the master context's kind changes.
const GLCalls* Calls()
{
    // One table serves every cache. A change of level overwrites it in place, so callers fetch the
    // pointer anew for each operation instead of storing it.
    static GLCalls calls;
    static int level = -1;
    const int current = GLESPlatform::GetMasterContextLevel();
    if (current != level)
    {
        // Clears the old pointers and flags first, so nothing from the previous library survives
        // when the new one cannot be found.
        calls = GLCalls{};
        level = current;
        calls.desktop = current >= 6;
        void* library = GLESPlatform::GetGLLibraryHandle(calls.desktop);
        if (library != nullptr)
        {
            Load(library, "glGenTextures", calls.genTextures);
            Load(library, "glDeleteTextures", calls.deleteTextures);
            Load(library, "glBindTexture", calls.bindTexture);
            Load(library, "glTexImage2D", calls.texImage2D);
            Load(library, "glTexSubImage2D", calls.texSubImage2D);
            Load(library, "glTexParameteri", calls.texParameteri);
            Load(library, "glPixelStorei", calls.pixelStorei);
            Load(library, "glGetIntegerv", calls.getIntegerv);
            Load(library, "glGetString", calls.getString);
            Load(library, "glGetError", calls.getError);
        }
        // All or nothing: callers test only the returned pointer and then use any entry without
        // further checks.
        calls.loaded = calls.genTextures != nullptr && calls.deleteTextures != nullptr && calls.bindTexture != nullptr &&
                       calls.texImage2D != nullptr && calls.texSubImage2D != nullptr && calls.texParameteri != nullptr && calls.pixelStorei != nullptr &&
                       calls.getIntegerv != nullptr && calls.getString != nullptr && calls.getError != nullptr;
        // Only ES needs the extension test, since on desktop Upload does not look at
        // bgraExtension.
        if (calls.loaded && !calls.desktop)
        {
            const unsigned char* extensions = calls.getString(kExtensions);
            calls.bgraExtension = extensions != nullptr &&
                                  std::strstr(reinterpret_cast<const char*>(extensions),
                                              "GL_EXT_texture_format_BGRA8888") != nullptr;
        }
        calls.rowLength = calls.desktop || current >= 2;
    }
    return calls.loaded ? &calls : nullptr;
}

// Uploads the buffer's rows: desktop GL takes BGRA into RGBA8 storage, ES
// with the BGRA extension takes it as its own format, and anything else
// gets the rows with red and blue swapped.
bool Upload(const GLCalls& gl, const PixelBuffer& image, bool replace)
{
    const int width = image.Width(), height = image.Height();
    const size_t tight = size_t(width) * 4;
    // At width 100 the pixels take 400 bytes but the buffer's row takes 448, so it is padded; at
    // width 16 both are 64.
    const bool padded = image.BytesPerRow() != tight;
    std::vector<uint8_t> copy;
    const void* pixels = image.BaseAddress();
    int internalFormat = kGLRGBA;
    uint32_t format = kGLBGRA;
    if (gl.desktop)
        internalFormat = kRGBA8;
    else if (gl.bgraExtension)
        internalFormat = int(kGLBGRA);
    else
        format = uint32_t(kGLRGBA);
    const bool swap = format == uint32_t(kGLRGBA);
    // A tight copy is made when red and blue must change places, or when the context cannot skip
    // row padding. Otherwise the buffer's own memory is passed.
    if (swap || (padded && !gl.rowLength))
    {
        copy.resize(tight * size_t(height));
        for (int row = 0; row < height; ++row)
        {
            const uint8_t* source = image.BaseAddress() + size_t(row) * image.BytesPerRow();
            uint8_t* target = copy.data() + size_t(row) * tight;
            // The swap works on the copy because the image stays the caller's BGRA data.
            std::memcpy(target, source, tight);
            if (swap)
                for (size_t x = 0; x < tight; x += 4)
                    std::swap(target[x], target[x + 2]);
        }
        pixels = copy.data();
    }
    // Row length applies only when GL reads the padded buffer directly; the copy has no padding,
    // and a row length would skew it.
    const bool rows = padded && copy.empty();
    // The context's unpack alignment is the device's (it relies on its own
    // value): set for this upload, then put back.
    int alignment = 4;
    gl.getIntegerv(kUnpackAlignment, &alignment);
    // Every row here is a multiple of 4 bytes, tight or padded, so an alignment of 4 adds no gap.
    gl.pixelStorei(kUnpackAlignment, 4);
    // Row length counts pixels, not bytes: 448 bytes are 112 pixels.
    if (rows)
        gl.pixelStorei(kUnpackRowLength, int(image.BytesPerRow() / 4));
    // Errors left by earlier GL calls are cleared, or the check after the upload would blame them
    // on this texture.
    while (gl.getError() != 0)
    {
    }
    // Replacing keeps the existing storage, so it is valid only for a texture already defined at
    // this size; otherwise the storage is defined anew.
    if (replace)
        gl.texSubImage2D(kGLTexture2D, 0, 0, 0, width, height, format, kGLUnsignedByte, pixels);
    else
        gl.texImage2D(kGLTexture2D, 0, internalFormat, width, height, 0, format, kGLUnsignedByte, pixels);
    const bool ok = gl.getError() == 0;
    // Puts back GL's default of 0, so that later uploads take their row length from their own
    // width.
    if (rows)
        gl.pixelStorei(kUnpackRowLength, 0);
    gl.pixelStorei(kUnpackAlignment, alignment);
    return ok;
}
} // namespace

void FailNextTextureCacheCreations(int n)
{
    s_FailCreations.store(n > 0 ? n : 0);
}

// Holds both the cache and the image, because the destructor writes to the cache and Image() hands
// out the buffer.
GLCacheTexture::GLCacheTexture(GLTextureCache* cache, PixelBuffer* image, uint32_t name)
    : m_Cache(cache), m_Width(image->Width()), m_Height(image->Height()), m_Image(image), m_Name(name)
{
    m_Cache->Retain();
    MediaRetain(m_Image);
}

// Makes no GL call itself, so it needs no current context. The name is queued before the cache is
// released, since that may be the last thing keeping the cache alive.
GLCacheTexture::~GLCacheTexture()
{
    // The name stays alive until the cache is flushed.
    m_Cache->m_Released.push_back(GLTextureCache::Released{m_Name, m_Width, m_Height});
    MediaRelease(m_Image);
    m_Cache->Release();
}

GLTextureCache::~GLTextureCache()
{
    DeleteReleased();
}

// Needs a current context; without one the names stay queued for a later flush.
void GLTextureCache::DeleteReleased()
{
    const GLCalls* gl = Calls();
    if (m_Released.empty() || gl == nullptr || GLESPlatform::GetCurrentContext() == nullptr)
        return;
    for (const Released& released : m_Released)
        gl->deleteTextures(1, &released.name);
    m_Released.clear();
}

// The context is only stored here, not made current or used.
int32_t CreateGLTextureCache(void* context, GLTextureCache** out)
{
    if (out == nullptr)
        return kMediaErrorInvalidArgument;
    *out = nullptr;
    if (context == nullptr)
        return kMediaErrorNoContext;
    // Comes after the argument checks, so a call refused for its arguments does not use up a
    // simulated failure.
    if (ConsumeFailure())
        return kMediaErrorAllocationFailed;
    GLTextureCache* cache = new (std::nothrow) GLTextureCache(context);
    if (cache == nullptr)
        return kMediaErrorAllocationFailed;
    *out = cache;
    return kMediaSuccess;
}

// Copies the image into a texture and returns it through out. The pixels are those of the moment
// of the call; later writes to the buffer do not reach the texture.
int32_t CreateGLTextureFromImage(GLTextureCache* cache, PixelBuffer* image, uint32_t target, int32_t internalFormat,
                                 int width, int height, uint32_t format, uint32_t type, size_t plane,
                                 GLCacheTexture** out)
{
    if (out == nullptr)
        return kMediaErrorInvalidArgument;
    *out = nullptr;
    // internalFormat is only checked: Upload chooses the real storage format from what the context
    // supports.
    if (cache == nullptr || image == nullptr || target != kGLTexture2D ||
        (internalFormat != kGLRGBA && internalFormat != int32_t(kGLBGRA)) || format != kGLBGRA ||
        type != kGLUnsignedByte || plane != 0)
        return kMediaErrorInvalidArgument;
    if (image->PixelFormat() != kPixelFormatBGRA)
        return kMediaErrorInvalidPixelFormat;
    if (width != image->Width() || height != image->Height())
        return kMediaErrorInvalidSize;
    const GLCalls* gl = Calls();
    if (gl == nullptr || GLESPlatform::GetCurrentContext() == nullptr)
        return kMediaErrorNoContext;
    // A released texture of the same size keeps its storage and settings.
    uint32_t name = 0;
    bool replace = false;
    // Takes the most recently released name whatever its size. Only an exact size match lets the
    // old storage be reused; a name released at 64 x 64 and wanted at 128 x 64 gets new storage.
    if (!cache->m_Released.empty())
    {
        const GLTextureCache::Released released = cache->m_Released.back();
        cache->m_Released.pop_back();
        name = released.name;
        replace = released.width == width && released.height == height;
    }
    else
        gl->genTextures(1, &name);
    if (name == 0)
        return kMediaErrorAllocationFailed;
    // The caller's binding is remembered and put back after the upload, whether or not that
    // succeeded.
    int previous = 0;
    gl->getIntegerv(kTextureBinding2D, &previous);
    gl->bindTexture(kGLTexture2D, name);
    // Only level 0 is uploaded, and GL's default minification filter expects mipmaps, so a texture
    // would be incomplete without the linear filter. These settings belong to the texture and
    // survive reuse at the same size.
    if (!replace)
    {
        gl->texParameteri(kGLTexture2D, kTextureMinFilter, kLinear);
        gl->texParameteri(kGLTexture2D, kTextureMagFilter, kLinear);
        gl->texParameteri(kGLTexture2D, kTextureWrapS, kClampToEdge);
        gl->texParameteri(kGLTexture2D, kTextureWrapT, kClampToEdge);
    }
    const bool uploaded = Upload(*gl, *image, replace);
    gl->bindTexture(kGLTexture2D, uint32_t(previous));
    if (!uploaded)
    {
        // No cache texture owns the name yet, so it is deleted here instead of being queued for
        // reuse.
        gl->deleteTextures(1, &name);
        return kMediaErrorUnsupported;
    }
    // From here on the object owns the name, and its destructor queues it on the cache.
    GLCacheTexture* texture = new (std::nothrow) GLCacheTexture(cache, image, name);
    if (texture == nullptr)
    {
        gl->deleteTextures(1, &name);
        return kMediaErrorAllocationFailed;
    }
    *out = texture;
    return kMediaSuccess;
}

// The options argument is ignored, and a null cache is accepted.
void FlushGLTextureCache(GLTextureCache* cache, uint64_t)
{
    if (cache != nullptr)
        cache->DeleteReleased();
}

// Takes over the caller's texture reference and adds its own hold on the image, which the
// destructor gives back.
MetalCacheTexture::MetalCacheTexture(gpu::Ref<gpu::Texture> texture, PixelBuffer* image)
    : m_Texture(std::move(texture)), m_Image(image)
{
    MediaRetain(m_Image);
}

MetalCacheTexture::~MetalCacheTexture()
{
    MediaRelease(m_Image);
}

// The cache keeps the plain device pointer and takes no reference, so the device must outlive it.
int32_t CreateMetalTextureCache(gpu::Device* device, MetalTextureCache** out)
{
    if (out == nullptr)
        return kMediaErrorInvalidArgument;
    *out = nullptr;
    if (device == nullptr)
        return kMediaErrorInvalidArgument;
    if (ConsumeFailure())
        return kMediaErrorAllocationFailed;
    MetalTextureCache* cache = new (std::nothrow) MetalTextureCache(device);
    if (cache == nullptr)
        return kMediaErrorAllocationFailed;
    *out = cache;
    return kMediaSuccess;
}

// Makes a new texture for each call and copies the pixels in. The buffer's stride is passed along,
// so padded rows need no tight copy.
int32_t CreateMetalTextureFromImage(MetalTextureCache* cache, PixelBuffer* image, gpu::PixelFormat format, int width,
                                    int height, size_t plane, MetalCacheTexture** out)
{
    if (out == nullptr)
        return kMediaErrorInvalidArgument;
    *out = nullptr;
    if (cache == nullptr || image == nullptr || format != gpu::PixelFormat::BGRA8Unorm || plane != 0)
        return kMediaErrorInvalidArgument;
    if (image->PixelFormat() != kPixelFormatBGRA)
        return kMediaErrorInvalidPixelFormat;
    if (width != image->Width() || height != image->Height())
        return kMediaErrorInvalidSize;
    gpu::TextureDescriptor descriptor;
    descriptor.format = format;
    descriptor.width = width;
    descriptor.height = height;
    gpu::Ref<gpu::Texture> texture = cache->Device()->NewTexture(descriptor);
    if (texture == nullptr)
        return kMediaErrorAllocationFailed;
    // The layer's rows run top first, as the buffer's.
    texture->ReplaceRegion(gpu::Region{gpu::Origin{}, gpu::Size{width, height, 1}}, 0, image->BaseAddress(), image->BytesPerRow());
    MetalCacheTexture* made = new (std::nothrow) MetalCacheTexture(std::move(texture), image);
    if (made == nullptr)
        return kMediaErrorAllocationFailed;
    *out = made;
    return kMediaSuccess;
}

// Nothing to do: the Metal cache holds only its device and no released textures.
void FlushMetalTextureCache(MetalTextureCache*, uint64_t) {}
} // namespace media
