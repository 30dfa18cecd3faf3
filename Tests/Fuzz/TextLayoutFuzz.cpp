// Texts come from scripts and data: any UTF-16 units (unpaired surrogates,
// NUL, rich-text tags, tabs and line breaks) laid out with any settings
// over a fixed font and an output of any length write only inside the
// output, and every vertex count and triangle index stays inside what was
// written. The first 16 bytes pick the settings, the rest is the text.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Text/LayoutTestFont.h"

#include <cfloat>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Drops each message without touching the argument list, so a run over many inputs prints nothing
// from the layout code.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr size_t kSettingBytes = 16;
// Canary vertices after the output: nothing may write there.
constexpr size_t kCanary = 8;

// Spreads one byte over the edge cases of a box side, so a mutation reaches each easily: 5 gives
// 0, 6 gives FLT_MAX, 7 gives -7 and 8 gives 12.
float Extent(uint8_t byte)
{
    switch (byte % 5)
    {
    case 0:
        return 0.0f;
    case 1:
        return FLT_MAX;
    case 2:
        return -float(byte);
    default:
        return float(byte) * 1.5f;
    }
}

// Runs the generator directly with settings taken from the header bytes, then checks its results
// against each other and against the output it was given. The caller must pass at least
// kSettingBytes bytes, since they are indexed without a check.
void LayOut(const uint8_t* settingsBytes, const std::vector<uint16_t>& text)
{
    layouttest::LayoutTestFont font;
    font.dynamic = (settingsBytes[0] & 1) != 0;
    if (settingsBytes[0] & 2)
        font.kerning.pairs = {{{'A', 'V'}, -2.0f}, {{'a', 'b'}, 1.5f}};

    // The output may be shorter than the text needs, or absent.
    const size_t full = text.size() * 4 + 4;
    // The full length is four vertices per unit plus one extra quad, so 5 units give 24. Case 0
    // picks 0 to 11, which may end inside a quad. Case 1 takes up to 255 off and stops at 0,
    // because the unsigned subtraction would otherwise wrap.
    size_t length = full;
    switch (settingsBytes[1] % 4)
    {
    case 0:
        length = settingsBytes[2] % 12;
        break;
    case 1:
        length = full > settingsBytes[2] ? full - settingsBytes[2] : 0;
        break;
    default:
        break;
    }
    // The canaries share the vector with the output, so data() is valid even when the length is 0,
    // and a small overrun lands in them.
    std::vector<UIVertex> output(length + kCanary, DefaultUIVertex());
    std::memset(output.data() + length, 0xA5, kCanary * sizeof(UIVertex));

    TextMeshGeneratorSettings settings;
    settings.text = text.data();
    settings.length = int(text.size());
    settings.font = &font;
    // The byte is read as signed, so zero and negative sizes occur too: 0x80 becomes -128 and then
    // -384.
    settings.size = int(int8_t(settingsBytes[3])) * 3;
    settings.sizeScale = float(settingsBytes[4]) / 64.0f;
    settings.extentsWidth = Extent(settingsBytes[5]);
    settings.extentsHeight = Extent(settingsBytes[6]);
    settings.richText = (settingsBytes[7] & 1) != 0;
    // The shift binds tighter than the mask, so this takes bits 1 and 2 and leaves bit 0 to
    // richText. A byte of 6 means style 3 with rich text off.
    settings.fontStyle = settingsBytes[7] >> 1 & 3;
    settings.lineSpacingScale = float(int8_t(settingsBytes[8])) / 32.0f;
    settings.alignment = settingsBytes[9] % 4;
    settings.tabSize = int(int8_t(settingsBytes[10]));
    settings.roundToPixels = (settingsBytes[11] & 1) != 0;
    settings.keepOverflowingText = (settingsBytes[11] & 2) != 0;
    settings.sizeRatio = float(settingsBytes[12]) / 100.0f;
    // The pointer is null only when the length is 0 and the bit is clear. With the bit set, a
    // length of 0 comes with a real pointer, so both forms of an empty output are tried.
    settings.output = length > 0 || (settingsBytes[13] & 1) ? output.data() : nullptr;
    settings.outputLength = int64_t(length);

    // The settings only point at the text, font and output, so all three must outlive the
    // generator. Results are read after Prepare and then Layout have run.
    TextMeshGenerator generator(settings);
    generator.Prepare();
    generator.Layout();
    generator.GetTextBounds();
    const int written = generator.GetVertexCount();
    // Vertices come in quads, so a partly written quad is a failure even when it fits the output.
    Check(written >= 0 && size_t(written) <= length && written % 4 == 0);
    Check(generator.GetCharacterCount() <= kMaxTextMeshCharacters);
    // There is one cursor position more than there are characters, so an empty text still has one.
    Check(generator.GetCursorPositions().size() == size_t(generator.GetCharacterCount()) + 1);
    Check(generator.GetMaterialCount() >= 1 && generator.GetMaterialCount() <= kMaxTextMeshMaterials);
    // Goes over every possible material and not only those in use, so stray indices under an
    // unused one are found too. Each quad takes six indices, as two triangles.
    for (int m = 0; m < kMaxTextMeshMaterials; ++m)
    {
        const std::vector<uint16_t>& indices = generator.GetIndices(m);
        Check(indices.size() % 6 == 0);
        for (uint16_t index : indices)
            Check(int(index) < written);
    }
    for (const TextLineRecord& line : generator.GetLines())
        Check(line.startCharIdx >= 0 && line.startCharIdx <= generator.GetCharacterCount() + 1);
    // Compared byte by byte, so a change to any part of a canary vertex shows. An overrun this
    // short stays inside the vector's own storage, where a heap check would not see it.
    const uint8_t* canary = reinterpret_cast<const uint8_t*>(output.data() + length);
    for (size_t i = 0; i < kCanary * sizeof(UIVertex); ++i)
        Check(canary[i] == 0xA5);
}

// Takes the same header through PopulateTextGenerator, which owns its output. Some bytes mean
// something else here: byte 10 is the tab size in LayOut and the anchor in this function.
void PopulateOnce(const uint8_t* settingsBytes, const std::vector<uint16_t>& text)
{
    layouttest::LayoutTestFont font;
    // The generator's input is UTF-8: the units' low bytes, NULs included.
    std::string utf8;
    // The cast keeps the low byte alone, so 0xD800 becomes a NUL and 0x00E9 a lone 0xE9, which is
    // malformed UTF-8.
    for (uint16_t unit : text)
        utf8.push_back(char(unit));
    PopulateTextSettings settings;
    settings.fontSize = int(int8_t(settingsBytes[3])) * 4;
    settings.sizeScale = float(settingsBytes[4]) / 64.0f;
    settings.autoSize = (settingsBytes[13] & 2) != 0;
    settings.autoSizeMin = int(int8_t(settingsBytes[14]));
    settings.autoSizeMax = int(int8_t(settingsBytes[15])) * 4;
    settings.verticalMode = settingsBytes[6] & 1;
    settings.horizontalMode = settingsBytes[5] & 1;
    settings.boundsFromText = (settingsBytes[9] & 4) != 0;
    // The remainder keeps the sign, so anchors run from -11 to 11: 0x80 is -128 and gives -8.
    settings.textAnchor = int(int8_t(settingsBytes[10])) % 12;
    settings.extents = Vector2f(Extent(settingsBytes[5]), Extent(settingsBytes[6]));
    settings.richText = (settingsBytes[7] & 1) != 0;
    settings.keepOverflowingText = (settingsBytes[11] & 2) != 0;
    TextGeneratorData data;
    PopulateTextGenerator(data, utf8.data(), utf8.size(), &font, settings);
    Check(data.vertexCount >= 0 && size_t(data.vertexCount) == data.vertices.size());
    Check(data.vertices.size() <= size_t(kMaxTextMeshCharacters + 1) * 4);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kSettingBytes)
        return 0;
    SetConsoleHandler(&QuietConsole);
    // An odd last byte is dropped by the division. The units are copied because the input bytes
    // need not be aligned for uint16_t.
    std::vector<uint16_t> text((size - kSettingBytes) / 2);
    if (!text.empty())
        std::memcpy(text.data(), data + kSettingBytes, text.size() * 2);
    LayOut(data, text);
    PopulateOnce(data, text);
    SetConsoleHandler(nullptr);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const char16_t* texts[] = {
        u"",
        u"Hello world",
        u"a b\tc\nd  e",
        u"<b>bold</b> <size=40>big</size> <color=#ff0000>red</color>",
        u"<quad material=9 size=30 x=0.5 y=0 width=0.5 height=1> after",
        u"<material=3>x</material><size=0>y</size>\t\t\tz",
        u"\xD800 lone \xDC00 surrogates \0 nul",
        u"wordwordwordwordwordwordword wrap",
    };
    // Each row is a header in the byte order LayOut reads. By bytes 1 and 2, the first and last
    // rows get the full output, the second gets 5 vertices and the third 3 fewer than full.
    const uint8_t settings[][kSettingBytes] = {
        {0, 2, 0, 20, 64, 3, 1, 1, 32, 0, 4, 1, 100, 0, 10, 40},
        {1, 0, 5, 40, 64, 4, 3, 0, 48, 1, 4, 2, 100, 1, 0, 10},
        {3, 1, 3, 0, 128, 0, 4, 1, 0, 2, 0xFF, 3, 50, 2, 5, 0},
        {2, 3, 0, 0x80, 1, 2, 2, 6, 0x80, 3, 9, 0, 0, 3, 0x80, 0x7F},
    };
    for (const auto& setting : settings)
        for (const char16_t* text : texts)
        {
            std::vector<uint8_t> bytes(setting, setting + kSettingBytes);
            const std::u16string units(text);
            const auto* raw = reinterpret_cast<const uint8_t*>(units.data());
            bytes.insert(bytes.end(), raw, raw + units.size() * 2);
            OrvexFuzzAddSeed(corpus, bytes);
        }
    // Near the character limit.
    std::vector<uint8_t> longText(settings[0], settings[0] + kSettingBytes);
    // Fills both bytes of each unit with 'a', giving 16390 units of 0x6161.
    longText.resize(kSettingBytes + 2 * 16390, 'a');
    OrvexFuzzAddSeed(corpus, longText);
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 2000;
}
