/*
 * Turns platform time into the clocks that the rest of the engine reads. Update advances the frame
 * clock and makes a copy of it current; StepFixedTime, called repeatedly afterwards, lets the
 * fixed clock catch up with it and makes a copy of whichever clock applies current. The free
 * functions at the end find the manager through a cached pointer that holds while the manager
 * table's write count is unchanged, and fall back to zero values without a manager.
 */
#include "Runtime/Player/TimeManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ManagerTableWrites.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace
{
constexpr TransferMetaFlags kTimeSettingMetaFlags = 0x800;
constexpr float kDefaultFixedTimestep = 0.02f;
// A frame after a reset or a pause counts as this long.
constexpr float kNominalFrame = 0.02f;
// Both the smallest unscaled frame step and the limit at or below which no reciprocal is taken.
constexpr float kMinimumAdvance = 1e-5f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
} // namespace

float InverseDeltaTime(float x)
{
    // A time scale of 0 gives a delta of 0, which ends here as 1 instead of a division by zero.
    return x > kMinimumAdvance ? 1.0f / x : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // Must come before ResetTime, which divides by it.
    m_FixedClock.deltaTime = kDefaultFixedTimestep;
    ResetTime();
}

// Restores the settings only; the running clocks and the derived inverse stay until ResetTime or
// WakeAfterLoad.
void TimeManager::Reset()
{
    m_FixedClock.deltaTime = kDefaultFixedTimestep;
    m_MaximumTimestep = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
}

void TimeManager::ResetTime()
{
    m_FrameClock = TimeClock{};
    m_FrameClock.deltaTime = kNominalFrame;
    m_FrameClock.inverseDeltaTime = 50.0f;
    // Cleared field by field, unlike the frame clock, because deltaTime here is a stored setting
    // that has to survive.
    m_FixedClock.time = 0.0;
    m_FixedClock.previousTime = 0.0;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_CurrentClock = m_FrameClock;
    m_InFixedStep = false;
    // The first Update after this only counts the frame and the unscaled time; the second advances
    // by the nominal frame, so time spent between reset and first frame never enters the clock.
    m_SkipNextAdvance = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedStep = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    const double now = GetTimeSinceStartup();
    m_ClockOrigin = now;
    m_StartTime = now;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;
    const double now = GetTimeSinceStartup();
    const double sinceStart = now - m_StartTime;
    // Neither scaled nor clamped, and computed before the early return, so a long stall appears
    // here in full.
    m_UnscaledDeltaTime = sinceStart - m_UnscaledTime;
    m_UnscaledTime = sinceStart;
    if (m_SkipNextAdvance)
    {
        m_SkipNextAdvance = false;
        return;
    }

    const double previous = m_FrameClock.time;
    double next;
    // The real elapsed time is ignored here, since it would include the whole pause.
    if (m_FirstFrameAfterPause)
        next = previous + double(kNominalFrame * m_TimeScale);
    else
    {
        const double elapsed = now - m_ClockOrigin;
        const double step = elapsed - previous;
        // The limits apply to real time, before scaling: with a maximum of 1/3 s and a scale of
        // 0.5, a 2 s stall advances the clock by about 0.167 s. At scale 1 the elapsed time is
        // taken directly, without rounding the step to float.
        if (step > double(m_MaximumTimestep))
            next = previous + double(m_MaximumTimestep * m_TimeScale);
        else if (step < double(kMinimumAdvance))
            next = previous + double(kMinimumAdvance * m_TimeScale);
        else if (std::fabs(m_TimeScale - 1.0f) <= 1e-6f)
            next = elapsed;
        else
            next = previous + double(float(step) * m_TimeScale);
    }

    const float delta = float(next - previous);
    m_FrameClock.previousTime = previous;
    m_FrameClock.time = next;
    m_FrameClock.deltaTime = delta;
    m_FrameClock.inverseDeltaTime = InverseDeltaTime(delta);

    float& weight = m_FrameClock.smoothingWeight;
    // From weight 0 the first frame gives weight 0.2 and share 1, so the smoothed delta equals the
    // raw one. The next gives 0.36 and a share of about 0.56; the share then falls towards 0.2.
    weight = 0.8f * weight + 0.2f;
    const float share = 0.2f / weight;
    m_FrameClock.smoothDeltaTime = (1.0f - share) * m_FrameClock.smoothDeltaTime + share * delta;

    m_CurrentClock = m_FrameClock;
    // With now at 10 and next at 4 the origin becomes 6, so a frame at 10.016 measures a step of
    // 0.016, whatever was clamped or scaled before.
    m_ClockOrigin = now - next;
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        // The nominal delta is not a measurement, so smoothing starts over with the next frame.
        weight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double fixedTime = m_FixedClock.time;
    const double step = double(m_FixedClock.deltaTime);
    // With a step of 0.02 and the frame clock at 0.05, calls after a reset run steps at 0, 0.02
    // and 0.04, then return false because 0.06 lies ahead.
    const bool due = fixedTime + step <= m_FrameClock.time;
    if (due || m_FirstFixedStep)
    {
        m_FixedClock.previousTime = fixedTime;
        // The first step after a reset runs at the time reset to.
        if (due && !m_FirstFixedStep)
            m_FixedClock.time = fixedTime + step;
        m_CurrentClock = m_FixedClock;
        m_InFixedStep = true;
        m_FirstFixedStep = false;
        return true;
    }
    // Only this last, false call makes the frame clock current again, so a caller has to loop
    // until it gets false.
    m_CurrentClock = m_FrameClock;
    m_InFixedStep = false;
    return false;
}

void TimeManager::SetTimeScale(float scale)
{
    // NaN fails both comparisons and so takes the error branch.
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        LogError("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::SecondsSinceStart() const
{
    return GetTimeSinceStartup() - m_StartTime;
}

void TimeManager::CheckConsistency()
{
    // Non-finite values from data count as out of range: a NaN step would
    // stop every fixed update, a NaN scale every clock. A stored scale
    // keeps to the range the setter allows, or one frame could ask for
    // an unbounded number of fixed steps.
    float& fixed = m_FixedClock.deltaTime;
    if (std::isnan(fixed) || fixed < kMinimumFixedTimestep)
        fixed = kMinimumFixedTimestep;
    else
        fixed = std::min(fixed, kMaximumFixedTimestep);
    // Checked after the fixed step, whose corrected value is the lower bound here.
    if (std::isnan(m_MaximumTimestep) || m_MaximumTimestep < fixed)
        m_MaximumTimestep = fixed;
    if (std::isnan(m_TimeScale))
        m_TimeScale = 1.0f;
    else
        m_TimeScale = std::clamp(m_TimeScale, 0.0f, 100.0f);
}

void TimeManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // These two are not transferred, so they are derived again from the loaded timestep.
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
    m_FixedClock.smoothDeltaTime = m_FixedClock.deltaTime;
}

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep", kTimeSettingMetaFlags);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kTimeSettingMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kTimeSettingMetaFlags);
}

ORVEX_IMPLEMENT_TRANSFER(TimeManager)

namespace
{
TimeManager* LookUpTimeManager()
{
    GameManager* manager = GetGameManager(kTimeManager);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDTimeManager) ? static_cast<TimeManager*>(manager)
                                                                                  : nullptr;
}

// The slot's manager as last checked, with the table's write count it was
// checked at: every clock read takes it while the count stands. One thread
// fills it at a time, and only from a look-up the table did not change under.
constexpr uint32_t kNotChecked = ~0u;
std::atomic<uint32_t> s_CheckedAtWrites{kNotChecked};
std::atomic<TimeManager*> s_CheckedManager{nullptr};
std::atomic<bool> s_CheckFilling{false};

// Out of line, so the clock reads' checked path stays a few loads.
[[gnu::noinline]] TimeManager* CheckTimeManager(uint32_t writes)
{
    TimeManager* manager = LookUpTimeManager();
    // A table that changed during the look-up, or another thread already filling, means the result
    // is returned but not cached.
    if (writes == kNotChecked || GetManagerTableWrites() != writes ||
        s_CheckFilling.exchange(true, std::memory_order_acquire))
        return manager;
    // Invalidated before the pointer changes, so no reader can pair the new pointer with the old
    // count.
    s_CheckedAtWrites.store(kNotChecked, std::memory_order_relaxed);
    s_CheckedManager.store(manager, std::memory_order_release);
    s_CheckedAtWrites.store(writes, std::memory_order_release);
    s_CheckFilling.store(false, std::memory_order_release);
    return manager;
}

inline TimeManager* CheckedTimeManager()
{
    const uint32_t writes = GetManagerTableWrites();
    if (s_CheckedAtWrites.load(std::memory_order_acquire) == writes)
    {
        TimeManager* manager = s_CheckedManager.load(std::memory_order_acquire);
        // The count is read again because a refill may have replaced the pointer between the two
        // loads.
        if (s_CheckedAtWrites.load(std::memory_order_relaxed) == writes)
            return manager;
    }
    return CheckTimeManager(writes);
}
} // namespace

TimeManager* GetTimeManager()
{
    return CheckedTimeManager();
}

namespace
{
const TimeClock& CurrentClock()
{
    // Static because a reference to it is returned.
    static const TimeClock stopped;
    const TimeManager* manager = CheckedTimeManager();
    return manager != nullptr ? manager->GetCurrentClock() : stopped;
}

template <class Value, class Read> Value ReadManager(Read read)
{
    const TimeManager* manager = CheckedTimeManager();
    return manager != nullptr ? read(*manager) : Value();
}
} // namespace

double GetCurTime()
{
    return CurrentClock().time;
}
float GetDeltaTime()
{
    return CurrentClock().deltaTime;
}
float GetSmoothDeltaTime()
{
    return CurrentClock().smoothDeltaTime;
}
double GetTimeSinceLevelLoad()
{
    return CurrentClock().time;
}
float GetFixedDeltaTime()
{
    // The setting itself, whichever clock is current; GetDeltaTime gives the same value only
    // during a fixed step.
    return ReadManager<float>([](const TimeManager& m) { return m.GetFixedTimestep(); });
}
float GetTimeScale()
{
    return ReadManager<float>([](const TimeManager& m) { return m.GetTimeScale(); });
}
int GetFrameCount()
{
    return ReadManager<int>([](const TimeManager& m) { return m.GetFrameCount(); });
}
int GetRenderFrameCount()
{
    return ReadManager<int>([](const TimeManager& m) { return m.GetRenderFrameCount(); });
}
double GetUnscaledTime()
{
    return ReadManager<double>([](const TimeManager& m) { return m.GetUnscaledTime(); });
}
double GetUnscaledDeltaTime()
{
    return ReadManager<double>([](const TimeManager& m) { return m.GetUnscaledDeltaTime(); });
}
double GetFixedClockTime()
{
    return ReadManager<double>([](const TimeManager& m) { return m.GetFixedClock().time; });
}
double GetFrameClockTime()
{
    return ReadManager<double>([](const TimeManager& m) { return m.GetFrameClock().time; });
}
bool IsInFixedStep()
{
    return ReadManager<bool>([](const TimeManager& m) { return m.IsInFixedStep(); });
}
