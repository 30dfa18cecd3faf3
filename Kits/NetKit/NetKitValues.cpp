/*
 * Converts addresses and peer identifiers to and from text and wraps the system's clock, sleep,
 * name lookup and random source. The functions share no state of their own; parsers report failure
 * by false, the lookup by an empty string.
 */
#include "Kits/NetKit/NetKitTypes.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sched.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace netkit
{
bool SystemAddress::FromText(const char* text, uint16_t port, SystemAddress& out)
{
    out = SystemAddress();
    in_addr parsed{};
    if (text == nullptr || inet_pton(AF_INET, text, &parsed) != 1)
        return false;
    // s_addr is already in network order, so it is stored unswapped; the port stays in host order.
    out.binaryAddress = parsed.s_addr;
    out.port = port;
    return true;
}

SystemAddress SystemAddress::FromBytes(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint16_t port)
{
    SystemAddress address;
    const uint8_t bytes[4] = {a, b, c, d};
    std::memcpy(&address.binaryAddress, bytes, 4);
    address.port = port;
    return address;
}

std::string SystemAddress::AddressText() const
{
    uint8_t bytes[4];
    std::memcpy(bytes, &binaryAddress, 4);
    char text[16];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

std::string SystemAddress::ToString() const
{
    return AddressText() + ":" + std::to_string(port);
}

std::string PeerId::ToString() const
{
    return std::to_string(value);
}

bool PeerId::FromString(const char* text, PeerId& out)
{
    // strtoull would skip leading blanks and accept a sign, turning "-1" into the unassigned
    // value, so the first character must be a digit.
    if (text == nullptr || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    // errno catches numbers beyond 64 bits, the end check trailing text such as "12x"; out is then
    // left untouched.
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    out.value = parsed;
    return true;
}

uint64_t GetTimeMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2345; the fraction is cut, not rounded.
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void SleepMilliseconds(int milliseconds)
{
    // 0 gives the processor away without the timer's slack.
    if (milliseconds <= 0)
    {
        sched_yield();
        return;
    }
    // 1500 becomes 1 s and 500000000 ns; nanosleep needs the nanosecond part below one second.
    timespec wait{milliseconds / 1000, long(milliseconds % 1000) * 1000000L};
    // The collector stops threads with signals: sleep the rest.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}

std::string LookupHostAddress(const char* hostName)
{
    if (hostName == nullptr || *hostName == '\0')
        return std::string();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(hostName, nullptr, &hints, &result) != 0 || result == nullptr)
        return std::string();
    char text[INET_ADDRSTRLEN] = {};
    // The AF_INET hint makes this cast valid; the text must be made before freeaddrinfo releases
    // the address.
    const sockaddr_in* address = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text));
    freeaddrinfo(result);
    return text;
}

PeerId GeneratePeerId()
{
    PeerId id;
    // Draws again if the result equals the unassigned mark. If getrandom fails or falls short, the
    // clock and rand supply the value.
    do
    {
        if (getrandom(&id.value, sizeof(id.value), 0) != ssize_t(sizeof(id.value)))
            id.value = uint64_t(GetTimeMilliseconds()) * 6364136223846793005ull + uint64_t(std::rand());
    } while (id.IsUnassigned());
    return id;
}
} // namespace netkit
