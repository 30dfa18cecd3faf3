#include "Runtime/RenderLoops/Paths/ObjectLightLists.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// Four lanes; the compiler's own vector type, so any target gets packed code.
typedef float Float4 __attribute__((vector_size(16)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));

inline Float4 Splat(float value)
{
    return Float4{value, value, value, value};
}

template <class T> inline T Load4(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline Float4 Select(Int4 mask, Float4 a, Float4 b)
{
    return Float4((mask & Int4(a)) | (~mask & Int4(b)));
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

// The active lights side by side, padded to whole groups of four (the
// padding lanes have no layers), so that a node meets four point lights at
// a time: the box test, the centre test and the score run packed, each lane
// with the same sums, products and divisions as one light alone.
struct LightLanes
{
    std::vector<float> x, y, z, radius2, luminance;
    std::vector<std::uint32_t> layers;
    // All ones where the light is a point light, is actually lightmapped,
    // is important, is not important.
    std::vector<std::int32_t> point, lightmapped, important, notImportant;
    int groups = 0;

    void Build(const std::vector<CameraLight>& lights)
    {
        const std::size_t padded = (lights.size() + 3) / 4 * 4;
        for (auto* array : {&x, &y, &z, &radius2, &luminance})
            array->assign(padded, 0.0f);
        layers.assign(padded, 0u);
        for (auto* array : {&point, &lightmapped, &important, &notImportant})
            array->assign(padded, 0);
        for (std::size_t l = 0; l < lights.size(); ++l)
        {
            const CameraLight& light = lights[l];
            x[l] = light.sphere[0];
            y[l] = light.sphere[1];
            z[l] = light.sphere[2];
            radius2[l] = light.sphere[3] * light.sphere[3];
            luminance[l] = light.luminance;
            layers[l] = light.cullingMask;
            point[l] = light.type == kLightPoint ? -1 : 0;
            lightmapped[l] = light.light != nullptr && light.light->GetActuallyLightmapped() ? -1 : 0;
            important[l] = light.renderMode == kLightRenderModeImportant ? -1 : 0;
            notImportant[l] = light.renderMode == kLightRenderModeNotImportant ? -1 : 0;
        }
        groups = int(padded / 4);
    }
};

struct ObjectLightListJob
{
    const VisibleNode* nodes = nullptr;
    const CameraLightSet* lights = nullptr;
    const LightLanes* lanes = nullptr;
    // Spot frusta in world space, one set of six per active light (spot
    // lights only).
    const Plane* spotPlanes = nullptr;
    BlockRange ranges[kMaxBlockRanges];
    int rangeCount = 0;
    std::vector<ObjectLightEntry> entries[kMaxBlockRanges];
    // Per range: each node's start within the range's own entries.
    std::vector<std::uint32_t> offsets[kMaxBlockRanges];
};

bool NodeIsLightmapped(const VisibleNode& node)
{
    return node.renderer != nullptr && node.renderer->m_LightmapIndex < 0xFFFE;
}

inline float SqrDistanceOnAxis(float d, float extent)
{
    if (d < -extent)
        return (d + extent) * (d + extent);
    if (d > extent)
        return (d - extent) * (d - extent);
    return 0.0f;
}

// IntersectSphereAABB, the same sums, inlined into the list loop.
inline bool SphereTouchesBox(const AABB& box, const float sphere[4])
{
    const Vector3f d = Vector3f(sphere[0], sphere[1], sphere[2]) - box.m_Center;
    const Vector3f& e = box.m_Extent;
    return SqrDistanceOnAxis(d.x, e.x) + SqrDistanceOnAxis(d.y, e.y) + SqrDistanceOnAxis(d.z, e.z) <
           sphere[3] * sphere[3];
}

bool LightTouchesNode(const CameraLight& light, const Plane* spotPlanes, const VisibleNode& node)
{
    switch (light.type)
    {
    case kLightDirectional:
        return true;
    case kLightSpot:
    {
        if (!IntersectAABBAABBInclusive(node.worldAABB, light.bounds))
            return false;
        // The spot frustum taken into the node's local space.
        Plane local[6];
        const Matrix4x4f& m = node.worldMatrix;
        for (int i = 0; i < 6; ++i)
        {
            const Plane& p = spotPlanes[i];
            // n_local = M^T n, d_local = n · t + d.
            const Vector3f n(m[0] * p.normal.x + m[1] * p.normal.y + m[2] * p.normal.z,
                             m[4] * p.normal.x + m[5] * p.normal.y + m[6] * p.normal.z,
                             m[8] * p.normal.x + m[9] * p.normal.y + m[10] * p.normal.z);
            local[i] = Plane(n, m[12] * p.normal.x + m[13] * p.normal.y + m[14] * p.normal.z + p.distance);
        }
        return IntersectAABBPlanes(node.localAABB, local, 6);
    }
    case kLightPoint:
    {
        if (!SphereTouchesBox(node.worldAABB, light.sphere))
            return false;
        // The box's centre inside the sphere settles the finer test.
        const Vector3f d = node.worldAABB.m_Center - Vector3f(light.sphere[0], light.sphere[1], light.sphere[2]);
        if (Dot(d, d) <= light.sphere[3] * light.sphere[3])
            return true;
        return IntersectSphereTransformedAABB(node.localAABB, node.worldMatrix, std::uint32_t(node.transformType),
                                              light.sphere);
    }
    default:
        return false;
    }
}

float WithImportanceBonus(const CameraLight& light, float score)
{
    if (light.renderMode == kLightRenderModeImportant)
        return score + 1000.0f;
    if (light.renderMode == kLightRenderModeNotImportant)
        return score - 1000.0f;
    return score;
}

// The score as GetObjectLightScore gives it, inlined into the list loop.
inline float ObjectLightScore(const CameraLight& light, float distanceSquared)
{
    float score = light.luminance;
    if (light.type == kLightDirectional)
    {
        if (light.light != nullptr && light.light->GetShadows() != 0)
            score *= 16.0f;
    }
    else
    {
        const float range = light.sphere[3];
        score *= 1.0f / (1.0f + 25.0f * distanceSquared / (range * range));
    }
    return WithImportanceBonus(light, score);
}

inline bool MoreImportant(const ObjectLightEntry& a, const ObjectLightEntry& b)
{
    return a.score > b.score;
}

// Most important first. A short list is sorted in place by insertion the
// way the library's sort handles up to 16 elements, step for step, so the
// order (ties and unordered scores included) stays what it gives; longer
// lists go to it.
void SortEntries(ObjectLightEntry* first, ObjectLightEntry* last)
{
    if (last - first > 16)
    {
        std::sort(first, last,
                  [](const ObjectLightEntry& a, const ObjectLightEntry& b) { return MoreImportant(a, b); });
        return;
    }
    if (first == last)
        return;
    for (ObjectLightEntry* i = first + 1; i != last; ++i)
    {
        // Ahead of the first it goes to the front whatever lies between;
        // else it moves down while it beats the one before.
        const ObjectLightEntry value = *i;
        const bool toFront = MoreImportant(value, *first);
        ObjectLightEntry* j = i;
        while (j != first && (toFront || MoreImportant(value, *(j - 1))))
        {
            *j = *(j - 1);
            --j;
        }
        *j = value;
    }
}

// Where no score is NaN, the insertion above gives the stable order (most
// important first, ties in list order), which the two ways below give
// without a branch on the scores, which the insertion mispredicted: a fixed
// network over unique keys for up to eight entries, the count of entries
// ahead of each for up to sixteen.
constexpr int kNetworkListLimit = 8;
constexpr int kRankedListLimit = 16;

// Blocks of four entries, each against every entry in turn; each entry goes
// to its place, the count of those ahead of it.
template <int Blocks> void PlaceByRank(const ObjectLightEntry* in, const float* scores, int n, ObjectLightEntry* out)
{
    Float4 mine[Blocks];
    Int4 index[Blocks], ahead[Blocks];
    for (int b = 0; b < Blocks; ++b)
    {
        mine[b] = Load4<Float4>(scores + 4 * b);
        index[b] = Int4{0, 1, 2, 3} + 4 * b;
        ahead[b] = Int4{};
    }
    for (int j = 0; j < n; ++j)
    {
        const Float4 other = Splat(scores[j]);
        const Int4 earlier = Int4{} + j;
        for (int b = 0; b < Blocks; ++b)
            ahead[b] += (other > mine[b]) | ((other == mine[b]) & (earlier < index[b]));
    }
    alignas(16) std::int32_t places[4 * Blocks];
    std::memcpy(places, ahead, sizeof(places));
    for (int i = 0; i < n; ++i)
        out[-places[i]] = in[i];
}

// The high half of an entry's key: the score's bits turned to order as an
// unsigned number, -0 as +0 so that the two stay tied.
inline std::uint32_t OrderBits(float score)
{
    const float plain = score + 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &plain, sizeof(bits));
    return bits ^ (std::uint32_t(std::int32_t(bits) >> 31) | 0x80000000u);
}

inline Int4 OrderBits(Float4 scores)
{
    const Int4 bits = Int4(scores + Splat(0.0f));
    return bits ^ ((bits >> 31) | (Int4{} + std::int32_t(0x80000000u)));
}

// A key that orders as its entry should, no two alike: the score's order
// bits and the list position inverted, so that of equal scores the earlier
// comes first.
inline std::uint64_t OrderKey(std::uint32_t orderBits, int position)
{
    return (std::uint64_t(orderBits) << 32) | std::uint32_t(~position);
}

// The larger key to a, the smaller to b.
inline void Exchange(std::uint64_t& a, std::uint64_t& b)
{
    const std::uint64_t x = a, y = b;
    a = x > y ? x : y;
    b = x > y ? y : x;
}

// Eight keys, largest first, by a fixed network of exchanges: as the keys
// differ, it gives the one order there is.
void SortEightKeys(std::uint64_t* k)
{
    Exchange(k[0], k[2]), Exchange(k[1], k[3]), Exchange(k[4], k[6]), Exchange(k[5], k[7]);
    Exchange(k[0], k[4]), Exchange(k[1], k[5]), Exchange(k[2], k[6]), Exchange(k[3], k[7]);
    Exchange(k[0], k[1]), Exchange(k[2], k[3]), Exchange(k[4], k[5]), Exchange(k[6], k[7]);
    Exchange(k[2], k[4]), Exchange(k[3], k[5]);
    Exchange(k[1], k[4]), Exchange(k[3], k[6]);
    Exchange(k[1], k[2]), Exchange(k[3], k[4]), Exchange(k[5], k[6]);
}

// A node's candidates in light order, with their keys.
struct NodeCandidates
{
    ObjectLightEntry* list;
    // At least kNetworkListLimit.
    std::uint64_t* keys;
    int count = 0;
    bool unordered = false;

    void Add(std::int32_t lightIndex, float score, std::uint32_t orderBits)
    {
        list[count] = {lightIndex, score};
        keys[count] = OrderKey(orderBits, count);
        ++count;
    }
};

// Gathers one node's candidates.
void GatherNodeCandidates(const ObjectLightListJob& job, const VisibleNode& node, NodeCandidates& found)
{
    const std::vector<CameraLight>& lights = job.lights->lights;
    const LightLanes& lanes = *job.lanes;
    const int lightCount = int(lights.size());
    const Float4 one = Splat(1.0f), twentyFive = Splat(25.0f), thousand = Splat(1000.0f), zero = Splat(0.0f);
    const Int4 none = Int4{};
    const bool lightmapped = NodeIsLightmapped(node);
    const std::uint32_t layerBit = 1u << (std::uint32_t(node.renderer->GetLayer()) & 31u);
    const Vector3f& centre = node.worldAABB.m_Center;
    const Vector3f& extent = node.worldAABB.m_Extent;
    const Float4 cx = Splat(centre.x), cy = Splat(centre.y), cz = Splat(centre.z);
    const Float4 ex = Splat(extent.x), ey = Splat(extent.y), ez = Splat(extent.z);
    const Int4 layer = Int4{} + std::int32_t(layerBit);
    const Int4 nodeLightmapped = Int4{} + (lightmapped ? -1 : 0);
    for (int g = 0; g < lanes.groups; ++g)
    {
        const int l = 4 * g;
        // SqrDistanceOnAxis per lane.
        auto axis = [&](Float4 d, Float4 e)
        {
            const Float4 below = d + e, above = d - e;
            return Select(d < -e, below * below, Select(d > e, above * above, zero));
        };
        const Float4 dx = Load4<Float4>(&lanes.x[std::size_t(l)]) - cx;
        const Float4 dy = Load4<Float4>(&lanes.y[std::size_t(l)]) - cy;
        const Float4 dz = Load4<Float4>(&lanes.z[std::size_t(l)]) - cz;
        const Float4 radius2 = Load4<Float4>(&lanes.radius2[std::size_t(l)]);
        const Int4 touches = axis(dx, ex) + axis(dy, ey) + axis(dz, ez) < radius2;
        const Float4 distance2 = dx * dx + dy * dy + dz * dz;
        const Int4 centreInside = distance2 <= radius2;
        const Int4 eligible = ((Load4<Int4>(&lanes.layers[std::size_t(l)]) & layer) != none) &
                              ~(nodeLightmapped & Load4<Int4>(&lanes.lightmapped[std::size_t(l)]));
        const Int4 point = Load4<Int4>(&lanes.point[std::size_t(l)]);
        Float4 score =
            Load4<Float4>(&lanes.luminance[std::size_t(l)]) * (one / (one + twentyFive * distance2 / radius2));
        score = Select(Load4<Int4>(&lanes.important[std::size_t(l)]), score + thousand,
                       Select(Load4<Int4>(&lanes.notImportant[std::size_t(l)]), score - thousand, score));
        const Int4 orderBits = OrderBits(score);
        const unsigned limit = lightCount - l < 4 ? (1u << unsigned(lightCount - l)) - 1u : 15u;
        const Int4 pointTouching = eligible & point & touches;
        unsigned packed = LaneBits(pointTouching & centreInside) & limit;
        const unsigned single = LaneBits((eligible & ~point) | (pointTouching & ~centreInside)) & limit;
        found.unordered = found.unordered || (LaneBits(score != score) & packed) != 0;
        if (single == 0)
        {
            for (; packed != 0; packed &= packed - 1)
            {
                const int k = __builtin_ctz(packed);
                found.Add(std::int32_t(l + k), score[k], std::uint32_t(orderBits[k]));
            }
            continue;
        }
        // In light order with the lights that take the one-light tests.
        for (int k = 0; k < 4; ++k)
        {
            const unsigned bit = 1u << unsigned(k);
            if ((packed & bit) != 0)
                found.Add(std::int32_t(l + k), score[k], std::uint32_t(orderBits[k]));
            else if ((single & bit) != 0)
            {
                const CameraLight& light = lights[std::size_t(l + k)];
                if (point[k] != 0)
                {
                    if (IntersectSphereTransformedAABB(node.localAABB, node.worldMatrix,
                                                       std::uint32_t(node.transformType), light.sphere))
                    {
                        found.unordered = found.unordered || score[k] != score[k];
                        found.Add(std::int32_t(l + k), score[k], std::uint32_t(orderBits[k]));
                    }
                }
                else if (LightTouchesNode(light, job.spotPlanes + 6 * (l + k), node))
                {
                    const Vector3f d =
                        Vector3f(light.sphere[0], light.sphere[1], light.sphere[2]) - node.worldAABB.m_Center;
                    const float value = ObjectLightScore(light, Dot(d, d));
                    found.unordered = found.unordered || value != value;
                    found.Add(std::int32_t(l + k), value, OrderBits(value));
                }
            }
        }
    }
}

// The node's candidates, most important first, to out.
void PlaceCandidates(NodeCandidates& found, ObjectLightEntry* out)
{
    const int n = found.count;
    if (!found.unordered && n <= kNetworkListLimit)
    {
        // The padding keys (zero) are below every entry's.
        for (int i = n; i < kNetworkListLimit; ++i)
            found.keys[i] = 0;
        SortEightKeys(found.keys);
        for (int i = 0; i < n; ++i)
            out[i] = found.list[~std::uint32_t(found.keys[i])];
        return;
    }
    if (!found.unordered && n <= kRankedListLimit)
    {
        alignas(16) float scores[kRankedListLimit] = {};
        for (int i = 0; i < n; ++i)
            scores[i] = found.list[i].score;
        if (n <= 12)
            PlaceByRank<3>(found.list, scores, n, out);
        else
            PlaceByRank<4>(found.list, scores, n, out);
        return;
    }
    std::memcpy(out, found.list, sizeof(ObjectLightEntry) * std::size_t(n));
    SortEntries(out, out + n);
}

// Nodes [start, start + count): each node's list to entries, its start in
// entries to offsets, both from the start on. What the vectors hold is
// overwritten: the output is grown only where it is too short (steps, not
// per node; a kept output of the last cull is not filled again), and cut to
// what was written at the end.
void BuildObjectLightLists(const ObjectLightListJob& job, int start, int count, std::vector<ObjectLightEntry>& entries,
                           std::vector<std::uint32_t>& offsets)
{
    // A node's candidates are gathered apart, at most one per light, then
    // placed in the output in their order.
    const std::size_t lightCount = job.lights->lights.size();
    thread_local std::vector<ObjectLightEntry> gathered;
    thread_local std::vector<std::uint64_t> gatheredKeys;
    if (gathered.size() < lightCount)
        gathered.resize(lightCount);
    if (gatheredKeys.size() < std::max(lightCount, std::size_t(kNetworkListLimit)))
        gatheredKeys.resize(std::max(lightCount, std::size_t(kNetworkListLimit)));
    std::size_t used = 0;
    if (entries.size() < std::max(lightCount, std::size_t(count) * 5))
        entries.resize(std::max(lightCount, std::size_t(count) * 5));
    offsets.resize(std::size_t(count));
    std::uint32_t* nodeOffsets = offsets.data();
    for (int n = 0; n < count; ++n)
    {
        nodeOffsets[n] = std::uint32_t(used);
        const VisibleNode& node = job.nodes[start + n];
        if (node.renderer == nullptr)
            continue;
        if (entries.size() - used < lightCount)
            entries.resize(std::max(used + lightCount, 2 * entries.size()));
        NodeCandidates found{.list = gathered.data(), .keys = gatheredKeys.data(), .count = 0, .unordered = false};
        GatherNodeCandidates(job, node, found);
        PlaceCandidates(found, entries.data() + used);
        used += std::size_t(found.count);
    }
    entries.resize(used);
}

void ObjectLightListRange(void* data, unsigned index)
{
    ObjectLightListJob& job = *static_cast<ObjectLightListJob*>(data);
    const BlockRange& range = job.ranges[index];
    BuildObjectLightLists(job, range.startIndex, range.rangeSize, job.entries[index], job.offsets[index]);
}
} // namespace

float GetObjectLightScore(const CameraLight& light, float distanceSquared)
{
    return ObjectLightScore(light, distanceSquared);
}

void PrepareObjectLightLists(int renderingPath, const VisibleNode* nodes, int nodeCount,
                             const CameraLightSet& activeLights, std::vector<ObjectLightEntry>& entries,
                             std::vector<std::uint32_t>& offsets)
{
    // Every path draws through the forward loop here (no device offers the
    // deferred stages), so every node needs its list.
    (void)renderingPath;
    const int lightCount = int(activeLights.lights.size());
    if (nodeCount <= 0 || lightCount == 0)
        return;

    std::vector<Plane> spotPlanes(std::size_t(lightCount) * 6);
    for (int l = 0; l < lightCount; ++l)
    {
        const CameraLight& light = activeLights.lights[std::size_t(l)];
        if (light.type != kLightSpot)
            continue;
        const float range = light.light->GetRange();
        Matrix4x4f projection;
        projection.SetPerspectiveCotan(light.light->GetCotanHalfSpotAngle(), std::max(1e-4f, 1e-5f * range), range);
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        Matrix4x4f lightClip;
        MultiplyMatrices4x4(projection, flip, lightClip);
        Matrix4x4f worldToClip;
        MultiplyMatrices4x4(lightClip, light.light->GetWorldToLightMatrix(), worldToClip);
        ExtractProjectionPlanes(worldToClip, spotPlanes.data() + 6 * l);
    }

    thread_local LightLanes lanes;
    lanes.Build(activeLights.lights);
    ObjectLightListJob job;
    job.nodes = nodes;
    job.lights = &activeLights;
    job.lanes = &lanes;
    job.spotPlanes = spotPlanes.data();
    const long long pairs = (long long)nodeCount * lightCount;
    const long long split = (pairs + kObjectLightPairsPerJob - 1) / kObjectLightPairsPerJob;
    const int minimumPerJob = std::max(1, int(nodeCount / std::max(1LL, split)));
    job.rangeCount = ConfigureBlockRangesWithMinIndices(job.ranges, nodeCount, minimumPerJob);
    if (!JobQueueExists() || job.rangeCount <= 1)
    {
        // On this thread alone the lists go straight into the output, whose
        // storage is kept from the last cull: nothing to gather.
        BuildObjectLightLists(job, 0, nodeCount, entries, offsets);
        offsets.push_back(std::uint32_t(entries.size()));
        return;
    }
    {
        JobFence fence;
        ScheduleJobForEach(fence, &ObjectLightListRange, &job, job.rangeCount, nullptr);
        SyncFence(fence);
    }

    std::size_t total = 0;
    for (int r = 0; r < job.rangeCount; ++r)
        total += job.entries[r].size();
    entries.clear();
    entries.reserve(total);
    offsets.clear();
    offsets.reserve(std::size_t(nodeCount) + 1);
    for (int r = 0; r < job.rangeCount; ++r)
    {
        const std::uint32_t base = std::uint32_t(entries.size());
        for (std::uint32_t offset : job.offsets[r])
            offsets.push_back(base + offset);
        entries.insert(entries.end(), job.entries[r].begin(), job.entries[r].end());
    }
    offsets.push_back(std::uint32_t(entries.size()));
}

void EnsureObjectLightLists(CameraCullOutput& cullResults)
{
    if (cullResults.objectLightListsReady)
        return;
    cullResults.objectLightListsReady = true;
    PrepareObjectLightLists(cullResults.renderingPath, cullResults.nodes.data(), int(cullResults.nodes.size()),
                            cullResults.activeLights, cullResults.objectLightEntries, cullResults.objectLightOffsets);
}
