/*
 * Tests how views are named on the wire, who owns them, and which state messages a peer sends or
 * accepts. The first tests use the ID encoding and the batch allocator alone. The later ones run
 * servers and clients over loopback, with a view of the same scene ID on each side, so that state
 * sent for one is applied to the other. A test moves the clock before pumping to make a send due.
 * Refused messages are checked twice over: by the console line they leave and by the copy staying
 * without its initial state.
 */
#include "Tests/Runtime/Networking/NetworkTestSupport.h"

using namespace nettest;
using netkit::BitStream;
using netkit::SystemAddress;

namespace
{
// Builds a state message by hand, with an optional timestamp, the kind and the view ID in front of
// the values. The ten clear bits stand for three position, four rotation and three scale values,
// so a reader that accepts the message leaves the transform alone.
std::vector<uint8_t> StateMessage(uint8_t kind, const NetworkViewID& id, bool timestamped = true)
{
    BitStream stream;
    if (timestamped)
    {
        stream.Write(uint8_t(netkit::kTimestamp));
        stream.Write(uint64_t(5000));
    }
    stream.Write(kind);
    WriteViewId(stream, id);
    // One delta bit per transform value: nothing changed.
    for (int i = 0; i < 10; ++i)
        stream.WriteBit(false);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace

// The short form holds a level prefix up to 15 and a scene ID up to 1023, or an allocated ID up to
// 16383. Either way that is 14 bits of value in 16. One step past any of these limits doubles the
// size to 32 bits.
TEST(NetworkViewIdWire, FormBoundaries)
{
    struct Case
    {
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        {NetworkViewID::Scene(15, 1023), 16},
        {NetworkViewID::Scene(16, 1023), 32},
        {NetworkViewID::Scene(0, 1024), 32},
        {NetworkViewID::Allocated(16383), 16},
        {NetworkViewID::Allocated(16384), 32},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        WriteViewId(stream, c.id);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        // Whatever the form, 15 unread bits are never enough.
        BitStream cut;
        uint32_t head = 0;
        stream.ReadBits(head, 15);
        cut.WriteBits(head, 15);
        // Starts as a real ID, so finding it none afterwards proves that a failed read clears the
        // output and does not just leave it.
        NetworkViewID back = NetworkViewID::Allocated(1);
        EXPECT_FALSE(ReadViewId(cut, back)) << c.id.ToString();
        EXPECT_TRUE(back.IsNone());
    }
}

TEST(ViewIdAllocatorOwners, ServerAndClientAnswers)
{
    ViewIdAllocator server(50, 100);
    server.Reset(50, 100, 0, 0);
    // Batches are numbered from 0 and hold 50 IDs each, so player 4 gets 0 to 49 and player 7 gets
    // 50 to 99. ID 100 is in no batch yet, and the server answers -1 for it.
    EXPECT_EQ(server.AllocateBatch(4), 0);
    EXPECT_EQ(server.AllocateBatch(7), 1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(49)), 4);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(50)), 7);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Allocated(100)), -1);
    EXPECT_EQ(server.FindOwner(NetworkViewID::Scene(3, 1)), 0);

    ViewIdAllocator client(50, 100);
    // The last two arguments supply the client's answers: 9 for IDs inside its own batches, 2 for
    // everything else. Unlike the server, it never answers -1 here, even for an ID as far out as
    // 500000.
    client.Reset(50, 100, 2, 9);
    client.AddAvailableBatch(3);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(150)), 9);
    EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(199)), 9);
    for (uint32_t outside : {0u, 149u, 200u, 500000u})
        EXPECT_EQ(client.FindOwner(NetworkViewID::Allocated(outside)), 2) << outside;
    ASSERT_EQ(client.GetFreeRanges().size(), 1u);
    // A free range is a first ID and a length: batch 3 starts at 3 * 50 = 150 and is still unused.
    EXPECT_EQ(client.GetFreeRanges()[0], std::make_pair(150u, 50u));
}

TEST_F(NetworkTest, TheOwnersTransformReachesTheOtherPeers)
{
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    NetworkView& source = NewView(*server, NetworkViewID::Scene(0, 1));
    NetworkView& copy = NewView(*client, NetworkViewID::Scene(0, 1));
    EXPECT_EQ(source.GetOwnerAddress(), server->GetPeer()->GetInternalID(0));
    // A zero address means no owner is recorded on this side, which is enough for the client to
    // treat the view as not its own.
    EXPECT_EQ(copy.GetOwnerAddress().binaryAddress, 0u);

    TransformOf(source).SetLocalPosition(Vector3f(1.5f, -2, 3));
    // A full second is well past the send interval, so the next pump is due to send.
    Clock() = 1.0;
    Pump({server, client});
    EXPECT_TRUE(copy.HasReceivedInitialState());
    EXPECT_EQ(TransformOf(copy).GetLocalPosition().x, 1.5f);
    EXPECT_EQ(TransformOf(copy).GetLocalPosition().y, -2.0f);

    // Later sends are deltas against what both sides last had.
    TransformOf(source).SetLocalPosition(Vector3f(4, -2, 3));
    Clock() = 2.0;
    Pump({server, client});
    EXPECT_EQ(TransformOf(copy).GetLocalPosition().x, 4.0f);
    // Both sides keep the last values as a package. The two must stay identical, or the next delta
    // would be applied to the wrong base.
    EXPECT_EQ(copy.GetLastPackage(), source.GetLastPackage());

    // The client never sends the state of a view it does not own.
    const int sent = Loopback(*client).GetSentCount();
    Clock() = 3.0;
    // Only the client is pumped, with a send due, so any growth in its count would be its own
    // doing.
    client->PumpNetwork();
    EXPECT_EQ(Loopback(*client).GetSentCount(), sent);
}

TEST_F(NetworkTest, APlayerOutOfScopeGetsNoStateUntilBackInScope)
{
    NetworkManager* server = NewServer();
    NetworkManager* first = JoinedClient(*server);
    NetworkManager* second = JoinedClient(*server);
    NetworkView& source = NewView(*server, NetworkViewID::Scene(0, 2));
    NetworkView& firstCopy = NewView(*first, NetworkViewID::Scene(0, 2));
    NetworkView& secondCopy = NewView(*second, NetworkViewID::Scene(0, 2));
    // Scope and the initial-sent marks are kept by a player's init slot, not by its place in the
    // player table.
    const int firstSlot = server->GetPlayers()[0].initSlot;
    const int secondSlot = server->GetPlayers()[1].initSlot;
    // Taken out of scope after joining but before the clock first moves, so no state has reached
    // the first player yet.
    source.SetScope(firstSlot, false);

    TransformOf(source).SetLocalPosition(Vector3f(7, 0, 0));
    for (double t : {1.0, 2.0})
    {
        Clock() = t;
        Pump({server, first, second});
    }
    EXPECT_FALSE(firstCopy.HasReceivedInitialState());
    EXPECT_EQ(TransformOf(firstCopy).GetLocalPosition().x, 0.0f);
    // The mark has to stay clear while the player is out of scope. Were it set, the player would
    // later get deltas without ever having had the initial state they build on.
    EXPECT_FALSE(source.IsInitialSent(firstSlot));
    EXPECT_TRUE(source.IsInitialSent(secondSlot));
    EXPECT_EQ(TransformOf(secondCopy).GetLocalPosition().x, 7.0f);

    source.SetScope(firstSlot, true);
    // The source has not moved since the first send, yet the returning player still gets x = 7,
    // because its initial state carries the full values.
    Clock() = 3.0;
    Pump({server, first, second});
    EXPECT_TRUE(source.IsInitialSent(firstSlot));
    EXPECT_TRUE(firstCopy.HasReceivedInitialState());
    EXPECT_EQ(TransformOf(firstCopy).GetLocalPosition().x, 7.0f);
}

TEST_F(NetworkTest, AnUpdateBeforeTheInitialStateIsIgnoredPerPacket)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    NetworkView& copy = NewView(*client, NetworkViewID::Scene(0, 3));
    // Values that no message here carries, so an update applied by mistake would show.
    TransformOf(copy).SetLocalPosition(Vector3f(9, 9, 9));
    const SystemAddress from = client->m_ServerAddress;
    Inject(*client, StateMessage(MSG_STATE_UPDATE, copy.GetViewId()), from);
    // The same update without a timestamp must be refused too, and with its own warning: two
    // packets, two lines.
    Inject(*client, StateMessage(MSG_STATE_UPDATE, copy.GetViewId(), false), from);
    client->PumpNetwork();
    EXPECT_EQ(console.CountOf("Received state update for view ID SceneID: 3 Level Prefix: 0 but no initial state has "
                              "ever been sent. Ignoring message."),
              2u);
    EXPECT_FALSE(copy.HasReceivedInitialState());
    EXPECT_EQ(TransformOf(copy).GetLocalPosition().x, 9.0f);

    // An unreliable view takes updates without an initial state.
    NetworkView& loose = NewView(*client, NetworkViewID::Scene(0, 4), NetworkView::kSyncUnreliable);
    BitStream plain;
    plain.Write(uint8_t(MSG_STATE_UPDATE));
    WriteViewId(plain, loose.GetViewId());
    // This mode has no delta bits: all ten values follow as plain floats, position (5, 0, 0),
    // rotation (0, 0, 0, 1) and scale (1, 1, 1).
    for (float v : {5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f})
        plain.Write(v);
    Inject(*client, std::vector<uint8_t>(plain.GetData(), plain.GetData() + plain.GetNumberOfBytesUsed()), from);
    client->PumpNetwork();
    EXPECT_EQ(TransformOf(loose).GetLocalPosition().x, 5.0f);
}

TEST_F(NetworkTest, MisdirectedAndMalformedStateIsDropped)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = JoinedClient(*server);
    NetworkView& copy = NewView(*client, NetworkViewID::Scene(0, 5));
    const SystemAddress from = client->m_ServerAddress;
    const SystemAddress stranger = SystemAddress::FromBytes(10, 0, 0, 9, 9999);

    // This message ends right after the kind. The next one has a single byte of ID behind its
    // timestamp, while the shortest ID form takes two. Both count as having no view ID.
    Inject(*client, {MSG_STATE_INITIAL}, from);
    Inject(*client, {netkit::kTimestamp, 0, 0, 0, 0, 0, 0, 0, 1, MSG_STATE_INITIAL, 0x00}, from);
    Inject(*client, StateMessage(MSG_STATE_INITIAL, NetworkViewID::Scene(0, 99)), from);
    // The view exists, but the sender is not the server this client joined. The refusal reads like
    // that of a disabled group, with the view's group 0 in the text.
    Inject(*client, StateMessage(MSG_STATE_INITIAL, copy.GetViewId()), stranger);
    client->PumpNetwork();
    EXPECT_EQ(console.CountOf("Dropped a state message without a view ID"), 2u);
    EXPECT_EQ(console.CountOf("View ID SceneID: 99 Level Prefix: 0 not found during lookup"), 1u);
    EXPECT_EQ(console.CountOf("Received state update for view id' SceneID: 99 Level Prefix: 0' but the NetworkView "
                              "doesn't exist"),
              1u);
    EXPECT_EQ(console.CountOf("and ignored it because the channel 0 is disabled."), 1u);
    EXPECT_FALSE(copy.HasReceivedInitialState());

    // A client owns the view: the server's state for it is refused.
    copy.SetOwnerAddress(client->GetPeer()->GetInternalID(0));
    Inject(*client, StateMessage(MSG_STATE_INITIAL, copy.GetViewId()), from);
    client->PumpNetwork();
    EXPECT_EQ(console.CountOf("State update for an object this players owns has been received"), 1u);
    EXPECT_FALSE(copy.HasReceivedInitialState());

    // A group the sender's record does not receive.
    copy.SetOwnerAddress(netkit::SystemAddress::FromBytes(0, 0, 0, 0, 0));
    copy.SetGroup(40);
    Inject(*client, StateMessage(MSG_STATE_INITIAL, copy.GetViewId()), from);
    client->PumpNetwork();
    EXPECT_EQ(console.CountOf("because the channel 40 is disabled."), 1u);
    // The very message refused a moment ago is accepted once the group is back to 0, which shows
    // that nothing else about it was at fault.
    copy.SetGroup(0);
    Inject(*client, StateMessage(MSG_STATE_INITIAL, copy.GetViewId()), from);
    client->PumpNetwork();
    EXPECT_TRUE(copy.HasReceivedInitialState());
}

TEST_F(NetworkTest, ScopeAndInitialBitsGrowAsSlotsAppear)
{
    NetworkManager* server = NewServer();
    NetworkView& view = NewView(*server);
    // Asking is enough to grow the set: a query for slot 3 makes it 4 long and puts that slot in
    // scope. Growth through SetScope is different, since the slots it skips over, such as 5 below,
    // end up out of scope.
    EXPECT_TRUE(view.IsInScope(3)); // beyond the set: in scope from now on
    EXPECT_EQ(view.GetScopeSize(), 4u);
    view.SetScope(6, false);
    EXPECT_EQ(view.GetScopeSize(), 7u);
    EXPECT_FALSE(view.IsInScope(6));
    EXPECT_FALSE(view.IsInScope(5)); // grown bits start clear
    // Clearing a mark beyond the end changes nothing and must not grow the set, while setting one
    // grows it to slot + 1.
    view.SetInitialSent(4, false);
    EXPECT_EQ(view.GetInitialSentSize(), 0u);
    view.SetInitialSent(4, true);
    EXPECT_EQ(view.GetInitialSentSize(), 5u);
    view.ForgetPeers();
    EXPECT_EQ(view.GetInitialSentSize(), 0u);
}
