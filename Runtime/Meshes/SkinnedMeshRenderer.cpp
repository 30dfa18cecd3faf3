/*
 * Deforms skinned meshes with bones and blend shapes, keeps their bounds in step with the bones
 * and draws the result. Visible, enabled renderers on active game objects sit in a shared update
 * list. Once a frame the batch update asks each listed renderer for a deformation record, then
 * submits it either as GPU skinning or as a request whose job the device runs on the CPU. Render
 * draws the mesh with its first vertex stream replaced by the deformed buffer, and deforms on the
 * spot if the batch has not served the renderer since it became visible. An outstanding
 * deformation has to be completed before its buffer is drawn or deleted, or its mesh is let go.
 */
#include "Runtime/Meshes/SkinnedMeshRenderer.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Holds plain pointers without ownership. Each listed renderer keeps its own position in
// m_UpdateIndex, and -1 means it is not listed.
std::vector<SkinnedMeshRenderer*> s_UpdateList;

// Device buffer modes: 1 and 2 rewritten every frame (by the device's
// dynamic-buffer setting), 3 written by GPU skinning.
constexpr int kBufferModeDynamic = 1;
constexpr int kBufferModeGPUSkin = 3;
constexpr int kUsageDynamic = 1;

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    // The dying mesh reaches its renderers through this message, so the cached pointer is dropped
    // before it can dangle.
    static_cast<SkinnedMeshRenderer*>(receiver)->ForgetCachedMesh();
}
void OnMeshModified(Object*, int, MessageData&) {}

// The job the device runs for a CPU record: the mapped pointer becomes the
// output, then the record goes.
void DeformJob(void* data, unsigned)
{
    auto* info = static_cast<SkinMeshInfo*>(data);
    info->outVertices = info->mapped.vertices;
    // A buffer mapped smaller than the deformation would be written past.
    if (info->outVertices != nullptr &&
        size_t(info->mapped.vertexBytes) < size_t(info->vertexCount) * size_t(info->outStride))
        info->outVertices = nullptr;
    DeformSkinnedMesh(*info);
    // The job is the last owner of a CPU record, so nothing may touch the record once the device
    // has been given its request.
    FreeSkinMeshInfo(info);
}

void GrowBounds(const AABB& box, Vector3f& low, Vector3f& high)
{
    // A box is stored as centre and half size, so its corners are the centre minus and plus the
    // extent.
    const Vector3f a = box.m_Center - box.m_Extent;
    const Vector3f b = box.m_Center + box.m_Extent;
    low = Vector3f(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
    high = Vector3f(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
}

bool IsFloat3(const ChannelInfo& channel, int minDimension)
{
    // Deformation rewrites stream 0 alone, so a channel that sits in another stream or is not
    // float does not qualify.
    return channel.stream == 0 && channel.format == kChannelFormatFloat && channel.dimension >= minDimension;
}

// Scale bits 1 and 2 from the matrix, bit 4 for a mirroring one.
int TransformTypeOf(const Matrix4x4f& m)
{
    int type = int(ClassifyMatrixScale(m, 0.00001f));
    // The determinant of the upper 3x3 part is negative for an odd number of mirrored axes: scale
    // (-1, 1, 1) gives -1 and sets bit 4, while (-1, -1, 1) gives 1 and does not.
    const float det =
        m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) + m[8] * (m[1] * m[6] - m[5] * m[2]);
    if (det < 0.0f)
        type |= 4;
    return type;
}

// Translation and rotation of a transform as a matrix.
void PositionRotationMatrix(Transform& transform, Matrix4x4f& out)
{
    transform.GetLocalToWorldMatrixNoScale(out);
}
} // namespace

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererSkinnedMesh, label, mode)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    SyncFence(m_SkinJobFence);
    // A renderer destroyed without clean-up must not stay listed.
    LeaveUpdateList();
}

void SkinnedMeshRenderer::LeaveUpdateList()
{
    if (m_UpdateIndex < 0)
        return;
    // Removal is constant time: the last entry moves into the gap and learns its new index.
    // Leaving from position 1 of 4 moves entry 3 to position 1. If this renderer is itself the
    // last, the same steps hold because its index is set to -1 at the very end.
    SkinnedMeshRenderer* last = s_UpdateList.back();
    s_UpdateList[size_t(m_UpdateIndex)] = last;
    last->m_UpdateIndex = m_UpdateIndex;
    s_UpdateList.pop_back();
    m_UpdateIndex = -1;
}

void SkinnedMeshRenderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshModified, kMessageParamNone);
    RegisterAllowedFieldRename("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterAllowedFieldRename("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterBlendShapeAnimationBinding();
    // Hooks the batch update into the player loop, which is what deforms the listed renderers each
    // frame.
    GetPlayerSteps().Fill(PlayerStep::kSkinnedMeshes, &UpdateAllSkinnedMeshesStep, "orvex_meshes");
}

void SkinnedMeshRenderer::CleanupClass()
{
    UnregisterBlendShapeAnimationBinding();
}

void SkinnedMeshRenderer::MainThreadCleanup()
{
    // Clearing visibility first means a membership update during the remaining clean-up cannot put
    // the renderer back in the list.
    m_Visible = false;
    LeaveUpdateList();
    if (m_CachedMesh != nullptr)
        m_CachedMesh->RemoveUser(this);
    m_CachedMesh = nullptr;
    // Has to precede the buffer deletion below, since a deformation still in flight writes into
    // the skinned vertex buffer.
    ReleaseDeformedMeshID();
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        if (m_GPUPoseBuffer != nullptr)
            device->DeleteGPUSkinPoseBuffer(m_GPUPoseBuffer);
        if (m_SkinnedVertexBuffer != nullptr)
            device->DeleteVertexBuffer(m_SkinnedVertexBuffer);
    }
    m_GPUPoseBuffer = nullptr;
    m_SkinnedVertexBuffer = nullptr;
    Super::MainThreadCleanup();
}

void SkinnedMeshRenderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // Waking can happen more than once, so the pose buffer is made just the first time. Without a
    // device it stays null, and PrepareSkin then chooses the CPU.
    if (m_GPUPoseBuffer == nullptr)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            m_GPUPoseBuffer = device->CreateGPUSkinPoseBuffer();
    Super::WakeAfterLoad(mode);
    RefreshMesh();
    UpdateListMembership();
    MarkTransformDirty();
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    // Zero makes GetBonesPerVertex follow the current quality level instead of a fixed count.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh = PPtr<Mesh>(mesh);
    RefreshMesh();
}

void SkinnedMeshRenderer::SetBones(const std::vector<PPtr<Transform>>& bones)
{
    m_Bones = bones;
    // The box stored in m_AABB was derived from or set for the old bones, so the next transform
    // update works it out again.
    m_DirtyAABB = true;
    MarkTransformDirty();
}

void SkinnedMeshRenderer::SetQuality(int quality)
{
    m_Quality = quality;
    MarkTransformDirty();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    MarkTransformDirty();
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Clearing the flag keeps the caller's box from being recomputed, until a new mesh or bone
    // list sets it again.
    m_DirtyAABB = false;
    MarkTransformDirty();
}

void SkinnedMeshRenderer::RefreshMesh()
{
    Mesh* resolved = m_Mesh.Dereference();
    // The user registration moves together with the cached pointer: the old mesh is released and
    // the new one told, so that its messages reach this renderer. Pending work on the old mesh is
    // finished before either happens.
    if (resolved != m_CachedMesh)
    {
        ReleaseDeformedMeshID();
        if (m_CachedMesh != nullptr)
            m_CachedMesh->RemoveUser(this);
        m_CachedMesh = resolved;
        if (resolved != nullptr)
            resolved->AddUser(this);
        m_DirtyAABB = true;
        MarkTransformDirty();
        MarkBoundsDirty();
    }
    // Read again even when the mesh is the same object, because its blend shape channels may have
    // changed since the last call.
    m_BlendShapeCount = m_CachedMesh != nullptr ? int(m_CachedMesh->GetBlendShapeData().channels.size()) : 0;
    // No animator binding here: the renderer binds to its bone transforms.
    SyncFence(m_SkinJobFence);
}

void SkinnedMeshRenderer::ForgetCachedMesh()
{
    // A deformation in flight reads the mesh's blend shapes: finish it first.
    ReleaseDeformedMeshID();
    // The dying mesh clears its own user list.
    m_CachedMesh = nullptr;
    m_BlendShapeCount = 0;
    MarkTransformDirty();
}

uint32_t SkinnedMeshRenderer::GetMeshRuntimeID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    int bones = m_Quality;
    if (bones == 0)
    {
        const QualitySettings* quality = GetQualitySettingsIfExists();
        bones = quality != nullptr ? quality->GetCurrentLevel().blendWeights : 1;
    }
    // Rounds down to a supported count of 1, 2 or 4: a setting of 3 gives 2, and anything above 4
    // gives 4. With quality 0 and no quality settings the result is 1.
    return bones >= 4 ? 4 : bones >= 2 ? 2 : 1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const
{
    // The stored weights and the mesh's channels can differ in number. With 5 weights and 3
    // channels, indices 3 and 4 read as 0.
    const int usable = std::min(int(m_BlendShapeWeights.size()), m_BlendShapeCount);
    return index >= 0 && index < usable ? m_BlendShapeWeights[size_t(index)] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value)
{
    if (index >= 0 && index < m_BlendShapeCount)
    {
        if (m_BlendShapeWeights.size() <= size_t(index))
        {
            const size_t old = m_BlendShapeWeights.size();
            // The list grows straight to the full channel count and the new part must be zeroed by
            // hand. With 1 weight stored and 4 channels, setting index 2 makes 4 entries, clears 1
            // to 3 and then writes entry 2.
            m_BlendShapeWeights.resize_uninitialized(size_t(m_BlendShapeCount));
            for (size_t i = old; i < m_BlendShapeWeights.size(); ++i)
                m_BlendShapeWeights[i] = 0.0f;
        }
        m_BlendShapeWeights[size_t(index)] = value;
        return;
    }
    LogError(Format("Array index (%d) is out of bounds (size=%d)", index, int(m_BlendShapeWeights.size())), this);
}

// ---- update list ------------------------------------------------------------

const std::vector<SkinnedMeshRenderer*>& SkinnedMeshRenderer::GetUpdateList()
{
    return s_UpdateList;
}

void SkinnedMeshRenderer::UpdateListMembership()
{
    const GameObject* gameObject = GetGameObjectPtr();
    // The one place that decides membership. Callers change visibility or other state first and
    // then call this; repeated calls without a change do nothing.
    const bool should = m_Visible && m_Enabled && gameObject != nullptr && gameObject->IsActive();
    if (should == (m_UpdateIndex >= 0))
        return;
    if (!should)
    {
        LeaveUpdateList();
        return;
    }
    // The index is taken before the push, when the list's size equals the position the new entry
    // will get.
    m_UpdateIndex = int(s_UpdateList.size());
    s_UpdateList.push_back(this);
}

void SkinnedMeshRenderer::BecameVisible()
{
    Super::BecameVisible();
    m_Visible = true;
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        MarkTransformDirty();
    UpdateListMembership();
    // Forces Render to deform by itself if it runs before the next batch, since the buffer may
    // hold a pose from before the renderer was hidden.
    m_SkinDirty = true;
}

void SkinnedMeshRenderer::BecameInvisible()
{
    Super::BecameInvisible();
    m_Visible = false;
    UpdateListMembership();
}

void SkinnedMeshRenderer::RefreshSceneRegistration()
{
    if (ShouldBeInScene() && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        // Bounds follow the bones: refresh once a frame.
        SetPendingRegistration(true);
        MarkTransformDirty();
    }
    UpdateListMembership();
    Super::RefreshSceneRegistration();
}

int SkinnedMeshRenderer::AddToScene()
{
    const int handle = Super::AddToScene();
    UpdateListMembership();
    return handle;
}

void SkinnedMeshRenderer::RemoveFromScene()
{
    Super::RemoveFromScene();
    UpdateListMembership();
}

void SkinnedMeshRenderer::DetachFromScene()
{
    Super::DetachFromScene();
    // Visibility is cleared before the membership check, as that check would otherwise keep an
    // enabled renderer on an active object listed.
    m_Visible = false;
    UpdateListMembership();
    SyncFence(m_SkinJobFence);
}

// ---- matrices and bounds ----------------------------------------------------

bool SkinnedMeshRenderer::CalculateBoneWorldMatrices(Matrix4x4f* out, int count)
{
    // A count beyond the bone list is refused outright; callers with more bind poses than bones
    // pass the shorter length and fill the rest themselves.
    if (count <= 0 || size_t(count) > m_Bones.size())
        return false;
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = m_Bones[size_t(i)].Dereference();
        if (bone != nullptr)
            bone->GetLocalToWorldMatrix(out[i]);
        else
            out[i].SetIdentity();
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(Matrix4x4f* out, int count)
{
    if (m_CachedMesh == nullptr || count <= 0)
        return false;
    const dynamic_array<Matrix4x4f>& poses = m_CachedMesh->GetBindPoses();
    if (size_t(count) > poses.size())
        return false;
    // Bones missing from a shorter list count as null bones (identity).
    std::vector<Matrix4x4f> world(static_cast<size_t>(count));
    const int listed = std::min(count, int(m_Bones.size()));
    if (listed > 0 && !CalculateBoneWorldMatrices(world.data(), listed))
        return false;
    for (int i = listed; i < count; ++i)
        world[size_t(i)].SetIdentity();
    Transform* root = m_RootBone.Dereference();
    // Without a root bone the game object's own transform serves as root, the same fallback that
    // UpdateTransformInfo uses. The two must agree, or the deformed vertices would be drawn in the
    // wrong space.
    if (root == nullptr)
        if (GameObject* gameObject = GetGameObjectPtr())
            root = gameObject->GetTransform();
    Matrix4x4f rootInverse;
    // The inverse leaves out the root's scale because the bones' world matrices already contain
    // it. The results are relative to the root's position and rotation, matching the scale-free
    // world matrix set for skinned meshes.
    if (root != nullptr)
        root->GetWorldToLocalMatrixNoScale(rootInverse);
    else
        rootInverse.SetIdentity();
    MultiplyMatrixArrayWithBase4x4(rootInverse, world.data(), poses.data(), out, size_t(count));
    return true;
}

// Merges the mesh's per-bone boxes, each moved by its bone, into one box. The result is in world
// space when space is null, otherwise in the space that matrix leads to. It returns false, leaving
// out untouched, when there is no mesh, bind pose, bone or usable box.
bool SkinnedMeshRenderer::ComputeBoneBounds(const Matrix4x4f* space, AABB& out)
{
    if (m_CachedMesh == nullptr)
        return false;
    const int count = int(m_CachedMesh->GetBindPoses().size());
    if (count == 0 || m_Bones.empty())
        return false;
    const dynamic_array<MeshBoneBounds>& bounds = m_CachedMesh->GetCachedBonesBounds();
    std::vector<Matrix4x4f> world(static_cast<size_t>(count));
    const int listed = std::min(count, int(m_Bones.size()));
    if (!CalculateBoneWorldMatrices(world.data(), listed))
        return false;
    for (int i = listed; i < count; ++i)
        world[size_t(i)].SetIdentity();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first box set both corners. Boxes spanning -1 to
    // 1 and 0 to 4 on x give low -1 and high 4, hence centre 1.5 and extent 2.5.
    Vector3f low(kInfinity, kInfinity, kInfinity), high(-kInfinity, -kInfinity, -kInfinity);
    bool any = false;
    for (size_t i = 0; i < bounds.size() && i < size_t(count); ++i)
    {
        const MeshBoneBounds& b = bounds[i];
        // The negated test skips inverted boxes and also ones with NaN corners, for which every
        // comparison is false.
        if (!(b.min.x <= b.max.x && b.min.y <= b.max.y && b.min.z <= b.max.z))
            continue;
        AABB box;
        box.m_Center = (b.min + b.max) * 0.5f;
        box.m_Extent = (b.max - b.min) * 0.5f;
        Matrix4x4f matrix = world[i];
        if (space != nullptr)
            MultiplyMatrices4x4(*space, world[i], matrix);
        AABB moved;
        TransformAABB(box, matrix, moved);
        GrowBounds(moved, low, high);
        any = true;
    }
    if (!any)
        return false;
    out.m_Center = (low + high) * 0.5f;
    out.m_Extent = (high - low) * 0.5f;
    return true;
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    Transform* root = m_RootBone.Dereference();
    if (root == nullptr)
        if (GameObject* gameObject = GetGameObjectPtr())
            root = gameObject->GetTransform();
    if (root == nullptr)
    {
        Super::UpdateTransformInfo();
        return;
    }
    Matrix4x4f full;
    const int scaleType = int(root->GetLocalToWorldMatrixAndType(full));
    const bool scaled = (scaleType & 3) != 0;
    // Also true without a mesh, so the branches below that handle unskinned meshes can use
    // m_CachedMesh without a null check.
    const bool skinned = m_CachedMesh == nullptr || !m_CachedMesh->GetSkinInfluences().empty();
    Matrix4x4f positionRotation;
    PositionRotationMatrix(*root, positionRotation);
    if (m_CachedMesh != nullptr && !skinned && scaled)
    {
        // An unskinned mesh has no bone matrices to bring in the root's scale, so its world matrix
        // must carry it.
        m_WorldMatrix = full;
        m_TransformType = TransformTypeOf(full);
    }
    else
    {
        m_WorldMatrix = positionRotation;
        m_TransformType = scaleType & 4;
    }
    // More than one bone per vertex sets bit 2 whatever the root's own scale is.
    if (GetBonesPerVertex() != 1)
        m_TransformType |= 2;

    // Here the bounds come from the current bones at every update and m_AABB is not consulted. If
    // no bone box can be found, the stored box below is used instead.
    if (m_UpdateWhenOffscreen && skinned)
    {
        AABB world;
        if (ComputeBoneBounds(nullptr, world))
        {
            m_WorldAABB = world;
            Matrix4x4f inverse;
            root->GetWorldToLocalMatrixNoScale(inverse);
            TransformAABB(world, inverse, m_LocalAABB);
            return;
        }
    }
    if (m_DirtyAABB)
    {
        if (skinned)
        {
            Matrix4x4f worldToLocal;
            // This inverse includes the root's scale, so m_AABB is kept in the root's full local
            // space and has to be multiplied by the scale again when used below.
            root->GetWorldToLocalMatrix(worldToLocal);
            AABB local;
            if (ComputeBoneBounds(&worldToLocal, local))
            {
                m_AABB = local;
                m_DirtyAABB = false;
            }
            else
                m_AABB = AABB::zero;
        }
        else
        {
            m_AABB = m_CachedMesh->GetBounds();
            m_DirtyAABB = false;
        }
    }
    if (scaled)
    {
        TransformAABB(m_AABB, full, m_WorldAABB);
        Matrix4x4f inverse, scaleOnly;
        root->GetWorldToLocalMatrixNoScale(inverse);
        // Inverse rotation and translation times the full matrix leaves the scale part. With a
        // uniform root scale of 2, a stored extent of 1 becomes a local extent of 2, which suits a
        // world matrix without scale.
        MultiplyMatrices4x4(inverse, full, scaleOnly);
        TransformAABB(m_AABB, scaleOnly, m_LocalAABB);
    }
    else
    {
        m_LocalAABB = m_AABB;
        TransformAABB(m_AABB, positionRotation, m_WorldAABB);
    }
}

// ---- deformation ------------------------------------------------------------

bool SkinnedMeshRenderer::CheckInfluences(Mesh& mesh, int boneCount)
{
    // Scanned every deformation: the influences may be rewritten in place.
    const dynamic_array<BoneInfluence>& skin = mesh.GetSkinInfluences();
    // The limit is the number of bind poses, and all four indices are tested whatever their
    // weights. With 10 bind poses, index 9 passes and index 10 is refused.
    const uint32_t limit = uint32_t(boneCount);
    for (const BoneInfluence& influence : skin)
        // Negative indices wrap past the limit.
        if (std::max(std::max(uint32_t(influence.boneIndex[0]), uint32_t(influence.boneIndex[1])),
                     std::max(uint32_t(influence.boneIndex[2]), uint32_t(influence.boneIndex[3]))) >= limit)
            return false;
    return true;
}

// Checks the mesh and gathers everything one deformation needs into a record, or returns null if
// nothing can be deformed. The caller owns the record and has to pass it to SubmitRecord, which
// frees it or leaves that to the job. Bones and blend shapes drop out separately, so a mesh can be
// deformed with either, both or neither.
SkinMeshInfo* SkinnedMeshRenderer::PrepareSkin(int flags)
{
    m_SkinDirty = false;
    // Cleared once a record is made: a frame whose deformation was refused
    // draws nothing rather than last frame's vertices.
    m_DeformFailed = true;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0)
        return nullptr;
    const VertexData& vertices = mesh->GetVertexData();
    const uint32_t vertexCount = vertices.GetVertexCount();
    const ChannelInfoLayout& layout = vertices.GetChannels();
    const int stride = int(vertices.GetStream(0).stride);
    const uint8_t* input = vertices.GetDataPtr();
    // Mesh data comes from files: deform only a stream 0 that holds float
    // positions and fits the data.
    if (vertexCount == 0 || input == nullptr || !IsFloat3(layout.channels[kShaderChannelVertex], 3) ||
        layout.channels[kShaderChannelVertex].offset + 12 > stride ||
        size_t(vertices.GetStream(0).offset) + size_t(stride) * vertexCount > vertices.GetDataSize())
        return nullptr;
    // From here the pointer addresses the first vertex of stream 0, which need not lie at the
    // start of the vertex data.
    input += vertices.GetStream(0).offset;

    // Active blend shapes: one past the last weight above the threshold.
    int shapes = std::min(int(m_BlendShapeWeights.size()), m_BlendShapeCount);
    // Trims inactive shapes from the end alone, because a weight's index names its channel.
    // Weights 0, 50, 0 leave 2 shapes, and the leading zero stays. The negated comparison drops
    // NaN weights too.
    while (shapes > 0 && !(m_BlendShapeWeights[size_t(shapes - 1)] > kBlendShapeEpsilon))
        --shapes;
    // A non-null answer from Check means the shape data does not fit this vertex count, and the
    // mesh is then deformed without shapes.
    if (shapes > 0 && mesh->GetBlendShapeData().Check(vertexCount) != nullptr)
        shapes = 0;

    int boneCount = int(mesh->GetBindPoses().size());
    if (boneCount >= 1)
    {
        if (!CheckInfluences(*mesh, boneCount))
        {
            LogError("Bone influences do not match bones.", this);
            return nullptr;
        }
        if (mesh->GetSkinInfluences().empty())
            boneCount = 0;
        else if (mesh->GetSkinInfluences().size() != vertexCount)
            boneCount = 0;
        else if (m_Bones.empty())
        {
            // No animator to bind to: check the names, then deform without bones.
            if (mesh->GetBoneNameHashes().size() != mesh->GetBindPoses().size())
                LogError("Bones do not match bindpose.", mesh);
            boneCount = 0;
        }
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    bool gpu = false;
    if (boneCount > 0)
    {
        const PlayerSettings* settings = GetPlayerSettingsIfExists();
        // Active blend shapes rule out the GPU path, as do a missing pose buffer, the player
        // setting and the device's capabilities. Render passes no flags, so its own deformations
        // run on the CPU.
        gpu = (flags & kSkinAllowGPU) != 0 && shapes == 0 && m_GPUPoseBuffer != nullptr && settings != nullptr &&
              settings->gpuSkinning && GetGraphicsCaps().hasGPUSkinning;
    }
    m_MeshChannelMask = mesh->GetAvailableChannels();
    SkinMeshInfo* info = AllocateSkinMeshInfo(boneCount, shapes);
    if (info == nullptr)
        return nullptr;
    info->vertexCount = int(vertexCount);
    info->skinOnGPU = gpu;
    if (boneCount > 0)
    {
        info->bonesPerVertex = GetBonesPerVertex();
        size_t influenceCount = 0;
        // The weights must match the bone count chosen for this record and supply one entry per
        // vertex, since the deformation walks them alongside the vertices.
        info->boneWeights = mesh->GetSkin(info->bonesPerVertex, influenceCount);
        if (info->boneWeights == nullptr || influenceCount != vertexCount ||
            !CalculateSkinMatrices(info->matrixStorage, boneCount))
        {
            // The record has not been handed to anyone yet, so it is freed here. m_DeformFailed is
            // still true, which keeps Render from drawing an old pose.
            FreeSkinMeshInfo(info);
            return nullptr;
        }
        info->cachedPose = info->matrixStorage;
    }
    if (shapes > 0)
    {
        // Weights are copied into the record so that SetBlendShapeWeight can change them while a
        // job runs. The shape data itself is referenced in the mesh, which is why a dying mesh
        // waits for the job.
        std::memcpy(info->weightStorage, m_BlendShapeWeights.data(), size_t(shapes) * sizeof(float));
        info->blendShapeWeights = info->weightStorage;
        info->blendShapeCount = shapes;
        info->blendShapes = &mesh->GetBlendShapeData();
    }
    info->inVertices = input;
    info->inStride = stride;
    // The output keeps the layout of stream 0, so Render can swap in the deformed buffer and go on
    // using the mesh's vertex declaration.
    info->outStride = stride;

    if ((flags & kSkinNoVertexBuffer) == 0 && device != nullptr)
    {
        if (m_SkinnedVertexBuffer == nullptr)
            m_SkinnedVertexBuffer = device->CreateVertexBuffer();
        const int mode = gpu ? kBufferModeGPUSkin : kBufferModeDynamic;
        const int size = int(vertexCount) * stride;
        // Storage is set up again just when the mode or size changes: 1000 vertices of 40 bytes
        // need 40000 bytes, and later frames of that size reuse them. Both remembered values must
        // stay true to the buffer, as SubmitRecord requests m_SkinnedBufferSize bytes.
        if (m_SkinnedVertexBuffer != nullptr && (mode != m_SkinnedBufferMode || size != m_SkinnedBufferSize))
        {
            device->UpdateVertexBuffer(m_SkinnedVertexBuffer, kUsageDynamic, mode, size, nullptr, 0);
            m_SkinnedBufferMode = mode;
            m_SkinnedBufferSize = size;
        }
    }
    m_DeformFailed = false;
    if (gpu)
        return info;
    const ChannelInfo& normal = layout.channels[kShaderChannelNormal];
    const ChannelInfo& tangent = layout.channels[kShaderChannelTangent];
    // A normal takes three floats (12 bytes) and a tangent four (16 bytes), and each must end
    // within the stride. A channel that fails is not deformed.
    info->hasNormals = IsFloat3(normal, 3) && normal.offset + 12 <= stride;
    info->hasTangents = IsFloat3(tangent, 4) && tangent.offset + 16 <= stride;
    info->normalOffset = normal.offset;
    info->tangentOffset = tangent.offset;
    return info;
}

// Ends the link to the last CPU deformation, and ID 0 means there is none. Callers rely on this to
// finish outstanding work before they draw, delete or reuse what it touches.
void SkinnedMeshRenderer::ReleaseDeformedMeshID()
{
    if (m_DeformedMeshID == 0)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteDeformedMeshBuffers(m_DeformedMeshID);
    m_DeformedMeshID = 0;
}

// Takes over the record in every case. True means that request is filled and the job will free the
// record; false means the record is already freed, either because the GPU skinning has been dealt
// with here or because no device or buffer exists. False is therefore not a sign of failure.
bool SkinnedMeshRenderer::SubmitRecord(SkinMeshInfo* info, DeformedMeshRequest& request, bool lastGPU)
{
    // The previous deformation may still be writing to the same vertex buffer, so it is completed
    // before new work is set up.
    ReleaseDeformedMeshID();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || m_SkinnedVertexBuffer == nullptr)
    {
        FreeSkinMeshInfo(info);
        return false;
    }
    if (info->skinOnGPU)
    {
        SyncFence(info->fence);
        // The pose has to reach the device before the skinning request that reads it.
        device->UpdateSkinPoseBuffer(m_GPUPoseBuffer, info->cachedPose, info->boneCount);
        MeshBuffers buffers;
        if (m_CachedMesh->GetMeshBuffers(buffers, m_MeshChannelMask) && buffers.streamCount > 0)
        {
            GPUSkinRequest skin = {buffers.streams[0], m_CachedMesh->GetSkinBuffer(info->bonesPerVertex),
                                   m_GPUPoseBuffer,    m_SkinnedVertexBuffer,
                                   info->vertexCount,  info->bonesPerVertex,
                                   m_MeshChannelMask,  lastGPU};
            device->SkinOnGPU(skin);
            device->GetFrameStats().AddDrawRange(-1, 0, info->vertexCount);
        }
        FreeSkinMeshInfo(info);
        return false;
    }
    // The job reads input vertices directly from the mesh's data after this method has returned,
    // so the record holds on to that shared data.
    m_CachedMesh->AcquireSharedMeshData();
    info->retainedMesh = const_cast<SharedMeshData*>(&m_CachedMesh->GetSharedMeshData());
    m_DeformedMeshID = device->CreateDeformedMeshID();
    request = DeformedMeshRequest{};
    request.id = m_DeformedMeshID;
    // The device reports the mapped memory through this pointer into the record, and DeformJob
    // picks it up there. The record must stay at its address until then.
    request.output = &info->mapped;
    request.vertexBuffer = m_SkinnedVertexBuffer;
    request.vertexOffset = 0;
    request.vertexSize = uint32_t(m_SkinnedBufferSize);
    return true;
}

void SkinnedMeshRenderer::UpdateAllSkinnedMeshes(bool forNonCloth, std::vector<SkinnedMeshRenderer*>* outRenderers)
{
    // No cloth exists: only the non-cloth batch has renderers to deform.
    if (!forNonCloth)
    {
        if (outRenderers != nullptr)
            outRenderers->clear();
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    // Works on a copy, so changes to the shared list during the loop cannot invalidate the
    // iteration.
    const std::vector<SkinnedMeshRenderer*> listed = s_UpdateList;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<SkinMeshInfo*> records;
    renderers.reserve(listed.size());
    records.reserve(listed.size());
    int lastGPU = -1;
    for (SkinnedMeshRenderer* renderer : listed)
    {
        SkinMeshInfo* info = renderer->PrepareSkin(kSkinAllowGPU);
        if (info == nullptr)
            continue;
        // The index of the last GPU record is known only after all records are made, so preparing
        // and submitting are separate loops. It stays -1 if every record uses the CPU.
        if (info->skinOnGPU)
            lastGPU = int(records.size());
        renderers.push_back(renderer);
        records.push_back(info);
    }
    std::vector<DeformedMeshRequest> requests(records.size());
    int filled = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        // Requests are packed without gaps: a slot is passed on when SubmitRecord does not fill
        // it. For CPU, GPU, CPU records, slot 0 goes to the first, the GPU record leaves slot 1
        // unused and the third record takes it.
        DeformedMeshRequest& request = requests[size_t(filled)];
        // The GPU record that ends the batch flushes it.
        if (renderers[i]->SubmitRecord(records[i], request, int(i) == lastGPU))
            ++filled;
    }
    if (device != nullptr && filled > 0)
        device->UpdateDeformedMeshBuffers(&DeformJob, requests.data(), filled);
    if (outRenderers != nullptr)
        *outRenderers = renderers;
}

void SkinnedMeshRenderer::Render(int subsetIndex, const VertexChannelBindings& bindings)
{
    if (m_CachedMesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (m_SkinDirty || m_SkinnedVertexBuffer == nullptr)
    {
        // Runs the same two steps as the batch for this renderer alone, with a single request
        // handed to the device at once.
        SkinMeshInfo* info = PrepareSkin(0);
        if (info == nullptr)
            return;
        DeformedMeshRequest request{};
        if (SubmitRecord(info, request, true))
            device.UpdateDeformedMeshBuffers(&DeformJob, &request, 1);
        else if (m_SkinnedVertexBuffer == nullptr)
            return;
    }
    // A refused deformation draws nothing. The submesh count is tested here because the clamp
    // below subtracts 1 from it, and an unsigned zero would wrap.
    if (m_DeformFailed || m_SkinnedVertexBuffer == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return;
    if (m_CustomProperties != nullptr)
        device.SetShaderProperties(m_CustomProperties);
    // Completes this frame's write before the buffer is drawn.
    ReleaseDeformedMeshID();
    MeshBuffers buffers;
    // Fetches the mesh's own buffers for the channels the shader binds; streams other than 0 are
    // drawn from them unchanged.
    if (!m_CachedMesh->GetMeshBuffers(buffers, bindings.ChannelMask()) || buffers.streamCount == 0)
        return;
    buffers.streams[0].buffer = m_SkinnedVertexBuffer;
    // Out-of-range subsets are clamped: with 3 submeshes, -1 draws submesh 0 and 5 draws submesh
    // 2. A renderer with more materials than submeshes thus draws the last one again.
    size_t subMesh = subsetIndex < 0 ? 0 : size_t(subsetIndex);
    if (subMesh >= m_CachedMesh->GetSubMeshCount())
        subMesh = m_CachedMesh->GetSubMeshCount() - 1;
    const DrawBuffersRange range = m_CachedMesh->GetSubMeshDrawRange(subMesh, false);
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1, buffers.vertexDecl,
                       bindings.ToInputMap());
}

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first, and the order, names and alignment points below define
    // the stored layout. Changing any of them changes how existing data is read.
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality", 2048);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", 2048);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh", 0);
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights", 0);
    transfer.Transfer(m_RootBone, "m_RootBone", 0);
    transfer.Transfer(m_AABB, "m_AABB", 0);
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(SkinnedMeshRenderer)

void UpdateAllSkinnedMeshesStep()
{
    // The player loop needs a plain function without arguments, so this picks the batch that does
    // the work and asks for no list of renderers.
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(true, nullptr);
}

void RegisterSkinnedMeshClasses()
{
    // The clean-up callback is paired with InitializeClass, so the blend shape binding registered
    // there is removed again.
    RegisterClassInitCallbacks(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClassWithBases,
                               &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
}
