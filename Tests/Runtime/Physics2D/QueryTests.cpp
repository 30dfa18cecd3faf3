/*
 * Runs the 2D ray, line, point and camera-ray queries against small sets of boxes and checks which
 * colliders come back, in what order and with what values. The boxes are placed through the shared
 * fixture, and the settings flags for triggers and for rays starting inside colliders are set
 * before a cast that depends on them. The later tests cast the same segment straight through Box2D
 * and compare the query's sorted records with those crossings. Results go into caller-owned
 * arrays, and several tests reuse one array to show that a new query replaces the old hits.
 */
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace physics2dtest;
using namespace Physics2DQueries;

namespace
{
// Serves both as an unlimited ray length and, as the pair -kInf to kInf, as a depth range that
// shuts nothing out.
constexpr float kInf = std::numeric_limits<float>::infinity();
using QueryTest = Physics2DTest;
} // namespace

TEST_F(QueryTest, RayStartingInsideReportsThatColliderFirstOnlyWhenAsked)
{
    GameObject* start = NewBox("start", 0.0f, 0.0f, false);
    GameObject* far = NewBox("far", 5.0f, 0.0f, false);
    settings->m_QueriesStartInColliders = false;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The origin lies inside the first box, which is left out. The far box is 1 wide at x = 5, so
    // its near face is at 4.5 and the fraction is 4.5 / 10 = 0.45. The tolerances leave room for
    // small differences in the library's contact geometry.
    ASSERT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits), 1);
    EXPECT_EQ(hits[0].collider, BoxOf(*far));
    EXPECT_NEAR(hits[0].point.x, 4.5f, 0.02f);
    EXPECT_NEAR(hits[0].fraction, 0.45f, 0.002f);
    EXPECT_NEAR(hits[0].distance, 4.5f, 0.02f);

    // The true argument brings in the collider around the origin although the setting is still
    // off. It is reported at fraction 0, so it sorts ahead of the far box.
    ASSERT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, true, hits), 2);
    EXPECT_EQ(hits[0].collider, BoxOf(*start));
    EXPECT_EQ(hits[0].fraction, 0.0f);
    EXPECT_EQ(hits[0].normal.x, -1.0f) << "pointing back along the ray";
    EXPECT_EQ(hits[1].collider, BoxOf(*far));

    // With the argument false again, the setting alone is enough to give both hits.
    settings->m_QueriesStartInColliders = true;
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits), 2);
    // A zero-length ray finds only what holds the origin, with no normal.
    ASSERT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(0, 0), 10.0f, -1, -kInf, kInf, false, hits), 1);
    EXPECT_EQ(hits[0].normal.x, 0.0f);
}

TEST_F(QueryTest, InfiniteRaysGiveDistancesAndCountsAreBounded)
{
    NewBox("a", 3.5f, 0.0f, false);
    NewBox("b", 6.5f, 0.0f, false);
    settings->m_QueriesStartInColliders = false;
    RaycastHit2D hits[2];
    // The near faces are at 3 and 6. For an infinite ray the fraction field holds the distance
    // itself, and the direction (2, 0) does not halve it, so its length has no effect.
    ASSERT_EQ(Raycast(Vector2f(0, 0), Vector2f(2, 0), kInf, -1, -kInf, kInf, false, hits, 2), 2);
    EXPECT_NEAR(hits[0].fraction, 3.0f, 0.02f);
    EXPECT_NEAR(hits[1].fraction, 6.0f, 0.02f);
    // Two boxes lie on the ray, but the count stops at the capacity given. Zero and negative
    // capacities give 0.
    EXPECT_EQ(Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, -1, -kInf, kInf, false, hits, 1), 1);
    EXPECT_EQ(Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, -1, -kInf, kInf, false, hits, 0), 0);
    EXPECT_EQ(Raycast(Vector2f(0, 0), Vector2f(1, 0), kInf, -1, -kInf, kInf, false, hits, -3), 0);
    // Non-finite input never reaches the library.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Raycast(Vector2f(nan, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits, 2), 0);
    EXPECT_EQ(Raycast(Vector2f(0, 0), Vector2f(nan, 0), 10.0f, -1, -kInf, kInf, false, hits, 2), 0);
}

// Three boxes stand on one ray and each can be removed by a different filter: the first is a
// trigger, the second is on layer 5, the third lies at depth 9.
TEST_F(QueryTest, TriggersLayersAndDepthFilterEveryQuery)
{
    GameObject* trigger = NewBox("trigger", 2.0f, 0.0f, false);
    BoxOf(*trigger)->SetIsTrigger(true);
    GameObject* layered = NewBox("layered", 4.0f, 0.0f, false);
    layered->SetLayer(5);
    GameObject* deep = NewBox("deep", 6.0f, 0.0f, false);
    TransformOf(*deep).SetPosition(Vector3f(6.0f, 0.0f, 9.0f));
    settings->m_QueriesStartInColliders = false;
    settings->m_QueriesHitTriggers = false;

    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits), 2);
    // Clearing bit 5 of the mask drops the layered box. The trigger is already out through the
    // setting, so only the deep one is left.
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, ~(1 << 5), -kInf, kInf, false, hits), 1);
    // The bounds are given as 10 and 1 and are put in order first. Depth 9 falls within 1 to 10,
    // while the layered box at depth 0 does not.
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, 10.0f, 1.0f, false, hits), 1) << "ordered range";
    EXPECT_EQ(hits[0].collider, BoxOf(*deep));
    EXPECT_EQ(OverlapPoint(Vector2f(2, 0), -1, -kInf, kInf), nullptr);
    settings->m_QueriesHitTriggers = true;
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits), 3);
    EXPECT_EQ(OverlapPoint(Vector2f(2, 0), -1, -kInf, kInf), BoxOf(*trigger));
}

// Both boxes cover the point. The one at z = -2 comes before the one at z = 5 although it was
// created later, so depth decides and not the order of creation.
TEST_F(QueryTest, OverlapPointOrdersByDepth)
{
    GameObject* back = NewBox("back", 0.0f, 0.0f, false);
    TransformOf(*back).SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    GameObject* front = NewBox("front", 0.0f, 0.0f, false);
    TransformOf(*front).SetPosition(Vector3f(0.0f, 0.0f, -2.0f));
    EXPECT_EQ(OverlapPoint(Vector2f(0.1f, 0.1f), -1, -kInf, kInf), BoxOf(*front));
    dynamic_array<Collider2D*> all(kMemTempAlloc);
    ASSERT_EQ(OverlapPointAll(Vector2f(0.1f, 0.1f), -1, -kInf, kInf, all), 2);
    EXPECT_EQ(all[1], BoxOf(*back));
    EXPECT_EQ(OverlapPointAll(Vector2f(3.0f, 0.0f), -1, -kInf, kInf, all), 0);
}

// The ray runs along z at x = 0.2. Starting from z = -10 it meets the near box at z = 2 after 12
// units. The far box is 4 wide around x = 1, covering -1 to 3, so it is hit too, at z = 8.
TEST_F(QueryTest, CameraRayHitsCollidersAtTheirDepth)
{
    GameObject* near = NewBox("near", 0.0f, 0.0f, false);
    TransformOf(*near).SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    GameObject* far = NewBox("far", 1.0f, 0.0f, false, Vector2f(4.0f, 4.0f));
    TransformOf(*far).SetPosition(Vector3f(1.0f, 0.0f, 8.0f));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    const Ray3D down{Vector3f(0.2f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)};
    ASSERT_EQ(GetRayIntersectionAll(down, kInf, -1, hits), 2);
    EXPECT_EQ(hits[0].collider, BoxOf(*near));
    EXPECT_FLOAT_EQ(hits[0].distance, 12.0f);
    EXPECT_EQ(hits[1].collider, BoxOf(*far));
    RaycastHit2D first;
    EXPECT_TRUE(RaycastTry(down, kInf, -1, first));
    EXPECT_EQ(first.collider, BoxOf(*near));

    // This ray has no z component and so never crosses from one depth to another. It gives no hit
    // even though it runs through the near box at that box's own depth of 2.
    const Ray3D parallel{Vector3f(-5.0f, 0.0f, 2.0f), Vector3f(1.0f, 0.0f, 0.0f)};
    EXPECT_EQ(GetRayIntersectionAll(parallel, kInf, -1, hits), 0);
    EXPECT_FALSE(RaycastTry(parallel, kInf, -1, first));
}

TEST_F(QueryTest, SegmentsTooLongForFloatsAreNotCast)
{
    NewBox("box", 0.0f, 0.0f, false);
    settings->m_QueriesStartInColliders = false;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // Both ends are finite floats, but their difference of 6e38 is above the largest float, about
    // 3.4e38, and would become infinite. The box at the origin lies on the segment and still must
    // not be reported.
    EXPECT_EQ(Linecast(Vector2f(-3e38f, 0), Vector2f(3e38f, 0), -1, -kInf, kInf, false, hits), 0);
    EXPECT_EQ(RaycastAll(Vector2f(-3e38f, 0), Vector2f(1, 0), kInf, -1, -kInf, kInf, false, hits), 0);
}

namespace
{
// The library's own crossings of a segment, one per collider, ordered the way
// the query promises (ascending fraction, sorted over the whole records).
class PlainCrossings : public b2RayCastCallback
{
public:
    // The collider is recovered from the pointer stored in the fixture's user data. Returning 1
    // tells Box2D to go on with the ray at full length; returning the fraction would clip the ray
    // and lose crossings farther away.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        RaycastHit2D hit;
        hit.centroid = hit.point = Vector2f(point.x, point.y);
        hit.normal = Vector2f(normal.x, normal.y);
        hit.fraction = fraction;
        hit.distance = fraction * length;
        hit.collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        hits.push_back(hit);
        return 1.0f;
    }
    // Has to be set before the cast, since the callback multiplies each fraction by it to get the
    // distance.
    float length = 0.0f;
    std::vector<RaycastHit2D> hits;
};
} // namespace

// Holds one result array for the whole test, so successive casts write over the results of earlier
// ones.
class CrossingsTest : public QueryTest
{
protected:
    // RaycastAll over 50 units along +x from the origin (or back along -x
    // from x = 50) against the library's crossings sorted the plain way;
    // twice, into the same array.
    void ExpectPlainOrder(size_t expected, bool backwards = false)
    {
        const b2Vec2 start(backwards ? 50.0f : 0.0f, 0.0f);
        const b2Vec2 end(backwards ? 0.0f : 50.0f, 0.0f);
        PlainCrossings plain;
        plain.length = 50.0f;
        World().RayCast(&plain, start, end);
        ASSERT_EQ(plain.hits.size(), expected);
        // Only fractions are compared, and std::sort promises no order among equal ones. For
        // stacked boxes the collider check below therefore also requires the query to arrange ties
        // as this sort does.
        std::sort(plain.hits.begin(), plain.hits.end(),
                  [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        // The second cast finds the array already filled. It must give the same count again, which
        // it would not if hits were appended.
        for (int cast = 0; cast < 2; ++cast)
        {
            ASSERT_EQ(RaycastAll(Vector2f(start.x, start.y), Vector2f(backwards ? -1.0f : 1.0f, 0.0f), 50.0f, -1,
                                 -kInf, kInf, false, hits),
                      int(expected));
            for (size_t i = 0; i < expected; ++i)
            {
                SCOPED_TRACE(i);
                const RaycastHit2D& hit = hits[uint32_t(i)];
                // Values are compared exactly, without a tolerance, because sorting should move
                // the library's numbers and not change them.
                EXPECT_EQ(hit.collider, plain.hits[i].collider);
                EXPECT_EQ(hit.fraction, plain.hits[i].fraction);
                EXPECT_EQ(hit.distance, plain.hits[i].distance);
                EXPECT_EQ(hit.point.x, plain.hits[i].point.x);
                EXPECT_EQ(hit.centroid.y, plain.hits[i].centroid.y);
                EXPECT_EQ(hit.normal.x, plain.hits[i].normal.x);
            }
        }
    }
    dynamic_array<RaycastHit2D> hits{kMemTempAlloc};
};

TEST_F(CrossingsTest, ScatteredAndStackedCollidersKeepTheirOrderAndValues)
{
    // Boxes scattered along the ray, several stacked at one x so that their
    // fractions are equal; the tree reports them out of order.
    settings->m_QueriesStartInColliders = false;
    for (int i = 0; i < 60; ++i)
    {
        // As 37 and 60 share no factor, the remainder takes each value from 0 to 59 once, in mixed
        // order: i = 1 gives 37 and x = 28.75. Every fifth box goes to x = 20 instead, which
        // stacks twelve of them. The y shift of at most 0.2 keeps boxes of height 1 across the
        // ray.
        const float x = float((i * 37) % 60) * 0.75f + 1.0f;
        NewBox("box", i % 5 == 0 ? 20.0f : x, float(i % 3) * 0.1f, false, Vector2f(0.5f, 1.0f));
    }
    ExpectPlainOrder(60);
    ExpectPlainOrder(60, true);
    // Nothing lies on the negative side, so the 60 hits left in the array must give way to a count
    // of 0.
    EXPECT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(-1, 0), 50.0f, -1, -kInf, kInf, false, hits), 0);
}

TEST_F(CrossingsTest, RowsOfCollidersKeepTheirOrderAndValues)
{
    // Evenly spaced rows, whose crossings the tree reports in order along
    // one way of the ray and in reverse along the other, or mixed.
    settings->m_QueriesStartInColliders = false;
    // Kept outside the loop so that each round adds only the boxes still needed: 1, then 1, 5 and
    // 17 more. The last one stands at x = 47, within the 50 units of the ray.
    size_t count = 0;
    for (const size_t row : {1, 2, 7, 24})
    {
        SCOPED_TRACE(row);
        for (; count < row; ++count)
            NewBox("box", float(count) * 2.0f + 1.0f, 0.0f, false);
        ExpectPlainOrder(row);
        ExpectPlainOrder(row, true);
    }
}

TEST_F(CrossingsTest, AViewOfOtherMemoryIsLetGoNotWritten)
{
    settings->m_QueriesStartInColliders = false;
    NewBox("box", 5.0f, 0.0f, false);
    RaycastHit2D outside[4] = {};
    outside[0].fraction = 7.0f;
    // The array now views the local buffer and does not own it. Four records would be room enough
    // for the single hit, yet the query must move to storage of its own and leave the marker 7 in
    // place.
    hits.assign_external(outside, outside + 4);
    ASSERT_EQ(RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, false, hits), 1);
    EXPECT_TRUE(hits.owns_data());
    EXPECT_NEAR(hits[0].fraction, 0.45f, 0.002f);
    EXPECT_EQ(outside[0].fraction, 7.0f);
    EXPECT_EQ(outside[0].collider, nullptr);
}
