/*
 * Gives the networking layer a replaceable wall clock, shared service settings, address lookups
 * and an ICMP echo that measures round-trip time. The echo works on a reference-counted record
 * shared between the thread that runs it and whoever waits for the result. That thread blocks on
 * the network, writes its outcome under the record's lock and gives up one reference on leaving,
 * so the starter must hand it a reference of its own.
 */
#include "Runtime/Networking/NetworkUtility.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
int64_t SystemWallClock()
{
    return int64_t(std::time(nullptr));
}

// Atomic, so the source can be swapped while other threads read the time.
std::atomic<NetworkWallClockSource> s_WallClock{&SystemWallClock};

constexpr int kEchoBytes = 64;

// Datagram ICMP where the system lets this user have it, raw otherwise
// (root); -1 when neither opens.
int OpenEchoSocket()
{
    int fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
        fd = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
    return fd;
}
} // namespace

// One object for the whole process, built on the first call. Callers get a reference, so a change
// made through it is seen by everyone.
NetworkServiceHosts& GetNetworkServiceHosts()
{
    static NetworkServiceHosts hosts;
    return hosts;
}

void SetNetworkWallClockSource(NetworkWallClockSource source)
{
    // Null brings back the system clock, so the stored pointer is never null and NetworkWallClock
    // can call it untested.
    s_WallClock.store(source != nullptr ? source : &SystemWallClock);
}

int64_t NetworkWallClock()
{
    return s_WallClock.load()();
}

// Packs the usable IPv4 addresses into the first rows as text and returns their number. Interfaces
// beyond kMaxInternalAddresses are left out.
int CollectInternalAddresses(const ifaddrs* list, char buffer[kMaxInternalAddresses][kInternalAddressBytes])
{
    // The zeros also end the strings, as the copy below leaves out the terminator. The size comes
    // from the constants because an array parameter is a pointer, whose sizeof would be too small.
    std::memset(buffer, 0, kMaxInternalAddresses * kInternalAddressBytes);
    int count = 0;
    for (const ifaddrs* entry = list; entry != nullptr && count < kMaxInternalAddresses; entry = entry->ifa_next)
    {
        // An interface can be listed without an address, so the null test must come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        {
            PrintConsole("%s: inet_ntop failed!\n", entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (std::strcmp(text, "127.0.0.1") == 0)
            continue;
        std::memcpy(buffer[count], text, std::strlen(text));
        ++count;
    }
    return count;
}

int GetInternalAddresses(char buffer[kMaxInternalAddresses][kInternalAddressBytes])
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        std::memset(buffer, 0, kMaxInternalAddresses * kInternalAddressBytes);
        PrintConsole("Error getting interface addresses: %s\n", std::strerror(errno));
        return 0;
    }
    const int count = CollectInternalAddresses(list, buffer);
    freeifaddrs(list);
    return count;
}

// Fills in the address only when it is still 0, and leaves the port alone. A failed lookup is
// logged and keeps the 0, so a later call tries again.
void ResolveAddress(netkit::SystemAddress& address, const char* hostName, const char* errorText)
{
    if (address.binaryAddress != 0)
        return;
    const std::string text = netkit::LookupHostAddress(hostName);
    netkit::SystemAddress found;
    if (!text.empty() && netkit::SystemAddress::FromText(text.c_str(), address.port, found))
    {
        address.binaryAddress = found.binaryAddress;
        return;
    }
    ORVEX_LOG_ERROR(errorText != nullptr ? errorText : "");
}

// The ones' complement sum used by ICMP. Words are read and the result stored in the machine's own
// byte order, which works because the sum does not depend on it.
uint16_t InternetChecksum(const void* bytes, size_t length)
{
    const uint8_t* data = static_cast<const uint8_t*>(bytes);
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        uint16_t word;
        // Copied rather than read through a cast pointer, since the bytes need not be aligned.
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (i < length)
        sum += data[i];
    // Folding can carry again, hence the loop: 0x1FFFF becomes 0x10000, then 1, and the result is
    // 0xFFFE.
    while (sum >> 16)
        sum = (sum & 0xFFFFu) + (sum >> 16);
    return uint16_t(~sum);
}

// A null address is stored as an empty one, which PingThreadMain rejects.
PingRecord* CreatePingRecord(const char* ip)
{
    PingRecord* record = new PingRecord();
    record->ip = ip != nullptr ? ip : "";
    return record;
}

void RetainPing(PingRecord* record)
{
    // Relaxed order is enough, since the caller must already hold a reference that keeps the
    // record alive.
    if (record != nullptr)
        record->refCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleasePing(PingRecord* record)
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other threads' writes visible before the delete.
    if (record != nullptr && record->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete record;
}

bool CanOpenPingSocket()
{
    const int fd = OpenEchoSocket();
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

void PingThreadMain(PingRecord* record)
{
    if (record == nullptr)
        return;
    // Copied under the lock so that the slow network work below runs without holding it.
    std::string ip;
    {
        std::lock_guard<std::mutex> guard(record->lock);
        record->time = -1;
        record->isDone = 0;
        ip = record->ip;
    }
    if (ip.empty())
    {
        ORVEX_LOG_ERROR("No IP present in PingTime structure.");
        ReleasePing(record);
        return;
    }
    const int fd = OpenEchoSocket();
    // Prints before closing, as close may change errno. It also gives up the reference, so each
    // caller returns at once and must not touch the record again.
    const auto fail = [&](const char* what)
    {
        PrintConsole("%s: %s\n", what, std::strerror(errno));
        if (fd >= 0)
            close(fd);
        ReleasePing(record);
    };
    if (fd < 0)
        return fail("Ping: Error creating socket");
    // Limits the wait for an answer to one second; without it a silent host would block this
    // thread for good.
    timeval timeout{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
        return fail("Ping: Error setting socket options");
    sockaddr_in target{};
    target.sin_family = AF_INET;
    // Takes dotted IPv4 text only, not host names. Malformed text makes inet_pton return 0 without
    // setting errno, so it is set by hand for the message.
    if (inet_pton(AF_INET, ip.c_str(), &target.sin_addr) != 1)
    {
        errno = EINVAL;
        return fail("Ping: Error during connect");
    }
    // Sends nothing here; it fixes the peer, so send and recv need no address.
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) != 0)
        return fail("Ping: Error during connect");

    uint8_t packet[kEchoBytes];
    std::memset(packet, 0x58, sizeof(packet));
    packet[0] = 8; // echo request
    packet[1] = 0;
    // The checksum field must be zero while the sum is computed, and is filled in afterwards.
    std::memset(packet + 2, 0, 6); // checksum, identifier, sequence
    const uint16_t checksum = InternetChecksum(packet, sizeof(packet));
    std::memcpy(packet + 2, &checksum, 2);
    const uint64_t start = netkit::GetTimeMilliseconds();
    if (send(fd, packet, sizeof(packet), 0) != ssize_t(sizeof(packet)))
        return fail("Ping: Error sending ICMP packet");

    uint8_t answer[kEchoBytes];
    int32_t result = -1;
    const ssize_t received = recv(fd, answer, sizeof(answer), 0);
    // The result stays -1 here, so a ping that timed out still finishes below, with -1 as its
    // time.
    if (received < 0)
        PrintConsole("Ping: Error receiving ICMP packet response. Possibly a timeout.\n");
    else if (received == 0)
    {
        PrintConsole("Ping: Nothing to receive\n");
        close(fd);
        ReleasePing(record);
        return;
    }
    else
        result = int32_t(netkit::GetTimeMilliseconds() - start);
    if (close(fd) != 0)
        PrintConsole("Ping: Error closing socket\n");
    {
        std::lock_guard<std::mutex> guard(record->lock);
        record->time = result;
    }
    {
        // Set after the time, so a reader who sees isDone at 1 finds the final time already
        // stored.
        std::lock_guard<std::mutex> guard(record->lock);
        record->isDone = 1;
    }
    ReleasePing(record);
}
