#pragma once
// The root-motion part of a playable's output: velocities, the generic
// motion transforms and the humanoid group (root, foot goals, target, float
// B, feet speeds). Its blending comes with the playables' blending code.
#include "Runtime/Animator/Runtime/HumanPose.h"

namespace animrt
{
struct alignas(16) MotionOutput
{
    float m_DeltaTime = 0;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_PrevDX;
    xform m_DX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0;
    float m_BlendedFloat = 0;
    float4 m_FeetSpeed;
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
