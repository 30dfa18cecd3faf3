#include "Runtime/RenderLoops/SceneCulling.h"

#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"

#include <cmath>
#include <cstring>

namespace
{
OcclusionModuleHooks s_OcclusionHooks = {};

bool OcclusionActive(const CullingParameters& parameters)
{
    return parameters.occlusionData != nullptr && s_OcclusionHooks.cullOccluded != nullptr &&
           s_OcclusionHooks.visibleStatic != nullptr;
}

struct SceneCullingJobData
{
    const SceneEntry* nodes;
    const AABB* bounds;
    const SceneCullNode* cullNodes;
    IndexList* output;
    int listIndex;
    bool occlusion;
    CullingParameters parameters;
    BlockRange ranges[kMaxBlockRanges];
    int kept[kMaxBlockRanges];
    int rangeCount;
    // False where a layer's distance test cannot drop what the planes kept.
    bool distanceNeeded[kCullingLayerCount];
    // The planes four at a time, lane by lane, with the normals' absolute
    // values; a short last group repeats its last plane.
    struct PlaneGroup
    {
        math::float4 nx, ny, nz, d, ax, ay, az;
    };
    PlaneGroup planeGroups[(kMaxCullingPlanes + 3) / 4];
    int planeGroupCount;
    // Each plane in every lane, for four boxes a step.
    PlaneGroup planeSplats[kMaxCullingPlanes];
};

void PreparePlaneGroups(SceneCullingJobData& job)
{
    const int count = job.parameters.cullingPlaneCount;
    job.planeGroupCount = (count + 3) / 4;
    for (int g = 0; g < job.planeGroupCount; ++g)
    {
        float lanes[7][4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const int index = g * 4 + lane < count ? g * 4 + lane : count - 1;
            const Plane& plane = job.parameters.cullingPlanes[index];
            lanes[0][lane] = plane.normal.x;
            lanes[1][lane] = plane.normal.y;
            lanes[2][lane] = plane.normal.z;
            lanes[3][lane] = plane.distance;
            lanes[4][lane] = std::fabs(plane.normal.x);
            lanes[5][lane] = std::fabs(plane.normal.y);
            lanes[6][lane] = std::fabs(plane.normal.z);
        }
        SceneCullingJobData::PlaneGroup& group = job.planeGroups[g];
        group.nx = math::Load4(lanes[0]);
        group.ny = math::Load4(lanes[1]);
        group.nz = math::Load4(lanes[2]);
        group.d = math::Load4(lanes[3]);
        group.ax = math::Load4(lanes[4]);
        group.ay = math::Load4(lanes[5]);
        group.az = math::Load4(lanes[6]);
    }
    for (int i = 0; i < count; ++i)
    {
        const Plane& plane = job.parameters.cullingPlanes[i];
        SceneCullingJobData::PlaneGroup& splat = job.planeSplats[i];
        splat.nx = math::Splat(plane.normal.x);
        splat.ny = math::Splat(plane.normal.y);
        splat.nz = math::Splat(plane.normal.z);
        splat.d = math::Splat(plane.distance);
        splat.ax = math::Splat(std::fabs(plane.normal.x));
        splat.ay = math::Splat(std::fabs(plane.normal.y));
        splat.az = math::Splat(std::fabs(plane.normal.z));
    }
}

int ClampedLayer(int layer)
{
    return layer >= 0 && layer < kCullingLayerCount ? layer : 0;
}

// A node with LOD levels is drawn only at a level its group shows.
inline int LODVisible(std::uint32_t lodMask, std::uint16_t lodGroupIndex, const CullingParameters& parameters)
{
    if (lodMask == 0)
        return 1;
    if (parameters.lodGroupMasks == nullptr || lodGroupIndex >= parameters.lodGroupCount)
        return 0;
    return (parameters.lodGroupMasks[lodGroupIndex] & lodMask) != 0 ? 1 : 0;
}

inline int NodeVisible(const SceneEntry& node, const CullingParameters& parameters)
{
    const int layer = ClampedLayer(node.layer);
    if ((parameters.cullingMask & (1u << layer)) == 0 || node.renderer == nullptr || node.pendingRemoval != 0)
        return 0;
    return LODVisible(node.lodMask, node.lodGroupIndex, parameters);
}

// NodeVisible from the node's compact copy: the same answer.
inline int CullNodeVisible(const SceneCullNode& node, const CullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << node.layer)) == 0 || node.drawable == 0)
        return 0;
    return LODVisible(node.lodMask, node.lodGroupIndex, parameters);
}

// The same sums as the shared box-against-planes test, in the same order
// and without fused steps, four planes per step: a box on a plane lands on
// the same side either way.
inline bool BoxInsidePlanes(const AABB& box, const SceneCullingJobData& job)
{
    using namespace math;
    const float4 cx = Splat(box.m_Center.x), cy = Splat(box.m_Center.y), cz = Splat(box.m_Center.z);
    const float4 ex = Splat(box.m_Extent.x), ey = Splat(box.m_Extent.y), ez = Splat(box.m_Extent.z);
    const float4 zero = Splat(0.0f);
    for (int g = 0; g < job.planeGroupCount; ++g)
    {
        const SceneCullingJobData::PlaneGroup& p = job.planeGroups[g];
        const float4 distance = ((p.nx * cx + p.ny * cy) + p.nz * cz) + p.d + ((p.ax * ex + p.ay * ey) + p.az * ez);
        if (AnyLessThan(distance, zero))
            return false;
    }
    return true;
}

// BoxInsidePlanes of four compact nodes at once, one node per lane: the
// same sums in the same order, so each lane gives its node's answer. Bit i
// is set when node i is inside every plane.
inline int FourBoxesInsidePlanes(const SceneCullNode* nodes, const SceneCullingJobData& job)
{
    using namespace math;
    static_assert(sizeof(SceneCullNode) == 32 && sizeof(AABB) == 24);
    // Each node's two halves, transposed into lanes: its centre x, y, z and
    // extent x, then its extent y, z (the LOD and flag words go unused).
    const float* base = reinterpret_cast<const float*>(nodes);
    float4 cx = Load4(base), cy = Load4(base + 8), cz = Load4(base + 16), ex = Load4(base + 24);
    float4 ey = Load4(base + 4), ez = Load4(base + 12), lod = Load4(base + 20), flags = Load4(base + 28);
    Transpose(cx, cy, cz, ex);
    Transpose(ey, ez, lod, flags);
    const float4 zero = Splat(0.0f);
    auto outsideOf = [&](const SceneCullingJobData::PlaneGroup& p)
    {
        const float4 distance = ((p.nx * cx + p.ny * cy) + p.nz * cz) + p.d + ((p.ax * ex + p.ay * ey) + p.az * ez);
        return LessThanBits(distance, zero);
    };
    // Two planes a step: the way out for four boxes outside is a branch
    // the step's two tests share.
    int outside = 0;
    const int count = job.parameters.cullingPlaneCount;
    int i = 0;
    for (; i + 2 <= count && outside != 15; i += 2)
        outside |= outsideOf(job.planeSplats[i]) | outsideOf(job.planeSplats[i + 1]);
    if (i < count && outside != 15)
        outside |= outsideOf(job.planeSplats[i]);
    return ~outside & 15;
}

void PrepareDistanceTests(SceneCullingJobData& job)
{
    const CullingParameters& p = job.parameters;
    for (int layer = 0; layer < kCullingLayerCount; ++layer)
    {
        bool needed = true;
        if (p.layerCullMode == kLayerCullNone)
            needed = false;
        else if (p.layerCullMode == kLayerCullSpherical)
            needed = p.layerCullDistances[layer] != 0.0f;
        else if (p.cullingPlaneCount >= 6)
        {
            // The planar distance that is the far plane itself.
            const Plane& farPlane = p.cullingPlanes[5];
            const float difference = std::fabs(farPlane.distance - p.layerCullDistances[layer]);
            const float scale = std::fmax(1.0f, std::fabs(farPlane.distance));
            needed = !(farPlane.normal == p.layerCullPlaneNormal && difference <= 1e-5f * scale);
        }
        job.distanceNeeded[layer] = needed;
    }
}

// Keeps, of count indices in place, those passing the visibility and
// distance tests; returns how many.
int FilterVisibleAndDistance(const SceneCullingJobData& job, int* indices, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int node = indices[i];
        if (NodeVisible(job.nodes[node], job.parameters) &&
            PassesCullDistance(job.nodes[node], job.bounds[node], job.parameters))
            indices[kept++] = node;
    }
    return kept;
}

// The planes pass over [begin, end) into out: nodeAt(i) gives node i's
// compact copy, kept by the list or made from its node and box.
template <class NodeAt>
[[gnu::always_inline]] inline int KeepInsidePlanes(const SceneCullingJobData& job, int begin, int end, int* out,
                                                   NodeAt nodeAt)
{
    const CullingParameters& parameters = job.parameters;
    int kept = 0;
    for (int i = begin; i < end; ++i)
    {
        const SceneCullNode& node = nodeAt(i);
        if (!CullNodeVisible(node, parameters) || !BoxInsidePlanes(node.bounds, job))
            continue;
        if (job.distanceNeeded[node.layer] && !PassesCullDistance(job.nodes[i], job.bounds[i], parameters))
            continue;
        out[kept++] = i;
    }
    return kept;
}

// KeepInsidePlanes over the list's compact copies, the planes tested four
// nodes a step; the node tests then run on the nodes inside, in order.
int KeepCullNodesInsidePlanes(const SceneCullingJobData& job, const SceneCullNode* cullNodes, int begin, int end,
                              int* out)
{
    const CullingParameters& parameters = job.parameters;
    int kept = 0;
    int i = begin;
    for (; i + 4 <= end; i += 4)
    {
        for (int inside = FourBoxesInsidePlanes(cullNodes + i, job); inside != 0; inside &= inside - 1)
        {
            const int n = i + __builtin_ctz(unsigned(inside));
            const SceneCullNode& node = cullNodes[n];
            if (!CullNodeVisible(node, parameters))
                continue;
            if (job.distanceNeeded[node.layer] && !PassesCullDistance(job.nodes[n], job.bounds[n], parameters))
                continue;
            out[kept++] = n;
        }
    }
    // The last few one by one.
    return kept + KeepInsidePlanes(job, i, end, out + kept,
                                   [&](int n) -> const SceneCullNode& { return cullNodes[n]; });
}

void CullRange(void* data, unsigned index)
{
    SceneCullingJobData& job = *static_cast<SceneCullingJobData*>(data);
    const BlockRange& range = job.ranges[index];
    job.kept[index] = 0;
    // Static nodes under occlusion are resolved whole in the combine step.
    if (job.listIndex == 0 && job.occlusion)
        return;
    const CullingParameters& parameters = job.parameters;
    int* out = job.output->indices + range.startIndex;
    int kept = 0;
    if (job.occlusion)
    {
        for (int i = range.startIndex; i < range.startIndex + range.rangeSize; ++i)
            if (IsNodeVisible(job.nodes[i], parameters))
                out[kept++] = i;
        kept = s_OcclusionHooks.cullOccluded(parameters.occlusionData, job.nodes, job.bounds, out, kept);
        int distanceKept = 0;
        for (int i = 0; i < kept; ++i)
            if (PassesCullDistance(job.nodes[out[i]], job.bounds[out[i]], parameters))
                out[distanceKept++] = out[i];
        kept = distanceKept;
    }
    else
    {
        // One pass: the node tests, the planes, then the layer distance
        // where it is tighter than the planes already were.
        const int end = range.startIndex + range.rangeSize;
        if (const SceneCullNode* cullNodes = job.cullNodes)
            kept = KeepCullNodesInsidePlanes(job, cullNodes, range.startIndex, end, out);
        else
            kept = KeepInsidePlanes(job, range.startIndex, end, out,
                                    [&](int i) { return MakeSceneCullNode(job.nodes[i], job.bounds[i]); });
    }
    if (parameters.cullingCallback != nullptr && kept > 0)
    {
        IndexList chunk;
        chunk.indices = out;
        chunk.size = kept;
        chunk.reservedSize = range.rangeSize;
        parameters.cullingCallback(job.nodes, job.bounds, chunk, parameters.cullingCallbackUserData);
        kept = chunk.size < 0 ? 0 : (chunk.size > kept ? kept : chunk.size);
    }
    job.kept[index] = kept;
}

void CombineRanges(void* data)
{
    SceneCullingJobData* job = static_cast<SceneCullingJobData*>(data);
    IndexList& output = *job->output;
    if (job->listIndex == 0 && job->occlusion)
    {
        int count = s_OcclusionHooks.visibleStatic(job->parameters.occlusionData, output.indices, output.reservedSize);
        if (count < 0)
            count = 0;
        if (count > output.reservedSize)
            count = output.reservedSize;
        output.size = FilterVisibleAndDistance(*job, output.indices, count);
    }
    else
    {
        int size = job->rangeCount > 0 ? job->kept[0] : 0;
        for (int r = 1; r < job->rangeCount; ++r)
        {
            if (job->kept[r] > 0)
                std::memmove(output.indices + size, output.indices + job->ranges[r].startIndex,
                             sizeof(int) * std::size_t(job->kept[r]));
            size += job->kept[r];
        }
        output.size = size;
    }
    delete job;
}
// A list whose output has no room for every node is left empty rather than
// written past its end.
bool ListIsCullable(const SceneCullingLists& lists, const IndexList* output, int list)
{
    return lists.counts[list] > 0 && lists.nodes[list] != nullptr && lists.bounds[list] != nullptr &&
           output[list].indices != nullptr && output[list].reservedSize >= lists.counts[list];
}
} // namespace

OcclusionModuleHooks& GetOcclusionModuleHooks()
{
    return s_OcclusionHooks;
}

int IsNodeVisible(const SceneEntry& node, const CullingParameters& parameters)
{
    return NodeVisible(node, parameters);
}

bool PassesCullDistance(const SceneEntry& node, const AABB& bounds, const CullingParameters& parameters)
{
    const int layer = node.layer >= 0 && node.layer < kCullingLayerCount ? node.layer : 0;
    const float distance = parameters.layerCullDistances[layer];
    switch (parameters.layerCullMode)
    {
    case kLayerCullPlanar:
    {
        const Plane plane(parameters.layerCullPlaneNormal, distance);
        return IntersectAABBPlanes(bounds, &plane, 1);
    }
    case kLayerCullSpherical:
    {
        if (distance == 0.0f)
            return true;
        const Vector3f d = bounds.m_Center - parameters.position;
        return Dot(d, d) <= distance * distance;
    }
    default:
        return true;
    }
}

void ScheduleSceneCulling(JobFence& fence, IndexList* output, const SceneCullingLists& lists,
                          const CullingParameters& parameters)
{
    const bool occlusion = OcclusionActive(parameters);
    int nonEmpty = 0;
    for (int list = 0; list < kRendererListCount; ++list)
    {
        output[list].size = 0;
        if (ListIsCullable(lists, output, list))
            ++nonEmpty;
    }
    if (nonEmpty == 0)
        return;
    const bool queued = JobQueueExists();
    // One list (the usual case) goes straight into the fence: a fence list
    // costs a group more, and a job that only waits.
    const bool fenceList = queued && nonEmpty > 1;
    if (fenceList)
        BeginJobFenceList(fence, nonEmpty);
    for (int list = 0; list < kRendererListCount; ++list)
    {
        const int count = lists.counts[list];
        if (!ListIsCullable(lists, output, list))
            continue;
        SceneCullingJobData* job = new SceneCullingJobData;
        job->nodes = lists.nodes[list];
        job->bounds = lists.bounds[list];
        job->cullNodes = lists.cullNodes[list];
        job->output = &output[list];
        job->listIndex = list;
        job->occlusion = occlusion;
        job->parameters = parameters;
        if (job->parameters.cullingPlaneCount < 0)
            job->parameters.cullingPlaneCount = 0;
        if (job->parameters.cullingPlaneCount > kMaxCullingPlanes)
            job->parameters.cullingPlaneCount = kMaxCullingPlanes;
        PrepareDistanceTests(*job);
        PreparePlaneGroups(*job);
        if (list == 0 && occlusion)
            job->rangeCount = ConfigureBlockRanges(job->ranges, count, 1);
        else
            job->rangeCount = ConfigureBlockRangesPerThread(job->ranges, count, kSceneCullingMinNodesPerJob);
        if (!queued)
        {
            for (int r = 0; r < job->rangeCount; ++r)
                CullRange(job, unsigned(r));
            CombineRanges(job);
            continue;
        }
        if (fenceList)
            ScheduleJobForEachIntoList(fence, &CullRange, job, job->rangeCount, JobFence(), &CombineRanges);
        else
            ScheduleJobForEach(fence, &CullRange, job, job->rangeCount, &CombineRanges);
    }
    if (fenceList)
        EndJobFenceList(fence);
}
