#pragma once
// The one 2D world of the process and the manager through which the engine
// reaches 2D physics: world creation and reset, the fixed step with the pose
// write-back (parents first), interpolation between steps and the pair
// filter.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/CollisionListener2D.h"

class Transform;

struct Physics2DPose
{
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
};

// What the manager files by hierarchy depth: one per simulated body. The
// body component embeds it and supplies the two per-step hooks.
class Physics2DBodyLink
{
public:
    virtual ~Physics2DBodyLink();

    // Called after each step before the pose is read.
    virtual void RestoreVelocityOverrides() {}
    // The body's pose became non-finite: it is moved to the origin.
    virtual void OnPoseReset() {}

    b2Body* body = nullptr;
    Transform* transform = nullptr;
    // 0 none, 1 interpolate, 2 extrapolate.
    int interpolate = 0;
    bool previousPoseValid = false;
    // Set while the manager writes this body's pose, so its own transform
    // handler ignores the change.
    bool writingTransform = false;
    Physics2DPose currentPose;
    Physics2DPose previousPose;
    Physics2DPose lastWrittenPose;

    bool IsInDepthList() const { return m_DepthList >= 0; }
    int GetDepthList() const { return m_DepthList; }

private:
    friend class Physics2DManager;
    Physics2DBodyLink* m_Previous = nullptr;
    Physics2DBodyLink* m_Next = nullptr;
    int m_DepthList = -1;
    Physics2DBodyLink* m_InterpolationPrevious = nullptr;
    Physics2DBodyLink* m_InterpolationNext = nullptr;
    bool m_InInterpolationList = false;
};

// Admits a pair of fixtures: at least one dynamic body or one trigger, both
// colliders enabled, and layers that collide.
class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    virtual void FixedUpdate() = 0;
    virtual void Interpolate() = 0;
};

class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;

    void FixedUpdate() override;
    void Interpolate() override;

    // Files the body under its transform's depth (63 and deeper share the
    // last list); a body already filed moves.
    void AddBody(Physics2DBodyLink& link);
    void RemoveBody(Physics2DBodyLink& link);

    // Sets or clears "OnTransformChanged" delivery for every collider class
    // (and, with the body class, for it too).
    void SetTransformMessageEnabled(bool enabled, bool includeBodyClass = false);
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }

    // Called by the collider classes' registration: the classes whose
    // transform message the step mutes.
    void CollectColliderClasses();

    bool HaveListsChanged() const { return m_ListsChanged; }
    size_t GetInterpolationCount() const;

private:
    struct List
    {
        Physics2DBodyLink* head = nullptr;
        Physics2DBodyLink* tail = nullptr;
    };
    void WriteBackPose(Physics2DBodyLink& link);
    void AddToInterpolationList(Physics2DBodyLink& link);
    void ClearInterpolationList();
    void SetClassTransformMessage(int classID, bool enabled);

    List m_DepthLists[kDepthListCount];
    Physics2DBodyLink* m_InterpolationHead = nullptr;
    Physics2DBodyLink* m_InterpolationTail = nullptr;
    dynamic_array<int> m_ColliderClasses;
    // The classes' own bits before they were muted.
    dynamic_array<int> m_MutedClasses;
    bool m_TransformMessageEnabled = true;
    bool m_ListsChanged = true;
};

// The world state: created by the settings class's initialisation.
struct Physics2DWorld
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    CollisionListener2D listener;
    ContactFilter2D filter;
};

// Null before the settings class is initialised and after its clean-up.
Physics2DWorld* GetPhysics2DWorld();
void CreatePhysics2DWorld();
void DestroyPhysics2DWorld();
// The world reset of the scene-reset list: an empty world (fewer than two
// bodies, no joints, a bare ground body) is replaced by a new one with the
// settings' gravity.
void ResetPhysics2DWorld();

// The module: its registration function (for the module list) and the
// manager it installs.
void RegisterPhysics2DModule();
// The 2D classes for the engine's class list: the settings (19), Collider2D,
// BoxCollider2D and Rigidbody2D.
void RegisterPhysics2DClasses();
void Physics2DModuleInitialize();
void Physics2DModuleCleanup();
Physics2DManager* GetPhysics2DManager();

// The player's 2D fixed step (once per fixed step) and interpolation (once
// per frame); tests call them directly.
void Physics2DFixedUpdateHook();
void Physics2DInterpolateHook();
