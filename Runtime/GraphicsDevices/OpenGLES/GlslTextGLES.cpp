/*
 * Cuts a combined GLSL text into stage sources, adjusts stage text for some drivers, and picks the
 * driver binary out of a cache file's bytes. The functions share no state and make no GL calls, so
 * each can be run alone. The cube map rewrite changes its argument in place, while the others
 * return new strings, flags or a pointer into the caller's buffer.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GlslTextGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"

#include <cstdint>
#include <cstring>

namespace
{
std::string Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \n\t";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return std::string();
    const size_t last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}
} // namespace

GlslStageSources SplitGlslStages(std::string_view text)
{
    static const char* const kOrder[] = {"VERTEX", "FRAGMENT", "GEOMETRY", "DOMAIN", "HULL"};
    std::string sections[5];
    std::string rest(text);
    for (int i = 0; i < 5; ++i)
    {
        std::string remainder;
        // Each pass takes one block out and hands the remainder to the next, so after the loop
        // rest holds just the code common to the stages.
        ExtractDefineBlock(kOrder[i], rest, sections[i], &remainder);
        rest.swap(remainder);
    }
    GlslStageSources out;
    out.stages[1] = Trim(rest + sections[0]);
    out.stages[2] = Trim(rest + sections[1]);
    // Optional stages take the common code only when they have a body.
    auto optional = [&rest](const std::string& section) { return Trim(section.size() > 2 ? rest + section : section); };
    out.stages[3] = optional(sections[2]);
    out.stages[5] = optional(sections[3]);
    out.stages[4] = optional(sections[4]);
    return out;
}

std::string InsertDefaultPrecision(std::string_view source, bool highp)
{
    if (source.find("precision highp float") == std::string_view::npos &&
        source.find("precision mediump float") == std::string_view::npos)
        return std::string(source);
    size_t position = 0;
    while (position < source.size())
    {
        const char c = source[position];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++position;
            continue;
        }
        if (c != '#')
            break;
        // Directive lines are passed over because #version and #extension must stay ahead of the
        // inserted statement. "#version 100\nvoid main" stops at position 13, before "void".
        while (position < source.size() && source[position] != '\n' && source[position] != '\r')
            ++position;
    }
    std::string out(source.substr(0, position));
    out += highp ? "precision highp float;\n" : "precision mediump float;\n";
    out.append(source.substr(position));
    return out;
}

bool UsesCubeLodExtension(std::string_view source)
{
    return source.find("textureCubeLodEXT") != std::string_view::npos ||
           source.find("textureCubeGradEXT") != std::string_view::npos;
}

void ApplyCubeLodWorkaround(std::string& source)
{
    constexpr std::string_view kCube = "textureCube";
    size_t position = source.find(kCube);
    while (position != std::string::npos)
    {
        const size_t after = position + kCube.size();
        const std::string_view tail = std::string_view(source).substr(after);
        // EXT becomes three spaces, so the length is unchanged and the search can go on from
        // after: for a call at 0, after is 11 and characters 14 to 16 are blanked.
        if (tail.substr(0, 6) == "LodEXT")
            source.replace(after + 3, 3, "   ");
        else if (tail.substr(0, 7) == "GradEXT")
            source.replace(after + 4, 3, "ARB");
        position = source.find(kCube, after);
    }
}

const uint8_t* FindProgramBinary(const std::vector<uint8_t>& file, const Hash128& digest, GLenum* format,
                                 size_t* length)
{
    // The size test comes first so that memcmp has its 16 bytes. On a miss, format and length are
    // left untouched; on a hit, the pointer is valid only while the vector is unchanged.
    if (file.size() <= kProgramBinaryHeaderSize || file.size() - kProgramBinaryHeaderSize > size_t(INT32_MAX) ||
        std::memcmp(file.data(), digest.hashData.bytes, 16) != 0)
        return nullptr;
    uint32_t stored = 0;
    std::memcpy(&stored, file.data() + 16, 4);
    *format = GLenum(stored);
    *length = file.size() - kProgramBinaryHeaderSize;
    return file.data() + kProgramBinaryHeaderSize;
}
