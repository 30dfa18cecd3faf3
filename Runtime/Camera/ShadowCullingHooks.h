#pragma once
// How the camera's cull reaches shadow-caster culling, which sits above it
// (Runtime/RenderLoops/Shadows installs these at start-up). Without them no
// light gets a shadow-culling record.
#include "Runtime/ObjectModel/Containers/CallbackList.h"

class Camera;
struct CameraCullOutput;
struct ShadowCullState;
struct IndexList;
struct SceneCullingLists;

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

// The shadow-caster callback list: the shadow-map set-up calls it for each
// shadowed light once its caster culling is done, with the light's caster
// lists (one per renderer list, each with room for every node of its list)
// and the culling results' renderer lists, so modules can add casters.
using ShadowCasterCallback = void (*)(IndexList* casters, const SceneCullingLists* lists);
CallbackList<ShadowCasterCallback>& GetShadowCasterCallbacks();
