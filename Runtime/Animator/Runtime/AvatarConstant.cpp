#include "Runtime/Animator/Runtime/AvatarConstant.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "Runtime/Animator/Runtime/BlobTransfer.h"
#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/HumanoidCurveNames.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"

namespace animrt
{
// Records whose stored form is their leading bytes.
template <> struct BlobElementTraits<Node>
{
    static constexpr uint32_t kStoredSize = 8;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<Axes>
{
    static constexpr uint32_t kStoredSize = 88;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<Handle>
{
    static constexpr uint32_t kStoredSize = 56;
    static constexpr bool kPlain = true;
};
template <> struct BlobElementTraits<Collider>
{
    static constexpr uint32_t kStoredSize = 80;
    static constexpr bool kPlain = true;
};

Hand::Hand()
{
    for (int i = 0; i < kHandBoneCount; ++i)
        m_HandBoneIndex[i] = -1;
}

Human::Human()
{
    for (int i = 0; i < kHumanBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kHumanBoneDefaultMass[i] / kHumanBoneDefaultMassSum;
    }
}

template <class TransferFunction> void Node::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ParentId);
    TRANSFER(m_AxesId);
}

template <class TransferFunction> void Limit::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Min);
    TRANSFER(m_Max);
}

template <class TransferFunction> void Axes::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PreQ);
    TRANSFER(m_PostQ);
    TRANSFER(m_Sgn);
    TRANSFER(m_Limit);
    TRANSFER(m_Length);
    TRANSFER(m_Type);
}

template <class TransferFunction> void Skeleton::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_Count, m_Node, "m_Node", "Skeleton.m_Node cannot be placed", transfer);
    TransferBlockArray(m_Count, m_ID, "m_ID", "Skeleton.m_ID count differs from m_Node or cannot be placed", transfer,
                       true);
    TransferBlockArray(m_AxesCount, m_AxesArray, "m_AxesArray", "Skeleton.m_AxesArray cannot be placed", transfer);
}

template <class TransferFunction> void SkeletonPose::Transfer(TransferFunction& transfer)
{
    TransferBlockArray(m_Count, m_X, "m_X", "SkeletonPose.m_X cannot be placed", transfer);
}

template <class TransferFunction> void Hand::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_HandBoneIndex);
}

template <class TransferFunction> void Handle::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_ParentHumanIndex);
    TRANSFER(m_ID);
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Type);
    TRANSFER(m_XMotionType);
    TRANSFER(m_YMotionType);
    TRANSFER(m_ZMotionType);
    TRANSFER(m_MinLimitX);
    TRANSFER(m_MaxLimitX);
    TRANSFER(m_MaxLimitY);
    TRANSFER(m_MaxLimitZ);
}

template <class TransferFunction> void Human::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_RootX);
    TransferOffsetPtr(m_Skeleton, "m_Skeleton", "Human.m_Skeleton cannot be placed", transfer);
    TransferOffsetPtr(m_SkeletonPose, "m_SkeletonPose", "Human.m_SkeletonPose cannot be placed", transfer);
    TransferOffsetPtr(m_LeftHand, "m_LeftHand", "Human.m_LeftHand cannot be placed", transfer);
    TransferOffsetPtr(m_RightHand, "m_RightHand", "Human.m_RightHand cannot be placed", transfer);
    TransferBlockArray(m_HandlesCount, m_Handles, "m_Handles", "Human.m_Handles cannot be placed", transfer);
    TransferBlockArray(m_ColliderCount, m_ColliderArray, "m_ColliderArray", "Human.m_ColliderArray cannot be placed",
                       transfer);
    TRANSFER(m_HumanBoneIndex);
    TRANSFER(m_HumanBoneMass);
    TRANSFER(m_ColliderIndex);
    TRANSFER(m_Scale);
    TRANSFER(m_ArmTwist);
    TRANSFER(m_ForeArmTwist);
    TRANSFER(m_UpperLegTwist);
    TRANSFER(m_LegTwist);
    TRANSFER(m_ArmStretch);
    TRANSFER(m_LegStretch);
    TRANSFER(m_FeetSpacing);
    TRANSFER(m_HasLeftHand);
    TRANSFER(m_HasRightHand);
    TRANSFER(m_HasTDoF);
    transfer.Align();
}

namespace
{
bool IsWhole(const Skeleton* skeleton)
{
    return skeleton != nullptr &&
           (skeleton->m_Count == 0 || (!skeleton->m_Node.IsNull() && !skeleton->m_ID.IsNull())) &&
           (skeleton->m_AxesCount == 0 || !skeleton->m_AxesArray.IsNull());
}

// Older data held no root-motion skeleton: it is the avatar skeleton.
void BuildRootMotionFromAvatarSkeleton(AvatarConstant& constant, Allocator& allocator)
{
    const Skeleton* source = constant.m_AvatarSkeleton.Get();
    if (!IsWhole(source))
        return;
    Skeleton* skeleton = CreateSkeleton(source->m_Count, source->m_AxesCount, allocator);
    SkeletonPose* pose = skeleton != nullptr ? CreateSkeletonPose(*skeleton, allocator) : nullptr;
    int32_t* indices = allocator.ConstructArray<int32_t>(source->m_Count);
    if (skeleton == nullptr || pose == nullptr || (source->m_Count > 0 && indices == nullptr))
    {
        allocator.NoteBlockError("the root-motion skeleton cannot be placed");
        return;
    }
    CopySkeleton(*source, *skeleton);
    if (const SkeletonPose* sourcePose = constant.m_AvatarSkeletonPose.Get())
        CopySkeletonPose(*sourcePose, *pose);
    for (uint32_t i = 0; i < source->m_Count; ++i)
        indices[i] = int32_t(i);
    constant.m_RootMotionSkeleton.Set(skeleton);
    constant.m_RootMotionSkeletonPose.Set(pose);
    constant.m_RootMotionSkeletonIndexCount = source->m_Count;
    constant.m_RootMotionSkeletonIndexArray.Set(indices);
}

void RebuildHumanReverseIndexArray(AvatarConstant& constant, Allocator& allocator)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    if (avatar == nullptr)
        return;
    int32_t* reverse = allocator.ConstructArray<int32_t>(avatar->m_Count);
    if (avatar->m_Count > 0 && reverse == nullptr)
    {
        allocator.NoteBlockError("m_HumanSkeletonReverseIndexArray cannot be placed");
        return;
    }
    const uint32_t indexCount = constant.m_HumanSkeletonIndexArray.IsNull() ? 0 : constant.m_HumanSkeletonIndexCount;
    BuildReverseIndexArray(reverse, constant.m_HumanSkeletonIndexArray.Get(), indexCount, *avatar);
    constant.m_HumanSkeletonReverseIndexCount = avatar->m_Count;
    constant.m_HumanSkeletonReverseIndexArray.Set(reverse);
}
} // namespace

template <class TransferFunction> void AvatarConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    TransferOffsetPtr(m_AvatarSkeleton, "m_AvatarSkeleton", "m_AvatarSkeleton cannot be placed", transfer);
    TransferOffsetPtr(m_AvatarSkeletonPose, "m_AvatarSkeletonPose", "m_AvatarSkeletonPose cannot be placed", transfer);
    TransferOffsetPtr(m_DefaultPose, "m_DefaultPose", "m_DefaultPose cannot be placed", transfer);
    TransferBlockArray(m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray",
                       "m_SkeletonNameIDArray cannot be placed", transfer);
    TransferOffsetPtr(m_Human, "m_Human", "m_Human cannot be placed", transfer);
    TransferBlockArray(m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray",
                       "m_HumanSkeletonIndexArray cannot be placed", transfer);
    TransferBlockArray(m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                       "m_HumanSkeletonReverseIndexArray", "m_HumanSkeletonReverseIndexArray cannot be placed",
                       transfer);
    TRANSFER(m_RootMotionBoneIndex);
    TRANSFER(m_RootMotionBoneX);
    TransferOffsetPtr(m_RootMotionSkeleton, "m_RootMotionSkeleton", "m_RootMotionSkeleton cannot be placed", transfer);
    TransferOffsetPtr(m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", "m_RootMotionSkeletonPose cannot be placed",
                      transfer);
    TransferBlockArray(m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray",
                       "m_RootMotionSkeletonIndexArray cannot be placed", transfer);
    transfer.Align();

    if constexpr (kIsCheckedRead<TransferFunction>)
    {
        Allocator* allocator = BlobAllocatorOf(transfer);
        if (allocator == nullptr)
            return;
        if (transfer.IsVersionSmallerOrEqual(1) && m_RootMotionBoneIndex != -1)
            BuildRootMotionFromAvatarSkeleton(*this, *allocator);
        const Human* human = m_Human.Get();
        if (transfer.IsVersionSmallerOrEqual(2) && human != nullptr && human->m_Skeleton.Get() != nullptr &&
            human->m_Skeleton->m_Count > 0)
            RebuildHumanReverseIndexArray(*this, *allocator);
    }
}

AvatarConstant* CreateAvatarConstant(Allocator& allocator)
{
    return allocator.Construct<AvatarConstant>();
}

namespace
{
void DestroySkeletonAndPose(Skeleton* skeleton, SkeletonPose* pose, Allocator& allocator)
{
    DestroySkeleton(skeleton, allocator);
    DestroySkeletonPose(pose, allocator);
}
} // namespace

void DestroyAvatarConstant(AvatarConstant* constant, Allocator& allocator)
{
    if (constant == nullptr)
        return;
    if (Human* human = constant->m_Human.Get())
    {
        DestroySkeletonAndPose(human->m_Skeleton.Get(), human->m_SkeletonPose.Get(), allocator);
        allocator.Deallocate(human->m_LeftHand.Get());
        allocator.Deallocate(human->m_RightHand.Get());
        allocator.Deallocate(human->m_Handles.Get());
        allocator.Deallocate(human->m_ColliderArray.Get());
        allocator.Deallocate(human);
    }
    DestroySkeletonAndPose(constant->m_AvatarSkeleton.Get(), constant->m_AvatarSkeletonPose.Get(), allocator);
    DestroySkeletonPose(constant->m_DefaultPose.Get(), allocator);
    allocator.Deallocate(constant->m_SkeletonNameIDArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonIndexArray.Get());
    allocator.Deallocate(constant->m_HumanSkeletonReverseIndexArray.Get());
    DestroySkeletonAndPose(constant->m_RootMotionSkeleton.Get(), constant->m_RootMotionSkeletonPose.Get(), allocator);
    allocator.Deallocate(constant->m_RootMotionSkeletonIndexArray.Get());
    allocator.Deallocate(constant);
}

namespace
{
bool Refuse(std::string* error, const std::string& reason)
{
    if (error != nullptr)
        *error = reason;
    return false;
}

uint32_t NodeCount(const Skeleton* skeleton)
{
    return skeleton != nullptr ? skeleton->m_Count : 0;
}

bool CheckSkeleton(const Skeleton* skeleton, const std::string& name, std::string* error)
{
    if (skeleton == nullptr)
        return true;
    if (!IsWhole(skeleton))
        return Refuse(error, name + " has a count but no array");
    const Node* nodes = skeleton->m_Node.Get();
    for (uint32_t i = 0; i < skeleton->m_Count; ++i)
    {
        const Node& node = nodes[i];
        const bool parentOk = i == 0 ? node.m_ParentId == -1 : (node.m_ParentId >= -1 && node.m_ParentId < int32_t(i));
        const bool axesOk =
            node.m_AxesId >= -1 && (node.m_AxesId < 0 || uint32_t(node.m_AxesId) < skeleton->m_AxesCount);
        if (parentOk && axesOk)
            continue;
        const std::string field = name + ".m_Node[" + std::to_string(i) + "]";
        if (!parentOk)
            return Refuse(error, field + ".m_ParentId " + std::to_string(node.m_ParentId) +
                                     (i == 0 ? " is not -1 for the first node" : " is not below the node's index"));
        return Refuse(error, field + ".m_AxesId " + std::to_string(node.m_AxesId) + " is beyond the " +
                                 std::to_string(skeleton->m_AxesCount) + " axes");
    }
    return true;
}

// required: the evaluation reads the pose of every node without a check of
// its own, so a skeleton with nodes needs one.
bool CheckPose(const SkeletonPose* pose, const Skeleton* skeleton, const std::string& name, std::string* error,
               bool required = false)
{
    if (pose == nullptr)
    {
        if (required && NodeCount(skeleton) > 0)
            return Refuse(error, name + " is missing for " + std::to_string(NodeCount(skeleton)) + " nodes");
        return true;
    }
    if (pose->m_Count > 0 && pose->m_X.IsNull())
        return Refuse(error, name + " has a count but no array");
    if (pose->m_Count != NodeCount(skeleton))
        return Refuse(error, name + " holds " + std::to_string(pose->m_Count) + " transforms for " +
                                 std::to_string(NodeCount(skeleton)) + " nodes");
    return true;
}

// Each entry -1 or below limit; the array empty or of the expected length.
bool CheckIndices(const int32_t* entries, uint32_t count, uint32_t expected, uint32_t limit, const std::string& name,
                  std::string* error, bool anyLength = false)
{
    if (count > 0 && entries == nullptr)
        return Refuse(error, name + " has a count but no array");
    if (!anyLength && count != 0 && count != expected)
        return Refuse(error,
                      name + " holds " + std::to_string(count) + " entries for " + std::to_string(expected) + " nodes");
    for (uint32_t i = 0; i < count; ++i)
    {
        if (entries[i] < -1 || (entries[i] >= 0 && uint32_t(entries[i]) >= limit))
            return Refuse(error, name + "[" + std::to_string(i) + "] " + std::to_string(entries[i]) +
                                     " is beyond the " + std::to_string(limit) + " nodes it names");
    }
    return true;
}
} // namespace

bool ValidateAvatarConstant(const AvatarConstant& constant, std::string* error)
{
    const Skeleton* avatar = constant.m_AvatarSkeleton.Get();
    const uint32_t avatarCount = NodeCount(avatar);
    if (!CheckSkeleton(avatar, "m_AvatarSkeleton", error) ||
        !CheckPose(constant.m_AvatarSkeletonPose.Get(), avatar, "m_AvatarSkeletonPose", error) ||
        !CheckPose(constant.m_DefaultPose.Get(), avatar, "m_DefaultPose", error))
        return false;
    if (constant.m_SkeletonNameIDCount > 0 &&
        (constant.m_SkeletonNameIDArray.IsNull() || constant.m_SkeletonNameIDCount != avatarCount))
        return Refuse(error, "m_SkeletonNameIDArray holds " + std::to_string(constant.m_SkeletonNameIDCount) +
                                 " entries for " + std::to_string(avatarCount) + " nodes");
    if (constant.m_RootMotionBoneIndex < -1 ||
        (constant.m_RootMotionBoneIndex >= 0 && uint32_t(constant.m_RootMotionBoneIndex) >= avatarCount))
        return Refuse(error, "m_RootMotionBoneIndex " + std::to_string(constant.m_RootMotionBoneIndex) +
                                 " is beyond the avatar skeleton");

    const Human* human = constant.m_Human.Get();
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    const uint32_t humanCount = NodeCount(humanSkeleton);
    // Its length may be stale: the avatar's consistency check rebuilds it.
    if (!CheckIndices(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexCount, humanCount,
                      avatarCount, "m_HumanSkeletonIndexArray", error, true) ||
        !CheckIndices(constant.m_HumanSkeletonReverseIndexArray.Get(), constant.m_HumanSkeletonReverseIndexCount,
                      avatarCount, humanCount, "m_HumanSkeletonReverseIndexArray", error))
        return false;
    if (human != nullptr)
    {
        if (!CheckSkeleton(humanSkeleton, "m_Human.m_Skeleton", error) ||
            !CheckPose(human->m_SkeletonPose.Get(), humanSkeleton, "m_Human.m_SkeletonPose", error, true))
            return false;
        if (human->m_HandlesCount > 0 && human->m_Handles.IsNull())
            return Refuse(error, "m_Human.m_Handles has a count but no array");
        if (human->m_ColliderCount > 0 && human->m_ColliderArray.IsNull())
            return Refuse(error, "m_Human.m_ColliderArray has a count but no array");
        if (humanCount > 0 && human->m_HumanBoneIndex[kHips] == -1)
            return Refuse(error, "m_Human.m_HumanBoneIndex leaves the hips (bone 0) unmapped");
        if (!CheckIndices(&human->m_HumanBoneIndex[0], kHumanBoneCount, kHumanBoneCount, humanCount,
                          "m_Human.m_HumanBoneIndex", error) ||
            !CheckIndices(&human->m_ColliderIndex[0], kHumanBoneCount, kHumanBoneCount, human->m_ColliderCount,
                          "m_Human.m_ColliderIndex", error))
            return false;
        const Hand* hands[2] = {human->m_LeftHand.Get(), human->m_RightHand.Get()};
        const char* handNames[2] = {"m_Human.m_LeftHand.m_HandBoneIndex", "m_Human.m_RightHand.m_HandBoneIndex"};
        for (int h = 0; h < 2; ++h)
        {
            if (hands[h] != nullptr && !CheckIndices(&hands[h]->m_HandBoneIndex[0], kHandBoneCount, kHandBoneCount,
                                                     humanCount, handNames[h], error))
                return false;
        }
    }

    const Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    if (!CheckSkeleton(rootMotion, "m_RootMotionSkeleton", error) ||
        !CheckPose(constant.m_RootMotionSkeletonPose.Get(), rootMotion, "m_RootMotionSkeletonPose", error) ||
        !CheckIndices(constant.m_RootMotionSkeletonIndexArray.Get(), constant.m_RootMotionSkeletonIndexCount,
                      NodeCount(rootMotion), avatarCount, "m_RootMotionSkeletonIndexArray", error))
        return false;
    return true;
}

template <class TransferFunction>
bool TransferAvatarConstantBlock(TransferFunction& transfer, uint32_t& avatarSize, AvatarConstant*& constant,
                                 ChainedAllocator& allocator)
{
    transfer.Transfer(avatarSize, "m_AvatarSize");
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        AvatarConstant model;
        transfer.Transfer(model, "m_Avatar");
        return true;
    }
    else if constexpr (kIsStreamWrite<TransferFunction>)
    {
        if (constant != nullptr)
            transfer.Transfer(*constant, "m_Avatar");
        else
        {
            AvatarConstant model;
            transfer.Transfer(model, "m_Avatar");
        }
        return true;
    }
    else
    {
        allocator.ClearBlockError();
        if (constant == nullptr)
        {
            allocator.Reserve(ReservationFor(transfer, avatarSize));
            allocator.ClearBlockError();
            constant = CreateAvatarConstant(allocator);
        }
        std::string error;
        if (constant == nullptr)
            error = "the avatar constant cannot be placed";
        else
        {
            void* previous = transfer.GetUserData();
            transfer.SetUserData(static_cast<Allocator*>(&allocator));
            transfer.Transfer(*constant, "m_Avatar");
            transfer.SetUserData(previous);
            if (allocator.GetBlockError() != nullptr)
                error = allocator.GetBlockError();
            else if (transfer.DidReadFail())
                error = "the data ends inside the block";
            else
                ValidateAvatarConstant(*constant, &error);
        }
        if (error.empty())
            return true;
        LogError("Avatar data refused: " + error);
        allocator.Release();
        allocator.ClearBlockError();
        constant = nullptr;
        return false;
    }
}

template bool TransferAvatarConstantBlock(TypeTreeTransfer&, uint32_t&, AvatarConstant*&, ChainedAllocator&);
template bool TransferAvatarConstantBlock(TypeCheckedReadTransfer&, uint32_t&, AvatarConstant*&, ChainedAllocator&);
template bool TransferAvatarConstantBlock(StreamReadTransfer&, uint32_t&, AvatarConstant*&, ChainedAllocator&);
template bool TransferAvatarConstantBlock(SwappedStreamReadTransfer&, uint32_t&, AvatarConstant*&, ChainedAllocator&);
template bool TransferAvatarConstantBlock(StreamWriteTransfer&, uint32_t&, AvatarConstant*&, ChainedAllocator&);

template void Hand::Transfer(TypeCheckedReadTransfer&);
template void Hand::Transfer(StreamReadTransfer&);
template void AvatarConstant::Transfer(TypeTreeTransfer&);
template void AvatarConstant::Transfer(TypeCheckedReadTransfer&);
template void AvatarConstant::Transfer(StreamReadTransfer&);
template void AvatarConstant::Transfer(SwappedStreamReadTransfer&);
template void AvatarConstant::Transfer(StreamWriteTransfer&);

uint32_t MeasureAvatarConstantBlock(AvatarConstant& constant)
{
    return MeasureBlock(constant, "m_Avatar", [](Allocator& allocator) { return CreateAvatarConstant(allocator); });
}

void InitializeAnimatorRuntime()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       RegisterAllowedFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
                       RegisterAllowedFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
                       RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
                       RegisterAllowedFieldRename("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
                       RegisterAllowedFieldRename("StateConstant", "m_ID", "m_PathID");
                       BuiltInValueNameTable();
                       BuildHumanoidCurveNames();
                   });
}
} // namespace animrt
