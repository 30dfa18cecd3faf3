// A frame of the sample data's demo scene (rigid bodies in 3D and 2D, a
// playing tone, legacy animations, a script with a coroutine, a lightmap
// texture, a camera drawing two mesh renderers) through PlayerLoop, beside
// the same frame's work called directly: each subsystem's step timed alone
// and the times summed (the network managers' pump among them). The step table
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
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/SampleData.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <cmath>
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
           jobs = 0, rendering = 0, device = 0, memory = 0, director = 0, ui = 0, effects = 0, network = 0, other = 0;
    double Sum() const
    {
        return time + loading + input + scripts + animation + physics + physics2D + audio + jobs + rendering + device +
               memory + director + ui + effects + network + other;
    }
};

void Delayed(int mode)
{
    if (DelayedCallManager* delayed = GetDelayedCallManager())
        delayed->Update(mode);
}

// The functions the libraries put in the step table, taken out once so the
// hand-made frame calls them directly.
struct DirectSteps
{
    DirectSteps()
    {
        for (int i = 0; i < int(PlayerStep::kCount); ++i)
            functions[i] = GetPlayerSteps().Get(PlayerStep(i));
    }
    void operator()(PlayerStep step) const
    {
        if (PlayerStepTable::Step function = functions[int(step)])
            function();
    }
    PlayerStepTable::Step functions[int(PlayerStep::kCount)];
};

// One frame's work, called directly in the loop's order (no step table, no
// services, no frame statistics): every step the loop calls on this scene,
// each subsystem's share timed alone when Timed.
template <bool Timed> void FrameByHand(StepTimes& t, const DirectSteps& step)
{
    auto Microseconds = [](auto body) { return Share<Timed>::Of(body); };
    TimeManager* time = GetTimeManager();
    InputManager* input = GetInputManager();
    PlayerGraphicsDevice& device = GetPlayerGraphicsDevice();
    using S = PlayerStep;
    t.time += Microseconds([&] { time->Update(); });
    t.other += Microseconds(
        [&]
        {
            step(S::kFrameStartA);
            step(S::kFrameStartB);
            step(S::kAfterRecursionGuard);
            step(S::kAfterDeviceCheck);
        });
    t.input += Microseconds([] { UpdateCursorInsideWindow(); });
    t.loading += Microseconds(
        [&]
        {
            step(S::kWebStreams);
            GetPreloadManager().UpdatePreloading();
        });
    t.rendering += Microseconds(
        [&]
        {
            step(S::kRendererSceneBeginFrame);
            step(S::kTemporaryRenderTextures);
        });
    t.ui += Microseconds(
        [&]
        {
            step(S::kTextFrame);
            step(S::kCanvasFrameStart);
        });
    t.input += Microseconds([&] { input->ProcessInput(); });
    t.scripts += Microseconds([] { Delayed(kModeFrameStart); });
    if (std::fabs(GetTimeScale()) <= 1e-6f)
        t.physics += Microseconds([&] { step(S::kTimeScaleZero); });
    t.jobs += Microseconds(
        [&]
        {
            step(S::kDeferredPlatformEvents);
            step(S::kMainThreadRelease);
        });
    t.director += Microseconds([&] { step(S::kDirectorAdvanceFrame); });
    bool first = true;
    while (true)
    {
        bool stepped = false;
        t.time += Microseconds([&] { stepped = time->StepFixedTime(); });
        if (!stepped)
            break;
        t.director += Microseconds([&] { step(S::kDirectorAdvanceFixed); });
        if (first)
            t.physics += Microseconds([&] { step(S::kPhysicsFirstFixedStep); });
        first = false;
        t.audio += Microseconds([&] { step(S::kAudioFixedUpdate); });
        t.scripts += Microseconds([] { GetFixedBehaviourManager()->Update(); });
        t.director += Microseconds([&] { step(S::kDirectorPhase0); });
        t.animation += Microseconds([&] { step(S::kAnimationFixedStep); });
        t.physics += Microseconds([&] { step(S::kPhysicsFixedStep); });
        t.physics2D += Microseconds([&] { step(S::kPhysics2DFixedStep); });
        t.director += Microseconds([&] { step(S::kDirectorPhase1); });
        t.scripts += Microseconds([] { Delayed(kModeFixedStep); });
    }
    t.physics += Microseconds([&] { step(S::kPhysicsInterpolate); });
    t.physics2D += Microseconds([&] { step(S::kPhysics2DInterpolate); });
    t.input += Microseconds(
        [&]
        {
            step(S::kIMGUIInput);
            if (BuildSettings* build = GetBuildSettingsIfExists(); build != nullptr && build->usesOnMouseEvents)
                step(S::kSendMouseEvents);
        });
    t.effects += Microseconds(
        [&]
        {
            step(S::kBeforeSpeedTreeWind);
            step(S::kSpeedTreeWind);
        });
    t.scripts += Microseconds([] { GetBehaviourManager()->Update(); });
    t.director += Microseconds([&] { step(S::kDirectorPhase2); });
    t.scripts += Microseconds(
        [&]
        {
            Delayed(kModeDynamicFrame);
            step(S::kAfterUpdateCalls);
        });
    t.director += Microseconds([&] { step(S::kDirectorPhase3); });
    t.animation += Microseconds([&] { step(S::kAnimation); });
    t.director += Microseconds([&] { step(S::kDirectorPhase4); });
    // The network pump ends in a zero sleep that gives the core to any
    // runnable thread: the loop's frame pays it, so this side does too.
    t.network += Microseconds(
        []
        {
            if (GameManager* network = GetGameManagerIfExists(kNetworkManager))
                network->NetworkUpdate();
            if (GameManager* master = GetGameManagerIfExists(kMasterServerInterface))
                master->NetworkUpdate();
        });
    t.scripts += Microseconds([&] { step(S::kNetworkStaticUpdate); });
    t.effects += Microseconds([&] { step(S::kParticlesBeginFrame); });
    t.scripts += Microseconds([] { GetLateBehaviourManager()->Update(); });
    t.ui += Microseconds(
        [&]
        {
            step(S::kCanvasAfterLateUpdate);
            step(S::kCanvasPlaceInFrontOfCamera);
            step(S::kCanvasWillRender);
            step(S::kAfterCanvasA);
            step(S::kAfterCanvasB);
        });
    t.director += Microseconds([&] { step(S::kDirectorPhase5); });
    t.scripts += Microseconds([] { Delayed(kModeDynamicFrame); });
    t.audio += Microseconds([&] { step(S::kAudioUpdate); });
    t.effects += Microseconds(
        [&]
        {
            step(S::kLegacyParticles);
            if (IsGfxDeviceValid())
                step(S::kPhysicsCloth);
            step(S::kParticlesEndFrame);
            step(S::kProceduralTextures);
        });
    t.rendering += Microseconds([&] { step(S::kRenderersPreRender); });
    t.effects += Microseconds([&] { step(S::kGlobalIllumination); });
    const bool deviceValid = IsGfxDeviceValid();
    if (deviceValid)
        t.rendering += Microseconds([&] { step(S::kSkinnedMeshes); });
    t.scripts += Microseconds(
        [&]
        {
            step(S::kSendMessageQueue);
            GetUpdateManager()->Update();
        });
    if (deviceValid)
    {
        t.audio += Microseconds([&] { step(S::kAudioAfterRender); });
        t.director += Microseconds([&] { step(S::kDirectorPhase6); });
    }
    t.ui += Microseconds([&] { step(S::kCanvasCullWorld); });
    t.jobs += Microseconds([&] { step(S::kJobUpkeep); });
    t.ui += Microseconds([&] { step(S::kCanvasCullCamera); });
    t.rendering += Microseconds([&] { step(S::kRenderCameras); });
    t.device += Microseconds(
        [&]
        {
            if (!device.IsInsideFrame())
                device.BeginFrame();
        });
    t.ui += Microseconds(
        [&]
        {
            step(S::kCanvasDrawOverlay);
            const bool sRGBWrite = device.GetSRGBWrite();
            device.SetSRGBWrite(false);
            step(S::kIMGUIDraw);
            device.SetSRGBWrite(sRGBWrite);
        });
    t.device += Microseconds([&] { device.DeleteAllDeformedMeshBuffers(); });
    t.scripts += Microseconds(
        [&]
        {
            Delayed(kModeEndOfFrame);
            step(S::kEndOfFrame);
        });
    t.device += Microseconds(
        [&]
        {
            device.EndFrame();
            device.PresentFrame(GetFrameTimingStats());
        });
    t.rendering += Microseconds([&] { step(S::kRendererSceneEndFrame); });
    t.device += Microseconds([] { GetPlayerScreen().ApplyPendingResolution(); });
    t.input += Microseconds(
        [&]
        {
            input->ClearFrameInput();
            step(S::kGUIEventsClear);
        });
    t.rendering += Microseconds([&] { step(S::kShaderChanges); });
    t.memory += Microseconds([] { GetMemoryManager().EndOfFrame(false); });
    t.other += Microseconds([&] { step(S::kGameCenterCallback); });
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
    const DirectSteps table;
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
            FrameByHand<true>(steps, table);
        }
        for (int i = 0; i < kFrames; ++i)
        {
            s_Now = ++frame / 60.0;
            direct += Microseconds([&] { FrameByHand<false>(untimed, table); });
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
    state.counters["director_us"] = steps.director / n;
    state.counters["ui_us"] = steps.ui / n;
    state.counters["effects_us"] = steps.effects / n;
    state.counters["network_us"] = steps.network / n;
    // The collector's heap at the end of the repetition: flat while the
    // frame's finalize step runs what the collector queued.
    state.counters["gc_heap_mb"] = double(GC_get_heap_size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_DemoSceneFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
} // namespace
