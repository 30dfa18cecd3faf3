/*
 * Runs culling passes over live groups and checks the state byte of each sphere and the events
 * sent for changes. The top bit of a state means visible and the low seven bits hold the distance
 * band. Groups join a global list when constructed and leave it when destroyed, so the fixture's
 * Process reaches them through that list. The fixture installs a callback that gathers events in a
 * shared vector, which a test clears before a pass it wants to look at alone.
 */
#include "Runtime/RenderLoops/CullingGroup.h"

#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Made from plain numbers, so these pointers serve only as identities to compare and must not be
// dereferenced.
const Camera* const kCameraA = reinterpret_cast<const Camera*>(std::uintptr_t(64));
const Camera* const kCameraB = reinterpret_cast<const Camera*>(std::uintptr_t(128));

// Keeps |x|, |y|, |z| <= 10.
CullingParameters BoxParameters()
{
    CullingParameters p;
    // A point is kept while normal · point + distance is not negative: this plane keeps x >= -10
    // and the next keeps x <= 10. At x = 50 the next one gives -50 + 10 = -40, which is outside.
    p.cullingPlanes[0] = Plane(1, 0, 0, 10);
    p.cullingPlanes[1] = Plane(-1, 0, 0, 10);
    p.cullingPlanes[2] = Plane(0, 1, 0, 10);
    p.cullingPlanes[3] = Plane(0, -1, 0, 10);
    p.cullingPlanes[4] = Plane(0, 0, 1, 10);
    p.cullingPlanes[5] = Plane(0, 0, -1, 10);
    p.cullingPlaneCount = 6;
    return p;
}

// One call of the event callback; the number of these shows how events were batched.
struct Delivery
{
    CullingGroup* group;
    std::vector<CullingGroupEvent> events;
};
// Global because the callback receives no context argument through which a test could pass its own
// storage.
std::vector<Delivery> s_Deliveries;

void Record(CullingGroup& group, const CullingGroupEvent* events, int count)
{
    // Copies the events, so the record does not depend on the sender's buffer after the callback
    // returns.
    s_Deliveries.push_back(Delivery{&group, std::vector<CullingGroupEvent>(events, events + count)});
}

class CullingGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The vector outlives each test, so deliveries from an earlier one would otherwise be
        // counted here.
        s_Deliveries.clear();
        SetCullingGroupSendEvents(&Record);
    }
    void TearDown() override
    {
        SetCullingGroupSendEvents(nullptr);
        // Only the test that splits work over jobs creates a queue. Undoing it here also covers a
        // test that ended early on a failed ASSERT.
        if (JobQueueExists())
            DestroyJobQueue();
        SetProcessorCountOverride(0);
    }
    // Callers read states and deliveries as soon as this returns, without waiting on the fence
    // themselves.
    void Process(const Camera* camera)
    {
        JobFence fence;
        ProcessCullingGroups(GetCullingGroupList(), camera, BoxParameters(), fence);
    }
};

TEST_F(CullingGroups, VisibilityAndBandsChangeInTwoPassesOfEvents)
{
    // Sphere 0 inside and near, sphere 1 outside, sphere 2 inside and far.
    BoundingSphere spheres[3] = {{Vector3f(1, 0, 0), 0.5f}, {Vector3f(50, 0, 0), 1}, {Vector3f(0, 0, 8), 1}};
    CullingGroup group;
    group.SetTargetCamera(kCameraA);
    // The group reads this array in place: the sphere moved further down is picked up without
    // another call. The array is declared before the group and so outlives it.
    group.SetBoundingSpheres(spheres, 3);
    // Two limits give bands 0 and 1, and band 2 beyond them: centres at 1, 8 and 50 land in 0, 1
    // and 2.
    const float distances[2] = {5, 20};
    group.SetBoundingDistances(distances, 2);

    Process(kCameraA);
    EXPECT_TRUE(group.IsVisible(0));
    EXPECT_EQ(group.GetDistanceBand(0), 0);
    EXPECT_FALSE(group.IsVisible(1));
    // Past the last band: out of sight.
    EXPECT_EQ(group.GetDistanceBand(1), 2);
    EXPECT_TRUE(group.IsVisible(2));
    EXPECT_EQ(group.GetDistanceBand(2), 1);
    // Visible first, in one call; then sphere 1's band change.
    ASSERT_EQ(s_Deliveries.size(), 2u);
    ASSERT_EQ(s_Deliveries[0].events.size(), 2u);
    EXPECT_EQ(s_Deliveries[0].events[0].index, 0);
    EXPECT_EQ(s_Deliveries[0].events[0].thisState, 0x80);
    EXPECT_EQ(s_Deliveries[0].events[1].index, 2);
    // 0x80 for visible plus band 1.
    EXPECT_EQ(s_Deliveries[0].events[1].thisState, 0x81);
    ASSERT_EQ(s_Deliveries[1].events.size(), 1u);
    EXPECT_EQ(s_Deliveries[1].events[0].index, 1);
    EXPECT_EQ(s_Deliveries[1].events[0].prevState, 0);
    EXPECT_EQ(s_Deliveries[1].events[0].thisState, 2);

    // Nothing changed: nothing sent.
    s_Deliveries.clear();
    // Events come from comparing with the stored states, so an identical pass is silent.
    Process(kCameraA);
    EXPECT_TRUE(s_Deliveries.empty());

    // Kept beyond the last band: sphere 1 stays out of the planes; a move
    // into view from far away is one event in the first pass; sphere 2
    // keeps its state (band 1 of one band, kept visible).
    group.SetKeepBeyondLastBandVisible(true);
    spheres[1].position = Vector3f(0, 0, 9.5f);
    spheres[1].radius = 0.1f;
    // With only the limit 5 left, centres at 9.5 and 8 both fall in band 1. Sphere 1 goes from 2
    // to 0x81, while sphere 2 already held 0x81.
    group.SetBoundingDistances(distances, 1);
    Process(kCameraA);
    ASSERT_EQ(s_Deliveries.size(), 1u);
    ASSERT_EQ(s_Deliveries[0].events.size(), 1u);
    EXPECT_EQ(s_Deliveries[0].events[0].index, 1);
    EXPECT_EQ(s_Deliveries[0].events[0].prevState, 2);
    EXPECT_EQ(s_Deliveries[0].events[0].thisState, 0x81);
}

TEST_F(CullingGroups, AnotherCamerasGroupGetsBandsButNeverVisibilityOrEvents)
{
    BoundingSphere spheres[2] = {{Vector3f(1, 0, 0), 0.5f}, {Vector3f(0, 0, 9), 0.5f}};
    CullingGroup group;
    group.SetTargetCamera(kCameraB);
    group.SetBoundingSpheres(spheres, 2);
    const float distances[1] = {5};
    group.SetBoundingDistances(distances, 1);
    // Marked visible by hand, so the pass has a bit to clear; a fresh state would pass the check
    // without any work.
    group.GetStates()[0] = 0x80;
    Process(kCameraA);
    EXPECT_FALSE(group.IsVisible(0));
    EXPECT_EQ(group.GetDistanceBand(0), 0);
    EXPECT_EQ(group.GetDistanceBand(1), 1);
    EXPECT_FALSE(group.IsVisible(1));
    EXPECT_TRUE(s_Deliveries.empty());

    // Without bands the other camera only clears visibility.
    group.SetBoundingDistances(nullptr, 0);
    group.GetStates()[1] = 0x81;
    Process(kCameraA);
    // Only the top bit goes; the band stays at 1 although no distances are set.
    EXPECT_EQ(group.GetStates()[1], 0x01);
}

TEST_F(CullingGroups, BandsSaturateBelowTheVisibleBit)
{
    std::vector<float> distances;
    // Limits run from 0.01 to 2.00, so a sphere at distance 9 lies past all 200. Stored uncapped,
    // 200 is 0xC8 and would set the visible bit; the band therefore stops at 127.
    for (int i = 0; i < 200; ++i)
        distances.push_back(0.01f * float(i + 1));
    BoundingSphere sphere[1] = {{Vector3f(0, 0, 9), 0.1f}};
    CullingGroup group;
    group.SetTargetCamera(kCameraB);
    group.SetBoundingSpheres(sphere, 1);
    group.SetBoundingDistances(distances.data(), int(distances.size()));
    // Another camera: bands only, so the visible bit must stay clear.
    Process(kCameraA);
    EXPECT_EQ(group.GetStates()[0], 127);
    // Its own camera, in view but beyond 127 bands and not kept: hidden.
    Process(kCameraB);
    EXPECT_EQ(group.GetStates()[0], 127);
    group.SetKeepBeyondLastBandVisible(true);
    Process(kCameraB);
    EXPECT_EQ(group.GetStates()[0], 0x80 | 127);
}

TEST_F(CullingGroups, ManySpheresAcrossGroupsSplitOverJobsLikeOneRun)
{
    // Set before the queue is created, so that it is created under this count.
    SetProcessorCountOverride(4);
    CreateJobQueue();
    // 700 and 500 spheres: the jobs' shares cut through both groups.
    std::vector<BoundingSphere> first(700), second(500);
    // Even spheres sit at the origin and odd ones at x = 30, well outside the box. That makes 350
    // visible here, and one in five, or 100, in the second group.
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = BoundingSphere{Vector3f(i % 2 == 0 ? 0.0f : 30.0f, 0, 0), 1};
    for (std::size_t i = 0; i < second.size(); ++i)
        second[i] = BoundingSphere{Vector3f(0, i % 5 == 0 ? 0.0f : 40.0f, 0), 1};
    CullingGroup a, b;
    a.SetTargetCamera(kCameraA);
    b.SetTargetCamera(kCameraA);
    a.SetBoundingSpheres(first.data(), int(first.size()));
    b.SetBoundingSpheres(second.data(), int(second.size()));
    Process(kCameraA);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(a.IsVisible(int(i)), i % 2 == 0) << i;
    for (std::size_t i = 0; i < second.size(); ++i)
        ASSERT_EQ(b.IsVisible(int(i)), i % 5 == 0) << i;
    // One delivery for each group, in list order, however the jobs divided the spheres. Hidden
    // spheres stay at state 0 and send nothing.
    ASSERT_EQ(s_Deliveries.size(), 2u);
    EXPECT_EQ(s_Deliveries[0].events.size(), 350u);
    EXPECT_EQ(s_Deliveries[1].events.size(), 100u);
}

TEST(CullingGroupList, RemovingTheMiddleGroupMovesTheLastIntoItsSlot)
{
    // Other groups may already be listed, so every expectation is relative to this count.
    const int before = GetCullingGroupList().Size();
    // Allocated on the heap so the middle one can be destroyed first; locals would go in reverse
    // order and never leave a gap.
    CullingGroup* a = new CullingGroup;
    CullingGroup* b = new CullingGroup;
    CullingGroup* c = new CullingGroup;
    EXPECT_EQ(b->GetListIndex(), before + 1);
    delete b;
    EXPECT_EQ(GetCullingGroupList().Size(), before + 2);
    // c moved from before + 2 into the freed slot, and its stored index must follow, since the
    // list and the group each record the position.
    EXPECT_EQ(c->GetListIndex(), before + 1);
    EXPECT_EQ(GetCullingGroupList()[before + 1], c);
    EXPECT_EQ(a->GetListIndex(), before);
    delete a;
    delete c;
    EXPECT_EQ(GetCullingGroupList().Size(), before);
}
} // namespace
