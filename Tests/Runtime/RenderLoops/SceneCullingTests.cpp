#include "Runtime/RenderLoops/SceneCulling.h"

#include "Runtime/ObjectModel/Maths/Culling.h"
#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <vector>

namespace
{
// Any non-null renderer makes a node cullable; the jobs never touch it.
BaseRenderer* const kSomeRenderer = reinterpret_cast<BaseRenderer*>(std::uintptr_t(16));

// A box frustum keeping |x|, |y|, |z| <= 10.
CullingParameters BoxParameters()
{
    CullingParameters p;
    p.cullingPlanes[0] = Plane(1, 0, 0, 10);
    p.cullingPlanes[1] = Plane(-1, 0, 0, 10);
    p.cullingPlanes[2] = Plane(0, 1, 0, 10);
    p.cullingPlanes[3] = Plane(0, -1, 0, 10);
    p.cullingPlanes[4] = Plane(0, 0, 1, 10);
    p.cullingPlanes[5] = Plane(0, 0, -1, 10);
    p.cullingPlaneCount = 6;
    return p;
}

struct Scene
{
    std::vector<SceneEntry> nodes;
    std::vector<AABB> bounds;
    std::vector<int> indices;
    IndexList output[kRendererListCount];
    SceneCullingLists lists;

    // Node i sits inside the box when i % 3 != 0, outside otherwise.
    explicit Scene(int count, int list = 1)
        : nodes(std::size_t(count)), bounds(std::size_t(count)), indices(std::size_t(count))
    {
        for (int i = 0; i < count; ++i)
        {
            nodes[std::size_t(i)].renderer = kSomeRenderer;
            bounds[std::size_t(i)] = AABB(Vector3f(i % 3 == 0 ? 50.0f : 1.0f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        }
        lists.nodes[list] = nodes.data();
        lists.bounds[list] = bounds.data();
        lists.counts[list] = count;
        output[list].indices = indices.data();
        output[list].reservedSize = count;
    }
};

struct ChunkCounter
{
    std::atomic<int> chunks{0};
    std::atomic<int> nodes{0};
};

void CountChunk(const SceneEntry*, const AABB*, IndexList& list, void* data)
{
    ChunkCounter& counter = *static_cast<ChunkCounter*>(data);
    counter.chunks.fetch_add(1);
    counter.nodes.fetch_add(list.size);
}

class SceneCullingJobs : public ::testing::Test
{
protected:
    void StartQueue(int workers)
    {
        SetProcessorCountOverride(workers + 1);
        CreateJobQueue();
    }
    void TearDown() override
    {
        DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
};

TEST_F(SceneCullingJobs, ListsSplitIntoJobsAndPackIntoOneList)
{
    StartQueue(2);
    struct Case
    {
        int nodes;
        int jobs;
    };
    // Jobs: two per thread (the workers and the waiter), at least 256
    // nodes each.
    for (const Case c : {Case{600, 3}, Case{10000, 6}, Case{100, 1}})
    {
        BlockRange ranges[kMaxBlockRanges];
        ASSERT_EQ(ConfigureBlockRangesPerThread(ranges, c.nodes, kSceneCullingMinNodesPerJob), c.jobs);
        if (c.nodes == 600)
        {
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(ranges[r].rangeSize, 200);
        }

        Scene scene(c.nodes);
        CullingParameters parameters = BoxParameters();
        ChunkCounter counter;
        parameters.cullingCallback = &CountChunk;
        parameters.cullingCallbackUserData = &counter;
        JobFence fence;
        ScheduleSceneCulling(fence, scene.output, scene.lists, parameters);
        SyncFence(fence);
        EXPECT_EQ(counter.chunks.load(), c.jobs) << c.nodes;

        // Every kept node once, ascending, packed from the start.
        std::vector<int> expected;
        for (int i = 0; i < c.nodes; ++i)
            if (i % 3 != 0)
                expected.push_back(i);
        ASSERT_EQ(scene.output[1].size, int(expected.size())) << c.nodes;
        EXPECT_EQ(std::vector<int>(scene.indices.begin(), scene.indices.begin() + scene.output[1].size), expected);
        EXPECT_EQ(counter.nodes.load(), int(expected.size()));
    }
}

TEST_F(SceneCullingJobs, WithoutAQueueTheWorkRunsAtOnceInOneJob)
{
    Scene scene(1000, 0);
    ChunkCounter counter;
    CullingParameters parameters = BoxParameters();
    parameters.cullingCallback = &CountChunk;
    parameters.cullingCallbackUserData = &counter;
    JobFence fence;
    ScheduleSceneCulling(fence, scene.output, scene.lists, parameters);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(counter.chunks.load(), 1);
    EXPECT_EQ(scene.output[0].size, 666);
}

void KeepFirstOnly(const SceneEntry*, const AABB*, IndexList& list, void*)
{
    list.size = list.size > 0 ? 1 : 0;
}

TEST_F(SceneCullingJobs, TheCallbackDecidesWhatStaysAndShortOutputsAreLeftEmpty)
{
    StartQueue(3);
    Scene scene(2000);
    CullingParameters parameters = BoxParameters();
    parameters.cullingCallback = &KeepFirstOnly;
    JobFence fence;
    ScheduleSceneCulling(fence, scene.output, scene.lists, parameters);
    SyncFence(fence);
    // One survivor per job, packed.
    BlockRange ranges[kMaxBlockRanges];
    const int jobs = ConfigureBlockRangesPerThread(ranges, 2000, kSceneCullingMinNodesPerJob);
    ASSERT_EQ(scene.output[1].size, jobs);
    for (int r = 0; r < jobs; ++r)
    {
        int first = ranges[r].startIndex;
        while (first % 3 == 0)
            ++first;
        EXPECT_EQ(scene.indices[std::size_t(r)], first);
    }

    // An output too small for its list is never written past its end.
    Scene small(300);
    small.output[1].reservedSize = 10;
    small.output[1].size = 7;
    ScheduleSceneCulling(fence, small.output, small.lists, BoxParameters());
    SyncFence(fence);
    EXPECT_EQ(small.output[1].size, 0);
}

// The lists' compact copies are tested four boxes at a time: every node,
// whatever its lane and range, gets the answer of the shared box test and
// the node tests, for any plane count, boxes touching a plane, NaN boxes,
// and ranges whose length is no multiple of four.
TEST_F(SceneCullingJobs, CompactCopiesKeepWhatTheNodeByNodeTestsKeep)
{
    StartQueue(2);
    std::uint32_t seed = 12345u;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    const int count = 1003;
    Scene scene(count);
    std::vector<SceneCullNode> cullNodes(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        SceneEntry& node = scene.nodes[std::size_t(i)];
        AABB& box = scene.bounds[std::size_t(i)];
        box = AABB(Vector3f(next() * 30 - 15, next() * 30 - 15, next() * 30 - 15),
                   Vector3f(next() * 3, next() * 3, next() * 3));
        switch (i % 17)
        {
        case 1: // on the plane x = 10 from outside
            box = AABB(Vector3f(10.5f, 0, 0), Vector3f(0.5f, 1, 1));
            break;
        case 2: // a hair beyond it
            box = AABB(Vector3f(10.5f, 0, 0), Vector3f(0.4999f, 1, 1));
            break;
        case 3:
            box.m_Center.y = std::numeric_limits<float>::quiet_NaN();
            break;
        case 4:
            node.renderer = nullptr;
            break;
        case 5:
            node.pendingRemoval = 1;
            break;
        case 6:
            node.layer = 9; // masked out below
            break;
        case 7:
            node.layer = 4; // spherical distance 8 below
            break;
        default:
            break;
        }
        cullNodes[std::size_t(i)] = MakeSceneCullNode(node, box);
    }
    scene.lists.cullNodes[1] = cullNodes.data();
    for (const int planeCount : {0, 1, 3, 4, 5, 6, 10})
    {
        CullingParameters parameters = BoxParameters();
        parameters.cullingMask = ~(1u << 9);
        parameters.layerCullMode = kLayerCullSpherical;
        parameters.layerCullDistances[4] = 8;
        for (int p = 6; p < 10; ++p)
            parameters.cullingPlanes[p] = Plane(Vector3f(0.6f, 0.8f, 0), 12.0f - float(p));
        parameters.cullingPlaneCount = planeCount;
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
        {
            const SceneEntry& node = scene.nodes[std::size_t(i)];
            const AABB& box = scene.bounds[std::size_t(i)];
            if (IsNodeVisible(node, parameters) && IntersectAABBPlanes(box, parameters.cullingPlanes, planeCount) &&
                PassesCullDistance(node, box, parameters))
                expected.push_back(i);
        }
        JobFence fence;
        ScheduleSceneCulling(fence, scene.output, scene.lists, parameters);
        SyncFence(fence);
        ASSERT_GE(scene.output[1].size, 0);
        EXPECT_EQ(std::vector<int>(scene.indices.begin(), scene.indices.begin() + scene.output[1].size), expected)
            << planeCount << " planes";
        if (planeCount == 6)
        {
            EXPECT_GT(expected.size(), 50u);
        }
    }
}

TEST(SceneCullingNodeTests, LayerRendererRemovalAndLodDecideVisibility)
{
    CullingParameters p;
    p.cullingMask = 1u << 3;
    const std::uint16_t lodGroups[2] = {0x1, 0x6};
    p.lodGroupMasks = lodGroups;
    p.lodGroupCount = 2;
    struct Case
    {
        int layer;
        bool renderer;
        std::uint8_t pendingRemoval;
        std::uint16_t lodGroup;
        std::uint32_t lodMask;
        int visible;
    };
    const Case cases[] = {
        {3, true, 0, 0, 0, 1},   // in the mask, no LOD: visible
        {4, true, 0, 0, 0, 0},   // layer not in the mask
        {3, false, 0, 0, 0, 0},  // placeholder without a renderer
        {3, true, 1, 0, 0, 0},   // waiting for removal
        {3, true, 0, 1, 0x4, 1}, // shares a bit with its group's mask
        {3, true, 0, 0, 0x4, 0}, // shares none
        {3, true, 0, 7, 0x4, 0}, // a group the table does not hold
        {35, true, 0, 0, 0, 0},  // outside 0..31: layer 0, not in the mask
    };
    for (const Case& c : cases)
    {
        SceneEntry node;
        node.layer = c.layer;
        node.renderer = c.renderer ? kSomeRenderer : nullptr;
        node.pendingRemoval = c.pendingRemoval;
        node.lodGroupIndex = c.lodGroup;
        node.lodMask = c.lodMask;
        EXPECT_EQ(IsNodeVisible(node, p), c.visible) << c.layer << " " << c.lodGroup << " " << c.lodMask;
    }
    p.cullingMask = 1u;
    SceneEntry outside;
    outside.renderer = kSomeRenderer;
    outside.layer = 40;
    EXPECT_EQ(IsNodeVisible(outside, p), 1);
}

TEST(SceneCullingNodeTests, LayerDistancesBySphericalAndPlanarMode)
{
    SceneEntry node;
    node.layer = 2;
    const AABB near(Vector3f(0, 0, -5), Vector3f(1, 1, 1));
    const AABB far(Vector3f(0, 0, -500), Vector3f(1, 1, 1));

    CullingParameters p;
    p.position = Vector3f(0, 0, 0);
    p.layerCullMode = kLayerCullSpherical;
    // 0 is unlimited.
    EXPECT_TRUE(PassesCullDistance(node, far, p));
    p.layerCullDistances[2] = 100;
    EXPECT_TRUE(PassesCullDistance(node, near, p));
    EXPECT_FALSE(PassesCullDistance(node, far, p));

    // Planar: the camera looks down -z, the layer plane keeps z >= -d.
    p.layerCullMode = kLayerCullPlanar;
    p.layerCullPlaneNormal = Vector3f(0, 0, 1);
    EXPECT_TRUE(PassesCullDistance(node, near, p));
    EXPECT_FALSE(PassesCullDistance(node, far, p));
    // A box reaching across the plane stays.
    EXPECT_TRUE(PassesCullDistance(node, AABB(Vector3f(0, 0, -100.5f), Vector3f(1, 1, 1)), p));

    p.layerCullMode = kLayerCullNone;
    EXPECT_TRUE(PassesCullDistance(node, far, p));
}

// A stand-in occlusion module: node 1 is occluded, nodes 0 and 2 are the
// static visible set.
int DropNodeOne(const OcclusionData*, const SceneEntry*, const AABB*, int* indices, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (indices[i] != 1)
            indices[kept++] = indices[i];
    return kept;
}
int StaticVisible(const OcclusionData*, int* indices, int capacity)
{
    int count = 0;
    for (int node : {0, 2})
        if (count < capacity)
            indices[count++] = node;
    return count;
}

TEST(SceneCullingNodeTests, OcclusionDataNeedsAModuleAndResolvesStaticNodesInTheCombine)
{
    Scene scene(4, 0);
    scene.lists.nodes[1] = scene.nodes.data();
    scene.lists.bounds[1] = scene.bounds.data();
    scene.lists.counts[1] = 4;
    std::vector<int> dynamicIndices(4);
    scene.output[1].indices = dynamicIndices.data();
    scene.output[1].reservedSize = 4;
    CullingParameters p = BoxParameters();
    p.occlusionData = reinterpret_cast<const OcclusionData*>(std::uintptr_t(32));
    JobFence fence;
    // No module installed: the data is ignored, planes decide.
    ScheduleSceneCulling(fence, scene.output, scene.lists, p);
    EXPECT_EQ(scene.output[0].size, 2);

    GetOcclusionModuleHooks() = OcclusionModuleHooks{&DropNodeOne, &StaticVisible};
    ScheduleSceneCulling(fence, scene.output, scene.lists, p);
    GetOcclusionModuleHooks() = OcclusionModuleHooks{};
    // Static list: the module's set, filtered by the node tests only (node
    // 0 lies outside the planes but the module says it is seen).
    ASSERT_EQ(scene.output[0].size, 2);
    EXPECT_EQ(scene.indices[0], 0);
    EXPECT_EQ(scene.indices[1], 2);
    // Dynamic list: the module replaces the plane test.
    ASSERT_EQ(scene.output[1].size, 3);
    EXPECT_EQ(dynamicIndices[0], 0);
    EXPECT_EQ(dynamicIndices[1], 2);
    EXPECT_EQ(dynamicIndices[2], 3);
}
} // namespace
