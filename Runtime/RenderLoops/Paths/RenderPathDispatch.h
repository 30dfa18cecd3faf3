#pragma once
// One camera's drawing: its visible renderers become render objects (one per
// renderer and material), split by render queue into an opaque and a
// transparent list, and each list is drawn by the loop of the camera's
// rendering path, with the skybox and the after-opaque image effects between
// them. The camera keeps one CameraRenderLoop for this.
#include "Runtime/Camera/CameraShadowMapCache.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"

#include <cstdint>
#include <memory>

class Camera;
class Material;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct ForwardLoopScratch;
struct SceneCullingLists;
// The camera's light data for shadow culling; null when the camera culled
// no shadows.
struct ShadowCullContext;
struct VisibleNode;

// Render queues up to this one are opaque.
constexpr int kOpaqueQueueLast = 2500;
constexpr int kOpaqueQueueEnd = 2501;
constexpr int kTransparentQueueEnd = 5000;

// subShaderIndex: bits 0-14 the subshader, bit 15 an odd negative scale.
constexpr uint16_t kSubShaderNotChosen = 0x7FFF;
constexpr uint16_t kSubShaderIndexMask = 0x7FFF;
constexpr uint16_t kSubShaderOddNegativeScale = 0x8000;

enum RenderingPath
{
    kRenderPathVertexLit = 0,
    kRenderPathForward = 1,
    kRenderPathPrePass = 2,
    kRenderPathDeferred = 3,
};

// One visible renderer drawn with one of its materials.
struct RenderObjectRecord
{
    Material* material;
    int16_t queueIndex;
    uint16_t subsetIndex;
    uint16_t subShaderIndex;
    uint16_t sourceMaterialIndex;
    LightmapIndices lightmapIndices;
    int32_t staticBatchIndex;
    // Larger is nearer.
    float distance;
    float distanceAlongView;
    const VisibleNode* visibleNode;
    Shader* shader;
    uint16_t canvasSortIndex;
    uint32_t layeringData;
};

using RenderObjectList = dynamic_array<RenderObjectRecord>;

class CameraRenderLoop
{
public:
    static constexpr int kBuiltinTextureCount = 15;
    // Answered with the active render texture, not a stored one.
    static constexpr int kBuiltinTextureActive = 1;

    explicit CameraRenderLoop(Camera& camera);
    ~CameraRenderLoop();
    CameraRenderLoop(const CameraRenderLoop&) = delete;
    CameraRenderLoop& operator=(const CameraRenderLoop&) = delete;

    // The camera fields of this render; both lists emptied (their storage
    // kept for the next frame) and the texture slots cleared.
    void PrepareFrame(bool skipCameraRenderables, bool hasReplacementShader);

    // The camera's image filters: one chain after the opaque objects, one
    // at the end.
    const ImageEffectChain& GetImageFilters() const { return m_ImageFilters; }
    ImageEffectChain& GetImageFilters() { return m_ImageFilters; }

    void SetBuiltinTexture(int type, RenderTexture* texture);
    RenderTexture* GetBuiltinTexture(int type) const;
    // Every stored texture back to the temporary pool, slots cleared.
    void ReleaseBuiltinTextures();

    // The forward loop's per-run arrays, kept so that a steady scene draws
    // without allocating.
    ForwardLoopScratch& GetForwardScratch();

    Camera* m_Camera;
    CameraCullOutput* m_CullResults = nullptr;
    const SceneCullingLists* m_SharedSceneData = nullptr;
    const ShadowCullContext* m_ShadowCullData = nullptr;
    // The camera's shadow maps of this render (null outside a render): the
    // loops leave the maps they made for it there, not in the pool.
    CameraShadowMapCache* m_ShadowMaps = nullptr;
    Matrix4x4f m_WorldToCamera;
    Rectf m_CameraRect;
    Vector3f m_CameraPosition;
    bool m_SortOrthographic = false;
    bool m_SkipCameraRenderables = false;
    bool m_HasReplacementShader = false;
    int m_QueueStart = 0;
    int m_QueueEnd = kOpaqueQueueEnd;
    RenderObjectList m_OpaqueObjects;
    RenderObjectList m_TransparentObjects;
    ImageEffectChain m_ImageFilters;
    RenderTexture* m_BuiltinTextures[kBuiltinTextureCount] = {};

private:
    std::unique_ptr<ForwardLoopScratch> m_ForwardScratch;
};

CameraRenderLoop* CreateRenderLoop(Camera& camera);
void DeleteRenderLoop(CameraRenderLoop* loop);

// Draws one culled camera by its rendering path. Paths 2 and 3 arrive only
// where the device runs them.
void RenderPathDispatch(CameraRenderLoop& loop, int renderingPath, CameraCullOutput& cullResults,
                        const ShadowCullContext* shadowCullData, bool skipCameraRenderables,
                        CameraShadowMapCache* shadowMaps = nullptr);

// The after-opaque (afterOpaque true) or final image-effect pass.
void RenderImageEffectsPass(CameraRenderLoop& loop, RenderTexture* targetTexture, bool afterOpaque);

// The forward pass over what the pre-pass or deferred loop left to it.
void RenderForwardRemainder(int renderingPath, CameraRenderLoop& loop, CameraCullOutput& cullResults,
                            bool depthTextureResolved, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                            RenderObjectList& remaining);

// The camera's depth and depth-normals textures drawn from a list, where
// they still need its objects.
void RenderCameraDepthTexturesFromLists(Camera& camera, RenderTexture* depthTexture, RenderTexture* depthNormalsTexture,
                                        const RenderObjectList& objects, Shader* replacementShader,
                                        bool depthTextureResolved, bool skipDepth, bool forRemainder,
                                        PassStateContext& context);
