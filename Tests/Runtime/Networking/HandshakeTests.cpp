/*
 * Exercises the join handshake between a server and its clients: the hello, the server's welcome
 * with a player index and view ID batches, refusals, and leaving. Tests either join real managers
 * and pump them in turn, or inject hand-made messages with a chosen sender address to reach cases
 * a proper client would not cause. Results are read from the managers' own state, from the script
 * events that Has looks up, and from captured console text. The last test repeats the handshake
 * over ENet in place of the loopback kit.
 */
#include "Tests/Runtime/Networking/NetworkTestSupport.h"

#include <climits>

using namespace nettest;
using netkit::SystemAddress;

// Follows one join from both ends. The server files the client under index 1 and slot 0, while the
// client's own list has a single record, index 0, which stands for the server. The two ends must
// also agree on the view ID batches: the client owns batches 0 and 1, and the server's owner table
// names player 1 for both.
TEST_F(NetworkTest, AClientJoinsWithIndexSlotAndBatches)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);

    ASSERT_EQ(server->PlayerCount(), 1);
    const NetworkPlayerRecord& player = server->GetPlayers()[0];
    EXPECT_EQ(player.index, 1);
    EXPECT_EQ(player.initSlot, 0);
    // All 32 bits are set, so a new player starts with every group enabled.
    EXPECT_EQ(player.receiveGroups, 0xFFFFFFFFu);
    EXPECT_FALSE(player.gone);
    EXPECT_FALSE(player.relayed);
    EXPECT_EQ(player.peerId, client->GetPeer()->GetPeerId().ToString());
    EXPECT_EQ(server->GetPlayerAddress(1), player.address);
    EXPECT_EQ(server->GetPlayerIndex(player.address), 1);

    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->m_LocalPlayerIndex, 1);
    EXPECT_EQ(client->m_SendGroups, 0xFFFFFFFFu);
    ASSERT_EQ(client->PlayerCount(), 1);
    EXPECT_EQ(client->GetPlayers()[0].index, 0);
    EXPECT_EQ(client->GetPlayers()[0].peerId, "");
    EXPECT_EQ(client->m_IdAllocator.GetOwnBatches(), (std::vector<int>{0, 1}));
    EXPECT_EQ(server->m_IdAllocator.GetBatchOwners(), (std::vector<int>{1, 1}));

    EXPECT_TRUE(Has("OnPlayerConnected 1"));
    EXPECT_TRUE(Has("OnConnectedToServer"));
    const std::string log = console.Text();
    EXPECT_NE(log.find("New connection established (127.0.0.1:"), std::string::npos);
    EXPECT_NE(log.find("Network protocol version 1 connected"), std::string::npos);
    EXPECT_NE(log.find("Allocated 2 batches of size 50 for player 1"), std::string::npos);
    EXPECT_NE(log.find("Sent initalization to player 1"), std::string::npos);
    EXPECT_NE(log.find("Set player ID to 1"), std::string::npos);
    EXPECT_NE(log.find("Running as client. No player ID set yet."), std::string::npos);
}

// The count is the initial number divided by the batch size of 50, rounded up, with a minimum of
// one: 101 gives 3, 51 gives 2 and 0 still gives 1. Free ranges match the batches one for one, so
// neighbouring batches are not merged into one range.
TEST_F(NetworkTest, BatchCountFollowsTheInitialViewIdCount)
{
    struct Case
    {
        int initial;
        size_t batches;
    };
    for (const Case c : {Case{100, 2}, Case{101, 3}, Case{1, 1}, Case{0, 1}, Case{50, 1}, Case{51, 2}})
    {
        NetworkManager* server = NewServer();
        // This has to be set before the client joins, because the batches are allocated during the
        // join.
        server->m_InitialViewIdCount = c.initial;
        NetworkManager* client = JoinedClient(*server);
        EXPECT_EQ(client->m_IdAllocator.GetOwnBatches().size(), c.batches) << c.initial;
        EXPECT_EQ(client->m_IdAllocator.GetFreeRanges().size(), c.batches) << c.initial;
    }
}

TEST_F(NetworkTest, BatchesBeyondTheViewIdRangeAreRefused)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    // INT_MAX / 50 rounded up is 42949673. Rounding by adding 49 first would overflow an int, so
    // the exact number in the message also checks the arithmetic.
    server->m_InitialViewIdCount = INT_MAX;
    NetworkManager* client = JoinedClient(*server);
    // A refused allocation refuses the whole join: no player record, no connect event and no batch
    // marked as owned.
    EXPECT_EQ(server->PlayerCount(), 0);
    EXPECT_FALSE(Has("OnPlayerConnected 1"));
    EXPECT_FALSE(client->IsClient());
    EXPECT_TRUE(server->m_IdAllocator.GetBatchOwners().empty());
    EXPECT_NE(console.Text().find("Cannot allocate 42949673 view ID batches of size 50"), std::string::npos);
}

// A player's index identifies it for good, while its slot selects per-player state inside each
// view and is handed on. The state must therefore be reset when a slot changes hands, or the
// newcomer would inherit what the last player had been sent.
TEST_F(NetworkTest, ALeavingPlayersSlotGoesToTheNextJoiner)
{
    NetworkManager* server = NewServer();
    NetworkView& view = NewView(*server);
    NetworkManager* first = JoinedClient(*server);
    NetworkManager* second = JoinedClient(*server);
    EXPECT_EQ(server->GetPlayers()[1].initSlot, 1);
    EXPECT_TRUE(view.IsInScope(0));
    // Slot 0 is given the opposite of a newcomer's state: initial data sent and out of scope. If
    // the slot were reused without a reset, the checks after the third join would see these
    // values.
    view.SetInitialSent(0, true);
    view.SetScope(0, false);

    first->Disconnect(100, true);
    Pump({server, second});
    EXPECT_TRUE(Has("OnPlayerDisconnected 1"));
    ASSERT_EQ(server->PlayerCount(), 1);
    // The leaver's record is removed from the list, so player 2 moves to position 0. A position in
    // the list is neither an index nor a slot.
    EXPECT_EQ(server->GetPlayers()[0].index, 2);

    NetworkManager* third = JoinedClient(*server);
    ASSERT_EQ(server->PlayerCount(), 2);
    const NetworkPlayerRecord& newcomer = server->GetPlayers()[1];
    EXPECT_EQ(newcomer.index, 3); // indices are never reused
    EXPECT_EQ(newcomer.initSlot, 0);
    EXPECT_TRUE(view.IsInScope(0));
    EXPECT_FALSE(view.IsInitialSent(0));
    EXPECT_EQ(third->m_LocalPlayerIndex, 3);
}

// A hello with version 7 is accepted like any other; the number only reaches the log.
TEST_F(NetworkTest, HelloVersionsAreCarriedNotCompared)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    Inject(*server, Hello(7), SystemAddress::FromBytes(10, 0, 0, 2, 4000));
    Pump({server}, 1);
    EXPECT_EQ(server->PlayerCount(), 1);
    EXPECT_TRUE(Has("OnPlayerConnected 1"));
    EXPECT_NE(console.Text().find("Network protocol version 7 connected"), std::string::npos);
}

TEST_F(NetworkTest, AFailedWelcomeKeepsThePlayer)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    // Sends fail only from here on, so the server itself has started normally. The hello is still
    // processed: the player is recorded and the event raised before or despite the failed welcome,
    // which is merely logged.
    Loopback(*server).SetSendsFail(true);
    Inject(*server, Hello(), SystemAddress::FromBytes(10, 0, 0, 2, 4000));
    Pump({server}, 1);
    EXPECT_EQ(server->PlayerCount(), 1);
    EXPECT_TRUE(Has("OnPlayerConnected 1"));
    EXPECT_NE(console.Text().find("Failed to send initialization message to new client"), std::string::npos);
}

// A joined client is present so that a wrong removal would show: the notification comes from an
// address that matches no player, and the count must stay at 1.
TEST_F(NetworkTest, DisconnectsFromUnknownAddressesChangeNothing)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    (void)client;
    Inject(*server, {netkit::kDisconnectionNotification}, SystemAddress::FromBytes(10, 9, 9, 9, 1));
    Pump({server}, 1);
    EXPECT_EQ(server->PlayerCount(), 1);
    EXPECT_FALSE(Has("OnPlayerDisconnected 1"));
    EXPECT_NE(console.Text().find("A client which was not in the connected player list disconnected. ???"),
              std::string::npos);
}

TEST_F(NetworkTest, ShortOrUnexpectedHandshakeMessagesAreDropped)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    const SystemAddress stranger = SystemAddress::FromBytes(10, 0, 0, 3, 5000);
    const std::vector<uint8_t> hello = Hello();
    // Covers each proper prefix of the hello, from one byte to all but the last. None may create a
    // player or use up an index.
    for (size_t cut = 1; cut < hello.size(); ++cut)
        Inject(*server, std::vector<uint8_t>(hello.begin(), hello.begin() + long(cut)), stranger);
    Pump({server}, 1);
    EXPECT_EQ(server->PlayerCount(), 0);
    EXPECT_EQ(server->m_LastAssignedPlayerIndex, 0);
    EXPECT_NE(console.Text().find("Dropped a malformed message 131 of 1 bytes from 10.0.0.3:5000"), std::string::npos);

    // A repeated hello does not give the same peer a second record.
    Inject(*server, hello, stranger);
    Inject(*server, hello, stranger);
    Pump({server}, 1);
    EXPECT_EQ(server->PlayerCount(), 1);

    // A client takes a welcome only from its server, and only a whole one.
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", PortOf(*server), ""), 0);
    client->m_PumpActive = false; // hold the real handshake
    Pump({server}, 1);
    const SystemAddress serverAddress = SystemAddress::FromBytes(127, 0, 0, 1, PortOf(*server));
    // The client's pump is held, so it has not yet learned the server's address from the
    // connection. Setting it by hand lets the injected welcomes pass the sender check and be
    // judged by their content.
    client->m_ServerAddress = serverAddress;
    // The client is to become player 5 and own batches 4 and 5. Sent whole from a stranger it must
    // be ignored, and each shortened copy from the server must be dropped.
    const std::vector<uint8_t> welcome = Welcome(0, 5, 50, {4, 5});
    Inject(*client, welcome, stranger);
    for (size_t cut = 1; cut < welcome.size(); ++cut)
        Inject(*client, std::vector<uint8_t>(welcome.begin(), welcome.begin() + long(cut)), serverAddress);
    Inject(*client, Welcome(0, 5, 0, {}), serverAddress);          // batch size 0
    Inject(*client, Welcome(0, 5, 50, {1}, 1000), serverAddress);  // more batches than bytes
    Inject(*client, Welcome(0, 5, 50, {-1}), serverAddress);       // a batch below the range
    Inject(*client, Welcome(0, 5, 50, {20000000}), serverAddress); // and above it
    // The queued messages are processed from here on. The server is not pumped meanwhile, so no
    // genuine welcome can arrive and hide a forged one being accepted.
    client->m_PumpActive = true;
    // Only the kit's acceptance and its hello remain real; drain them.
    for (int turn = 0; turn < 40; ++turn)
        client->PumpNetwork();
    // An index of -1 means that none has been assigned, so no rejected welcome left part of its
    // contents behind.
    EXPECT_EQ(client->m_LocalPlayerIndex, -1);
    EXPECT_FALSE(client->IsClient());
    EXPECT_FALSE(Has("OnConnectedToServer"));
    EXPECT_NE(console.Text().find("Unexpected server welcome from 10.0.0.3:5000 ignored."), std::string::npos);

    // The whole one from the server is taken.
    Inject(*client, welcome, serverAddress);
    client->PumpNetwork();
    EXPECT_TRUE(client->IsClient());
    EXPECT_EQ(client->m_LocalPlayerIndex, 5);
    EXPECT_EQ(client->m_IdAllocator.GetOwnBatches(), (std::vector<int>{4, 5}));
}

TEST_F(NetworkTest, SendGroupsAndMissingPlayers)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    JoinedClient(*server);
    const SystemAddress address = server->GetPlayers()[0].address;
    // 0x5 is binary 101, so groups 0 and 2 are on and group 1 is off.
    server->GetPlayerRecord(address)->sendGroups = 0x5;
    EXPECT_TRUE(server->IsSendGroupEnabled(address, 2));
    EXPECT_FALSE(server->IsSendGroupEnabled(address, 1));
    EXPECT_TRUE(server->IsSendGroupEnabled(address, 256 + 2)); // the low 8 bits count
    // Group 32 has no bit in a 32-bit mask. Shifting by 32 is undefined in C++ and may act as a
    // shift by 0, which would wrongly find group 0 enabled.
    EXPECT_FALSE(server->IsSendGroupEnabled(address, 32));
    EXPECT_FALSE(server->IsSendGroupEnabled(SystemAddress::FromBytes(1, 1, 1, 1, 1), 0));
    EXPECT_NE(console.Text().find("NetworkPlayer instance not found for address 1.1.1.1:1, probably not connected"),
              std::string::npos);
}

TEST_F(NetworkTest, TheJoinPasswordIsNeverLogged)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    server->GetPeer()->SetIncomingPassword("hunter2", 7);
    NetworkManager* wrong = NewManager();
    // The call returns 0 for the wrong password too, since it only starts the connection. The
    // refusal comes back during pumping as a failed-connect event.
    ASSERT_EQ(wrong->ConnectToServer("127.0.0.1", PortOf(*server), "letmein"), 0);
    NetworkManager* right = NewManager();
    ASSERT_EQ(right->ConnectToServer("127.0.0.1", PortOf(*server), "hunter2"), 0);
    Pump({server, wrong, right});
    EXPECT_TRUE(Has("OnFailedToConnect 23"));
    EXPECT_TRUE(right->IsClient());
    EXPECT_TRUE(server->HasIncomingPassword());
    const std::string log = console.Text();
    EXPECT_NE(log.find("we did not set the correct password."), std::string::npos);
    // Both the right and the wrong password must stay out of the console, and the loop below
    // checks the same for each client's journal.
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(log.find("letmein"), std::string::npos);
    for (NetworkManager* manager : {wrong, right})
        for (const std::string& line : Loopback(*manager).GetJournal())
            EXPECT_TRUE(line.find("hunter2") == std::string::npos && line.find("letmein") == std::string::npos) << line;
}

TEST_F(NetworkTest, TheHandshakeRunsOverEnetOnLoopback)
{
    // The kit has to be chosen before the managers are created, so that they start on ENet.
    netkit::SetDefaultKit(netkit::KitKind::kEnet);
    NetworkManager* server = NewServer();
    NetworkManager* client = NewManager();
    ASSERT_EQ(client->ConnectToServer("127.0.0.1", PortOf(*server), ""), 0);
    // One ten-second limit covers both the join and the leave. Over real sockets the number of
    // turns needed is not fixed, so the loops wait for the state itself.
    const uint64_t until = netkit::GetTimeMilliseconds() + 10000;
    while (!client->IsClient() && netkit::GetTimeMilliseconds() < until)
        Pump({server, client}, 1);
    ASSERT_TRUE(client->IsClient());
    EXPECT_EQ(client->m_LocalPlayerIndex, 1);
    ASSERT_EQ(server->PlayerCount(), 1);
    EXPECT_EQ(server->GetPlayers()[0].peerId, client->GetPeer()->GetPeerId().ToString());
    EXPECT_TRUE(Has("OnPlayerConnected 1"));

    client->Disconnect(200, true);
    // Only the server is pumped now: it has to notice the departure without help from the client.
    while (server->PlayerCount() > 0 && netkit::GetTimeMilliseconds() < until)
        Pump({server}, 1);
    EXPECT_TRUE(Has("OnPlayerDisconnected 1"));
}
