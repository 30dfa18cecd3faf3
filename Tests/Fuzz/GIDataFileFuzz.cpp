// GI data files are outside input: any bytes, read as any of the seven
// kinds through the data stream, give a usable object or a refusal, ask for
// no more memory than the file can fill, and leave nothing allocated.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileAccessor.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/GIFileWriter/GIFileWriter.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A run writes the input, less its first byte, to a file in the memory file system, reads it back
// with the reader its kind selects, checks the result and releases it. The count of live kit
// allocations must then be what it was before the read. The seeds are well-formed files from the
// writer, each with its kind byte in front.
const char* const kDirectory = "mem:/gi";
// The position is the kind number. It must agree with the switch below and with the numbers the
// seeds pass to Tagged, or a file is written under one extension and looked for under another.
const char* const kExtensions[7] = {"iws.neo", "vis", "taw", "rsc.neo", "rnt", "ecm", "rpc.neo"};

// The key is fixed, bytes 0xa0 to 0xaf, so the writer and the reader name the same file.
Hash128 Key()
{
    Hash128 key;
    for (int i = 0; i < 16; ++i)
        key.hashData.bytes[i] = uint8_t(0xa0 + i);
    return key;
}

int Quiet(int, const char*, va_list)
{
    return 0;
}

// The guard keeps memcpy from being given the null pointer an empty vector may return, which is
// undefined even for zero bytes.
std::vector<uint8_t> Tagged(int kind, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out(bytes.size() + 1);
    out[0] = uint8_t(kind);
    if (!bytes.empty())
        std::memcpy(out.data() + 1, bytes.data(), bytes.size());
    return out;
}

std::vector<uint8_t> Pattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    // The product wraps at 256, so index 20 gives 4. As 13 is odd, the first 256 bytes all differ.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 13);
    return bytes;
}

template <class Object> std::vector<uint8_t> KitFile(const std::vector<uint8_t>& block)
{
    Object object{};
    GIFileWriter::SetBlockCount(object, Object::kBlockSlots);
    for (int i = 0; i < Object::kBlockSlots; ++i)
        GIFileWriter::SetBlock(object, i, block, uint16_t(i), 7);
    return GIFileWriter::WriteKitObject(object);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CreateFileSystem();
    // kDirectory lies on this mount, so it has to exist before the first input is written.
    GetFileSystem().MountMemoryFileSystem();
    SetConsoleHandler(&Quiet);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const std::vector<uint8_t> block = Pattern(24), empty;
    OrvexFuzzAddSeed(corpus, Tagged(0, KitFile<GIKit::SystemInput>(block)));
    OrvexFuzzAddSeed(corpus, Tagged(1, GIFileWriter::WriteVisibility(block)));
    OrvexFuzzAddSeed(corpus, Tagged(2, KitFile<GIKit::AlbedoMaterialData>(block)));
    GIKit::SystemCore core{};
    GIFileWriter::SetBlockCount(core, 3);
    GIFileWriter::SetOutputSize(core, 4, 2);
    GIFileWriter::SetBlock(core, 0, block);
    // An empty block between two filled ones gives the corpus a zero length in the middle of a
    // file.
    GIFileWriter::SetBlock(core, 1, empty);
    GIFileWriter::SetBlock(core, 2, block);
    OrvexFuzzAddSeed(corpus, Tagged(3, GIFileWriter::WriteKitObject(core)));
    // 2 by 3 texels of four bytes each take exactly the 24 bytes of the pattern.
    OrvexFuzzAddSeed(corpus, Tagged(4, GIFileWriter::WriteNormalTexture(2, 3, Pattern(24))));
    OrvexFuzzAddSeed(corpus, Tagged(5, GIFileWriter::WriteChartMap(2, 2, {0, 1, 1, 0})));
    OrvexFuzzAddSeed(corpus, Tagged(5, GIFileWriter::WriteChartMap(0, 5, {})));
    OrvexFuzzAddSeed(corpus, Tagged(6, KitFile<GIKit::ProbeSetCore>(block)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // Any byte selects a kind: 9 gives 2.
    const int kind = data[0] % 7;
    const Hash128 key = Key();
    if (!GIFileWriter::WriteGIFile(kDirectory, key, kExtensions[kind], std::vector<uint8_t>(data + 1, data + size)))
        std::abort();

    // Taken after the file is written, so only the reader and the release can move the count.
    const int64_t before = GIKit::LiveAllocationCount();
    bool read = false;
    switch (kind)
    {
    case 0:
    {
        GIKit::SystemInput* out = nullptr;
        read = ReadInputWorkspaceFile(out, kDirectory, key, -1, false);
        // Success must come with an object and refusal with null.
        if (read != (out != nullptr))
            std::abort();
        GIKit::ReleaseSystemInput(out);
        break;
    }
    case 1:
    {
        void* out = nullptr;
        read = ReadVisibilityFile(out, kDirectory, key, -1, false);
        // size includes the kind byte, so the limit is the file's length plus one.
        if (read && GIKit::AllocationSize(out) > size)
            std::abort();
        GIKit::AlignedFree(out);
        break;
    }
    case 2:
    {
        GIKit::AlbedoMaterialData* out = nullptr;
        read = ReadAlbedoWorkspaceFile(out, kDirectory, key, -1, false);
        GIKit::ReleaseAlbedoMaterialData(out);
        break;
    }
    case 3:
    {
        GIKit::SystemCore* out = nullptr;
        read = ReadSystemCoreFile(out, kDirectory, key, -1, false);
        int width = 0, height = 0;
        if (read && GIKit::GetOutputSize(out, width, height) && (width > GIKit::kMaxOutputSide || height < 1))
            std::abort();
        GIKit::ReleaseSystemCore(out);
        break;
    }
    case 4:
    {
        GINormalTexture* out = nullptr;
        read = ReadNormalTextureFile(out, kDirectory, key, -1, true);
        // Flipping a bit in the last byte, index 23 for 2 by 3, makes a sanitizer report a buffer
        // smaller than its stated dimensions. The casts widen before multiplying, so large sides
        // don't overflow int.
        if (out != nullptr && out->width > 0 && out->height > 0)
            out->texels[size_t(out->width) * size_t(out->height) * 4 - 1] ^= 1;
        ReleaseNormalTexture(out);
        break;
    }
    case 5:
    {
        GIChartMap* out = nullptr;
        read = ReadChartMapFile(out, kDirectory, key, -1, false);
        if (out != nullptr && out->values != nullptr)
            out->values[size_t(out->width) * size_t(out->height) - 1] ^= 1;
        ReleaseChartMap(out);
        break;
    }
    default:
    {
        GIKit::ProbeSetCore* out = nullptr;
        read = ReadProbeSetCoreFile(out, kDirectory, key, -1, false);
        // A block that claims a length needs data and can't be longer than the input; lengths of
        // zero or less are skipped.
        if (out != nullptr)
            for (const GIKit::BlockRecord& block : out->blocks)
                if (block.length > 0 && (block.data == nullptr || size_t(block.length) > size))
                    std::abort();
        GIKit::ReleaseProbeSetCore(out);
        break;
    }
    }
    (void)read;
    // Refused reads are held to this too, so a reader that gives up halfway must free what it
    // took.
    if (GIKit::LiveAllocationCount() != before)
        std::abort();
    return 0;
}
