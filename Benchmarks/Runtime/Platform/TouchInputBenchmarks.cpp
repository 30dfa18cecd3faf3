// The touch frame with ten moving fingers and the mouse emulation, beside
// copying ten records and summing their positions by hand; a frame's 120
// accelerometer samples, beside pushes into a locked vector.
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/InputManager.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/TouchFeed.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <mutex>
#include <vector>

namespace
{
constexpr int kFingers = 10;

void EnsureInput()
{
    // The static's initializer runs once per process, so repeated benchmark entries share one
    // object model, input manager and touch pool. The collector is started first and the manager
    // is registered before touches are initialized.
    static const bool s_Up = []
    {
        GC_INIT();
        BringUpObjectModel();
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        InitTouches();
        return true;
    }();
    (void)s_Up;
}

void TouchFrame_PoolAndMouseEmulation(benchmark::State& state)
{
    EnsureInput();
    TouchFeed feed(320, 480);
    // Fingers start 20 units apart, at x = 10, 30 and so on up to 190. The frame after the loop
    // takes in the beginnings, so the timed frames deal with touches already down.
    for (int f = 0; f < kFingers; ++f)
        feed.Begin(f, float(10 + f * 20), 100.0f);
    feed.Frame();
    float x = 0.0f;
    for (auto _ : state)
    {
        // The offset climbs from 1 to 101 and then drops to 0, so it differs from the previous
        // frame's value every time and no finger is ever fed the position it already had.
        x = x > 100.0f ? 0.0f : x + 1.0f;
        for (int f = 0; f < kFingers; ++f)
            feed.Move(f, float(10 + f * 20) + x, 100.0f + x);
        feed.Frame();
        benchmark::DoNotOptimize(GetInputManager()->mousePosition[0]);
    }
    // The pool outlives this function, and the next run begins finger ids 0 to 9 again, so the
    // fingers are lifted and the ends processed before leaving.
    for (int f = 0; f < kFingers; ++f)
        feed.End(f, 0, 0);
    feed.Frame();
    feed.Frame();
}
BENCHMARK(TouchFrame_PoolAndMouseEmulation);

// The same ten fingers still (stationary): the frame step and the mouse
// emulation alone, without the OS layer's event delivery.
void TouchFrame_PoolAndMouseEmulationOnly(benchmark::State& state)
{
    EnsureInput();
    TouchFeed feed(320, 480);
    for (int f = 0; f < kFingers; ++f)
        feed.Begin(f, float(10 + f * 20), 100.0f);
    feed.Frame();
    for (auto _ : state)
    {
        // Called directly instead of through the feed, with no move queued beforehand; the
        // difference from the benchmark above is the cost of delivering moves.
        ProcessTouchFrame();
        benchmark::DoNotOptimize(GetInputManager()->mousePosition[0]);
    }
    for (int f = 0; f < kFingers; ++f)
        feed.End(f, 0, 0);
    feed.Frame();
    feed.Frame();
}
BENCHMARK(TouchFrame_PoolAndMouseEmulationOnly);

void TouchFrame_CopyAndSumByHand(benchmark::State& state)
{
    std::vector<TouchRecord> pool(kFingers), published(kFingers);
    float x = 0.0f;
    for (auto _ : state)
    {
        x = x > 100.0f ? 0.0f : x + 1.0f;
        for (int f = 0; f < kFingers; ++f)
        {
            pool[size_t(f)].position[0] = float(10 + f * 20) + x;
            pool[size_t(f)].position[1] = 100.0f + x;
        }
        // Both vectors hold ten records, so the assignment reuses the existing storage and
        // allocates nothing. Whole records are copied although the sum reads just the positions.
        published = pool;
        float sum[2] = {};
        for (const TouchRecord& touch : published)
        {
            sum[0] += touch.position[0];
            sum[1] += touch.position[1];
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(TouchFrame_CopyAndSumByHand);

void Accelerometer_120SamplesAFrame(benchmark::State& state)
{
    uint32_t frame = 1;
    double time = 1.0;
    for (auto _ : state)
    {
        // A new frame number for each batch of 120, so samples do not pile up under one frame. The
        // clock carries on across batches, 0.001 a sample or 0.12 a frame, and so never runs
        // backwards.
        SetInputFrameCounter(++frame);
        for (int i = 0; i < 120; ++i)
            AddAccelerationEvent(0.1f, 0.2f, -1.0f, time += 0.001);
    }
    benchmark::DoNotOptimize(GetLastAcceleration());
}
BENCHMARK(Accelerometer_120SamplesAFrame);

void Accelerometer_LockedVectorPush(benchmark::State& state)
{
    std::mutex lock;
    std::vector<AccelerationEvent> events;
    // Room for a full batch is made up front and clear() keeps it, so no push in the loop
    // reallocates while the lock is held.
    events.reserve(120);
    for (auto _ : state)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            events.clear();
        }
        for (int i = 0; i < 120; ++i)
        {
            // Taken for each sample rather than once around the loop, matching samples that arrive
            // one by one. Nothing else wants this mutex, so the cost is that of an uncontended
            // lock.
            std::lock_guard<std::mutex> guard(lock);
            events.push_back(AccelerationEvent{0.1f, 0.2f, -1.0f, 0.001f});
        }
        benchmark::DoNotOptimize(events.data());
    }
}
BENCHMARK(Accelerometer_LockedVectorPush);
} // namespace
