#pragma once
// How the camera's cull reaches shadow-caster culling, which sits above it
// (Runtime/RenderLoops/Shadows installs these at start-up). Without them no
// light gets a shadow-culling record.
class Camera;
struct CameraCullOutput;
struct ShadowCullState;

struct CameraShadowCullingHooks
{
    // After light culling: the shadow culling data, a record for each
    // shadowed light and its caster-culling jobs, kept in results.shadowState.
    void (*cullShadowCasters)(Camera& camera, CameraCullOutput& results) = nullptr;
    // Waits for the state's jobs and frees it.
    void (*releaseShadowCullState)(ShadowCullState* state) = nullptr;
};

void SetCameraShadowCullingHooks(const CameraShadowCullingHooks& hooks);
const CameraShadowCullingHooks& GetCameraShadowCullingHooks();
