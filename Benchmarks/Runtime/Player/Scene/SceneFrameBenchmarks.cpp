// A frame of the sample data's demo scene (rigid bodies in 3D and 2D, a
// playing tone, legacy animations, a script with a coroutine, a lightmap
// texture, a camera drawing two mesh renderers) through PlayerLoop, beside
// the same frame's work called directly: each subsystem's step timed alone
// and the times summed. The step table
// and the services between the loop and the subsystems should add nothing
// measurable: ratio = frame_us / steps_us within 1.2x (ratio_direct against
// the same calls as one untimed block). All sides run on one virtual clock
// of 1/60 s a frame, six frames each in turn, so they see the same scene
// and the same fixed steps.
#include "Benchmarks/Runtime/Player/DemoStart.h"
#include "Classes/EngineRegistration.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Threading/MainThreadReleaseQueue.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace
{
using Clock = std::chrono::steady_clock;

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

// Writes the demo's Data folder and starts the player on it, as the shell
// does; false when either fails.
bool StartDemo()
{
    // The step shares are measured without drawing.
    return demostart::StartDemoWithoutDrawing(&VirtualClock);
}

template <class Body> double Microseconds(Body body)
{
    const Clock::time_point start = Clock::now();
    body();
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// With Timed false each share runs untimed: the same calls as one block.
template <bool Timed> struct Share
{
    template <class Body> static double Of(Body body)
    {
        if constexpr (Timed)
            return Microseconds(body);
        body();
        return 0.0;
    }
};

struct StepTimes
{
    double time = 0, loading = 0, input = 0, scripts = 0, animation = 0, physics = 0, physics2D = 0, audio = 0,
           jobs = 0, rendering = 0, device = 0, memory = 0;
    double Sum() const
    {
        return time + loading + input + scripts + animation + physics + physics2D + audio + jobs + rendering + device +
               memory;
    }
};

void Delayed(int mode)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(mode);
}

// One frame's work of every subsystem, called directly in the loop's order
// (no step table, no services), each subsystem's share timed alone when
// Timed.
template <bool Timed> void FrameByHand(StepTimes& t)
{
    auto Microseconds = [](auto body) { return Share<Timed>::Of(body); };
    TimeManager* time = GetTimeManager();
    IAudio* audio = GetAudioInterface();
    PhysicsManager* physics = GetPhysicsManagerPtr();
    InputManager* input = GetInputManager();
    t.time += Microseconds([&] { time->Update(); });
    t.loading += Microseconds(
        []
        {
            UpdateAllWebStreams();
            GetPreloadManager().UpdatePreloading();
        });
    t.rendering += Microseconds(
        []
        {
            GetRendererScene().BeginFrameVisibility();
            Renderer::ProcessPendingSceneRegistrations(true);
            TempRenderTexturePoolFrameStep();
        });
    t.input += Microseconds([&] { input->ProcessInput(); });
    t.scripts += Microseconds([] { Delayed(kModeFrameStart); });
    t.jobs += Microseconds([] { MainThreadReleaseQueue::ReleaseQueued(); });
    bool first = true;
    while (true)
    {
        bool step = false;
        t.time += Microseconds([&] { step = time->StepFixedTime(); });
        if (!step)
            break;
        if (first)
            t.physics += Microseconds([&] { physics->ResetInterpolatedPoses(); });
        first = false;
        t.audio += Microseconds([&] { audio->FixedUpdate(); });
        t.scripts += Microseconds([] { GetFixedBehaviourManager()->Update(); });
        t.animation += Microseconds([] { AnimationManagerUpdateHook(); });
        t.physics += Microseconds([&] { physics->FixedUpdate(GetFixedDeltaTime()); });
        t.physics2D += Microseconds([] { Physics2DFixedUpdateHook(); });
        t.scripts += Microseconds([] { Delayed(kModeFixedStep); });
    }
    t.physics += Microseconds([&] { physics->Interpolate(); });
    t.physics2D += Microseconds([] { Physics2DInterpolateHook(); });
    t.scripts += Microseconds(
        []
        {
            GetBehaviourManager()->Update();
            Delayed(kModeDynamicFrame);
        });
    t.animation += Microseconds([] { AnimationManagerUpdateHook(); });
    t.scripts += Microseconds(
        []
        {
            InvokeNetworkStaticUpdate();
            GetLateBehaviourManager()->Update();
            Delayed(kModeDynamicFrame);
        });
    t.audio += Microseconds([&] { audio->Update(); });
    t.rendering += Microseconds([] { PrepareRenderersForRendering(); });
    t.scripts += Microseconds(
        []
        {
            SendMessageQueue::ProcessSendMessageQueue();
            GetUpdateManager()->Update();
        });
    t.audio += Microseconds([&] { audio->PlaybackObjectsAfterRender(); });
    t.jobs += Microseconds([] { ExecuteMainThreadJobs(); });
    t.rendering += Microseconds(
        []
        {
            RenderManager& cameras = GetRenderManager();
            cameras.RenderTargetCameras();
            cameras.RenderScreenCameras();
        });
    t.scripts += Microseconds([] { Delayed(kModeEndOfFrame); });
    PlayerGraphicsDevice& device = GetPlayerGraphicsDevice();
    t.device += Microseconds(
        [&]
        {
            device.BeginFrame();
            device.EndFrame();
            device.PresentFrame(GetFrameTimingStats());
        });
    t.input += Microseconds([&] { input->ClearFrameInput(); });
    t.rendering += Microseconds([] { ClearAllOneFrameRenderers(); });
    t.memory += Microseconds([] { GetMemoryManager().EndOfFrame(false); });
    t.device += Microseconds([&] { device.ResetFrame(); });
}

void BM_DemoSceneFrame(benchmark::State& state)
{
    static const bool started = StartDemo();
    if (!started)
    {
        state.SkipWithError("the demo scene did not start");
        return;
    }
    // Each side runs six frames, a tenth of a second: five fixed steps at
    // the demo's 0.02 s, in the same pattern on every side.
    constexpr int kFrames = 6;
    int frame = int(s_Now * 60.0 + 0.5);
    frame += kFrames - frame % kFrames;
    double loop = 0.0, direct = 0.0;
    StepTimes steps, untimed;
    for (auto _ : state)
    {
        for (int i = 0; i < kFrames; ++i)
        {
            s_Now = ++frame / 60.0;
            loop += Microseconds([] { PlayerLoop(false, true, nullptr); });
        }
        for (int i = 0; i < kFrames; ++i)
        {
            s_Now = ++frame / 60.0;
            FrameByHand<true>(steps);
        }
        for (int i = 0; i < kFrames; ++i)
        {
            s_Now = ++frame / 60.0;
            direct += Microseconds([&] { FrameByHand<false>(untimed); });
        }
    }
    const double n = double(state.iterations()) * kFrames;
    state.counters["frame_us"] = loop / n;
    // Each share's timer adds to the sum; the same calls as one block
    // measure without it.
    state.counters["steps_us"] = steps.Sum() / n;
    state.counters["direct_us"] = direct / n;
    state.counters["ratio"] = loop / steps.Sum();
    state.counters["ratio_direct"] = loop / direct;
    state.counters["physics_us"] = steps.physics / n;
    state.counters["physics2d_us"] = steps.physics2D / n;
    state.counters["scripts_us"] = steps.scripts / n;
    state.counters["audio_us"] = steps.audio / n;
    state.counters["animation_us"] = steps.animation / n;
    state.counters["loading_us"] = steps.loading / n;
    state.counters["rendering_us"] = steps.rendering / n;
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
} // namespace
