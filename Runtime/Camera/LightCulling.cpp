#include "Runtime/Camera/LightCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/Frustum.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/SceneCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
struct LocalLightResult
{
    Rectf rect;
    bool rectValid = false;
};

struct NearMissLight
{
    int index;
    float fade;
};

// One block for all the ranges of one camera's local lights.
struct LocalLightCullingJob
{
    const LightCullParameters* parameters = nullptr;
    Light* const* lights = nullptr;
    const float* spheres = nullptr;
    LocalLightResult* results = nullptr;
    BlockRange ranges[kMaxBlockRanges];
    int rangeCount = 0;
    std::vector<int> visible[kMaxBlockRanges];
    std::vector<NearMissLight> nearMiss[kMaxBlockRanges];
    // Filled by the combine step.
    std::vector<int> visibleAll;
    std::vector<NearMissLight> nearMissAll;
};

int BakeState(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (!light.GetActuallyLightmapped())
        return 0;
    return light.GetLightmapping() == 1 ? 1 : 2;
}

// How far p lies outside the planes (0 inside all of them).
float DistanceOutsidePlanes(const Vector3f& p, const Plane* planes, int count)
{
    float outside = 0.0f;
    for (int i = 0; i < count; ++i)
        outside = std::max(outside, -planes[i].GetDistanceToPoint(p));
    return outside;
}

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f lightToWorld;
    if (!Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), lightToWorld))
        lightToWorld.SetIdentity();
    return lightToWorld;
}

void CullLocalLightsJob(void* data, unsigned index)
{
    LocalLightCullingJob& job = *static_cast<LocalLightCullingJob*>(data);
    const BlockRange& range = job.ranges[index];
    const LightCullParameters& parameters = *job.parameters;
    job.visible[index].reserve(std::size_t(range.rangeSize));
    for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        LocalLightResult& result = job.results[i];
        result.rectValid = false;
        const float* sphere = job.spheres + 4 * i;
        const float radius = sphere[3];
        const float d =
            DistanceOutsidePlanes(Vector3f(sphere[0], sphere[1], sphere[2]), parameters.planes, parameters.planeCount);
        if (d < radius)
        {
            job.visible[index].push_back(i);
            const Light& light = *job.lights[i];
            // Only a spot light's hull needs the light's axes.
            if (light.GetType() == kLightSpot)
                result.rectValid = CalculateLightScreenBounds(parameters, light, LightToWorld(light), result.rect);
            else if (light.GetType() == kLightPoint)
                result.rectValid =
                    CalculateLightScreenBounds(parameters, light, light.GetWorldToLightMatrix(), result.rect);
        }
        else if (d < 2.0f * radius)
            job.nearMiss[index].push_back({i, 1.0f - (d - radius) / radius});
    }
}

void CombineLocalLightCulling(void* data)
{
    LocalLightCullingJob& job = *static_cast<LocalLightCullingJob*>(data);
    std::size_t visible = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        visible += job.visible[r].size();
    job.visibleAll.reserve(visible);
    for (int r = 0; r < job.rangeCount; ++r)
    {
        job.visibleAll.insert(job.visibleAll.end(), job.visible[r].begin(), job.visible[r].end());
        job.nearMissAll.insert(job.nearMissAll.end(), job.nearMiss[r].begin(), job.nearMiss[r].end());
    }
}

void FillCommon(CameraLight& record, Light& light)
{
    record.light = &light;
    record.shadowData = nullptr;
    record.bakeState = BakeState(light);
    record.cullingMask = light.GetCullingMask();
    record.hasCookie = light.HasCookie();
    record.renderMode = light.GetRenderMode();
    record.type = light.GetType();
    record.luminance = GetLightLuminance(light);
}

void AddDirectionalLights(Light* const* lights, int count, CameraLightSet& output)
{
    output.directionalShadows = false;
    const int main = FindMainLight(lights, count);
    auto append = [&](Light& light)
    {
        CameraLight record;
        FillCommon(record, light);
        record.shadowsPossible = true;
        record.onScreen = true;
        const float inf = std::numeric_limits<float>::infinity();
        record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
        record.screenRect = Rectf(0, 0, 1, 1);
        record.offScreen = false;
        record.fade = 1.0f;
        output.lights.push_back(record);
    };
    if (main >= 0)
    {
        append(*lights[main]);
        output.hasMainLight = true;
    }
    for (int i = 0; i < count; ++i)
    {
        if (lights[i]->GetShadows() != 0)
            output.directionalShadows = true;
        if (i != main)
            append(*lights[i]);
    }
    output.directionalCount = int(output.lights.size());
}

void SetupActiveLocalLight(const LightCullParameters& parameters, const Plane& viewPlane, float maxDistance,
                           bool shadowsPossible, bool onScreen, const Rectf& rect, float fade, int passValue,
                           Light& light, float sphereRadius, CameraLight& record)
{
    FillCommon(record, light);
    record.passValue = passValue;
    record.screenRect = rect;
    record.fade = fade;
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    const Vector3f& position = light.GetWorldPosition();
    record.sphere[0] = position.x;
    record.sphere[1] = position.y;
    record.sphere[2] = position.z;
    record.sphere[3] = light.GetRange();
    const float range = light.GetRange();
    float minDepth = 0.0f;
    if (light.GetType() == kLightSpot)
    {
        Vector3f points[5];
        GetSpotLightPyramidPoints(range, light.GetCotanHalfSpotAngle(), LightToWorld(light), points);
        float smallest = std::numeric_limits<float>::infinity();
        float largest = -std::numeric_limits<float>::infinity();
        MinMaxAABB box;
        box.Init();
        for (const Vector3f& p : points)
        {
            const float depth = viewPlane.GetDistanceToPoint(p);
            smallest = std::min(smallest, depth);
            largest = std::max(largest, depth);
            box.Encapsulate(p);
        }
        minDepth = std::max(smallest, viewPlane.GetDistanceToPoint(position) - sphereRadius);
        record.bounds = AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
        record.intersectsNear = minDepth <= parameters.nearDistance * 1.001f;
        record.intersectsFar = largest >= parameters.farDistance * 0.999f;
        if (minDepth > maxDistance)
        {
            record.onScreen = false;
            record.offScreen = true;
            record.screenRect = Rectf(0, 0, 0, 0);
        }
    }
    else
    {
        const float c = viewPlane.GetDistanceToPoint(position);
        record.bounds = AABB(position, Vector3f(range, range, range));
        record.intersectsNear = c - 1.27f * range <= parameters.nearDistance * 1.001f;
        record.intersectsFar = c + 1.27f * range >= parameters.farDistance * 0.999f;
        minDepth = c - range;
    }
    // No shadow-caster bounds exist yet, so nothing narrows the flag further.
    record.shadowsPossible = minDepth < parameters.shadowDistance ? shadowsPossible : false;
    if (record.bakeState == 1 && !record.shadowsPossible)
    {
        record.onScreen = false;
        record.offScreen = true;
        record.screenRect = Rectf(0, 0, 0, 0);
    }
}

void AddActiveLocalLights(const LightCullParameters& parameters, LocalLightCullingJob& job, Light* const* lights,
                          const float* spheres, CameraLightSet& output)
{
    const Plane viewPlane(parameters.forward, -Dot(parameters.forward, parameters.position));
    const float maxDistance = parameters.farDistance;
    const bool shadowsPossible = parameters.nearDistance < parameters.shadowDistance;
    std::vector<NearMissLight>& nearMiss = job.nearMissAll;
    int* onScreenCounts[2] = {&output.onScreenSpotCount, &output.onScreenPointCount};
    int* offScreenCounts[2] = {&output.offScreenSpotCount, &output.offScreenPointCount};
    const int types[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        const std::size_t before = output.lights.size();
        for (int index : job.visibleAll)
        {
            Light& light = *lights[index];
            if (light.GetType() != types[t])
                continue;
            const LocalLightResult& result = job.results[index];
            if (!result.rectValid)
            {
                nearMiss.push_back({index, 1.0f});
                continue;
            }
            if (!(result.rect.width > 1e-5f && result.rect.height > 1e-5f))
                continue;
            CameraLight record;
            SetupActiveLocalLight(parameters, viewPlane, maxDistance, shadowsPossible, true, result.rect, 1.0f, 0,
                                  light, spheres[4 * index + 3], record);
            output.lights.push_back(record);
        }
        *onScreenCounts[t] = int(output.lights.size() - before);
    }
    // The set-up may have turned an on-screen light off screen; keep the
    // order the readers rely on.
    for (int t = 0; t < 2; ++t)
    {
        const std::size_t before = output.lights.size();
        for (const NearMissLight& miss : nearMiss)
        {
            Light& light = *lights[miss.index];
            if (light.GetType() != types[t])
                continue;
            CameraLight record;
            SetupActiveLocalLight(parameters, viewPlane, maxDistance, shadowsPossible, false, Rectf(0, 0, 0, 0),
                                  miss.fade, 0, light, spheres[4 * miss.index + 3], record);
            output.lights.push_back(record);
        }
        *offScreenCounts[t] = int(output.lights.size() - before);
    }
}
} // namespace

void CameraLightSet::Clear()
{
    lights.clear();
    hasMainLight = false;
    directionalCount = onScreenSpotCount = onScreenPointCount = offScreenSpotCount = offScreenPointCount = 0;
    directionalShadows = false;
}

float GetLightLuminance(const Light& light)
{
    const ColorRGBAf& color = light.GetColor();
    return light.GetIntensity() * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b);
}

bool IsLightValidForCamera(const Light& light, std::uint32_t layerMask)
{
    if (light.GetType() == kLightArea)
        return false;
    if (light.GetActuallyLightmapped() && light.GetLightmapping() != 1)
        return false;
    if ((light.GetCullingMask() & layerMask) == 0)
        return false;
    if (!(light.GetIntensity() >= 0.001f))
        return false;
    return light.IsValidToRender();
}

int FindMainLight(Light* const* lights, int count)
{
    int best = -1;
    float bestScore = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        float score = GetLightLuminance(*lights[i]);
        if (lights[i]->GetShadows() != 0)
            score *= 16.0f;
        if ((best < 0 || score > bestScore) && lights[i]->GetRenderMode() != kLightRenderModeNotImportant)
        {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

Light* GetMainLight(bool onlyValid)
{
    std::vector<Light*> directional;
    GetLightRegistry().ForEach(
        [&](Light& light)
        {
            if (light.GetType() == kLightDirectional && (!onlyValid || IsLightValidForCamera(light, 0xFFFFFFFFu)))
                directional.push_back(&light);
        });
    const int main = FindMainLight(directional.data(), int(directional.size()));
    return main >= 0 ? directional[std::size_t(main)] : nullptr;
}

bool CalculateLightScreenBounds(const LightCullParameters& parameters, const Light& light,
                                const Matrix4x4f& lightToWorld, Rectf& rect)
{
    rect = Rectf(0, 0, 0, 0);
    const float range = light.GetRange();
    Vector3f points[8];
    int pointCount = 0;
    if (light.GetType() == kLightSpot)
    {
        GetSpotLightPyramidPoints(range, light.GetCotanHalfSpotAngle(), lightToWorld, points);
        pointCount = 5;
    }
    else if (light.GetType() == kLightPoint)
    {
        // Corner bit 0 is +x, bit 1 +y, bit 2 +z.
        GetAABBCorners(AABB(light.GetWorldPosition(), Vector3f(range, range, range)), points);
        pointCount = 8;
    }
    else
        return false;

    const Vector3f& forward = parameters.forward;
    const Vector3f nearPoint = parameters.position + forward * parameters.nearDistance;
    const float along = Dot(forward, nearPoint);
    const Plane clip(forward, -along - 0.0001f * (range + std::fabs(along)));
    MinMaxAABB bounds;
    bounds.Init();
    bool wholeInFront = true;
    for (int i = 0; i < pointCount; ++i)
        wholeInFront = wholeInFront && clip.GetDistanceToPoint(points[i]) >= 0.0f;
    if (wholeInFront)
    {
        // Clipping keeps every face whole: the faces' vertices are the
        // points themselves, so projecting each once bounds the same.
        const Matrix4x4f& m = parameters.worldToClip;
        for (int i = 0; i < pointCount; ++i)
        {
            const Vector3f& v = points[i];
            const Vector3f p = m.MultiplyPoint3(v);
            const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
            bounds.Encapsulate(std::fabs(w) > 1e-7f ? Vector3f(p.x / w, p.y / w, p.z / w) : Vector3f(0, 0, 0));
        }
        bounds.m_Min.x = bounds.m_Min.x < -1.0f ? -1.0f : bounds.m_Min.x;
        bounds.m_Min.y = bounds.m_Min.y < -1.0f ? -1.0f : bounds.m_Min.y;
        bounds.m_Max.x = bounds.m_Max.x > 1.0f ? 1.0f : bounds.m_Max.x;
        bounds.m_Max.y = bounds.m_Max.y > 1.0f ? 1.0f : bounds.m_Max.y;
    }
    else
    {
        Vector3f vertices[24];
        std::uint8_t counts[6];
        int polygonCount = 0;
        if (pointCount == 5)
        {
            const Vector3f* p = points;
            const Vector3f faces[] = {p[1], p[2], p[3], p[4], p[0], p[1], p[2], p[0],
                                      p[2], p[3], p[0], p[3], p[4], p[0], p[4], p[1]};
            std::copy(std::begin(faces), std::end(faces), vertices);
            counts[0] = 4;
            for (int i = 1; i < 5; ++i)
                counts[i] = 3;
            polygonCount = 5;
        }
        else
        {
            const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                     {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (int f = 0; f < 6; ++f)
            {
                for (int k = 0; k < 4; ++k)
                    vertices[4 * f + k] = points[faces[f][k]];
                counts[f] = 4;
            }
            polygonCount = 6;
        }
        ProjectClippedPolygonsBounds(vertices, counts, polygonCount, clip, parameters.worldToClip, bounds);
    }
    const float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    if (!(maxX > minX || maxY > minY))
        return false;
    rect = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

LightCullParameters MakeLightCullParameters(Camera& camera, const CullingParameters& culling, bool wantShadows)
{
    LightCullParameters parameters;
    parameters.position = camera.GetPosition();
    if (camera.GetGameObjectPtr() != nullptr)
        if (Transform* transform = camera.GetGameObject().GetTransform())
            parameters.forward = transform->TransformDirection(Vector3f(0, 0, 1));
    parameters.nearDistance = camera.GetNear();
    parameters.farDistance = camera.GetFar();
    const QualitySettings* quality = GetQualitySettingsIfExists();
    parameters.shadowDistance = quality != nullptr ? quality->GetCurrentLevel().shadowDistance : 0.0f;
    parameters.worldToClip = camera.GetWorldToClipMatrix();
    parameters.planeCount = std::min(6, culling.cullingPlaneCount);
    for (int i = 0; i < parameters.planeCount; ++i)
        parameters.planes[i] = culling.cullingPlanes[i];
    parameters.cullingMask = camera.GetCullingMask();
    parameters.wantShadows = wantShadows;
    return parameters;
}

void CullLights(const LightCullParameters& parameters, CameraLightSet& output)
{
    output.Clear();
    const LightRegistry& registry = GetLightRegistry();
    if (registry.Empty())
        return;
    const int total = registry.Count();
    std::vector<Light*> directional;
    std::vector<Light*> local;
    std::vector<float> spheres;
    directional.reserve(std::size_t(total));
    local.reserve(std::size_t(total));
    spheres.reserve(std::size_t(total) * 4);
    registry.ForEach(
        [&](Light& light)
        {
            if (!IsLightValidForCamera(light, parameters.cullingMask))
                return;
            const int type = light.GetType();
            if (type == kLightDirectional)
                directional.push_back(&light);
            else if (type == kLightSpot || type == kLightPoint)
            {
                local.push_back(&light);
                const Vector3f& p = light.GetWorldPosition();
                const float radius =
                    type == kLightSpot ? light.GetRange() * light.GetInvCosHalfSpotAngle() : light.GetRange();
                spheres.insert(spheres.end(), {p.x, p.y, p.z, radius});
            }
            else
                LogError("Unsupported light type", &light);
        });

    output.lights.reserve(directional.size() + local.size());
    AddDirectionalLights(directional.data(), int(directional.size()), output);
    if (local.empty())
        return;

    LocalLightCullingJob job;
    std::vector<LocalLightResult> results(local.size());
    job.parameters = &parameters;
    job.lights = local.data();
    job.spheres = spheres.data();
    job.results = results.data();
    job.rangeCount = ConfigureBlockRangesWithMinIndices(job.ranges, int(local.size()), kMinLightsPerJob);
    if (JobQueueExists() && job.rangeCount > 1)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &CullLocalLightsJob, &job, job.rangeCount, &CombineLocalLightCulling);
        SyncFence(fence);
    }
    else
    {
        for (int r = 0; r < job.rangeCount; ++r)
            CullLocalLightsJob(&job, unsigned(r));
        CombineLocalLightCulling(&job);
    }
    AddActiveLocalLights(parameters, job, local.data(), spheres.data(), output);
}
