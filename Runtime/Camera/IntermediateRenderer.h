#pragma once
// Geometry drawn for one frame without a component (canvas batches, meshes
// and sprites queued by code): a renderer with its own matrix, bounds,
// material and layer, queued on one camera or on the renderer scene, and
// gone when its queue is cleared.
#include <cstdint>
#include <vector>

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/RenderLoops/SceneCulling.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

class Camera;
class MemoryPool;

class IntermediateRenderer : public BaseRenderer
{
public:
    ~IntermediateRenderer() override;

    // Layers outside 0..31 become 0.
    void Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID, int layer,
                    int castShadows, bool receiveShadows);

    void Render(int, const VertexChannelBindings&) override {}
    void RendererBecameVisible() override { m_VisibleInScene = true; }
    void RendererBecameInvisible() override { m_VisibleInScene = false; }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterial(int) const override { return m_Material; }
    int GetSubsetIndex(int index) const override { return index; }
    // The matrix is fixed for the renderer's one frame.
    void UpdateTransformInfo() override {}

    virtual uint32_t GetLayerMask() const { return m_Layer < 32 ? 1u << m_Layer : 0u; }
    virtual int GetZeroQuery() const { return 0; }
    // Frees what the variant holds before its block goes back to its pool.
    virtual void Release() = 0;
    virtual void FirstHook() {}
    virtual void SecondHook() {}

    // Returns the renderer's block to its variant's pool.
    void Destroy();

    IntermediateRenderer* m_Self = this;
    ShaderPropertyBlock m_Properties;

protected:
    explicit IntermediateRenderer(MemoryPool* pool) : BaseRenderer(kRendererIntermediate), m_Pool(pool) {}

private:
    MemoryPool* m_Pool;
    int m_Material = 0;
    int m_Layer = 0;
};

// A queue of one-frame renderers: nodes laid out like the renderer scene's,
// with world bounds beside them.
class OneFrameRendererList
{
public:
    ~OneFrameRendererList() { Clear(0); }

    void Add(IntermediateRenderer* renderer);
    // Destroys every renderer from index first on and shrinks to first.
    void Clear(size_t first);

    const SceneEntry* GetNodes() const { return m_Nodes.data(); }
    const AABB* GetBounds() const { return m_Bounds.data(); }
    size_t GetCount() const { return m_Nodes.size(); }

private:
    std::vector<SceneEntry> m_Nodes;
    std::vector<AABB> m_Bounds;
};

// The queues: the renderer scene's (every camera sees it) and one per
// camera, found by the camera's instance ID.
OneFrameRendererList& GetSceneOneFrameRenderers();
OneFrameRendererList& GetCameraOneFrameRenderers(int cameraInstanceID);
// Frees a destroyed camera's queue with its renderers.
void ForgetCameraOneFrameRenderers(int cameraInstanceID);
// End of frame and clean-up: every queue emptied. Cameras render their
// queue at most once a frame, and a camera that did not render this frame
// drops its queue here too.
void ClearAllOneFrameRenderers();

class CanvasBatchIntermediateRenderer : public IntermediateRenderer
{
public:
    struct SubBatch
    {
        DrawBuffersRange range;
        // Applied to the active programs before the draw; null keeps them.
        const ShaderPropertyBlock* programState;
    };

    // Queued on the camera, or on the renderer scene without one.
    static CanvasBatchIntermediateRenderer* Create(VertexBuffer* vertexSource, const VertexStreamSource& streamLayout,
                                                   IndexBuffer* indexSource, VertexDeclaration* vertexDeclaration,
                                                   const Matrix4x4f& matrix, int sortingValue, const AABB& localBounds,
                                                   int materialInstanceID, int layer, int castShadows,
                                                   bool receiveShadows, Camera* camera);

    void AddSubBatch(const DrawBuffersRange& range, const ShaderPropertyBlock* programState);
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    int GetSecondIntegerQuery() const override { return m_SortingValue; }
    void Release() override;
    const std::vector<SubBatch>& GetSubBatches() const { return m_SubBatches; }

private:
    explicit CanvasBatchIntermediateRenderer(MemoryPool* pool) : IntermediateRenderer(pool) {}

    int16_t m_SortingValue = 0;
    IndexBuffer* m_IndexSource = nullptr;
    VertexStreamSource m_StreamLayout = {};
    VertexDeclaration* m_VertexDeclaration = nullptr;
    std::vector<SubBatch> m_SubBatches;
};

class MeshIntermediateRenderer : public IntermediateRenderer
{
public:
    // Which code queues meshes is settled with immediate drawing; the pool
    // and the queueing are here.
    static MeshIntermediateRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID,
                                            int layer, int castShadows, bool receiveShadows, Camera* camera);
    void Release() override {}

private:
    explicit MeshIntermediateRenderer(MemoryPool* pool) : IntermediateRenderer(pool) {}
};

class SpriteIntermediateRenderer : public IntermediateRenderer
{
public:
    static SpriteIntermediateRenderer* Create(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID,
                                              int layer, int castShadows, bool receiveShadows, Camera* camera);
    void Release() override {}

private:
    explicit SpriteIntermediateRenderer(MemoryPool* pool) : IntermediateRenderer(pool) {}
};

// The three pools, made at runtime start and freed at clean-up.
void InitializeIntermediateRendererPools();
void CleanupIntermediateRendererPools();
