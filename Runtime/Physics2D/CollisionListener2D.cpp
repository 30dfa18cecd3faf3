/*
 * Turns Box2D's per-fixture contact callbacks into Enter, Stay and Exit messages for pairs of
 * colliders. During a step, BeginPair, PreSolve and EndPair only update the pair's record in an
 * open-addressed hash table. ProcessContacts then copies the records to report into m_Messages,
 * advances or erases the originals, and sends from the copies. RunStaticTriggerPass feeds the same
 * BeginPair and EndPair with trigger overlaps Box2D does not pair, so it has to run between the
 * step and ProcessContacts. The mark and remove methods edit the table and the queued copies
 * alike.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Has to be a power of two: bucket indices are masked with size - 1, and resizing only doubles or
// halves.
constexpr size_t kMinBuckets = 32;
// The library's flag for contacts an effector disabled.
constexpr uint32_t kEffectorDisabledFlag = 0x40;

// Marks a bucket whose entry was erased. It differs from an empty bucket in that a probe must go
// on past it, and it must never be dereferenced.
const Collider2D* const kErasedPointer = reinterpret_cast<const Collider2D*>(~uintptr_t(0));

Collider2D* ColliderOf(b2Fixture* fixture)
{
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The library keeps its contact flags private; the effector flag lives in
// the same word.
// Reached through a member pointer formed in a derived class: no downcast
// of an object that is not one.
struct ContactFlags : b2Contact
{
    static uint32_t& Of(b2Contact* contact) { return contact->*(&ContactFlags::m_flags); }
};

// EndPair uses this to choose between an Exit message and a silent removal: a pair with a
// disabled, detached or inactive side gets no Exit.
bool IsLive(const Collider2D* collider)
{
    return collider != nullptr && collider->GetEnabled() && collider->GetGameObjectPtr() != nullptr &&
           collider->GetGameObject().IsActive();
}

// Velocity of the body's material at a world point: linear velocity plus spin times the arm from
// the centre of mass. With velocity (1, 0), spin 2 and the point at (0, 1) from the centre, the
// cross product is (-2, 0) and the result (-1, 0). A null body counts as at rest.
b2Vec2 PointVelocity(const b2Body* body, const b2Vec2& point)
{
    if (body == nullptr)
        return b2Vec2(0.0f, 0.0f);
    return body->GetLinearVelocity() + b2Cross(body->GetAngularVelocity(), point - body->GetWorldCenter());
}

// A collider without a rigidbody has its fixtures on the ground body, so that body stands in for
// it. The result is null only when there is no world or no ground body.
b2Body* BodyOrGround(const Rigidbody2D* rigidbody)
{
    if (rigidbody != nullptr && rigidbody->GetBody() != nullptr)
        return rigidbody->GetBody();
    Physics2DWorld* state = GetPhysics2DWorld();
    return state != nullptr ? state->groundBody : nullptr;
}
} // namespace

CollisionListener2D::CollisionListener2D()
    : m_PassPairs(kMemPhysics2D), m_Table(kMemPhysics2D), m_Messages(kMemPhysics2D)
{
    // The table must never have zero buckets, since every lookup masks with size - 1.
    m_Table.resize_initialized(kMinBuckets, Entry{Key{nullptr, nullptr}, ContactRecord2D{}});
}

// Orders the pair by instance ID so that both orders give one key: IDs 12 and 7 become (7, 12)
// either way, and null counts as 0. The key's order is independent of the record's colliderA and
// colliderB, which follow the fixtures.
CollisionListener2D::Key CollisionListener2D::MakeKey(const Collider2D* a, const Collider2D* b)
{
    const int idA = a != nullptr ? a->GetInstanceID() : 0;
    const int idB = b != nullptr ? b->GetInstanceID() : 0;
    return idA <= idB ? Key{a, b} : Key{b, a};
}

// Mixes instance IDs, not addresses, so it reads through both pointers. A collider therefore has
// to stay alive as long as the table holds an entry for it, because Rebuild hashes every kept key
// again.
uint32_t CollisionListener2D::Hash(const Key& key)
{
    const uint32_t a = key.a != nullptr && key.a != kErasedPointer ? uint32_t(key.a->GetInstanceID()) : 0u;
    const uint32_t b = key.b != nullptr && key.b != kErasedPointer ? uint32_t(key.b->GetInstanceID()) : 0u;
    uint32_t h = a * 4097u + 0x7ed55d16u;
    h = h ^ 0xc761c23cu ^ (h >> 19) ^ b;
    h = h * 33u + 0x165667b1u;
    h = (h + 0xd3a2646cu) ^ (h << 9);
    return h;
}

// Probes with growing steps, at offsets 0, 1, 3, 6, 10 and so on; with a power-of-two size this
// reaches every bucket within size probes. An empty bucket ends the search, an erased one does
// not. The returned pointer is good until the entry is erased or the table rebuilt.
ContactRecord2D* CollisionListener2D::Find(const Key& key)
{
    const size_t mask = m_Table.size() - 1;
    size_t index = Hash(key) & mask;
    for (size_t probe = 1; probe <= m_Table.size(); ++probe)
    {
        Entry& entry = m_Table[index];
        if (entry.key == key)
            return &entry.record;
        if (entry.key.a == nullptr && entry.key.b == nullptr)
            return nullptr;
        index = (index + probe) & mask;
    }
    return nullptr;
}

const ContactRecord2D* CollisionListener2D::FindRecord(const Collider2D* a, const Collider2D* b) const
{
    // The cast only reaches the non-const Find, which changes nothing itself.
    return const_cast<CollisionListener2D*>(this)->Find(MakeKey(a, b));
}

// Rehashes the live entries into a table of bucketCount buckets and drops the erased marks. The
// caller picks a size of at least twice the live count, so the Insert calls below cannot start
// another rebuild.
void CollisionListener2D::Rebuild(size_t bucketCount)
{
    dynamic_array<Entry> old(kMemPhysics2D);
    old.assign(m_Table.begin(), m_Table.end());
    m_Table.clear();
    m_Table.resize_initialized(bucketCount, Entry{Key{nullptr, nullptr}, ContactRecord2D{}});
    m_Count = 0;
    m_Erased = 0;
    for (Entry& entry : old)
    {
        if ((entry.key.a == nullptr && entry.key.b == nullptr) || entry.key.a == kErasedPointer)
            continue;
        Insert(entry.key) = entry.record;
    }
}

// Adds a key that must not be in the table yet: there is no check for a duplicate, so callers try
// Find first. The returned reference dies with the next rebuild.
ContactRecord2D& CollisionListener2D::Insert(const Key& key)
{
    // Live and erased buckets together may fill at most half the table, which leaves empty buckets
    // to end each probe. With 32 buckets, 16 live entries need 34 and the table grows to 64; 10
    // live and 6 erased also trip the test, but 11 * 2 fits in 32, so the rebuild keeps the size
    // and only clears the marks.
    if ((m_Count + m_Erased + 1) * 2 > m_Table.size())
    {
        size_t buckets = m_Table.size();
        while ((m_Count + 1) * 2 > buckets)
            buckets *= 2;
        Rebuild(buckets);
    }
    const size_t mask = m_Table.size() - 1;
    size_t index = Hash(key) & mask;
    for (size_t probe = 1;; ++probe)
    {
        Entry& entry = m_Table[index];
        if (entry.key.a == nullptr && entry.key.b == nullptr)
        {
            entry.key = key;
            entry.record = ContactRecord2D{};
            ++m_Count;
            return entry.record;
        }
        index = (index + probe) & mask;
    }
}

// Retags the bucket without moving any other, so it can be called while looping over m_Table. The
// entry must be live, or the counts go wrong.
void CollisionListener2D::Erase(Entry& entry)
{
    entry.key = Key{kErasedPointer, kErasedPointer};
    entry.record = ContactRecord2D{};
    --m_Count;
    ++m_Erased;
}

// Halves the table while the live entries would fill at most a fifth of the smaller size. With 10
// entries in 256 buckets, 50 fits 128 and 64 but not 32, so 64 remain. The gap between a fifth
// here and a half in Insert keeps the size from flipping back and forth.
void CollisionListener2D::ShrinkIfSparse()
{
    if (m_Table.size() > kMinBuckets && m_Count * 5 <= m_Table.size())
    {
        size_t buckets = m_Table.size();
        while (buckets > kMinBuckets && m_Count * 5 <= buckets / 2)
            buckets /= 2;
        Rebuild(buckets);
    }
}

// Starts the record at one touching fixture pair. It leaves `reported` as it was, so BeginPair
// clears that itself for a new pair and keeps it for a re-created one. Points and relative
// velocity come later from PreSolve, which Box2D does not call for sensors.
void CollisionListener2D::Initialise(ContactRecord2D& record, b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled,
                                     int32_t state) const
{
    record.colliderA = ColliderOf(fixtureA);
    record.colliderB = ColliderOf(fixtureB);
    record.rigidbodyA = record.colliderA != nullptr ? record.colliderA->GetAttachedRigidbody() : nullptr;
    record.rigidbodyB = record.colliderB != nullptr ? record.colliderB->GetAttachedRigidbody() : nullptr;
    record.pointCount = 0;
    record.contactCount = 1;
    record.receiverIsA = false;
    record.isTrigger = fixtureA->IsSensor() || fixtureB->IsSensor();
    record.relativeVelocity.SetZero();
    record.enabled = enabled;
    record.state = state;
}

void CollisionListener2D::BeginContact(b2Contact* contact)
{
    BeginPair(contact->GetFixtureA(), contact->GetFixtureB(), contact->IsEnabled());
}

void CollisionListener2D::BeginPair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled)
{
    // Fixtures that are not the engine's (no collider) are not reported.
    if (ColliderOf(fixtureA) == nullptr || ColliderOf(fixtureB) == nullptr)
        return;
    const Key key = MakeKey(ColliderOf(fixtureA), ColliderOf(fixtureB));
    ContactRecord2D* record = Find(key);
    if (record == nullptr)
    {
        ContactRecord2D& added = Insert(key);
        Initialise(added, fixtureA, fixtureB, enabled, kContactEntered);
        added.reported = false;
        return;
    }
    // The pair already has a record. While it is touching, one more fixture pair is merely
    // counted. After a collider was re-created it resumes as staying, so scripts see neither Exit
    // nor a second Enter. From the remaining states it starts again as a new contact.
    record->enabled = enabled;
    switch (record->state)
    {
    case kContactEntered:
    case kContactStaying:
        ++record->contactCount;
        break;
    case kContactExitPending:
        Initialise(*record, fixtureA, fixtureB, enabled, kContactStaying);
        break;
    default:
        Initialise(*record, fixtureA, fixtureB, enabled, kContactEntered);
        record->reported = false;
        break;
    }
}

void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    // Box2D enables a contact again each time it updates it, so the lasting effector flag has to
    // be applied anew before every solve.
    if ((ContactFlags::Of(contact) & kEffectorDisabledFlag) != 0)
        contact->SetEnabled(false);
    ContactRecord2D* record = Find(MakeKey(ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB())));
    if (record == nullptr)
        return;
    record->enabled = contact->IsEnabled();
    if (record->state != kContactEntered && record->state != kContactStaying && record->state != kContactExitPending)
        return;
    const b2Manifold* manifold = contact->GetManifold();
    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    record->pointCount = manifold->pointCount;
    record->worldManifold.Initialize(manifold, fixtureA->GetBody()->GetTransform(), fixtureA->GetShape()->m_radius,
                                     fixtureB->GetBody()->GetTransform(), fixtureB->GetShape()->m_radius);
    const b2Vec2 point = record->worldManifold.points[0];
    // Velocity of side B as seen from side A, taken at the first contact point.
    record->relativeVelocity =
        PointVelocity(BodyOrGround(record->rigidbodyB), point) - PointVelocity(BodyOrGround(record->rigidbodyA), point);
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    // Box2D keeps a contact object while the fixtures' bounds overlap, so the same object may
    // begin touching again; a leftover flag would disable that new touch.
    ContactFlags::Of(contact) &= ~kEffectorDisabledFlag;
    contact->SetEnabled(true);
    EndPair(contact->GetFixtureA(), contact->GetFixtureB());
}

void CollisionListener2D::EndPair(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    const Key key = MakeKey(ColliderOf(fixtureA), ColliderOf(fixtureB));
    if (key.a == nullptr || key.b == nullptr)
        return;
    // Repeats the probing of Find because Erase needs the whole entry, not just its record.
    const size_t mask = m_Table.size() - 1;
    size_t index = Hash(key) & mask;
    Entry* entry = nullptr;
    for (size_t probe = 1; probe <= m_Table.size(); ++probe)
    {
        if (m_Table[index].key == key)
        {
            entry = &m_Table[index];
            break;
        }
        if (m_Table[index].key.a == nullptr && m_Table[index].key.b == nullptr)
            break;
        index = (index + probe) & mask;
    }
    if (entry == nullptr)
        return;
    ContactRecord2D& record = entry->record;
    // Only the last fixture pair to part ends the collider pair: with two fixtures on the floor
    // the count is 2, and the first end leaves 1 and returns here.
    if (--record.contactCount > 0)
        return;
    if (IsLive(record.colliderA) && IsLive(record.colliderB))
    {
        // A pair waiting for re-creation keeps its state, so that a BeginPair before
        // ProcessContacts can resume it.
        if (record.state == kContactRemoved || record.state == kContactExitPending)
            return;
        // The pair began and ended before any message went out, so it vanishes without Enter or
        // Exit.
        if (!record.reported)
            Erase(*entry);
        else
            record.state = kContactExited;
    }
    else
        record.state = kContactRemoved;
}

// Sets the state of every record of the collider, except those already due for silent removal.
// Queued copies become removed whatever state is passed, which is how Send notices a change made
// by a receiver.
void CollisionListener2D::MarkContacts(const Collider2D* collider, int32_t state)
{
    for (Entry& entry : m_Table)
    {
        if (entry.key.a == kErasedPointer || (entry.key.a != collider && entry.key.b != collider))
            continue;
        if (entry.record.state != kContactRemoved)
            entry.record.state = state;
    }
    for (ContactRecord2D& copy : m_Messages)
    {
        if (copy.colliderA == collider || copy.colliderB == collider)
            copy.state = kContactRemoved;
    }
}

// Drops the collider's records at once and without Exit messages. Empty buckets must be skipped,
// as Erase would lower m_Count for them too.
void CollisionListener2D::RemoveColliderContacts(const Collider2D* collider)
{
    for (Entry& entry : m_Table)
    {
        if (entry.key.a != kErasedPointer && entry.key.a != nullptr &&
            (entry.key.a == collider || entry.key.b == collider))
            Erase(entry);
    }
    for (ContactRecord2D& copy : m_Messages)
    {
        if (copy.colliderA == collider || copy.colliderB == collider)
            copy.state = kContactRemoved;
    }
}

void CollisionListener2D::RemoveBodyContacts(const Rigidbody2D* rigidbody)
{
    for (Entry& entry : m_Table)
    {
        if (entry.key.a != kErasedPointer && entry.key.a != nullptr &&
            (entry.record.rigidbodyA == rigidbody || entry.record.rigidbodyB == rigidbody))
            Erase(entry);
    }
    for (ContactRecord2D& copy : m_Messages)
    {
        if (copy.rigidbodyA == rigidbody || copy.rigidbodyB == rigidbody)
            copy.state = kContactRemoved;
    }
}

void CollisionListener2D::ProcessContacts()
{
    m_Messages.clear();
    // Erase only retags buckets, so this loop stays valid; shrinking moves entries and has to wait
    // until it is done.
    for (Entry& entry : m_Table)
    {
        if (entry.key.a == kErasedPointer || (entry.key.a == nullptr && entry.key.b == nullptr))
            continue;
        ContactRecord2D& record = entry.record;
        switch (record.state)
        {
        case kContactRemoved:
            Erase(entry);
            break;
        case kContactEntered:
            record.reported = true;
            m_Messages.push_back(record);
            record.state = kContactStaying;
            break;
        case kContactStaying:
            record.reported = true;
            // Stay messages pause only when both sides have a body and both sleep. A pair with a
            // collider on the ground body goes on reporting every step.
            if (!(record.rigidbodyA != nullptr && record.rigidbodyB != nullptr && record.rigidbodyA->IsSleeping() &&
                  record.rigidbodyB->IsSleeping()))
                m_Messages.push_back(record);
            break;
        case kContactExited:
            m_Messages.push_back(record);
            Erase(entry);
            break;
        case kContactExitPending:
            // No new contact took over after the re-creation, so the pair is reported as an Exit
            // after all.
            record.state = kContactExited;
            m_Messages.push_back(record);
            Erase(entry);
            break;
        default:
            break;
        }
    }
    // All messages are sent from copies, so receivers may change the table without disturbing this
    // loop.
    ShrinkIfSparse();
    for (size_t i = 0; i < m_Messages.size(); ++i)
        Send(m_Messages[i]);
    m_Messages.clear();
}

void CollisionListener2D::Send(ContactRecord2D& copy)
{
    // The targets: each side's body, then its collider unless it sits on
    // that body's game object.
    Component* targets[4] = {copy.rigidbodyA, copy.colliderA, copy.rigidbodyB, copy.colliderB};
    // The message goes to the whole game object, so a collider sharing it with its body would
    // cause a second delivery.
    if (copy.rigidbodyA != nullptr && copy.colliderA != nullptr &&
        copy.colliderA->GetGameObjectPtr() == copy.rigidbodyA->GetGameObjectPtr())
        targets[1] = nullptr;
    if (copy.rigidbodyB != nullptr && copy.colliderB != nullptr &&
        copy.colliderB->GetGameObjectPtr() == copy.rigidbodyB->GetGameObjectPtr())
        targets[3] = nullptr;
    // Read once, before any receiver can alter copy.state, so that all targets get the same
    // message.
    const int32_t state = copy.state;
    const MessageIdentifier& message = copy.isTrigger ? (state == kContactEntered  ? kOnTriggerEnter2D
                                                         : state == kContactExited ? kOnTriggerExit2D
                                                                                   : kOnTriggerStay2D)
                                                      : (state == kContactEntered  ? kOnCollisionEnter2D
                                                         : state == kContactExited ? kOnCollisionExit2D
                                                                                   : kOnCollisionStay2D);
    int last = -1;
    for (int i = 0; i < 4; ++i)
    {
        if (targets[i] != nullptr)
            last = i;
    }
    for (int i = 0; i < 4; ++i)
    {
        Component* target = targets[i];
        if (target == nullptr || target->GetGameObjectPtr() == nullptr)
            continue;
        const bool sideA = i < 2;
        MessageData data;
        // A trigger message carries the other side's collider. A collision message carries the
        // copy's address, which is valid only during the call; receiverIsA is set anew for each
        // target to tell it which side it is on.
        if (copy.isTrigger)
            data = MessageData::ObjectOf(sideA ? copy.colliderB : copy.colliderA, kClassIDCollider2D);
        else
        {
            copy.receiverIsA = sideA;
            data = MessageData{kMessageParamCollision2D, reinterpret_cast<intptr_t>(&copy), nullptr};
        }
        target->ForwardMessageToGameObject(message, data);
        if (i == last)
            break;
        // With this setting on, a receiver that changed one of the colliders keeps the remaining
        // targets from being called.
        const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
        if (settings != nullptr && settings->m_ChangeStopsCallbacks &&
            (copy.state == kContactRemoved || copy.state == kContactExitPending))
            break;
    }
}

namespace
{
// Gathers every fixture whose broad-phase box meets the queried one; returning true keeps the
// query going.
class StaticTriggerQuery : public b2QueryCallback
{
public:
    bool ReportFixture(b2Fixture* fixture) override
    {
        found.push_back(fixture);
        return true;
    }
    dynamic_array<b2Fixture*> found{kMemTempAlloc};
};
} // namespace

// Marks all known pairs unseen, marks or begins each overlap found, then ends the pairs still
// unseen. The cost grows with sensors on non-dynamic bodies and, for each overlap, with the pairs
// already known.
void CollisionListener2D::RunStaticTriggerPass(b2World& world, b2ContactFilter& filter)
{
    for (FixturePair& pair : m_PassPairs)
        pair.seen = false;
    StaticTriggerQuery query;
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A disabled body has no broad-phase proxies, and GetAABB(0) below needs one.
        if (body->GetType() == b2_dynamicBody || !body->IsEnabled())
            continue;
        for (b2Fixture* sensor = body->GetFixtureList(); sensor != nullptr; sensor = sensor->GetNext())
        {
            if (!sensor->IsSensor() || ColliderOf(sensor) == nullptr)
                continue;
            query.found.clear();
            world.QueryAABB(&query, sensor->GetAABB(0));
            for (b2Fixture* other : query.found)
            {
                b2Body* otherBody = other->GetBody();
                if (otherBody == body || otherBody->GetType() == b2_dynamicBody || !otherBody->IsEnabled() ||
                    ColliderOf(other) == nullptr)
                    continue;
                // The library's pairing leaves out only two static bodies.
                if (body->GetType() == b2_staticBody && otherBody->GetType() == b2_staticBody)
                    continue;
                // Two sensors meet once, from the lower address.
                if (other->IsSensor() && other < sensor)
                    continue;
                if (!filter.ShouldCollide(sensor, other))
                    continue;
                // The query compares only bounding boxes, so the exact shapes are tested here.
                if (!b2TestOverlap(sensor->GetShape(), 0, other->GetShape(), 0, body->GetTransform(),
                                   otherBody->GetTransform()))
                    continue;
                bool known = false;
                for (FixturePair& pair : m_PassPairs)
                {
                    if ((pair.a == sensor && pair.b == other) || (pair.a == other && pair.b == sensor))
                    {
                        pair.seen = true;
                        known = true;
                        break;
                    }
                }
                if (!known)
                {
                    m_PassPairs.push_back(FixturePair{sensor, other, true});
                    BeginPair(sensor, other, true);
                }
            }
        }
    }
    for (size_t i = 0; i < m_PassPairs.size();)
    {
        if (m_PassPairs[i].seen)
        {
            ++i;
            continue;
        }
        const FixturePair pair = m_PassPairs[i];
        // The pair was copied first because erasing shifts the later ones down; the index stays
        // put to look at the one that moved in.
        m_PassPairs.erase(m_PassPairs.begin() + i);
        EndPair(pair.a, pair.b);
    }
}

// Must run while the fixture still exists, since EndPair reads the collider from its user data.
// Left in the list, the pair would hold a dangling pointer at the next pass.
void CollisionListener2D::ForgetFixture(b2Fixture* fixture)
{
    for (size_t i = 0; i < m_PassPairs.size();)
    {
        if (m_PassPairs[i].a != fixture && m_PassPairs[i].b != fixture)
        {
            ++i;
            continue;
        }
        const FixturePair pair = m_PassPairs[i];
        m_PassPairs.erase(m_PassPairs.begin() + i);
        EndPair(pair.a, pair.b);
    }
}
