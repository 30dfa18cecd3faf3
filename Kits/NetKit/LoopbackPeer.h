#pragma once
// The in-memory kit: peers in one process reach each other by port on
// 127.0.0.1. Connections are made at once and every send lands in the
// other peer's queue, so tests run without sockets and without waiting.
// Tests steer it (inject packets, refuse sends, lose a connection) and
// read its journal of calls; passwords appear in it only as "***".
#include "Kits/NetKit/NetPeer.h"

#include <deque>
#include <string>
#include <vector>

namespace netkit
{
class LoopbackPeer : public Peer
{
public:
    LoopbackPeer();
    ~LoopbackPeer() override;

    bool Startup(int maxConnections, int threadSleepMilliseconds, uint16_t port) override;
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, int attempts,
                 int attemptIntervalMilliseconds) override;
    void Shutdown(int blockMilliseconds, uint8_t channel, int priority) override;
    void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t channel, int priority) override;
    bool IsActive() const override { return m_Active; }
    bool IsConnected(const SystemAddress& address, bool includeInProgress, bool includeDisconnecting) const override;
    int GetConnectionCount() const override { return int(m_Links.size()); }
    SystemAddress GetInternalID(int index) const override;
    SystemAddress GetSystemAddressFromPeerId(PeerId id) const override;
    Packet* Receive() override;
    void DeallocatePacket(Packet* packet) override;
    bool Send(const BitStream& stream, int priority, int reliability, uint8_t channel, const SystemAddress& target,
              bool broadcast) override;
    using Peer::Send;

    // Test controls.
    void InjectPacket(const uint8_t* data, size_t length, const SystemAddress& sender,
                      PeerId peerId = PeerId::Unassigned());
    void SetSendsFail(bool fail) { m_SendsFail = fail; }
    // Both ends hear "connection lost" (20).
    void LoseConnection(const SystemAddress& remote);
    size_t GetPendingPacketCount() const { return m_Queue.size(); }
    const std::vector<std::string>& GetJournal() const { return m_Journal; }
    int GetSentCount() const { return m_SentCount; }

private:
    struct Link
    {
        SystemAddress address;
        LoopbackPeer* remote;
    };
    struct Queued
    {
        std::vector<uint8_t> bytes;
        SystemAddress sender;
        PeerId peerId;
    };

    void Enqueue(const uint8_t* data, size_t length, const SystemAddress& sender, PeerId peerId);
    void EnqueueKind(uint8_t kind, const SystemAddress& sender, PeerId peerId);
    void Unlink(LoopbackPeer* remote);
    Link* FindLink(const SystemAddress& address);
    const Link* FindLink(const SystemAddress& address) const;

    bool m_Active = false;
    bool m_SendsFail = false;
    uint16_t m_Port = 0;
    int m_MaxConnections = 0;
    int m_SentCount = 0;
    std::vector<Link> m_Links;
    std::deque<Queued> m_Queue;
    std::vector<std::string> m_Journal;
};
} // namespace netkit
