#pragma once
// What the camera asks of the render loops, which sit above it
// (Runtime/RenderLoops/Paths): they install these at start-up. Without them
// a camera prepares its target, clears and draws nothing else.
#include "Runtime/Camera/CameraShadowMapCache.h"

class Camera;
class CameraRenderLoop;
class ImageEffectChain;
class Material;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct ShaderPassContext;

struct CameraRenderLoopHooks
{
    // One render loop per camera, made with it and deleted with it.
    CameraRenderLoop* (*createRenderLoop)(Camera& camera) = nullptr;
    void (*deleteRenderLoop)(CameraRenderLoop* loop) = nullptr;
    // Draws the culled scene by the culling results' rendering path; the
    // shadow maps made for the camera's lights go into its cache.
    void (*renderPathDispatch)(CameraRenderLoop& loop, int renderingPath, CameraCullOutput& cullResults,
                               CameraShadowMapCache& shadowMaps, bool skipCameraRenderables) = nullptr;
    // The after-opaque (true) or final (false) image-filter pass.
    void (*renderImageEffectsPass)(CameraRenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque) = nullptr;
    // Whether the loop holds image filters.
    bool (*hasImageFilters)(const CameraRenderLoop& loop) = nullptr;
    // The loop's image-filter chain.
    ImageEffectChain* (*getImageFilters)(CameraRenderLoop& loop) = nullptr;
    RenderTexture* (*getBuiltinTexture)(CameraRenderLoop& loop, int type) = nullptr;
    void (*releaseBuiltinTextures)(CameraRenderLoop& loop) = nullptr;
    // The skybox material drawn behind everything for this camera.
    void (*renderSkybox)(Material* material, Camera& camera) = nullptr;
    // The visible opaque objects' shadow-caster passes into the active
    // depth texture, under the culling results' replacement shader.
    void (*renderDepthPass)(CameraCullOutput& cullResults, ShaderPassContext& context) = nullptr;
    // The visible objects with the shader's subshaders picked by the tag.
    void (*renderWithReplacementShader)(CameraCullOutput& cullResults, Shader& shader, const char* tagName,
                                        ShaderPassContext& context) = nullptr;
};

void SetCameraRenderLoopHooks(const CameraRenderLoopHooks& hooks);
const CameraRenderLoopHooks& GetCameraRenderLoopHooks();
