#pragma once
// The four behaviour managers: each keeps its behaviours ordered by
// execution order and calls one slot of theirs per pass. Behaviours may be
// enabled, disabled or destroyed while a pass runs.
#include "Runtime/ObjectModel/Objects/Behaviour.h"

#include <map>

// A circular list around a head node. On destruction the remaining nodes
// are unlinked, not touched otherwise.
class BehaviourList
{
public:
    BehaviourList() { m_Head.previous = m_Head.next = &m_Head; }
    ~BehaviourList();
    BehaviourList(const BehaviourList&) = delete;
    BehaviourList& operator=(const BehaviourList&) = delete;

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    BehaviourListNode& First() { return *m_Head.next; }
    void PushBack(BehaviourListNode& node);
    // Moves every node of other to the end of this list, in order.
    void SpliceBack(BehaviourList& other);

private:
    BehaviourListNode m_Head;
};

class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    virtual ~BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;

    // Appends the node to the pending list of its execution order; a node
    // still in a list leaves it first. It is first called in the next pass.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    // One pass: calls the manager's slot of every registered behaviour,
    // ascending execution orders, in the order they were added.
    virtual void Update() = 0;
    // Moves every pending list to the end of its active list.
    void IntegrateLists();

protected:
    template <void (Behaviour::*Slot)()> void CommonUpdate();

private:
    struct Lists
    {
        BehaviourList active;
        BehaviourList pending;
    };
    // Keys are never removed; entries never move while nodes point at them.
    std::map<int, Lists> m_Lists;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Driven after the queued script messages; nothing registers with it.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// The singletons exist from the behaviour class's initialisation to its
// clean-up; null outside that span, so callers check.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();
UpdateManager* GetUpdateManager();
// The behaviour class's initialisation and clean-up callbacks.
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
