#pragma once
// One frame of the engine on the main thread, in a fixed order. The steps
// other libraries carry out are the named slots of PlayerLoopSteps.h, each
// called at its point when filled.
#include <cstdint>

// Per-frame time in groups of steps, in platform ticks.
struct FrameTimingStats
{
    uint64_t fixedBehaviourUpdate = 0;
    int64_t fixedPhysics = 0;
    int64_t behaviourUpdate = 0;
    int64_t delayedCallsAndCoroutines = 0;
    int64_t skinning = 0;
    int64_t animation = 0;
    int64_t rendering = 0;
    int32_t fixedStepCount = 0;
};

const FrameTimingStats& GetFrameTimingStats();

// Called twice per frame when given to the loop.
class PlayerLoopCallback
{
public:
    virtual ~PlayerLoopCallback() = default;
    virtual void Call() = 0;
};

void PlayerLoop(bool batchMode, bool rendering, PlayerLoopCallback* callback);
void RenderFrame();
void RenderGUILayer();
void EndOfFrameDelayedCalls();
void PresentFrame();
void MaybePresentFrame();
void UpdateCursorInsideWindow();
void SetTargetFrameRate(int frameRate);
int GetTargetFrameRate();
bool IsFrameRendered();
