/*
 * Turns GI records into byte vectors and stores each vector as one file. The Write functions that
 * return vectors only build bytes in memory, and WriteGIFile alone touches the file system.
 * WriteSystemFiles and WriteProbeSetFile sit on top and feed it made-up content from Pattern and
 * FullObject, so the same arguments give the same bytes. Numbers are copied in the host's byte
 * order.
 */
#include "Tools/GIFileWriter/GIFileWriter.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/GI/GIDataFiles.h"

#include <cstring>
#include <type_traits>

namespace GIFileWriter
{
// The data must not point into out, because insert may move the storage it reads from. A size of 0
// adds nothing.
void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size)
{
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

std::vector<std::uint8_t> WriteVisibility(const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out;
    const std::int32_t length = std::int32_t(data.size());
    AppendBytes(out, &length, 4);
    AppendBytes(out, data.data(), data.size());
    return out;
}

// No texel size is stored, so the caller has to match the texels to the two dimensions;
// WriteSystemFiles passes four bytes per texel.
std::vector<std::uint8_t> WriteNormalTexture(std::int32_t width, std::int32_t height,
                                             const std::vector<std::uint8_t>& texels)
{
    std::vector<std::uint8_t> out;
    AppendBytes(out, &width, 4);
    AppendBytes(out, &height, 4);
    AppendBytes(out, texels.data(), texels.size());
    return out;
}

std::vector<std::uint8_t> WriteChartMap(std::int32_t width, std::int32_t height,
                                        const std::vector<std::int32_t>& values)
{
    std::vector<std::uint8_t> out;
    AppendBytes(out, &width, 4);
    AppendBytes(out, &height, 4);
    // AppendBytes counts bytes, hence the 4 per value: a 2 x 2 map makes 8 + 16 = 24 bytes.
    AppendBytes(out, values.data(), values.size() * 4);
    return out;
}

void SetOutputSize(GIKit::SystemCore& core, std::int32_t width, std::int32_t height)
{
    // Bytes 0 to 3 hold the block count, so the size starts at 4 and leaves the count alone.
    std::memcpy(core.header + 4, &width, 4);
    std::memcpy(core.header + 8, &height, 4);
}

bool WriteGIFile(const std::string& directory, const Hash128& key, const std::string& extension,
                 const std::vector<std::uint8_t>& bytes)
{
    const std::string path = AppendPathName(directory, MakeGIFileName(key, extension));
    // The file name brings its own sub-folder, so the parent of the full path is created, before
    // Open needs it.
    GetFileSystem().CreateDirectoryRecursive(DeleteLastPathNameComponent(path).c_str());
    FileAccessor accessor;
    if (!accessor.Open(path.c_str(), kFileWrite))
        return false;
    std::uint64_t written = 0;
    const bool ok = bytes.empty() || (accessor.Write(bytes.size(), bytes.data(), &written) && written == bytes.size());
    // Close stands first so that it also runs after a failed write; the other way round, && would
    // skip it.
    return accessor.Close() && ok;
}

namespace
{
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    // Wraps at 256: seed 9 gives 9, 16, 23 and so on.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(seed + i * 7);
    return bytes;
}

template <class Object>
std::vector<std::uint8_t> FullObject(std::size_t blockBytes, GIKit::SystemCore* core = nullptr, std::int32_t probes = 0)
{
    Object object{};
    // SetBlock keeps only pointers into these vectors, so they have to live until WriteKitObject
    // has copied them.
    std::vector<std::vector<std::uint8_t>> blocks;
    // Lengths and seeds differ per slot, so swapped blocks show: with blockBytes 64, slot 0 has 64
    // bytes and slot 1 has 65.
    for (int i = 0; i < Object::kBlockSlots; ++i)
        blocks.push_back(Pattern(blockBytes + std::size_t(i), std::uint8_t(i + 1)));
    SetBlockCount(object, std::uint32_t(Object::kBlockSlots));
    for (int i = 0; i < Object::kBlockSlots; ++i)
        SetBlock(object, i, blocks[std::size_t(i)], std::uint16_t(i), std::uint16_t(100 + i));
    // Only the eight size bytes are copied; the whole header would overwrite the block count set
    // above with the zero in core.
    if constexpr (std::is_same_v<Object, GIKit::SystemCore>)
        if (core != nullptr)
            std::memcpy(object.header + 4, core->header + 4, 8);
    if constexpr (std::is_same_v<Object, GIKit::ProbeSetCore>)
        std::memcpy(object.header + 4, &probes, 4);
    return WriteKitObject(object);
}
} // namespace

bool WriteSystemFiles(const std::string& directory, const Hash128& key, int width, int height, std::size_t blockBytes)
{
    GIKit::SystemCore size{};
    SetOutputSize(size, width, height);
    // A zero or negative side gives no texels, while the headers still carry the width and height
    // as passed.
    const std::size_t texels = std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0);
    std::vector<std::int32_t> charts(texels);
    for (std::size_t i = 0; i < texels; ++i)
        charts[i] = std::int32_t(i % 3);
    // The first failure ends the chain, and files already written stay on disk.
    return WriteGIFile(directory, key, "rsc.neo", FullObject<GIKit::SystemCore>(blockBytes, &size)) &&
           WriteGIFile(directory, key, "rnt", WriteNormalTexture(width, height, Pattern(texels * 4, 9))) &&
           WriteGIFile(directory, key, "ecm", WriteChartMap(width, height, charts)) &&
           WriteGIFile(directory, key, "iws.neo", FullObject<GIKit::SystemInput>(blockBytes)) &&
           WriteGIFile(directory, key, "vis", WriteVisibility(Pattern(blockBytes, 3))) &&
           WriteGIFile(directory, key, "taw", FullObject<GIKit::AlbedoMaterialData>(blockBytes));
}

bool WriteProbeSetFile(const std::string& directory, const Hash128& key, std::size_t blockBytes,
                       std::int32_t probeCount)
{
    return WriteGIFile(directory, key, "rpc.neo", FullObject<GIKit::ProbeSetCore>(blockBytes, nullptr, probeCount));
}
} // namespace GIFileWriter
