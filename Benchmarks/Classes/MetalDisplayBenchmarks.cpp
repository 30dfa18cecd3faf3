// The Metal display beside its references, in one run:
//   SampleFrame    frames of the demo scene on the Metal device over the CPU
//                  layer (display side: drawable, present, the layer's
//                  clears on its worker, waited for each frame) beside the
//                  same frames on the null device; each side boots the
//                  engine in a child process of its own (the engine is one
//                  per process), 640 x 1136, 600 frames after 60 of warm-up.
//                  ratio = metal_us / null_us, target within 3x.
//   PresentBlit    a 1280 x 720 display rendering at 640 x 360: a frame's
//                  drawable, the scaled blit onto it and the present, run
//                  to completion, beside one memcpy of the 1280 x 720 frame.
//                  ratio = present_us / memcpy_us, target within 1.5x.
#include "Benchmarks/Runtime/Player/DemoStart.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/Orvex/MetalHelper.h"
#include "Platform/OS/Screen.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Common/MainScreenWindow.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kWarmUpFrames = 60;
constexpr int kFrames = 600;

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

void PresentEveryDisplay(const PresentRecord&, void*)
{
    PresentDisplays();
}

// In a child: the demo on the API's device; microseconds a frame, or -1.
double FrameMicroseconds(int api)
{
    std::string folder;
    if (!demostart::WriteDemoData(folder, &VirtualClock))
        return -1.0;
    Screen::MainScreen()->SetBounds(640.0f, 1136.0f);
    Screen::MainScreen()->SetScale(1.0f);
    SetSelectedRenderingAPIOverride(api);
    PlayerDisplayOptions display;
    display.width = 640;
    display.height = 1136;
    AttachMainScreenWindow();
    if (!PlayerInitEngineNoGraphics(folder, folder) || !CreatePlayerGraphicsDevice(display) ||
        !PlayerInitEngineGraphics())
        return -1.0;
    LoadFirstScene();
    SetPresentCallback(&PresentEveryDisplay, nullptr);
    RenderingSurfaceParams params{};
    params.renderW = params.renderH = -1;
    RecreateMainDisplaySurface(params);
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    OrvexDisplaySurfaceMTL* metal =
        main != nullptr && main->surface() != nullptr && main->surface()->api == 4 ? main->surfaceMTL() : nullptr;
    const auto frame = [metal]
    {
        s_Now += 1.0 / 60.0;
        BeginMainDisplayFrame();
        PlayerLoop(false, true, nullptr);
        EndFrameRenderingOnDisplays();
        CommitMetalCommandBuffer();
        if (metal != nullptr)
            metal->commandQueue->WaitUntilIdle();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    return std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / kFrames;
}

double InChild(int api)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return -1.0;
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(fds[0]);
        const double result = FrameMicroseconds(api);
        const ssize_t written = ::write(fds[1], &result, sizeof(result));
        ::_exit(written == ssize_t(sizeof(result)) ? 0 : 1);
    }
    ::close(fds[1]);
    double result = -1.0;
    if (child < 0 || ::read(fds[0], &result, sizeof(result)) != ssize_t(sizeof(result)))
        result = -1.0;
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return result;
}

void BM_MetalSampleFrameBesideNullDevice(benchmark::State& state)
{
    double metal = -1.0, null = -1.0;
    for (auto _ : state)
    {
        metal = InChild(4);
        null = InChild(0);
    }
    if (metal <= 0.0 || null <= 0.0)
    {
        state.SkipWithError("the demo did not start on both devices");
        return;
    }
    state.counters["metal_us"] = metal;
    state.counters["null_us"] = null;
    state.counters["ratio"] = metal / null;
}
BENCHMARK(BM_MetalSampleFrameBesideNullDevice)->Iterations(1)->Unit(benchmark::kMillisecond);

constexpr int kPresents = 500;
constexpr int kBlock = 50;

void BM_MetalPresentBlitBesideMemcpy(benchmark::State& state)
{
    OrvexDisplaySurfaceMTL* s = NewDisplaySurfaceMTL(1280, 720);
    s->systemW = 1280;
    s->systemH = 720;
    s->targetW = 640;
    s->targetH = 360;
    CreateSystemRenderingSurfaceMTL(s);
    CreateRenderingSurfaceMTL(s);
    CreateSharedDepthbufferMTL(s);
    CreateRenderBuffersMTL(s);
    std::vector<uint8_t> from(size_t(1280) * 720 * 4, 7), to(from.size());
    double presentSeconds = 0.0, copySeconds = 0.0;
    for (auto _ : state)
    {
        presentSeconds = copySeconds = 0.0;
        for (int done = 0; done < kPresents; done += kBlock)
        {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
            {
                StartFrameRenderingMTL(s);
                PreparePresentMTL(s);
                PresentMTL(s);
                EndFrameRenderingMTL(s);
            }
            presentSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
            {
                from[size_t(i)] = uint8_t(i);
                std::memcpy(to.data(), from.data(), from.size());
                benchmark::DoNotOptimize(to.data());
                benchmark::ClobberMemory();
            }
            copySeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    if (s->layer->PresentedCount() < kPresents)
        state.SkipWithError("a present did not reach the layer");
    DeleteDisplaySurfaceMTL(s);
    state.counters["present_us"] = presentSeconds * 1e6 / kPresents;
    state.counters["memcpy_us"] = copySeconds * 1e6 / kPresents;
    state.counters["ratio"] = copySeconds > 0.0 ? presentSeconds / copySeconds : 0.0;
}
BENCHMARK(BM_MetalPresentBlitBesideMemcpy)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
