#pragma once
// Deferred shading (rendering path 3): the opaque objects are drawn once
// into a four-target G-buffer with the camera's depth and stencil, then
// every visible light and a final combine are drawn as screen-space passes.
// Objects without a deferred pass are left to the forward loop. Also the
// pieces the light pre-pass shares: the render-path materials, the layer
// stencil map and the light shapes.
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/RenderLoops/Paths/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"

#include <cstdint>

class GfxDevice;
struct RenderSurfaceBase;
struct VertexChannelBindings;
struct DeviceStencilState;
class Mesh;
struct BuiltinShaderSettings;
struct CameraLight;
struct CameraLightSet;

// Stencil bits of the G-buffer and pre-pass base passes.
constexpr int kStencilDeferredObject = 0x80;
constexpr int kStencilNotLightmapped = 0x40;
constexpr int kStencilBeyondShadows = 0x20;
constexpr int kStencilVolumeMark = 0x10;
constexpr int kStencilLayerBits = 0x0F;
// The base passes never write the volume-mark bit.
constexpr int kStencilBaseWriteMask = 0xEF;

// The built-in texture types of the deferred targets.
enum DeferredBuiltinTexture
{
    kBuiltinTextureDepthNormals = 4,
    kBuiltinTextureDeferredDepth = 5,
    kBuiltinTextureBasePassDepth = 6,
    kBuiltinTextureNormalsSpec = 7,
    kBuiltinTextureLightBuffer = 8,
    kBuiltinTextureGBuffer0 = 10,
    kBuiltinTextureReflections = 14,
};

// Layer to stencil bit: the first four layers excluded by some light get
// bits 3, 2, 1, 0; later ones none (-1).
struct LayerStencilMap
{
    uint32_t excludedMask = 0;
    int bits[32];
    int excludedCount = 0;

    // The OR of the bits of the layers outside the culling mask.
    int LightLayerBits(uint32_t cullingMask) const;
    int ObjectLayerBit(int layer) const;
};
LayerStencilMap BuildLayerStencilMap(uint32_t excludedMask);
// The layers some light leaves out: the complement of the AND of the
// non-zero culling masks (none when no light has one).
uint32_t GetLayersExcludedByLights(const CameraLightSet* lights);

// The setting's shader (mode 0 none, 1 the built-in of that name, 2 the
// setting's own) as a material kept in cache (an instance ID); logs and
// keeps the cache when the shader has too few passes. Null without one.
Material* PrepareRenderPathMaterial(const BuiltinShaderSettings* setting, const char* builtinName, int& cache,
                                    int minimumPasses);

// The per-light values of a light pass: position, direction, colour,
// texture, matrix, kind and quad flag on the material; blend by HDR.
void SetupDeferredLightMaterial(Material& material, const CameraLight& light, bool asQuad, bool hdr);
// True for lights drawn as a full-screen quad.
bool DrawsLightAsQuad(const CameraLight& light);
// The volume (point, spot) or the quad over the light's screen rectangle,
// drawn with the material's pass under the given stencil state.
void DrawLightShape(CameraRenderLoop& loop, Material& material, int pass, const CameraLight& light, bool asQuad,
                    const DeviceStencilState* stencil, int reference);
// A quad over the rectangle (viewport units) whose normals are the world
// points of its corners at the depth.
void DrawViewportQuad(Camera& camera, const Rectf& rect, float depth, const VertexChannelBindings* channels);

// Runs of the deferred (3) and pre-pass (2) loops since start: tests see
// the dispatch run them.
int GetRenderPathLoopRuns(int path);
void NoteRenderPathLoopRun(int path);

// The whole path-3 opaque stage.
void RenderDeferred(CameraRenderLoop& loop, RenderObjectList& objects, const CameraLightSet* lights,
                    RenderObjectList& remainder, RenderTexture*& depthTextureOut,
                    RenderTexture*& depthNormalsTextureOut, bool& depthResolvedOut);

// The deferred opaque order: layering, queue, distance bucket, lightmap,
// static batch (descending), then distance (near first) for one material,
// else material ID.
bool DeferredObjectLess(const RenderObjectRecord& a, const RenderObjectRecord& b, bool distanceBuckets);

namespace deferredshared
{
// The camera's shadow fade: orvex_ShadowFadeCenterAndType set, and the
// fade vector f of _LightShadowData at strength 1.
struct ShadowFade
{
    float distance = 0.0f;
    float radius = 0.0f;
    Vector4f f{0.0f, 0.0f, 1.0f, 1.0f};
};
ShadowFade SetupShadowFade(Camera& camera);
// The shadow distance of the cull (the quality level's without one).
float CullShadowDistance(const CameraRenderLoop& loop);
// Starts the shadow-map job of each light that casts shadows, for the
// receivers' box; a spot or point light whose map this frame already made
// takes that one.
void SetupLightShadowRecords(CameraRenderLoop& loop, dynamic_array<LightShadowRecord>& records,
                             const Vector3f& receiversMin, const Vector3f& receiversMax);
// Draws the light's shadow map (or takes this frame's) with the shadow
// keywords and receiver values: a directional light's is collected in
// screen space as "_ShadowMapTexture"; a spot light publishes
// _World2Shadow, a point light _LightPositionRange. The keywords off and
// null without a shadow. The camera's matrices are back
// after it; the caller binds its target again.
RenderTexture* RenderLightShadow(CameraRenderLoop& loop, LightShadowRecord& record, const ShadowFade& fade,
                                 PassStateContext& context);
// Spot and point lights need a finite range above 0; other lights pass.
bool HasUsableRange(const CameraLight& light);
// The records' jobs released and their screen-space textures given back.
void ReleaseLightShadows(dynamic_array<LightShadowRecord>& records);
// The target's colour and depth surfaces (the back buffer's for null).
RenderSurfaceBase* TargetColorSurface(RenderTexture* target);
RenderSurfaceBase* TargetDepthSurface(RenderTexture* target);
// A pooled texture of the camera's size, created, named and point-filtered.
RenderTexture* AcquireTarget(int depthBuffer, int format, int readWrite, const char* name);
void ReleaseTarget(RenderTexture*& texture);
// The stencil state of the base passes: always, replace, write mask 0xEF.
const DeviceStencilState* BaseStencilState(GfxDevice& device);
// The lights' test: equal on readMask, nothing written; after a volume was
// marked it also tests bit 0x10 and clears it.
const DeviceStencilState* LightStencilState(GfxDevice& device, int readMask, bool marked = false);
// The light's volume drawn with the stencil-marking material: no colour or
// depth writes, less-equal, both faces, bit 0x10 inverted on depth fail
// (compare always, or not-equal with layer bits), reference layerBits |
// reference; then a blend state writing all channels. False without the
// material.
bool MarkStencilVolume(CameraRenderLoop& loop, const CameraLight& light, int layerBits, int reference);
// Marks a spot or point light's volume (reference 0xC0) when it is not
// lightmapped (bake mode 0) and crosses neither the near nor the far plane.
bool MarkLightVolume(CameraRenderLoop& loop, const CameraLight& light, bool asQuad, int bakeMode, int layerBits);
const DeviceStencilState* DisabledStencilState(GfxDevice& device);
// The rendered camera's depth texture from its target's depth: the
// "Deferred Depth" temporary (built-in type 5), set as
// "_CameraDepthTexture".
RenderTexture* ResolveDepthTexture(CameraRenderLoop& loop, RenderTexture* target);
// The forward remainder's depth joins the target's: the shadow-caster
// passes of every object when the camera asked for a depth texture, else of
// the shadow receivers only (the directional light's screen-space shadows
// read it). Stencil off, shadow keywords off after it; nothing for an empty
// list. The target stays bound.
void RenderDeferredDepthPrepass(CameraRenderLoop& loop, RenderTexture* target, const RenderObjectList& objects,
                                bool depthRequested);
// Whether the loops draw that depth: the device has depth textures and the
// camera asks for one or the main light is a directional light casting
// shadows.
bool WantsDeferredDepthPrepass(const Camera& camera, const CameraLightSet* lights);
// "_CameraDepthNormalsTexture" (built-in type 4) from the depth texture and
// the normals buffer through "Hidden/Internal-CombineDepthNormals"; null
// without the shader or a texture. The target is active again after it.
RenderTexture* RenderCombinedDepthNormals(CameraRenderLoop& loop, RenderTexture* normals, RenderTexture* target);
} // namespace deferredshared
