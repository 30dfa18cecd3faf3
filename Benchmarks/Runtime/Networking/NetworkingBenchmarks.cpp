// State packing of 100 transforms in delta mode beside writing the same
// 100 x 10 changed floats (a changed bit and the value each) into a plain
// bit buffer; and the manager's pump draining 1,000 small packets a frame
// over ENet on 127.0.0.1 beside enet_host_service draining them alone; and
// one state send of 500 synchronised views to 8 players over the loopback
// kit beside packing the same states and calling the kit's send directly.
#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NetPeer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Kits/NetKit/LoopbackPeer.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kTransforms = 100;
constexpr int kPacketsPerFrame = 1000;

int Silent(int, const char*, va_list)
{
    return 0;
}

// Script messages seen so far. It is never set back, so a waiting caller must compare it with a
// value read beforehand.
int s_Markers = 0;
// Counts each message without looking at its arguments, so PumpThousandPackets relies on the
// marker being what raises the count.
void CountMarkers(const MessageIdentifier&, bool, int)
{
    ++s_Markers;
}

// Each benchmark can call this first, since only the first call does anything. The object model
// then stays up for the rest of the process, because Transforms and Scene keep their objects in
// statics.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ExtraClass{kClassIDNetworkManager, &NetworkManager::RegisterClassWithBases,
                                   &NetworkManager::InitializeClass, &NetworkManager::CleanupClass},
                        ExtraClass{kClassIDNetworkView, &NetworkView::RegisterClassWithBases, nullptr, nullptr}});
    SetConsoleHandler(&Silent);
    SetNetworkScriptMessageSink(&CountMarkers);
    // ENet has to be initialised before a host is created.
    enet_initialize();
}

// Builds the transforms on the first call and returns the same ones afterwards, so their creation
// stays out of the timed loop.
std::vector<Transform*>& Transforms()
{
    static std::vector<Transform*> transforms;
    if (transforms.empty())
    {
        BringUp();
        for (int i = 0; i < kTransforms; ++i)
        {
            GameObject* gameObject =
                static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
            gameObject->Reset();
            AddComponentToGameObject(*gameObject, kClassIDTransform);
            gameObject->WakeAfterLoad(kAwakeMadeInCode);
            Transform* transform = gameObject->GetTransform();
            // The rotation has unit length, as 0.36 + 0.64 = 1.
            transform->SetLocalTRS(Vector3f(float(i), 1.5f, -2.0f), Quaternionf(0, 0.6f, 0, 0.8f),
                                   Vector3f(1.25f, 1.25f, 1.25f));
            transforms.push_back(transform);
        }
    }
    return transforms;
}

void PackTransformsDelta(benchmark::State& state)
{
    std::vector<Transform*>& transforms = Transforms();
    // Every value differs from the reference, as after a frame of motion.
    std::vector<std::vector<uint8_t>> previous(kTransforms, std::vector<uint8_t>(40, 0));
    // The packer is given next as well as the reference, but next is never copied into previous.
    // Each iteration therefore packs against the same reference and does the same work.
    std::vector<std::vector<uint8_t>> next(kTransforms, std::vector<uint8_t>(40, 0));
    netkit::BitStream stream;
    for (auto _ : state)
    {
        // The stream is reused, and without clearing it would grow with each iteration.
        stream.Clear();
        for (int i = 0; i < kTransforms; ++i)
        {
            // 40 bytes are ten floats: three of position, four of rotation and three of scale.
            StatePacker packer(stream, &next[size_t(i)], previous[size_t(i)].data(), 40, false);
            SerializeTransform(*transforms[size_t(i)], packer);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(PackTransformsDelta);

void PlainBitBufferFloats(benchmark::State& state)
{
    std::vector<float> values(kTransforms * 10);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i) * 0.5f;
    netkit::BitStream stream;
    for (auto _ : state)
    {
        stream.Clear();
        for (float value : values)
        {
            // The single bit moves the floats off byte borders, as in the delta stream: the first
            // starts at bit 1, the second at bit 34. This makes the reference pay for the same
            // shifting.
            stream.WriteBit(true);
            stream.Write(value);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kTransforms);
}
BENCHMARK(PlainBitBufferFloats);

// One frame's packets: 999 ignored pings and a marker the manager answers
// with a script message.
void SendFrame(netkit::Peer& sender, const netkit::SystemAddress& target)
{
    netkit::BitStream ping;
    ping.Write(uint8_t(netkit::kInternalPing));
    ping.Write(uint32_t(12345));
    netkit::BitStream marker;
    marker.Write(uint8_t(netkit::kPublicKeyMismatch));
    for (int i = 0; i < kPacketsPerFrame - 1; ++i)
        sender.Send(ping, netkit::kHighPriority, netkit::kReliableOrdered, 0, target, false);
    // Goes last, on the same reliable ordered channel as the pings, so its arrival shows that the
    // 999 before it have been delivered too. Both ENet benchmarks stop their clock on it.
    sender.Send(marker, netkit::kHighPriority, netkit::kReliableOrdered, 0, target, false);
    // Receive flushes the queued sends.
    while (netkit::Packet* packet = sender.Receive())
        sender.DeallocatePacket(packet);
}

void PumpThousandPackets(benchmark::State& state)
{
    BringUp();
    // Chosen before the server starts, so that the manager uses the same transport as the client
    // made by hand.
    netkit::SetDefaultKit(netkit::KitKind::kEnet);
    NetworkManager* server =
        static_cast<NetworkManager*>(Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectInsertLocked));
    server->Reset();
    netkit::Peer* client = netkit::CreatePeer(netkit::KitKind::kEnet);
    // The conditions run from left to right, so ExternalPort is read only once the server is up. A
    // failure aborts, since there would be nothing to measure.
    if (server->InitializeServer(4, 0) != 0 || !client->Startup(2, 30, 0) ||
        !client->Connect("127.0.0.1", uint16_t(server->ExternalPort()), "", 0, 12, 500))
        std::abort();
    const netkit::SystemAddress target =
        netkit::SystemAddress::FromBytes(127, 0, 0, 1, uint16_t(server->ExternalPort()));
    // Server and client share this thread, so the handshake moves on only if both are pumped in
    // turn.
    while (!client->IsConnected(target, false, false))
    {
        server->PumpNetwork();
        while (netkit::Packet* packet = client->Receive())
            client->DeallocatePacket(packet);
    }
    for (auto _ : state)
    {
        // Queueing and sending the packets are not part of the measurement.
        state.PauseTiming();
        SendFrame(*client, target);
        // Read before the server is pumped, so the count can reach it only through this frame's
        // marker.
        const int wanted = s_Markers + 1;
        state.ResumeTiming();
        // One pump need not see the whole frame, so it repeats until the marker has been answered.
        while (s_Markers < wanted)
            server->PumpNetwork();
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerFrame);
    netkit::DestroyPeer(client);
    server->Disconnect(0, true);
    DestroyOneObject(server);
}
// Uses wall time, so that waiting for packets on the socket counts as well as processor time.
BENCHMARK(PumpThousandPackets)->UseRealTime();

void EnetServiceDrainAlone(benchmark::State& state)
{
    BringUp();
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    // Port 0 lets the system pick a free one; the client then takes the real port from
    // host->address.
    address.port = 0;
    ENetHost* host = enet_host_create(&address, 4, 33, 0, 0);
    netkit::Peer* client = netkit::CreatePeer(netkit::KitKind::kEnet);
    // The null test comes first, so host->address is not read if creation failed.
    if (host == nullptr || !client->Startup(2, 30, 0) ||
        !client->Connect("127.0.0.1", host->address.port, "", 0, 12, 500))
        std::abort();
    const netkit::SystemAddress target = netkit::SystemAddress::FromBytes(127, 0, 0, 1, host->address.port);
    // Answer the kit's greeting by hand so the client counts as connected.
    ENetEvent event;
    while (!client->IsConnected(target, false, false))
    {
        // A timeout of 0 returns at once when no event is left, which gives the client its turn in
        // this single thread.
        while (enet_host_service(host, &event, 0) > 0)
        {
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                if (event.channelID == 0)
                {
                    uint8_t welcome[9] = {2, 0, 0, 0, 0, 0, 0, 0, 1};
                    // ENet takes over a packet that was sent successfully, whereas a received one
                    // stays with the caller and is destroyed below.
                    enet_peer_send(event.peer, 0,
                                   enet_packet_create(welcome, sizeof(welcome), ENET_PACKET_FLAG_RELIABLE));
                }
                enet_packet_destroy(event.packet);
            }
        }
        // Sends the queued reply now, so that the client's Receive just below can already find it.
        enet_host_flush(host);
        while (netkit::Packet* packet = client->Receive())
            client->DeallocatePacket(packet);
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        SendFrame(*client, target);
        state.ResumeTiming();
        bool marker = false;
        while (!marker)
        {
            while (enet_host_service(host, &event, 0) > 0)
            {
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    // The first byte is the message type written by SendFrame. The |= keeps the
                    // marker noted if more packets follow in the same drain.
                    marker |= event.packet->data[0] == netkit::kPublicKeyMismatch;
                    enet_packet_destroy(event.packet);
                }
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kPacketsPerFrame);
    netkit::DestroyPeer(client);
    enet_host_destroy(host);
}
BENCHMARK(EnetServiceDrainAlone)->UseRealTime();

// With the eight players below, one iteration makes 4,000 deliveries.
constexpr int kViews = 500;
constexpr int kPlayers = 8;

// A loopback server with eight joined clients and 500 views whose
// transforms it owns, sending without delta so every send packs and goes out.
struct SyncScene
{
    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> clients;
    std::vector<NetworkView*> views;

    SyncScene()
    {
        BringUp();
        // The default kit is global and the ENet benchmark sets it differently, so it has to be
        // chosen here before a manager starts.
        netkit::SetDefaultKit(netkit::KitKind::kLoopback);
        server = NewManager();
        if (server->InitializeServer(kPlayers, 0) != 0)
            std::abort();
        for (int i = 0; i < kPlayers; ++i)
        {
            NetworkManager* client = NewManager();
            if (client->ConnectToServer("127.0.0.1", server->ExternalPort(), "") != 0)
                std::abort();
            // Joining takes messages in both directions, and both ends run in this thread, so they
            // are pumped in turn. The player count checked after the loop stops the run if a join
            // did not complete.
            for (int turn = 0; turn < 3; ++turn)
            {
                server->PumpNetwork();
                client->PumpNetwork();
            }
            clients.push_back(client);
        }
        if (server->PlayerCount() != kPlayers)
            std::abort();
        for (int i = 0; i < kViews; ++i)
        {
            GameObject* gameObject =
                static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
            gameObject->Reset();
            AddComponentToGameObject(*gameObject, kClassIDTransform);
            gameObject->GetTransform()->SetLocalTRS(Vector3f(float(i), 1.5f, -2.0f), Quaternionf(0, 0.6f, 0, 0.8f),
                                                    Vector3f(1, 1, 1));
            auto* view = static_cast<NetworkView*>(AddComponentToGameObject(*gameObject, kClassIDNetworkView));
            view->SetSyncMode(NetworkView::kSyncUnreliable);
            view->SetObserved(gameObject->GetTransform());
            server->AddView(view, true);
            // Scene identifiers run from 1 to 500, one for each view.
            view->SetViewId(NetworkViewID::Scene(0, uint32_t(i + 1)));
            views.push_back(view);
        }
        // The initial states go once; what is measured are the updates.
        for (NetworkView* view : views)
            view->SendStateToAllButOwner();
        // Empties the clients' queues of what setup sent, so the first timed pass starts like the
        // later ones.
        Drain();
    }
    static NetworkManager* NewManager()
    {
        auto* manager = static_cast<NetworkManager*>(
            Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectInsertLocked));
        manager->Reset();
        return manager;
    }
    // Takes packets straight from each client's peer, past its manager, so no received state is
    // applied. Each packet goes back to the peer that handed it out. Without this, unread packets
    // would pile up from one iteration to the next.
    void Drain()
    {
        for (NetworkManager* client : clients)
            while (netkit::Packet* packet = client->GetPeer()->Receive())
                client->GetPeer()->DeallocatePacket(packet);
    }
};

// Built on first use and shared by both sync benchmarks, so they send the same views to the same
// players.
SyncScene& Scene()
{
    static SyncScene scene;
    return scene;
}

void SyncFiveHundredViewsToEightPlayers(benchmark::State& state)
{
    SyncScene& scene = Scene();
    for (auto _ : state)
    {
        for (NetworkView* view : scene.views)
            view->SendStateToAllButOwner();
        // Emptying the clients is receiving work, which the sending side should not be charged
        // for.
        state.PauseTiming();
        scene.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kViews * kPlayers);
}
BENCHMARK(SyncFiveHundredViewsToEightPlayers);

void PackAndSendDirectly(benchmark::State& state)
{
    SyncScene& scene = Scene();
    // Collected before the loop, so that looking up the players is not timed.
    std::vector<netkit::SystemAddress> targets;
    for (const NetworkPlayerRecord& record : scene.server->GetPlayers())
        targets.push_back(record.address);
    netkit::Peer& peer = *scene.server->GetPeer();
    netkit::BitStream stream;
    for (auto _ : state)
    {
        for (NetworkView* view : scene.views)
        {
            // Each view is packed once, and the finished stream is then sent to all eight targets,
            // so packing costs 500 runs and sending 4,000.
            stream.Clear();
            // The order is fixed: the timestamp type and its 8-byte time come first, then the
            // message type, the view's identifier and its state.
            stream.Write(uint8_t(netkit::kTimestamp));
            stream.Write(uint64_t(netkit::GetTimeMilliseconds()));
            stream.Write(uint8_t(MSG_STATE_UPDATE));
            WriteViewId(stream, view->GetViewId());
            // This packer gets no reference state, in keeping with the scene's views, which send
            // without delta.
            StatePacker packer(stream, false);
            SerializeTransform(*view->GetGameObject().GetTransform(), packer);
            for (const netkit::SystemAddress& target : targets)
                peer.Send(stream, netkit::kHighPriority, netkit::kUnreliableSequenced, 0, target, false);
        }
        state.PauseTiming();
        scene.Drain();
        state.ResumeTiming();
    }
    // Deliveries, 4,000 per iteration, counted as in the engine's benchmark so that the rates
    // compare.
    state.SetItemsProcessed(state.iterations() * kViews * kPlayers);
}
BENCHMARK(PackAndSendDirectly);
} // namespace
