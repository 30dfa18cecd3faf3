#pragma once
// The contact listener of the 2D world: turns the library's per-fixture
// contacts into one record per collider pair and, after each step, into the
// script messages.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <box2d/box2d.h>

#include <cstdint>

class Collider2D;
class Rigidbody2D;

enum ContactState2D : int32_t
{
    kContactRemoved = 0,
    kContactEntered = 1,
    kContactExited = 2,
    kContactStaying = 3,
    kContactExitPending = 4, // a collider of the pair was re-created
};

// One touching collider pair; copies of it are the collision messages'
// argument.
struct ContactRecord2D
{
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    int32_t pointCount = 0;
    int32_t contactCount = 0;
    b2WorldManifold worldManifold{};
    b2Vec2 relativeVelocity{0.0f, 0.0f};
    int32_t state = kContactRemoved;
    bool receiverIsA = false;
    bool isTrigger = false;
    bool reported = false;
    bool enabled = true;
};

class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    // After each step: sends the step's messages.
    void ProcessContacts();

    // The library never pairs two bodies of which neither is dynamic; after
    // each step this pass finds the overlapping trigger pairs among them and
    // reports their begin and end like the library's contacts.
    void RunStaticTriggerPass(b2World& world, b2ContactFilter& filter);
    // A fixture is about to be destroyed: its pass pairs end.
    void ForgetFixture(b2Fixture* fixture);
    size_t GetStaticTriggerPairCount() const { return m_PassPairs.size(); }

    void MarkContacts(const Collider2D* collider, int32_t state);
    void RemoveColliderContacts(const Collider2D* collider);
    void RemoveBodyContacts(const Rigidbody2D* rigidbody);

    size_t GetRecordCount() const { return m_Count; }
    // The record of a pair, either order; null when none.
    const ContactRecord2D* FindRecord(const Collider2D* a, const Collider2D* b) const;

private:
    struct Key
    {
        const Collider2D* a;
        const Collider2D* b;
        bool operator==(const Key& other) const { return a == other.a && b == other.b; }
    };
    struct Entry
    {
        Key key;
        ContactRecord2D record;
    };

    static Key MakeKey(const Collider2D* a, const Collider2D* b);
    static uint32_t Hash(const Key& key);
    ContactRecord2D* Find(const Key& key);
    ContactRecord2D& Insert(const Key& key);
    void Erase(Entry& entry);
    void Rebuild(size_t bucketCount);
    void ShrinkIfSparse();
    void Initialise(ContactRecord2D& record, b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled,
                    int32_t state) const;
    void BeginPair(b2Fixture* fixtureA, b2Fixture* fixtureB, bool enabled);
    void EndPair(b2Fixture* fixtureA, b2Fixture* fixtureB);
    struct FixturePair
    {
        b2Fixture* a;
        b2Fixture* b;
        bool seen;
    };
    dynamic_array<FixturePair> m_PassPairs;
    void Send(ContactRecord2D& copy);

    dynamic_array<Entry> m_Table;
    size_t m_Count = 0;
    size_t m_Erased = 0;
    dynamic_array<ContactRecord2D> m_Messages;
};
