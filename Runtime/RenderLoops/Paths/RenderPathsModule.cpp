/*
 * Connects the camera to the render loops through a table of function pointers. Functions whose
 * signature already fits go into the table directly, and small adapters cover the rest by turning
 * references into pointers, reaching into the loop object or resolving shader IDs. No state is
 * kept here, so registering again hands over the same set of functions.
 */
#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/RenderLoops/Paths/DepthPasses.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Paths/Skybox.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/Shader.h"

namespace
{
// Derives the shadow context from the culling results, so the camera need not know of it. The
// cache arrives as a reference, so a render started through this hook always has shadow maps to
// keep.
void DispatchHook(CameraRenderLoop& loop, int renderingPath, CameraCullOutput& cullResults,
                  CameraShadowMapCache& shadowMaps, bool skipCameraRenderables)
{
    RenderPathDispatch(loop, renderingPath, cullResults, GetShadowCullContext(cullResults), skipCameraRenderables,
                       &shadowMaps);
}

// A loop's chain holds the camera's filters; empty, it has none.
bool HasImageFiltersHook(const CameraRenderLoop& loop)
{
    return !loop.GetImageFilters().IsEmpty();
}

ImageEffectChain* GetImageFiltersHook(CameraRenderLoop& loop)
{
    // Points into the loop object itself, so it must not be used after deleteRenderLoop.
    return &loop.GetImageFilters();
}

RenderTexture* GetBuiltinTextureHook(CameraRenderLoop& loop, int type)
{
    return loop.GetBuiltinTexture(type);
}

void ReleaseBuiltinTexturesHook(CameraRenderLoop& loop)
{
    loop.ReleaseBuiltinTextures();
}

void RenderDepthPassHook(CameraCullOutput& cullResults, ShaderPassContext& context)
{
    // An ID of zero means the depth pass runs without a replacement shader.
    Shader* replacement = cullResults.replacementShaderID != 0
                              ? PPtr<Shader>::FromInstanceID(cullResults.replacementShaderID).Dereference()
                              : nullptr;
    RenderDepthPassFromNodes(cullResults, replacement, cullResults.replacementTagID, false, context);
    // Comes after the pass and works on the same culling results.
    RecordDepthTextureFootprint(cullResults);
}

void RenderWithReplacementShaderHook(CameraCullOutput& cullResults, Shader& shader, const char* tagName,
                                     ShaderPassContext& context)
{
    RenderWithReplacementShader(cullResults, shader, tagName, context);
}
} // namespace

void RegisterRenderPathsModule()
{
    CameraRenderLoopHooks hooks;
    // Creation and deletion belong together: a loop made by the first has to be freed by the
    // second, which uses the same memory label.
    hooks.createRenderLoop = &CreateRenderLoop;
    hooks.deleteRenderLoop = &DeleteRenderLoop;
    hooks.renderPathDispatch = &DispatchHook;
    hooks.renderImageEffectsPass = &RenderImageEffectsPass;
    hooks.hasImageFilters = &HasImageFiltersHook;
    hooks.getImageFilters = &GetImageFiltersHook;
    hooks.getBuiltinTexture = &GetBuiltinTextureHook;
    hooks.releaseBuiltinTextures = &ReleaseBuiltinTexturesHook;
    hooks.renderSkybox = &RenderSkybox;
    hooks.renderDepthPass = &RenderDepthPassHook;
    hooks.renderWithReplacementShader = &RenderWithReplacementShaderHook;
    SetCameraRenderLoopHooks(hooks);
}
