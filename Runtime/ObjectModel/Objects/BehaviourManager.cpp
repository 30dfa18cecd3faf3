#include "Runtime/ObjectModel/Objects/BehaviourManager.h"

namespace
{
BehaviourManager* s_BehaviourManager = nullptr;
FixedBehaviourManager* s_FixedBehaviourManager = nullptr;
LateBehaviourManager* s_LateBehaviourManager = nullptr;
UpdateManager* s_UpdateManager = nullptr;

template <class Manager> void Create(Manager*& manager)
{
    if (manager == nullptr)
        manager = new Manager();
}

template <class Manager> void Destroy(Manager*& manager)
{
    delete manager;
    manager = nullptr;
}
} // namespace

BehaviourList::~BehaviourList()
{
    while (!IsEmpty())
        First().RemoveFromList();
    m_Head.previous = m_Head.next = nullptr;
}

void BehaviourList::PushBack(BehaviourListNode& node)
{
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
}

void BehaviourList::SpliceBack(BehaviourList& other)
{
    if (other.IsEmpty())
        return;
    BehaviourListNode* first = other.m_Head.next;
    BehaviourListNode* last = other.m_Head.previous;
    first->previous = m_Head.previous;
    m_Head.previous->next = first;
    last->next = &m_Head;
    m_Head.previous = last;
    other.m_Head.previous = other.m_Head.next = &other.m_Head;
}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    node.RemoveFromList();
    m_Lists.try_emplace(executionOrder).first->second.pending.PushBack(node);
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& [executionOrder, lists] : m_Lists)
        lists.active.SpliceBack(lists.pending);
}

// Each key's active list moves to a list on the stack; every node goes back
// to the active list just before its behaviour is called. So a behaviour
// removed before its turn is not called, one added goes to the pending list
// for the next pass, and a key added during the pass is visited (empty).
template <void (Behaviour::*Slot)()> void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    for (auto& [executionOrder, lists] : m_Lists)
    {
        BehaviourList running;
        running.SpliceBack(lists.active);
        while (!running.IsEmpty())
        {
            BehaviourListNode& node = running.First();
            node.RemoveFromList();
            lists.active.PushBack(node);
            (node.owner->*Slot)();
        }
    }
}

void BehaviourManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    CommonUpdate<&Behaviour::Update>();
}

BehaviourManager* GetBehaviourManager()
{
    return s_BehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return s_FixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return s_LateBehaviourManager;
}

UpdateManager* GetUpdateManager()
{
    return s_UpdateManager;
}

void CreateBehaviourManagers()
{
    Create(s_BehaviourManager);
    Create(s_FixedBehaviourManager);
    Create(s_LateBehaviourManager);
    Create(s_UpdateManager);
}

void DestroyBehaviourManagers()
{
    Destroy(s_BehaviourManager);
    Destroy(s_FixedBehaviourManager);
    Destroy(s_LateBehaviourManager);
    Destroy(s_UpdateManager);
}
