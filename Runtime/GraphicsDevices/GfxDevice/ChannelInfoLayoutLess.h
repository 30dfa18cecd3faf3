#pragma once
// Vertex layouts told apart byte for byte: the key of the declaration caches,
// where two layouts differing in any byte are two declarations.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstring>

struct ChannelInfoLayoutLess
{
    bool operator()(const ChannelInfoLayout& a, const ChannelInfoLayout& b) const
    {
        return std::memcmp(&a, &b, sizeof(a)) < 0;
    }
};
