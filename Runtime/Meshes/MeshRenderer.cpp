/*
 * Hands the mesh chosen on a filter to the renderer of the same game object, and draws it from
 * there one submesh at a time. A filter passes its reference on when it wakes, when a component is
 * added and when its mesh is set; the renderer resolves it to a cached pointer and joins that
 * mesh's users. Messages from the mesh then mark the renderer's transform dirty or make it forget
 * the pointer. The cached pointer and the user list must change together: the renderer leaves the
 * old mesh's list before the pointer is replaced.
 */
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/MeshBatching.h"

#include <limits>

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

namespace
{
// Covers a renderer added after the filter, which would otherwise have no mesh until the filter
// woke or was set again.
void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

// Handles both content and bounds changes; marking the transform dirty is the whole reaction to
// either.
void OnMeshChanged(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->MarkTransformDirty();
}

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    static_cast<MeshRenderer*>(receiver)->ForgetCachedMesh();
}

// Null when the component has no game object or the object has no mesh renderer, so callers have
// to test the result.
MeshRenderer* FindMeshRenderer(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->FindComponentExact(kClassIDMeshRenderer))
                                 : nullptr;
}
} // namespace

// ---- MeshFilter -------------------------------------------------------------

void MeshFilter::InitializeClass()
{
    // Lets data saved with the field name m_LodMesh load into m_Mesh.
    RegisterAllowedFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponent, kClassIDComponent);
}

void MeshFilter::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::AssignMeshToRenderer()
{
    MeshRenderer* renderer = FindMeshRenderer(*this);
    // Comparing instance IDs skips the work when the renderer already has this mesh, as happens
    // when an unrelated component is added.
    if (renderer != nullptr && renderer->GetSharedMesh().GetInstanceID() != m_Mesh.GetInstanceID())
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = FindMeshRenderer(*this))
        renderer->SetSharedMesh(m_Mesh);
}

// Storing the instance back in the filter makes later calls find a mesh this filter owns, so they
// do not clone again.
Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::GetInstantiatedMesh(m_Mesh.Dereference(), *this);
    if (PPtr<Mesh>(instance).GetInstanceID() != m_Mesh.GetInstanceID())
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(PPtr<Mesh>(mesh));
}

template <class TransferFunction> void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2048);
}
ORVEX_IMPLEMENT_TRANSFER(MeshFilter)

// ---- MeshRenderer -----------------------------------------------------------

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}

// Leaves the user list if cleanup has not done so. MainThreadCleanup nulls the pointer, so the
// renderer is not removed twice.
MeshRenderer::~MeshRenderer()
{
    LeaveMeshUsers();
}

void MeshRenderer::InitializeClass()
{
    InstallDynamicBatchVertexCopier();
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &OnMeshChanged, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshChanged, kMessageParamNone);
}

// Does not reset m_CachedMesh; a caller that lives on must replace the pointer next.
void MeshRenderer::LeaveMeshUsers()
{
    if (m_CachedMesh != nullptr)
        m_CachedMesh->RemoveUser(this);
}

void MeshRenderer::MainThreadCleanup()
{
    LeaveMeshUsers();
    m_CachedMesh = nullptr;
    Super::MainThreadCleanup();
}

void MeshRenderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_MeshReference = mesh;
    UpdateCachedMesh();
}

// Resolves the reference and switches user lists if the mesh is a different one. An unchanged mesh
// returns early, which also keeps the renderer from being added to the same list twice.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* resolved = m_MeshReference.Dereference();
    if (resolved == m_CachedMesh)
        return;
    // A static batch built for the old mesh no longer applies.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    LeaveMeshUsers();
    m_CachedMesh = resolved;
    MarkTransformDirty();
    if (resolved != nullptr)
        resolved->AddUser(this);
}

void MeshRenderer::ForgetCachedMesh()
{
    // The dying mesh clears its own user list.
    m_CachedMesh = nullptr;
    MarkTransformDirty();
}

// Without a static batch the box is the mesh's own. In a static batch the mesh holds other
// objects' geometry too, so the box is joined from just the submeshes this renderer's material
// slots draw.
void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
    {
        m_LocalAABB = AABB::zero;
        return;
    }
    if (!IsStaticBatched())
    {
        m_LocalAABB = m_CachedMesh->GetBounds();
        return;
    }
    const size_t subMeshCount = m_CachedMesh->GetSubMeshCount();
    auto subMeshBounds = [&](int slot) -> const AABB&
    {
        // Stored subset indices come from files: keep them inside the mesh.
        size_t index = size_t(uint32_t(GetSubsetIndex(slot)));
        // A negative index turns into a very large number through the unsigned cast, so this one
        // test catches it too and picks the last submesh.
        if (index >= subMeshCount)
            index = subMeshCount - 1;
        return m_CachedMesh->GetSubMesh(index).localAABB;
    };
    // Must come before the first use of subMeshBounds: with no submeshes its clamp would compute 0
    // - 1 and wrap around.
    if (subMeshCount == 0)
    {
        m_LocalAABB = AABB::zero;
        return;
    }
    const int count = GetMaterialCount();
    if (count == 1)
    {
        m_LocalAABB = subMeshBounds(0);
        return;
    }
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f low(kInfinity, kInfinity, kInfinity), high(-kInfinity, -kInfinity, -kInfinity);
    // Works on corners, then converts back. On one axis, boxes with centres 0 and 4 and extents of
    // 1 give low -1 and high 5, so centre 2 and extent 3.
    for (int slot = 0; slot < count; ++slot)
    {
        const AABB& box = subMeshBounds(slot);
        low =
            Vector3f(std::min(low.x, box.m_Center.x - box.m_Extent.x), std::min(low.y, box.m_Center.y - box.m_Extent.y),
                     std::min(low.z, box.m_Center.z - box.m_Extent.z));
        high = Vector3f(std::max(high.x, box.m_Center.x + box.m_Extent.x),
                        std::max(high.y, box.m_Center.y + box.m_Extent.y),
                        std::max(high.z, box.m_Center.z + box.m_Extent.z));
    }
    m_LocalAABB.m_Center = Vector3f((low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f);
    m_LocalAABB.m_Extent = Vector3f((high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f);
}

// Draws one submesh with the channels the bindings ask for. Nothing is drawn without a mesh,
// without submeshes or when the mesh cannot supply its buffers.
void MeshRenderer::Render(int subsetIndex, const VertexChannelBindings& bindings)
{
    const uint32_t channels = bindings.ChannelMask();
    if (m_CachedMesh == nullptr || m_CachedMesh->GetSubMeshCount() == 0)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderProperties(m_CustomProperties);
    MeshBuffers buffers;
    if (!m_CachedMesh->GetMeshBuffers(buffers, channels, GetAdditionalVertexStreams()))
        return;
    // An index out of range is pulled to the nearest submesh: -1 draws submesh 0, and 5 on a mesh
    // with three submeshes draws submesh 2. The subtraction relies on the test for zero submeshes
    // above.
    size_t subMesh = subsetIndex < 0 ? 0 : size_t(subsetIndex);
    if (subMesh >= m_CachedMesh->GetSubMeshCount())
        subMesh = m_CachedMesh->GetSubMeshCount() - 1;
    const DrawBuffersRange range = m_CachedMesh->GetSubMeshDrawRange(subMesh, false);
    GetGfxDevice().DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1, buffers.vertexDecl,
                               bindings.ToInputMap());
}

// Zero stands for not being in a static batch or having no mesh.
int MeshRenderer::GetStaticBatchMeshID() const
{
    return IsStaticBatched() && m_CachedMesh != nullptr ? m_CachedMesh->GetInstanceID() : 0;
}

uint32_t MeshRenderer::GetMeshRuntimeID() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetMeshID() : 0;
}

template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", 1);
}
ORVEX_IMPLEMENT_TRANSFER(MeshRenderer)
