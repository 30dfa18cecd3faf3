// Skeleton creation, copies, index maps and the local/global conversions.
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Tests/Runtime/Animator/Runtime/HumanTestSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace animrt;
using humantest::ExpectNear;
using humantest::ExpectSameRotation;

namespace
{

// Quaternions q and -q are the same rotation.
} // namespace

TEST(Skeleton, CreateAndCopy)
{
    KinetraAllocator allocator(kMemAnimation);
    Skeleton* empty = CreateSkeleton(0, 0, allocator);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_Count, 0u);
    // Zero counts are valid input and leave the arrays null rather than allocated empty.
    EXPECT_TRUE(empty->m_Node.IsNull() && empty->m_ID.IsNull() && empty->m_AxesArray.IsNull());
    SkeletonPose* emptyPose = CreateSkeletonPose(*empty, allocator);
    EXPECT_EQ(emptyPose->m_Count, 0u);
    EXPECT_TRUE(emptyPose->m_X.IsNull());

    Skeleton* ten = CreateSkeleton(10, 2, allocator);
    // New nodes start as roots, and new axes as type 3, until the caller fills them in.
    EXPECT_EQ(ten->m_Node[3].m_ParentId, -1);
    EXPECT_EQ(ten->m_AxesArray[1].m_Type, 3u);
    EXPECT_EQ(ten->m_AxesArray[1].m_Limit.m_Min.x, 1.0f);
    Skeleton* four = CreateSkeleton(4, 0, allocator);
    SkeletonPose* tenPose = CreateSkeletonPose(*ten, allocator);
    SkeletonPose* fourPose = CreateSkeletonPose(*four, allocator);
    for (uint32_t i = 0; i < 10; ++i)
        tenPose->m_X[i].t.x = float(i + 1);
    // The copy covers the smaller of the two counts: four nodes in either direction. Going back
    // into the larger pose, node 0 takes the new 40 while node 4 keeps its 5.
    CopySkeletonPose(*tenPose, *fourPose);
    EXPECT_EQ(fourPose->m_X[3].t.x, 4.0f);
    fourPose->m_X[0].t.x = 40;
    CopySkeletonPose(*fourPose, *tenPose);
    EXPECT_EQ(tenPose->m_X[0].t.x, 40.0f);
    EXPECT_EQ(tenPose->m_X[4].t.x, 5.0f);

    ten->m_ID[2] = 77;
    ten->m_ID[6] = 77;
    // Two nodes carry this ID and the lower index wins.
    EXPECT_EQ(FindSkeletonNode(*ten, 77), 2);
    EXPECT_EQ(FindSkeletonNode(*ten, 78), -1);

    // The skeletons go first: destroying a pose does not read the skeleton it was made for. The
    // null pose in the next loop checks that destroying nothing is accepted.
    for (Skeleton* skeleton : {empty, ten, four})
        DestroySkeleton(skeleton, allocator);
    for (SkeletonPose* pose : {emptyPose, tenPose, fourPose, static_cast<SkeletonPose*>(nullptr)})
        DestroySkeletonPose(pose, allocator);
}

TEST(Skeleton, IndexArrays)
{
    KinetraAllocator allocator(kMemAnimation);
    Skeleton* destination = CreateSkeleton(4, 0, allocator);
    const int32_t indices[] = {2, -1, 0};
    // Filled with 9 so that an entry the function failed to write would show.
    std::vector<int32_t> reverse(4, 9);
    BuildReverseIndexArray(reverse.data(), indices, 3, *destination);
    // Position and value trade places: indices[0] = 2 gives reverse[2] = 0 and indices[2] = 0
    // gives reverse[0] = 2. The -1 adds nothing, and destinations nobody names become -1.
    EXPECT_EQ(reverse, (std::vector<int32_t>{2, -1, 0, -1}));
    // An entry outside the destination is skipped, not written.
    const int32_t outside[] = {7, 1};
    BuildReverseIndexArray(reverse.data(), outside, 2, *destination);
    // The earlier 2 and 0 are gone as well, so the array is cleared before it is filled.
    EXPECT_EQ(reverse, (std::vector<int32_t>{-1, 1, -1, -1}));

    Skeleton* source = CreateSkeleton(3, 0, allocator);
    // The destination IDs are 10 to 13, so the source IDs 12, 99 and 10 map to node 2, to none and
    // to node 0.
    for (uint32_t i = 0; i < 4; ++i)
        destination->m_ID[i] = 10 + i;
    source->m_ID[0] = 12;
    source->m_ID[1] = 99;
    source->m_ID[2] = 10;
    std::vector<int32_t> map(3);
    BuildSkeletonIndexArray(map.data(), *source, *destination);
    EXPECT_EQ(map, (std::vector<int32_t>{2, -1, 0}));

    SkeletonPose* from = CreateSkeletonPose(*source, allocator);
    SkeletonPose* to = CreateSkeletonPose(*destination, allocator);
    for (uint32_t i = 0; i < 3; ++i)
        from->m_X[i].t.y = float(i + 1);
    // Source node 0 lands on 2 and node 2 on 0. Node 1 maps to -1 and is dropped, which leaves
    // destination node 1 at its initial zero.
    ScatterSkeletonPose(*from, *to, 3, map.data());
    EXPECT_EQ(to->m_X[2].t.y, 1.0f);
    EXPECT_EQ(to->m_X[0].t.y, 3.0f);
    EXPECT_EQ(to->m_X[1].t.y, 0.0f);
    DestroySkeletonPose(from, allocator);
    DestroySkeletonPose(to, allocator);
    DestroySkeleton(source, allocator);
    DestroySkeleton(destination, allocator);
}

TEST(Skeleton, LocalGlobalRoundTrip)
{
    KinetraAllocator allocator(kMemAnimation);
    SampleAvatarShape shape;
    shape.nodeCount = 12;
    AvatarConstant* constant = BuildSampleAvatarConstant(allocator, shape);
    ASSERT_NE(constant, nullptr);
    const Skeleton& skeleton = *constant->m_AvatarSkeleton;
    const xform* local = constant->m_AvatarSkeletonPose->m_X.Get();
    std::vector<xform> global(12), chain(12), back(12);
    SkeletonPoseLocalToGlobal(skeleton, local, global.data());
    // The chain of the last node reproduces the whole-pose globals on it.
    SkeletonPoseChainToGlobal(skeleton, local, chain.data(), 11, 0);
    ExpectNear(chain[11].t, global[11].t, 1e-5f);
    ExpectSameRotation(chain[11].q, global[11].q, 1e-5f);
    // With node and stop equal, a call converts a single node. The globals are read from one array
    // and the locals written to another, so the order of the nodes does not matter.
    for (int32_t node = 11; node >= 0; --node)
        SkeletonPoseChainToLocal(skeleton, global.data(), back.data(), node, node);
    for (uint32_t i = 0; i < 12; ++i)
    {
        ExpectNear(back[i].t, local[i].t, 1e-5f);
        ExpectSameRotation(back[i].q, local[i].q, 1e-5f);
        ExpectNear(back[i].s, local[i].s, 1e-5f);
    }
    // Starts as a copy of the globals because the next call replaces rotations only.
    std::vector<xform> rotations(global);
    SkeletonPoseChainRotationsToLocal(skeleton, global.data(), rotations.data(), 11, 0);
    // Input and output are the same array: converting in place has to work.
    SkeletonPoseChainRotationsToGlobal(skeleton, rotations.data(), rotations.data(), 11, 0);
    ExpectSameRotation(rotations[11].q, global[11].q, 1e-5f);
    DestroyAvatarConstant(constant, allocator);
}

TEST(Skeleton, ChainStopsAtTheStopNodeAndZeroScaleGivesZero)
{
    KinetraAllocator allocator(kMemAnimation);
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    std::vector<xform> local(3), global(3);
    for (xform& x : local)
        x.t = MakeFloat4(1, 0, 0, 0);
    // The parent's global is taken as it stands.
    global[1].t = MakeFloat4(10, 0, 0, 0);
    global[0].t = MakeFloat4(-100, 0, 0, 0);
    // The stop node itself is computed: 10 + 1 = 11 from node 1 as it stands.
    SkeletonPoseChainToGlobal(*skeleton, local.data(), global.data(), 2, 2);
    EXPECT_EQ(global[2].t.x, 11.0f);
    EXPECT_EQ(global[0].t.x, -100.0f);
    // Now node 1 is recomputed first, -100 + 1 = -99, and node 2 builds on that result with -98.
    // Child before parent would have used the old 10.
    SkeletonPoseChainToGlobal(*skeleton, local.data(), global.data(), 2, 1);
    EXPECT_EQ(global[1].t.x, -99.0f);
    EXPECT_EQ(global[2].t.x, -98.0f);

    xform parent;
    parent.s = MakeFloat4(0, 2, 1, 1);
    xform child;
    child.t = MakeFloat4(3, 4, 5, 0);
    child.s = MakeFloat4(6, 6, 6, 1);
    // Dividing by the parent's scale gives 4 / 2 = 2 for the y position and 6 / 2 = 3 for the y
    // scale. On x the scale is 0, and the result is 0 instead of infinity.
    const xform result = XformInvMul(parent, child);
    EXPECT_EQ(result.t.x, 0.0f);
    EXPECT_EQ(result.s.x, 0.0f);
    EXPECT_EQ(result.t.y, 2.0f);
    EXPECT_EQ(result.s.y, 3.0f);
    DestroySkeleton(skeleton, allocator);
}
