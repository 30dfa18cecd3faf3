/*
 * Turns point, ray, line and 3D ray requests into Box2D world queries and gathers the colliders
 * they meet. A public function normalises its input, then builds a short-lived callback object and
 * calls Run on it. Box2D hands that object candidate fixtures through ReportFixture, where
 * PassesFilter rejects the unwanted ones and repeated colliders are merged. Run finally sorts the
 * gathered results, by depth for points and by fraction for rays. Ray queries reuse the point
 * query for colliders around the origin, and the 3D ray reuses Linecast for its candidates. World
 * and settings are looked up again for each query, so nothing is cached between calls.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kMaxFloat = 3.4028235e+38f;
// Squared, so it can be compared without a square root: segments up to about 1.2e-7 units long
// count as points and are not handed to Box2D's ray cast, which requires a non-zero length.
constexpr float kMinSegmentSquared = 1.4210855e-14f;

// Inclusive z bounds. Built through MakeDepthRange, they hold no NaN and lower is at most upper,
// which PassesFilter relies on.
struct DepthRange
{
    float lower;
    float upper;
};

// Accepts bounds in either order, so 5 and -2 give -2 to 5. Infinite bounds are clamped to the
// largest finite floats, which makes a range from minus to plus infinity equal to the full range
// that PassesFilter recognises.
DepthRange MakeDepthRange(float minDepth, float maxDepth)
{
    // NaN means no limit on that side. It has to be replaced before the clamps, because std::min
    // and std::max as written here would pass a NaN first argument straight through.
    if (std::isnan(minDepth))
        minDepth = -kMaxFloat;
    if (std::isnan(maxDepth))
        maxDepth = kMaxFloat;
    minDepth = std::max(std::min(minDepth, kMaxFloat), -kMaxFloat);
    maxDepth = std::max(std::min(maxDepth, kMaxFloat), -kMaxFloat);
    return minDepth <= maxDepth ? DepthRange{minDepth, maxDepth} : DepthRange{maxDepth, minDepth};
}

// Dereferences the collider's game object, so it is meant for colliders that have passed the game
// object check in PassesFilter.
float DepthOf(const Collider2D& collider)
{
    return collider.GetGameObject().GetTransform()->GetPosition().z;
}

// Null when there is no world or when Box2D has locked it, as it does during a step. A query made
// from a contact callback inside the step therefore finds nothing.
b2World* QueryWorld()
{
    Physics2DWorld* state = GetPhysics2DWorld();
    return state != nullptr && state->world != nullptr && !state->world->IsLocked() ? state->world : nullptr;
}

// Without a settings object, triggers are left out.
bool QueriesHitTriggers()
{
    const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    return settings != nullptr && settings->m_QueriesHitTriggers;
}

// Shared by the point and ray callbacks. The cheap tests come first, and the transform is read
// only when the depth range really limits something.
bool PassesFilter(b2Fixture* fixture, int layerMask, const DepthRange& depth, bool hitTriggers)
{
    auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
    // A fixture without a collider, or a collider without a game object, is skipped here, so the
    // layer and depth reads below have an object to work on.
    if (collider == nullptr || collider->GetGameObjectPtr() == nullptr)
        return false;
    if (fixture->IsSensor() && !hitTriggers)
        return false;
    const uint32_t layer = collider->GetGameObject().GetLayer();
    // The range test must come first, since shifting a 32-bit value by 32 or more is undefined. A
    // mask of 5 (binary 101) admits layers 0 and 2; -1 admits 0 to 31.
    if (layer >= 32 || (uint32_t(layerMask) & (1u << layer)) == 0)
        return false;
    // The full range admits every depth; the world position is not needed.
    if (depth.lower == -kMaxFloat && depth.upper == kMaxFloat)
        return true;
    const float z = DepthOf(*collider);
    // Written as negated comparisons, so both bounds are included and a NaN depth is admitted.
    // GetRayIntersectionAll drops such a collider later through its finite test on t.
    return !(z < depth.lower) && !(z > depth.upper);
}

class OverlapPointQuery2D : public b2QueryCallback
{
public:
    OverlapPointQuery2D(const Vector2f& point, int layerMask, const DepthRange& depth,
                        dynamic_array<Collider2D*>& results)
        : m_Point(point), m_LayerMask(layerMask), m_Depth(depth), m_Results(results)
    {
    }
    // Returning true tells Box2D to go on with the next candidate, so rejected, repeated and
    // accepted fixtures alike let the search continue.
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (!PassesFilter(fixture, m_LayerMask, m_Depth, m_HitTriggers))
            return true;
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // A collider may own several fixtures that cover the point. Looking it up first keeps it
        // to one entry and also saves the exact shape test.
        if (std::find(m_Results.begin(), m_Results.end(), collider) != m_Results.end())
            return true;
        // The tree query compares bounding boxes only, so a point in the empty corner of a
        // circle's box gets this far and is turned away here.
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(m_Point.x, m_Point.y)))
            m_Results.push_back(collider);
        return true;
    }
    void Run()
    {
        b2World* world = QueryWorld();
        if (world == nullptr || !std::isfinite(m_Point.x) || !std::isfinite(m_Point.y))
            return;
        b2AABB box;
        box.lowerBound.Set(m_Point.x, m_Point.y);
        box.upperBound = box.lowerBound;
        world->QueryAABB(this, box);
        // Lowest z first, which is why OverlapPoint can take element 0. Colliders at equal depth
        // stay in the order the tree reported them.
        std::stable_sort(m_Results.begin(), m_Results.end(),
                         [](Collider2D* a, Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
    }

private:
    Vector2f m_Point;
    int m_LayerMask;
    DepthRange m_Depth;
    // Read once at construction, so one query applies the same trigger rule to every fixture.
    bool m_HitTriggers = QueriesHitTriggers();
    dynamic_array<Collider2D*>& m_Results;
};

// Ascending fraction; equal fractions may come in any order, so they keep
// the order the sort has always given them. Fractions that strictly rise or
// fall (the library's tree often reports a ray's crossings far to near) have
// only one sorted order: kept, or reversed. Anything else sorts small
// (fraction, index) keys with the same comparison, which makes the same moves
// a sort of the whole records would, and then follows the permutation's
// cycles to put the records in place.
void SortByFraction(dynamic_array<RaycastHit2D>& hits)
{
    const uint32_t count = hits.size();
    if (count < 2)
        return;
    bool rising = true;
    bool falling = true;
    // Stops as soon as neither order is possible. Two equal neighbours rule out both, so two
    // start-inside hits at fraction 0 lead to the key sort.
    for (uint32_t i = 1; i < count && (rising || falling); ++i)
    {
        rising = rising && hits[i - 1].fraction < hits[i].fraction;
        falling = falling && hits[i].fraction < hits[i - 1].fraction;
    }
    if (rising)
        return;
    if (falling)
    {
        std::reverse(hits.begin(), hits.end());
        return;
    }
    struct Key
    {
        float fraction;
        uint32_t index;
    };
    // 1024 keys of 8 bytes take 8 KiB of stack; larger hit counts use the temporary heap array
    // instead.
    constexpr uint32_t kInlineKeys = 1024;
    Key inlineKeys[kInlineKeys];
    dynamic_array<Key> heapKeys(kMemTempAlloc);
    Key* keys = inlineKeys;
    if (count > kInlineKeys)
    {
        heapKeys.resize_uninitialized(count);
        keys = heapKeys.data();
    }
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = Key{hits[i].fraction, i};
    std::sort(keys, keys + count, [](const Key& a, const Key& b) { return a.fraction < b.fraction; });
    // Place i takes the record at keys[i].index; a place filled is marked
    // by pointing at itself.
    for (uint32_t start = 0; start < count; ++start)
    {
        // Already in place, either from the sort or because an earlier cycle filled it and marked
        // it.
        if (keys[start].index == start)
            continue;
        // The first record of a cycle is saved because its place is overwritten at once. For
        // fractions 0.5, 0.2, 0.9, 0.1 the sorted indices are 3, 1, 0, 2: place 0 takes record 3,
        // place 3 takes record 2, and place 2 closes the cycle with the saved record 0. Record 1
        // does not move.
        const RaycastHit2D first = hits[start];
        uint32_t place = start;
        for (;;)
        {
            const uint32_t from = keys[place].index;
            keys[place].index = place;
            if (from == start)
            {
                hits[place] = first;
                break;
            }
            hits[place] = hits[from];
            place = from;
        }
    }
}

class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(int layerMask, const DepthRange& depth, const Vector2f& origin, const Vector2f& end,
                   dynamic_array<RaycastHit2D>& results)
        : m_LayerMask(layerMask), m_Depth(depth), m_Origin(origin), m_End(end), m_Results(results)
    {
        const float dx = end.x - origin.x, dy = end.y - origin.y;
        // Kept so that Fill can turn a fraction into world units: 0.25 of a segment 10 long is a
        // distance of 2.5.
        m_Length = std::sqrt(dx * dx + dy * dy);
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        // A negative return makes Box2D ignore this fixture and leave the ray's length as it was.
        if (!PassesFilter(fixture, m_LayerMask, m_Depth, m_HitTriggers))
            return -1.0f;
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // A one-fixture collider has only one crossing, unless start-inside
        // detection already added it (those hits come first, at fraction 0).
        const bool oneFixture = collider->GetFixtures().size() == 1;
        for (RaycastHit2D& existing : m_Results)
        {
            // Only the leading entries at fraction 0 can already hold a one-fixture collider. With
            // 3 start-inside hits and 200 crossings, the search ends at the fourth entry.
            if (oneFixture && existing.fraction > 0.0f)
                break;
            if (existing.collider == collider)
            {
                // Fixtures do not arrive in order of distance, so the nearest crossing has to be
                // kept by hand: 0.6 followed by 0.25 is replaced, 0.25 followed by 0.6 stays. A
                // start-inside hit at 0 is not displaced.
                if (fraction < existing.fraction)
                    Fill(existing, collider, point, normal, fraction);
                return 1.0f;
            }
        }
        // Written in place: a record built aside and copied in costs a stall.
        if (m_Results.size() < m_Results.capacity())
            m_Results.resize_uninitialized(m_Results.size() + 1);
        else
            m_Results.push_back(RaycastHit2D());
        Fill(m_Results.back(), collider, point, normal, fraction);
        // Returning 1 keeps the ray at full length. Returning the fraction would clip it there and
        // lose the colliders farther away.
        return 1.0f;
    }

    void Run(bool startInside)
    {
        b2World* world = QueryWorld();
        if (world == nullptr || !std::isfinite(m_Origin.x) || !std::isfinite(m_Origin.y) || !std::isfinite(m_End.x) ||
            !std::isfinite(m_End.y))
            return;
        const float dx = m_End.x - m_Origin.x, dy = m_End.y - m_Origin.y;
        const float lengthSquared = dx * dx + dy * dy;
        if (startInside)
        {
            // These hits must be in the results before the ray is cast, because ReportFixture
            // searches for them at the front of the array.
            dynamic_array<Collider2D*> inside(kMemTempAlloc);
            OverlapPointQuery2D(m_Origin, m_LayerMask, m_Depth, inside).Run();
            Vector2f back(0.0f, 0.0f);
            if (lengthSquared > kMinSegmentSquared)
            {
                const float length = std::sqrt(lengthSquared);
                // The normal points back along the ray: a segment of (3, 4) gives (-0.6, -0.8). A
                // segment too short to have a direction keeps a zero normal but still reports the
                // colliders around its origin.
                back = Vector2f(-dx / length, -dy / length);
            }
            for (Collider2D* collider : inside)
            {
                // Distance and fraction keep their default of 0, which marks the hit as
                // start-inside for ReportFixture and sorts it to the front.
                RaycastHit2D hit;
                hit.centroid = m_Origin;
                hit.point = m_Origin;
                hit.normal = back;
                hit.collider = collider;
                m_Results.push_back(hit);
            }
        }
        // A segment whose length overflows would reach the library as NaN.
        if (lengthSquared > kMinSegmentSquared && std::isfinite(lengthSquared))
            world->RayCast(this, b2Vec2(m_Origin.x, m_Origin.y), b2Vec2(m_End.x, m_End.y));
        SortByFraction(m_Results);
    }

private:
    void Fill(RaycastHit2D& hit, Collider2D* collider, const b2Vec2& point, const b2Vec2& normal, float fraction) const
    {
        hit.centroid = Vector2f(point.x, point.y);
        hit.point = hit.centroid;
        hit.normal = Vector2f(normal.x, normal.y);
        hit.distance = fraction > 0.0f ? fraction * m_Length : 0.0f;
        hit.fraction = fraction;
        hit.collider = collider;
    }

    int m_LayerMask;
    DepthRange m_Depth;
    Vector2f m_Origin;
    Vector2f m_End;
    float m_Length = 0.0f;
    bool m_HitTriggers = QueriesHitTriggers();
    dynamic_array<RaycastHit2D>& m_Results;
};

// The caller's flag overrides the setting; with neither the flag nor a settings object, the answer
// is no.
bool StartInsideWanted(bool force)
{
    const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    return force || (settings != nullptr && settings->m_QueriesStartInColliders);
}

// Runs the ray; true when fractions are to become distances.
bool CastRay(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
             float maxDepth, bool force, dynamic_array<RaycastHit2D>& results)
{
    Vector2f unit = direction;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero, NaN or overflowing direction becomes the zero vector. The segment then shrinks to
    // the origin and only start-inside hits can result.
    if (length > 0.0f && std::isfinite(length))
        unit = Vector2f(direction.x / length, direction.y / length);
    else
        unit = Vector2f(0.0f, 0.0f);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    // NaN is cast over the same 100000 units as infinity, but the function returns false for it,
    // so its fractions stay between 0 and 1.
    if (infinite || std::isnan(distance))
        distance = Physics2DQueries::kInfiniteDistance;
    Vector2f end(origin.x + unit.x * distance, origin.y + unit.y * distance);
    const float dx = end.x - origin.x, dy = end.y - origin.y;
    // Catches finite distances whose square overflows a float, such as 1e30, and falls back to the
    // 100000 unit segment. A non-finite origin still gives a non-finite end, which Run refuses.
    if (!std::isfinite(std::sqrt(dx * dx + dy * dy)))
        end = Vector2f(origin.x + unit.x * Physics2DQueries::kInfiniteDistance,
                       origin.y + unit.y * Physics2DQueries::kInfiniteDistance);
    Raycast2DQuery(layerMask, MakeDepthRange(minDepth, maxDepth), origin, end, results).Run(StartInsideWanted(force));
    return infinite;
}

bool ColliderContains(const Collider2D& collider, const Vector2f& point)
{
    return collider.OverlapPoint(point);
}
} // namespace

namespace Physics2DQueries
{
int Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
            float maxDepth, bool forceStartInside, RaycastHit2D* results, int maxCount)
{
    if (maxCount <= 0 || results == nullptr)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    const bool infinite = CastRay(origin, direction, distance, layerMask, minDepth, maxDepth, forceStartInside, hits);
    // Cut down only after all hits are gathered and sorted, so the caller gets the nearest ones.
    const int count = std::min(int(hits.size()), maxCount);
    for (int i = 0; i < count; ++i)
    {
        results[i] = hits[size_t(i)];
        // The segment was 100000 long, so a hit 12 units away has fraction 0.00012 and is returned
        // as 12.
        if (infinite)
            results[i].fraction *= kInfiniteDistance;
    }
    return count;
}

int RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
               float maxDepth, bool forceStartInside, dynamic_array<RaycastHit2D>& results)
{
    // Emptied, keeping storage of its own for the next cast (a view of
    // memory owned elsewhere is let go, never written).
    if (results.owns_data())
        results.resize_uninitialized(0);
    else
        results.clear();
    const bool infinite =
        CastRay(origin, direction, distance, layerMask, minDepth, maxDepth, forceStartInside, results);
    if (infinite)
    {
        for (RaycastHit2D& hit : results)
            hit.fraction *= kInfiniteDistance;
    }
    return int(results.size());
}

// The segment has a definite end, so fractions stay relative to its length and are not rescaled.
int Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
             bool forceStartInside, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    Raycast2DQuery(layerMask, MakeDepthRange(minDepth, maxDepth), start, end, results)
        .Run(StartInsideWanted(forceStartInside));
    return int(results.size());
}

Collider2D* OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth)
{
    dynamic_array<Collider2D*> results(kMemTempAlloc);
    OverlapPointQuery2D(point, layerMask, MakeDepthRange(minDepth, maxDepth), results).Run();
    return results.empty() ? nullptr : results[0];
}

int OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                    dynamic_array<Collider2D*>& results)
{
    results.clear();
    OverlapPointQuery2D(point, layerMask, MakeDepthRange(minDepth, maxDepth), results).Run();
    return int(results.size());
}

// Works in two stages. A linecast along the ray's projection onto the xy plane supplies
// candidates, then each candidate is tested at the point where the ray crosses its own z plane.
int GetRayIntersectionAll(const Ray3D& ray, float distance, int layerMask, dynamic_array<RaycastHit2D>& results)
{
    results.clear();
    const Vector3f& o = ray.origin;
    Vector3f d = ray.direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // The negated comparison rejects a NaN length as well as zero. Unlike CastRay, a NaN distance
    // gives no hits here.
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(o.x) || !std::isfinite(o.y) ||
        !std::isfinite(o.z) || std::isnan(distance))
        return 0;
    d = Vector3f(d.x / length, d.y / length, d.z / length);
    const bool infinite = std::isinf(distance) && distance > 0.0f;
    const float reach = infinite ? kInfiniteDistance : distance;
    // Turns ray units into a share of the reach: with a distance of 20, t = 10 becomes 0.5. For an
    // infinite distance t stays in world units. The zero case only avoids the division, as the
    // next test returns for it.
    const float scale = infinite || reach == 0.0f ? 1.0f : 1.0f / reach;
    const Vector3f end(o.x + d.x * reach, o.y + d.y * reach, o.z + d.z * reach);
    // A ray that stays at one depth crosses no collider plane. Leaving here also keeps d.z from
    // being zero in the division below.
    if (std::fabs(end.z - o.z) <= 1e-06f)
        return 0;
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // Start-inside is forced because a ray straight along z projects to a single point, where the
    // overlap test is the sole source of candidates. A descending ray passes its depths in
    // reverse, and MakeDepthRange swaps them.
    Linecast(Vector2f(o.x, o.y), Vector2f(end.x, end.y), layerMask, o.z, end.z, true, hits);
    const bool ascending = o.z < end.z;
    // Reorders from position along the flat segment to depth in the direction of travel, so the
    // first plane crossed comes first. RaycastTry depends on this order.
    std::stable_sort(hits.begin(), hits.end(),
                     [ascending](const RaycastHit2D& a, const RaycastHit2D& b) {
                         return ascending ? DepthOf(*a.collider) < DepthOf(*b.collider)
                                          : DepthOf(*a.collider) > DepthOf(*b.collider);
                     });
    for (RaycastHit2D& hit : hits)
    {
        const float t = (DepthOf(*hit.collider) - o.z) / d.z;
        if (!std::isfinite(t))
            continue;
        const Vector2f point(o.x + d.x * t, o.y + d.y * t);
        // Crossing the collider in projection is not enough. A ray from (0, 0, -10) along (1, 0,
        // 1) passes over a small box at x = 3, z = 0, but reaches z = 0 at x = 10 and misses it.
        if (!ColliderContains(*hit.collider, point))
            continue;
        hit.point = point;
        hit.distance = t * scale;
        hit.fraction = t * scale;
        results.push_back(hit);
    }
    return int(results.size());
}

// The caller's hit is left untouched when nothing is found.
bool RaycastTry(const Ray3D& ray, float distance, int layerMask, RaycastHit2D& hit)
{
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    if (GetRayIntersectionAll(ray, distance, layerMask, hits) == 0)
        return false;
    hit = hits[0];
    return true;
}
} // namespace Physics2DQueries
