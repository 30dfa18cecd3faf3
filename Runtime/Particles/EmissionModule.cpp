/*
 * Turns a stretch of playback time into a whole number of particles to start. Emit keeps nothing
 * in the module: the fraction left over from a step lives in the caller's EmissionState, which
 * must be passed back on the next step. Validate brings the values into range, and
 * GetLargestBurstWindow reads the same burst slots as Emit.
 */
#include "Runtime/Particles/EmissionModule.h"

#include "Runtime/Particles/MinMaxCurveTransfer.h"
#include "Runtime/Particles/ParticleTransferKinds.h"

#include <algorithm>
#include <cmath>

EmissionModule::EmissionModule() : ParticleSystemModule(true), m_Type(0), m_BurstCount(0)
{
    for (int i = 0; i < kMaxBursts; ++i)
    {
        burstTime[i] = 0.0f;
        burstParticleCount[i] = 30;
    }
}

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(m_Type);
    TRANSFER(rate);
    static const char* const kCountNames[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kTimeNames[] = {"time0", "time1", "time2", "time3"};
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(burstParticleCount[i], kCountNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(burstTime[i], kTimeNames[i]);
    TRANSFER(m_BurstCount);
    transfer.Align();
}
ORVEX_PARTICLE_TRANSFER(EmissionModule)

void EmissionModule::Validate()
{
    // Only four slots exist: a larger stored count reads as four.
    m_BurstCount = std::min<std::uint8_t>(m_BurstCount, kMaxBursts);
    rate.SetScalar(std::max(rate.GetScalar(), 0.0f));
    for (int i = 0; i < kMaxBursts; ++i)
    {
        ReplaceNonFinite(burstTime[i], 0.0f);
        // Slots past the burst count are only made finite, since neither Emit nor
        // GetLargestBurstWindow reads them.
        if (i < m_BurstCount)
            burstTime[i] = std::max(burstTime[i], 0.0f);
    }
}

void EmissionModule::Emit(EmissionState& state, int& total, int& fromRate, const EmissionModule& module,
                          const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration)
{
    total = 0;
    fromRate = 0;
    const float a = std::max(t0, 0.0f);
    const float b = std::max(t1, 0.0f);
    float count;
    if (module.m_Type == 0)
    {
        // The step crossed the loop end. With a duration of 5, t0 4.9, t1 0.1 and a constant rate
        // of 10, both parts give 1, so count is 2.
        if (b < a)
            count = b * module.rate.Evaluate(b / duration, 1.0f) + (duration - a) * module.rate.Evaluate(1.0f, 1.0f);
        else
            count = (b - a) * module.rate.Evaluate(b / duration, 1.0f);
    }
    else
    {
        count = module.rate.Evaluate(t1 / duration, 1.0f) * dt * Magnitude(emitterVelocity);
    }
    if (!(count > 0.0f))
        count = 0.0f; // a curve dipping below 0 (or NaN) emits nothing
    state.spacing = count >= 0.0001f ? 1.0f / count : 1.0f;
    // At 0.4 particles per step the carry runs 0.4, 0.8, then 1.2, which emits one and keeps 0.2.
    const float x = count + state.remainder;
    // Counts beyond an int are more than any storage holds.
    const float n = std::min(std::trunc(x), 2.0e9f);
    state.remainder = x - n;
    fromRate = int(n);
    total = fromRate;
    if (module.m_Type != 0)
        return;

    // Burst windows are half open, so a burst at exactly b waits for the step that starts there
    // and does not fire twice.
    float upper = b;
    const int bursts = std::min<int>(module.m_BurstCount, kMaxBursts);
    if (b < a)
    {
        for (int i = 0; i < bursts; ++i)
            if (module.burstTime[i] >= 0.0f && module.burstTime[i] < b)
                total += module.burstParticleCount[i];
        upper = duration + 0.0001f;
    }
    for (int i = 0; i < bursts; ++i)
        if (module.burstTime[i] >= a && module.burstTime[i] < upper)
            total += module.burstParticleCount[i];
}

int EmissionModule::GetLargestBurstWindow(float window) const
{
    const int bursts = std::min<int>(m_BurstCount, kMaxBursts);
    int largest = 0;
    for (int i = 0; i < bursts; ++i)
    {
        int sum = burstParticleCount[i];
        // Slots must be in ascending time order, because the sum stops at the first burst past the
        // window. Times 0, 1 and 5 with 30 each and a window of 2 give 60.
        for (int j = i + 1; j < bursts && burstTime[j] <= burstTime[i] + window; ++j)
            sum += burstParticleCount[j];
        largest = std::max(largest, sum);
    }
    return largest;
}
