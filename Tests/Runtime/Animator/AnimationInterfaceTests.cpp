// The animation interface: bone look-up on an optimised animator's skeleton,
// custom bindings, the animator fence, and the skin-matrix job.
#include "Runtime/Animator/AnimationInterface.h"
#include "Tests/Runtime/Animator/AnimatorComponentSupport.h"
#include "Tools/SampleData/SampleAvatarBlock.h"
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

// Checks the results of KinetraAnimation and of the skin-matrix job together with what they log.
// Messages pass through Capture into this list, which SetUp empties before it installs the
// handler, so a test can tell a quiet refusal from a reported mismatch. The tests put an avatar on
// an animator, then either look up node IDs or call the job function directly with a record from
// MakeJob. Matrices from a posed animator are compared with ones built from its own global pose.
std::vector<std::string> g_Log;
void Capture(const char* message, const char*, int)
{
    g_Log.push_back(message);
}

class AnimationInterfaceTest : public AnimatorComponentTest
{
protected:
    void SetUp() override
    {
        AnimatorComponentTest::SetUp();
        g_Log.clear();
        SetLogEntryHandler(Capture, false);
    }
    void TearDown() override
    {
        // Removed before the base class tears down, so messages from that stage do not land in the
        // list.
        SetLogEntryHandler(nullptr, false);
        AnimatorComponentTest::TearDown();
    }

    // An optimised animator over the four-node generic sample rig, its
    // transform at the origin.
    Animator* Optimised(Avatar* avatar, bool hierarchy = false)
    {
        Animator* animator = Add<Animator>(*NewGameObject("Hero"));
        // Set before the avatar, so the animator already knows its mode when the avatar arrives.
        // The avatar may be null.
        animator->SetHasTransformHierarchy(hierarchy);
        animator->SetAvatar(avatar);
        return animator;
    }
    Avatar* SampleAvatar(const char* name = "Hero")
    {
        auto* avatar = NewObject<Avatar>();
        avatar->SetName(name);
        SampleAvatarShape shape;
        shape.nodeCount = 4;
        // The lambda borrows shape by reference, so it must run before this function returns.
        avatar->SetAvatarConstant([&](animrt::Allocator& allocator) { return BuildSampleAvatarConstant(allocator, shape); });
        return avatar;
    }
    static uint32_t NodeID(const Avatar& avatar, uint32_t node)
    {
        return avatar.GetAvatarConstant()->m_AvatarSkeleton->m_ID[node];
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
SkinMatricesJobData* MakeJob(Animator& source, const std::vector<uint16_t>& bones, int32_t root,
                             std::vector<Matrix4x4f>& output, SharedMeshData* mesh)
{
    SkinMatricesJobData* job = NewSkinMatricesJobData();
    job->animator = &source;
    // The job borrows the storage of bones and output. Both vectors must outlive it and must not
    // be resized before it has run.
    job->boneIndices = bones.data();
    job->rootIndex = root;
    job->boneCount = int32_t(bones.size());
    job->sharedMeshData = mesh;
    output.assign(bones.size(), Matrix4x4f());
    // 7 is neither zero nor an identity element, so a matrix the job fails to write shows up in
    // the comparison.
    for (Matrix4x4f& m : output)
        for (int i = 0; i < 16; ++i)
            m[i] = 7;
    job->output = output.data();
    return job;
}
} // namespace

TEST_F(AnimationInterfaceTest, FindBoneIndices)
{
    Avatar* avatar = SampleAvatar();
    uint16_t out[4] = {9, 9, 9, 9};
    const uint32_t all[3] = {NodeID(*avatar, 2), NodeID(*avatar, 0), NodeID(*avatar, 3)};

    Animator* kept = Optimised(avatar, true);
    EXPECT_FALSE(animation.FindBoneIndices(*kept, all, 3, out));
    Animator* bare = Optimised(nullptr);
    EXPECT_FALSE(animation.FindBoneIndices(*bare, all, 3, out));
    EXPECT_TRUE(g_Log.empty()); // neither case is a fault of the mesh

    Animator* animator = Optimised(avatar);
    // No bones to find counts as success, even with a null hash array.
    EXPECT_TRUE(animation.FindBoneIndices(*animator, nullptr, 0, out));
    ASSERT_TRUE(animation.FindBoneIndices(*animator, all, 3, out));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(g_Log.empty());

    const uint32_t oneMissing[4] = {NodeID(*avatar, 1), NodeID(*avatar, 3), 555, NodeID(*avatar, 0)};
    // Reset so that stale results cannot pass. The IDs ahead of the unknown 555 must still
    // resolve, to nodes 1 and 3, although the call as a whole fails.
    out[0] = out[1] = 9;
    EXPECT_FALSE(animation.FindBoneIndices(*animator, oneMissing, 4, out));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 3);
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0], "The input bones do not match the skeleton of the Avatar(Hero).\nPlease check if the Avatar is "
                        "generated in optimized mode, or if the Avatar is valid for the attached SkinnedMeshRenderer.");
    EXPECT_EQ(animation.GetAnimatorFence(*animator), &animator->GetFence());
}

TEST_F(AnimationInterfaceTest, NodesPastSixteenBitsAreRefusedNotWrapped)
{
    const uint32_t count = 65537;
    auto* avatar = NewObject<Avatar>();
    avatar->SetName("Big");
    avatar->SetAvatarConstant(
        [&](animrt::Allocator& allocator)
        {
            auto* constant = allocator.Construct<animrt::AvatarConstant>();
            animrt::Skeleton* big = animrt::CreateSkeleton(count, 0, allocator);
            for (uint32_t i = 0; i < count; ++i)
            {
                big->m_Node[i].m_ParentId = int32_t(i) - 1;
                // IDs are the index plus one. The parents form a single chain, with -1 for node 0.
                big->m_ID[i] = i + 1;
            }
            constant->m_AvatarSkeleton.Set(big);
            return constant;
        });
    Animator* animator = Optimised(avatar);
    // Node 65534 fits the 16-bit result. Node 65536 is one past the range and would wrap to 0, the
    // root, so the look-up has to fail instead.
    const uint32_t hashes[2] = {65535, 65537}; // nodes 65534 and 65536
    uint16_t out[2] = {};
    EXPECT_FALSE(animation.FindBoneIndices(*animator, hashes, 2, out));
    EXPECT_EQ(out[0], 65534);
    EXPECT_EQ(g_Log.size(), 1u);
}

TEST_F(AnimationInterfaceTest, SkinMatricesWithoutPoseAreIdentity)
{
    // An animator keeping its transforms makes no skeleton pose.
    Animator* animator = Optimised(SampleAvatar(), true);
    std::vector<uint16_t> bones = {0, 1, 2};
    std::vector<Matrix4x4f> output;
    CalculateSkinMatricesJob(MakeJob(*animator, bones, 0, output, nullptr), 0);
    Matrix4x4f identity;
    identity.SetIdentity();
    for (const Matrix4x4f& m : output)
        ExpectMatrixNear(m, identity, 0);
    // One message for the whole job, not one for each of the three bones.
    ASSERT_EQ(g_Log.size(), 1u);
    EXPECT_EQ(g_Log[0], "no animated pose. thread failure.");
}

TEST_F(AnimationInterfaceTest, SkinMatricesAreRelativeToTheRootAndTakeTheBindPoses)
{
    Animator* animator = Optimised(SampleAvatar());
    ASSERT_NE(animator->GetBoundAvatarConstant(), nullptr);
    animrt::SkeletonPose* pose = animator->GetGlobalSkeletonPose();
    ASSERT_NE(pose, nullptr);
    ASSERT_EQ(pose->m_Count, 4u);
    // Copied because the pose is given back right after, while its values are needed to check both
    // jobs below.
    std::vector<animrt::xform> global(pose->m_X.Get(), pose->m_X.Get() + pose->m_Count);
    animator->ReleaseSkeletonPose(pose);
    // The avatar's transform at the origin is the identity root.
    EXPECT_EQ(global[0].t.x, 0.0f);

    // Identity root at node 0: each node's own global matrix.
    std::vector<uint16_t> bones = {3, 1, 2};
    std::vector<Matrix4x4f> output;
    CalculateSkinMatricesJob(MakeJob(*animator, bones, 0, output, nullptr), 0);
    // The bones are out of order on purpose: output follows the position in the list, so output[0]
    // belongs to node 3.
    for (size_t i = 0; i < bones.size(); ++i)
        ExpectMatrixNear(output[i], TRS(global[bones[i]]), 1e-5f);
    EXPECT_TRUE(g_Log.empty());

    // Root at node 1 with bind poses: root⁻¹ · node · bind, the mesh released.
    auto* mesh = ORVEX_NEW(kMemGeometry, SharedMeshData, kMemGeometry);
    mesh->bindPoses.resize_initialized(3, Matrix4x4f());
    for (size_t i = 0; i < 3; ++i)
        mesh->bindPoses[i].SetTRS(Vector3f(float(i), 0, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    // The new mesh data starts with one reference, the test's own. This second one is for the job,
    // which releases it, so the count returns to 1 and bindPoses can still be read below.
    mesh->Retain();
    CalculateSkinMatricesJob(MakeJob(*animator, bones, 1, output, mesh), 0);
    Matrix4x4f rootInverse;
    ASSERT_TRUE(Matrix4x4f::InvertFull(TRS(global[1]), rootInverse));
    // The root index names a skeleton node, not a position in bones. Bind poses do go by position:
    // for i = 0 the expected matrix combines node 3 with bindPoses[0].
    for (size_t i = 0; i < bones.size(); ++i)
    {
        Matrix4x4f relative, expected;
        MultiplyMatrices4x4(rootInverse, TRS(global[bones[i]]), relative);
        MultiplyMatrices4x4(relative, mesh->bindPoses[i], expected);
        ExpectMatrixNear(output[i], expected, 1e-4f);
    }
    EXPECT_EQ(mesh->GetRefCount(), 1);
    mesh->Release();
}

TEST_F(AnimationInterfaceTest, TheModuleStartUpPublishesTheInterface)
{
    InitializeAnimationInterface();
    // A dynamic_cast of null gives null, so this checks both that an interface is published and
    // that it has this type.
    EXPECT_NE(dynamic_cast<KinetraAnimation*>(GetAnimationInterface()), nullptr);
    CleanupAnimationInterface();
    EXPECT_EQ(GetAnimationInterface(), nullptr);
}
