/*
 * Keeps the list of canvases and, for each canvas, the set of renderers waiting to be synced, and
 * runs the canvas part of the player's frame. The player steps call the free functions at the end,
 * which forward to the one manager and do nothing without it. WillRenderCanvases brings the
 * canvases up to date; after that overlay canvases are drawn straight through the device, while
 * camera and world canvases are handed over as intermediate renderers. Both routes walk a canvas's
 * batches in order, descend into nested canvases where a batch marks one, and call
 * ForgetCanvasWriter before they read the batch data.
 */
#include "Runtime/Canvas/CanvasManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"

#include <algorithm>

namespace
{
CanvasManager* g_Manager = nullptr;
constexpr const char* kLibrary = "orvex_canvas";

// The value stays in the shared shader properties until the next call replaces it, so the overlay
// path and the cull paths each set their own before they start. Without a pass context nothing is
// set.
void SetGUIZTestMode(float mode)
{
    static const FastPropertyName name("orvex_GUIZTestMode");
    if (ShaderPassContext* context = GetShaderPassContext())
        context->properties.SetFloat(name, mode);
}

bool IsEnabledAndActive(const Behaviour& behaviour)
{
    return behaviour.GetEnabled() && behaviour.GetGameObjectPtr() != nullptr && behaviour.GetGameObject().IsActive();
}

void CullForCamera(Camera* camera)
{
    if (g_Manager != nullptr)
        g_Manager->CullCanvasesForCamera(camera);
}

// Device resources are gone: every canvas drops its buffers and rebuilds.
void DropCanvasDeviceResources(GfxDevice&)
{
    // Searches for Canvas objects instead of walking the manager's list, so a canvas that is not
    // registered there loses its stale buffers too.
    dynamic_array<Object*, alignof(Object*)> canvases;
    Object::FindObjectsOfType(kClassIDCanvas, canvases, false);
    for (Object* object : canvases)
    {
        auto* canvas = static_cast<Canvas*>(object);
        canvas->DestroyBatchData();
        canvas->MarkHierarchyDirty();
        canvas->MarkBatchesDirty();
    }
}
} // namespace

bool HasCanvasManager()
{
    return g_Manager != nullptr;
}

// Creates the manager on first use; callers that must not bring one into being ask
// HasCanvasManager first.
CanvasManager& GetCanvasManager()
{
    if (g_Manager == nullptr)
        g_Manager = new CanvasManager();
    return *g_Manager;
}

void CanvasManager::AddCanvas(Canvas* canvas)
{
    if (std::find(m_CanvasList.begin(), m_CanvasList.end(), canvas) != m_CanvasList.end())
        return;
    if (canvas->GetRenderMode() != kCanvasOverlayMode)
    {
        m_CanvasList.push_back(canvas);
        return;
    }
    const int order = canvas->GetSortingOrder();
    // Inserts before the first canvas with a greater order, so equal orders keep their order of
    // arrival: adding 3 to overlay canvases 1, 3, 5 puts it between the old 3 and the 5.
    auto at = std::find_if(m_CanvasList.begin(), m_CanvasList.end(),
                           [order](Canvas* c) { return c->GetSortingOrder() > order; });
    m_CanvasList.insert(at, canvas);
}

void CanvasManager::RemoveCanvas(Canvas* canvas)
{
    m_CanvasList.erase(std::remove(m_CanvasList.begin(), m_CanvasList.end(), canvas), m_CanvasList.end());
    // The map is keyed by address, so an entry left behind could be picked up by a later canvas
    // allocated at the same place.
    m_DirtyRenderers.erase(canvas);
}

// Sorts each render mode within the slots it already holds, so modes do not trade places. Overlay
// 5, world, overlay 1 becomes overlay 1, world, overlay 5. World canvases are collected but not
// sorted and go back where they were.
void CanvasManager::SortCanvasList()
{
    for (int mode : {kCanvasOverlayMode, kCanvasCameraMode, kCanvasWorldMode})
    {
        std::vector<size_t> positions;
        std::vector<Canvas*> members;
        for (size_t i = 0; i < m_CanvasList.size(); ++i)
            if (m_CanvasList[i]->GetRenderMode() == mode)
            {
                positions.push_back(i);
                members.push_back(m_CanvasList[i]);
            }
        if (mode == kCanvasCameraMode)
            std::stable_sort(members.begin(), members.end(), [](Canvas* a, Canvas* b) {
                // Descending by the root's plane distance, so the farther canvas comes first; the
                // stable sort leaves equal distances as they were.
                return a->GetRootCanvas()->m_PlaneDistance > b->GetRootCanvas()->m_PlaneDistance;
            });
        else if (mode == kCanvasOverlayMode)
            std::stable_sort(members.begin(), members.end(),
                             [](Canvas* a, Canvas* b) { return a->GetSortingOrder() < b->GetSortingOrder(); });
        for (size_t i = 0; i < positions.size(); ++i)
            m_CanvasList[positions[i]] = members[i];
    }
}

void CanvasManager::MarkAllHierarchyDirty()
{
    for (Canvas* canvas : m_CanvasList)
        canvas->MarkHierarchyDirty();
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    // A renderer without a canvas is not queued, and the set absorbs repeated calls for the same
    // one.
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
        it->second.erase(renderer);
}

void CanvasManager::SyncDirtyRenderers(Canvas* canvas)
{
    auto it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    std::set<CanvasRenderer*> renderers;
    // Emptying the stored set first means that a renderer queued while the loop runs lands in the
    // map, not in the set being walked. The last loop adds back those still dirty, but only if
    // they still belong to this canvas.
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncToInstructions();
    // Renderers that stay dirty (inactive ones) are asked again next frame.
    for (CanvasRenderer* renderer : renderers)
        if (renderer->GetDirtyFlags() != 0 && renderer->GetCanvas() == canvas)
            m_DirtyRenderers[canvas].insert(renderer);
}

// A canvas that is not in the list yields the list's size, not -1: with three canvases the answer
// is 3.
int CanvasManager::IndexOf(const Canvas* canvas) const
{
    auto it = std::find(m_CanvasList.begin(), m_CanvasList.end(), canvas);
    return int(it - m_CanvasList.begin());
}

// Only forgets the pointers; the canvases themselves are not deleted.
void CanvasManager::Clear()
{
    m_CanvasList.clear();
    m_DirtyRenderers.clear();
}

void CanvasManager::WillRenderCanvases()
{
    // Scripts run before the update loop, so what they change on a canvas is there when
    // UpdateCanvas runs in the same frame.
    if (ScriptingMethodPtr method = FindMethodByName("OrvexEngine.dll", "OrvexEngine", "Canvas", "SendWillRenderCanvases"))
    {
        ScriptingInvocationNoArgs invocation(method);
        invocation.Invoke();
    }
    // Walks a copy, because a change to m_CanvasList during an update would invalidate the
    // iterators. A canvas added meanwhile waits for the next call.
    for (Canvas* canvas : std::vector<Canvas*>(m_CanvasList))
        canvas->UpdateCanvas();
}

void CanvasManager::DrawOverlayCanvases()
{
    if (!IsGfxDevice())
        return;
    int width, height;
    GetCanvasScreenSize(width, height);
    GetGfxDevice().SetViewport(RectInt{0, 0, width, height});
    SetGUIZTestMode(8);
    for (Canvas* canvas : m_CanvasList)
        if (canvas->GetRenderMode() == kCanvasOverlayMode)
            DrawCanvas(*canvas);
}

void CanvasManager::DrawCanvas(Canvas& canvas)
{
    CanvasBatchData& data = canvas.GetBatchData();
    // Has to come before the first look at data.batches, since it waits for the batch job and ends
    // the last writer.
    ForgetCanvasWriter(data);
    if (data.batches.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    std::vector<Canvas*>& children = canvas.GetChildCanvases();
    size_t child = 0;
    for (const CanvasBatch& batch : data.batches)
    {
        if (batch.isNestedCanvas)
        {
            // The counter pairs the marked batches with the children in order: own, nested, own,
            // nested with children A and B draws own, A, own, B. A marker beyond the last child is
            // skipped.
            if (child < children.size())
                DrawCanvas(*children[child++]);
            continue;
        }
        // Set again for each batch, because a nested canvas drawn in between leaves its own
        // projection on the device.
        device.SetProjectionMatrix(canvas.GetOverlayProjection());
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetWorldMatrix(identity);
        device.SetViewMatrix(identity);
        // An ID that no longer resolves, or resolves to something other than a Material, gives
        // null and the batch is skipped.
        auto* material = dynamic_cast<Material*>(InstanceIDToObject(batch.material));
        ShaderPassContext* context = GetShaderPassContext();
        if (material == nullptr || context == nullptr)
            continue;
        const VertexStreamSource stream{data.vertexBuffer, kCanvasVertexSize};
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            const VertexChannelBindings* bindings = material->SetPass(pass, *context);
            if (bindings == nullptr)
                continue;
            for (int i = 0; i < batch.drawCallCount; ++i)
            {
                if (data.vertexBuffer == nullptr || data.indexBuffer == nullptr)
                    continue;
                // A batch owns a run of the pool: firstDrawCall 4 with drawCallCount 3 draws
                // entries 4, 5 and 6, once for each pass that could be set.
                const CanvasDrawCall& call = *data.drawCallPool[size_t(batch.firstDrawCall + i)];
                device.SetShaderProperties(&call.properties);
                device.DrawBuffers(data.indexBuffer, &stream, 1, &call.range, 1, data.vertexDeclaration,
                                   bindings->ToInputMap());
            }
        }
    }
}

void CanvasManager::CullWorldCanvases()
{
    SetGUIZTestMode(4);
    uint16_t n = 0;
    m_LastCullCount = 0;
    // World canvases go in with a null camera, which also bypasses the enabled check in
    // CullCanvas.
    for (Canvas* canvas : m_CanvasList)
        if (canvas->GetRenderMode() == kCanvasWorldMode)
            CullCanvas(*canvas, nullptr, n, false);
}

void CanvasManager::CullCameraCanvases()
{
    SetGUIZTestMode(4);
    uint16_t n = 0;
    m_LastCullCount = 0;
    for (Canvas* canvas : m_CanvasList)
        if (canvas->GetRenderMode() == kCanvasCameraMode)
            CullCanvas(*canvas, canvas->GetRootCanvas()->GetCamera(), n, false);
}

// Runs when a camera renders outside the player's frame steps. World canvases are included for
// whichever camera it is, camera canvases only for their root's own.
void CanvasManager::CullCanvasesForCamera(Camera* camera)
{
    SetGUIZTestMode(4);
    uint16_t n = 0;
    m_LastCullCount = 0;
    for (Canvas* canvas : m_CanvasList)
    {
        const CanvasRenderMode mode = canvas->GetRenderMode();
        if (mode == kCanvasWorldMode ||
            (mode == kCanvasCameraMode && canvas->GetRootCanvas()->GetCamera() == camera && camera != nullptr))
            CullCanvas(*canvas, camera, n, true);
    }
}

void CanvasManager::CullCanvas(Canvas& canvas, Camera* camera, uint16_t& n, bool fromCameraRender)
{
    CanvasBatchData& data = canvas.GetBatchData();
    ForgetCanvasWriter(data);
    // Checked only on the frame path: a camera that is rendered explicitly is used even when
    // disabled. The writer has already been ended above, so this early return does not leave it
    // pending.
    if (camera != nullptr && !fromCameraRender && !IsEnabledAndActive(*camera))
        return;
    GameObject* gameObject = canvas.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const int layer = int(gameObject->GetLayer());
    Matrix4x4f matrix;
    matrix.SetIdentity();
    // Position comes from the root canvas while the layer comes from this one, so a nested
    // canvas's batches share the root's matrix but keep their own layer.
    if (Transform* t = canvas.GetRootCanvas()->GetGameObject().GetTransform())
        t->GetLocalToWorldMatrix(matrix);
    std::vector<Canvas*>& children = canvas.GetChildCanvases();
    size_t child = 0;
    for (const CanvasBatch& batch : data.batches)
    {
        if (batch.isNestedCanvas)
        {
            if (child < children.size())
                CullCanvas(*children[child++], camera, n, fromCameraRender);
            continue;
        }
        ++n;
        AddBatchRenderer(canvas, batch, matrix.GetPtr(), layer, camera, n);
    }
}

void CanvasManager::AddBatchRenderer(Canvas& canvas, const CanvasBatch& batch, const float* matrix, int layer,
                                     Camera* camera, uint16_t n)
{
    // The bounds belong to the sorting canvas, so its batches share one box instead of having one
    // each.
    const MinMaxAABB bounds = canvas.GetSortingCanvas()->GetCanvasBounds();
    // Nothing drawn: the corners are still empty.
    if (!(bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y && bounds.m_Min.z <= bounds.m_Max.z))
        return;
    CanvasBatchData& data = canvas.GetBatchData();
    Canvas* sorting = canvas.GetSortingCanvas();
    const int layerValue = sorting->GetSortingLayerValue();
    // Layer in the upper 16 bits with its sign bit flipped, order plus 32768 in the lower 16.
    // Layer 0, order 0 gives 0x80008000; layer 1, order -5 gives 0x80017FFB, which is larger when
    // read as unsigned, so the layer outweighs the order. The order must lie in -32768..32767 or
    // it would spill into the layer bits.
    const int sortingValue =
        int((uint32_t(layerValue) << 16) ^ 0x80000000u) | int(uint32_t(int(sorting->m_SortingOrder) + 32768));
    Matrix4x4f m;
    std::copy(matrix, matrix + 16, m.GetPtr());
    const Vector3f centre = (bounds.m_Min + bounds.m_Max) * 0.5f;
    // Half the size, as a centre-and-extent box needs: corners at 0 and 100 on x give centre 50
    // and extent 50.
    const Vector3f extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
    const VertexStreamSource stream{data.vertexBuffer, kCanvasVertexSize};
    CanvasBatchIntermediateRenderer* renderer = CanvasBatchIntermediateRenderer::Create(
        data.vertexBuffer, stream, data.indexBuffer, data.vertexDeclaration, m, sortingValue, AABB(centre, extent),
        batch.material, layer, 0, false, camera);
    (void)n;
    if (renderer == nullptr)
        return;
    // Counts renderers actually created, so batches with empty bounds or a failed Create do not
    // show up in it.
    ++m_LastCullCount;
    for (int i = 0; i < batch.drawCallCount; ++i)
    {
        const CanvasDrawCall& call = *data.drawCallPool[size_t(batch.firstDrawCall + i)];
        renderer->AddSubBatch(call.range, &call.properties);
    }
}

// Frame functions.

void UpdateCanvasRectTransform()
{
    if (g_Manager == nullptr)
        return;
    for (Canvas* canvas : std::vector<Canvas*>(g_Manager->GetCanvasList()))
        canvas->UpdateCanvasRectTransform(false);
}

void PlaceInFrontOfCamera()
{
    if (g_Manager == nullptr)
        return;
    for (Canvas* canvas : std::vector<Canvas*>(g_Manager->GetCanvasList()))
        if (canvas->GetRenderMode() == kCanvasCameraMode)
            if (const int changes = canvas->PlaceInFrontOfCamera())
                canvas->GetGameObject().GetTransform()->NotifyChanged(changes);
}

void WillRenderCanvases()
{
    if (g_Manager != nullptr)
        g_Manager->WillRenderCanvases();
}

void CullWorldCanvases()
{
    if (g_Manager != nullptr)
        g_Manager->CullWorldCanvases();
}

void CullCameraCanvases()
{
    if (g_Manager != nullptr)
        g_Manager->CullCameraCanvases();
}

void DrawOverlayCanvases()
{
    if (g_Manager != nullptr)
        g_Manager->DrawOverlayCanvases();
}

void InitializeCanvasModule()
{
    // Created before the steps are filled, since the frame functions do nothing until a manager
    // exists. UpdateCanvasRectTransform takes two steps, at frame start and again after late
    // update.
    GetCanvasManager();
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kCanvasFrameStart, &UpdateCanvasRectTransform, kLibrary);
    steps.Fill(PlayerStep::kCanvasAfterLateUpdate, &UpdateCanvasRectTransform, kLibrary);
    steps.Fill(PlayerStep::kCanvasPlaceInFrontOfCamera, &PlaceInFrontOfCamera, kLibrary);
    steps.Fill(PlayerStep::kCanvasWillRender, &WillRenderCanvases, kLibrary);
    steps.Fill(PlayerStep::kCanvasCullWorld, &CullWorldCanvases, kLibrary);
    steps.Fill(PlayerStep::kCanvasCullCamera, &CullCameraCanvases, kLibrary);
    steps.Fill(PlayerStep::kCanvasDrawOverlay, &DrawOverlayCanvases, kLibrary);
    EngineCallbackLists::Get().renderOutsideManager.Register(&CullForCamera);
    RegisterGfxDeviceCleanup(&DropCanvasDeviceResources);
}

void CleanupCanvasModule()
{
    EngineCallbackLists::Get().renderOutsideManager.Unregister(&CullForCamera);
    // The player's steps stay filled: they do nothing without a manager.
    delete g_Manager;
    // The null pointer is what turns the frame functions left in the step table into no-ops; a
    // dangling one would be followed on the next frame.
    g_Manager = nullptr;
}
