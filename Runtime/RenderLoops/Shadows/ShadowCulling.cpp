/*
 * Finds the renderers whose shadows can reach the view, for one shadowed light at a time.
 * PrepareShadowCullData first turns the camera into a ShadowCullContext;
 * ScheduleShadowCasterCulling then builds the light's caster volume from it and tests the camera's
 * scene lists in parallel jobs. Each job writes the surviving node indices into its own stretch of
 * the record's arrays, and one combine step packs them together and frees the job data. The jobs
 * hold the context, light and record by pointer, so these must stay in place until the record's
 * fence has been synced.
 */
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ShadowCullingHooks.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Frustum.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/Shaders/Assets/Shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    // The negated test also catches a NaN length; such a plane is returned undivided instead of
    // being blown up by a division by almost nothing.
    if (!(length > 1e-30f))
        return Plane(a, b, c, d);
    return Plane(a / length, b / length, c / length, d / length);
}

// Left, right, bottom, top, near, far of a world-to-clip matrix.
void ExtractPlanes(const Matrix4x4f& m, Plane* planes)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // A point is inside where -w <= x <= w in clip space, so row 3 plus row 0 gives the left
        // plane and row 3 minus row 0 the right one. The normals therefore point into the frustum,
        // which the facing tests and far-plane offsets below rely on.
        planes[axis * 2] = NormalizedPlane(m.Get(3, 0) + m.Get(axis, 0), m.Get(3, 1) + m.Get(axis, 1),
                                           m.Get(3, 2) + m.Get(axis, 2), m.Get(3, 3) + m.Get(axis, 3));
        planes[axis * 2 + 1] = NormalizedPlane(m.Get(3, 0) - m.Get(axis, 0), m.Get(3, 1) - m.Get(axis, 1),
                                               m.Get(3, 2) - m.Get(axis, 2), m.Get(3, 3) - m.Get(axis, 3));
    }
}

float SquaredLength(const Vector3f& v)
{
    return Dot(v, v);
}

// The camera's projection for (near, far) without obliqueness or shift.
Matrix4x4f StandardProjection(const Camera& camera, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    if (camera.GetOrthographic())
    {
        const float size = camera.GetOrthographicSize();
        const float aspect = camera.GetAspect();
        projection.SetOrthographic(-size * aspect, size * aspect, -size, size, nearPlane, farPlane);
    }
    else
        projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearPlane, farPlane);
    return projection;
}

// Corners of the frustum edge between two of its planes, near first.
// Planes: 0 left, 1 right, 2 bottom, 3 top, 4 near, 5 far.
void EdgeCorners(int a, int b, int& c0, int& c1)
{
    // Side plane pairs along the ring 0, 2, 1, 3: the long edges.
    auto sideCorner = [](int left, int bottom) { return bottom ? (left ? 0 : 1) : (left ? 3 : 2); };
    auto isSide = [](int p) { return p < 4; };
    if (isSide(a) && isSide(b))
    {
        // Two side planes meet in a long edge, whose far corner is four places after the near one:
        // left and bottom (0, 2) give corners 0 and 4. Opposite sides share no edge, so a pair
        // such as (0, 1) must not be passed.
        const int x = (a == 0 || b == 0) ? 1 : 0;
        const int y = (a == 2 || b == 2) ? 1 : 0;
        c0 = sideCorner(x, y);
        c1 = c0 + 4;
        return;
    }
    const int cap = isSide(a) ? b : a;
    const int side = isSide(a) ? a : b;
    // A cap edge joins two corners of the same cap: far and right (5, 1) give base 4 and corners 5
    // and 6.
    const int base = cap == 4 ? 0 : 4;
    switch (side)
    {
    case 0:
        c0 = base + 0;
        c1 = base + 3;
        break;
    case 1:
        c0 = base + 1;
        c1 = base + 2;
        break;
    case 2:
        c0 = base + 0;
        c1 = base + 1;
        break;
    default:
        c0 = base + 2;
        c1 = base + 3;
        break;
    }
}
} // namespace

// Keeps the camera planes through which the light leaves the view, then closes the volume with
// planes through the silhouette edges between kept and dropped ones. Planes on the light's side
// are dropped so that casters standing between the light and the view still count. With nothing
// skipped, a local light well inside the frustum faces all six planes, and the result is just
// those six.
int CalculateShadowCasterPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                                const Vector3f& cameraPosition, float nearScale, float farScale, int lightType,
                                const Matrix4x4f& lightToWorld, Plane out[kMaxShadowCasterPlanes],
                                std::uint32_t skipPlanes)
{
    const bool directional = lightType == kLightDirectional;
    const Vector3f lightDirection = lightToWorld.MultiplyVector3(Vector3f(0, 0, 1));
    const Vector3f lightPosition = lightToWorld.GetPosition();
    Plane planes[6];
    bool facing[6];
    bool touching[6];
    int count = 0;
    auto skipped = [skipPlanes](int i) { return (skipPlanes & (1u << i)) != 0; };
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = cameraPlanes[i];
        touching[i] = false;
        // Normals point inwards and the light travels along lightDirection, so a negative product
        // means the rays leave through this plane; nothing beyond it can shadow the inside.
        if (directional)
            facing[i] = Dot(planes[i].normal, lightDirection) < 0.0f;
        else
        {
            // When a local light is on the inner side of a plane, a caster beyond that plane
            // throws its shadow further outwards. The margin lets a light at -0.005 still count as
            // inside.
            const float distance = planes[i].GetDistanceToPoint(lightPosition);
            facing[i] = distance > -0.01f;
            touching[i] = std::fabs(distance) < 0.01f;
            // Just behind the light: moved so that the light lies on it.
            if (distance < 0.0f && distance > -0.01f)
                planes[i].distance -= distance;
        }
        if (facing[i] && !skipped(i) && count < kMaxShadowCasterPlanes)
            out[count++] = planes[i];
    }

    // The corners belong to the full frustum, so farScale has to match the far plane already
    // pulled in within cameraPlanes: at a ratio of 0.15 a far corner 1000 units from the camera
    // moves to 150. Scaling about the camera position follows the edges of a perspective frustum
    // only, so orthographic corners stay as they are.
    Vector3f corners[8];
    GetFrustumPoints(clipToWorld, corners);
    if (!orthographic)
        for (int i = 0; i < 8; ++i)
            corners[i] = cameraPosition + (corners[i] - cameraPosition) * (i < 4 ? nearScale : farScale);

    // Adds a plane through the edge shared by a and b when just one of them faces. Only a is
    // checked against skipPlanes, so the argument order matters. A light lying on either plane
    // would give a new plane that nearly repeats that one, hence the touching test.
    auto addSilhouette = [&](int a, int b)
    {
        if (count >= kMaxShadowCasterPlanes || facing[a] == facing[b] || skipped(a) || touching[a] || touching[b])
            return;
        int c0 = 0;
        int c1 = 0;
        EdgeCorners(a, b, c0, c1);
        const Vector3f& e0 = corners[c0];
        const Vector3f edge = corners[c1] - e0;
        Vector3f normal;
        if (directional)
        {
            // With a unit edge and a unit light direction the cross product's length is the sine
            // of the angle between them. The 0.001 limit then drops edges within about 0.06
            // degrees of the rays, however long the edge is.
            const float edgeLength = std::sqrt(SquaredLength(edge));
            if (!(edgeLength > 0.0f))
                return;
            normal = Cross(edge * (1.0f / edgeLength), lightDirection);
        }
        else
            normal = Cross(edge, lightPosition - e0);
        const float length = std::sqrt(SquaredLength(normal));
        if (directional ? !(length >= 0.001f) : !(length > 1e-12f))
            return;
        normal = normal * (1.0f / length);
        // The sign of the cross product depends on the corner order. The sum of the two inward
        // normals points into the frustum from this edge, so it decides which side is inside.
        if (Dot(normal, planes[a].normal + planes[b].normal) < 0.0f)
            normal = -normal;
        out[count++] = Plane(normal, -Dot(normal, e0));
    };
    // Consecutive entries are adjacent sides, so these four pairs are the long edges; the loop
    // after them adds the four edges of each cap. With four facing planes and two adjacent ones
    // that do not face, six edges are on the silhouette, which fills all ten slots of out.
    static const int kRing[5] = {0, 2, 1, 3, 0};
    for (int i = 0; i < 4; ++i)
        addSilhouette(kRing[i], kRing[i + 1]);
    for (int cap = 4; cap <= 5; ++cap)
        for (int i = 0; i < 4; ++i)
            addSilhouette(cap, kRing[i]);
    return count;
}

// cullResults must already hold its scene lists: they are copied here, while the results
// themselves are kept by address.
void PrepareShadowCullData(Camera& camera, const Vector3f& cameraPosition, const Shader* replacementShader,
                           int replacementTagID, const CameraCullOutput& cullResults, ShadowCullContext& out)
{
    out.camera = &camera;
    out.cameraPosition = cameraPosition;
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f forward = -cameraToWorld.GetAxis(2);
    const float forwardLength = std::sqrt(SquaredLength(forward));
    out.cameraForward = forwardLength < 1e-5f ? Vector3f(0, 0, 0) : forward * (1.0f / forwardLength);
    const float nearPlane = camera.GetNear();
    const float farPlane = camera.GetFar();
    const QualitySettings* quality = GetQualitySettingsIfExists();
    // Without quality settings the shadow distance is 0, and with it the ratio that scales the far
    // corners.
    const float qualityDistance = quality != nullptr ? quality->GetCurrentLevel().shadowDistance : 0.0f;
    out.shadowDistance = std::min(qualityDistance, farPlane);
    out.cameraNear = nearPlane;
    out.cameraFar = farPlane;
    out.shadowDistanceRatio = farPlane != 0.0f ? out.shadowDistance / farPlane : 0.0f;
    const Rectf viewport = camera.GetScreenViewportRect();
    out.pixelWidth = viewport.width;
    out.pixelHeight = viewport.height;

    out.worldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(out.worldToClip, clipToWorld);
    Vector3f corners[8];
    GetFrustumPoints(clipToWorld, corners);
    // In a plain perspective each far corner is its near corner moved away from the camera by far
    // / near. The test allows an error of a tenth of the edge's length (0.01 on squares). An
    // orthographic box usually fails it as well: with near 0.3 and far 100, a corner 5 units off
    // the axis is predicted at about 1667, so the standard projection is used.
    bool regular = nearPlane > 0.0f;
    for (int i = 0; i < 4 && regular; ++i)
    {
        const Vector3f predicted = cameraPosition + (corners[i] - cameraPosition) * (farPlane / nearPlane);
        regular = SquaredLength(predicted - corners[i + 4]) <= 0.01f * SquaredLength(corners[i + 4] - corners[i]);
    }
    if (regular)
    {
        out.shadowWorldToClip = out.worldToClip;
        out.shadowClipToWorld = clipToWorld;
    }
    else
    {
        MultiplyMatrices4x4(StandardProjection(camera, nearPlane, farPlane), camera.GetWorldToCameraMatrix(),
                            out.shadowWorldToClip);
        Matrix4x4f::InvertFull(out.shadowWorldToClip, out.shadowClipToWorld);
    }

    // The far plane moves in to the shadow distance; the layer-culling
    // offset is what the far plane's distance holds beyond it.
    Plane* planes = out.shadowCullPlanes;
    ExtractPlanes(out.shadowWorldToClip, planes);
    planes[5].distance -= farPlane - out.shadowDistance;
    // What remains is the camera's position along its own view axis. With the camera at 10 on that
    // axis, far 1000 and shadow distance 150, the plane's distance goes from 1010 to 160 and the
    // offset is 10.
    out.layerCullOffset = planes[5].distance - out.shadowDistance;
    // Copied after the far plane has moved, so these planes end at the shadow distance too.
    std::memcpy(out.cameraCullPlanes, planes, sizeof(out.cameraCullPlanes));
    out.farPlaneWithOffset = farPlane + out.layerCullOffset;

    // Stable fit fades shadows out over a sphere ahead of the camera.
    out.shadowFadeCenter = Vector3f(0, 0, 0);
    // Huge, yet its square of 1e30 still fits a float.
    out.shadowFadeRadius = 1.0e15f;
    out.useShadowFadeSphere = false;
    if (quality != nullptr && quality->GetCurrentLevel().shadowProjection == 1)
    {
        // Centre offset and radius add up to the shadow distance, so the sphere touches it
        // straight ahead. A 60 degree field of view gives k = 0.4 * 0.667 = 0.267; at distance 150
        // the centre is 40 units ahead and the radius 110. A wider view pulls the centre back
        // towards the camera.
        float k = 0.4f;
        if (!camera.GetOrthographic())
        {
            const float v = 1.0f - camera.GetFov() / 180.0f;
            k = v < 0.0f ? 0.0f : v > 1.0f ? 0.4f : 0.4f * v;
        }
        out.shadowFadeCenter = cameraPosition + out.cameraForward * (k * out.shadowDistance);
        out.shadowFadeRadius = (1.0f - k) * out.shadowDistance;
        out.useShadowFadeSphere = true;
    }
    out.shadowFadeRadiusSq = out.shadowFadeRadius * out.shadowFadeRadius;

    const float* distances = camera.GetLayerCullDistances();
    for (int i = 0; i < kCullingLayerCount; ++i)
        out.layerCullDistances[i] = distances[i];
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.lists = cullResults.lists;
    out.cullResults = &cullResults;
    out.replacementShader = replacementShader;
    out.replacementTagID = replacementShader != nullptr ? replacementTagID : -1;
}

int IsShadowCasterVisible(const Light& light, const ShadowCullContext& context, const SceneEntry& node,
                          const AABB& bounds)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->m_CastShadows == 0)
        return 0;
    // Renderers with a lightmap index below 0xFFFE are dropped for a lightmapped light, but only
    // while the scene really has lightmaps; otherwise they go on casting.
    if (light.GetActuallyLightmapped() && renderer->m_LightmapIndex < 0xFFFE)
        if (const LightmapSettings* lightmaps = GetLightmapSettings();
            lightmaps != nullptr && !lightmaps->m_Lightmaps.empty())
            return 0;
    // A layer outside the table is treated as layer 0, which keeps the distance lookup in range.
    const int layer = node.layer >= 0 && node.layer < kCullingLayerCount ? node.layer : 0;
    const std::uint32_t cameraMask = context.camera != nullptr ? context.camera->GetCullingMask() : 0xFFFFFFFFu;
    if ((light.GetCullingMask() & cameraMask & (1u << layer)) == 0)
        return 0;
    const float distance = context.layerCullDistances[layer];
    // Zero means that the layer has no distance limit of its own.
    if (distance == 0.0f)
        return 1;
    // Only the box's centre is measured here, so a large caster is dropped once its centre is too
    // far away, even if its near side is within the distance.
    if (context.layerCullSpherical)
        return SquaredLength(bounds.m_Center - context.cameraPosition) <= distance * distance ? 1 : 0;
    // The offset turns a distance from the camera into a plane distance: with offset 10, a layer
    // distance of 50 gives 60, a plane 50 units ahead of the camera.
    const Plane layerPlane(context.shadowCullPlanes[5].normal, distance + context.layerCullOffset);
    return IntersectAABBPlanes(bounds, &layerPlane, 1) ? 1 : 0;
}

namespace
{
// Room for every list split into the largest number of ranges, so the per-job arrays below need no
// growth.
constexpr int kMaxCasterJobs = kRendererListCount * kMaxBlockRanges;

// One light's caster culling: every job is one range of one list.
struct CasterCullingJobData
{
    ShadowCullRecord* record;
    const Light* light;
    const ShadowCullContext* context;
    SceneCullingLists lists;
    int lightType;
    // Point lights: position and range; spot lights: the cone's planes.
    Vector3f lightPosition;
    float lightRange;
    Plane spotPlanes[6];
    // Planes are stored in groups of four, 16 floats a group: ten planes round up to three groups,
    // 48 floats.
    float optimizedPlanes[((kMaxShadowCasterPlanes + 3) / 4) * 16];
    int paddedPlaneCount;
    int jobList[kMaxCasterJobs];
    BlockRange jobRange[kMaxCasterJobs];
    // Each job writes only its own slot, so the jobs need no lock; the combine step reads the
    // slots after all of them have ended.
    int kept[kMaxCasterJobs];
    int jobCount;
};

// Zero when the point is inside the box, so a point light within a caster's bounds passes the
// range test.
float SquaredDistanceToBox(const Vector3f& p, const AABB& box)
{
    const float dx = std::max(std::fabs(p.x - box.m_Center.x) - box.m_Extent.x, 0.0f);
    const float dy = std::max(std::fabs(p.y - box.m_Center.y) - box.m_Extent.y, 0.0f);
    const float dz = std::max(std::fabs(p.z - box.m_Center.z) - box.m_Extent.z, 0.0f);
    return dx * dx + dy * dy + dz * dz;
}

void CasterCullingJob(void* data, unsigned index)
{
    CasterCullingJobData& job = *static_cast<CasterCullingJobData*>(data);
    const int list = job.jobList[index];
    const BlockRange& range = job.jobRange[index];
    const SceneEntry* nodes = job.lists.nodes[list];
    const AABB* bounds = job.lists.bounds[list];
    const CullingParameters& parameters = job.record->cullingParameters;
    // Survivors are written from the range's own start, at most one per node, so a job cannot run
    // into the next range and the jobs of a list can share one array.
    int* out = job.record->casters[list].indices + range.startIndex;
    int kept = 0;
    const int end = range.startIndex + range.rangeSize;
    for (int i = range.startIndex; i < end; ++i)
    {
        const AABB& box = bounds[i];
        if (!IntersectAABBOptimizedPlanes(box, job.optimizedPlanes, job.paddedPlaneCount))
            continue;
        const SceneEntry& node = nodes[i];
        if (!IsNodeVisible(node, parameters) || !PassesCullDistance(node, box, parameters))
            continue;
        if (job.lightType == kLightSpot && !IntersectAABBPlanes(box, job.spotPlanes, 6))
            continue;
        if (job.lightType == kLightPoint &&
            SquaredDistanceToBox(job.lightPosition, box) > job.lightRange * job.lightRange)
            continue;
        if (!IsShadowCasterVisible(*job.light, *job.context, node, box))
            continue;
        out[kept++] = i;
    }
    // The callback sees one range at a time, so it may run several times for a list, and on worker
    // threads.
    if (parameters.cullingCallback != nullptr && kept > 0)
    {
        IndexList chunk;
        chunk.indices = out;
        chunk.size = kept;
        chunk.reservedSize = range.rangeSize;
        parameters.cullingCallback(nodes, bounds, chunk, parameters.cullingCallbackUserData);
        // The callback may shorten the chunk, but a size outside 0..kept must not reach the
        // combine step, which would copy indices that were not written.
        kept = std::clamp(chunk.size, 0, kept);
    }
    job.kept[index] = kept;
}

// Moves the survivors of each list's later ranges down behind the first's.
void CombineCasterCulling(void* data)
{
    CasterCullingJobData* job = static_cast<CasterCullingJobData*>(data);
    for (int i = 0; i < job->jobCount; ++i)
    {
        // Jobs were added in list order and, within a list, in range order, so survivors only move
        // down and the node order holds. If ranges starting at 0 and 4096 keep 100 and 50 nodes,
        // the 50 move to index 100 and the size becomes 150. Source and target may overlap, hence
        // memmove.
        IndexList& output = job->record->casters[job->jobList[i]];
        if (job->jobRange[i].startIndex != output.size && job->kept[i] > 0)
            std::memmove(output.indices + output.size, output.indices + job->jobRange[i].startIndex,
                         std::size_t(job->kept[i]) * sizeof(int));
        output.size += job->kept[i];
    }
    // Nothing uses the job data after this step, so it is freed here on both the threaded and the
    // inline path.
    delete job;
}
} // namespace

void ScheduleShadowCasterCulling(ShadowCullRecord& record, const CameraLight& activeLight,
                                 const ShadowCullContext& context)
{
    const Light& light = *activeLight.light;
    const CameraCullOutput& cull = *context.cullResults;

    // The light's caster volume and its culling parameters.
    record.cullingParameters = cull.parameters;
    // Stays identity for a light without a game object or transform. The matrix without scale
    // keeps the light direction at unit length, which the silhouette threshold depends on.
    Matrix4x4f lightToWorld;
    lightToWorld.SetIdentity();
    if (light.GetGameObjectPtr() != nullptr)
        if (Transform* transform = light.GetGameObject().GetTransform())
            transform->GetLocalToWorldMatrixNoScale(lightToWorld);
    const float farScale = context.shadowDistanceRatio;
    record.casterPlaneCount = CalculateShadowCasterPlanes(cull.parameters.isOrthographic, context.shadowCullPlanes,
                                                          context.shadowClipToWorld, context.cameraPosition, 1.0f,
                                                          farScale, light.GetType(), lightToWorld, record.casterPlanes);
    record.worldToClip = context.worldToClip;
    record.cameraPosition = context.cameraPosition;
    std::memcpy(record.cullingParameters.cullingPlanes, record.casterPlanes, sizeof(record.casterPlanes));
    record.cullingParameters.cullingPlaneCount = record.casterPlaneCount;
    record.cullingParameters.cullingMask = cull.parameters.cullingMask & light.GetCullingMask();
    // Points back towards the light, opposite to the direction CalculateShadowCasterPlanes works
    // with.
    if (light.GetType() == kLightDirectional)
        record.lightDirection = lightToWorld.MultiplyVector3(Vector3f(0, 0, -1));

    CasterCullingJobData* job = new CasterCullingJobData();
    job->record = &record;
    job->light = &light;
    job->context = &context;
    job->lists = context.lists;
    job->lightType = light.GetType();
    job->lightPosition = light.GetWorldPosition();
    job->lightRange = light.GetRange();
    if (job->lightType == kLightSpot)
    {
        // The cone as a frustum: the light looks down its +z axis.
        Matrix4x4f projection;
        // The projection looks down -z, so the z flip is applied after the world-to-light
        // transform and before the projection. The near distance is tiny but not zero, as a
        // perspective needs a positive one.
        projection.SetPerspectiveCotan(light.GetCotanHalfSpotAngle(), 1e-4f, light.GetRange());
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Matrix4x4f view;
        MultiplyMatrices4x4(flip, light.GetWorldToLightMatrix(), view);
        Matrix4x4f spotWorldToClip;
        MultiplyMatrices4x4(projection, view, spotWorldToClip);
        ExtractPlanes(spotWorldToClip, job->spotPlanes);
    }
    job->paddedPlaneCount = PrepareOptimizedPlanes(record.casterPlanes, record.casterPlaneCount, job->optimizedPlanes);
    job->jobCount = 0;
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const int count = context.lists.counts[list];
        // One slot per node, so that even a list whose nodes all survive fits. The pointer is
        // taken after the resize, and the storage must not be resized again while jobs write
        // through it.
        record.casterStorage[list].resize_uninitialized(std::size_t(count > 0 ? count : 0));
        record.casters[list].indices = record.casterStorage[list].data();
        // The combine step adds to this size, and a list that gets no jobs must read as empty.
        record.casters[list].size = 0;
        record.casters[list].reservedSize = count;
        if (count <= 0 || context.lists.nodes[list] == nullptr)
            continue;
        BlockRange ranges[kMaxBlockRanges];
        const int rangeCount = ConfigureBlockRangesWithMinIndices(ranges, count, kShadowCasterCullingMinNodesPerJob);
        for (int r = 0; r < rangeCount; ++r)
        {
            job->jobList[job->jobCount] = list;
            job->jobRange[job->jobCount] = ranges[r];
            job->kept[job->jobCount] = 0;
            ++job->jobCount;
        }
    }
    // No combine step will run in this case, so the data is freed here; each list's size is
    // already 0.
    if (job->jobCount == 0)
    {
        delete job;
        return;
    }
    if (record.casterPlaneCount == 0)
    {
        // Nothing bounds the volume: every node passes the plane test.
        job->paddedPlaneCount = 0;
    }
    // Without a job queue the work is finished before returning; the combine step is still needed,
    // both to set the sizes and to free the data.
    if (!JobQueueExists())
    {
        for (int i = 0; i < job->jobCount; ++i)
            CasterCullingJob(job, unsigned(i));
        CombineCasterCulling(job);
        return;
    }
    // The combine step may already have deleted the job data when this returns, so nothing may
    // touch it afterwards. The record's caster lists are only complete once its fence has been
    // synced.
    ScheduleJobForEach(record.fence, &CasterCullingJob, job, job->jobCount, &CombineCasterCulling);
}
