#include "Runtime/Shaders/Shading/ParsedShader.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Shading
{
namespace
{
struct FreeBlock
{
    FreeBlock* next;
};

// Blocks by size class of kClassStep bytes. A parse's form stays within
// the budget for texts of some hundred passes; blocks freed beyond it go
// back to the heap.
constexpr std::size_t kClassStep = 32;
constexpr std::size_t kClassCount = 32;
constexpr std::size_t kCachedBytes = 256 * 1024;

struct BlockCache
{
    std::mutex mutex;
    FreeBlock* heads[kClassCount] = {};
    std::size_t bytes = 0;
};

// Never destroyed: forms held by statics may be freed after this file's
// statics are gone.
union LastingBlockCache
{
    BlockCache cache;
    constexpr LastingBlockCache() : cache() {}
    ~LastingBlockCache() {}
};
constinit LastingBlockCache s_Lasting;
BlockCache& s_Blocks = s_Lasting.cache;

#if defined(ORVEX_MEMORY_PASSTHROUGH)
// The sanitizer build keeps nothing, so that it sees each block's release.
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

// 0 for sizes the cache does not keep.
std::size_t ClassOf(std::size_t size)
{
    return kKeepBlocks && size != 0 && size <= kClassStep * kClassCount ? (size + kClassStep - 1) / kClassStep : 0;
}
} // namespace

void* AllocateParserBlock(std::size_t size)
{
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass == 0)
        return ::operator new(size);
    {
        std::lock_guard<std::mutex> lock(s_Blocks.mutex);
        FreeBlock*& head = s_Blocks.heads[sizeClass - 1];
        if (FreeBlock* block = head)
        {
            head = block->next;
            s_Blocks.bytes -= sizeClass * kClassStep;
            return block;
        }
    }
    return ::operator new(sizeClass* kClassStep);
}

void FreeParserBlock(void* block, std::size_t size) noexcept
{
    if (block == nullptr)
        return;
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass != 0)
    {
        std::lock_guard<std::mutex> lock(s_Blocks.mutex);
        if (s_Blocks.bytes + sizeClass * kClassStep <= kCachedBytes)
        {
            FreeBlock* freed = static_cast<FreeBlock*>(block);
            FreeBlock*& head = s_Blocks.heads[sizeClass - 1];
            freed->next = head;
            head = freed;
            s_Blocks.bytes += sizeClass * kClassStep;
            return;
        }
    }
    ::operator delete(block);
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
