#pragma once
// One frame of the engine on the main thread, in a fixed order. Modules
// outside the core take part through the hook table: each fills fixed
// slots when it registers and the loop calls every filled slot at its
// point.
#include <cstdint>

class ModuleHookTable
{
public:
    using Hook = void (*)();
    static constexpr int kSlotCount = 42;

    void Set(int slot, Hook hook)
    {
        if (slot >= 0 && slot < kSlotCount)
            m_Slots[slot] = hook;
    }
    Hook Get(int slot) const { return slot >= 0 && slot < kSlotCount ? m_Slots[slot] : nullptr; }
    void Call(int slot) const
    {
        if (Hook hook = Get(slot))
            hook();
    }
    // For tests: empties every slot.
    void Clear()
    {
        for (Hook& hook : m_Slots)
            hook = nullptr;
    }

private:
    Hook m_Slots[kSlotCount] = {};
};

ModuleHookTable& GetModuleHookTable();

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
