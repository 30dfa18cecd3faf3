// GraphicsHelper::Clear of the whole display target on the OpenGL ES device
// (software renderer, headless) beside the same clear through GL directly.
// Each iteration issues a batch of clears and waits for them.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Textures/Drawing/GraphicsHelper.h"

#include <benchmark/benchmark.h>

GfxDevice* MakeBenchmarkGLESDevice();
void DestroyBenchmarkGLESDevice(GfxDevice* device);

namespace
{
constexpr int kClearsPerIteration = 100;
const float kColor[4] = {0.2f, 0.4f, 0.6f, 1.0f};

// The viewport over the whole current target, so the helper takes the
// device clear.
void ViewportOverTarget(GfxDevice& device)
{
    device.SetViewport(RectInt{0, 0, device.GetCurrentTargetWidth(), device.GetCurrentTargetHeight()});
}

void Clear_GraphicsHelper(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ViewportOverTarget(*device);
    const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
    for (auto _ : state)
    {
        for (int i = 0; i < kClearsPerIteration; ++i)
            GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, kColor, 1.0f, 0);
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kClearsPerIteration);
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(Clear_GraphicsHelper)->Unit(benchmark::kMicrosecond);

void Clear_PlainGL(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    ViewportOverTarget(*device);
    // The device's clear leaves colour and depth writes on; so does this.
    GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, kColor, 1.0f, 0);
    const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
    for (auto _ : state)
    {
        for (int i = 0; i < kClearsPerIteration; ++i)
        {
            gl.glClearColor(kColor[0], kColor[1], kColor[2], kColor[3]);
            gl.glClearDepthf(1.0f);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        gl.glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kClearsPerIteration);
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(Clear_PlainGL)->Unit(benchmark::kMicrosecond);
} // namespace
