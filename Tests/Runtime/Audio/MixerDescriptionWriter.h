/*
 * Turns a plain description of groups, effects and snapshots into one byte block: a 14-word header
 * followed by the tables it points to. A test fills a DescriptionPlan, by hand or through Groups
 * and AddParameter, and WriteMixerDescription serialises it through Blob. Blob appends at the end
 * and patches earlier fields, so a table's offset is written once its start is known. Nothing
 * checks the plan: inconsistent indices or value counts reach the output as given.
 */
#pragma once
// Writes compiled mixer descriptions for the tests, the fuzz harness and the
// benchmarks, in the layout Runtime/Audio/mixer/AudioMixerDescription.h
// documents. Tables follow the header in a fixed order.
#include "Runtime/Audio/mixer/AudioMixerDescription.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace mixertest
{
// The volume and pitch members are indices into a snapshot's values, not levels; a parent of -1
// marks the root.
struct GroupPlan
{
    int32_t parent = -1;
    uint32_t volume = 0;
    uint32_t pitch = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    MixerGroupIdentifier id{};
    std::string name;
};

struct EffectPlan
{
    int32_t type = 0;
    uint32_t group = 0;
    int32_t sendTarget = -1;
    int32_t mixLevel = -1;
    bool bypass = false;
    std::vector<uint32_t> parameters;
};

// The values are ordered by parameter index, so values[g.volume] is the volume of group g in this
// snapshot.
struct SnapshotPlan
{
    std::vector<float> values;
    uint32_t interpolation = 0;
    std::vector<std::pair<uint32_t, uint32_t>> overrides; // (type, parameter)
};

// The parameter count is written as it stands and not derived from the snapshots, so code that
// adds a value to them must raise it too.
struct DescriptionPlan
{
    std::vector<GroupPlan> groups;
    std::vector<EffectPlan> effects;
    uint32_t parameterCount = 0;
    std::vector<SnapshotPlan> snapshots;
    std::vector<std::string> effectNames;
    std::vector<uint32_t> exposed;
};

class Blob
{
public:
    size_t Size() const { return bytes.size(); }
    void Word(uint32_t value) { Append(&value, 4); }
    void Signed(int32_t value) { Append(&value, 4); }
    void Float(float value) { Append(&value, 4); }
    void Byte(uint8_t value) { bytes.push_back(value); }
    // The source must not lie inside bytes itself, because the insert may move the storage while
    // reading it.
    void Append(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    // The field at `field` points at `target`.
    void Point(size_t field, size_t target)
    {
        // Offsets count from the field itself, not from the start of the block: the group table at
        // 56, pointed at by the field at 4, is stored as 52.
        const uint32_t relative = uint32_t(target - field);
        std::memcpy(bytes.data() + field, &relative, 4);
    }
    void Put(size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> WriteMixerDescription(const DescriptionPlan& d)
{
    Blob b;
    // Reserves the 56 header bytes first, so that the first table starts at 56 and Put and Point
    // have room to write to.
    for (int i = 0; i < 14; ++i)
        b.Word(0);
    b.Put(0, uint32_t(d.groups.size()));
    b.Put(12, uint32_t(d.effects.size()));
    b.Put(20, d.parameterCount);
    b.Put(24, uint32_t(d.snapshots.size()));
    b.Put(48, uint32_t(d.exposed.size()));

    b.Point(4, b.Size());
    for (const GroupPlan& g : d.groups)
    {
        b.Signed(g.parent);
        b.Word(g.volume);
        b.Word(g.pitch);
        b.Byte(g.mute);
        b.Byte(g.solo);
        b.Byte(g.bypassEffects);
        // Pads the three flags to a full word, which makes a group record 16 bytes.
        b.Byte(0);
    }
    b.Point(8, b.Size());
    for (const GroupPlan& g : d.groups)
        for (uint32_t w : g.id)
            b.Word(w);

    b.Point(16, b.Size());
    std::vector<size_t> effectTables;
    for (const EffectPlan& e : d.effects)
    {
        b.Signed(e.type);
        b.Word(e.group);
        b.Signed(e.sendTarget);
        b.Signed(e.mixLevel);
        b.Byte(e.bypass);
        b.Byte(0);
        b.Byte(0);
        b.Byte(0);
        b.Word(uint32_t(e.parameters.size()));
        // Remembers a position rather than a pointer, since later appends can reallocate the
        // bytes.
        effectTables.push_back(b.Size());
        b.Word(0);
        b.Word(0);
        b.Word(0);
    }
    // Parameter lists vary in length, so they follow the complete record table, which keeps the
    // records at a fixed stride.
    for (size_t i = 0; i < d.effects.size(); ++i)
    {
        b.Point(effectTables[i], b.Size());
        for (uint32_t p : d.effects[i].parameters)
            b.Word(p);
    }

    b.Point(28, b.Size());
    std::vector<size_t> snapshotRecords;
    for (const SnapshotPlan& s : d.snapshots)
    {
        snapshotRecords.push_back(b.Size());
        b.Word(0);
        b.Word(s.interpolation);
        b.Word(uint32_t(s.overrides.size()));
        // The second and third of these words, at 12 and 16 in the record, are patched below; the
        // others stay zero.
        for (int i = 0; i < 7; ++i)
            b.Word(0);
    }
    for (size_t i = 0; i < d.snapshots.size(); ++i)
    {
        const SnapshotPlan& s = d.snapshots[i];
        b.Point(snapshotRecords[i], b.Size());
        for (float v : s.values)
            b.Float(v);
        // Override pairs are split into two parallel arrays, the types first and then the
        // parameters in the same order.
        b.Point(snapshotRecords[i] + 12, b.Size());
        for (const auto& o : s.overrides)
            b.Word(o.first);
        b.Point(snapshotRecords[i] + 16, b.Size());
        for (const auto& o : s.overrides)
            b.Word(o.second);
    }

    b.Point(32, b.Size());
    const size_t groupNames = b.Size();
    for (const GroupPlan& g : d.groups)
        b.Append(g.name.c_str(), g.name.size() + 1);
    // The size includes each name's terminator: "Master" alone gives 7.
    b.Put(36, uint32_t(b.Size() - groupNames));
    b.Point(40, b.Size());
    const size_t effectNames = b.Size();
    for (const std::string& name : d.effectNames)
        b.Append(name.c_str(), name.size() + 1);
    b.Put(44, uint32_t(b.Size() - effectNames));
    b.Point(52, b.Size());
    for (uint32_t p : d.exposed)
        b.Word(p);
    return b.bytes;
}

// A master and the given children of it, each group with its own volume and
// pitch parameter (2i, 2i + 1), one snapshot at 0 dB and pitch 1.
inline DescriptionPlan Groups(const std::vector<std::pair<std::string, int32_t>>& children)
{
    DescriptionPlan d;
    auto add = [&](const std::string& name, int32_t parent)
    {
        GroupPlan g;
        g.parent = parent;
        // Read before the push, the size is this group's own index: the third group gets volume 4
        // and pitch 5.
        g.volume = uint32_t(d.groups.size() * 2);
        g.pitch = g.volume + 1;
        g.id = {uint32_t(d.groups.size() + 1), 0xA0, 0xB0, 0xC0};
        g.name = name;
        d.groups.push_back(g);
    };
    // The master takes index 0, so a child passes 0 to sit directly below it.
    add("Master", -1);
    for (const auto& [name, parent] : children)
        add(name, parent);
    d.parameterCount = uint32_t(d.groups.size() * 2);
    SnapshotPlan s;
    for (size_t i = 0; i < d.groups.size(); ++i)
    {
        s.values.push_back(0.0f);
        s.values.push_back(1.0f);
    }
    d.snapshots.push_back(s);
    return d;
}

// Adds a parameter (its value in every snapshot) and answers its index.
inline uint32_t AddParameter(DescriptionPlan& d, float value)
{
    for (SnapshotPlan& s : d.snapshots)
        s.values.push_back(value);
    // The old count is the new value's index, provided each snapshot held exactly that many
    // values: after Groups with one child it answers 4.
    return d.parameterCount++;
}
} // namespace mixertest
