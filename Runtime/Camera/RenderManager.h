#pragma once
// The registry of enabled cameras and the entry of each frame's rendering:
// cameras with a target texture render first, then the screen cameras,
// each list in ascending depth, equal depths in the order they were added.
// Changes asked for during a pass wait until the pass ends.
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <list>
#include <map>
#include <vector>

class Behaviour;
class Camera;
struct RenderSurfaceBase;

// Something the render loops draw at its render queue among the renderers.
class CameraRenderable
{
public:
    virtual ~CameraRenderable() = default;
    virtual void RenderRenderable(Camera& camera) = 0;
};

class RenderManager
{
public:
    using CameraList = std::list<PPtr<Camera>>;
    using RenderableMap = std::multimap<int, CameraRenderable*>;

    // Culls (when culling is installed) and renders one camera of a pass.
    // The renderer scene's culling installs its own; the default renders.
    using CameraPassFunction = void (*)(Camera& camera, int renderFlags);
    static void SetCameraPassFunction(CameraPassFunction function);
    static CameraPassFunction GetCameraPassFunction();
    // Runs between the two halves: the reflection probes' real-time renders.
    using PassHook = void (*)();
    static void SetAfterTargetCamerasHook(PassHook hook);
    // Screen cameras: before each camera (rebuild the static scene) and
    // after it (apply deferred scene removals).
    static void SetScreenCameraHooks(PassHook before, PassHook after);
    // The frame's renderer preparation (pending registrations).
    static void SetPrepareRenderersHook(PassHook hook);
    // A frame updated but not drawn: dirty bounds and one-frame renderers.
    using CameraHook = void (*)(Camera& camera);
    static void SetUpdateWithoutRenderingHooks(PassHook scene, CameraHook camera);
    // Invokes one "OnRenderObject" receiver; the script bridge installs it.
    using BehaviourHook = void (*)(Behaviour& behaviour);
    static void SetRenderObjectInvoker(BehaviourHook hook);

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void RenderTargetCameras();
    void RenderScreenCameras();
    void UpdateCamerasWithoutRendering();

    void AddCameraRenderable(CameraRenderable* renderable, int renderQueue);
    void RemoveCameraRenderable(CameraRenderable* renderable);
    const RenderableMap& GetRenderables() const { return m_Renderables; }

    void AddRenderObjectBehaviour(Behaviour* behaviour);
    void RemoveRenderObjectBehaviour(Behaviour* behaviour);
    void InvokeOnRenderObjectCallbacks();

    void OnRenderSurfaceReleased(RenderSurfaceBase* surface);
    void UpdateAllCameraAspects();

    Camera* GetCurrentCamera() const;
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    const CameraList& GetOnscreenCameras() const { return m_Cameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    bool IsInsideCameraPass() const { return m_InsideCameraPass; }
    // Onscreen first, then offscreen; cameras that no longer exist skipped.
    std::vector<Camera*> GetAllCameras() const;
    int GetCameraCount() const;

private:
    void ApplyPendingCameras();

    PPtr<Camera> m_CurrentCamera;
    CameraList m_Cameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideCameraPass = false;
    RenderableMap m_Renderables;
    std::list<Behaviour*> m_RenderObjectBehaviours;
};

void InitializeRenderManager();
void CleanupRenderManager();
// Null before InitializeRenderManager and after clean-up.
RenderManager* GetRenderManagerPtr();
RenderManager& GetRenderManager();

// Particles' pre-render hook, then the pending renderer registrations.
void PrepareRenderersForRendering();
