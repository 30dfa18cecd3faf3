// Foundation, physics object, materials, actors and shapes of the kit.
#include "Platform/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <atomic>

namespace physx
{
namespace
{
// Builds the object layer of a rigid-body physics API: a foundation that carries error reporting,
// a physics object made on top of it, and the materials, actors and shapes made from that.
// Ownership runs downward: the physics object deletes its materials, an actor deletes its shapes,
// and a shape holds a reference on its mesh. Setters that refuse a value keep the old state, and
// changes to poses, geometry or shape flags mark the owning scene's query data dirty. Bodies
// gather forces and velocity changes in accumulators, and mass can be derived from their
// simulation shapes. Reference-counted tasks run when their count reaches zero.
std::atomic<bool> g_FailFoundation{false};
std::atomic<bool> g_FailPhysics{false};
} // namespace

void PxKitControl::failFoundationCreation(bool fail)
{
    g_FailFoundation.store(fail);
}
void PxKitControl::failPhysicsCreation(bool fail)
{
    g_FailPhysics.store(fail);
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errors)
{
    // The failure switch stays in force until it is cleared, so each creation call made while it
    // is set returns null, just as a version mismatch does. Callers must handle null.
    if (version != PX_PHYSICS_VERSION || g_FailFoundation.load())
        return nullptr;
    auto* f = new PxFoundation();
    // Only the addresses are kept, so both callback objects must outlive the foundation.
    f->m_Allocator = &allocator;
    f->m_Errors = &errors;
    return f;
}

void PxFoundation::release()
{
    delete this;
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* message)
{
    // Codes are bit flags: a report passes only if it shares a bit with the level mask. A level of
    // zero therefore silences everything.
    if ((int(code) & int(m_ErrorLevel)) != 0 && m_Errors)
        m_Errors->reportError(code, message, file, line);
}

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale)
{
    if (version != PX_PHYSICS_VERSION || g_FailPhysics.load())
        return nullptr;
    return new PxPhysics(foundation, scale);
}

bool PxInitExtensions(PxPhysics&)
{
    return true;
}

PxPhysics::~PxPhysics()
{
    // Deletes directly instead of calling PxMaterial::release(), which would erase entries from
    // the very list this loop is walking.
    for (PxMaterial* m : m_Materials)
        delete m;
}

void PxPhysics::release()
{
    delete this;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    return new PxScene(*this, desc);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    // A bad pose is reported through the foundation and yields null, so no actor ever starts with
    // an invalid transform. createRigidDynamic follows the same rule.
    if (!pose.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "createRigidStatic: invalid pose");
        return nullptr;
    }
    return new PxRigidStatic(*this, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        m_Foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__, "createRigidDynamic: invalid pose");
        return nullptr;
    }
    return new PxRigidDynamic(*this, pose);
}

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    auto* m = new PxMaterial();
    m->staticFriction = staticFriction;
    m->dynamicFriction = dynamicFriction;
    m->restitution = restitution;
    m->m_Physics = this;
    // The list makes the physics object the fallback owner: materials not released earlier are
    // deleted in its destructor.
    m_Materials.push_back(m);
    return m;
}

// Copies one page of the list and returns how many pointers were written. With 5 materials, size 2
// and start 4, it writes one and returns 1; a start past the end returns 0.
PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start) const
{
    PxU32 n = 0;
    for (PxU32 i = start; i < m_Materials.size() && n < size; ++i)
        buffer[n++] = m_Materials[i];
    return n;
}

void PxMaterial::release()
{
    if (m_Physics)
    {
        auto& list = m_Physics->m_Materials;
        // The entry must leave the list before the delete, or ~PxPhysics would delete the same
        // material a second time.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    delete this;
}

// ---- Geometry holder ------------------------------------------------------

void PxGeometryHolder::store(const PxGeometry& g)
{
    // The type tag decides which member is current. Members of other types keep their old
    // contents, so read one only after checking the tag.
    m_Type = g.getType();
    switch (m_Type)
    {
    case PxGeometryType::eSPHERE:
        m_Sphere = static_cast<const PxSphereGeometry&>(g);
        break;
    case PxGeometryType::eBOX:
        m_Box = static_cast<const PxBoxGeometry&>(g);
        break;
    case PxGeometryType::eCAPSULE:
        m_Capsule = static_cast<const PxCapsuleGeometry&>(g);
        break;
    case PxGeometryType::eCONVEXMESH:
        m_Convex = static_cast<const PxConvexMeshGeometry&>(g);
        break;
    case PxGeometryType::eTRIANGLEMESH:
        m_TriangleMesh = static_cast<const PxTriangleMeshGeometry&>(g);
        break;
    default:
        // A type without a member here is recorded as invalid rather than left with a tag that has
        // no matching data.
        m_Type = PxGeometryType::eINVALID;
        break;
    }
}

const PxGeometry& PxGeometryHolder::any() const
{
    switch (m_Type)
    {
    case PxGeometryType::eBOX:
        return m_Box;
    case PxGeometryType::eCAPSULE:
        return m_Capsule;
    case PxGeometryType::eCONVEXMESH:
        return m_Convex;
    case PxGeometryType::eTRIANGLEMESH:
        return m_TriangleMesh;
    // Serves spheres and also the invalid type, since a reference must always be returned. Check
    // getType() first if the holder may be unset.
    default:
        return m_Sphere;
    }
}

// Picks the isValid() of the concrete type from the type tag. Types not listed count as invalid,
// which keeps createShape and setGeometry from storing them.
bool GeometryIsValid(const PxGeometry& g)
{
    switch (g.getType())
    {
    case PxGeometryType::eSPHERE:
        return static_cast<const PxSphereGeometry&>(g).isValid();
    case PxGeometryType::eBOX:
        return static_cast<const PxBoxGeometry&>(g).isValid();
    case PxGeometryType::eCAPSULE:
        return static_cast<const PxCapsuleGeometry&>(g).isValid();
    case PxGeometryType::eCONVEXMESH:
        return static_cast<const PxConvexMeshGeometry&>(g).isValid();
    case PxGeometryType::eTRIANGLEMESH:
        return static_cast<const PxTriangleMeshGeometry&>(g).isValid();
    default:
        return false;
    }
}

// ---- Shapes ---------------------------------------------------------------

bool PxShape::getBoxGeometry(PxBoxGeometry& out) const
{
    // The type test guards the read of the matching member. On a mismatch the output is left
    // untouched, so callers must test the result; the four getters below work the same way.
    if (m_Geometry.getType() != PxGeometryType::eBOX)
        return false;
    out = m_Geometry.box();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eSPHERE)
        return false;
    out = m_Geometry.sphere();
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCAPSULE)
        return false;
    out = m_Geometry.capsule();
    return true;
}

bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eCONVEXMESH)
        return false;
    // No reference is taken for the caller here; the shape's own reference is what this class
    // holds on the mesh.
    out = m_Geometry.convexMesh();
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const
{
    if (m_Geometry.getType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    out = m_Geometry.triangleMesh();
    return true;
}

namespace
{
// Gives both mesh kinds a common base pointer so that reference counting needs one code path. Null
// means the geometry uses no mesh.
PxBase* MeshOf(const PxGeometryHolder& g)
{
    if (g.getType() == PxGeometryType::eCONVEXMESH)
        return g.convexMesh().convexMesh;
    if (g.getType() == PxGeometryType::eTRIANGLEMESH)
        return g.triangleMesh().triangleMesh;
    return nullptr;
}
} // namespace

// A shape holds a reference on the mesh its geometry uses.
void StoreShapeGeometry(PxGeometryHolder& holder, const PxGeometry& g)
{
    // The old mesh is remembered before the holder is overwritten, and released only after the new
    // one is acquired. If both are the same mesh with a count of 1, it goes 1, 2, 1; the reverse
    // order would pass through 0 while still in use.
    PxBase* before = MeshOf(holder);
    holder.store(g);
    if (PxBase* after = MeshOf(holder))
        after->acquireReference();
    if (before)
        before->release();
}

PxShape::~PxShape()
{
    // Balances the reference taken by StoreShapeGeometry.
    if (PxBase* mesh = MeshOf(m_Geometry))
        mesh->release();
}

void PxShape::setGeometry(const PxGeometry& g)
{
    // A shape keeps its geometry type for life: a box can be resized but not turned into a sphere.
    // To change type, detach the shape and create another.
    if (g.getType() != m_Geometry.getType() || !GeometryIsValid(g))
    {
        // Errors are reached through the actor's physics object, so a shape without an actor
        // refuses bad input silently. The other shape setters do likewise.
        if (m_Actor)
            KitError(*m_Actor->m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: invalid geometry");
        return;
    }
    StoreShapeGeometry(m_Geometry, g);
    // The scene's query data depends on this shape, so it must be told of the change. Without a
    // scene there is nothing to mark.
    if (m_Actor && m_Actor->m_Scene)
        MarkQueriesDirty(*m_Actor->m_Scene);
}

void PxShape::setLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        if (m_Actor)
            KitError(*m_Actor->m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxShape::setLocalPose: invalid pose");
        return;
    }
    m_LocalPose = pose;
    if (m_Actor && m_Actor->m_Scene)
        MarkQueriesDirty(*m_Actor->m_Scene);
}

void PxShape::setFlags(PxShapeFlags flags)
{
    // A trigger never simulates: the two flags exclude each other.
    if ((flags & PxShapeFlag::eTRIGGER_SHAPE) && (flags & PxShapeFlag::eSIMULATION_SHAPE))
    {
        if (m_Actor)
            KitError(*m_Actor->m_Physics, PxErrorCode::eINVALID_PARAMETER,
                     "PxShape::setFlags: a trigger shape cannot be a simulation shape");
        // The whole new set is dropped and the old flags stay. To turn a simulation shape into a
        // trigger, clear one flag and set the other in the same call.
        return;
    }
    m_Flags = flags;
    if (m_Actor && m_Actor->m_Scene)
        MarkQueriesDirty(*m_Actor->m_Scene);
}

void PxShape::setContactOffset(float v)
{
    // Keeps the contact offset non-negative and strictly above the rest offset. When raising both,
    // set this one first: from contact 0.02 and rest 0, asking for rest 0.05 is refused until
    // contact has been raised, say to 0.1. When lowering both, set the rest offset first.
    if (!std::isfinite(v) || v < 0 || v <= m_RestOffset)
    {
        if (m_Actor)
            KitError(*m_Actor->m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxShape::setContactOffset: invalid value");
        return;
    }
    m_ContactOffset = v;
}

void PxShape::setRestOffset(float v)
{
    // The other half of the rule that rest stays below contact. Negative rest offsets are
    // accepted.
    if (!std::isfinite(v) || v >= m_ContactOffset)
    {
        if (m_Actor)
            KitError(*m_Actor->m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxShape::setRestOffset: invalid value");
        return;
    }
    m_RestOffset = v;
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    // A shape stores one material, so only the first entry is used. An empty list or a null first
    // entry keeps the current material.
    if (count > 0 && materials && materials[0])
        m_Material = materials[0];
}

PxTransform PxShape::globalPose() const
{
    // Composes local to actor, then actor to world. A shape without an actor reports its local
    // pose as if the actor sat at the origin.
    return m_Actor ? m_Actor->m_Pose * m_LocalPose : m_LocalPose;
}

PxBounds3 PxShape::worldBounds(float inflation) const
{
    PxBounds3 b = PxGeometryQuery::getWorldBounds(m_Geometry, globalPose(), 1.0f);
    // The inflation is added on both sides of each axis, so 0.1 makes the box 0.2 larger along
    // each one.
    PxVec3 e(inflation, inflation, inflation);
    return {b.minimum - e, b.maximum + e};
}

PxU32 PxContactPair::extractContacts(PxContactPairPoint* out, PxU32 capacity) const
{
    // Contacts beyond the buffer's capacity are left out, so the result is the number written, not
    // the number that exist.
    PxU32 n = std::min<PxU32>(capacity, PxU32(points.size()));
    for (PxU32 i = 0; i < n; ++i)
        out[i] = points[i];
    return n;
}

// ---- Actors ---------------------------------------------------------------

PxRigidActor::PxRigidActor(PxPhysics& physics, PxActorType::Enum type, const PxTransform& pose)
    : m_Physics(&physics), m_Type(type), m_Pose(pose)
{
}

PxRigidActor::~PxRigidActor()
{
    // The actor owns its shapes; pointers to them become dangling once it is destroyed.
    for (PxShape* s : m_Shapes)
        delete s;
}

void PxRigidActor::release()
{
    // The scene must let go of the actor while it is still whole; deleting first would leave the
    // scene with a dangling pointer.
    if (m_Scene)
        m_Scene->removeActor(*this, true);
    delete this;
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    if (!pose.isValid())
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::setGlobalPose: pose is not valid");
        return;
    }
    m_Pose = pose;
    if (m_Scene)
        MarkQueriesDirty(*m_Scene);
    // Hook for the concrete actor type, called after the pose is stored. PxRigidDynamic uses it to
    // wake the body when autowake is set.
    onPoseSet(autowake);
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial& material, PxShapeFlags flags)
{
    if (!GeometryIsValid(geometry))
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: invalid geometry");
        return nullptr;
    }
    // Here the trigger flag wins and simulation is quietly dropped, whereas PxShape::setFlags
    // refuses the same combination.
    if ((flags & PxShapeFlag::eTRIGGER_SHAPE) && (flags & PxShapeFlag::eSIMULATION_SHAPE))
        flags &= PxShapeFlags(~PxShapeFlag::eSIMULATION_SHAPE);
    auto* s = new PxShape();
    // Goes through the helper rather than store() so that a mesh gains the reference that ~PxShape
    // later gives back.
    StoreShapeGeometry(s->m_Geometry, geometry);
    s->m_Material = &material;
    s->m_Flags = flags;
    s->m_Actor = this;
    // The counter belongs to the physics object, so ids are shared out across all its actors
    // rather than restarting for each one.
    s->m_Id = m_Physics->m_NextShapeId++;
    m_Shapes.push_back(s);
    if (m_Scene)
        MarkQueriesDirty(*m_Scene);
    return s;
}

void PxRigidActor::detachShape(PxShape& shape)
{
    auto it = std::find(m_Shapes.begin(), m_Shapes.end(), &shape);
    // A shape belonging to another actor is ignored rather than deleted.
    if (it == m_Shapes.end())
        return;
    // The scene is told while the shape is still alive and listed, so it can drop what it holds on
    // it. After this method the caller's reference is dangling, because detaching also deletes.
    if (m_Scene)
        m_Scene->shapeRemoved(shape);
    m_Shapes.erase(it);
    delete &shape;
}

PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 size, PxU32 start) const
{
    PxU32 n = 0;
    for (PxU32 i = start; i < m_Shapes.size() && n < size; ++i)
        buffer[n++] = m_Shapes[i];
    return n;
}

// Shared guard for vector inputs: reports the given text and returns false, on which callers leave
// the body unchanged. One NaN let through would spread into later velocities and poses.
bool PxRigidDynamic::checkFinite(const PxVec3& v, const char* what)
{
    if (v.isFinite())
        return true;
    KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, what);
    return false;
}

void PxRigidDynamic::onPoseSet(bool autowake)
{
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::setMass(float mass)
{
    // Zero is allowed; addForce handles it separately when it needs the inverse mass.
    if (!std::isfinite(mass) || mass < 0)
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMass: invalid mass");
        return;
    }
    m_Mass = mass;
}

void PxRigidDynamic::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    if (!inertia.isFinite() || inertia.x < 0 || inertia.y < 0 || inertia.z < 0)
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER,
                 "PxRigidDynamic::setMassSpaceInertiaTensor: invalid inertia");
        return;
    }
    m_Inertia = inertia;
}

void PxRigidDynamic::setCMassLocalPose(const PxTransform& pose)
{
    if (!pose.isValid())
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setCMassLocalPose: invalid pose");
        return;
    }
    m_CMass = pose;
}

void PxRigidDynamic::setLinearVelocity(const PxVec3& v, bool autowake)
{
    if (!checkFinite(v, "PxRigidDynamic::setLinearVelocity: velocity is not finite"))
        return;
    m_LinVel = v;
    // A zero velocity is stored but does not wake the body, so stopping a sleeping body leaves it
    // asleep.
    if (autowake && v.magnitudeSquared() > 0)
        wakeUp();
}

void PxRigidDynamic::setAngularVelocity(const PxVec3& v, bool autowake)
{
    if (!checkFinite(v, "PxRigidDynamic::setAngularVelocity: velocity is not finite"))
        return;
    m_AngVel = v;
    if (autowake && v.magnitudeSquared() > 0)
        wakeUp();
}

void PxRigidDynamic::setLinearDamping(float d)
{
    if (std::isfinite(d) && d >= 0)
        m_LinDamping = d;
    else
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setLinearDamping: invalid value");
}

void PxRigidDynamic::setAngularDamping(float d)
{
    if (std::isfinite(d) && d >= 0)
        m_AngDamping = d;
    else
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setAngularDamping: invalid value");
}

void PxRigidDynamic::setMaxAngularVelocity(float v)
{
    if (std::isfinite(v) && v >= 0)
        m_MaxAngVel = v;
    else
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setMaxAngularVelocity: invalid value");
}

void PxRigidDynamic::setRigidBodyFlag(PxRigidBodyFlag::Enum flag, bool on)
{
    m_Flags = on ? uint8_t(m_Flags | flag) : uint8_t(m_Flags & ~flag);
    if (flag == PxRigidBodyFlag::eKINEMATIC)
    {
        // Touching the kinematic flag in either direction discards a pending target, even when the
        // flag already had that value. Set the flag first, then the target.
        m_HasTarget = false;
        if (on)
        {
            // A body that becomes kinematic is moved by targets, so velocity from its dynamic
            // phase must not linger.
            m_LinVel = PxVec3();
            m_AngVel = PxVec3();
        }
    }
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 position, PxU32)
{
    // Only the position count is used, held within 1 to 255: 0 becomes 1 and 1000 becomes 255. The
    // second argument is ignored.
    m_Iterations = std::clamp<PxU32>(position, 1, 255);
}

void PxRigidDynamic::setSleepThreshold(float t)
{
    // Unlike the damping setters, a bad value is ignored without an error report.
    if (std::isfinite(t) && t >= 0)
        m_SleepThreshold = t;
}

void PxRigidDynamic::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    // The finite check comes first, so bad input is reported even for a kinematic body. A valid
    // force on a kinematic body is dropped silently.
    if (!checkFinite(force, "PxRigidDynamic::addForce: force is not finite") || isKinematic())
        return;
    switch (mode)
    {
    case PxForceMode::eFORCE:
        m_Force += force;
        break;
    case PxForceMode::eACCELERATION:
        // Converted to a force with the mass held at this moment; a later setMass does not rescale
        // what has been added.
        m_Force += force * m_Mass;
        break;
    case PxForceMode::eIMPULSE:
        // Impulses become a velocity change at once: 10 on a mass of 2 adds 5. A mass of zero adds
        // nothing instead of dividing by zero.
        m_DeltaV += force * (m_Mass > 0 ? 1.0f / m_Mass : 0.0f);
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        m_DeltaV += force;
        break;
    }
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    if (!checkFinite(torque, "PxRigidDynamic::addTorque: torque is not finite") || isKinematic())
        return;
    // Torques are held in world space and turned into angular velocity at the step.
    switch (mode)
    {
    case PxForceMode::eFORCE:
        m_Torque += torque;
        break;
    case PxForceMode::eACCELERATION:
        // Kept apart from the torques, as no inertia is applied to it here.
        m_AngAccel += torque;
        break;
    case PxForceMode::eIMPULSE:
        m_DeltaW += torque;
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        m_DeltaW += torque;
        break;
    }
    if (autowake)
        wakeUp();
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    // One report covers both causes: the body is not kinematic, or the target pose is invalid.
    if (!isKinematic() || !target.isValid())
    {
        KitError(*m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxRigidDynamic::setKinematicTarget: not allowed");
        return;
    }
    m_Target = target;
    m_HasTarget = true;
    wakeUp();
}

void PxRigidDynamic::wakeUp()
{
    m_Sleeping = false;
    // Outside a scene there is no configured reset value, so 0.4 stands in.
    float reset = m_Scene ? SceneWakeCounterReset(*m_Scene) : 0.4f;
    // The counter is only ever raised, so a longer time already granted is not cut short.
    if (m_WakeCounter < reset)
        m_WakeCounter = reset;
}

void PxRigidDynamic::putToSleep()
{
    m_Sleeping = true;
    m_WakeCounter = 0;
    // Pending forces and velocity changes are cleared along with the velocities; otherwise they
    // would act on the body once it woke. A kinematic target is left in place.
    m_LinVel = m_AngVel = m_Force = m_Torque = m_AngAccel = m_DeltaV = m_DeltaW = PxVec3();
}

// ---- Tasks ----------------------------------------------------------------

void PxTaskManager::addReference(PxLightCpuTask& task)
{
    ++task.mRefCount;
}

void PxTaskManager::decrReference(PxLightCpuTask& task)
{
    // The last reference runs the task right here, on the caller's stack. The order matters:
    // release() lets the continuation proceed, so run() must have finished.
    if (--task.mRefCount == 0)
    {
        task.run();
        task.release();
    }
}

void PxLightCpuTask::addReference()
{
    if (mTm)
        mTm->addReference(*this);
    else
        ++mRefCount;
}

void PxLightCpuTask::removeReference()
{
    // With or without a manager the same counter is used and the same steps follow at zero: run,
    // then release.
    if (mTm)
        mTm->decrReference(*this);
    else if (--mRefCount == 0)
    {
        run();
        release();
    }
}

void PxLightCpuTask::release()
{
    // Finishing a task drops one reference on its continuation. If that was the last, the
    // continuation runs inside this call, so a chain of tasks nests on the stack. The cast yields
    // null when there is no continuation.
    if (auto* cont = dynamic_cast<PxLightCpuTask*>(mCont))
        cont->removeReference();
}

// ---- Mass helpers ---------------------------------------------------------

namespace
{
// One shape's share in the mass calculation. Inertia is stored per unit mass because the mass is
// known only after all volumes are summed.
struct MassPart
{
    float volume;
    PxVec3 centre;
    PxVec3 inertiaPerMass; // diagonal, about the part's own centre in its own frame
    PxQuat rot;
};

MassPart PartOf(const PxShape& s)
{
    const PxGeometryHolder& g = s.getGeometry();
    PxTransform lp = s.getLocalPose();
    // Starts with zero volume, centred on the shape's local position; this is what a triangle mesh
    // keeps.
    MassPart p{0, lp.p, {}, lp.q};
    if (g.getType() == PxGeometryType::eSPHERE)
    {
        float r = g.sphere().radius;
        p.volume = 4.0f / 3.0f * 3.14159265f * r * r * r;
        // Solid sphere, 2/5 of r squared: a radius of 0.5 gives 0.1 per unit mass.
        float i = 0.4f * r * r;
        p.inertiaPerMass = {i, i, i};
    }
    else if (g.getType() == PxGeometryType::eBOX)
    {
        PxVec3 h = g.box().halfExtents;
        // Half extents 1, 2, 3 give a volume of 48 and, per unit mass, 13/3, 10/3 and 5/3.
        p.volume = 8.0f * h.x * h.y * h.z;
        p.inertiaPerMass = {(h.y * h.y + h.z * h.z) / 3.0f, (h.x * h.x + h.z * h.z) / 3.0f,
                            (h.x * h.x + h.y * h.y) / 3.0f};
    }
    else if (g.getType() == PxGeometryType::eCAPSULE)
    {
        float r = g.capsule().radius, hh = g.capsule().halfHeight;
        float cyl = 3.14159265f * r * r * 2.0f * hh, sph = 4.0f / 3.0f * 3.14159265f * r * r * r;
        p.volume = cyl + sph;
        // Treated as a cylinder plus a sphere about the centre: close enough for mass distribution.
        float axial = 0.5f * r * r;
        // The capsule's long axis is x. With radius 1 and half height 1, side is 0.583; the sphere
        // holds 0.4 of the volume, so y and z come to 0.983 while x is 0.5.
        float side = (r * r / 4.0f + hh * hh / 3.0f);
        p.inertiaPerMass = {axial, side + hh * hh * sph / p.volume, side + hh * hh * sph / p.volume};
    }
    else if (g.getType() == PxGeometryType::eCONVEXMESH)
    {
        PxVec3 centre;
        ConvexMassProperties(*g.convexMesh().convexMesh, g.convexMesh().scale.scale, p.volume, centre,
                             p.inertiaPerMass);
        // The mesh's centre of mass need not be at its origin, so it is carried from the shape's
        // frame into the body's.
        p.centre = lp.transform(centre);
    }
    // Triangle meshes have no volume and add no mass.
    return p;
}

// Sums the simulation shapes into one mass, centre and diagonal inertia and writes them to the
// body. The value is a density or a total mass depending on the flag. At most 64 shapes are read.
bool Distribute(PxRigidDynamic& body, float totalMassOrDensity, bool isDensity)
{
    PxShape* shapes[64];
    PxU32 n = body.getShapes(shapes, 64);
    float volume = 0;
    PxVec3 centre;
    std::vector<MassPart> parts;
    for (PxU32 i = 0; i < n; ++i)
    {
        // Trigger and query-only shapes must not make the body heavier.
        if (!(shapes[i]->getFlags() & PxShapeFlag::eSIMULATION_SHAPE))
            continue;
        parts.push_back(PartOf(*shapes[i]));
        volume += parts.back().volume;
        centre += parts.back().centre * parts.back().volume;
    }
    float mass = isDensity ? totalMassOrDensity * volume : totalMassOrDensity;
    // Nothing to distribute: no simulation shape, no volume, or a mass that is not positive.
    // Written as a negated test so that NaN lands here too.
    if (parts.empty() || volume <= 0 || !(mass > 0))
    {
        body.setCMassLocalPose(PxTransform());
        body.setMass(std::isfinite(mass) && mass > 0 ? mass : 1.0f);
        // Reads back the mass just set, so that must come first. A total mass of 5 with no shapes
        // gives mass 5 and inertia 5, 5, 5, and returns false; a body with only a simulated
        // triangle mesh takes the same values but returns true.
        body.setMassSpaceInertiaTensor(PxVec3(1, 1, 1) * body.getMass());
        return !parts.empty();
    }
    // The sum was weighted by volume, which equals weighting by mass because all parts share one
    // density.
    centre = centre * (1.0f / volume);
    // Diagonal inertia about the common centre, in the body frame: the off-diagonal terms of rotated parts are dropped.
    PxVec3 inertia;
    for (const MassPart& p : parts)
    {
        // Mass is shared by volume: 12 over volumes 1 and 3 gives 3 and 9.
        float m = mass * p.volume / volume;
        PxVec3 d = p.centre - centre;
        PxVec3 local = p.inertiaPerMass * m;
        PxVec3 ex = p.rot.rotate({1, 0, 0}), ey = p.rot.rotate({0, 1, 0}), ez = p.rot.rotate({0, 0, 1});
        for (int a = 0; a < 3; ++a)
        {
            // Diagonal of the part's inertia after rotation into the body frame. A quarter turn
            // about z swaps its x and y values.
            float v = local.x * ex[a] * ex[a] + local.y * ey[a] * ey[a] + local.z * ez[a] * ez[a];
            // Parallel axis theorem: a part of mass 2 offset by 3 along x adds nothing about x and
            // 18 about y and z.
            inertia[a] += v + m * (d.magnitudeSquared() - d[a] * d[a]);
        }
    }
    body.setMass(mass);
    body.setCMassLocalPose(PxTransform(centre));
    body.setMassSpaceInertiaTensor(inertia);
    return true;
}
} // namespace

bool PxRigidBodyExt::updateMassAndInertia(PxRigidDynamic& body, float density)
{
    return Distribute(body, density, true);
}
bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidDynamic& body, float mass)
{
    return Distribute(body, mass, false);
}

void KitError(PxPhysics& physics, PxErrorCode::Enum code, const char* message)
{
    // File and line are those of this helper, so the message itself must name the call that
    // failed.
    physics.getFoundation().error(code, __FILE__, __LINE__, message);
}
} // namespace physx
