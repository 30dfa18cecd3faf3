#pragma once
// The engine's clocks: a frame clock advanced once per frame from the
// platform clock (scaled and clamped), a fixed clock advanced in equal steps
// for the fixed-timestep loop, and the current clock every reader sees.
// Global manager of slot 7, stored with its three settings.
#include "Runtime/ObjectModel/Objects/GameManager.h"

#include <cstdint>

constexpr int kClassIDTimeManager = 5;

struct TimeClock
{
    double time = 0.0;
    double previousTime = 0.0;
    float deltaTime = 0.0f;
    float smoothDeltaTime = 0.0f;
    // 0 restarts the smoothing.
    float smoothingWeight = 0.0f;
    float inverseDeltaTime = 0.0f;
};

// 1 / x, or 1 when x is not above 1e-5.
float InverseDeltaTime(float x);

class TimeManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(TimeManager, GlobalGameManager, kClassIDTimeManager)
public:
    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    // The frame advance, once per frame before the fixed-step loop.
    virtual void Update();
    // True when a fixed step is due; the fixed clock is then current.
    bool StepFixedTime();
    void ResetTime();
    // Out of 0..100 (or NaN): logged, the scale stays.
    void SetTimeScale(float scale);
    double SecondsSinceStart() const;
    void MarkFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }

    void Reset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    bool IsDependencyLeaf() const override { return true; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const TimeClock& GetCurrentClock() const { return m_CurrentClock; }
    const TimeClock& GetFrameClock() const { return m_FrameClock; }
    const TimeClock& GetFixedClock() const { return m_FixedClock; }
    float GetFixedTimestep() const { return m_FixedClock.deltaTime; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    bool IsInFixedStep() const { return m_InFixedStep; }

private:
    // Its deltaTime is the stored "Fixed Timestep".
    TimeClock m_FixedClock;
    TimeClock m_FrameClock;
    TimeClock m_CurrentClock;
    bool m_SkipNextAdvance = false;
    bool m_FirstFrameAfterPause = false;
    bool m_FirstFixedStep = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    // Platform time of frame-clock time 0 at scale 1, re-based every frame
    // so time lost to clamping, scaling or pauses is never made up.
    double m_ClockOrigin = 0.0;
    double m_StartTime = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InFixedStep = false;
    float m_TimeScale = 0.0f;
    float m_MaximumTimestep = 0.0f;
};

// The manager of slot 7; null while the slot is empty (or holds another
// class).
TimeManager* GetTimeManager();

// The clocks as everyone reads them; 0 (false) without a time manager.
double GetCurTime();
float GetDeltaTime();
float GetSmoothDeltaTime();
float GetFixedDeltaTime();
float GetTimeScale();
int GetFrameCount();
int GetRenderFrameCount();
double GetUnscaledTime();
double GetUnscaledDeltaTime();
double GetTimeSinceLevelLoad();
double GetFixedClockTime();
double GetFrameClockTime();
bool IsInFixedStep();
