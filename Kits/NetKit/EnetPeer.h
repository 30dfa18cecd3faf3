#pragma once
// The kit over ENet. A connection is an ENet connection plus a short
// greeting on ENet channel 0 (identifier, password; the answer names the
// other side's identifier or why it refuses); the caller's ordering
// channel c travels on ENet channel c + 1. The kit's work runs inside
// Receive, on the caller's thread.
#include "Kits/NetKit/NetPeer.h"

namespace netkit
{
Peer* CreateEnetPeer();

// The greeting's records (first byte of an ENet channel-0 packet).
enum GreetingKind : uint8_t
{
    kGreetingHello = 1,   // uint64 identifier, uint8 password length, the password
    kGreetingWelcome = 2, // uint64 identifier
    kGreetingRefused = 3, // uint8 the refusal's kind (18, 22 or 23)
};
constexpr size_t kGreetingWelcomeBytes = 9;
constexpr size_t kGreetingRefusedBytes = 2;
// ENet channels: the greeting's and one per ordering channel.
constexpr int kEnetChannelCount = 33;
} // namespace netkit
