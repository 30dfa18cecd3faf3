/*
 * Connects skinning and custom bindings to the animator. Bone hashes are first resolved to
 * skeleton node indices; a job then combines the animator's global pose at those nodes with the
 * mesh's bind poses into skin matrices relative to a root node. The job data is allocated here,
 * filled by the caller, and consumed and freed by the job itself. Initialisation publishes one
 * shared interface object, and cleanup withdraws it after emptying the binding cache.
 */
#include "Runtime/Animator/AnimationInterface.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <cmath>

namespace
{
Matrix4x4f TRSMatrix(const animrt::xform& x)
{
    Matrix4x4f m;
    m.SetTRS(Vector3f(x.t.x, x.t.y, x.t.z), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), Vector3f(x.s.x, x.s.y, x.s.z));
    return m;
}

// (T R S)⁻¹ = S⁻¹ Rᵀ T⁻¹ from the parts, no general inverse; a zero scale
// lane gives a zero row rather than infinities.
Matrix4x4f InverseTRSMatrix(const animrt::xform& x)
{
    // The conjugate inverts a rotation only at unit length, hence the division. A zero or
    // non-finite length keeps the identity instead of spreading NaN into every matrix.
    float length = std::sqrt(x.q.x * x.q.x + x.q.y * x.q.y + x.q.z * x.q.z + x.q.w * x.q.w);
    Quaternionf q(0, 0, 0, 1);
    if (length > 0 && std::isfinite(length))
        q = Quaternionf(-x.q.x / length, -x.q.y / length, -x.q.z / length, x.q.w / length);
    Matrix4x4f rotation;
    rotation.SetTRS(Vector3f(0, 0, 0), q, Vector3f(1, 1, 1));
    const float scale[3] = {x.s.x, x.s.y, x.s.z};
    const float t[3] = {x.t.x, x.t.y, x.t.z};
    Matrix4x4f inverse;
    inverse.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        const float s = scale[row] != 0 ? 1.0f / scale[row] : 0.0f;
        float translation = 0;
        for (int column = 0; column < 3; ++column)
        {
            inverse.Get(row, column) = rotation.Get(row, column) * s;
            // Uses the row just scaled, so the offset is already in scaled, rotated space. With no
            // rotation, scale 2 and t.x = 6, row 0 holds 0.5 and -3, which takes x = 6 back to 0.
            translation -= inverse.Get(row, column) * t[column];
        }
        inverse.Get(row, 3) = translation;
    }
    return inverse;
}
} // namespace

// Fills out with one node index per hash. A missing avatar fails even for an empty list, and only
// an unmatched bone is logged. On failure the entries before the bad bone are already written, so
// out must not be used after false.
bool KinetraAnimation::FindBoneIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* out)
{
    if (animator.HasTransformHierarchy())
        return false;
    const animrt::AvatarConstant* constant = animator.GetBoundAvatarConstant();
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    if (count <= 0)
        return true;
    const animrt::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    for (int i = 0; i < count; ++i)
    {
        const int32_t node = animrt::FindSkeletonNode(skeleton, hashes[i]);
        // Indices are stored in 16 bits: node 65536 would wrap to 0 and silently bind the bone to
        // the wrong node.
        if (node < 0 || node > UINT16_MAX)
        {
            Object* avatar = animator.GetAvatar();
            LogError(Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the Avatar "
                            "is generated in optimized mode, or if the Avatar is valid for the attached "
                            "SkinnedMeshRenderer.",
                            avatar != nullptr ? avatar->GetName() : "NULL"),
                     avatar);
            return false;
        }
        out[i] = static_cast<uint16_t>(node);
    }
    return true;
}

// The cache keeps the bare pointer and does not own the handler, which has to stay alive for as
// long as it is registered.
bool KinetraAnimation::RegisterCustomBinding(int classID, int customType, animation::CustomBindingHandler* handler)
{
    return animation::GenericAnimationBindingCache::Get().RegisterCustomBinding(classID, customType, handler);
}

JobFence* KinetraAnimation::GetAnimatorFence(Animator& animator)
{
    return &animator.GetFence();
}

// Uses the same memory label as the delete at the end of CalculateSkinMatricesJob; the two have to
// match.
SkinMatricesJobData* NewSkinMatricesJobData()
{
    return ORVEX_NEW(kMemAnimation, SkinMatricesJobData);
}

// Takes ownership of data: it gives back the pose and the mesh data and deletes the job on every
// path past the null check, so the caller must not touch the job once it has run.
void CalculateSkinMatricesJob(void* data, unsigned)
{
    auto* job = static_cast<SkinMatricesJobData*>(data);
    if (job == nullptr)
        return;
    animrt::SkeletonPose* pose = job->animator != nullptr ? job->animator->GetGlobalSkeletonPose() : nullptr;
    const int32_t count = job->boneCount;
    if (pose == nullptr || job->rootIndex < 0 || static_cast<uint32_t>(job->rootIndex) >= pose->m_Count)
    {
        LogError("no animated pose. thread failure.");
        // Every output slot is still written, so the consumer never reads uninitialised matrices.
        for (int32_t i = 0; i < count; ++i)
            job->output[i].SetIdentity();
    }
    else
    {
        const Matrix4x4f rootInverse = InverseTRSMatrix(pose->m_X[job->rootIndex]);
        const SharedMeshData* mesh = job->sharedMeshData;
        const uint32_t bindPoseCount = mesh != nullptr ? static_cast<uint32_t>(mesh->bindPoses.size()) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const uint16_t node = job->boneIndices[i];
            // A bone past the pose (a mesh swapped under a stale index list)
            // stays at the root instead of reading past the pose.
            const Matrix4x4f global = node < pose->m_Count ? TRSMatrix(pose->m_X[node]) : Matrix4x4f().SetIdentity();
            Matrix4x4f bone;
            MultiplyMatrices4x4(rootInverse, global, bone);
            // Bind poses are indexed by the bone's position in the mesh, not by its skeleton node.
            // The product applies the bind pose first, then the node's pose, then the root
            // inverse. With 10 bones and 8 bind poses, bones 8 and 9 get their matrix without one.
            if (mesh != nullptr && static_cast<uint32_t>(i) < bindPoseCount)
                MultiplyMatrices4x4(bone, mesh->bindPoses[i], job->output[i]);
            else
                job->output[i] = bone;
        }
    }
    // Also reached when the pose exists but the root index is out of range, so the pose is
    // released there too.
    if (pose != nullptr)
        job->animator->ReleaseSkeletonPose(pose);
    // Only after the loop, which still reads the bind poses.
    if (job->sharedMeshData != nullptr)
        job->sharedMeshData->Release();
    ORVEX_DELETE(kMemAnimation, job);
}

namespace
{
KinetraAnimation* g_AnimationInterface = nullptr;
}

void InitializeAnimationInterface()
{
    // A repeated call keeps the existing object and merely publishes it again.
    if (g_AnimationInterface == nullptr)
        g_AnimationInterface = ORVEX_NEW(kMemAnimation, KinetraAnimation);
    SetAnimationInterface(g_AnimationInterface);
}

void CleanupAnimationInterface()
{
    // Modules that shut down later cannot unregister through a missing
    // interface: their handlers are forgotten here, before they are freed.
    animation::GenericAnimationBindingCache::Get().Reset();
    // Withdrawn before the delete, so the published pointer never refers to a freed object.
    // Clearing the global afterwards lets a later initialisation create a new one.
    SetAnimationInterface(nullptr);
    ORVEX_DELETE(kMemAnimation, g_AnimationInterface);
    g_AnimationInterface = nullptr;
}
