// GraphicsHelper::Clear of the whole target on the OpenGL ES device
// (software renderer, headless) beside the same clear through GL directly.
// Each iteration issues a batch of clears and waits for them. Argument 0:
// the display (fill-bound); N: an N x N colour and depth texture target,
// where the calls' own cost shows.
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

// The target of the argument, with the viewport over all of it so the
// helper takes the device clear.
struct Target
{
    Target(GfxDevice& device, int side) : m_Device(device)
    {
        if (side > 0)
        {
            m_Color = device.CreateRenderColorSurface(device.CreateTextureID(), side, side, 1, 1, 2, 0, 0);
            m_Depth = device.CreateRenderDepthSurface(0, side, side, 1, 2, 2, 0);
            GfxRenderTargetSetup setup;
            setup.color[0] = m_Color;
            setup.depth = m_Depth;
            setup.colorCount = 1;
            setup.cubemapFace = -1;
            device.SetRenderTargets(setup);
        }
        device.SetViewport(RectInt{0, 0, device.GetCurrentTargetWidth(), device.GetCurrentTargetHeight()});
    }
    ~Target()
    {
        if (m_Color == nullptr)
            return;
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Device.GetBackBufferColorSurface();
        setup.depth = m_Device.GetBackBufferDepthSurface();
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        m_Device.SetRenderTargets(setup);
        m_Device.DestroyRenderSurface(m_Color);
        m_Device.DestroyRenderSurface(m_Depth);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    GfxDevice& m_Device;
    RenderSurfaceBase* m_Color = nullptr;
    RenderSurfaceBase* m_Depth = nullptr;
};

void Clear_GraphicsHelper(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    {
        Target target(*device, int(state.range(0)));
        const GLEntryPoints& gl = static_cast<GfxDeviceGLES*>(device)->GetApi().gl;
        for (auto _ : state)
        {
            for (int i = 0; i < kClearsPerIteration; ++i)
                GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth, kColor, 1.0f, 0);
            gl.glFinish();
        }
        state.SetItemsProcessed(state.iterations() * kClearsPerIteration);
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(Clear_GraphicsHelper)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);

void Clear_PlainGL(benchmark::State& state)
{
    GfxDevice* device = MakeBenchmarkGLESDevice();
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    {
        Target target(*device, int(state.range(0)));
        // The device's clear leaves colour and depth writes on and the
        // target bound; so does this.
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
    }
    DestroyBenchmarkGLESDevice(device);
}
BENCHMARK(Clear_PlainGL)->Arg(0)->Arg(16)->Unit(benchmark::kMicrosecond);
} // namespace
