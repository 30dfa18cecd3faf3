// NAT punch-through through the facilitator, the relay proxy on both ends,
// the connection tester's share of the pump and the ping queue.
#include "Runtime/Networking/ConnectionTester.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkUtility.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <cstring>

using netkit::SystemAddress;

#define NET_LOG(logClass, ...) NetLog(logClass, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
constexpr uint32_t kRelayHeaderBytes = 7;

uint64_t ReadBigEndian64(const uint8_t* bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

void* PingEntry(void* record)
{
    PingThreadMain(static_cast<PingRecord*>(record));
    return nullptr;
}
} // namespace

void WriteRelayHeader(netkit::BitStream& stream, const SystemAddress& farPeer)
{
    stream.Write(uint8_t(MSG_PROXY_RELAY));
    uint8_t bytes[4];
    std::memcpy(bytes, &farPeer.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    stream.WriteBytes(bytes, 4);
    stream.Write(farPeer.port);
}

bool ReadComplementedAddress(netkit::BitStream& stream, SystemAddress& address)
{
    uint8_t bytes[4];
    uint16_t port = 0;
    if (!stream.ReadBytes(bytes, 4) || !stream.Read(port))
        return false;
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    address = SystemAddress();
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return true;
}

void NetworkManager::EnableNatPunchthrough(netkit::PeerId target)
{
    m_NatTargetId = target;
    ResolveAddress(m_FacilitatorAddress, GetNetworkServiceHosts().facilitator.c_str(),
                   "Cannot resolve facilitator address, make sure you are connected to the internet before "
                   "connecting to a server.");
    m_NatEnabled = true;
    m_Peer->AttachPlugin(&m_NatClient);
}

void NetworkManager::DisableNatPunchthrough()
{
    if (m_Peer != nullptr)
        m_Peer->DetachPlugin(&m_NatClient);
    m_NatEnabled = false;
}

void NetworkManager::ChangeFacilitator(const SystemAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, netkit::kLowPriority);
    m_OldFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    if (m_Peer->IsConnected(m_OldFacilitatorAddress, false, false))
    {
        const std::string text = m_FacilitatorAddress.AddressText();
        if (!m_Peer->Connect(text.c_str(), m_FacilitatorAddress.port, nullptr, 0, 12, 500))
            NET_LOG(kLogAlwaysError, "Internal problem connecting to new facilitator address");
    }
}

void NetworkManager::SetTester(ConnectionTester* tester)
{
    if (tester == m_Tester)
        return;
    delete m_Tester;
    m_Tester = tester;
}

void NetworkManager::QueuePing(PingRecord* record)
{
    if (record == nullptr)
        return;
    RetainPing(record);
    m_PingQueue.push_back(record);
}

void NetworkManager::StartNextPing()
{
    if (m_PingQueue.empty() || m_PingThread.IsRunning())
        return;
    // The previous ping has ended; its thread is joined before the next.
    m_PingThread.WaitForExit(false);
    PingRecord* record = m_PingQueue.front();
    m_PingQueue.pop_front();
    m_PingThread.SetName("Network ping");
    m_PingThread.Run(&PingEntry, record);
}

void NetworkManager::StopPings()
{
    m_PingThread.WaitForExit(true);
    for (PingRecord* record : m_PingQueue)
        ReleasePing(record);
    m_PingQueue.clear();
}

void NetworkManager::HandleConnectionAccepted(const SystemAddress& sender)
{
    if (sender == m_FacilitatorAddress)
    {
        NET_LOG(kLogI1, "Connected to facilitator at %s\n", sender.ToString().c_str());
        if (IsServer())
            return;
        NET_LOG(kLogI1, "Doing NAT punch through to %s using %s\n", m_NatTargetId.ToString().c_str(),
                m_FacilitatorAddress.ToString().c_str());
        m_NatClient.OpenNat(m_NatTargetId, m_FacilitatorAddress);
        return;
    }
    if (sender == m_ProxyAddress && IsServer())
    {
        if (!m_UseProxy)
        {
            NET_LOG(kLogAlwaysError, "Connected to proxy server but proxy support not enabled.");
            return;
        }
        m_Scratch.Clear();
        m_Scratch.Write(uint8_t(MSG_PROXY_SERVER_HELLO));
        m_Scratch.Write(int32_t(1));
        if (!m_Peer->Send(m_Scratch, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ProxyAddress, false))
            NET_LOG(kLogAlwaysError, "Failed to send server init to proxy server.");
        else
            NET_LOG(kLogI1, "Sending init req. to proxy server at %s", m_ProxyAddress.ToString().c_str());
        return;
    }
    SendClientHello(sender);
}

void NetworkManager::HandleNatResult(uint8_t kind, netkit::Packet& packet)
{
    const uint8_t* data = packet.data;
    switch (kind)
    {
    case netkit::kNatTargetNotConnected:
    case netkit::kNatTargetUnresponsive:
    {
        if (packet.length < 9)
            return DropShortPacket(kind, packet);
        netkit::PeerId target;
        target.value = ReadBigEndian64(data + 1);
        if (kind == netkit::kNatTargetNotConnected)
            NET_LOG(kLogAlwaysError, "NAT target %s not connected to NAT facilitator %s\n",
                    target.ToString().c_str(), packet.sender.ToString().c_str());
        else
            NET_LOG(kLogAlwaysError, "Connection to target %s lost\n", target.ToString().c_str());
        SendScriptMessage(kOnFailedToConnect, kind);
        break;
    }
    case netkit::kNatPunchthroughFailed:
    {
        if (packet.length < 2)
            return DropShortPacket(kind, packet);
        const bool initiated = (data[1] & 0x80) != 0;
        const std::string target = packet.peerId.ToString();
        if (initiated)
        {
            NET_LOG(kLogAlwaysError, "Initiating NAT punchthrough attempt to target %s failed\n", target.c_str());
            SendScriptMessage(kOnFailedToConnect, kind);
        }
        else
            NET_LOG(kLogAlwaysError, "Receiving NAT punchthrough attempt from target %s failed\n", target.c_str());
        break;
    }
    case netkit::kNatPunchthroughSucceeded:
    {
        if (packet.length < 2)
            return DropShortPacket(kind, packet);
        const SystemAddress sender = packet.sender;
        if (data[1] == 0)
        {
            NET_LOG(kLogI1, "Successfully accepted NAT punchthrough connection from %s\n", sender.ToString().c_str());
            break;
        }
        NET_LOG(kLogI1, "Successfully performed NAT punchthrough to %s\n", sender.ToString().c_str());
        m_ServerAddress = sender;
        const std::string text = sender.AddressText();
        if (!m_Peer->Connect(text.c_str(), sender.port, m_JoinPassword.c_str(), int(m_JoinPassword.size()), 12, 500))
            NET_LOG(kLogAlwaysError, "Failed to connect. This is caused by an incorrect parameters, internal error or "
                                     "too many existing connections.");
        break;
    }
    default:
        break;
    }
}

void NetworkManager::HandlePong(const SystemAddress& sender)
{
    if (!m_WaitingForNatPong)
        return;
    m_WaitingForNatPong = false;
    const std::string text = sender.AddressText();
    ConnectTo(text.c_str(), sender.port, m_JoinPassword.c_str());
}

void NetworkManager::HandleProxyServerHello(netkit::Packet& packet)
{
    // Only the proxy this server connected to hands out relay ports.
    if (packet.sender != m_ProxyAddress || !m_UseProxy)
    {
        NET_LOG(kLogE0, "Proxy reply from %s, which is not the proxy server, dropped", packet.sender.ToString().c_str());
        return;
    }
    m_Scratch.SetFromBytes(packet.data, packet.length);
    int32_t version = 0;
    uint16_t port = 0;
    if (!m_Scratch.IgnoreBits(8) || !m_Scratch.Read(version) || !m_Scratch.Read(port))
        return DropShortPacket(MSG_PROXY_SERVER_HELLO, packet);
    NET_LOG(kLogI2, "Proxy version %d", version);
    if (port != 0)
    {
        m_RelayPort = port;
        NET_LOG(kLogI2, "Successfully initialized relay service from proxy server. Using port %u.", unsigned(port));
        SendScriptMessage(kOnServerInitialized, -2);
    }
    else
    {
        NET_LOG(kLogI2, "Failed to initialize relay service from proxy server. No available ports reported.");
        SendScriptMessage(kOnServerInitialized, -1);
    }
}

void NetworkManager::HandleRelayedMessage(netkit::Packet& packet)
{
    // A relayed message speaks for whichever client the header names, so
    // only the proxy may send one.
    if (!m_UseProxy || packet.sender != m_ProxyAddress)
    {
        NET_LOG(kLogE0, "Relayed message from %s, which is not the proxy server, dropped",
                packet.sender.ToString().c_str());
        return;
    }
    m_ProxyAddress = packet.sender;
    m_Scratch.SetFromBytes(packet.data, packet.length);
    SystemAddress client;
    if (!m_Scratch.IgnoreBits(8) || !ReadComplementedAddress(m_Scratch, client) || packet.length <= kRelayHeaderBytes)
        return DropShortPacket(MSG_PROXY_RELAYED, packet);
    uint8_t kind = packet.data[kRelayHeaderBytes];
    if (kind == netkit::kTimestamp)
    {
        if (packet.length <= kRelayHeaderBytes + netkit::kTimestampPrefixBytes)
            return DropShortPacket(MSG_PROXY_RELAYED, packet);
        kind = packet.data[kRelayHeaderBytes + netkit::kTimestampPrefixBytes];
    }
    const std::string clientText = client.ToString();
    switch (kind)
    {
    case netkit::kRemoteCall:
        if (const char* error = m_Peer->DispatchRemoteCall(packet.data + kRelayHeaderBytes,
                                                           packet.length - kRelayHeaderBytes, client))
            NET_LOG(kLogE0, "Error receiving proxy RPC: %s", error);
        break;
    case netkit::kDisconnectionNotification:
        NET_LOG(kLogI1, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                GetPlayerIndex(client), clientText.c_str());
        RemovePlayer(client);
        break;
    case MSG_STATE_UPDATE:
    case MSG_STATE_INITIAL:
        NET_LOG(kLogI2, "State update from client %s, through proxy", clientText.c_str());
        HandleStateMessage(client);
        break;
    case MSG_CLIENT_HELLO:
    {
        uint8_t carried = 0;
        int32_t version = 0;
        if (!m_Scratch.Read(carried) || (carried == netkit::kTimestamp && !m_Scratch.IgnoreBits(64 + 8)) ||
            !m_Scratch.Read(version))
            return DropShortPacket(MSG_PROXY_RELAYED, packet);
        NET_LOG(kLogI2, "Proxy version %d", version);
        AcceptClient(version, packet.peerId, client, true);
        break;
    }
    default:
        NET_LOG(kLogE0, "Unhandled relayed message %d from %s", kind, clientText.c_str());
        break;
    }
}

void NetworkManager::SendProxyClientHello(const SystemAddress& proxy)
{
    m_Scratch.Clear();
    m_Scratch.Write(uint8_t(MSG_PROXY_CLIENT_HELLO));
    m_Scratch.Write(int32_t(1));
    uint8_t bytes[4];
    std::memcpy(bytes, &m_ServerAddress.binaryAddress, 4);
    for (uint8_t& byte : bytes)
        byte = uint8_t(~byte);
    m_Scratch.WriteBytes(bytes, 4);
    m_Scratch.Write(m_ServerAddress.port);
    m_Scratch.Write(!m_JoinPassword.empty());
    if (!m_JoinPassword.empty())
    {
        m_Scratch.Write(int32_t(m_JoinPassword.size()));
        m_Scratch.WriteBytes(m_JoinPassword.data(), m_JoinPassword.size());
    }
    m_Scratch.Write(m_NatEnabled);
    m_Scratch.Write(int32_t(1));
    NET_LOG(kLogI1, "Sending init req. to %s, relayed through proxy", m_ServerAddress.ToString().c_str());
    if (!m_Peer->Send(m_Scratch, netkit::kHighPriority, netkit::kReliableOrdered, 0, proxy, false))
        NET_LOG(kLogAlwaysError, "Failed to send client init to server.");
    NET_LOG(kLogI1, "Connected to %s\n", proxy.ToString().c_str());
}
