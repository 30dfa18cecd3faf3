#pragma once
// A static mesh on a game object: the filter names the mesh, the renderer
// draws one submesh per material slot.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderer.h"

constexpr int kClassIDMeshRenderer = 23;
constexpr int kClassIDMeshFilter = 33;

class MeshFilter : public Component
{
    ORVEX_OBJECT_CLASS(MeshFilter, Component, kClassIDMeshFilter)
public:
    static void InitializeClass();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Pushes the mesh to the game object's mesh renderer when it differs.
    void AssignMeshToRenderer();
    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // The filter's own copy of its mesh, made on first use.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);

private:
    PPtr<Mesh> m_Mesh;
};

class MeshRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(MeshRenderer, Renderer, kClassIDMeshRenderer)
public:
    MeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~MeshRenderer() override;

    static void InitializeClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void UpdateLocalAABB() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool SupportsDynamicBatching() const override { return true; }
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // Static-batch runs and small meshes merge into few draws (MeshBatching.cpp).
    void DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings& channels,
                            bool allowDynamicBatching) override;
    int GetStaticBatchMeshID() const override;
    uint32_t GetMeshRuntimeID() const override;

    void SetSharedMesh(PPtr<Mesh> mesh);
    PPtr<Mesh> GetSharedMesh() const { return m_MeshReference; }
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetStaticBatchMesh() const { return IsStaticBatched() ? m_CachedMesh : nullptr; }
    Mesh* GetAdditionalVertexStreams() const { return m_AdditionalVertexStreams.Dereference(); }
    void SetAdditionalVertexStreams(Mesh* mesh) { m_AdditionalVertexStreams = PPtr<Mesh>(mesh); }

    void UpdateCachedMesh();
    // The mesh was destroyed: draw nothing until another is set.
    void ForgetCachedMesh();

private:
    void LeaveMeshUsers();

    Mesh* m_CachedMesh = nullptr;
    PPtr<Mesh> m_MeshReference;
    PPtr<Mesh> m_AdditionalVertexStreams;
};
