#pragma once
// FrameRateMeter: a smoothed frame rate on the real-time clock. PoseSnapshot:
// the value record the camera rig and the runner copy.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class FrameRateMeter final : public System::Object
{
    ZELKOR_CLASS(FrameRateMeter, System::Object)

    // Once a frame. A stall of more than a second restarts the measurement
    // at the update after it.
    void Update();
    float GetFramesPerSecond() { return framesPerSecond; }
    float GetSmoothedDelta() { return smoothedDelta; }

    double lastTime;
    float framesPerSecond;
    float smoothedDelta;
    float lastDelta;
};

class PoseSnapshot final : public System::Object
{
    ZELKOR_CLASS(PoseSnapshot, System::Object)

    void Ctor() { System::Object::Ctor(); }
    // Every field of the source; a null source is a null-reference failure.
    void Ctor(PoseSnapshot* source);

    OrvexEngine::Vector3 vectorA;
    OrvexEngine::Vector3 vectorB;
    OrvexEngine::Vector3 vectorC;
    OrvexEngine::Vector3 vectorD;
    OrvexEngine::Vector4 rotationA;
    OrvexEngine::Vector4 rotationB;
    OrvexEngine::Vector4 rotationC;
};

} // namespace Quenmoor
