// The player table and the join handshake of the network manager.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkViewID.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

using netkit::SystemAddress;

// Adds the calling place to each log entry. It expands to an unqualified NetLog call, so it works
// only inside the manager's own methods.
#define NET_LOG(logClass, ...) NetLog(logClass, __FILE__, __LINE__, __VA_ARGS__)

// Addresses identify a peer on the wire and indices identify it to scripts; this maps the first to
// the second by a linear search. An address outside the table gives -1, which RemovePlayer relies
// on.
int NetworkManager::GetPlayerIndex(const SystemAddress& address) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return record.index;
    return -1;
}

// The pointer aims into the m_Players vector, so adding or erasing a player can leave it dangling.
// Use it at once and look it up again after anything that may change the table, script messages
// included.
NetworkPlayerRecord* NetworkManager::GetPlayerRecord(const SystemAddress& address)
{
    for (NetworkPlayerRecord& record : m_Players)
        if (record.address == address)
            return &record;
    return nullptr;
}

SystemAddress NetworkManager::GetPlayerAddress(int index) const
{
    for (const NetworkPlayerRecord& record : m_Players)
        if (record.index == index)
            return record.address;
    return SystemAddress::Unassigned();
}

// An unknown address counts as disabled, so a peer that has just left simply gets nothing.
bool NetworkManager::IsSendGroupEnabled(const SystemAddress& address, int group)
{
    const NetworkPlayerRecord* record = GetPlayerRecord(address);
    if (record == nullptr)
    {
        NET_LOG(kLogI1, "NetworkPlayer instance not found for address %s, probably not connected",
                address.ToString().c_str());
        return false;
    }
    // Only the low byte of the group selects the bit: 0x103 tests bit 3. Low bytes from 32 to 255
    // have no bit in the mask and give false, and testing the range first keeps the shift below
    // the width of the 32-bit mask.
    const int low = group & 0xFF;
    return low < 32 && (record->sendGroups & (1u << low)) != 0;
}

// Takes the lowest free slot, so the per-slot state in the views stays compact: with slots 0 and 2
// in use and 1 free, it returns 1.
int NetworkManager::AllocateInitSlot()
{
    for (size_t slot = 0; slot < m_InitSlots.size(); ++slot)
    {
        if (m_InitSlots[slot])
            continue;
        m_InitSlots[slot] = true;
        for (NetworkView* view : m_AllViews)
        {
            // A reused slot still carries the marks of the player who had it before. Without
            // clearing this one, the views would count their initial state as already sent to the
            // newcomer.
            view->SetInitialSent(int(slot), false);
            view->SetScope(int(slot), true);
        }
        return int(slot);
    }
    // With no gap left, the old size is the new slot's number: three taken slots, 0 to 2, give
    // slot 3.
    const int slot = int(m_InitSlots.size());
    m_InitSlots.push_back(true);
    for (NetworkView* view : m_AllViews)
        view->SetScope(slot, true);
    return slot;
}

// Marks the record as gone, tells the scripts while it is still in the table, then frees the slot
// and erases the record.
void NetworkManager::RemovePlayer(const SystemAddress& address)
{
    const int index = GetPlayerIndex(address);
    if (index == -1)
    {
        NET_LOG(kLogAlwaysError, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    NetworkPlayerRecord* record = GetPlayerRecord(address);
    record->gone = true;
    // Copied before the script message, because the record pointer may no longer be valid once
    // scripts have run.
    const int slot = record->initSlot;
    SendScriptMessage(kOnPlayerDisconnected, index);
    // Freed only after the scripts have run, so a slot allocated during the message cannot be this
    // one.
    if (slot >= 0 && size_t(slot) < m_InitSlots.size())
        m_InitSlots[size_t(slot)] = false;
    // A script may have changed the table meanwhile: erase by index.
    for (auto it = m_Players.begin(); it != m_Players.end(); ++it)
    {
        if (it->index == index)
        {
            m_Players.erase(it);
            break;
        }
    }
}

// The client's first step of the handshake. The address stored here is the one HandleServerWelcome
// later compares the answer's sender with.
void NetworkManager::SendClientHello(const SystemAddress& sender)
{
    // The proxy's hello comes with the relay proxy.
    m_ServerAddress = sender;
    m_Scratch.Clear();
    m_Scratch.Write(uint8_t(MSG_CLIENT_HELLO));
    m_Scratch.Write(kNetworkProtocolVersion);
    if (!m_Peer->Send(m_Scratch, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
        NET_LOG(kLogAlwaysError, "Failed to send client init to server.");
    NET_LOG(kLogI1, "Connected to %s\n", sender.ToString().c_str());
}

// The server's half of the handshake: check the hello, reserve an index, a slot and view-ID
// batches, answer with the welcome, then send the buffered calls and tell the scripts. m_Scratch
// serves both for reading the hello and for building the answer.
void NetworkManager::HandleClientHello(netkit::Packet& packet)
{
    const SystemAddress sender = packet.sender;
    // Only a server takes players, and each peer once: anything else would
    // give the table a player no connection stands behind.
    if (!IsServer())
    {
        NET_LOG(kLogE0, "Client hello from %s but not a server.", sender.ToString().c_str());
        return;
    }
    if (GetPlayerRecord(sender) != nullptr)
    {
        NET_LOG(kLogE0, "Repeated client hello from %s ignored.", sender.ToString().c_str());
        return;
    }
    m_Scratch.SetFromBytes(packet.data, packet.length);
    int32_t version = 0;
    // The first 8 bits are the message number, which the dispatch has already used.
    if (!m_Scratch.IgnoreBits(8) || !m_Scratch.Read(version))
        return DropShortPacket(MSG_CLIENT_HELLO, packet);

    const int batchSize = m_IdAllocator.GetBatchSize();
    // Rounds up to whole batches: 100 initial IDs in batches of 50 give 99 / 50 + 1 = 2, and 101
    // give 3. The size is tested first to avoid dividing by zero.
    const int64_t batchCount = batchSize > 0 ? (int64_t(m_InitialViewIdCount) - 1) / batchSize + 1 : 0;
    // Checked before anything is reserved, so a refused client uses up no index, slot or batch.
    if (batchSize <= 0 || batchCount < 1 || batchCount > m_IdAllocator.GetAllocatableBatchCount())
    {
        // Batches past the view-ID range would wrap into IDs others own.
        NET_LOG(kLogAlwaysError, "Cannot allocate %lld view ID batches of size %d for a new player; refusing %s",
                (long long)batchCount, batchSize, sender.ToString().c_str());
        m_Peer->CloseConnection(sender, true, 0, netkit::kLowPriority);
        return;
    }

    const int index = ++m_LastAssignedPlayerIndex;
    NET_LOG(kLogI2, "Network protocol version %d connected", version);
    m_Scratch.Clear();
    NetworkPlayerRecord record;
    record.index = index;
    record.initSlot = AllocateInitSlot();
    record.receiveGroups = 0xFFFFFFFFu;
    record.sendGroups = 0xFFFFFFFFu;
    record.gone = false;
    record.peerId = packet.peerId.ToString();
    record.address = sender;
    record.relayed = false;
    m_Players.push_back(record);

    // The order must match the reads in HandleServerWelcome. The fixed part takes 21 bytes and
    // each batch number 4 more, so two batches make 29.
    m_Scratch.Write(uint8_t(MSG_SERVER_WELCOME));
    m_Scratch.Write(kNetworkProtocolVersion);
    m_Scratch.Write(int32_t(m_LocalPlayerIndex));
    m_Scratch.Write(int32_t(index));
    m_Scratch.Write(int32_t(batchSize));
    m_Scratch.Write(int32_t(batchCount));
    for (int64_t i = 0; i < batchCount; ++i)
        m_Scratch.Write(int32_t(m_IdAllocator.AllocateBatch(index)));
    NET_LOG(kLogI2, "Allocated %d batches of size %d for player %d", int(batchCount), batchSize, index);

    if (m_Peer->Send(m_Scratch, netkit::kHighPriority, netkit::kReliableOrdered, 0, sender, false))
        NET_LOG(kLogI1, "Sent initalization to player %d", index);
    else
        NET_LOG(kLogAlwaysError, "Failed to send initialization message to new client");
    // Sent after the welcome, which gives the client its index and view IDs.
    if (const NetworkPlayerRecord* added = GetPlayerRecord(sender))
        SendBufferedCallsTo(*added);
    // Comes last, so that a script handling it finds the player in the table and the welcome
    // already handed to the peer.
    SendScriptMessage(kOnPlayerConnected, index);
}

// The client's half: it checks the whole message first and only then takes over its index, its
// view-ID batches and the server's record.
void NetworkManager::HandleServerWelcome(netkit::Packet& packet)
{
    const SystemAddress sender = packet.sender;
    // Only the server this client connected to hands out its identity.
    const bool fromServer = sender == m_ServerAddress || (m_UseProxy && sender == m_ProxyAddress);
    // A welcome adds its sender to the table, so the record test also turns away a second one.
    if (!fromServer || IsServer() || GetPlayerRecord(sender) != nullptr)
    {
        NET_LOG(kLogE0, "Unexpected server welcome from %s ignored.", sender.ToString().c_str());
        return;
    }
    m_Scratch.SetFromBytes(packet.data, packet.length);
    int32_t version = 0, serverIndex = 0, localIndex = 0, batchSize = 0, batchCount = 0;
    // The count is compared with the bits left before the vector is sized by it: 2 batches need 64
    // bits. A negative count must be caught earlier, as the cast to size_t would make it huge. The
    // reads in the loop below therefore have their data.
    if (!m_Scratch.IgnoreBits(8) || !m_Scratch.Read(version) || !m_Scratch.Read(serverIndex) ||
        !m_Scratch.Read(localIndex) || !m_Scratch.Read(batchSize) || !m_Scratch.Read(batchCount) || batchSize <= 0 ||
        batchCount < 0 || size_t(batchCount) * 32 > m_Scratch.GetNumberOfUnreadBits())
        return DropShortPacket(MSG_SERVER_WELCOME, packet);
    std::vector<int32_t> batches(size_t(batchCount), 0);
    for (int32_t& batch : batches)
    {
        m_Scratch.Read(batch);
        // Tests the batch's last ID, computed in 64 bits so it cannot wrap: batch 2 of size 50
        // ends at 2 * 50 + 50 - 1 = 149.
        if (batch < 0 || int64_t(batch) * batchSize + batchSize - 1 > int64_t(kMaxAllocatedViewId))
            return DropShortPacket(MSG_SERVER_WELCOME, packet);
    }

    m_LocalPlayerIndex = localIndex;
    // The batch size has to be set before batches are added, since a batch number stands for IDs
    // only together with that size.
    m_IdAllocator.Reset(batchSize, m_InitialViewIdCount, serverIndex, localIndex);
    for (int32_t batch : batches)
        m_IdAllocator.AddAvailableBatch(batch);
    // On a client the server is an ordinary entry of the player table, with slot 0 set directly
    // instead of through AllocateInitSlot.
    NetworkPlayerRecord server;
    server.index = serverIndex;
    server.initSlot = 0;
    server.address = sender;
    server.receiveGroups = 0xFFFFFFFFu;
    server.sendGroups = 0xFFFFFFFFu;
    m_Players.push_back(server);
    m_Role = kClient;
    m_SendGroups = 0xFFFFFFFFu;
    // With a proxy in use, the server address becomes the proxy's, whichever of the two sent the
    // welcome.
    if (m_UseProxy)
        m_ServerAddress = m_ProxyAddress;
    // Sent once role, index, allocator and server record are all in place, so scripts can use the
    // network from this handler.
    SendScriptMessage(kOnConnectedToServer);
    NET_LOG(kLogI1, "Set player ID to %d\n", m_LocalPlayerIndex);
}
