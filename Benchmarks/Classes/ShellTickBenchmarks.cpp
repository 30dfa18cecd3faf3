// Headless ticks of the demo scene through the shell (the run loop's
// refresh, the display link's action pausing the link, the main-queue block,
// repaint and RepaintFrame) beside as many direct PlayerLoop(false, true,
// nullptr) calls. The shell's part should add nothing measurable: ratio =
// shell_us / direct_us within 1.1x. Both sides run on one virtual clock of
// 1/60 s a frame, in alternating blocks of 100 frames, so they see the same
// scene.
#include "Benchmarks/Runtime/Player/DemoStart.h"
#include "Classes/EngineRegistration.h"
#include "Classes/OrvexAppController.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kTicks = 10000;
constexpr int kBlock = 100;

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

OrvexAppController* StartShell()
{
    // The frame's own work is measured without drawing.
    if (!demostart::StartDemoWithoutDrawing(&VirtualClock))
        return nullptr;
    SetTargetFrameRate(60);
    RunLoop::Reset();
    static OrvexAppController controller;
    controller.createDisplayLink();
    return &controller;
}

void BM_ShellTicksBesidePlayerLoop(benchmark::State& state)
{
    static OrvexAppController* controller = StartShell();
    if (controller == nullptr)
    {
        state.SkipWithError("the demo scene did not start");
        return;
    }
    double shellSeconds = 0.0, directSeconds = 0.0;
    int shellFrames = 0;
    for (auto _ : state)
    {
        shellSeconds = directSeconds = 0.0;
        const int framesBefore = GetShellFrameCount();
        for (int done = 0; done < kTicks; done += kBlock)
        {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
            {
                s_Now += 1.0 / 60.0;
                RunLoop::RunOneTurn();
            }
            shellSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
            {
                s_Now += 1.0 / 60.0;
                PlayerLoop(false, true, nullptr);
            }
            directSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        shellFrames = GetShellFrameCount() - framesBefore;
    }
    if (shellFrames != kTicks)
        state.SkipWithError("a tick did not run its frame");
    state.counters["shell_us"] = shellSeconds * 1e6 / kTicks;
    state.counters["direct_us"] = directSeconds * 1e6 / kTicks;
    state.counters["ratio"] = directSeconds > 0.0 ? shellSeconds / directSeconds : 0.0;
}
BENCHMARK(BM_ShellTicksBesidePlayerLoop)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
