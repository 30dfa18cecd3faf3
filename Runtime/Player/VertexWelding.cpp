#include "Runtime/Player/VertexWelding.h"

#include <cstring>

namespace
{
constexpr size_t kNarrowEntryLimit = size_t(1) << 16;

std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Fills remap (n entries) and answers the number of kept vertices. Nothing
// moves yet, so a weld whose result does not fit its caller's entries can
// still be dropped. Chains link input vertices, newest first.
template <class Entry> size_t MapToKeptVertices(const dynamic_array<Vector3f>& positions, Entry* remap)
{
    const size_t n = positions.size();
    size_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;

    dynamic_array<int> heads(tableSize, -1, kMemTempAlloc);
    dynamic_array<int> next(kMemTempAlloc);
    next.resize_uninitialized(n);

    size_t kept = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f v = positions[i];
        // A sign bit only ever reaches bit 31 of the key (11 and 17 are odd), so
        // clearing it puts 0.0 and -0.0 in one bucket.
        const std::uint32_t key = (Bits(v.x) + 11u * Bits(v.y) - 17u * Bits(v.z)) & 0x7FFFFFFFu;
        const size_t bucket = (key ^ (key >> 12) ^ (key >> 22)) & (tableSize - 1);

        int found = -1;
        for (int j = heads[bucket]; j != -1; j = next[size_t(j)])
        {
            const Vector3f& w = positions[size_t(j)];
            if (w.x == v.x && w.y == v.y && w.z == v.z)
            {
                found = j;
                break;
            }
        }
        if (found >= 0)
        {
            remap[i] = remap[size_t(found)];
            continue;
        }
        remap[i] = Entry(kept++);
        next[i] = heads[bucket];
        heads[bucket] = int(i);
    }
    return kept;
}

// Kept vertices are the ones whose entry is the next kept position: an
// entry of a merged vertex names an earlier one.
template <class Entry>
void MoveToKeptVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices, const Entry* remap,
                        size_t kept)
{
    const size_t n = positions.size();
    size_t next = 0;
    for (size_t i = 0; i < n; ++i)
    {
        if (size_t(remap[i]) == next)
            positions[next++] = positions[i];
    }
    positions.resize_uninitialized(kept);
    for (std::uint16_t& index : indices)
        index = index < n ? std::uint16_t(remap[index]) : index;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint32_t>& remap)
{
    remap.resize_uninitialized(positions.size());
    const size_t kept = MapToKeptVertices(positions, remap.data());
    if (kept >= positions.size())
        return false;
    MoveToKeptVertices(positions, indices, remap.data(), kept);
    return true;
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint16_t>& remap)
{
    const size_t n = positions.size();
    if (n <= kNarrowEntryLimit)
    {
        remap.resize_uninitialized(n);
        const size_t kept = MapToKeptVertices(positions, remap.data());
        if (kept >= n)
            return false;
        MoveToKeptVertices(positions, indices, remap.data(), kept);
        return true;
    }
    // Only the weld tells whether the kept vertices fit 16-bit entries.
    dynamic_array<std::uint32_t> wide(kMemTempAlloc);
    wide.resize_uninitialized(n);
    const size_t kept = MapToKeptVertices(positions, wide.data());
    if (kept > kNarrowEntryLimit)
    {
        remap.clear();
        return false;
    }
    remap.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        remap[i] = std::uint16_t(wide[i]);
    MoveToKeptVertices(positions, indices, wide.data(), kept);
    return true;
}
