#pragma once
// The avatar's constant block: the rig's skeleton and poses, the humanoid
// mapping and the root-motion bone. Read from data into the avatar's
// ChainedAllocator, read-only afterwards.
#include <string>

#include "Runtime/Animator/Runtime/BlobData.h"
#include "Runtime/Animator/Runtime/HumanTables.h"

namespace animrt
{
struct Node
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
    static const char* GetTypeString() { return "Node"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Limit
{
    float4 m_Min = MakeFloat4(1, 1, 1, 1);
    float4 m_Max = MakeFloat4(-1, -1, -1, -1);
    static const char* GetTypeString() { return "Limit"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Axes
{
    float4 m_PreQ = MakeFloat4(0, 0, 0, 1);
    float4 m_PostQ = MakeFloat4(0, 0, 0, 1);
    float4 m_Sgn = MakeFloat4(1, 1, 1, 1);
    Limit m_Limit;
    float m_Length = 1;
    uint32_t m_Type = 3;
    static const char* GetTypeString() { return "Axes"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Skeleton
{
    // Shared by m_Node and m_ID.
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    OffsetPtr<uint32_t> m_ID;
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;
    static const char* GetTypeString() { return "SkeletonPose"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct Hand
{
    Hand();
    staticvector<int32_t, kHandBoneCount> m_HandBoneIndex;
    static const char* GetTypeString() { return "Hand"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Handle
{
    xform m_X;
    uint32_t m_ParentHumanIndex = UINT32_MAX;
    uint32_t m_ID = UINT32_MAX;
    static const char* GetTypeString() { return "Handle"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0, m_YMotionType = 0, m_ZMotionType = 0;
    float m_MinLimitX = 0, m_MaxLimitX = 0, m_MaxLimitY = 0, m_MaxLimitZ = 0;
    static const char* GetTypeString() { return "Collider"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) Human
{
    Human();
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    staticvector<int32_t, kHumanBoneCount> m_HumanBoneIndex;
    staticvector<float, kHumanBoneCount> m_HumanBoneMass;
    staticvector<int32_t, kHumanBoneCount> m_ColliderIndex;
    float m_Scale = 1;
    float m_ArmTwist = 0.5f, m_ForeArmTwist = 0.5f, m_UpperLegTwist = 0.5f, m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f, m_LegStretch = 0.05f;
    float m_FeetSpacing = 0;
    bool m_HasLeftHand = false, m_HasRightHand = false, m_HasTDoF = false;
    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct alignas(16) AvatarConstant
{
    static constexpr int kVersion = 3;
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(Node) == 8 && offsetof(Axes, m_Length) == 80 && offsetof(Axes, m_Type) == 84 &&
                  offsetof(Handle, m_ID) == 52 && offsetof(Collider, m_MaxLimitZ) == 76 && sizeof(Collider) == 80,
              "stored forms are the records' leading bytes");

// The empty avatar constant (no skeletons, every array empty).
AvatarConstant* CreateAvatarConstant(Allocator& allocator);
// Frees every owned piece and the record; null is ignored.
void DestroyAvatarConstant(AvatarConstant* constant, Allocator& allocator);

// Refuses what the evaluation cannot walk safely: parents not before their
// children, axes and index entries outside what they name, poses of another
// length than their skeleton, a human without hips. The reason, naming the
// field, in error.
bool ValidateAvatarConstant(const AvatarConstant& constant, std::string* error);

// The owner's two stored fields, "m_AvatarSize" ("unsigned int") and
// "m_Avatar": a read reserves the stored size, places the record and its
// pieces in allocator and refuses bad data; then constant is null, the
// chain released, and the error logged. One instantiation per transfer kind.
template <class TransferFunction>
bool TransferAvatarConstantBlock(TransferFunction& transfer, uint32_t& avatarSize, AvatarConstant*& constant,
                                 ChainedAllocator& allocator);

// The bytes the block takes when read into a fresh ChainedAllocator: the
// value an owner stores in "m_AvatarSize".
uint32_t MeasureAvatarConstantBlock(AvatarConstant& constant);

// The library's start-up: the renames of older avatar data and the name
// tables. Safe to call more than once.
void InitializeAnimatorRuntime();
} // namespace animrt
