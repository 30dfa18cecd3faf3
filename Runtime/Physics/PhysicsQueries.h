#pragma once
// Scene queries of 3D physics: closest and all-hits raycasts, and the batched
// segment intersection of particle collisions. Reached by other modules
// through the raycast interface.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Collider;
class GameObject;

// Laid out like the script value type.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    int32_t faceID;
    float distance;
    Vector2f barycentric;
    Collider* collider;
};

struct BatchSegment
{
    int32_t index;
    Vector3f start;
    Vector3f end;
};

struct BatchHit
{
    int32_t segment;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};

// 0 follows the project setting, 1 ignores triggers, 2 hits them.
enum QueryTriggerInteraction : int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Writes at most hitCapacity hits, one per segment at most; the count written.
    virtual int BatchIntersect(const BatchSegment* segments, size_t segmentCount, BatchHit* hits, size_t hitCapacity,
                               uint32_t layerMask, bool staticOnly, int triggerInteraction) = 0;
    virtual bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                         uint32_t layerMask, int triggerInteraction) = 0;
    virtual void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                            std::vector<RaycastHit>& hits, uint32_t layerMask, int triggerInteraction) = 0;
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
};

class PhysXRaycast : public IRaycast
{
public:
    int BatchIntersect(const BatchSegment* segments, size_t segmentCount, BatchHit* hits, size_t hitCapacity,
                       uint32_t layerMask, bool staticOnly, int triggerInteraction) override;
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask, int triggerInteraction) override;
    void RaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance, std::vector<RaycastHit>& hits,
                    uint32_t layerMask, int triggerInteraction) override;
    GameObject* GetHitGameObject(const RaycastHit& hit) override;
};

// Installed between physics start-up and clean-up; null otherwise.
IRaycast* GetPhysicsRaycast();
void InstallPhysicsRaycast(bool install);

bool PhysicsRaycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit,
                    uint32_t layerMask, int triggerInteraction);
std::vector<RaycastHit> PhysicsRaycastAll(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                                          uint32_t layerMask, int triggerInteraction);
