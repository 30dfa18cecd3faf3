#pragma once
// A humanoid pose in muscle space: one normalised value per muscle, the
// body's root transform, four limb goals, the look-at and the two hands.
// Independent of any rig's proportions, so one clip drives every humanoid.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/HumanTables.h"

namespace animrt
{
enum HumanGoalIndex
{
    kLeftFootGoal,
    kRightFootGoal,
    kLeftHandGoal,
    kRightHandGoal
};

struct alignas(16) HumanGoal
{
    xform m_X;
    float m_WeightT = 0;
    float m_WeightR = 0;
    float4 m_HintT;
    float m_HintWeightT = 0;
};

struct alignas(16) HandPose
{
    xform m_GrabX;
    float m_DoFArray[kHandMuscleCount] = {};
    float m_Override = 0, m_CloseOpen = 0, m_InOut = 0, m_Grab = 0;
};

struct alignas(16) HumanPose
{
    xform m_RootX;
    float4 m_LookAtPosition;
    float4 m_LookAtWeight;
    HumanGoal m_GoalArray[kGoalCount];
    HandPose m_LeftHandPose;
    HandPose m_RightHandPose;
    float m_DoFArray[kMuscleCount] = {};
    float4 m_TDoFArray[kTDoFCount];
};

// Bit 0 root, 1 + muscle, 53 + goal, 57 left hand, 58 right hand, 59 + TDoF;
// bit n is bit n % 32 of word n / 32.
struct HumanPoseMask
{
    uint32_t word0 = 0, word1 = 0, word2 = 0;
    bool Test(int bit) const
    {
        const uint32_t word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        return ((word >> (bit & 31)) & 1u) != 0;
    }
    void Set(int bit, bool on = true)
    {
        uint32_t& word = bit < 32 ? word0 : (bit < 64 ? word1 : word2);
        if (on)
            word |= 1u << (bit & 31);
        else
            word &= ~(1u << (bit & 31));
    }
    bool operator==(const HumanPoseMask& other) const = default;
};

constexpr int kMaskRootBit = 0;
constexpr int kMaskFirstMuscleBit = 1;
constexpr int kMaskFirstGoalBit = 53;
constexpr int kMaskLeftHandBit = 57;
constexpr int kMaskRightHandBit = 58;
constexpr int kMaskFirstTDoFBit = 59;
constexpr int kMaskBitCount = 66;

// The fixed rotation between a goal's frame and the frame the Animator's goal
// accessors report.
float4 GoalOrientationOffset(int goal);
// A Human with its defaults (mass shares of the default masses).
void HumanInit(Human* human);

void HumanPoseInit(HumanPose* pose);
void HandPoseInit(HandPose* hand);

void HumanPoseMaskSetAll(HumanPoseMask* mask);
bool HumanPoseMaskHasLeftFootGoal(const HumanPoseMask& mask);
bool HumanPoseMaskHasRightFootGoal(const HumanPoseMask& mask);

// Root and goal transforms identity, muscles, fingers and TDoF 0; look-at,
// goal weights and hints and the hands' other fields untouched.
void HumanPoseSetIdentity(HumanPose* pose);
// Muscles, fingers and TDoF; with musclesOnly false also the root and the
// goal transforms. Never the look-at, goal weights, hints or grab values.
void HumanPoseAssign(HumanPose* dst, const HumanPose* src, bool musclesOnly);
// Masked components copied, the others reset (identity or 0).
void HumanPoseAssignMasked(HumanPose* dst, const HumanPose* src, const HumanPoseMask& mask);
void HumanPoseApplyMask(HumanPose* pose, const HumanPoseMask& mask);
// out = a laid over by b; out may be a or b.
void HumanPoseCompose(HumanPose* out, const HumanPose* a, const HumanPose* b);
// a relative to b.
void HumanPoseDifference(HumanPose* out, const HumanPose* a, const HumanPose* b);
void HumanPoseScale(HumanPose* out, const HumanPose* pose, float weight);
// Left for right, in place.
void HumanPoseReflect(HumanPose* pose);

void HumanPoseAccumulateBegin(HumanPose* sum);
void HumanPoseAccumulate(HumanPose* sum, const HumanPose* pose, float weight);
// Weight the inputs left uncovered (1 - totalWeight) goes to the identity.
void HumanPoseAccumulateEnd(HumanPose* sum, float totalWeight);

void HumanPoseBlendOverride(HumanPose* out, const HumanPose* pose, float weight, const HumanPoseMask& mask);
void HumanPoseBlendAdditive(HumanPose* out, const HumanPose* pose, float weight, const HumanPoseMask& mask);
} // namespace animrt
