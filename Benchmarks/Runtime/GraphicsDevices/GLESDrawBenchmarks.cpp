// Drawing and buffer updates through the OpenGL ES device beside the plain
// GL calls doing the same work, timed back to back in one iteration:
//   Draws          1,000 indexed draws with a new world matrix each, through
//                  SetShadersThreadable and DrawBuffers, beside one
//                  glUseProgram and a glUniformMatrix4fv and glDrawElements
//                  per draw; each frame ends in glFinish. Each side draws
//                  a block of frames in a row, the first untimed: the plain
//                  loop moves GL behind the device's state cache, and the
//                  device's first frame after it sets every state again,
//                  which only this benchmark makes it do (it cost the
//                  device 0.05 ms a frame when the sides took turns frame
//                  by frame, and the plain side's frames then ran faster
//                  than alone, 0.55 against 0.58 ms).
//   BufferUpdates  1,000 updates of a 4 KiB dynamic vertex buffer beside
//                  glBufferData orphaning of one buffer.
// device_vs_gl is the ratio of the two times.
//
// Draws in blocks (taskset -c 7, medians of 3, a shared machine at load
// 4-6): 1.12 ms against 0.88 ms a frame, 1.24x; unpinned 1.18x. Taking turns
// frame by frame the same build read 0.78 against 0.55 ms (1.42x).
// Earlier, taking turns frame by frame:
// Draws, device_vs_gl (pinned to one processor, medians of 3, before and
// after in one run of a shared 8-processor machine at load 13-20; the
// ratio moves by 0.2 between runs, so take the instruction counts too):
//   run with Readback first   before 1.81 (1.85, 1.91)  after 1.78 (1.81, 1.66)
//   Draws alone               before 1.57 (1.45-1.58)   after 1.74 (1.29-1.53)
// Both sides issue the same GL calls per draw (glUniformMatrix4fv and
// glDrawElements; counted) and every triangle is culled, so the gap is the
// device's own work between the calls. Per draw (callgrind): engine
// instructions about 1,300 before, 700 after; simulated first-level
// instruction-cache misses in engine code about 37 before, 8-13 after.
// With GL stubbed, the device's 1,000 draws take 83 us; the rest of the gap
// is what that work costs once the driver's draw path has run in between.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GpuProgramsGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

struct DrawDevice
{
    DrawDevice()
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetConsoleHandler(&QuietConsole);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        SetConsoleHandler(nullptr);
        if (device == nullptr)
            return;
        color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, 64, 64});
    }
    ~DrawDevice()
    {
        if (device == nullptr)
            return;
        GfxRenderTargetSetup back;
        back.color[0] = device->GetBackBufferColorSurface();
        back.depth = device->GetBackBufferDepthSurface();
        back.colorCount = 1;
        back.cubemapFace = -1;
        device->SetRenderTargets(back);
        device->DestroyRenderSurface(color);
        ORVEX_DELETE(kMemGfxDevice, device);
    }
    GfxDeviceGLES* device = nullptr;
    RenderSurfaceBase* color = nullptr;
};

const char kProgram[] = "!!GLES3\n"
                        "#ifdef VERTEX\n#version 300 es\n"
                        "uniform highp mat4 glstate_matrix_mvp;\nin highp vec4 in_POSITION0;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\nuniform lowp vec4 _Color;\nout lowp vec4 c;\n"
                        "void main() { c = _Color; }\n#endif\n";

void Draws(benchmark::State& state)
{
    DrawDevice holder;
    GfxDeviceGLES* device = holder.device;
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    CreateGpuProgramOutput outputs;
    GpuProgram* program = device->CreateGpuProgram(kProgram, &outputs);
    if (program == nullptr || !program->IsSupported())
    {
        state.SkipWithError("program did not build");
        delete program;
        return;
    }
    const float positions[] = {-0.1f, -0.1f, 0.1f, -0.1f, -0.1f, 0.1f};
    const uint16_t indices[] = {0, 1, 2};
    VertexBuffer* vertices = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(vertices, 0, 0, sizeof(positions), positions, 0);
    IndexBuffer* index = device->CreateIndexBuffer();
    device->UpdateIndexBuffer(index, 0, 0, sizeof(indices), indices, 0);
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const VertexStreamSource stream{vertices, 8};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 3, 0, 0, 3, 1};
    const ShaderInputMap inputs = outputs.channels->ToInputMap();
    const float values[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs.params.get()};
    const uint8_t* streams[kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(values)};

    constexpr int kDraws = 1000;
    std::vector<Matrix4x4f> worlds(kDraws);
    for (int i = 0; i < kDraws; ++i)
        worlds[size_t(i)].SetTranslate(Vector3f(float(i % 19) * 0.1f - 0.9f, float(i % 17) * 0.1f - 0.8f, 0.0f));
    const GLEntryPoints& gl = device->GetApi().gl;
    const GLuint name = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    const GLint mvp = gl.glGetUniformLocation(name, "glstate_matrix_mvp");
    double deviceSeconds = 0.0, glSeconds = 0.0;
    // The plain loop's own vertex array over the same GL buffers.
    GLuint plainArray = 0;
    gl.glGenVertexArrays(1, &plainArray);
    const GLuint vertexName = static_cast<VertexBufferGLES*>(vertices)->GetDataBuffer()->GetName();
    const GLuint indexName = static_cast<IndexBufferGLES*>(index)->GetDataBuffer()->GetName();
    auto deviceFrame = [&](bool timed)
    {
        const Clock::time_point a = Clock::now();
        for (int i = 0; i < kDraws; ++i)
        {
            device->SetWorldMatrix(worlds[size_t(i)]);
            device->SetShadersThreadable(programs, parameters, streams);
            device->DrawBuffers(index, &stream, 1, &range, 1, declaration, inputs);
        }
        gl.glFinish();
        if (timed)
            deviceSeconds += Seconds(a, Clock::now());
    };
    auto glFrame = [&](bool timed)
    {
        const Clock::time_point a = Clock::now();
        gl.glBindVertexArray(plainArray);
        gl.glBindBuffer(GL_ARRAY_BUFFER, vertexName);
        gl.glEnableVertexAttribArray(0);
        gl.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
        gl.glUseProgram(name);
        for (int i = 0; i < kDraws; ++i)
        {
            gl.glUniformMatrix4fv(mvp, 1, GL_FALSE, worlds[size_t(i)].GetPtr());
            gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glFinish();
        if (timed)
            glSeconds += Seconds(a, Clock::now());
    };
    constexpr int kTimedFrames = 4;
    auto deviceBlock = [&]
    {
        for (int frame = 0; frame <= kTimedFrames; ++frame)
        {
            deviceFrame(frame > 0);
            device->EndFrame();
        }
    };
    auto glBlock = [&]
    {
        for (int frame = 0; frame <= kTimedFrames; ++frame)
            glFrame(frame > 0);
        // The plain loop moved GL behind the device's cache.
        device->InvalidateState();
    };
    bool deviceFirst = true;
    for (auto _ : state)
    {
        if (deviceFirst)
        {
            deviceBlock();
            glBlock();
        }
        else
        {
            glBlock();
            deviceBlock();
        }
        deviceFirst = !deviceFirst;
    }
    gl.glDeleteVertexArrays(1, &plainArray);
    // Per frame.
    const double frames = double(state.iterations()) * kTimedFrames;
    state.counters["device_ms"] = deviceSeconds * 1e3 / frames;
    state.counters["gl_ms"] = glSeconds * 1e3 / frames;
    state.counters["device_vs_gl"] = deviceSeconds / glSeconds;
    device->DeleteVertexBuffer(vertices);
    device->DeleteIndexBuffer(index);
    device->DestroyGpuProgram(program);
}
BENCHMARK(Draws)->Unit(benchmark::kMillisecond);

void BufferUpdates(benchmark::State& state)
{
    DrawDevice holder;
    GfxDeviceGLES* device = holder.device;
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    constexpr int kUpdates = 1000;
    constexpr int kBytes = 4096;
    std::vector<uint8_t> data(kBytes, 7);
    VertexBuffer* buffer = device->CreateVertexBuffer();
    const GLEntryPoints& gl = device->GetApi().gl;
    GLuint plain = 0;
    gl.glGenBuffers(1, &plain);
    double deviceSeconds = 0.0, glSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        for (int i = 0; i < kUpdates; ++i)
        {
            data[0] = uint8_t(i);
            device->UpdateVertexBuffer(buffer, 0, 1, kBytes, data.data(), 0);
        }
        gl.glFinish();
        const Clock::time_point b = Clock::now();
        gl.glBindBuffer(GL_ARRAY_BUFFER, plain);
        for (int i = 0; i < kUpdates; ++i)
        {
            data[0] = uint8_t(i);
            gl.glBufferData(GL_ARRAY_BUFFER, kBytes, data.data(), GL_DYNAMIC_DRAW);
        }
        gl.glFinish();
        const Clock::time_point c = Clock::now();
        deviceSeconds += Seconds(a, b);
        glSeconds += Seconds(b, c);
        device->InvalidateState();
    }
    state.counters["device_ms"] = deviceSeconds * 1e3 / double(state.iterations());
    state.counters["gl_ms"] = glSeconds * 1e3 / double(state.iterations());
    state.counters["device_vs_gl"] = deviceSeconds / glSeconds;
    gl.glDeleteBuffers(1, &plain);
    device->DeleteVertexBuffer(buffer);
}
BENCHMARK(BufferUpdates)->Unit(benchmark::kMillisecond);
} // namespace
