#include "Runtime/ObjectModel/Maths/TriangleStrip.h"

namespace
{
bool IsDegenerate(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    return a == b || b == c || a == c;
}
} // namespace

int CountStripTriangles(const std::uint16_t* strip, int count)
{
    int triangles = 0;
    for (int i = 0; i + 2 < count; ++i)
    {
        if (!IsDegenerate(strip[i], strip[i + 1], strip[i + 2]))
            ++triangles;
    }
    return triangles;
}

void StripToTriangleList(const std::uint16_t* strip, int count, std::uint16_t* out)
{
    for (int i = 0; i + 2 < count; ++i)
    {
        const std::uint16_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (IsDegenerate(a, b, c))
            continue;
        // Odd triangles of a strip run the other way round.
        *out++ = (i & 1) ? b : a;
        *out++ = (i & 1) ? a : b;
        *out++ = c;
    }
}
