/*
 * Generates a humanoid avatar in code, from a table of body offsets and some arithmetic for the
 * fingers. Node numbers tie the pieces together: 0 is the root, the body bones follow in table
 * order, then the left and the right hand's fingers, so name, parent, offset and axes all derive
 * from the number. The builder fills one skeleton, copies it for the human side, poses both from
 * the same offsets and then measures the body frame from that pose.
 */
#include "Tools/SampleData/SampleHumanoid.h"

#include <cmath>
#include <string>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/HumanRetargeting.h"
#include "Runtime/Animator/Runtime/Skeleton.h"

using namespace animrt;

namespace
{
// Row i describes node i + 1, so the rows must keep the order of the human bone constants used as
// parents. A parent's row also has to come before its children's, because BoneDirection searches
// upwards only.
struct BoneLayout
{
    const char* name;
    int parentBone; // -1: the root node
    float x, y, z;
};

// Human bone order; offsets from the parent in metres.
const BoneLayout kBodyLayout[kHumanBoneCount] = {
    {"Hips", -1, 0, 1.0f, 0},
    {"LeftUpperLeg", kHips, -0.1f, -0.05f, 0},
    {"RightUpperLeg", kHips, 0.1f, -0.05f, 0},
    {"LeftLowerLeg", kLeftUpperLeg, 0, -0.43f, 0},
    {"RightLowerLeg", kRightUpperLeg, 0, -0.43f, 0},
    {"LeftFoot", kLeftLowerLeg, 0, -0.42f, 0},
    {"RightFoot", kRightLowerLeg, 0, -0.42f, 0},
    {"Spine", kHips, 0, 0.1f, 0},
    {"Chest", kSpine, 0, 0.15f, 0},
    {"Neck", kChest, 0, 0.25f, 0},
    {"Head", kNeck, 0, 0.1f, 0},
    {"LeftShoulder", kChest, -0.05f, 0.2f, 0},
    {"RightShoulder", kChest, 0.05f, 0.2f, 0},
    {"LeftUpperArm", kLeftShoulder, -0.12f, 0, 0},
    {"RightUpperArm", kRightShoulder, 0.12f, 0, 0},
    {"LeftLowerArm", kLeftUpperArm, -0.28f, 0, 0},
    {"RightLowerArm", kRightUpperArm, 0.28f, 0, 0},
    {"LeftHand", kLeftLowerArm, -0.25f, 0, 0},
    {"RightHand", kRightLowerArm, 0.25f, 0, 0},
    {"LeftToes", kLeftFoot, 0, -0.06f, 0.12f},
    {"RightToes", kRightFoot, 0, -0.06f, 0.12f},
    {"LeftEye", kHead, -0.03f, 0.08f, 0.08f},
    {"RightEye", kHead, 0.03f, 0.08f, 0.08f},
    {"Jaw", kHead, 0, 0.01f, 0.05f},
};

// Left hand first, then three phalanges per finger from thumb to little. NodeOffset and
// SampleHumanoidNodeParent rely on this grouping.
const char* const kFingerNodeNames[2][kHandBoneCount] = {
    {"LeftThumbProximal", "LeftThumbIntermediate", "LeftThumbDistal", "LeftIndexProximal", "LeftIndexIntermediate",
     "LeftIndexDistal", "LeftMiddleProximal", "LeftMiddleIntermediate", "LeftMiddleDistal", "LeftRingProximal",
     "LeftRingIntermediate", "LeftRingDistal", "LeftLittleProximal", "LeftLittleIntermediate", "LeftLittleDistal"},
    {"RightThumbProximal", "RightThumbIntermediate", "RightThumbDistal", "RightIndexProximal", "RightIndexIntermediate",
     "RightIndexDistal", "RightMiddleProximal", "RightMiddleIntermediate", "RightMiddleDistal", "RightRingProximal",
     "RightRingIntermediate", "RightRingDistal", "RightLittleProximal", "RightLittleIntermediate",
     "RightLittleDistal"}};

constexpr uint32_t kFirstFingerNode = 1 + kHumanBoneCount;

uint32_t FingerNode(int hand, int bone)
{
    return kFirstFingerNode + uint32_t(hand * kHandBoneCount + bone);
}

// The node's translation from its parent, mirrored in x between the hands for the fingers.
float4 NodeOffset(uint32_t node)
{
    if (node == 0)
        return MakeFloat4(0, 0, 0, 0);
    if (node < kFirstFingerNode)
    {
        const BoneLayout& layout = kBodyLayout[node - 1];
        return MakeFloat4(layout.x, layout.y, layout.z, 0);
    }
    const uint32_t index = node - kFirstFingerNode;
    // With 15 bones a hand, node 47 has index 22: hand 1, finger 2, phalanx 1, which is
    // RightMiddleIntermediate, 0.03 m out along +x. Taking the phalanx straight from index works
    // because a hand's bone count is a multiple of the phalanx count.
    const int hand = int(index) / kHandBoneCount;
    const int finger = int(index % kHandBoneCount) / kPhalanxCount;
    const int phalanx = int(index % kPhalanxCount);
    const float side = hand == 0 ? -1.0f : 1.0f;
    if (phalanx > 0)
        return MakeFloat4(side * (phalanx == 1 ? 0.03f : 0.02f), 0, 0, 0);
    if (finger == 0)
        return MakeFloat4(side * 0.02f, -0.01f, 0.04f, 0);
    // The four fingers after the thumb spread across the palm: z is 0.03, 0.01, -0.01 and -0.03
    // for fingers 1 to 4.
    return MakeFloat4(side * 0.05f, 0, 0.03f - 0.02f * float(finger - 1), 0);
}

// The rotation taking x to the direction of offset (a half turn about z
// for -x).
float4 AxisFrame(const float4& offset)
{
    // The offset must not be zero, as its length is divided by.
    const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    const float x = offset.x / length, y = offset.y / length, z = offset.z / length;
    // Opposite to x the arc has no unique axis and n below would be zero, so the half turn is
    // returned directly.
    if (x < -0.99999f)
        return MakeFloat4(0, 0, 1, 0);
    // Shortest arc from (1, 0, 0): axis (0, -z, y), w = 1 + x.
    const float w = 1 + x;
    // For a lower leg's direction (0, -1, 0), w is 1 and n is the root of 2, giving (0, 0,
    // -0.7071, 0.7071): a quarter turn about z that takes x to -y.
    const float n = std::sqrt(z * z + y * y + w * w);
    return MakeFloat4(0, -z / n, y / n, w / n);
}

// The offset the node's bone points along: its first child's, else its own.
float4 BoneDirection(uint32_t node)
{
    // Starting past the node is enough because children have higher numbers than their parent. The
    // hips therefore find the left upper leg first, and a fingertip finds no child.
    for (uint32_t child = node + 1; child < kSampleHumanoidNodeCount; ++child)
    {
        if (SampleHumanoidNodeParent(child) == int32_t(node))
            return NodeOffset(child);
    }
    return NodeOffset(node);
}

std::string NodePath(uint32_t node)
{
    // The empty root path keeps "Root" and a leading slash out of its descendants' paths.
    if (node == 0)
        return std::string();
    const std::string parent = NodePath(uint32_t(SampleHumanoidNodeParent(node)));
    return parent.empty() ? std::string(SampleHumanoidNodeName(node)) : parent + "/" + SampleHumanoidNodeName(node);
}

void FillSkeleton(Skeleton& skeleton)
{
    for (uint32_t node = 0; node < kSampleHumanoidNodeCount; ++node)
    {
        skeleton.m_Node[node].m_ParentId = SampleHumanoidNodeParent(node);
        // The root has no axes, so node n uses entry n - 1 and the array is one shorter than the
        // node list.
        skeleton.m_Node[node].m_AxesId = node == 0 ? -1 : int32_t(node - 1);
        skeleton.m_ID[node] = ValueNameID(NodePath(node).c_str());
        if (node == 0)
            continue;
        Axes& axes = skeleton.m_AxesArray[node - 1];
        const float4 direction = BoneDirection(node);
        axes.m_PreQ = AxisFrame(direction);
        const int bone = int(node) - 1;
        // The trunk and head look down their joint frame's -y, the eyes down
        // its x: both forward (+z).
        if (bone == kHips || bone == kSpine || bone == kChest || bone == kNeck || bone == kHead)
            axes.m_PreQ = MakeFloat4(-0.5f, -0.5f, 0.5f, 0.5f);
        else if (bone == kLeftEye || bone == kRightEye)
            axes.m_PreQ = MakeFloat4(0, -0.70710678f, 0, 0.70710678f);
        // Copied after the overrides above, so that the two rotations agree for the trunk, head
        // and eyes too.
        axes.m_PostQ = axes.m_PreQ;
        axes.m_Sgn = MakeFloat4(1, 1, 1, 1);
        axes.m_Limit.m_Min = MakeFloat4(-1, -1, -1, 0);
        axes.m_Limit.m_Max = MakeFloat4(1, 1, 1, 0);
        // Still measured along the child offset where the frame was overridden: the hips get the
        // distance to the left upper leg, about 0.112.
        axes.m_Length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        axes.m_Type = 1;
    }
}
} // namespace

const char* SampleHumanoidNodeName(uint32_t node)
{
    if (node == 0)
        return "Root";
    if (node < kFirstFingerNode)
        return kBodyLayout[node - 1].name;
    const uint32_t index = node - kFirstFingerNode;
    return kFingerNodeNames[index / kHandBoneCount][index % kHandBoneCount];
}

int32_t SampleHumanoidNodeParent(uint32_t node)
{
    if (node == 0)
        return -1;
    // The hips' parent of -1 comes back as node 0, the root.
    if (node < kFirstFingerNode)
        return SampleHumanoidBoneNode(kBodyLayout[node - 1].parentBone);
    const uint32_t index = node - kFirstFingerNode;
    const int hand = int(index) / kHandBoneCount;
    const int bone = int(index % kHandBoneCount);
    // A proximal phalanx hangs from its hand; the other two hang from the node just before them.
    if (bone % kPhalanxCount == 0)
        return SampleHumanoidBoneNode(hand == 0 ? kLeftHand : kRightHand);
    return int32_t(node - 1);
}

int32_t SampleHumanoidBoneNode(int bone)
{
    return bone < 0 ? 0 : 1 + bone;
}

AvatarConstant* BuildSampleHumanoidConstant(Allocator& allocator)
{
    const uint32_t count = kSampleHumanoidNodeCount;
    const uint32_t axesCount = count - 1;
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    Skeleton* skeleton = CreateSkeleton(count, axesCount, allocator);
    Skeleton* humanSkeleton = CreateSkeleton(count, axesCount, allocator);
    // Any failed allocation ends the build with null, so callers must check the result.
    if (constant == nullptr || skeleton == nullptr || humanSkeleton == nullptr)
        return nullptr;
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* defaultPose = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPose* humanPose = CreateSkeletonPose(*humanSkeleton, allocator);
    SkeletonPose* globalPose = CreateSkeletonPose(*humanSkeleton, allocator);
    uint32_t* names = allocator.ConstructArray<uint32_t>(count);
    Human* human = allocator.Construct<Human>();
    Hand* hands[2] = {allocator.Construct<Hand>(), allocator.Construct<Hand>()};
    int32_t* indices = allocator.ConstructArray<int32_t>(count);
    int32_t* reverse = allocator.ConstructArray<int32_t>(count);
    if (pose == nullptr || defaultPose == nullptr || humanPose == nullptr || globalPose == nullptr ||
        names == nullptr || human == nullptr || hands[0] == nullptr || hands[1] == nullptr || indices == nullptr ||
        reverse == nullptr)
        return nullptr;

    FillSkeleton(*skeleton);
    // The copy has to follow FillSkeleton, since it duplicates the parents, identifiers and axes
    // set there.
    CopySkeleton(*skeleton, *humanSkeleton);
    for (uint32_t node = 0; node < count; ++node)
    {
        xform x;
        x.t = NodeOffset(node);
        pose->m_X[node] = x;
        names[node] = ValueNameID(SampleHumanoidNodeName(node));
        // Both skeletons number their nodes alike, so the maps in either direction are the
        // identity.
        indices[node] = reverse[node] = int32_t(node);
    }
    CopySkeletonPose(*pose, *defaultPose);
    CopySkeletonPose(*pose, *humanPose);

    for (int bone = 0; bone < kHumanBoneCount; ++bone)
        human->m_HumanBoneIndex[bone] = SampleHumanoidBoneNode(bone);
    for (int hand = 0; hand < 2; ++hand)
    {
        for (int bone = 0; bone < kHandBoneCount; ++bone)
            hands[hand]->m_HandBoneIndex[bone] = int32_t(FingerNode(hand, bone));
    }
    human->m_HasLeftHand = human->m_HasRightHand = true;
    human->m_Skeleton.Set(humanSkeleton);
    human->m_SkeletonPose.Set(humanPose);
    human->m_LeftHand.Set(hands[0]);
    human->m_RightHand.Set(hands[1]);

    // The body frame of the reference pose.
    SkeletonPoseLocalToGlobal(*humanSkeleton, humanPose->m_X.Get(), globalPose->m_X.Get());
    // The bone indices and the global pose must be ready by now, as the centre and rotation are
    // computed from them.
    human->m_RootX.t = HumanBodyCentre(*human, *globalPose);
    human->m_RootX.q = HumanBodyRotation(*human, *globalPose);
    human->m_Scale = human->m_RootX.t.y;
    // The global pose was only scratch space; the other poses are handed to the constant or the
    // human.
    DestroySkeletonPose(globalPose, allocator);

    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(pose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_SkeletonNameIDCount = count;
    constant->m_SkeletonNameIDArray.Set(names);
    constant->m_Human.Set(human);
    constant->m_HumanSkeletonIndexCount = count;
    constant->m_HumanSkeletonIndexArray.Set(indices);
    constant->m_HumanSkeletonReverseIndexCount = count;
    constant->m_HumanSkeletonReverseIndexArray.Set(reverse);
    return constant;
}

void MakeSampleHumanoidBlock(AvatarBlockOwner& owner)
{
    // Releasing first drops the previous block, so pointers into it must not be used after this
    // call.
    owner.allocator.Release();
    owner.m_Avatar = BuildSampleHumanoidConstant(owner.allocator);
    // A failed build leaves a null avatar with size 0.
    owner.m_AvatarSize = owner.m_Avatar != nullptr ? MeasureAvatarConstantBlock(*owner.m_Avatar) : 0;
}
