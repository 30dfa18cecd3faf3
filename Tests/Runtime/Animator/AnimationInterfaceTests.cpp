// The animation interface: bone look-up on an optimised animator's skeleton,
// custom bindings, the animator fence, and the skin-matrix job.
#include "Runtime/Animator/AnimationInterface.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Tests/Runtime/Animator/AnimatorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace animatortest;

std::vector<std::string> g_Log;
void Capture(const char* message, const char*, int)
{
    g_Log.push_back(message);
}

// An optimised animator over a four-node chain whose IDs are 100, 200, ...
struct PoseSource : AnimatorPoseSource
{
    animrt::KinetraAllocator allocator{kMemAnimation};
    animrt::AvatarConstant constant;
    animrt::Skeleton* skeleton = nullptr;
    animrt::SkeletonPose* pose = nullptr;
    bool hierarchy = false;
    bool hasAvatar = true;
    bool hasPose = true;
    Object* avatarObject = nullptr;
    JobFence fence;
    int released = 0;

    PoseSource()
    {
        skeleton = animrt::CreateSkeleton(4, 0, allocator);
        for (uint32_t i = 0; i < 4; ++i)
        {
            skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
            skeleton->m_ID[i] = 100 * (i + 1);
        }
        constant.m_AvatarSkeleton.Set(skeleton);
        pose = animrt::CreateSkeletonPose(*skeleton, allocator);
    }
    ~PoseSource() override
    {
        constant.m_AvatarSkeleton.Set(nullptr);
        animrt::DestroySkeletonPose(pose, allocator);
        animrt::DestroySkeleton(skeleton, allocator);
    }
    bool HasTransformHierarchy() const override { return hierarchy; }
    const animrt::AvatarConstant* GetBoundAvatarConstant() override { return hasAvatar ? &constant : nullptr; }
    Object* GetAvatarObject() const override { return avatarObject; }
    JobFence& GetFence() override { return fence; }
    animrt::SkeletonPose* GetGlobalSkeletonPose() override { return hasPose ? pose : nullptr; }
    void ReleaseSkeletonPose(animrt::SkeletonPose*) override { ++released; }
};

class AnimationInterfaceTest : public AnimatorAssetTest
{
protected:
    void SetUp() override
    {
        AnimatorAssetTest::SetUp();
        g_Log.clear();
        SetLogEntryHandler(Capture, false);
    }
    void TearDown() override
    {
        SetLogEntryHandler(nullptr, false);
        AnimatorAssetTest::TearDown();
    }
    KinetraAnimation animation;
};

Matrix4x4f TRS(const animrt::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

void ExpectMatrixNear(const Matrix4x4f& a, const Matrix4x4f& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << "element " << i;
}

// A job record as the skinned renderer hands it over.
SkinMatricesJobData* MakeJob(PoseSource& source, const std::vector<uint16_t>& bones, int32_t root,
                             std::vector<Matrix4x4f>& output, SharedMeshData* mesh)
{
    SkinMatricesJobData* job = NewSkinMatricesJobData();
    job->animator = &source;
    job->boneIndices = bones.data();
    job->rootIndex = root;
    job->boneCount = int32_t(bones.size());
    job->sharedMeshData = mesh;
    output.assign(bones.size(), Matrix4x4f());
    for (Matrix4x4f& m : output)
        for (int i = 0; i < 16; ++i)
            m[i] = 7;
    job->output = output.data();
    return job;
}
} // namespace

TEST_F(AnimationInterfaceTest, FindBoneIndices)
{
    PoseSource source;
    uint16_t out[4] = {9, 9, 9, 9};
    const uint32_t all[3] = {300, 100, 400};

    source.hierarchy = true;
    EXPECT_FALSE(animation.FindBoneIndices(source, all, 3, out));
    source.hierarchy = false;
    source.hasAvatar = false;
    EXPECT_FALSE(animation.FindBoneIndices(source, all, 3, out));
    EXPECT_TRUE(g_Log.empty()); // neither case is a fault of the mesh
    source.hasAvatar = true;

    EXPECT_TRUE(animation.FindBoneIndices(source, nullptr, 0, out));
    ASSERT_TRUE(animation.FindBoneIndices(source, all, 3, out));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(g_Log.empty());

    MessageRecorder* avatar = NewObject<MessageRecorder>();
    avatar->SetName("Hero");
    source.avatarObject = avatar;
    const uint32_t oneMissing[4] = {200, 400, 555, 100};
    out[0] = out[1] = 9;
    EXPECT_FALSE(animation.FindBoneIndices(source, oneMissing, 4, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 3);
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0], "The input bones do not match the skeleton of the Avatar(Hero).\nPlease check if the Avatar is "
                        "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.");

    source.avatarObject = nullptr;
    EXPECT_FALSE(animation.FindBoneIndices(source, oneMissing, 4, out));
    ASSERT_EQ(g_Log.size(), 2u);
    EXPECT_NE(g_Log[1].find("Avatar(NULL)"), std::string::npos);

    EXPECT_EQ(animation.GetAnimatorFence(source), &source.fence);
}

TEST_F(AnimationInterfaceTest, NodesPastSixteenBitsAreRefusedNotWrapped)
{
    animrt::KinetraAllocator allocator{kMemAnimation};
    const uint32_t count = 65537;
    PoseSource source;
    animrt::Skeleton* big = animrt::CreateSkeleton(count, 0, allocator);
    ASSERT_NE(big, nullptr);
    for (uint32_t i = 0; i < count; ++i)
        big->m_ID[i] = i + 1;
    source.constant.m_AvatarSkeleton.Set(big);
    const uint32_t hashes[2] = {65535, 65537}; // nodes 65534 and 65536
    uint16_t out[2] = {};
    EXPECT_FALSE(animation.FindBoneIndices(source, hashes, 2, out));
    EXPECT_EQ(out[0], 65534);
    EXPECT_EQ(g_Log.size(), 1u);
    source.constant.m_AvatarSkeleton.Set(source.skeleton);
    animrt::DestroySkeleton(big, allocator);
}

TEST_F(AnimationInterfaceTest, SkinMatricesWithoutPoseAreIdentity)
{
    PoseSource source;
    source.hasPose = false;
    std::vector<uint16_t> bones = {0, 1, 2};
    std::vector<Matrix4x4f> output;
    CalculateSkinMatricesJob(MakeJob(source, bones, 0, output, nullptr), 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Matrix4x4f& m : output)
        ExpectMatrixNear(m, identity, 0);
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0], "no animated pose. thread failure.");
    EXPECT_EQ(source.released, 0);
}

TEST_F(AnimationInterfaceTest, SkinMatricesAreRelativeToTheRootAndTakeTheBindPoses)
{
    PoseSource source;
    const float h = std::sqrt(0.5f);
    source.pose->m_X[1].t = animrt::MakeFloat4(1, 2, 3, 0);
    source.pose->m_X[1].q = animrt::MakeFloat4(0, h, 0, h);
    source.pose->m_X[2].t = animrt::MakeFloat4(-1, 0, 4, 0);
    source.pose->m_X[2].s = animrt::MakeFloat4(2, 1, 0.5f, 1);
    source.pose->m_X[3].q = animrt::MakeFloat4(h, 0, 0, h);

    // Identity root at node 0: each node's own global matrix.
    std::vector<uint16_t> bones = {3, 1, 2};
    std::vector<Matrix4x4f> output;
    CalculateSkinMatricesJob(MakeJob(source, bones, 0, output, nullptr), 0);
    for (size_t i = 0; i < bones.size(); ++i)
        ExpectMatrixNear(output[i], TRS(source.pose->m_X[bones[i]]), 1e-6f);
    EXPECT_EQ(source.released, 1);
    EXPECT_TRUE(g_Log.empty());

    // Root at node 1 with bind poses: root⁻¹ · node · bind, the mesh released.
    auto* mesh = ORVEX_NEW(kMemGeometry, SharedMeshData, kMemGeometry);
    mesh->bindPoses.resize_initialized(3, Matrix4x4f());
    for (size_t i = 0; i < 3; ++i)
        mesh->bindPoses[i].SetTRS(Vector3f(float(i), 0, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    mesh->Retain();
    CalculateSkinMatricesJob(MakeJob(source, bones, 1, output, mesh), 0);
    Matrix4x4f rootInverse;
    ASSERT_TRUE(Matrix4x4f::InvertFull(TRS(source.pose->m_X[1]), rootInverse));
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Matrix4x4f relative, expected;
        MultiplyMatrices4x4(rootInverse, TRS(source.pose->m_X[bones[i]]), relative);
        MultiplyMatrices4x4(relative, mesh->bindPoses[i], expected);
        ExpectMatrixNear(output[i], expected, 1e-5f);
    }
    EXPECT_EQ(mesh->GetRefCount(), 1);
    mesh->Release();
}

TEST_F(AnimationInterfaceTest, TheModuleStartUpPublishesTheInterface)
{
    InitializeAnimationInterface();
    EXPECT_NE(dynamic_cast<KinetraAnimation*>(GetAnimationInterface()), nullptr);
    CleanupAnimationInterface();
    EXPECT_EQ(GetAnimationInterface(), nullptr);
}
