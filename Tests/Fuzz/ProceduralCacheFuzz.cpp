// Procedural output cache files lie on the device where anything may change
// them: a file is refused, or read into exactly the pixels its output needs.
#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/Textures/Procedural/ProceduralCache.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <vector>

namespace
{
// The first byte picks what the output must be; the rest is the file.
ProceduralCacheExpectation Expectation(uint8_t selector)
{
    static const int kFormats[] = {4, 10, 12, 33};
    ProceduralCacheExpectation expected;
    expected.width = 16;
    expected.height = 8;
    expected.internalFormat = kFormats[selector & 3];
    expected.mipmaps = (selector & 4) != 0;
    return expected;
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (uint8_t selector = 0; selector < 8; ++selector)
    {
        const ProceduralCacheExpectation expected = Expectation(selector);
        static const int kKitFormats[] = {ProceduralKit::kFormatRGBA8, ProceduralKit::kFormatBlock8,
                                          ProceduralKit::kFormatBlock16, ProceduralKit::kFormatHalfByte};
        OutputResult result;
        const std::vector<uint8_t> pixels = ProceduralKit::ComputeOutputPixels(
            1, 1, kKitFormats[selector & 3], expected.mipmaps, 4, 3, 0x1234u, result.mipCount);
        result.width = 16;
        result.height = 8;
        std::vector<uint8_t> seed(1 + kProceduralCacheHeaderSize);
        seed[0] = selector;
        WriteProceduralCacheHeader(result, uint32_t(pixels.size()), seed.data() + 1);
        seed.insert(seed.end(), pixels.begin(), pixels.end());
        OrvexFuzzAddSeed(corpus, seed);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const ProceduralCacheExpectation expected = Expectation(data[0]);
    OutputResult result;
    if (ReadProceduralCacheBytes(data + 1, size - 1, expected, result))
    {
        if (result.pixels == nullptr || result.size + kProceduralCacheHeaderSize != size - 1 ||
            result.width != expected.width || result.height != expected.height)
            std::abort();
        FreeOutputResult(result);
    }
    return 0;
}
