#pragma once
// A peer of the networking kit: starts on a port, connects to others,
// receives packets (byte 0 the kind), sends bit streams with a priority,
// a reliability and an ordering channel, and runs named remote calls.
// Everything is called from one thread; the kit does its own work inside
// Receive.
#include "Kits/NetKit/BitStream.h"
#include "Kits/NetKit/NetKitTypes.h"

#include <map>
#include <string>

namespace netkit
{
class Peer;

// What a remote-call handler receives.
struct RemoteCallParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    // The sender's kit clock in milliseconds; 0 without a timestamp.
    uint64_t remoteTimestamp = 0;
    const char* functionName = "";
    Peer* recipient = nullptr;
};
using RemoteCallHandler = void (*)(RemoteCallParameters* parameters);

// Plugins see the peer they are attached to; the kinds of plugin come later.
class Plugin
{
public:
    virtual ~Plugin() = default;
    virtual void OnAttach(Peer&) {}
    virtual void OnDetach(Peer&) {}
};

class Peer
{
public:
    virtual ~Peer() = default;

    // One socket on port (0: any free port) for up to maxConnections
    // connections either way. threadSleepMilliseconds is the kit's idle
    // pause between its own turns.
    virtual bool Startup(int maxConnections, int threadSleepMilliseconds, uint16_t port) = 0;
    // Starts connecting; the outcome arrives later as a packet (14 accepted,
    // 15 no answer after the attempts, 16, 18, 22, 23 refusals). False when
    // the attempt could not begin.
    virtual bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, int attempts = 12,
                         int attemptIntervalMilliseconds = 500) = 0;
    // Ends every connection, waiting up to blockMilliseconds for the others
    // to hear of it, and closes the socket.
    virtual void Shutdown(int blockMilliseconds, uint8_t channel = 0, int priority = kLowPriority) = 0;
    virtual void CloseConnection(const SystemAddress& target, bool sendNotification, uint8_t channel = 0,
                                 int priority = kLowPriority) = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsConnected(const SystemAddress& address, bool includeInProgress, bool includeDisconnecting) const = 0;
    virtual int GetConnectionCount() const = 0;

    void SetMaximumIncomingConnections(int count) { m_MaximumIncoming = count; }
    int GetMaximumIncomingConnections() const { return m_MaximumIncoming; }
    void SetIncomingPassword(const char* password, int length)
    {
        m_IncomingPassword.assign(password != nullptr ? password : "", length > 0 ? size_t(length) : 0);
    }
    const std::string& GetIncomingPassword() const { return m_IncomingPassword; }
    // The original kit's encryption; here only the flag.
    void DisableSecurity() { m_SecurityEnabled = false; }
    bool IsSecurityEnabled() const { return m_SecurityEnabled; }
    void SetOccasionalPing(bool on) { m_OccasionalPing = on; }
    bool GetOccasionalPing() const { return m_OccasionalPing; }

    // This peer's own address (index 0: the first; unassigned while not
    // started).
    virtual SystemAddress GetInternalID(int index = 0) const = 0;
    PeerId GetPeerId() const { return m_PeerId; }

    void AttachPlugin(Plugin* plugin);
    void DetachPlugin(Plugin* plugin);
    bool HasPlugin(const Plugin* plugin) const;

    // The next packet, remote calls included; null when none. Each goes
    // back through DeallocatePacket.
    virtual Packet* Receive() = 0;
    virtual void DeallocatePacket(Packet* packet) = 0;

    // The stream's bytes to target, or with broadcast to every connected
    // system but target. False when nothing was queued.
    virtual bool Send(const BitStream& stream, int priority, int reliability, uint8_t channel,
                      const SystemAddress& target, bool broadcast) = 0;
    bool Send(const uint8_t* data, size_t length, int priority, int reliability, uint8_t channel,
              const SystemAddress& target, bool broadcast);
    // The same with the target named by its peer identifier; an identifier
    // no connection has sends nothing (with broadcast: to everyone).
    bool Send(const BitStream& stream, int priority, int reliability, uint8_t channel, PeerId target, bool broadcast);
    // The address of the connected peer with the identifier; unassigned when none.
    virtual SystemAddress GetSystemAddressFromPeerId(PeerId id) const = 0;

    // Named remote calls.
    void RegisterRemoteCall(const char* name, RemoteCallHandler handler);
    void UnregisterRemoteCall(const char* name);
    bool RemoteCall(const char* name, const BitStream* parameters, int priority, int reliability, uint8_t channel,
                    const SystemAddress& target, bool broadcast, const uint64_t* timestamp = nullptr);
    // The same call behind a message byte; with 134 the far peer's address
    // bytes (each complemented) and its port follow the byte.
    bool RelayRemoteCall(uint8_t messageByte, const SystemAddress& farPeer, const char* name,
                         const BitStream* parameters, int priority, int reliability, uint8_t channel,
                         const SystemAddress& target, bool broadcast, const uint64_t* timestamp = nullptr);
    // Runs the handler of a kind-11 packet (optionally behind a timestamp);
    // null on success, else what went wrong.
    const char* DispatchRemoteCall(const uint8_t* data, uint32_t length, const SystemAddress& sender);

protected:
    Peer();

    int m_MaximumIncoming = 0;
    std::string m_IncomingPassword;
    PeerId m_PeerId;

private:
    std::map<std::string, RemoteCallHandler> m_RemoteCalls;
    Plugin* m_Plugins[8] = {};
    bool m_SecurityEnabled = false;
    bool m_OccasionalPing = false;
};

// Writes a remote call's packet bytes (used by both kits and the tests).
void WriteRemoteCall(BitStream& out, const char* name, const BitStream* parameters, const uint64_t* timestamp);

// The kit that CreatePeer makes.
enum class KitKind
{
    kEnet,
    kLoopback,
};
void SetDefaultKit(KitKind kind);
KitKind GetDefaultKit();
Peer* CreatePeer();
Peer* CreatePeer(KitKind kind);
void DestroyPeer(Peer* peer);
} // namespace netkit
