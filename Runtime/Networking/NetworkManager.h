#pragma once
// The engine's multiplayer layer (global manager of slot 13): one peer of
// the networking kit, the table of connected players with its join
// handshake, the per-frame message pump with the kit's connection events
// as script messages, and the state sends of synchronised views at the
// send rate.
#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NetPeer.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/ViewIdAllocator.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

class NetworkView;
class Transform;
class ZelkorBehaviour;
struct MessageIdentifier;
struct ZelkorMethod;

constexpr int kClassIDNetworkManager = 149;

// An asset's identifier as the prefab table stores it.
struct NetworkAssetGUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    static const char* GetTypeString() { return "GUID"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }
    friend bool operator<(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        for (int i = 0; i < 4; ++i)
            if (a.data[i] != b.data[i])
                return a.data[i] < b.data[i];
        return false;
    }
    friend bool operator==(const NetworkAssetGUID& a, const NetworkAssetGUID& b)
    {
        return a.data[0] == b.data[0] && a.data[1] == b.data[1] && a.data[2] == b.data[2] && a.data[3] == b.data[3];
    }
};

// One connected peer: on a server each client, on a client the server.
struct NetworkPlayerRecord
{
    int32_t index = -1;
    int32_t initSlot = -1;
    netkit::SystemAddress address;
    uint32_t receiveGroups = 0xFFFFFFFFu;
    uint32_t sendGroups = 0xFFFFFFFFu;
    bool gone = false;
    bool relayed = false;
    std::string peerId;
};

// A call the server keeps for players who join later.
struct BufferedCall
{
    std::string name;
    NetworkViewID viewId;
    int32_t sender = -1;
    int32_t group = 0;
    netkit::BitStream data;
};

// Where the manager's script messages go: every game object, unless a test
// listens instead.
using NetworkScriptMessageSink = void (*)(const MessageIdentifier& message, bool hasArgument, int argument);
void SetNetworkScriptMessageSink(NetworkScriptMessageSink sink);

class NetworkManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(NetworkManager, GlobalGameManager, kClassIDNetworkManager)
public:
    enum Role
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2,
    };
    // Log classes: information (level 1), full (level 2), errors (level 0),
    // and the unconditional ones.
    enum LogClass
    {
        kLogI1,
        kLogI2,
        kLogE0,
        kLogAlwaysError,
        kLogAlwaysMessage,
    };

    NetworkManager(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkManager() override;

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The player loop's per-frame call.
    void NetworkUpdate() override { PumpNetwork(); }
    void PumpNetwork();
    void ShutdownOnQuit();
    void Disconnect(int blockMilliseconds, bool resetSecurity);
    // 0 started, -2 the proxy connection failed to start, -3 the direct one.
    int ConnectTo(const char* host, int port, const char* password);

    // Starting a server or a client (the scripting API's calls): the peer
    // starts and the manager holds the state the handlers read. 0 on
    // success, -1 when the peer is already running or cannot start, and the
    // codes of ConnectTo.
    int InitializeServer(int connections, int listenPort);
    int ConnectToServer(const char* host, int port, const char* password);

    bool IsServer() const { return m_Role == kServer; }
    bool IsClient() const { return m_Role == kClient; }
    bool UsesNat() const { return m_NatEnabled; }
    int MaxConnections() const { return m_MaxConnections; }
    bool HasIncomingPassword() const { return m_Peer != nullptr && !m_Peer->GetIncomingPassword().empty(); }
    int ExternalPort() const;
    netkit::Peer* GetPeer() const { return m_Peer; }
    void SetOldMasterServerAddress(const netkit::SystemAddress& address) { m_OldMasterServerAddress = address; }
    void ChangeFacilitator(const netkit::SystemAddress& address);

    // The player table.
    int GetPlayerIndex(const netkit::SystemAddress& address) const;
    NetworkPlayerRecord* GetPlayerRecord(const netkit::SystemAddress& address);
    netkit::SystemAddress GetPlayerAddress(int index) const;
    bool IsSendGroupEnabled(const netkit::SystemAddress& address, int group);
    int PlayerCount() const { return int(m_Players.size()); }
    const std::vector<NetworkPlayerRecord>& GetPlayers() const { return m_Players; }
    int AllocateInitSlot();
    void RemovePlayer(const netkit::SystemAddress& address);

    // The views the manager lists; a view knows its manager from here on.
    void AddView(NetworkView* view, bool synchronised);
    void RemoveView(NetworkView* view);
    // The first synchronised, then plain, view with the ID; null (logged)
    // when none.
    NetworkView* FindView(const NetworkViewID& viewId) const;
    bool IsMine(const NetworkViewID& viewId) const { return m_IdAllocator.FindOwner(viewId) == m_LocalPlayerIndex; }

    // Remote calls. Modes: bits 0 and 1 the audience (0 server, 1 others,
    // 2 all), 4 buffered.
    void RelayCall(const char* name, int mode, const NetworkViewID& viewId, int group, uint64_t timestamp,
                   const netkit::SystemAddress& sender, const netkit::BitStream& stream);
    // False when any send failed.
    bool SendCallToPlayers(const char* name, const netkit::BitStream& stream, int priority,
                           const netkit::SystemAddress& excluded, uint64_t timestamp, int group);
    void SendBufferedCallsTo(const NetworkPlayerRecord& record);
    void AddBufferedCall(const char* name, int sender, const NetworkViewID& viewId, int group,
                         const netkit::BitStream& stream);
    void RemoveBufferedCalls(int player, const NetworkViewID& viewId, uint32_t groupMask);
    const std::list<BufferedCall>& GetCallBuffer() const { return m_CallBuffer; }
    size_t GetCallBufferBytes() const { return m_CallBufferBytes; }
    // Decodes the method's arguments from the stream and invokes it on the
    // behaviour's script instance.
    bool InvokeCall(ZelkorBehaviour& behaviour, ZelkorMethod* method, netkit::BitStream& stream,
                    const netkit::SystemAddress& sender, const NetworkViewID& viewId, uint64_t timestamp);
    void SendOnNetworkInstantiate(Transform& root, uint64_t timestamp, const netkit::SystemAddress& sender);
    // The reserved calls' receivers (the kit runs them from its dispatch).
    void ReceiveNetworkInstantiate(const netkit::RemoteCallParameters& call);
    void ReceiveViewIdBatch(const netkit::RemoteCallParameters& call);
    void ReceiveViewIdBatchRequest(const netkit::RemoteCallParameters& call);
    void ReceiveNetworkDestroy(const netkit::RemoteCallParameters& call);
    // The manager whose peer is this one; null when none.
    static NetworkManager* FromPeer(const netkit::Peer* peer);

    void SendScriptMessage(const MessageIdentifier& message, int argument);
    void SendScriptMessage(const MessageIdentifier& message);

    // The log, gated by m_DebugLevel; printf-style.
    void NetLog(LogClass logClass, const char* file, int line, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));
    // Whether a message of the class would be logged (spares composing it).
    bool WantsLog(LogClass logClass) const
    {
        return !((logClass == kLogI1 && m_DebugLevel < 1) || (logClass == kLogI2 && m_DebugLevel < 2) ||
                 (logClass == kLogE0 && m_DebugLevel < 0));
    }
    // The same with an object the message is about.
    void NetLogWith(LogClass logClass, const Object* context, const char* file, int line, const char* format, ...) const
        __attribute__((format(printf, 6, 7)));

    bool m_PumpActive = true;
    float m_Sendrate = 15.0f;
    float m_LastStateSendTime = -1.0f;
    int m_Role = kDisconnected;
    int m_LocalPlayerIndex = -1;
    int m_LastAssignedPlayerIndex = 0;
    int m_InitialViewIdCount = 100;
    netkit::Peer* m_Peer = nullptr;
    netkit::Packet* m_CurrentPacket = nullptr;
    netkit::BitStream m_Scratch;
    netkit::SystemAddress m_ServerAddress;
    std::string m_JoinPassword;
    netkit::PeerId m_NatTargetId;
    std::vector<NetworkView*> m_SyncedViews;
    std::vector<NetworkView*> m_PlainViews;
    std::vector<NetworkView*> m_AllViews;
    std::vector<NetworkPlayerRecord> m_Players;
    int m_DebugLevel = 0;
    ViewIdAllocator m_IdAllocator{50, 100};
    uint32_t m_SendGroups = 0;
    bool m_NatEnabled = false;
    netkit::SystemAddress m_FacilitatorAddress;
    bool m_WaitingForNatPong = false;
    int m_NatPongStart = 0;
    netkit::SystemAddress m_OldMasterServerAddress;
    netkit::SystemAddress m_OldFacilitatorAddress;
    std::vector<bool> m_InitSlots;
    int m_TesterStatus = -1;
    netkit::SystemAddress m_TesterAddress;
    int m_MaxConnections = 0;
    netkit::SystemAddress m_ProxyAddress;
    bool m_UseProxy = false;
    std::string m_ProxyPassword;
    uint16_t m_RelayPort = 0;
    std::map<NetworkAssetGUID, PPtr<GameObject>> m_AssetToPrefab;
    std::map<int, NetworkAssetGUID> m_PrefabGuids;
    std::list<BufferedCall> m_CallBuffer;
    size_t m_CallBufferBytes = 0;
    // What the server buffers at most; a call past either is relayed but
    // not kept.
    size_t m_MaxBufferedCalls = 4096;
    size_t m_MaxBufferedCallBytes = size_t(8) << 20;

private:
    void HandleMessage(uint8_t kind, netkit::Packet& packet);
    void HandleConnectionEnded(uint8_t kind, const netkit::SystemAddress& sender);
    void SendClientHello(const netkit::SystemAddress& sender);
    void HandleClientHello(netkit::Packet& packet);
    void HandleServerWelcome(netkit::Packet& packet);
    void HandleRemoveBufferedCalls(netkit::Packet& packet);
    // 0 done, 1 refused (logged), 2 too short to read.
    int Instantiate(netkit::BitStream& stream, const netkit::SystemAddress& sender, uint64_t timestamp);
    void RegisterReservedCalls();
    void ForgetManager();
public:
    // The state message in the scratch stream, from sender.
    void HandleStateMessage(const netkit::SystemAddress& sender);

private:
    void SendStates();
    void DropShortPacket(uint8_t kind, const netkit::Packet& packet) const;
    void SetAddressDefaults();
};

// The manager of slot 13; null when absent.
NetworkManager* GetNetworkManagerPtr();

// Registers the manager's class (its class initialisation fills the
// player's network quit step).
void RegisterNetworkingClasses();
