#pragma once
// The global manager of 3D physics (slot 9): the project's physics settings,
// the kit's process-wide objects and the main scene.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Collider;
class PhysicMaterial;
class PhysicsManager;
class Rigidbody;

// One contact pair's report, as the collision messages carry it.
struct CollisionRecord
{
    physx::PxU32 events = 0;
    uint8_t side = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f totalImpulse{0, 0, 0};
    Vector3f relativeVelocity{0, 0, 0};
    struct Point
    {
        Vector3f point, normal;
    };
    std::vector<Point> contacts; // at most 16
};

constexpr int kClassIDPhysicsManager = 55;

// A configuration error that a collider reports, logged at the next fixed
// step. The collider owns the node; destroying it takes it off the list.
class DeferredErrorNode
{
public:
    DeferredErrorNode() = default;
    DeferredErrorNode(const DeferredErrorNode&) = delete;
    DeferredErrorNode& operator=(const DeferredErrorNode&) = delete;
    ~DeferredErrorNode() { Unlink(); }

    bool IsLinked() const { return m_Owner != nullptr; }
    void Unlink();

    std::string message;
    int instanceID = 0; // the object the error is about

private:
    friend class PhysicsManager;
    PhysicsManager* m_Owner = nullptr;
    DeferredErrorNode* m_Previous = nullptr;
    DeferredErrorNode* m_Next = nullptr;
};

class PhysicsManager : public GlobalGameManager, public physx::PxSimulationEventCallback
{
    ORVEX_OBJECT_CLASS(PhysicsManager, GlobalGameManager, kClassIDPhysicsManager)
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDepthListCount = 64;

    PhysicsManager(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    // Class callbacks: kit start-up and shut-down.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    // AwakeFromLoad: applies gravity, bounce threshold and the default material to the kit.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    void SetQueriesHitTriggers(bool hit) { m_QueriesHitTriggers = hit; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    void SetDefaultContactOffset(float value);
    // Depth above 62 is reported and shares list 63.
    int AddToDepthList(int depth, Rigidbody* body = nullptr);
    static void RemoveFromDepthList(Rigidbody* body, int list);
    int GetDepthListSize(int depth) const { return int(DepthLists()[depth].size()); }
    void AddInterpolated(Rigidbody* body);
    static void RemoveInterpolated(Rigidbody* body);
    bool IsWritingBack() const { return m_WritingBack; }

    // The fixed step: simulate dt, write poses back parent-first, deliver the step's messages.
    void FixedUpdate(float dt);
    // Between fixed steps: interpolated and extrapolated bodies move with the frame clock.
    void Interpolate();
    // First fixed step of a frame: interpolated bodies get their simulated poses back.
    void ResetInterpolatedPoses();
    double GetSimulatedTime() const { return m_SimulatedTime; }
    void RemoveQuietTriggerPairsOfCollider(const Collider* collider);
    void PromoteTriggerPairsOfCollider(const Collider* collider);
    size_t GetListenedTriggerPairCount() const { return m_ListenedTriggerPairs.size(); }
    size_t GetQuietTriggerPairCount() const { return m_QuietTriggerPairs.size(); }

    // Links the node at the end of the deferred errors (moving it there when it is already linked).
    void QueueDeferredError(DeferredErrorNode& node);

    static physx::PxPhysics* GetPhysics();
    static physx::PxScene* GetScene();
    static physx::PxFoundation* GetFoundation();
    // The kit's mesh cooking, made with the physics object.
    static physx::PxCooking* GetCooking();
    static bool IsKitLoaded() { return GetPhysics() != nullptr; }

    // After a scene unload: rebuilds the kit scene when nothing is left in it.
    static void RecreateSceneIfEmpty();

    // Kit event callbacks; their reports become messages in the fixed step.
    void onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                   physx::PxU32 count) override;
    void onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count) override;

private:
    Vector3f m_Gravity;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    float m_BounceThreshold;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    int m_SolverIterationCount;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    struct TriggerEvent
    {
        physx::PxU32 status;
        Collider* trigger;
        Collider* other;
    };
    using TriggerKey = std::pair<physx::PxU32, physx::PxU32>;
    // Values are the two colliders' instance IDs (trigger, other), so a destroyed one resolves to null.
    using TriggerPairs = std::map<TriggerKey, std::pair<int, int>>;
    friend class DeferredErrorNode;
    void ProcessReports();
    // Logs the queued errors with the object's hierarchy path and empties the list.
    void ReportDeferredErrors();
    void ClearDeferredErrors();
    // Bodies register with whichever manager is current; the lists outlive a manager swap.
    static std::vector<Rigidbody*>* DepthLists();
    static std::vector<Rigidbody*>& Interpolated();
    std::vector<TriggerEvent> m_PendingTriggers;
    std::vector<CollisionRecord> m_PendingCollisions;
    TriggerPairs m_ListenedTriggerPairs, m_QuietTriggerPairs;
    DeferredErrorNode* m_FirstDeferredError = nullptr;
    DeferredErrorNode* m_LastDeferredError = nullptr;
    bool m_WritingBack = false;
    float m_FixedDeltaTime = 0.02f;
    double m_SimulatedTime = 0;
};

// Null before the manager is loaded.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();

// For layers 0..31: whether the matrix says the two never collide.
// Other layers log the range message and answer false.
bool GetIgnoreLayerCollision(const PhysicsManager& manager, int layerA, int layerB);

// The scene's pair filter: layers, switched-off collisions, report flags and continuous detection.
physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData filterData0,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData filterData1,
                                         physx::PxPairFlags& pairFlags, const void* constantBlock,
                                         physx::PxU32 constantBlockSize);

// Registers the physics classes with the class registry (before RegisterAllClasses).
void RegisterPhysicsClasses();
