#pragma once
// The compiled mixer description: a read-only blob made with the mixer
// asset. Little-endian, 32-bit words; every table field holds the byte
// offset of its table relative to the field itself. The reader checks the
// whole blob and copies it into plain records; a blob that fails any check
// yields nothing.
//
// Header (14 words): group count, group table, group identifier table,
// effect count, effect table, parameter count, snapshot count, snapshot
// table, group-name table, its size in bytes, effect-name table, its size,
// exposed-parameter count, exposed-parameter table.
// Group record (16 bytes): parent (signed; -1 for group 0 only, else an
// earlier group), volume parameter, pitch parameter, mute, solo and
// bypass-effects bytes, one spare byte.
// Group identifier: four words per group.
// Effect record (36 bytes): type (signed), group, send target effect
// (signed, -1 none), mix-level parameter (signed, -1 none), bypass byte and
// three spare, parameter count, parameter index table, two spare words.
// Snapshot record (40 bytes): values table (one float per parameter),
// default interpolation, override count, override interpolation table,
// override parameter table, five spare words.
// Name tables: zero-terminated strings one after another.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kMixerHeaderSize = 14 * 4;
constexpr size_t kMixerGroupRecordSize = 16;
constexpr size_t kMixerGroupIdentifierSize = 16;
constexpr size_t kMixerEffectRecordSize = 36;
constexpr size_t kMixerSnapshotRecordSize = 40;

// Effect types below 1 (other than 0) are the engine's own.
enum MixerEffectType : int32_t
{
    kMixerEffectDuckVolume = -5,
    kMixerEffectReceive = -4,
    kMixerEffectSend = -3,
    kMixerEffectEmbeddedFader = -2,
    kMixerEffectPlainUnit = -1,
    kMixerEffectFirstPlugin = 1000,
};

using MixerGroupIdentifier = std::array<uint32_t, 4>;

struct MixerGroupInfo
{
    int32_t parent = -1;
    uint32_t volumeParameter = 0;
    uint32_t pitchParameter = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;
    MixerGroupIdentifier identifier{};
    std::string name;
};

struct MixerEffectInfo
{
    int32_t type = 0;
    uint32_t group = 0;
    int32_t sendTarget = -1;
    int32_t mixLevelParameter = -1;
    bool bypass = false;
    std::vector<uint32_t> parameters;
    std::string pluginName; // plug-in types only
};

struct MixerSnapshotInfo
{
    std::vector<float> values;
    uint32_t defaultInterpolation = 0;
    std::vector<uint32_t> overrideTypes;
    std::vector<uint32_t> overrideParameters;
};

struct MixerDescription
{
    std::vector<MixerGroupInfo> groups;
    std::vector<MixerEffectInfo> effects;
    uint32_t parameterCount = 0;
    std::vector<MixerSnapshotInfo> snapshots;
    std::vector<uint32_t> exposedParameters;
};

// False, with the reason, when the blob is not a usable description.
bool ReadMixerDescription(const uint8_t* data, size_t size, MixerDescription& out, std::string& why);
