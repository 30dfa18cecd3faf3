// The text layout over a generated bitmap font (every glyph 10 wide, 16
// high): metrics, measuring, markup codes, wrapping, glyph geometry and
// character positions, read back from the caller's lists.
#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"
#include "Tests/Game/UIKit/GeneratedBitmapFont.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Color;
using api::Color32;
using api::Vector2;
using api::Vector3;
using Quenmoor::LineAlignment;
using Quenmoor::UiKitList;
using Quenmoor::UIText;
using System::String;

// Runs the layout on short texts whose sizes can be added up by hand, then checks its faster
// passes bit for bit against slower or simpler ones. Tests change the layout's static settings,
// compute the final metrics again where a size, spacing, scale or emoticon depends on them, and
// read the results from lists made afresh in SetUp. A second fixture swaps the bitmap font for an
// engine font whose character records come from a table. The later helpers run one check over many
// texts and settings.
String* U(std::u16string_view text)
{
    return String::FromUtf16(text);
}

// Gives a test the generated font as the current one, metrics computed for it and four empty
// lists. Tests that fill a list twice clear it in between, because the layout appends to what is
// there.
class TextLayoutTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        font = textfont::MakeCurrent(fakehierarchy::Make("font"));
        UIText::ComputeFinalMetrics();
        verts = UiKitList<Vector3>::New();
        uvs = UiKitList<Vector2>::New();
        colors = UiKitList<Color32>::New();
        indices = UiKitList<int32_t>::New();
    }

    // The wrapped text, with whether it fitted.
    std::u16string Wrapped(std::u16string_view text, bool& fits, bool keepCharacterCount = false)
    {
        String* result = nullptr;
        fits = UIText::Wrap(U(text), result, keepCharacterCount);
        return std::u16string(result->View());
    }

    Quenmoor::UIFont* font = nullptr;
    UiKitList<Vector3>* verts = nullptr;
    UiKitList<Vector2>* uvs = nullptr;
    UiKitList<Color32>* colors = nullptr;
    UiKitList<int32_t>* indices = nullptr;
};

TEST_F(TextLayoutTest, TheMetricsFollowTheSizeRatioSpacingAndScale)
{
    UIText::pixelRatio = 1.5f;
    UIText::ComputeFinalMetrics();
    EXPECT_EQ(UIText::pixelSize, 11) << "16 / 1.5 rounds to 11";
    UIText::requestedSize = 5;
    UIText::pixelRatio = 2;
    UIText::ComputeFinalMetrics();
    EXPECT_EQ(UIText::pixelSize, 2) << "2.5 rounds to the even neighbour";
    UIText::requestedSize = 7;
    UIText::ComputeFinalMetrics();
    EXPECT_EQ(UIText::pixelSize, 4) << "3.5 rounds to the even neighbour";

    // Asks for 20 units with 4 more between lines at half scale: (20 + 4) / 2 = 12 a line.
    UIText::requestedSize = 20;
    UIText::pixelRatio = 1;
    UIText::extraLineSpacing = 4;
    UIText::scale = 0.5f;
    UIText::ComputeFinalMetrics();
    EXPECT_FLOAT_EQ(UIText::lineStep, 12) << "the line step uses the requested size, not the pixel size";
}

TEST_F(TextLayoutTest, AThinSpaceMeasuresHalfASpaceWithOrWithoutItsKerning)
{
    // The generated font has no glyph for the thin space, code 0x2009. It is measured from the
    // plain space instead, so an amount set on glyph 32 reaches both: 12 for the plain space and
    // half of that for the thin one.
    font->get_fontData()->GetGlyph(32)->SetKerning('a', 2);
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph(0x2009, 0), 5);
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph(0x2009, 'a'), 6) << "(10 + 2) halved";
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph(' ', 'a'), 12);
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph(0x3042, 0), 0) << "a character the font lacks";
}

TEST_F(TextLayoutTest, MeasuringWrapsAtTheWrapWidthAndCountsLines)
{
    EXPECT_EQ(UIText::MeasureText(U(u"ab\ncd")), Vector2(20, 32));
    UIText::wrapWidth = 25;
    EXPECT_EQ(UIText::MeasureText(U(u"abcd")), Vector2(20, 32)) << "wraps after the second letter";
    EXPECT_EQ(UIText::MeasureText(U(u"")), Vector2(0, 0));
    UIText::wrapWidth = 1000000;
    UIText::parseMarkup = true;
    EXPECT_EQ(UIText::MeasureText(U(u"[ff0000]ab[-]")), Vector2(20, 16)) << "codes take no width";
}

TEST_F(TextLayoutTest, TheVisibleTailCountsEveryCharacterAndKeepsAPairWhole)
{
    UIText::wrapWidth = 35;
    EXPECT_EQ(UIText::FindVisibleTailStart(U(u"abcdef")), 3);
    // The control character sits at index 3 and adds no width, so it still fits in front of def
    // and the tail starts at it, not at 4. The literal is split because the letters after the
    // escape would be read as more hex digits.
    EXPECT_EQ(UIText::FindVisibleTailStart(U(u"abc\x01"
                                             u"def")),
              3)
        << "a zero-width character is an entry of its own";
    EXPECT_EQ(std::u16string(UIText::VisibleTail(U(u"abcdef"))->View()), u"def");

    // a, a pair outside the basic plane, b: the pair is 10 wide and never
    // cut in two.
    const std::u16string pair = u"a\U0001F600b";
    // The text has four units: a at 0, the pair at 1 and 2, b at 3. A start of 2 would leave half
    // a pair, so 15 units give 3 and 25 give 1.
    UIText::wrapWidth = 15;
    EXPECT_EQ(UIText::FindVisibleTailStart(U(pair)), 3) << "the pair does not fit: only b shows";
    UIText::wrapWidth = 25;
    EXPECT_EQ(UIText::FindVisibleTailStart(U(pair)), 1) << "the pair and b show";
}

TEST_F(TextLayoutTest, MarkupCodesAreParsedEncodedAndStripped)
{
    // Starts at the head of the text and drops the script value and the style flags, so cases look
    // only at the result, the index and the colour stack. A parsed code leaves the index just
    // behind its closing bracket.
    auto parse = [](const char16_t* text, UiKitList<Color>* stack, bool premultiply, int32_t& index)
    {
        int32_t script = 0;
        bool b = false, i = false, u = false, s = false, c = false;
        index = 0;
        return UIText::ParseMarkupCode(U(text), index, stack, premultiply, script, b, i, u, s, c);
    };
    auto stackOf = [](std::initializer_list<Color> colours)
    {
        auto* stack = UiKitList<Color>::New();
        for (const Color& c : colours)
            stack->Add(c);
        return stack;
    };
    auto text = [](String* s) { return s ? s->ToUtf8() : std::string("(none)"); };
    struct Case
    {
        const char* what;
        std::function<std::string()> result;
        std::string expected;
    };
    const Case cases[] = {
        {"closing colour over the bottom colour only",
         [&]
         {
             // With one colour on the stack the closing code is still consumed, up to index 3, but
             // the bottom colour is not popped and the count stays 1.
             auto* stack = stackOf({Color(1, 1, 1, 1)});
             int32_t index = 0;
             const bool ok = parse(u"[-]x", stack, false, index);
             return std::to_string(ok) + " " + std::to_string(index) + " " + std::to_string(stack->count);
         },
         "1 3 1"},
        {"lower-case hex is a colour",
         [&]
         {
             int32_t index = 0;
             const bool ok = parse(u"[ff00aa]", nullptr, false, index);
             return std::to_string(ok) + " " + std::to_string(index);
         },
         "1 8"},
        {"a G is no colour",
         [&]
         {
             int32_t index = 0;
             return std::to_string(parse(u"[FG0000]", nullptr, false, index));
         },
         "0"},
        {"a G prints as text", [&] { return text(UIText::StripSymbols(U(u"[FG0000]x"))); }, "[FG0000]x"},
        {"alpha 80",
         [&]
         {
             int32_t index = 0;
             // Hex 80 is 128, so the code sets the shared alpha to 128 / 255. It is read straight
             // after the parse, because a later code may overwrite it.
             const bool ok = parse(u"[80]", nullptr, false, index);
             return std::to_string(ok && UIText::markupAlpha == 128.0f / 255.0f) + " " + std::to_string(index);
         },
         "1 4"},
        {"premultiplied red over alpha 0.5",
         [&]
         {
             // Red takes the alpha 0.5 of the colour on top, then premultiplying scales all four
             // channels by it: red goes from 1 to 0.5 and alpha from 0.5 to 0.25.
             auto* stack = stackOf({Color(1, 1, 1, 1), Color(1, 1, 1, 0.5f)});
             int32_t index = 0;
             parse(u"[FF0000]", stack, true, index);
             const Color c = (*stack)[stack->count - 1];
             return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
                    std::to_string(c.a);
         },
         "0.500000 0.000000 0.000000 0.250000"},
        {"only codes strip to nothing", [&] { return text(UIText::StripSymbols(U(u"[b][-][ff0000][/b][80]"))); }, ""},
        {"no codes strip to the same", [&] { return text(UIText::StripSymbols(U(u"plain [text"))); }, "plain [text"},
        {"an absent text stays absent", [&] { return text(UIText::StripSymbols(nullptr)); }, "(none)"},
        {"a closed link strips", [&] { return text(UIText::StripSymbols(U(u"[url=a]go[/url]"))); }, "go"},
        {"a link without its bracket is text", [&] { return text(UIText::StripSymbols(U(u"a[url=b c"))); },
         "a[url=b c"},
        {"FormatAlphaHex(1.2)", [&] { return text(UIText::FormatAlphaHex(1.2f)); }, "FF"},
        {"FormatAlphaHex(-0.1)", [&] { return text(UIText::FormatAlphaHex(-0.1f)); }, "00"},
        {"EncodeColor", [&] { return text(UIText::EncodeColor(U(u"hi"), Color(1, 0, 0, 1))); }, "[FF0000]hi[-]"},
        {"FormatRgbaHex", [&] { return text(UIText::FormatRgbaHex(Color(0, 1, 0, 0.5f))); }, "00FF0080"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result(), c.expected) << c.what;
}

TEST_F(TextLayoutTest, WrappingHonoursTheLinesTheHeightAllows)
{
    UIText::requestedSize = 20;
    UIText::wrapHeight = 100;
    UIText::ComputeFinalMetrics();
    bool fits = false;
    EXPECT_EQ(Wrapped(u"a\nb\nc\nd\ne", fits), u"a\nb\nc\nd\ne");
    EXPECT_TRUE(fits) << "100 / 20 allows five lines";
    Wrapped(u"a\nb\nc\nd\ne\nf", fits);
    EXPECT_FALSE(fits);
    UIText::wrapHeight = 19;
    EXPECT_EQ(Wrapped(u"a", fits), u"");
    EXPECT_FALSE(fits);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesCutsLongWordsAndLetsIdeographsBreakAnywhere)
{
    bool fits = false;
    // Four glyphs fit in 45. The word def would end at 70, so it moves down and its space turns
    // into the break, leaving the length at seven.
    UIText::wrapWidth = 45;
    EXPECT_EQ(Wrapped(u"abc def", fits), u"abc\ndef") << "the space becomes the break";
    EXPECT_TRUE(fits);

    // Three letters fill 30 of 35, so eight letters split 3, 3 and 2. All of them are kept and
    // still the result is false, because it also reports a word that had to be cut.
    UIText::wrapWidth = 35;
    EXPECT_EQ(Wrapped(u"abcdefgh", fits), u"abc\ndef\ngh");
    EXPECT_FALSE(fits) << "a word wider than the line is cut";
    EXPECT_EQ(Wrapped(u"abcdefgh", fits, true), u"abcdefgh") << "a kept count inserts no break in a word";
    EXPECT_FALSE(fits);

    const std::u16string ideographs = u"\u4E00\u4E01\u4E02\u4E03\u4E04\u4E05\u4E06\u4E07";
    EXPECT_EQ(Wrapped(ideographs, fits), u"\u4E00\u4E01\u4E02\n\u4E03\u4E04\u4E05\n\u4E06\u4E07");
    EXPECT_TRUE(fits);

    // One line of 45 holds abc and its space, 40 units. The next word has no line to go to, so it
    // is dropped and the result is false.
    UIText::lineLimit = 1;
    UIText::wrapWidth = 45;
    EXPECT_EQ(Wrapped(u"abc defgh", fits), u"abc ") << "the last line ends the text";
    EXPECT_FALSE(fits);
}

TEST_F(TextLayoutTest, WrappingMeasuresAndCutsASurrogatePairAsOneCharacter)
{
    bool fits = false;
    UIText::wrapWidth = 25;
    EXPECT_EQ(Wrapped(u"ab\U0001F600c", fits), u"ab\n\U0001F600c") << "the pair is 10 wide and moves whole";
    UIText::wrapWidth = 15;
    EXPECT_EQ(Wrapped(u"\U0001F600\U0001F600", fits), u"\U0001F600\n\U0001F600");
}

TEST_F(TextLayoutTest, AKeptCharacterCountKeepsASpaceWhereTheLineOverflows)
{
    bool fits = false;
    // The two ideographs fill the 20 units exactly and the space is what runs over. It is neither
    // dropped nor replaced, so the text comes back as it was.
    UIText::wrapWidth = 20;
    const std::u16string text = u"\u4E00\u4E01 \u4E02";
    EXPECT_EQ(Wrapped(text, fits, true), text) << "indices into the wrapped text stay those of the text";
    EXPECT_TRUE(fits);
}

TEST_F(TextLayoutTest, AlignmentShiftsOrSpreadsALine)
{
    // Lays down equal quads in the order the layout prints them: bottom left, top left, top right,
    // bottom right. AlignLine is given the list, the line's first vertex and its width.
    auto line = [&](int32_t quads, float width)
    {
        verts->Clear();
        for (int32_t q = 0; q < quads; ++q)
        {
            const float left = float(q) * width;
            verts->Add(Vector3(left, -16, 0));
            verts->Add(Vector3(left, 0, 0));
            verts->Add(Vector3(left + width, 0, 0));
            verts->Add(Vector3(left + width, -16, 0));
        }
    };
    UIText::boxWidth = 100;
    UIText::lineAlignment = LineAlignment::Justified;
    line(6, 10);
    UIText::AlignLine(verts, 0, 60);
    EXPECT_FLOAT_EQ((*verts)[23].x, 60) << "a line under 65 % of the box stays";
    // 80 of 100 is enough to justify. The 20 spare units are shared out over the glyphs after the
    // first, so the last right edge, vertex 31, moves from 80 to 100.
    line(8, 10);
    UIText::AlignLine(verts, 0, 80);
    EXPECT_FLOAT_EQ((*verts)[0].x, 0) << "the first glyph stays";
    EXPECT_FLOAT_EQ((*verts)[2].x, 10);
    EXPECT_FLOAT_EQ((*verts)[31].x, 100) << "the last glyph reaches the box";
    EXPECT_FLOAT_EQ((*verts)[29].x - (*verts)[28].x, 0) << "vertices 0 and 1 share the left edge";

    UIText::lineAlignment = LineAlignment::Center;
    UIText::boxWidth = 101;
    line(5, 10);
    // The spare room is 101 - 50 = 51 and half of it is 25.5, which is kept as it is and not
    // rounded to a whole unit.
    UIText::AlignLine(verts, 0, 50);
    EXPECT_FLOAT_EQ((*verts)[0].x, 25.5f);
}

TEST_F(TextLayoutTest, GeometryPrintsOneQuadPerGlyphWithStylesAndLines)
{
    // The origin is the top left of the text and y grows upwards, so the first line lies between
    // -16 and 0, and b starts where a's advance of 10 ends.
    UIText::FillGeometry(U(u"ab"), verts, uvs, colors);
    ASSERT_EQ(verts->count, 8);
    EXPECT_EQ((*verts)[0], Vector3(0, -16, 0));
    EXPECT_EQ((*verts)[2], Vector3(10, 0, 0));
    EXPECT_EQ((*verts)[4], Vector3(10, -16, 0));
    EXPECT_EQ(uvs->count, 8);
    EXPECT_EQ(colors->count, 8);
    // 'a' lies in slot 65 of the texture: x 150, y 32 (y downwards).
    EXPECT_FLOAT_EQ((*uvs)[0].x, 150.0f / 256.0f);
    // Vertex 0 is the bottom left corner, so it takes the lower edge of the cell, 32 + 16 = 48
    // rows down. Texture coordinates grow upwards, hence the subtraction from 1.
    EXPECT_FLOAT_EQ((*uvs)[0].y, 1.0f - 48.0f / 256.0f);

    UIText::parseMarkup = true;
    verts->Clear();
    uvs->Clear();
    colors->Clear();
    UIText::FillGeometry(U(u"[b]a"), verts, uvs, colors);
    EXPECT_EQ(verts->count, 16) << "a bold glyph is drawn four times";
    EXPECT_EQ(uvs->count, 16);
    EXPECT_EQ(colors->count, 16);

    verts->Clear();
    // Printing accepts null for the lists a caller does not need. The space has a glyph of its own
    // in this font, so it adds a quad beside the underline's.
    UIText::FillGeometry(U(u"[u] "), verts, nullptr, nullptr);
    EXPECT_EQ(verts->count, 8) << "an underlined space: its quad and the line's";

    verts->Clear();
    colors->Clear();
    UIText::FillGeometry(U(u"[ff0000]a[-]b"), verts, nullptr, colors);
    ASSERT_EQ(colors->count, 8);
    auto rgba = [](Color32 c)
    { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " + std::to_string(c.a); };
    EXPECT_EQ(rgba((*colors)[0]), "255 0 0 255");
    EXPECT_EQ(rgba((*colors)[4]), "255 255 255 255") << "the closing code pops the colour";

    verts->Clear();
    UIText::FillGeometry(U(u""), verts, uvs, colors);
    EXPECT_EQ(verts->count, 0);
    // The stack is shared between calls, so a print must leave it empty or its colours would carry
    // over to the next one.
    EXPECT_EQ(UIText::ColorStack()->count, 0);
}

TEST_F(TextLayoutTest, CaretStopsAndBoxesMarkEveryCharacter)
{
    // A single character has a stop on either side, at x 0 and 10, half way down its line at -8.
    // The three characters below give six, as the stop after one and the stop before the next are
    // both kept.
    UIText::CollectCaretStops(U(u"a"), verts, indices);
    ASSERT_EQ(verts->count, 2);
    EXPECT_EQ((*verts)[0], Vector3(0, -8, 0));
    EXPECT_EQ((*verts)[1], Vector3(10, -8, 0));
    EXPECT_EQ((*indices)[0], 0);
    EXPECT_EQ((*indices)[1], 1);

    verts->Clear();
    indices->Clear();
    UIText::CollectCaretStops(U(u"abc"), verts, indices);
    EXPECT_EQ(verts->count, 6);
    verts->Clear();
    indices->Clear();
    UIText::CollectCharacterBoxes(U(u"abc"), verts, indices);
    EXPECT_EQ(verts->count, 6);
    EXPECT_EQ(indices->count, 3);

    UIText::parseMarkup = true;
    verts->Clear();
    indices->Clear();
    UIText::CollectCaretStops(U(u"[b]a"), verts, indices);
    ASSERT_EQ(indices->count, 3) << "the code has one stop, at its '['";
    EXPECT_EQ((*indices)[0], 0);
    EXPECT_EQ((*indices)[1], 3);
    EXPECT_EQ((*indices)[2], 4);
}

TEST_F(TextLayoutTest, APointFindsTheNearestLineThenStopAndTheFirstOfTwoBoxes)
{
    UIText::CollectCaretStops(U(u"ab\ncd"), verts, indices);
    // The two lines have their stops at y -8 and -24. From -15 the first is 7 away and the second
    // 9; from -17 it is the other way round. On a tie along x, such as 15 between 10 and 20, the
    // earlier stop wins: index 4.
    EXPECT_EQ(UIText::FindNearestCharacter(verts, indices, Vector2(5, -15)), 0)
        << "nearer the first line; between two stops the earlier";
    EXPECT_EQ(UIText::FindNearestCharacter(verts, indices, Vector2(15, -17)), 4);
    EXPECT_EQ(UIText::FindNearestCharacter(nullptr, indices, Vector2(0, 0)), 0);

    verts->Clear();
    indices->Clear();
    UIText::CollectCharacterBoxes(U(u"ab"), verts, indices);
    EXPECT_EQ(UIText::FindCharacterInBoxes(verts, indices, Vector2(10, -8)), 0) << "the shared edge";
    EXPECT_EQ(UIText::FindCharacterInBoxes(verts, indices, Vector2(15, -8)), 1);
    // A point outside the boxes gives 0 as well, so a caller cannot tell it from a hit on the
    // first character.
    EXPECT_EQ(UIText::FindCharacterInBoxes(verts, indices, Vector2(50, -8)), 0) << "no box";
}

TEST_F(TextLayoutTest, TheCaretAndSelectionFollowTheLines)
{
    auto* caret = UiKitList<Vector3>::New();
    // The caret is a bar 2 units wide around its position, so at x 0 it reaches from -1 to 1.
    // Start and end are equal, so there is nothing to highlight.
    UIText::BuildCaretAndSelection(U(u"abc"), 0, 0, caret, verts);
    ASSERT_EQ(caret->count, 4);
    EXPECT_EQ((*caret)[0], Vector3(-1, -16, 0));
    EXPECT_EQ((*caret)[2], Vector3(1, 0, 0));
    EXPECT_EQ(verts->count, 0) << "no highlight";

    verts->Clear();
    UIText::BuildCaretAndSelection(U(u"ab\n\ncd"), 0, 6, nullptr, verts);
    ASSERT_EQ(verts->count, 12) << "a rectangle per line and a mark for the empty line's break";
    EXPECT_EQ((*verts)[0], Vector3(0, -16, 0));
    EXPECT_EQ((*verts)[2], Vector3(20, 0, 0));
    EXPECT_EQ((*verts)[4], Vector3(0, -32, 0));
    EXPECT_EQ((*verts)[6], Vector3(2, -16, 0)) << "a 2-unit mark";
    EXPECT_EQ((*verts)[8], Vector3(0, -48, 0));

    UIText::lineAlignment = LineAlignment::Center;
    UIText::boxWidth = 100;
    caret->Clear();
    verts->Clear();
    // The line is 20 wide in 100, so it moves by (100 - 20) / 2 = 40. The caret stands at the end
    // index 2, at 40 + 20 = 60, and its bar begins 1 unit before that.
    UIText::BuildCaretAndSelection(U(u"ab"), 0, 2, caret, verts);
    EXPECT_FLOAT_EQ((*caret)[0].x, 59) << "the caret moves with its centred line";
    EXPECT_FLOAT_EQ((*verts)[0].x, 40);
}

TEST_F(TextLayoutTest, AnEmoticonIsOneUnitOfItsSpritesAdvance)
{
    font->set_sourceAtlas(fakeatlas::Atlas(64, 64, {fakeatlas::Record("smile", 0, 0, 12, 12)}));
    font->DefineSymbol(String::New(":)"), String::New("smile"));
    UIText::parseMarkup = true;
    UIText::emoticonStyle = Quenmoor::EmoticonStyle::Plain;
    UIText::tintColor = Color(1, 0, 0, 0.5f);
    // Whether emoticons are active is worked out here, so the atlas, the symbol and the style have
    // to be set first.
    UIText::ComputeFinalMetrics();
    ASSERT_TRUE(UIText::emoticonsActive);

    // The letter takes 10 and the sprite 12, so the right edge is at 22. The red tint does not
    // reach the emoticon, but its alpha does: half of 255 is 127.5, cut to 127.
    EXPECT_EQ(UIText::MeasureText(U(u"a:)")), Vector2(22, 16));
    UIText::FillGeometry(U(u"a:)"), verts, uvs, colors);
    ASSERT_EQ(verts->count, 8);
    EXPECT_EQ((*verts)[6], Vector3(22, 0, 0));
    EXPECT_EQ((*colors)[4].r, 255) << "a plain emoticon is white";
    EXPECT_EQ((*colors)[4].a, 127) << "with the text's alpha";

    verts->Clear();
    UIText::CollectCaretStops(U(u":)"), verts, indices);
    ASSERT_EQ(indices->count, 2);
    EXPECT_EQ((*indices)[1], 2) << "the stop after the emoticon follows its whole sequence";
}

// The engine font's character records from a table: a test binding of the
// font's internal calls.
std::map<char16_t, api::CharacterInfo>& Records()
{
    static std::map<char16_t, api::CharacterInfo> s_Records;
    return s_Records;
}
int g_RecordReads = 0;
int g_Requests = 0;

void CreateFont(api::Font* self, String*)
{
    self->m_CachedPtr = self; // alive for the engine references
}
// Answers from the table whatever the size and style asked for, so one record serves every pixel
// size. On a miss info is left as it was and the result is false.
bool ReadRecord(api::Font*, char16_t c, api::CharacterInfo& info, int32_t, api::FontStyle)
{
    ++g_RecordReads;
    const auto found = Records().find(c);
    if (found == Records().end())
        return false;
    info = found->second;
    return true;
}
void Request(api::Font*, String*, int32_t, api::FontStyle)
{
    ++g_Requests;
}

// The cast drops the function's type, so nothing checks that its parameters and result match what
// the runtime passes; they have to be kept in step by hand.
template <class F> void Bind(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// The tests give negative heights, so a glyph reaches down from y: ascent 12, y 0 and height -10
// put the top at 12 and the bottom at 2. The texture rectangle is the same for every record.
api::CharacterInfo Record(int32_t ascent, float y, float width, float height, float advance)
{
    api::CharacterInfo info;
    info.ascent = ascent;
    info.vert = api::Rect(0, y, width, height);
    info.uv = api::Rect(0.25f, 0.5f, 0.125f, 0.25f);
    info.width = advance;
    return info;
}

class DynamicFontTest : public TextLayoutTest
{
protected:
    void SetUp() override
    {
        // The base makes the bitmap font the current one; only afterwards is it taken out and the
        // engine font put in its place. The internal calls are bound before the engine font is
        // made, so that its creation can reach CreateFont.
        TextLayoutTest::SetUp();
        Bind("OrvexEngine.Font::Internal_CreateFont", &CreateFont);
        Bind("OrvexEngine.Font::GetCharacterInfo", &ReadRecord);
        Bind("OrvexEngine.Font::RequestCharactersInTexture", &Request);
        Records().clear();
        g_RecordReads = 0;
        g_Requests = 0;
        engineFont = zelkor::New<api::Font>();
        UIText::currentBitmapFont = nullptr;
        UIText::currentDynamicFont = engineFont;
    }
    api::Font* engineFont = nullptr;
};

TEST_F(DynamicFontTest, WithBothFontsOnlyTheBitmapFontIsAsked)
{
    Records()[u'a'] = Record(12, 0, 6, -10, 6);
    UIText::currentBitmapFont = font;
    UIText::ComputeFinalMetrics(false);
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph('a', 0), 10);
    ASSERT_NE(UIText::FetchGlyph('a', 0), nullptr);
    EXPECT_FLOAT_EQ(UIText::scratchGlyph.corner1.x, 10);
    UIText::RequestGlyphs(U(u"abc"));
    EXPECT_EQ(g_RecordReads, 0);
    EXPECT_EQ(g_Requests, 0);
}

TEST_F(DynamicFontTest, TheBaselineComesFromTheParenthesisThenTheLetterAOrIsZero)
{
    // A start value other than 0 shows that the metrics write the zero and do not just leave it
    // there.
    UIText::baselineOffset = 7;
    UIText::ComputeFinalMetrics();
    EXPECT_FLOAT_EQ(UIText::baselineOffset, 0) << "neither ')' nor 'A' can be read";

    Records()[u')'] = Record(0, 0, 4, -12, 5);
    Records()[u'A'] = Record(12, 0, 8, -10, 8);
    UIText::ComputeFinalMetrics();
    EXPECT_FLOAT_EQ(UIText::baselineOffset, 15) << "')' has a top of 0: 12 + (2 + 16 - 12) / 2 from 'A'";

    EXPECT_FLOAT_EQ(UIText::MeasureGlyph('A', 'A'), 8) << "no kerning";
    {
        Quenmoor::GlyphQuad* g = UIText::FetchGlyph('A', 0);
        ASSERT_NE(g, nullptr);
        // Corners are the glyph's edges less the baseline of 15: 12 - 15 = -3 for the top and 2 -
        // 15 = -13 for the bottom.
        EXPECT_EQ(g->corner0, Vector2(0, -3));
        EXPECT_EQ(g->corner1, Vector2(8, -13));
        EXPECT_EQ(g->uv1, Vector2(0.25f, 0.5f));
        EXPECT_EQ(g->uv3, Vector2(0.375f, 0.75f));
    }
    // Half the pixels, 16 / 2 = 8, are asked for. The record still answers 8 wide, and the layout
    // doubles it to 16 units.
    UIText::pixelRatio = 2;
    UIText::ComputeFinalMetrics(false);
    EXPECT_FLOAT_EQ(UIText::MeasureGlyph('A', 0), 16) << "asked at 8 pixels and scaled back up";
}

// Everything the layout reports, bit for bit, for one text.
std::vector<uint32_t> LayoutBits(std::u16string_view text)
{
    std::vector<uint32_t> bits;
    // Keeps a float as its bits, so 0 and -0 count as different and no tolerance hides a change in
    // the order of the sums.
    auto push = [&](float value) { bits.push_back(std::bit_cast<uint32_t>(value)); };
    auto pushVerts = [&](UiKitList<Vector3>* list)
    {
        bits.push_back(uint32_t(list->count));
        for (int32_t i = 0; i < list->count; ++i)
        {
            push((*list)[i].x);
            push((*list)[i].y);
            push((*list)[i].z);
        }
    };
    String* source = U(text);
    String* wrapped = nullptr;
    bits.push_back(UIText::Wrap(source, wrapped, true) ? 1u : 0u);
    for (char16_t ch : wrapped->View())
        bits.push_back(ch);
    const Vector2 size = UIText::MeasureText(wrapped);
    push(size.x);
    push(size.y);
    bits.push_back(uint32_t(UIText::FindVisibleTailStart(source)));
    auto* verts = UiKitList<Vector3>::New();
    auto* uvs = UiKitList<Vector2>::New();
    auto* colors = UiKitList<Color32>::New();
    UIText::FillGeometry(wrapped, verts, uvs, colors);
    pushVerts(verts);
    for (int32_t i = 0; i < uvs->count; ++i)
    {
        push((*uvs)[i].x);
        push((*uvs)[i].y);
    }
    for (int32_t i = 0; i < colors->count; ++i)
        bits.push_back(std::bit_cast<uint32_t>((*colors)[i]));
    auto* caret = UiKitList<Vector3>::New();
    auto* highlight = UiKitList<Vector3>::New();
    // The range stays inside a long text, but a short one such as Wo ji, five characters, gives 3
    // to 1, so reversed ends are covered too.
    UIText::BuildCaretAndSelection(wrapped, 3, wrapped->Length() - 4, caret, highlight);
    pushVerts(caret);
    pushVerts(highlight);
    auto* stops = UiKitList<Vector3>::New();
    auto* stopIndices = UiKitList<int32_t>::New();
    UIText::CollectCaretStops(wrapped, stops, stopIndices);
    pushVerts(stops);
    for (int32_t i = 0; i < stopIndices->count; ++i)
        bits.push_back(uint32_t((*stopIndices)[i]));
    return bits;
}

// The layout of the text with the bitmap font's table of the first codes
// and with every glyph looked up one by one (the table set aside), which
// must be the same bits.
void ExpectTheTableGivesTheLookupsLayout(Quenmoor::BitmapFontData* data, const std::u16string& text, float scale,
                                         int32_t width)
{
    // The lookup is there for the table, and its result is not needed. If the table is missing,
    // the assertion leaves this helper only and the caller goes on with its next text.
    data->GetGlyph('a');
    ASSERT_NE(data->glyphByLowCode, nullptr);
    const std::vector<uint32_t> withTable = LayoutBits(text);
    System::Array<Quenmoor::BitmapGlyph*>* table = data->glyphByLowCode;
    data->glyphByLowCode = nullptr;
    const std::vector<uint32_t> withLookups = LayoutBits(text);
    data->glyphByLowCode = table;
    EXPECT_EQ(withTable, withLookups) << "scale " << scale << ", width " << width << ", text "
                                      << std::string(text.begin(), text.end());
}

TEST_F(TextLayoutTest, TheFirstCodesTableGivesTheSameLayoutAsTheGlyphLookups)
{
    // The passes read glyphs of the first codes from a table; without it
    // every glyph is looked up one by one. Both must give the same bits,
    // with kerning, spacing, scale, odd and even widths and each alignment.
    Quenmoor::BitmapFontData* data = font->get_fontData();
    data->GetGlyph('V')->SetKerning('A', -2);
    data->GetGlyph('o')->SetKerning('W', -1);
    data->GetGlyph('i')->advance = 4;
    data->GetGlyph('j')->advance = 0;
    const std::u16string texts[] = {
        u"Player 12 collected 4567 coins and ran far today",
        u"AVAVAV Wow\nWojo ji  ji , a[ff0000]red[-] word and [b]bold[/b]",
        u"thin\u2009space \u4E00\u4E01 ideographs and a \U0001F600 face at last",
        u"averyveryverylongwordthatcannotfitonalineatall",
        u"Wo ji",
        u"\u4E00AVAVAVAVAVAVAVAV",
    };
    struct Settings
    {
        float scale;
        float spacing;
        int32_t width;
        LineAlignment alignment;
        bool markup;
    };
    const Settings settings[] = {
        {1.0f, 0.0f, 200, LineAlignment::Left, false},
        {1.0f, 1.5f, 95, LineAlignment::Center, true},
        {1.5f, -1.0f, 120, LineAlignment::Right, true},
        {0.75f, 0.25f, 101, LineAlignment::Justified, false},
    };
    for (const Settings& set : settings)
        for (const std::u16string& text : texts)
        {
            UIText::scale = set.scale;
            UIText::extraCharSpacing = set.spacing;
            UIText::boxWidth = UIText::wrapWidth = set.width;
            UIText::boxHeight = UIText::wrapHeight = 200;
            UIText::lineAlignment = set.alignment;
            UIText::parseMarkup = set.markup;
            UIText::ComputeFinalMetrics();
            ExpectTheTableGivesTheLookupsLayout(data, text, set.scale, set.width);
        }
}

TEST_F(TextLayoutTest, TheGlyphRunWritesTheQuadsOfTheGlyphLookupsForGlyphsOfEveryShape)
{
    // The run of plain glyphs builds a quad's corners and texture
    // coordinates from the glyph's cell and offsets together; the lookups
    // build them one by one. Offsets either way, cells of odd sizes on a
    // texture of odd size, scales, spacing, a tint and later lines.
    Quenmoor::BitmapFontData* data = font->get_fontData();
    // Neither 250 nor 243 is a power of two, so dividing by them rounds, unlike dividing by the
    // usual 256. A coordinate worked out in another order can then differ in its last bits.
    data->textureWidth = 250;
    data->textureHeight = 243;
    struct Shape
    {
        char16_t code;
        int32_t offsetX, offsetY, width, height, advance;
    };
    // Offsets go both ways and some glyphs are wider than their advance: the W starts 4 to the
    // left and is 15 wide on an advance of 14. Width, offset and advance therefore cannot stand in
    // for one another unnoticed.
    const Shape shapes[] = {
        {u'o', 1, -3, 9, 12, 10}, {u'g', -2, 4, 11, 19, 9}, {u'T', 0, -1, 13, 15, 11},
        {u'e', 3, 2, 7, 13, 8},   {u'l', -1, -5, 3, 17, 4}, {u'W', -4, 0, 15, 16, 14},
    };
    for (const Shape& shape : shapes)
    {
        Quenmoor::BitmapGlyph* glyph = data->GetGlyph(shape.code);
        glyph->offsetX = shape.offsetX;
        glyph->offsetY = shape.offsetY;
        glyph->width = shape.width;
        glyph->height = shape.height;
        glyph->advance = shape.advance;
    }
    data->GetGlyph(u'o')->SetKerning(u'W', -3);
    const std::u16string texts[] = {
        u"Toll egg goes below the line\nand Toe again Wow",
        u"eggT lol ge Wo We lo go le",
        u"W[ff8000]o[-]g e[80ff40ff]T[-]l",
    };
    struct Settings
    {
        float scale;
        float spacing;
        int32_t width;
        LineAlignment alignment;
        Color tint;
    };
    const Settings settings[] = {
        {1.0f, 0.0f, 200, LineAlignment::Left, Color(1, 1, 1, 1)},
        {1.5f, 1.5f, 73, LineAlignment::Center, Color(0.2f, 0.6f, 0.9f, 0.5f)},
        {0.75f, -1.0f, 110, LineAlignment::Right, Color(1, 0.5f, 0, 1)},
        {2.0f, 0.25f, 150, LineAlignment::Left, Color(0.1f, 0.1f, 0.1f, 0.9f)},
    };
    for (const Settings& set : settings)
        for (const std::u16string& text : texts)
        {
            UIText::scale = set.scale;
            UIText::extraCharSpacing = set.spacing;
            UIText::boxWidth = UIText::wrapWidth = set.width;
            UIText::boxHeight = UIText::wrapHeight = 300;
            UIText::lineAlignment = set.alignment;
            UIText::tintColor = set.tint;
            UIText::parseMarkup = true;
            UIText::ComputeFinalMetrics();
            ExpectTheTableGivesTheLookupsLayout(data, text, set.scale, set.width);
        }
}

} // namespace

namespace
{

// The texts and settings the quick passes below are checked over: kerning at
// the start and end, zero-width and missing glyphs, spaces where Wrap moves
// them, codes past the table, a pair, markup, lines that just fit or just
// do not, fractional and negative spacing and scales.
const std::u16string kEdgeTexts[] = {
    u"AVAVAV",
    u"Wojo ji",
    u" lead",
    u"two  spaces",
    u"end ",
    u"jjjj",
    u"a\x01b",
    u"Wo\u4E00ji",
    u"ab\U0001F600cd",
    u"[ff0000]red",
    u"x[y",
    u"aaaaaaaaaaaaaaaaaaaa",
    u"aaaaaaaaaaaaaaaaaaaaa",
    u"a\nb",
    u"\u00E9t\u00E9",
};

struct EdgeSettings
{
    float scale;
    float spacing;
    int32_t width;
    int32_t lines;
    bool markup;
};

// At scale 1 without spacing, the twenty letters in the list above fill a width of 200 exactly,
// while twenty-one need 210 and do not fit.
const EdgeSettings kEdgeSettings[] = {
    {1.0f, 0.0f, 200, 1, false},   {1.0f, 1.5f, 95, 0, true},  {1.5f, -1.0f, 120, 1, true},
    {0.75f, 0.25f, 101, 2, false}, {1.0f, 0.0f, 60, 1, false}, {1.0f, 0.0f, 59, 0, false},
};

// Calls check for each text under each setting, 6 times 15 = 90 calls, with a message naming the
// case. The glyph changes and the last settings stay in force when it returns, and a later step of
// the same test may build on them.
template <class Check> void ForEachEdgeCase(Quenmoor::UIFont* font, Check&& check)
{
    Quenmoor::BitmapFontData* data = font->get_fontData();
    data->GetGlyph('V')->SetKerning('A', -2);
    data->GetGlyph('o')->SetKerning('W', -1);
    data->GetGlyph('i')->advance = 4;
    data->GetGlyph('j')->advance = 0;
    data->GetGlyph('x')->advance = 5;
    for (const EdgeSettings& set : kEdgeSettings)
        for (const std::u16string& text : kEdgeTexts)
        {
            UIText::scale = set.scale;
            UIText::extraCharSpacing = set.spacing;
            UIText::boxWidth = UIText::wrapWidth = set.width;
            UIText::boxHeight = UIText::wrapHeight = 200;
            UIText::lineLimit = set.lines;
            UIText::parseMarkup = set.markup;
            UIText::ComputeFinalMetrics();
            // Looks up a glyph for its side effect, so the table is there when the check runs and
            // the quick passes can use it.
            data->GetGlyph('a');
            check(text, ::testing::Message() << "scale " << set.scale << ", width " << set.width << ", lines "
                                             << set.lines << ", text " << std::string(text.begin(), text.end()));
        }
}

} // namespace

TEST_F(TextLayoutTest, AFittingLineIsMeasuredAsWrapAndMeasureTextWouldGiveIt)
{
    // Counts both outcomes over the 90 cases. Without the two minimums at the end, a measure that
    // declined every text would pass.
    int32_t taken = 0;
    int32_t declined = 0;
    ForEachEdgeCase(font,
                    [&](const std::u16string& text, const ::testing::Message& where)
                    {
                        String* source = U(text);
                        // A real size is never negative, so a declined text that still wrote to
                        // the size would be seen.
                        Vector2 size(-7, -7);
                        const bool quick = UIText::MeasureFittingLine(source, size);
                        String* wrapped = nullptr;
                        const bool fits = UIText::Wrap(source, wrapped, true);
                        if (!quick)
                        {
                            EXPECT_EQ(size, Vector2(-7, -7)) << where;
                            ++declined;
                            return;
                        }
                        ++taken;
                        EXPECT_TRUE(fits) << where;
                        // Compares the pointers, so a copy with the same characters does not pass.
                        EXPECT_EQ(wrapped, source) << "the text is its own wrapped text; " << where;
                        const Vector2 measured = UIText::MeasureText(wrapped);
                        EXPECT_EQ(std::bit_cast<uint32_t>(size.x), std::bit_cast<uint32_t>(measured.x)) << where;
                        EXPECT_EQ(std::bit_cast<uint32_t>(size.y), std::bit_cast<uint32_t>(measured.y)) << where;
                    });
    EXPECT_GT(taken, 10);
    EXPECT_GT(declined, 20);
}

TEST_F(TextLayoutTest, TheVisibleTailFromAnIndexIsTheTailOfTheTextCutThere)
{
    // Measured in place, from every index, and from the end back where the
    // table of the first codes allows: the same start as the cut text gives.
    ForEachEdgeCase(font,
                    [&](const std::u16string& text, const ::testing::Message& where)
                    {
                        String* source = U(text);
                        for (int32_t from = 0; from < source->Length(); ++from)
                        {
                            // A start on the second half of a pair is skipped, as cutting there
                            // would split it: that is index 3 in the text with two letters in
                            // front of its pair.
                            if (from > 0 && (source->View()[size_t(from)] & 0xFC00) == 0xDC00)
                                continue;
                            // Both starts count from the cut, not from the head of the whole text.
                            // With ten letters of 10 left at width 59, five fit and both calls
                            // give 5, wherever the cut was.
                            EXPECT_EQ(UIText::FindVisibleTailStart(source, from),
                                      UIText::FindVisibleTailStart(source->Substring(from)))
                                << "from " << from << ", " << where;
                        }
                    });
}

TEST_F(TextLayoutTest, MeasuringMarkupGivesTheSizeOfTheStrippedText)
{
    // The codes are stripped where the first bracket is met, not looked for
    // first: the size is the stripped text's, bit for bit, wherever the
    // bracket stands (a pair split by a code included).
    const std::u16string marked[] = {
        u"[ff0000]red",      u"ab [b]bold[/b] cd", u"x[y",   u"[",        u"no codes at all",
        u"ab\xD83D[b]\xDE00", u"a\n[i]b[/i]\nc",    u"[[b]]", u"Wo[-]ji ", u"\u4E00[u]\u4E01[/u]",
    };
    // Checks nothing: the walk is needed here for the kerning and advances it leaves on the font,
    // which the loop below measures with.
    ForEachEdgeCase(font, [](const std::u16string&, const ::testing::Message&) {});
    for (const EdgeSettings& set : kEdgeSettings)
        for (const std::u16string& text : marked)
        {
            UIText::scale = set.scale;
            UIText::extraCharSpacing = set.spacing;
            UIText::boxWidth = UIText::wrapWidth = set.width;
            UIText::parseMarkup = true;
            UIText::ComputeFinalMetrics();
            String* source = U(text);
            const Vector2 measured = UIText::MeasureText(source);
            // Stripped while markup is on and measured with markup off, so a bracket left over
            // counts as plain text in the expected size.
            String* stripped = UIText::StripSymbols(source);
            UIText::parseMarkup = false;
            UIText::ComputeFinalMetrics();
            const Vector2 plain = UIText::MeasureText(stripped);
            const std::string where = "scale " + std::to_string(set.scale) + ", width " + std::to_string(set.width) +
                                      ", text " + source->ToUtf8();
            EXPECT_EQ(std::bit_cast<uint32_t>(measured.x), std::bit_cast<uint32_t>(plain.x)) << where;
            EXPECT_EQ(std::bit_cast<uint32_t>(measured.y), std::bit_cast<uint32_t>(plain.y)) << where;
        }
}

TEST_F(TextLayoutTest, AWrapThatMovesNothingGivesTheTextItself)
{
    UIText::wrapWidth = 45;
    struct Case
    {
        std::u16string_view text;
        bool keep;
        std::u16string_view wrapped;
        bool itself;
    };
    // Four glyphs fit in 45. The text itself comes back only where no break was put in: breaks it
    // brought along do not count, but one that replaces a space does, though the length stays the
    // same.
    const Case cases[] = {
        {u"abc", false, u"abc", true},
        {u"abc def", true, u"abc\ndef", false},
        {u"abc def", false, u"abc\ndef", false},
        {u"ab\n\ncd", false, u"ab\n\ncd", true},
        {u"\nab", false, u"\nab", true},
        {u"abcdefgh", false, u"abcd\nefgh", false},
        {u"ab cd ef gh", false, u"ab\ncd\nef\ngh", false},
    };
    for (const Case& c : cases)
    {
        String* source = U(c.text);
        String* result = nullptr;
        UIText::Wrap(source, result, c.keep);
        EXPECT_EQ(std::u16string(result->View()), c.wrapped) << source->ToUtf8();
        EXPECT_EQ(result == source, c.itself) << source->ToUtf8();
    }
}

TEST_F(TextLayoutTest, ShiftingMovesEveryVertexAsTheScalarSumsDo)
{
    // Four vertices at a time in lanes: each moved value the scalar sum,
    // each other value (zeros of either sign) its own bits.
    const float values[] = {0.0f, -0.0f, 1.5f, -3.25f, 1e-40f, 123456.79f, -0.1f};
    const float moves[][2] = {{0.0f, 0.0f}, {-0.0f, 2.5f}, {0.1f, -0.0f}, {-7.0f, 1e-40f}};
    // The counts lie on and around multiples of four, so some vertices are left over outside the
    // groups. Where the start is at or past the count, such as 5 of 3, nothing may move.
    for (int32_t count : {0, 1, 3, 4, 5, 8, 11, 13})
        for (int32_t from : {0, 1, 2, 5})
            for (const auto& move : moves)
                for (bool moveY : {false, true})
                {
                    verts->Clear();
                    std::vector<Vector3> expected;
                    for (int32_t k = 0; k < count; ++k)
                    {
                        const Vector3 v(values[k % 7], values[(k + 3) % 7], values[(k + 5) % 7]);
                        verts->Add(v);
                        Vector3 e = v;
                        if (k >= from)
                        {
                            e.x += move[0];
                            if (moveY)
                                e.y += move[1];
                        }
                        expected.push_back(e);
                    }
                    // The third argument is where to stop, not how many to move: with 2 and 5,
                    // vertices 2, 3 and 4 move.
                    if (moveY)
                        UIText::ShiftXY(verts, from, count, move[0], move[1]);
                    else
                        UIText::ShiftX(verts, from, count, move[0]);
                    for (int32_t k = 0; k < count; ++k)
                    {
                        const Vector3 got = (*verts)[k];
                        const std::string where = "count " + std::to_string(count) + ", from " + std::to_string(from) +
                                                  ", vertex " + std::to_string(k);
                        EXPECT_EQ(std::bit_cast<uint32_t>(got.x), std::bit_cast<uint32_t>(expected[size_t(k)].x))
                            << where;
                        EXPECT_EQ(std::bit_cast<uint32_t>(got.y), std::bit_cast<uint32_t>(expected[size_t(k)].y))
                            << where;
                        EXPECT_EQ(std::bit_cast<uint32_t>(got.z), std::bit_cast<uint32_t>(expected[size_t(k)].z))
                            << where;
                    }
                }
}
