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
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
struct LocalLightResult
{
    Rectf rect;
    bool rectValid = false;
};

struct NearClip;
bool PointLightScreenBounds(const LightCullParameters& parameters, const NearClip& nearClip, const Vector3f& centre,
                            float range, Rectf& rect);

struct NearMissLight
{
    int index;
    float fade;
};

// One block for all the ranges of one camera's local lights.
struct LocalLightCullingJob
{
    const LightCullParameters* parameters = nullptr;
    const NearClip* nearClip = nullptr;
    Light* const* lights = nullptr;
    const float* spheres = nullptr;
    // The lights' types, read once in the registry walk.
    const int* types = nullptr;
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

// The same for a camera's six planes, unrolled: the same sums and the same
// order of maxima.
inline float DistanceOutsideSixPlanes(const Vector3f& p, const Plane* planes)
{
    float outside = 0.0f;
    outside = std::max(outside, -planes[0].GetDistanceToPoint(p));
    outside = std::max(outside, -planes[1].GetDistanceToPoint(p));
    outside = std::max(outside, -planes[2].GetDistanceToPoint(p));
    outside = std::max(outside, -planes[3].GetDistanceToPoint(p));
    outside = std::max(outside, -planes[4].GetDistanceToPoint(p));
    outside = std::max(outside, -planes[5].GetDistanceToPoint(p));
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
    const bool sixPlanes = parameters.planeCount == 6;
    for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
    {
        LocalLightResult& result = job.results[i];
        result.rectValid = false;
        const float* sphere = job.spheres + 4 * i;
        const float radius = sphere[3];
        const Vector3f centre(sphere[0], sphere[1], sphere[2]);
        const float d = sixPlanes ? DistanceOutsideSixPlanes(centre, parameters.planes)
                                  : DistanceOutsidePlanes(centre, parameters.planes, parameters.planeCount);
        if (d < radius)
        {
            job.visible[index].push_back(i);
            // A point light's sphere is its position and range.
            if (job.types[i] == kLightPoint)
                result.rectValid = PointLightScreenBounds(parameters, *job.nearClip, centre, radius, result.rect);
            else if (job.types[i] == kLightSpot)
            {
                // Only a spot light's hull needs the light's axes.
                const Light& light = *job.lights[i];
                result.rectValid = CalculateLightScreenBounds(parameters, light, LightToWorld(light), result.rect);
            }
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
            if (job.types[index] != types[t])
                continue;
            Light& light = *lights[index];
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
            if (job.types[miss.index] != types[t])
                continue;
            Light& light = *lights[miss.index];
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

namespace
{
// Four lanes; the compiler's own vector type, so any target gets packed code.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// The clip plane just beyond the near plane that the hulls are cut against:
// the camera's part, worked out once per cull, and the plane for a range.
struct NearClip
{
    explicit NearClip(const LightCullParameters& parameters)
        : forward(parameters.forward),
          along(Dot(parameters.forward, parameters.position + parameters.forward * parameters.nearDistance)),
          absAlong(std::fabs(along))
    {
    }
    Plane For(float range) const { return Plane(forward, -along - 0.0001f * (range + absAlong)); }
    Vector3f forward;
    float along;
    float absAlong;
};

bool RectFromClipBounds(const MinMaxAABB& bounds, Rectf& rect)
{
    const float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    if (!(maxX > minX || maxY > minY))
        return false;
    rect = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return true;
}

void ClampToClipSquare(MinMaxAABB& bounds)
{
    bounds.m_Min.x = bounds.m_Min.x < -1.0f ? -1.0f : bounds.m_Min.x;
    bounds.m_Min.y = bounds.m_Min.y < -1.0f ? -1.0f : bounds.m_Min.y;
    bounds.m_Max.x = bounds.m_Max.x > 1.0f ? 1.0f : bounds.m_Max.x;
    bounds.m_Max.y = bounds.m_Max.y > 1.0f ? 1.0f : bounds.m_Max.y;
}

// Clips the hull's faces against the plane and bounds what is left.
void ClippedHullBounds(const Vector3f* points, int pointCount, const Plane& clip, const Matrix4x4f& worldToClip,
                       MinMaxAABB& bounds)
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
        const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                vertices[4 * f + k] = points[faces[f][k]];
            counts[f] = 4;
        }
        polygonCount = 6;
    }
    ProjectClippedPolygonsBounds(vertices, counts, polygonCount, clip, worldToClip, bounds);
}

// A point light's rectangle is that of its range box. Each corner
// coordinate is centre ± range, so every product of a matrix entry and a
// coordinate takes one of two values: they are formed once per axis and
// summed per corner in the order a full point transform sums them, which
// keeps every rectangle bit for bit what transforming the eight corners
// gives (contraction into fused multiply-adds is off in this build).
bool PointLightScreenBounds(const LightCullParameters& parameters, const NearClip& nearClip, const Vector3f& centre,
                            float range, Rectf& rect)
{
    rect = Rectf(0, 0, 0, 0);
    // Corner bit 0 is +x, bit 1 +y, bit 2 +z.
    const float xs[2] = {centre.x + -range, centre.x + range};
    const float ys[2] = {centre.y + -range, centre.y + range};
    const float zs[2] = {centre.z + -range, centre.z + range};
    const Plane clip = nearClip.For(range);
    const Vector3f& n = clip.normal;
    const float cx[2] = {n.x * xs[0], n.x * xs[1]};
    const float cy[2] = {n.y * ys[0], n.y * ys[1]};
    const float cz[2] = {n.z * zs[0], n.z * zs[1]};
    const Float4 cxLanes{cx[0], cx[1], cx[0], cx[1]}, cyLanes{cy[0], cy[0], cy[1], cy[1]};
    const Float4 zero{0.0f, 0.0f, 0.0f, 0.0f};
    const Int4 inFront =
        (cxLanes + cyLanes + cz[0] + clip.distance >= zero) & (cxLanes + cyLanes + cz[1] + clip.distance >= zero);
    const bool wholeInFront = (inFront[0] & inFront[1] & inFront[2] & inFront[3]) != 0;
    MinMaxAABB bounds;
    bounds.Init();
    const Matrix4x4f& m = parameters.worldToClip;
    if (!wholeInFront)
    {
        Vector3f points[8];
        for (int i = 0; i < 8; ++i)
            points[i] = Vector3f(xs[i & 1], ys[(i >> 1) & 1], zs[i >> 2]);
        ClippedHullBounds(points, 8, clip, m, bounds);
        return RectFromClipBounds(bounds, rect);
    }
    // Rows x, y and w of the clip transform, per axis value.
    const float m0[2] = {m[0] * xs[0], m[0] * xs[1]}, m1[2] = {m[1] * xs[0], m[1] * xs[1]},
                m3[2] = {m[3] * xs[0], m[3] * xs[1]};
    const float m4[2] = {m[4] * ys[0], m[4] * ys[1]}, m5[2] = {m[5] * ys[0], m[5] * ys[1]},
                m7[2] = {m[7] * ys[0], m[7] * ys[1]};
    // Corners 0-3 lie at the low z, 4-7 at the high one; four to a vector,
    // the sums and divisions run packed, each lane rounding as a lone one.
    const Float4 xLanes0{m0[0], m0[1], m0[0], m0[1]}, yLanes0{m4[0], m4[0], m4[1], m4[1]};
    const Float4 xLanes1{m1[0], m1[1], m1[0], m1[1]}, yLanes1{m5[0], m5[0], m5[1], m5[1]};
    const Float4 xLanes3{m3[0], m3[1], m3[0], m3[1]}, yLanes3{m7[0], m7[0], m7[1], m7[1]};
    const Float4 one{1.0f, 1.0f, 1.0f, 1.0f}, tiny{1e-7f, 1e-7f, 1e-7f, 1e-7f};
    float xq[8], yq[8];
    for (int half = 0; half < 2; ++half)
    {
        const float z0 = m[8] * zs[half], z1 = m[9] * zs[half], z3 = m[11] * zs[half];
        const Float4 w = xLanes3 + yLanes3 + z3 + m[15];
        const Int4 finite = (w > tiny) | (w < -tiny);
        // Divide by 1 where the corner is dropped, then drop it.
        const Float4 divisor = Float4((finite & Int4(w)) | (~finite & Int4(one)));
        const Float4 x = (xLanes0 + yLanes0 + z0 + m[12]) / divisor;
        const Float4 y = (xLanes1 + yLanes1 + z1 + m[13]) / divisor;
        const Int4 xBits = finite & Int4(x), yBits = finite & Int4(y);
        std::memcpy(xq + 4 * half, &xBits, sizeof(xBits));
        std::memcpy(yq + 4 * half, &yBits, sizeof(yBits));
    }
    float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    // In corner order, as the corners were encapsulated one by one.
    for (int i = 0; i < 8; ++i)
    {
        minX = xq[i] < minX ? xq[i] : minX;
        minY = yq[i] < minY ? yq[i] : minY;
        maxX = xq[i] > maxX ? xq[i] : maxX;
        maxY = yq[i] > maxY ? yq[i] : maxY;
    }
    bounds.m_Min.x = minX;
    bounds.m_Min.y = minY;
    bounds.m_Max.x = maxX;
    bounds.m_Max.y = maxY;
    ClampToClipSquare(bounds);
    return RectFromClipBounds(bounds, rect);
}
} // namespace

bool CalculateLightScreenBounds(const LightCullParameters& parameters, const Light& light,
                                const Matrix4x4f& lightToWorld, Rectf& rect)
{
    rect = Rectf(0, 0, 0, 0);
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint)
        return PointLightScreenBounds(parameters, NearClip(parameters), light.GetWorldPosition(), range, rect);
    if (light.GetType() != kLightSpot)
        return false;
    Vector3f points[5];
    GetSpotLightPyramidPoints(range, light.GetCotanHalfSpotAngle(), lightToWorld, points);
    const Plane clip = NearClip(parameters).For(range);
    MinMaxAABB bounds;
    bounds.Init();
    bool wholeInFront = true;
    for (const Vector3f& p : points)
        wholeInFront = wholeInFront && clip.GetDistanceToPoint(p) >= 0.0f;
    if (wholeInFront)
    {
        // Clipping keeps every face whole: the faces' vertices are the
        // points themselves, so projecting each once bounds the same.
        const Matrix4x4f& m = parameters.worldToClip;
        for (const Vector3f& v : points)
        {
            const Vector3f p = m.MultiplyPoint3(v);
            const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
            bounds.Encapsulate(std::fabs(w) > 1e-7f ? Vector3f(p.x / w, p.y / w, p.z / w) : Vector3f(0, 0, 0));
        }
        ClampToClipSquare(bounds);
    }
    else
        ClippedHullBounds(points, 5, clip, parameters.worldToClip, bounds);
    return RectFromClipBounds(bounds, rect);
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
    std::vector<int> types;
    directional.reserve(std::size_t(total));
    local.reserve(std::size_t(total));
    spheres.reserve(std::size_t(total) * 4);
    types.reserve(std::size_t(total));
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
                types.push_back(type);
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
    const NearClip nearClip(parameters);
    job.parameters = &parameters;
    job.nearClip = &nearClip;
    job.lights = local.data();
    job.spheres = spheres.data();
    job.types = types.data();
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
