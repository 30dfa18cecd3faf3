/*
 * Formats a list of draw records as one line of text, naming the primitive from a table and
 * marking draws that had no vertex program.
 */
#include "Runtime/GraphicsDevices/GfxDevice/FrameDrawList.h"

#include <iterator>

std::string DescribeDrawList(const std::vector<NullDrawRecord>& draws)
{
    static const char* const kPrimitives[] = {"triangles", "strip", "quads", "lines", "linestrip", "points"};
    std::string line = std::to_string(draws.size()) + (draws.size() == 1 ? " draw" : " draws");
    for (size_t i = 0; i < draws.size(); ++i)
    {
        const NullDrawRecord& draw = draws[i];
        // Guards the table lookup; a topology outside it, such as 9, is written as "primitive 9".
        const bool known = draw.topology >= 0 && draw.topology < int32_t(std::size(kPrimitives));
        line += i == 0 ? ": " : ", ";
        line += known ? kPrimitives[draw.topology] : "primitive " + std::to_string(draw.topology);
        line += draw.indexed ? " indexed " : " ";
        line += std::to_string(draw.count) + "@" + std::to_string(draw.start) + "x" + std::to_string(draw.instances);
        if (!draw.vertexProgram)
            line += " (no vertex program)";
    }
    return line;
}
