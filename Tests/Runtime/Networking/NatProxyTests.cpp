// NAT punch-through through a scripted facilitator, the relay proxy on the
// server and the client, and the manager's state through every refusal.
#include "Tests/Runtime/Networking/NetworkTestSupport.h"
#include "Tests/Runtime/Networking/ScriptedService.h"

#include "Kits/NetKit/NetPlugins.h"
#include "Runtime/Networking/NetworkUtility.h"

#include <cstring>

using namespace nettest;
using netkit::SystemAddress;

namespace
{
// Exists just in relay headers and as a made-up sender; no peer stands behind it.
const SystemAddress kFarClient = SystemAddress::FromBytes(192, 0, 2, 44, 5123);

// Builds what the proxy sends the server for a client: the relay kind, the client's address with
// its four bytes inverted, its port as it is, then the carried message. The header takes 1 + 4 + 2
// = 7 bytes, so the carried kind sits at byte 7.
std::vector<uint8_t> Relayed(const SystemAddress& client, const std::vector<uint8_t>& carried)
{
    netkit::BitStream stream;
    stream.Write(uint8_t(MSG_PROXY_RELAYED));
    uint8_t bytes[4];
    std::memcpy(bytes, &client.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    stream.WriteBytes(bytes, 4);
    stream.Write(client.port);
    stream.WriteBytes(carried.data(), carried.size());
    return BytesOf(stream);
}

std::vector<uint8_t> WithTimestamp(const std::vector<uint8_t>& message)
{
    // Sized once and filled by index: g++ 12 misreads an insert after the
    // header as reading past it.
    const uint8_t header[] = {netkit::kTimestamp, 0, 0, 0, 0, 0, 0, 0, 5};
    // The timestamp header is nine bytes, a kind and eight more, so the real message starts at
    // index 9, or at 7 + 9 = 16 once Relayed has wrapped it.
    std::vector<uint8_t> bytes(sizeof(header) + message.size());
    for (size_t i = 0; i < sizeof(header); ++i)
        bytes[i] = header[i];
    for (size_t i = 0; i < message.size(); ++i)
        bytes[sizeof(header) + i] = message[i];
    return bytes;
}

class NatProxyTest : public NetworkTest
{
protected:
    // A server that uses the proxy and has said hello to it.
    NetworkManager* ProxiedServer(ScriptedService& proxy)
    {
        // The proxy flag and address must be in place before the pump: it takes in the accepted
        // connection, and without the flag that is just logged and no hello goes out. The hello is
        // left in the proxy's queue, where callers drain it to learn the server's address as the
        // proxy sees it.
        NetworkManager* server = NewServer();
        server->m_UseProxy = true;
        server->m_ProxyAddress = proxy.Address();
        EXPECT_TRUE(server->GetPeer()->Connect("127.0.0.1", proxy.Address().port, nullptr, 0, 12, 500));
        server->PumpNetwork();
        return server;
    }
};
} // namespace

TEST_F(NatProxyTest, TheServerGreetsTheProxyAndTakesItsRelayPort)
{
    ScriptedService proxy;
    NetworkManager* server = ProxiedServer(proxy);
    const auto hellos = proxy.DrainKind(MSG_PROXY_SERVER_HELLO);
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(hellos[0].bytes, (std::vector<uint8_t>{MSG_PROXY_SERVER_HELLO, 0, 0, 0, 1}));
    const SystemAddress serverAddress = hellos[0].sender;

    struct Case
    {
        uint16_t port;
        const char* message;
        uint16_t relayPortAfter;
    };
    // A value from before, so the loop can show that a port of 0 leaves it alone while 7001
    // replaces it. 7001 goes out as the bytes 27 and 89, since 27 * 256 + 89 = 7001.
    server->m_RelayPort = 1234;
    for (const Case& c : {Case{0, "OnServerInitialized -1", 1234}, Case{7001, "OnServerInitialized -2", 7001}})
    {
        Messages().clear();
        proxy.Send(serverAddress, {MSG_PROXY_SERVER_HELLO, 0, 0, 0, 3, uint8_t(c.port >> 8), uint8_t(c.port)});
        server->PumpNetwork();
        EXPECT_EQ(Messages(), (std::vector<std::string>{c.message})) << c.port;
        EXPECT_EQ(server->m_RelayPort, c.relayPortAfter);
        EXPECT_TRUE(server->IsServer());
    }

    // A short reply, and one from someone else, change nothing.
    ConsoleCapture console;
    Messages().clear();
    proxy.Send(serverAddress, {MSG_PROXY_SERVER_HELLO, 0, 0, 0, 3, 0x20});
    // A complete reply, so the sender is the one reason left to drop it.
    Inject(*server, {MSG_PROXY_SERVER_HELLO, 0, 0, 0, 3, 0x20, 0}, kFarClient);
    server->PumpNetwork();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(server->m_RelayPort, 7001);
    EXPECT_EQ(console.CountOf("Dropped a malformed message 136"), 1u);
    EXPECT_EQ(console.CountOf("not the proxy server, dropped"), 1u);
}

TEST_F(NatProxyTest, AProxyWithoutProxySupportIsOnlyLogged)
{
    ConsoleCapture console;
    ScriptedService proxy;
    NetworkManager* server = NewServer();
    server->m_ProxyAddress = proxy.Address();
    server->GetPeer()->Connect("127.0.0.1", proxy.Address().port, nullptr, 0, 12, 500);
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Connected to proxy server but proxy support not enabled."), 1u);
    EXPECT_TRUE(proxy.DrainKind(MSG_PROXY_SERVER_HELLO).empty());
    EXPECT_TRUE(server->IsServer());
}

TEST_F(NatProxyTest, RelayedClientsJoinCallAndLeaveThroughTheProxy)
{
    ScriptedService proxy;
    NetworkManager* server = ProxiedServer(proxy);
    // at(0) throws when no hello came, which fails the test here instead of reading past an empty
    // list.
    const SystemAddress serverAddress = proxy.DrainKind(MSG_PROXY_SERVER_HELLO).at(0).sender;

    // The hello behind a timestamp: the real kind sits at byte 16.
    proxy.Send(serverAddress, Relayed(kFarClient, WithTimestamp(Hello())));
    server->PumpNetwork();
    // The player is filed under the far client's address, not the proxy's from which the message
    // came; later relayed messages find it by that address.
    const NetworkPlayerRecord* record = server->GetPlayerRecord(kFarClient);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->relayed);
    EXPECT_TRUE(Has("OnPlayerConnected 1"));
    // The welcome goes to the proxy behind a relay header naming the client.
    const auto relays = proxy.DrainKind(MSG_PROXY_RELAY);
    ASSERT_EQ(relays.size(), 1u);
    const std::vector<uint8_t>& welcome = relays[0].bytes;
    ASSERT_GT(welcome.size(), 7u);
    EXPECT_EQ(uint8_t(~welcome[1]), 192);
    EXPECT_EQ(uint8_t(~welcome[4]), 44);
    // The port is not inverted and goes high byte first: 20 * 256 + 3 = 5123.
    EXPECT_EQ((welcome[5] << 8) | welcome[6], 5123);
    EXPECT_EQ(welcome[7], MSG_SERVER_WELCOME);

    // A relayed state message for a view that is not there is looked up
    // as sent by the client; an unknown kind is named.
    ConsoleCapture console;
    // Being named as 140 shows that the timestamp was skipped to find the carried kind.
    proxy.Send(serverAddress, Relayed(kFarClient, WithTimestamp({140})));
    proxy.Send(serverAddress, Relayed(kFarClient, {MSG_STATE_UPDATE, 0, 0}));
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Unhandled relayed message 140 from 192.0.2.44:5123"), 1u);
    EXPECT_EQ(console.CountOf("State update from client 192.0.2.44:5123, through proxy"), 1u);

    Messages().clear();
    // The carried notification ends just this player; the server's connection to the proxy is not
    // what was lost.
    proxy.Send(serverAddress, Relayed(kFarClient, {netkit::kDisconnectionNotification}));
    server->PumpNetwork();
    EXPECT_EQ(server->GetPlayerRecord(kFarClient), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"OnPlayerDisconnected 1"}));
}

TEST_F(NatProxyTest, ShortOrForeignRelayedMessagesAreDroppedWithoutTouchingThePlayers)
{
    ScriptedService proxy;
    NetworkManager* server = ProxiedServer(proxy);
    const SystemAddress serverAddress = proxy.DrainKind(MSG_PROXY_SERVER_HELLO).at(0).sender;
    proxy.Send(serverAddress, Relayed(kFarClient, Hello()));
    server->PumpNetwork();
    ASSERT_EQ(server->PlayerCount(), 1);

    ConsoleCapture console;
    Messages().clear();
    // Each fails at a different depth: no header, a full header with nothing behind it, a
    // timestamp of 4 bytes instead of 9, and a hello with just two bytes after its kind. All are
    // reported under the outer kind, 135, not the carried one.
    const std::vector<std::vector<uint8_t>> shortOnes = {
        {MSG_PROXY_RELAYED},
        {MSG_PROXY_RELAYED, 1, 2, 3, 4, 5, 6},              // header without a carried kind
        Relayed(kFarClient, {netkit::kTimestamp, 0, 0, 0}), // timestamp cut short
        Relayed(kFarClient, {MSG_CLIENT_HELLO, 0, 0}),      // hello without its version
    };
    for (const auto& bytes : shortOnes)
        proxy.Send(serverAddress, bytes);
    // Sent by someone who is not the proxy: it would speak for any client.
    Inject(*server, Relayed(kFarClient, {netkit::kDisconnectionNotification}), SystemAddress::FromBytes(10, 1, 1, 1, 9));
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Dropped a malformed message 135"), shortOnes.size());
    EXPECT_EQ(console.CountOf("not the proxy server, dropped"), 1u);
    EXPECT_EQ(server->PlayerCount(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(server->m_ProxyAddress, proxy.Address());
}

TEST_F(NatProxyTest, AClientThroughTheProxySendsItsHelloWithPasswordAndNatBits)
{
    ScriptedService proxy;
    NetworkManager* client = NewManager();
    client->m_UseProxy = true;
    client->m_ProxyAddress = proxy.Address();
    client->m_ProxyPassword = "";
    ConsoleCapture console;
    ASSERT_EQ(client->GetPeer()->Startup(2, 30, 0), true);
    // The target is not dialled: with the proxy in use the connection goes to the proxy, and the
    // target's address and port travel inside the hello.
    ASSERT_EQ(client->ConnectTo("127.0.0.9", 6000, "hunter2"), 0);
    client->PumpNetwork();
    const auto hellos = proxy.DrainKind(MSG_PROXY_CLIENT_HELLO);
    ASSERT_EQ(hellos.size(), 1u);
    netkit::BitStream in(hellos[0].bytes.data(), hellos[0].bytes.size());
    uint8_t kind = 0, address[4];
    int32_t version = 0, length = 0, tail = 0;
    uint16_t port = 0;
    // Both start as the opposite of what is expected, so a field that was not read cannot pass.
    bool hasPassword = false, nat = true;
    ASSERT_TRUE(in.Read(kind) && in.Read(version) && in.ReadBytes(address, 4) && in.Read(port) && in.Read(hasPassword));
    ASSERT_TRUE(hasPassword);
    // Sized for the seven characters expected. The reads in the next condition run left to right
    // and stop at the first failure, so length is taken before the text, and the NAT bit and
    // closing integer after it.
    std::string password(7, '\0');
    ASSERT_TRUE(in.Read(length) && in.ReadBytes(password.data(), 7) && in.Read(nat) && in.Read(tail));
    EXPECT_EQ(version, 1);
    EXPECT_EQ(uint8_t(~address[0]), 127);
    EXPECT_EQ(uint8_t(~address[3]), 9);
    EXPECT_EQ(port, 6000);
    EXPECT_EQ(length, 7);
    EXPECT_EQ(password, "hunter2");
    EXPECT_FALSE(nat);
    EXPECT_EQ(tail, 1);
    // The password goes to the proxy, never to the log.
    EXPECT_EQ(console.Text().find("hunter2"), std::string::npos);
    EXPECT_NE(console.Text().find("relayed through proxy"), std::string::npos);
}

TEST_F(NatProxyTest, TheProxyPasswordStaysOutOfLogsAndJournals)
{
    ConsoleCapture console;
    ScriptedService proxy;
    // Any other password is turned away, so the client's own fails and the test can look for it in
    // what gets written.
    proxy.Peer().SetIncomingPassword("s3cret", 6);
    NetworkManager* client = NewManager();
    client->m_UseProxy = true;
    client->m_ProxyAddress = proxy.Address();
    client->m_ProxyPassword = "wrong!";
    client->GetPeer()->Startup(2, 30, 0);
    ASSERT_EQ(client->ConnectTo("127.0.0.9", 6000, ""), 0);
    client->PumpNetwork();
    EXPECT_TRUE(Has("OnFailedToConnect 23"));
    EXPECT_NE(console.Text().find("The proxy server is using a password"), std::string::npos);
    EXPECT_EQ(console.Text().find("wrong!"), std::string::npos);
    for (const std::string& line : Loopback(*client).GetJournal())
        EXPECT_EQ(line.find("wrong!"), std::string::npos) << line;
}

TEST_F(NatProxyTest, TheFacilitatorIsAskedForThePathAndItsAnswersAreReported)
{
    ScriptedService facilitator;
    NetworkManager* client = NewManager();
    client->GetPeer()->Startup(2, 30, 0);
    client->m_FacilitatorAddress = facilitator.Address();
    netkit::PeerId target;
    target.value = 77;
    // Sets the target before the facilitator connection is made, so the pump that takes in the
    // acceptance can send the open request for it at once.
    client->EnableNatPunchthrough(target);
    EXPECT_TRUE(client->UsesNat());
    client->GetPeer()->Connect("127.0.0.1", facilitator.Address().port, nullptr, 0, 12, 500);
    client->PumpNetwork();
    const auto requests = facilitator.DrainKind(netkit::kNatOpenRequest);
    ASSERT_EQ(requests.size(), 1u);
    // The kind and the target identifier in eight bytes, high byte first, so 77 is the last.
    EXPECT_EQ(requests[0].bytes, (std::vector<uint8_t>{netkit::kNatOpenRequest, 0, 0, 0, 0, 0, 0, 0, 77}));
    EXPECT_TRUE(Messages().empty()); // the facilitator is no server: no hello, no handshake
    const SystemAddress clientAddress = requests[0].sender;

    struct Case
    {
        std::vector<uint8_t> answer;
        const char* log;
        const char* message; // "" for none
    };
    // Answers that name a target repeat its eight-byte identifier; with three bytes of it the 69
    // is malformed. For 73 the second byte tells the sides apart: 0x80 means this client started
    // the attempt and its failure is reported, 0x00 means the other side did and it is just
    // logged. A 74 with 0 is the accepting side, which also stays quiet towards scripts.
    const std::vector<Case> cases = {
        {{69, 0, 0, 0, 0, 0, 0, 0, 77}, "NAT target 77 not connected to NAT facilitator", "OnFailedToConnect 69"},
        {{71, 0, 0, 0, 0, 0, 0, 0, 77}, "Connection to target 77 lost", "OnFailedToConnect 71"},
        {{73, 0x80}, "Initiating NAT punchthrough attempt to target", "OnFailedToConnect 73"},
        {{73, 0x00}, "Receiving NAT punchthrough attempt from target", ""},
        {{74, 0}, "Successfully accepted NAT punchthrough connection from", ""},
        {{69, 0, 0, 0}, "Dropped a malformed message 69", ""},
        {{74}, "Dropped a malformed message 74", ""},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        Messages().clear();
        facilitator.Send(clientAddress, c.answer);
        client->PumpNetwork();
        EXPECT_EQ(console.CountOf(c.log), 1u) << c.log;
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.log;
        EXPECT_EQ(client->m_Role, int(NetworkManager::kDisconnected)) << c.log;
    }

    // Success on the initiating side connects to the punched-through peer.
    ScriptedService server;
    client->m_JoinPassword = "";
    // The sender's address is the one to connect to, so the message is injected as if it came from
    // the server.
    Inject(*client, {74, 1}, server.Address());
    client->PumpNetwork();
    EXPECT_EQ(client->m_ServerAddress, server.Address());
    EXPECT_EQ(server.DrainKind(netkit::kNewIncomingConnection).size(), 1u);
}

TEST_F(NatProxyTest, APongConnectsToItsSenderAndSilenceGivesUpAfterFiveSeconds)
{
    // Static, so the lambda needs no capture and can be passed as a plain function pointer.
    static int64_t now = 1000;
    SetNetworkWallClockSource([] { return now; });
    NetworkManager* server = NewServer();
    NetworkManager* client = NewManager();
    client->GetPeer()->Startup(2, 30, 0);
    client->m_WaitingForNatPong = true;
    client->m_NatPongStart = now;
    // The pong carries no address; its sender is the one the client connects to.
    Inject(*client, {netkit::kPong}, server->GetPeer()->GetInternalID(0));
    client->PumpNetwork();
    EXPECT_FALSE(client->m_WaitingForNatPong);
    Pump({server, client});
    EXPECT_TRUE(client->IsClient());

    NetworkManager* waiting = NewManager();
    waiting->m_WaitingForNatPong = true;
    waiting->m_NatPongStart = now;
    // The wait began at 1000: at 1005 it goes on, at 1006 it ends with the failure event. Five
    // seconds must be exceeded, not just reached.
    now += 5;
    waiting->PumpNetwork();
    EXPECT_TRUE(waiting->m_WaitingForNatPong);
    now += 1;
    waiting->PumpNetwork();
    EXPECT_FALSE(waiting->m_WaitingForNatPong);
    EXPECT_TRUE(Has("OnFailedToConnect -5"));
    SetNetworkWallClockSource(nullptr);
}

TEST_F(NatProxyTest, ChangingTheFacilitatorRemembersTheOldOne)
{
    ScriptedService oldOne, newOne;
    NetworkManager* server = NewServer();
    server->m_FacilitatorAddress = oldOne.Address();
    server->GetPeer()->Connect("127.0.0.1", oldOne.Address().port, nullptr, 0, 12, 500);
    server->PumpNetwork();
    server->ChangeFacilitator(newOne.Address());
    EXPECT_EQ(server->m_OldFacilitatorAddress, oldOne.Address());
    EXPECT_EQ(server->m_FacilitatorAddress, newOne.Address());
    EXPECT_FALSE(server->GetPeer()->IsConnected(oldOne.Address(), true, true));
    // The old facilitator's goodbye is not a lost facilitator.
    ConsoleCapture console;
    // The sender is now m_OldFacilitatorAddress, and it is by that address that the manager can
    // tell an expected loss from one that needs a reconnect.
    Inject(*server, {netkit::kConnectionLost}, oldOne.Address());
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("reconnecting"), 0u);
    EXPECT_TRUE(server->IsServer());
}
