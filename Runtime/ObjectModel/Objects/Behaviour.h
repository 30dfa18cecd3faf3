#pragma once
// The component that can be switched on and off. An enabled behaviour on a
// game object that is active in the hierarchy joins the behaviour managers
// (BehaviourManager.h), which call its per-frame slots.
#include "Runtime/ObjectModel/Objects/Component.h"

class Behaviour;

constexpr int kClassIDBehaviour = 8;

// Membership of one manager's list: a concrete behaviour embeds one node per
// manager it can join. Lists are circular around a head whose owner is
// null; a node in no list has both links null. A behaviour leaves its
// managers in its main-thread clean-up, so one destroyed without being
// deactivated leaves nothing dangling; the node's destructor may run on the
// batch-delete thread and touches no list.
struct BehaviourListNode
{
    BehaviourListNode* previous = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* owner = nullptr;

    explicit BehaviourListNode(Behaviour* behaviour = nullptr) : owner(behaviour) {}
    ~BehaviourListNode() = default;
    BehaviourListNode(const BehaviourListNode&) = delete;
    BehaviourListNode& operator=(const BehaviourListNode&) = delete;

    bool IsInList() const { return next != nullptr; }
    // Valid whichever list holds the node; an unlinked node is left alone.
    void RemoveFromList()
    {
        if (next == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }
};

class Behaviour : public Component
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Behaviour, Component, kClassIDBehaviour)
public:
    // Enabled, not yet registered.
    Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Enabled(1), m_IsAdded(false) {}

    // Registers when enabled and active in the hierarchy. Concrete
    // behaviours chain to it from their own wake-up.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Leaves the managers.
    void Deactivate(DeactivateOperation operation) override;
    // Leaves the managers before the destructor, which may run elsewhere.
    void MainThreadCleanup() override;

    // The slots the managers call; nothing by default.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void SetEnabled(bool value);
    // Adds the behaviour's nodes to the managers it needs, and takes them out.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    // Registered exactly while active and enabled; the flag changes before
    // the virtual call.
    void UpdateEnabledState(bool active);

    // The component part, then "m_Enabled" as one byte and alignment.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    uint8_t m_Enabled;
    bool m_IsAdded;
};
