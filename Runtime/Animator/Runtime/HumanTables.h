#pragma once
// The fixed humanoid body model: bones with their default masses, body
// muscles and the bone axis each drives, translation degrees of freedom,
// limb goals, fingers and their muscles. Everything else indexes by these
// numbers.
#include <cstdint>

namespace animrt
{
constexpr int kHumanBoneCount = 24;
constexpr int kMuscleCount = 52;
constexpr int kTDoFCount = 7;
constexpr int kGoalCount = 4;
constexpr int kFingerCount = 5;
constexpr int kPhalanxCount = 3;
constexpr int kFingerMuscleCount = 4;
constexpr int kHandBoneCount = kFingerCount * kPhalanxCount;
constexpr int kHandMuscleCount = kFingerCount * kFingerMuscleCount;

enum HumanBone
{
    kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine, kChest,
    kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm,
    kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw
};

// Relative masses; a Human stores each divided by their sum.
extern const float kHumanBoneDefaultMass[kHumanBoneCount];
constexpr float kHumanBoneDefaultMassSum = 82.5f;
// Entry 3 x bone + slot: the muscle turning the bone about z (slot 0), y
// (1) or x, its twist axis (2); -1 where there is none.
extern const int32_t kBoneMuscleAxis[kHumanBoneCount * 3];
// Per TDoF: the bone that translates and the bone it translates against.
extern const int32_t kTDoFBone[kTDoFCount][2];
// Per goal: the goal bone, then its limb's top, middle and end bones.
extern const int32_t kGoalBones[kGoalCount][4];
// Entry 3 x phalanx + slot: the finger muscle driving it, or -1.
extern const int32_t kPhalanxMuscleAxis[kPhalanxCount * 3];

// The names; callers keep the index within range.
const char* HumanBoneName(int bone);
const char* MuscleName(int muscle);
const char* FingerName(int finger);
const char* PhalanxName(int phalanx);
const char* FingerMuscleName(int fingerMuscle);
// The muscle of (bone, slot), -1 when none or out of range.
int32_t BoneMuscle(int bone, int slot);
// The bone of a TDoF, -1 outside 0..6.
int32_t TDoFBone(int index);
} // namespace animrt
