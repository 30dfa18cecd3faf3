#pragma once
// The native side of OrvexEngine.Time and OrvexEngine.Random, and the
// download time estimate. None of these takes an object, so none raises.
#include <cstdint>

// The scripts' global generator: xorshift over 128 bits. Main thread only,
// not locked. All arithmetic is unsigned, so it wraps without overflow.
struct RandomState
{
    uint32_t x, y, z, w;

    void Seed(uint32_t seed);
    // One step; the result is the new w.
    uint32_t Next();
    // [0, 1], both ends reachable: the low 23 bits scaled by 1 / 8388607.
    float NextFloat();
    // t * min + (1 - t) * max for t from NextFloat: either bound is possible.
    float Range(float min, float max);
    // min included, max excluded, from either side; min == max draws nothing.
    int32_t RangeInt(int32_t min, int32_t max);
};

// The one the bindings use. It starts as if seeded with 0, so runs that
// never seed still repeat.
RandomState& GetScriptRandomState();

float Time_Get_Custom_PropTime();
float Time_Get_Custom_PropDeltaTime();
float Time_Get_Custom_PropUnscaledTime();
float Time_Get_Custom_PropUnscaledDeltaTime();
float Time_Get_Custom_PropFixedDeltaTime();
float Time_Get_Custom_PropSmoothDeltaTime();
float Time_Get_Custom_PropTimeScale();
// Out of 0..100: logged by the time manager, the scale stays.
void Time_Set_Custom_PropTimeScale(float value);
int32_t Time_Get_Custom_PropFrameCount();
float Time_Get_Custom_PropRealtimeSinceStartup();

void Random_Set_Custom_PropSeed(int32_t seed);
float Random_CUSTOM_Range(float min, float max);
int32_t Random_CUSTOM_RandomRangeInt(int32_t min, int32_t max);
float Random_Get_Custom_PropValue();

// Seconds left of a download, from the bytes so far, the bytes expected and
// the start (seconds since start-up). The elapsed time counts as at least
// 0.1 s; nothing received gives infinity (NaN when nothing is expected).
double EstimateRemainingDownloadTime(uint64_t bytesReceived, uint64_t bytesExpected, double startTime);

void RegisterTimeRandomBindings();
