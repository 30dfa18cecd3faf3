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
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
struct LocalLightCullingJob;
void PointLightScreenBoundsFour(const LocalLightCullingJob& job, const int* indices);
struct RangeLists;
void ClassifyFours(const LocalLightCullingJob& job, int i, int end, RangeLists& lists);

bool g_WideLanesAllowed = true;

struct NearMissLight
{
    int index;
    float fade;
};

// One block for all the ranges of one camera's lights, read straight from
// the registry's culling arrays (x, y, z, radius, type, mask; index-aligned
// with the light list and padded to whole lane groups). Each range writes
// its visible and near-miss lights, by registry index, into its own slice
// of the shared lists, so nothing is gathered afterwards.
struct LocalLightCullingJob
{
    const LightCullParameters* parameters = nullptr;
    const NearClip* nearClip = nullptr;
    Light* const* lights = nullptr;
    const float* xs = nullptr;
    const float* ys = nullptr;
    const float* zs = nullptr;
    const float* radii = nullptr;
    const int* types = nullptr;
    const std::uint32_t* masks = nullptr;
    // The arrays' length, whole lane groups of four.
    int paddedCount = 0;
    const LightCullingArrays::Record* records = nullptr;
    LocalLightResult* results = nullptr;
    // Range r's slice starts at its start index plus 4 r: a group's four
    // indices are stored whole and the count moves on by those kept. The
    // visible lights by type, spot lights first, each in list order.
    int* visible[2] = {};
    NearMissLight* nearMiss = nullptr;
    BlockRange ranges[kMaxBlockRanges];
    int rangeCount = 0;
    int visibleCount[2][kMaxBlockRanges] = {};
    int nearMissCount[kMaxBlockRanges] = {};
    int SliceStart(int r) const { return ranges[r].startIndex + 4 * r; }
};

// What one cull gathers, kept per thread so that a steady scene allocates
// and clears nothing per frame.
struct LightCullScratch
{
    std::vector<Light*> directional;
    std::vector<LocalLightResult> results;
    std::vector<int> visibleSpot, visiblePoint;
    std::vector<NearMissLight> nearMiss;
    // Visible lights without a rectangle, taken as near misses after the rest.
    std::vector<NearMissLight> noRect;
};

template <class T> T* AtLeast(std::vector<T>& vector, std::size_t count)
{
    if (vector.size() < count)
        vector.resize(count);
    return vector.data();
}

Matrix4x4f LightToWorld(const Light& light)
{
    Matrix4x4f lightToWorld;
    if (!Matrix4x4f::InvertAffine(light.GetWorldToLightMatrix(), lightToWorld))
        lightToWorld.SetIdentity();
    return lightToWorld;
}

// Four lanes; the compiler's own vector type, so any target gets packed code.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

// All four lanes the value itself (a sum with zero would turn -0 into +0).
inline Float4 Splat(float value)
{
    return Float4{value, value, value, value};
}

inline Float4 LoadFloat4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline Int4 LoadInt4(const void* p)
{
    Int4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// Bit k set where lane k is all ones.
inline unsigned LaneBits(Int4 lanes)
{
#if defined(__SSE2__)
    return unsigned(_mm_movemask_ps(__m128(lanes)));
#else
    return unsigned(lanes[0] & 1) | unsigned(lanes[1] & 2) | unsigned(lanes[2] & 4) | unsigned(lanes[3] & 8);
#endif
}

constexpr int kLaneCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

// a < b ? a : b and a > b ? a : b per lane, NaN and signed zeros included
// (the packed minimum and maximum give the second operand when unordered
// or equal).
inline Float4 SelectLess(Float4 a, Float4 b)
{
#if defined(__SSE2__)
    return Float4(_mm_min_ps(__m128(a), __m128(b)));
#else
    const Int4 less = a < b;
    return Float4((less & Int4(a)) | (~less & Int4(b)));
#endif
}

inline Float4 SelectGreater(Float4 a, Float4 b)
{
#if defined(__SSE2__)
    return Float4(_mm_max_ps(__m128(a), __m128(b)));
#else
    const Int4 greater = a > b;
    return Float4((greater & Int4(a)) | (~greater & Int4(b)));
#endif
}

// The lanes of each set of bits, lowest first, for storing a group's kept
// indices in one go.
constexpr std::int32_t kPackedLanes[16][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0}, {1, 2, 0, 0}, {0, 1, 2, 0},
    {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0}, {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3},
};

// The four-lane forms of what the lane templates below ask of their lanes.
struct FourLanes
{
    using F = Float4;
    using I = Int4;
    static constexpr int kCount = 4;
    static F Splat(float value) { return ::Splat(value); }
    static F SelectLess(F a, F b) { return ::SelectLess(a, b); }
    static F SelectGreater(F a, F b) { return ::SelectGreater(a, b); }
    static unsigned LaneBits(I lanes) { return ::LaneBits(lanes); }
    static F Gather(const float* p, const int* i) { return F{p[i[0]], p[i[1]], p[i[2]], p[i[3]]}; }
    static F Load(const float* p) { return LoadFloat4(p); }
    static I LoadInt(const void* p) { return LoadInt4(p); }
    // A group's kept indices stored whole, the count moving on by those kept.
    static void StorePacked(unsigned bits, int first, int* list, int& count)
    {
        I packed;
        std::memcpy(&packed, kPackedLanes[bits], sizeof(packed));
        packed += first;
        std::memcpy(list + count, &packed, sizeof(packed));
        count += kLaneCount[bits];
    }
    static bool ScreenBounds(const LightCullParameters& parameters, const NearClip& nearClip, const Vector3f& centre,
                             float range, Rectf& rect)
    {
        return PointLightScreenBounds(parameters, nearClip, centre, range, rect);
    }
};

// A range's kept lights while it is classified: its slices of the shared
// lists and how many of each it holds so far.
struct RangeLists
{
    int* spots;
    int* points;
    NearMissLight* nearMiss;
    int spotCount = 0, pointCount = 0, nearMissCount = 0;
};

// The light arrays' lanes from i on; past the end of the (padded) arrays a
// group reads a local copy instead, its missing lanes blank (never kept).
struct LaneSource
{
    const float *x, *y, *z, *radius;
    const int* type;
    const std::uint32_t* mask;
};

struct TailLanes
{
    float x[8] = {}, y[8] = {}, z[8] = {}, radius[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int type[8] = {};
    std::uint32_t mask[8] = {};
};

LaneSource LanesAt(const LocalLightCullingJob& job, int i, int width, TailLanes& tail)
{
    if (i + width <= job.paddedCount)
        return {job.xs + i, job.ys + i, job.zs + i, job.radii + i, job.types + i, job.masks + i};
    for (int k = 0; i + k < job.paddedCount; ++k)
    {
        tail.x[k] = job.xs[i + k];
        tail.y[k] = job.ys[i + k];
        tail.z[k] = job.zs[i + k];
        tail.radius[k] = job.radii[i + k];
        tail.type[k] = job.types[i + k];
        tail.mask[k] = job.masks[i + k];
    }
    return {tail.x, tail.y, tail.z, tail.radius, tail.type, tail.mask};
}

RangeLists ListsOf(const LocalLightCullingJob& job, unsigned index)
{
    const int start = job.SliceStart(int(index));
    return RangeLists{.spots = job.visible[0] + start,
                      .points = job.visible[1] + start,
                      .nearMiss = job.nearMiss + start,
                      .spotCount = 0,
                      .pointCount = 0,
                      .nearMissCount = 0};
}

// The range's counts, then the screen rectangles of its visible point
// lights from the first not yet bounded (four at a time, the last group
// repeating its last light) and of its spot lights one by one.
void FinishRange(LocalLightCullingJob& job, unsigned index, const RangeLists& lists, int pointsBounded)
{
    job.visibleCount[0][index] = lists.spotCount;
    job.visibleCount[1][index] = lists.pointCount;
    job.nearMissCount[index] = lists.nearMissCount;
    const int pointCount = lists.pointCount;
    for (int v = pointsBounded; v < pointCount; v += 4)
    {
        if (pointCount - v >= 4)
            PointLightScreenBoundsFour(job, lists.points + v);
        else
        {
            int group[4];
            for (int k = 0; k < 4; ++k)
                group[k] = lists.points[std::min(v + k, pointCount - 1)];
            PointLightScreenBoundsFour(job, group);
        }
    }
    for (int v = 0; v < lists.spotCount; ++v)
    {
        // Only a spot light's hull needs the light's axes.
        const int light = lists.spots[v];
        LocalLightResult& result = job.results[light];
        result.rectValid = CalculateLightScreenBounds(*job.parameters, *job.lights[light],
                                                      LightToWorld(*job.lights[light]), result.rect);
    }
}

void CullLocalLightsJob(void* data, unsigned index)
{
    LocalLightCullingJob& job = *static_cast<LocalLightCullingJob*>(data);
    const BlockRange& range = job.ranges[index];
    RangeLists lists = ListsOf(job, index);
    ClassifyFours(job, range.startIndex, range.startIndex + range.rangeSize, lists);
    FinishRange(job, index, lists, 0);
}

void FillCommon(CameraLight& record, Light& light)
{
    record.light = &light;
    record.shadowData = nullptr;
    record.bakeState = GetLightBakeState(light);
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

// A local light's record from the registry's arrays; the light itself is
// read only for a spot light's shape or a cookie.
[[gnu::always_inline]] inline void SetupActiveLocalLight(const LightCullParameters& parameters, const Plane& viewPlane,
                                                         float maxDistance, bool shadowsPossible, bool onScreen,
                                                         const Rectf& rect, float fade, int passValue,
                                                         const LocalLightCullingJob& job, int index,
                                                         CameraLight& record)
{
    Light& light = *job.lights[index];
    const LightCullingArrays::Record& data = job.records[index];
    const float sphereRadius = job.radii[index];
    record.light = &light;
    record.shadowData = nullptr;
    record.bakeState = data.bakeState;
    record.cullingMask = data.cullingMask;
    record.hasCookie = data.cookieSet && light.HasCookie();
    record.renderMode = data.renderMode;
    record.type = job.types[index];
    record.luminance = data.luminance;
    record.passValue = passValue;
    record.screenRect = rect;
    record.fade = fade;
    record.onScreen = onScreen;
    record.offScreen = !onScreen;
    const Vector3f position(job.xs[index], job.ys[index], job.zs[index]);
    record.sphere[0] = position.x;
    record.sphere[1] = position.y;
    record.sphere[2] = position.z;
    record.sphere[3] = data.range;
    const float range = data.range;
    float minDepth = 0.0f;
    if (record.type == kLightSpot)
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

[[gnu::always_inline]] inline void AddActiveLocalLights(const LightCullParameters& parameters,
                                                        LocalLightCullingJob& job, std::vector<NearMissLight>& noRect,
                                                        CameraLightSet& output)
{
    const Plane viewPlane(parameters.forward, -Dot(parameters.forward, parameters.position));
    const float maxDistance = parameters.farDistance;
    const bool shadowsPossible = parameters.nearDistance < parameters.shadowDistance;
    noRect.clear();
    // Each record starts as a copy of a blank one, set up in place: a plain
    // copy of a record no store just wrote (clearing in place costs more,
    // building aside and copying stalls), and the record's lines stay in
    // the cache for its set-up.
    static const CameraLight blank{};
    auto append = [&output]() -> CameraLight&
    {
        output.lights.push_back(blank);
        return output.lights.back();
    };
    int* onScreenCounts[2] = {&output.onScreenSpotCount, &output.onScreenPointCount};
    int* offScreenCounts[2] = {&output.offScreenSpotCount, &output.offScreenPointCount};
    const int types[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        const std::size_t before = output.lights.size();
        for (int r = 0; r < job.rangeCount; ++r)
        {
            const int* visible = job.visible[t] + job.SliceStart(r);
            const int count = job.visibleCount[t][r];
            for (int v = 0; v < count; ++v)
            {
                const int index = visible[v];
                const LocalLightResult& result = job.results[index];
                if (!result.rectValid)
                {
                    noRect.push_back({index, 1.0f});
                    continue;
                }
                if (!(result.rect.width > 1e-5f && result.rect.height > 1e-5f))
                    continue;
                SetupActiveLocalLight(parameters, viewPlane, maxDistance, shadowsPossible, true, result.rect, 1.0f, 0,
                                      job, index, append());
            }
        }
        *onScreenCounts[t] = int(output.lights.size() - before);
    }
    // The set-up may have turned an on-screen light off screen; keep the
    // order the readers rely on: the near misses, then the lights in view
    // without a rectangle.
    for (int t = 0; t < 2; ++t)
    {
        const std::size_t before = output.lights.size();
        auto add = [&](const NearMissLight& miss)
        {
            if (job.types[miss.index] != types[t])
                return;
            SetupActiveLocalLight(parameters, viewPlane, maxDistance, shadowsPossible, false, Rectf(0, 0, 0, 0),
                                  miss.fade, 0, job, miss.index, append());
        };
        for (int r = 0; r < job.rangeCount; ++r)
        {
            const NearMissLight* nearMiss = job.nearMiss + job.SliceStart(r);
            for (int m = 0; m < job.nearMissCount[r]; ++m)
                add(nearMiss[m]);
        }
        for (const NearMissLight& miss : noRect)
            add(miss);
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

int GetLightBakeState(const Light& light)
{
    if (light.GetType() == kLightArea)
        return 2;
    if (!light.GetActuallyLightmapped())
        return 0;
    return light.GetLightmapping() == 1 ? 1 : 2;
}

float GetLightLuminance(const Light& light)
{
    const ColorRGBAf& color = light.GetColor();
    return light.GetIntensity() * (0.3f * color.r + 0.59f * color.g + 0.11f * color.b);
}

void AllowWideLightCullingLanes(bool allowed)
{
    g_WideLanesAllowed = allowed;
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

// Only x and y of a projected point make the rectangle: depth is left at
// 0, which spares its row and its division (x and y are summed and divided
// as a full point transform does).
Vector3f ProjectToClip(const Matrix4x4f& m, const Vector3f& v)
{
    const float w = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (std::fabs(w) > 1e-7f)
        return Vector3f((m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / w,
                        (m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / w, 0.0f);
    return Vector3f(0, 0, 0);
}

// A hull walk's rectangle into the bounds: the projected points' depth is 0,
// and the whole is clamped to the clip square.
void FinishHullBounds(MinMaxAABB& bounds, float minX, float minY, float maxX, float maxY, bool any)
{
    bounds.m_Min.x = minX;
    bounds.m_Min.y = minY;
    bounds.m_Max.x = maxX;
    bounds.m_Max.y = maxY;
    if (any)
    {
        bounds.m_Min.z = 0.0f < bounds.m_Min.z ? 0.0f : bounds.m_Min.z;
        bounds.m_Max.z = 0.0f > bounds.m_Max.z ? 0.0f : bounds.m_Max.z;
    }
    ClampToClipSquare(bounds);
}

// Clips the hull's faces against the plane and bounds what is left: every
// face in turn, each edge's crossing and then its end when in front, as
// clipping the faces one by one and projecting what is left does. A corner
// is shared by three faces, so its distance and projection are worked out
// once and reused (the same values in the same order). The bounds are kept
// in registers while the faces are walked (x and y: depth is not projected).
void ClippedHullBounds(const Vector3f* points, int pointCount, const Plane& clip, const Matrix4x4f& worldToClip,
                       MinMaxAABB& bounds)
{
    static const std::uint8_t kPyramid[] = {1, 2, 3, 4, 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    static const std::uint8_t kPyramidCounts[] = {4, 3, 3, 3, 3};
    static const std::uint8_t kBox[] = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    static const std::uint8_t kBoxCounts[] = {4, 4, 4, 4, 4, 4};
    const bool pyramid = pointCount == 5;
    const std::uint8_t* corners = pyramid ? kPyramid : kBox;
    const std::uint8_t* counts = pyramid ? kPyramidCounts : kBoxCounts;
    const int faceCount = pyramid ? 5 : 6;
    bool outside[8];
    bool projected[8] = {};
    Vector3f clipSpace[8];
    for (int i = 0; i < pointCount; ++i)
        outside[i] = clip.GetDistanceToPoint(points[i]) < 0.0f;
    float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    bool any = false;
    // As MinMaxAABB::Encapsulate compares.
    auto encapsulate = [&](const Vector3f& p)
    {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
        any = true;
    };
    for (int f = 0; f < faceCount; ++f)
    {
        const int count = counts[f];
        bool startOutside = outside[corners[0]];
        for (int i = 0; i < count; ++i)
        {
            const int start = corners[i];
            const int end = i + 1 < count ? corners[i + 1] : corners[0];
            const bool endOutside = outside[end];
            if (startOutside != endOutside)
            {
                Vector3f hit;
                if (IntersectSegmentPlane(points[start], points[end], clip, hit))
                    encapsulate(ProjectToClip(worldToClip, hit));
            }
            if (!endOutside)
            {
                if (!projected[end])
                {
                    clipSpace[end] = ProjectToClip(worldToClip, points[end]);
                    projected[end] = true;
                }
                encapsulate(clipSpace[end]);
            }
            startOutside = endOutside;
        }
        corners += count;
    }
    FinishHullBounds(bounds, minX, minY, maxX, maxY, any);
}

// The walk of ClippedHullBounds over a box, as directed edges in walk order.
struct BoxEdges
{
    std::uint8_t start[24] = {}, end[24] = {};
    constexpr BoxEdges()
    {
        constexpr std::uint8_t kFaces[] = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
        for (int f = 0; f < 6; ++f)
            for (int i = 0; i < 4; ++i)
            {
                start[4 * f + i] = kFaces[4 * f + i];
                end[4 * f + i] = kFaces[4 * f + (i + 1) % 4];
            }
    }
};
constexpr BoxEdges kBoxEdges;

// ClippedHullBounds for a box, four edges at a time: each crossing and each
// corner takes the operations IntersectSegmentPlane and ProjectToClip take,
// in their order, so every value is the same; they are then bounded in the
// walk's order, a skipped one standing in as a value that changes nothing.
void ClippedBoxBounds(const Vector3f* points, const Plane& clip, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    float px[8], py[8], pz[8];
    bool outside[8];
    for (int i = 0; i < 8; ++i)
    {
        px[i] = points[i].x;
        py[i] = points[i].y;
        pz[i] = points[i].z;
        outside[i] = clip.GetDistanceToPoint(points[i]) < 0.0f;
    }
    const Float4 nx = Splat(clip.normal.x), ny = Splat(clip.normal.y), nz = Splat(clip.normal.z);
    const Float4 distance = Splat(clip.distance);
    const Float4 zero = Splat(0.0f), one = Splat(1.0f), tinyD = Splat(1e-6f), tinyW = Splat(1e-7f);
    const Float4 signMask = Float4(Int4{} + std::int32_t(0x7FFFFFFF));
    auto project = [&](Float4 x, Float4 y, Float4 z, Float4& outX, Float4& outY)
    {
        const Float4 w = m[3] * x + m[7] * y + m[11] * z + m[15];
        const Int4 finite = Int4(w) & Int4(signMask);
        const Int4 keep = Float4(finite) > tinyW;
        const Float4 divisor = Float4((keep & Int4(w)) | (~keep & Int4(one)));
        outX = Float4(keep & Int4((m[0] * x + m[4] * y + m[8] * z + m[12]) / divisor));
        outY = Float4(keep & Int4((m[1] * x + m[5] * y + m[9] * z + m[13]) / divisor));
    };
    float cornerX[8], cornerY[8];
    for (int g = 0; g < 2; ++g)
    {
        Float4 x, y;
        project(LoadFloat4(px + 4 * g), LoadFloat4(py + 4 * g), LoadFloat4(pz + 4 * g), x, y);
        std::memcpy(cornerX + 4 * g, &x, sizeof(x));
        std::memcpy(cornerY + 4 * g, &y, sizeof(y));
    }
    float hitX[24], hitY[24];
    std::int32_t hitKept[24];
    for (int g = 0; g < 6; ++g)
    {
        const std::uint8_t* s = kBoxEdges.start + 4 * g;
        const std::uint8_t* e = kBoxEdges.end + 4 * g;
        const Float4 x0{px[s[0]], px[s[1]], px[s[2]], px[s[3]]}, y0{py[s[0]], py[s[1]], py[s[2]], py[s[3]]},
            z0{pz[s[0]], pz[s[1]], pz[s[2]], pz[s[3]]};
        const Float4 x1{px[e[0]], px[e[1]], px[e[2]], px[e[3]]}, y1{py[e[0]], py[e[1]], py[e[2]], py[e[3]]},
            z1{pz[e[0]], pz[e[1]], pz[e[2]], pz[e[3]]};
        const Float4 sx = x1 - x0, sy = y1 - y0, sz = z1 - z0;
        const Float4 d = sx * nx + sy * ny + sz * nz;
        const Float4 t = (-(x0 * nx + y0 * ny + z0 * nz) - distance) / d;
        const Int4 valid = (Float4(Int4(d) & Int4(signMask)) > tinyD) & (t >= zero) & (t <= one);
        Float4 x, y;
        project(x0 + sx * t, y0 + sy * t, z0 + sz * t, x, y);
        std::memcpy(hitX + 4 * g, &x, sizeof(x));
        std::memcpy(hitY + 4 * g, &y, sizeof(y));
        std::memcpy(hitKept + 4 * g, &valid, sizeof(valid));
    }
    const float inf = std::numeric_limits<float>::infinity();
    float minX = bounds.m_Min.x, minY = bounds.m_Min.y, maxX = bounds.m_Max.x, maxY = bounds.m_Max.y;
    bool any = false;
    auto encapsulate = [&](bool take, float x, float y)
    {
        const float lowX = take ? x : inf, lowY = take ? y : inf, highX = take ? x : -inf, highY = take ? y : -inf;
        minX = lowX < minX ? lowX : minX;
        minY = lowY < minY ? lowY : minY;
        maxX = highX > maxX ? highX : maxX;
        maxY = highY > maxY ? highY : maxY;
        any = any || take;
    };
    for (int k = 0; k < 24; ++k)
    {
        const int start = kBoxEdges.start[k], end = kBoxEdges.end[k];
        encapsulate(outside[start] != outside[end] && hitKept[k] != 0, hitX[k], hitY[k]);
        encapsulate(!outside[end], cornerX[end], cornerY[end]);
    }
    FinishHullBounds(bounds, minX, minY, maxX, maxY, any);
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
        ClippedBoxBounds(points, clip, m, bounds);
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

// The lane templates at four lanes, in this file's own instruction set.
namespace fourLanes
{
#include "Runtime/Camera/LightCullingLanes.inl"
} // namespace fourLanes

// Four lights at a time from i to end.
void ClassifyFours(const LocalLightCullingJob& job, int i, int end, RangeLists& lists)
{
    const LightCullParameters& parameters = *job.parameters;
    const fourLanes::PlaneLanes<FourLanes> planes(parameters);
    TailLanes tail;
    for (; i < end; i += 4)
        fourLanes::ClassifyGroup<FourLanes>(parameters, planes, LanesAt(job, i, 4, tail), i,
                                            end - i < 4 ? (1u << unsigned(end - i)) - 1u : 15u, lists);
}

void PointLightScreenBoundsFour(const LocalLightCullingJob& job, const int* indices)
{
    fourLanes::PointLightScreenBoundsLanes<FourLanes>(job, indices);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define ORVEX_LIGHT_CULLING_WIDE 1
// Eight lanes where the processor has them: the same operations in the same
// order per lane as the four-lane loops, so every value is the same; only
// the width of the registers differs. Nothing here runs unless
// WideLanesAvailable() said so.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
typedef float Float8 __attribute__((vector_size(32)));
typedef std::int32_t Int8 __attribute__((vector_size(32)));

inline Float8 Splat8(float value)
{
    return Float8{value, value, value, value, value, value, value, value};
}

inline Float8 LoadFloat8(const float* p)
{
    Float8 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline Int8 LoadInt8(const void* p)
{
    Int8 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline unsigned LaneBits8(Int8 lanes)
{
    return unsigned(_mm256_movemask_ps(__m256(lanes)));
}

// As SelectLess and SelectGreater.
inline Float8 SelectLess8(Float8 a, Float8 b)
{
    return Float8(_mm256_min_ps(__m256(a), __m256(b)));
}

inline Float8 SelectGreater8(Float8 a, Float8 b)
{
    return Float8(_mm256_max_ps(__m256(a), __m256(b)));
}

// A group's kept indices (bits of eight lanes) stored whole, four lanes at
// a time, the count moving on by those kept.
inline void StorePacked(unsigned bits, int first, int* list, int& count)
{
    Int4 packed;
    std::memcpy(&packed, kPackedLanes[bits & 15u], sizeof(packed));
    packed += first;
    std::memcpy(list + count, &packed, sizeof(packed));
    count += kLaneCount[bits & 15u];
    std::memcpy(&packed, kPackedLanes[bits >> 4], sizeof(packed));
    packed += first + 4;
    std::memcpy(list + count, &packed, sizeof(packed));
    count += kLaneCount[bits >> 4];
}

bool PointLightScreenBoundsEightLanes(const LightCullParameters& parameters, const NearClip& nearClip,
                                      const Vector3f& centre, float range, Rectf& rect);

// The eight-lane forms, as FourLanes.
struct EightLanes
{
    using F = Float8;
    using I = Int8;
    static constexpr int kCount = 8;
    static F Splat(float value) { return Splat8(value); }
    static F SelectLess(F a, F b) { return SelectLess8(a, b); }
    static F SelectGreater(F a, F b) { return SelectGreater8(a, b); }
    static unsigned LaneBits(I lanes) { return LaneBits8(lanes); }
    static F Load(const float* p) { return LoadFloat8(p); }
    static I LoadInt(const void* p) { return LoadInt8(p); }
    static void StorePacked(unsigned bits, int first, int* list, int& count)
    {
        ::StorePacked(bits, first, list, count);
    }
    static F Gather(const float* p, const int* i)
    {
        return F{p[i[0]], p[i[1]], p[i[2]], p[i[3]], p[i[4]], p[i[5]], p[i[6]], p[i[7]]};
    }
    static bool ScreenBounds(const LightCullParameters& parameters, const NearClip& nearClip, const Vector3f& centre,
                             float range, Rectf& rect)
    {
        return PointLightScreenBoundsEightLanes(parameters, nearClip, centre, range, rect);
    }
};

// The lane templates at eight lanes, in the wider set.
namespace eightLanes
{
#include "Runtime/Camera/LightCullingLanes.inl"
} // namespace eightLanes

// ClassifyFours eight lights at a time, while eight are left in the range;
// returns where it stopped.
int ClassifyEights(const LocalLightCullingJob& job, int i, int end, RangeLists& lists)
{
    const LightCullParameters& parameters = *job.parameters;
    if (parameters.planeCount < 6)
        return i;
    const eightLanes::PlaneLanes<EightLanes> planes(parameters);
    for (; end - i >= 8; i += 8)
    {
        const LaneSource source{job.xs + i, job.ys + i, job.zs + i, job.radii + i, job.types + i, job.masks + i};
        eightLanes::ClassifyGroup<EightLanes>(parameters, planes, source, i, 255u, lists);
    }
    return i;
}

// The box walk's edges (ClippedHullBounds' order) as lanes, three groups of
// eight.
struct BoxEdgeLanes
{
    std::int32_t start[24] = {}, end[24] = {};
    constexpr BoxEdgeLanes()
    {
        for (int k = 0; k < 24; ++k)
        {
            start[k] = kBoxEdges.start[k];
            end[k] = kBoxEdges.end[k];
        }
    }
};
constexpr BoxEdgeLanes kBoxEdgeLanes;

inline Float8 Permute8(Float8 v, Int8 lanes)
{
    return Float8(_mm256_permutevar8x32_ps(__m256(v), __m256i(lanes)));
}

inline Int8 PermuteInt8(Int8 v, Int8 lanes)
{
    return Int8(_mm256_permutevar8x32_epi32(__m256i(v), __m256i(lanes)));
}

inline Float8 Select8(Int8 take, Float8 a, Float8 b)
{
    return Float8((take & Int8(a)) | (~take & Int8(b)));
}

// ProjectToClip per lane, as ClippedBoxBounds projects.
inline void ProjectEight(const Matrix4x4f& m, Float8 x, Float8 y, Float8 z, Float8& outX, Float8& outY)
{
    const Float8 w = m[3] * x + m[7] * y + m[11] * z + m[15];
    const Int8 keep = Float8(Int8(w) & (Int8{} + std::int32_t(0x7FFFFFFF))) > Splat8(1e-7f);
    const Float8 divisor = Select8(keep, w, Splat8(1.0f));
    outX = Float8(keep & Int8((m[0] * x + m[4] * y + m[8] * z + m[12]) / divisor));
    outY = Float8(keep & Int8((m[1] * x + m[5] * y + m[9] * z + m[13]) / divisor));
}

// ClippedBoxBounds with the eight corners in one register and the 24 edges
// in three: every crossing and corner takes the same operations. The walk
// bounds each corner in front (once per face it ends an edge of) and each
// kept crossing; as a set they bound the same, except that a bound of zero
// takes its sign from the first zero walked: then the walk itself runs.
void ClippedBoxBoundsEight(const Vector3f* points, const Plane& clip, const Matrix4x4f& m, MinMaxAABB& bounds)
{
    const Float8 px{points[0].x, points[1].x, points[2].x, points[3].x,
                    points[4].x, points[5].x, points[6].x, points[7].x};
    const Float8 py{points[0].y, points[1].y, points[2].y, points[3].y,
                    points[4].y, points[5].y, points[6].y, points[7].y};
    const Float8 pz{points[0].z, points[1].z, points[2].z, points[3].z,
                    points[4].z, points[5].z, points[6].z, points[7].z};
    const Float8 nx = Splat8(clip.normal.x), ny = Splat8(clip.normal.y), nz = Splat8(clip.normal.z);
    const Float8 distance = Splat8(clip.distance);
    const Float8 zero = Splat8(0.0f), one = Splat8(1.0f), tinyD = Splat8(1e-6f);
    const Int8 signMask = Int8{} + std::int32_t(0x7FFFFFFF);
    const Int8 outside = nx * px + ny * py + nz * pz + distance < zero;
    const float inf = std::numeric_limits<float>::infinity();
    const Float8 high = Splat8(inf), low = Splat8(-inf);
    Float8 minX = Splat8(bounds.m_Min.x), minY = Splat8(bounds.m_Min.y);
    Float8 maxX = Splat8(bounds.m_Max.x), maxY = Splat8(bounds.m_Max.y);
    Int8 taken = ~outside;
    {
        Float8 x, y;
        ProjectEight(m, px, py, pz, x, y);
        minX = SelectLess8(Select8(taken, x, high), minX);
        minY = SelectLess8(Select8(taken, y, high), minY);
        maxX = SelectGreater8(Select8(taken, x, low), maxX);
        maxY = SelectGreater8(Select8(taken, y, low), maxY);
    }
    for (int g = 0; g < 3; ++g)
    {
        const Int8 s = LoadInt8(kBoxEdgeLanes.start + 8 * g), e = LoadInt8(kBoxEdgeLanes.end + 8 * g);
        const Float8 x0 = Permute8(px, s), y0 = Permute8(py, s), z0 = Permute8(pz, s);
        const Float8 sx = Permute8(px, e) - x0, sy = Permute8(py, e) - y0, sz = Permute8(pz, e) - z0;
        const Float8 d = sx * nx + sy * ny + sz * nz;
        const Float8 t = (-(x0 * nx + y0 * ny + z0 * nz) - distance) / d;
        const Int8 valid = (Float8(Int8(d) & signMask) > tinyD) & (t >= zero) & (t <= one);
        const Int8 take = valid & (PermuteInt8(outside, s) != PermuteInt8(outside, e));
        Float8 x, y;
        ProjectEight(m, x0 + sx * t, y0 + sy * t, z0 + sz * t, x, y);
        minX = SelectLess8(Select8(take, x, high), minX);
        minY = SelectLess8(Select8(take, y, high), minY);
        maxX = SelectGreater8(Select8(take, x, low), maxX);
        maxY = SelectGreater8(Select8(take, y, low), maxY);
        taken |= take;
    }
    float lanes[4][8];
    std::memcpy(lanes[0], &minX, sizeof(minX));
    std::memcpy(lanes[1], &minY, sizeof(minY));
    std::memcpy(lanes[2], &maxX, sizeof(maxX));
    std::memcpy(lanes[3], &maxY, sizeof(maxY));
    float lowX = lanes[0][0], lowY = lanes[1][0], highX = lanes[2][0], highY = lanes[3][0];
    for (int k = 1; k < 8; ++k)
    {
        lowX = lanes[0][k] < lowX ? lanes[0][k] : lowX;
        lowY = lanes[1][k] < lowY ? lanes[1][k] : lowY;
        highX = lanes[2][k] > highX ? lanes[2][k] : highX;
        highY = lanes[3][k] > highY ? lanes[3][k] : highY;
    }
    if (lowX == 0.0f || lowY == 0.0f || highX == 0.0f || highY == 0.0f)
    {
        ClippedBoxBounds(points, clip, m, bounds);
        return;
    }
    FinishHullBounds(bounds, lowX, lowY, highX, highY, LaneBits8(taken) != 0);
}

// PointLightScreenBounds for a box that may reach behind the clip plane.
bool PointLightScreenBoundsEightLanes(const LightCullParameters& parameters, const NearClip& nearClip,
                                      const Vector3f& centre, float range, Rectf& rect)
{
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
    if ((inFront[0] & inFront[1] & inFront[2] & inFront[3]) != 0)
        return PointLightScreenBounds(parameters, nearClip, centre, range, rect);
    rect = Rectf(0, 0, 0, 0);
    Vector3f points[8];
    for (int i = 0; i < 8; ++i)
        points[i] = Vector3f(xs[i & 1], ys[(i >> 1) & 1], zs[i >> 2]);
    MinMaxAABB bounds;
    bounds.Init();
    ClippedBoxBoundsEight(points, clip, parameters.worldToClip, bounds);
    return RectFromClipBounds(bounds, rect);
}

// PointLightScreenBoundsFour for eight lights at once.
void PointLightScreenBoundsEight(const LocalLightCullingJob& job, const int* indices)
{
    eightLanes::PointLightScreenBoundsLanes<EightLanes>(job, indices);
}

// The records, built with the wider set's three-operand forms.
void AddActiveLocalLightsWide(const LightCullParameters& parameters, LocalLightCullingJob& job,
                              std::vector<NearMissLight>& noRect, CameraLightSet& output)
{
    AddActiveLocalLights(parameters, job, noRect, output);
}

void CullLocalLightsJobWide(void* data, unsigned index)
{
    LocalLightCullingJob& job = *static_cast<LocalLightCullingJob*>(data);
    const BlockRange& range = job.ranges[index];
    const int end = range.startIndex + range.rangeSize;
    RangeLists lists = ListsOf(job, index);
    ClassifyFours(job, ClassifyEights(job, range.startIndex, end, lists), end, lists);
    int bounded = 0;
    for (; lists.pointCount - bounded >= 8; bounded += 8)
        PointLightScreenBoundsEight(job, lists.points + bounded);
    FinishRange(job, index, lists, bounded);
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

bool WideLanesAvailable()
{
    static const bool available = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available && g_WideLanesAllowed;
}
#endif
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
            bounds.Encapsulate(ProjectToClip(m, v));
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
    const LightCullingArrays& arrays = registry.GetCullingArrays();
    Light* const* lights = registry.GetLights();
    thread_local LightCullScratch scratch;
    Light** directional = AtLeast(scratch.directional, std::size_t(total));
    int directionalCount = 0;
    if (registry.GetNonLocalCount() > 0)
        for (int i = 0; i < total; ++i)
        {
            const int type = arrays.type[std::size_t(i)];
            if (type == kLightSpot || type == kLightPoint ||
                (arrays.mask[std::size_t(i)] & parameters.cullingMask) == 0)
                continue;
            if (type == kLightDirectional)
                directional[directionalCount++] = lights[i];
            else
                LogError("Unsupported light type", lights[i]);
        }

    LocalLightCullingJob job;
    const NearClip nearClip(parameters);
    job.parameters = &parameters;
    job.nearClip = &nearClip;
    job.lights = lights;
    job.xs = arrays.x.data();
    job.ys = arrays.y.data();
    job.zs = arrays.z.data();
    job.radii = arrays.radius.data();
    job.types = arrays.type.data();
    job.masks = arrays.mask.data();
    job.paddedCount = int(arrays.x.size());
    job.records = arrays.records.data();
    job.rangeCount = ConfigureBlockRangesWithMinIndices(job.ranges, total, kMinLightsPerJob);
    const std::size_t slices = std::size_t(total + 4 * job.rangeCount);
    job.results = AtLeast(scratch.results, std::size_t(total));
    job.visible[0] = AtLeast(scratch.visibleSpot, slices);
    job.visible[1] = AtLeast(scratch.visiblePoint, slices);
    job.nearMiss = AtLeast(scratch.nearMiss, slices);
#if defined(ORVEX_LIGHT_CULLING_WIDE)
    const bool wide = WideLanesAvailable();
    void (*const cull)(void*, unsigned) = wide ? &CullLocalLightsJobWide : &CullLocalLightsJob;
#else
    void (*const cull)(void*, unsigned) = &CullLocalLightsJob;
#endif
    if (JobQueueExists() && job.rangeCount > 1)
    {
        JobFence fence;
        ScheduleJobForEach(fence, cull, &job, job.rangeCount, nullptr);
        SyncFence(fence);
    }
    else
    {
        for (int r = 0; r < job.rangeCount; ++r)
            cull(&job, unsigned(r));
    }
    int localCount = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        localCount += job.visibleCount[0][r] + job.visibleCount[1][r] + job.nearMissCount[r];
    output.lights.reserve(std::size_t(directionalCount + localCount));
    AddDirectionalLights(directional, directionalCount, output);
    if (localCount == 0)
        return;
#if defined(ORVEX_LIGHT_CULLING_WIDE)
    if (wide)
    {
        AddActiveLocalLightsWide(parameters, job, scratch.noRect, output);
        return;
    }
#endif
    AddActiveLocalLights(parameters, job, scratch.noRect, output);
}
