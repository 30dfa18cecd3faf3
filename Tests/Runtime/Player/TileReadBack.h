#pragma once
// A graphics device whose screen read-back numbers the tiles of a supersized
// capture: tile n fills red with n, green and blue with the pixel's x and y
// in the tile, alpha with a fixed value. Shared by the player's and the
// textures' screenshot tests.
#include "Runtime/Player/PlayerServices.h"

#include <cstddef>
#include <cstdint>

struct TileReadBack : PlayerGraphicsDevice
{
    explicit TileReadBack(std::uint8_t alpha) : alpha(alpha) {}
    bool ReadScreenPixels(int, int, int w, int h, std::uint8_t* rgba) override
    {
        if (fail)
            return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                std::uint8_t* p = rgba + (size_t(y) * size_t(w) + size_t(x)) * 4;
                p[0] = std::uint8_t(tile);
                p[1] = std::uint8_t(x);
                p[2] = std::uint8_t(y);
                p[3] = alpha;
            }
        ++tile;
        return true;
    }
    std::uint8_t alpha;
    int tile = 0;
    bool fail = false;
};
