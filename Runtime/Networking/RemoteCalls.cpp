// Remote calls of the network manager: relaying and buffering on the
// server, removal of buffered calls, the reserved calls (instantiation,
// destruction, view-ID batches) and the decoding of a call's arguments for
// a script method.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Networking/NetworkMessages.h"
#include "Runtime/Networking/NetworkView.h"
#include "Runtime/Networking/ObservedSerialization.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/CloneObject.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Zelkor/ObjectBindings.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include <algorithm>
#include <cstring>
#include <vector>

using netkit::BitStream;
using netkit::SystemAddress;

#define NET_LOG(logClass, ...) NetLog(logClass, __FILE__, __LINE__, __VA_ARGS__)

namespace
{
// Names the reserved calls travel under. RegisterReservedCalls binds the handlers to these same
// strings, so a changed name has to change on both ends of a connection.
constexpr const char* kInstantiateCall = "__RPCNetworkInstantiate";
constexpr const char* kReceiveBatchCall = "__RPCReceiveViewIDBatch";
constexpr const char* kRequestBatchCall = "__RPCRequestViewIDBatch";
constexpr const char* kDestroyCall = "__RPCNetworkDestroy";
// Component index in an instantiate message that selects the prefab's game object itself. Smaller
// values pick a component by position, so a component at position 255 can't be named this way.
constexpr uint8_t kWholeGameObject = 255;
// Limit passed to the string decoding in InvokeCall, because the text comes from the peer.
constexpr int kMaxCallString = 4096;

// A function-local static, so the list is built on first use whatever the order of static
// initialization. It holds plain pointers and owns nothing: RegisterReservedCalls adds a manager
// and ForgetManager takes it out.
std::vector<NetworkManager*>& Managers()
{
    static std::vector<NetworkManager*> managers;
    return managers;
}

// The range test comes before the shift because shifting a 32-bit value by a negative count or by
// 32 or more is undefined. Group 3 with mask 0x8 gives true; group 32 or -1 gives false for every
// mask.
bool GroupInMask(int group, uint32_t mask)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}

// Turns a member function into the plain function pointer that RegisterRemoteCall takes. The
// callback carries no manager, just the receiving peer, so the manager is looked up from that; a
// call for a peer with no listed manager is dropped.
template <void (NetworkManager::*Receiver)(const netkit::RemoteCallParameters&)>
void Dispatch(netkit::RemoteCallParameters* call)
{
    if (call == nullptr)
        return;
    if (NetworkManager* manager = NetworkManager::FromPeer(call->recipient))
        (manager->*Receiver)(*call);
}

// Copies a call's payload into a stream of its own, ready to be read from the start. The size
// arrives in bits and is rounded up to whole bytes, so 13 bits become 2 bytes and up to 7 padding
// bits may follow the real data. Without a payload the stream stays empty, and the handlers find
// that out when their first read fails.
BitStream StreamOf(const netkit::RemoteCallParameters& call)
{
    BitStream stream;
    if (call.input != nullptr && call.numberOfBitsOfData > 0)
    {
        stream.WriteBytes(call.input, (size_t(call.numberOfBitsOfData) + 7) / 8);
        stream.ResetReadPointer();
    }
    return stream;
}

// The script side's value types as they sit in memory.
struct ScriptNetworkMessageInfo
{
    // Field order and sizes matter, since InvokeCall hands these bytes to the script unchanged.
    // The time is in seconds here, while calls carry milliseconds.
    double timestamp;
    int32_t sender;
    NetworkViewID viewId;
};
} // namespace

// The null test keeps a null peer from matching a manager whose own m_Peer is null.
NetworkManager* NetworkManager::FromPeer(const netkit::Peer* peer)
{
    for (NetworkManager* manager : Managers())
        if (manager->m_Peer == peer && peer != nullptr)
            return manager;
    return nullptr;
}

// Needs m_Peer to exist already. The manager joins the list before the handlers are registered, so
// Dispatch can find it from the first call on.
void NetworkManager::RegisterReservedCalls()
{
    Managers().push_back(this);
    m_Peer->RegisterRemoteCall(kInstantiateCall, &Dispatch<&NetworkManager::ReceiveNetworkInstantiate>);
    m_Peer->RegisterRemoteCall(kReceiveBatchCall, &Dispatch<&NetworkManager::ReceiveViewIdBatch>);
    m_Peer->RegisterRemoteCall(kRequestBatchCall, &Dispatch<&NetworkManager::ReceiveViewIdBatchRequest>);
    m_Peer->RegisterRemoteCall(kDestroyCall, &Dispatch<&NetworkManager::ReceiveNetworkDestroy>);
}

// Has to run before the manager is destroyed, or FromPeer would read through a dangling pointer.
// Removing a manager that isn't listed does nothing, and repeated entries all go at once.
void NetworkManager::ForgetManager()
{
    auto& managers = Managers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

// Passes a player's call on to the others and, if asked, keeps it for later replay. On a peer that
// isn't the server this ends after the log line.
void NetworkManager::RelayCall(const char* name, int mode, const NetworkViewID& viewId, int group, uint64_t timestamp,
                               const SystemAddress& sender, const BitStream& stream)
{
    NET_LOG(kLogI2, "Relay RPC - name: %s - mode %d - sender %s", name, mode & 3, sender.ToString().c_str());
    if (!IsServer())
        return;
    // True when the low two bits of mode are 1 or 2. Mode 6, used for instantiation, gives 5 & 2 =
    // 0 and is sent; mode 4 gives 3 & 2 = 2 and is not.
    if (((mode - 1) & 2) == 0)
        SendCallToPlayers(name, stream, netkit::kHighPriority, sender, timestamp, group);
    // Bit 4 asks for buffering independently of the sending above: mode 6 does both, mode 4 just
    // buffers.
    if ((mode & 4) != 0)
        AddBufferedCall(name, GetPlayerIndex(sender), viewId, group, stream);
}

// Sends to the players that aren't excluded or gone and whose sendGroups contains the group. A
// failed send is logged and the loop goes on, so false means at least one player missed the call,
// not that none got it. Skipped players don't count as failures.
bool NetworkManager::SendCallToPlayers(const char* name, const BitStream& stream, int priority,
                                       const SystemAddress& excluded, uint64_t timestamp, int group)
{
    bool allSent = true;
    // A copy: nothing a send does may change the walk.
    const std::vector<NetworkPlayerRecord> players = m_Players;
    for (const NetworkPlayerRecord& record : players)
    {
        if (record.address == excluded || record.gone)
            continue;
        const int low = group & 0xFF;
        // Player masks have 32 bits, so a group outside 0 to 31 reaches nobody. Group 5 needs bit
        // 0x20 in sendGroups.
        if (group < 0 || group >= 32 || low >= 32 || (record.sendGroups & (1u << low)) == 0)
            continue;
        if (record.relayed)
        {
            // A relayed player is reached through the proxy: the message goes to m_ProxyAddress
            // and names the player's address as its destination.
            if (!m_Peer->RelayRemoteCall(MSG_PROXY_RELAY, record.address, name, &stream, priority,
                                         netkit::kReliableOrdered, 0, m_ProxyAddress, false, &timestamp))
            {
                NET_LOG(kLogE0, "Couldn't send RPC function '%s' through proxy\n", name);
                allSent = false;
            }
        }
        else if (!m_Peer->RemoteCall(name, &stream, priority, netkit::kReliableOrdered, 0, record.address, false,
                                     &timestamp))
        {
            NET_LOG(kLogE0, "Couldn't send RPC function '%s'\n", name);
            allSent = false;
        }
    }
    return allSent;
}

// Replays the buffer to one player from oldest to newest with ordered delivery, so an object's
// instantiation arrives ahead of later calls that refer to it. A failed send is logged and the
// remaining calls are still tried.
void NetworkManager::SendBufferedCallsTo(const NetworkPlayerRecord& record)
{
    // Buffered entries don't store when they were first made, so the whole replay carries the
    // current time.
    const uint64_t now = netkit::GetTimeMilliseconds();
    for (const BufferedCall& call : m_CallBuffer)
    {
        if (record.relayed)
        {
            if (!m_Peer->RelayRemoteCall(MSG_PROXY_RELAY, record.address, call.name.c_str(), &call.data,
                                         netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ProxyAddress, false,
                                         &now))
                NET_LOG(kLogAlwaysError, "Couldn't send buffered RPCs to proxied client");
        }
        else if (!m_Peer->RemoteCall(call.name.c_str(), &call.data, netkit::kHighPriority, netkit::kReliableOrdered, 0,
                                     record.address, false, &now))
            NET_LOG(kLogAlwaysError, "Couldn't send buffered RPCs to client");
    }
}

// Appends a call to the replay buffer. Both the number of calls and their total bytes are limited,
// and when either limit would be passed the new call is refused while the older ones stay.
void NetworkManager::AddBufferedCall(const char* name, int sender, const NetworkViewID& viewId, int group,
                                     const BitStream& stream)
{
    // Payload plus name without its terminator. RemoveBufferedCalls subtracts the same sum, so the
    // two formulas must change together or the byte total drifts.
    const size_t bytes = stream.GetNumberOfBytesUsed() + std::strlen(name);
    if (m_CallBuffer.size() >= m_MaxBufferedCalls || m_CallBufferBytes + bytes > m_MaxBufferedCallBytes)
    {
        // A client could otherwise make the server keep calls without end.
        NET_LOG(kLogAlwaysError, "RPC '%s' from player %d was not buffered: the RPC buffer is full", name, sender);
        return;
    }
    BufferedCall& call = m_CallBuffer.emplace_back();
    call.name = name;
    call.viewId = viewId;
    call.sender = sender;
    call.group = group;
    // The entry keeps its own copy of name and payload, because the caller's stream is usually a
    // local that ends with the handler.
    call.data.WriteStream(stream);
    m_CallBufferBytes += bytes;
    NET_LOG(kLogI1, "Added RPC '%s' to buffer.", name);
}

// Removes buffered calls that pass three filters together: group in the mask, view ID equal or
// none given, sender equal or -1 given. Player 2 with no view ID and a full mask removes what
// player 2 buffered in groups 0 to 31. A client doesn't touch m_CallBuffer here but sends the
// filters to the server.
void NetworkManager::RemoveBufferedCalls(int player, const NetworkViewID& viewId, uint32_t groupMask)
{
    if (IsClient())
    {
        // HandleRemoveBufferedCalls reads these fields in the same order and widths: message byte,
        // player, view ID, mask.
        m_Scratch.Clear();
        m_Scratch.Write(uint8_t(MSG_REMOVE_BUFFERED_CALLS));
        m_Scratch.Write(int32_t(player));
        WriteViewId(m_Scratch, viewId);
        m_Scratch.Write(groupMask);
        if (m_Peer->Send(m_Scratch, netkit::kHighPriority, netkit::kReliableOrdered, 0, m_ServerAddress, false))
            NET_LOG(kLogI1, "Sent remove RPCs player command to server");
        else
            NET_LOG(kLogE0, "Failed to send remove RPCs command to network");
        return;
    }
    int removed = 0;
    for (auto it = m_CallBuffer.begin(); it != m_CallBuffer.end();)
    {
        const bool matches = GroupInMask(it->group, groupMask) && (viewId.IsNone() || it->viewId == viewId) &&
                             (player == -1 || player == it->sender);
        if (!matches)
        {
            ++it;
            continue;
        }
        NET_LOG(kLogI1, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.", it->name.c_str(),
                it->viewId.ToString().c_str(), it->sender, it->group);
        // The clamp stops the unsigned total from wrapping to a huge value, which would make
        // AddBufferedCall refuse everything. It must run before the erase, while the entry can
        // still be read.
        m_CallBufferBytes -= std::min(m_CallBufferBytes, it->data.GetNumberOfBytesUsed() + it->name.size());
        // Erasing invalidates the iterator, so the walk continues from the one returned. The order
        // of the remaining calls is kept, which the replay relies on.
        it = m_CallBuffer.erase(it);
        ++removed;
    }
    NET_LOG(kLogI1, "%d RPC function were removed with RemoveRPC", removed);
}

// Server end of the message that RemoveBufferedCalls sends from a client. The fields are read
// completely before anything is removed, so a truncated packet changes nothing.
void NetworkManager::HandleRemoveBufferedCalls(netkit::Packet& packet)
{
    m_Scratch.SetFromBytes(packet.data, packet.length);
    int32_t player = 0;
    NetworkViewID viewId;
    uint32_t mask = 0;
    // The first 8 bits are the message type and are skipped.
    if (!m_Scratch.IgnoreBits(8) || !m_Scratch.Read(player) || !ReadViewId(m_Scratch, viewId) || !m_Scratch.Read(mask))
        return DropShortPacket(MSG_REMOVE_BUFFERED_CALLS, packet);
    // Only the server keeps a buffer, and only its players may change it.
    if (!IsServer() || GetPlayerRecord(packet.sender) == nullptr)
    {
        NET_LOG(kLogE0, "Remove RPCs command from %s ignored.", packet.sender.ToString().c_str());
        return;
    }
    RemoveBufferedCalls(player, viewId, mask);
}

// Answers a client that needs view IDs with the index of a newly allocated batch. Only the index
// travels; both sides work out the IDs from their own batch size, so those sizes have to agree.
void NetworkManager::ReceiveViewIdBatchRequest(const netkit::RemoteCallParameters& call)
{
    const int player = GetPlayerIndex(call.sender);
    if (player == -1 || !IsServer())
    {
        NET_LOG(kLogE0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // Checked first, so that no batch is taken for a player when none is left.
    if (m_IdAllocator.GetAllocatableBatchCount() <= 0)
    {
        NET_LOG(kLogE0, "Failed to send RPC batch to client!");
        return;
    }
    const int batch = m_IdAllocator.AllocateBatch(player);
    BitStream reply;
    reply.Write(int32_t(batch));
    if (m_Peer->RemoteCall(kReceiveBatchCall, &reply, netkit::kHighPriority, netkit::kReliableOrdered, 0, call.sender,
                           false))
        NET_LOG(kLogI2, "Sent batch %d of size %d to %d\n", batch, m_IdAllocator.GetBatchSize(), player);
    else
        NET_LOG(kLogE0, "Failed to send RPC batch to client!");
}

// Client end of the batch request. Only the server may hand out IDs, so a batch from another
// address is refused; a refused batch leaves the request unanswered in the allocator.
void NetworkManager::ReceiveViewIdBatch(const netkit::RemoteCallParameters& call)
{
    BitStream stream = StreamOf(call);
    int32_t batch = 0;
    const int64_t size = m_IdAllocator.GetBatchSize();
    // A batch covers the IDs from batch * size to batch * size + size - 1, and the last one must
    // still be within the limit. With a size of 50, batch 3 ends at 3 * 50 + 49 = 199. The 64-bit
    // arithmetic keeps a large index from wrapping around and passing the test.
    if (!stream.Read(batch) || call.sender != m_ServerAddress || batch < 0 ||
        int64_t(batch) * size + size - 1 > int64_t(kMaxAllocatedViewId))
    {
        NET_LOG(kLogE0, "Failed receiving RPC batch index");
        return;
    }
    m_IdAllocator.AddAvailableBatch(batch);
    m_IdAllocator.RequestAnswered();
}

// Destroys the game object that owns the view and, on the server, passes the call on to everyone
// but its sender. An unknown view is logged and still relayed, because other players may have the
// object.
void NetworkManager::ReceiveNetworkDestroy(const netkit::RemoteCallParameters& call)
{
    BitStream stream = StreamOf(call);
    NetworkViewID viewId;
    if (!ReadViewId(stream, viewId))
    {
        NET_LOG(kLogE0, "Dropped a malformed Network.Destroy from %s", call.sender.ToString().c_str());
        return;
    }
    NET_LOG(kLogI2, "Network destroying view ID '%s'", viewId.ToString().c_str());
    int group = 0;
    if (NetworkView* view = FindView(viewId))
    {
        // Read before the destruction, since the view belongs to the object being destroyed. When
        // no view is found the relay uses group 0.
        group = view->GetGroup();
        if (GameObject* gameObject = view->GetGameObjectPtr())
            DestroyObjectByInstanceID(gameObject->GetInstanceID(), 0.0f);
    }
    else
        NET_LOG(kLogE0,
                "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                viewId.ToString().c_str());
    if (IsServer())
    {
        // ReadViewId moved the read position, so the stream is rewound before it is passed on.
        stream.ResetReadPointer();
        SendCallToPlayers(kDestroyCall, stream, netkit::kHighPriority, call.sender, call.remoteTimestamp, group);
    }
}

// Reads the group first to decide whether to take the call at all, then lets Instantiate decode
// the message again from the start. A result of 2 means unreadable data and ends here. With 0 or 1
// the call is still relayed, so a server that lacks the prefab serves the other players all the
// same.
void NetworkManager::ReceiveNetworkInstantiate(const netkit::RemoteCallParameters& call)
{
    BitStream stream = StreamOf(call);
    int32_t group = 0;
    if (!stream.Read(group))
    {
        NET_LOG(kLogE0, "Dropped a malformed Network.Instantiate from %s", call.sender.ToString().c_str());
        return;
    }
    const NetworkPlayerRecord* record = GetPlayerRecord(call.sender);
    // Tests receiveGroups, whereas sending tests sendGroups. An unknown sender is turned away here
    // too, which also keeps the record from being read through null.
    if (record == nullptr || !GroupInMask(group, record->receiveGroups))
    {
        NET_LOG(kLogI1, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.ResetReadPointer();
    if (Instantiate(stream, call.sender, call.remoteTimestamp) == 2)
        return;
    stream.ResetReadPointer();
    // Mode 6 sends to the other players and buffers, so players who join later get the object as
    // well. It is stored with no view ID, so a removal that names a view won't match it.
    RelayCall(kInstantiateCall, 6, NetworkViewID(), group, call.remoteTimestamp, call.sender, stream);
}

namespace
{
// Depth first: the views on an object come before those of its children. Instantiate pairs views
// with received IDs by position, so changing this order would give views the wrong IDs.
void CollectViews(Transform& transform, std::vector<NetworkView*>& views)
{
    GameObject& gameObject = transform.GetGameObject();
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClass(kClassIDNetworkView))
            views.push_back(static_cast<NetworkView*>(component));
    }
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectViews(*child, views);
}

void CollectBehaviours(Transform& transform, std::vector<ZelkorBehaviour*>& behaviours)
{
    GameObject& gameObject = transform.GetGameObject();
    for (uint32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClass(kClassIDZelkorBehaviour))
            behaviours.push_back(static_cast<ZelkorBehaviour*>(component));
    }
    for (uint32_t i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectBehaviours(*child, behaviours);
}
} // namespace

// Decodes one instantiate message, clones the prefab and gives the clone's views their IDs.
// Returns 0 when the clone was made, 1 when the message was readable but nothing could be cloned
// here, and 2 when the message is malformed. The caller relays on 0 and 1, so the difference
// matters.
int NetworkManager::Instantiate(BitStream& stream, const SystemAddress& sender, uint64_t timestamp)
{
    StatePacker packer(stream, true);
    int32_t group = 0;
    NetworkAssetGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    // The reads below fix the wire order: group, asset GUID, component index, position, rotation,
    // ID count, IDs. Failures collect in packer.ok, so one test after the fixed part is enough.
    packer.Serialize(group);
    for (uint32_t& word : guid.data)
    {
        int32_t value = 0;
        packer.Serialize(value);
        word = uint32_t(value);
    }
    packer.Serialize(componentIndex);
    packer.Serialize(position);
    packer.Serialize(rotation);
    packer.Serialize(count);
    // Each view ID takes at least 16 bits: a count past that is a lie.
    if (!packer.ok || count < 0 || size_t(count) * 16 > stream.GetNumberOfUnreadBits())
    {
        NET_LOG(kLogE0, "Dropped a malformed Network.Instantiate from %s", sender.ToString().c_str());
        return 2;
    }
    // The count was checked against the unread bits before this allocation. With 40 bits left, a
    // count of 3 needs at least 48 and has been refused.
    std::vector<NetworkViewID> viewIds(static_cast<size_t>(count));
    for (NetworkViewID& id : viewIds)
        packer.Serialize(id);
    if (!packer.ok)
    {
        NET_LOG(kLogE0, "Dropped a malformed Network.Instantiate from %s", sender.ToString().c_str());
        return 2;
    }

    const auto found = m_AssetToPrefab.find(guid);
    if (found == m_AssetToPrefab.end())
    {
        NET_LOG(kLogE0,
                "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return 1;
    }
    GameObject* prefab = found->second.Dereference();
    if (prefab == nullptr)
    {
        NET_LOG(kLogE0, "Network.Instantiate sent component but found asset is not a prefab.");
        return 1;
    }
    Object* source = prefab;
    if (componentIndex != kWholeGameObject)
    {
        if (componentIndex >= prefab->GetComponentCount())
        {
            NET_LOG(kLogE0, "Network.Instantiate component index is out of bounds.");
            return 1;
        }
        source = prefab->GetComponentPtrAtIndex(componentIndex);
    }
    TempRemapTable clones;
    Object* clone = CloneObjectAtPosition(*source, position, rotation, clones);
    // Cloning a component yields the component, so its game object is looked up; the ID assignment
    // and notification start from that object's transform in both cases.
    GameObject* cloneObject = clone == nullptr ? nullptr
                              : clone->IsDerivedFromClass(kClassIDGameObject)
                                  ? static_cast<GameObject*>(clone)
                                  : static_cast<Component*>(clone)->GetGameObjectPtr();
    Transform* root = cloneObject != nullptr ? cloneObject->GetTransform() : nullptr;
    if (root == nullptr)
        return 1;

    std::vector<NetworkView*> views;
    CollectViews(*root, views);
    // Stops at the shorter list. With three views and two IDs the third view gets none from the
    // message; the mismatch is logged and the object still goes live.
    for (size_t i = 0; i < views.size() && i < viewIds.size(); ++i)
    {
        if (views[i]->GetManager() == nullptr)
            views[i]->SetManager(this);
        views[i]->SetViewId(viewIds[i]);
    }
    if (views.size() != viewIds.size())
        NET_LOG(kLogE0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    // Comes after the IDs are set, so code that runs while the clone awakes already sees the final
    // view IDs. The script notification follows once the clone is awake.
    AwakeAfterClone(clones);
    SendOnNetworkInstantiate(*root, timestamp, sender);
    return 0;
}

// Calls the network instantiation method on the scripts of the new object and its children that
// define one.
void NetworkManager::SendOnNetworkInstantiate(Transform& root, uint64_t timestamp, const SystemAddress& sender)
{
    std::vector<ZelkorBehaviour*> behaviours;
    // Gathered before the first script runs, so behaviours that a callback adds are not notified
    // in this pass.
    CollectBehaviours(root, behaviours);
    for (ZelkorBehaviour* behaviour : behaviours)
    {
        if (behaviour->GetInstance() == nullptr)
        {
            GameObject* gameObject = behaviour->GetGameObjectPtr();
            NetLogWith(kLogE0, gameObject, __FILE__, __LINE__,
                       "Network instantiated object, %s, has a missing script component attached",
                       gameObject != nullptr ? gameObject->GetName() : "");
            continue;
        }
        if (ScriptingMethodPtr method = behaviour->GetMethod(kSlotOnNetworkInstantiate))
        {
            // There are no arguments to decode, so a method with no parameters or just the message
            // info works. One that declares an int, for example, fails its read in InvokeCall and
            // is logged instead of run.
            BitStream empty;
            InvokeCall(*behaviour, method, empty, sender, NetworkViewID(), timestamp);
        }
    }
}

// Decodes the stream according to the method's declared parameters, one after the other, then
// invokes it. The stream holds no type tags, so the sender must have written the same types in the
// same order. Returns false without running the method if a type is unsupported or data runs out,
// and also if the script throws.
bool NetworkManager::InvokeCall(ZelkorBehaviour& behaviour, ZelkorMethod* method, BitStream& stream,
                                const SystemAddress& sender, const NetworkViewID& viewId, uint64_t timestamp)
{
    ScriptingObjectPtr instance = behaviour.GetInstance();
    if (method == nullptr || instance == nullptr)
        return false;
    StatePacker packer(stream, true);
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.logContext = &behaviour;
    // Values live here until the call returns; a deque keeps their addresses.
    std::deque<std::vector<uint8_t>> storage;
    // Copies a value out of a case block, whose locals end before Invoke runs, and returns the
    // address of the copy.
    const auto keep = [&storage](const void* data, size_t size) {
        storage.emplace_back(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
        return static_cast<void*>(storage.back().data());
    };
    bool supported = true;
    const int parameters = zelkor_method_get_param_count(method);
    if (parameters > InvocationArguments::kMaxArguments)
        supported = false;
    for (int i = 0; supported && i < parameters; ++i)
    {
        ZelkorType* type = zelkor_method_get_param(method, i);
        // A by-reference or missing type becomes -1, which falls to the default case and makes the
        // method unsupported.
        const int code = type != nullptr && !zelkor_type_is_byref(type) ? zelkor_type_get_type(type) : -1;
        ZelkorClass* klass = type != nullptr ? zelkor_class_from_type(type) : nullptr;
        const std::string name = klass != nullptr ? ScriptingClassFullName(klass) : std::string();
        switch (code)
        {
        case ZELKOR_TYPE_BOOLEAN: {
            bool value = false;
            packer.Serialize(value);
            invocation.AddBoolean(value);
            break;
        }
        case ZELKOR_TYPE_I4: {
            int32_t value = 0;
            packer.Serialize(value);
            invocation.AddInt(value);
            break;
        }
        case ZELKOR_TYPE_R4: {
            float value = 0;
            packer.Serialize(value);
            invocation.AddFloat(value);
            break;
        }
        case ZELKOR_TYPE_STRING: {
            std::string text;
            // A failed read is recorded and the loop goes on; the test after the loop keeps the
            // method from running with partial arguments.
            packer.ok &= stream.ReadCompressedString(text, kMaxCallString);
            invocation.arguments.AddObject(ToScripting(reinterpret_cast<ZelkorObject*>(
                ScriptingStringNewLength(text.data(), uint32_t(text.size())))));
            break;
        }
        case ZELKOR_TYPE_VALUETYPE: {
            if (name == "OrvexEngine.NetworkPlayer")
            {
                int32_t value = 0;
                packer.Serialize(value);
                invocation.AddStruct(keep(&value, sizeof(value)));
            }
            else if (name == "OrvexEngine.NetworkViewID")
            {
                NetworkViewID value;
                packer.Serialize(value);
                invocation.AddStruct(keep(&value, sizeof(value)));
            }
            else if (name == "OrvexEngine.Vector3")
            {
                Vector3f value;
                packer.Serialize(value);
                invocation.AddStruct(keep(&value, sizeof(value)));
            }
            else if (name == "OrvexEngine.Quaternion")
            {
                Quaternionf value;
                packer.Serialize(value);
                invocation.AddStruct(keep(&value, sizeof(value)));
            }
            else if (name == "OrvexEngine.NetworkMessageInfo")
            {
                // Filled in on this side: it takes nothing from the stream, so it may stand
                // anywhere in the parameter list. A timestamp of 2500 ms becomes 2.5 s.
                ScriptNetworkMessageInfo info{double(timestamp) / 1000.0, GetPlayerIndex(sender), viewId};
                invocation.AddStruct(keep(&info, sizeof(info)));
            }
            else
                supported = false;
            break;
        }
        case ZELKOR_TYPE_SZARRAY: {
            ZelkorClass* element = klass != nullptr ? zelkor_class_get_element_class(klass) : nullptr;
            const std::string elementName = element != nullptr ? ScriptingClassFullName(element) : std::string();
            // Bytes per element as laid out in the script array. Elements are copied raw, unlike
            // single values, which go through the packer.
            size_t size = 0;
            if (elementName == "System.Boolean" || elementName == "System.Byte")
                size = 1;
            else if (elementName == "System.Int32" || elementName == "System.Single" ||
                     elementName == "OrvexEngine.NetworkPlayer")
                size = 4;
            else if (elementName == "OrvexEngine.NetworkViewID" || elementName == "OrvexEngine.Vector3")
                size = 12;
            else if (elementName == "OrvexEngine.Quaternion")
                size = 16;
            if (size == 0)
            {
                supported = false;
                break;
            }
            int32_t length = 0;
            packer.Serialize(length);
            // The count comes from the peer: it must fit what arrived.
            if (!packer.ok || length < 0 || uint64_t(length) * size * 8 > stream.GetNumberOfUnreadBits())
            {
                packer.ok = false;
                break;
            }
            // Reached once the length is known to fit. Three Vector3 elements need 3 * 12 * 8 =
            // 288 unread bits, computed in 64 bits so a large length can't wrap. A length of 0
            // gives the script an empty array and reads nothing further.
            ScriptingArrayPtr array = ScriptingArrayNew(element, length);
            if (length > 0)
                packer.ok &= stream.ReadBytes(ScriptingArrayElementAddress(array, 0, int32_t(size)),
                                              size_t(length) * size);
            invocation.AddArray(array);
            break;
        }
        default:
            supported = false;
            break;
        }
    }
    if (!supported || !packer.ok)
    {
        // The class is used for the message alone and may be null, hence the empty name.
        ScriptingClassPtr klass = behaviour.GetClass();
        NetLogWith(kLogAlwaysError, behaviour.GetGameObjectPtr(), __FILE__, __LINE__,
                   "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. "
                   "'%s' of '%s'.",
                   zelkor_method_get_name(method), klass != nullptr ? ScriptingClassGetName(klass) : "");
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    ZelkorType* returned = zelkor_method_get_return_type(method);
    // A non-null result of a method declared to return a class type is started as a coroutine on
    // the behaviour. Other results are dropped.
    if (result != nullptr && returned != nullptr && zelkor_type_get_type(returned) == ZELKOR_TYPE_CLASS)
        behaviour.StartCoroutineByEnumerator(result);
    return true;
}
