#pragma once
#include <cstddef>
#include <cstdint>

// The 32-bit integer hash of an instance ID (Jenkins' integer hash).
struct InstanceIDHash
{
    size_t operator()(int instanceID) const
    {
        uint32_t h = uint32_t(instanceID);
        h = h + 0x7ED55D16u + (h << 12);
        h = h ^ 0xC761C23Cu ^ (h >> 19);
        h = h + 0x165667B1u + (h << 5);
        h = (h + 0xD3A2646Cu) ^ (h << 9);
        h = h + 0xFD7046C5u + (h << 3);
        h = h ^ 0xB55A4F09u ^ (h >> 16);
        return h;
    }
};
