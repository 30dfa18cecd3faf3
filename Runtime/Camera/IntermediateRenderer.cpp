/*
 * Builds renderers that live for one frame in pool blocks and keeps the queues that own them. Each
 * Create takes a block from its variant's pool, constructs and initializes the renderer in it and
 * adds it to a queue. Clearing a queue destroys its renderers and gives the blocks back, so a
 * pointer from Create is good only until then. Queues and pools are made on first use, and the
 * queues must go before the pools.
 */
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"

#include "Runtime/Camera/OneFrameQueueFor.h"

#include <cmath>
#include <map>
#include <new>

#include "Runtime/FilesThreadsJobs/Utilities/MemoryPool.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/Player/PlayerLoopSteps.h"

namespace
{
MemoryPool* s_MeshPool = nullptr;
MemoryPool* s_CanvasPool = nullptr;
MemoryPool* s_SpritePool = nullptr;

OneFrameRendererList* s_SceneQueue = nullptr;
std::map<int, OneFrameRendererList>* s_CameraQueues = nullptr;

// Scale kind of a placing matrix: 1 uniform scale, 2 non-uniform, 4 mirrored.
int TransformTypeOf(const Matrix4x4f& m, float tolerance)
{
    // Length of a matrix column, which is the scale along that axis.
    auto length = [&](int column)
    {
        const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
        return std::sqrt(x * x + y * y + z * z);
    };
    const float sx = length(0), sy = length(1), sz = length(2);
    // Scale (2,2,2) gives 1, (1,1,2) gives 2 and a plain rotation 0. The uniform bit is tested
    // only when the non-uniform one is not set, so the two never appear together.
    int type = 0;
    if (std::fabs(sx - sy) > tolerance || std::fabs(sx - sz) > tolerance)
        type |= 2;
    else if (std::fabs(sx - 1.0f) > tolerance)
        type |= 1;
    // Column lengths lose the sign of the scale, so mirroring is read from the determinant: scale
    // (-1,1,1) has lengths of 1 but determinant -1 and gives 4. Two mirrored axes cancel out, as
    // (-1,-1,1) is a rotation.
    const float determinant = m.Get(0, 0) * (m.Get(1, 1) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 1)) -
                              m.Get(0, 1) * (m.Get(1, 0) * m.Get(2, 2) - m.Get(1, 2) * m.Get(2, 0)) +
                              m.Get(0, 2) * (m.Get(1, 0) * m.Get(2, 1) - m.Get(1, 1) * m.Get(2, 0));
    if (determinant < 0.0f)
        type |= 4;
    return type;
}

// Takes the pointer by reference so that the static itself is filled. Name and size count only on
// the call that makes the pool.
MemoryPool* EnsurePool(MemoryPool*& pool, const char* name, size_t size)
{
    if (pool == nullptr)
        pool = new MemoryPool(true, name, size, 16 * 1024, kMemPoolAlloc, 16);
    return pool;
}

} // namespace

IntermediateRenderer::~IntermediateRenderer() = default;

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, int materialInstanceID,
                                      int layer, int castShadows, bool receiveShadows)
{
    m_Material = materialInstanceID;
    // A negative layer would pass the test in GetLayerMask and make its shift undefined.
    m_Layer = layer >= 0 && layer < 32 ? layer : 0;
    m_CastShadows = uint8_t(castShadows);
    m_ReceiveShadows = receiveShadows;
    m_WorldMatrix = matrix;
    m_TransformType = TransformTypeOf(matrix, 1e-5f);
    m_LocalAABB = localBounds;
    TransformAABB(localBounds, matrix, m_WorldAABB);
    m_VisibleInScene = true;
    // Matrix and world bounds were both computed just above, so nothing is left to refresh.
    m_TransformDirty = 0;
    m_BoundsDirty = 0;
}

void IntermediateRenderer::Destroy()
{
    // Read before the destructor ends the object's life. Release is virtual and has to run while
    // the variant is still whole; the block goes back last, and the caller's pointer is dead
    // afterwards.
    MemoryPool* pool = m_Pool;
    Release();
    this->~IntermediateRenderer();
    if (pool != nullptr)
        pool->Deallocate(this);
}

// Layer and world bounds are copied at this moment, so later changes to the renderer do not reach
// the queue. Both arrays grow together: index i means the same renderer in each.
void OneFrameRendererList::Add(IntermediateRenderer* renderer)
{
    SceneEntry node;
    node.renderer = renderer;
    node.layer = renderer->GetLayer();
    node.staticOcclusionIndex = -1;
    m_Nodes.push_back(node);
    m_Bounds.push_back(renderer->m_WorldAABB);
}

void OneFrameRendererList::Clear(size_t first)
{
    // With five nodes, Clear(3) destroys nodes 3 and 4 and keeps the first three; a first at or
    // past the end does nothing. The cast holds because Add accepts nothing but intermediate
    // renderers.
    for (size_t i = first; i < m_Nodes.size(); ++i)
        static_cast<IntermediateRenderer*>(m_Nodes[i].renderer)->Destroy();
    if (first < m_Nodes.size())
    {
        m_Nodes.resize(first);
        m_Bounds.resize(first);
    }
}

OneFrameRendererList& GetSceneOneFrameRenderers()
{
    if (s_SceneQueue == nullptr)
        s_SceneQueue = new OneFrameRendererList();
    return *s_SceneQueue;
}

OneFrameRendererList& GetCameraOneFrameRenderers(int cameraInstanceID)
{
    if (s_CameraQueues == nullptr)
        s_CameraQueues = new std::map<int, OneFrameRendererList>();
    // An unknown ID gets a new empty queue. Map entries do not move, so the reference stays good
    // until that camera is forgotten or the queues are cleaned up.
    return (*s_CameraQueues)[cameraInstanceID];
}

void ForgetCameraOneFrameRenderers(int cameraInstanceID)
{
    // Erasing the entry runs the list's destructor, which destroys the renderers still queued.
    if (s_CameraQueues != nullptr)
        s_CameraQueues->erase(cameraInstanceID);
}

void ClearAllOneFrameRenderers()
{
    if (s_SceneQueue != nullptr)
        s_SceneQueue->Clear(0);
    // The entries stay in the map with their lists emptied, so a camera's list can reuse its
    // storage next frame.
    if (s_CameraQueues != nullptr)
        for (auto& entry : *s_CameraQueues)
            entry.second.Clear(0);
}

void FillIntermediateRendererPlayerSteps()
{
    GetPlayerSteps().Fill(PlayerStep::kRendererSceneEndFrame, &ClearAllOneFrameRenderers, "orvex_camera");
}

void InitializeIntermediateRendererPools()
{
    EnsurePool(s_MeshPool, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer));
    EnsurePool(s_CanvasPool, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer));
    EnsurePool(s_SpritePool, "SpriteIntermediateRenderer", sizeof(SpriteIntermediateRenderer));
}

void CleanupIntermediateRendererPools()
{
    // The queues hold blocks of the pools: empty them first.
    delete s_SceneQueue;
    s_SceneQueue = nullptr;
    delete s_CameraQueues;
    s_CameraQueues = nullptr;
    // Goes through the addresses so that the statics become null and a later EnsurePool makes new
    // pools.
    for (MemoryPool** pool : {&s_MeshPool, &s_CanvasPool, &s_SpritePool})
    {
        delete *pool;
        *pool = nullptr;
    }
}

// ---- Canvas batches ---------------------------------------------------------

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    VertexBuffer* vertexSource, const VertexStreamSource& streamLayout, IndexBuffer* indexSource,
    VertexDeclaration* vertexDeclaration, const Matrix4x4f& matrix, int sortingValue, const AABB& localBounds,
    int materialInstanceID, int layer, int castShadows, bool receiveShadows, Camera* camera)
{
    void* block = EnsurePool(s_CanvasPool, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer))
                      ->Allocate();
    if (block == nullptr)
        return nullptr;
    // The renderer keeps its pool, which Destroy needs to return the block.
    auto* renderer = new (block) CanvasBatchIntermediateRenderer(s_CanvasPool);
    renderer->m_SortingValue = int16_t(sortingValue);
    // Only the stride is taken from the layout; the buffer is the one passed separately.
    renderer->m_StreamLayout = VertexStreamSource{vertexSource, streamLayout.stride};
    renderer->m_IndexSource = indexSource;
    renderer->m_VertexDeclaration = vertexDeclaration;
    // Has to come before the queueing below, because Add copies the layer and the world bounds.
    renderer->Initialize(matrix, localBounds, materialInstanceID, layer, castShadows, receiveShadows);
    OneFrameQueueFor(camera).Add(renderer);
    return renderer;
}

// The property block is kept as a pointer, so it must live until the batch has been rendered.
void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range,
                                                  const ShaderPropertyBlock* programState)
{
    m_SubBatches.push_back(SubBatch{range, programState});
}

// The subset index is ignored: each call draws every sub-batch, in the order added. A batch
// without a property block draws with whatever an earlier batch applied.
void CanvasBatchIntermediateRenderer::Render(int, const VertexChannelBindings& channels)
{
    const ShaderInputMap inputs = channels.ToInputMap();
    GfxDevice& device = GetGfxDevice();
    for (const SubBatch& batch : m_SubBatches)
    {
        if (batch.programState != nullptr)
            device.SetShaderProperties(batch.programState);
        device.DrawBuffers(m_IndexSource, &m_StreamLayout, 1, &batch.range, 1, m_VertexDeclaration, inputs);
    }
}

void CanvasBatchIntermediateRenderer::Release()
{
    // Swapping with an empty vector frees the storage, where clear() would keep the capacity.
    std::vector<SubBatch>().swap(m_SubBatches);
}

// ---- Mesh and sprite variants -----------------------------------------------

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                           int materialInstanceID, int layer, int castShadows,
                                                           bool receiveShadows, Camera* camera)
{
    void* block = EnsurePool(s_MeshPool, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer))->Allocate();
    if (block == nullptr)
        return nullptr;
    auto* renderer = new (block) MeshIntermediateRenderer(s_MeshPool);
    renderer->Initialize(matrix, localBounds, materialInstanceID, layer, castShadows, receiveShadows);
    OneFrameQueueFor(camera).Add(renderer);
    return renderer;
}

SpriteIntermediateRenderer* SpriteIntermediateRenderer::Create(const Matrix4x4f& matrix, const AABB& localBounds,
                                                               int materialInstanceID, int layer, int castShadows,
                                                               bool receiveShadows, Camera* camera)
{
    void* block =
        EnsurePool(s_SpritePool, "SpriteIntermediateRenderer", sizeof(SpriteIntermediateRenderer))->Allocate();
    if (block == nullptr)
        return nullptr;
    auto* renderer = new (block) SpriteIntermediateRenderer(s_SpritePool);
    renderer->Initialize(matrix, localBounds, materialInstanceID, layer, castShadows, receiveShadows);
    OneFrameQueueFor(camera).Add(renderer);
    return renderer;
}
