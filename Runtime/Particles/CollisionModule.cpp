/*
 * Finds what each particle hit during the step and bounces, ages or kills it. PreUpdate turns the
 * plane transforms into planes in simulation space, Update uses them or ray casts, and PostUpdate
 * frees them, so PreUpdate must run before each plane-based Update. Update works in two passes:
 * the first fills one hit record per particle, from planes, from rays or from the plane cache, and
 * the second applies the response. It expects positions already moved by the step, and works back
 * to where the step began. The ray budget and cursor in the state spread cached-mode rays over
 * several calls.
 */
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/VoxelPlaneCache.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Runtime/Physics/PhysicsQueries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Marks an empty record. Zero and negative values are ordinary plane distances, so they can't
// serve as the marker.
constexpr float kNoHit = FLT_MAX;

// One particle's hit for the step. Exact: the ray followed exactly this
// step's motion. The collider keeps its whole instance ID (runtime IDs are
// negative), so it is not packed beside the flag.
struct ParticleCollisionHit
{
    Vector3f normal;
    float distance;
    bool exact;
    int collider;
    int receiver;
};

ParticleCollisionHit NoHit(bool exact)
{
    return ParticleCollisionHit{Vector3f(0, 0, 0), kNoHit, exact, 0, -1};
}

// Stores the plane through the point, where Dot(normal, x) + distance = 0: normal (0, 1, 0) at
// height 2 gives distance -2. The exact flag stays as NoHit set it.
void SetHit(ParticleCollisionHit& hit, const Vector3f& normal, const Vector3f& point, int collider, int receiver)
{
    hit.normal = normal;
    hit.distance = -Dot(normal, point);
    hit.collider = collider;
    hit.receiver = receiver;
}

Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.0f ? v / length : Vector3f(0, 0, 0);
}
} // namespace

// Limits the count to the buffer, then packs the usable hits to the front in order. With 5
// reported, capacity 3, 3 segments and hits on segments 0, 7 and 2, it keeps 0 and 2 and returns
// 2. Update indexes its segments with these numbers unchecked.
int SanitizeBatchHits(BatchHit* hits, int reported, int capacity, int segmentCount)
{
    const int n = std::clamp(reported, 0, std::max(capacity, 0));
    int kept = 0;
    for (int i = 0; i < n; ++i)
    {
        if (hits[i].segment < 0 || hits[i].segment >= segmentCount)
            continue;
        hits[kept++] = hits[i];
    }
    return kept;
}

CollisionModule::CollisionModule() : m_PlaneCache(std::make_unique<VoxelPlaneCache>()) {}

// Defined where VoxelPlaneCache is a complete type, which unique_ptr needs to delete it.
CollisionModule::~CollisionModule() = default;

void CollisionModule::PreUpdate(const ParticleSystemSettings& settings, ParticleSystemState& state) const
{
    const Matrix4x4f m = settings.moveWithTransform ? state.worldToLocal : IdentityMatrix();
    state.collisionPlanes.clear();
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* transform = reference.Dereference();
        if (transform == nullptr)
            continue;
        if (GameObject* go = transform->GetGameObjectPtr())
            if (Transform* own = go->GetTransform())
                transform = own;
        Matrix4x4f rotation;
        QuaternionToMatrix4x4(transform->GetRotation(), rotation);
        const Vector3f n = m.MultiplyVector3(rotation.MultiplyVector3(Vector3f(0.0f, 1.0f, 0.0f)));
        const Vector3f p = m.MultiplyPoint3(transform->GetPosition());
        // A scale in the matrix stretches the normal, so normal and distance are both divided by
        // its length: n = (0, 2, 0) through height 3 gives -6 / 2 = -3. The negated test below
        // also skips a NaN length.
        const float length = Magnitude(n);
        if (!(length > 0.0f))
            continue;
        state.collisionPlanes.push_back(CollisionPlane{n / length, -Dot(n, p) / length});
    }
}

void CollisionModule::PostUpdate(ParticleSystemState& state)
{
    state.collisionPlanes.clear();
    state.collisionPlanes.shrink_to_fit();
}

void CollisionModule::Update(const ParticleSystemSettings& settings, ParticleSystemState& state,
                             ParticleStorage& storage, int from, float dt)
{
    int count = storage.Count();
    if (count <= from)
        return;
    storage.SetCollectsCollisionEvents(collisionMessages);
    const bool collects = collisionMessages;
    const float keepBounce = 1.0f - bounce;
    const float keepDampen = 1.0f - dampen;
    const float killSpeed2 = minKillSpeed * minKillSpeed;
    const bool useCache = quality > 0;
    const bool local = settings.moveWithTransform;
    IRaycast* raycast = type == 1 ? GetRaycastInterface() : nullptr;
    const int budgetAtEntry = state.rayBudget;
    // Resumes where the last call's ray window ended, or starts over at from when that position is
    // out of range.
    const int first = (from <= state.rayCursor && state.rayCursor < count) ? state.rayCursor : from;

    dynamic_array<ParticleCollisionHit> hits;
    hits.resize_uninitialized(size_t(count - from));
    for (ParticleCollisionHit& hit : hits)
        hit = NoHit(false);
    int raysCast = 0, lookups = 0, planeHits = 0;

    if (type == 0)
    {
        // The first plane within the radius wins, so the order of the planes matters. Collider 0
        // keeps these hits out of the collision events.
        for (int i = from; i < count; ++i)
            for (const CollisionPlane& plane : state.collisionPlanes)
                if (Dot(plane.normal, storage.position[i]) + plane.distance <= particleRadius)
                {
                    ParticleCollisionHit& hit = hits[size_t(i - from)];
                    hit.normal = plane.normal;
                    hit.distance = plane.distance;
                    hit.exact = false;
                    hit.collider = 0;
                    hit.receiver = 0;
                    ++planeHits;
                    break;
                }
    }
    else if (type == 1 && raycast != nullptr)
    {
        // Without the cache every particle gets a ray. With it, first 40, budget 25 and count 100
        // give rays to particles 40 to 64, and the others look in the cache. The 64-bit sum can't
        // overflow.
        const int windowBegin = useCache ? first : from;
        const int windowEnd = useCache ? int(std::min<std::int64_t>(std::int64_t(first) + std::max(budgetAtEntry, 0),
                                                                    count))
                                       : count;
        // Cached-mode rays reach past the step itself, 2 units for a voxelSize of 0.5, so they can
        // find planes the particle has yet to reach.
        const float rayLength = std::max(voxelSize, 4.0f * voxelSize);
        dynamic_array<BatchSegment> segments;
        segments.reserve(size_t(std::max(windowEnd - windowBegin, 0)));
        for (int i = windowBegin; i < windowEnd; ++i)
        {
            hits[size_t(i - from)] = NoHit(!useCache);
            const Vector3f step = (storage.velocity[i] + storage.stepVelocity[i]) * dt;
            const Vector3f q = storage.position[i] - step;
            Vector3f end = storage.position[i];
            if (useCache)
            {
                const Vector3f direction = UnitOrZero(step);
                if (SqrMagnitude(direction) == 0.0f)
                    continue;
                end = q + direction * rayLength;
            }
            // Carries the particle's index, because particles skipped above make segment numbers
            // and particle numbers differ.
            BatchSegment segment{i, q, end};
            if (local)
            {
                segment.start = state.localToWorld.MultiplyPoint3(segment.start);
                segment.end = state.localToWorld.MultiplyPoint3(segment.end);
            }
            segments.push_back(segment);
        }
        raysCast = int(segments.size());
        if (!segments.empty())
        {
            dynamic_array<BatchHit> results;
            results.resize_uninitialized(segments.size());
            const int reported = raycast->BatchIntersect(segments.data(), segments.size(), results.data(),
                                                         results.size(), collidesWith.m_Bits, useCache, 0);
            const int n = SanitizeBatchHits(results.data(), reported, int(results.size()), int(segments.size()));
            for (int h = 0; h < n; ++h)
            {
                const BatchHit& result = results[size_t(h)];
                const BatchSegment& segment = segments[size_t(result.segment)];
                Vector3f point = result.point, normal = result.normal;
                if (local)
                {
                    point = state.worldToLocal.MultiplyPoint3(point);
                    normal = state.worldToLocal.MultiplyVector3(normal);
                }
                SetHit(hits[size_t(segment.index - from)], normal, point, result.colliderInstanceID,
                       result.bodyInstanceID);
                if (useCache)
                {
                    // Built from the untransformed result: the cache holds world-space planes, and
                    // lookUp converts its query to world space to match.
                    const Plane worldPlane(result.normal, -Dot(result.normal, result.point));
                    m_PlaneCache->Insert(segment.start, UnitOrZero(segment.end - segment.start), worldPlane,
                                         result.colliderInstanceID, result.bodyInstanceID, voxelSize);
                }
            }
        }
        if (useCache)
        {
            auto lookUp = [&](int i)
            {
                const Vector3f step = (storage.velocity[i] + storage.stepVelocity[i]) * dt;
                Vector3f q = storage.position[i] - step;
                Vector3f motion = step;
                if (local)
                {
                    q = state.localToWorld.MultiplyPoint3(q);
                    motion = state.localToWorld.MultiplyVector3(motion);
                }
                Plane plane;
                int collider = 0, receiver = 0;
                ++lookups;
                if (!m_PlaneCache->Find(q, motion, plane, collider, receiver, voxelSize))
                    return;
                Vector3f normal = plane.normal;
                // The plane's nearest point to the origin: normal (0, 1, 0) with distance -3 gives
                // (0, 3, 0). A point and a normal can go through the matrix, after which SetHit
                // rebuilds the distance.
                Vector3f point = -plane.distance * plane.normal;
                if (local)
                {
                    normal = state.worldToLocal.MultiplyVector3(normal);
                    point = state.worldToLocal.MultiplyPoint3(point);
                }
                SetHit(hits[size_t(i - from)], normal, point, collider, receiver);
            };
            for (int i = from; i < windowBegin; ++i)
                lookUp(i);
            for (int i = std::max(windowEnd, windowBegin); i < count; ++i)
                lookUp(i);
        }
    }

    // The cursor moves on by the whole budget, even past particles that needed no ray, while the
    // budget drops only by the rays cast.
    state.rayCursor = int(std::min<std::int64_t>(std::int64_t(first) + budgetAtEntry, INT32_MAX));
    state.rayBudget = std::max(0, state.rayBudget - raysCast);
    if (raysCast == 0 && lookups == 0 && planeHits == 0)
        return;

    for (int i = from; i < count;)
    {
        const ParticleCollisionHit& hit = hits[size_t(i - from)];
        if (hit.distance == kNoHit)
        {
            ++i;
            continue;
        }
        const Vector3f n = hit.normal;
        const Vector3f v = storage.velocity[i] + storage.stepVelocity[i];
        Vector3f p;
        if (type == 1)
        {
            const Vector3f step = v * dt;
            const Vector3f q = storage.position[i] - step;
            const float s = Dot(n, step);
            // Fraction of the step at which the plane is met: starting 1 above it with a step of
            // -4 along the normal gives t = -1 / -4 = 0.25. A zero s is rejected just below,
            // before t is used. Cached planes must also be crossed from the front within this
            // step, since their ray may have reached further.
            const float t = -(Dot(n, q) + hit.distance) / s;
            // A motion along the plane never crosses it, exact or not.
            const bool crosses = s < 0.0f && t >= 0.0f && t <= 1.0f;
            if (s == 0.0f || (!hit.exact && !crosses))
            {
                ++i;
                continue;
            }
            p = q + step * t + n * 0.00001f;
        }
        else
        {
            // Slides the particle along its velocity until its centre is one radius from the
            // plane. With d = 0.2, radius 0.5 and w = -3 the factor is -(-0.3) / -3 = -0.1, which
            // moves it back to 0.5.
            const float d = Dot(n, storage.position[i]) + hit.distance;
            const float w = Dot(n, v);
            if (w == 0.0f)
            {
                ++i;
                continue;
            }
            p = storage.position[i] + v * (-(d - particleRadius) / w);
        }

        // The part of the motion beyond the contact point gets the same bounce as the velocity
        // below.
        Vector3f r = storage.position[i] - p;
        r = r - 2.0f * Dot(r, n) * n;
        r = r * keepDampen;
        r = r - keepBounce * Dot(r, n) * n;
        storage.position[i] = p + r;
        // Mirrors, dampens, then cuts the part along the normal. With n up, dampen 0.5 and bounce
        // 0.5, (3, -4, 0) becomes (3, 4, 0), then (1.5, 2, 0), then (1.5, 1, 0).
        Vector3f u = v - 2.0f * Dot(v, n) * n;
        u = u * keepDampen;
        u = u - keepBounce * Dot(u, n) * n;
        // stepVelocity is taken off so that the sum of the two comes to u.
        storage.velocity[i] = u - storage.stepVelocity[i];

        // Runs before the ageing and the kill test, so a particle that dies from this hit still
        // triggers it.
        TriggerSubEmitters(kSubEmitterCollision, settings, state, storage, i);
        // The loss is a fraction of the whole lifetime: 0.25 takes an age of 80 to 105, which
        // kills below.
        storage.agePercent[i] += energyLossOnCollision * 100.0f;
        if (collects && hit.collider != 0)
        {
            // The event carries v, the velocity before the bounce.
            ParticleCollisionEvent event{p, n, v, hit.collider, hit.receiver};
            if (local)
            {
                event.intersection = state.localToWorld.MultiplyPoint3(event.intersection);
                event.normal = state.localToWorld.MultiplyVector3(event.normal);
                event.velocity = state.localToWorld.MultiplyVector3(event.velocity);
            }
            AddCollisionEvent(storage.collisionEvents, event);
        }
        if (storage.agePercent[i] > 100.0f || SqrMagnitude(u) < killSpeed2)
        {
            // The last particle's hit moves into slot i to follow the particle that the kill is
            // expected to move there. i isn't advanced, so the moved particle is handled next.
            hits[size_t(i - from)] = hits[size_t(count - 1 - from)];
            KillParticle(settings, state, storage, i);
            --count;
            continue;
        }
        ++i;
    }
    if (collects)
        SortCollisionEvents(storage.collisionEvents);
}
