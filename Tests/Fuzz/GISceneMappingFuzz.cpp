// A scene's GI mapping is outside input: any records, taken as the lightmap
// settings take them, then appended, removed and queried in any order, stay
// inside their arrays.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Decodes the input into two scene mappings, then runs up to 32 byte-chosen steps on the first one
// and queries it once more at the end. All reads share one cursor that gives zeros once the input
// is used up, so decoding ends on any length and the order of the reads is the input format. The
// records are stored as read, without range checks, and the rebuild that closes the reading comes
// before any append, removal or query. A broken expectation aborts.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_At >= m_Size; }
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    // Mostly small values; a marked byte brings a whole word.
    int Int()
    {
        const uint8_t b = Byte();
        // Other bytes are signed, so 0xff gives -1. The word is little-endian: 0x80 1 2 0 0 gives
        // 513.
        if (b != 0x80)
            return int(int8_t(b));
        int32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= int32_t(uint32_t(Byte()) << (8 * i));
        return value;
    }
    Hash128 Hash()
    {
        Hash128 hash;
        // Eight possible values make equal hashes among systems, and hits by a queried hash,
        // common.
        hash.hashData.u64[0] = Byte() % 8;
        return hash;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

int Quiet(int, const char*, va_list)
{
    return 0;
}

void ReadMapping(Bytes& in, EnlightenSceneMapping& mapping)
{
    // The four counts come before any record, which limits a mapping to 11 renderers, 9 systems, 4
    // atlases and 2 terrains.
    const int renderers = in.Byte() % 12, systems = in.Byte() % 10, atlases = in.Byte() % 5, terrains = in.Byte() % 3;
    for (int i = 0; i < renderers; ++i)
    {
        EnlightenRendererInformation r;
        r.renderer.SetInstanceID(in.Int());
        r.systemId = in.Int();
        mapping.m_Renderers.push_back(r);
    }
    for (int i = 0; i < systems; ++i)
    {
        EnlightenSystemInformation s;
        // A negative number turns into a huge unsigned one, -1 into 4294967295, so ranges far
        // outside the renderer list reach the rebuild.
        s.rendererIndex = std::uint32_t(in.Int());
        s.rendererSize = std::uint32_t(in.Int());
        s.atlasIndex = in.Int();
        s.inputSystemHash = in.Hash();
        mapping.m_Systems.push_back(s);
    }
    for (int i = 0; i < atlases; ++i)
    {
        EnlightenSystemAtlasInformation a;
        a.firstSystemId = in.Int();
        mapping.m_SystemAtlases.push_back(a);
    }
    for (int i = 0; i < terrains; ++i)
        mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation{in.Int(), in.Int(), in.Int()});
    mapping.ValidateAndRebuildLookup();
}

void Query(Bytes& in, const EnlightenSceneMapping& mapping)
{
    // On a used-up input both keys are zero, and the query still runs.
    const int id = in.Int();
    const Hash128 hash = in.Hash();
    // Unsigned: the sum of outside IDs wraps instead of overflowing.
    volatile uint32_t sink = 0;
    // Goes one index below and one past the valid ones: two systems are asked for as -1, 0, 1 and
    // 2.
    for (int s = -1; s <= int(mapping.m_Systems.size()); ++s)
    {
        const EnlightenRendererInformation* first = mapping.GetSystemRenderers(s);
        const int count = mapping.GetSystemRendererCount(s);
        // Touches each renderer the returned count promises, so a count too large for the array
        // shows up as a read outside it.
        for (int i = 0; first != nullptr && i < count; ++i)
            sink = sink + static_cast<uint32_t>(first[i].renderer.GetInstanceID());
    }
    if (const EnlightenRendererInformation* r = mapping.FindRenderer(id))
        sink = sink + static_cast<uint32_t>(r->systemId);
    sink = sink + mapping.GetRendererSystemHash(id).hashData.bytes[0];
    int first = 0, x = 0, y = 0;
    mapping.GetTerrainChunks(id, first, x, y);
    mapping.GetTerrainChunkCounts(hash, x, y);
    Vector4f st(0, 0, 0, 0);
    mapping.GetTerrainChunkUVST(id, hash, st);
    if (const EnlightenSystemAtlasInformation* atlas = mapping.FindSystemAtlas(hash))
        sink = sink + static_cast<uint32_t>(atlas->firstSystemId);
    dynamic_array<Hash128> hashes;
    mapping.CollectRadiositySystemHashes(hashes);
    // One hash is expected per system, repeats included: hashes 1, 1 and 3 must give three
    // entries.
    if (hashes.size() != mapping.m_Systems.size())
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Quiet);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Two systems of one and two renderers in one atlas, a 2 x 1 terrain,
    // then appends, removals and queries.
    const uint8_t seed[] = {3, 2, 1, 1, 10, 0, 11, 1, 11, 1, 0, 1, 0, 1, 2, 0, 2,  0, 0, 2,  1,
                            0, 5, 0, 5, 1,  2, 3,  9, 1,  5, 1, 2, 4, 2, 0, 3, 10, 1, 3, 11, 2};
    OrvexFuzzAddSeed(corpus, seed, sizeof(seed));
    // Four zeros leave the first mapping empty. The other nine bytes give the second one system
    // and one atlas, so no step runs, only the last query.
    const uint8_t empty[] = {0, 0, 0, 0, 0, 1, 1, 0, 2, 0, 3, 0, 0};
    OrvexFuzzAddSeed(corpus, empty, sizeof(empty));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    EnlightenSceneMapping mapping;
    ReadMapping(in, mapping);
    EnlightenSceneMapping other;
    ReadMapping(in, other);
    int appends = 0;
    for (int step = 0; step < 32 && !in.Empty(); ++step)
    {
        switch (in.Byte() % 6)
        {
        case 0:
            // The source may be the mapping itself, so the limit of three keeps repeated appends
            // from growing it without bound. Later append steps use up only their choosing byte.
            if (appends++ < 3)
                mapping.AppendMapping(in.Int(), (in.Byte() & 1) != 0 ? mapping : other);
            break;
        case 1:
        {
            const int ranges = int(mapping.systemSceneRanges.size());
            // The divisor is at least 2. With two ranges the remainder lies in -3 to 3, so the
            // index runs from -4 to 2, one past the last range.
            const EnlightenSceneMapping::AtlasShift shift = mapping.RemoveSceneRange(in.Int() % (ranges + 2) - 1);
            // A removal may move later atlas indexes down or leave them, not up.
            if (shift.delta > 0)
                std::abort();
            break;
        }
        case 2:
        {
            // Separate declarations fix the order in which the three numbers are read.
            const int owner = in.Int(), first = in.Int(), count = in.Int();
            EnlightenSceneMapping::AddSceneRange(owner, first, count, mapping.systemSceneRanges);
            break;
        }
        case 3:
            mapping.ResetSceneRanges(in.Int());
            break;
        default:
            Query(in, mapping);
            break;
        }
    }
    Query(in, mapping);
    return 0;
}
