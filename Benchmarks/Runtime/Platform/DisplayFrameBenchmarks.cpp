// One OpenGL ES display's frame on Mesa's software renderer, beside the same
// clear put straight into the platform's display framebuffer:
//   DisplayFrame  the display's frame start (back-buffer set-up and the
//                 manager's frame start), the engine's target bound by the
//                 device and cleared, the frame end and the present
//                 (discard, layer present), finished; beside binding the
//                 display framebuffer, the same clear and the swap,
//                 finished. display_vs_direct is the ratio (target: within
//                 1.2).
#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/Screen.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/TextureIdMap.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Common/MainScreenWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>

namespace
{
using Clock = std::chrono::steady_clock;

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void DisplayFrame(benchmark::State& state)
{
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetConsoleHandler(&QuietConsole);
    Screen::MainScreen()->SetBounds(1280, 720);
    SetSelectedRenderingAPIOverride(3);
    TextureIdMap::Initialize();
    SetMainDisplayRenderingInitializer(&InitMainDisplayWithOwnWindow);
    GfxDeviceGLES* device = static_cast<GfxDeviceGLES*>(CreateGLESGfxDevice(4));
    SetConsoleHandler(nullptr);
    if (device == nullptr)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    SetGfxDevice(device);
    RecreateMainDisplaySurface(RenderingSurfaceParams{0, -1, -1, 0, 0, 0});
    OrvexDisplaySurfaceBase* surface = DisplayManager::Instance().mainDisplay()->surface();
    const GLEntryPoints& gl = device->GetApi().gl;
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    constexpr int kFrames = 20;
    double displaySeconds = 0.0, directSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            BeginMainDisplayFrame(surface->renderColorBuffer, surface->renderDepthBuffer);
            BindDisplayRenderTarget(device->GetBackBufferColorSurface(), device->GetBackBufferDepthSurface());
            // The engine's target bound by the device, then the same clear
            // as the reference's: the device's own clear costs a few times
            // a plain one and is not the display's.
            device->GetFrameBuffer().Prepare();
            gl.glViewport(0, 0, 1280, 720);
            gl.glClearColor(color[0], color[1], color[2], color[3]);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            PresentDisplays();
            EndFrameRenderingOnDisplays();
            gl.glFinish();
        }
        Clock::time_point middle = Clock::now();
        device->InvalidateState();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            device->GetApi().BindGLFramebuffer(0, GLESPlatform::GetDisplayFramebuffer());
            gl.glViewport(0, 0, 1280, 720);
            gl.glClearColor(color[0], color[1], color[2], color[3]);
            gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            GLESPlatform::SwapWindow();
            gl.glFinish();
        }
        Clock::time_point end = Clock::now();
        device->InvalidateState();
        displaySeconds += Seconds(start, middle);
        directSeconds += Seconds(middle, end);
    }
    const double frames = double(state.iterations()) * kFrames;
    state.counters["display_ms"] = displaySeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["display_vs_direct"] = directSeconds > 0.0 ? displaySeconds / directSeconds : 0.0;
    ShutdownMainDisplay();
    SetMainDisplayRenderingInitializer(nullptr);
    SetGfxDevice(nullptr);
    ORVEX_DELETE(kMemGfxDevice, device);
}
} // namespace

BENCHMARK(DisplayFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
