#pragma once
// What the shadow work of one camera render shares: the camera-side culling
// context, each shadowed light's caster-culling record (made during the
// camera's cull), and the shadow-map job header one light's map is fitted in
// (on a worker) and drawn from.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/RenderLoops/SceneCulling.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdint>

class BaseRenderer;
class Camera;
class Light;
class Material;
class RenderTexture;
class Shader;
struct CameraCullOutput;
struct CameraLight;

constexpr int kMaxShadowCascades = 4;
constexpr int kMaxShadowCasterPlanes = 10;
// At least this many nodes per caster-culling job.
constexpr int kShadowCasterCullingMinNodesPerJob = 4096;

// One camera render's shadow culling data; copied whole into every
// ShadowMapJobHeader so that the job does not see later camera changes.
struct ShadowCullContext
{
    Camera* camera = nullptr;
    // The camera's own matrices, or its standard projection for (near, far)
    // when the camera's projection is oblique or shifted.
    Matrix4x4f shadowClipToWorld;
    Matrix4x4f shadowWorldToClip;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition{0, 0, 0};
    // Unit length; zero when the camera's axis is shorter than 1e-5.
    Vector3f cameraForward{0, 0, 0};
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    float layerCullDistances[kCullingLayerCount] = {};
    bool layerCullSpherical = false;
    float layerCullOffset = 0.0f;
    // The view's planes, for the test whether a directional caster is in view.
    Plane cameraCullPlanes[6] = {};
    float farPlaneWithOffset = 0.0f;
    // Left, right, bottom, top, near, far; the far plane at the shadow
    // distance, its normal also the planar layer-culling normal.
    Plane shadowCullPlanes[6] = {};
    Vector3f shadowFadeCenter{0, 0, 0};
    float shadowFadeRadius = 1.0e15f;
    float shadowFadeRadiusSq = 1.0e30f;
    bool useShadowFadeSphere = false;
    // min(quality shadowDistance, camera far plane).
    float shadowDistance = 0.0f;
    float cameraNear = 0.0f;
    float cameraFar = 0.0f;
    // shadowDistance / cameraFar.
    float shadowDistanceRatio = 0.0f;
    // The camera's culled scene: the five renderer lists and its visible
    // records (null outside a cull).
    SceneCullingLists lists;
    const CameraCullOutput* cullResults = nullptr;
    const Shader* replacementShader = nullptr;
    int replacementTagID = -1;
};

// One shadowed light's caster culling, in the camera's cull output. The
// visible casters of list i are casters[i].indices[0 .. size); valid after
// SyncFence(fence).
struct ShadowCullRecord
{
    // Index of the light in the camera's active lights.
    int activeLightIndex = -1;
    CullingParameters cullingParameters;
    Plane casterPlanes[kMaxShadowCasterPlanes] = {};
    int casterPlaneCount = 0;
    Matrix4x4f worldToClip;
    Vector3f cameraPosition{0, 0, 0};
    // Directional lights: the light's transform applied to (0, 0, -1).
    Vector3f lightDirection{0, 0, 0};
    IndexList casters[kRendererListCount];
    dynamic_array<int> casterStorage[kRendererListCount];
    JobFence fence;
};

// One renderer whose shadow the map may hold.
struct ShadowCasterEntry
{
    BaseRenderer* renderer = nullptr;
    // Which renderer list of the culling results, and the node in it.
    int listIndex = 0;
    int nodeIndex = 0;
    int materialCount = 0;
    // Index of its first ShadowCasterMaterial.
    int firstMaterial = 0;
};

struct ShadowCasterMaterial
{
    // Null for an empty material slot.
    Material* material = nullptr;
    Shader* shader = nullptr;
};

// One material slot that has a shadow-caster pass.
struct ShadowCasterDraw
{
    int subsetIndex = 0;
    int subShaderIndex = 0;
    Shader* shader = nullptr;
    Material* material = nullptr;
};

// A caster with at least one draw.
struct ShadowCaster
{
    const AABB* worldBounds = nullptr;
    float lodFade = 0.0f;
    int entryIndex = 0;
    // One bit per cascade the caster reaches.
    int cascadeMask = 1;
    int firstDraw = 0;
    int endDraw = 0;
};

struct ShadowCascadeInfo
{
    bool enabled = false;
    Matrix4x4f lightCameraToWorld;
    Matrix4x4f worldToLightCamera;
    Matrix4x4f projection;
    Matrix4x4f viewProjection;
    Matrix4x4f worldToShadow;
    Vector3f splitSphereCenter{0, 0, 0};
    float splitSphereRadius = -1.0e9f;
    // World units per shadow-map texel.
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    float splitNear = 0.0f;
    float splitFar = 0.0f;
    float lightNear = 0.0f;
    float lightFar = 0.0f;
};

// Render-texture formats a shadow map is made in.
enum ShadowMapFormat
{
    kShadowFormatARGB32 = 0,
    kShadowFormatDepth = 1,
    kShadowFormatShadowMap = 3,
};

// One shadowed light of one camera render: made by BeginLightShadowMap,
// filled by ShadowMapJob, drawn from by the shadow-map rendering, released
// by reference count (the last Release deletes it).
class ShadowMapJobHeader : public ThreadSharedObject
{
public:
    ShadowMapJobHeader();
    ~ShadowMapJobHeader() override;

    // The render loop that asked (opaque to this library) and the light.
    void* renderLoopContext = nullptr;
    const CameraLight* activeLight = nullptr;
    ShadowCullContext cullContext;
    // The receivers' world box given to BeginLightShadowMap (a copy: the
    // caller's box may not outlive the job).
    MinMaxAABB casterBounds = MinMaxAABB::empty;
    int width = 0;
    int height = 0;
    bool cubeMap = false;
    int resolutionShift = 0;
    int format = kShadowFormatShadowMap;
    // The union of the directional casters in the camera's view.
    MinMaxAABB directionalCasterBounds = MinMaxAABB::empty;
    dynamic_array<ShadowCaster> casters;
    dynamic_array<ShadowCasterDraw> casterDraws;
    // Filled by the job.
    int lightType = 0;
    float lightRange = 0.0f;
    int shadowType = 0;
    float bias = 0.0f;
    float normalBias = 0.0f;
    Vector3f lightPosition{0, 0, 0};
    Vector3f lightForward{0, 0, 1};
    Quaternionf lightRotation{0, 0, 0, 1};
    dynamic_array<ShadowCasterEntry> casterEntries;
    dynamic_array<ShadowCasterMaterial> casterMaterials;
    // Zero beyond the cascade count.
    Matrix4x4f worldToShadow[kMaxShadowCascades];
    // Set by the shadow-map rendering.
    RenderTexture* shadowMap = nullptr;
    ShaderPassContext passContext;
    JobFence fence;
    ShadowCascadeInfo cascades[kMaxShadowCascades];
    // Centre x, y, z and radius squared.
    float cascadeSpheres[kMaxShadowCascades][4] = {};
    float splitDistances[kMaxShadowCascades + 1] = {};
    float splitFractions[kMaxShadowCascades + 1] = {};
    int cascadesAcross = 1;
    int cascadesDown = 1;
    int cellWidth = 0;
    int cellHeight = 0;
    int cascadesProcessed = 0;
    int cascadeCount = 1;
    // Point lights: the six cube faces looking along +X, -X, +Y, -Y, +Z, -Z.
    Matrix4x4f faceViews[6];
    Matrix4x4f faceProjections[6];
    Vector3f faceDirections[6];
    // Spot lights.
    Matrix4x4f spotView;
    Matrix4x4f spotProjection;
};

// What the camera's cull output holds of shadows: the context and one record
// per shadowed light (records stay put: CameraLight::shadowData points at
// them).
struct ShadowCullState
{
    ShadowCullContext context;
    dynamic_array<ShadowCullRecord*> records;
    ~ShadowCullState();
};

// The cull output's shadow context, or null when its cull made none.
const ShadowCullContext* GetShadowCullContext(const CameraCullOutput& cullResults);

// Installs the camera's shadow-caster culling hook.
void RegisterShadowsModule();

// The camera side: fills a ShadowCullContext for the camera's cull.
void PrepareShadowCullData(Camera& camera, const Vector3f& cameraPosition, const Shader* replacementShader,
                           int replacementTagID, const CameraCullOutput& cullResults, ShadowCullContext& out);

// The volume from which a caster can shadow the view: at most 10 planes.
// skipPlanes marks camera planes (bit i, 0 left .. 5 far) not to add as
// facing planes nor to start silhouette edges from.
int CalculateShadowCasterPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, float nearScale, float farScale, int lightType,
                                const Matrix4x4f& lightToWorld, Plane out[kMaxShadowCasterPlanes],
                                std::uint32_t skipPlanes = 0);

// Whether a node passing the light's planes casts a shadow the light can use.
int IsShadowCasterVisible(const Light& light, const ShadowCullContext& context, const SceneEntry& node,
                          const AABB& bounds);

// Sets a record up for the light and starts its caster-culling jobs (one job
// group per non-empty renderer list, at least 4096 nodes per job).
void ScheduleShadowCasterCulling(ShadowCullRecord& record, const CameraLight& light, const ShadowCullContext& context);

// For a shadowed light of the camera being rendered: the job header whose
// ShadowMapJob is already scheduled, or null when the light gets no map.
// activeLight.shadowData must be the light's ShadowCullRecord.
ShadowMapJobHeader* BeginLightShadowMap(void* renderLoopContext, const ShadowCullContext& cullContext,
                                        const CameraLight& activeLight, const MinMaxAABB& casterBounds);

// The light's m_Resolution clamped to -1..3, -1 resolved through the quality
// level (clamped to 0..3).
int ClampedShadowResolution(const Light& light);

// The job: light state, caster draws, projections, cascades and masks.
void ShadowMapJob(void* header, unsigned index);

// How many shadow-map jobs have run since start-up.
int GetShadowMapJobRunCount();

// A local light's shadow map made by an earlier camera of this frame, which
// later cameras draw their receivers with instead of making their own.
struct CachedShadowData
{
    RenderTexture* shadowMap = nullptr;
    Matrix4x4f worldToShadow[kMaxShadowCascades];
};

// The light's data made earlier this frame, or null. Frames are the time
// manager's render frames: without a time manager nothing is kept. A new
// frame gives the kept maps back to the pool first.
const CachedShadowData* FindCachedShadowData(const Light& light);
// Keeps the data for the later cameras of this frame; the cache then owns
// the map. False, keeping nothing, where frames are not counted.
bool StoreCachedShadowData(const Light& light, const CachedShadowData& data);
// Gives every kept map back to the pool.
void ReleaseCachedShadowData();
