// The OpenGL ES device on Mesa's software renderer, each beside the plain GL
// calls that do the same work, timed back to back in one iteration:
//   StateSets      10,000 sets of blend, depth, stencil and raster state
//                  through the device, and the GL loop issuing every call of
//                  each set.
//                  With all_change every set differs from the last; otherwise
//                  every second set repeats the one before (the device skips
//                  it, the plain loop does not). device_vs_gl is the ratio.
//   Readback       ReadbackImage of a 1024 x 1024 RGBA32 target beside one
//                  glReadPixels of the same framebuffer.
//
// Readback, device_vs_gl (pinned to one processor, medians of 3, before and
// after in one run of a shared 8-processor machine at load 15):
//   before 1.10 (1.16 and 1.20 in earlier such runs); the plain side then
//          read the screen the read binding still named, 1024 x 720 of it
//          (callgrind: 307k instructions per read against the device's 480k)
//   after  0.98 (1.00 in earlier such runs) with the plain side reading the
//          target. The device path did not change: it reads straight into
//          the image, no temporary, no flip; memory copies inside
//          glReadPixels take 88% of the profile.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Textures/Image/Image.h"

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

struct DeviceHolder
{
    DeviceHolder()
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetConsoleHandler(&QuietConsole);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
        SetConsoleHandler(nullptr);
    }
    ~DeviceHolder()
    {
        if (device != nullptr)
            ORVEX_DELETE(kMemGfxDevice, device);
    }
    GfxDeviceGLES* device = nullptr;
};

// Two full state sets (blend, depth, stencil, raster) that differ in every
// part, and the GL calls that put each into GL without knowing the last.
struct StateSet
{
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    const DeviceRasterState* raster;
    bool blending;
    GLenum depthFunc;
    GLboolean depthWrite;
    bool stencilOn;
    GLenum stencilFunc, stencilPass;
    GLenum cull;
    float bias;
};

void IssueSet(const GLEntryPoints& gl, const StateSet& s)
{
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (s.blending)
        gl.glEnable(GL_BLEND);
    else
        gl.glDisable(GL_BLEND);
    gl.glBlendFuncSeparate(s.blending ? GL_SRC_ALPHA : GL_ONE, s.blending ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO,
                           s.blending ? GL_SRC_ALPHA : GL_ONE, s.blending ? GL_ONE_MINUS_SRC_ALPHA : GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(s.depthFunc);
    gl.glDepthMask(s.depthWrite);
    if (s.stencilOn)
        gl.glEnable(GL_STENCIL_TEST);
    else
        gl.glDisable(GL_STENCIL_TEST);
    gl.glStencilFuncSeparate(GL_FRONT, s.stencilFunc, 1, 255);
    gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, s.stencilPass);
    gl.glStencilFuncSeparate(GL_BACK, s.stencilFunc, 1, 255);
    gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, s.stencilPass);
    gl.glStencilMask(255);
    gl.glEnable(GL_CULL_FACE);
    gl.glCullFace(s.cull);
    gl.glPolygonOffset(0.0f, s.bias);
    if (s.bias != 0.0f)
        gl.glEnable(GL_POLYGON_OFFSET_FILL);
    else
        gl.glDisable(GL_POLYGON_OFFSET_FILL);
}

void StateSets(benchmark::State& state)
{
    const bool allChange = state.range(0) != 0;
    DeviceHolder holder;
    GfxDeviceGLES* device = holder.device;
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    constexpr int kSets = 10000;
    BlendStateDesc opaque{};
    opaque.writeMask = 15;
    opaque.srcBlend = opaque.srcBlendAlpha = kBlendOne;
    opaque.dstBlend = opaque.dstBlendAlpha = kBlendZero;
    BlendStateDesc alpha = opaque;
    alpha.srcBlend = alpha.srcBlendAlpha = kBlendSrcAlpha;
    alpha.dstBlend = alpha.dstBlendAlpha = kBlendOneMinusSrcAlpha;
    StencilStateDesc off{};
    off.readMask = off.writeMask = 255;
    off.stencilFuncFront = off.stencilFuncBack = kFuncAlways;
    StencilStateDesc on = off;
    on.stencilEnable = 1;
    on.stencilFuncFront = on.stencilFuncBack = kFuncEqual;
    on.stencilPassOpFront = on.stencilPassOpBack = 2;
    const StateSet sets[2] = {
        {device->CreateBlendState(opaque), device->CreateDepthState(DepthStateDesc{1, kFuncLEqual}),
         device->CreateStencilState(off), device->CreateRasterState(RasterStateDesc{kCullBack, 0, 0.0f}), false,
         GL_LEQUAL, GL_TRUE, false, GL_ALWAYS, GL_KEEP, GL_BACK, 0.0f},
        {device->CreateBlendState(alpha), device->CreateDepthState(DepthStateDesc{0, kFuncLess}),
         device->CreateStencilState(on), device->CreateRasterState(RasterStateDesc{kCullFront, 1, 0.0f}), true, GL_LESS,
         GL_FALSE, true, GL_EQUAL, GL_REPLACE, GL_FRONT, 1.0f}};
    std::vector<int> order(kSets);
    for (int i = 0; i < kSets; ++i)
        order[i] = allChange ? (i & 1) : ((i >> 1) & 1);
    const GLEntryPoints& gl = device->GetApi().gl;
    double deviceSeconds = 0.0, glSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        for (int i = 0; i < kSets; ++i)
        {
            const StateSet& s = sets[order[i]];
            device->SetBlendState(s.blend);
            device->SetDepthState(s.depth);
            device->SetStencilState(s.stencil, 1);
            device->SetRasterState(s.raster);
        }
        gl.glFinish();
        const Clock::time_point b = Clock::now();
        for (int i = 0; i < kSets; ++i)
            IssueSet(gl, sets[order[i]]);
        gl.glFinish();
        const Clock::time_point c = Clock::now();
        deviceSeconds += Seconds(a, b);
        glSeconds += Seconds(b, c);
        // The plain loop moved GL behind the device's cache.
        device->InvalidateState();
    }
    state.counters["device_us"] = deviceSeconds * 1e6 / double(state.iterations());
    state.counters["gl_us"] = glSeconds * 1e6 / double(state.iterations());
    state.counters["device_vs_gl"] = deviceSeconds / glSeconds;
}
BENCHMARK(StateSets)->Arg(1)->ArgName("all_change")->Unit(benchmark::kMicrosecond);
BENCHMARK(StateSets)->Arg(0)->ArgName("all_change")->Unit(benchmark::kMicrosecond);

void Readback(benchmark::State& state)
{
    DeviceHolder holder;
    GfxDeviceGLES* device = holder.device;
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    constexpr int kSize = 1024;
    RenderSurfaceBase* color = device->CreateRenderColorSurface(device->CreateTextureID(), kSize, kSize, 1, 1, 2, 0, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device->SetRenderTargets(setup);
    const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    device->Clear(kGfxClearColor, clear, 1.0f, 0);
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    ImageReference image(kSize, kSize, kSize * 4, kTexFormatRGBA32, pixels.data());
    const GLEntryPoints& gl = device->GetApi().gl;
    // The clear bound the target for drawing only; reading still names the
    // screen, which the device restores after each read-back. The plain side
    // reads the target too.
    GLint target = 0, screen = 0;
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    gl.glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &screen);
    double deviceSeconds = 0.0, glSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        const bool ok = device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0);
        const Clock::time_point b = Clock::now();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(target));
        gl.glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const Clock::time_point c = Clock::now();
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(screen));
        // A failed read-back would time nothing worth comparing.
        if (!ok || pixels[0] != 51 || pixels[2] != 153)
        {
            state.SkipWithError("the read-back failed or read other pixels than the clear");
            break;
        }
        deviceSeconds += Seconds(a, b);
        glSeconds += Seconds(b, c);
    }
    state.counters["device_ms"] = deviceSeconds * 1e3 / double(state.iterations());
    state.counters["gl_ms"] = glSeconds * 1e3 / double(state.iterations());
    state.counters["device_vs_gl"] = deviceSeconds / glSeconds;
    GfxRenderTargetSetup back;
    back.color[0] = device->GetBackBufferColorSurface();
    back.depth = device->GetBackBufferDepthSurface();
    back.colorCount = 1;
    back.cubemapFace = -1;
    device->SetRenderTargets(back);
    device->DestroyRenderSurface(color);
}
BENCHMARK(Readback)->Unit(benchmark::kMillisecond);
} // namespace
