#pragma once
// A clip's root motion between two evaluations: the motion (or root, under
// the clip's bake options) at the current time, the clip's start and stop,
// the delta between the previous and current clip time across loop
// boundaries and for reverse play, its time span and the velocities the
// animator applies. Also the conversions between a delta and velocities.
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Runtime/Animator/Runtime/MotionOutput.h"

namespace animrt
{
// What the clip playable passes for one evaluation.
struct ClipMotionInput
{
    float m_CurrentTime = 0;  // normalised
    float m_PreviousTime = 0; // normalised, at the previous evaluation
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    float m_Direction = 1.0f; // sign reverses, magnitude scales the delta time
    uint8_t m_Mirror = 0;
    float m_CycleOffset = 0;
};

// a ∘ b (scale not composed: unit), x⁻¹, the twist about the vertical axis,
// and the mirror across the body's plane.
xform MotionXformMul(const xform& a, const xform& b);
xform MotionXformInverse(const xform& x);
float4 QuaternionHeading(const float4& q);
xform MirrorXform(const xform& x);

float4 VelocityToDeltaT(const MotionOutput& motion);
float4 AngularVelocityToDeltaQ(const MotionOutput& motion);
xform VelocityToDeltaX(const MotionOutput& motion);
// From motion's delta time; 0 when it is 0.
void DeltaTToVelocity(const float4& deltaT, MotionOutput& motion);
void DeltaQToAngularVelocity(const float4& deltaQ, MotionOutput& motion);
void DeltaXToVelocity(const xform& delta, MotionOutput& motion);

// x composed with itself n times; the identity for n <= 0.
xform RepeatXform(const xform& x, int n);
// previous⁻¹ ∘ (stop ∘ start⁻¹)^n ∘ current.
xform ComputeLoopDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int n);

// Generic clips: fields 1 to 3 and 5 to 7 of output.
void ComputeGenericMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                          ClipMemory& memory);
// Fields 4 and 8 to 10 at the previous clip time, as the clip stores them.
void EvaluatePreviousMotionX(const ClipMuscleConstant& constant, const ClipMotionInput& input, MotionOutput& output,
                             ClipMemory& memory);
// Humanoid clips, after EvaluatePreviousMotionX and the sampling into
// values: the motion (from motion curves or baked from the body and feet),
// the pose relative to it (blended toward a seamless loop), the previous
// feet, the target transform, float B, the feet speeds, all mirrored when
// the input's mirror flag differs from the clip's.
void ComputeHumanMotion(const ClipMuscleConstant& constant, const ClipMotionInput& input, const float* values,
                        MotionOutput& output, HumanPose* pose, ClipMemory& memory);
} // namespace animrt
