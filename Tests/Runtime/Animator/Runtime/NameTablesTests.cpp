// The built-in value names, the humanoid tables and the humanoid curve
// names built from them.
#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/HumanTables.h"
#include "Runtime/Animator/Runtime/HumanoidCurveNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using namespace animrt;

TEST(BuiltInValueNames, IdsAreTheNamesCrcsInOrder)
{
    // The standard check value of the IEEE CRC-32.
    EXPECT_EQ(ValueNameID("123456789"), 0xCBF43926u);
    const BuiltInValueName* table = BuiltInValueNameTable();
    // A second call returns the same table, so its pointers can be kept.
    EXPECT_EQ(table, BuiltInValueNameTable());
    EXPECT_EQ(BuiltInValueNameID(0), ValueNameID("T"));
    // Samples spread over the table: an entry added or dropped before one of them would shift its
    // index and fail here.
    for (auto [index, name] : {std::pair{43, "GravityWeight"}, std::pair{92, "PositionX"},
                               std::pair{95, "QuaternionX"}, std::pair{99, "ScaleX"}, std::pair{102, "DynamicCurve"}})
    {
        EXPECT_STREQ(table[index].name, name);
        EXPECT_EQ(BuiltInValueNameID(index), ValueNameID(name));
    }
}

TEST(HumanTables, MusclesSharesAndTranslations)
{
    // Slots are a bone's x, y and z, and -1 means that no muscle drives the slot. The lower leg
    // has none on y, the hips none on x.
    EXPECT_EQ(BoneMuscle(kLeftLowerLeg, 1), -1);
    EXPECT_EQ(BoneMuscle(kLeftLowerLeg, 2), 22);
    EXPECT_EQ(BoneMuscle(kHips, 0), -1);
    // Every muscle drives exactly one (bone, slot).
    std::set<int32_t> seen;
    for (int entry : kBoneMuscleAxis)
    {
        if (entry >= 0)
        {
            // insert reports false for a muscle met twice. Together with the size check below,
            // this shows that no muscle is shared and none is left out.
            EXPECT_TRUE(seen.insert(entry).second) << entry;
        }
    }
    EXPECT_EQ(seen.size(), size_t(kMuscleCount));

    Human human;
    float sum = 0;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        sum += human.m_HumanBoneMass[bone];
    // The default masses are shares of the whole body; the chest holds 24 / 82.5, about 0.29.
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[kChest], 24.0f / 82.5f);
    for (int bone : {kLeftEye, kRightEye, kJaw})
        EXPECT_EQ(human.m_HumanBoneMass[bone], 0.0f);
    EXPECT_EQ(human.m_HumanBoneIndex[0], -1);
    EXPECT_EQ(human.m_ArmTwist, 0.5f);

    EXPECT_EQ(TDoFBone(0), kSpine);
    EXPECT_EQ(TDoFBone(6), kRightShoulder);
    // Entries 0 to 6 are the translatable bones; one past the end gives -1 instead of a bone.
    EXPECT_EQ(TDoFBone(7), -1);
    EXPECT_STREQ(HumanBoneName(kJaw), "Jaw");
    EXPECT_STREQ(MuscleName(51), "Right Hand In-Out");
    EXPECT_EQ(kPhalanxMuscleAxis[1], 1);
}

TEST(HumanoidCurveNames, SlotsByHash)
{
    InitializeAnimatorRuntime();
    // The 42 motion, root and goal curves come first, then 52 muscles from slot 42, 40 finger
    // muscles from 94 and seven bones of three translations from 134, which ends at 154.
    for (auto [name, slot] : {std::pair{"MotionT.x", 0}, std::pair{"RootQ.w", 13}, std::pair{"LeftFootT.x", 14},
                              std::pair{"RightHandQ.w", 41}, std::pair{"Spine Front-Back", 42},
                              std::pair{"LeftHand.Thumb.1 Stretched", 94},
                              std::pair{"RightHand.Little.3 Stretched", 133}, std::pair{"SpineTDOF.x", 134},
                              std::pair{"RightShoulderTDOF.z", 154}})
    {
        EXPECT_EQ(FindHumanoidCurveSlot(ValueNameID(name)), slot) << name;
        EXPECT_STREQ(HumanoidCurveName(slot), name);
    }
    EXPECT_EQ(FindHumanoidCurveSlot(ValueNameID("NotAHumanCurve")), -1);
    std::set<std::string> names;
    for (int slot = 0; slot < kHumanoidCurveNameCount; ++slot)
        names.insert(HumanoidCurveName(slot));
    // Two slots with one name would share a hash, and the lookup could not return both.
    EXPECT_EQ(names.size(), size_t(kHumanoidCurveNameCount));
}
