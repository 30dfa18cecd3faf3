#include "Runtime/Shaders/Shading/ParsedShader.h"

#include <algorithm>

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

namespace
{
ParserTagMap::Map::const_iterator Position(const ParserTagMap::Map& map, int tag)
{
    return std::lower_bound(map.begin(), map.end(), tag, [](const auto& entry, int key) { return entry.first < key; });
}
} // namespace

int ParserTagMap::Find(int tag) const
{
    const Map& map = entries();
    const auto it = Position(map, tag);
    return it != map.end() && it->first == tag ? it->second : -1;
}

void ParserTagMap::Set(Map& map, int tag, int value)
{
    const auto it = Position(map, tag);
    if (it != map.end() && it->first == tag)
        map[std::size_t(it - map.begin())].second = value;
    else
        map.insert(it, {tag, value});
}

void ParserTagMap::InsertAbsent(const Map& more)
{
    if (more.empty())
        return;
    if (!m_Map)
    {
        m_Map = std::make_shared<const Map>(more);
        return;
    }
    auto merged = std::make_shared<Map>();
    merged->reserve(m_Map->size() + more.size());
    // Both sorted: on equal tags the entry already present wins.
    auto a = m_Map->begin();
    auto b = more.begin();
    while (a != m_Map->end() || b != more.end())
    {
        if (b == more.end() || (a != m_Map->end() && a->first <= b->first))
        {
            if (b != more.end() && a->first == b->first)
                ++b;
            merged->push_back(*a++);
        }
        else
            merged->push_back(*b++);
    }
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

ParserSubProgram::ParserSubProgram() = default;
} // namespace Shading
