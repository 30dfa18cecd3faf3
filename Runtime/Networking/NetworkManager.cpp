#include "Runtime/Networking/NetworkManager.h"

#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

using netkit::SystemAddress;

#define NET_LOG(logClass, ...) NetLog(logClass, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
constexpr uint16_t kFacilitatorPort = 50005;
constexpr uint16_t kTesterPort = 10737;
constexpr uint16_t kProxyPort = 10746;
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMilliseconds = 500;

void BroadcastToGameObjects(const MessageIdentifier& message, bool hasArgument, int argument)
{
    MessageData data = hasArgument ? MessageData::Int(argument) : MessageData::None();
    BroadcastMessageToAllGameObjects(message, data);
}

NetworkScriptMessageSink s_MessageSink = &BroadcastToGameObjects;

SystemAddress DefaultAddress(uint16_t port)
{
    SystemAddress address;
    address.binaryAddress = 0;
    address.port = port;
    return address;
}

void NetworkQuitStep()
{
    if (NetworkManager* manager = GetNetworkManagerPtr())
        manager->ShutdownOnQuit();
}
} // namespace

void SetNetworkScriptMessageSink(NetworkScriptMessageSink sink)
{
    s_MessageSink = sink != nullptr ? sink : &BroadcastToGameObjects;
}

NetworkManager::NetworkManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    m_Peer = netkit::CreatePeer();
    RegisterReservedCalls();
    m_Peer->SetOccasionalPing(true);
    m_InitialViewIdCount = 100;
    Disconnect(0, true);
    SetAddressDefaults();
    m_TesterStatus = -1;
    m_MaxConnections = 0;
    m_UseProxy = false;
    m_ProxyPassword.clear();
    m_ServerAddress = SystemAddress::Unassigned();
    m_JoinPassword.clear();
}

NetworkManager::~NetworkManager()
{
    ForgetManager();
    if (m_Peer != nullptr)
        netkit::DestroyPeer(m_Peer);
    m_Peer = nullptr;
}

void NetworkManager::SetAddressDefaults()
{
    m_FacilitatorAddress = DefaultAddress(kFacilitatorPort);
    m_TesterAddress = DefaultAddress(kTesterPort);
    m_ProxyAddress = DefaultAddress(kProxyPort);
}

void NetworkManager::InitializeClass()
{
    GetPlayerSteps().Fill(PlayerStep::kNetworkQuit, &NetworkQuitStep, "orvex_networking");
}

void NetworkManager::CleanupClass()
{
    GetPlayerSteps().Fill(PlayerStep::kNetworkQuit, nullptr, nullptr);
}

void NetworkManager::MainThreadCleanup()
{
    ForgetManager();
    if (m_Peer != nullptr)
        netkit::DestroyPeer(m_Peer);
    m_Peer = nullptr;
    for (NetworkView* view : m_AllViews)
        view->SetManager(nullptr);
    m_SyncedViews.clear();
    m_PlainViews.clear();
    m_AllViews.clear();
    Super::MainThreadCleanup();
}

void NetworkManager::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    m_PrefabGuids.clear();
    for (const auto& entry : m_AssetToPrefab)
        m_PrefabGuids[entry.second.GetInstanceID()] = entry.first;
}

void NetworkManager::Reset()
{
    Super::Reset();
    m_DebugLevel = 0;
    m_Sendrate = 15.0f;
    m_AssetToPrefab.clear();
}

template <class TransferFunction> void NetworkManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_DebugLevel);
    TRANSFER(m_Sendrate);
    TRANSFER(m_AssetToPrefab);
}
ORVEX_IMPLEMENT_TRANSFER(NetworkManager)

void NetworkManager::NetLog(LogClass logClass, const char* file, int line, const char* format, ...) const
{
    switch (logClass)
    {
    case kLogI1:
        if (m_DebugLevel < 1)
            return;
        break;
    case kLogI2:
        if (m_DebugLevel < 2)
            return;
        break;
    case kLogE0:
        if (m_DebugLevel < 0)
            return;
        break;
    case kLogAlwaysError:
    case kLogAlwaysMessage:
        break;
    }
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const bool error = logClass == kLogE0 || logClass == kLogAlwaysError;
    LogMessage(text, 0, file, line, error ? kLogModeError : kLogModeLog);
}

void NetworkManager::NetLogWith(LogClass logClass, const Object* context, const char* file, int line,
                                const char* format, ...) const
{
    if ((logClass == kLogI1 && m_DebugLevel < 1) || (logClass == kLogI2 && m_DebugLevel < 2) ||
        (logClass == kLogE0 && m_DebugLevel < 0))
        return;
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    const bool error = logClass == kLogE0 || logClass == kLogAlwaysError;
    LogMessage(text, 0, file, line, error ? kLogModeError : kLogModeLog, context);
}

void NetworkManager::SendScriptMessage(const MessageIdentifier& message, int argument)
{
    s_MessageSink(message, true, argument);
}

void NetworkManager::SendScriptMessage(const MessageIdentifier& message)
{
    s_MessageSink(message, false, 0);
}

int NetworkManager::ExternalPort() const
{
    return m_Peer != nullptr && m_Peer->IsActive() ? m_Peer->GetInternalID(0).port : 0;
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
}

void NetworkManager::AddView(NetworkView* view, bool synchronised)
{
    if (view == nullptr || std::find(m_AllViews.begin(), m_AllViews.end(), view) != m_AllViews.end())
        return;
    m_AllViews.push_back(view);
    (synchronised ? m_SyncedViews : m_PlainViews).push_back(view);
    view->SetManager(this);
}

void NetworkManager::RemoveView(NetworkView* view)
{
    for (std::vector<NetworkView*>* list : {&m_AllViews, &m_SyncedViews, &m_PlainViews})
        list->erase(std::remove(list->begin(), list->end(), view), list->end());
    if (view != nullptr && view->GetManager() == this)
        view->SetManager(nullptr);
}

NetworkView* NetworkManager::FindView(const NetworkViewID& viewId) const
{
    for (const std::vector<NetworkView*>* list : {&m_SyncedViews, &m_PlainViews})
        for (NetworkView* view : *list)
            if (view->GetViewId() == viewId)
                return view;
    NET_LOG(kLogAlwaysError, "View ID %s not found during lookup. Strange behaviour may occur",
            viewId.ToString().c_str());
    return nullptr;
}

void NetworkManager::Disconnect(int blockMilliseconds, bool resetSecurity)
{
    if (m_Peer == nullptr)
        return;
    // The master-server client closes its own peer once it exists.
    m_Peer->Shutdown(blockMilliseconds, 0, netkit::kLowPriority);
    if (m_Role == kServer || m_Role == kClient)
        SendScriptMessage(kOnDisconnectedFromServer, netkit::kDisconnectionNotification);
    if (resetSecurity)
    {
        m_Peer->DisableSecurity();
        m_Peer->SetIncomingPassword("", 0);
    }
    m_Players.clear();
    m_Role = kDisconnected;
    m_PumpActive = true;
    m_SendGroups = 0;
    m_CallBuffer.clear();
    m_CallBufferBytes = 0;
    m_ServerAddress = SystemAddress::Unassigned();
    m_JoinPassword.clear();
    m_LocalPlayerIndex = -1;
    m_LastAssignedPlayerIndex = 0;
    m_LastStateSendTime = -1.0f;
    m_WaitingForNatPong = false;
    m_InitSlots.clear();
    m_InitSlots.shrink_to_fit();
    for (NetworkView* view : m_AllViews)
        view->ForgetPeers();
}

void NetworkManager::ShutdownOnQuit()
{
    if (m_Peer == nullptr)
        return;
    // Called by the player's quit step only.
    Disconnect(100, true);
    m_InitialViewIdCount = 100;
    m_NatEnabled = false;
    SetAddressDefaults();
    m_MaxConnections = 0;
    m_TesterStatus = -1;
    m_UseProxy = false;
    m_ProxyPassword.clear();
}

int NetworkManager::ConnectTo(const char* host, int port, const char* password)
{
    if (m_Peer == nullptr || host == nullptr)
        return -3;
    if (m_NatEnabled)
        m_NatEnabled = false;
    const std::string secret = password != nullptr ? password : "";
    if (m_UseProxy)
    {
        const std::string proxyText = m_ProxyAddress.AddressText();
        if (!m_Peer->Connect(proxyText.c_str(), m_ProxyAddress.port, m_ProxyPassword.c_str(),
                             int(m_ProxyPassword.size()), kConnectAttempts, kConnectIntervalMilliseconds))
        {
            NET_LOG(kLogAlwaysError, "Failed to connect to proxy server at %s\n", m_ProxyAddress.ToString().c_str());
            return -2;
        }
        NET_LOG(kLogI1, "Sent connect request to proxy at %s\n", m_ProxyAddress.ToString().c_str());
        SystemAddress::FromText(netkit::LookupHostAddress(host).c_str(), uint16_t(port), m_ServerAddress);
        if (!secret.empty())
            m_JoinPassword = secret;
    }
    else if (!m_Peer->Connect(host, uint16_t(port), secret.c_str(), int(secret.size()), kConnectAttempts,
                              kConnectIntervalMilliseconds))
    {
        NET_LOG(kLogAlwaysError, "Failed to connect. This is caused by an incorrect parameters, internal error or too "
                                 "many existing connections.");
        return -3;
    }
    NET_LOG(kLogI1, "Running as client. No player ID set yet.");
    return 0;
}

int NetworkManager::InitializeServer(int connections, int listenPort)
{
    if (m_Peer == nullptr || m_Peer->IsActive() || connections < 0 || listenPort < 0 || listenPort > 0xFFFF)
        return -1;
    // One more than the players: the facilitator and the master server
    // connect through the same peer.
    if (!m_Peer->Startup(connections + 1, 30, uint16_t(listenPort)))
        return -1;
    m_Peer->SetMaximumIncomingConnections(connections);
    m_Role = kServer;
    m_LocalPlayerIndex = 0;
    m_LastAssignedPlayerIndex = 0;
    m_MaxConnections = connections;
    m_SendGroups = 0xFFFFFFFFu;
    m_IdAllocator.Reset(m_IdAllocator.GetBatchSize(), m_IdAllocator.GetMinimumAvailable(), 0, 0);
    return 0;
}

int NetworkManager::ConnectToServer(const char* host, int port, const char* password)
{
    if (m_Peer == nullptr || m_Peer->IsActive() || port <= 0 || port > 0xFFFF || !m_Peer->Startup(2, 30, 0))
        return -1;
    m_Peer->SetMaximumIncomingConnections(0);
    return ConnectTo(host, port, password);
}

void NetworkManager::PumpNetwork()
{
    if (m_Peer == nullptr)
        return;
    m_CurrentPacket = nullptr;
    if (m_PumpActive)
        m_CurrentPacket = m_Peer->Receive();
    if (m_WaitingForNatPong && std::time(nullptr) - m_NatPongStart > 5)
    {
        m_WaitingForNatPong = false;
        NET_LOG(kLogAlwaysError, "Unable to connect internally to NAT target(s), no response.");
        SendScriptMessage(kOnFailedToConnect, -5);
    }
    // The connection tester and the ping queue join with NAT punch-through.
    while (m_CurrentPacket != nullptr)
    {
        netkit::Packet* packet = m_CurrentPacket;
        if (packet->length == 0 || packet->data == nullptr)
            NET_LOG(kLogE0, "Dropped an empty message from %s", packet->sender.ToString().c_str());
        else
        {
            uint8_t kind = packet->data[0];
            if (kind == netkit::kTimestamp && packet->length > netkit::kTimestampPrefixBytes)
                kind = packet->data[netkit::kTimestampPrefixBytes];
            // The master server's messages go to its own handler once it exists.
            HandleMessage(kind, *packet);
        }
        if (m_CurrentPacket == packet)
            m_Peer->DeallocatePacket(packet);
        m_CurrentPacket = nullptr;
        if (!m_PumpActive)
            break;
        m_CurrentPacket = m_Peer->Receive();
    }
    if (m_Peer->IsActive())
    {
        const float now = float(GetTimeSinceStartup());
        if (now > m_LastStateSendTime + 1.0f / m_Sendrate && !m_Players.empty())
        {
            SendStates();
            m_LastStateSendTime = now;
        }
    }
    netkit::SleepMilliseconds(0);
}

void NetworkManager::SendStates()
{
    const SystemAddress self = m_Peer->GetInternalID(0);
    for (NetworkView* view : m_SyncedViews)
    {
        const int group = view->GetGroup() & 0xFF;
        if (group >= 32 || (m_SendGroups & (1u << group)) == 0)
            continue;
        if (IsClient())
        {
            if (view->GetOwnerAddress() == self)
                view->SendState(m_ServerAddress, false);
        }
        else if (IsServer())
            view->SendStateToAllButOwner();
    }
}

void NetworkManager::DropShortPacket(uint8_t kind, const netkit::Packet& packet) const
{
    NET_LOG(kLogE0, "Dropped a malformed message %d of %u bytes from %s", kind, packet.length,
            packet.sender.ToString().c_str());
}

void NetworkManager::HandleMessage(uint8_t kind, netkit::Packet& packet)
{
    const SystemAddress& sender = packet.sender;
    // Composed only for the messages that name the sender.
    const auto senderText = [&sender] { return sender.ToString(); };
    switch (kind)
    {
    case netkit::kInternalPing:
        break;
    case netkit::kRemoteCall:
        if (const char* error = m_Peer->DispatchRemoteCall(packet.data, packet.length, sender))
            NET_LOG(kLogE0, "%s", error);
        break;
    case netkit::kConnectionAccepted:
        // The facilitator's and the proxy's acceptances come with NAT punch-through.
        SendClientHello(sender);
        break;
    case netkit::kConnectionAttemptFailed:
        NET_LOG(kLogAlwaysError, "The connection request to %s failed. Are you sure the server can be connected to?",
                senderText().c_str());
        SendScriptMessage(kOnFailedToConnect, netkit::kConnectionAttemptFailed);
        break;
    case netkit::kAlreadyConnected:
        NET_LOG(kLogE0,
                "Failed to connect to %s because this system is already connected. This can occur when the network "
                "connection is disconnected too quickly for the remote system to receive the disconnect "
                "notification, for example when using Network.Disconnect(0).",
                senderText().c_str());
        SendScriptMessage(kOnFailedToConnect, netkit::kAlreadyConnected);
        break;
    case netkit::kNewIncomingConnection:
        if (IsServer())
            NET_LOG(kLogI1, "New connection established (%s)", senderText().c_str());
        else
        {
            m_Peer->CloseConnection(sender, true, 0, netkit::kLowPriority);
            NET_LOG(kLogE0, "New incoming connection but not a server.");
        }
        break;
    case netkit::kNoFreeIncomingConnections:
        NET_LOG(kLogAlwaysError, "The system we attempted to connect to is not accepting new connections.");
        SendScriptMessage(kOnFailedToConnect, netkit::kNoFreeIncomingConnections);
        break;
    case netkit::kDisconnectionNotification:
    case netkit::kConnectionLost:
        HandleConnectionEnded(kind, sender);
        break;
    case netkit::kPublicKeyMismatch:
        NET_LOG(kLogAlwaysError,
                "We preset an RSA public key which does not match what the system we connected to is using.");
        SendScriptMessage(kOnFailedToConnect, netkit::kPublicKeyMismatch);
        break;
    case netkit::kConnectionBanned:
        NET_LOG(kLogAlwaysError, "We are banned from the system we attempted to connect to.");
        SendScriptMessage(kOnFailedToConnect, netkit::kConnectionBanned);
        break;
    case netkit::kInvalidPassword:
        if (sender == m_ProxyAddress)
            NET_LOG(kLogAlwaysError, "The proxy server is using a password and has refused our connection because we "
                                     "did not set it correctly.");
        else
            NET_LOG(kLogAlwaysError, "The remote system is using a password and has refused our connection because "
                                     "we did not set the correct password.");
        SendScriptMessage(kOnFailedToConnect, netkit::kInvalidPassword);
        break;
    case netkit::kModifiedPacket:
        NET_LOG(kLogAlwaysError, "A packet has been tampered with in transit.");
        break;
    case netkit::kPong:
        NET_LOG(kLogAlwaysMessage, "Received pong from %s", senderText().c_str());
        break;
    case MSG_STATE_UPDATE:
    case MSG_STATE_INITIAL:
        m_Scratch.SetFromBytes(packet.data, packet.length);
        HandleStateMessage(sender);
        break;
    case MSG_SERVER_WELCOME:
        HandleServerWelcome(packet);
        break;
    case MSG_CLIENT_HELLO:
        HandleClientHello(packet);
        break;
    case MSG_REMOVE_BUFFERED_CALLS:
        HandleRemoveBufferedCalls(packet);
        break;
    default:
        NET_LOG(kLogE0, "Unhandled message %d from %s", kind, senderText().c_str());
        break;
    }
}

void NetworkManager::HandleStateMessage(const SystemAddress& sender)
{
    NetworkMessageInfo info;
    uint8_t kind = 0;
    if (!m_Scratch.Read(kind))
        return;
    if (kind == netkit::kTimestamp)
    {
        uint64_t time = 0;
        if (m_Scratch.Read(time))
            info.timestamp = double(time) / 1000.0;
        if (!m_Scratch.Read(kind))
        {
            NET_LOG(kLogE0, "Dropped a malformed state message from %s", sender.ToString().c_str());
            return;
        }
    }
    if (!ReadViewId(m_Scratch, info.viewId))
    {
        NET_LOG(kLogE0, "Dropped a state message without a view ID from %s", sender.ToString().c_str());
        return;
    }
    info.sender = GetPlayerIndex(sender);
    NetworkView* view = FindView(info.viewId);
    if (view == nullptr)
    {
        NET_LOG(kLogE0, "Received state update for view id' %s' but the NetworkView doesn't exist",
                info.viewId.ToString().c_str());
        return;
    }
    const NetworkPlayerRecord* record = GetPlayerRecord(sender);
    const int group = view->GetGroup() & 0xFF;
    if (record == nullptr || group >= 32 || (record->receiveGroups & (1u << group)) == 0)
    {
        NetLogWith(kLogI1, view, __FILE__, __LINE__,
                   "Received state update for view '%s' and ignored it because the channel %d is disabled.\n",
                   info.viewId.ToString().c_str(), group);
        return;
    }
    if (IsClient())
    {
        if (view->GetOwnerAddress().binaryAddress != 0)
        {
            NET_LOG(kLogE0, "State update for an object this players owns has been received. Packet was ignored.");
            return;
        }
        const SystemAddress& server = m_UseProxy ? m_ProxyAddress : m_ServerAddress;
        if (sender != server)
        {
            NET_LOG(kLogE0, "State update was received from someone else than the server. Packet was ignored. "
                            "Sender was %s",
                    sender.ToString().c_str());
            return;
        }
    }
    view->ReceiveState(m_Scratch, info, kind);
}

void NetworkManager::HandleConnectionEnded(uint8_t kind, const SystemAddress& sender)
{
    if (((sender == m_OldMasterServerAddress || sender == m_OldFacilitatorAddress) && IsServer()) ||
        sender == m_TesterAddress)
        return;
    if (sender == m_FacilitatorAddress && IsServer())
    {
        const std::string text = m_FacilitatorAddress.AddressText();
        if (m_Peer->Connect(text.c_str(), m_FacilitatorAddress.port, nullptr, 0, kConnectAttempts,
                            kConnectIntervalMilliseconds))
            NET_LOG(kLogAlwaysMessage, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            NET_LOG(kLogAlwaysError, "Failed to reconnect to NAT facilitator at %s\n",
                    m_FacilitatorAddress.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress)
    {
        NET_LOG(kLogI2, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (IsClient())
            SendScriptMessage(kOnDisconnectedFromServer, kind);
        return;
    }
    if (IsServer())
    {
        NET_LOG(kLogI1, "A client has disconnected from this server. Player ID %d, IP %s", GetPlayerIndex(sender),
                sender.ToString().c_str());
        RemovePlayer(sender);
        return;
    }
    NET_LOG(kLogAlwaysMessage, "The server has disconnected from the client. Most likely the server has shut down.");
    SendScriptMessage(kOnDisconnectedFromServer, kind);
    m_Role = kDisconnected;
    m_Players.clear();
}

NetworkManager* GetNetworkManagerPtr()
{
    GameManager* manager = GetGameManagerIfExists(kNetworkManager);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDNetworkManager)
               ? static_cast<NetworkManager*>(manager)
               : nullptr;
}

void RegisterNetworkingClasses()
{
    RegisterClassInitCallbacks(NetworkManager::kClassID, &NetworkManager::RegisterClassWithBases,
                               &NetworkManager::InitializeClass, nullptr, &NetworkManager::CleanupClass);
    RegisterClassInitCallbacks(NetworkView::kClassID, &NetworkView::RegisterClassWithBases, nullptr, nullptr, nullptr);
}
