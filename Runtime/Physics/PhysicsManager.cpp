/*
 * Owns the kit objects, steps the simulation and turns its contact and trigger reports into engine
 * messages. A fixed step enters through the player-step hook into FixedUpdate, which prepares
 * interpolated bodies, simulates, writes poses back from the shallowest depth list to the deepest,
 * and has ProcessReports send what onContact and onTrigger queued. The kit pointers, depth lists
 * and interpolation list are process-wide, while settings, pending reports and trigger pairs
 * belong to a manager object. InitializeClass has to load the kit before a scene can be stepped,
 * and CleanupClass takes it down again.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Physics/CharacterControllerSupport.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsKitGlue.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const Vector3f kDefaultGravity(0.0f, -9.81f, 0.0f);
constexpr float kDefaultSleepThreshold = 0.005f;
constexpr float kDefaultContactOffset = 0.01f;
constexpr float kDefaultBounceThreshold = 2.0f;
constexpr int kDefaultSolverIterations = 6;

// Plain pointers, filled by InitializeClass and released by CleanupClass. Null means that part is
// not loaded, which the methods below test before they use it.
struct KitState
{
    physx::PxFoundation* foundation = nullptr;
    physx::PxPhysics* physics = nullptr;
    physx::PxScene* scene = nullptr;
    physx::PxCooking* cooking = nullptr;
    // Created with the first scene and kept for the life of the kit: the default material.
    physx::PxMaterial* firstMaterial = nullptr;
};

KitState& Kit()
{
    static KitState state;
    return state;
}

// Needs kit.physics. The caller stores the result in kit.scene; the event callback is not set here
// but by the manager's constructor or RecreateSceneIfEmpty.
physx::PxScene* CreatePhysicsScene(bool adaptiveForce)
{
    (void)adaptiveForce; // the kit has no adaptive-force mode; the setting is kept for the data
    KitState& kit = Kit();
    const physx::PxTolerancesScale& scale = kit.physics->getTolerancesScale();
    physx::PxSceneDesc desc;
    desc.gravity = physx::PxVec3(0, -9.81f, 0);
    desc.cpuDispatcher = &GetPhysxJobDispatcher();
    desc.filterShader = &PhysicsFilterShader;
    // A starting value: WakeAfterLoad replaces it with the manager's m_BounceThreshold, and the
    // gravity likewise.
    desc.bounceThresholdVelocity = 0.2f * scale.speed;
    desc.wakeCounterResetValue = 0.4f;
    desc.enableCCD = true;
    physx::PxScene* scene = kit.physics->createScene(desc);
    scene->setGravity(physx::PxVec3(0, -9.81f, 0));
    // A recreated scene finds the material already there, so repeated scene changes do not pile up
    // materials.
    if (!kit.firstMaterial)
        kit.firstMaterial = kit.physics->createMaterial(1.0f, 1.0f, 0.01f);
    return scene;
}

void OnSceneUnloaded(int)
{
    PhysicsManager::RecreateSceneIfEmpty();
}

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

// The index into these lists is the value AddToDepthList returned, and FixedUpdate writes poses
// back in index order.
std::vector<Rigidbody*>* PhysicsManager::DepthLists()
{
    static std::vector<Rigidbody*> lists[kDepthListCount];
    return lists;
}

std::vector<Rigidbody*>& PhysicsManager::Interpolated()
{
    static std::vector<Rigidbody*> list;
    return list;
}

physx::PxPhysics* PhysicsManager::GetPhysics()
{
    return Kit().physics;
}
physx::PxScene* PhysicsManager::GetScene()
{
    return Kit().scene;
}
physx::PxFoundation* PhysicsManager::GetFoundation()
{
    return Kit().foundation;
}
physx::PxCooking* PhysicsManager::GetCooking()
{
    return Kit().cooking;
}

PhysicsManager::PhysicsManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Gravity(kDefaultGravity), m_SleepThreshold(kDefaultSleepThreshold),
      m_DefaultContactOffset(kDefaultContactOffset), m_BounceThreshold(kDefaultBounceThreshold),
      m_QueriesHitTriggers(true), m_EnableAdaptiveForce(false), m_SolverIterationCount(kDefaultSolverIterations),
      m_LayerCollisionMatrix(kLayerCount, 0xFFFFFFFFu)
{
    // A manager built after the kit is loaded takes over the scene's events. A scene holds a
    // single callback, so the manager that sets it last receives them.
    if (Kit().scene)
        Kit().scene->setSimulationEventCallback(this);
}

// The queued nodes belong to other objects and may outlive the manager; unlinking them leaves none
// with a pointer to it.
PhysicsManager::~PhysicsManager()
{
    ClearDeferredErrors();
}

// The nodes carry the links themselves, so unlinking needs no search. A missing neighbour means
// the node is at an end of the list, and the manager's first or last pointer is patched instead;
// for a sole node both become null. A node that is not queued returns at once, so a repeated call
// does no harm.
void DeferredErrorNode::Unlink()
{
    if (!m_Owner)
        return;
    (m_Previous ? m_Previous->m_Next : m_Owner->m_FirstDeferredError) = m_Next;
    (m_Next ? m_Next->m_Previous : m_Owner->m_LastDeferredError) = m_Previous;
    m_Owner = nullptr;
    m_Previous = m_Next = nullptr;
}

// The list points at the node itself, not at a copy, so the node has to be unlinked before it
// dies. Unlinking first moves a node that is already queued, here or with another manager, to the
// end, so it is reported once.
void PhysicsManager::QueueDeferredError(DeferredErrorNode& node)
{
    node.Unlink();
    node.m_Owner = this;
    node.m_Previous = m_LastDeferredError;
    (m_LastDeferredError ? m_LastDeferredError->m_Next : m_FirstDeferredError) = &node;
    m_LastDeferredError = &node;
}

// Unlink moves m_FirstDeferredError on to the next node, which is what ends the loop. The nodes
// are not freed.
void PhysicsManager::ClearDeferredErrors()
{
    while (m_FirstDeferredError)
        m_FirstDeferredError->Unlink();
}

void PhysicsManager::ReportDeferredErrors()
{
    // Logging may run handlers that queue or drop nodes: take each off the list before it is reported.
    while (DeferredErrorNode* node = m_FirstDeferredError)
    {
        node->Unlink();
        Object* object = FindLiveObject(node->instanceID);
        // The text is built into a local string before logging, so a handler that drops the node
        // cannot take the message away during the call.
        const std::string text = node->message + " " + DescribeHierarchyPath(object);
        LogMessage(text.c_str(), 0, "", 0, kLogModeError, object, node->instanceID);
    }
}

namespace
{
// The hooks are plain functions without an object, so each looks the manager up when called and
// does nothing while there is none.
void PhysicsFixedStepHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->FixedUpdate(GetFixedDeltaTime());
}

void PhysicsInterpolateHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->Interpolate();
}

void PhysicsFirstFixedStepHook()
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->ResetInterpolatedPoses();
}

// The time-scale-zero step has no effect; the cloth step has nothing to
// step, as this build has no cloth.
void PhysicsNoEffectHook() {}

// Called once the kit has loaded, so after a failed load these slots stay as they were.
void FillPhysicsHookSlots()
{
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kPhysicsFixedStep, &PhysicsFixedStepHook, "orvex_physics");
    steps.Fill(PlayerStep::kPhysicsInterpolate, &PhysicsInterpolateHook, "orvex_physics");
    steps.Fill(PlayerStep::kTimeScaleZero, &PhysicsNoEffectHook, "orvex_physics");
    steps.Fill(PlayerStep::kPhysicsCloth, &PhysicsNoEffectHook, "orvex_physics");
    steps.Fill(PlayerStep::kPhysicsFirstFixedStep, &PhysicsFirstFixedStepHook, "orvex_physics");
}
} // namespace

// Builds the kit in order of dependency: the foundation, the physics object made from it, then
// cooking and the scene, which take their tolerances from the physics object. A missing foundation
// or physics object ends the setup before hooks are filled, while failed extensions are logged and
// the setup goes on.
void PhysicsManager::InitializeClass()
{
    // Lets data stored under the misspelt name still reach m_BounceThreshold.
    RegisterAllowedFieldRename("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    InstallPhysicsRaycast(true);
    KitState& kit = Kit();
    // A repeated call stops here, or it would create a second foundation and overwrite the
    // pointers to the loaded kit.
    if (kit.physics)
        return;
    kit.foundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetNovodexAllocator(), GetErrorStream());
    if (!kit.foundation)
    {
        LogMessage("Couldn't load physics", 0, "", 0, kLogModeFatalReport);
        return;
    }
    kit.physics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *kit.foundation, physx::PxTolerancesScale());
    if (!kit.physics)
    {
        LogMessage("Couldn't load physics", 0, "", 0, kLogModeFatalReport);
        return;
    }
    if (!physx::PxInitExtensions(*kit.physics))
        LogMessage("PxInitExtensions failed!", 0, "", 0, kLogModeFatalReport);
    kit.cooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *kit.foundation,
                                         physx::PxCookingParams(kit.physics->getTolerancesScale()));
    kit.scene = CreatePhysicsScene(false);
    CreateControllerManager();
    FillPhysicsHookSlots();
    EngineCallbackLists::Get().sceneUnloaded.Register(&OnSceneUnloaded);
}

// Releases in reverse order of creation, since the scene and its controllers depend on the physics
// object and that on the foundation. The pointers are nulled so that a later InitializeClass,
// which returns early while kit.physics is set, can load the kit again.
void PhysicsManager::CleanupClass()
{
    KitState& kit = Kit();
    InstallPhysicsRaycast(false);
    EngineCallbackLists::Get().sceneUnloaded.Unregister(&OnSceneUnloaded);
    ReleaseControllerManager();
    if (kit.cooking)
        kit.cooking->release();
    kit.cooking = nullptr;
    if (kit.scene)
    {
        // Detached first, so that no event reaches the manager while the scene is being released.
        kit.scene->setSimulationEventCallback(nullptr);
        kit.scene->release();
        kit.scene = nullptr;
    }
    if (kit.physics)
        kit.physics->release();
    kit.physics = nullptr;
    // Cleared with the physics object it came from, so the next scene creates a new one.
    kit.firstMaterial = nullptr;
    if (kit.foundation)
        kit.foundation->release();
    kit.foundation = nullptr;
}

// Swaps the scene for a new one when no actor is left in it, and keeps the physics object, cooking
// and first material. It runs after a scene unload and works without a manager too, in which case
// the new scene keeps its creation defaults.
void PhysicsManager::RecreateSceneIfEmpty()
{
    KitState& kit = Kit();
    if (!kit.scene)
        return;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager)
    {
        manager->m_ListenedTriggerPairs.clear();
        manager->m_QuietTriggerPairs.clear();
    }
    // Waits for a step still in progress, because a scene must not be released while it simulates.
    kit.scene->fetchResults(true);
    if (kit.scene->getNbActors() != 0)
        return;
    kit.scene->setSimulationEventCallback(nullptr);
    kit.scene->release();
    kit.scene = CreatePhysicsScene(manager ? manager->m_EnableAdaptiveForce : false);
    RecreateControllerManager();
    if (manager)
    {
        kit.scene->setSimulationEventCallback(manager);
        // The new scene has default gravity and bounce threshold; waking the manager applies its
        // own values again.
        manager->WakeAfterLoad(kAwakeFromLoader);
    }
}

// Changes the stored values; the scene takes gravity and bounce threshold over with the next
// WakeAfterLoad. Without a loaded kit just the base part is reset.
void PhysicsManager::Reset()
{
    Super::Reset();
    if (!IsKitLoaded())
        return;
    m_Gravity = kDefaultGravity;
    m_BounceThreshold = kDefaultBounceThreshold;
    m_LayerCollisionMatrix.assign(kLayerCount, 0xFFFFFFFFu);
    m_SolverIterationCount = kDefaultSolverIterations;
    m_ListenedTriggerPairs.clear();
    m_QuietTriggerPairs.clear();
}

void PhysicsManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    KitState& kit = Kit();
    if (!kit.scene)
        return;
    kit.scene->setGravity(physx::PxVec3(m_Gravity.x, m_Gravity.y, m_Gravity.z));
    kit.scene->setBounceThresholdVelocity(m_BounceThreshold);
    // More than one manager object may exist, and the first material is shared, so it is left to
    // the registered manager.
    if (GetGameManagerIfExists(kPhysicsManager) == this)
    {
        // Physic materials arrive with the colliders; until one resolves the first material takes the defaults.
        physx::PxMaterial* first = nullptr;
        // The buffer holds one pointer, so the result is 1 when there is a material and 0 when
        // there is none.
        if (kit.physics->getMaterials(&first, 1) == 1)
        {
            first->setStaticFriction(0.6f);
            first->setDynamicFriction(0.6f);
            first->setRestitution(0.0f);
        }
    }
}

void PhysicsManager::MainThreadCleanup()
{
    // Bodies unregister themselves; the lists are shared by every manager object.
    ClearDeferredErrors();
    // The scene can outlive this manager and must not keep calling it.
    if (Kit().scene)
        Kit().scene->setSimulationEventCallback(nullptr);
    Super::MainThreadCleanup();
}

void PhysicsManager::SetDefaultContactOffset(float value)
{
    if (!IsKitLoaded())
        return;
    // The negated comparison is also true for NaN, and the second test adds infinity. Zero, -1,
    // NaN and infinity are all logged and leave the old offset in place.
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        LogError("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = value;
}

// Returns the list the body really went into, which the caller must keep for RemoveFromDepthList,
// as it can differ from the depth asked for: 70 gives 63 and -2 gives 0. Depth 62 is the last with
// a list of its own; deeper bodies share list 63 and are written back in the order they were
// added. Duplicates are not checked, so a body added twice is written back twice.
int PhysicsManager::AddToDepthList(int depth, Rigidbody* body)
{
    if (depth > 62)
    {
        LogError("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange");
        depth = 63;
    }
    depth = std::max(depth, 0);
    DepthLists()[depth].push_back(body);
    return depth;
}

void PhysicsManager::RemoveFromDepthList(Rigidbody* body, int list)
{
    // An index such as -1 is ignored, so a body that is in no list can be passed without a test.
    if (list < 0 || list >= kDepthListCount)
        return;
    auto& v = DepthLists()[list];
    // Takes out every entry of the body and keeps the order of the others.
    v.erase(std::remove(v.begin(), v.end(), body), v.end());
}

void PhysicsManager::AddInterpolated(Rigidbody* body)
{
    // The interpolation pass reads every listed body without a check.
    ORVEX_ASSERT(body != nullptr);
    // A body listed twice would be stepped and interpolated twice.
    if (std::find(Interpolated().begin(), Interpolated().end(), body) == Interpolated().end())
        Interpolated().push_back(body);
}

void PhysicsManager::RemoveInterpolated(Rigidbody* body)
{
    Interpolated().erase(std::remove(Interpolated().begin(), Interpolated().end(), body), Interpolated().end());
}

// The kit calls this while results are fetched, and its pair data is valid just for the call. So
// the method copies what the messages need into records, and ProcessReports sends them once the
// poses are written back.
void PhysicsManager::onContact(const physx::PxContactPairHeader& header, const physx::PxContactPair* pairs,
                               physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxContactPair& pair = pairs[i];
        // A removed shape can no longer be asked for its collider, so the pair gives no record and
        // no message.
        if (!pair.shapes[0] || !pair.shapes[1] ||
            (pair.flags & (physx::PxContactPairFlag::eREMOVED_SHAPE_0 | physx::PxContactPairFlag::eREMOVED_SHAPE_1)))
            continue;
        CollisionRecord record;
        record.events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            // The casts are unchecked: an actor's userData must be its Rigidbody or null, and a
            // shape's userData its Collider. A null body makes ProcessReports fall back on the
            // collider.
            record.bodies[side] = static_cast<Rigidbody*>(header.actors[side]->userData);
            record.colliders[side] = static_cast<Collider*>(pair.shapes[side]->userData);
        }
        physx::PxContactPairPoint points[16];
        // At most 16 points are taken; contacts beyond that appear neither in the list nor in
        // totalImpulse.
        physx::PxU32 n = pair.extractContacts(points, 16);
        for (physx::PxU32 k = 0; k < n; ++k)
        {
            record.contacts.push_back({Vector3f(points[k].position.x, points[k].position.y, points[k].position.z),
                                       Vector3f(points[k].normal.x, points[k].normal.y, points[k].normal.z)});
            record.totalImpulse =
                record.totalImpulse + Vector3f(points[k].impulse.x, points[k].impulse.y, points[k].impulse.z);
        }
        physx::PxVec3 v[2];
        for (int side = 0; side < 2; ++side)
            if (header.actors[side]->getType() == physx::PxActorType::eRIGID_DYNAMIC)
                v[side] = static_cast<physx::PxRigidDynamic*>(header.actors[side])->getLinearVelocity();
        physx::PxVec3 rel = v[0] - v[1];
        record.relativeVelocity = Vector3f(rel.x, rel.y, rel.z);
        m_PendingCollisions.push_back(std::move(record));
    }
}

// Queues touch changes for ProcessReports instead of sending them from inside the kit's callback.
// Pairs with a removed shape just lose their entries in both maps.
void PhysicsManager::onTrigger(physx::PxTriggerPair* pairs, physx::PxU32 count)
{
    for (physx::PxU32 i = 0; i < count; ++i)
    {
        const physx::PxTriggerPair& pair = pairs[i];
        // A removed shape may be freed already: its pair goes by the ids, without a message.
        if (pair.flags &
            (physx::PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER | physx::PxTriggerPairFlag::eREMOVED_SHAPE_OTHER))
        {
            // Trigger shape first, other shape second, the same order in which ProcessReports
            // builds its keys; swapped ids would erase nothing.
            const TriggerKey key(pair.triggerShapeId, pair.otherShapeId);
            m_ListenedTriggerPairs.erase(key);
            m_QuietTriggerPairs.erase(key);
            continue;
        }
        m_PendingTriggers.push_back({physx::PxU32(pair.status), static_cast<Collider*>(pair.triggerShape->userData),
                                     static_cast<Collider*>(pair.otherShape->userData)});
    }
}

namespace
{
// A collider on a body reports to the body's object, otherwise to its own. The result can be null,
// which the caller tests.
GameObject* ReceiverObject(Collider* collider)
{
    Rigidbody* body = collider->GetAttachedRigidbody();
    return body ? body->GetGameObjectPtr() : collider->GetGameObjectPtr();
}

// Sends up to four messages, each carrying the opposite collider. The trigger hears first, then
// the other side's body, or the other collider if it has none. Colliders and bodies on separate
// objects add the last two. With a trigger on a child of body A and a plain collider on a child of
// body B, the trigger, B and A are told, but B's child is not, because it is no trigger itself.
void SendTriggerMessage(Collider* trigger, Collider* other, const MessageIdentifier& message)
{
    auto send = [&](Component* to, Collider* argument)
    {
        MessageData data = MessageData::ObjectOf(argument, kClassIDCollider);
        to->ForwardMessageToGameObject(message, data);
    };
    send(trigger, other);
    Rigidbody* otherBody = other->GetAttachedRigidbody();
    if (otherBody)
        send(otherBody, trigger);
    else
        send(other, trigger);
    if (otherBody && otherBody->GetGameObjectPtr() != other->GetGameObjectPtr() && other->GetIsTrigger())
        send(other, trigger);
    Rigidbody* triggerBody = trigger->GetAttachedRigidbody();
    if (triggerBody && triggerBody->GetGameObjectPtr() != trigger->GetGameObjectPtr())
        send(triggerBody, other);
}
} // namespace

void PhysicsManager::FixedUpdate(float dt)
{
    ReportDeferredErrors();
    physx::PxScene* scene = Kit().scene;
    // A zero, negative, NaN or infinite step simulates nothing, yet the deferred errors above have
    // still been reported.
    if (!scene || !(dt > 0.0f) || !std::isfinite(dt))
        return;
    // Kept for Interpolate, which divides by it.
    m_FixedDeltaTime = dt;
    // Has to come before the simulation, which changes the bodies' poses.
    for (Rigidbody* body : Interpolated())
        body->BeginInterpolationStep();
    UpdateVehicles(dt);
    SimulateSceneWithCompletion(*scene, dt, GetMainSceneCompletionTask());
    m_SimulatedTime += double(dt);
    // Colliders ignore the transform changes of the write-back.
    m_WritingBack = true;
    // Shallow lists go first: writing a parent's transform moves its children, so a nested body
    // has to be written after the one above it.
    for (int depth = 0; depth < kDepthListCount; ++depth)
        for (Rigidbody* body : DepthLists()[depth])
            if (body)
                body->WriteBackPose();
    m_WritingBack = false;
    // Comes last, so handlers see the poses of this step, and with m_WritingBack off again, so
    // colliders react to transforms the handlers change.
    ProcessReports();
}

namespace
{
// Scripts may ask to destroy objects while the reports are walked; that waits until the walk is done.
class ImmediateDestructionForbidden
{
public:
    ImmediateDestructionForbidden() : m_Was(GetDisableImmediateDestruction()) { SetDisableImmediateDestruction(true); }
    // Puts back the former setting rather than false, so an enclosing ban stays in force.
    ~ImmediateDestructionForbidden() { SetDisableImmediateDestruction(m_Was); }
    ImmediateDestructionForbidden(const ImmediateDestructionForbidden&) = delete;
    ImmediateDestructionForbidden& operator=(const ImmediateDestructionForbidden&) = delete;

private:
    bool m_Was;
};
} // namespace

// Sends trigger enters and exits first, then trigger stays, then collisions. Handlers can run any
// script code in between, so queues are swapped out before they are walked and shapes are tested
// again before use.
void PhysicsManager::ProcessReports()
{
    ImmediateDestructionForbidden forbidden;
    std::vector<TriggerEvent> triggers;
    // Leaves the member empty: an event queued by a handler waits for the next call instead of
    // growing the vector under this loop.
    triggers.swap(m_PendingTriggers);
    for (const TriggerEvent& e : triggers)
    {
        // A shape can have gone since the event was queued, for instance through an earlier
        // handler, and both are needed for the key.
        if (!e.trigger || !e.other || !e.trigger->GetShape() || !e.other->GetShape())
            continue;
        TriggerKey key(e.trigger->GetShape()->id(), e.other->GetShape()->id());
        if (e.status == physx::PxPairFlag::eNOTIFY_TOUCH_LOST)
        {
            // Erased before the exit message, so the pair gets no stay message in the walk below.
            m_ListenedTriggerPairs.erase(key);
            m_QuietTriggerPairs.erase(key);
            SendTriggerMessage(e.trigger, e.other, kOnTriggerExit);
        }
        else
        {
            // Pairs are sorted by whether either receiver has the tested message bit. Listened
            // pairs are walked for stay messages on each call, while quiet ones cost nothing until
            // PromoteTriggerPairsOfCollider copies them over. Any status other than touch lost
            // lands here and counts as an enter.
            bool listens = false;
            for (Collider* c : {e.trigger, e.other})
                if (GameObject* go = ReceiverObject(c))
                    listens = listens || (go->GetSupportedMessages() & 0x200);
            (listens ? m_ListenedTriggerPairs : m_QuietTriggerPairs)[key] = {e.trigger->GetInstanceID(),
                                                                             e.other->GetInstanceID()};
            SendTriggerMessage(e.trigger, e.other, kOnTriggerEnter);
        }
    }
    // Pairs entered above are already in the map, so a listened pair can get its enter and its
    // first stay in the same call.
    for (auto it = m_ListenedTriggerPairs.begin(); it != m_ListenedTriggerPairs.end();)
    {
        Collider* trigger = Collider::FromFilterHandle(physx::PxU32(it->second.first));
        Collider* other = Collider::FromFilterHandle(physx::PxU32(it->second.second));
        // The map holds instance ids, looked up anew each time. A collider whose shape was rebuilt
        // has another shape id than the key, so its old pair is dropped here.
        bool alive = trigger && other && trigger->GetShape() && other->GetShape() &&
                     trigger->GetShape()->id() == it->first.first && other->GetShape()->id() == it->first.second;
        if (!alive)
        {
            it = m_ListenedTriggerPairs.erase(it);
            continue;
        }
        SendTriggerMessage(trigger, other, kOnTriggerStay);
        ++it;
    }
    std::vector<CollisionRecord> records;
    records.swap(m_PendingCollisions);
    std::vector<NativeContact> contacts;
    for (CollisionRecord& record : records)
    {
        // Receivers get the record in the form the script side converts.
        contacts.clear();
        for (const CollisionRecord::Point& p : record.contacts)
            contacts.push_back(NativeContact{{record.colliders[0], record.colliders[1]}, p.point, p.normal});
        // The report lives on the stack and points into contacts, which the next record reuses. A
        // receiver has to copy whatever it wants to keep beyond the message.
        NativeCollisionReport report{0,
                                     {record.bodies[0], record.bodies[1]},
                                     {record.colliders[0], record.colliders[1]},
                                     record.totalImpulse,
                                     record.relativeVelocity,
                                     contacts.data(),
                                     int(contacts.size())};
        const MessageIdentifier* messages[3] = {&kOnCollisionEnter, &kOnCollisionExit, &kOnCollisionStay};
        // Runs parallel to messages: the same index gives the event bit and the message it sends.
        // A record with several bits set sends several messages, in the order enter, exit, stay.
        const physx::PxU32 bits[3] = {physx::PxPairFlag::eNOTIFY_TOUCH_FOUND, physx::PxPairFlag::eNOTIFY_TOUCH_LOST,
                                      physx::PxPairFlag::eNOTIFY_TOUCH_PERSISTS};
        for (int m = 0; m < 3; ++m)
        {
            if (!(record.events & bits[m]))
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // The side is the receiver's own index in the report's bodies and colliders, so it
                // can tell itself from the other party.
                record.side = uint8_t(side);
                report.side = record.side;
                // The body hears of the collision if there is one, otherwise the collider; a
                // receiver without a game object is skipped.
                Component* to = record.bodies[side] ? static_cast<Component*>(record.bodies[side])
                                                    : static_cast<Component*>(record.colliders[side]);
                if (!to || !to->GetGameObjectPtr())
                    continue;
                MessageData data{kMessageParamCollision, reinterpret_cast<intptr_t>(&report), nullptr};
                to->ForwardMessageToGameObject(*messages[m], data);
            }
        }
    }
}

// Matches the collider on either side of a pair by instance id, in the quiet map alone. erase
// returns the entry after the removed one, so the walk goes on from there.
void PhysicsManager::RemoveQuietTriggerPairsOfCollider(const Collider* collider)
{
    for (auto it = m_QuietTriggerPairs.begin(); it != m_QuietTriggerPairs.end();)
        it = (it->second.first == collider->GetInstanceID() || it->second.second == collider->GetInstanceID())
                 ? m_QuietTriggerPairs.erase(it)
                 : std::next(it);
}

// Gives the collider's quiet pairs stay messages from the next walk in ProcessReports on. They are
// copied, not moved, which keeps this loop's iteration valid; a lost touch later erases the key
// from both maps.
void PhysicsManager::PromoteTriggerPairsOfCollider(const Collider* collider)
{
    for (auto& [key, value] : m_QuietTriggerPairs)
        if (value.first == collider->GetInstanceID() || value.second == collider->GetInstanceID())
            m_ListenedTriggerPairs[key] = value;
}

void PhysicsManager::Interpolate()
{
    // Subtracted as double, since two large clock values in float would lose their small
    // difference.
    const double elapsedD = GetFrameClockTime() - GetFixedClockTime();
    const float elapsed = float(elapsedD);
    // The step is zero until the first FixedUpdate has run; alpha is then 0 instead of the result
    // of a division by zero.
    float alpha = m_FixedDeltaTime > 0 ? elapsed / m_FixedDeltaTime : 0.0f;
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 0.0f, 0.0f, 1.0f);
    m_WritingBack = true;
    for (Rigidbody* body : Interpolated())
        body->InterpolatePose(alpha, elapsed);
    m_WritingBack = false;
}

void PhysicsManager::ResetInterpolatedPoses()
{
    // Set as in FixedUpdate, so colliders do not take these pose changes for moves made by
    // scripts.
    m_WritingBack = true;
    for (Rigidbody* body : Interpolated())
        body->RestoreSimulatedPose();
    m_WritingBack = false;
}

// Reads and writes with the same sequence of calls, so their order is the stored layout. Most
// values pass through local copies, which lets a read check them before they reach the manager; a
// write ends at the IsReading test.
template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Vector3f gravity = m_Gravity;
    float bounce = m_BounceThreshold, sleep = m_SleepThreshold, offset = m_DefaultContactOffset;
    int iterations = m_SolverIterationCount;
    bool hitTriggers = m_QueriesHitTriggers;
    dynamic_array<uint32_t> matrix(kMemPhysics);
    for (uint32_t entry : m_LayerCollisionMatrix)
        matrix.push_back(entry);
    transfer.Transfer(gravity, "m_Gravity", 2048);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", 2048);
    transfer.Transfer(bounce, "m_BounceThreshold", 2048);
    transfer.Transfer(sleep, "m_SleepThreshold");
    transfer.Transfer(offset, "m_DefaultContactOffset");
    transfer.Transfer(iterations, "m_SolverIterationCount");
    // Data of version 1 has this flag under its former name.
    if (transfer.IsVersionSmallerOrEqual(1))
        transfer.Transfer(hitTriggers, "m_RaycastsHitTriggers");
    else
        transfer.Transfer(hitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // Pads the stream after the one-byte flags, before the array.
    transfer.Align();
    transfer.Transfer(matrix, "m_LayerCollisionMatrix", 1);
    if (!transfer.IsReading())
        return;
    // Non-finite stored values keep what the manager had.
    if (Finite(gravity))
        m_Gravity = gravity;
    if (std::isfinite(bounce))
        m_BounceThreshold = bounce;
    m_QueriesHitTriggers = hitTriggers;
    // A matrix of another size is cut or padded with "collides with everything".
    m_LayerCollisionMatrix.assign(matrix.begin(), matrix.begin() + std::min<size_t>(matrix.size(), kLayerCount));
    m_LayerCollisionMatrix.resize(kLayerCount, 0xFFFFFFFFu);
    if (IsKitLoaded())
    {
        // Sleep threshold and iteration count are taken over just with a loaded kit. A stored
        // count of 0 becomes 1 and 500 becomes 100, while a negative or non-finite threshold keeps
        // the old one.
        if (std::isfinite(sleep) && sleep >= 0)
            m_SleepThreshold = sleep;
        m_SolverIterationCount = std::clamp(iterations, 1, 100);
    }
    // Goes through the setter for its checks: a bad stored offset is logged and the old one stays.
    SetDefaultContactOffset(offset);
}
ORVEX_IMPLEMENT_TRANSFER(PhysicsManager)

PhysicsManager* GetPhysicsManagerPtr()
{
    GameManager* manager = GetGameManagerIfExists(kPhysicsManager);
    // The class test keeps the cast valid should the slot hold a manager of another class; the
    // result is then null, as it is for an empty slot.
    return manager && manager->GetClassIDVirtual() == kClassIDPhysicsManager ? static_cast<PhysicsManager*>(manager)
                                                                             : nullptr;
}

PhysicsManager& GetPhysicsManager()
{
    // No null test: callers must know that the manager is registered.
    return *GetPhysicsManagerPtr();
}

// A set bit means the layers collide. With row 0xFFFFFFFE for layer 3, bit 0 is clear, so layers 3
// and 0 ignore each other. Just row layerA is read, so the matrix has to be symmetric for both
// argument orders to agree.
bool GetIgnoreLayerCollision(const PhysicsManager& manager, int layerA, int layerB)
{
    // Tested before the shift below, which is undefined for a negative count or one of 32 and
    // more. A bad layer is logged and counts as not ignored.
    if (layerA < 0 || layerA >= PhysicsManager::kLayerCount || layerB < 0 || layerB >= PhysicsManager::kLayerCount)
    {
        char text[64];
        std::snprintf(text, sizeof text, "layer numbers must be between 0 and %d", PhysicsManager::kLayerCount - 1);
        LogError(text);
        return false;
    }
    return (manager.GetLayerCollisionMatrix()[size_t(layerA)] & (1u << layerB)) == 0;
}

// Decides for a pair of shapes whether it interacts and which events it reports. In word0 the low
// byte is the layer and the 16 bits above it are requested pair flags. Without a manager no pair
// is ignored for its layers.
physx::PxFilterFlags PhysicsFilterShader(physx::PxFilterObjectAttributes attributes0, physx::PxFilterData a,
                                         physx::PxFilterObjectAttributes attributes1, physx::PxFilterData b,
                                         physx::PxPairFlags& pairFlags, const void*, physx::PxU32)
{
    bool ignore = false;
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        ignore = GetIgnoreLayerCollision(*manager, int(a.word0 & 0xff), int(b.word0 & 0xff));
    // Suppressing, unlike killing, lets the kit filter the pair again when its filter data
    // changes.
    if ((a.word2 & 0x10) || (b.word2 & 0x10) || ignore || IgnoreCollisionPairTest(a, b))
        return physx::PxFilterFlag::eSUPPRESS;
    // A flag requested by either shape holds for the pair. Words 0x0403 and 0x0105 mean layers 3
    // and 5 and give the flags 0x05.
    pairFlags = ((a.word0 | b.word0) >> 8) & 0xffff;
    if (physx::PxFilterObjectIsTrigger(attributes0) || physx::PxFilterObjectIsTrigger(attributes1))
        pairFlags |= physx::PxPairFlag::eTRIGGER_DEFAULT;
    else
        pairFlags |= physx::PxPairFlag::eCONTACT_DEFAULT;
    // Compares each side's bits, moved down by two, with the other side's bits, so the order of
    // the shapes does not matter. Values 0x4 and 0x1 match and turn on continuous detection; 0x1
    // and 0x1 do not.
    if ((((a.word2 >> 2) & b.word2) | ((b.word2 >> 2) & a.word2)) & 0x3ff3)
        pairFlags |= physx::PxPairFlag::eDETECT_CCD_CONTACT | physx::PxPairFlag::eSOLVE_CONTACT;
    return physx::PxFilterFlag::eDEFAULT;
}

// Box and sphere colliders pass no setup of their own. PhysicsManager alone passes a cleanup
// callback, the one that releases the kit its InitializeClass loaded.
void RegisterPhysicsClasses()
{
    RegisterClassInitCallbacks(Collider::kClassID, &Collider::RegisterClassWithBases, &Collider::InitializeClass,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(Rigidbody::kClassID, &Rigidbody::RegisterClassWithBases, &Rigidbody::InitializeClass,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(BoxCollider::kClassID, &BoxCollider::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(SphereCollider::kClassID, &SphereCollider::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(MeshCollider::kClassID, &MeshCollider::RegisterClassWithBases,
                               &MeshCollider::InitializeClass, nullptr, nullptr);
    RegisterClassInitCallbacks(PhysicsManager::kClassID, &PhysicsManager::RegisterClassWithBases,
                               &PhysicsManager::InitializeClass, nullptr, &PhysicsManager::CleanupClass);
}
