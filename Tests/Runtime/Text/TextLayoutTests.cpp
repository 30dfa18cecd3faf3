// The layout over a fixed font (advance = half the size, line height =
// size): wrapping, tabs, alignment, rich sizes, limits, best fit and the
// script-facing populate.
#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Text/LayoutTestFont.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
using layouttest::LayoutTestFont;

// Each byte becomes one 16-bit unit, so a text here has to be plain ASCII for a unit to stand for
// a character. The character indices in the expectations count these units, tags and line breaks
// included.
std::vector<uint16_t> Units(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

// What one layout produced, copied out of the generator so that a test can look at it after the
// generator is gone.
struct Laid
{
    std::vector<UIVertex> vertices;
    bool prepared = false;
    bool fits = false;
    int vertexCount = 0;
    int charCount = 0;
    int materialCount = 0;
    std::vector<std::vector<uint16_t>> indices;
    std::vector<Vector2f> positions;
    std::vector<TextLineRecord> lines;
    Rectf bounds{0, 0, 0, 0};
};

// Runs Prepare, then Layout, and only then reads the counts and lists, which describe the finished
// layout. An outputLength of -1 gives the text all the room it needs, four vertices for each
// character and four for the end quad: "ab" gets 2 * 4 + 4 = 12. A length of 0 or more sets the
// room exactly, for the tests of short outputs.
Laid Lay(LayoutTestFont& font, const std::string& text, float width = 0.0f, int alignment = 0, bool rich = false,
         float height = FLT_MAX, int64_t outputLength = -1)
{
    // The settings take bare pointers to these units and to out.vertices, so both must stay alive
    // and keep their size until the generator is done.
    const std::vector<uint16_t> units = Units(text);
    Laid out;
    out.vertices.assign(outputLength >= 0 ? size_t(outputLength) : units.size() * 4 + 4, DefaultUIVertex());
    TextMeshGeneratorSettings settings;
    settings.text = units.data();
    settings.length = int(units.size());
    settings.font = &font;
    settings.extentsWidth = width;
    settings.extentsHeight = height;
    settings.alignment = alignment;
    settings.richText = rich;
    settings.output = out.vertices.data();
    settings.outputLength = int64_t(out.vertices.size());
    TextMeshGenerator generator(settings);
    out.prepared = generator.Prepare();
    out.fits = generator.Layout();
    out.vertexCount = generator.GetVertexCount();
    out.charCount = generator.GetCharacterCount();
    out.materialCount = generator.GetMaterialCount();
    for (int m = 0; m < kMaxTextMeshMaterials; ++m)
        out.indices.push_back(generator.GetIndices(m));
    out.positions = generator.GetCursorPositions();
    out.lines = generator.GetLines();
    out.bounds = generator.GetTextBounds();
    return out;
}

// Even with no characters there is an end quad (4 vertices), one cursor position and one line as
// high as the font size, 20, so a caret has a place to stand.
TEST(TextLayout, EmptyTextIsOneEndLine)
{
    LayoutTestFont font;
    const Laid laid = Lay(font, "");
    EXPECT_TRUE(laid.fits);
    EXPECT_EQ(4, laid.vertexCount);
    ASSERT_EQ(1u, laid.lines.size());
    EXPECT_EQ(0, laid.lines[0].startCharIdx);
    EXPECT_EQ(20.0f, laid.lines[0].height);
    ASSERT_EQ(1u, laid.positions.size());
    EXPECT_TRUE(laid.indices[0].empty());
}

// Two glyph quads and the end quad make 12 vertices. Vertices 4 to 7 belong to "b", with 4 and 6
// at opposite corners, and y grows downwards at this stage.
TEST(TextLayout, GlyphQuadsAndTheirTriangles)
{
    LayoutTestFont font;
    const Laid laid = Lay(font, "ab");
    ASSERT_EQ(12, laid.vertexCount);
    // Second glyph at x 10: the quad spans the advance, 16 above and 4 below the pen.
    EXPECT_EQ(10.0f, laid.vertices[4].position.x);
    EXPECT_EQ(-16.0f, laid.vertices[4].position.y);
    EXPECT_EQ(20.0f, laid.vertices[6].position.x);
    EXPECT_EQ(4.0f, laid.vertices[6].position.y);
    // Six indices for each of the two glyphs and none for the end quad, whose vertices 8 to 11 are
    // not drawn.
    const std::vector<uint16_t> expected = {1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4};
    EXPECT_EQ(expected, laid.indices[0]);
    EXPECT_EQ(20.0f, laid.bounds.width);
    EXPECT_EQ(20.0f, laid.bounds.height);
}

// With right alignment the lines end at x 0, so positions are negative. Both lines count as 10
// wide and start at -10; were the space counted, the first would start at -20.
TEST(TextLayout, WrapMovesTheWordAndAlignsTheLineWithoutItsTrailingSpace)
{
    LayoutTestFont font;
    // "a " is 20 wide, "b" would end at 30.
    const Laid laid = Lay(font, "a b", 25.0f, 2);
    ASSERT_EQ(2u, laid.lines.size());
    EXPECT_EQ(0, laid.lines[0].startCharIdx);
    // The space at index 1 stays on the first line, so the second starts with "b" at index 2.
    EXPECT_EQ(2, laid.lines[1].startCharIdx);
    // Right alignment: line 1 moves by the width of "a" alone.
    EXPECT_EQ(-10.0f, laid.positions[0].x);
    EXPECT_EQ(Vector2f(-10.0f, 20.0f), laid.positions[2]);
}

// There is no space to wrap at, so the break falls inside the word: "abc" ends at 30, and "d"
// would end at 40, past 35. The second line therefore starts at index 3, and "f" stands 20 into
// it.
TEST(TextLayout, AWordWiderThanTheWidthBreaksBeforeTheFirstCharacterThatDoesNotFit)
{
    LayoutTestFont font;
    const Laid laid = Lay(font, "abcdef", 35.0f);
    ASSERT_EQ(2u, laid.lines.size());
    EXPECT_EQ(3, laid.lines[1].startCharIdx);
    EXPECT_EQ(Vector2f(0.0f, 20.0f), laid.positions[3]);
    EXPECT_EQ(Vector2f(20.0f, 20.0f), laid.positions[5]);
}

TEST(TextLayout, TabStops)
{
    LayoutTestFont font;
    // Tab width: 4 spaces of 10.
    const Laid moved = Lay(font, "\tb");
    // A tab at x 0 moves on to the first stop at 40 instead of adding nothing.
    EXPECT_EQ(Vector2f(40.0f, 0.0f), moved.positions[1]);
    // From x 10 the stop is 40, past the width: the tab ends the line.
    const Laid ended = Lay(font, "a\tb", 30.0f);
    ASSERT_EQ(2u, ended.lines.size());
    // The tab, index 1, still belongs to the first line; "b" at index 2 opens the second at x 0.
    EXPECT_EQ(2, ended.lines[1].startCharIdx);
    EXPECT_EQ(Vector2f(0.0f, 20.0f), ended.positions[2]);
}

// Ten characters of 10 make a line of 100, so it starts at -50. The bounds move with the line
// while their width stays 100.
TEST(TextLayout, CentreAlignmentShiftsByHalfTheLine)
{
    LayoutTestFont font;
    const Laid laid = Lay(font, "aaaaaaaaaa", 0.0f, 1);
    EXPECT_EQ(-50.0f, laid.positions[0].x);
    EXPECT_EQ(-50.0f, laid.bounds.x);
    EXPECT_EQ(100.0f, laid.bounds.width);
}

// A line is as high as its largest size: 40 for the first, although "b" is back at 20, and 20 for
// the second. Index 8 is the closing bracket of the opening tag, and "a" follows at index 9.
TEST(TextLayout, ALargerRichSizeRaisesOnlyItsLine)
{
    LayoutTestFont font;
    const Laid laid = Lay(font, "<size=40>a</size>b\nc", 0.0f, 0, true);
    ASSERT_EQ(2u, laid.lines.size());
    EXPECT_EQ(40.0f, laid.lines[0].height);
    EXPECT_EQ(20.0f, laid.lines[1].height);
    // The tag characters are invisible quads with no advance.
    EXPECT_EQ(laid.positions[0], laid.positions[8]);
}

TEST(TextLayout, MaterialsAboveSevenWarnAndUseTheFirst)
{
    LayoutTestFont font;
    // The log has to exist before the layout runs, or the warning would be missed.
    MessageLog log;
    const Laid laid = Lay(font, "<material=9>a</material><material=2>b</material>", 0.0f, 0, true);
    EXPECT_TRUE(log.Contains("Only 8 materials are allowed per TextMesh."));
    // The count is the highest material used plus one: material 9 falls back to 0 and material 2
    // is the highest, which gives 3, although material 1 draws nothing.
    EXPECT_EQ(3, laid.materialCount);
    // One quad of six indices in each list; the tag characters add no triangles.
    EXPECT_EQ(6u, laid.indices[0].size());
    EXPECT_EQ(6u, laid.indices[2].size());
}

// Indices are 16 bits wide, so they reach 65536 vertices at most, while 20000 characters would
// need 80000. The end quad comes on top of the character limit, hence the plus one in the vertex
// count.
TEST(TextLayout, LongTextsAreCutOffAtTheIndexLimit)
{
    LayoutTestFont font;
    MessageLog log;
    const Laid laid = Lay(font, std::string(20000, 'a'), 0.0f);
    EXPECT_TRUE(log.Contains("String too long for TextMeshGenerator. Cutting off characters."));
    EXPECT_EQ(kMaxTextMeshCharacters, laid.charCount);
    EXPECT_EQ((kMaxTextMeshCharacters + 1) * 4, laid.vertexCount);
    for (uint16_t index : laid.indices[0])
        ASSERT_LT(int(index), laid.vertexCount);
}

// The end quad needs four vertices, so lengths of 0 and 3 leave no room for it and nothing is
// written. With 8, four go to "a" and four to the end quad, and the other two characters are
// dropped.
TEST(TextLayout, AnOutputTooShortForTheEndQuadGetsNothing)
{
    LayoutTestFont font;
    for (int64_t length : {0, 3})
    {
        const Laid laid = Lay(font, "abc", 0.0f, 0, false, FLT_MAX, length);
        EXPECT_FALSE(laid.fits);
        EXPECT_EQ(0, laid.vertexCount);
    }
    // Room for one character and the end.
    const Laid two = Lay(font, "abc", 0.0f, 0, false, FLT_MAX, 8);
    EXPECT_EQ(1, two.charCount);
    EXPECT_EQ(8, two.vertexCount);
}

// "c" would end at 40, past the width of 25, and a second line would reach down to 40, past the
// height of 30. When the layout stops there, no triangle may point at vertices beyond the reported
// count.
TEST(TextLayout, AStoppedLineDropsTheCharacterWithItsTriangles)
{
    LayoutTestFont font;
    // Two lines do not fit in 30: the wrap stops before "c".
    const Laid laid = Lay(font, "ab c", 25.0f, 0, false, 30.0f);
    EXPECT_FALSE(laid.fits);
    for (const auto& list : laid.indices)
        for (uint16_t index : list)
            EXPECT_LT(int(index), laid.vertexCount);
}

// A pair's value is added to the advance between its two characters: "V" starts at 10 - 3 = 7 and
// the last "A" at 7 + 10 - 1 = 16.
TEST(TextLayout, KerningMovesTheFollowingCharacter)
{
    LayoutTestFont font;
    font.kerning.pairs = {{{'A', 'V'}, -3.0f}, {{'V', 'A'}, -1.0f}};
    const Laid laid = Lay(font, "AVA");
    EXPECT_EQ(7.0f, laid.vertices[4].position.x);
    EXPECT_EQ(16.0f, laid.vertices[8].position.x);
}

// ---- The script-facing populate ----

PopulateTextSettings BoxSettings(float width, float height)
{
    PopulateTextSettings settings;
    settings.fontSize = 20;
    settings.extents = Vector2f(width, height);
    settings.pivot = Vector2f(0.0f, 1.0f);
    return settings;
}

// Hands over the text as bytes with a byte count, unlike Lay, which passes 16-bit units.
bool Populate(TextGeneratorData& data, LayoutTestFont& font, const std::string& text,
              const PopulateTextSettings& settings)
{
    return PopulateTextGenerator(data, text.data(), text.size(), &font, settings);
}

TEST(TextPopulate, FlipsYAndReportsRecords)
{
    LayoutTestFont font;
    TextGeneratorData data;
    ASSERT_TRUE(Populate(data, font, "ab", BoxSettings(100, 100)));
    EXPECT_TRUE(data.valid);
    EXPECT_EQ(12, data.vertexCount);
    EXPECT_EQ(12u, data.vertices.size());
    // The top of the first glyph, 16 above the pen, is at y 16 after the flip.
    EXPECT_EQ(16.0f, data.vertices[0].position.y);
    // Two letters and the end give three records.
    ASSERT_EQ(3u, data.characters.size());
    EXPECT_EQ(10.0f, data.characters[1].cursorPos.x);
    EXPECT_EQ(10.0f, data.characters[1].charWidth);
    ASSERT_EQ(1u, data.lines.size());
    EXPECT_EQ(20, data.lines[0].height);
    // The reported extent is the box width plus a small slack of 0.0001.
    EXPECT_FLOAT_EQ(100.0001f, data.extentsWidth);
}

// The first call fills three records. The call without a font fails and clears the valid flag but
// keeps those records, so a caller has to look at the flag and not at whether records are there.
TEST(TextPopulate, NoFontLeavesTheRecords)
{
    LayoutTestFont font;
    TextGeneratorData data;
    ASSERT_TRUE(Populate(data, font, "ab", BoxSettings(100, 100)));
    EXPECT_FALSE(PopulateTextGenerator(data, "xyz", 3, nullptr, BoxSettings(100, 100)));
    EXPECT_FALSE(data.valid);
    EXPECT_EQ(3u, data.characters.size());
}

// The line is 20 high and the box 10. Anchors 7 and 1 would place a text that fits at different
// heights, but here both must give the same vertices.
TEST(TextPopulate, ALineTallerThanTheBoxAnchorsAtTheTop)
{
    LayoutTestFont font;
    TextGeneratorData lower, upper;
    PopulateTextSettings settings = BoxSettings(100, 10);
    settings.textAnchor = 7;
    Populate(lower, font, "ab", settings);
    settings.textAnchor = 1;
    Populate(upper, font, "ab", settings);
    ASSERT_EQ(upper.vertices.size(), lower.vertices.size());
    for (size_t i = 0; i < upper.vertices.size(); ++i)
        EXPECT_EQ(upper.vertices[i].position.y, lower.vertices[i].position.y) << i;
}

TEST(TextPopulate, BestFitSearchesDownToTheLargestSizeThatFits)
{
    LayoutTestFont font;
    TextGeneratorData data;
    PopulateTextSettings settings = BoxSettings(1000, 23.5f);
    settings.fontSize = 40;
    settings.autoSize = true;
    settings.autoSizeMin = 10;
    settings.autoSizeMax = 40;
    Populate(data, font, "ab", settings);
    // One entry for each size tried. With a line as high as its size, 23 is the largest that fits
    // in 23.5. The start size 40 fails, then the range from 10 is halved: 25 fails, 17, 21 and 23
    // fit, 24 fails, and the text is laid out once more at 23.
    EXPECT_EQ((std::vector<int>{40, 25, 17, 21, 23, 24, 23}), font.spaceRequests);
    EXPECT_EQ(23, data.fontSizeUsedForBestFit);

    // Nothing fits: the start size.
    font.spaceRequests.clear();
    // A height of 5 is below even the smallest size allowed, 10.
    settings.extents.y = 5;
    Populate(data, font, "ab", settings);
    EXPECT_EQ(40, data.fontSizeUsedForBestFit);
    EXPECT_EQ(40, font.spaceRequests.back());
}

// The limit applies without best fit too, and the size used is still reported in the best fit
// field. Mode 1 in both directions keeps the empty box from limiting the text.
TEST(TextPopulate, SizesAboveFiveHundredCountAsFiveHundred)
{
    LayoutTestFont font;
    TextGeneratorData data;
    PopulateTextSettings settings = BoxSettings(0, 0);
    settings.fontSize = 800;
    settings.verticalMode = settings.horizontalMode = 1;
    Populate(data, font, "a", settings);
    EXPECT_EQ(500, data.fontSizeUsedForBestFit);
    EXPECT_EQ(500, font.spaceRequests.back());
}

// The extents come from the text and not from the 5 x 5 box: "abc" is 30 wide and two lines of 20
// make 40.
TEST(TextPopulate, BoundsFromTextInUnlimitedModes)
{
    LayoutTestFont font;
    TextGeneratorData data;
    PopulateTextSettings settings = BoxSettings(5, 5);
    settings.verticalMode = settings.horizontalMode = 1;
    settings.boundsFromText = true;
    Populate(data, font, "abc\nd", settings);
    EXPECT_EQ(30.0f, data.extentsWidth);
    EXPECT_EQ(40.0f, data.extentsHeight);
}
} // namespace
