/*
 * Keeps the enabled cameras in two depth-sorted lists, off-screen and on-screen, and drives each
 * pass over them through replaceable function pointers. A pass raises m_InsideCameraPass, walks a
 * copy of its list, then lowers the flag and replays the additions and removals queued meanwhile.
 * Cameras are held by instance ID, so an entry may outlive its object and is resolved and tested
 * for null before use. The hooks are globals of this unit, not members, so they can be set before
 * the manager exists. The same manager also holds the extra renderables sorted by queue, the
 * render-object behaviours and the reaction to a target surface being released.
 */
#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
RenderManager* g_RenderManager = nullptr;

// Without culling installed a camera renders an empty scene.
void RenderWithoutCulling(Camera& camera, int renderFlags)
{
    ShaderPassContext* context = GetShaderPassContext();
    if (!camera.GetEnabled() || context == nullptr)
        return;
    CameraCullOutput results;
    results.isValid = true;
    camera.Render(results, *context, nullptr, renderFlags);
}

RenderManager::CameraPassFunction g_CameraPass = &RenderWithoutCulling;
RenderManager::PassHook g_AfterTargetCameras = nullptr;
RenderManager::PassHook g_BeforeScreenCamera = nullptr;
RenderManager::PassHook g_AfterScreenCamera = nullptr;
RenderManager::PassHook g_PrepareRenderers = nullptr;
RenderManager::PassHook g_UpdateSceneWithoutRendering = nullptr;
RenderManager::CameraHook g_UpdateCameraWithoutRendering = nullptr;
RenderManager::BehaviourHook g_RenderObjectInvoker = nullptr;

constexpr int kSetupTargetAndViewport = 2;

// Matches by instance ID and not by resolving the entries, so stale entries in the list do no
// harm. The camera itself must still exist, as its ID is read here.
void RemoveAll(RenderManager::CameraList& list, Camera* camera)
{
    const int id = camera->GetInstanceID();
    list.remove_if([id](const PPtr<Camera>& entry) { return entry.GetInstanceID() == id; });
}

void SurfaceReleased(RenderSurfaceBase* surface)
{
    // The texture code holds this as a plain function, so it can be called while no manager
    // exists; the release is then ignored.
    if (g_RenderManager != nullptr)
        g_RenderManager->OnRenderSurfaceReleased(surface);
}
} // namespace

void RenderManager::SetCameraPassFunction(CameraPassFunction function)
{
    // Null restores the default, so g_CameraPass is never null and the passes call it without a
    // test.
    g_CameraPass = function != nullptr ? function : &RenderWithoutCulling;
}

RenderManager::CameraPassFunction RenderManager::GetCameraPassFunction()
{
    return g_CameraPass;
}

void RenderManager::SetAfterTargetCamerasHook(PassHook hook)
{
    g_AfterTargetCameras = hook;
}

void RenderManager::SetScreenCameraHooks(PassHook before, PassHook after)
{
    g_BeforeScreenCamera = before;
    g_AfterScreenCamera = after;
}

void RenderManager::SetPrepareRenderersHook(PassHook hook)
{
    g_PrepareRenderers = hook;
}

void RenderManager::SetUpdateWithoutRenderingHooks(PassHook scene, CameraHook camera)
{
    g_UpdateSceneWithoutRendering = scene;
    g_UpdateCameraWithoutRendering = camera;
}

void RenderManager::SetRenderObjectInvoker(BehaviourHook hook)
{
    g_RenderObjectInvoker = hook;
}

Camera* RenderManager::GetCurrentCamera() const
{
    return m_CurrentCamera.GetInstanceID() != 0 ? static_cast<Camera*>(m_CurrentCamera) : nullptr;
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    // During a pass the lists stay as they are and the request is queued. Dropping a queued
    // removal first means the latest request wins, so a camera waits in at most one of the two
    // queues.
    if (m_InsideCameraPass)
    {
        RemoveAll(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(camera);
        return;
    }
    // The camera is taken out of every list first, so adding it again moves it: this is how a
    // changed depth or target takes effect, without a duplicate entry.
    RemoveAll(m_CamerasToAdd, camera);
    RemoveAll(m_CamerasToRemove, camera);
    RemoveAll(m_Cameras, camera);
    RemoveAll(m_OffscreenCameras, camera);

    CameraList& list = camera->GetTargetTexture() != nullptr ? m_OffscreenCameras : m_Cameras;
    auto it = list.begin();
    for (; it != list.end(); ++it)
    {
        Camera* other = *it;
        // Only a strictly greater depth stops the search, which keeps equal depths in order of
        // addition. With depths -1, 0, 0, 1 a new camera of depth 0 goes in just before the 1.
        // Entries whose camera is gone are stepped over.
        if (other != nullptr && other->GetDepth() > camera->GetDepth())
            break;
    }
    list.insert(it, camera);
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    RemoveAll(m_CamerasToAdd, camera);
    RemoveAll(m_CamerasToRemove, camera);
    if (m_InsideCameraPass)
        m_CamerasToRemove.push_back(camera);
    else
    {
        RemoveAll(m_Cameras, camera);
        RemoveAll(m_OffscreenCameras, camera);
    }
    // The current camera changes at once, even when the removal itself is queued. The front of the
    // on-screen list takes over, or an empty reference if that list is empty.
    if (m_CurrentCamera.GetInstanceID() == camera->GetInstanceID())
        m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
}

void RenderManager::ApplyPendingCameras()
{
    // Call this only after m_InsideCameraPass is lowered, or AddCamera and RemoveCamera would
    // queue the requests again. Each queue is swapped into a local list because those two methods
    // edit the queues while this loop walks them.
    CameraList removals;
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& entry : removals)
        if (Camera* camera = entry)
            RemoveCamera(camera);
        else
        {
            // Gone already: drop its references by ID.
            const int id = entry.GetInstanceID();
            auto same = [id](const PPtr<Camera>& other) { return other.GetInstanceID() == id; };
            m_Cameras.remove_if(same);
            m_OffscreenCameras.remove_if(same);
        }
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& entry : additions)
        if (Camera* camera = entry)
            AddCamera(camera);
}

void RenderManager::RenderTargetCameras()
{
    m_InsideCameraPass = true;
    // A copy: the pass may not change the list, but a camera destroyed in
    // it must not leave the walk on a dropped node.
    const CameraList cameras = m_OffscreenCameras;
    for (const PPtr<Camera>& entry : cameras)
    {
        // Resolved at each step and not up front, so a camera destroyed by an earlier one in the
        // pass comes out null and is skipped.
        Camera* camera = entry;
        m_CurrentCamera = camera;
        if (camera != nullptr && camera->GetEnabled())
            g_CameraPass(*camera, kSetupTargetAndViewport);
    }
    // Runs with the flag still raised, so cameras added or removed by the hook also wait for
    // ApplyPendingCameras.
    if (g_AfterTargetCameras != nullptr)
        g_AfterTargetCameras();
    m_InsideCameraPass = false;
    ApplyPendingCameras();
}

void RenderManager::RenderScreenCameras()
{
    m_InsideCameraPass = true;
    const CameraList cameras = m_Cameras;
    for (const PPtr<Camera>& entry : cameras)
    {
        Camera* camera = entry;
        // Only display 0 is drawn here; a skipped camera runs neither screen hook.
        if (camera == nullptr || camera->GetTargetDisplay() != 0)
            continue;
        // The two hooks surround the camera whether or not it is enabled; only the pass itself
        // depends on GetEnabled.
        if (g_BeforeScreenCamera != nullptr)
            g_BeforeScreenCamera();
        m_CurrentCamera = camera;
        if (camera->GetEnabled())
            g_CameraPass(*camera, kSetupTargetAndViewport);
        if (g_AfterScreenCamera != nullptr)
            g_AfterScreenCamera();
    }
    m_InsideCameraPass = false;
    ApplyPendingCameras();
}

void RenderManager::UpdateCamerasWithoutRendering()
{
    if (g_UpdateSceneWithoutRendering != nullptr)
        g_UpdateSceneWithoutRendering();
    if (g_UpdateCameraWithoutRendering == nullptr)
        return;
    // Off-screen cameras come first, as in a drawn frame. These are the live lists with the pass
    // flag down, so the hook must not add or remove cameras.
    for (const CameraList* list : {&m_OffscreenCameras, &m_Cameras})
        for (const PPtr<Camera>& entry : *list)
            if (Camera* camera = entry)
                g_UpdateCameraWithoutRendering(*camera);
}

void RenderManager::AddCameraRenderable(CameraRenderable* renderable, int renderQueue)
{
    // The multimap sorts by queue and keeps equal queues in order of addition. The pointer is not
    // owned: remove the renderable before it is destroyed.
    m_Renderables.emplace(renderQueue, renderable);
}

void RenderManager::RemoveCameraRenderable(CameraRenderable* renderable)
{
    // Clears the renderable from every queue it was added to; erase returns the next valid
    // iterator, so the loop advances in only one of the two branches.
    for (auto it = m_Renderables.begin(); it != m_Renderables.end();)
        it = it->second == renderable ? m_Renderables.erase(it) : std::next(it);
}

void RenderManager::AddRenderObjectBehaviour(Behaviour* behaviour)
{
    // Keeps each behaviour in the list once; adding it again moves it to the end.
    RemoveRenderObjectBehaviour(behaviour);
    m_RenderObjectBehaviours.push_back(behaviour);
}

void RenderManager::RemoveRenderObjectBehaviour(Behaviour* behaviour)
{
    m_RenderObjectBehaviours.remove(behaviour);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    // Each behaviour is linked back before its call, so calls may unlink
    // themselves or others.
    std::list<Behaviour*> pending;
    pending.swap(m_RenderObjectBehaviours);
    while (!pending.empty())
    {
        Behaviour* behaviour = pending.front();
        pending.pop_front();
        m_RenderObjectBehaviours.push_back(behaviour);
        if (g_RenderObjectInvoker != nullptr)
            g_RenderObjectInvoker(*behaviour);
    }
}

void RenderManager::OnRenderSurfaceReleased(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    // Walking a copy keeps the loop valid if clearing a target moves its camera to the other list.
    const CameraList cameras = m_OffscreenCameras;
    for (const PPtr<Camera>& entry : cameras)
    {
        Camera* camera = entry;
        if (camera == nullptr)
            continue;
        // A target given before it was created holds no surfaces of its own
        // yet: its texture's current surfaces are the ones to match.
        const RenderTexture* target = camera->GetTargetTexture();
        if (camera->GetTargetColorBuffer(0) == surface || camera->GetTargetDepthBuffer() == surface ||
            (target != nullptr && (target->GetColorSurface() == surface || target->GetDepthSurface() == surface)))
        {
            LogError("Releasing render texture that is set as Camera.targetTexture!", camera);
            camera->SetTargetTexture(nullptr);
        }
    }
}

void RenderManager::UpdateAllCameraAspects()
{
    // Only on-screen cameras follow the screen's shape, and one with an explicitly set aspect
    // keeps it.
    for (const PPtr<Camera>& entry : m_Cameras)
        if (Camera* camera = entry)
            if (camera->IsImplicitAspect())
                camera->ResetAspect();
}

std::vector<Camera*> RenderManager::GetAllCameras() const
{
    std::vector<Camera*> out;
    for (const CameraList* list : {&m_Cameras, &m_OffscreenCameras})
        for (const PPtr<Camera>& entry : *list)
            if (Camera* camera = entry)
                out.push_back(camera);
    return out;
}

int RenderManager::GetCameraCount() const
{
    // Counts entries, including those whose camera is gone, so it can exceed the size of
    // GetAllCameras. Queued additions are not counted.
    return int(m_Cameras.size() + m_OffscreenCameras.size());
}

void InitializeRenderManager()
{
    // A repeated call keeps the existing manager and its cameras.
    if (g_RenderManager == nullptr)
        g_RenderManager = new RenderManager();
    RenderTexture::SetSurfaceReleaseHook(&SurfaceReleased);
    InitializeHaloManager();
}

void CleanupRenderManager()
{
    // Unhooked before the manager is deleted, so surfaces released from here on no longer reach
    // it.
    RenderTexture::SetSurfaceReleaseHook(nullptr);
    CleanupHaloManager();
    delete g_RenderManager;
    g_RenderManager = nullptr;
}

RenderManager* GetRenderManagerPtr()
{
    return g_RenderManager;
}

RenderManager& GetRenderManager()
{
    // No null test: valid only between InitializeRenderManager and CleanupRenderManager. Use
    // GetRenderManagerPtr where that is not certain.
    return *g_RenderManager;
}

void PrepareRenderersForRendering()
{
    if (g_PrepareRenderers != nullptr)
        g_PrepareRenderers();
}
