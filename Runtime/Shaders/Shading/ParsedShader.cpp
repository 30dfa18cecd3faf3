#include "Runtime/Shaders/Shading/ParsedShader.h"

namespace Shading
{
const std::string& ParserText::Empty()
{
    static const std::string empty;
    return empty;
}

const ParserTagMap::Map& ParserTagMap::Empty()
{
    static const Map empty;
    return empty;
}

int ParserTagMap::Find(int tag) const
{
    const Map& map = entries();
    const auto it = map.find(tag);
    return it == map.end() ? -1 : it->second;
}

void ParserTagMap::InsertAbsent(const Map& more)
{
    if (more.empty())
        return;
    auto merged = std::make_shared<Map>(entries());
    merged->insert(more.begin(), more.end());
    m_Map = std::move(merged);
}

void ParserChannelBindings::Bind(int sourceChannel, int target)
{
    if (target < 0 || target >= kTargetCount)
        return;
    source[target] = sourceChannel;
    targetMask |= 1u << target;
    if (sourceChannel >= 0 && sourceChannel < 32)
        sourceMask |= 1u << sourceChannel;
}

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}
} // namespace Shading
