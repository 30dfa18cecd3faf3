/*
 * Constant tables that tie bones, muscles, goals and fingers together by position. A row's place
 * is its number, so the tables must stay in step with the enum and with each other. The name
 * functions index directly and need a number in range, while BoneMuscle and TDoFBone check theirs
 * and answer -1.
 */
#include "Runtime/Animator/Runtime/HumanTables.h"

namespace animrt
{
namespace
{
// In the order of HumanBone. Goal and translation curve names are built from these strings, so
// changing one changes the hash its curves are found by.
const char* const kBoneNames[kHumanBoneCount] = {
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",    "Spine",         "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",    "LeftToes",      "RightToes",     "LeftEye",       "RightEye",      "Jaw"};

// The position is the muscle number used in kBoneMuscleAxis: entry 18, Left Upper Leg Front-Back,
// is slot 0 of LeftUpperLeg.
const char* const kMuscleNames[kMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch",
    "Left Lower Leg Twist In-Out", "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down",
    "Right Upper Leg Front-Back", "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out",
    "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out",
    "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up",
    "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out",
    "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back",
    "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch",
    "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
// Spread sits at 1, between the first two stretches, so the stretch of phalanx 1 is muscle 2 and
// that of phalanx 2 is muscle 3.
const char* const kFingerMuscleNames[kFingerMuscleCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
} // namespace

// The entries add up to kHumanBoneDefaultMassSum, 82.5, which has to change with them. Left and
// right match, and the eyes and jaw weigh nothing, so they do not move the body centre.
const float kHumanBoneDefaultMass[kHumanBoneCount] = {12, 10, 10, 4,   4,   0.8f, 0.8f, 2.5f, 24,   1,   4, 0.5f,
                                                      0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};

// Rows: bone; columns: z, y, x.
const int32_t kBoneMuscleAxis[kHumanBoneCount * 3] = {
    -1, -1, -1, // Hips
    18, 19, 20, // LeftUpperLeg
    26, 27, 28, // RightUpperLeg
    21, -1, 22, // LeftLowerLeg
    29, -1, 30, // RightLowerLeg
    23, 24, -1, // LeftFoot
    31, 32, -1, // RightFoot
    0,  1,  2,  // Spine
    3,  4,  5,  // Chest
    6,  7,  8,  // Neck
    9,  10, 11, // Head
    34, 35, -1, // LeftShoulder
    43, 44, -1, // RightShoulder
    36, 37, 38, // LeftUpperArm
    45, 46, 47, // RightUpperArm
    39, -1, 40, // LeftLowerArm
    48, -1, 49, // RightLowerArm
    41, 42, -1, // LeftHand
    50, 51, -1, // RightHand
    25, -1, -1, // LeftToes
    33, -1, -1, // RightToes
    12, 13, -1, // LeftEye
    14, 15, -1, // RightEye
    16, 17, -1, // Jaw
};

// Trunk rows come first, from the hips upward, so a bone's own offset is applied before it serves
// as the reference of a later row.
const int32_t kTDoFBone[kTDoFCount][2] = {{kSpine, kHips},        {kChest, kSpine},       {kNeck, kChest},
                                          {kLeftUpperLeg, kHips}, {kRightUpperLeg, kHips}, {kLeftShoulder, kChest},
                                          {kRightShoulder, kChest}};

// Feet fill rows 0 and 1, hands rows 2 and 3; code that compares goal numbers to tell feet from
// hands needs this order. Columns 0 and 3 hold the same bone here.
const int32_t kGoalBones[kGoalCount][4] = {{kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
                                           {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
                                           {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
                                           {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand}};

// Phalanx 1 starts at entry 3, which holds 2: the muscle 2 Stretched.
const int32_t kPhalanxMuscleAxis[kPhalanxCount * 3] = {0, 1, -1, 2, -1, -1, 3, -1, -1};

const char* HumanBoneName(int bone)
{
    return kBoneNames[bone];
}
const char* MuscleName(int muscle)
{
    return kMuscleNames[muscle];
}
const char* FingerName(int finger)
{
    return kFingerNames[finger];
}
const char* PhalanxName(int phalanx)
{
    return kPhalanxNames[phalanx];
}
const char* FingerMuscleName(int fingerMuscle)
{
    return kFingerMuscleNames[fingerMuscle];
}

int32_t BoneMuscle(int bone, int slot)
{
    // The slot needs its own check: slot 3 would read the next bone's row. Bone 15, LeftLowerArm,
    // with slot 2 reads entry 47, which is muscle 40, Left Forearm Twist In-Out.
    if (bone < 0 || bone >= kHumanBoneCount || slot < 0 || slot > 2)
        return -1;
    return kBoneMuscleAxis[bone * 3 + slot];
}

int32_t TDoFBone(int index)
{
    return index >= 0 && index < kTDoFCount ? kTDoFBone[index][0] : -1;
}
} // namespace animrt
