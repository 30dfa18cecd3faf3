// Render textures come from data files: any stored settings read, wake up,
// create, activate, grab and release on the null device with an error or
// a usable texture, never a crash.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Drops console messages, because refused settings are an expected outcome and may be logged for a
// great many inputs.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The first input byte modulo 2 selects one of these, so a byte of 7 means the swapped read.
// Values other than 0 and 1 would never match that remainder.
enum Mode : uint8_t
{
    kModeRead = 0,
    kModeSwappedRead = 1,
};

// Returns a reset texture that the caller must destroy. The dimension is set after Reset, so the
// reset cannot undo it.
RenderTexture* NewTexture(int dimension)
{
    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    if (texture == nullptr)
        std::abort();
    texture->Reset();
    // The dimension is not stored: the input's chooses it.
    texture->SetDimension(dimension);
    return texture;
}

// Reads the texture's fields from the whole buffer. The memory source is declared before the
// transfer and so is destroyed after it, which keeps the source alive for as long as the reader
// can refer to it.
template <class Reader> void Read(RenderTexture& texture, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    texture.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Sizes above 1024 are halved on the way to the device.
    static ScopedRenderTextureSupport support(1024);
    support.Caps().hasNativeDepthTexture = true;
    support.Caps().hasNativeShadowMap = true;
    support.Caps().hasDepthTextureOfColorTargets = true;
    // Sets bits 1 and 2, giving a mask of 6: one and two samples are supported. The seeds that ask
    // for 4 or 8 samples therefore exceed what the device offers.
    for (int32_t& mask : support.Caps().colorSampleCountMask)
        mask = (1 << 1) | (1 << 2);
    support.Apply();
    BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // The rows mix ordinary textures with awkward ones: 2048 is over the support's limit of 1024,
    // 100 by 30 is not a power of two, and 8 samples is not in the mask.
    const struct
    {
        int dimension, width, height, samples, depth, format;
        bool mipMap;
    } textures[] = {{2, 64, 32, 1, 2, 0, false},  {2, 2048, 2048, 4, 1, 2, true}, {4, 128, 64, 1, 0, 0, true},
                    {3, 16, 16, 1, 0, 11, false}, {2, 100, 30, 2, 0, 1, false},   {2, 32, 32, 8, 2, 9, true}};
    for (const auto& t : textures)
    {
        // The object is always made with dimension 2, because the stored bytes do not carry the
        // dimension. The row's own value travels only in the seed's second byte.
        RenderTexture* texture = NewTexture(2);
        texture->SetWidth(t.width);
        texture->SetHeight(t.height);
        texture->SetAntiAliasing(t.samples);
        texture->SetDepthFormat(t.depth);
        texture->SetColorFormat(t.format);
        texture->SetMipMap(t.mipMap);
        Bytes stored;
        MemoryCacheWriter sink(stored);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(sink);
        texture->VirtualTransfer(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        // Both seeds carry the same stored bytes and differ only in the mode byte. Under the
        // swapped read a 32-bit width of 64 turns into 0x40000000, so these seeds also supply
        // extreme sizes.
        for (Mode mode : {kModeRead, kModeSwappedRead})
        {
            std::vector<uint8_t> seed{uint8_t(mode), uint8_t(t.dimension)};
            seed.insert(seed.end(), stored.begin(), stored.end());
            OrvexFuzzAddSeed(corpus, seed);
        }
        DestroyOneObject(texture);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Two leading bytes are the mode and the dimension. An input of exactly two bytes goes on with
    // no stored data, which tests a read from an empty buffer.
    if (size < 2)
        return 0;
    // The remainder keeps the dimension within 0 to 4; a byte of 7 gives 2.
    RenderTexture* texture = NewTexture(data[1] % 5);
    Bytes bytes;
    bytes.assign(data + 2, data + size);
    if (data[0] % 2 == kModeSwappedRead)
        Read<SwappedStreamReadTransfer>(*texture, bytes);
    else
        Read<StreamReadTransfer>(*texture, bytes);
    texture->CheckConsistency();
    texture->WakeAfterLoad(AwakeFromLoadMode(3));
    texture->GetRuntimeMemorySize();
    // Failing to activate is an accepted result for bad settings, so the grab is skipped and the
    // input still goes on to the release below.
    if (RenderTexture::SetActive(texture))
    {
        // The negative start and the 4000 extents reach past any size the device is given here, so
        // the grab must cope with an area outside the texture.
        texture->GrabPixels(-3, 5, 4000, 4000);
        texture->CorrectVerticalTexelSize(false);
        // Deactivates the texture before it is released and destroyed, so the active target does
        // not refer to a dead object when the next input runs.
        RenderTexture::SetActive(nullptr);
    }
    texture->DiscardContents();
    texture->Release();
    DestroyOneObject(texture);
    return 0;
}
