#include "Runtime/Player/VertexWelding.h"

#include <cstring>

namespace
{
std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                  dynamic_array<std::uint16_t>& remap)
{
    const size_t n = positions.size();
    size_t tableSize = 1;
    while (tableSize < n)
        tableSize <<= 1;

    dynamic_array<int> heads(tableSize, -1, kMemTempAlloc);
    dynamic_array<int> next(kMemTempAlloc);
    next.resize_uninitialized(n);
    remap.resize_uninitialized(n);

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
            remap[i] = std::uint16_t(found);
            continue;
        }
        positions[kept] = v;
        remap[i] = std::uint16_t(kept);
        next[kept] = heads[bucket];
        heads[bucket] = int(kept);
        ++kept;
    }

    if (kept >= n)
        return false;
    positions.resize_uninitialized(kept);
    for (std::uint16_t& index : indices)
        index = index < n ? remap[index] : index;
    return true;
}
