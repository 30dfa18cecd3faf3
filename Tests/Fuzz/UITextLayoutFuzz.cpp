// Texts come from players and downloads, font records from asset data. The
// input steers the layout's settings, mutates up to eight glyph records of
// the generated font (placement, advance and kerning lists of any length)
// and ends with a UTF-16 text (stray brackets and unpaired surrogates
// included); the text runs through Wrap, FillGeometry, the caret stops,
// boxes and selection, the nearest-character lookups and StripSymbols. No
// crash, no raise; indices stay within the text, quads come in fours, and a
// kept character count keeps the text's length.
#include "Game/GameRegistration.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using OrvexEngine::Color32;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using Quenmoor::UiKitList;
using Quenmoor::UIText;
using System::String;

namespace
{

// Turns each input into one text layout run and aborts when a result breaks a rule. Run reads
// bytes in a fixed order: flags, five setting bytes, a glyph record count with its records, then
// UTF-16 units, low byte first. The seeds are written in that order, so both sides must change
// together. The settings live in UIText's statics, so a run resets them before it passes the text
// through the layout calls.
void Seed(OrvexFuzzCorpus* corpus, const std::string& settings, std::u16string_view text)
{
    std::string bytes = settings;
    for (char16_t unit : text)
    {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
    }
    OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
}

// Reading past the end gives 0, so a short input still fills every setting: the single byte 0x01
// turns markup on and leaves zeros for the rest. The bytes are borrowed, not owned.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// Changes 0 to 8 glyph records, for codes 32 to 127; the same code may come up more than once.
void MutateGlyphs(Reader& in, Quenmoor::BitmapFontData* data)
{
    const int32_t records = in.Byte() % 9;
    for (int32_t r = 0; r < records; ++r)
    {
        const int32_t code = 32 + in.Byte() % 96;
        Quenmoor::BitmapGlyph* glyph = data->GetGlyph(code, true);
        // The casts make the bytes signed, so 0xFE becomes -2 and sizes, offsets and advance can
        // be negative.
        glyph->width = int8_t(in.Byte());
        glyph->height = int8_t(in.Byte());
        glyph->offsetX = int8_t(in.Byte());
        glyph->offsetY = int8_t(in.Byte());
        glyph->advance = int8_t(in.Byte());
        glyph->channel = in.Byte() % 17;
        const int32_t entries = in.Byte() % 6;
        // No entries gives a null list, not an empty one. Otherwise even positions hold codes and
        // odd ones signed amounts, so a count of 3 ends on a code without its amount.
        glyph->kerning = entries ? System::Collections::Generic::List<int32_t>::New() : nullptr;
        for (int32_t k = 0; k < entries; ++k)
            glyph->kerning->Add(k % 2 == 0 ? 32 + in.Byte() % 96 : int8_t(in.Byte()));
    }
}

void Run(const uint8_t* bytes, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    Reader in{bytes, size};
    const uint8_t flags = in.Byte();
    Quenmoor::UIFont* font = textfont::MakeCurrent(fakehierarchy::Make("font"));
    // A symbol, so emoticons are laid out too.
    font->set_sourceAtlas(fakeatlas::Atlas(64, 64, {fakeatlas::Record("smile", 0, 0, 12, 12)}));
    font->DefineSymbol(String::New(":)"), String::New("smile"));
    // If the symbol were not found, ":)" would be laid out as plain characters and the emoticon
    // paths would go untested.
    Check(font->SymbolAt(String::New(":)"), 0, 2) != nullptr);

    UIText::parseMarkup = (flags & 1) != 0;
    const bool keep = (flags & 2) != 0;
    UIText::emoticonStyle = Quenmoor::EmoticonStyle((flags >> 2) % 3);
    UIText::lineAlignment = Quenmoor::LineAlignment((flags >> 4) % 5);
    // The wrap width is odd, from 1 to 511, so never 0, and the box is never narrower. Byte 0x10
    // gives 1 + 16 * 2 = 33.
    UIText::wrapWidth = 1 + int32_t(in.Byte()) * 2;
    UIText::boxWidth = UIText::wrapWidth + in.Byte();
    UIText::lineLimit = in.Byte() % 4;
    UIText::extraCharSpacing = float(int8_t(in.Byte())) / 8.0f;
    UIText::scale = 0.5f + float(in.Byte() % 4) * 0.25f;
    MutateGlyphs(in, font->get_fontData());
    UIText::ComputeFinalMetrics();

    std::u16string units;
    // A unit needs two bytes, so a lone last byte is dropped.
    while (in.at + 1 < size)
    {
        const uint8_t low = in.Byte();
        units += char16_t(low | (in.Byte() << 8));
    }
    String* text = String::FromUtf16(units);
    const int32_t length = text->Length();

    String* wrapped = nullptr;
    const bool fits = UIText::Wrap(text, wrapped, keep);
    Check(wrapped != nullptr);
    // The length is compared only when the whole text fitted and no line limit was set, since cut
    // text may be shorter.
    if (keep && fits && UIText::lineLimit == 0 && length > 0)
        Check(wrapped->Length() == length);

    auto* verts = UiKitList<Vector3>::New();
    auto* uvs = UiKitList<Vector2>::New();
    auto* colors = UiKitList<Color32>::New();
    UIText::FillGeometry(wrapped, verts, uvs, colors);
    Check(verts->count % 4 == 0 && uvs->count == verts->count && colors->count == verts->count);
    // The stack outlives the call, so a colour code left open must not leave its colour there for
    // the next text.
    Check(UIText::ColorStack()->count == 0);

    auto* indices = UiKitList<int32_t>::New();
    verts->Clear();
    UIText::CollectCaretStops(text, verts, indices);
    Check(verts->count == indices->count);
    // For an empty text the placeholder's length is the bound, so stops may index into the
    // placeholder.
    const int32_t limit = length > 0 ? length : UIText::PlaceholderText()->Length();
    for (int32_t k = 0; k < indices->count; ++k)
        Check((*indices)[k] >= 0 && (*indices)[k] <= limit);
    for (const Vector2 point : {Vector2(0, 0), Vector2(25, -20), Vector2(-5, -100), Vector2(1e6f, 1e6f)})
    {
        const int32_t found = UIText::FindNearestCharacter(verts, indices, point);
        Check(found >= 0 && found <= limit);
    }

    verts->Clear();
    indices->Clear();
    UIText::CollectCharacterBoxes(text, verts, indices);
    Check(verts->count == indices->count * 2);
    // A box belongs to a character, so its index stays below the limit, while a caret stop may
    // also sit after the last character.
    for (int32_t k = 0; k < indices->count; ++k)
        Check((*indices)[k] >= 0 && (*indices)[k] < limit);
    const int32_t boxed = UIText::FindCharacterInBoxes(verts, indices, Vector2(12, -4));
    Check(boxed >= 0 && boxed <= limit);

    auto* caret = UiKitList<Vector3>::New();
    verts->Clear();
    // The + 1 lets the caret stand after the last character too: flags 23 with 10 units gives 23 %
    // 11 = 1.
    const int32_t start = length > 0 ? int32_t(flags) % (length + 1) : 0;
    UIText::BuildCaretAndSelection(text, start, length, caret, verts);
    Check(caret->count % 4 == 0 && caret->count <= 4 && verts->count % 2 == 0);

    String* stripped = UIText::StripSymbols(text);
    Check(stripped && stripped->Length() <= length);
    UIText::MeasureText(text);
    const int32_t tail = UIText::FindVisibleTailStart(text);
    Check(tail >= 0 && tail <= length);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("UITextLayoutFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    // The markup encoder's own output seeds the codes.
    const std::u16string coded(UIText::EncodeColor(String::New("hi there"), OrvexEngine::Color(1, 0.5f, 0, 1))->View());
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    const std::string plain("\x01\x20\x00\x00\x04\x04\x00", 7);
    const std::string markup("\x05\x10\x02\x00\x04\x04\x00", 7);
    // Flags 0x17 set markup, keep, emoticon style 2 and alignment 1; 0x0c gives wrap width 25. The
    // first record is for code 32 + 65 = 97, with three kerning entries: 98, -2 and 99.
    const std::string kept("\x17\x0c\x40\x00\x08\x04\x02\x41\x0a\x10\x00\x00\x0a\x00\x03\x42\xfe\x43", 18);
    Seed(corpus, plain, u"The quick brown fox jumps over the lazy dog");
    Seed(corpus, markup, coded + u" [b]bold[/b] [u]under[/u] [80]half [sub]low[/sub] [url=go]link[/url] :)");
    Seed(corpus, kept, u"\u4E00\u4E01 \u4E02\u4E03 wrap me kept");
    Seed(corpus, markup, u"[url=never closed and [ff00zz] stray ] [ [- [FFFFFFFF]x");
    Seed(corpus, plain, u"pair \U0001F600\U0001F600 lone \xD83D x \xDE00 end\n\nnext");
    Seed(corpus, kept, u"");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
