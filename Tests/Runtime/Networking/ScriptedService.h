#pragma once
// A facilitator, proxy, tester or master server as a test script plays it:
// a loopback peer on a port the kit picks, whose received packets the
// script reads and answers (or not) as the case needs.
#include "Kits/NetKit/LoopbackPeer.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace nettest
{
struct ServiceMessage
{
    uint8_t kind = 0;
    netkit::SystemAddress sender;
    std::vector<uint8_t> bytes;
};

class ScriptedService
{
public:
    // Over the loopback kit, or over ENet on 127.0.0.1 on a port the
    // system picks.
    explicit ScriptedService(int incoming = 8, netkit::KitKind kit = netkit::KitKind::kLoopback)
        : m_Owned(netkit::CreatePeer(kit)), m_Peer(*m_Owned)
    {
        m_Peer.Startup(incoming > 0 ? incoming : 1, 30, 0);
        m_Peer.SetMaximumIncomingConnections(incoming);
    }
    ~ScriptedService() { netkit::DestroyPeer(m_Owned); }
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;
    netkit::SystemAddress Address() const
    {
        // Reached on 127.0.0.1 only, whatever address the kit reports.
        return netkit::SystemAddress::FromBytes(127, 0, 0, 1, m_Peer.GetInternalID(0).port);
    }
    netkit::Peer& Peer() { return m_Peer; }

    // What arrived since the last call; connection events included.
    std::vector<ServiceMessage> Drain()
    {
        std::vector<ServiceMessage> out;
        while (netkit::Packet* packet = m_Peer.Receive())
        {
            ServiceMessage message;
            message.kind = packet->length > 0 ? packet->data[0] : 0;
            message.sender = packet->sender;
            message.bytes.assign(packet->data, packet->data + packet->length);
            out.push_back(std::move(message));
            m_Peer.DeallocatePacket(packet);
        }
        return out;
    }
    // The messages of one kind among what arrived.
    std::vector<ServiceMessage> DrainKind(uint8_t kind)
    {
        std::vector<ServiceMessage> out;
        for (ServiceMessage& message : Drain())
            if (message.kind == kind)
                out.push_back(std::move(message));
        return out;
    }
    bool Send(const netkit::SystemAddress& to, const std::vector<uint8_t>& bytes)
    {
        return m_Peer.Send(bytes.data(), bytes.size(), netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
    }
    bool Send(const netkit::SystemAddress& to, const netkit::BitStream& stream)
    {
        return m_Peer.Send(stream, netkit::kHighPriority, netkit::kReliableOrdered, 0, to, false);
    }

private:
    netkit::Peer* m_Owned;
    netkit::Peer& m_Peer;
};

inline std::vector<uint8_t> BytesOf(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace nettest
