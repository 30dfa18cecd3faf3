// A 1280 x 720 BGRA pixel buffer made a texture through the display's
// texture cache (the previous frame's texture released and the cache
// flushed, as the video player does), beside glTexImage2D of the same bytes
// into a texture of its own, on Mesa's software renderer; each finished.
// cache_vs_teximage is the ratio (target: within 1.1).
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/Media/TextureCache.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Looks an entry point up by name in the platform's GL library and casts it to the signature the
// caller names. Nothing checks that signature against the real function, so each one below must
// match the GL prototype; a name that is not found gives a null pointer.
template <class T> T GL(const char* name)
{
    return reinterpret_cast<T>(dlsym(GLESPlatform::GetGLLibraryHandle(false), name));
}

void PixelBufferToTexture(benchmark::State& state)
{
    // The last argument of 0 leaves a value already in the environment untouched, so the setting
    // can be overridden from outside.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    if (!GLESPlatform::CreateMasterContext(2))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    constexpr int kWidth = 1280, kHeight = 720, kFrames = 20;
    auto genTextures = GL<void (*)(GLsizei, GLuint*)>("glGenTextures");
    auto deleteTextures = GL<void (*)(GLsizei, const GLuint*)>("glDeleteTextures");
    auto bindTexture = GL<void (*)(GLenum, GLuint)>("glBindTexture");
    auto texImage2D =
        GL<void (*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>("glTexImage2D");
    auto finish = GL<void (*)()>("glFinish");
    media::GLTextureCache* cache = nullptr;
    media::CreateGLTextureCache(GLESPlatform::GetMasterContext(), &cache);
    media::PixelBuffer* buffer = nullptr;
    media::CreatePixelBuffer(kWidth, kHeight, media::kPixelFormatBGRA, nullptr, &buffer);
    // The product is cut to eight bits, so the bytes step by 7 and wrap: i = 36 stores 252 and i =
    // 37 stores 3 (259 - 256). The pattern repeats after 256 bytes, or 64 pixels.
    for (size_t i = 0; i < buffer->DataSize(); ++i)
        buffer->BaseAddress()[i] = uint8_t(i * 7);
    // The reference uploads the same bytes as they are (RGBA): the cost of
    // the copy alone.
    std::vector<uint8_t> bytes(buffer->BaseAddress(), buffer->BaseAddress() + buffer->DataSize());
    // Lives outside the timed loop because each frame releases the texture of the frame before,
    // across iterations too. It is null for the very first release.
    media::GLCacheTexture* texture = nullptr;
    double cacheSeconds = 0.0, directSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // Our reference goes before the flush, so the flush runs with no texture held from
            // here. Resetting the pointer keeps a failed creation from leaving the released
            // texture behind, to be released again or taken for a result.
            media::MediaRelease(texture);
            media::FlushGLTextureCache(cache, 0);
            texture = nullptr;
            media::CreateGLTextureFromImage(cache, buffer, media::kGLTexture2D, media::kGLRGBA, kWidth, kHeight,
                                            media::kGLBGRA, media::kGLUnsignedByte, 0, &texture);
            // GL calls may return before the work is done. Waiting here puts each frame's work
            // inside its own half of the timing.
            finish();
        }
        const Clock::time_point middle = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // A new name each frame means new storage each frame, rather than an overwrite of an
            // existing texture. Generating and deleting it are part of the timed cost, as the
            // release and flush are on the cache side.
            GLuint name = 0;
            genTextures(1, &name);
            bindTexture(GL_TEXTURE_2D, name);
            texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
            bindTexture(GL_TEXTURE_2D, 0);
            finish();
            deleteTextures(1, &name);
        }
        const Clock::time_point end = Clock::now();
        cacheSeconds += std::chrono::duration<double>(middle - start).count();
        directSeconds += std::chrono::duration<double>(end - middle).count();
    }
    if (texture == nullptr)
        state.SkipWithError("the cache made no texture");
    // One iteration is 20 frames on each side. With 10 iterations and 0.5 s in total, that is 200
    // frames and 2.5 ms a frame.
    const double frames = double(state.iterations()) * kFrames;
    state.counters["cache_ms"] = cacheSeconds / frames * 1e3;
    state.counters["teximage_ms"] = directSeconds / frames * 1e3;
    state.counters["cache_vs_teximage"] = directSeconds > 0.0 ? cacheSeconds / directSeconds : 0.0;
    // The texture and buffer go before the cache, and the GL context goes last, since GL objects
    // can only be deleted while their context exists.
    media::MediaRelease(texture);
    media::MediaRelease(buffer);
    media::MediaRelease(cache);
    GLESPlatform::DestroyMasterContext();
}
} // namespace

// The reported time spans both halves, 20 cached frames and 20 direct ones, so the comparison is
// in the counters and not in the row's own time. Wall time is used because a software renderer may
// draw on threads of its own.
BENCHMARK(PixelBufferToTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
