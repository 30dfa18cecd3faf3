#pragma once

#include <cstdint>

// Triangle i of a strip is formed by indices i, i + 1 and i + 2; triangles
// with two equal indices join runs and are skipped.
int CountStripTriangles(const std::uint16_t* strip, int count);
// Writes 3 * CountStripTriangles(strip, count) indices, each triangle with
// the winding of the strip's first one.
void StripToTriangleList(const std::uint16_t* strip, int count, std::uint16_t* out);
