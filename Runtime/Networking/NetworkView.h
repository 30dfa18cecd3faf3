#pragma once
// The component that names one networked object: its view ID, the peer
// that owns it, its network group, and the one component whose state it
// synchronises from the owner to the other peers. Per player slot it keeps
// whether that player is in scope and has had the initial state.
#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NetKitTypes.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class NetworkManager;
struct NetworkMessageInfo;

constexpr int kClassIDNetworkView = 148;

class NetworkView : public Behaviour
{
    ORVEX_OBJECT_CLASS(NetworkView, Behaviour, kClassIDNetworkView)
public:
    enum SyncMode
    {
        kSyncOff = 0,
        kSyncReliableDelta = 1,
        kSyncUnreliable = 2,
    };

    NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    void Reset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Joins the manager of slot 13 while enabled and active.
    void AddToManager() override;
    void RemoveFromManager() override;
    void MainThreadCleanup() override;

    // Set by the manager that lists the view.
    void SetManager(NetworkManager* manager) { m_Manager = manager; }
    NetworkManager* GetManager() const { return m_Manager; }

    const NetworkViewID& GetViewId() const { return m_ViewID; }
    void SetViewId(const NetworkViewID& viewId);
    netkit::SystemAddress GetOwnerAddress() const { return m_Owner; }
    void SetOwnerAddress(const netkit::SystemAddress& owner) { m_Owner = owner; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group) { m_Group = group; }
    int GetSyncMode() const { return m_StateSynchronization; }
    void SetSyncMode(int mode) { m_StateSynchronization = mode; }
    Object* GetObserved() const { return m_Observed.Dereference(); }
    void SetObserved(Object* observed) { m_Observed = PPtr<Object>(observed); }
    bool HasReceivedInitialState() const { return m_InitialReceived; }
    const std::vector<uint8_t>& GetLastPackage() const { return m_LastPackage; }

    void SetScope(int slot, bool inScope);
    // A slot beyond the set is put in scope first.
    bool IsInScope(int slot);
    void SetInitialSent(int slot, bool sent);
    bool IsInitialSent(int slot) const
    {
        return slot >= 0 && size_t(slot) < m_InitialSent.size() && m_InitialSent[size_t(slot)];
    }
    size_t GetInitialSentSize() const { return m_InitialSent.size(); }
    size_t GetScopeSize() const { return m_Scope.size(); }
    // At the manager's disconnect: the initial-state bits go, the owner is
    // forgotten (binary address 0).
    void ForgetPeers();

    void SendState(const netkit::SystemAddress& address, bool broadcast);
    void SendStateToAllButOwner() { SendState(m_Owner, true); }
    // The state message's header and the observed component's values;
    // whether the packer wrote anything.
    bool PackState(netkit::BitStream& stream, const std::vector<uint8_t>* deltaIn, std::vector<uint8_t>* deltaOut,
                   uint8_t kind);
    void ReceiveState(netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t kind);

    // How many times a state send was asked for (the pump's rate).
    int GetStateSendCount() const { return m_StateSends; }

private:
    void SendPacked(const netkit::BitStream& stream, const netkit::SystemAddress& address, bool relayed,
                    int reliability, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Object> m_Observed;
    // Binary address 0: no owner known.
    netkit::SystemAddress m_Owner = netkit::SystemAddress::FromBytes(0, 0, 0, 0, 0xFFFF);
    int m_Group = 0;
    int m_StateSynchronization = kSyncReliableDelta;
    bool m_InitialReceived = false;
    std::vector<uint8_t> m_LastPackage;
    std::vector<bool> m_InitialSent;
    std::vector<bool> m_Scope;
    NetworkManager* m_Manager = nullptr;
    int m_StateSends = 0;
};
