#pragma once
// SpookyHash version 2, 128-bit form. hash1 and hash2 are the seeds on entry
// and the result on exit, so a running hash is fed value after value.
#include <cstddef>
#include <cstdint>

struct Hash128;

namespace SpookyHash
{
void Hash128(const void* message, std::size_t length, std::uint64_t& hash1, std::uint64_t& hash2);
}

// Feeds bytes into a running 128-bit hash.
void HashBytesInto(const void* data, std::size_t length, Hash128& hash);
