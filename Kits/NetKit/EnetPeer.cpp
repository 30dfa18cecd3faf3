/*
 * Implements the kit's Peer interface on an ENet host, with its own handshake on top of ENet's.
 * Once ENet connects, the connecting side sends a hello with its id and password on channel 0, and
 * the other side answers with a welcome or a refusal; payload uses the channels above and is
 * dropped until the handshake is done. Receive drives the network: it turns ENet events into
 * packets queued in m_Incoming, so it must be called regularly after Startup. An ENet peer's data
 * field points to its Connection record, and it must be cleared before that record is deleted.
 */
#include "Kits/NetKit/EnetPeer.h"

#include <enet/enet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace netkit
{
namespace
{
// The disconnect's data word: a peer that says goodbye, not one that went silent.
constexpr enet_uint32 kGoodbye = 0x4F56;

// ENet's global setup has to come before the first host. call_once runs it a single time however
// many peers start, even on several threads.
void InitializeEnetOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

SystemAddress FromEnet(const ENetAddress& address)
{
    SystemAddress result;
    result.binaryAddress = address.host;
    result.port = address.port;
    return result;
}

// Big-endian, filled from the last byte back: 0x0102 gives out[6] = 1, out[7] = 2 and zeros before
// them. GetUint64 is the inverse.
void PutUint64(uint8_t* out, uint64_t value)
{
    for (int i = 7; i >= 0; --i, value >>= 8)
        out[i] = uint8_t(value);
}

uint64_t GetUint64(const uint8_t* in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | in[i];
    return value;
}

// Owns the host, the connection records, the queued packets and the spare packet records. A packet
// returned by Receive is the caller's until it comes back through DeallocatePacket. The methods
// take no lock, so calls on one peer must not overlap.
class EnetPeer final : public Peer
{
public:
    ~EnetPeer() override
    {
        // Shutdown has to run first: freeing the unread packets puts their records on
        // m_FreePackets, which is then emptied.
        Shutdown(0, 0, kLowPriority);
        for (Packet* packet : m_FreePackets)
            delete packet;
    }

    // maxConnections sizes ENet's peer table, which outgoing and incoming connections share;
    // m_MaximumIncoming limits accepted ones separately. A running host has to be shut down before
    // another start.
    bool Startup(int maxConnections, int, uint16_t port) override
    {
        if (m_Host != nullptr || maxConnections <= 0)
            return false;
        InitializeEnetOnce();
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        m_Host = enet_host_create(&address, size_t(maxConnections), kEnetChannelCount, 0, 0);
        return m_Host != nullptr;
    }

    // True means only that an attempt is under way or the target is already connected. The outcome
    // comes later as a packet from Receive. The password is limited to 255 bytes because the hello
    // stores its length in one byte.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, int attempts,
                 int attemptIntervalMilliseconds) override
    {
        if (m_Host == nullptr || host == nullptr || passwordLength < 0 || passwordLength > 255)
            return false;
        ENetAddress address{};
        // A literal IP address is tried first, so a name lookup, which can block, happens only for
        // real host names.
        if (enet_address_set_host_ip(&address, host) != 0 && enet_address_set_host(&address, host) != 0)
            return false;
        address.port = port;
        const SystemAddress target = FromEnet(address);
        if (Connection* existing = Find(target))
        {
            // A second attempt to a target still in its handshake is refused. For a connected one,
            // a packet is queued so that a caller waiting for an outcome gets one.
            if (existing->state != kConnected)
                return false;
            Push(MakeKind(kAlreadyConnected, target, existing->id));
            return true;
        }
        ENetPeer* peer = enet_host_connect(m_Host, &address, kEnetChannelCount, 0);
        if (peer == nullptr)
            return false;
        // No answer within the attempts' span ends the attempt.
        const enet_uint32 span = enet_uint32(std::max(1, attempts) * std::max(1, attemptIntervalMilliseconds));
        // Zero keeps ENet's default for the first setting; equal minimum and maximum fix the time,
        // so 6 attempts of 500 ms give 3000 ms. When it runs out, ENet raises a disconnect event,
        // which Handle reports as a failed attempt.
        enet_peer_timeout(peer, 0, span, span);
        Connection* connection = new Connection();
        connection->peer = peer;
        connection->address = target;
        connection->outgoing = true;
        connection->password.assign(password != nullptr ? password : "", size_t(passwordLength));
        // Handle finds the record through this pointer, and its presence on a connect event is
        // what tells our own attempt from an incoming peer.
        peer->data = connection;
        m_Connections.push_back(connection);
        // Sends the connect request now instead of at the next Receive.
        enet_host_flush(m_Host);
        return true;
    }

    // With a positive blockMilliseconds the disconnects are queued and the host is serviced until
    // they are acknowledged or time is up. Otherwise each peer is told once and dropped at once.
    // Either way no packet reports the closed connections to the caller.
    void Shutdown(int blockMilliseconds, uint8_t, int) override
    {
        if (m_Host == nullptr)
            return;
        for (Connection* connection : m_Connections)
        {
            // The ENet peer lives on until the host is destroyed, so it must not keep a pointer to
            // the record deleted below.
            connection->peer->data = nullptr;
            if (blockMilliseconds > 0)
                enet_peer_disconnect(connection->peer, kGoodbye);
            else
                enet_peer_disconnect_now(connection->peer, kGoodbye);
            delete connection;
        }
        m_Connections.clear();
        if (blockMilliseconds > 0)
        {
            // Wait for the others to acknowledge, up to the limit.
            const uint64_t until = GetTimeMilliseconds() + uint64_t(blockMilliseconds);
            ENetEvent event;
            // Counts ENet's peers, since m_Connections is already empty. Events are dropped here,
            // but a received packet belongs to whoever takes the event and must still be freed.
            while (ConnectedPeerCount() > 0 && GetTimeMilliseconds() < until)
            {
                if (enet_host_service(m_Host, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(event.packet);
            }
        }
        enet_host_flush(m_Host);
        enet_host_destroy(m_Host);
        m_Host = nullptr;
        // Unread packets are dropped so that a later Startup begins with an empty queue.
        // DeallocatePacket doesn't use the host, so packets the caller still holds can be returned
        // afterwards.
        for (Packet* packet : m_Incoming)
            DeallocatePacket(packet);
        m_Incoming.clear();
    }

    // With a notification the other side sees kGoodbye and reports a disconnection; without one it
    // hears nothing and has to time out. This side queues no packet, because the record is gone
    // before any ENet event arrives.
    void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t, int) override
    {
        // Finding a record implies a running host, since Shutdown empties the list, so m_Host
        // needs no check of its own.
        Connection* connection = Find(target);
        if (connection == nullptr)
            return;
        connection->peer->data = nullptr;
        if (sendNotification)
            enet_peer_disconnect(connection->peer, kGoodbye);
        else
            enet_peer_reset(connection->peer);
        Forget(connection);
        enet_host_flush(m_Host);
    }

    bool IsActive() const override { return m_Host != nullptr; }

    // includeInProgress accepts any state, including an incoming peer whose hello hasn't arrived.
    bool IsConnected(const SystemAddress& address, bool includeInProgress, bool) const override
    {
        for (const Connection* connection : m_Connections)
            if (connection->address == address && (connection->state == kConnected || includeInProgress))
                return true;
        return false;
    }

    int GetConnectionCount() const override
    {
        int count = 0;
        for (const Connection* connection : m_Connections)
            count += connection->state == kConnected ? 1 : 0;
        return count;
    }

    SystemAddress GetInternalID(int index) const override
    {
        if (m_Host == nullptr || index != 0)
            return SystemAddress::Unassigned();
        SystemAddress self = FromEnet(m_Host->address);
        self.systemIndex = 0;
        // A host bound to every interface has no usable address of its own, so a concrete local
        // one is put in its place.
        if (self.binaryAddress == ENET_HOST_ANY)
            self.binaryAddress = FirstLocalAddress();
        return self;
    }

    // Ids count only after the handshake: an incoming peer's id is stored before its password is
    // checked.
    SystemAddress GetSystemAddressFromPeerId(PeerId id) const override
    {
        for (const Connection* connection : m_Connections)
            if (connection->state == kConnected && connection->id == id)
                return connection->address;
        return SystemAddress::Unassigned();
    }

    // Hands out one packet per call, null when there is none. The network is serviced only when
    // the queue is empty, so a caller should keep calling until it gets null; stopping earlier
    // delays both arrivals and whatever Send has queued.
    Packet* Receive() override
    {
        if (m_Host == nullptr)
            return nullptr;
        if (m_Incoming.empty())
        {
            ENetEvent event;
            // The service sends what is queued (acknowledgements too) on each call.
            while (m_Host != nullptr && enet_host_service(m_Host, &event, 0) > 0)
                Handle(event);
        }
        if (m_Incoming.empty())
            return nullptr;
        Packet* packet = m_Incoming.front();
        m_Incoming.pop_front();
        return packet;
    }

    void DeallocatePacket(Packet* packet) override
    {
        if (packet == nullptr)
            return;
        // A set kitData means data points into that ENet packet and goes with it. Otherwise data
        // is the array MakeKind allocated. Freeing by the wrong branch would corrupt the heap.
        if (packet->kitData != nullptr)
            enet_packet_destroy(static_cast<ENetPacket*>(packet->kitData));
        else
            delete[] packet->data;
        // Packet records are reused: a frame may bring thousands.
        if (m_FreePackets.size() < kKeptPacketRecords)
            m_FreePackets.push_back(packet);
        else
            delete packet;
    }

    // With broadcast, target is the one connection left out; without it, the only one addressed.
    // True means at least one connection took the packet. ENet only queues it here, and a later
    // service or flush sends it.
    bool Send(const BitStream& stream, int, int reliability, uint8_t channel, const SystemAddress& target,
              bool broadcast) override
    {
        if (m_Host == nullptr || stream.GetNumberOfBitsUsed() == 0)
            return false;
        // Kinds matched by neither branch keep flags at 0, which in ENet means unreliable but
        // sequenced: late packets are dropped.
        enet_uint32 flags = 0;
        if (reliability == kReliable || reliability == kReliableOrdered || reliability == kReliableSequenced)
            flags = ENET_PACKET_FLAG_RELIABLE;
        else if (reliability == kUnreliable)
            flags = ENET_PACKET_FLAG_UNSEQUENCED;
        // Channel 0 is kept for the handshake, so payload moves up by one and the excess shares
        // the last channel. With eight ENet channels, 0 maps to 1, while 6 and above map to 7.
        const enet_uint8 enetChannel = enet_uint8(1 + std::min<int>(channel, kEnetChannelCount - 2));
        ENetPacket* packet = nullptr;
        bool sent = false;
        for (Connection* connection : m_Connections)
        {
            if (connection->state != kConnected ||
                (broadcast ? connection->address == target : connection->address != target))
                continue;
            // One packet serves all recipients, as ENet counts references and frees it after the
            // last. Its length is rounded up to whole bytes, so 13 bits arrive as 16.
            if (packet == nullptr)
                packet = enet_packet_create(stream.GetData(), stream.GetNumberOfBytesUsed(), flags);
            if (packet == nullptr)
                return false;
            if (enet_peer_send(connection->peer, enetChannel, packet) == 0)
                sent = true;
        }
        // A packet nobody took is the sender's to free.
        if (packet != nullptr && packet->referenceCount == 0)
            enet_packet_destroy(packet);
        return sent;
    }

private:
    // Outgoing connections pass through the first two states, incoming ones start at
    // kAwaitingHello, and both end at kConnected. No state leads back; a connection ends when its
    // record is deleted.
    enum State
    {
        kConnecting,      // outgoing, no ENet connection yet
        kAwaitingWelcome, // outgoing, hello sent
        kAwaitingHello,   // incoming, no hello yet
        kConnected,
    };
    // Created by Connect or by an incoming connect event, and deleted by Forget or Shutdown. The
    // id is filled in by the handshake, and password is set only for outgoing connections.
    struct Connection
    {
        ENetPeer* peer = nullptr;
        SystemAddress address;
        PeerId id;
        State state = kConnecting;
        bool outgoing = false;
        bool refused = false;
        std::string password;
    };

    static uint32_t FirstLocalAddress()
    {
        uint32_t found = htonl(INADDR_LOOPBACK);
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) != 0)
            return found;
        for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next)
        {
            // Interfaces without an address have a null ifa_addr, so this test comes before the
            // family is read.
            if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET)
                continue;
            const uint32_t address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
            if (address != htonl(INADDR_LOOPBACK))
            {
                found = address;
                // Leaves the loop instead of returning, so that the list is still freed.
                break;
            }
        }
        freeifaddrs(list);
        return found;
    }

    // Includes peers still disconnecting, which is what Shutdown waits for. Needs a live host.
    size_t ConnectedPeerCount() const
    {
        size_t count = 0;
        for (size_t i = 0; i < m_Host->peerCount; ++i)
            count += m_Host->peers[i].state != ENET_PEER_STATE_DISCONNECTED ? 1 : 0;
        return count;
    }

    Connection* Find(const SystemAddress& address)
    {
        for (Connection* connection : m_Connections)
            if (connection->address == address)
                return connection;
        return nullptr;
    }

    // The caller clears the ENet peer's data first and must not touch the record afterwards. It
    // also must not be called while looping over m_Connections, because the erase shifts the
    // entries.
    void Forget(Connection* connection)
    {
        m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), connection), m_Connections.end());
        delete connection;
    }

    Packet* NewPacket()
    {
        if (m_FreePackets.empty())
            return new Packet();
        // A reused record is reset in full: a kitData left from its last use would make
        // DeallocatePacket free the wrong memory.
        Packet* packet = m_FreePackets.back();
        m_FreePackets.pop_back();
        *packet = Packet();
        return packet;
    }

    // Builds a local notice whose single byte is its kind, so the caller reads it like a received
    // message. kitData stays unset, which tells DeallocatePacket to free the array itself.
    Packet* MakeKind(uint8_t kind, const SystemAddress& sender, PeerId id)
    {
        Packet* packet = NewPacket();
        packet->sender = sender;
        packet->peerId = id;
        packet->data = new uint8_t[1]{kind};
        packet->length = 1;
        packet->bitSize = 8;
        return packet;
    }

    void Push(Packet* packet) { m_Incoming.push_back(packet); }

    void SendGreeting(ENetPeer* peer, const uint8_t* bytes, size_t length)
    {
        // ENet copies the bytes, so callers can pass local arrays. Once a send succeeds the packet
        // is ENet's; only a failed one is freed here.
        ENetPacket* packet = enet_packet_create(bytes, length, ENET_PACKET_FLAG_RELIABLE);
        if (packet != nullptr && enet_peer_send(peer, 0, packet) != 0)
            enet_packet_destroy(packet);
    }

    void Refuse(Connection* connection, uint8_t kind)
    {
        const uint8_t refusal[kGreetingRefusedBytes] = {kGreetingRefused, kind};
        SendGreeting(connection->peer, refusal, sizeof(refusal));
        connection->peer->data = nullptr;
        // The delayed disconnect lets the queued refusal go out first; an immediate one would
        // discard it and the other side would not learn the reason.
        enet_peer_disconnect_later(connection->peer, 0);
        Forget(connection);
    }

    // Outgoing connections take no incoming slot. The peer being greeted isn't kConnected yet and
    // so isn't counted: with a maximum of 1, the first sees 0 and enters, the second sees 1 and is
    // refused.
    int IncomingCount() const
    {
        int count = 0;
        for (const Connection* connection : m_Connections)
            count += !connection->outgoing && connection->state == kConnected ? 1 : 0;
        return count;
    }

    // May delete the connection, so the caller must not use it afterwards. Each message is
    // accepted only in the state that expects it and with its exact length.
    void HandleGreeting(Connection* connection, const uint8_t* data, size_t length)
    {
        if (length == 0)
            return;
        // A hello is the kind byte, 8 bytes of id, the password length at index 9, then the
        // password: 14 bytes for a 4-byte password. The minimum of 10 has to be tested before
        // data[9] is read.
        if (connection->state == kAwaitingHello && data[0] == kGreetingHello && length >= 10 &&
            length == size_t(10) + data[9])
        {
            connection->id.value = GetUint64(data + 1);
            const std::string offered(reinterpret_cast<const char*>(data + 10), data[9]);
            // The password is checked before the free slots, so a wrong one is reported as such
            // even when the peer is full.
            if (offered != m_IncomingPassword)
                return Refuse(connection, kInvalidPassword);
            if (IncomingCount() >= m_MaximumIncoming)
                return Refuse(connection, kNoFreeIncomingConnections);
            uint8_t welcome[kGreetingWelcomeBytes] = {kGreetingWelcome};
            PutUint64(welcome + 1, m_PeerId.value);
            SendGreeting(connection->peer, welcome, sizeof(welcome));
            // From here on Send includes this connection and its payload is accepted.
            connection->state = kConnected;
            Push(MakeKind(kNewIncomingConnection, connection->address, connection->id));
            return;
        }
        if (connection->state == kAwaitingWelcome && data[0] == kGreetingWelcome && length == kGreetingWelcomeBytes)
        {
            connection->id.value = GetUint64(data + 1);
            connection->state = kConnected;
            Push(MakeKind(kConnectionAccepted, connection->address, connection->id));
            return;
        }
        // The reason byte becomes the kind of a packet for the caller, so only these three values
        // pass. Any other would let the remote side forge a different notice.
        if (connection->state == kAwaitingWelcome && data[0] == kGreetingRefused && length == kGreetingRefusedBytes &&
            (data[1] == kNoFreeIncomingConnections || data[1] == kConnectionBanned || data[1] == kInvalidPassword))
        {
            connection->refused = true;
            Push(MakeKind(data[1], connection->address, PeerId::Unassigned()));
            // With the pointer cleared, the disconnect event that follows finds no record and
            // can't report the same attempt a second time.
            connection->peer->data = nullptr;
            enet_peer_disconnect(connection->peer, 0);
            Forget(connection);
            return;
        }
        // Anything else on the greeting channel is not from a kit peer.
        connection->peer->data = nullptr;
        // A valid greeting in the wrong state ends here too, such as a second hello once
        // connected.
        enet_peer_reset(connection->peer);
        Forget(connection);
    }

    // A null connection means a new incoming peer on a connect event, and one already dropped here
    // on the others. A received ENet packet must be either destroyed or handed on inside a Packet
    // in each branch.
    void Handle(ENetEvent& event)
    {
        Connection* connection = event.peer != nullptr ? static_cast<Connection*>(event.peer->data) : nullptr;
        switch (event.type)
        {
        case ENET_EVENT_TYPE_CONNECT:
            if (connection != nullptr && connection->outgoing)
            {
                // Zeros bring back ENet's default timeouts, as the attempt's span applies only
                // until ENet connects.
                enet_peer_timeout(event.peer, 0, 0, 0);
                std::vector<uint8_t> hello(10 + connection->password.size());
                hello[0] = kGreetingHello;
                PutUint64(hello.data() + 1, m_PeerId.value);
                hello[9] = uint8_t(connection->password.size());
                std::memcpy(hello.data() + 10, connection->password.data(), connection->password.size());
                SendGreeting(event.peer, hello.data(), hello.size());
                connection->state = kAwaitingWelcome;
            }
            else if (connection == nullptr)
            {
                connection = new Connection();
                connection->peer = event.peer;
                connection->address = FromEnet(event.peer->address);
                connection->state = kAwaitingHello;
                event.peer->data = connection;
                m_Connections.push_back(connection);
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (connection == nullptr)
            {
                enet_packet_destroy(event.packet);
            }
            else if (event.channelID == 0)
            {
                HandleGreeting(connection, event.packet->data, event.packet->dataLength);
                enet_packet_destroy(event.packet);
            }
            else if (connection->state != kConnected || event.packet->dataLength == 0)
            {
                enet_packet_destroy(event.packet);
            }
            else
            {
                Packet* packet = NewPacket();
                packet->sender = connection->address;
                // The slot in ENet's peer table. Only payload packets carry it; notices use the
                // stored address as it is.
                packet->sender.systemIndex = uint16_t(event.peer->incomingPeerID);
                packet->peerId = connection->id;
                // The payload isn't copied: data points into the ENet packet, and kitData keeps
                // that alive until DeallocatePacket.
                packet->data = event.packet->data;
                packet->length = uint32_t(event.packet->dataLength);
                packet->bitSize = packet->length * 8;
                packet->kitData = event.packet;
                Push(packet);
            }
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (connection != nullptr)
            {
                // Only a goodbye counts as a deliberate leave; a timeout brings other data and is
                // reported as lost. An unfinished outgoing attempt is reported as failed, while an
                // unfinished incoming one ends silently, since the caller never heard of it.
                if (connection->state == kConnected)
                    Push(MakeKind(event.data == kGoodbye ? kDisconnectionNotification : kConnectionLost,
                                  connection->address, connection->id));
                else if (connection->outgoing && !connection->refused)
                    Push(MakeKind(kConnectionAttemptFailed, connection->address, PeerId::Unassigned()));
                event.peer->data = nullptr;
                Forget(connection);
            }
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Limits the spare records kept after a burst; those beyond it are deleted.
    static constexpr size_t kKeptPacketRecords = 4096;

    ENetHost* m_Host = nullptr;
    std::vector<Connection*> m_Connections;
    // Notices and payload share this queue, so the caller gets them in the order they were
    // handled: a connection's acceptance comes before its first message.
    std::deque<Packet*> m_Incoming;
    std::vector<Packet*> m_FreePackets;
};
} // namespace

// The caller owns the result and deletes it through Peer. It has no host until Startup succeeds,
// and until then Connect and Send fail.
Peer* CreateEnetPeer()
{
    return new EnetPeer();
}
} // namespace netkit
