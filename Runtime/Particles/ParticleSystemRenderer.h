#pragma once
// Draws the particles of the system on its game object, and of every
// descendant system without a renderer of its own: quads built on the CPU
// into the device's dynamic vertex buffer, or copies of up to four meshes.
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Particles/ParticleQuadBuilder.h"

#include <vector>

class GameObject;
class Mesh;
class ParticleSystem;
struct MeshParticleSource;

constexpr int kClassIDParticleSystemRenderer = 199;

class ParticleSystemRenderer : public Renderer
{
    ORVEX_OBJECT_CLASS(ParticleSystemRenderer, Renderer, kClassIDParticleSystemRenderer)
public:
    static constexpr int kMeshSlots = 4;

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleSystemRenderer() override;

    static void InitializeClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    void UpdateLocalAABB() override;
    void RefreshSceneRegistration() override;

    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    bool SupportsDynamicBatching() const override { return m_RenderMode != kParticleMesh; }
    float GetSortingFudge() const override { return m_SortingFudge; }
    void DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings& channels,
                            bool allowDynamicBatching) override;

    // The system's latest particle bounds (local space).
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetLocalBounds() const { return m_LocalBounds; }

    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    int GetSortMode() const { return m_SortMode; }
    void SetSortMode(int mode) { m_SortMode = mode; }
    ParticleQuadSettings GetQuadSettings() const;
    void SetQuadSettings(const ParticleQuadSettings& settings);
    void SetMesh(int slot, PPtr<Mesh> mesh) { m_Meshes[slot] = mesh; }
    // The usable meshes packed to the front; null where none.
    Mesh* GetCachedMesh(int index) const { return m_CachedMeshes[index]; }
    const std::vector<std::uint16_t>& GetCachedTriangles(int index) const { return m_CachedTriangles[index]; }
    void RebuildMeshCache();
    // Forgets a mesh that is going away.
    void ForgetMesh(Mesh* mesh);
    // The next mesh draw rebuilds the cache first.
    void MarkMeshCacheStale() { m_MeshCacheStale = true; }
    // The cached meshes a mesh draw uses, up to the first unusable one.
    int GetMeshesInUse(MeshParticleSource* sources, std::uint32_t passChannels);

    // Particles this renderer draws: its system's and those of descendant
    // systems without a renderer (0 without a system).
    int CountParticlesToDraw() const;
    // The quad vertices for camera into out (4 per counted particle), as the
    // draw builds them; returns the particles written.
    int BuildQuadVertices(const ParticleCameraValues& camera, std::vector<ParticleQuadVertex>& out);

    // Quads built for cameras since the frame began, and in the whole of
    // the frame before (the sample's per-second line). The frame's start
    // (hook slot 20) moves the one into the other.
    static int GetQuadsBuiltThisFrame();
    static int GetQuadsBuiltLastFrame();
    static void ResetQuadsBuiltThisFrame();

private:
    ParticleSystem* GetSystem() const;
    void DrawMeshParticles(const VertexChannelBindings& channels);
    void DrawQuadRun(ParticleSystemRenderer* const* renderers, int count, int total,
                     const VertexChannelBindings& channels);

    std::int32_t m_RenderMode = kParticleBillboard;
    float m_MaxParticleSize = 0.5f;
    float m_CameraVelocityScale = 0.0f;
    float m_VelocityScale = 0.0f;
    float m_LengthScale = 2.0f;
    float m_SortingFudge = 0.0f;
    float m_NormalDirection = 1.0f;
    std::int32_t m_SortMode = 0;
    PPtr<Mesh> m_Meshes[kMeshSlots];
    Mesh* m_CachedMeshes[kMeshSlots] = {};
    std::vector<std::uint16_t> m_CachedTriangles[kMeshSlots];
    AABB m_LocalBounds = AABB::zero;
    bool m_MeshCacheStale = false;
};

// The render mode of the game object's particle renderer (0 without one).
int GetParticleRenderMode(const GameObject& gameObject);
// Whether the game object's particle renderer is in the render scene.
bool IsParticleRendererInScene(const GameObject& gameObject);
// Copies a triangle list, or a strip as a list, dropping triangles that
// name vertices past vertexCount; other topologies give nothing.
void CopyParticleMeshTriangles(const std::uint16_t* indices, size_t count, int topology, std::uint32_t vertexCount,
                               std::vector<std::uint16_t>& out);
void RegisterParticleRendererClass();
