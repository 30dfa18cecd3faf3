// The threaded device client beside the device it drives, in one run:
//   ThreadedFrame  a frame of 1,000 draws (a world matrix and a DrawBuffers
//                  each) through a threaded client over the OpenGL ES
//                  device on its render thread, beside the same calls made
//                  on that device directly (the main thread holding it).
//                  Timed is the main thread's share: issuing the calls. Both
//                  sides then wait for the GPU outside the timing.
//                  client_vs_direct is the ratio of the two times.
//   StateCommands  100,000 viewport commands encoded by the client and
//                  decoded by the worker over a device that keeps them,
//                  beside memcpy of the same bytes. codec_vs_memcpy;
//                  encode_ms is the client's share of codec_ms.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Drops every message; it is installed just while a device is being created, so start-up logging
// stays out of the benchmark's output.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// The fragment colour is a constant and the one uniform is the matrix, so the program can be set
// without any value stream.
const char kProgram[] = "!!GLES3\n"
                        "#ifdef VERTEX\n#version 300 es\n"
                        "uniform highp mat4 glstate_matrix_mvp;\n"
                        "in highp vec4 in_POSITION0;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                        "#endif\n"
                        "#ifdef FRAGMENT\n#version 300 es\n"
                        "out lowp vec4 color;\nvoid main() { color = vec4(1.0, 0.5, 0.0, 1.0); }\n"
                        "#endif\n";

// The frame's calls, on whichever device is given.
void DrawFrame(GfxDevice& device, RenderSurfaceBase* target, VertexBuffer* vertices, VertexDeclaration* declaration,
               const ShaderInputMap& inputs)
{
    // Sets no shaders: the caller must have done so on the real device. Surfaces, buffers and
    // declarations must belong to the device passed in, the client's own for the client and the
    // real ones for the real device.
    GfxRenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, 64, 64});
    const float clear[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device.Clear(kGfxClearColor, clear, 1.0f, 0);
    const VertexStreamSource stream{vertices, 8};
    // No index buffer and an index count of 0: the draw takes its three vertices straight from the
    // stream.
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    Matrix4x4f world;
    for (int i = 0; i < 1000; ++i)
    {
        // The x offset runs from 0 to 0.09 and starts over every ten draws, so neighbouring draws
        // always differ.
        world.SetTranslate(Vector3f(float(i % 10) * 0.01f, 0.0f, 0.0f));
        device.SetWorldMatrix(world);
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, inputs);
    }
}

void ThreadedFrame(benchmark::State& state)
{
    // Set before the device is created, so Mesa sees it in time; the last argument, 0, leaves a
    // value already in the environment alone.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetConsoleHandler(&Quiet);
    SetSelectedRenderingAPIOverride(3);
    TextureIdMap::Initialize();
    // The factories must be registered before CreateGfxDevice looks for one.
    RegisterGraphicsDeviceFactories();
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded));
    SetConsoleHandler(nullptr);
    if (client == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    // Belongs to the client and is gone once the client is deleted. The loop calls it only between
    // taking and releasing thread ownership.
    GfxDevice& real = *client->GetRealDevice();
    CreateGpuProgramOutput outputs;
    GpuProgram* program = client->CreateGpuProgram(kProgram, &outputs);
    // Three corners of two floats each, which gives the 8-byte stride in DrawFrame.
    const float triangle[6] = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 0.0f};
    VertexBuffer* vertices = client->CreateVertexBuffer();
    client->UpdateVertexBuffer(vertices, 0, 0, sizeof(triangle), triangle, 0);
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    VertexDeclaration* declaration = client->GetVertexDeclaration(layout);
    const ShaderInputMap inputs = outputs.channels->ToInputMap();
    RenderSurfaceBase* clientTarget =
        client->CreateRenderColorSurface(client->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
    // The surface's creation may still be queued for the render thread; it has to be finished
    // before RealSurface asks for the real surface behind the client's.
    client->FinishCommands();
    RenderSurfaceBase* realTarget = RealSurface(clientTarget);
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs.params.get()};
    const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};

    double directSeconds = 0.0, clientSeconds = 0.0;
    for (auto _ : state)
    {
        // Taking ownership and setting the shaders both fall outside the timing. The client side
        // sets none itself and draws with the shaders left on the real device here.
        client->AcquireThreadOwnership();
        static_cast<GfxThreadableDevice&>(real).SetShadersThreadable(programs, parameters, values);
        const Clock::time_point a = Clock::now();
        DrawFrame(real, realTarget, RealOf(vertices), RealOf(declaration), inputs);
        const Clock::time_point b = Clock::now();
        // Finishes the direct side's work before the render thread gets the device back, so it
        // does not weigh on the client's half.
        real.FinishCommands();
        client->ReleaseThreadOwnership();

        const Clock::time_point c = Clock::now();
        DrawFrame(*client, clientTarget, vertices, declaration, inputs);
        const Clock::time_point d = Clock::now();
        // Waits for the render thread to work through the frame, after the clock was read, so the
        // next iteration can take the device over with nothing pending.
        client->FinishCommands();
        directSeconds += Seconds(a, b);
        clientSeconds += Seconds(c, d);
    }
    state.counters["direct_ms"] = directSeconds * 1e3 / double(state.iterations());
    state.counters["client_ms"] = clientSeconds * 1e3 / double(state.iterations());
    state.counters["client_vs_direct"] = clientSeconds / directSeconds;
    // Names no colour surface, which moves rendering off clientTarget before it is destroyed.
    GfxRenderTargetSetup screen;
    screen.colorCount = 1;
    screen.cubemapFace = -1;
    client->SetRenderTargets(screen);
    client->DestroyRenderSurface(clientTarget);
    client->DeleteVertexBuffer(vertices);
    client->DestroyGpuProgram(program);
    // Last of the clean-up, since the objects above are deleted through the client.
    DeleteGfxDeviceClient(client);
    SetSelectedRenderingAPIOverride(-1);
}
BENCHMARK(ThreadedFrame)->Unit(benchmark::kMillisecond);

void StateCommands(benchmark::State& state)
{
    // Renderer 0 now yields a null device, so CreateGfxDevice below puts the client over one that
    // does no GPU work.
    RegisterRealGfxDeviceFactory(0, [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, GfxDeviceNull); });
    SetConsoleHandler(&Quiet);
    // With no render thread, this thread plays both parts in turn: it encodes as the client, then
    // decodes by calling the worker itself.
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(0, kGfxCreateThreaded | kGfxCreateNoRenderThread));
    SetConsoleHandler(nullptr);
    if (client == nullptr)
    {
        state.SkipWithError("no client");
        return;
    }
    constexpr int kCommands = 100000;
    CommandStreamBuffer& stream = client->GetCommandStream();
    GfxDeviceWorker& worker = *client->GetWorker();
    // Each command is its id and a rectangle.
    const size_t bytes = size_t(kCommands) * (4 + sizeof(RectInt));
    // With four 4-byte integers in a rectangle a command is 20 bytes, and the copy moves
    // 2,000,000.
    std::vector<uint8_t> source(bytes, 1), destination(bytes);
    double codecSeconds = 0.0, copySeconds = 0.0, encodeSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        // The x value changes with each command, so no rectangle repeats the one before. All are
        // written before the first is read, so the stream must hold all 100,000 at once.
        for (int i = 0; i < kCommands; ++i)
            client->SetViewport(RectInt{i, 0, 64, 64});
        // Makes the written commands visible to the reading side; it has to come before the first
        // RunCommand.
        stream.WriteSubmitData();
        encodeSeconds += Seconds(a, Clock::now());
        // Runs one command per call, so the count must match what was encoded: one call too many
        // would read past the data.
        for (int i = 0; i < kCommands; ++i)
            worker.RunCommand(stream);
        // Gives the space just read back to the writer for the next iteration, and counts as part
        // of the codec time.
        stream.ReadReleaseData();
        const Clock::time_point b = Clock::now();
        std::memcpy(destination.data(), source.data(), bytes);
        // Keeps the compiler from dropping a copy whose result nothing reads.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
        const Clock::time_point c = Clock::now();
        codecSeconds += Seconds(a, b);
        copySeconds += Seconds(b, c);
        // Changes the source after the last clock reading, so no two copies in a row are
        // identical; the byte wraps from 255 to 0.
        source[0] += 1;
    }
    state.counters["codec_ms"] = codecSeconds * 1e3 / double(state.iterations());
    state.counters["encode_ms"] = encodeSeconds * 1e3 / double(state.iterations());
    state.counters["memcpy_ms"] = copySeconds * 1e3 / double(state.iterations());
    state.counters["codec_vs_memcpy"] = codecSeconds / copySeconds;
    DeleteGfxDeviceClient(client);
}
BENCHMARK(StateCommands)->Unit(benchmark::kMillisecond);
} // namespace
