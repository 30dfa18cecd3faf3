#pragma once
// What culling and the render loops ask of anything that draws: bounds,
// layer, materials and the draw itself. Renderer components and the
// one-frame renderers both implement it.
#include <cstdint>

#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

class ShaderPropertyBlock;
struct VertexChannelBindings;
class BaseRenderer;

// One instance queued for a batched draw.
struct BatchInstance
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer;
    int subsetIndex;
    int transformType;
};

// Renderer type codes.
enum RendererType : uint8_t
{
    kRendererMesh = 1,
    kRendererSkinnedMesh = 2,
    kRendererSprite = 4,
    kRendererParticleSystem = 8,
    kRendererIntermediate = 10,
};

class BaseRenderer
{
public:
    virtual ~BaseRenderer() = default;

    // Draws one subset after the pass of material subsetIndex is set up;
    // channels are the vertex inputs the applied pass reads.
    virtual void Render(int subsetIndex, const VertexChannelBindings& channels) = 0;
    virtual bool SupportsDynamicBatching() const { return false; }
    // Draws queued instances of this renderer's kind, all with one pass; only
    // renderers that support dynamic batching are handed any.
    virtual void DynamicBatchRender(const BatchInstance* instances, int count, const VertexChannelBindings& channels,
                                    bool allowDynamicBatching)
    {
        (void)instances;
        (void)count;
        (void)channels;
        (void)allowDynamicBatching;
    }
    virtual void RendererBecameVisible() { m_VisibleInScene = true; }
    virtual void RendererBecameInvisible() { m_VisibleInScene = false; }
    virtual int GetLayer() const = 0;
    virtual int GetIntegerQuery() const { return 0; }
    virtual int GetMaterialCount() const = 0;
    // Instance ID of the material of slot index (0 for none).
    virtual int GetMaterial(int index) const = 0;
    virtual int GetSubsetIndex(int index) const { return index; }
    virtual int GetStaticBatchMeshID() const { return 0; }
    virtual uint32_t GetMeshRuntimeID() const { return 0; }
    virtual int GetSecondIntegerQuery() const { return 0; }
    // Subtracted from the distance the render loops sort by; only particle
    // renderers have one.
    virtual float GetSortingFudge() const { return 0.0f; }
    // Recomputes m_WorldMatrix and m_WorldAABB from the placement and
    // m_LocalAABB; GetWorldAABB clears the dirty marks after it.
    virtual void UpdateTransformInfo() = 0;

    // Refreshes the cache when either mark is set. Inline: the scene's
    // dirty-bounds update calls it for every moved renderer.
    void RefreshTransformInfo()
    {
        if (m_TransformDirty || m_BoundsDirty)
        {
            UpdateTransformInfo();
            m_TransformDirty = 0;
            m_BoundsDirty = 0;
        }
    }

    // Refreshes the cache, then copies the world bounds.
    void GetWorldAABB(AABB& out)
    {
        RefreshTransformInfo();
        out = m_WorldAABB;
    }

    uint8_t GetRendererType() const { return m_RendererType; }
    ShaderPropertyBlock* GetCustomPropertiesIfAny() const { return m_CustomProperties; }

    Vector4f m_LightmapTilingOffset{1.0f, 1.0f, 0.0f, 0.0f};
    Vector4f m_LightmapTilingOffsetDynamic{1.0f, 1.0f, 0.0f, 0.0f};
    uint16_t m_LightmapIndex = 0xFFFF;
    uint16_t m_LightmapIndexDynamic = 0xFFFF;
    uint8_t m_RendererType = 0;
    uint8_t m_CastShadows = 1;
    bool m_ReceiveShadows = true;
    bool m_VisibleInScene = false;
    // At a 16-byte offset: the transform writes it and the scene copies it
    // in whole columns, none across a cache line.
    Matrix4x4f m_WorldMatrix;
    int32_t m_ReflectionProbeUsage = 0;
    AABB m_LocalAABB = AABB::zero;
    int32_t m_TransformType = 0;
    // Owned by the derived class, which knows the block's type: made on
    // first request, freed by its destructor.
    ShaderPropertyBlock* m_CustomProperties = nullptr;
    uint32_t m_SortingKey = 0x80008000u;
    int32_t m_UseLightProbes = 0;
    // Not stored: the light-probe cell the last lookup ended in (usage 1),
    // or the one probe used (usage 2).
    int32_t m_LightProbeHint = -1;
    int32_t m_ProbeAnchorInstanceID = 0;
    // Last, next to the renderer component's scene handle: registering a
    // renderer reads the dirty marks, the cached layer and the world bounds
    // and writes the handle, one cache line for most renderers, not three.
    uint8_t m_TransformDirty = 1;
    uint8_t m_BoundsDirty = 1;
    // The game object's layer as last read, so registering a renderer does
    // not load its game object; refreshed by the renderer wherever the
    // layer can have changed.
    uint8_t m_CachedLayer = 0;
    AABB m_WorldAABB = AABB::zero;

protected:
    explicit BaseRenderer(uint8_t rendererType = 0) : m_RendererType(rendererType) { m_WorldMatrix.SetIdentity(); }
};
