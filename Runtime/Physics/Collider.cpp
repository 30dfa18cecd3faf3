/*
 * Builds a physics kit shape for each active, enabled collider and keeps it in step with the
 * component. Create in the box and sphere classes works out the geometry and hands it to
 * FinalizeCreate, which attaches the shape to the nearest Rigidbody's actor or to a static actor
 * of its own; Cleanup undoes this. m_Shape is null while no shape exists, so setters store their
 * value first and touch the shape only if there is one. A null userData on the actor marks the
 * collider's own static actor. Transform, layer and message changes then update the pose, geometry
 * or filter data in place, and a change of body rebuilds the shape.
 */
#include "Runtime/Physics/Collider.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace
{
// Lower limits for scaled sizes. The kit rejects box and sphere geometry whose size is zero or
// negative, so a flattened object still gets a tiny valid shape.
constexpr float kMinHalfExtent = 1.1920929e-7f;
constexpr float kMinRadius = 9.999999747e-6f;
constexpr const char* kActorCreationError =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The message's integer is the change mask that TransformChanged tests bit by bit.
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    // The manager's pose write-back must not feed back into the kit.
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        if (manager->IsWritingBack())
            return;
    static_cast<Collider*>(receiver)->TransformChanged(int(data.data));
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->LayersChanged();
}

void OnForceRecreateMessage(Object* receiver, int, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    // ReCreate does not test the active state itself, so it is tested here.
    if (collider->GetGameObjectPtr() && collider->GetGameObject().IsActive() && collider->GetEnabled())
        collider->ReCreate();
}

// The kit does not accept a shape that is trigger and simulation shape at once. Each branch sets
// one flag and clears the other in a single value, and leaves unrelated flags such as
// visualization alone. Both kinds stay visible to scene queries.
physx::PxShapeFlags ApplyShapeFlagRule(physx::PxShapeFlags flags, bool trigger)
{
    using physx::PxShapeFlag;
    if (trigger)
        return physx::PxShapeFlags((flags | PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE) &
                                   ~PxShapeFlag::eSIMULATION_SHAPE);
    return physx::PxShapeFlags((flags | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eSIMULATION_SHAPE) &
                               ~PxShapeFlag::eTRIGGER_SHAPE);
}

physx::PxTransform ToKit(const Vector3f& p, const Quaternionf& q)
{
    return physx::PxTransform(physx::PxVec3(p.x, p.y, p.z), physx::PxQuat(q.x, q.y, q.z, q.w));
}
} // namespace

// Bit 0 of the message mask wins over bit 1, so a mask of 3 gives the same result as 1. The low
// eight bits of every result are zero, which leaves room for the layer: layer 5 with mask 1 gives
// 0x21c05.
physx::PxU32 ColliderReportBits(uint32_t mask)
{
    if (mask & 1)
        return 0x21c00;
    if (mask & 2)
        return 0x21400;
    return 0;
}

// The absolute value makes mirrored objects work: size 2 with scale -3 gives -6, halved and made
// positive 3. A size or scale of zero ends at the floor.
Vector3f ScaledBoxHalfExtents(const Vector3f& size, const Vector3f& scale)
{
    Vector3f half;
    const float s[3] = {scale.x * size.x, scale.y * size.y, scale.z * size.z};
    float* out[3] = {&half.x, &half.y, &half.z};
    for (int i = 0; i < 3; ++i)
    {
        float v = std::fabs(s[i] * 0.5f);
        // NaN fails the comparison and gets the floor too.
        *out[i] = v >= kMinHalfExtent ? v : kMinHalfExtent;
    }
    return half;
}

float ScaledSphereRadius(float radius, const Vector3f& scale)
{
    float m = std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
    float r = std::fabs(radius * m);
    return r >= kMinRadius ? r : kMinRadius;
}

// ---- Collider -------------------------------------------------------------

Collider::Collider(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        m_ContactOffset = manager->GetDefaultContactOffset();
}

Collider::~Collider() = default;

void Collider::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateMessage, kMessageParamNone);
}

// The handle is an instance ID, not a pointer, so a handle that outlives its collider leads to a
// failed lookup instead of a stale address. Zero means no collider, and an object of another class
// gives null.
Collider* Collider::FromFilterHandle(physx::PxU32 handle)
{
    if (handle == 0)
        return nullptr;
    Object* object = FindLiveObject(int(handle));
    return object && object->IsDerivedFromClass(kClassIDCollider) ? static_cast<Collider*>(object) : nullptr;
}

// word1 is the handle that FinalizeCreate stores in the filter data. Asking one side is enough,
// because IgnoreCollision records the pair in both sets. If either collider is gone, the pair is
// not ignored.
bool IgnoreCollisionPairTest(const physx::PxFilterData& a, const physx::PxFilterData& b)
{
    Collider* first = Collider::FromFilterHandle(a.word1);
    Collider* second = Collider::FromFilterHandle(b.word1);
    return first && second && first->IsIgnoring(*second);
}

bool Collider::IsActiveAndEnabled() const
{
    return GetGameObjectPtr() && GetGameObject().IsActive() && m_Enabled;
}

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", 0x800);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", 0x800);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
ORVEX_IMPLEMENT_TRANSFER(Collider)

void Collider::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    if (IsActiveAndEnabled())
    {
        // Loading writes the fields directly, so a shape that already exists is brought up to date
        // through the setters. Without a shape, CreateIfNeeded builds one from the loaded fields.
        if (m_Shape)
        {
            SetMaterial(m_Material);
            SetIsTrigger(m_IsTrigger);
        }
        CreateIfNeeded();
        WakeUpAttachedBody();
    }
    else
        Cleanup();
}

// A collider destroyed on its own (not through its game object) leaves no
// shape behind whose user data would name it.
void Collider::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void Collider::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    Cleanup();
    std::vector<int> ignored;
    // The set is emptied before the loop because each IgnoreCollision call also edits this
    // collider's own set, which would invalidate the iteration. Ignored pairs therefore do not
    // survive a deactivation.
    ignored.swap(m_IgnoreSet);
    for (int id : ignored)
        if (Collider* other = FromFilterHandle(physx::PxU32(id)))
            other->IgnoreCollision(*this, false);
    m_IgnoreSet.clear();
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->RemoveQuietTriggerPairsOfCollider(this);
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // The field must change before the calls below: CreateIfNeeded reads it and builds a shape
    // only if the collider is now enabled and its object active.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    if (!m_Shape)
        return;
    m_Shape->setFlags(ApplyShapeFlagRule(m_Shape->getFlags(), trigger));
    // Only simulation shapes count towards a body's mass distribution, so switching the flag calls
    // for an update.
    WakeUpAttachedBody();
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (!m_Shape)
        return;
    // No physic material carries a kit material yet: every shape takes the kit's default.
    physx::PxMaterial* kitMaterial = nullptr;
    // getMaterials returns how many entries it wrote; with none, the shape keeps the material it
    // has.
    if (PhysicsManager::GetPhysics() && PhysicsManager::GetPhysics()->getMaterials(&kitMaterial, 1) == 1)
        m_Shape->setMaterials(&kitMaterial, 1);
}

void Collider::SetContactOffset(float value)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    // A refused value leaves the old offset in place.
    if (!(value > 0.0f) || !std::isfinite(value))
    {
        LogError("The default contact offset must be greater than zero", this);
        return;
    }
    m_ContactOffset = value;
    if (m_Shape)
        m_Shape->setContactOffset(value);
}

// Null has two meanings here: no shape, or a shape on the collider's own static actor. Callers
// that must tell them apart test m_Shape first.
Rigidbody* Collider::GetAttachedRigidbody() const
{
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->getActor()->userData) : nullptr;
}

ColliderBounds Collider::GetBounds() const
{
    // Without a shape the bounds are a point: zero extents at the transform's position, or at the
    // origin if there is no transform.
    ColliderBounds result{};
    if (m_Shape)
    {
        physx::PxTransform pose = m_Shape->getActor()->getGlobalPose() * m_Shape->getLocalPose();
        // The factor 1.0 asks for the exact bounds, without the slight enlargement the kit applies
        // by default.
        physx::PxBounds3 b = physx::PxGeometryQuery::getWorldBounds(m_Shape->getGeometry(), pose, 1.0f);
        result.center = Vector3f((b.minimum.x + b.maximum.x) * 0.5f, (b.minimum.y + b.maximum.y) * 0.5f,
                                 (b.minimum.z + b.maximum.z) * 0.5f);
        result.extents = Vector3f((b.maximum.x - b.minimum.x) * 0.5f, (b.maximum.y - b.minimum.y) * 0.5f,
                                  (b.maximum.z - b.minimum.z) * 0.5f);
    }
    else if (GetGameObjectPtr() && GetGameObject().GetTransform())
        result.center = GetGameObject().GetTransform()->GetPosition();
    return result;
}

void Collider::IgnoreCollision(Collider& other, bool ignore)
{
    // Keeps the vector sorted and free of duplicates, which the binary search in IsIgnoring needs.
    // Adding a present ID or removing an absent one changes nothing.
    auto insert = [](std::vector<int>& set, int id, bool on)
    {
        auto it = std::lower_bound(set.begin(), set.end(), id);
        bool present = it != set.end() && *it == id;
        if (on && !present)
            set.insert(it, id);
        else if (!on && present)
            set.erase(it);
    };
    insert(m_IgnoreSet, other.GetInstanceID(), ignore);
    insert(other.m_IgnoreSet, GetInstanceID(), ignore);
}

bool Collider::IsIgnoring(const Collider& other) const
{
    return std::binary_search(m_IgnoreSet.begin(), m_IgnoreSet.end(), other.GetInstanceID());
}

void Collider::CreateIfNeeded()
{
    if (!m_Shape && IsActiveAndEnabled())
        Create(nullptr);
}

// Replaces an existing shape only; a collider without one is left as it is. CreateIfNeeded covers
// the opposite case.
void Collider::ReCreate()
{
    if (!m_Shape)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (!m_Shape)
        return;
    physx::PxRigidActor* actor = m_Shape->getActor();
    // A body's actor is shared with other colliders, so only this shape is detached. A static
    // actor exists for this collider alone and is released together with its shape. In both cases
    // the old shape pointer must not be used again.
    if (actor->userData)
        actor->detachShape(*m_Shape);
    else
        actor->release();
    m_Shape = nullptr;
}

// Looks on the collider's own object first, then up through the parents, and takes the nearest
// body on an active object. ignoredBody is passed over even if it qualifies, so the collider moves
// on to a body higher up or ends up static.
Rigidbody* Collider::FindNewAttachedRigidbody(Rigidbody* ignoredBody) const
{
    auto usable = [&](Component* c) -> Rigidbody*
    {
        auto* body = static_cast<Rigidbody*>(c);
        if (body && body != ignoredBody && body->GetGameObjectPtr() && body->GetGameObject().IsActive())
            return body;
        return nullptr;
    };
    if (!GetGameObjectPtr())
        return nullptr;
    if (Rigidbody* own = usable(GetGameObject().FindComponentExact(kClassIDRigidbody)))
        return own;
    Transform* transform = GetGameObject().GetTransform();
    for (Transform* t = transform ? transform->GetParent() : nullptr; t; t = t->GetParent())
        if (t->GetGameObjectPtr())
            if (Rigidbody* body = usable(t->GetGameObject().FindComponentExact(kClassIDRigidbody)))
                return body;
    return nullptr;
}

// Unlike CreateIfNeeded this does not stop at an existing shape: Create cleans up the old one and
// builds anew, possibly on another body.
void Collider::CreateWithIgnoredBody(Rigidbody* ignoredBody)
{
    if (IsActiveAndEnabled())
        Create(ignoredBody);
}

// Works through the body's mass update; a static collider or one without a shape does nothing.
void Collider::WakeUpAttachedBody()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

void Collider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    Transform* transform = GetGameObject().GetTransform();
    position = transform->GetPosition();
    rotation = transform->GetRotation();
}

// Moves the whole actor, so it suits only a static actor, which carries this one shape. On a body,
// UpdateLocalPoseOnBody is used instead.
void Collider::FetchPoseFromTransform()
{
    if (!m_Shape || !GetGameObjectPtr() || !GetGameObject().GetTransform())
        return;
    Vector3f p;
    Quaternionf q;
    GetWorldPose(p, q);
    m_Shape->getActor()->setGlobalPose(ToKit(p, q), true);
}

// Expects m_Shape to be null already, since it is overwritten here; both Create methods call
// Cleanup first. Every failure leaves the collider without a shape, which the rest of the class
// accepts.
void Collider::FinalizeCreate(const physx::PxGeometry& geometry, Rigidbody* ignoredBody)
{
    physx::PxPhysics* physics = PhysicsManager::GetPhysics();
    physx::PxScene* scene = PhysicsManager::GetScene();
    if (!physics || !scene || !GetGameObjectPtr() || !GetGameObject().GetTransform())
        return;
    Rigidbody* body = FindNewAttachedRigidbody(ignoredBody);
    physx::PxRigidActor* actor = nullptr;
    if (body)
    {
        // The body may not have its actor yet, so it is asked to create it before the shape can be
        // attached.
        body->Create(true);
        actor = body->GetActor();
        if (!actor)
        {
            LogError(kActorCreationError, this);
            return;
        }
        const int mode = body->GetCollisionDetectionMode();
        body->GetActor()->setRigidBodyFlag(physx::PxRigidBodyFlag::eENABLE_CCD, mode == 1 || mode == 2);
    }
    else
    {
        actor = physics->createRigidStatic(physx::PxTransform());
        if (!actor)
        {
            LogError(kActorCreationError, this);
            return;
        }
        // The null set here is what Cleanup and GetAttachedRigidbody later use to recognise a
        // static actor.
        actor->userData = nullptr;
    }
    physx::PxMaterial* material = nullptr;
    physics->getMaterials(&material, 1);
    PhysicsManager::GetFoundation()->setErrorLevel(physx::PxErrorCode::eMASK_ALL);
    using physx::PxShapeFlag;
    m_Shape = material ? actor->createShape(geometry, *material,
                                            PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE |
                                                PxShapeFlag::eVISUALIZATION)
                       : nullptr;
    if (!m_Shape)
    {
        // A fresh static actor has no other owner and would leak; a body's actor stays with its
        // body.
        if (!body)
            actor->release();
        LogError(kActorCreationError, this);
        return;
    }
    m_Shape->userData = this;
    physx::PxShapeFlags flags = ApplyShapeFlagRule(m_Shape->getFlags(), m_IsTrigger);
    const uint32_t layer = GetGameObject().GetLayer() & 0xff;
    // Messages handled on the body's object count as well, so a script there gets contact reports
    // for colliders on child objects.
    uint32_t mask = GetGameObject().GetSupportedMessages();
    uint32_t word2 = 1;
    bool collisionsOff = false;
    if (body)
    {
        mask |= body->GetGameObject().GetSupportedMessages();
        const int mode = body->GetCollisionDetectionMode();
        // Bit 1 stands for a static collider and 2 for one on a body. Detection mode 1 adds 4 and
        // mode 2 adds 12, giving 6 and 14. With collisions switched off, 0x10 is added further
        // down, so 14 becomes 30.
        word2 = 2 | (mode == 1 ? 4u : mode == 2 ? 12u : 0u);
        collisionsOff = !body->GetDetectCollisions();
    }
    const uint32_t word0 = layer | ColliderReportBits(mask);
    // word0 holds the layer in its low byte with the report bits above it, and word1 the handle
    // that leads back to this collider. LayersChanged and SupportedMessagesDidChange rely on this
    // split.
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, GetFilterHandle(), word2, 0));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, GetFilterHandle(), 0, 0));
    m_Shape->setFlags(flags);
    m_Shape->setRestOffset(0.0f);
    if (m_ContactOffset > 0.0f)
        m_Shape->setContactOffset(m_ContactOffset);
    physx::PxFilterData sim = m_Shape->getSimulationFilterData();
    sim.word2 = collisionsOff ? (sim.word2 | 0x10u) : (sim.word2 & ~0x10u);
    m_Shape->setSimulationFilterData(sim);
    if (body)
    {
        // The new shape changes the body's inertia. The mass stays the same and inertia is worked
        // out again from the shapes, but not for triggers, kinematic bodies or bodies with a
        // manual distribution.
        UpdateLocalPoseOnBody(*body);
        if (body->HasAutomaticMassDistribution() && (m_Shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) &&
            !body->GetIsKinematic())
            physx::PxRigidBodyExt::setMassAndUpdateInertia(*body->GetActor(), body->GetActor()->getMass());
        return;
    }
    // The static actor was created at the identity pose, so it is placed before it enters the
    // scene; otherwise it would first appear at the origin.
    FetchPoseFromTransform();
    PhysicsManager::GetScene()->addActor(*actor);
    SupportedMessagesDidChange(GetGameObject().GetSupportedMessages());
}

// Expresses the collider's world pose relative to the body. With an unrotated body at x = 10 and a
// collider at x = 12, the local position is x = 2. Returns false and keeps the old local pose if a
// transform is missing or the result is not finite. Needs a shape that sits on a body's actor.
bool Collider::UpdateLocalPoseOnBody(Rigidbody& body)
{
    if (!GetGameObjectPtr() || !GetGameObject().GetTransform() || !body.GetGameObjectPtr() ||
        !body.GetGameObject().GetTransform())
        return false;
    Vector3f p;
    Quaternionf q;
    GetWorldPose(p, q);
    Transform* bt = body.GetGameObject().GetTransform();
    physx::PxTransform bodyPose = ToKit(bt->GetPosition(), bt->GetRotation());
    physx::PxTransform local = bodyPose.getInverse() * ToKit(p, q);
    if (!local.p.isFinite() || !local.q.isFinite())
    {
        LogError("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ",
                 this);
        return false;
    }
    // The product of two rotations can drift from unit length, and the kit expects a unit
    // quaternion.
    m_Shape->setLocalPose(physx::PxTransform(local.p, local.q.getNormalized()));
    auto* dyn = static_cast<physx::PxRigidDynamic*>(m_Shape->getActor());
    // The kit allows wakeUp only for a non-kinematic actor that is already in a scene.
    if (dyn->getScene() && !dyn->isKinematic())
        dyn->wakeUp();
    return true;
}

void Collider::SupportedMessagesDidChange(uint32_t mask)
{
    // Shapes on a body are skipped: their report bits combine the masks of two objects, and this
    // single mask would overwrite that union.
    if (!m_Shape || GetAttachedRigidbody())
        return;
    physx::PxFilterData sim = m_Shape->getSimulationFilterData();
    sim.word0 = (sim.word0 & 0xff) | ColliderReportBits(mask);
    m_Shape->setSimulationFilterData(sim);
}

void Collider::LayersChanged()
{
    if (!m_Shape)
        return;
    physx::PxFilterData sim = m_Shape->getSimulationFilterData();
    physx::PxFilterData query = m_Shape->getQueryFilterData();
    // Only the low byte changes: 0x21c05 moved to layer 8 becomes 0x21c08. The report bits, and
    // word2 with its mode and collision switch, are carried over.
    const uint32_t word0 = (sim.word0 & ~0xffu) | (GetGameObject().GetLayer() & 0xff);
    m_Shape->setSimulationFilterData(physx::PxFilterData(word0, GetFilterHandle(), sim.word2, 0));
    m_Shape->setQueryFilterData(physx::PxFilterData(word0, GetFilterHandle(), query.word2, 0));
}

void Collider::TransformChanged(int mask)
{
    // The search through the parents runs only when bit 0x20 is set. A different result means the
    // shape hangs on the wrong actor, and since it can't be moved across, it is rebuilt.
    if ((mask & 0x20) && m_Shape && GetAttachedRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::SizedShapeTransformChanged(int mask)
{
    // The qualified call is needed: the box and sphere versions of TransformChanged lead here, so
    // an ordinary virtual call would recurse without end.
    Collider::TransformChanged(mask);
    // The rebuild above can fail and leave no shape.
    if (!m_Shape)
        return;
    if (mask & 8)
        ScaleChanged();
    BodyTransformChanged(mask);
}

// The centre is in local space, so it passes through the whole transform, while the rotation is
// the object's own.
void Collider::GetCenteredWorldPose(const Vector3f& center, Vector3f& position, Quaternionf& rotation) const
{
    Transform* transform = GetGameObject().GetTransform();
    position = transform->TransformPoint(center);
    rotation = transform->GetRotation();
}

void Collider::BodyTransformChanged(int mask)
{
    Rigidbody* body = GetAttachedRigidbody();
    if (!body)
    {
        FetchPoseFromTransform();
        return;
    }
    UpdateLocalPoseOnBody(*body);
    const bool onBodyObject = body->GetGameObjectPtr() == GetGameObjectPtr();
    // A collider on the body's own object keeps its place relative to the body when the object
    // moves, so mass is updated only for bit 8 or the top bit. On a child object a move can shift
    // the mass, so it is updated each time. The cast lets the sign bit be tested as an ordinary
    // bit.
    if ((mask & 8) || (uint32_t(mask) & 0x80000000u) || !onBodyObject)
        WakeUpAttachedBody();
}

// ---- BoxCollider ----------------------------------------------------------

BoxCollider::BoxCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Size(1, 1, 1), m_Center(0, 0, 0)
{
}

// Sets the fields only; a shape that exists is not touched, unlike in SmartReset, which uses the
// setters.
void BoxCollider::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1, 1, 1);
    m_Center = Vector3f(0, 0, 0);
}

void BoxCollider::EditorReset()
{
    Super::EditorReset();
    SmartReset();
}

void BoxCollider::SmartReset()
{
    AABB bounds;
    if (GetGameObjectPtr() && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        // Bounds store half sizes: an extent of 0.5 becomes a size of 1.
        SetSize(bounds.m_Extent * 2.0f);
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetSize(Vector3f(1, 1, 1));
        SetCenter(Vector3f(0, 0, 0));
    }
}

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    Vector3f size = m_Size, center = m_Center;
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        // Version 1 data holds half extents, so a stored 0.5 is read back as size 1. Work is done
        // on local copies so that the fields receive checked values only.
        Vector3f extents(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
        transfer.Transfer(extents, "m_Extents");
        size = Vector3f(extents.x * 2.0f, extents.y * 2.0f, extents.z * 2.0f);
    }
    else
        transfer.Transfer(size, "m_Size", 0x800);
    transfer.Transfer(center, "m_Center");
    if (transfer.IsReading())
    {
        // Non-finite stored values take the defaults.
        m_Size = Finite(size) ? size : Vector3f(1, 1, 1);
        m_Center = Finite(center) ? center : Vector3f(0, 0, 0);
    }
}
ORVEX_IMPLEMENT_TRANSFER(BoxCollider)

Vector3f Collider::GetTransformScale() const
{
    // Without a transform the scale counts as 1, so sizes pass through unchanged.
    Transform* transform = GetGameObjectPtr() ? GetGameObject().GetTransform() : nullptr;
    return transform ? transform->GetLossyScale() : Vector3f(1, 1, 1);
}

Vector3f BoxCollider::GetScaledHalfExtents() const
{
    return ScaledBoxHalfExtents(m_Size, GetTransformScale());
}

void BoxCollider::WakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // Comes before the base call, so an existing shape already has the loaded size and centre
        // when material and trigger state are applied.
        SetSize(m_Size);
        SetCenter(m_Center);
    }
    Super::WakeAfterLoad(mode);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    // The raw size is kept, even if negative or zero; floor and scale apply only to the copy given
    // to the shape.
    m_Size = size;
    if (!m_Shape)
        return;
    physx::PxBoxGeometry box;
    if (m_Shape->getBoxGeometry(box))
    {
        Vector3f h = GetScaledHalfExtents();
        box.halfExtents = physx::PxVec3(h.x, h.y, h.z);
        m_Shape->setGeometry(box);
    }
    WakeUpAttachedBody();
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Shape)
        TransformChanged(int(0x80000003u));
}

void BoxCollider::Create(Rigidbody* ignoredBody)
{
    // Must come first, because FinalizeCreate overwrites m_Shape and the old shape would otherwise
    // stay on its actor.
    Cleanup();
    Vector3f h = GetScaledHalfExtents();
    FinalizeCreate(physx::PxBoxGeometry(h.x, h.y, h.z), ignoredBody);
}

// Changes the geometry only. The mass update follows in BodyTransformChanged, which
// SizedShapeTransformChanged calls with the same mask.
void BoxCollider::ScaleChanged()
{
    physx::PxBoxGeometry box;
    if (m_Shape && m_Shape->getBoxGeometry(box))
    {
        Vector3f h = GetScaledHalfExtents();
        box.halfExtents = physx::PxVec3(h.x, h.y, h.z);
        m_Shape->setGeometry(box);
    }
}

void BoxCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    GetCenteredWorldPose(m_Center, position, rotation);
}

void BoxCollider::TransformChanged(int mask)
{
    SizedShapeTransformChanged(mask);
}

// ---- SphereCollider -------------------------------------------------------

SphereCollider::SphereCollider(MemoryLabel label, ObjectCreationMode mode)
    : Collider(label, mode), m_Radius(0.5f), m_Center(0, 0, 0)
{
}

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::EditorReset()
{
    Super::EditorReset();
    SmartReset();
}

void SphereCollider::SmartReset()
{
    AABB bounds;
    if (GetGameObjectPtr() && GetRendererLocalBounds(GetGameObject(), bounds))
    {
        // The longest half size becomes the radius: extents (1, 2, 0.5) give 2.
        SetRadius(std::max(bounds.m_Extent.x, std::max(bounds.m_Extent.y, bounds.m_Extent.z)));
        SetCenter(bounds.m_Center);
    }
    else
    {
        SetRadius(0.5f);
        SetCenter(Vector3f(0, 0, 0));
    }
}

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    float radius = m_Radius;
    Vector3f center = m_Center;
    transfer.Transfer(radius, "m_Radius", 0x800);
    transfer.Transfer(center, "m_Center");
    // Non-finite stored values fall back to the constructor's defaults and do not reach the
    // fields.
    if (transfer.IsReading())
    {
        m_Radius = std::isfinite(radius) ? radius : 0.5f;
        m_Center = Finite(center) ? center : Vector3f(0, 0, 0);
    }
}
ORVEX_IMPLEMENT_TRANSFER(SphereCollider)

float SphereCollider::GetScaledRadius() const
{
    return ScaledSphereRadius(m_Radius, GetTransformScale());
}

void SphereCollider::WakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        SetRadius(m_Radius);
        SetCenter(m_Center);
    }
    Super::WakeAfterLoad(mode);
}

void SphereCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    physx::PxSphereGeometry sphere;
    // False if the shape holds another kind of geometry, which is then left unchanged.
    if (m_Shape->getSphereGeometry(sphere))
    {
        sphere.radius = GetScaledRadius();
        m_Shape->setGeometry(sphere);
    }
    WakeUpAttachedBody();
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    // Same mask as in BoxCollider::SetCenter: new pose and mass, no resize and no search for a
    // body.
    if (m_Shape)
        TransformChanged(int(0x80000003u));
}

void SphereCollider::Create(Rigidbody* ignoredBody)
{
    Cleanup();
    FinalizeCreate(physx::PxSphereGeometry(GetScaledRadius()), ignoredBody);
}

void SphereCollider::ScaleChanged()
{
    physx::PxSphereGeometry sphere;
    if (m_Shape && m_Shape->getSphereGeometry(sphere))
    {
        sphere.radius = GetScaledRadius();
        m_Shape->setGeometry(sphere);
    }
}

void SphereCollider::GetWorldPose(Vector3f& position, Quaternionf& rotation) const
{
    GetCenteredWorldPose(m_Center, position, rotation);
}

void SphereCollider::TransformChanged(int mask)
{
    SizedShapeTransformChanged(mask);
}

// Calculated from the transform and radius, not from the actor's pose. Rotation does not change a
// sphere's extents, so all three equal the scaled radius; without a shape the base version
// supplies its point.
ColliderBounds SphereCollider::GetBounds() const
{
    if (!m_Shape)
        return Collider::GetBounds();
    float r = GetScaledRadius();
    return {GetGameObject().GetTransform()->TransformPoint(m_Center), Vector3f(r, r, r)};
}
