#include "Runtime/Player/VertexWelding.h"

#include <algorithm>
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

// Fills remap (n entries), moves each kept vertex to its place (kept
// vertices stay in input order, so a place is never ahead of the vertex)
// and answers the number kept; positions keeps its size. Chains link kept
// vertices, newest first, and compare against the moved ones: they lie
// together at the front, which the cache likes.
template <class Entry> size_t MergeEqualPositions(dynamic_array<Vector3f>& positions, Entry* remap)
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
            remap[i] = Entry(found);
            continue;
        }
        positions[kept] = v;
        remap[i] = Entry(kept);
        next[kept] = heads[bucket];
        heads[bucket] = int(kept);
        ++kept;
    }
    return kept;
}

template <class Entry>
void KeepMergedVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices, const Entry* remap,
                        size_t kept)
{
    const size_t n = positions.size();
    positions.resize_uninitialized(kept);
    for (std::uint16_t& index : indices)
        index = index < n ? std::uint16_t(remap[index]) : index;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint32_t>& remap)
{
    remap.resize_uninitialized(positions.size());
    // With nothing merged every vertex was moved onto itself.
    const size_t kept = MergeEqualPositions(positions, remap.data());
    if (kept >= positions.size())
        return false;
    KeepMergedVertices(positions, indices, remap.data(), kept);
    return true;
}

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint16_t>& remap)
{
    const size_t n = positions.size();
    if (n <= kNarrowEntryLimit)
    {
        remap.resize_uninitialized(n);
        const size_t kept = MergeEqualPositions(positions, remap.data());
        if (kept >= n)
            return false;
        KeepMergedVertices(positions, indices, remap.data(), kept);
        return true;
    }
    // Only the weld tells whether the kept vertices fit 16-bit entries, and
    // it moves vertices as it goes: a weld that does not fit puts them back.
    dynamic_array<Vector3f> original(kMemTempAlloc);
    original.assign(positions.data(), positions.data() + n);
    dynamic_array<std::uint32_t> wide(kMemTempAlloc);
    wide.resize_uninitialized(n);
    const size_t kept = MergeEqualPositions(positions, wide.data());
    if (kept > kNarrowEntryLimit)
    {
        std::copy(original.begin(), original.end(), positions.begin());
        remap.clear();
        return false;
    }
    remap.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
        remap[i] = std::uint16_t(wide[i]);
    KeepMergedVertices(positions, indices, wide.data(), kept);
    return true;
}
