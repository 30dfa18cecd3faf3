#pragma once
// How many particles one step emits: a rate over time or over distance plus
// up to four bursts per loop.
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <cstdint>

// The carry of the continuous emission between steps.
struct EmissionState
{
    float spacing = 0.0f;
    float remainder = 0.0f;
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;

    EmissionModule();

    static const char* GetTypeString() { return "EmissionModule"; }
    static constexpr bool kMightContainReferences = false;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void Validate();

    // Writes total (rate and bursts) and the rate part alone.
    static void Emit(EmissionState& state, int& total, int& fromRate, const EmissionModule& module,
                     const Vector3f& emitterVelocity, float t0, float t1, float dt, float duration);

    // The largest number of burst particles within any window of the given
    // length, for the first reservation.
    int GetLargestBurstWindow(float window) const;

    std::int32_t m_Type;
    MinMaxCurve rate;
    float burstTime[kMaxBursts];
    std::uint16_t burstParticleCount[kMaxBursts];
    std::uint8_t m_BurstCount;
};
