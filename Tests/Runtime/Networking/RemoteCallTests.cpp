/*
 * Drives a server NetworkManager and its clients through relayed, buffered and built-in remote
 * calls, checking who hears a call and what stays in the server's call buffer. Clients made by the
 * fixture register "Hit" with Record, which copies arriving calls into one process-wide list that
 * the tests count per receiving peer. Traffic moves only when a test pumps: Pump runs several
 * managers, while Inject queues a forged packet that PumpNetwork then handles. Server and clients
 * share one process, so the list and the scene objects are common to them.
 */
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Tests/Runtime/Networking/NetworkTestSupport.h"

using namespace nettest;
using netkit::BitStream;
using netkit::SystemAddress;

namespace
{
// Holds its own copy of the name and payload bytes, so an entry can still be read after the
// callback has returned.
struct ReceivedCall
{
    // Tells the managers apart, because all their peers record into the same list.
    netkit::Peer* recipient;
    std::string name;
    std::vector<uint8_t> bytes;
    uint64_t timestamp;
    SystemAddress sender;
};

std::vector<ReceivedCall>& Received()
{
    // The static outlives a single test, so SetUp has to empty it or counts would carry over into
    // the next test.
    static std::vector<ReceivedCall> calls;
    return calls;
}

void Record(netkit::RemoteCallParameters* call)
{
    // Rounds up to whole bytes: 33 bits keep 5 bytes, where a plain division would lose the last
    // bit.
    const size_t bytes = (call->numberOfBitsOfData + 7) / 8;
    Received().push_back({call->recipient, call->functionName,
                          std::vector<uint8_t>(call->input, call->input + bytes), call->remoteTimestamp,
                          call->sender});
}

// Four bytes that a receiver can read back, so a test can tell one call from another by its
// number.
BitStream Payload(int32_t value)
{
    BitStream stream;
    stream.Write(value);
    return stream;
}

// Counts from the start of the test, not since the last pump, so callers compare the result with a
// running total.
size_t CountFor(netkit::Peer* peer, const std::string& name)
{
    size_t count = 0;
    for (const ReceivedCall& call : Received())
        count += call.recipient == peer && call.name == name;
    return count;
}

class RemoteCallTest : public NetworkTest
{
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        Received().clear();
    }
    // Tests index GetPlayers() right after this without pumping, so the join has to be complete on
    // return. The handler is registered after the join; a test about calls sent during the join
    // must register it before connecting.
    NetworkManager* Client(NetworkManager& server)
    {
        NetworkManager* client = JoinedClient(server);
        client->GetPeer()->RegisterRemoteCall("Hit", &Record);
        return client;
    }
};
} // namespace

// The table shows how a mode splits up: 1 and 2 reach the other client, 0 and 4 reach nobody, and
// adding 4 also stores the call. Mode 5 is therefore 1 plus buffering, and mode 6 is 2 plus
// buffering.
TEST_F(RemoteCallTest, ModesChooseTheAudienceAndBuffering)
{
    NetworkManager* server = NewServer();
    NetworkManager* first = Client(*server);
    NetworkManager* second = Client(*server);
    // Player 0 in the list is the client that joined first, so the calls below count as sent by
    // `first`.
    const SystemAddress from = server->GetPlayers()[0].address;
    struct Case
    {
        int mode;
        size_t toSecond; // the sender itself never hears its own call
        // Size of the whole buffer after this case, not what the case adds: modes 4, 5 and 6 take
        // it from 0 to 1, 2 and 3.
        size_t buffered;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {4, 0, 1}, {5, 1, 2}, {6, 1, 3}};
    size_t heard = 0;
    for (const Case& c : cases)
    {
        server->RelayCall("Hit", c.mode, NetworkViewID::Allocated(60), 0, 1234, from, Payload(c.mode));
        Pump({server, first, second});
        // CountFor is cumulative, so the expected number grows too: after modes 0, 1, 2, 4, 5 and
        // 6 it is 0, 1, 2, 2, 3 and 4.
        heard += c.toSecond;
        EXPECT_EQ(CountFor(second->GetPeer(), "Hit"), heard) << c.mode;
        EXPECT_EQ(CountFor(first->GetPeer(), "Hit"), 0u) << c.mode;
        EXPECT_EQ(server->GetCallBuffer().size(), c.buffered) << c.mode;
    }
    // The buffer keeps the sender as a player number, although RelayCall was given an address.
    EXPECT_EQ(server->GetCallBuffer().back().sender, 1);
    EXPECT_EQ(Received().back().timestamp, 1234u);

    // A client never relays nor buffers.
    first->RelayCall("Hit", 6, NetworkViewID(), 0, 0, from, Payload(0));
    EXPECT_TRUE(first->GetCallBuffer().empty());
}

// The calls are buffered before anyone connects, so they can reach the late client only through
// the buffer. Their payloads 1, 2 and 3 reveal the order of arrival.
TEST_F(RemoteCallTest, ALateJoinerGetsTheBufferInOrderStampedWithTheSendTime)
{
    NetworkManager* server = NewServer();
    for (int32_t i = 1; i <= 3; ++i)
        server->AddBufferedCall("Hit", 5, NetworkViewID::Allocated(uint32_t(i)), 0, Payload(i));
    // Read after the calls were buffered, so it is a lower bound for the sending time rather than
    // for the time of buffering.
    const uint64_t before = netkit::GetTimeMilliseconds();
    NetworkManager* late = NewManager();
    // Registered before connecting, because the buffered calls arrive in the same pump that
    // completes the join.
    late->GetPeer()->RegisterRemoteCall("Hit", &Record);
    ASSERT_EQ(late->ConnectToServer("127.0.0.1", PortOf(*server), ""), 0);
    Pump({server, late});
    // Must be an ASSERT: the loop below indexes three entries without checking.
    ASSERT_EQ(Received().size(), 3u);
    for (int32_t i = 1; i <= 3; ++i)
    {
        BitStream in(Received()[size_t(i - 1)].bytes.data(), Received()[size_t(i - 1)].bytes.size());
        int32_t value = 0;
        ASSERT_TRUE(in.Read(value));
        EXPECT_EQ(value, i);
        EXPECT_GE(Received()[size_t(i - 1)].timestamp, before);
        EXPECT_LE(Received()[size_t(i - 1)].timestamp, netkit::GetTimeMilliseconds());
    }
    // First and last carry the same stamp, so the buffer goes out under one time instead of one
    // per call.
    EXPECT_EQ(Received()[0].timestamp, Received()[2].timestamp);
}

// A buffered call goes only if sender, view and group all match. Player -1 and an empty view id
// act as wildcards; the mask has one bit per group, so `1u << 3` selects group 3 alone.
TEST_F(RemoteCallTest, RemovalMatchesSenderViewAndGroupMask)
{
    NetworkManager* server = NewServer();
    // Refills the buffer for each case, since a removal would otherwise shorten the input of the
    // next. The four names differ in sender, view and group, so the letters left over show which
    // filter matched.
    const auto fill = [server] {
        server->m_CallBuffer.clear();
        server->AddBufferedCall("A", 1, NetworkViewID::Allocated(50), 0, Payload(0));
        server->AddBufferedCall("B", 2, NetworkViewID::Allocated(50), 3, Payload(0));
        server->AddBufferedCall("C", 1, NetworkViewID::Allocated(51), 3, Payload(0));
        server->AddBufferedCall("D", 1, NetworkViewID::Allocated(51), 40, Payload(0));
    };
    struct Case
    {
        int player;
        NetworkViewID view;
        uint32_t mask;
        // Names of the surviving calls in buffer order. For player 1 with the other filters open,
        // A and C go and "BD" remains; for mask `1u << 3`, B and C go and "AD" remains.
        std::string left;
    };
    const Case cases[] = {
        {-1, NetworkViewID(), 0xFFFFFFFFu, "D"}, // group 40 never matches a mask
        {1, NetworkViewID(), 0xFFFFFFFFu, "BD"},
        {-1, NetworkViewID::Allocated(50), 0xFFFFFFFFu, "CD"},
        {-1, NetworkViewID(), 1u << 3, "AD"},
        {2, NetworkViewID::Allocated(51), 0xFFFFFFFFu, "ABCD"},
        {-1, NetworkViewID(), 0, "ABCD"},
    };
    for (const Case& c : cases)
    {
        fill();
        server->RemoveBufferedCalls(c.player, c.view, c.mask);
        std::string left;
        for (const BufferedCall& call : server->GetCallBuffer())
            left += call.name;
        EXPECT_EQ(left, c.left) << c.player << " " << c.view.ToString() << " " << c.mask;
    }

    // Without group 40 in anyone's reach, a relayed call of that group goes
    // to nobody but is still buffered.
    NetworkManager* client = Client(*server);
    server->RelayCall("Hit", 6, NetworkViewID(), 40, 0, SystemAddress(), Payload(0));
    Pump({server, client});
    EXPECT_EQ(CountFor(client->GetPeer(), "Hit"), 0u);
}

// A client holds no buffer of its own, so its removal travels to the server as a message and takes
// effect when the server is pumped.
TEST_F(RemoteCallTest, AClientAsksTheServerToRemoveAndShortRequestsAreDropped)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = Client(*server);
    server->AddBufferedCall("A", 1, NetworkViewID::Allocated(50), 0, Payload(0));
    server->AddBufferedCall("B", 1, NetworkViewID::Allocated(51), 0, Payload(0));
    // Mask 1 covers group 0, the group of both calls, so only the view id separates them: B on
    // view 51 goes and A on view 50 stays.
    client->RemoveBufferedCalls(1, NetworkViewID::Allocated(51), 1);
    EXPECT_TRUE(client->GetCallBuffer().empty());
    Pump({server, client});
    ASSERT_EQ(server->GetCallBuffer().size(), 1u);
    EXPECT_EQ(server->GetCallBuffer().front().name, "A");

    // The short message comes from a real player, so its length is what gets it dropped and not
    // its sender.
    const SystemAddress member = server->GetPlayers()[0].address;
    // A full request has 11 bytes: the type, a 32-bit player, a 16-bit view id and a 32-bit mask.
    // This one stops after 6, halfway through the view id. The next one is complete but comes from
    // an address that is not in the player list.
    Inject(*server, {MSG_REMOVE_BUFFERED_CALLS, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}, member);
    Inject(*server, {MSG_REMOVE_BUFFERED_CALLS, 0xFF, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
           SystemAddress::FromBytes(10, 1, 1, 1, 1));
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Dropped a malformed message 130"), 1u);
    EXPECT_EQ(console.CountOf("Remove RPCs command from 10.1.1.1:1 ignored."), 1u);
    EXPECT_EQ(server->GetCallBuffer().size(), 1u);
}

// Two separate limits guard the buffer, one on the number of calls and one on their bytes.
// Reaching either keeps the call out of the buffer; for the count limit the test also checks that
// delivery goes on.
TEST_F(RemoteCallTest, TheBufferIsCappedButCallsStillGoOut)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* sender = Client(*server);
    NetworkManager* other = Client(*server);
    server->m_MaxBufferedCalls = 2;
    const SystemAddress from = server->GetPlayers()[0].address;
    // With room for two, the calls with payload 0 and 1 are stored. The third is reported once as
    // not buffered, yet the other client still hears all three.
    for (int i = 0; i < 3; ++i)
        server->RelayCall("Hit", 6, NetworkViewID(), 0, 0, from, Payload(i));
    Pump({server, sender, other});
    EXPECT_EQ(CountFor(other->GetPeer(), "Hit"), 3u);
    EXPECT_EQ(server->GetCallBuffer().size(), 2u);
    EXPECT_EQ(console.CountOf("RPC 'Hit' from player 1 was not buffered: the RPC buffer is full"), 1u);

    // Lifts the count limit out of the way, so that only the byte limit can refuse the next call:
    // 4 bytes are free and the payload alone has 64.
    server->m_MaxBufferedCalls = 100;
    server->m_MaxBufferedCallBytes = server->GetCallBufferBytes() + 4;
    BitStream big;
    big.WriteBytes(std::vector<uint8_t>(64, 7).data(), 64);
    server->RelayCall("Hit", 6, NetworkViewID(), 0, 0, from, big);
    EXPECT_EQ(server->GetCallBuffer().size(), 2u);
    server->RemoveBufferedCalls(-1, NetworkViewID(), ~0u);
    // The byte total has to fall along with removals; if it did not, the byte limit would go on
    // refusing calls with an empty buffer.
    EXPECT_EQ(server->GetCallBufferBytes(), 0u);
}

// A failed send is reported and nothing more: the stored call stays for later joiners and the
// player keeps its place in the list.
TEST_F(RemoteCallTest, FailedSendsLeaveBufferAndPlayersAlone)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = Client(*server);
    // Gives SendBufferedCallsTo something to send; the failure it reports below depends on a
    // non-empty buffer.
    server->AddBufferedCall("Hit", 1, NetworkViewID(), 0, Payload(1));
    const auto players = server->GetPlayers().size();
    Loopback(*server).SetSendsFail(true);
    EXPECT_FALSE(server->SendCallToPlayers("Hit", Payload(2), 1, SystemAddress(), 0, 0));
    server->SendBufferedCallsTo(server->GetPlayers()[0]);
    EXPECT_EQ(console.CountOf("Couldn't send RPC function 'Hit'"), 1u);
    EXPECT_EQ(console.CountOf("Couldn't send buffered RPCs to client"), 1u);
    EXPECT_EQ(server->GetCallBuffer().size(), 1u);
    EXPECT_EQ(server->GetPlayers().size(), players);
    Loopback(*server).SetSendsFail(false);
    (void)client;
}

// Follows a batch of view ids from request to ownership on both sides, then tries forged and cut
// calls against each end.
TEST_F(RemoteCallTest, ViewIdBatchesAreHandedOutOnRequest)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* client = Client(*server);
    // Joining may already have brought batches, so the test compares with this count instead of a
    // fixed number.
    const size_t batches = client->m_IdAllocator.GetOwnBatches().size();
    // The request below is sent by hand, so the pending counter is raised by hand too; the
    // arriving batch brings it back to 0.
    client->m_IdAllocator.RequestSent();
    ASSERT_TRUE(client->GetPeer()->RemoteCall("__RPCRequestViewIDBatch", nullptr, 1, 3, 0, client->m_ServerAddress,
                                              false));
    Pump({server, client});
    ASSERT_EQ(client->m_IdAllocator.GetOwnBatches().size(), batches + 1);
    const int batch = client->m_IdAllocator.GetOwnBatches().back();
    EXPECT_EQ(server->m_IdAllocator.GetBatchOwners()[size_t(batch)], 1);
    EXPECT_EQ(client->m_IdAllocator.GetPendingRequests(), 0);
    // Id batch * 50 falls into that batch, so batch 2 would be probed with id 100. The client must
    // know itself as player 1 there.
    EXPECT_EQ(client->m_IdAllocator.FindOwner(NetworkViewID::Allocated(uint32_t(batch) * 50)), 1);

    // A batch from anyone but the server, or cut short, is refused; so is a
    // request from a stranger.
    BitStream call;
    const BitStream ninety = Payload(90);
    netkit::WriteRemoteCall(call, "__RPCReceiveViewIDBatch", &ninety, nullptr);
    const std::vector<uint8_t> bytes(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
    // This call is complete and fails only because of its sender; the one after it comes from the
    // server's address but has no payload.
    Inject(*client, bytes, SystemAddress::FromBytes(10, 2, 2, 2, 2));
    BitStream cut;
    netkit::WriteRemoteCall(cut, "__RPCReceiveViewIDBatch", nullptr, nullptr);
    Inject(*client, std::vector<uint8_t>(cut.GetData(), cut.GetData() + cut.GetNumberOfBytesUsed()),
           client->m_ServerAddress);
    client->PumpNetwork();
    // Both refusals log the same text, hence 2, and the batch count below shows that neither was
    // accepted.
    EXPECT_EQ(console.CountOf("Failed receiving RPC batch index"), 2u);
    EXPECT_EQ(client->m_IdAllocator.GetOwnBatches().size(), batches + 1);

    BitStream request;
    netkit::WriteRemoteCall(request, "__RPCRequestViewIDBatch", nullptr, nullptr);
    Inject(*server, std::vector<uint8_t>(request.GetData(), request.GetData() + request.GetNumberOfBytesUsed()),
           SystemAddress::FromBytes(10, 2, 2, 2, 2));
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Failed to send RPC batch to because he is not in the player list!"), 1u);
}

namespace
{
// The transform is added before the views, since the parent link goes through it. Component order
// matters as well: views get their ids in the order they were added.
GameObject& NewObject(Transform* parent, int views)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    for (int i = 0; i < views; ++i)
    {
        auto* view = static_cast<NetworkView*>(AddComponentToGameObject(*gameObject, kClassIDNetworkView));
        view->SetSyncMode(NetworkView::kSyncOff);
    }
    if (parent != nullptr)
        gameObject->GetTransform()->SetParent(parent);
    return *gameObject;
}

// Builds the packet in the order the receiver reads it: group, four guid words, component,
// position (1, 2, 3), rotation (0, 0, 0, 1), id count, ids. A count of -1 writes the true number
// of ids; any count from 0 up is written as given, so a test can announce more ids than follow.
std::vector<uint8_t> InstantiateCall(int32_t group, const NetworkAssetGUID& guid, uint8_t component,
                                     const std::vector<NetworkViewID>& ids, int32_t count = -1)
{
    BitStream payload;
    payload.Write(group);
    for (uint32_t word : guid.data)
        payload.Write(int32_t(word));
    payload.Write(component);
    for (float v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        payload.Write(v);
    payload.Write(count >= 0 ? count : int32_t(ids.size()));
    for (const NetworkViewID& id : ids)
        WriteViewId(payload, id);
    BitStream call;
    const uint64_t time = 777;
    netkit::WriteRemoteCall(call, "__RPCNetworkInstantiate", &payload, &time);
    return std::vector<uint8_t>(call.GetData(), call.GetData() + call.GetNumberOfBytesUsed());
}

// The views of every clone root, depth first: components in order, then
// the children.
void ViewsBelow(Transform& transform, std::vector<NetworkView*>& views)
{
    GameObject& gameObject = transform.GetGameObject();
    // An object's own views come before those of its children, which is the order in which
    // instantiation assigns ids.
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (gameObject.GetComponentClassIDAtIndex(i) == kClassIDNetworkView)
            views.push_back(static_cast<NetworkView*>(gameObject.GetComponentPtrAtIndex(i)));
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        ViewsBelow(*transform.GetChild(i), views);
}

std::vector<NetworkView*> ClonedViews()
{
    dynamic_array<Object*, alignof(Object*)> found;
    Object::FindObjectsOfType(kClassIDGameObject, found, true);
    std::vector<NetworkView*> views;
    for (Object* object : found)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        // Only roots start a walk. A child is reached through its parent, so starting from it as
        // well would list its views twice.
        if (std::string(gameObject->GetName()).find("(Clone)") != std::string::npos &&
            gameObject->GetTransform()->GetParent() == nullptr)
            ViewsBelow(*gameObject->GetTransform(), views);
    }
    return views;
}
} // namespace

// The prefab has three views, one on the root and two on the child, but the call brings two ids.
// The clone is still made: the root gets 50, the child's first view 51, and the last view stays
// without an id.
TEST_F(RemoteCallTest, InstantiationHandsTheViewIdsOutDepthFirst)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* sender = Client(*server);
    NetworkManager* other = Client(*server);
    GameObject& prefab = NewObject(nullptr, 1);
    prefab.SetName("Ship");
    NewObject(prefab.GetTransform(), 2);
    const NetworkAssetGUID guid{{1, 2, 3, 4}};
    // Registered with the server alone, so a client that receives the forwarded call cannot find
    // the asset.
    server->m_AssetToPrefab[guid] = PPtr<GameObject>(&prefab);
    const SystemAddress from = server->GetPlayers()[0].address;

    Inject(*server, InstantiateCall(0, guid, 255, {NetworkViewID::Allocated(50), NetworkViewID::Allocated(51)}),
           from);
    // Pumps the server by itself, so its clone can be examined before any client handles the
    // forwarded call.
    server->PumpNetwork();
    EXPECT_EQ(console.CountOf("Network.Instantiate received non-matching number of view id's as contained in prefab"),
              1u);
    std::vector<NetworkView*> views = ClonedViews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->GetViewId(), NetworkViewID::Allocated(50));
    EXPECT_EQ(views[1]->GetViewId(), NetworkViewID::Allocated(51));
    EXPECT_TRUE(views[2]->GetViewId().IsNone());
    EXPECT_EQ(views[0]->GetGameObject().GetTransform()->GetPosition().z, 3.0f);
    // The server owns nothing of it: the sender's batch does.
    EXPECT_EQ(views[0]->GetOwnerAddress(), from);

    // Forwarded to the others, buffered for later joiners, with mode 6.
    Pump({server, sender, other});
    ASSERT_EQ(server->GetCallBuffer().size(), 1u);
    EXPECT_EQ(server->GetCallBuffer().front().name, "__RPCNetworkInstantiate");
    EXPECT_EQ(server->GetCallBuffer().front().sender, 1);
    EXPECT_EQ(ClonedViews().size(), 3u); // the clients have no such prefab
    // Exactly one client complained, so the call went to `other` and did not come back to its
    // sender.
    EXPECT_EQ(console.CountOf("because the asset couldn't be found in the project"), 1u);
}

// Refusals fall into two kinds. A call that reads correctly but cannot be carried out here,
// through an unknown asset or a bad component index, is still buffered; one with an impossible
// count or an invalid group is not.
TEST_F(RemoteCallTest, InstantiationRefusesWhatItCannotTrust)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    Client(*server);
    GameObject& prefab = NewObject(nullptr, 1);
    const NetworkAssetGUID guid{{9, 9, 9, 9}};
    server->m_AssetToPrefab[guid] = PPtr<GameObject>(&prefab);
    const SystemAddress from = server->GetPlayers()[0].address;
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* error;
        bool buffered;
    };
    const Case cases[] = {
        {InstantiateCall(0, NetworkAssetGUID{{1, 1, 1, 1}}, 255, {}),
         "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project", true},
        {InstantiateCall(0, guid, 7, {}), "Network.Instantiate component index is out of bounds.", true},
        {InstantiateCall(0, guid, 255, {}, 1000000), "Dropped a malformed Network.Instantiate", false},
        {InstantiateCall(40, guid, 255, {}), "Network.Instantiate was ignored since the group", false},
    };
    for (const Case& c : cases)
    {
        // Empties the buffer so that each case ends with 0 or 1 entries, whatever the case before
        // it left behind.
        server->RemoveBufferedCalls(-1, NetworkViewID(), ~0u);
        // The console keeps its lines across cases, so the check is for one more line, not for a
        // total.
        const size_t before = console.CountOf(c.error);
        Inject(*server, c.bytes, from);
        server->PumpNetwork();
        EXPECT_EQ(console.CountOf(c.error), before + 1) << c.error;
        EXPECT_TRUE(ClonedViews().empty()) << c.error;
        EXPECT_EQ(server->GetCallBuffer().size(), c.buffered ? 1u : 0u) << c.error;
    }
    // Cut anywhere, the payload is dropped, never half read.
    const std::vector<uint8_t> whole = InstantiateCall(0, guid, 255, {NetworkViewID::Allocated(3)});
    // The last cut is one byte short of the whole packet. One clone from any of these lengths
    // would make the check after the loop fail.
    for (size_t cut = 14; cut < whole.size(); ++cut)
    {
        std::vector<uint8_t> shorter = whole;
        shorter.resize(cut);
        Inject(*server, shorter, from);
        server->PumpNetwork();
    }
    EXPECT_TRUE(ClonedViews().empty());
}

// The call carries only a view id; the group used for passing it on comes from the view found on
// the server. An id without a view is reported but still passed on.
TEST_F(RemoteCallTest, DestroyFindsTheViewAndTheServerPassesItOn)
{
    ConsoleCapture console;
    NetworkManager* server = NewServer();
    NetworkManager* sender = Client(*server);
    NetworkManager* other = Client(*server);
    // Puts Record behind the built-in name, so that calls the server passes on show up in the
    // list.
    other->GetPeer()->RegisterRemoteCall("__RPCNetworkDestroy", &Record);
    NetworkView& view = NewView(*server, NetworkViewID::Allocated(77));
    view.SetGroup(2);

    BitStream id;
    WriteViewId(id, NetworkViewID::Allocated(77));
    ASSERT_TRUE(sender->GetPeer()->RemoteCall("__RPCNetworkDestroy", &id, 1, 3, 0, sender->m_ServerAddress, false));
    Pump({server, sender, other});
    // The script-level destroy: disabled now, gone at the end of the frame.
    EXPECT_FALSE(view.GetEnabled());
    EXPECT_EQ(CountFor(other->GetPeer(), "__RPCNetworkDestroy"), 1u);
    EXPECT_EQ(CountFor(sender->GetPeer(), "__RPCNetworkDestroy"), 0u);

    BitStream missing;
    WriteViewId(missing, NetworkViewID::Allocated(78));
    ASSERT_TRUE(
        sender->GetPeer()->RemoteCall("__RPCNetworkDestroy", &missing, 1, 3, 0, sender->m_ServerAddress, false));
    Pump({server, sender, other});
    EXPECT_EQ(CountFor(other->GetPeer(), "__RPCNetworkDestroy"), 2u); // group 0 this time
    EXPECT_EQ(console.CountOf("Couldn't perform remote Network.Destroy because the network view 'AllocatedID: 78' "
                              "could not be located."),
              1u);
}
