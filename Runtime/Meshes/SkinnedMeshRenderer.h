#pragma once
// A mesh deformed every frame by its bone transforms and blend-shape
// weights. The player loop deforms every visible one in one batch, each on
// a worker job writing straight into the renderer's own vertex buffer; one
// drawn before its batch ran deforms itself on the spot.
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/GraphicsDevices/GfxDevice/DeformedMeshes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"

#include <vector>

constexpr int kClassIDSkinnedMeshRenderer = 137;

struct SkinMeshInfo;
class VertexBuffer;

class SkinnedMeshRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(SkinnedMeshRenderer, Renderer, kClassIDSkinnedMeshRenderer)
public:
    // PrepareSkin flags.
    enum
    {
        kSkinNoVertexBuffer = 1,
        kSkinIntoClothCopy = 2,
        kSkinAllowGPU = 8,
    };

    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void DetachFromScene() override;
    void UpdateTransformInfo() override;
    void RefreshSceneRegistration() override;
    int AddToScene() override;
    void RemoveFromScene() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    uint32_t GetMeshRuntimeID() const override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float value);
    int GetBlendShapeCount() const { return m_BlendShapeCount; }
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }

    Mesh* GetMesh() const { return m_Mesh.Dereference(); }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    void SetMesh(Mesh* mesh);
    void SetBones(const std::vector<PPtr<Transform>>& bones);
    const std::vector<PPtr<Transform>>& GetBones() const { return m_Bones; }
    void SetRootBone(Transform* root) { m_RootBone = PPtr<Transform>(root); }
    Transform* GetRootBone() const { return m_RootBone.Dereference(); }
    void SetQuality(int quality);
    int GetQuality() const { return m_Quality; }
    void SetUpdateWhenOffscreen(bool update);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    const AABB& GetLocalBounds() const { return m_AABB; }
    void SetLocalBounds(const AABB& bounds);
    bool IsSkinDirty() const { return m_SkinDirty; }
    bool IsInUpdateList() const { return m_UpdateIndex >= 0; }
    VertexBuffer* GetSkinnedVertexBuffer() const { return m_SkinnedVertexBuffer; }

    // The effective bones per vertex: m_Quality, or the quality level's.
    int GetBonesPerVertex() const;
    // The mesh was destroyed: forget it.
    void ForgetCachedMesh();
    void RefreshMesh();

    // Skin matrices (root inverse x bone world x bind pose) for count bones;
    // false when they cannot be had.
    bool CalculateSkinMatrices(Matrix4x4f* out, int count);
    // One record for this frame's deformation, or null when none is due.
    SkinMeshInfo* PrepareSkin(int flags);
    // Deforms every listed renderer (forNonCloth: those without a cloth);
    // outRenderers, when given, receives the processed ones.
    static void UpdateAllSkinnedMeshes(bool forNonCloth, std::vector<SkinnedMeshRenderer*>* outRenderers);
    // The renderers due for deformation this frame.
    static const std::vector<SkinnedMeshRenderer*>& GetUpdateList();

private:
    void UpdateListMembership();
    void LeaveUpdateList();
    void ReleaseDeformedMeshID();
    // Hands one CPU record to the device; false when it was not taken.
    bool SubmitRecord(SkinMeshInfo* info, DeformedMeshRequest& request, bool lastGPU);
    bool CheckInfluences(Mesh& mesh, int boneCount);
    bool CalculateBoneWorldMatrices(Matrix4x4f* out, int count);
    bool ComputeBoneBounds(const Matrix4x4f* space, AABB& out);

    JobFence m_SkinJobFence;
    uint32_t m_DeformedMeshID = 0;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    std::vector<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    int32_t m_BlendShapeCount = 0;
    dynamic_array<float> m_BlendShapeWeights = dynamic_array<float>(kMemRenderer);
    AABB m_AABB = AABB::zero;
    int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool m_Visible = false;
    bool m_SkinDirty = false;
    bool m_DeformFailed = false;
    VertexBuffer* m_SkinnedVertexBuffer = nullptr;
    int32_t m_SkinnedBufferMode = -1;
    int32_t m_SkinnedBufferSize = 0;
    uint32_t m_MeshChannelMask = 0;
    void* m_GPUPoseBuffer = nullptr;
    int32_t m_UpdateIndex = -1;
};

// The player's skinned-mesh step: the batch for renderers without a cloth.
void UpdateAllSkinnedMeshesStep();
void RegisterSkinnedMeshClasses();
