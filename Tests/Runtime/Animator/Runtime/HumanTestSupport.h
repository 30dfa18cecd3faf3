/*
 * Gives the humanoid tests tolerance checks for vectors and rotations, and a fixture that owns one
 * sample humanoid. SetUp builds the avatar constant first, since the skeleton that sizes both
 * poses lives inside it, and TearDown releases the three in reverse order.
 */
#pragma once
// What the humanoid tests share: vector comparisons and the sample humanoid
// with a local and a global pose of its skeleton.
#include "Runtime/Animator/Runtime/HumanMaths.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Tools/SampleData/SampleHumanoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace humantest
{
using animrt::float4;

inline void ExpectNear(const float4& a, const float4& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// q and -q are one rotation.
inline void ExpectSameRotation(const float4& a, const float4& b, float tolerance)
{
    // Both quaternions must have unit length. The dot is then the cosine of half the angle between
    // them, so a tolerance of 1e-5 still admits about 0.009 radians.
    EXPECT_NEAR(std::fabs(animrt::humanmaths::Dot4(a, b)), 1.0f, tolerance);
}

struct SampleHumanoidTest : ::testing::Test
{
    animrt::KinetraAllocator allocator{kMemAnimation};
    animrt::AvatarConstant* constant = nullptr;
    animrt::Human* human = nullptr;
    animrt::SkeletonPose* local = nullptr;
    animrt::SkeletonPose* global = nullptr;

    void SetUp() override
    {
        constant = BuildSampleHumanoidConstant(allocator);
        ASSERT_NE(constant, nullptr);
        // Borrowed from the constant, so it ends with it in TearDown.
        human = constant->m_Human.Get();
        local = animrt::CreateSkeletonPose(*human->m_Skeleton, allocator);
        global = animrt::CreateSkeletonPose(*human->m_Skeleton, allocator);
    }
    void TearDown() override
    {
        animrt::DestroySkeletonPose(global, allocator);
        animrt::DestroySkeletonPose(local, allocator);
        animrt::DestroyAvatarConstant(constant, allocator);
    }
    int32_t Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
};
} // namespace humantest
