// The scene: broad phase, pair filtering, contact solver, sleeping, reports and rays.
#include "Kits/PhysicsKit/KitInternal.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace physx
{
// Pair state between steps, keyed by the two shape ids (lower first).
struct PxPairState
{
    bool touching = false;
    bool trigger = false;
    PxPairFlags flags = 0;
    PxShape* a = nullptr;
    PxShape* b = nullptr;
    PxU32 seenStep = 0;
};

// Nodes refer to children and shapes by index, because the node array grows, and may move in
// memory, while the tree is built.
struct QueryNode
{
    PxBounds3 bounds;
    int left = -1, right = -1; // children, or -1 for a leaf
    int first = 0, count = 0;  // leaf range in the item array
};

// One step's working copy of a dynamic body, taken at its centre of mass. Sleeping and kinematic
// bodies get an entry too, but keep invMass at zero.
struct SolverBody
{
    PxVec3 v, w;
    float invMass = 0;
    PxVec3 invInertiaLocal;
    PxQuat frame; // world rotation of the inertia frame
    PxVec3 com;
    uint8_t locks = 0;
    PxVec3 applyInvInertia(const PxVec3& x) const
    {
        // The inverse inertia is diagonal only in the inertia frame, so the vector is turned into
        // that frame, scaled per axis and turned back.
        PxVec3 l = frame.rotateInv(x);
        return frame.rotate(l.multiply(invInertiaLocal));
    }
    // Runs after each impulse as well as before the solver, so a contact cannot feed speed into a
    // locked world axis.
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
    PxVec3 rA, rB;
    float sep;
    float normalMass, tangentMass[2];
    // Running totals for one step, starting from zero. The solver clamps the total rather than
    // each increment, so a later iteration can take back part of an earlier push.
    float normalImpulse = 0, tangentImpulse[2] = {0, 0}, maxNormalImpulse = 0;
    // Speed along the normal before any impulse, negative when the bodies approach. The
    // restitution pass needs it because the solver has removed that speed by then.
    float relativeVelocity = 0;
};

struct SolverManifold
{
    int a, b; // solver body indices, -1 for static
    // The normal points from a to b: b is pushed along +n and a along -n. The two tangents
    // complete the basis for friction.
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

// What the scene keeps between calls: step() updates the pairs and fills the report queues,
// fetchResults() empties the queues, and raycast() rebuilds and reads the tree. The tree members
// are mutable because raycast() is const.
struct PxSceneWork
{
    std::map<std::pair<PxU32, PxU32>, PxPairState> pairs;
    std::vector<PendingContact> contacts;
    std::vector<PxTriggerPair> triggers;
    // Query tree over scene-query shapes, rebuilt when something moved.
    mutable bool queryDirty = true;
    mutable std::vector<QueryNode> nodes;
    mutable std::vector<PxShape*> items;
    bool stepped = false;
};

namespace
{
// The trigger side first, as the callback expects.
PxTriggerPair TriggerReport(PxShape* a, PxShape* b, PxPairFlag::Enum status)
{
    const bool aIsTrigger = a->getFlags() & PxShapeFlag::eTRIGGER_SHAPE;
    PxTriggerPair pair;
    // When both shapes are triggers, a takes the trigger side.
    pair.triggerShape = aIsTrigger ? a : b;
    pair.otherShape = aIsTrigger ? b : a;
    pair.status = status;
    // The ids are copied so that a reader can still identify a shape whose pointer is no longer
    // valid.
    pair.triggerShapeId = pair.triggerShape->id();
    pair.otherShapeId = pair.otherShape->id();
    return pair;
}

// For 0.2 and 0.8 the minimum gives 0.2, the product 0.16, the maximum 0.8 and the default, the
// average, 0.5.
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

// When two materials ask for different modes the larger enumerator wins, so the order of
// PxCombineMode acts as a priority.
PxCombineMode::Enum Stronger(PxCombineMode::Enum a, PxCombineMode::Enum b)
{
    return a > b ? a : b;
}

PxVec3 Perpendicular(const PxVec3& n)
{
    return std::fabs(n.x) < 0.57f ? PxVec3(0, n.z, -n.y).getNormalized() : PxVec3(n.y, -n.x, 0).getNormalized();
}

// The shape must be attached to an actor, as the actor is read without a null test.
PxRigidDynamic* DynamicOf(PxShape* s)
{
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

// Sets a flag only; the next raycast does the rebuild, so many changes in a row cost one.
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

// The scene does not own its actors: they survive it and only lose their pointer to it. The scene
// must come from new and must not be used after this call.
void PxScene::release()
{
    for (PxRigidActor* a : m_Actors)
        a->m_Scene = nullptr;
    delete this;
}

void PxScene::setGravity(const PxVec3& g)
{
    // A refused value leaves the old gravity in place. An accepted one does not wake sleeping
    // bodies, which feel it once something else wakes them.
    if (!g.isFinite())
    {
        KitError(m_Physics, PxErrorCode::eINVALID_PARAMETER, "PxScene::setGravity: gravity is not finite");
        return;
    }
    m_Desc.gravity = g;
}

void PxScene::addActor(PxRigidActor& actor)
{
    if (actor.m_Scene)
    {
        KitError(m_Physics, PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: actor already in a scene");
        return;
    }
    actor.m_Scene = this;
    m_Actors.push_back(&actor);
    m_Work->queryDirty = true;
}

// Has to run while the shape is still alive, because building a report reads its flags and id.
void PxScene::shapeRemoved(PxShape& shape)
{
    // A touching trigger pair of a removed shape is reported lost with the removed flag of that side, at the
    // next fetch; the shape is freed by then, so readers go by the ids. Contact reports of the shape are dropped.
    for (auto& t : m_Work->triggers)
    {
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
            // A pair erased here never reaches the lost-touch loop of step(), so the trigger
            // report has to be queued now.
            if (st.touching && st.trigger && (st.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            {
                PxTriggerPair lost = TriggerReport(st.a, st.b, PxPairFlag::eNOTIFY_TOUCH_LOST);
                lost.flags = uint8_t((lost.triggerShape == &shape ? PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER : 0) |
                                     (lost.otherShape == &shape ? PxTriggerPairFlag::eREMOVED_SHAPE_OTHER : 0));
                m_Work->triggers.push_back(lost);
            }
            // The other body may have been resting on the removed shape, so it is woken to react
            // to the loss.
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
    // fetchResults() skips a contact report with a null shape, so clearing one side is enough to
    // drop it.
    for (auto& c : m_Work->contacts)
        for (int i = 0; i < 2; ++i)
            if (c.pair.shapes[i] == &shape)
                c.pair.shapes[i] = nullptr;
}

void PxScene::removeActor(PxRigidActor& actor, bool)
{
    auto it = std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (it == m_Actors.end())
        return;
    // The shapes are taken out of the pairs and queues first, so no pair state keeps a pointer to
    // them once the actor has left. An actor of another scene was turned away above.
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
    // The negated finite test also catches NaN. A refused time skips the step, yet the completion
    // task below is still released or run, so whoever waits on it is not left hanging.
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
    // Swapping empties the queues before a callback runs, so each report is handed out once;
    // without a callback the reports are dropped. Nothing else clears the queues, so two steps
    // before one fetch deliver the reports of both.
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

void PxScene::step(float dt)
{
    // The step number stamps pair states; a pair with an older stamp was not met in this step.
    ++m_Steps;
    PxSceneWork& W = *m_Work;
    W.queryDirty = true;
    // Solver bodies: every awake, non-kinematic dynamic body; kinematics move with their target velocity.
    std::vector<PxRigidDynamic*> bodies;
    std::vector<SolverBody> sb;
    // Maps an actor to its place in the parallel arrays bodies and sb. Each dynamic actor of the
    // scene gets an entry, sleeping ones included; later lookups use operator[], which would
    // silently insert 0 for a missing actor.
    std::map<PxRigidActor*, int> index;
    for (PxRigidActor* a : m_Actors)
    {
        if (a->getType() != PxActorType::eRIGID_DYNAMIC)
            continue;
        auto* d = static_cast<PxRigidDynamic*>(a);
        SolverBody s;
        PxTransform comPose = d->m_Pose * d->m_CMass;
        s.com = comPose.p;
        s.frame = comPose.q;
        s.locks = d->m_LockFlags;
        if (d->isKinematic())
        {
            if (d->m_HasTarget)
            {
                PxTransform tc = d->m_Target * d->m_CMass;
                // The velocity that covers the way to the target in one step: 0.5 units at dt 0.02
                // give 25 units per second.
                s.v = (tc.p - s.com) * (1.0f / dt);
                PxQuat dq = tc.q * comPose.q.getConjugate();
                // A quaternion and its negative are the same rotation; a positive w selects the
                // shorter way round.
                if (dq.w < 0)
                    dq = PxQuat(-dq.x, -dq.y, -dq.z, -dq.w);
                float sinHalf = std::sqrt(dq.x * dq.x + dq.y * dq.y + dq.z * dq.z);
                float angle = 2.0f * std::atan2(sinHalf, dq.w);
                // Dividing by sinHalf makes the vector part a unit axis, so an almost zero
                // rotation has to be left out.
                s.w = sinHalf > 1e-9f ? PxVec3(dq.x, dq.y, dq.z) * (angle / sinHalf / dt) : PxVec3();
            }
            d->m_LinVel = s.v;
            d->m_AngVel = s.w;
        }
        else if (!d->m_Sleeping)
        {
            // Zero mass, or zero inertia about an axis, stands for immovable and becomes an
            // inverse of zero instead of a division by zero.
            s.invMass = d->m_Mass > 0 ? 1.0f / d->m_Mass : 0.0f;
            for (int k = 0; k < 3; ++k)
                s.invInertiaLocal[k] = d->m_Inertia[k] > 0 ? 1.0f / d->m_Inertia[k] : 0.0f;
            PxVec3 g = d->m_NoGravity ? PxVec3() : m_Desc.gravity;
            // Gravity is an acceleration and is not scaled by mass, a force is, and m_DeltaV is a
            // finished velocity change that takes no dt.
            s.v = d->m_LinVel + (g + d->m_Force * s.invMass) * dt + d->m_DeltaV;
            s.w =
                d->m_AngVel + s.applyInvInertia(d->m_Torque) * dt + d->m_AngAccel * dt + s.applyInvInertia(d->m_DeltaW);
            // This form of damping shrinks the velocity without reversing it, however large the
            // damping: dt 0.02 and damping 5 give a factor of 1/1.1, about 0.91.
            s.v = s.v * (1.0f / (1.0f + dt * d->m_LinDamping));
            s.w = s.w * (1.0f / (1.0f + dt * d->m_AngDamping));
            s.mask();
        }
        // Forces and velocity changes count for one step. They are cleared for sleeping and
        // kinematic bodies too, which did not use them.
        d->m_Force = d->m_Torque = d->m_AngAccel = d->m_DeltaV = d->m_DeltaW = PxVec3();
        index[a] = int(bodies.size());
        bodies.push_back(d);
        sb.push_back(s);
    }
    auto active = [&](PxShape* s)
    {
        PxRigidDynamic* d = DynamicOf(s);
        return d && !d->m_Sleeping;
    };

    // Broad phase: sweep and prune along x over shapes that simulate or trigger.
    struct Entry
    {
        PxBounds3 b;
        PxShape* s;
    };
    std::vector<Entry> entries;
    for (PxRigidActor* a : m_Actors)
        for (PxShape* s : a->m_Shapes)
        {
            if (!(s->m_Flags & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)))
                continue;
            // Boxes grow by the contact offset so that pairs are found before the shapes meet.
            float inflate = s->m_ContactOffset;
            PxBounds3 b = s->worldBounds(inflate);
            if (PxRigidDynamic* d = DynamicOf(s))
                if (d->m_Flags & PxRigidBodyFlag::eENABLE_CCD)
                {
                    // Continuous mode: the step's travel widens the box.
                    PxVec3 travel = sb[index[d]].v.abs() * dt;
                    b.minimum -= travel;
                    b.maximum += travel;
                }
            entries.push_back({b, s});
        }
    // Ties go by shape id, so equal positions still give a repeatable order.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& x, const Entry& y)
              { return x.b.minimum.x < y.b.minimum.x || (x.b.minimum.x == y.b.minimum.x && x.s->m_Id < y.s->m_Id); });
    std::vector<std::pair<PxShape*, PxShape*>> candidates;
    // The entries are sorted by their lower x, so the inner loop can stop at the first box that
    // begins beyond the end of this one.
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size() && entries[j].b.minimum.x <= entries[i].b.maximum.x; ++j)
        {
            if (!entries[i].b.intersects(entries[j].b))
                continue;
            PxShape* a = entries[i].s;
            PxShape* b = entries[j].s;
            if (a->m_Actor == b->m_Actor)
                continue;
            // The lower id goes first, which matches the key of the pair map and keeps sides a and
            // b stable between steps.
            if (a->m_Id > b->m_Id)
                std::swap(a, b);
            candidates.push_back({a, b});
        }
    // Sequential impulses depend on the order in which contacts are solved. Sorting by ids makes
    // that order independent of where the bodies happen to lie along x.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& x, const auto& y) {
                  return std::make_pair(x.first->m_Id, x.second->m_Id) < std::make_pair(y.first->m_Id, y.second->m_Id);
              });

    // Narrow phase and pair rules.
    std::vector<SolverManifold> manifolds;
    std::vector<SolverPoint> points;
    std::vector<KitContact> manifoldContacts;
    std::vector<int> islandParent(bodies.size());
    std::iota(islandParent.begin(), islandParent.end(), 0);
    // Finds the root of a body's island and shortens the path on the way by pointing nodes at
    // their grandparents.
    auto find = [&](int x)
    {
        while (islandParent[x] != x)
            x = islandParent[x] = islandParent[islandParent[x]];
        return x;
    };
    struct Touch
    {
        PxShape* a;
        PxShape* b;
        PxPairFlags flags;
        bool trigger;
        std::vector<KitContact> contacts;
        int manifold = -1;
    };
    std::vector<Touch> touches;
    for (auto [a, b] : candidates)
    {
        PxRigidDynamic* da = DynamicOf(a);
        PxRigidDynamic* db = DynamicOf(b);
        bool trigger = ((a->m_Flags | b->m_Flags) & PxShapeFlag::eTRIGGER_SHAPE) != 0;
        if (!da && !db)
            continue; // static against static: never
        bool kinA = da && da->isKinematic(), kinB = db && db->isKinematic();
        if (!trigger && !((da && !kinA) || (db && !kinB)))
            continue; // a solid pair needs a simulated body
        // Both sides asleep (or static): the pair keeps its state untouched.
        if (!active(a) && !active(b) && !kinA && !kinB)
        {
            // The fresh stamp keeps a touching pair from being taken for lost at the end of the
            // step.
            auto it = W.pairs.find({a->m_Id, b->m_Id});
            if (it != W.pairs.end())
                it->second.seenStep = m_Steps;
            continue;
        }
        PxPairFlags flags = 0;
        PxFilterFlags ff = PxFilterFlag::eDEFAULT;
        if (m_Desc.filterShader)
            ff = m_Desc.filterShader(AttributesOf(a), a->m_SimFilter, AttributesOf(b), b->m_SimFilter, flags, nullptr,
                                     0);
        else
            flags = trigger ? PxPairFlags(PxPairFlag::eTRIGGER_DEFAULT) : PxPairFlags(PxPairFlag::eCONTACT_DEFAULT);
        // A filtered pair is not stamped, so one that was touching before ends as a lost touch
        // below.
        if (ff & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS))
            continue;
        // Triggers need real overlap, while solid pairs already make contacts within the sum of
        // their offsets.
        float margin = trigger ? 0.0f : a->m_ContactOffset + b->m_ContactOffset;
        if (!trigger && (flags & PxPairFlag::eDETECT_CCD_CONTACT))
        {
            // Continuous pairs look ahead by the closing speed of this step.
            PxVec3 va = da ? sb[index[da]].v : PxVec3(), vb = db ? sb[index[db]].v : PxVec3();
            margin += (va - vb).magnitude() * dt;
        }
        // Room for eight contacts; CollideShapes must not return more.
        KitContact cs[8];
        int n = CollideShapes(a->m_Geometry, a->globalPose(), b->m_Geometry, b->globalPose(), margin, cs);
        bool touching = false;
        if (trigger)
            touching = n > 0 && cs[0].separation < 0;
        else
            for (int i = 0; i < n; ++i)
                touching = touching || cs[i].separation <= a->m_ContactOffset + b->m_ContactOffset;
        // Without contacts the pair is not stamped, and the last loop of the step treats it as
        // lost.
        if (n == 0)
            continue;
        Touch t{a, b, flags, trigger, std::vector<KitContact>(cs, cs + n)};
        if (!trigger && (flags & PxPairFlag::eSOLVE_CONTACT))
        {
            // Static and kinematic sides both become -1, which the solver helpers treat as a side
            // that takes no impulse.
            int ia = da && !kinA ? index[da] : -1, ib = db && !kinB ? index[db] : -1;
            // A sleeping body touched by an awake one wakes up and joins next step.
            if (ia >= 0 && bodies[ia]->m_Sleeping && ib >= 0 && !bodies[ib]->m_Sleeping)
                bodies[ia]->wakeUp();
            if (ib >= 0 && bodies[ib]->m_Sleeping && ia >= 0 && !bodies[ia]->m_Sleeping)
                bodies[ib]->wakeUp();
            // A side that is still asleep, such as a body resting on a kinematic one, gets -2. The
            // pair then has no manifold but can still be recorded as a touch.
            if (ia >= 0 && bodies[ia]->m_Sleeping)
                ia = -2;
            if (ib >= 0 && bodies[ib]->m_Sleeping)
                ib = -2;
            if (ia != -2 && ib != -2 && (ia >= 0 || ib >= 0))
            {
                SolverManifold m;
                m.a = ia;
                m.b = ib;
                // The points of a pair share the first contact's normal, so one set of tangents
                // serves the whole manifold.
                m.n = cs[0].normal;
                m.t[0] = Perpendicular(m.n);
                m.t[1] = m.n.cross(m.t[0]);
                PxMaterial* ma = a->m_Material;
                PxMaterial* mb = b->m_Material;
                m.friction = Combine(Stronger(ma->frictionCombine, mb->frictionCombine), ma->dynamicFriction,
                                     mb->dynamicFriction);
                m.restitution =
                    Combine(Stronger(ma->restitutionCombine, mb->restitutionCombine), ma->restitution, mb->restitution);
                m.firstPoint = int(points.size());
                m.pointCount = n;
                m.pairIndex = int(touches.size());
                for (int i = 0; i < n; ++i)
                {
                    SolverPoint p;
                    // Lever arms start at the centre of mass, because the solver's velocities are
                    // those of that point.
                    p.rA = ia >= 0 ? cs[i].position - sb[ia].com : PxVec3();
                    p.rB = ib >= 0 ? cs[i].position - sb[ib].com : PxVec3();
                    p.sep = cs[i].separation;
                    points.push_back(p);
                }
                t.manifold = int(manifolds.size());
                manifolds.push_back(m);
                // Only two simulated bodies join islands. If static shapes joined too, everything
                // on one floor would be a single island and could only sleep together.
                if (ia >= 0 && ib >= 0)
                    islandParent[find(ia)] = find(ib);
            }
        }
        // A trigger pair is kept even without overlap, so that the report loop can announce the
        // end of a touch. A solid pair found only through the wider continuous margin is solved
        // but not reported.
        if (touching || trigger)
            touches.push_back(std::move(t));
    }

    // Solver: sequential impulses, then one restitution pass.
    PxU32 iterations = 1;
    // The highest count among the movable bodies applies to the whole scene, since the manifolds
    // are solved in one common loop.
    for (size_t i = 0; i < bodies.size(); ++i)
        if (sb[i].invMass > 0)
            iterations = std::max(iterations, bodies[i]->m_Iterations);
    auto velAt = [&](int i, const PxVec3& r) { return i >= 0 ? sb[i].v + sb[i].w.cross(r) : PxVec3(); };
    // The velocity change at point r along dir for a unit impulse, from the linear and the turning
    // part. Its sum over both sides, inverted, gives the mass the contact feels.
    auto effMass = [&](int i, const PxVec3& r, const PxVec3& dir)
    {
        if (i < 0)
            return 0.0f;
        PxVec3 rn = r.cross(dir);
        return sb[i].invMass + rn.dot(sb[i].applyInvInertia(rn));
    };
    auto apply = [&](int i, const PxVec3& r, const PxVec3& impulse)
    {
        if (i < 0)
            return;
        sb[i].v += impulse * sb[i].invMass;
        sb[i].w += sb[i].applyInvInertia(r.cross(impulse));
        sb[i].mask();
    };
    for (SolverManifold& m : manifolds)
        for (int k = 0; k < m.pointCount; ++k)
        {
            SolverPoint& p = points[m.firstPoint + k];
            float kn = effMass(m.a, p.rA, m.n) + effMass(m.b, p.rB, m.n);
            // If neither side can move, the mass is 0 and the impulses stay 0, with no division by
            // zero.
            p.normalMass = kn > 0 ? 1.0f / kn : 0.0f;
            for (int j = 0; j < 2; ++j)
            {
                float kt = effMass(m.a, p.rA, m.t[j]) + effMass(m.b, p.rB, m.t[j]);
                p.tangentMass[j] = kt > 0 ? 1.0f / kt : 0.0f;
            }
            p.relativeVelocity = (velAt(m.b, p.rB) - velAt(m.a, p.rA)).dot(m.n);
        }
    const float slop = 0.005f, beta = 0.2f, maxPush = 2.0f;
    for (PxU32 it = 0; it < iterations; ++it)
        for (SolverManifold& m : manifolds)
            for (int k = 0; k < m.pointCount; ++k)
            {
                SolverPoint& p = points[m.firstPoint + k];
                PxVec3 dv = velAt(m.b, p.rB) - velAt(m.a, p.rA);
                float vn = dv.dot(m.n);
                // Across a gap, the bias lets the bodies close just that gap in this step: with dt
                // 0.02 and sep 0.1, only approach faster than 5 is resisted. Overlap beyond the
                // slop is corrected by a fifth per step: sep -0.015 gives -0.1, a gentle push
                // apart. At sep -0.5 the formula gives -4.95 but is held at -2, so deep overlaps
                // do not fling bodies away.
                float bias = p.sep > 0 ? p.sep / dt : std::max(beta * std::min(0.0f, p.sep + slop) / dt, -maxPush);
                float lambda = -p.normalMass * (vn + bias);
                // The total may not fall below zero because a contact can push but not pull. Only
                // the difference from the old total is applied.
                float newImpulse = std::max(p.normalImpulse + lambda, 0.0f);
                lambda = newImpulse - p.normalImpulse;
                p.normalImpulse = newImpulse;
                p.maxNormalImpulse = std::max(p.maxNormalImpulse, newImpulse);
                apply(m.a, p.rA, m.n * -lambda);
                apply(m.b, p.rB, m.n * lambda);
                for (int j = 0; j < 2; ++j)
                {
                    PxVec3 dvt = velAt(m.b, p.rB) - velAt(m.a, p.rA);
                    float vt = dvt.dot(m.t[j]);
                    float lt = -p.tangentMass[j] * vt;
                    // Friction along each tangent is bounded by the current normal impulse:
                    // friction 0.5 and an impulse of 4 allow between -2 and 2. The normal part
                    // therefore has to be solved first.
                    float limit = m.friction * p.normalImpulse;
                    float nt = std::clamp(p.tangentImpulse[j] + lt, -limit, limit);
                    lt = nt - p.tangentImpulse[j];
                    p.tangentImpulse[j] = nt;
                    apply(m.a, p.rA, m.t[j] * -lt);
                    apply(m.b, p.rB, m.t[j] * lt);
                }
            }
    for (SolverManifold& m : manifolds)
    {
        if (m.restitution <= 0)
            continue;
        for (int k = 0; k < m.pointCount; ++k)
        {
            SolverPoint& p = points[m.firstPoint + k];
            // Slow approaches do not bounce, which lets resting bodies settle, and neither do
            // contacts that never pushed.
            if (p.relativeVelocity > -m_Desc.bounceThresholdVelocity || p.maxNormalImpulse <= 0)
                continue;
            float vn = (velAt(m.b, p.rB) - velAt(m.a, p.rA)).dot(m.n);
            // Aims at the incoming speed reversed and scaled: an approach of -4 with restitution
            // 0.5 should leave at 2. It runs after the iterations, which would otherwise cancel
            // the rebound.
            float lambda = -p.normalMass * (vn + m.restitution * p.relativeVelocity);
            float newImpulse = std::max(p.normalImpulse + lambda, 0.0f);
            lambda = newImpulse - p.normalImpulse;
            p.normalImpulse = newImpulse;
            apply(m.a, p.rA, m.n * -lambda);
            apply(m.b, p.rB, m.n * lambda);
        }
    }

    // Integrate and write poses back.
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        PxRigidDynamic* d = bodies[i];
        SolverBody& s = sb[i];
        if (d->isKinematic())
        {
            // The body lands exactly on its target, free of rounding from the velocity, and the
            // target is used up. Without a new one the next step finds it at rest.
            if (d->m_HasTarget)
            {
                d->m_Pose = d->m_Target;
                d->m_HasTarget = false;
            }
            else
                d->m_LinVel = d->m_AngVel = PxVec3();
            continue;
        }
        if (d->m_Sleeping)
            continue;
        // The limit scales the whole vector, so the axis of rotation stays the same.
        float wl = s.w.magnitude();
        if (wl > d->m_MaxAngVel && wl > 0)
            s.w = s.w * (d->m_MaxAngVel / wl);
        d->m_LinVel = s.v;
        d->m_AngVel = s.w;
        // The position moves with the velocity the solver has just corrected, not the one from the
        // start of the step.
        PxVec3 com = s.com + s.v * dt;
        PxQuat q = s.frame;
        // Half the angular velocity times dt, multiplied by the old rotation, is the first-order
        // change of the quaternion. The sum is no longer of unit length and must be normalized.
        PxQuat spin(s.w.x * 0.5f * dt, s.w.y * 0.5f * dt, s.w.z * 0.5f * dt, 0);
        PxQuat dq = spin * q;
        q = PxQuat(q.x + dq.x, q.y + dq.y, q.z + dq.z, q.w + dq.w).getNormalized();
        PxTransform comPose(com, q);
        // The solver moved the centre of mass; the inverse of the offset applied at the start of
        // the step gives the actor's own pose back.
        PxTransform pose = comPose * d->m_CMass.getInverse();
        if (!pose.p.isFinite() || !pose.q.isFinite() || !s.v.isFinite() || !s.w.isFinite())
        {
            // Overflowing input (huge forces or gravity) never reaches the poses: the body stops where it was.
            KitError(m_Physics, PxErrorCode::eINVALID_OPERATION, "PxScene::simulate: body state became non-finite");
            d->m_LinVel = d->m_AngVel = PxVec3();
            continue;
        }
        d->m_Pose = pose;
    }

    // Sleeping: an island sleeps when every body in it has been slow for the wake counter's time.
    std::vector<bool> islandAwake(bodies.size(), false);
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        PxRigidDynamic* d = bodies[i];
        if (d->isKinematic() || d->m_Sleeping)
            continue;
        float m = d->m_Mass > 0 ? d->m_Mass : 1.0f;
        // The inertia is stored per axis of the inertia frame, so the angular velocity is turned
        // into it. Dividing by mass lets one threshold serve light and heavy bodies.
        PxVec3 wl = sb[i].frame.rotateInv(d->m_AngVel);
        float energy = 0.5f * d->m_LinVel.magnitudeSquared() + 0.5f * wl.dot(wl.multiply(d->m_Inertia)) / m;
        // The counter runs down only while the body is slow, and one fast step refills it. A reset
        // value of 0.4 at dt 0.02 takes about twenty slow steps.
        if (energy < d->m_SleepThreshold)
            d->m_WakeCounter = std::max(0.0f, d->m_WakeCounter - dt);
        else
            d->m_WakeCounter = m_Desc.wakeCounterResetValue;
        // One body with time left keeps its whole island awake, so a stack does not fall asleep
        // piece by piece.
        if (d->m_WakeCounter > 0)
            islandAwake[find(int(i))] = true;
    }
    for (size_t i = 0; i < bodies.size(); ++i)
    {
        PxRigidDynamic* d = bodies[i];
        if (!d->isKinematic() && !d->m_Sleeping && !islandAwake[find(int(i))])
            d->putToSleep();
    }

    // Reports: compare this step's touches with the last step's.
    for (Touch& t : touches)
    {
        // A pair met for the first time gets a default state here, with touching false, and so
        // counts as newly found.
        PxPairState& st = W.pairs[{t.a->m_Id, t.b->m_Id}];
        bool was = st.touching;
        st.a = t.a;
        st.b = t.b;
        st.trigger = t.trigger;
        st.flags = t.flags;
        st.seenStep = m_Steps;
        bool now = true;
        if (t.trigger)
        {
            now = !t.contacts.empty() && t.contacts[0].separation < 0;
            if (now && !was && (t.flags & PxPairFlag::eNOTIFY_TOUCH_FOUND))
            {
                W.triggers.push_back(TriggerReport(t.a, t.b, PxPairFlag::eNOTIFY_TOUCH_FOUND));
            }
            // A trigger pair that no longer overlaps is stored as not touching. The last loop then
            // erases it without reporting the loss a second time.
            st.touching = now;
            if (!now && was && (t.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            {
                W.triggers.push_back(TriggerReport(t.a, t.b, PxPairFlag::eNOTIFY_TOUCH_LOST));
            }
            continue;
        }
        st.touching = true;
        PxPairFlags event = was ? PxPairFlag::eNOTIFY_TOUCH_PERSISTS : PxPairFlag::eNOTIFY_TOUCH_FOUND;
        if (t.flags & event)
        {
            PendingContact pc;
            pc.header.actors[0] = t.a->m_Actor;
            pc.header.actors[1] = t.b->m_Actor;
            pc.pair.shapes[0] = t.a;
            pc.pair.shapes[1] = t.b;
            pc.pair.events = event;
            if (t.flags & PxPairFlag::eNOTIFY_CONTACT_POINTS)
                for (size_t k = 0; k < t.contacts.size(); ++k)
                {
                    PxContactPairPoint p;
                    p.position = t.contacts[k].position;
                    p.separation = t.contacts[k].separation;
                    // The solver's normal runs from the first shape to the second; the report
                    // gives the reverse.
                    p.normal = -t.contacts[k].normal;
                    // The solver points were added in contact order from firstPoint on, so k
                    // selects the same contact in both arrays. A touch without a manifold leaves
                    // the impulse as it was constructed.
                    if (t.manifold >= 0)
                        p.impulse = p.normal * -points[manifolds[t.manifold].firstPoint + int(k)].normalImpulse;
                    pc.pair.points.push_back(p);
                }
            W.contacts.push_back(std::move(pc));
        }
    }
    // Pairs not seen this step have lost touch.
    for (auto it = W.pairs.begin(); it != W.pairs.end();)
    {
        PxPairState& st = it->second;
        // Only pairs that were stamped and touch are kept. The shape pointers of the others can
        // still be read, because shapeRemoved() erases the pairs of a removed shape at once.
        if (st.seenStep == m_Steps && st.touching)
        {
            ++it;
            continue;
        }
        if (st.touching || st.seenStep != m_Steps)
        {
            if (st.touching && !st.trigger && (st.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            {
                PendingContact pc;
                pc.header.actors[0] = st.a->m_Actor;
                pc.header.actors[1] = st.b->m_Actor;
                pc.pair.shapes[0] = st.a;
                pc.pair.shapes[1] = st.b;
                pc.pair.events = PxPairFlag::eNOTIFY_TOUCH_LOST;
                W.contacts.push_back(std::move(pc));
            }
            if (st.touching && st.trigger && (st.flags & PxPairFlag::eNOTIFY_TOUCH_LOST))
            {
                W.triggers.push_back(TriggerReport(st.a, st.b, PxPairFlag::eNOTIFY_TOUCH_LOST));
            }
        }
        it = W.pairs.erase(it);
    }
}

// ---- Ray queries ----------------------------------------------------------

namespace
{
PxBounds3 Merge(const PxBounds3& a, const PxBounds3& b)
{
    return {
        {std::min(a.minimum.x, b.minimum.x), std::min(a.minimum.y, b.minimum.y), std::min(a.minimum.z, b.minimum.z)},
        {std::max(a.maximum.x, b.maximum.x), std::max(a.maximum.y, b.maximum.y), std::max(a.maximum.z, b.maximum.z)}};
}

// Clips the ray against the three pairs of box planes and keeps the stretch common to them. It
// starts at 0, so boxes behind the origin fail, and ends at maxDist, so boxes beyond the nearest
// hit fail.
bool RayBounds(const PxVec3& o, const PxVec3& inv, const PxBounds3& b, float maxDist)
{
    float tmin = 0, tmax = maxDist;
    for (int a = 0; a < 3; ++a)
    {
        // A zero direction component has an infinite inverse. With the origin between the planes
        // the limits are minus and plus infinity and change nothing; outside, both have the same
        // sign and empty the stretch. Zero times infinity, with the origin on a plane, gives the
        // NaN tested next.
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
} // namespace

// Builds a tree of boxes from the top down, halving the shapes along the longest side of each box
// until at most four remain. An explicit stack replaces recursion.
void PxScene::buildQueryTree() const
{
    PxSceneWork& W = *m_Work;
    W.items.clear();
    W.nodes.clear();
    for (PxRigidActor* a : m_Actors)
        for (PxShape* s : a->m_Shapes)
            if (s->m_Flags & PxShapeFlag::eSCENE_QUERY_SHAPE)
                W.items.push_back(s);
    std::vector<PxBounds3> bounds(W.items.size());
    std::vector<int> order(W.items.size());
    for (size_t i = 0; i < W.items.size(); ++i)
    {
        bounds[i] = W.items[i]->worldBounds(0);
        order[i] = int(i);
    }
    struct Range
    {
        int node, first, count;
    };
    if (!W.items.empty())
    {
        W.nodes.push_back({});
        std::vector<Range> stack{{0, 0, int(order.size())}};
        while (!stack.empty())
        {
            Range r = stack.back();
            stack.pop_back();
            PxBounds3 b = bounds[order[r.first]];
            for (int i = 1; i < r.count; ++i)
                b = Merge(b, bounds[order[r.first + i]]);
            W.nodes[r.node].bounds = b;
            if (r.count <= 4)
            {
                W.nodes[r.node].first = r.first;
                W.nodes[r.node].count = r.count;
                continue;
            }
            PxVec3 ext = b.maximum - b.minimum;
            int axis = ext.x > ext.y ? (ext.x > ext.z ? 0 : 2) : (ext.y > ext.z ? 1 : 2);
            // Splitting by count keeps both halves non-empty even when all centres coincide, and
            // the depth grows only with the logarithm of the shape count: 10 shapes become 5 and
            // 5, then leaves of 2 and 3.
            int half = r.count / 2;
            std::nth_element(order.begin() + r.first, order.begin() + r.first + half, order.begin() + r.first + r.count,
                             [&](int x, int y)
                             {
                                 // Minimum plus maximum is twice the centre, which orders the same
                                 // way. Equal centres fall back to the index, giving a strict and
                                 // repeatable order.
                                 float cx = bounds[x].minimum[axis] + bounds[x].maximum[axis];
                                 float cy = bounds[y].minimum[axis] + bounds[y].maximum[axis];
                                 return cx < cy || (cx == cy && x < y);
                             });
            int l = int(W.nodes.size());
            W.nodes.push_back({});
            W.nodes.push_back({});
            W.nodes[r.node].left = l;
            W.nodes[r.node].right = l + 1;
            stack.push_back({l, r.first, half});
            stack.push_back({l + 1, r.first + half, r.count - half});
        }
    }
    // Puts the shapes into leaf order, so that a leaf's first and count address them directly.
    std::vector<PxShape*> sorted(W.items.size());
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = W.items[order[i]];
    W.items.swap(sorted);
    W.queryDirty = false;
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, float distance, PxRaycastHit& closest,
                      PxQueryFilterCallback* filter, std::vector<PxRaycastHit>* touches) const
{
    // The negated comparison also refuses a NaN distance, while infinity is allowed. The direction
    // must be of unit length, or distances along the ray would be scaled.
    if (!origin.isFinite() || !unitDir.isFinite() || !(distance >= 0) ||
        std::fabs(unitDir.magnitudeSquared() - 1.0f) > 1e-3f)
        return false;
    if (m_Work->queryDirty)
        buildQueryTree();
    const PxSceneWork& W = *m_Work;
    if (W.nodes.empty())
        return false;
    // Infinity is replaced by a finite value close to the largest float.
    float maxDist = std::isfinite(distance) ? distance : 3.0e38f;
    PxVec3 inv(1.0f / unitDir.x, 1.0f / unitDir.y, 1.0f / unitDir.z);
    bool found = false;
    // Each level adds at most one waiting node, and the halving keeps the tree shallow, so 128
    // entries are ample.
    int stack[128];
    int top = 0;
    stack[top++] = 0;
    while (top > 0)
    {
        const QueryNode& node = W.nodes[stack[--top]];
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
            PxShape* s = W.items[node.first + i];
            // Without a filter each shape blocks. The filter is asked before the exact test, so it
            // also sees shapes that the ray then misses.
            PxQueryHitType::Enum type = filter ? filter->preFilter(s->m_QueryFilter, s) : PxQueryHitType::eBLOCK;
            if (type == PxQueryHitType::eNONE)
                continue;
            PxRaycastHit hit;
            // Blocking hits are searched only up to the nearest one so far. Touches use the full
            // distance and are trimmed at the end, when the final blocking hit is known.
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
            // Ties go to the lower shape id, so the answer does not depend on the order in which
            // the tree is walked. closest is written only on a blocking hit and otherwise stays as
            // the caller passed it.
            if (!found || hit.distance < closest.distance ||
                (hit.distance == closest.distance && hit.shape->m_Id < closest.shape->m_Id))
            {
                closest = hit;
                found = true;
                maxDist = hit.distance;
            }
        }
    }
    // The list is not cleared at the start, so entries the caller left in it are trimmed and
    // sorted as well. A touch at exactly the blocking distance stays.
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
    // True only for a blocking hit; a ray with nothing but touches fills the list and returns
    // false.
    return found;
}
} // namespace physx
