// BGRA pixel buffers and the texture caches that turn them into GL textures
// (on real contexts of each kind) and Metal-layer textures.
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/Media/TextureCache.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <cstring>

using namespace media;

namespace
{
// Looks a GL entry point up by name and casts it to the pointer type T. The cast is unchecked, so
// T has to spell the function's real signature, and desktop has to match the kind of context that
// is current, because it chooses which GL library is searched.
template <class T> T GL(const char* name, bool desktop)
{
    return reinterpret_cast<T>(dlsym(GLESPlatform::GetGLLibraryHandle(desktop), name));
}

// The texture's pixel (x, y) in RGBA, read through a framebuffer.
void ReadTexel(uint32_t texture, int x, int y, bool desktop, uint8_t rgba[4])
{
    auto genFramebuffers = GL<void (*)(GLsizei, GLuint*)>("glGenFramebuffers", desktop);
    auto bindFramebuffer = GL<void (*)(GLenum, GLuint)>("glBindFramebuffer", desktop);
    auto framebufferTexture = GL<void (*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D", desktop);
    auto readPixels = GL<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels", desktop);
    auto deleteFramebuffers = GL<void (*)(GLsizei, const GLuint*)>("glDeleteFramebuffers", desktop);
    GLuint framebuffer = 0;
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // glReadPixels reads from a framebuffer, not from a texture, so level 0 of the texture is
    // attached as the colour buffer first.
    framebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // GL converts to the requested RGBA order, so rgba[0] is red however the texture is stored.
    readPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The display framebuffer is bound again before the delete. Deleting a bound framebuffer would
    // make GL fall back to framebuffer 0, which need not be the one the platform displays.
    bindFramebuffer(GL_FRAMEBUFFER, GLESPlatform::GetDisplayFramebuffer());
    deleteFramebuffers(1, &framebuffer);
}

// Returns a buffer holding one reference, which the caller gives back with MediaRelease. The check
// is an EXPECT because gtest's ASSERT macros only work in functions returning void, so a failed
// creation is reported and the test carries on.
PixelBuffer* MakeBuffer(int width, int height)
{
    PixelBuffer* buffer = nullptr;
    EXPECT_EQ(CreatePixelBuffer(width, height, kPixelFormatBGRA, nullptr, &buffer), kMediaSuccess);
    return buffer;
}

// Row y of the buffer holds B = 10 + y, G = 20 + x, R = 200, A = 255.
void FillRamp(PixelBuffer* buffer)
{
    for (int y = 0; y < buffer->Height(); ++y)
        for (int x = 0; x < buffer->Width(); ++x)
        {
            // Rows are found by BytesPerRow, not by width times 4, as they may be padded. In a
            // buffer 20 wide a row has 80 bytes of pixels but takes 128, so pixel (7, 3) starts at
            // byte 3 * 128 + 28 = 412.
            uint8_t* pixel = buffer->BaseAddress() + size_t(y) * buffer->BytesPerRow() + size_t(x) * 4;
            // Both ramps are cut to a byte, so values stay distinct only up to row 245 and column
            // 235. Pixel (7, 3) becomes B = 13, G = 27, R = 200.
            pixel[0] = uint8_t(10 + y);
            pixel[1] = uint8_t(20 + x);
            pixel[2] = 200;
            pixel[3] = 255;
        }
}
} // namespace

TEST(PixelBufferTest, SizesAndFormatsOutsideTheLayerAreRefused)
{
    const struct
    {
        int width, height;
        uint32_t format;
        int32_t status;
    } cases[] = {
        {16, 8, kPixelFormatBGRA, kMediaSuccess},
        {0, 8, kPixelFormatBGRA, kMediaErrorInvalidSize},
        {16, -1, kPixelFormatBGRA, kMediaErrorInvalidSize},
        {kMaxPixelBufferSide + 1, 1, kPixelFormatBGRA, kMediaErrorInvalidSize},
        {16, 8, 0x52474241u, kMediaErrorInvalidPixelFormat},
    };
    for (const auto& c : cases)
    {
        // Starts as a non-null dummy, so a refused creation passes only if it writes null itself.
        // That also means the release below gets null, not the dummy, for the refused cases.
        PixelBuffer* buffer = reinterpret_cast<PixelBuffer*>(1);
        EXPECT_EQ(CreatePixelBuffer(c.width, c.height, c.format, nullptr, &buffer), c.status) << c.width;
        EXPECT_EQ(buffer != nullptr, c.status == kMediaSuccess) << c.width;
        MediaRelease(buffer);
    }
    // Rows are padded to 64 bytes and start zeroed.
    PixelBuffer* buffer = MakeBuffer(17, 3);
    // 17 pixels take 68 bytes, which round up to 128, the next multiple of 64. Three such rows
    // make 384.
    EXPECT_EQ(buffer->BytesPerRow(), 128u);
    EXPECT_EQ(buffer->DataSize(), 384u);
    for (size_t i = 0; i < buffer->DataSize(); ++i)
        ASSERT_EQ(buffer->BaseAddress()[i], 0);
    // A write must match the buffer's size and hold whole rows.
    std::vector<uint8_t> rows(17 * 4 * 3, 7);
    // The first write gives the wrong width. The second gives the right size but a stride of 64
    // bytes, less than the 68 a row needs.
    EXPECT_FALSE(WritePixelBuffer(buffer, rows.data(), 16, 3, 17 * 4));
    EXPECT_FALSE(WritePixelBuffer(buffer, rows.data(), 17, 3, 16 * 4));
    EXPECT_TRUE(WritePixelBuffer(buffer, rows.data(), 17, 3, 17 * 4));
    // Row 1 starts at byte 128 and its pixels end at offset 67. Offset 68 is the first padding
    // byte and stays zero, which shows that rows are copied one by one from a stride of 68 to one
    // of 128, without spilling into the padding.
    EXPECT_EQ(buffer->BaseAddress()[128 + 67], 7);
    EXPECT_EQ(buffer->BaseAddress()[128 + 68], 0);
    MediaRelease(buffer);
}

TEST(GLTextureCacheTest, ABufferBecomesATextureOfItsColoursOnEveryContextKind)
{
    // ES 2, ES 3 and desktop core: each takes BGRA its own way.
    for (int level : {1, 2, 6})
    {
        // Each round makes and destroys its own master context, so no cache or texture name is
        // carried from one kind of context to the next.
        ASSERT_TRUE(GLESPlatform::CreateMasterContext(level)) << level;
        GLTextureCache* cache = nullptr;
        ASSERT_EQ(CreateGLTextureCache(GLESPlatform::GetMasterContext(), &cache), kMediaSuccess);
        // 20 wide: the rows are padded.
        PixelBuffer* buffer = MakeBuffer(20, 6);
        FillRamp(buffer);
        GLCacheTexture* texture = nullptr;
        ASSERT_EQ(CreateGLTextureFromImage(cache, buffer, kGLTexture2D, kGLRGBA, 20, 6, kGLBGRA, kGLUnsignedByte, 0,
                                           &texture),
                  kMediaSuccess)
            << level;
        ASSERT_NE(texture->Name(), 0u);
        EXPECT_EQ(texture->Image(), buffer);
        // Two opposite corners and a point inside. Pixel (0, 0) would look right even if the row
        // padding were ignored, while (19, 5) and (7, 3) would come out shifted.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{19, 5}, std::pair{7, 3}})
        {
            uint8_t rgba[4] = {};
            // Level 6 is the desktop context, so only there are the reading functions taken from
            // the desktop library.
            ReadTexel(texture->Name(), x, y, level >= 6, rgba);
            EXPECT_EQ(rgba[0], 200) << level << " at " << x << "," << y;
            EXPECT_EQ(rgba[1], 20 + x) << level;
            EXPECT_EQ(rgba[2], 10 + y) << level;
            EXPECT_EQ(rgba[3], 255) << level;
        }
        // All three go before the context is destroyed, because GL texture names belong to a
        // context.
        MediaRelease(texture);
        MediaRelease(buffer);
        MediaRelease(cache);
        GLESPlatform::DestroyMasterContext();
    }
}

TEST(GLTextureCacheTest, RequestsThatDoNotFitTheBufferAreRefused)
{
    ASSERT_TRUE(GLESPlatform::CreateMasterContext(2));
    GLTextureCache* cache = nullptr;
    // Without a context the creation reports its own status and leaves the cache pointer null. The
    // same pointer is then filled by the valid call.
    EXPECT_EQ(CreateGLTextureCache(nullptr, &cache), kMediaErrorNoContext);
    EXPECT_EQ(cache, nullptr);
    ASSERT_EQ(CreateGLTextureCache(GLESPlatform::GetMasterContext(), &cache), kMediaSuccess);
    PixelBuffer* buffer = MakeBuffer(8, 4);
    const struct
    {
        const char* name;
        uint32_t target;
        int32_t internal;
        int width, height;
        uint32_t format;
        size_t plane;
        int32_t status;
    } cases[] = {
        {"wider than the buffer", kGLTexture2D, kGLRGBA, 9, 4, kGLBGRA, 0, kMediaErrorInvalidSize},
        {"taller than the buffer", kGLTexture2D, kGLRGBA, 8, 5, kGLBGRA, 0, kMediaErrorInvalidSize},
        {"smaller than the buffer", kGLTexture2D, kGLRGBA, 4, 4, kGLBGRA, 0, kMediaErrorInvalidSize},
        {"RGBA bytes", kGLTexture2D, kGLRGBA, 8, 4, uint32_t(kGLRGBA), 0, kMediaErrorInvalidArgument},
        {"a cube map", 0x8513, kGLRGBA, 8, 4, kGLBGRA, 0, kMediaErrorInvalidArgument},
        {"a second plane", kGLTexture2D, kGLRGBA, 8, 4, kGLBGRA, 1, kMediaErrorInvalidArgument},
    };
    // Each case differs in one argument from a request that fits the 8 x 4 buffer, so its status
    // can be tied to that argument. The size has to match exactly: a smaller one is refused as
    // well.
    for (const auto& c : cases)
    {
        GLCacheTexture* texture = nullptr;
        EXPECT_EQ(CreateGLTextureFromImage(cache, buffer, c.target, c.internal, c.width, c.height, c.format,
                                           kGLUnsignedByte, c.plane, &texture),
                  c.status)
            << c.name;
        EXPECT_EQ(texture, nullptr) << c.name;
    }
    GLCacheTexture* texture = nullptr;
    EXPECT_EQ(CreateGLTextureFromImage(cache, nullptr, kGLTexture2D, kGLRGBA, 8, 4, kGLBGRA, kGLUnsignedByte, 0,
                                       &texture),
              kMediaErrorInvalidArgument);
    MediaRelease(buffer);
    MediaRelease(cache);
    GLESPlatform::DestroyMasterContext();
}

TEST(GLTextureCacheTest, AReleasedTextureKeepsItsNameUntilTheFlushOrTheNextTexture)
{
    ASSERT_TRUE(GLESPlatform::CreateMasterContext(2));
    auto isTexture = GL<GLboolean (*)(GLuint)>("glIsTexture", false);
    GLTextureCache* cache = nullptr;
    ASSERT_EQ(CreateGLTextureCache(GLESPlatform::GetMasterContext(), &cache), kMediaSuccess);
    PixelBuffer* buffer = MakeBuffer(4, 4);
    // Each call asks the same cache for a texture of the same buffer. The caller owns the returned
    // reference.
    auto make = [&]
    {
        GLCacheTexture* texture = nullptr;
        EXPECT_EQ(CreateGLTextureFromImage(cache, buffer, kGLTexture2D, kGLRGBA, 4, 4, kGLBGRA, kGLUnsignedByte, 0,
                                           &texture),
                  kMediaSuccess);
        return texture;
    };
    GLCacheTexture* first = make();
    // The name is copied out now because the texture must not be used after its release, while the
    // checks below still need the number.
    const uint32_t name = first->Name();
    // The texture holds its buffer.
    EXPECT_EQ(buffer->ReferenceCount(), 2);
    // Releasing the texture drops its hold on the buffer at once, from 2 references to 1, but its
    // GL name only moves to the cache's pending list and is still a live texture.
    MediaRelease(first);
    EXPECT_EQ(buffer->ReferenceCount(), 1);
    EXPECT_EQ(cache->PendingNames(), 1u);
    EXPECT_TRUE(isTexture(name));
    // Making another texture empties the pending list, and the new one comes out with the same
    // name.
    GLCacheTexture* second = make();
    EXPECT_EQ(second->Name(), name);
    EXPECT_EQ(cache->PendingNames(), 0u);
    MediaRelease(second);
    // The second texture's name is pending after its release. The flush deletes it, so GL no
    // longer knows the number.
    FlushGLTextureCache(cache, 0);
    EXPECT_EQ(cache->PendingNames(), 0u);
    EXPECT_FALSE(isTexture(name));
    MediaRelease(buffer);
    MediaRelease(cache);
    GLESPlatform::DestroyMasterContext();
}

TEST(MetalTextureCacheTest, ABufferBecomesALayerTextureOfItsBytes)
{
    MetalTextureCache* cache = nullptr;
    EXPECT_EQ(CreateMetalTextureCache(nullptr, &cache), kMediaErrorInvalidArgument);
    // Arms one failure, which the next valid creation uses up. The same call right after it
    // therefore succeeds.
    FailNextTextureCacheCreations(1);
    EXPECT_EQ(CreateMetalTextureCache(&gpu::GetDefaultDevice(), &cache), kMediaErrorAllocationFailed);
    ASSERT_EQ(CreateMetalTextureCache(&gpu::GetDefaultDevice(), &cache), kMediaSuccess);
    PixelBuffer* buffer = MakeBuffer(20, 6);
    FillRamp(buffer);
    MetalCacheTexture* texture = nullptr;
    // One pixel too wide, then a format that differs from the buffer's byte order. Both are
    // refused before the matching request is made with the same pointer.
    EXPECT_EQ(CreateMetalTextureFromImage(cache, buffer, gpu::PixelFormat::BGRA8Unorm, 21, 6, 0, &texture),
              kMediaErrorInvalidSize);
    EXPECT_EQ(CreateMetalTextureFromImage(cache, buffer, gpu::PixelFormat::RGBA8Unorm, 20, 6, 0, &texture),
              kMediaErrorInvalidArgument);
    ASSERT_EQ(CreateMetalTextureFromImage(cache, buffer, gpu::PixelFormat::BGRA8Unorm, 20, 6, 0, &texture),
              kMediaSuccess);
    ASSERT_NE(texture->Texture(), nullptr);
    EXPECT_EQ(texture->Texture()->Format(), gpu::PixelFormat::BGRA8Unorm);
    float rgba[4] = {};
    ASSERT_TRUE(gpu::ReadPixel(*texture->Texture(), 7, 3, rgba));
    // ReadPixel gives red first, scaled to 0 to 1. At (7, 3) the ramp holds G = 20 + 7 and B = 10
    // + 3. The tolerance is far below one byte step of 1/255, about 0.0039, so a value off by one
    // would fail.
    EXPECT_NEAR(rgba[0], 200.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(rgba[1], 27.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(rgba[2], 13.0f / 255.0f, 1e-4f);
    MediaRelease(texture);
    MediaRelease(buffer);
    MediaRelease(cache);
}
