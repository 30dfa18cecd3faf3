#include "Runtime/Textures/Image/PVRTCDecompressor.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct Colour
{
    int r, g, b, a; // 5-bit colour, 4-bit alpha
};

uint32_t ReadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

Colour UnpackColourA(uint32_t c)
{
    if (c & 0x8000)
        return {int((c >> 10) & 31), int((c >> 5) & 31), int(c & 31), 15};
    return {int(((c & 0xF00) >> 7) | ((c & 0xF00) >> 11)), int(((c & 0xF0) >> 3) | ((c & 0xF0) >> 7)),
            int(((c & 0xF) << 1) | ((c & 0xF) >> 3)), int((c & 0x7000) >> 11)};
}

Colour UnpackColourB(uint32_t c)
{
    if (c & 0x8000)
        return {int((c >> 10) & 31), int((c >> 5) & 31), int((c & 0x1E) | ((c & 0x1E) >> 4)), 15};
    return {int(((c & 0xF00) >> 7) | ((c & 0xF00) >> 11)), int(((c & 0xF0) >> 3) | ((c & 0xF0) >> 7)),
            int((c & 0xE) | ((c & 0xE) >> 3)), int((c & 0x7000) >> 11)};
}

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int CeilLog2(int v)
{
    int bits = 0;
    while (bits < 30 && (1 << bits) < v)
        ++bits;
    return bits;
}

// Twiddled position of block (bx, by) in a grid of 2^xBits x 2^yBits: y bits
// on the even positions, x bits on the odd ones for as many bits as the
// shorter side has, the longer side's remaining bits above them.
uint32_t TwiddleIndex(uint32_t bx, uint32_t by, int xBits, int yBits)
{
    const int shared = std::min(xBits, yBits);
    uint32_t index = 0;
    for (int b = 0; b < shared; ++b)
        index |= (((by >> b) & 1u) << (2 * b)) | (((bx >> b) & 1u) << (2 * b + 1));
    if (xBits > yBits)
        index |= (bx >> shared) << (2 * shared);
    else if (yBits > xBits)
        index |= (by >> shared) << (2 * shared);
    return index;
}

struct Grid
{
    const uint8_t* data;
    int columns, rows, blockWidth;
    int xBits, yBits;
    bool twoBit;
    // For a grid that is not a power of two on both sides: the memory slot
    // of each block (row-major). The blocks keep the twiddled order of the
    // power-of-two grid around them, with the positions outside the grid
    // left out, so every slot lies inside the store.
    std::vector<uint32_t> slots;

    void Init(const uint8_t* source, int format, int width, int height)
    {
        data = source;
        twoBit = format <= 31;
        GetPVRTCBlockGrid(format, width, height, columns, rows);
        blockWidth = twoBit ? 8 : 4;
        xBits = CeilLog2(columns);
        yBits = CeilLog2(rows);
        if (IsPowerOfTwo(columns) && IsPowerOfTwo(rows))
            return;
        const size_t count = size_t(columns) * size_t(rows);
        std::vector<uint32_t> keys(count);
        for (int by = 0; by < rows; ++by)
            for (int bx = 0; bx < columns; ++bx)
                keys[size_t(by) * columns + bx] = TwiddleIndex(uint32_t(bx), uint32_t(by), xBits, yBits);
        std::vector<uint32_t> order(count);
        for (size_t i = 0; i < count; ++i)
            order[i] = uint32_t(i);
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        slots.resize(count);
        for (size_t rank = 0; rank < count; ++rank)
            slots[order[rank]] = uint32_t(rank);
    }

    static int Wrap(int v, int n) { return ((v % n) + n) % n; }

    // Neighbours beyond an edge wrap around to the other side.
    const uint8_t* Block(int bx, int by) const
    {
        bx = Wrap(bx, columns);
        by = Wrap(by, rows);
        const uint32_t index =
            slots.empty() ? TwiddleIndex(uint32_t(bx), uint32_t(by), xBits, yBits) : slots[size_t(by) * columns + bx];
        return data + size_t(index) * 8;
    }

    // The stored 2-bit modulation index of pixel (x, y) inside its block,
    // or -1 when the block interpolates it from its neighbours.
    int StoredIndex(int x, int y, int& mode) const
    {
        // Pixels beyond an edge (the neighbours of border pixels) wrap.
        x = Wrap(x, columns * blockWidth);
        y = Wrap(y, rows * 4);
        const uint8_t* block = Block(x / blockWidth, y / 4);
        uint32_t modulation = ReadWord(block);
        const uint32_t colour = ReadWord(block + 4);
        const int px = x % blockWidth, py = y % 4;
        const bool modeBit = (colour & 1) != 0;
        if (!twoBit)
        {
            mode = modeBit ? 1 : 0;
            return int((modulation >> ((py * 4 + px) * 2)) & 3);
        }
        if (!modeBit)
        {
            mode = 0;
            return ((modulation >> (py * 8 + px)) & 1) ? 3 : 0;
        }
        // Interpolated 2-bit modes: bit 0 (and bit 20) say how the
        // unstored pixels are filled.
        int fill = 1;
        if (modulation & 1)
        {
            fill = (modulation & (1u << 20)) ? 3 : 2;
            if (modulation & (1u << 21))
                modulation |= 1u << 20;
            else
                modulation &= ~(1u << 20);
        }
        if (modulation & 2)
            modulation |= 1;
        else
            modulation &= ~1u;
        mode = 0;
        if (((px ^ py) & 1) != 0)
        {
            mode = fill;
            return -1;
        }
        const int slot = (py * 8 + px) / 2;
        return int((modulation >> (slot * 2)) & 3);
    }
};

const int kWeights[4] = {0, 3, 5, 8};

int Interpolate(int p, int q, int r, int s, int u, int v, int bw)
{
    return p * (bw - u) * (4 - v) + q * u * (4 - v) + r * (bw - u) * v + s * u * v;
}
} // namespace

void GetPVRTCBlockGrid(int textureFormat, int width, int height, int& columns, int& rows)
{
    const int blockWidth = textureFormat <= 31 ? 8 : 4;
    columns = std::max(2, std::max(width, 0) / blockWidth);
    rows = std::max(2, std::max(height, 0) / 4);
}

size_t GetPVRTCDataSize(int textureFormat, int width, int height)
{
    if (textureFormat < 30 || textureFormat > 33)
        return 0;
    int columns, rows;
    GetPVRTCBlockGrid(textureFormat, width, height, columns, rows);
    return size_t(columns) * size_t(rows) * 8;
}

bool DecompressPVRTC(int textureFormat, int width, int height, const uint8_t src[], int dstRowPixels, uint8_t dst[])
{
    if (textureFormat < 30 || textureFormat > 33)
        return false;
    if (width <= 0 || height <= 0 || src == nullptr || dst == nullptr)
        return true;
    const bool twoBit = textureFormat <= 31;
    Grid grid;
    grid.Init(src, textureFormat, width, height);
    const int bw = grid.blockWidth;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Colours A and B interpolated between the four block centres
            // around the pixel.
            const int hx = x - bw / 2, hy = y - 2;
            const int bx = hx >= 0 ? hx / bw : -((-hx + bw - 1) / bw);
            const int by = hy >= 0 ? hy / 4 : -((-hy + 3) / 4);
            const int u = hx - bx * bw, v = hy - by * 4;
            const uint8_t* blocks[4] = {grid.Block(bx, by), grid.Block(bx + 1, by), grid.Block(bx, by + 1),
                                        grid.Block(bx + 1, by + 1)};
            Colour ca[4], cb[4];
            for (int i = 0; i < 4; ++i)
            {
                const uint32_t colour = ReadWord(blocks[i] + 4);
                ca[i] = UnpackColourA(colour >> 16);
                cb[i] = UnpackColourB(colour & 0xFFFF);
            }
            // Weights sum to 16 (4 bpp) or 32 (2 bpp); bring RGB to 5.3 and
            // alpha to 4.4 fixed point before widening to 8 bits.
            const int rgbShift = twoBit ? 2 : 1;
            const int alphaShift = twoBit ? 1 : 0;
            int a8[4], b8[4];
            for (int c = 0; c < 4; ++c)
            {
                auto field = [c](const Colour& k) { return c == 0 ? k.r : c == 1 ? k.g : c == 2 ? k.b : k.a; };
                int va = Interpolate(field(ca[0]), field(ca[1]), field(ca[2]), field(ca[3]), u, v, bw);
                int vb = Interpolate(field(cb[0]), field(cb[1]), field(cb[2]), field(cb[3]), u, v, bw);
                if (c < 3)
                {
                    va >>= rgbShift;
                    vb >>= rgbShift;
                    a8[c] = va + (va >> 5);
                    b8[c] = vb + (vb >> 5);
                }
                else
                {
                    va >>= alphaShift;
                    vb >>= alphaShift;
                    a8[c] = va + (va >> 4);
                    b8[c] = vb + (vb >> 4);
                }
            }
            int mode = 0;
            const int index = grid.StoredIndex(x, y, mode);
            int weight;
            bool punchThrough = false;
            if (index >= 0)
            {
                if (!twoBit && mode == 1)
                {
                    static const int kPunch[4] = {0, 4, 4, 8};
                    weight = kPunch[index];
                    punchThrough = index == 2;
                }
                else
                    weight = kWeights[index];
            }
            else
            {
                auto neighbour = [&](int nx, int ny)
                {
                    int unused = 0;
                    const int i = grid.StoredIndex(nx, ny, unused);
                    return kWeights[i < 0 ? 0 : i];
                };
                const int left = neighbour(x - 1, y), right = neighbour(x + 1, y);
                const int up = neighbour(x, y - 1), down = neighbour(x, y + 1);
                if (mode == 2)
                    weight = (left + right + 1) >> 1;
                else if (mode == 3)
                    weight = (up + down + 1) >> 1;
                else
                    weight = (left + right + up + down + 2) >> 2;
            }
            uint8_t* out = dst + (size_t(y) * dstRowPixels + x) * 4;
            for (int c = 0; c < 4; ++c)
                out[c] = uint8_t(std::clamp((a8[c] * 8 + weight * (b8[c] - a8[c])) >> 3, 0, 255));
            if (punchThrough)
                out[3] = 0;
        }
    }
    return true;
}
