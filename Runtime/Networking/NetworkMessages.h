#pragma once
// Byte 0 of this system's messages (the kit keeps the lower numbers).
#include <cstdint>

enum NetworkMessageID : uint8_t
{
    MSG_STATE_UPDATE = 127,
    MSG_STATE_INITIAL = 128,
    MSG_SERVER_WELCOME = 129,
    MSG_REMOVE_BUFFERED_CALLS = 130,
    MSG_CLIENT_HELLO = 131,
    MSG_PROXY_CLIENT_HELLO = 132,
    MSG_PROXIED_STATE = 133,
    MSG_PROXY_RELAY = 134,
    MSG_PROXY_RELAYED = 135,
    MSG_PROXY_SERVER_HELLO = 136,
};

// The handshake's records: the hello is the byte and the protocol version;
// the welcome the byte, the version, the server's and the new player's
// indices, the batch size, the batch count and the batch numbers.
constexpr int32_t kNetworkProtocolVersion = 1;
constexpr uint32_t kClientHelloBytes = 1 + 4;
constexpr uint32_t kServerWelcomeFixedBytes = 1 + 5 * 4;
