// PNG and JPEG files come from data and downloads: any bytes decode or fail
// cleanly, within the pixel budget, into a buffer of the header's size.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <vector>

namespace
{
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

template <typename Decoder> void DecodeAll(const uint8_t* data, size_t size, TextureFormat format, int bytes)
{
    Decoder decoder;
    decoder.SetSourceMemory(data, size);
    if (decoder.HasError())
        return;
    const size_t width = size_t(decoder.GetWidth()), height = size_t(decoder.GetHeight());
    if (width * height > GetImageDecoderPixelBudget())
        std::abort();
    std::vector<uint8_t> pixels(width * height * bytes);
    decoder.Decode(pixels.data(), int(width) * bytes, true, format);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&QuietConsole);
    // Small enough that a mutated header cannot make the run slow.
    SetImageDecoderPixelBudget(1024 * 1024);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Image rgba(13, 7, kTexFormatRGBA32);
    for (int i = 0; i < 13 * 7 * 4; ++i)
        rgba.GetImageData()[i] = uint8_t(i * 31);
    Image rgb(9, 16, kTexFormatRGB24);
    for (int i = 0; i < 9 * 16 * 3; ++i)
        rgb.GetImageData()[i] = uint8_t(i * 7);
    for (const Image* image : {&rgba, &rgb})
    {
        dynamic_array<uint8_t> png;
        ConvertImageToPNGBuffer(*image, png);
        OrvexFuzzAddSeed(corpus, png.data(), png.size());
        dynamic_array<uint8_t> jpg;
        ConvertImageToJPGBuffer(*image, jpg, 80);
        OrvexFuzzAddSeed(corpus, jpg.data(), jpg.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the decoder as the texture loader does; the
    // other always gets a try too.
    DecodeAll<PngDecoder>(data, size, kTexFormatARGB32, 4);
    DecodeAll<JpegDecoder>(data, size, kTexFormatRGB24, 3);
    return 0;
}
