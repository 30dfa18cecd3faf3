#include "Runtime/Networking/NetworkView.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"

#include <cstring>

using netkit::SystemAddress;

#define VIEW_LOG(logClass, context, ...)                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (m_Manager != nullptr && m_Manager->WantsLog(logClass))                                                     \
            m_Manager->NetLogWith(logClass, context, __FILE__, __LINE__, __VA_ARGS__);                                \
    } while (0)

namespace
{
// What one send needs of a player record; the walk runs over a copy so a
// send that changes the table cannot disturb it.
struct Recipient
{
    SystemAddress address;
    int slot;
    bool relayed;
};

// Main thread only: reused by every send.
struct SendScratch
{
    std::vector<Recipient> updates;
    std::vector<Recipient> initials;
    netkit::BitStream stream;
    std::vector<uint8_t> deltaOut;
};

SendScratch& Scratch()
{
    static SendScratch scratch;
    return scratch;
}

void ResizeBits(std::vector<bool>& bits, size_t size, bool value)
{
    if (bits.size() < size)
        bits.resize(size, value);
}
} // namespace

void NetworkView::Reset()
{
    Super::Reset();
    m_StateSynchronization = kSyncReliableDelta;
    m_Group = 0;
}

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_StateSynchronization);
    TRANSFER(m_Observed);
    transfer.Transfer(m_ViewID.levelPrefix, "m_ViewIDLevelPrefix");
    transfer.Transfer(m_ViewID.id, "m_ViewIDID");
    transfer.Transfer(m_ViewID.isSceneId, "m_ViewIDIsSceneID");
}
ORVEX_IMPLEMENT_TRANSFER(NetworkView)

void NetworkView::AddToManager()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->AddView(this, m_StateSynchronization != kSyncOff);
}

void NetworkView::RemoveFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveView(this);
}

void NetworkView::MainThreadCleanup()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveView(this);
    Super::MainThreadCleanup();
}

void NetworkView::SetViewId(const NetworkViewID& viewId)
{
    VIEW_LOG(NetworkManager::kLogI2, nullptr, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
             m_ViewID.ToString().c_str(), viewId.ToString().c_str());
    if (m_Manager != nullptr)
    {
        if (m_Manager->IsMine(viewId))
            m_Owner = m_Manager->GetPeer()->GetInternalID(0);
        else if (m_Manager->IsServer())
            m_Owner = m_Manager->GetPlayerAddress(m_Manager->m_IdAllocator.FindOwner(viewId));
        else
            m_Owner.binaryAddress = 0;
        ResizeBits(m_Scope, m_Manager->m_InitSlots.size(), true);
    }
    m_ViewID = viewId;
}

void NetworkView::SetScope(int slot, bool inScope)
{
    if (slot < 0)
        return;
    const char* state = inScope ? "in" : "out of";
    if (size_t(slot) < m_Scope.size())
    {
        m_Scope[size_t(slot)] = inScope;
        VIEW_LOG(NetworkManager::kLogI1, nullptr, "Scope index %d is now %s scope for %s", slot, state,
                 m_ViewID.ToString().c_str());
        return;
    }
    m_Scope.resize(size_t(slot) + 1, false);
    m_Scope[size_t(slot)] = inScope;
    VIEW_LOG(NetworkManager::kLogI1, nullptr, "New scope index %d is now %s scope for %s", slot, state,
             m_ViewID.ToString().c_str());
}

bool NetworkView::IsInScope(int slot)
{
    if (slot < 0)
        return false;
    if (size_t(slot) >= m_Scope.size())
    {
        SetScope(slot, true);
        return true;
    }
    return m_Scope[size_t(slot)];
}

void NetworkView::SetInitialSent(int slot, bool sent)
{
    if (slot < 0)
        return;
    if (size_t(slot) < m_InitialSent.size())
    {
        m_InitialSent[size_t(slot)] = sent;
        VIEW_LOG(NetworkManager::kLogI1, nullptr, "Initial state being sent to index %d", slot);
        return;
    }
    if (!sent)
        return;
    m_InitialSent.resize(size_t(slot) + 1, false);
    m_InitialSent[size_t(slot)] = true;
}

void NetworkView::ForgetPeers()
{
    m_InitialSent.clear();
    m_InitialSent.shrink_to_fit();
    m_Owner.binaryAddress = 0;
}

void NetworkView::SendPacked(const netkit::BitStream& stream, const SystemAddress& address, bool relayed,
                             int reliability, bool initial)
{
    netkit::Peer* peer = m_Manager->GetPeer();
    if (!relayed)
    {
        if (!peer->Send(stream, netkit::kHighPriority, reliability, 0, address, false))
            VIEW_LOG(NetworkManager::kLogE0, nullptr, initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    netkit::BitStream relay;
    relay.Write(uint8_t(MSG_PROXY_RELAY));
    uint8_t bytes[4];
    std::memcpy(bytes, &address.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    relay.WriteBytes(bytes, 4);
    relay.Write(address.port);
    relay.WriteStream(stream);
    VIEW_LOG(NetworkManager::kLogI2, nullptr,
             initial ? "Sending initial state relay message through proxy, destination is %s"
                     : "Sending state update relay message through proxy, destination is %s",
             address.ToString().c_str());
    if (!peer->Send(relay, netkit::kHighPriority, reliability, 0, m_Manager->m_ProxyAddress, false))
        VIEW_LOG(NetworkManager::kLogE0, nullptr,
                 initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
}

void NetworkView::SendState(const SystemAddress& address, bool broadcast)
{
    ++m_StateSends;
    if (m_Manager == nullptr || m_Manager->GetPeer() == nullptr)
        return;
    const bool server = m_Manager->IsServer();
    const int group = m_Group & 0xFF;
    // A script packing its state could send another view's state meanwhile.
    static int s_Depth = 0;
    struct DepthGuard
    {
        DepthGuard() { ++s_Depth; }
        ~DepthGuard() { --s_Depth; }
    } guard;
    SendScratch nested;
    SendScratch& scratch = s_Depth == 1 ? Scratch() : nested;
    std::vector<Recipient>& updates = scratch.updates;
    std::vector<Recipient>& initials = scratch.initials;
    updates.clear();
    initials.clear();
    for (const NetworkPlayerRecord& record : m_Manager->GetPlayers())
    {
        if (server)
        {
            const bool groupOn = group < 32 && (record.sendGroups & (1u << group)) != 0;
            const bool target = broadcast ? record.address != address : record.address == address;
            if (!groupOn || !target)
                continue;
        }
        if (!IsInScope(record.initSlot))
            continue;
        if (IsInitialSent(record.initSlot))
            updates.push_back({record.address, record.initSlot, record.relayed});
        else
        {
            initials.push_back({record.address, record.initSlot, record.relayed});
            SetInitialSent(record.initSlot, true);
        }
    }
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    const char* broadcastText = broadcast ? "on" : "off";
    netkit::BitStream& stream = scratch.stream;
    std::vector<uint8_t>& deltaOut = scratch.deltaOut;
    if (!updates.empty())
    {
        deltaOut.clear();
        if (PackState(stream, delta ? &m_LastPackage : nullptr, delta ? &deltaOut : nullptr, MSG_STATE_UPDATE))
        {
            const int reliability = delta ? netkit::kReliableOrdered : netkit::kUnreliableSequenced;
            for (const Recipient& record : updates)
                SendPacked(stream, record.address, record.relayed, reliability, false);
            VIEW_LOG(NetworkManager::kLogI2, nullptr, "Sending generic state update, broadcast %s, view ID '%s'\n",
                     broadcastText, m_ViewID.ToString().c_str());
            if (delta)
                m_LastPackage.swap(deltaOut);
        }
    }
    if (!initials.empty())
    {
        deltaOut.clear();
        PackState(stream, nullptr, delta ? &deltaOut : nullptr, MSG_STATE_INITIAL);
        for (const Recipient& record : initials)
            SendPacked(stream, record.address, record.relayed, netkit::kReliableOrdered, true);
        VIEW_LOG(NetworkManager::kLogI2, nullptr, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                 broadcastText, m_ViewID.ToString().c_str());
        if (delta)
            m_LastPackage.swap(deltaOut);
    }
}

bool NetworkView::PackState(netkit::BitStream& stream, const std::vector<uint8_t>* deltaIn,
                            std::vector<uint8_t>* deltaOut, uint8_t kind)
{
    stream.Clear();
    if (m_Manager != nullptr && m_Manager->IsClient() && m_Manager->m_UseProxy)
        stream.Write(uint8_t(MSG_PROXIED_STATE));
    stream.Write(uint8_t(netkit::kTimestamp));
    stream.Write(uint64_t(netkit::GetTimeMilliseconds()));
    stream.Write(kind);
    WriteViewId(stream, m_ViewID);

    Object* observed = m_Observed.Dereference();
    if (observed == nullptr)
        return false;
    const uint8_t* inBytes = deltaIn != nullptr && !deltaIn->empty() ? deltaIn->data() : nullptr;
    const int inSize = deltaIn != nullptr ? int(deltaIn->size()) : 0;
    StatePacker packer = deltaOut != nullptr ? StatePacker(stream, deltaOut, inBytes, inSize, false)
                                             : StatePacker(stream, false);
    if (observed->IsDerivedFromClass(kClassIDRigidbody))
        return SerializeRigidbody(*static_cast<Rigidbody*>(observed), packer);
    if (observed->IsDerivedFromClass(kClassIDTransform))
        return SerializeTransform(*static_cast<Transform*>(observed), packer);
    if (observed->IsDerivedFromClass(kClassIDAnimation))
        return SerializeAnimation(*static_cast<Animation*>(observed), packer);
    if (observed->IsDerivedFromClass(kClassIDZelkorBehaviour))
    {
        NetworkMessageInfo info;
        info.timestamp = -1.0;
        info.sender = -1;
        info.viewId = m_ViewID;
        return SerializeScript(*static_cast<ZelkorBehaviour*>(observed), info, packer);
    }
    VIEW_LOG(NetworkManager::kLogE0, this,
             "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
             observed->GetClassName());
    return false;
}

void NetworkView::ReceiveState(netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t kind)
{
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    if (kind == MSG_STATE_INITIAL)
    {
        m_InitialReceived = true;
        m_LastPackage.clear();
    }
    else if (delta && !m_InitialReceived)
    {
        VIEW_LOG(NetworkManager::kLogE0, nullptr,
                 "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
                 m_ViewID.ToString().c_str());
        return;
    }
    std::vector<uint8_t> deltaOut;
    deltaOut.reserve(m_LastPackage.size());
    const uint8_t* inBytes = delta && !m_LastPackage.empty() ? m_LastPackage.data() : nullptr;
    StatePacker packer = delta ? StatePacker(stream, &deltaOut, inBytes, int(m_LastPackage.size()), true)
                               : StatePacker(stream, true);
    Object* observed = m_Observed.Dereference();
    if (observed == nullptr)
        VIEW_LOG(NetworkManager::kLogAlwaysMessage, this,
                 "Receiving state for an object whose network view exists but the observed object no longer exists");
    else if (observed->IsDerivedFromClass(kClassIDRigidbody))
        SerializeRigidbody(*static_cast<Rigidbody*>(observed), packer);
    else if (observed->IsDerivedFromClass(kClassIDTransform))
        SerializeTransform(*static_cast<Transform*>(observed), packer);
    else if (observed->IsDerivedFromClass(kClassIDAnimation))
        SerializeAnimation(*static_cast<Animation*>(observed), packer);
    else if (observed->IsDerivedFromClass(kClassIDZelkorBehaviour))
        SerializeScript(*static_cast<ZelkorBehaviour*>(observed), info, packer);
    else
        VIEW_LOG(NetworkManager::kLogAlwaysError, this,
                 "Network View synchronization error. Received packet but the observed class is not supported as a "
                 "synchronization type");
    VIEW_LOG(NetworkManager::kLogI2, nullptr, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    if (delta)
        m_LastPackage.swap(deltaOut);
}
