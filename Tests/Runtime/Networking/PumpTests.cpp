/*
 * Tests the manager's pump from both ends: how it sorts and reports incoming packets, and when it
 * sends view state. Packets are mostly injected by hand from an address that never joined, then
 * drained by PumpNetwork and judged by the console text and the recorded script messages. Send
 * timing is tested by setting the clock to chosen moments. The remaining tests cover how
 * connections fail or end, what a quit resets, and how the stored fields survive a write and a
 * read.
 */
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Tests/Runtime/Networking/NetworkTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

using namespace nettest;
using netkit::SystemAddress;

namespace
{
const SystemAddress kSomeone = SystemAddress::FromBytes(10, 0, 0, 7, 7777);

// The prefix is the timestamp kind and eight bytes of time, nine in all, so in a longer packet the
// real kind sits at index 9.
std::vector<uint8_t> Timestamped(std::initializer_list<uint8_t> rest)
{
    // Sized once and filled by index: g++ 12 misreads an insert after the
    // header as reading past it.
    const uint8_t header[] = {netkit::kTimestamp, 0, 0, 0, 0, 0, 0, 0, 42};
    std::vector<uint8_t> bytes(sizeof(header) + rest.size());
    size_t at = 0;
    for (uint8_t byte : header)
        bytes[at++] = byte;
    for (uint8_t byte : rest)
        bytes[at++] = byte;
    return bytes;
}
} // namespace

TEST_F(NetworkTest, KindsComeFromByteZeroOrBehindTheTimestamp)
{
    ConsoleCapture console;
    NetworkManager* manager = NewServer();
    // With nothing behind the prefix there is no inner kind to read, so the pump falls back to
    // byte zero and reports 27.
    Inject(*manager, Timestamped({}), kSomeone);    // 9 bytes: kind 27 itself
    Inject(*manager, Timestamped({140}), kSomeone); // the kind behind the prefix
    Inject(*manager, {200, 1, 2}, kSomeone);
    Inject(*manager, {netkit::kInternalPing}, kSomeone);
    manager->PumpNetwork();
    const std::string log = console.Text();
    EXPECT_NE(log.find("Unhandled message 27 from 10.0.0.7:7777"), std::string::npos);
    EXPECT_NE(log.find("Unhandled message 140 from 10.0.0.7:7777"), std::string::npos);
    EXPECT_NE(log.find("Unhandled message 200 from 10.0.0.7:7777"), std::string::npos);
    // Four packets went in but only three are reported: the internal ping is taken without a word.
    EXPECT_EQ(console.CountOf("Unhandled message"), 3u);
    EXPECT_EQ(Loopback(*manager).GetPendingPacketCount(), 0u);
}

TEST_F(NetworkTest, AnInactivePumpLeavesPacketsInTheKit)
{
    ConsoleCapture console;
    NetworkManager* manager = NewServer();
    // Switching the pump off must not lose anything: both packets wait in the kit, and a single
    // pump after switching it back on handles the two of them.
    manager->m_PumpActive = false;
    Inject(*manager, {200}, kSomeone);
    Inject(*manager, {201}, kSomeone);
    manager->PumpNetwork();
    EXPECT_EQ(Loopback(*manager).GetPendingPacketCount(), 2u);
    EXPECT_EQ(console.CountOf("Unhandled message"), 0u);
    manager->m_PumpActive = true;
    manager->PumpNetwork();
    EXPECT_EQ(Loopback(*manager).GetPendingPacketCount(), 0u);
    EXPECT_EQ(console.CountOf("Unhandled message"), 2u);
}

TEST_F(NetworkTest, StateGoesOutAtTheSendRateOnlyWithPlayers)
{
    NetworkManager* server = NewServer();
    NetworkView& view = NewView(*server);
    NetworkView& plain = NewView(*server, NetworkViewID(), NetworkView::kSyncOff);

    Clock() = 1.0;
    server->PumpNetwork();
    // No player has joined, so nothing is sent and the last send time keeps its unset value of -1,
    // although the clock has moved.
    EXPECT_EQ(view.GetStateSendCount(), 0);
    EXPECT_EQ(server->m_LastStateSendTime, -1.0f);

    Clock() = 2.0;
    // All the joining turns run at 2.0, so the first send stamps that time and the later turns
    // find nothing due.
    JoinedClient(*server); // the joining turns already send once, at 2.0
    const int base = view.GetStateSendCount();
    EXPECT_EQ(base, 1);
    EXPECT_EQ(plain.GetStateSendCount(), 0);
    EXPECT_EQ(server->m_LastStateSendTime, 2.0f);
    // Within 1 / 15 s of the last send nothing more goes out.
    Clock() = 2.05;
    // Only 0.05 s have passed, less than 1 / 15 = 0.067 s. At 2.1 the gap is 0.1 s and the next
    // send is due.
    server->PumpNetwork();
    EXPECT_EQ(view.GetStateSendCount(), 1);
    Clock() = 2.1;
    server->PumpNetwork();
    EXPECT_EQ(view.GetStateSendCount(), 2);

    // A view whose group is switched off stays quiet.
    view.SetGroup(3);
    // Every group but 3 stays on, so the view's own group is what holds it back at 3.0, long after
    // the interval has passed.
    server->m_SendGroups = ~(1u << 3);
    Clock() = 3.0;
    server->PumpNetwork();
    EXPECT_EQ(view.GetStateSendCount(), 2);

    // After a disconnect the send groups are 0: nothing goes out until a
    // new handshake, even with a player in the table.
    server->Disconnect(0, true);
    EXPECT_EQ(server->m_SendGroups, 0u);
    EXPECT_EQ(server->m_LastStateSendTime, -1.0f);
    ASSERT_EQ(server->InitializeServer(4, 0), 0);
    // The server is running again, so the mask is cleared by hand to put back the state a
    // disconnect leaves.
    server->m_SendGroups = 0;
    // A bare record, without any handshake, satisfies the need for a player, so the empty mask is
    // all that can stop the send.
    server->m_Players.push_back(NetworkPlayerRecord());
    view.SetGroup(0);
    Clock() = 4.0;
    server->PumpNetwork();
    EXPECT_EQ(view.GetStateSendCount(), 2);
}

TEST_F(NetworkTest, AClientSendsOnlyTheStateOfViewsItOwns)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    NetworkView& mine = NewView(*client);
    NetworkView& theirs = NewView(*client);
    // Ownership is decided by comparing the owner's address with the peer's own, so each view is
    // given one of the two addresses.
    mine.SetOwnerAddress(client->GetPeer()->GetInternalID(0));
    theirs.SetOwnerAddress(server->GetPeer()->GetInternalID(0));
    Clock() = 1.0;
    client->PumpNetwork();
    EXPECT_EQ(mine.GetStateSendCount(), 1);
    EXPECT_EQ(theirs.GetStateSendCount(), 0);
    // The disconnect forgets the owners.
    client->Disconnect(0, true);
    // An owner address means nothing once the connection is gone, and one left behind could decide
    // ownership wrongly in the next session.
    EXPECT_EQ(mine.GetOwnerAddress().binaryAddress, 0u);
}

TEST_F(NetworkTest, ConnectionOutcomesReachTheLogAndTheScripts)
{
    ConsoleCapture console;
    // Nobody listens on the port.
    NetworkManager* lonely = NewManager(0);
    // Returns 0 because the request itself was started. The failure only arrives as a packet,
    // which is why the log and the script message are checked after a pump.
    ASSERT_EQ(lonely->ConnectToServer("127.0.0.1", 9, ""), 0);
    lonely->PumpNetwork();
    EXPECT_NE(console.Text().find("The connection request to 127.0.0.1:9 failed. Are you sure the server can be "
                                  "connected to?"),
              std::string::npos);
    EXPECT_TRUE(Has("OnFailedToConnect 15"));

    struct Refusal
    {
        uint8_t kind;
        const char* text;
    };
    // Each refusal has its own log text, while the scripts get the same message every time, with
    // the packet kind as its argument.
    const Refusal refusals[] = {
        {netkit::kNoFreeIncomingConnections, "The system we attempted to connect to is not accepting new connections."},
        {netkit::kPublicKeyMismatch, "We preset an RSA public key which does not match what the system we connected "
                                     "to is using."},
        {netkit::kConnectionBanned, "We are banned from the system we attempted to connect to."},
        {netkit::kAlreadyConnected, "because this system is already connected."},
    };
    for (const Refusal& refusal : refusals)
    {
        Inject(*lonely, {refusal.kind}, kSomeone);
        lonely->PumpNetwork();
        // The console text keeps growing through the loop, so each entry needs wording that no
        // earlier one has logged.
        EXPECT_NE(console.Text().find(refusal.text), std::string::npos) << int(refusal.kind);
        EXPECT_TRUE(Has("OnFailedToConnect " + std::to_string(refusal.kind)));
    }
    Inject(*lonely, {netkit::kModifiedPacket}, kSomeone);
    Inject(*lonely, {netkit::kPong}, kSomeone);
    lonely->PumpNetwork();
    EXPECT_NE(console.Text().find("A packet has been tampered with in transit."), std::string::npos);
    EXPECT_NE(console.Text().find("Received pong from 10.0.0.7:7777"), std::string::npos);

    // A peer that is not a server turns incoming connections away.
    Inject(*lonely, {netkit::kNewIncomingConnection}, kSomeone);
    lonely->PumpNetwork();
    EXPECT_NE(console.Text().find("New incoming connection but not a server."), std::string::npos);
}

TEST_F(NetworkTest, TheServerGoingAwayEndsTheClient)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    ASSERT_TRUE(client->IsClient());
    server->Disconnect(100, true);
    EXPECT_TRUE(Has("OnDisconnectedFromServer 19")); // the server's own
    // Both sides report the same message with the same number. Without emptying the list, the
    // server's entry would satisfy the check meant for the client.
    Messages().clear();
    client->PumpNetwork();
    EXPECT_NE(console.Text().find("The server has disconnected from the client. Most likely the server has shut down."),
              std::string::npos);
    EXPECT_TRUE(Has("OnDisconnectedFromServer 19"));
    EXPECT_EQ(client->m_Role, 0);
    EXPECT_EQ(client->PlayerCount(), 0);

    // A lost connection on the server side removes the player.
    NetworkManager* again = NewServer();
    NetworkManager* other = JoinedClient(*again);
    // Breaks the link from the client's side, without the goodbye of a Disconnect. Each manager
    // learns of it in its own pump: the server drops player 1, and the client's scripts get 20
    // where an orderly end gives 19.
    Loopback(*other).LoseConnection(again->GetPlayers()[0].address.port == 0
                                        ? SystemAddress()
                                        : SystemAddress::FromBytes(127, 0, 0, 1, PortOf(*again)));
    again->PumpNetwork();
    EXPECT_EQ(again->PlayerCount(), 0);
    EXPECT_TRUE(Has("OnPlayerDisconnected 1"));
    other->PumpNetwork();
    EXPECT_TRUE(Has("OnDisconnectedFromServer 20"));
}

TEST_F(NetworkTest, DisconnectAndQuitResetTheManager)
{
    NetworkManager* server = NewServer();
    JoinedClient(*server);
    // These fields are moved off their defaults first, so the checks below show that quitting
    // restored them and not that they were never touched.
    server->m_InitialViewIdCount = 7;
    server->m_UseProxy = true;
    server->m_ProxyPassword = "proxy secret";
    server->m_MaxConnections = 9;
    // Shows that networking has filled the player loop's quit step; the shutdown itself is then
    // called directly.
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kNetworkQuit), "orvex_networking");
    server->ShutdownOnQuit();
    EXPECT_FALSE(server->GetPeer()->IsActive());
    EXPECT_EQ(server->m_Role, 0);
    EXPECT_EQ(server->PlayerCount(), 0);
    // -1 means no local player, while the last assigned index goes back to 0 so that numbering
    // starts afresh.
    EXPECT_EQ(server->m_LocalPlayerIndex, -1);
    EXPECT_EQ(server->m_LastAssignedPlayerIndex, 0);
    EXPECT_TRUE(server->m_PumpActive);
    EXPECT_TRUE(server->m_InitSlots.empty());
    EXPECT_EQ(server->m_InitialViewIdCount, 100);
    EXPECT_FALSE(server->m_UseProxy);
    EXPECT_TRUE(server->m_ProxyPassword.empty());
    EXPECT_EQ(server->MaxConnections(), 0);
    EXPECT_EQ(server->m_ProxyAddress.port, 10746);
    EXPECT_EQ(server->m_FacilitatorAddress.port, 50005);
    EXPECT_EQ(server->m_TesterAddress.port, 10737);
    EXPECT_EQ(server->ExternalPort(), 0);
    EXPECT_TRUE(Has("OnDisconnectedFromServer 19"));
}

TEST_F(NetworkTest, StoredFieldsAndThePrefabTable)
{
    NetworkManager* source = NewManager();
    source->m_DebugLevel = 1;
    source->m_Sendrate = 30.0f;
    NetworkAssetGUID guid;
    guid.data[0] = 1;
    // Marking the first and last words of the GUID makes a key cut short or shifted in storage
    // fail the comparison after loading.
    guid.data[3] = 0xDEADBEEF;
    // A null prefab is enough: the entry itself has to survive, whatever it points to.
    source->m_AssetToPrefab[guid] = PPtr<GameObject>::FromInstanceID(0);

    TypeTree tree;
    // Runs the manager's transfer once just to record its layout, one node per field, which the
    // loop flattens into "type name" lines to search.
    TypeTreeTransfer treeTransfer(tree, 0, source, sizeof(*source));
    source->VirtualTransfer(treeTransfer);
    std::string text;
    for (size_t i = 0; i < tree.Nodes().size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        text += std::string(node.Type()) + " " + node.Name() + "\n";
    }
    for (const char* field :
         {"int m_DebugLevel", "float m_Sendrate", "map m_AssetToPrefab", "Array Array", "pair data", "GUID first",
          "unsigned int data[0]", "unsigned int data[3]", "PPtr<GameObject> second", "int m_FileID", "SInt64 m_PathID"})
        EXPECT_NE(text.find(field), std::string::npos) << field;

    Bytes bytes = WriteWith([&](StreamWriteTransfer& transfer) { source->VirtualTransfer(transfer); });
    NetworkManager* loaded = NewManager();
    // A result of size_t(-1) marks a failed read, and the fields would not be worth checking after
    // one.
    ASSERT_NE(
        ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { loaded->VirtualTransfer(transfer); }),
        size_t(-1));
    // The checks on m_PrefabGuids need this step: it is the table the other way round, with the
    // GUID as the value, and it is looked at only once the manager has been woken.
    loaded->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(loaded->m_DebugLevel, 1);
    EXPECT_EQ(loaded->m_Sendrate, 30.0f);
    ASSERT_EQ(loaded->m_AssetToPrefab.size(), 1u);
    EXPECT_EQ(loaded->m_AssetToPrefab.begin()->first, guid);
    ASSERT_EQ(loaded->m_PrefabGuids.size(), 1u);
    EXPECT_EQ(loaded->m_PrefabGuids.begin()->second, guid);

    // Reset has to undo loaded values as well: the send rate returns from 30 to 15 and the prefab
    // table empties.
    loaded->Reset();
    EXPECT_EQ(loaded->m_DebugLevel, 0);
    EXPECT_EQ(loaded->m_Sendrate, 15.0f);
    EXPECT_TRUE(loaded->m_AssetToPrefab.empty());
}
