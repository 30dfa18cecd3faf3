// The scene: broad phase, pair filtering, contact solver, sleeping, reports and rays.
#include "Platform/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace physx
{
// Pair state between steps, keyed by the two shape ids (lower first).
struct PxPairState
{
    // Both flags describe the last processed step, so reportTouches can tell a new touch from a
    // lasting one by reading this before it overwrites it.
    bool touching = false;
    bool trigger = false;
    // The filter flags from the last step in which the pair was kept. A lost touch is reported by
    // these, since the filter does not run for a pair that has moved apart.
    PxPairFlags flags = 0;
    PxShape* a = nullptr;
    PxShape* b = nullptr;
    // The value of m_Steps when the pair was last confirmed. A pair whose number is behind the
    // current step has parted or been filtered out, and reportLostPairs drops it.
    PxU32 seenStep = 0;
};

struct QueryNode
{
    PxBounds3 bounds;
    int left = -1, right = -1; // children, or -1 for a leaf
    // Children and range exclude each other: an inner node keeps count at 0 and a leaf keeps left
    // at -1, which is what raycast tests.
    int first = 0, count = 0;  // leaf range in the item array
};

struct SolverBody
{
    PxVec3 v, w;
    // Stays 0 for kinematic and sleeping bodies. Together with a zero inverse inertia this means
    // an impulse cannot change their velocity.
    float invMass = 0;
    PxVec3 invInertiaLocal;
    PxQuat frame; // world rotation of the inertia frame
    PxVec3 com;
    uint8_t locks = 0;
    // Applies the world-space inverse inertia without building a matrix: x is turned into the
    // inertia frame, where the tensor is diagonal, scaled per axis, and turned back.
    PxVec3 applyInvInertia(const PxVec3& x) const
    {
        PxVec3 l = frame.rotateInv(x);
        return frame.rotate(l.multiply(invInertiaLocal));
    }
    // Locks work on world axes, by zeroing velocity components. It has to run again after each
    // velocity change, which is why applyImpulse ends with it.
    void mask()
    {
        if (locks & PxRigidDynamicLockFlag::eLOCK_LINEAR_X)
            v.x = 0;
        if (locks & PxRigidDynamicLockFlag::eLOCK_LINEAR_Y)
            v.y = 0;
        if (locks & PxRigidDynamicLockFlag::eLOCK_LINEAR_Z)
            v.z = 0;
        if (locks & PxRigidDynamicLockFlag::eLOCK_ANGULAR_X)
            w.x = 0;
        if (locks & PxRigidDynamicLockFlag::eLOCK_ANGULAR_Y)
            w.y = 0;
        if (locks & PxRigidDynamicLockFlag::eLOCK_ANGULAR_Z)
            w.z = 0;
    }
};

struct SolverPoint
{
    // Arms from each body's centre of mass to the contact point, in world space. They are fixed
    // for the whole step, as poses do not change until integratePoses.
    PxVec3 rA, rB;
    float sep;
    float normalMass, tangentMass[2];
    // These are totals over all iterations, not the last increments. The clamps work on the
    // totals, and maxNormalImpulse remembers that a point was pushed even if its total later falls
    // back to zero.
    float normalImpulse = 0, tangentImpulse[2] = {0, 0}, maxNormalImpulse = 0;
    float relativeVelocity = 0;
};

struct SolverManifold
{
    // The impulse goes to b along n and to a against n, so n must point from a towards b.
    int a, b; // solver body indices, -1 for static
    PxVec3 n, t[2];
    float friction, restitution;
    int firstPoint, pointCount;
    int pairIndex;
};

struct PendingContact
{
    PxContactPairHeader header;
    PxContactPair pair;
};

struct PxSceneWork
{
    std::map<std::pair<PxU32, PxU32>, PxPairState> pairs;
    std::vector<PendingContact> contacts;
    std::vector<PxTriggerPair> triggers;
    // Query tree over scene-query shapes, rebuilt when something moved.
    mutable bool queryDirty = true;
    // These are caches that the const raycast rebuilds on demand, hence mutable. After
    // buildQueryTree the items are in leaf order, so each leaf's range is contiguous.
    mutable std::vector<QueryNode> nodes;
    mutable std::vector<PxShape*> items;
    bool stepped = false;
};

namespace
{
// The trigger side first, as the callback expects.
PxTriggerPair TriggerReport(PxShape* a, PxShape* b, PxPairFlag::Enum status)
{
    // When both shapes are triggers, a takes the trigger side. For pairs from the step that is the
    // shape with the lower id.
    const bool aIsTrigger = a->getFlags() & PxShapeFlag::eTRIGGER_SHAPE;
    PxTriggerPair pair;
    pair.triggerShape = aIsTrigger ? a : b;
    pair.otherShape = aIsTrigger ? b : a;
    pair.status = status;
    // The ids are copied because a queued report can outlive its shapes, and the pointers must not
    // be followed then.
    pair.triggerShapeId = pair.triggerShape->id();
    pair.otherShapeId = pair.otherShape->id();
    return pair;
}

float Combine(PxCombineMode::Enum mode, float a, float b)
{
    switch (mode)
    {
    case PxCombineMode::eMIN:
        return std::min(a, b);
    case PxCombineMode::eMULTIPLY:
        return a * b;
    case PxCombineMode::eMAX:
        return std::max(a, b);
    default:
        return 0.5f * (a + b);
    }
}

PxCombineMode::Enum Stronger(PxCombineMode::Enum a, PxCombineMode::Enum b)
{
    // Relies on the numeric order of the enumerators: when two materials disagree, the mode with
    // the higher value wins for the pair.
    return a > b ? a : b;
}

PxVec3 Perpendicular(const PxVec3& n)
{
    // For a unit normal, the branch keeps the vector to be normalized well away from zero length.
    // With |n.x| below 0.57 the y and z part is longer than 0.8; otherwise n.x itself is at least
    // 0.57.
    return std::fabs(n.x) < 0.57f ? PxVec3(0, n.z, -n.y).getNormalized() : PxVec3(n.y, -n.x, 0).getNormalized();
}

PxRigidDynamic* DynamicOf(PxShape* s)
{
    // The shape must be attached to an actor, as the pointer is used without a check. A static
    // actor gives null, which callers read as "not dynamic". Kinematic bodies are returned too.
    PxRigidActor* a = s->getActor();
    return a->getType() == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic*>(a) : nullptr;
}

PxFilterObjectAttributes AttributesOf(PxShape* s)
{
    PxFilterObjectAttributes attr = 0;
    if (PxRigidDynamic* d = DynamicOf(s))
    {
        attr |= 1;
        if (d->isKinematic())
            attr |= PxFilterObjectFlag::eKINEMATIC;
    }
    if (s->getFlags() & PxShapeFlag::eTRIGGER_SHAPE)
        attr |= PxFilterObjectFlag::eTRIGGER;
    return attr;
}
} // namespace

void MarkQueriesDirty(PxScene& scene)
{
    scene.m_Work->queryDirty = true;
}
float SceneWakeCounterReset(const PxScene& scene)
{
    return scene.m_Desc.wakeCounterResetValue;
}

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(physics), m_Desc(desc), m_Work(new PxSceneWork())
{
}

PxScene::~PxScene()
{
    delete m_Work;
}

void PxScene::release()
{
    // The actors are not deleted with the scene. Their back pointers are cleared so that they can
    // be added to another scene.
    for (PxRigidActor* a : m_Actors)
        a->m_Scene = nullptr;
    delete this;
}

void PxScene::setGravity(const PxVec3& g)
{
    // A rejected vector leaves the old gravity in force. An accepted one wakes nobody:
    // prepareBodies applies gravity to awake bodies, so sleepers notice it once something else
    // wakes them.
    if (!g.isFinite())
    {
        KitError(m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxScene::setGravity: gravity is not finite");
        return;
    }
    m_Desc.gravity = g;
}

void PxScene::addActor(PxRigidActor& actor)
{
    // An actor belongs to one scene at a time. Without this check it would be listed twice, or in
    // two scenes, and be simulated twice.
    if (actor.m_Scene)
    {
        KitError(m_Physics, PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: actor already in a scene");
        return;
    }
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    m_Work->queryDirty = true;
}

void PxScene::shapeRemoved(PxShape& shape)
{
    // A touching trigger pair of a removed shape is reported lost with the removed flag of that side, at the
    // next fetch; the shape is freed by then, so readers go by the ids. Contact reports of the shape are dropped.
    for (auto& t : m_Work->triggers)
    {
        // Reports already queued are kept and just flagged. The two tests are separate because the
        // shape can be on either side.
        if (t.triggerShape == &shape)
            t.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
        if (t.otherShape == &shape)
            t.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
    }
    for (auto it = m_Work->pairs.begin(); it != m_Work->pairs.end();)
    {
        PxPairState& st = it->second;
        if (st.a == &shape || st.b == &shape)
        {
            // A pair that was not touching, or whose filter did not ask for lost events,
            // disappears silently.
            if (st.touching && st.trigger && (st.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            {
                // The report is built while both shapes still exist, because it reads their flags
                // and ids.
                PxTriggerPair lost = TriggerReport(st.a, st.b, PxPairFlag::eNOTIFY_TOUCH_LOST);
                lost.flags = uint8_t((lost.triggerShape == &shape ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER : 0) |
                                     (lost.otherShape == &shape ? PxTriggerPairFlag::eREMOVED_SHAPE_OTHER : 0));
                m_Work->triggers.push_back(lost);
            }
            // The other body may have been resting on this shape. If it stayed asleep it would
            // hang in the air, as sleeping bodies are not integrated.
            for (PxShape* s : {st.a, st.b})
                if (s != &shape)
                    if (PxRigidDynamic* d = DynamicOf(s))
                        d->wakeUp();
            it = m_Work->pairs.erase(it);
        }
        else
            ++it;
    }
    m_Work->queryDirty = true;
    // Clearing the pointer cancels the report: fetchResults skips contacts with a null side, so
    // the callback is not handed a removed shape through the queue.
    for (auto& c : m_Work->contacts)
        for (int i = 0; i < 2; ++i)
            if (c.pair.shapes[i] == &shape)
                c.pair.shapes[i] = nullptr;
}

void PxScene::removeActor(PxRigidActor& actor, bool)
{
    // An actor that is not in this scene is ignored without an error. The unnamed bool has no
    // effect: touched bodies are woken either way.
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it == m_Actors.end())
        return;
    // Must come before the actor is unlinked and while its shapes are alive, since the lost
    // reports are made from them.
    for (PxShape* s : actor.m_Shapes)
        shapeRemoved(*s);
    m_Actors.erase(it);
    actor.m_Scene = nullptr;
    m_Work->queryDirty = true;
}

void PxScene::simulate(float elapsedTime, PxBaseTask* completion, void*, PxU32, bool)
{
    // The completion task is the step's continuation: it holds a reference while the step runs.
    auto* light = dynamic_cast<PxLightCpuTask*>(completion);
    if (light)
        light->addReference();
    // A bad time skips the step but not the completion, so whoever waits for the task is still
    // released. The test for finiteness also catches NaN, which would pass the comparison with
    // zero.
    if (!std::isfinite(elapsedTime) || elapsedTime <= 0)
        KitError(m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: elapsed time must be positive");
    else
        step(elapsedTime);
    if (light)
        light->removeReference();
    else if (completion)
        completion->run();
}

bool PxScene::fetchResults(bool)
{
    PxSimulationEventCallback* cb = m_Desc.simulationEventCallback;
    std::vector<PendingContact> contacts;
    std::vector<PxTriggerPair> triggers;
    // The queues are taken over before any callback runs. Events queued from inside a callback
    // then wait for the next fetch and cannot disturb these loops. With no callback set, the
    // events are discarded rather than piling up.
    contacts.swap(m_Work->contacts);
    triggers.swap(m_Work->triggers);
    if (!cb)
        return true;
    for (PendingContact& c : contacts)
        if (c.pair.shapes[0] && c.pair.shapes[1])
            cb->onContact(c.header, &c.pair, 1);
    if (!triggers.empty())
        cb->onTrigger(triggers.data(), PxU32(triggers.size()));
    return true;
}

// ---- The step ---------------------------------------------------------------

// A shape in the sweep along x, with its bounds for this step.
struct BroadPhaseEntry
{
    PxBounds3 bounds;
    PxShape* shape;
};

// A pair that touches this step (or any trigger pair with contacts), kept for the reports.
struct TouchingPair
{
    PxShape* a;
    PxShape* b;
    PxPairFlags flags;
    bool trigger;
    std::vector<KitContact> contacts;
    // Both this and the entries of points stay -1 for triggers, for pairs the filter does not want
    // solved, and for pairs with a sleeping side.
    int manifold = -1; // its (first) solver manifold, -1 when it is not solved
    std::vector<int> points; // each contact's solver point, -1 for none
};

// The working state of one step, handed from phase to phase.
struct PxStepState
{
    float dt;
    // Every dynamic actor by insertion order, with its solver body at the same index.
    std::vector<PxRigidDynamic*> bodies;
    std::vector<SolverBody> solverBodies;
    // Maps an actor to its index in the two arrays above. It is filled by prepareBodies, so later
    // phases can look up any dynamic actor of the scene.
    std::map<PxRigidActor*, int> bodyIndex;
    // Broad-phase pairs, lower shape id first, ordered by shape ids.
    std::vector<std::pair<PxShape*, PxShape*>> candidatePairs;
    std::vector<SolverManifold> manifolds;
    std::vector<SolverPoint> points; // the manifolds' points, each manifold's in one run
    // Union-find over body indices: bodies joined by a solved contact share an island.
    std::vector<int> islandParent;
    std::vector<TouchingPair> touches;

    int islandRoot(int x)
    {
        // Halves the path while walking, so later lookups are shorter. With parents 3→2→1→0, a
        // call for 3 links 3 to 1, moves to 1, and then reaches the root 0.
        while (islandParent[x] != x)
            x = islandParent[x] = islandParent[islandParent[x]];
        return x;
    }
    // Solver helpers; a body index below 0 (static or kinematic) takes no impulse.
    PxVec3 velocityAt(int i, const PxVec3& r) const
    {
        // The velocity of the body's material point at arm r: the linear part plus the spin's
        // share, w × r.
        return i >= 0 ? solverBodies[i].v + solverBodies[i].w.cross(r) : PxVec3();
    }
    float effectiveMass(int i, const PxVec3& r, const PxVec3& dir) const
    {
        if (i < 0)
            return 0.0f;
        // The inverse mass felt at the contact along dir. An off-centre push also turns the body,
        // so the second term makes it easier to move. With an arm parallel to dir, a body of mass
        // 2 gives just 0.5. The caller adds both sides and inverts.
        PxVec3 rn = r.cross(dir);
        return solverBodies[i].invMass + rn.dot(solverBodies[i].applyInvInertia(rn));
    }
    void applyImpulse(int i, const PxVec3& r, const PxVec3& impulse)
    {
        if (i < 0)
            return;
        solverBodies[i].v += impulse * solverBodies[i].invMass;
        solverBodies[i].w += solverBodies[i].applyInvInertia(r.cross(impulse));
        // Masking here lets the next contact see velocities that already respect the locks,
        // instead of relying on motion that would be removed later.
        solverBodies[i].mask();
    }
};

namespace
{
bool IsAwakeDynamic(PxShape* s)
{
    PxRigidDynamic* body = DynamicOf(s);
    return body && !body->isSleeping();
}

PendingContact ContactReport(PxShape* a, PxShape* b, PxPairFlags event)
{
    PendingContact report;
    report.header.actors[0] = a->getActor();
    report.header.actors[1] = b->getActor();
    report.pair.shapes[0] = a;
    report.pair.shapes[1] = b;
    report.pair.events = event;
    return report;
}
} // namespace

void PxScene::step(float dt)
{
    // Counted up first, so that any seenStep left from the last step is out of date until this
    // step confirms the pair.
    ++m_Steps;
    m_Work->queryDirty = true;
    PxStepState state;
    state.dt = dt;
    // The order matters: the broad phase needs the predicted velocities from here, contacts need
    // the candidates, and reports need the solved impulses. reportTouches must refresh seenStep
    // before reportLostPairs drops what is out of date.
    prepareBodies(state);
    findCandidatePairs(state);
    findContacts(state);
    solveContacts(state);
    integratePoses(state);
    updateSleeping(state);
    reportTouches(state);
    reportLostPairs();
}

// One solver body per dynamic actor: awake simulated bodies take forces, gravity and damping into their
// velocities, kinematics move with their target velocity, sleeping ones stay still. The queued forces are used up.
void PxScene::prepareBodies(PxStepState& state)
{
    const float dt = state.dt;
    for (PxRigidActor* actor : m_Actors)
    {
        if (actor->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        auto* body = static_cast<PxRigidDynamic*>(actor);
        SolverBody solverBody;
        // The solver works on the centre of mass and the inertia axes, not the actor's origin.
        // m_CMass holds that frame relative to the actor.
        PxTransform comPose = body->m_Pose * body->m_CMass;
        solverBody.com = comPose.p;
        solverBody.frame = comPose.q;
        solverBody.locks = body->m_LockFlags;
        if (body->isKinematic())
        {
            if (body->m_HasTarget)
            {
                PxTransform targetCom = body->m_Target * body->m_CMass;
                // The velocity that covers the distance in exactly one step: a target 0.1 away
                // with dt 0.02 gives a speed of 5.
                solverBody.v = (targetCom.p - solverBody.com) * (1.0f / dt);
                PxQuat dq = targetCom.q * comPose.q.getConjugate();
                // A quaternion and its negative are the same rotation. Choosing w ≥ 0 takes the
                // short way round: a turn of 270 degrees becomes 90 degrees the other way.
                if (dq.w < 0)
                    dq = PxQuat(-dq.x, -dq.y, -dq.z, -dq.w);
                float sinHalf = std::sqrt(dq.x * dq.x + dq.y * dq.y + dq.z * dq.z);
                float angle = 2.0f * std::atan2(sinHalf, dq.w);
                // The vector part is the axis times sinHalf, so dividing by sinHalf leaves a unit
                // axis to scale by angle / dt. A quarter turn has sinHalf = w = 0.707, so angle is
                // 1.571, and with dt 0.02 the speed is 78.5 radians per second. A tiny turn is
                // taken as none, to avoid dividing by zero.
                solverBody.w = sinHalf > 1e-9f ? PxVec3(dq.x, dq.y, dq.z) * (angle / sinHalf / dt) : PxVec3();
            }
            body->m_LinVel = solverBody.v;
            body->m_AngVel = solverBody.w;
        }
        else if (!body->m_Sleeping)
        {
            // A mass or an inertia of zero becomes an inverse of zero: the body then cannot be
            // pushed, or cannot be turned about that axis, and no division by zero occurs.
            solverBody.invMass = body->m_Mass > 0 ? 1.0f / body->m_Mass : 0.0f;
            for (int k = 0; k < 3; ++k)
                solverBody.invInertiaLocal[k] = body->m_Inertia[k] > 0 ? 1.0f / body->m_Inertia[k] : 0.0f;
            PxVec3 g = body->m_NoGravity ? PxVec3() : m_Desc.gravity;
            // Forces are scaled by inverse mass and time, while m_DeltaV is already a velocity
            // change and is added as it is. For rotation, m_AngAccel skips the inertia, but
            // m_Torque and m_DeltaW both go through it.
            solverBody.v = body->m_LinVel + (g + body->m_Force * solverBody.invMass) * dt + body->m_DeltaV;
            solverBody.w = body->m_AngVel + solverBody.applyInvInertia(body->m_Torque) * dt + body->m_AngAccel * dt +
                           solverBody.applyInvInertia(body->m_DeltaW);
            // Dividing by 1 + dt · damping, rather than multiplying by 1 - dt · damping, keeps a
            // large damping value from reversing the motion. With dt 0.02 and damping 0.5 the
            // factor is 1 / 1.01, about 0.99.
            solverBody.v = solverBody.v * (1.0f / (1.0f + dt * body->m_LinDamping));
            solverBody.w = solverBody.w * (1.0f / (1.0f + dt * body->m_AngDamping));
            solverBody.mask();
        }
        // Also done for kinematic and sleeping bodies, so nothing queued on them is carried into a
        // later step.
        body->m_Force = body->m_Torque = body->m_AngAccel = body->m_DeltaV = body->m_DeltaW = PxVec3();
        // The index is taken before the push_backs, so it names the entry about to be added in
        // both arrays.
        state.bodyIndex[actor] = int(state.bodies.size());
        state.bodies.push_back(body);
        state.solverBodies.push_back(solverBody);
    }
}

// Broad phase: sweep and prune along x over shapes that simulate or trigger.
void PxScene::findCandidatePairs(PxStepState& state)
{
    std::vector<BroadPhaseEntry> entries;
    for (PxRigidActor* actor : m_Actors)
        for (PxShape* s : actor->m_Shapes)
        {
            if (!(s->m_Flags & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)))
                continue;
            // Each box grows by its own contact offset, so two boxes meet once the gap is within
            // the sum of both offsets, the same margin findContacts uses for solid pairs.
            float inflate = s->m_ContactOffset;
            PxBounds3 bounds = s->worldBounds(inflate);
            if (PxRigidDynamic* body = DynamicOf(s))
                if (body->m_Flags & PxRigidBodyFlag::eENABLE_CCD)
                {
                    // Continuous mode: the step's travel widens the box.
                    PxVec3 travel = state.solverBodies[state.bodyIndex[body]].v.abs() * state.dt;
                    bounds.minimum -= travel;
                    bounds.maximum += travel;
                }
            entries.push_back({bounds, s});
        }
    // The id breaks ties, so the order does not depend on how the actors were added.
    std::sort(entries.begin(), entries.end(),
              [](const BroadPhaseEntry& x, const BroadPhaseEntry& y)
              {
                  return x.bounds.minimum.x < y.bounds.minimum.x ||
                         (x.bounds.minimum.x == y.bounds.minimum.x && x.shape->m_Id < y.shape->m_Id);
              });
    std::vector<std::pair<PxShape*, PxShape*>>& candidates = state.candidatePairs;
    // Since entries are sorted by their lower x, the inner loop can stop at the first box that
    // starts beyond this one's end. For a box from 0 to 2 and later starts of 1, 1.5 and 3, it
    // stops at 3. Each pair comes up once, as j is always above i.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size() && entries[j].bounds.minimum.x <= entries[i].bounds.maximum.x; ++j)
        {
            if (!entries[i].bounds.intersects(entries[j].bounds))
                continue;
            PxShape* a = entries[i].shape;
            PxShape* b = entries[j].shape;
            // Shapes of one actor move together and must not push each other.
            if (a->m_Actor == b->m_Actor)
                continue;
            if (a->m_Id > b->m_Id)
                std::swap(a, b);
            candidates.push_back({a, b});
        }
    // Sequential impulses depend on the order of the contacts. Sorting by id makes that order
    // independent of where the shapes are along x.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& x, const auto& y) {
                  return std::make_pair(x.first->m_Id, x.second->m_Id) < std::make_pair(y.first->m_Id, y.second->m_Id);
              });
}

// Narrow phase: pair rules and the filter shader, exact contacts, solver manifolds and islands.
void PxScene::findContacts(PxStepState& state)
{
    state.islandParent.resize(state.bodies.size());
    // Each body starts as its own island; addManifold joins them.
    std::iota(state.islandParent.begin(), state.islandParent.end(), 0);
    for (auto [a, b] : state.candidatePairs)
    {
        PxRigidDynamic* dynamicA = DynamicOf(a);
        PxRigidDynamic* dynamicB = DynamicOf(b);
        bool trigger = ((a->m_Flags | b->m_Flags) & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        if (!dynamicA && !dynamicB)
            continue; // static against static: never
        // Two kinematic bodies, or a kinematic and a static one, have nobody to take an impulse.
        // Such pairs go on if a trigger is involved, because a trigger just reports.
        bool kinematicA = dynamicA && dynamicA->isKinematic(), kinematicB = dynamicB && dynamicB->isKinematic();
        if (!trigger && !((dynamicA && !kinematicA) || (dynamicB && !kinematicB)))
            continue; // a solid pair needs a simulated body
        // Both sides asleep (or static): the pair keeps its state untouched.
        if (!IsAwakeDynamic(a) && !IsAwakeDynamic(b) && !kinematicA && !kinematicB)
        {
            // Marking the known pair as seen keeps reportLostPairs from announcing a lost touch
            // merely because both bodies fell asleep.
            auto it = m_Work->pairs.find({a->m_Id, b->m_Id});
            if (it != m_Work->pairs.end())
                it->second.seenStep = m_Steps;
            continue;
        }
        PxPairFlags flags = 0;
        PxFilterFlags filterFlags = PxFilterFlag::eDEFAULT;
        // The shader returns its decision and fills in flags, which later govern solving,
        // continuous contacts and reports.
        if (m_Desc.filterShader)
            filterFlags = m_Desc.filterShader(AttributesOf(a), a->m_SimFilter, AttributesOf(b), b->m_SimFilter, flags,
                                              nullptr, 0);
        else
            flags = trigger ? PxPairFlags(PxPairFlag::eTRIGGER_DEFAULT) : PxPairFlags(PxPairFlag::eCONTACT_DEFAULT);
        // seenStep is not refreshed here. A pair that touched before and is now filtered out is
        // therefore treated as having lost touch.
        if (filterFlags & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS))
            continue;
        float margin = trigger ? 0.0f : a->m_ContactOffset + b->m_ContactOffset;
        if (!trigger && (flags & PxPairFlag::eDETECT_CCD_CONTACT))
        {
            // Continuous pairs look ahead by the closing speed of this step.
            PxVec3 va = dynamicA ? state.solverBodies[state.bodyIndex[dynamicA]].v : PxVec3(),
                   vb = dynamicB ? state.solverBodies[state.bodyIndex[dynamicB]].v : PxVec3();
            // For bodies closing at 100 with dt 0.02 the margin grows by 2, so contacts are found
            // before the bodies could pass through each other.
            margin += (va - vb).magnitude() * state.dt;
        }
        KitContact contacts[8];
        int count = CollideShapes(a->m_Geometry, a->globalPose(), b->m_Geometry, b->globalPose(), margin, contacts);
        // Found is not the same as touching. A contact seen through the larger continuous margin
        // is handed to the solver, but does not count as a touch until its gap is within the
        // contact offsets. A trigger needs real overlap.
        bool touching = false;
        if (trigger)
            touching = count > 0 && contacts[0].separation < 0;
        else
            for (int i = 0; i < count; ++i)
                touching = touching || contacts[i].separation <= a->m_ContactOffset + b->m_ContactOffset;
        if (count == 0)
            continue;
        const bool meshPair = a->m_Geometry.getType() == PxGeometryType::eTRIANGLEMESH ||
                              b->m_Geometry.getType() == PxGeometryType::eTRIANGLEMESH;
        if (meshPair)
        {
            // Triangles of one mesh touch with different normals: one manifold per normal, in contact order.
            KitContact grouped[8];
            // Contacts are gathered into runs of like normals: up, side, up becomes up, up, side.
            // The limit of 0.999 accepts about 2.6 degrees of difference. The three arrays have
            // the same eight slots, so their sizes must change together.
            int groupedCount = 0;
            bool placed[8] = {false, false, false, false, false, false, false, false};
            for (int i = 0; i < count; ++i)
            {
                if (placed[i])
                    continue;
                for (int j = i; j < count; ++j)
                    if (!placed[j] && contacts[j].normal.dot(contacts[i].normal) > 0.999f)
                    {
                        placed[j] = true;
                        grouped[groupedCount++] = contacts[j];
                    }
            }
            std::copy(grouped, grouped + count, contacts);
        }
        TouchingPair touch{a, b, flags, trigger, std::vector<KitContact>(contacts, contacts + count), -1,
                           std::vector<int>(size_t(count), -1)};
        if (!trigger && (flags & PxPairFlag::eSOLVE_CONTACT))
        {
            // Kinematic bodies get -1 like static ones, so the solver leaves their velocity alone
            // and they do not link islands.
            int ia = dynamicA && !kinematicA ? state.bodyIndex[dynamicA] : -1;
            int ib = dynamicB && !kinematicB ? state.bodyIndex[dynamicB] : -1;
            // Walks the runs made above. Normals of up, up, side give one manifold with two points
            // and one with a single point; a pair without a mesh becomes one manifold with all
            // contacts.
            for (int first = 0; first < count;)
            {
                int end = first + 1;
                while (meshPair && end < count && contacts[end].normal.dot(contacts[first].normal) > 0.999f)
                    ++end;
                if (!meshPair)
                    end = count;
                int manifold = addManifold(state, a, b, ia, ib, contacts + first, end - first);
                if (touch.manifold < 0)
                    touch.manifold = manifold;
                // addManifold stores its points in one run and in the same order, so a contact's
                // point is found by its offset. reportTouches reads the impulses through this.
                if (manifold >= 0)
                    for (int k = first; k < end; ++k)
                        touch.points[size_t(k)] = state.manifolds[size_t(manifold)].firstPoint + (k - first);
                first = end;
            }
        }
        // Triggers are kept even when they do not overlap, because reportTouches has to see them
        // to report the end of a touch.
        if (touching || trigger)
            state.touches.push_back(std::move(touch));
    }
}

// A solved contact between solver bodies ia and ib (-1 for static or kinematic): wakes a sleeping side touched by
// an awake one, and unless a side still sleeps, adds the manifold and joins the islands. Returns the manifold, or -1.
int PxScene::addManifold(PxStepState& state, PxShape* a, PxShape* b, int ia, int ib, const KitContact* contacts,
                         int count)
{
    std::vector<PxRigidDynamic*>& bodies = state.bodies;
    // A sleeping body touched by an awake one wakes up and joins next step.
    if (ia >= 0 && bodies[ia]->m_Sleeping && ib >= 0 && !bodies[ib]->m_Sleeping)
        bodies[ia]->wakeUp();
    if (ib >= 0 && bodies[ib]->m_Sleeping && ia >= 0 && !bodies[ia]->m_Sleeping)
        bodies[ib]->wakeUp();
    // -2 sets a sleeping side apart from -1 for a static or kinematic one. A pair with -1 on one
    // side can be solved, a pair with a sleeper cannot.
    if (ia >= 0 && bodies[ia]->m_Sleeping)
        ia = -2;
    if (ib >= 0 && bodies[ib]->m_Sleeping)
        ib = -2;
    if (ia == -2 || ib == -2 || (ia < 0 && ib < 0))
        return -1;
    SolverManifold m;
    m.a = ia;
    m.b = ib;
    // One normal stands for all points of the manifold, which is why the caller splits mesh
    // contacts by normal first.
    m.n = contacts[0].normal;
    // n and the two tangents are perpendicular unit vectors, so friction along the tangents does
    // not disturb the normal direction.
    m.t[0] = Perpendicular(m.n);
    m.t[1] = m.n.cross(m.t[0]);
    PxMaterial* ma = a->m_Material;
    PxMaterial* mb = b->m_Material;
    // The pair's mode is chosen before the values are combined. Frictions of 0.4 and 0.8 give 0.8
    // under the maximum mode and 0.6 under the average.
    m.friction = Combine(Stronger(ma->frictionCombine, mb->frictionCombine), ma->dynamicFriction, mb->dynamicFriction);
    m.restitution = Combine(Stronger(ma->restitutionCombine, mb->restitutionCombine), ma->restitution, mb->restitution);
    m.firstPoint = int(state.points.size());
    m.pointCount = count;
    m.pairIndex = int(state.touches.size());
    for (int i = 0; i < count; ++i)
    {
        SolverPoint p;
        p.rA = ia >= 0 ? contacts[i].position - state.solverBodies[ia].com : PxVec3();
        p.rB = ib >= 0 ? contacts[i].position - state.solverBodies[ib].com : PxVec3();
        p.sep = contacts[i].separation;
        state.points.push_back(p);
    }
    int manifold = int(state.manifolds.size());
    state.manifolds.push_back(m);
    // Contacts with static or kinematic actors do not join islands. Otherwise all bodies on one
    // floor would form a single island and could not fall asleep separately.
    if (ia >= 0 && ib >= 0)
        state.islandParent[state.islandRoot(ia)] = state.islandRoot(ib);
    return manifold;
}

namespace
{
// Effective masses and the approach speed of every contact point, before any impulse.
void PrepareContactPoints(PxStepState& state)
{
    for (SolverManifold& m : state.manifolds)
        for (int k = 0; k < m.pointCount; ++k)
        {
            SolverPoint& p = state.points[m.firstPoint + k];
            // The inverse of the summed mobility turns a wanted speed change into an impulse. If
            // neither side can move along n, the sum is 0 and the point is given no effect instead
            // of a division by zero.
            float kn = state.effectiveMass(m.a, p.rA, m.n) + state.effectiveMass(m.b, p.rB, m.n);
            p.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
            for (int j = 0; j < 2; ++j)
            {
                float kt = state.effectiveMass(m.a, p.rA, m.t[j]) + state.effectiveMass(m.b, p.rB, m.t[j]);
                p.tangentMass[j] = kt > 0 ? 1.0f / kt : 0.0f;
            }
            // Negative while the bodies approach. It must be taken before SolveVelocities, which
            // removes the very speed that the bounce is computed from.
            p.relativeVelocity = (state.velocityAt(m.b, p.rB) - state.velocityAt(m.a, p.rA)).dot(m.n);
        }
}

// Sequential impulses: the normal impulse with a bias that pushes overlap out, then Coulomb friction.
void SolveVelocities(PxStepState& state, PxU32 iterations)
{
    const float dt = state.dt;
    const float slop = 0.005f, beta = 0.2f, maxPush = 2.0f;
    for (PxU32 it = 0; it < iterations; ++it)
        for (SolverManifold& m : state.manifolds)
            for (int k = 0; k < m.pointCount; ++k)
            {
                SolverPoint& p = state.points[m.firstPoint + k];
                PxVec3 dv = state.velocityAt(m.b, p.rB) - state.velocityAt(m.a, p.rA);
                float vn = dv.dot(m.n);
                // A gap may close but not be crossed: with sep 0.01 and dt 0.02 the bias is 0.5,
                // so an approach at 2 is slowed to 0.5. Overlap is pushed out gently: sep -0.015
                // exceeds the slop by 0.01 and gives -0.1. At sep -0.3 the result would be -2.95
                // and is held at -2, so deep overlaps do not explode.
                float bias = p.sep > 0 ? p.sep / dt : std::max(beta * std::min(0.0f, p.sep + slop) / dt, -maxPush);
                float lambda = -p.normalMass * (vn + bias);
                // The total is clamped, not the increment, so a later iteration may take back
                // earlier push but contacts never pull. With a total of 3 and a lambda of -5, the
                // new total is 0 and -3 is applied.
                float newImpulse = std::max(p.normalImpulse + lambda, 0.0f);
                lambda = newImpulse - p.normalImpulse;
                p.normalImpulse = newImpulse;
                p.maxNormalImpulse = std::max(p.maxNormalImpulse, newImpulse);
                state.applyImpulse(m.a, p.rA, m.n * -lambda);
                state.applyImpulse(m.b, p.rB, m.n * lambda);
                for (int j = 0; j < 2; ++j)
                {
                    // Read again for each tangent, because the normal impulse and the first
                    // tangent have just changed the velocities.
                    PxVec3 dvt = state.velocityAt(m.b, p.rB) - state.velocityAt(m.a, p.rA);
                    float vt = dvt.dot(m.t[j]);
                    float lt = -p.tangentMass[j] * vt;
                    // Uses the normal impulse updated just above, so friction follows the current
                    // load. The limit must not be negative for the clamp, which holds for any
                    // friction of zero or more.
                    float limit = m.friction * p.normalImpulse;
                    float nt = std::clamp(p.tangentImpulse[j] + lt, -limit, limit);
                    lt = nt - p.tangentImpulse[j];
                    p.tangentImpulse[j] = nt;
                    state.applyImpulse(m.a, p.rA, m.t[j] * -lt);
                    state.applyImpulse(m.b, p.rB, m.t[j] * lt);
                }
            }
}

// One restitution pass over the points that approached faster than the bounce threshold and were pushed.
void ApplyRestitution(PxStepState& state, float bounceThreshold)
{
    for (SolverManifold& m : state.manifolds)
    {
        if (m.restitution <= 0)
            continue;
        for (int k = 0; k < m.pointCount; ++k)
        {
            SolverPoint& p = state.points[m.firstPoint + k];
            // maxNormalImpulse is tested instead of the final total, since a point hit early may
            // have been relieved by its neighbours. A contact ahead of the body that was never
            // reached does not bounce.
            if (p.relativeVelocity > -bounceThreshold || p.maxNormalImpulse <= 0)
                continue;
            float vn = (state.velocityAt(m.b, p.rB) - state.velocityAt(m.a, p.rA)).dot(m.n);
            // Aims at a separating speed of restitution times the approach speed. With restitution
            // 0.5 and an approach of -3, a point now at rest is driven to 1.5. This runs after the
            // iterations because they would otherwise work the bounce off again.
            float lambda = -p.normalMass * (vn + m.restitution * p.relativeVelocity);
            float newImpulse = std::max(p.normalImpulse + lambda, 0.0f);
            lambda = newImpulse - p.normalImpulse;
            p.normalImpulse = newImpulse;
            state.applyImpulse(m.a, p.rA, m.n * -lambda);
            state.applyImpulse(m.b, p.rB, m.n * lambda);
        }
    }
}
} // namespace

// Solver: sequential impulses with the most iterations any simulated body asks for, then one restitution pass.
void PxScene::solveContacts(PxStepState& state)
{
    // Sleeping and kinematic bodies have no inverse mass and do not raise the count. The strictest
    // body sets it for the whole scene, and at least one pass is made.
    PxU32 iterations = 1;
    for (size_t i = 0; i < state.bodies.size(); ++i)
        if (state.solverBodies[i].invMass > 0)
            iterations = std::max(iterations, state.bodies[i]->m_Iterations);
    PrepareContactPoints(state);
    SolveVelocities(state, iterations);
    ApplyRestitution(state, m_Desc.bounceThresholdVelocity);
}

// Integrate and write poses back; kinematics take their target.
void PxScene::integratePoses(PxStepState& state)
{
    const float dt = state.dt;
    for (size_t i = 0; i < state.bodies.size(); ++i)
    {
        PxRigidDynamic* body = state.bodies[i];
        SolverBody& solverBody = state.solverBodies[i];
        if (body->isKinematic())
        {
            // A target lasts for one step. The pose is copied from it rather than integrated, so
            // no rounding builds up. Without a new target the body's velocity is zero.
            if (body->m_HasTarget)
            {
                body->m_Pose = body->m_Target;
                body->m_HasTarget = false;
            }
            else
                body->m_LinVel = body->m_AngVel = PxVec3();
            continue;
        }
        if (body->m_Sleeping)
            continue;
        // The spin is shortened to the limit with its axis kept, before it is stored or used, so
        // both the pose and m_AngVel obey the limit.
        float wl = solverBody.w.magnitude();
        if (wl > body->m_MaxAngVel && wl > 0)
            solverBody.w = solverBody.w * (body->m_MaxAngVel / wl);
        body->m_LinVel = solverBody.v;
        body->m_AngVel = solverBody.w;
        // Moves with the solved velocity, not the old one. The contact bias counts on this: it
        // allows exactly the speed that closes the gap in one step.
        PxVec3 com = solverBody.com + solverBody.v * dt;
        PxQuat q = solverBody.frame;
        // A first-order rotation step: half the spin times dt, multiplied by q, is added to q. The
        // sum is no longer of unit length, hence the normalization.
        PxQuat spin(solverBody.w.x * 0.5f * dt, solverBody.w.y * 0.5f * dt, solverBody.w.z * 0.5f * dt, 0);
        PxQuat dq = spin * q;
        q = PxQuat(q.x + dq.x, q.y + dq.y, q.z + dq.z, q.w + dq.w).getNormalized();
        PxTransform comPose(com, q);
        // Goes back from the centre-of-mass frame to the actor's own, the reverse of what
        // prepareBodies did.
        PxTransform pose = comPose * body->m_CMass.getInverse();
        if (!pose.p.isFinite() || !pose.q.isFinite() || !solverBody.v.isFinite() || !solverBody.w.isFinite())
        {
            // Overflowing input (huge forces or gravity) never reaches the poses: the body stops where it was.
            KitError(m_Physics, PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: body state became non-finite");
            body->m_LinVel = body->m_AngVel = PxVec3();
            continue;
        }
        body->m_Pose = pose;
    }
}

// Sleeping: an island sleeps when every body in it has been slow for the wake counter's time.
void PxScene::updateSleeping(PxStepState& state)
{
    std::vector<bool> islandAwake(state.bodies.size(), false);
    for (size_t i = 0; i < state.bodies.size(); ++i)
    {
        PxRigidDynamic* body = state.bodies[i];
        if (body->isKinematic() || body->m_Sleeping)
            continue;
        // The energy is per unit of mass, so heavy and light bodies fall asleep at the same
        // speeds. The fallback of 1 avoids a division by zero.
        float m = body->m_Mass > 0 ? body->m_Mass : 1.0f;
        // m_Inertia is diagonal in the inertia frame, so the spin is turned into that frame first.
        PxVec3 wl = state.solverBodies[i].frame.rotateInv(body->m_AngVel);
        float energy = 0.5f * body->m_LinVel.magnitudeSquared() + 0.5f * wl.dot(wl.multiply(body->m_Inertia)) / m;
        // Slowness has to last: with a reset value of 0.4 and dt 0.02 it takes about 20 slow steps
        // in a row, and one fast step starts the count again.
        if (energy < body->m_SleepThreshold)
            body->m_WakeCounter = std::max(0.0f, body->m_WakeCounter - state.dt);
        else
            body->m_WakeCounter = m_Desc.wakeCounterResetValue;
        if (body->m_WakeCounter > 0)
            islandAwake[state.islandRoot(int(i))] = true;
    }
    // Needs a second loop, because one restless body found late in the first loop keeps its whole
    // island awake, including bodies already visited.
    for (size_t i = 0; i < state.bodies.size(); ++i)
    {
        PxRigidDynamic* body = state.bodies[i];
        if (!body->isKinematic() && !body->m_Sleeping && !islandAwake[state.islandRoot(int(i))])
            body->putToSleep();
    }
}

// Reports: compare this step's touches with the last step's.
void PxScene::reportTouches(PxStepState& state)
{
    PxSceneWork& work = *m_Work;
    for (TouchingPair& t : state.touches)
    {
        // A pair seen for the first time gets a fresh entry here with touching false, so it is
        // reported as found rather than persisting.
        PxPairState& pairState = work.pairs[{t.a->m_Id, t.b->m_Id}];
        bool was = pairState.touching;
        pairState.a = t.a;
        pairState.b = t.b;
        pairState.trigger = t.trigger;
        pairState.flags = t.flags;
        pairState.seenStep = m_Steps;
        if (t.trigger)
        {
            // A trigger that is near but not overlapping reports its loss here and clears
            // touching. reportLostPairs then removes the entry without reporting it again.
            bool now = !t.contacts.empty() && t.contacts[0].separation < 0;
            if (now && !was && (t.flags & PxPairFlag::eNOTIFY_TOUCH_FOUND))
                work.triggers.push_back(TriggerReport(t.a, t.b, PxPairFlag::eNOTIFY_TOUCH_FOUND));
            pairState.touching = now;
            if (!now && was && (t.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
                work.triggers.push_back(TriggerReport(t.a, t.b, PxPairFlag::eNOTIFY_TOUCH_LOST));
            continue;
        }
        pairState.touching = true;
        // Just one of the two events applies, and it is reported if the filter asked for that one.
        PxPairFlags event = was ? PxPairFlag::eNOTIFY_TOUCH_PERSISTS : PxPairFlag::eNOTIFY_TOUCH_FOUND;
        if (t.flags & event)
        {
            PendingContact report = ContactReport(t.a, t.b, event);
            if (t.flags & PxPairFlag::eNOTIFY_CONTACT_POINTS)
                for (size_t k = 0; k < t.contacts.size(); ++k)
                {
                    PxContactPairPoint p;
                    p.position = t.contacts[k].position;
                    p.separation = t.contacts[k].separation;
                    p.normal = -t.contacts[k].normal;
                    // A contact without a solver point leaves the impulse at its initial value.
                    if (t.points[k] >= 0)
                        p.impulse = p.normal * -state.points[size_t(t.points[k])].normalImpulse;
                    report.pair.points.push_back(p);
                }
            work.contacts.push_back(std::move(report));
        }
    }
}

// Pairs not seen this step have lost touch.
void PxScene::reportLostPairs()
{
    PxSceneWork& work = *m_Work;
    for (auto it = work.pairs.begin(); it != work.pairs.end();)
    {
        PxPairState& pairState = it->second;
        // Still touching and confirmed in this step, by reportTouches or by the sleeping case in
        // findContacts: the entry stays.
        if (pairState.seenStep == m_Steps && pairState.touching)
        {
            ++it;
            continue;
        }
        if (pairState.touching || pairState.seenStep != m_Steps)
        {
            if (pairState.touching && !pairState.trigger && (pairState.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
                work.contacts.push_back(ContactReport(pairState.a, pairState.b, PxPairFlag::eNOTIFY_TOUCH_LOST));
            if (pairState.touching && pairState.trigger && (pairState.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
                work.triggers.push_back(TriggerReport(pairState.a, pairState.b, PxPairFlag::eNOTIFY_TOUCH_LOST));
        }
        // Erasing returns the next entry, so the loop goes on without touching the removed one. If
        // the pair meets again it starts as new.
        it = work.pairs.erase(it);
    }
}

// ---- Ray queries ----------------------------------------------------------

PxBounds3 MergeBounds(const PxBounds3& a, const PxBounds3& b)
{
    return {
        {std::min(a.minimum.x, b.minimum.x), std::min(a.minimum.y, b.minimum.y), std::min(a.minimum.z, b.minimum.z)},
        {std::max(a.maximum.x, b.maximum.x), std::max(a.maximum.y, b.maximum.y), std::max(a.maximum.z, b.maximum.z)}};
}

bool RayBounds(const PxVec3& o, const PxVec3& inv, const PxBounds3& b, float maxDist)
{
    // The stretch of the ray still inside all slabs tested so far. Starting at 0 rejects boxes
    // behind the origin, and starting at maxDist rejects those beyond the reach.
    float tmin = 0, tmax = maxDist;
    for (int a = 0; a < 3; ++a)
    {
        // A zero direction component makes inv infinite. Between the planes the two values are
        // then opposite infinities and change nothing; outside both have the same sign and the box
        // is missed. An origin exactly on a plane gives 0 times infinity, which is NaN.
        float t1 = (b.minimum[a] - o[a]) * inv[a], t2 = (b.maximum[a] - o[a]) * inv[a];
        if (std::isnan(t1) || std::isnan(t2))
            continue; // a zero direction component inside the slab
        if (t1 > t2)
            std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax)
            return false;
    }
    return true;
}

void PxScene::buildQueryTree() const
{
    PxSceneWork& work = *m_Work;
    work.items.clear();
    work.nodes.clear();
    for (PxRigidActor* a : m_Actors)
        for (PxShape* s : a->m_Shapes)
            if (s->m_Flags & PxShapeFlag::eSCENE_QUERY_SHAPE)
                work.items.push_back(s);
    std::vector<PxBounds3> bounds(work.items.size());
    std::vector<int> order(work.items.size());
    for (size_t i = 0; i < work.items.size(); ++i)
    {
        bounds[i] = work.items[i]->worldBounds(0);
        order[i] = int(i);
    }
    struct Range
    {
        int node, first, count;
    };
    // With no shapes the node array stays empty, which raycast takes as nothing to hit.
    if (!work.items.empty())
    {
        work.nodes.push_back({});
        std::vector<Range> stack{{0, 0, int(order.size())}};
        while (!stack.empty())
        {
            Range r = stack.back();
            stack.pop_back();
            // Every range holds at least one item, as ranges of five or more are split into two
            // non-empty halves.
            PxBounds3 b = bounds[order[r.first]];
            for (int i = 1; i < r.count; ++i)
                b = MergeBounds(b, bounds[order[r.first + i]]);
            // The node is reached by index each time, because adding children can move the array
            // and would leave a reference dangling.
            work.nodes[r.node].bounds = b;
            if (r.count <= 4)
            {
                work.nodes[r.node].first = r.first;
                work.nodes[r.node].count = r.count;
                continue;
            }
            PxVec3 ext = b.maximum - b.minimum;
            int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
            // Splitting by count keeps the tree balanced even if many shapes share one centre.
            // Five items become two and three.
            int half = r.count / 2;
            std::nth_element(order.begin() + r.first, order.begin() + r.first + half, order.begin() + r.first + r.count,
                             [&](int x, int y)
                             {
                                 // The sum of both ends is twice the centre, which is enough for
                                 // comparing. Equal centres fall back to the index, which keeps
                                 // the split repeatable.
                                 float cx = bounds[x].minimum[axis] + bounds[x].maximum[axis];
                                 float cy = bounds[y].minimum[axis] + bounds[y].maximum[axis];
                                 return cx < cy || (cx == cy && x < y);
                             });
            int l = int(work.nodes.size());
            work.nodes.push_back({});
            work.nodes.push_back({});
            work.nodes[r.node].left = l;
            work.nodes[r.node].right = l + 1;
            stack.push_back({l, r.first, half});
            stack.push_back({l + 1, r.first + half, r.count - half});
        }
    }
    // The leaves refer to positions in order, so the items are rearranged to match and raycast
    // needs no further lookup.
    std::vector<PxShape*> sorted(work.items.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = work.items[order[i]];
    work.items.swap(sorted);
    work.queryDirty = false;
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastHit& closest,
                      PxQueryFilterCallback* filter, std::vector<PxRaycastHit>* touches) const
{
    // Written as !(distance >= 0) so that NaN is refused too, while an infinite distance is
    // allowed. The direction must be of unit length, or hit distances would be scaled.
    if (!origin.isFinite() || !unitDir.isFinite() || !(distance >= 0) ||
        std::fabs(unitDir.magnitudeSquared() - 1.0f) > 1e-3f)
        return false;
    if (m_Work->queryDirty)
        buildQueryTree();
    const PxSceneWork& work = *m_Work;
    if (work.nodes.empty())
        return false;
    // An infinite reach becomes a large finite number, so the bounds test and the shape tests work
    // with ordinary values.
    float maxDist = std::isfinite(distance) ? distance : 3.0e38f;
    PxVec3 inv(1.0f / unitDir.x, 1.0f / unitDir.y, 1.0f / unitDir.z);
    bool found = false;
    // Taking one node and adding two grows the stack by one per level. As each level halves the
    // item count, the depth stays far below this size.
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const QueryNode& node = work.nodes[stack[--top]];
        // maxDist shrinks with each nearer blocking hit, so boxes pushed earlier can be dropped
        // when their turn comes.
        if (!RayBounds(origin, inv, node.bounds, maxDist))
            continue;
        if (node.left >= 0)
        {
            stack[top++] = node.left;
            stack[top++] = node.right;
            continue;
        }
        for (int i = 0; i < node.count; ++i)
        {
            PxShape* s = work.items[node.first + i];
            // Without a filter every shape blocks. The filter runs before the exact test and can
            // spare its cost by answering none.
            PxQueryHitType::Enum type = filter ? filter->preFilter(s->m_QueryFilter, s) : PxQueryHitType::eBLOCK;
            if (type == PxQueryHitType::eNONE)
                continue;
            PxRaycastHit hit;
            // Touches are tested over the full distance, as the final blocking hit is not yet
            // known. Those behind it are removed at the end.
            float limit = type == PxQueryHitType::eBLOCK ? maxDist : (std::isfinite(distance) ? distance : 3.0e38f);
            if (!PxGeometryQuery::raycast(origin, unitDir, s->m_Geometry, s->globalPose(), limit, hit))
                continue;
            hit.shape = s;
            hit.actor = s->m_Actor;
            if (type == PxQueryHitType::eTOUCH)
            {
                if (touches)
                    touches->push_back(hit);
                continue;
            }
            // Equal distances go to the lower shape id, so the winner does not depend on the order
            // in which leaves are visited.
            if (!found || hit.distance < closest.distance ||
                (hit.distance == closest.distance && hit.shape->m_Id < closest.shape->m_Id))
            {
                closest = hit;
                found = true;
                maxDist = hit.distance;
            }
        }
    }
    // Works on the whole vector, including entries the caller had in it before the call.
    if (touches)
    {
        // Touches beyond the blocking hit do not count; the rest go nearest first.
        touches->erase(std::remove_if(touches->begin(), touches->end(),
                                      [&](const PxRaycastHit& h) { return found && h.distance > closest.distance; }),
                       touches->end());
        std::sort(touches->begin(), touches->end(),
                  [](const PxRaycastHit& x, const PxRaycastHit& y)
                  { return x.distance < y.distance || (x.distance == y.distance && x.shape->id() < y.shape->id()); });
    }
    // Tells of a blocking hit. A ray that meets just touches returns false with touches filled,
    // and closest is left as it was.
    return found;
}
} // namespace physx
