#pragma once
// The kit's values: system addresses, peer identifiers, packets and the
// kit's own message kinds (byte 0 of a packet).
#include <cstdint>
#include <string>

namespace netkit
{
// Kinds the kit itself produces; numbers 127 and up belong to the caller.
enum MessageKind : uint8_t
{
    kInternalPing = 1,
    kRemoteCall = 11,
    kConnectionAccepted = 14,
    kConnectionAttemptFailed = 15,
    kAlreadyConnected = 16,
    kNewIncomingConnection = 17,
    kNoFreeIncomingConnections = 18,
    kDisconnectionNotification = 19,
    kConnectionLost = 20,
    kPublicKeyMismatch = 21,
    kConnectionBanned = 22,
    kInvalidPassword = 23,
    kModifiedPacket = 26,
    kTimestamp = 27,
    kPong = 28,
    kNatTargetNotConnected = 69,
    kNatTargetUnresponsive = 71,
    kNatPunchthroughFailed = 73,
    kNatPunchthroughSucceeded = 74,
    kDatabaseQueryReply = 78,
    kDatabaseUnknownTable = 79,
    kDatabaseIncorrectPassword = 80,
    kNatTypeDetectionResult = 108,
};

// A 9-byte prefix marks a timestamped message: the mark and 64 bits of time.
constexpr uint32_t kTimestampPrefixBytes = 9;

enum PacketPriority : int
{
    kSystemPriority = 0,
    kHighPriority = 1,
    kMediumPriority = 2,
    kLowPriority = 3,
};

enum PacketReliability : int
{
    kUnreliable = 0,
    kUnreliableSequenced = 1,
    kReliable = 2,
    kReliableOrdered = 3,
    kReliableSequenced = 4,
};

// An IPv4 endpoint. binaryAddress holds the four address bytes in network
// order as they sit in memory; systemIndex is the kit's slot of the
// connection. Equality ignores the index.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;
    uint16_t systemIndex = 0xFFFF;

    static SystemAddress Unassigned() { return SystemAddress(); }
    // "a.b.c.d" and a port; false (and unassigned) for anything else.
    static bool FromText(const char* text, uint16_t port, SystemAddress& out);
    static SystemAddress FromBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port);

    bool IsUnassigned() const { return binaryAddress == 0xFFFFFFFFu && port == 0xFFFF; }
    // "a.b.c.d" alone, and with ":port".
    std::string AddressText() const;
    std::string ToString() const;

    friend bool operator==(const SystemAddress& a, const SystemAddress& b)
    {
        return a.binaryAddress == b.binaryAddress && a.port == b.port;
    }
    friend bool operator!=(const SystemAddress& a, const SystemAddress& b) { return !(a == b); }
};
static_assert(sizeof(SystemAddress) == 8, "address, port, index");

// The 64-bit identifier every peer draws when it is created.
struct PeerId
{
    uint64_t value = ~uint64_t(0);

    static PeerId Unassigned() { return PeerId(); }
    bool IsUnassigned() const { return value == ~uint64_t(0); }
    // Decimal text.
    std::string ToString() const;
    static bool FromString(const char* text, PeerId& out);

    friend bool operator==(const PeerId& a, const PeerId& b) { return a.value == b.value; }
    friend bool operator!=(const PeerId& a, const PeerId& b) { return a.value != b.value; }
};

// A received message. data and length describe the bytes; the packet goes
// back to the peer that gave it (Peer::DeallocatePacket).
struct Packet
{
    SystemAddress sender;
    PeerId peerId;
    uint32_t length = 0;
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
    // The kit's own bookkeeping.
    void* kitData = nullptr;
};

// The kit clock: milliseconds of the monotonic clock.
uint64_t GetTimeMilliseconds();
void SleepMilliseconds(int milliseconds);
// The first IPv4 address of a host name, as dotted text; empty when none.
std::string LookupHostAddress(const char* hostName);
// A fresh random identifier.
PeerId GeneratePeerId();
} // namespace netkit
