/*
 * Holds what both kits share: plugin slots, the Send variants, named remote calls and the choice
 * of kit. The Send variants and remote calls end in the virtual Send that each kit supplies.
 * WriteRemoteCall and DispatchRemoteCall are the two ends of one format, so a change to the field
 * order in one needs the same change in the other. A received remote call does not run by itself
 * here: the packet's bytes must be handed to DispatchRemoteCall.
 */
#include "Kits/NetKit/NetPeer.h"

#include "Kits/NetKit/EnetPeer.h"
#include "Kits/NetKit/LoopbackPeer.h"

#include <cstring>

namespace netkit
{
Peer::Peer() : m_PeerId(GeneratePeerId()) {}

// Takes the first empty slot of eight; with all of them taken, nothing is attached and OnAttach
// does not run. The peer keeps a bare pointer and does not delete the plugin.
void Peer::AttachPlugin(Plugin* plugin)
{
    if (plugin == nullptr || HasPlugin(plugin))
        return;
    for (Plugin*& slot : m_Plugins)
    {
        if (slot == nullptr)
        {
            // Filled before the callback, so HasPlugin is already true inside OnAttach;
            // DetachPlugin likewise empties the slot before OnDetach.
            slot = plugin;
            plugin->OnAttach(*this);
            return;
        }
    }
}

void Peer::DetachPlugin(Plugin* plugin)
{
    for (Plugin*& slot : m_Plugins)
    {
        if (slot == plugin && plugin != nullptr)
        {
            slot = nullptr;
            plugin->OnDetach(*this);
        }
    }
}

bool Peer::HasPlugin(const Plugin* plugin) const
{
    for (const Plugin* slot : m_Plugins)
        if (slot == plugin && plugin != nullptr)
            return true;
    return false;
}

bool Peer::Send(const uint8_t* data, size_t length, int priority, int reliability, uint8_t channel,
                const SystemAddress& target, bool broadcast)
{
    BitStream stream(data, length);
    return Send(stream, priority, reliability, channel, target, broadcast);
}

bool Peer::Send(const BitStream& stream, int priority, int reliability, uint8_t channel, PeerId target, bool broadcast)
{
    const SystemAddress address = GetSystemAddressFromPeerId(target);
    if (address.IsUnassigned() && !broadcast)
        return false;
    return Send(stream, priority, reliability, channel, address, broadcast);
}

void Peer::RegisterRemoteCall(const char* name, RemoteCallHandler handler)
{
    // Registering a name again replaces its handler.
    if (name != nullptr && handler != nullptr)
        m_RemoteCalls[name] = handler;
}

void Peer::UnregisterRemoteCall(const char* name)
{
    if (name != nullptr)
        m_RemoteCalls.erase(name);
}

// Writes an optional timestamp prefix, the kind, the name's length, the name, the parameter size
// in bits and the parameters. A three-letter name with 12 parameter bits gives 11, 3, the letters,
// 12 and then the bits. The name must not be null; RemoteCall and RelayRemoteCall check that
// first.
void WriteRemoteCall(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp)
{
    if (timestamp != nullptr)
    {
        out.Write(uint8_t(kTimestamp));
        out.Write(*timestamp);
    }
    out.Write(uint8_t(kRemoteCall));
    // The length travels in one byte, so a longer name is cut to 255 characters.
    const size_t nameLength = std::min<size_t>(std::strlen(name), 255);
    out.Write(uint8_t(nameLength));
    out.WriteBytes(name, nameLength);
    const uint32_t bits = parameters != nullptr ? uint32_t(parameters->GetNumberOfBitsUsed()) : 0;
    out.Write(bits);
    if (parameters != nullptr)
        out.WriteStream(*parameters);
}

bool Peer::RemoteCall(const char* name, const BitStream* parameters, int priority, int reliability, uint8_t channel,
                      const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    // An empty name is refused here because DispatchRemoteCall rejects a name length of 0.
    if (name == nullptr || *name == '\0')
        return false;
    BitStream out;
    WriteRemoteCall(out, name, parameters, timestamp);
    return Send(out, priority, reliability, channel, target, broadcast);
}

bool Peer::RelayRemoteCall(uint8_t messageByte, const SystemAddress& farPeer, const char* name,
                           const BitStream* parameters, int priority, int reliability, uint8_t channel,
                           const SystemAddress& target, bool broadcast, const uint64_t* timestamp)
{
    if (name == nullptr || *name == '\0')
        return false;
    BitStream out;
    out.Write(messageByte);
    if (messageByte == 134)
    {
        // The address bytes as they sit in memory, each complemented.
        uint8_t bytes[4];
        std::memcpy(bytes, &farPeer.binaryAddress, 4);
        for (uint8_t& byte : bytes)
            byte = uint8_t(~byte);
        out.WriteBytes(bytes, 4);
        out.Write(farPeer.port);
    }
    WriteRemoteCall(out, name, parameters, timestamp);
    return Send(out, priority, reliability, channel, target, broadcast);
}

// Checks each field before using the next and runs the handler directly, on the caller's thread.
// The returned texts are string literals, so nobody frees them.
const char* Peer::DispatchRemoteCall(const uint8_t* data, uint32_t length, const SystemAddress& sender)
{
    if (data == nullptr || length == 0)
        return "Remote call packet is empty";
    BitStream in(data, length);
    uint8_t kind = 0;
    uint64_t timestamp = 0;
    in.Read(kind);
    if (kind == kTimestamp)
    {
        // Behind a timestamp the real kind follows, so kind is read a second time.
        if (!in.Read(timestamp) || !in.Read(kind))
            return "Remote call packet is too short";
    }
    if (kind != kRemoteCall)
        return "Packet is not a remote call";
    uint8_t nameLength = 0;
    char name[256];
    if (!in.Read(nameLength) || nameLength == 0 || !in.ReadBytes(name, nameLength))
        return "Remote call packet has no function name";
    // A length of at most 255 leaves room for the terminator in the 256 bytes.
    name[nameLength] = '\0';
    uint32_t bits = 0;
    // Keeps a false size from sending the handler past the packet's end: with 16 bits left, a
    // claim of 17 is refused.
    if (!in.Read(bits) || bits > in.GetNumberOfUnreadBits())
        return "Remote call packet is shorter than its parameters";
    const auto found = m_RemoteCalls.find(name);
    if (found == m_RemoteCalls.end())
        return "Remote call to a function that is not registered";
    // input points into the caller's packet and functionName at the map's key, so a handler must
    // copy what it wants to keep. Unregistering its own name ends the life of functionName.
    RemoteCallParameters parameters;
    // The parameters start on a byte boundary: the header is whole bytes.
    parameters.input = bits > 0 ? data + in.GetReadOffset() / 8 : nullptr;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.remoteTimestamp = timestamp;
    parameters.functionName = found->first.c_str();
    parameters.recipient = this;
    found->second(&parameters);
    return nullptr;
}

namespace
{
KitKind s_DefaultKit = KitKind::kEnet;
}

void SetDefaultKit(KitKind kind)
{
    // Changes only later calls of CreatePeer without a kind; existing peers keep their kit.
    s_DefaultKit = kind;
}

KitKind GetDefaultKit()
{
    return s_DefaultKit;
}

Peer* CreatePeer()
{
    return CreatePeer(s_DefaultKit);
}

// The caller owns the new peer, which is not started yet, and gives it back through DestroyPeer.
Peer* CreatePeer(KitKind kind)
{
    if (kind == KitKind::kLoopback)
        return new LoopbackPeer();
    return CreateEnetPeer();
}

void DestroyPeer(Peer* peer)
{
    // The virtual destructor runs the kit's own cleanup; null does nothing.
    delete peer;
}
} // namespace netkit
