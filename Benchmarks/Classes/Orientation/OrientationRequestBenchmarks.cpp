// A shell frame (repaint) of the demo scene with a pending orientation
// request (the root controller swapped inside a layer transaction, the
// keyboard laid out around it) beside a frame without one: ratio within
// 1.5x. And one notification posted to 8 observers beside 8 calls through
// function pointers: ratio within 3x. Each pair runs in alternating blocks
// in one run.
#include "Benchmarks/Runtime/Player/DemoStart.h"
#include "Classes/OrvexAppController.h"
#include "Classes/OrvexView.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Textures/ScreenManager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

// Boots the demo shell once and times repaint under changing orientation requests against repaint
// under a repeated one, then does the same kind of timing for notification posts against plain
// calls. Both repaint sides share one controller and one clock, s_Now, which moves 1/60 s before
// each repaint, so the requested orientation is what tells them apart. The notification pair needs
// no engine: both of its sides end in Count. Each benchmark checks after the timing that its work
// took place, through the layer commit count or s_Counters.
double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

// Returns null if the demo does not start. The controller is a function static, so the returned
// pointer stays valid for the whole process. Portrait is requested before the UI is created, which
// is also the orientation that the plain frames ask for.
OrvexAppController* StartShell()
{
    if (!demostart::StartDemoWithoutDrawing(&VirtualClock, &InstallScreenManagerIPhone))
        return nullptr;
    RunLoop::Reset();
    static OrvexView view(1280.0f, 720.0f, 1.0f);
    static OrvexAppController controller;
    GetScreenManager().RequestOrientation(kPortrait);
    controller.createUI();
    controller.showGameUI();
    return &controller;
}

void BM_FrameWithOrientationRequestBesidePlainFrame(benchmark::State& state)
{
    // The static keeps one boot for the process; a failed boot stays null, so a later entry is
    // skipped as well.
    static OrvexAppController* controller = StartShell();
    if (controller == nullptr)
    {
        state.SkipWithError("the demo scene did not start");
        return;
    }
    constexpr int kFrames = 2000, kBlock = 50;
    double requestSeconds = 0.0, plainSeconds = 0.0;
    int swaps = 0;
    for (auto _ : state)
    {
        requestSeconds = plainSeconds = 0.0;
        // The commit count runs on for the whole process and may already include the UI's
        // creation, so the difference is taken.
        const int commitsBefore = GetLayerTransactionCommits();
        for (int done = 0; done < kFrames; done += kBlock)
        {
            Clock::time_point start = Clock::now();
            // kBlock has to stay even. Frame 0 asks for upside down and frame 49 for portrait, so
            // the block ends in the orientation the plain block repeats. An odd block would end
            // upside down and charge a swap to the first plain frame.
            for (int i = 0; i < kBlock; ++i)
            {
                // Each frame finds a new request: portrait and upside down
                // in turn.
                GetScreenManager().RequestOrientation(i % 2 == 0 ? kPortraitUpsideDown : kPortrait);
                s_Now += 1.0 / 60.0;
                controller->repaint();
            }
            requestSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
            {
                // The plain side makes the same call with an unchanged value, so the cost of the
                // call itself falls on both sides.
                GetScreenManager().RequestOrientation(kPortrait);
                s_Now += 1.0 / 60.0;
                controller->repaint();
            }
            plainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
        swaps = GetLayerTransactionCommits() - commitsBefore;
    }
    // 40 blocks of 50 request frames must give at least 2000 commits; extra commits are accepted.
    if (swaps < kFrames)
        state.SkipWithError("a request did not swap the root controller");
    state.counters["request_us"] = requestSeconds * 1e6 / kFrames;
    state.counters["plain_us"] = plainSeconds * 1e6 / kFrames;
    state.counters["ratio"] = plainSeconds > 0.0 ? requestSeconds / plainSeconds : 0.0;
}
BENCHMARK(BM_FrameWithOrientationRequestBesidePlainFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

int s_Counters[8];
void Count(int index)
{
    ++s_Counters[index];
}

void BM_NotificationToEightObserversBesideEightCalls(benchmark::State& state)
{
    NotificationCenter center;
    // The ints are never given a value: their addresses alone are passed, one distinct observer
    // each.
    int observers[8];
    for (int i = 0; i < 8; ++i)
        center.AddObserver(&observers[i], "kOrvexViewDidAppear", nullptr, [i](const Notification&) { Count(i); });
    // A volatile array makes the compiler load each pointer at each call, so it cannot inline
    // Count or fold the eight calls into one addition.
    void (*volatile calls[8])(int) = {&Count, &Count, &Count, &Count, &Count, &Count, &Count, &Count};
    constexpr int kPosts = 200000, kBlock = 1000;
    double postSeconds = 0.0, callSeconds = 0.0;
    for (auto _ : state)
    {
        postSeconds = callSeconds = 0.0;
        for (int done = 0; done < kPosts; done += kBlock)
        {
            Clock::time_point start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
                center.Post("kOrvexViewDidAppear", nullptr);
            postSeconds += std::chrono::duration<double>(Clock::now() - start).count();
            start = Clock::now();
            for (int i = 0; i < kBlock; ++i)
                for (int k = 0; k < 8; ++k)
                    calls[k](k);
            callSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        }
    }
    benchmark::DoNotOptimize(s_Counters);
    // The direct calls raise all eight counters equally, so a difference between the first and the
    // last comes from the posts.
    if (s_Counters[7] != s_Counters[0])
        state.SkipWithError("an observer missed a post");
    // The unit is one post reaching eight observers, set against a group of eight calls, not
    // against a single call.
    state.counters["post_ns"] = postSeconds * 1e9 / kPosts;
    state.counters["calls_ns"] = callSeconds * 1e9 / kPosts;
    state.counters["ratio"] = callSeconds > 0.0 ? postSeconds / callSeconds : 0.0;
}
BENCHMARK(BM_NotificationToEightObserversBesideEightCalls)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
