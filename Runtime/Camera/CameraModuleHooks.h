#pragma once
// What the camera asks of the script bridge, which sits above it: the
// scripts' camera events and the level-of-detail selection. Both are
// installed by the bridge; without them no event is raised and every LOD
// group's renderers stay hidden behind an empty mask (none exist then).
#include <cstdint>

class Camera;
struct CullingParameters;

enum CameraScriptEvent
{
    kCameraEventPreCull = 0,
    kCameraEventPreRender = 1,
    kCameraEventPostRender = 2,
};
using CameraScriptEventHook = void (*)(Camera& camera, CameraScriptEvent event);
void SetCameraScriptEventHook(CameraScriptEventHook hook);
CameraScriptEventHook GetCameraScriptEventHook();

// One camera's level-of-detail choice: a mask and a fade per LOD group.
struct CameraLODSelection
{
    const std::uint16_t* masks = nullptr;
    const float* fades = nullptr;
    int count = 0;
};

struct CameraLODHooks
{
    // Fills the selection for the camera about to cull; false leaves it empty.
    bool (*computeLOD)(Camera& camera, const CullingParameters& parameters, CameraLODSelection& selection) = nullptr;
    // The fade a renderer of the group with that level mask passes on.
    float (*rendererFade)(int groupIndex, std::uint32_t rendererMask, const CameraLODSelection& selection) = nullptr;
    // After each camera's culling: drops the states of cameras gone idle.
    void (*afterCameraCull)() = nullptr;
    // A camera goes: its state goes with it.
    void (*removeCamera)(int cameraInstanceID) = nullptr;
};
void SetCameraLODHooks(const CameraLODHooks& hooks);
const CameraLODHooks& GetCameraLODHooks();
