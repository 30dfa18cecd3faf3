/*
 * Parses a compiled mixer description from raw bytes into plain records, refusing the blob at the
 * first failed check. Reader does the bounds-checked access, and Names and WordTable build on it
 * to copy out strings and index lists. ReadMixerDescription checks the header, then the main
 * tables, then the records, so a table's extent is known to be valid before its entries are read
 * or storage is sized from its count. Results gather in a local description that reaches the
 * caller only after the last check.
 */
#include "Runtime/Audio/mixer/AudioMixerDescription.h"

#include <cstring>

namespace
{
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    bool Word(size_t at, uint32_t& out) const
    {
        // Subtracting from the size keeps a huge offset from wrapping the sum. With 56 bytes,
        // offset 52 is the last that passes.
        if (at > m_Size || m_Size - at < 4)
            return false;
        std::memcpy(&out, m_Data + at, 4);
        return true;
    }
    bool Signed(size_t at, int32_t& out) const
    {
        uint32_t u = 0;
        if (!Word(at, u))
            return false;
        // Copying the bits keeps the sign: 0xFFFFFFFF reads as -1.
        std::memcpy(&out, &u, 4);
        return true;
    }
    bool Byte(size_t at, uint8_t& out) const
    {
        if (at >= m_Size)
            return false;
        out = m_Data[at];
        return true;
    }
    // The table the field at `field` points at, with `count` entries of
    // `entrySize` bytes, lies inside the blob; its start in `start`.
    bool Table(size_t field, uint64_t count, size_t entrySize, size_t& start) const
    {
        uint32_t relative = 0;
        if (!Word(field, relative))
            return false;
        // The offset counts from the field itself and is unsigned, so a table never starts before
        // its field: 52 stored at byte 4 puts the table at byte 56, just past the header. The
        // 64-bit sum and product cannot wrap for 32-bit counts and these small entry sizes. An
        // empty table may start exactly at the blob's end.
        const uint64_t begin = uint64_t(field) + relative;
        const uint64_t bytes = count * entrySize;
        if (begin > m_Size || bytes > m_Size - begin)
            return false;
        start = static_cast<size_t>(begin);
        return true;
    }
    const uint8_t* At(size_t at) const { return m_Data + at; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
};

// The zero-terminated strings of a table, each ending inside it.
bool Names(const Reader& r, size_t start, size_t size, std::vector<std::string>& out)
{
    const char* text = reinterpret_cast<const char*>(r.At(start));
    size_t i = 0;
    while (i < size)
    {
        // The search stops at the table's end, so an unterminated last name fails instead of
        // running into the bytes behind it. Two zeros in a row give an empty name, which still
        // takes up an index.
        const void* end = std::memchr(text + i, 0, size - i);
        if (end == nullptr)
            return false;
        const size_t length = static_cast<const char*>(end) - (text + i);
        out.emplace_back(text + i, length);
        i += length + 1;
    }
    return true;
}

bool WordTable(const Reader& r, size_t field, uint32_t count, std::vector<uint32_t>& out)
{
    size_t start = 0;
    // This check must come before the resize: it limits count to what the blob can hold, so a
    // corrupt count cannot ask for a huge allocation. It also means the Word calls below cannot
    // fail.
    if (!r.Table(field, count, 4, start))
        return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        r.Word(start + size_t(i) * 4, out[i]);
    return true;
}

bool Fail(std::string& why, const char* text)
{
    why = text;
    return false;
}
} // namespace

bool ReadMixerDescription(const uint8_t* data, size_t size, MixerDescription& out, std::string& why)
{
    // Cleared first, so a caller that passes in a used description gets an empty one back on
    // failure.
    out = MixerDescription();
    // With the full header present, the fourteen reads below cannot fail and their results need no
    // test.
    if (!data || size < kMixerHeaderSize)
        return Fail(why, "the description is shorter than its header");
    const Reader r(data, size);
    uint32_t h[14];
    for (int i = 0; i < 14; ++i)
        r.Word(size_t(i) * 4, h[i]);
    const uint32_t groupCount = h[0], effectCount = h[3], parameterCount = h[5], snapshotCount = h[6];
    const uint32_t exposedCount = h[12];
    if (groupCount == 0)
        return Fail(why, "it has no master group");
    // Every parameter has a value in each snapshot, which bounds the count.
    if (parameterCount > 0 && snapshotCount == 0)
        return Fail(why, "it has parameters but no snapshot");
    MixerDescription d;
    d.parameterCount = parameterCount;
    auto parameter = [&](uint32_t index) { return index < parameterCount; };
    // Only -1 means "none"; other negative values are refused rather than treated as absent.
    auto optionalParameter = [&](int32_t index) { return index == -1 || (index >= 0 && parameter(uint32_t(index))); };

    size_t groups = 0, ids = 0, effects = 0, snapshots = 0, groupNames = 0, effectNames = 0;
    // The first argument is the byte position of the header field, four times its word index: word
    // 7, the snapshot table, is at byte 28. Name tables are sized in bytes, hence the entry size
    // of 1.
    if (!r.Table(4, groupCount, kMixerGroupRecordSize, groups) ||
        !r.Table(8, groupCount, kMixerGroupIdentifierSize, ids) ||
        !r.Table(16, effectCount, kMixerEffectRecordSize, effects) ||
        !r.Table(28, snapshotCount, kMixerSnapshotRecordSize, snapshots) || !r.Table(32, h[9], 1, groupNames) ||
        !r.Table(40, h[11], 1, effectNames))
        return Fail(why, "a table lies outside the description");
    std::vector<std::string> groupNameList, effectNameList;
    if (!Names(r, groupNames, h[9], groupNameList) || !Names(r, effectNames, h[11], effectNameList))
        return Fail(why, "a name does not end inside its table");
    // Names match groups by position, so spare names at the end are harmless but a shortage is
    // not.
    if (groupNameList.size() < groupCount)
        return Fail(why, "a group has no name");

    d.groups.resize(groupCount);
    for (uint32_t i = 0; i < groupCount; ++i)
    {
        MixerGroupInfo& g = d.groups[i];
        const size_t at = groups + size_t(i) * kMixerGroupRecordSize;
        uint8_t mute = 0, solo = 0, bypass = 0;
        // The whole group table was checked above, so these reads stay inside the blob.
        r.Signed(at, g.parent);
        r.Word(at + 4, g.volumeParameter);
        r.Word(at + 8, g.pitchParameter);
        r.Byte(at + 12, mute);
        r.Byte(at + 13, solo);
        r.Byte(at + 14, bypass);
        g.mute = mute != 0;
        g.solo = solo != 0;
        g.bypassEffects = bypass != 0;
        // Group 2 may name 0 or 1 as its parent, but not 2 or 3. This rules out cycles and lets
        // one forward pass meet each parent before its children.
        if (i == 0 ? g.parent != -1 : (g.parent < 0 || uint32_t(g.parent) >= i))
            return Fail(why, "a group's parent does not come before it");
        if (!parameter(g.volumeParameter) || !parameter(g.pitchParameter))
            return Fail(why, "a group parameter is out of range");
        for (int w = 0; w < 4; ++w)
            r.Word(ids + size_t(i) * kMixerGroupIdentifierSize + size_t(w) * 4, g.identifier[size_t(w)]);
        g.name = groupNameList[i];
    }

    d.effects.resize(effectCount);
    for (uint32_t i = 0; i < effectCount; ++i)
    {
        MixerEffectInfo& e = d.effects[i];
        const size_t at = effects + size_t(i) * kMixerEffectRecordSize;
        uint8_t bypass = 0;
        uint32_t count = 0;
        r.Signed(at, e.type);
        r.Word(at + 4, e.group);
        r.Signed(at + 8, e.sendTarget);
        r.Signed(at + 12, e.mixLevelParameter);
        r.Byte(at + 16, bypass);
        r.Word(at + 20, count);
        e.bypass = bypass != 0;
        if (e.group >= groupCount)
            return Fail(why, "an effect's group is out of range");
        // Only the range is checked here: a send may point at a later effect, or at itself.
        if (e.sendTarget != -1 && (e.sendTarget < 0 || uint32_t(e.sendTarget) >= effectCount))
            return Fail(why, "a send target is out of range");
        if (!optionalParameter(e.mixLevelParameter))
            return Fail(why, "an effect's mix level parameter is out of range");
        if (!WordTable(r, at + 24, count, e.parameters))
            return Fail(why, "a table lies outside the description");
        for (uint32_t p : e.parameters)
            if (!parameter(p))
                return Fail(why, "an effect parameter is out of range");
        if (e.type == 0 || e.type >= kMixerEffectFirstPlugin)
        {
            // Type 0 names no entry: such an effect is simply not found.
            const int64_t entry = int64_t(e.type) - kMixerEffectFirstPlugin;
            // Plug-in types index the effect-name table from 1000 up, so type 1001 takes the
            // second name. Type 0 gives -1000 and leaves pluginName empty.
            if (entry >= 0)
            {
                if (uint64_t(entry) >= effectNameList.size())
                    return Fail(why, "a plug-in effect has no name");
                e.pluginName = effectNameList[size_t(entry)];
            }
        }
    }

    d.snapshots.resize(snapshotCount);
    for (uint32_t i = 0; i < snapshotCount; ++i)
    {
        MixerSnapshotInfo& s = d.snapshots[i];
        const size_t at = snapshots + size_t(i) * kMixerSnapshotRecordSize;
        uint32_t overrides = 0;
        size_t values = 0;
        r.Word(at + 4, s.defaultInterpolation);
        r.Word(at + 8, overrides);
        // The values table has one entry per parameter, so passing this check also bounds
        // parameterCount before the resize below. Both override lists are read with the same
        // count, which keeps each type paired with the parameter at its index.
        if (!r.Table(at, parameterCount, 4, values) || !WordTable(r, at + 12, overrides, s.overrideTypes) ||
            !WordTable(r, at + 16, overrides, s.overrideParameters))
            return Fail(why, "a table lies outside the description");
        s.values.resize(parameterCount);
        // An empty vector's data pointer may be null, so the copy is skipped when there are no
        // parameters.
        if (parameterCount)
            std::memcpy(s.values.data(), r.At(values), size_t(parameterCount) * 4);
        for (uint32_t p : s.overrideParameters)
            if (!parameter(p))
                return Fail(why, "a snapshot override parameter is out of range");
    }

    // Byte 52 is header word 13, the last one.
    if (!WordTable(r, 52, exposedCount, d.exposedParameters))
        return Fail(why, "a table lies outside the description");
    for (uint32_t p : d.exposedParameters)
        if (!parameter(p))
            return Fail(why, "an exposed parameter is out of range");
    out = std::move(d);
    return true;
}
