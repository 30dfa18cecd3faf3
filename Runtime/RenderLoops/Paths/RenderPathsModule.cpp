#include "Runtime/RenderLoops/Paths/RenderPathsModule.h"

#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Paths/Skybox.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"

namespace
{
void DispatchHook(CameraRenderLoop& loop, int renderingPath, CameraCullOutput& cullResults, bool skipCameraRenderables)
{
    RenderPathDispatch(loop, renderingPath, cullResults, GetShadowCullContext(cullResults), skipCameraRenderables);
}

// Image filters do not exist yet, so no loop holds any.
bool HasImageFiltersHook(const CameraRenderLoop& loop)
{
    return !loop.GetImageFilters().IsEmpty();
}

ImageEffectChain* GetImageFiltersHook(CameraRenderLoop& loop)
{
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
} // namespace

void RegisterRenderPathsModule()
{
    CameraRenderLoopHooks hooks;
    hooks.createRenderLoop = &CreateRenderLoop;
    hooks.deleteRenderLoop = &DeleteRenderLoop;
    hooks.renderPathDispatch = &DispatchHook;
    hooks.renderImageEffectsPass = &RenderImageEffectsPass;
    hooks.hasImageFilters = &HasImageFiltersHook;
    hooks.getImageFilters = &GetImageFiltersHook;
    hooks.getBuiltinTexture = &GetBuiltinTextureHook;
    hooks.releaseBuiltinTextures = &ReleaseBuiltinTexturesHook;
    hooks.renderSkybox = &RenderSkybox;
    SetCameraRenderLoopHooks(hooks);
}
