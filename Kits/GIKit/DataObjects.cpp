/*
 * Loads the kit's four kinds of data object from a stream through one template, ReadObject, which
 * checks magic and version, keeps the fixed header and loads the blocks the mask selects. The
 * object and each block are separate AlignedAlloc allocations, so ReleaseObject is the counterpart
 * for both finished and half-read objects. The public functions only choose the type, the bit
 * table and the allocation description.
 */
#include "Kits/GIKit/GIKit.h"

#include <cstring>
#include <new>

namespace GIKit
{
namespace
{
// Mask bit of each block by its place in the file; 0 loads always.
constexpr std::uint32_t kSystemBits[6] = {0, 1, 2, 4, 8, 16};
constexpr std::uint32_t kProbeSetBits[5] = {1, 8, 2, 4, 16};

template <class Object> void ReleaseObject(Object* object)
{
    if (object == nullptr)
        return;
    // Covers every slot, not just the count in the header: skipped, empty and absent blocks hold
    // null, which AlignedFree ignores.
    for (BlockRecord& block : object->blocks)
        AlignedFree(block.data);
    AlignedFree(object);
}

template <class Object>
Object* ReadObject(IStream& stream, std::uint32_t mask, std::uint64_t streamLength, const std::uint32_t* bits,
                   const char* description)
{
    std::uint32_t magic = 0, version = 0;
    if (stream.Read(&magic, 4, 1) != 1 || magic != kObjectMagic)
        return nullptr;
    if (stream.Read(&version, 4, 1) != 1 || version != Object::kVersion)
        return nullptr;

    void* memory = AlignedAlloc(sizeof(Object), 16, description, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Object* object = new (memory) Object();
    std::memset(object->header, 0, sizeof(object->header));

    bool ok = stream.Read(object->header, Object::kHeaderSize, 1) == 1;
    std::uint32_t count = 0;
    std::memcpy(&count, object->header, 4);
    // This bound also keeps i inside both blocks and bits in the loop below. AlbedoMaterialData
    // has two slots and uses just the first two entries of kSystemBits.
    ok = ok && count <= std::uint32_t(Object::kBlockSlots);
    for (std::uint32_t i = 0; ok && i < count; ++i)
    {
        std::uint16_t words[2] = {0, 0};
        std::int32_t length = 0;
        if (stream.Read(words, 2, 2) != 2 || stream.Read(&length, 4, 1) != 1)
        {
            ok = false;
            break;
        }
        const std::uint64_t at = stream.Tell();
        // A length past the end would ask for memory the file cannot fill.
        if (length < 0 || at > streamLength || std::uint64_t(length) > streamLength - at)
        {
            ok = false;
            break;
        }
        BlockRecord& block = object->blocks[i];
        // With kSystemInputLoadMask, 4, blocks 0 and 3 are loaded. A skipped block keeps a default
        // record, with length 0, whatever its length in the file.
        if (bits[i] != 0 && (mask & bits[i]) == 0)
        {
            stream.Seek(at + std::uint64_t(length));
            continue;
        }
        block.word0 = words[0];
        block.word1 = words[1];
        block.length = length;
        // An empty block keeps its two words but has null data.
        if (length < 1)
            continue;
        // The pointer goes into the record before the read, so a short read still leaves it where
        // ReleaseObject finds it.
        block.data = AlignedAlloc(std::size_t(length), 16, description, __FILE__, __LINE__);
        ok = block.data != nullptr && stream.Read(block.data, 1, std::size_t(length)) == std::size_t(length);
    }
    if (!ok || !stream.IsOk())
    {
        ReleaseObject(object);
        return nullptr;
    }
    return object;
}
} // namespace

SystemInput* ReadSystemInput(IStream& stream, std::uint32_t mask, std::uint64_t streamLength)
{
    return ReadObject<SystemInput>(stream, mask, streamLength, kSystemBits, "SystemInput");
}

AlbedoMaterialData* ReadAlbedoMaterialData(IStream& stream, std::uint32_t mask, std::uint64_t streamLength)
{
    return ReadObject<AlbedoMaterialData>(stream, mask, streamLength, kSystemBits, "AlbedoMaterialData");
}

SystemCore* ReadSystemCore(IStream& stream, std::uint32_t mask, std::uint64_t streamLength)
{
    return ReadObject<SystemCore>(stream, mask, streamLength, kSystemBits, "SystemCore");
}

ProbeSetCore* ReadProbeSetCore(IStream& stream, std::uint32_t mask, std::uint64_t streamLength)
{
    return ReadObject<ProbeSetCore>(stream, mask, streamLength, kProbeSetBits, "ProbeSetCore");
}

void ReleaseSystemInput(SystemInput* object)
{
    ReleaseObject(object);
}

void ReleaseAlbedoMaterialData(AlbedoMaterialData* object)
{
    ReleaseObject(object);
}

void ReleaseSystemCore(SystemCore* object)
{
    ReleaseObject(object);
}

void ReleaseProbeSetCore(ProbeSetCore* object)
{
    ReleaseObject(object);
}

bool GetOutputSize(const SystemCore* core, int& width, int& height)
{
    if (core == nullptr)
        return false;
    std::int32_t w = 0, h = 0;
    // The header is a plain byte array, so the words are copied out: width at byte 4, height at
    // byte 8. The reader does not check them, and on false the caller's width and height stay
    // unchanged.
    std::memcpy(&w, core->header + 4, 4);
    std::memcpy(&h, core->header + 8, 4);
    if (w < 1 || h < 1 || w > kMaxOutputSide || h > kMaxOutputSide)
        return false;
    width = w;
    height = h;
    return true;
}
} // namespace GIKit
