// The sample data writer's avatar block: a three-node generic avatar
// constant, written and read back.
#include "Tools/SampleData/SampleAvatarBlock.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(SampleAvatarBlock, ThreeNodeGenericAvatarRoundTrips)
{
    // Set up before an avatar constant is built or read back.
    animrt::InitializeAnimatorRuntime();
    AvatarBlockOwner written;
    MakeSampleAvatarBlock(written, SampleAvatarShape{});
    ASSERT_NE(written.m_Avatar, nullptr);
    EXPECT_GT(written.m_AvatarSize, sizeof(animrt::AvatarConstant));
    TypeTree tree;
    const std::vector<uint8_t> bytes = WriteAvatarBlock(written, &tree);
    EXPECT_STREQ(FindFieldByPath(tree.Root(), "m_Avatar").Type(), "AvatarConstant");
    EXPECT_EQ(FindFieldByPath(tree.Root(), "m_Avatar").GetNode()->m_Version, 3);
    EXPECT_STREQ(FindFieldByPath(tree.Root(), "m_Avatar.m_AvatarSkeleton.data").Type(), "Skeleton");

    // The first pass reads without a type tree, the second with the tree filled in by the write,
    // and both must give the same block. The casts are needed because a braced list deduces its
    // type from elements that must all agree.
    for (const TypeTree* withTree : {static_cast<const TypeTree*>(nullptr), static_cast<const TypeTree*>(&tree)})
    {
        AvatarBlockOwner read;
        ASSERT_TRUE(ReadAvatarBlock(read, bytes, withTree));
        const animrt::Skeleton& skeleton = *read.m_Avatar->m_AvatarSkeleton;
        // Stops the test on a wrong count, since the lines below index nodes 0 and 2.
        ASSERT_EQ(skeleton.m_Count, 3u);
        EXPECT_EQ(skeleton.m_Node[0].m_ParentId, -1);
        // Node 2 hangs directly from root node 0, so a skeleton read back as a plain chain would
        // fail here.
        EXPECT_EQ(skeleton.m_Node[2].m_ParentId, 0);
        EXPECT_EQ(skeleton.m_ID[2], written.m_Avatar->m_AvatarSkeleton->m_ID[2]);
        EXPECT_EQ(std::memcmp(read.m_Avatar->m_AvatarSkeletonPose->m_X.Get(),
                              written.m_Avatar->m_AvatarSkeletonPose->m_X.Get(), 3 * sizeof(animrt::xform)),
                  0);
        EXPECT_EQ(read.m_Avatar->m_Human->m_Skeleton->m_Count, 0u);
        // Written again, the read block gives the same bytes.
        EXPECT_EQ(WriteAvatarBlock(read), bytes);
    }
}
