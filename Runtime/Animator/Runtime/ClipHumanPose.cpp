/*
 * Builds a human pose by looking up each component's slot in the clip's index table and reading
 * the curve named there. Both public functions share Gather and differ only in where a curve's
 * number comes from and how many curves may be read. Slots without a usable curve fall back to a
 * default, so even a null array gives a defined pose.
 */
#include "Runtime/Animator/Runtime/ClipHumanPose.h"

#include "Runtime/Animator/Runtime/HumanMaths.h"

namespace animrt
{
namespace
{
// Root and goals take seven slots each, three for translation and four for rotation, so goal 1
// starts at 14 + 7 = 21. Slots 0 to 6 are not read here.
constexpr int kRootSlot = 7;
constexpr int kFirstGoalSlot = 14;
constexpr int kFirstMuscleSlot = 42;
constexpr int kFirstLeftFingerSlot = kFirstMuscleSlot + kMuscleCount;
constexpr int kFirstRightFingerSlot = kFirstLeftFingerSlot + kHandMuscleCount;
constexpr int kFirstTDoFSlot = kFirstRightFingerSlot + kHandMuscleCount;
static_assert(kFirstTDoFSlot + 3 * kTDoFCount == kClipIndexSlotCount, "every slot read once");

template <class Read> void Gather(const ClipMuscleConstant& constant, uint32_t count, Read read, HumanPose* pose)
{
    auto value = [&](int slot, float unbound)
    {
        // Both -1 and an index at or past count take the default, so read is not called out of
        // range.
        const int32_t curve = constant.m_IndexArray[slot];
        return curve >= 0 && uint32_t(curve) < count ? read(uint32_t(curve)) : unbound;
    };
    auto transform = [&](int first, xform& x)
    {
        x.t = MakeFloat4(value(first, 0), value(first + 1, 0), value(first + 2, 0), 0);
        // Four separately read numbers need not form a unit quaternion, hence the normalising;
        // with all four unbound the input is the identity (0, 0, 0, 1).
        x.q = humanmaths::QNormalize(
            MakeFloat4(value(first + 3, 0), value(first + 4, 0), value(first + 5, 0), value(first + 6, 1)));
    };
    transform(kRootSlot, pose->m_RootX);
    pose->m_RootX.s = MakeFloat4(1, 1, 1, 1);
    for (int goal = 0; goal < kGoalCount; ++goal)
        transform(kFirstGoalSlot + 7 * goal, pose->m_GoalArray[goal].m_X);
    for (int i = 0; i < kMuscleCount; ++i)
        pose->m_DoFArray[i] = value(kFirstMuscleSlot + i, 0);
    for (int i = 0; i < kHandMuscleCount; ++i)
    {
        pose->m_LeftHandPose.m_DoFArray[i] = value(kFirstLeftFingerSlot + i, 0);
        pose->m_RightHandPose.m_DoFArray[i] = value(kFirstRightFingerSlot + i, 0);
    }
    for (int i = 0; i < kTDoFCount; ++i)
    {
        const int first = kFirstTDoFSlot + 3 * i;
        pose->m_TDoFArray[i] = MakeFloat4(value(first, 0), value(first + 1, 0), value(first + 2, 0), 0);
    }
}
} // namespace

void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose* pose)
{
    const uint32_t count = values != nullptr ? GetClipCurveCount(constant) : 0u;
    Gather(
        constant, count, [&](uint32_t curve) { return values[curve]; }, pose);
}

void HumanPoseFromClipStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose* pose)
{
    // The bound is the length of the delta array itself, since that is what the lambda indexes.
    const uint32_t count = deltas != nullptr ? constant.m_ValueArrayDeltaCount : 0u;
    Gather(
        constant, count, [&](uint32_t curve) { return deltas[curve].m_Start; }, pose);
}
} // namespace animrt
