#include "Runtime/Meshes/Renderer.h"
#include "Runtime/Meshes/RendererAnimationBinding.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstddef>

namespace
{
RendererSceneAccess* s_SceneAccess = nullptr;
// Renderers waiting for the next processing point, and those that queued
// themselves again while it ran.
RendererPendingLink s_Pending;
RendererPendingLink s_Requeued;

constexpr uint32_t kWillRenderObjectMessageBit = 16;

void MoveAllToEnd(RendererPendingLink& from, RendererPendingLink& to)
{
    while (from.IsLinked())
    {
        RendererPendingLink* first = from.next;
        first->Unlink();
        first->InsertAfter(*to.previous);
    }
}

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->MarkTransformDirty();
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->UpdateSceneNodeLayer();
}

BaseRenderer* FindBoundsRenderer(GameObject& gameObject)
{
    return FindRendererComponent(gameObject);
}
} // namespace

void SetRendererSceneAccess(RendererSceneAccess* access)
{
    s_SceneAccess = access;
}

RendererSceneAccess* GetRendererSceneAccess()
{
    return s_SceneAccess;
}

void RendererPendingLink::Unlink()
{
    previous->next = next;
    next->previous = previous;
    previous = next = this;
}

void RendererPendingLink::InsertAfter(RendererPendingLink& position)
{
    previous = &position;
    next = position.next;
    position.next->previous = this;
    position.next = this;
}

Renderer* FindRendererComponent(GameObject& gameObject)
{
    return static_cast<Renderer*>(gameObject.FindComponent(kClassIDRenderer));
}

Renderer::Renderer(uint8_t rendererType, MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), BaseRenderer(rendererType)
{
    m_PendingLink.owner = this;
    m_ReflectionProbeUsage = 1;
    m_UseLightProbes = 1;
}

Renderer::~Renderer()
{
    m_PendingLink.Unlink();
    ClearCustomProperties();
}

ShaderPropertyBlock& Renderer::GetCustomProperties()
{
    if (m_CustomProperties == nullptr)
        m_CustomProperties = new ShaderPropertyBlock();
    return *m_CustomProperties;
}

void Renderer::ClearCustomProperties()
{
    delete m_CustomProperties;
    m_CustomProperties = nullptr;
}

void Renderer::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged, kMessageParamNone);
    SetRendererFinder(&FindBoundsRenderer);
}

// After every class initialised: the animation interface is up by then.
void Renderer::PostInitializeClass()
{
    RegisterRendererAnimationBindings();
}

void Renderer::CleanupClass()
{
    UnregisterRendererAnimationBindings();
    SetRendererFinder(nullptr);
    // Renderers left linked at shutdown must not point into freed objects.
    while (s_Pending.IsLinked())
        s_Pending.next->Unlink();
    while (s_Requeued.IsLinked())
        s_Requeued.next->Unlink();
}

void Renderer::MainThreadCleanup()
{
    m_PendingLink.Unlink();
    Super::MainThreadCleanup();
}

bool Renderer::ShouldBeInScene() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_AllowedInScene && gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    SetAllowedInScene(m_AllowedInScene);
}

void Renderer::SetAllowedInScene(bool allowed)
{
    m_AllowedInScene = allowed;
    const bool should = ShouldBeInScene();
    if (should == (m_SceneHandle != -1))
        return;
    if (should)
    {
        if (!m_PendingLink.IsLinked())
            m_PendingLink.InsertAfter(s_Pending);
        return;
    }
    RemoveFromScene();
    m_PendingLink.Unlink();
    Object::InvokeEvent(this, 1);
}

void Renderer::SetPendingRegistration(bool pending)
{
    if (pending == m_PendingLink.IsLinked())
        return;
    if (pending)
        m_PendingLink.InsertAfter(s_Pending);
    else
        m_PendingLink.Unlink();
}

void Renderer::ProcessPendingSceneRegistrations(bool includeRequeued)
{
    if (includeRequeued)
        MoveAllToEnd(s_Requeued, s_Pending);
    // Entries a refresh puts back go in at the front, behind the walk.
    RendererPendingLink* entry = s_Pending.next;
    while (entry != &s_Pending)
    {
        RendererPendingLink* following = entry->next;
        entry->Unlink();
        entry->owner->RefreshSceneRegistration();
        entry = following;
    }
    MoveAllToEnd(s_Pending, s_Requeued);
}

void Renderer::RefreshSceneRegistration()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneNode();
    }
    else
        RemoveFromScene();
}

int Renderer::AddToScene()
{
    if (m_SceneHandle == -1 && s_SceneAccess != nullptr)
        m_SceneHandle = s_SceneAccess->AddRenderer(*this);
    return m_SceneHandle;
}

void Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return;
    const bool wasVisible = m_VisibleInScene;
    if (s_SceneAccess != nullptr)
        s_SceneAccess->RemoveRenderer(m_SceneHandle);
    m_SceneHandle = -1;
    if (wasVisible)
        BecameInvisible();
}

void Renderer::DetachFromScene()
{
    RemoveFromScene();
    m_PendingLink.Unlink();
}

void Renderer::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    DetachFromScene();
}

void Renderer::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    if ((int(mode) & 1) == 0)
        SetAllowedInScene(m_AllowedInScene);
    if ((int(mode) & 13) != 0)
    {
        const TagManager* tags = GetTagManager();
        m_SortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerValueFromID(unsigned(m_SortingLayerID)) : 0);
    }
    const GameObject* gameObject = GetGameObjectPtr();
    RefreshCachedLayer();
    SetPendingRegistration(gameObject != nullptr && gameObject->IsActive() && ShouldBeInScene());
    RecomputeSortingKey();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    SyncSubsetIndices();
}

void Renderer::Reset()
{
    Super::Reset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(uint32_t mask)
{
    if (m_SceneHandle != -1 && s_SceneAccess != nullptr)
        s_SceneAccess->SetNodeWillRenderObject(m_SceneHandle, (mask & kWillRenderObjectMessageBit) != 0);
}

void Renderer::BecameVisible()
{
    m_VisibleInScene = true;
    Object::InvokeEvent(this, 0);
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageToComponents(kOnBecameVisible);
}

void Renderer::BecameInvisible()
{
    m_VisibleInScene = false;
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageToComponents(kOnBecameInvisible);
    Object::InvokeEvent(this, 1);
}

int Renderer::GetLayer() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

void Renderer::UpdateTransformInfo()
{
    Transform* placing = nullptr;
    if (!m_SubsetIndices.empty())
        placing = m_StaticBatchRoot.Dereference();
    else if (GameObject* gameObject = GetGameObjectPtr())
        placing = gameObject->GetTransform();
    RefreshCachedLayer();
    if (m_TransformDirty)
    {
        // Combined meshes are stored in world space: without a root they
        // are placed by the identity.
        if (placing != nullptr)
            m_TransformType = placing->GetLocalToWorldMatrixAndType(m_WorldMatrix);
        else
        {
            m_WorldMatrix.SetIdentity();
            m_TransformType = 0;
        }
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
}

void Renderer::SetSubsetIndex(int index, int subset)
{
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(subset);
    MarkBoundsDirty();
}

void Renderer::SetLightmapScaleOffset(int index, const Vector4f& value)
{
    Vector4f& stored = index == 0 ? m_LightmapTilingOffset : m_LightmapTilingOffsetDynamic;
    if (stored.x != value.x || stored.y != value.y || stored.z != value.z || stored.w != value.w)
        stored = value;
}

void Renderer::SetLightmapIndex(int index, int value)
{
    const uint32_t unsignedValue = uint32_t(value);
    uint16_t stored = 0xFFFF;
    if (unsignedValue < 65536u)
        stored = uint16_t(unsignedValue);
    else if (unsignedValue != 0xFFFFFFFFu)
        LogError(Format("Lightmap index must be less than %d", 65535), this);
    (index == 0 ? m_LightmapIndex : m_LightmapIndexDynamic) = stored;
}

void Renderer::RecomputeSortingKey()
{
    m_SortingKey = ComputeSortingKey(m_SortingLayerValue, m_SortingOrder);
}

void Renderer::SetSortingOrder(int order)
{
    const int16_t value = int16_t(order);
    if (value == m_SortingOrder)
        return;
    m_SortingOrder = value;
    RecomputeSortingKey();
}

void Renderer::SetSortingLayerID(int uniqueID)
{
    m_SortingLayerID = uniqueID;
    const TagManager* tags = GetTagManager();
    m_SortingLayerValue = int16_t(tags != nullptr ? tags->SortingLayerValueFromID(unsigned(uniqueID)) : 0);
    RecomputeSortingKey();
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || size_t(count) == m_Materials.size())
        return;
    m_Materials.resize(size_t(count));
    SyncSubsetIndices();
    MarkBoundsDirty();
}

void Renderer::SetMaterialSlot(int index, int materialInstanceID)
{
    m_Materials[size_t(index)] = PPtr<Material>::FromInstanceID(materialInstanceID);
}

Object* Renderer::GetMaterialInstance(int index)
{
    Material* source = nullptr;
    if (index >= 0 && index < GetMaterialCount())
    {
        source = m_Materials[size_t(index)].Dereference();
        Material* instance = Material::GetInstantiatedMaterial(source, *this, false);
        if (instance == source)
            return instance;
        m_Materials[size_t(index)] = PPtr<Material>(instance);
        return instance;
    }
    if (index < 0)
        return nullptr;
    Material* instance = Material::GetInstantiatedMaterial(nullptr, *this, false);
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    m_Materials[size_t(index)] = PPtr<Material>(instance);
    return instance;
}

void Renderer::SyncSubsetIndices()
{
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t oldLength = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    for (size_t i = oldLength; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    MarkBoundsDirty();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    m_SubsetIndices.shrink_to_fit();
    MarkBoundsDirty();
}

void Renderer::SetStaticBatchRoot(Transform* root)
{
    m_StaticBatchRoot = PPtr<Transform>(root);
    MarkTransformDirty();
}

Transform* Renderer::GetStaticBatchRoot() const
{
    return m_StaticBatchRoot.Dereference();
}

void Renderer::MarkTransformDirty()
{
    m_TransformDirty = 1;
    MarkBoundsDirty();
}

void Renderer::MarkBoundsDirty()
{
    m_BoundsDirty = 1;
    if (m_SceneHandle != -1 && s_SceneAccess != nullptr)
        s_SceneAccess->MarkNodeBoundsDirty(m_SceneHandle);
}

void Renderer::UpdateSceneNodeLayer()
{
    if (m_SceneHandle != -1 && s_SceneAccess != nullptr)
        s_SceneAccess->SetNodeLayer(m_SceneHandle, RefreshCachedLayer());
    else
        RefreshCachedLayer();
}

void Renderer::UpdateSceneNode()
{
    if (m_SceneHandle == -1 || s_SceneAccess == nullptr)
        return;
    AABB bounds;
    GetWorldAABB(bounds);
    const GameObject* gameObject = GetGameObjectPtr();
    const bool receiver =
        gameObject != nullptr && (gameObject->GetSupportedMessages() & kWillRenderObjectMessageBit) != 0;
    s_SceneAccess->UpdateNode(m_SceneHandle, bounds, RefreshCachedLayer(), receiver);
    UpdateSceneNodeLOD();
}

void Renderer::UpdateSceneNodeLOD()
{
    if (m_SceneHandle == -1 || s_SceneAccess == nullptr)
        return;
    // The node's level index is the finest level listing the renderer.
    int lodIndex = 0;
    while (m_LODMask != 0 && lodIndex < 31 && (m_LODMask & (1u << lodIndex)) == 0)
        ++lodIndex;
    s_SceneAccess->SetNodeLOD(m_SceneHandle, m_LODGroupIndex, lodIndex, m_LODMask);
}

void Renderer::SetLODGroupMembership(int groupIndex, uint32_t levelMask)
{
    // A group index the scene node cannot hold means no group.
    const bool valid = groupIndex > 0 && groupIndex <= 0xFFFF && levelMask != 0;
    m_LODGroupIndex = valid ? uint16_t(groupIndex) : 0;
    m_LODMask = valid ? levelMask : 0;
    UpdateSceneNodeLOD();
}

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 1);
    transfer.Align();
    transfer.Transfer(m_CastShadows, "m_CastShadows", 0);
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows", 0);
    transfer.Align();
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", 0x800001);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", 0x800001);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", 0x800001);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", 0x800001);
    transfer.Transfer(m_Materials, "m_Materials", 0);
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", 1);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", 1);
    // Stored as a bool; anything but 1 reads back as 0.
    bool useLightProbes = m_UseLightProbes == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes", 0);
    if (transfer.IsReading() || TransferFunction::IsRemapPPtrTransfer())
        m_UseLightProbes = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage", 0);
    PPtr<Transform> probeAnchor = PPtr<Transform>::FromInstanceID(m_ProbeAnchorInstanceID);
    transfer.Transfer(probeAnchor, "m_ProbeAnchor", 0);
    m_ProbeAnchorInstanceID = probeAnchor.GetInstanceID();
    transfer.Align();
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", 1);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", 1);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Renderer)
