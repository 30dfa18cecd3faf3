/*
 * Answers ray and segment queries against the manager's kit scene and turns kit hits into records
 * that name a collider. Single and collect-all rays use the scene's raycast with a CastFilter that
 * judges each shape; PhysXRaycast offers them through the raycast interface. BatchIntersect
 * instead gathers candidate shapes once and tests every segment against them itself. Without a
 * scene the queries report no hits. InstallPhysicsRaycast owns the one PhysXRaycast that the
 * interface slot and GetPhysicsRaycast hand out.
 */
#include "Runtime/Physics/PhysicsQueries.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// An interaction that is neither ignore nor collide falls back to the manager's setting, or to
// true when no manager is loaded.
bool ResolveHitTriggers(int interaction)
{
    if (interaction == kQueryTriggerIgnore)
        return false;
    if (interaction == kQueryTriggerCollide)
        return true;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager ? manager->GetQueriesHitTriggers() : true;
}

// The type given at construction is the answer for each shape that passes: eBLOCK makes the kit
// keep the nearest hit, eTOUCH lets the ray go on and collect. The trigger setting is resolved
// once here, so it can't change in the middle of a query.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    CastFilter(physx::PxQueryHitType::Enum type, uint32_t mask, int interaction)
        : m_Type(type), m_Mask(mask), m_HitTriggers(ResolveHitTriggers(interaction))
    {
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& queryData, const physx::PxShape* shape) override
    {
        if ((shape->getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) && !m_HitTriggers)
            return physx::PxQueryHitType::eNONE;
        // An actor without a Rigidbody has null user data and skips this test.
        if (auto* body = static_cast<Rigidbody*>(shape->getActor()->userData))
            if (!body->GetDetectCollisions())
                return physx::PxQueryHitType::eNONE;
        if (IgnoreCollisionPairTest(queryData, shape->getQueryFilterData()))
            return physx::PxQueryHitType::eNONE;
        // The low byte of word0 holds the layer. The range test must come before the shift, since
        // shifting a 32-bit value by 32 or more is undefined; layers from 32 up are never hit.
        // With mask 0x20, layer 5 passes (1 << 5 is 0x20) and layer 4 does not.
        const uint32_t layer = shape->getQueryFilterData().word0 & 0xff;
        if (layer < 32 && (m_Mask & (1u << layer)))
            return m_Type;
        return physx::PxQueryHitType::eNONE;
    }

private:
    physx::PxQueryHitType::Enum m_Type;
    uint32_t m_Mask;
    bool m_HitTriggers;
};

// Face and barycentric values are fixed at -1 and zero, so these hits don't identify a triangle.
// The shape's user data must be the Collider; callers drop hits where it is null.
RaycastHit ToNative(const physx::PxRaycastHit& h)
{
    RaycastHit out;
    out.point = Vector3f(h.position.x, h.position.y, h.position.z);
    out.normal = Vector3f(h.normal.x, h.normal.y, h.normal.z);
    out.faceID = -1;
    out.distance = h.distance;
    out.barycentric = Vector2f(0, 0);
    out.collider = static_cast<Collider*>(h.shape->userData);
    return out;
}

// Keeps NaN and infinite components away from the kit. The distance is checked apart from this
// because infinity is a legal value there.
bool ValidRay(const Vector3f& o, const Vector3f& d)
{
    return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) && std::isfinite(d.y) &&
           std::isfinite(d.z);
}

// Returns a reference so that InstallPhysicsRaycast can replace the pointer in place; it is null
// until the first install.
PhysXRaycast*& Installed()
{
    static PhysXRaycast* raycast = nullptr;
    return raycast;
}
} // namespace

// Nearest hit only. The caller's hit is written only when the answer is true.
bool PhysicsRaycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                    uint32_t layerMask, int triggerInteraction)
{
    physx::PxScene* scene = PhysicsManager::GetScene();
    if (!scene || !ValidRay(origin, direction) || std::isnan(maxDistance))
        return false;
    // An unlimited ray is passed on as the largest finite float.
    float distance = std::isinf(maxDistance) ? FLT_MAX : maxDistance;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, layerMask, triggerInteraction);
    physx::PxRaycastHit kitHit;
    if (!scene->raycast(physx::PxVec3(origin.x, origin.y, origin.z),
                        physx::PxVec3(direction.x, direction.y, direction.z), distance, kitHit, &filter))
        return false;
    // The kit reports distance 0 for a ray that starts inside a solid shape, and that is no hit
    // here. The negated comparison rejects NaN as well.
    if (!(kitHit.distance > 0) || !kitHit.shape->userData)
        return false;
    hit = ToNative(kitHit);
    return true;
}

std::vector<RaycastHit> PhysicsRaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                          uint32_t layerMask, int triggerInteraction)
{
    std::vector<RaycastHit> result;
    physx::PxScene* scene = PhysicsManager::GetScene();
    if (!scene || !ValidRay(origin, direction) || std::isnan(maxDistance))
        return result;
    float distance = std::isinf(maxDistance) ? FLT_MAX : maxDistance;
    // As eTOUCH never blocks, the single-hit result stays unused and the hits arrive in the touch
    // list. They are returned in the kit's order, without sorting.
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, triggerInteraction);
    physx::PxRaycastHit unused;
    std::vector<physx::PxRaycastHit> touches;
    scene->raycast(physx::PxVec3(origin.x, origin.y, origin.z), physx::PxVec3(direction.x, direction.y, direction.z),
                   distance, unused, &filter, &touches);
    for (const physx::PxRaycastHit& h : touches)
        if (h.distance > 0 && h.shape->userData)
            result.push_back(ToNative(h));
    return result;
}

bool PhysXRaycast::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, int triggerInteraction)
{
    return PhysicsRaycast(origin, direction, maxDistance, hit, layerMask, triggerInteraction);
}

// Appends to the caller's list; entries already in it stay.
void PhysXRaycast::RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                              std::vector<RaycastHit>& hits, uint32_t layerMask, int triggerInteraction)
{
    std::vector<RaycastHit> found = PhysicsRaycastAll(origin, direction, maxDistance, layerMask, triggerInteraction);
    hits.reserve(hits.size() + found.size());
    hits.insert(hits.end(), found.begin(), found.end());
}

// A collider attached to a body answers with the body's object, so a hit on a child collider names
// the object that holds the Rigidbody.
GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit)
{
    if (!hit.collider)
        return nullptr;
    Rigidbody* body = hit.collider->GetAttachedRigidbody();
    return body ? body->GetGameObjectPtr() : hit.collider->GetGameObjectPtr();
}

// Writes at most one hit per segment, the nearest, in segment order, and returns the number
// written. It stops once hits is full, leaving later segments untested.
int PhysXRaycast::BatchIntersect(const BatchSegment* segments, size_t segmentCount, BatchHit* hits, size_t hitCapacity,
                                 uint32_t layerMask, bool staticOnly, int triggerInteraction)
{
    physx::PxScene* scene = PhysicsManager::GetScene();
    if (!scene || !segments || segmentCount == 0 || !hits || hitCapacity == 0)
        return 0;
    // Bounds of every end point, grown a little. Everything below lives in this call: concurrent callers share nothing.
    physx::PxBounds3 all{{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    // The box starts inverted, so the first point sets both corners. Points (1,0,0) and (4,2,0)
    // give exactly those as minimum and maximum.
    for (size_t i = 0; i < segmentCount; ++i)
        for (const Vector3f& p : {segments[i].start, segments[i].end})
        {
            all.minimum =
                physx::PxVec3(std::min(all.minimum.x, p.x), std::min(all.minimum.y, p.y), std::min(all.minimum.z, p.z));
            all.maximum =
                physx::PxVec3(std::max(all.maximum.x, p.x), std::max(all.maximum.y, p.y), std::max(all.maximum.z, p.z));
        }
    // Gives a flat box some thickness: segments all lying at y = 0 get a range of -0.00001 to
    // 0.00001.
    const physx::PxVec3 grow(1e-5f, 1e-5f, 1e-5f);
    all.minimum -= grow;
    all.maximum += grow;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, layerMask, triggerInteraction);
    struct Candidate
    {
        physx::PxShape* shape;
        physx::PxTransform pose;
        physx::PxBounds3 bounds;
    };
    // Every overlapping shape is a candidate: none are dropped past a fixed count.
    std::vector<Candidate> candidates;
    physx::PxShape* buffer[16];
    for (physx::PxU32 a = 0; a < scene->getNbActors(); ++a)
    {
        physx::PxRigidActor* actor = scene->getActor(a);
        if (staticOnly && actor->getType() != physx::PxActorType::eRIGID_STATIC)
            continue;
        // Reads shapes in pages of 16 until a page comes back short. An actor with 20 shapes takes
        // pages of 16 and 4; one with exactly 16 needs a second, empty page to end.
        for (physx::PxU32 start = 0;; start += 16)
        {
            physx::PxU32 n = actor->getShapes(buffer, 16, start);
            for (physx::PxU32 s = 0; s < n; ++s)
            {
                physx::PxShape* shape = buffer[s];
                // This loop walks the actors directly, so it has to leave out shapes not meant for
                // scene queries itself.
                if (!(shape->getFlags() & physx::PxShapeFlag::eSCENE_QUERY_SHAPE))
                    continue;
                physx::PxTransform pose = actor->getGlobalPose() * shape->getLocalPose();
                physx::PxBounds3 b = physx::PxGeometryQuery::getWorldBounds(shape->getGeometry(), pose, 1.0f);
                // The filter is called by hand with empty query data, once per shape rather than
                // once per segment.
                if (b.intersects(all) && filter.preFilter(physx::PxFilterData(), shape) != physx::PxQueryHitType::eNONE)
                    candidates.push_back({shape, pose, b});
            }
            if (n < 16)
                break;
        }
    }
    size_t written = 0;
    for (size_t i = 0; i < segmentCount && written < hitCapacity; ++i)
    {
        const BatchSegment& seg = segments[i];
        physx::PxVec3 a(seg.start.x, seg.start.y, seg.start.z), b(seg.end.x, seg.end.y, seg.end.z);
        physx::PxVec3 d = b - a;
        float length = d.magnitude();
        // A segment this short has no usable direction, and the division below needs a nonzero
        // length. The negated test also skips NaN.
        if (!(length > 1e-6f) || !std::isfinite(length))
            continue;
        // With a unit direction, hit distances are in world units and the segment length is the
        // limit: (3,4,0) has length 5 and direction (0.6,0.8,0).
        physx::PxVec3 dir = d * (1.0f / length);
        physx::PxBounds3 sb{{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
                            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
        bool found = false;
        float best = FLT_MAX;
        physx::PxRaycastHit bestHit;
        for (const Candidate& c : candidates)
        {
            if (!c.bounds.intersects(sb))
                continue;
            physx::PxRaycastHit h;
            if (!physx::PxGeometryQuery::raycast(a, dir, c.shape->getGeometry(), c.pose, length, h))
                continue;
            auto* collider = static_cast<Collider*>(c.shape->userData);
            // Trigger colliders are dropped here even when the filter accepted them as candidates.
            if (!(h.distance > 0) || !collider || collider->GetIsTrigger())
                continue;
            float d2 = h.distance * h.distance;
            // Distances are positive, so their squares keep the same order: 2 after 3 compares 4
            // with 9 and wins. On a tie the earlier candidate stays.
            if (d2 < best)
            {
                best = d2;
                bestHit = h;
                // The geometry test knows no shape, so it is filled in here for the collider
                // lookup after the loop.
                bestHit.shape = c.shape;
                found = true;
            }
        }
        if (!found)
            continue;
        auto* collider = static_cast<Collider*>(bestHit.shape->userData);
        Rigidbody* body = collider->GetAttachedRigidbody();
        // Segments without a hit leave no entry, so the stored index ties a hit to its segment: if
        // only 0 and 2 hit, hits[1] carries index 2. The last field falls back to the collider's
        // ID when no body is attached.
        hits[written++] = {int32_t(i), Vector3f(bestHit.position.x, bestHit.position.y, bestHit.position.z),
                           Vector3f(bestHit.normal.x, bestHit.normal.y, bestHit.normal.z), collider->GetInstanceID(),
                           body ? body->GetInstanceID() : collider->GetInstanceID()};
    }
    return int(written);
}

IRaycast* GetPhysicsRaycast()
{
    return Installed();
}

void InstallPhysicsRaycast(bool install)
{
    // The slot is emptied before the old object is deleted, so the interface never points at freed
    // memory. Installing again replaces the object; passing false leaves both pointers null.
    SetRaycastInterface(nullptr);
    delete Installed();
    Installed() = install ? new PhysXRaycast() : nullptr;
    SetRaycastInterface(Installed());
}
