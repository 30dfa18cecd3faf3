/*
 * Gives the networking tests a fixture in which several managers run in one process and talk
 * through loopback peers. The managers exchange packets only when a test pumps them, and time
 * stands still until a test assigns the clock, so when state goes out is decided by the test.
 * Script messages from every manager land in one shared list as plain text. SetUp installs the
 * kit, the message sink and the time source, and TearDown takes them out again. The packet
 * builders at the end write handshake bytes by hand, for feeding to a manager through Inject.
 */
#pragma once
// Network managers over the loopback kit, a recorder of their script
// messages, and a clock the tests move.
#include "Kits/NetKit/LoopbackPeer.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nettest
{
// The static inside an inline function is one list for the whole program, so it outlives each test
// and SetUp has to empty it.
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// The argument is joined to the name with one space, so a message with argument 15 becomes
// "OnFailedToConnect 15", and one without an argument is the bare name.
inline void RecordMessage(const MessageIdentifier& message, bool hasArgument, int argument)
{
    Messages().push_back(std::string(message.name) + (hasArgument ? " " + std::to_string(argument) : ""));
}

// Handed out by reference so a test can write Clock() = 2.0; ReadClock is the by-value form that
// the time source takes.
inline double& Clock()
{
    static double now = 0.0;
    return now;
}

inline double ReadClock()
{
    return Clock();
}

class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Loopback() casts a manager's peer without a check, so the loopback kit has to be the
        // default before a test makes its first manager.
        netkit::SetDefaultKit(netkit::KitKind::kLoopback);
        BringUpObjectModel({ClassOf<NetworkManager>(&NetworkManager::InitializeClass, &NetworkManager::CleanupClass),
                            ClassOf<NetworkView>()});
        Messages().clear();
        SetNetworkScriptMessageSink(&RecordMessage);
        Clock() = 0.0;
        SetTimeSinceStartupSource(&ReadClock);
    }
    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr);
        SetNetworkScriptMessageSink(nullptr);
        TearDownObjectModel();
        netkit::SetDefaultKit(netkit::KitKind::kEnet);
    }

    static NetworkManager* NewManager(int debugLevel = 2)
    {
        NetworkManager* manager = static_cast<NetworkManager*>(
            Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        // Reset puts the debug level back to 0, so the wanted level is assigned after it.
        manager->Reset();
        manager->m_DebugLevel = debugLevel;
        return manager;
    }
    static netkit::LoopbackPeer& Loopback(NetworkManager& manager)
    {
        return *static_cast<netkit::LoopbackPeer*>(manager.GetPeer());
    }
    // Asks for port 0; clients find the port in use through PortOf.
    static NetworkManager* NewServer(int connections = 8)
    {
        NetworkManager* server = NewManager();
        EXPECT_EQ(server->InitializeServer(connections, 0), 0);
        return server;
    }
    // The port is 0 once the manager has shut down, so ask while the server runs.
    static uint16_t PortOf(NetworkManager& manager) { return uint16_t(manager.ExternalPort()); }
    // A few turns of every manager's pump: loopback delivers at once.
    static void Pump(std::initializer_list<NetworkManager*> managers, int turns = 4)
    {
        for (int turn = 0; turn < turns; ++turn)
            for (NetworkManager* manager : managers)
                manager->PumpNetwork();
    }
    static NetworkManager* JoinedClient(NetworkManager& server)
    {
        NetworkManager* client = NewManager();
        EXPECT_EQ(client->ConnectToServer("127.0.0.1", PortOf(server), ""), 0);
        // The clock does not move here, yet a server with synchronised views may already send
        // state during these turns.
        Pump({&server, client});
        return client;
    }
    // The sender is whatever address the test names; it need not belong to a connected peer.
    static void Inject(NetworkManager& manager, const std::vector<uint8_t>& bytes, const netkit::SystemAddress& sender,
                       netkit::PeerId id = netkit::PeerId::Unassigned())
    {
        Loopback(manager).InjectPacket(bytes.data(), bytes.size(), sender, id);
    }
    // A game object with a transform and a view observing it, listed by
    // the manager (synchronised unless the mode is off).
    static NetworkView& NewView(NetworkManager& manager, const NetworkViewID& id = NetworkViewID(),
                                int syncMode = NetworkView::kSyncReliableDelta)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        auto* view = static_cast<NetworkView*>(AddComponentToGameObject(*gameObject, kClassIDNetworkView));
        view->SetSyncMode(syncMode);
        view->SetObserved(gameObject->GetTransform());
        manager.AddView(view, syncMode != NetworkView::kSyncOff);
        // A none ID leaves the view's ID as it is, for tests that never match views across peers.
        if (!id.IsNone())
            view->SetViewId(id);
        return *view;
    }
    static Transform& TransformOf(NetworkView& view) { return *view.GetGameObject().GetTransform(); }
    // Compares whole strings, so "OnPlayerDisconnected" does not match a recorded
    // "OnPlayerDisconnected 1".
    static bool Has(const std::string& message)
    {
        for (const std::string& m : Messages())
            if (m == message)
                return true;
        return false;
    }
};

// The hello and welcome as the wire has them.
inline std::vector<uint8_t> Hello(int32_t version = 1)
{
    netkit::BitStream stream;
    stream.Write(uint8_t(MSG_CLIENT_HELLO));
    stream.Write(version);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

inline std::vector<uint8_t> Welcome(int32_t serverIndex, int32_t playerIndex, int32_t batchSize,
                                    const std::vector<int32_t>& batches, int32_t count = -1)
{
    netkit::BitStream stream;
    stream.Write(uint8_t(MSG_SERVER_WELCOME));
    stream.Write(int32_t(1));
    stream.Write(serverIndex);
    stream.Write(playerIndex);
    stream.Write(batchSize);
    // A count of 0 or more replaces the real one, so the message can claim more batches than
    // follow: batches {1, 2} with count 5 writes 5 and then only two values.
    stream.Write(count >= 0 ? count : int32_t(batches.size()));
    for (int32_t batch : batches)
        stream.Write(batch);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
} // namespace nettest
