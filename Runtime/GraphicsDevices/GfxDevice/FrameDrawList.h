#pragma once
// A frame's draws as the devices that keep them list them: the null device
// from what it is asked to draw, the Metal device from its command journal.
#include <cstdint>
#include <string>
#include <vector>

// One draw as the engine asked for it: what a GPU's command journal keeps
// of a draw (primitive, indexed or not, index or vertex count, first index
// byte or first vertex, instances), and whether a vertex program was bound.
struct NullDrawRecord
{
    int32_t topology = 0;
    bool indexed = false;
    int32_t count = 0;
    int32_t start = 0;
    int32_t instances = 0;
    bool vertexProgram = false;
    bool operator==(const NullDrawRecord&) const = default;
};

// A frame's draws as one line: the count, then each draw as its primitive,
// "indexed" or not, count, start and instances ("16 draws: triangles
// indexed 36@0x1, ...").
std::string DescribeDrawList(const std::vector<NullDrawRecord>& draws);
