#pragma once
// The root-motion part of a playable's output: velocities, the generic
// motion transforms and the humanoid group (root, foot goals, target, float
// B, feet speeds). Its blending comes with the playables' blending code.
#include "Runtime/Animator/Runtime/HumanPose.h"

namespace animrt
{
struct alignas(16) MotionOutput
{
    float m_DeltaTime = 0; // the clip time the velocities span
    float4 m_Velocity;     // linear
    float4 m_AngularVelocity;
    xform m_PrevDX;            // motion at the previous time; never blended
    xform m_DX;                // current motion
    xform m_MotionStartX;      // motion at the clip start
    xform m_MotionStopX;       // motion at the clip stop
    xform m_PrevRootX;         // root (humanoid: at the previous time)
    xform m_PrevLeftFootX;     // goal 0
    xform m_PrevRightFootX;    // goal 1
    xform m_TargetX;           // the target body part, blended with the root
    float m_GravityWeight = 0; // float A
    float m_BlendedFloat = 0;  // float B (humanoid)
    float4 m_FeetSpeed;        // goal 0 linear, angular; goal 1 linear, angular
};

// Delta time, velocities, the transforms from the current motion on and the
// two floats; the previous motion transform and the feet speeds are kept.
void MotionOutputInit(MotionOutput* output);
// Ready for a weighted sum: zero velocities and floats, transforms with a
// zero translation and rotation and unit scale. Delta time and the previous
// motion transform are kept.
void MotionOutputClear(MotionOutput* output);
// The groups the flags select, the human ones under the mask's root and
// foot-goal bits. Delta time and the previous motion transform never move.
void CopyMotionOutput(MotionOutput* destination, const MotionOutput* source, bool genericMotion, bool human,
                      const HumanPoseMask& mask);
} // namespace animrt
