// The realtime GI scene mapping's operations over the records the lightmap
// settings read: queries by renderer, system and terrain, and the scene
// ranges of additively loaded scenes.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/Player/LightmapSettings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace
{
// The 64-bit index takes both int and 32-bit unsigned values unchanged. Negative ones are turned
// away before the unsigned comparison, where they would look huge; an empty array has no valid
// index.
template <class Array> bool InRange(const Array& array, std::int64_t index)
{
    return index >= 0 && std::uint64_t(index) < std::uint64_t(array.size());
}

// Removes [first, last): last itself stays, and equal bounds remove nothing.
template <class Array> void EraseRange(Array& array, std::uint32_t first, std::uint32_t last)
{
    array.erase(array.begin() + first, array.begin() + last);
}
} // namespace

// The lookup entries hold positions in m_Renderers, so this has to run after any change to that
// array's order or size, as AppendMapping and RemoveSceneRange do.
void EnlightenSceneMapping::RebuildRendererIndex()
{
    rendererLookup.clear();
    rendererLookup.reserve(m_Renderers.size());
    for (std::uint32_t i = 0; i < m_Renderers.size(); ++i)
        rendererLookup.push_back(LookupEntry{m_Renderers[i].renderer.GetInstanceID(), int(i)});
    // Records with the same instance ID keep their array order, so the earliest record comes first
    // among them.
    std::stable_sort(rendererLookup.begin(), rendererLookup.end(), [](const LookupEntry& a, const LookupEntry& b)
                     { return a.rendererInstanceID < b.rendererInstanceID; });
}

namespace
{
// A system whose renderers lie inside the renderer array (a removed range
// of records that were not grouped by system can leave one that does not).
const EnlightenSystemInformation* SystemWithRenderers(const EnlightenSceneMapping& mapping, int systemIndex)
{
    if (!InRange(mapping.m_Systems, systemIndex))
        return nullptr;
    const EnlightenSystemInformation& system = mapping.m_Systems[std::uint32_t(systemIndex)];
    // The sum is made in 64 bits so that a large index cannot wrap into range. With 7 renderers,
    // index 4 and size 3 fit, while index 5 and size 3 do not.
    return std::uint64_t(system.rendererIndex) + system.rendererSize <= mapping.m_Renderers.size() ? &system : nullptr;
}
} // namespace

const EnlightenRendererInformation* EnlightenSceneMapping::GetSystemRenderers(int systemIndex) const
{
    const EnlightenSystemInformation* system = SystemWithRenderers(*this, systemIndex);
    // A system without renderers may start right at the end of the array and still pass the check
    // above, so the start is tested again before it is indexed. The pointer leads into m_Renderers
    // and holds until that array changes.
    return system != nullptr && InRange(m_Renderers, system->rendererIndex) ? &m_Renderers[system->rendererIndex]
                                                                            : nullptr;
}

int EnlightenSceneMapping::GetSystemRendererCount(int systemIndex) const
{
    const EnlightenSystemInformation* system = SystemWithRenderers(*this, systemIndex);
    return system != nullptr ? int(system->rendererSize) : 0;
}

const EnlightenRendererInformation* EnlightenSceneMapping::FindRenderer(int rendererInstanceID) const
{
    const int index = FindRendererIndex(rendererInstanceID);
    // Any index outside the array, such as a negative one, comes back as null.
    return InRange(m_Renderers, index) ? &m_Renderers[std::uint32_t(index)] : nullptr;
}

Hash128 EnlightenSceneMapping::GetRendererSystemHash(int rendererInstanceID) const
{
    const EnlightenRendererInformation* renderer = FindRenderer(rendererInstanceID);
    // An unknown renderer and one whose system does not exist both give a default hash.
    if (renderer == nullptr || !InRange(m_Systems, renderer->systemId))
        return Hash128();
    return m_Systems[std::uint32_t(renderer->systemId)].inputSystemHash;
}

void EnlightenSceneMapping::CollectRadiositySystemHashes(dynamic_array<Hash128>& hashes) const
{
    // The list is resized to the systems, so entry i belongs to system i.
    hashes.resize_initialized(m_Systems.size());
    for (std::uint32_t i = 0; i < m_Systems.size(); ++i)
        hashes[i] = m_Systems[i].radiositySystemHash;
}

int EnlightenSceneMapping::FindSceneRange(int owner) const
{
    return FindSceneRange(systemSceneRanges, owner);
}

int EnlightenSceneMapping::FindSceneRange(const dynamic_array<SceneIndexRange>& ranges, int owner)
{
    // The first match wins, so an owner with two ranges gets the one earlier in the list.
    for (std::uint32_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == owner)
            return int(i);
    return -1;
}

namespace
{
// The instance ID of the first renderer of the terrain's first system, or 0.
int TerrainRendererID(const EnlightenSceneMapping& mapping, const EnlightenTerrainChunksInformation& terrain)
{
    if (!InRange(mapping.m_Systems, terrain.firstSystemId))
        return 0;
    const EnlightenSystemInformation& first = mapping.m_Systems[std::uint32_t(terrain.firstSystemId)];
    // 0 stands for no renderer here; both callers refuse to match it.
    if (first.rendererSize == 0 || !InRange(mapping.m_Renderers, first.rendererIndex))
        return 0;
    return mapping.m_Renderers[first.rendererIndex].renderer.GetInstanceID();
}
} // namespace

bool EnlightenSceneMapping::GetTerrainChunks(int rendererInstanceID, int& firstSystem, int& numChunksInX,
                                             int& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        // Terrains without a renderer report 0 as well, so a query for ID 0 would otherwise hit
        // the first of them. The outputs are left untouched when nothing matches.
        if (TerrainRendererID(*this, terrain) != rendererInstanceID || rendererInstanceID == 0)
            continue;
        firstSystem = terrain.firstSystemId;
        numChunksInX = terrain.numChunksInX;
        numChunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

// Finds the chunk of the renderer's terrain whose system has the given hash, and gives the part of
// the terrain it covers as scale (x, y) and offset (z, w).
bool EnlightenSceneMapping::GetTerrainChunkUVST(int rendererInstanceID, const Hash128& systemHash,
                                                Vector4f& scaleOffset) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (rendererInstanceID == 0 || TerrainRendererID(*this, terrain) != rendererInstanceID)
            continue;
        const std::int64_t x = terrain.numChunksInX, y = terrain.numChunksInY;
        // Both counts are divisors below, so an empty grid is passed over.
        if (x <= 0 || y <= 0)
            continue;
        for (std::int64_t j = 0; j < x * y; ++j)
        {
            const std::int64_t system = std::int64_t(terrain.firstSystemId) + j;
            // The chunks' systems follow one another from firstSystemId, so past the end no later
            // chunk can fit either.
            if (!InRange(m_Systems, system))
                break;
            if (m_Systems[std::uint32_t(system)].inputSystemHash != systemHash)
                continue;
            // Chunks are numbered along x first. In a grid of 4 by 2, chunk 6 is column 2 of row
            // 1: scale (0.25, 0.5), offset (0.5, 0.5).
            scaleOffset = Vector4f(1.0f / float(x), 1.0f / float(y), float(j % x) / float(x), float(j / x) / float(y));
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainChunkCounts(const Hash128& systemHash, int& numChunksInX,
                                                  int& numChunksInY) const
{
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        // Matches a terrain by its first system alone; the hash of a later chunk finds nothing
        // here, unlike in GetTerrainChunkUVST.
        if (!InRange(m_Systems, terrain.firstSystemId) ||
            m_Systems[std::uint32_t(terrain.firstSystemId)].inputSystemHash != systemHash)
            continue;
        numChunksInX = terrain.numChunksInX;
        numChunksInY = terrain.numChunksInY;
        return true;
    }
    return false;
}

int EnlightenSceneMapping::FindSystemIndex(const Hash128& inputSystemHash) const
{
    // A linear search; among systems with equal hashes the lowest index is returned.
    for (std::uint32_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == inputSystemHash)
            return int(i);
    return -1;
}

const EnlightenSystemInformation* EnlightenSceneMapping::FindSystem(const Hash128& inputSystemHash) const
{
    const int index = FindSystemIndex(inputSystemHash);
    return index >= 0 ? &m_Systems[std::uint32_t(index)] : nullptr;
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(
    const EnlightenSystemInformation* system) const
{
    // Null is accepted so that the result of FindSystem can be passed straight in.
    if (system == nullptr || !InRange(m_SystemAtlases, system->atlasIndex))
        return nullptr;
    return &m_SystemAtlases[std::uint32_t(system->atlasIndex)];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::FindSystemAtlas(const Hash128& inputSystemHash) const
{
    return GetSystemAtlas(FindSystem(inputSystemHash));
}

Vector4f EnlightenSceneMapping::ComputeDynamicLightmapST(const BaseRenderer* renderer,
                                                         const EnlightenRendererInformation& entry)
{
    const Vector4f& st = entry.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchMeshID() == 0)
        return st;
    // A static batch carries the renderer's own lightmap scale-offset in its
    // vertices: undo it.
    const Vector4f& own = renderer->m_LightmapTilingOffset;
    // The vertices hold u' = own.x * u + own.z, and the result must give st.x * u + st.z from u'.
    // With own scale 0.5 and offset 0.25, and st scale 0.2 and offset 0.1, it is scale 0.4 and
    // offset 0: u = 1 is stored as 0.75 and gives 0.3, the same as 0.2 + 0.1. own.x and own.y must
    // not be 0.
    return Vector4f(st.x / own.x, st.y / own.y, st.z - (own.z / own.x) * st.x, st.w - (own.w / own.y) * st.y);
}

// Makes one range over all systems belong to the owner; a mapping without systems gets no range.
void EnlightenSceneMapping::ResetSceneRanges(int owner)
{
    systemSceneRanges.clear();
    if (!m_Systems.empty())
        AddSceneRange(owner, 0, int(m_Systems.size()), systemSceneRanges);
}

void EnlightenSceneMapping::AddSceneRange(int owner, int firstSystem, int systemCount,
                                          dynamic_array<SceneIndexRange>& ranges)
{
    ranges.push_back(SceneIndexRange{owner, firstSystem, systemCount});
}

// Adds the source's records behind the existing ones and moves their indices, which counted from
// the source's own start, by the old array sizes.
void EnlightenSceneMapping::AppendMapping(int owner, const EnlightenSceneMapping& source)
{
    // Appending a mapping to itself reads a copy.
    const EnlightenSceneMapping* other = &source;
    EnlightenSceneMapping copy;
    // Pushing into an array while walking it could move its storage under the loop. The ranges and
    // the lookup are not copied because they are never read from the source.
    if (other == this)
    {
        copy.m_Renderers = source.m_Renderers;
        copy.m_Systems = source.m_Systems;
        copy.m_SystemAtlases = source.m_SystemAtlases;
        copy.m_TerrainChunks = source.m_TerrainChunks;
        other = &copy;
    }
    // The old sizes have to be taken before any push: they are both the start of the new records
    // and the amount their indices move.
    const std::uint32_t r = m_Renderers.size(), s = m_Systems.size(), a = m_SystemAtlases.size(),
                        t = m_TerrainChunks.size();
    // A source without systems still gets a range, with count 0; RemoveSceneRange handles that
    // case apart.
    AddSceneRange(owner, int(s), int(other->m_Systems.size()), systemSceneRanges);
    for (const EnlightenRendererInformation& renderer : other->m_Renderers)
        m_Renderers.push_back(renderer);
    for (const EnlightenSystemInformation& system : other->m_Systems)
        m_Systems.push_back(system);
    for (const EnlightenSystemAtlasInformation& atlas : other->m_SystemAtlases)
        m_SystemAtlases.push_back(atlas);
    for (const EnlightenTerrainChunksInformation& terrain : other->m_TerrainChunks)
        m_TerrainChunks.push_back(terrain);
    for (std::uint32_t i = r; i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId += int(s);
    // With 40 renderers and 3 atlases already present, an appended system with rendererIndex 5 and
    // atlasIndex 1 ends up with 45 and 4.
    for (std::uint32_t i = s; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += r;
        m_Systems[i].atlasIndex += int(a);
    }
    for (std::uint32_t i = a; i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId += int(s);
    for (std::uint32_t i = t; i < m_TerrainChunks.size(); ++i)
        m_TerrainChunks[i].firstSystemId += int(s);
    RebuildRendererIndex();
}

// Cuts one scene's systems, renderers, atlases and terrains out and closes the gaps in the indices
// of the rest. The result holds the old index of the first atlas that moved and the negative
// distance it moved by; -1 and 0 mean the caller has no atlas to move.
EnlightenSceneMapping::AtlasShift EnlightenSceneMapping::RemoveSceneRange(int rangeIndex)
{
    if (!InRange(systemSceneRanges, rangeIndex))
        return AtlasShift{-1, 0};
    // A copy, since the entry is erased before its numbers are last used.
    const SceneIndexRange range = systemSceneRanges[std::uint32_t(rangeIndex)];
    const std::int64_t b = range.first, d = range.count;
    if (d == 0)
    {
        systemSceneRanges.erase(systemSceneRanges.begin() + rangeIndex);
        return AtlasShift{-1, 0};
    }
    // The range must cover systems that exist, whose renderers and atlases
    // run forward inside their arrays.
    bool fits = b >= 0 && d > 0 && b + d <= std::int64_t(m_Systems.size());
    // The renderers to remove are [g, h), with h one past the last; the atlases are c to e, both
    // included, hence the e + 1 below.
    std::int64_t g = 0, h = 0, c = 0, e = 0;
    if (fits)
    {
        // Just the first and last systems are read, so the systems of a range must have their
        // renderers and atlases in the same order as themselves.
        const EnlightenSystemInformation& first = m_Systems[std::uint32_t(b)];
        const EnlightenSystemInformation& last = m_Systems[std::uint32_t(b + d - 1)];
        g = first.rendererIndex;
        h = std::int64_t(last.rendererIndex) + last.rendererSize;
        c = first.atlasIndex;
        e = last.atlasIndex;
        // All checks come before the first erase, so a range that does not fit leaves the mapping
        // as it was.
        fits = g <= h && h <= std::int64_t(m_Renderers.size()) && c >= 0 && c <= e &&
               e < std::int64_t(m_SystemAtlases.size());
    }
    if (!fits)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "The realtime GI scene range %d does not match the scene mapping; nothing is removed.",
                      rangeIndex);
        LogError(message);
        return AtlasShift{-1, 0};
    }

    EraseRange(m_Renderers, std::uint32_t(g), std::uint32_t(h));
    EraseRange(m_Systems, std::uint32_t(b), std::uint32_t(b + d));
    systemSceneRanges.erase(systemSceneRanges.begin() + rangeIndex);
    EraseRange(m_SystemAtlases, std::uint32_t(c), std::uint32_t(e + 1));

    // Records from g on used to lie behind the removed block, so their systems moved down by d.
    // With systems 2 to 4 removed, system 5 becomes 2.
    for (std::uint32_t i = std::uint32_t(g); i < m_Renderers.size(); ++i)
        m_Renderers[i].systemId -= int(d);
    for (std::uint32_t i = std::uint32_t(b); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= std::uint32_t(h - g);
        m_Systems[i].atlasIndex -= int(e + 1 - c);
    }
    // This counts on ranges later in the list covering later systems, the order in which
    // AppendMapping adds them.
    for (std::uint32_t i = std::uint32_t(rangeIndex); i < systemSceneRanges.size(); ++i)
        systemSceneRanges[i].first -= int(d);
    for (std::uint32_t i = std::uint32_t(c); i < m_SystemAtlases.size(); ++i)
        m_SystemAtlases[i].firstSystemId -= int(d);

    dynamic_array<EnlightenTerrainChunksInformation> kept(kMemDynamicArray);
    // Terrains are tested one by one, as their order is not relied on: those before the removed
    // systems stay, those inside are dropped and those behind move down.
    for (const EnlightenTerrainChunksInformation& terrain : m_TerrainChunks)
    {
        if (terrain.firstSystemId < b)
            kept.push_back(terrain);
        else if (terrain.firstSystemId >= b + d)
        {
            kept.push_back(terrain);
            kept.back().firstSystemId -= int(d);
        }
    }
    m_TerrainChunks = kept;
    RebuildRendererIndex();

    // The list is already one shorter, so equality means the last range was removed and no later
    // scene's atlases moved.
    if (std::uint32_t(rangeIndex) == systemSceneRanges.size())
        return AtlasShift{-1, 0};
    // With atlases 2 to 4 removed this is 5 and -3: old atlas 5 is now atlas 2.
    return AtlasShift{int(e + 1), int(c - e - 1)};
}
