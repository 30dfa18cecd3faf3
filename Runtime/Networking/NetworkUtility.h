#pragma once
// The device's own IPv4 addresses, host-name settings turned into
// addresses, the Internet checksum, the wall clock the networking timers
// read, and the ICMP echo behind the ping thread.
#include "Kits/NetKit/NetKitTypes.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct ifaddrs;

// The host names of the services; tests point them at loopback.
struct NetworkServiceHosts
{
    std::string masterServer = "localhost";
    std::string facilitator = "localhost";
    std::string proxy = "localhost";
    std::string tester = "localhost";
};
NetworkServiceHosts& GetNetworkServiceHosts();

// Wall-clock seconds for the networking timeouts; a test moves its own.
using NetworkWallClockSource = int64_t (*)();
void SetNetworkWallClockSource(NetworkWallClockSource source);
int64_t NetworkWallClock();

constexpr int kMaxInternalAddresses = 10;
constexpr int kInternalAddressBytes = 16;
// Up to ten dotted IPv4 texts of the interfaces that are up, 127.0.0.1
// left out; the count.
int GetInternalAddresses(char buffer[kMaxInternalAddresses][kInternalAddressBytes]);
// The same over a given interface list.
int CollectInternalAddresses(const ifaddrs* list, char buffer[kMaxInternalAddresses][kInternalAddressBytes]);

// Looks the host name up while the address has no binary address yet
// (the port stays); the error text is logged when that fails.
void ResolveAddress(netkit::SystemAddress& address, const char* hostName, const char* errorText);

// The one's-complement sum of 16-bit words (host order), an odd last byte
// added as it is, carries folded, complemented.
uint16_t InternetChecksum(const void* bytes, size_t length);

// One echo: written by the ping thread, read by the main thread and
// scripts, each under lock; freed by the last release.
struct PingRecord
{
    int32_t time = -1;
    int32_t isDone = 0;
    std::string ip;
    std::atomic<int32_t> refCount{1};
    std::mutex lock;
};
PingRecord* CreatePingRecord(const char* ip);
void RetainPing(PingRecord* record);
void ReleasePing(PingRecord* record);
// Sends one 64-byte echo request to the record's address and waits up to a
// second for the answer; releases the reference it was given.
void PingThreadMain(PingRecord* record);
// Whether this process may open an ICMP echo socket (datagram or raw).
bool CanOpenPingSocket();
