/*
 * Builds an avatar constant from a requested shape and moves it to and from serialized bytes.
 * BuildSampleAvatarConstant derives its skeleton, poses and IDs from the node index alone, so
 * equal shapes give equal values. MakeSampleAvatarBlock stores such a constant in an owner with
 * its measured size, and the write and read functions pass that owner to the shared block helpers.
 * All the memory comes from the allocator in use, so the constant lasts no longer than that
 * allocator's contents.
 */
#include "Tools/SampleData/SampleAvatarBlock.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Tools/SampleData/SampleBlockTransfer.h"

using namespace animrt;

namespace
{
// The first half of the nodes forms a chain and the rest branch like a binary tree. With 8 nodes,
// 1 to 4 have parents 0 to 3, while 5, 6 and 7 have parents 2, 2 and 3. A parent's index is always
// below its child's.
int32_t SampleParent(uint32_t i, uint32_t count)
{
    if (i == 0)
        return -1;
    return i < count / 2 + 1 ? int32_t(i - 1) : int32_t((i - 1) / 2);
}

xform SampleTransform(uint32_t i)
{
    xform x;
    const float angle = 0.1f + 0.05f * float(i % 7);
    x.t = MakeFloat4(0.1f * float(i % 5), 0.25f, -0.05f * float(i % 3), 0);
    // The axis (0.6, 0.8, 0) has length 1, so the quaternion is a unit one for whatever angle; the
    // angle here is half the rotation.
    x.q = MakeFloat4(std::sin(angle) * 0.6f, std::sin(angle) * 0.8f, 0, std::cos(angle));
    x.s = MakeFloat4(1.0f + 0.01f * float(i % 4), 1, 0.98f, 1);
    return x;
}

// The skeleton must have been created with at least count nodes and axes, since node i uses axes
// entry i. The IDs run 1000, 1007, 1014 and so on.
bool FillSkeleton(Skeleton& skeleton, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        skeleton.m_Node[i].m_ParentId = SampleParent(i, count);
        skeleton.m_Node[i].m_AxesId = int32_t(i);
        skeleton.m_ID[i] = 1000u + i * 7u;
        skeleton.m_AxesArray[i].m_Length = 0.1f + 0.01f * float(i);
    }
    return true;
}
} // namespace

AvatarConstant* BuildSampleAvatarConstant(Allocator& allocator, const SampleAvatarShape& shape)
{
    const uint32_t count = shape.nodeCount;
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    Skeleton* skeleton = CreateSkeleton(count, count, allocator);
    SkeletonPose* pose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    SkeletonPose* defaultPose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    uint32_t* names = allocator.ConstructArray<uint32_t>(count);
    // An empty skeleton needs no names, so a null array counts as a failure only when there are
    // nodes.
    if (constant == nullptr || skeleton == nullptr || pose == nullptr || defaultPose == nullptr ||
        (count > 0 && names == nullptr))
        return nullptr;
    FillSkeleton(*skeleton, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        pose->m_X[i] = SampleTransform(i);
        // Shifted by one node, so the default pose differs from the skeleton pose at every index
        // and the two cannot be mistaken for each other.
        defaultPose->m_X[i] = SampleTransform(i + 1);
        names[i] = 0x5000u + i;
    }
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(names);
    constant->m_RootMotionBoneIndex = shape.rootMotionBoneIndex;

    // With too few nodes for the body the request for a humanoid is passed over, and the constant
    // is returned without a human part.
    if (shape.humanoid && count >= uint32_t(kHumanBoneCount))
    {
        Human* human = allocator.Construct<Human>();
        Skeleton* humanSkeleton = CreateSkeleton(count, count, allocator);
        SkeletonPose* humanPose = humanSkeleton != nullptr ? CreateSkeletonPose(*humanSkeleton, allocator) : nullptr;
        Hand* hands[2] = {allocator.Construct<Hand>(), allocator.Construct<Hand>()};
        int32_t* indices = allocator.ConstructArray<int32_t>(count);
        int32_t* reverse = allocator.ConstructArray<int32_t>(count);
        if (human == nullptr || humanPose == nullptr || hands[0] == nullptr || hands[1] == nullptr ||
            indices == nullptr || reverse == nullptr)
            return nullptr;
        // The human part gets its own copy of the skeleton and pose, so both must be filled before
        // this point.
        CopySkeleton(*skeleton, *humanSkeleton);
        CopySkeletonPose(*pose, *humanPose);
        for (int bone = 0; bone < kHumanBoneCount; ++bone)
            human->m_HumanBoneIndex[bone] = bone;
        for (int hand = 0; hand < 2; ++hand)
        {
            for (int bone = 0; bone < kHandBoneCount; ++bone)
            {
                // Hand nodes follow the body's, first those of hand 0 and then those of hand 1. A
                // bone whose node would lie past the end gets -1.
                const uint32_t node = uint32_t(kHumanBoneCount + hand * kHandBoneCount + bone);
                hands[hand]->m_HandBoneIndex[bone] = node < count ? int32_t(node) : -1;
            }
        }
        // A hand counts as present only if all its bones fit; a partly fitting one keeps its valid
        // indices but is flagged as absent.
        human->m_HasLeftHand = count >= uint32_t(kHumanBoneCount + kHandBoneCount);
        human->m_HasRightHand = count >= uint32_t(kHumanBoneCount + 2 * kHandBoneCount);
        // Both skeletons number their nodes alike, so the mapping and its reverse are the same
        // identity.
        for (uint32_t i = 0; i < count; ++i)
            indices[i] = reverse[i] = int32_t(i);
        human->m_Skeleton.Set(humanSkeleton);
        human->m_SkeletonPose.Set(humanPose);
        human->m_LeftHand.Set(hands[0]);
        human->m_RightHand.Set(hands[1]);
        constant->m_Human.Set(human);
        constant->m_HumanSkeletonIndexCount = count;
        constant->m_HumanSkeletonIndexArray.Set(indices);
        constant->m_HumanSkeletonReverseIndexCount = count;
        constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
    }
    return constant;
}

void MakeSampleAvatarBlock(AvatarBlockOwner& owner, const SampleAvatarShape& shape)
{
    // This frees the previous constant, so pointers into it end here. If the build fails, the
    // owner is left with null and size 0.
    owner.allocator.Release();
    owner.m_Avatar = BuildSampleAvatarConstant(owner.allocator, shape);
    owner.m_AvatarSize = owner.m_Avatar != nullptr ? MeasureAvatarConstantBlock(*owner.m_Avatar) : 0;
}

std::vector<uint8_t> WriteAvatarBlock(AvatarBlockOwner& owner, TypeTree* tree, int version)
{
    std::vector<uint8_t> bytes = WriteSampleBlockOwner(owner, tree);
    // Runs after the write, once the tree has its nodes. It changes the version recorded in the
    // tree and not the bytes, which are already made.
    if (tree != nullptr)
        for (size_t i = 0; i < tree->NodeCount(); ++i)
            if (std::strcmp(TypeTreeIterator(tree, i).Name(), "m_Avatar") == 0)
                tree->GetNode(i).m_Version = int16_t(version);
    return bytes;
}

bool ReadAvatarBlock(AvatarBlockOwner& owner, const std::vector<uint8_t>& bytes, const TypeTree* tree, bool swapped)
{
    return ReadSampleBlockOwner(owner, bytes, tree, swapped);
}
