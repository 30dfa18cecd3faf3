// The same cases over both kits: the loopback kit in memory and ENet on
// 127.0.0.1 (ports the system picks, so parallel runs cannot collide).
#include "Kits/NetKit/EnetPeer.h"
#include "Kits/NetKit/LoopbackPeer.h"
#include "Kits/NetKit/NetPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace netkit;

namespace
{
struct Received
{
    uint8_t kind;
    SystemAddress sender;
    PeerId peerId;
    std::vector<uint8_t> bytes;
};

struct PeerDeleter
{
    void operator()(Peer* peer) const { DestroyPeer(peer); }
};
using PeerPtr = std::unique_ptr<Peer, PeerDeleter>;

class KitPeers : public ::testing::TestWithParam<KitKind>
{
protected:
    PeerPtr Make() { return PeerPtr(CreatePeer(GetParam())); }

    // Starts a server that takes up to incoming connections.
    PeerPtr Server(int incoming, const char* password = "")
    {
        PeerPtr server = Make();
        EXPECT_TRUE(server->Startup(8, 30, 0));
        server->SetMaximumIncomingConnections(incoming);
        server->SetIncomingPassword(password, int(std::char_traits<char>::length(password)));
        return server;
    }
    PeerPtr Client()
    {
        PeerPtr client = Make();
        EXPECT_TRUE(client->Startup(2, 30, 0));
        return client;
    }
    static uint16_t PortOf(const PeerPtr& peer) { return peer->GetInternalID(0).port; }

    // Receives on every peer until done says so (ENet needs a few turns);
    // gives up after ten seconds of turns.
    bool PumpUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done)
    {
        const uint64_t until = GetTimeMilliseconds() + 10000;
        while (!done())
        {
            if (GetTimeMilliseconds() > until)
                return false;
            for (Peer* peer : peers)
            {
                while (Packet* packet = peer->Receive())
                {
                    Received received{packet->length > 0 ? packet->data[0] : uint8_t(0), packet->sender, packet->peerId,
                                      std::vector<uint8_t>(packet->data, packet->data + packet->length)};
                    m_Received[peer].push_back(received);
                    peer->DeallocatePacket(packet);
                }
            }
        }
        return true;
    }
    const Received* Find(Peer* peer, uint8_t kind)
    {
        for (const Received& received : m_Received[peer])
            if (received.kind == kind)
                return &received;
        return nullptr;
    }
    bool Await(const std::vector<Peer*>& peers, Peer* peer, uint8_t kind)
    {
        return PumpUntil(peers, [&] { return Find(peer, kind) != nullptr; });
    }

    std::map<Peer*, std::vector<Received>> m_Received;
};

std::string KitName(const ::testing::TestParamInfo<KitKind>& info)
{
    return info.param == KitKind::kEnet ? "Enet" : "Loopback";
}
} // namespace

TEST_P(KitPeers, ConnectGreetsBothSidesWithIdentifiers)
{
    PeerPtr server = Server(4);
    PeerPtr client = Client();
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(Await({server.get(), client.get()}, server.get(), kNewIncomingConnection));
    ASSERT_TRUE(Await({server.get(), client.get()}, client.get(), kConnectionAccepted));
    const Received* incoming = Find(server.get(), kNewIncomingConnection);
    EXPECT_EQ(incoming->peerId, client->GetPeerId());
    EXPECT_EQ(incoming->sender.port, PortOf(client));
    EXPECT_EQ(Find(client.get(), kConnectionAccepted)->peerId, server->GetPeerId());
    EXPECT_EQ(server->GetConnectionCount(), 1);
    EXPECT_TRUE(client->IsConnected(Find(client.get(), kConnectionAccepted)->sender, false, false));

    // A second connect to the same server is refused as already connected.
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    EXPECT_TRUE(Await({server.get(), client.get()}, client.get(), kAlreadyConnected));
}

TEST_P(KitPeers, SendsArriveWithTheSenderAndBroadcastSkipsTheTarget)
{
    PeerPtr server = Server(4);
    PeerPtr first = Client();
    PeerPtr second = Client();
    const std::vector<Peer*> all = {server.get(), first.get(), second.get()};
    ASSERT_TRUE(first->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(second->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(PumpUntil(all,
                          [&] {
                              return Find(first.get(), kConnectionAccepted) != nullptr &&
                                     Find(second.get(), kConnectionAccepted) != nullptr;
                          }));
    const SystemAddress serverAddress = Find(first.get(), kConnectionAccepted)->sender;

    BitStream message;
    message.Write(uint8_t(200));
    message.Write(int32_t(-2));
    ASSERT_TRUE(first->Send(message, kHighPriority, kReliableOrdered, 0, serverAddress, false));
    ASSERT_TRUE(Await(all, server.get(), 200));
    const Received* got = Find(server.get(), 200);
    EXPECT_EQ(got->bytes, (std::vector<uint8_t>{200, 0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(got->sender.port, PortOf(first));
    EXPECT_EQ(got->peerId, first->GetPeerId());

    // Broadcast to all but the first client.
    BitStream note;
    note.Write(uint8_t(201));
    ASSERT_TRUE(server->Send(note, kHighPriority, kReliableOrdered, 0, got->sender, true));
    ASSERT_TRUE(Await(all, second.get(), 201));
    // The reliable ordered channel keeps order: a later message behind it
    // reaches the first client, the broadcast never does.
    BitStream later;
    later.Write(uint8_t(202));
    ASSERT_TRUE(server->Send(later, kHighPriority, kReliableOrdered, 0, got->sender, false));
    ASSERT_TRUE(Await(all, first.get(), 202));
    EXPECT_EQ(Find(first.get(), 201), nullptr);

    // By identifier: the second client, and nobody for an unknown one.
    BitStream named;
    named.Write(uint8_t(203));
    ASSERT_TRUE(server->Send(named, kHighPriority, kReliableOrdered, 0, second->GetPeerId(), false));
    ASSERT_TRUE(Await(all, second.get(), 203));
    EXPECT_EQ(server->GetSystemAddressFromPeerId(second->GetPeerId()).port, PortOf(second));
    EXPECT_FALSE(server->Send(named, kHighPriority, kReliableOrdered, 0, GeneratePeerId(), false));
    EXPECT_TRUE(server->GetSystemAddressFromPeerId(GeneratePeerId()).IsUnassigned());

    // Nobody to send to.
    EXPECT_FALSE(server->Send(note, kHighPriority, kReliable, 0, SystemAddress::FromBytes(10, 0, 0, 9, 1), false));
}

TEST_P(KitPeers, RefusalsArriveAsTheirKinds)
{
    PeerPtr locked = Server(4, "secret");
    PeerPtr wrong = Client();
    ASSERT_TRUE(wrong->Connect("127.0.0.1", PortOf(locked), "guess", 5, 12, 500));
    EXPECT_TRUE(Await({locked.get(), wrong.get()}, wrong.get(), kInvalidPassword));
    EXPECT_EQ(Find(locked.get(), kNewIncomingConnection), nullptr);

    PeerPtr right = Client();
    ASSERT_TRUE(right->Connect("127.0.0.1", PortOf(locked), "secret", 6, 12, 500));
    EXPECT_TRUE(Await({locked.get(), right.get()}, right.get(), kConnectionAccepted));

    PeerPtr full = Server(0);
    PeerPtr turnedAway = Client();
    ASSERT_TRUE(turnedAway->Connect("127.0.0.1", PortOf(full), "", 0, 12, 500));
    EXPECT_TRUE(Await({full.get(), turnedAway.get()}, turnedAway.get(), kNoFreeIncomingConnections));
}

TEST_P(KitPeers, NoAnswerEndsTheAttempt)
{
    // A port that was just free: nothing answers there.
    uint16_t port;
    {
        PeerPtr gone = Server(1);
        port = PortOf(gone);
    }
    PeerPtr client = Client();
    ASSERT_TRUE(client->Connect("127.0.0.1", port, "", 0, 2, 50));
    EXPECT_TRUE(Await({client.get()}, client.get(), kConnectionAttemptFailed));
    EXPECT_FALSE(client->Connect("no such host name.invalid", port, "", 0, 2, 50));
    PeerPtr stopped = Make();
    EXPECT_FALSE(stopped->Connect("127.0.0.1", port, "", 0, 2, 50));
}

TEST_P(KitPeers, ClosingAndShuttingDownNotifyTheOtherSide)
{
    PeerPtr server = Server(4);
    PeerPtr client = Client();
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(Await({server.get(), client.get()}, server.get(), kNewIncomingConnection));
    ASSERT_TRUE(Await({server.get(), client.get()}, client.get(), kConnectionAccepted));
    server->CloseConnection(Find(server.get(), kNewIncomingConnection)->sender, true, 0, kLowPriority);
    EXPECT_TRUE(Await({server.get(), client.get()}, client.get(), kDisconnectionNotification));
    EXPECT_EQ(server->GetConnectionCount(), 0);

    PeerPtr other = Client();
    ASSERT_TRUE(other->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(Await({server.get(), other.get()}, other.get(), kConnectionAccepted));
    other->Shutdown(100, 0, kLowPriority);
    EXPECT_FALSE(other->IsActive());
    EXPECT_TRUE(PumpUntil({server.get()},
                          [&]
                          {
                              size_t count = 0;
                              for (const Received& r : m_Received[server.get()])
                                  count += r.kind == kDisconnectionNotification ? 1 : 0;
                              return count == 1;
                          }));
}

TEST_P(KitPeers, RemoteCallsRunTheirHandlerOnTheOtherSide)
{
    static std::string s_Name;
    static uint64_t s_Timestamp;
    static std::vector<uint8_t> s_Input;
    PeerPtr server = Server(4);
    PeerPtr client = Client();
    server->RegisterRemoteCall("Hello",
                               [](RemoteCallParameters* p)
                               {
                                   s_Name = p->functionName;
                                   s_Timestamp = p->remoteTimestamp;
                                   s_Input.assign(p->input, p->input + (p->numberOfBitsOfData + 7) / 8);
                               });
    ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(server), "", 0, 12, 500));
    ASSERT_TRUE(Await({server.get(), client.get()}, client.get(), kConnectionAccepted));
    BitStream arguments;
    arguments.Write(int32_t(7));
    const uint64_t when = 123456789;
    ASSERT_TRUE(client->RemoteCall("Hello", &arguments, kHighPriority, kReliableOrdered, 0,
                                   Find(client.get(), kConnectionAccepted)->sender, false, &when));
    ASSERT_TRUE(Await({server.get(), client.get()}, server.get(), kTimestamp));
    const Received* call = Find(server.get(), kTimestamp);
    EXPECT_EQ(call->bytes[9], kRemoteCall);
    EXPECT_EQ(server->DispatchRemoteCall(call->bytes.data(), uint32_t(call->bytes.size()), call->sender), nullptr);
    EXPECT_EQ(s_Name, "Hello");
    EXPECT_EQ(s_Timestamp, when);
    EXPECT_EQ(s_Input, (std::vector<uint8_t>{0, 0, 0, 7}));
}

INSTANTIATE_TEST_SUITE_P(Kits, KitPeers, ::testing::Values(KitKind::kLoopback, KitKind::kEnet), KitName);

TEST(NetKitRemoteCalls, PacketBytesAreFixed)
{
    BitStream arguments;
    arguments.Write(uint8_t(0x12));
    const uint64_t when = 0x0102030405060708ull;
    BitStream out;
    WriteRemoteCall(out, "ab", &arguments, &when);
    const std::vector<uint8_t> expected = {27, 1, 2, 3, 4, 5, 6, 7, 8, 11, 2, 'a', 'b', 0, 0, 0, 8, 0x12};
    EXPECT_EQ(std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed()), expected);

    // The relay form: the byte, the far peer's complemented address, its port.
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Startup(2, 30, 0));
    LoopbackPeer far;
    ASSERT_TRUE(far.Startup(2, 30, 0));
    far.SetMaximumIncomingConnections(2);
    ASSERT_TRUE(peer.Connect("127.0.0.1", far.GetInternalID(0).port, "", 0, 12, 500));
    ASSERT_TRUE(peer.RelayRemoteCall(134, SystemAddress::FromBytes(10, 1, 2, 3, 0x1234), "ab", &arguments,
                                     kHighPriority, kReliableOrdered, 0,
                                     SystemAddress::FromBytes(127, 0, 0, 1, far.GetInternalID(0).port), false));
    Packet* packet = nullptr;
    while ((packet = far.Receive()) != nullptr && packet->data[0] != 134)
        far.DeallocatePacket(packet);
    ASSERT_NE(packet, nullptr);
    const std::vector<uint8_t> relayed = {134, 0xF5, 0xFE, 0xFD, 0xFC, 0x12, 0x34, 11, 2, 'a', 'b', 0, 0, 0, 8, 0x12};
    EXPECT_EQ(std::vector<uint8_t>(packet->data, packet->data + packet->length), relayed);
    far.DeallocatePacket(packet);
}

TEST(NetKitRemoteCalls, DispatchRefusesShortOrUnknownCalls)
{
    static int s_Calls = 0;
    LoopbackPeer peer;
    peer.RegisterRemoteCall("ab", [](RemoteCallParameters*) { ++s_Calls; });
    BitStream arguments;
    arguments.Write(uint16_t(5));
    BitStream out;
    WriteRemoteCall(out, "ab", &arguments, nullptr);
    const std::vector<uint8_t> whole(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    const SystemAddress sender = SystemAddress::FromBytes(127, 0, 0, 1, 9);
    ASSERT_EQ(peer.DispatchRemoteCall(whole.data(), uint32_t(whole.size()), sender), nullptr);
    EXPECT_EQ(s_Calls, 1);
    // Every cut is refused with a text, and the handler does not run.
    for (size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_NE(peer.DispatchRemoteCall(whole.data(), uint32_t(cut), sender), nullptr) << cut;
    EXPECT_EQ(s_Calls, 1);
    BitStream other;
    WriteRemoteCall(other, "cd", nullptr, nullptr);
    EXPECT_NE(peer.DispatchRemoteCall(other.GetData(), uint32_t(other.GetNumberOfBytesUsed()), sender), nullptr);
    const uint8_t notACall[] = {27, 0, 0, 0, 0, 0, 0, 0, 0, 12};
    EXPECT_NE(peer.DispatchRemoteCall(notACall, sizeof(notACall), sender), nullptr);
}

TEST(NetKitLoopback, JournalMasksPasswordsAndInjectedPacketsQueue)
{
    LoopbackPeer peer;
    ASSERT_TRUE(peer.Startup(2, 30, 0));
    peer.Connect("127.0.0.1", 1, "hunter2", 7, 12, 500);
    for (const std::string& line : peer.GetJournal())
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
    const uint8_t bytes[] = {140, 1};
    peer.InjectPacket(bytes, sizeof(bytes), SystemAddress::FromBytes(1, 2, 3, 4, 5));
    EXPECT_EQ(peer.GetPendingPacketCount(), 2u);
}
