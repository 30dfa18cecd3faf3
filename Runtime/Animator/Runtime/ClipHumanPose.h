#pragma once
// A humanoid clip's pose gathered from its evaluated curves (or from its
// start values) through the fixed slots of its index table: root, goals,
// body and finger muscles, translation degrees of freedom.
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"

namespace animrt
{
// values: one float per curve of the clip. Unbound slots read 0 (rotation
// w 1). Look-at, goal weights and hints and the hands' other fields are left.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose* pose);
// The same from the m_Start of each curve's start/stop pair.
void HumanPoseFromClipStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose* pose);
} // namespace animrt
