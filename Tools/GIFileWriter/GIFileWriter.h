#pragma once
// Writes every kind of GI data file from the GI kit's objects (and the
// engine's normal-texture and chart-map records): the test fixtures, fuzz
// seeds and benchmark files of the GI module.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GIFileWriter
{
// Magic, version, the fixed header, then as many blocks as the header's
// first word says: two words, the length, the bytes.
template <class Object> std::vector<std::uint8_t> WriteKitObject(const Object& object);

std::vector<std::uint8_t> WriteVisibility(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> WriteNormalTexture(std::int32_t width, std::int32_t height,
                                             const std::vector<std::uint8_t>& texels);
std::vector<std::uint8_t> WriteChartMap(std::int32_t width, std::int32_t height,
                                        const std::vector<std::int32_t>& values);

// Filling kit objects: the header's block count, a system core's output
// size, and a block over bytes the caller keeps alive.
template <class Object> void SetBlockCount(Object& object, std::uint32_t count);
void SetOutputSize(GIKit::SystemCore& core, std::int32_t width, std::int32_t height);
template <class Object>
void SetBlock(Object& object, int slot, const std::vector<std::uint8_t>& bytes, std::uint16_t word0 = 0,
              std::uint16_t word1 = 0);

// Writes the bytes to directory/<first byte>/<key>.<extension> through the
// engine's file system (the sub-folder is made); false when it cannot.
bool WriteGIFile(const std::string& directory, const Hash128& key, const std::string& extension,
                 const std::vector<std::uint8_t>& bytes);

// Every file of one system ("rsc", "rnt", "ecm", "iws", "vis", "taw"), with
// an output of width x height texels and blocks of blockBytes bytes; the
// platform tag is "neo".
bool WriteSystemFiles(const std::string& directory, const Hash128& key, int width, int height,
                      std::size_t blockBytes = 64);
// One probe set's "rpc" file with five blocks and the probe count in its
// header.
bool WriteProbeSetFile(const std::string& directory, const Hash128& key, std::size_t blockBytes = 64,
                       std::int32_t probeCount = 0);

// ---------------------------------------------------------------- templates

void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size);

template <class Object> std::vector<std::uint8_t> WriteKitObject(const Object& object)
{
    std::vector<std::uint8_t> out;
    const std::uint32_t magic = GIKit::kObjectMagic, version = Object::kVersion;
    AppendBytes(out, &magic, 4);
    AppendBytes(out, &version, 4);
    AppendBytes(out, object.header, Object::kHeaderSize);
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count |= std::uint32_t(object.header[i]) << (8 * i);
    for (std::uint32_t i = 0; i < count && i < std::uint32_t(Object::kBlockSlots); ++i)
    {
        const GIKit::BlockRecord& block = object.blocks[i];
        const std::int32_t length = block.data != nullptr ? block.length : 0;
        AppendBytes(out, &block.word0, 2);
        AppendBytes(out, &block.word1, 2);
        AppendBytes(out, &length, 4);
        if (length > 0)
            AppendBytes(out, block.data, std::size_t(length));
    }
    return out;
}

template <class Object> void SetBlockCount(Object& object, std::uint32_t count)
{
    for (int i = 0; i < 4; ++i)
        object.header[i] = std::uint8_t(count >> (8 * i));
}

template <class Object>
void SetBlock(Object& object, int slot, const std::vector<std::uint8_t>& bytes, std::uint16_t word0,
              std::uint16_t word1)
{
    GIKit::BlockRecord& block = object.blocks[slot];
    block.data = const_cast<std::uint8_t*>(bytes.data());
    block.length = std::int32_t(bytes.size());
    block.word0 = word0;
    block.word1 = word1;
}
} // namespace GIFileWriter
