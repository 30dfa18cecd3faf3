/*
 * Starts the shadow-caster culling of a camera's lights. The cull hook replaces the state held in
 * the culling results, prepares one context shared by all the lights, and schedules one culling
 * for each light that wants shadows. Each such light points at its own record, which the
 * shadow-map set-up later reads and waits for. RegisterShadowsModule installs both hooks.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace
{
void ReleaseShadowCullStateHook(ShadowCullState* state)
{
    delete state;
}

// The quality level's shadow switch governs spot and point lights only; a directional light passes
// without it.
bool WantsRecord(const CameraLight& light, bool localShadows)
{
    if (light.light == nullptr || !light.onScreen || !light.shadowsPossible || light.light->GetShadows() == 0)
        return false;
    if (light.type == kLightDirectional)
        return true;
    return localShadows && (light.type == kLightSpot || light.type == kLightPoint);
}

void CullShadowCastersHook(Camera& camera, CameraCullOutput& results)
{
    // Results can arrive with the state of an earlier culling. It goes before the early returns,
    // so a culling without shadows leaves no old state behind.
    if (results.shadowState != nullptr)
    {
        ReleaseShadowCullStateHook(results.shadowState);
        results.shadowState = nullptr;
    }
    // The vertex-lit path draws no shadows.
    if (results.renderingPath == 0)
        return;
    CameraLightSet& lights = results.activeLights;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool localShadows = quality != nullptr && quality->GetCurrentLevel().shadows != 0;
    // Asked ahead of the loop below so that nothing is allocated or prepared when no light
    // qualifies.
    bool any = false;
    for (const CameraLight& light : lights.lights)
        any = any || WantsRecord(light, localShadows);
    if (!any)
        return;

    ShadowCullState* state = new ShadowCullState();
    results.shadowState = state;
    const Shader* replacement = results.replacementShaderID != 0
                                    ? dynamic_cast<Shader*>(InstanceIDToObject(results.replacementShaderID))
                                    : nullptr;
    PrepareShadowCullData(camera, camera.GetPosition(), replacement, results.replacementTagID, results, state->context);
    // Directional lights first, as the light culling hands them out.
    for (std::size_t i = 0; i < lights.lights.size(); ++i)
    {
        CameraLight& light = lights.lights[i];
        if (!WantsRecord(light, localShadows))
            continue;
        ShadowCullRecord* record = new ShadowCullRecord();
        // The position in the light set, not among the records: if only lights 0 and 2 qualify,
        // the two records hold 0 and 2.
        record->activeLightIndex = int(i);
        state->records.push_back(record);
        light.shadowData = record;
        ScheduleShadowCasterCulling(*record, light, state->context);
    }
}
} // namespace

void RegisterShadowsModule()
{
    CameraShadowCullingHooks hooks;
    hooks.cullShadowCasters = &CullShadowCastersHook;
    hooks.releaseShadowCullState = &ReleaseShadowCullStateHook;
    SetCameraShadowCullingHooks(hooks);
}
