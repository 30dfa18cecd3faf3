// The dynamic vertex buffer on the OpenGL ES device beside plain GL: a
// frame of 10,000 chunks of 96 bytes (taken, written, released, then the
// frame reset) against one orphaning glBufferData of the same bytes per
// chunk into one buffer. Each frame ends in glFinish. chunks_vs_gl is the
// ratio of the two times; distinct_vs_gl that of the GL calls alone a
// buffer per chunk makes (a bind and an upload into each of 10,000 GL
// buffers) to the same reference, the floor of argument 1. Argument 1: the device's own buffer, one GL
// buffer per chunk; 2: chunks packed into large buffers (for comparison).
//
// Pinned, medians of 3 on a shared machine (load 6): 1: 1.49 against
// 0.62 ms a frame (2.41x); 2: 1.16 against 0.63 ms (1.83x). Each chunk of
// argument 1 binds its own GL buffer and uploads into it: that pair alone,
// over 10,000 buffers, took 1.04 ms beside the reference's 0.60 ms. Small
// writes through the CPU copy (one upload in place of a map, flush and
// unmap) took argument 1 from 3.0x to 2.6x.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int Quiet(int, const char*, va_list)
{
    return 0;
}

void DynamicVBOChunks(benchmark::State& state)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetConsoleHandler(&Quiet);
    SetSelectedRenderingAPIOverride(3);
    TextureIdMap::Initialize();
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
    SetConsoleHandler(nullptr);
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    constexpr int kChunks = 10000;
    constexpr uint32_t kStride = 24, kVertices = 4, kBytes = kStride * kVertices;
    std::vector<uint8_t> data(kBytes, 7);
    std::optional<GenericDynamicVBO> packed;
    if (state.range(0) == 2)
        packed.emplace(*device, 2, 0x400000, 0x10000);
    DynamicVBO& vbo = packed ? *packed : device->GetDynamicVBO();
    const GLEntryPoints& gl = device->GetApi().gl;
    GLuint plain = 0;
    gl.glGenBuffers(1, &plain);
    // The GL calls alone that one buffer per chunk costs: a bind and an
    // upload into each of 10,000 buffers.
    std::vector<GLuint> distinct(kChunks);
    gl.glGenBuffers(kChunks, distinct.data());
    double chunkSeconds = 0.0, glSeconds = 0.0, distinctSeconds = 0.0;
    bool failed = false;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        for (int i = 0; i < kChunks; ++i)
        {
            DynamicVBOChunkHandle chunk;
            if (!vbo.GetChunk(kStride, kVertices, 0, kPrimitiveTriangles, chunk))
            {
                failed = true;
                continue;
            }
            data[0] = uint8_t(i);
            std::memcpy(chunk.vertexPointer, data.data(), kBytes);
            vbo.ReleaseChunk(chunk, kVertices, 0);
        }
        vbo.NewFrame();
        gl.glFinish();
        const Clock::time_point b = Clock::now();
        gl.glBindBuffer(GL_ARRAY_BUFFER, plain);
        for (int i = 0; i < kChunks; ++i)
        {
            data[0] = uint8_t(i);
            gl.glBufferData(GL_ARRAY_BUFFER, kBytes, data.data(), GL_STREAM_DRAW);
        }
        gl.glFinish();
        const Clock::time_point c = Clock::now();
        for (int i = 0; i < kChunks; ++i)
        {
            data[0] = uint8_t(i);
            gl.glBindBuffer(GL_ARRAY_BUFFER, distinct[size_t(i)]);
            gl.glBufferData(GL_ARRAY_BUFFER, kBytes, data.data(), GL_DYNAMIC_DRAW);
        }
        gl.glFinish();
        const Clock::time_point d = Clock::now();
        chunkSeconds += Seconds(a, b);
        glSeconds += Seconds(b, c);
        distinctSeconds += Seconds(c, d);
        device->InvalidateState();
    }
    if (failed)
        state.SkipWithError("a chunk was refused");
    state.counters["chunks_ms"] = chunkSeconds * 1e3 / double(state.iterations());
    state.counters["gl_ms"] = glSeconds * 1e3 / double(state.iterations());
    state.counters["chunks_vs_gl"] = chunkSeconds / glSeconds;
    state.counters["distinct_vs_gl"] = distinctSeconds / glSeconds;
    gl.glDeleteBuffers(1, &plain);
    gl.glDeleteBuffers(kChunks, distinct.data());
    packed.reset();
    ORVEX_DELETE(kMemGfxDevice, device);
    SetSelectedRenderingAPIOverride(-1);
}
BENCHMARK(DynamicVBOChunks)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
