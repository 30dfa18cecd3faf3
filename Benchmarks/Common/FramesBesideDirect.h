#pragma once
// A camera's frames timed beside the same draws issued directly: per
// iteration, an untimed warm-up frame and timedFrames timed ones of each,
// the device's state cache dropped between the two runs. The frame
// callables take "timed" and add their own seconds.
#include <benchmark/benchmark.h>

template <class Device, class CameraFrame, class DirectFrame>
void TimeFramesBesideDirect(benchmark::State& state, Device& device, int timedFrames, CameraFrame&& cameraFrame,
                            DirectFrame&& directFrame, const double& cameraSeconds, const double& directSeconds)
{
    for (auto _ : state)
    {
        for (int frame = 0; frame <= timedFrames; ++frame)
            cameraFrame(frame > 0);
        device.InvalidateState();
        for (int frame = 0; frame <= timedFrames; ++frame)
            directFrame(frame > 0);
        device.InvalidateState();
    }
    const double frames = double(state.iterations()) * timedFrames;
    state.counters["camera_ms"] = cameraSeconds / frames * 1e3;
    state.counters["direct_ms"] = directSeconds / frames * 1e3;
    state.counters["camera_vs_direct"] = directSeconds > 0.0 ? cameraSeconds / directSeconds : 0.0;
}
