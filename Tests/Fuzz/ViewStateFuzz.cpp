// State messages and view IDs come from peers: mutated state streams reach
// a server and a client that share synchronised views (delta and
// unreliable), and mutated bytes are read as view IDs. A message may be
// refused; nothing crashes, and a view's delta reference never outgrows
// what its transform holds.
//
// Input: records of a header byte (bit 7: to the client, else the server;
// bit 6: prefix the time mark; bits 0 and 1: the view), a length byte and
// that many bytes, which follow the kind byte (bit 5: 128, else 127).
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
using networkfuzzing::BringUp;
using networkfuzzing::NewManager;

NetworkView* NewView(NetworkManager& manager, uint32_t id, int mode)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    auto* view = static_cast<NetworkView*>(AddComponentToGameObject(*gameObject, kClassIDNetworkView));
    view->SetSyncMode(mode);
    view->SetObserved(gameObject->GetTransform());
    manager.AddView(view, true);
    view->SetViewId(NetworkViewID::Scene(0, id));
    return view;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<uint8_t> Record(uint8_t header, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> record(2 + bytes.size());
    record[0] = header;
    record[1] = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), record.begin() + 2);
    return record;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    std::vector<uint8_t> all;
    for (uint32_t view = 0; view < 4; ++view)
    {
        netkit::BitStream state;
        WriteViewId(state, NetworkViewID::Scene(0, view + 1));
        for (int i = 0; i < 10; ++i)
        {
            state.WriteBit(i % 3 == 0);
            if (i % 3 == 0)
                state.Write(float(i));
        }
        const std::vector<uint8_t> bytes(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
        for (uint8_t header : {uint8_t(0xE0 | view), uint8_t(0xC0 | view), uint8_t(0x60 | view), uint8_t(0x80 | view)})
        {
            const std::vector<uint8_t> record = Record(header, bytes);
            OrvexFuzzAddSeed(corpus, record);
            all.insert(all.end(), record.begin(), record.end());
        }
    }
    OrvexFuzzAddSeed(corpus, all);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    // The bytes as a view-ID stream: reads stop at the first refusal.
    {
        netkit::BitStream ids(data, size);
        NetworkViewID id;
        int reads = 0;
        while (ReadViewId(ids, id) && ++reads < 64)
            Check(id.isSceneId <= 1);
        if (reads < 64)
            Check(id.IsNone());
    }
    NetworkManager* server = NewManager();
    NetworkManager* client = NewManager();
    if (server->InitializeServer(8, 0) != 0 || client->ConnectToServer("127.0.0.1", server->ExternalPort(), "") != 0)
        std::abort();
    for (int turn = 0; turn < 3; ++turn)
    {
        server->PumpNetwork();
        client->PumpNetwork();
    }
    Check(client->IsClient() && server->PlayerCount() == 1);
    NetworkView* views[2][4];
    for (int side = 0; side < 2; ++side)
        for (uint32_t i = 0; i < 4; ++i)
            views[side][i] = NewView(side == 0 ? *server : *client, i + 1, i % 2 == 0 ? 1 : 2);
    const netkit::SystemAddress clientAddress = server->GetPlayers()[0].address;
    const netkit::SystemAddress serverAddress = client->GetPlayers()[0].address;

    size_t at = 0;
    while (at + 2 <= size)
    {
        const uint8_t header = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        const uint8_t* bytes = data + at + 2;
        at += 2 + length;
        const bool toClient = (header & 0x80) != 0;
        netkit::BitStream message;
        if ((header & 0x40) != 0)
        {
            message.Write(uint8_t(netkit::kTimestamp));
            message.Write(uint64_t(1000));
        }
        message.Write(uint8_t((header & 0x20) != 0 ? MSG_STATE_INITIAL : MSG_STATE_UPDATE));
        message.WriteBytes(bytes, length);
        NetworkManager* target = toClient ? client : server;
        static_cast<netkit::LoopbackPeer*>(target->GetPeer())
            ->InjectPacket(message.GetData(), message.GetNumberOfBytesUsed(), toClient ? serverAddress : clientAddress);
        target->PumpNetwork();
        for (auto& side : views)
            for (NetworkView* view : side)
                Check(view->GetLastPackage().size() <= 10 * sizeof(float));
    }
    for (auto& side : views)
        for (NetworkView* view : side)
            DestroyGameObjectHierarchy(view->GetGameObject());
    DestroyOneObject(client);
    DestroyOneObject(server);
    return 0;
}
