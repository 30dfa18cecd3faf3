/*
 * Measures the real time between updates, smooths it and turns it into a frame rate; it also
 * copies pose records field by field. Each update builds on the time, delta and average that the
 * one before it left, so the order of the steps matters.
 */
#include "Game/Settings/Utilities/FrameRateMeter.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::FrameRateMeter, "", "FrameRateMeter", "Game")
{
    using Quenmoor::FrameRateMeter;
    b.Sealed();
    ZELKOR_FIELD(lastTime, Private);
    ZELKOR_FIELD(framesPerSecond, Private);
    ZELKOR_FIELD(smoothedDelta, Private);
    ZELKOR_FIELD(lastDelta, Private);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(GetFramesPerSecond);
    ZELKOR_METHOD(GetSmoothedDelta);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PoseSnapshot, "", "PoseSnapshot", "Game")
{
    using Quenmoor::PoseSnapshot;
    b.Sealed();
    ZELKOR_FIELD(vectorA, Public);
    ZELKOR_FIELD(vectorB, Public);
    ZELKOR_FIELD(vectorC, Public);
    ZELKOR_FIELD(vectorD, Public);
    ZELKOR_FIELD(rotationA, Public);
    ZELKOR_FIELD(rotationB, Public);
    ZELKOR_FIELD(rotationC, Public);
}

namespace Quenmoor
{

namespace
{
constexpr float kStallSeconds = 1.0f;
constexpr float kSmoothing = 0.1f;
constexpr float kMinSmoothedDelta = 0.01f;
} // namespace

void FrameRateMeter::Update()
{
    double now = OrvexEngine::Time::get_realtimeSinceStartup();
    // Tests the previous update's delta: after one of 3 seconds, this update starts from now and
    // measures 0.
    if (lastTime < 0.0 || lastDelta > kStallSeconds)
        lastTime = now;
    lastDelta = static_cast<float>(now - lastTime);
    // A tenth of the new delta joins nine tenths of the average: 0.03 on an average of 0.02 gives
    // 0.021, or about 47.6 frames per second.
    smoothedDelta = kSmoothing * lastDelta + (1.0f - kSmoothing) * smoothedDelta;
    // At or below the minimum the previous rate is kept, so the division never meets zero.
    if (smoothedDelta > kMinSmoothedDelta)
        framesPerSecond = 1.0f / smoothedDelta;
    lastTime = OrvexEngine::Time::get_realtimeSinceStartup();
}

void PoseSnapshot::Ctor(PoseSnapshot* source)
{
    zelkor::NotNull(source);
    vectorA = source->vectorA;
    vectorB = source->vectorB;
    vectorC = source->vectorC;
    vectorD = source->vectorD;
    rotationA = source->rotationA;
    rotationB = source->rotationB;
    rotationC = source->rotationC;
}

} // namespace Quenmoor
