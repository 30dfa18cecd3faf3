// Remote calls come from peers: the reserved calls (instantiation,
// destruction, view-ID batches) with mutated parameter blocks, and mutated
// remove-buffered-call requests, reach a server and a client that have
// completed their handshake; the server has one prefab with two views. A
// call may be refused; nothing crashes, the buffer stays within its cap and
// the batch owners name only known players.
//
// Input: records of a header byte (bit 7: to the client, else the server;
// bits 0 to 2: 0..3 the reserved calls, 4 a remove request, 5 a call of an
// unknown name, 6 and 7 an instantiation of the prefab behind the first
// eight bytes), a length byte and that many bytes of parameters.
#include "Kits/NetKit/LoopbackPeer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/ObjectDestruction.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/NetworkFuzzing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>

namespace
{
// Indexed by the low header bits 0 to 3, so the order is part of the input format. The first entry
// also serves headers 6 and 7.
const char* const kNames[] = {"__RPCNetworkInstantiate", "__RPCReceiveViewIDBatch", "__RPCRequestViewIDBatch",
                              "__RPCNetworkDestroy"};

using networkfuzzing::BringUp;
using networkfuzzing::NewManager;

// Builds the object the server instantiates from. Its two views match the two view IDs in the
// seed's parameter block, and with synchronisation off they add no state updates to the injected
// traffic.
GameObject* NewPrefab()
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    for (int i = 0; i < 2; ++i)
        static_cast<NetworkView*>(AddComponentToGameObject(*gameObject, kClassIDNetworkView))
            ->SetSyncMode(NetworkView::kSyncOff);
    return gameObject;
}

// Aborts in any build, unlike assert, so a broken rule always shows up as a crash.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Lays out one input record as header, length, parameters. The length is a single byte, so callers
// must pass at most 255 bytes; 256 would be stored as 0.
std::vector<uint8_t> Record(uint8_t header, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> record(2 + bytes.size());
    record[0] = header;
    record[1] = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + 2);
    return record;
}

std::vector<uint8_t> Bytes(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The value itself is arbitrary, but the server's prefab map, the seeds and the harness's own
// instantiation head must all use the same one.
const NetworkAssetGUID kPrefabGuid{{7, 7, 7, 7}};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    netkit::BitStream instantiate;
    instantiate.Write(int32_t(0));
    for (uint32_t word : kPrefabGuid.data)
        instantiate.Write(int32_t(word));
    instantiate.Write(uint8_t(255));
    for (float v : {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        instantiate.Write(v);
    // The count comes first, then that many view IDs, one for each view on the prefab.
    instantiate.Write(int32_t(2));
    WriteViewId(instantiate, NetworkViewID::Allocated(50));
    WriteViewId(instantiate, NetworkViewID::Allocated(51));
    netkit::BitStream batch;
    batch.Write(int32_t(3));
    netkit::BitStream destroy;
    // Names the first ID of the instantiation above, so in the joined seed the destroy call
    // follows a call that used that ID.
    WriteViewId(destroy, NetworkViewID::Allocated(50));
    netkit::BitStream remove;
    remove.Write(int32_t(-1));
    WriteViewId(remove, NetworkViewID());
    remove.Write(uint32_t(0xFFFFFFFFu));

    std::vector<uint8_t> all;
    // Stores each record as a seed of its own and also appends it to one long input, which then
    // plays them all in order within a single session.
    const auto add = [&](std::vector<uint8_t> input) {
        OrvexFuzzAddSeed(corpus, input);
        all.insert(all.end(), input.begin(), input.end());
    };
    add(Record(0, Bytes(instantiate)));
    add(Record(0x80, Bytes(instantiate)));
    // 0x81 is bit 7, to the client, plus call 1, the receiving of a view-ID batch.
    add(Record(0x81, Bytes(batch)));
    add(Record(2, {}));
    add(Record(3, Bytes(destroy)));
    add(Record(4, Bytes(remove)));
    add(Record(5, Bytes(batch)));
    add(Record(6, Bytes(instantiate)));
    OrvexFuzzAddSeed(corpus, all);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Every entry point calls this, and this one does so for each input, so it has to tolerate
    // being repeated.
    BringUp();
    NetworkManager* server = NewManager();
    NetworkManager* client = NewManager();
    GameObject* prefab = NewPrefab();
    // Only the server gets the mapping; the client is given no prefab for this GUID.
    server->m_AssetToPrefab[kPrefabGuid] = PPtr<GameObject>(prefab);
    // Kept below the 32 instantiations allowed per input so that the cap can be reached. The check
    // in the loop repeats this number, so change both together.
    server->m_MaxBufferedCalls = 16;
    // The server is given port 0, so the client connects to whichever port the server then
    // reports.
    if (server->InitializeServer(8, 0) != 0 || client->ConnectToServer("127.0.0.1", server->ExternalPort(), "") != 0)
        std::abort();
    // The handshake needs messages in both directions, hence several alternating rounds; the check
    // after the loop proves that three were enough.
    for (int turn = 0; turn < 3; ++turn)
    {
        server->PumpNetwork();
        client->PumpNetwork();
    }
    Check(client->IsClient() && server->PlayerCount() == 1);
    // Injected packets carry the address of the real other side, so the receiver takes them as
    // coming from a peer it knows.
    const netkit::SystemAddress clientAddress = server->GetPlayers()[0].address;
    const netkit::SystemAddress serverAddress = client->GetPlayers()[0].address;

    size_t at = 0;
    int instantiations = 0;
    // A record needs both its header and length byte, so a lone last byte is ignored. The limit
    // counts only headers 6 and 7; other records are bounded by the input size, as each uses at
    // least two bytes.
    while (at + 2 <= size && instantiations < 32)
    {
        const uint8_t header = data[at];
        // Cuts a length that runs past the end: with 10 bytes in all and a first record claiming
        // 200, 8 are used and the loop then ends. The loop condition keeps the subtraction from
        // wrapping.
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        const bool toClient = (header & 0x80) != 0;
        const int what = header & 7;
        netkit::BitStream parameters;
        netkit::BitStream message;
        if (what >= 6)
        {
            // A well-formed head keeps the instantiation path busy.
            parameters.Write(int32_t(0));
            for (uint32_t word : kPrefabGuid.data)
                parameters.Write(int32_t(word));
            ++instantiations;
        }
        parameters.WriteBytes(bytes, length);
        // A remove request is a message type of its own, so it is written directly instead of
        // being wrapped as a named call.
        if (what == 4)
        {
            message.Write(uint8_t(MSG_REMOVE_BUFFERED_CALLS));
            message.WriteStream(parameters);
        }
        else
        {
            const char* name = what < 4 ? kNames[what] : what == 5 ? "Unknown" : kNames[0];
            const uint64_t time = 500;
            // Bit 6 of the header decides whether the call carries a timestamp: 0x46 is a timed
            // instantiation sent to the server. The time is fixed so that an input replays
            // identically.
            netkit::WriteRemoteCall(message, name, &parameters, (header & 0x40) != 0 ? &time : nullptr);
        }
        NetworkManager* target = toClient ? client : server;
        static_cast<netkit::LoopbackPeer*>(target->GetPeer())
            ->InjectPacket(message.GetData(), message.GetNumberOfBytesUsed(), toClient ? serverAddress : clientAddress);
        // The receiver handles the packet first; pumping both sides afterwards delivers whatever
        // it sent in reply.
        target->PumpNetwork();
        server->PumpNetwork();
        client->PumpNetwork();
        Check(server->GetCallBuffer().size() <= 16);
        // Buffering is the server's task, so nothing a peer sends may leave a call in the client's
        // buffer.
        Check(client->GetCallBuffer().empty());
        // The one connected client is player 1, so no other number may own a batch.
        for (int owner : server->m_IdAllocator.GetBatchOwners())
            Check(owner == 1);
        // A refused call must not cost the connection, which the following records also depend on.
        Check(server->PlayerCount() == 1 && client->IsClient());
    }
    dynamic_array<Object*, alignof(Object*)> views;
    // Finds the prefab along with whatever the calls instantiated, so one sweep clears them all
    // before the next input.
    Object::FindObjectsOfType(kClassIDNetworkView, views, false);
    std::vector<int> gameObjects;
    for (Object* view : views)
        gameObjects.push_back(static_cast<NetworkView*>(view)->GetGameObject().GetInstanceID());
    // An object with two views is listed twice, and unique only drops neighbours, hence the sort:
    // 9, 5, 9, 5 becomes 5, 9.
    std::sort(gameObjects.begin(), gameObjects.end());
    gameObjects.erase(std::unique(gameObjects.begin(), gameObjects.end()), gameObjects.end());
    // IDs are kept instead of pointers because destroying one hierarchy may already have removed a
    // later entry, which then resolves to null and is skipped.
    for (int id : gameObjects)
        if (Object* gameObject = PPtr<Object>::FromInstanceID(id).Dereference())
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(gameObject));
    DestroyOneObject(client);
    DestroyOneObject(server);
    return 0;
}
