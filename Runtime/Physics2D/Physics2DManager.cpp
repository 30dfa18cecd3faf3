/*
 * Drives the 2D world's fixed step and the smoothing of transforms between steps, and sets up and
 * tears down the world and its module. FixedUpdate keeps the old poses, steps Box2D, writes the
 * poses of awake bodies to their transforms from the shallowest to the deepest, and last has the
 * contact listener send its messages. Interpolate later overwrites those transforms with blended
 * or extrapolated poses. Bodies hang in intrusive lists through Physics2DBodyLink, and
 * m_ListsChanged tells the next step to refill the interpolation list. Manager and world have
 * separate lifetimes, so the hooks at the end act only when both exist.
 */
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kClassIDRigidbody2DBody = 50;
// Owns the world state. Its manager pointer does not own anything and is set or cleared as the
// module starts and stops.
Physics2DWorld* g_World = nullptr;

// Number of ancestors: 0 for a root or a null transform, 2 for a grandchild of a root.
int TransformDepth(const Transform* transform)
{
    int depth = 0;
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        ++depth;
    return depth;
}

// Angle in radians; a half turn gives (0, 0, 1, 0).
Quaternionf RotationAboutZ(float angle)
{
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// The rotation with its turn about z replaced, the other axes kept.
Quaternionf ReplaceZRotation(const Quaternionf& rotation, float angle)
{
    // The present turn about z is twice atan2(z, w), so only the difference is applied, in front
    // of the old rotation. A body turned by 90 degrees that should stand at 120 is turned by 30
    // more, and its tilt about the other axes survives.
    const float current = 2.0f * std::atan2(rotation.z, rotation.w);
    Quaternionf result = RotationAboutZ(angle - current) * rotation;
    const float length = std::sqrt(Dot(result, result));
    // Written as a negated test so that NaN is caught too; the tilt is then given up for a plain z
    // rotation.
    if (!(length > 0.0f) || !std::isfinite(length))
        return RotationAboutZ(angle);
    return Quaternionf(result.x / length, result.y / length, result.z / length, result.w / length);
}

bool IsBodyActive(const Physics2DBodyLink& link)
{
    return link.body != nullptr && link.body->IsEnabled();
}

// The world gets the addresses of the listener and filter held in state, so state must outlive the
// world.
void CreateWorldContents(Physics2DWorld& state, const b2Vec2& gravity)
{
    state.world = Box2DAdapter::CreateWorld(gravity, &state.listener, &state.filter);
    state.groundBody = Box2DAdapter::CreateGroundBody(state.world);
}
} // namespace

// Unlinks itself so that no list keeps a dangling pointer. A null manager is normal here: the
// manager's destructor has then unlinked every body already.
Physics2DBodyLink::~Physics2DBodyLink()
{
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveBody(*this);
}

// Used by Box2D's own pairing and by the listener's static trigger pass. Without a dynamic body a
// pair passes only if one fixture is a sensor: a kinematic trigger over a static solid goes on to
// the layer test, two solids do not.
bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const bool anyDynamic =
        fixtureA->GetBody()->GetType() == b2_dynamicBody || fixtureB->GetBody()->GetType() == b2_dynamicBody;
    if (!anyDynamic && !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;
    auto* colliderA = reinterpret_cast<Collider2D*>(fixtureA->GetUserData().pointer);
    auto* colliderB = reinterpret_cast<Collider2D*>(fixtureB->GetUserData().pointer);
    // Fixtures without a collider collide with everything, but the listener does not report them.
    if (colliderA == nullptr || colliderB == nullptr)
        return true;
    if (!colliderA->GetEnabled() || !colliderB->GetEnabled() || colliderA->GetGameObjectPtr() == nullptr ||
        colliderB->GetGameObjectPtr() == nullptr)
        return false;
    const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    // Without settings no pair of layers is ignored.
    return settings == nullptr || !settings->GetIgnoreLayerCollision(int(colliderA->GetGameObject().GetLayer()),
                                                                     int(colliderB->GetGameObject().GetLayer()));
}

Physics2DManager::Physics2DManager() : m_ColliderClasses(kMemPhysics2D), m_MutedClasses(kMemPhysics2D)
{
    CollectColliderClasses();
}

// RemoveBody moves the list head on each time, which ends the loop, and leaves every link detached
// for its own destructor.
Physics2DManager::~Physics2DManager()
{
    for (List& list : m_DepthLists)
    {
        while (list.head != nullptr)
            RemoveBody(*list.head);
    }
}

// Collects the classes whose transform messages are muted during write-back. The constructor calls
// it, so collider classes have to be registered by then; the check covers the case that the base
// class is not.
void Physics2DManager::CollectColliderClasses()
{
    m_ColliderClasses.clear();
    if (Object::FindClassRecord(kClassIDCollider2D) != nullptr)
        Object::FindAllDerivedClasses(kClassIDCollider2D, m_ColliderClasses, true);
}

// Appends the body to the list of its hierarchy depth; adding it again moves it. The depth is
// measured only here, so a body whose parents change has to be added again. Depths past the last
// list share that list in the order of adding.
void Physics2DManager::AddBody(Physics2DBodyLink& link)
{
    RemoveBody(link);
    const int depth = std::min(TransformDepth(link.transform), kDepthListCount - 1);
    List& list = m_DepthLists[depth];
    link.m_Previous = list.tail;
    link.m_Next = nullptr;
    if (list.tail != nullptr)
        list.tail->m_Next = &link;
    else
        list.head = &link;
    list.tail = &link;
    link.m_DepthList = depth;
    m_ListsChanged = true;
}

// Takes the link out of both the interpolation list and its depth list. Calling it for a link in
// neither does nothing, as the flag and a depth list of -1 show it is not linked.
void Physics2DManager::RemoveBody(Physics2DBodyLink& link)
{
    if (link.m_InInterpolationList)
    {
        if (link.m_InterpolationPrevious != nullptr)
            link.m_InterpolationPrevious->m_InterpolationNext = link.m_InterpolationNext;
        else
            m_InterpolationHead = link.m_InterpolationNext;
        if (link.m_InterpolationNext != nullptr)
            link.m_InterpolationNext->m_InterpolationPrevious = link.m_InterpolationPrevious;
        else
            m_InterpolationTail = link.m_InterpolationPrevious;
        link.m_InterpolationPrevious = link.m_InterpolationNext = nullptr;
        link.m_InInterpolationList = false;
    }
    if (link.m_DepthList < 0)
        return;
    List& list = m_DepthLists[link.m_DepthList];
    if (link.m_Previous != nullptr)
        link.m_Previous->m_Next = link.m_Next;
    else
        list.head = link.m_Next;
    if (link.m_Next != nullptr)
        link.m_Next->m_Previous = link.m_Previous;
    else
        list.tail = link.m_Previous;
    link.m_Previous = link.m_Next = nullptr;
    link.m_DepthList = -1;
    m_ListsChanged = true;
}

// Appends at the tail and ignores a link already in the list, so the order is that of the calls;
// FixedUpdate calls in depth order, which puts parents before children.
void Physics2DManager::AddToInterpolationList(Physics2DBodyLink& link)
{
    if (link.m_InInterpolationList)
        return;
    link.m_InterpolationPrevious = m_InterpolationTail;
    link.m_InterpolationNext = nullptr;
    if (m_InterpolationTail != nullptr)
        m_InterpolationTail->m_InterpolationNext = &link;
    else
        m_InterpolationHead = &link;
    m_InterpolationTail = &link;
    link.m_InInterpolationList = true;
}

void Physics2DManager::ClearInterpolationList()
{
    Physics2DBodyLink* link = m_InterpolationHead;
    while (link != nullptr)
    {
        // The next link is read first because the lines below clear it.
        Physics2DBodyLink* next = link->m_InterpolationNext;
        link->m_InterpolationPrevious = link->m_InterpolationNext = nullptr;
        link->m_InInterpolationList = false;
        link = next;
    }
    m_InterpolationHead = m_InterpolationTail = nullptr;
}

size_t Physics2DManager::GetInterpolationCount() const
{
    size_t count = 0;
    for (const Physics2DBodyLink* link = m_InterpolationHead; link != nullptr; link = link->m_InterpolationNext)
        ++count;
    return count;
}

// Mutes or restores the transform message for one class. m_MutedClasses remembers the classes
// whose bit was really cleared, so restoring never gives a callback to a class that had none, and
// muting twice adds no duplicate.
void Physics2DManager::SetClassTransformMessage(int classID, bool enabled)
{
    MessageHandler* handler = GetMessageHandler();
    const int messageID = kOnTransformChanged.messageID;
    if (handler == nullptr || messageID < 0)
        return;
    if (!enabled)
    {
        if (handler->HasMessageCallback(classID, messageID))
        {
            handler->SetMessageCallbackBit(classID, messageID, false);
            m_MutedClasses.push_back(classID);
        }
        return;
    }
    auto found = std::find(m_MutedClasses.begin(), m_MutedClasses.end(), classID);
    if (found == m_MutedClasses.end())
        return;
    handler->SetMessageCallbackBit(classID, messageID, true);
    m_MutedClasses.erase(found);
}

// Each call that mutes needs a later one with the same includeBodyClass, or the body class stays
// muted.
void Physics2DManager::SetTransformMessageEnabled(bool enabled, bool includeBodyClass)
{
    for (int classID : m_ColliderClasses)
        SetClassTransformMessage(classID, enabled);
    if (includeBodyClass)
        SetClassTransformMessage(kClassIDRigidbody2DBody, enabled);
    m_TransformMessageEnabled = enabled;
}

// Copies the body's pose to its transform. Box2D knows only x, y and one angle, so z and the tilt
// about the other axes are kept from the transform.
void Physics2DManager::WriteBackPose(Physics2DBodyLink& link)
{
    b2Body* body = link.body;
    b2Vec2 position = body->GetPosition();
    float angle = body->GetAngle();
    // One NaN or infinity would spread to the transform and its children, so the body is put at
    // rest at the origin and its pose read again.
    if (!Box2DAdapter::IsFinite(position) || !std::isfinite(angle))
    {
        body->SetTransform(b2Vec2(0.0f, 0.0f), 0.0f);
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
        link.OnPoseReset();
        position = body->GetPosition();
        angle = body->GetAngle();
    }
    if (link.transform == nullptr)
        return;
    Physics2DPose pose;
    const Vector3f current = link.transform->GetPosition();
    pose.position = Vector3f(position.x, position.y, current.z);
    pose.rotation = ReplaceZRotation(link.transform->GetRotation(), angle);
    // Raised just around the write, so that code run by the transform change can tell this write
    // from one made elsewhere.
    link.writingTransform = true;
    link.transform->SetPositionAndRotation(pose.position, pose.rotation);
    link.writingTransform = false;
    link.currentPose = pose;
    link.lastWrittenPose = pose;
}

void Physics2DManager::FixedUpdate()
{
    Physics2DWorld* state = GetPhysics2DWorld();
    if (state == nullptr || state->world == nullptr)
        return;
    // No time manager (or a step that is not a positive number): nothing
    // advances, so nothing is stepped, copied or reported.
    const float deltaTime = GetFixedDeltaTime();
    if (!(deltaTime > 0.0f) || !std::isfinite(deltaTime))
        return;

    // Has to come before the step: currentPose still holds the last result, which becomes the
    // start of the next blend. Bodies that do not interpolate lose their old pose, so a later
    // change of mode cannot blend from a stale one.
    for (Physics2DBodyLink* link = m_InterpolationHead; link != nullptr; link = link->m_InterpolationNext)
    {
        if (!IsBodyActive(*link))
            continue;
        if (link->interpolate == 0)
            link->previousPoseValid = false;
        else
        {
            link->previousPose = link->currentPose;
            link->previousPoseValid = true;
        }
    }

    Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    const int velocityIterations = settings != nullptr ? settings->m_VelocityIterations : 8;
    const int positionIterations = settings != nullptr ? settings->m_PositionIterations : 3;
    // Runs before ProcessContacts below so that trigger pairs found now are reported in this step.
    if (Box2DAdapter::Step(state->world, deltaTime, velocityIterations, positionIterations))
        state->listener.RunStaticTriggerPass(*state->world, state->filter);

    // The fixtures have already moved with their bodies, so colliders must not take the write-back
    // for a change of placement and rebuild them.
    SetTransformMessageEnabled(false);
    if (m_ListsChanged)
        ClearInterpolationList();
    // Shallow lists come first: writing a parent's transform carries its children along, and a
    // child body's own pose must be written after that to hold.
    for (List& list : m_DepthLists)
    {
        for (Physics2DBodyLink* link = list.head; link != nullptr; link = link->m_Next)
        {
            if (!IsBodyActive(*link))
                continue;
            link->RestoreVelocityOverrides();
            // The list is refilled only after bodies were added or removed. A body whose mode goes
            // back to 0 may stay in it, which is why both loops over the list check the mode.
            if (m_ListsChanged && link->interpolate != 0)
                AddToInterpolationList(*link);
            // A sleeping body has not moved, so its transform is left alone.
            if (link->body != nullptr && link->body->IsAwake())
                WriteBackPose(*link);
        }
    }
    m_ListsChanged = false;
    SetTransformMessageEnabled(true);

    // Receivers may destroy objects that the listener's copies still point to, so immediate
    // destruction is off while messages go out. The old value is put back rather than false, in
    // case a caller had it on.
    const bool wasDisabled = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(true);
    state->listener.ProcessContacts();
    SetDisableImmediateDestruction(wasDisabled);
}

// Places transforms for the current frame between two steps. With a step of 0.02 s and 0.01 s
// elapsed, alpha is 0.5, so mode 1 puts a body that went from x = 2 to 3 at 2.5; the other modes
// extrapolate, and at 50 units per second reach 3.5.
void Physics2DManager::Interpolate()
{
    if (m_InterpolationHead == nullptr)
        return;
    SetTransformMessageEnabled(false, true);
    const float deltaTime = GetFixedDeltaTime();
    const float elapsed = float(GetFrameClockTime() - GetFixedClockTime());
    // A step of zero or less, or a NaN, gives alpha 1, which shows the last step's pose.
    float alpha = deltaTime > 0.0f ? std::min(elapsed / deltaTime, 1.0f) : 1.0f;
    if (!std::isfinite(alpha))
        alpha = 1.0f;
    for (Physics2DBodyLink* link = m_InterpolationHead; link != nullptr; link = link->m_InterpolationNext)
    {
        // previousPoseValid is false until a step has saved a pose to blend from.
        if (!IsBodyActive(*link) || link->interpolate == 0 || !link->previousPoseValid || !link->body->IsAwake() ||
            link->transform == nullptr)
            continue;
        Physics2DPose pose;
        const float z = link->transform->GetPosition().z;
        if (link->interpolate == 1)
        {
            const float t = std::max(alpha, 0.0f);
            const Vector3f& a = link->previousPose.position;
            const Vector3f& b = link->currentPose.position;
            pose.position = Vector3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, z);
            pose.rotation = QuaternionSlerp(link->previousPose.rotation, link->currentPose.rotation, t);
        }
        else
        {
            // Extrapolation advances the position only: the rotation stays the
            // one the last step wrote.
            const b2Vec2 velocity = link->body->GetLinearVelocity();
            const Vector3f& b = link->currentPose.position;
            pose.position = Vector3f(b.x + velocity.x * elapsed, b.y + velocity.y * elapsed, z);
            pose.rotation = link->currentPose.rotation;
        }
        if (!std::isfinite(pose.position.x) || !std::isfinite(pose.position.y))
            continue;
        link->writingTransform = true;
        link->transform->SetPositionAndRotation(pose.position, pose.rotation);
        link->writingTransform = false;
        // Only lastWrittenPose changes. currentPose must stay the step's result, because the next
        // step saves it as the start of the following blend.
        link->lastWrittenPose = pose;
    }
    SetTransformMessageEnabled(true, true);
}

Physics2DWorld* GetPhysics2DWorld()
{
    return g_World;
}

// Does nothing if a world exists. The manager may still be null here; Physics2DModuleInitialize
// fills it in later, so the two can run in either order.
void CreatePhysics2DWorld()
{
    if (g_World != nullptr)
        return;
    g_World = ORVEX_NEW(kMemPhysics2D, Physics2DWorld);
    g_World->manager = GetPhysics2DManager();
    CreateWorldContents(*g_World, b2Vec2(0.0f, -9.81f));
}

void DestroyPhysics2DWorld()
{
    if (g_World == nullptr)
        return;
    // Box2D does not allow a body to be destroyed while the world is locked in a step.
    if (g_World->world != nullptr && g_World->groundBody != nullptr && !g_World->world->IsLocked())
        g_World->world->DestroyBody(g_World->groundBody);
    // The world goes before the state, which holds the listener and filter it was given.
    Box2DAdapter::DestroyWorld(g_World->world);
    ORVEX_DELETE(kMemPhysics2D, g_World);
    g_World = nullptr;
}

// Replaces an empty world with a fresh one that takes its gravity from the settings. The state
// object stays, and with it the listener, the filter and the manager link.
void ResetPhysics2DWorld()
{
    Physics2DWorld* state = g_World;
    if (state == nullptr || state->world == nullptr || state->world->IsLocked())
        return;
    b2World* world = state->world;
    // The ground body counts as one, so a single further body makes 2 and stops the reset.
    // Replacing the world then would leave that body's owner with a dangling pointer; the same
    // goes for joints and for fixtures on the ground body.
    if (world->GetBodyCount() >= 2 || world->GetJointCount() != 0)
        return;
    if (state->groundBody != nullptr &&
        (state->groundBody->GetFixtureList() != nullptr || state->groundBody->GetJointList() != nullptr))
        return;
    if (state->groundBody != nullptr)
        world->DestroyBody(state->groundBody);
    Box2DAdapter::DestroyWorld(world);
    state->world = nullptr;
    state->groundBody = nullptr;
    Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    const b2Vec2 gravity =
        settings != nullptr ? b2Vec2(settings->m_Gravity.x, settings->m_Gravity.y) : b2Vec2(0.0f, -9.81f);
    CreateWorldContents(*state, gravity);
}

namespace
{
// Does nothing; the classes are registered by RegisterPhysics2DClasses.
void Physics2DRegistrationHook() {}
} // namespace

void RegisterPhysics2DModule()
{
    RegisterModule(&Physics2DRegistrationHook, &Physics2DModuleInitialize, &Physics2DModuleCleanup);
}

void RegisterPhysics2DClasses()
{
    RegisterClassInitCallbacks(Physics2DSettings::kClassID, &Physics2DSettings::RegisterClassWithBases,
                               &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
    RegisterClassInitCallbacks(Collider2D::kClassID, &Collider2D::RegisterClassWithBases, &Collider2D::InitializeClass,
                               nullptr, nullptr);
    RegisterClassInitCallbacks(BoxCollider2D::kClassID, &BoxCollider2D::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(Rigidbody2D::kClassID, &Rigidbody2D::RegisterClassWithBases,
                               &Rigidbody2D::InitializeClass, nullptr, nullptr);
}

// Installs a manager unless there is one, and links it to a world that was created earlier.
void Physics2DModuleInitialize()
{
    if (GetPhysics2DInterface() == nullptr)
        SetPhysics2DInterface(ORVEX_NEW(kMemPhysics2D, Physics2DManager));
    if (g_World != nullptr)
        g_World->manager = GetPhysics2DManager();
}

void Physics2DModuleCleanup()
{
    IPhysics2D* manager = GetPhysics2DInterface();
    // Both ways to reach the manager are cut before it is deleted, so nothing finds it through
    // them half destroyed. The world itself stays until DestroyPhysics2DWorld.
    SetPhysics2DInterface(nullptr);
    if (g_World != nullptr)
        g_World->manager = nullptr;
    if (manager != nullptr)
        ORVEX_DELETE(kMemPhysics2D, manager);
}

// The cast is unchecked, so whatever is installed as the 2D interface has to be a
// Physics2DManager. Null stays null.
Physics2DManager* GetPhysics2DManager()
{
    return static_cast<Physics2DManager*>(GetPhysics2DInterface());
}

// Does nothing before the module has started, after it was cleaned up, or without a world.
void Physics2DFixedUpdateHook()
{
    if (g_World != nullptr && g_World->manager != nullptr)
        g_World->manager->FixedUpdate();
}

void Physics2DInterpolateHook()
{
    if (g_World != nullptr && g_World->manager != nullptr)
        g_World->manager->Interpolate();
}
