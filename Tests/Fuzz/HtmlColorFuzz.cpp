// Colour texts come from rich-text markup and data files: any bytes either
// parse or leave the colour white, and never read past the terminator.
#include "Runtime/Player/ColorParsing.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (const char* text : {"#f80", "#FF88", "#FF880080", "#00ff7f", "Magenta", "lightblue", "#", "red"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ColorRGBA32 color;
    if (!ParseHtmlColorString(text.c_str(), color))
    {
        if (color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255)
            std::abort();
    }
    return 0;
}
