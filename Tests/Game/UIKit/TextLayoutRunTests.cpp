// The text layout's quick paths for runs of plain characters (measuring a
// word while wrapping, printing unstyled glyphs) against its general path:
// the same texts and settings wrapped and printed with a white gradient and
// an emoticon that never occurs, which take every character through the
// general path, must give the same text, the same list elements bit for bit
// and the same list capacities; so must the measured size, the visible tail
// and the caret and selection over the same text.
#include "Game/UIKit/Internal/TextLayout.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Color;
using api::Color32;
using api::Vector2;
using api::Vector3;
using Quenmoor::BitmapFontData;
using Quenmoor::LineAlignment;
using Quenmoor::UiKitList;
using Quenmoor::UIText;
using System::String;

// Holds everything the layout reports for one text, mostly as raw bytes, so that two runs can be
// compared without any float tolerance. Print sets the static layout state from a RunCase, wraps
// the text, prints it wrapped and as it is, measures it and builds its caret and selection. The
// test calls Print twice a case, first plain and then with the settings that force the general
// path, and expects equal records. The settings are shared statics, so a run starts by resetting
// them and computes the final metrics only after the last one is set.
struct Printed
{
    std::u16string wrapped;
    bool fits = false;
    std::vector<unsigned char> verts;
    std::vector<unsigned char> uvs;
    std::vector<unsigned char> colors;
    int32_t vertCapacity = 0;
    int32_t uvCapacity = 0;
    int32_t colorCapacity = 0;
    std::vector<unsigned char> lastGlyph;
    // The text printed as it is, so that the printing itself wraps.
    std::vector<unsigned char> unwrappedVerts;
    // The printed size of the wrapped text and of the text as it is, bits.
    std::vector<unsigned char> measured;
    int32_t tailStart = 0;
    std::vector<unsigned char> caret;
    std::vector<unsigned char> selection;
};

// Copies the elements in use, not the spare capacity, so the vector's size also stands for the
// count. Comparing bytes tells 0 from -0, which comparing floats would not.
template <class T> std::vector<unsigned char> Bytes(UiKitList<T>* list)
{
    std::vector<unsigned char> bytes(sizeof(T) * size_t(list->count));
    for (int32_t k = 0; k < list->count; ++k)
    {
        const T value = (*list)[k];
        std::memcpy(bytes.data() + sizeof(T) * size_t(k), &value, sizeof(T));
    }
    return bytes;
}

// One text with its settings. The defaults are left-aligned text at scale 1 in 200 units, which
// holds twenty of the 10-wide glyphs, so a case lists values only up to the last one it changes.
struct RunCase
{
    RunCase(const char* name_, std::u16string text_, int32_t wrapWidth_ = 200, float scale_ = 1,
            float extraSpacing_ = 0, LineAlignment alignment_ = LineAlignment::Left, bool markup_ = false,
            bool keepCharacterCount_ = false, int32_t already_ = 0,
            std::function<void(BitmapFontData*)> setup_ = nullptr)
        : name(name_), text(std::move(text_)), wrapWidth(wrapWidth_), scale(scale_), extraSpacing(extraSpacing_),
          alignment(alignment_), markup(markup_), keepCharacterCount(keepCharacterCount_), already(already_),
          setup(std::move(setup_))
    {
    }

    const char* name;
    std::u16string text;
    int32_t wrapWidth;
    float scale;
    float extraSpacing;
    LineAlignment alignment;
    bool markup;
    bool keepCharacterCount;
    // Elements already in each list before printing.
    int32_t already;
    // Changes to the font's glyphs or to further settings.
    std::function<void(BitmapFontData*)> setup;
};

class TextLayoutRunTest : public gameworld::GameTest
{
protected:
    Printed Print(const RunCase& c, bool general)
    {
        // Settings such as the gradient or a case's line limit are not set back anywhere else in
        // this method, so a run depends on this reset not to inherit them from the one before.
        UIText::ResetForTests();
        Quenmoor::UIFont* font = textfont::MakeCurrent(fakehierarchy::Make("font"));
        UIText::wrapWidth = c.wrapWidth;
        UIText::boxWidth = c.wrapWidth;
        UIText::scale = c.scale;
        UIText::extraCharSpacing = c.extraSpacing;
        UIText::lineAlignment = c.alignment;
        UIText::tintColor = Color(1, 0.5f, 0.25f, 0.75f);
        // The general run parses markup even where the case does not, so a text with codes has to
        // set markup itself, or the two runs would read it differently.
        UIText::parseMarkup = c.markup || general;
        // Comes after the plain settings so that a case can override or add to them, such as the
        // line limit, and before the metrics are computed.
        if (c.setup)
            c.setup(font->get_fontData());
        if (general)
        {
            font->set_sourceAtlas(fakeatlas::Atlas(64, 64, {fakeatlas::Record("never", 0, 0, 12, 12)}));
            font->DefineSymbol(String::New("~~"), String::New("never"));
            UIText::emoticonStyle = Quenmoor::EmoticonStyle::Plain;
            UIText::useGradient = true;
            UIText::gradientLow = Color(1, 1, 1, 1);
            UIText::gradientHigh = Color(1, 1, 1, 1);
        }
        UIText::ComputeFinalMetrics();
        // Guards the comparison itself: if emoticons were active in both runs or in neither, the
        // same path might be checked against itself.
        EXPECT_EQ(UIText::emoticonsActive, general) << c.name;

        Printed out;
        String* wrapped = nullptr;
        out.fits = UIText::Wrap(String::FromUtf16(c.text), wrapped, c.keepCharacterCount);
        out.wrapped = std::u16string(wrapped->View());
        auto* verts = UiKitList<Vector3>::New();
        auto* uvs = UiKitList<Vector2>::New();
        auto* colors = UiKitList<Color32>::New();
        // Entries made here stay in front of the printed ones, since printing appends. They let a
        // case choose how full the lists are before they have to grow.
        for (int32_t k = 0; k < c.already; ++k)
        {
            verts->Add(Vector3(float(k), 1, 2));
            uvs->Add(Vector2(float(k), 3));
            colors->Add(Color32(1, 2, 3, 4));
        }
        // The scratch glyph keeps its value between calls, so it is cleared to make its bytes
        // after printing depend on this text alone.
        UIText::scratchGlyph = Quenmoor::GlyphQuad();
        UIText::FillGeometry(wrapped, verts, uvs, colors);
        out.verts = Bytes(verts);
        out.uvs = Bytes(uvs);
        out.colors = Bytes(colors);
        out.vertCapacity = verts->Capacity();
        out.uvCapacity = uvs->Capacity();
        out.colorCapacity = colors->Capacity();
        out.lastGlyph.resize(sizeof(Quenmoor::GlyphQuad));
        std::memcpy(out.lastGlyph.data(), &UIText::scratchGlyph, sizeof(Quenmoor::GlyphQuad));
        // Only the vertices are emptied, after the capacities were read. The second print's
        // texture coordinates and colours pile up behind the first ones and are not compared.
        verts->Clear();
        UIText::FillGeometry(String::FromUtf16(c.text), verts, uvs, colors);
        out.unwrappedVerts = Bytes(verts);
        auto* sizes = UiKitList<Vector2>::New();
        sizes->Add(UIText::MeasureText(wrapped));
        sizes->Add(UIText::MeasureText(String::FromUtf16(c.text)));
        out.measured = Bytes(sizes);
        out.tailStart = UIText::FindVisibleTailStart(String::FromUtf16(c.text));
        auto* caret = UiKitList<Vector3>::New();
        auto* selection = UiKitList<Vector3>::New();
        UIText::BuildCaretAndSelection(wrapped, 3, wrapped->Length() - 2, caret, selection);
        // Adds a caret at the very end to the same list. No selection list is given, so only the
        // caret is built.
        UIText::BuildCaretAndSelection(wrapped, wrapped->Length(), wrapped->Length(), caret, nullptr);
        out.caret = Bytes(caret);
        out.selection = Bytes(selection);
        return out;
    }
};

TEST_F(TextLayoutRunTest, PlainRunsWrapAndPrintWhatTheGeneralPathDoes)
{
    const std::u16string label = u"Player 12 collected 4551 coins and ran far today";
    // Widths follow from the 10-wide glyphs: at 95 a line holds nine letters, 90 units, and at 200
    // it holds twenty. The width 9000000 lies beyond 2 to the 23rd, 8388608, where a float no
    // longer holds halves.
    const std::vector<RunCase> cases = {
        {"a two-line label", label},
        {"a label at half scale with spacing", label, 120, 0.5f, 1.5f},
        {"negative spacing", label, 150, 1, -1.25f},
        {"a long word is cut", u"abcdefghijklmnopqrstuvwxyz", 95},
        {"a kept count", u"abcdefghij klmnopqrst uvwxyz", 95, 1, 0, LineAlignment::Left, false, true},
        {"an odd wrap width rounds half to even", u"aaa aaa aaa", 25, 0.5f, 0.25f},
        {"line breaks, controls and a missing glyph", u"one\ntwo\tthree\x7F four\n\nfive", 80},
        {"ideographs, a thin space and a pair", u"ab\u4E00\u4E01 c\u2009d\U0001F600e fghij", 60},
        {"markup codes and styles", u"[ff0000]red[-] [b]bold[/b] [u]under line[/u] [i]slant[/i] [sub]x[/sub] [80]y",
         150, 1, 0, LineAlignment::Left, true},
        {"a bracket that is no code", u"a [not a code] b [ff] c", 90, 1, 0, LineAlignment::Left, true},
        {"centred lines", label, 201, 1, 0, LineAlignment::Center},
        {"justified lines", label, 200, 1, 0, LineAlignment::Justified},
        {"full lists grow as they would", label, 200, 1, 0, LineAlignment::Left, false, false, 30},
        {"lists at their capacity", label, 200, 1, 0, LineAlignment::Left, false, false, 64},
        {"kerning pairs", u"AVATAR To Ty WAVE", 200, 1, 0, LineAlignment::Left, false, false, 0,
         [](BitmapFontData* data)
         {
             // The amounts sit on the second letter of a pair, keyed by the first: in To the o
             // holds -4 for T, and in Ty the y holds 5.
             data->GetGlyph('V')->SetKerning('A', -3);
             data->GetGlyph('A')->SetKerning('V', -2);
             data->GetGlyph('o')->SetKerning('T', -4);
             data->GetGlyph('y')->SetKerning('T', 5);
         }},
        {"a packed channel, a zero advance and an odd glyph", u"abc def ghi", 70, 2, 0, LineAlignment::Left, false,
         false, 0,
         [](BitmapFontData* data)
         {
             data->GetGlyph('b')->channel = 4;
             // Takes no room, so the next glyph starts at the same place. The h below is drawn 7
             // wide but advances 13, which shows up a path that confuses the two.
             data->GetGlyph('e')->advance = 0;
             Quenmoor::BitmapGlyph* g = data->GetGlyph('h');
             g->offsetX = -2;
             g->offsetY = 3;
             g->width = 7;
             g->height = 11;
             g->advance = 13;
         }},
        {"double spaces and a space opening a line", u"ab  cd   efgh ijk  lmnop q", 50},
        {"the last line drops the space that fills it", u"abcd efgh ijkl mnop", 50, 1, 0, LineAlignment::Left, false,
         false, 0, [](BitmapFontData*) { UIText::lineLimit = 2; }},
        {"the last line with a kept count", u"abcd efgh ijkl mnop", 45, 1, 0, LineAlignment::Left, false, true, 0,
         [](BitmapFontData*) { UIText::lineLimit = 3; }},
        {"markup at a scale", u"[b]ab[/b] cd [00ff00]ef[-] gh", 60, 0.75f, 0.5f, LineAlignment::Right, true},
        {"a wrap width past exact halves", label, 9000000},
        {"a pen half past an even width stays", label, 20, 1, 0.5f},
        {"a pen half past an odd width wraps", label, 41, 1, 0.5f},
        {"a glyph too wide for any line", u"ab cWd", 25, 1, 0, LineAlignment::Center, false, false, 0,
         [](BitmapFontData* data) { data->GetGlyph('W')->advance = 40; }},
    };
    for (const RunCase& c : cases)
    {
        const Printed quick = Print(c, false);
        const Printed general = Print(c, true);
        EXPECT_EQ(quick.wrapped, general.wrapped) << c.name;
        EXPECT_EQ(quick.fits, general.fits) << c.name;
        EXPECT_EQ(quick.verts, general.verts) << c.name;
        EXPECT_EQ(quick.uvs, general.uvs) << c.name;
        EXPECT_EQ(quick.colors, general.colors) << c.name;
        // Equal elements are not enough: a path that reserves room ahead could leave another
        // capacity than one that adds element by element.
        EXPECT_EQ(quick.vertCapacity, general.vertCapacity) << c.name;
        EXPECT_EQ(quick.uvCapacity, general.uvCapacity) << c.name;
        EXPECT_EQ(quick.colorCapacity, general.colorCapacity) << c.name;
        EXPECT_EQ(quick.lastGlyph, general.lastGlyph) << c.name;
        EXPECT_EQ(quick.unwrappedVerts, general.unwrappedVerts) << c.name;
        EXPECT_EQ(quick.measured, general.measured) << c.name;
        EXPECT_EQ(quick.tailStart, general.tailStart) << c.name;
        EXPECT_EQ(quick.caret, general.caret) << c.name;
        EXPECT_EQ(quick.selection, general.selection) << c.name;
        // Two empty prints would agree on everything above, so a case must end with vertices in
        // the list.
        EXPECT_GT(quick.verts.size(), size_t(0)) << c.name;
    }
}

} // namespace
