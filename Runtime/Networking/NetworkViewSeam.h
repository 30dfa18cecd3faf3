#pragma once
// Stands in for the network view (views, view IDs and state
// synchronisation come with the next networking issue): the per-view state
// the manager and the player table touch (owner, group, the scope and
// initial-state-sent bits per player slot), and a count of the state sends
// the pump asks for.
#include "Kits/NetKit/NetKitTypes.h"

#include <cstddef>
#include <vector>

class NetworkView
{
public:
    netkit::SystemAddress GetOwnerAddress() const { return m_Owner; }
    void SetOwnerAddress(const netkit::SystemAddress& owner) { m_Owner = owner; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group) { m_Group = group; }

    void SetScope(int slot, bool inScope) { Set(m_Scope, slot, inScope); }
    bool IsInScope(int slot) const { return Get(m_Scope, slot); }
    void SetInitialSent(int slot, bool sent) { Set(m_InitialSent, slot, sent); }
    bool IsInitialSent(int slot) const { return Get(m_InitialSent, slot); }
    size_t GetInitialSentSize() const { return m_InitialSent.size(); }
    // Frees the initial-state bits and forgets the owner (binary address 0).
    void ForgetPeers()
    {
        m_InitialSent.clear();
        m_InitialSent.shrink_to_fit();
        m_Owner.binaryAddress = 0;
    }

    void SendState(const netkit::SystemAddress& target, bool broadcast)
    {
        ++m_StateSends;
        m_LastTarget = target;
        m_LastBroadcast = broadcast;
    }
    void SendStateToAllButOwner() { SendState(m_Owner, true); }
    int GetStateSendCount() const { return m_StateSends; }

private:
    static void Set(std::vector<bool>& bits, int slot, bool value)
    {
        if (slot < 0)
            return;
        if (size_t(slot) >= bits.size())
            bits.resize(size_t(slot) + 1, false);
        bits[size_t(slot)] = value;
    }
    static bool Get(const std::vector<bool>& bits, int slot)
    {
        return slot >= 0 && size_t(slot) < bits.size() && bits[size_t(slot)];
    }

    netkit::SystemAddress m_Owner;
    int m_Group = 0;
    std::vector<bool> m_Scope;
    std::vector<bool> m_InitialSent;
    int m_StateSends = 0;
    netkit::SystemAddress m_LastTarget;
    bool m_LastBroadcast = false;
};
