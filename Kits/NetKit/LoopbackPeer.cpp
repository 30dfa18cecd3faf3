/*
 * Joins peers of one process through a shared table of ports instead of sockets. Startup enters a
 * peer in the table, Connect looks its target up there and puts a link on both sides, and Send
 * copies the bytes straight into the linked peer's queue, where that peer's Receive takes them out
 * in order. Links and table entries are bare pointers, so ending a connection removes both halves,
 * and the destructor runs Shutdown so that neither outlives its peer.
 */
#include "Kits/NetKit/LoopbackPeer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace netkit
{
namespace
{
std::map<uint16_t, LoopbackPeer*>& Ports()
{
    static std::map<uint16_t, LoopbackPeer*> ports;
    return ports;
}

// Hands out ports from 41000 up. After 65535 the 16-bit counter wraps to 0 and restarts at 41000;
// the 65536 tries pass over that range more than twice before 0 reports that nothing is free.
uint16_t FreePort()
{
    static uint16_t next = 41000;
    for (int tries = 0; tries < 0x10000; ++tries)
    {
        const uint16_t port = next++;
        if (next == 0)
            next = 41000;
        if (port != 0 && Ports().count(port) == 0)
            return port;
    }
    return 0;
}

SystemAddress Local(uint16_t port)
{
    return SystemAddress::FromBytes(127, 0, 0, 1, port);
}
} // namespace

LoopbackPeer::LoopbackPeer() = default;

LoopbackPeer::~LoopbackPeer()
{
    Shutdown(0, 0, kLowPriority);
}

bool LoopbackPeer::Startup(int maxConnections, int, uint16_t port)
{
    m_Journal.push_back("startup " + std::to_string(maxConnections) + " " + std::to_string(port));
    if (m_Active || maxConnections <= 0)
        return false;
    if (port == 0)
        port = FreePort();
    if (port == 0 || Ports().count(port) != 0)
        return false;
    Ports()[port] = this;
    m_Port = port;
    m_MaxConnections = maxConnections;
    m_Active = true;
    return true;
}

bool LoopbackPeer::Connect(const char* host, uint16_t port, const char* password, int passwordLength, int, int)
{
    m_Journal.push_back(std::string("connect ") + (host != nullptr ? host : "") + ":" + std::to_string(port) +
                        (passwordLength > 0 ? " password ***" : ""));
    SystemAddress target;
    if (!m_Active || host == nullptr || !SystemAddress::FromText(host, port, target))
        return false;
    // When the other side connected first, its address is already linked here, so connecting back
    // only reports kAlreadyConnected.
    if (FindLink(target) != nullptr)
    {
        EnqueueKind(kAlreadyConnected, target, PeerId::Unassigned());
        return true;
    }
    const auto found = Ports().find(port);
    const bool local = (target.binaryAddress & 0xFFu) == 127u;
    LoopbackPeer* remote = found != Ports().end() && local ? found->second : nullptr;
    if (remote == nullptr || remote == this || !remote->m_Active)
    {
        EnqueueKind(kConnectionAttemptFailed, target, PeerId::Unassigned());
        return true;
    }
    const std::string offered(password != nullptr ? password : "", passwordLength > 0 ? size_t(passwordLength) : 0);
    if (offered != remote->m_IncomingPassword)
    {
        EnqueueKind(kInvalidPassword, target, remote->m_PeerId);
        return true;
    }
    // m_MaximumIncoming starts at 0, so a started peer turns everyone away until
    // SetMaximumIncomingConnections raises it. The caller's own limit counts too.
    if (remote->GetConnectionCount() >= remote->m_MaxConnections ||
        remote->GetConnectionCount() >= remote->m_MaximumIncoming || GetConnectionCount() >= m_MaxConnections)
    {
        EnqueueKind(kNoFreeIncomingConnections, target, remote->m_PeerId);
        return true;
    }
    const SystemAddress self = Local(m_Port);
    m_Links.push_back(Link{target, remote});
    remote->m_Links.push_back(Link{self, this});
    EnqueueKind(kConnectionAccepted, target, remote->m_PeerId);
    remote->EnqueueKind(kNewIncomingConnection, self, m_PeerId);
    return true;
}

// Removes this side's link only, so whoever ends a connection must clear the other side as well.
// Packets already queued stay readable.
void LoopbackPeer::Unlink(LoopbackPeer* remote)
{
    m_Links.erase(std::remove_if(m_Links.begin(), m_Links.end(), [&](const Link& l) { return l.remote == remote; }),
                  m_Links.end());
}

void LoopbackPeer::Shutdown(int blockMilliseconds, uint8_t, int)
{
    if (!m_Active)
        return;
    m_Journal.push_back("shutdown " + std::to_string(blockMilliseconds));
    const SystemAddress self = Local(m_Port);
    // Without a wait the others only notice the silence.
    const uint8_t heard = blockMilliseconds > 0 ? kDisconnectionNotification : kConnectionLost;
    // Unlink changes the other peer's list, not the one being walked, because Connect refuses to
    // link a peer to itself.
    for (const Link& link : m_Links)
    {
        link.remote->Unlink(this);
        link.remote->EnqueueKind(heard, self, m_PeerId);
    }
    m_Links.clear();
    m_Queue.clear();
    Ports().erase(m_Port);
    m_Port = 0;
    m_Active = false;
}

void LoopbackPeer::CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t, int)
{
    m_Journal.push_back("close " + target.ToString() + (sendNotification ? " notify" : ""));
    Link* link = FindLink(target);
    if (link == nullptr)
        return;
    // Copied out first, because Unlink erases the element that link points to.
    LoopbackPeer* remote = link->remote;
    Unlink(remote);
    remote->Unlink(this);
    // Only the remote gets a packet; the closing side hears nothing. LoseConnection differs in
    // telling both.
    remote->EnqueueKind(sendNotification ? kDisconnectionNotification : kConnectionLost, Local(m_Port), m_PeerId);
}

void LoopbackPeer::LoseConnection(const SystemAddress& remoteAddress)
{
    Link* link = FindLink(remoteAddress);
    if (link == nullptr)
        return;
    LoopbackPeer* remote = link->remote;
    const PeerId remoteId = remote->m_PeerId;
    Unlink(remote);
    remote->Unlink(this);
    remote->EnqueueKind(kConnectionLost, Local(m_Port), m_PeerId);
    EnqueueKind(kConnectionLost, remoteAddress, remoteId);
}

LoopbackPeer::Link* LoopbackPeer::FindLink(const SystemAddress& address)
{
    for (Link& link : m_Links)
        if (link.address == address)
            return &link;
    return nullptr;
}

const LoopbackPeer::Link* LoopbackPeer::FindLink(const SystemAddress& address) const
{
    for (const Link& link : m_Links)
        if (link.address == address)
            return &link;
    return nullptr;
}

bool LoopbackPeer::IsConnected(const SystemAddress& address, bool, bool) const
{
    // Links appear and vanish at once, so there is no in-between state for the two flags to
    // select.
    return FindLink(address) != nullptr;
}

SystemAddress LoopbackPeer::GetInternalID(int index) const
{
    if (!m_Active || index != 0)
        return SystemAddress::Unassigned();
    SystemAddress self = Local(m_Port);
    self.systemIndex = 0;
    return self;
}

SystemAddress LoopbackPeer::GetSystemAddressFromPeerId(PeerId id) const
{
    for (const Link& link : m_Links)
        if (link.remote->m_PeerId == id)
            return link.address;
    return SystemAddress::Unassigned();
}

void LoopbackPeer::Enqueue(const uint8_t* data, size_t length, const SystemAddress& sender, PeerId peerId)
{
    Queued queued;
    // The bytes are copied, which lets EnqueueKind pass the address of its own parameter.
    queued.bytes.assign(data, data + length);
    queued.sender = sender;
    queued.peerId = peerId;
    m_Queue.push_back(std::move(queued));
}

void LoopbackPeer::EnqueueKind(uint8_t kind, const SystemAddress& sender, PeerId peerId)
{
    Enqueue(&kind, 1, sender, peerId);
}

void LoopbackPeer::InjectPacket(const uint8_t* data, size_t length, const SystemAddress& sender, PeerId peerId)
{
    Enqueue(data, length, sender, peerId);
}

Packet* LoopbackPeer::Receive()
{
    if (m_Queue.empty())
        return nullptr;
    Queued& front = m_Queue.front();
    Packet* packet = new Packet();
    packet->sender = front.sender;
    // The index is the link's position at the time of reading, so it can shift when an earlier
    // link goes. A sender whose link is gone keeps the index it was queued with.
    for (size_t i = 0; i < m_Links.size(); ++i)
        if (m_Links[i].address == front.sender)
            packet->sender.systemIndex = uint16_t(i);
    packet->peerId = front.peerId;
    packet->length = uint32_t(front.bytes.size());
    packet->bitSize = packet->length * 8;
    // At least one byte is allocated, so data points to a buffer even for an empty message.
    packet->data = new uint8_t[front.bytes.empty() ? 1 : front.bytes.size()];
    if (!front.bytes.empty())
        std::memcpy(packet->data, front.bytes.data(), front.bytes.size());
    m_Queue.pop_front();
    return packet;
}

void LoopbackPeer::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

bool LoopbackPeer::Send(const BitStream& stream, int, int, uint8_t, const SystemAddress& target, bool broadcast)
{
    if (!m_Active || m_SendsFail || stream.GetNumberOfBitsUsed() == 0)
        return false;
    const SystemAddress self = Local(m_Port);
    bool sent = false;
    for (const Link& link : m_Links)
    {
        // With broadcast the target is the one left out; otherwise it is the only one served. An
        // unassigned target therefore broadcasts to every link.
        if (broadcast ? link.address == target : link.address != target)
            continue;
        link.remote->Enqueue(stream.GetData(), stream.GetNumberOfBytesUsed(), self, m_PeerId);
        sent = true;
        // Counts deliveries, not calls: one broadcast over three links adds 3.
        ++m_SentCount;
    }
    return sent;
}
} // namespace netkit
