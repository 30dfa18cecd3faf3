/*
 * Resets a motion output in two ways and copies parts of one to another. Init and Clear share a
 * single list of transforms, so they reach the same ones and leave m_PrevDX alone. Init sets them
 * to a default transform, while Clear leaves zeros for sums to build on.
 */
#include "Runtime/Animator/Runtime/MotionOutput.h"

namespace animrt
{
namespace
{
// A new transform that both resets should cover has to be added to this list.
template <class Function> void ForEachCurrentTransform(MotionOutput& output, Function&& function)
{
    xform* const transforms[] = {&output.m_DX,        &output.m_MotionStartX,  &output.m_MotionStopX,
                                 &output.m_PrevRootX, &output.m_PrevLeftFootX, &output.m_PrevRightFootX,
                                 &output.m_TargetX};
    for (xform* x : transforms)
        function(*x);
}
} // namespace

void MotionOutputInit(MotionOutput* output)
{
    output->m_DeltaTime = 0;
    output->m_Velocity = float4();
    output->m_AngularVelocity = float4();
    ForEachCurrentTransform(*output, [](xform& x) { x = xform(); });
    output->m_GravityWeight = 0;
    output->m_BlendedFloat = 0;
}

void MotionOutputClear(MotionOutput* output)
{
    output->m_Velocity = float4();
    output->m_AngularVelocity = float4();
    ForEachCurrentTransform(*output,
                            [](xform& x)
                            {
                                x.t = float4();
                                // A zero quaternion is not a rotation; it is a starting value for
                                // a sum and must not be applied before something has been added.
                                x.q = float4();
                                x.s = MakeFloat4(1, 1, 1, 1);
                            });
    output->m_GravityWeight = 0;
    output->m_BlendedFloat = 0;
    output->m_FeetSpeed = float4();
}

void CopyMotionOutput(MotionOutput* destination, const MotionOutput* source, bool genericMotion, bool human,
                      const HumanPoseMask& mask)
{
    if (!genericMotion && !human)
        return;
    const bool root = mask.Test(kMaskRootBit);
    // Both groups share the velocities, so generic motion copies them whatever the mask says,
    // while human motion alone needs the root bit.
    if (genericMotion || (human && root))
    {
        destination->m_Velocity = source->m_Velocity;
        destination->m_AngularVelocity = source->m_AngularVelocity;
        destination->m_GravityWeight = source->m_GravityWeight;
        if (genericMotion)
        {
            destination->m_DX = source->m_DX;
            destination->m_MotionStartX = source->m_MotionStartX;
            destination->m_MotionStopX = source->m_MotionStopX;
        }
    }
    if (!human)
        return;
    if (root)
    {
        destination->m_PrevRootX = source->m_PrevRootX;
        destination->m_TargetX = source->m_TargetX;
    }
    if (mask.Test(kMaskFirstGoalBit + kLeftFootGoal))
        destination->m_PrevLeftFootX = source->m_PrevLeftFootX;
    if (mask.Test(kMaskFirstGoalBit + kRightFootGoal))
        destination->m_PrevRightFootX = source->m_PrevRightFootX;
    // These two follow the human flag alone. A human copy with just the left foot bit set moves
    // that foot's transform and these, but no velocities.
    destination->m_BlendedFloat = source->m_BlendedFloat;
    destination->m_FeetSpeed = source->m_FeetSpeed;
}
} // namespace animrt
