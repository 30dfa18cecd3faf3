// The dynamic glyph cache: records and their keys, the packer's cells and
// uv rects, turned glyphs, both texture write paths, the rebuild with its
// growth, and the lookups and measurements over the records.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Text/RichText.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <cmath>

using namespace fonttest;

namespace
{
// Adds a time manager to the font fixture, because a rebuild treats records used in the current
// frame differently from older ones. A test that cares about this moves the frame on with
// NextFrame; the others run within a single frame.
class GlyphCacheTest : public FontTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: it brings up the object model in which the manager is
        // created.
        FontTest::SetUp();
        m_Time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
        SetGameManager(kTimeManager, m_Time);
    }
    void TearDown() override
    {
        // The manager slot is emptied while the object model still stands, in the reverse order of
        // SetUp.
        SetGameManager(kTimeManager, nullptr);
        FontTest::TearDown();
    }
    // Starts a new frame: characters requested before this call no longer count as in use at the
    // next overflow, unless they are requested or touched again.
    void NextFrame() { m_Time->Update(); }

    // A character of the printable ASCII range whose bitmap at the size
    // satisfies the test, or 0.
    template <class Test> uint16_t FindGlyph(Font& font, int size, Test test)
    {
        // The range 33 to 126 leaves out the space, which has no ink. The first match wins, and 0
        // can stand for "none" because the search starts above it. Rasterizing here adds no record
        // and takes no cell, so a test can search first and still expect its first request at
        // texel 0.
        for (uint16_t c = 33; c < 127; ++c)
        {
            RasterizedGlyph glyph;
            if (font.RasterizeGlyph(c, size, 0, glyph) && glyph.bitmap != nullptr && test(glyph))
                return c;
        }
        return 0;
    }

    TimeManager* m_Time = nullptr;
};

// Scales a uv rect by the texture size of the moment, so it has to be called after the request
// that may have grown the texture. The height stays negative: y is the far edge of the glyph and y
// + height its first row.
Rectf Texels(const Rectf& uv, const Font& font)
{
    return Rectf(uv.x * float(font.GetTexWidth()), uv.y * float(font.GetTexHeight()),
                 uv.width * float(font.GetTexWidth()), uv.height * float(font.GetTexHeight()));
}
} // namespace

TEST_F(GlyphCacheTest, ANewDynamicFontHasAnEmptyTextureOfItsSize)
{
    // Eight times 24 is 192, which a page of 256 holds.
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    EXPECT_EQ(256u, font->GetTexWidth());
    EXPECT_EQ(256u, font->GetTexHeight());
    // The page fits eight times the font size.
    EXPECT_EQ(256u, font->GetPageSize());
    Texture2D* texture = GlyphTexture(*font);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(256, texture->GetDataWidth());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    // The blank texture reaches the device before a glyph is requested. With one byte per Alpha8
    // texel, the last upload has to hold 256 * 256 bytes.
    ASSERT_FALSE(m_Device.uploads.empty());
    EXPECT_EQ(256 * 256, int(m_Device.uploads.back().data.size()));
    EXPECT_GT(font->GetAscent(), 0.0f);
    EXPECT_GT(font->GetLineSpacing(), font->GetAscent());
}

TEST_F(GlyphCacheTest, CellsAreTheBitmapPlusSpacingAndUvCoversTheBitmap)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    // Two tall glyphs: the second lands right of the first one's cell.
    const uint16_t tall = FindGlyph(*font, 24, [](const RasterizedGlyph& g) { return g.height > g.width + 2; });
    ASSERT_NE(0, tall);
    RasterizedGlyph glyph;
    ASSERT_TRUE(font->RasterizeGlyph(tall, 24, 0, glyph));
    const int w = glyph.width;
    const int h = glyph.height;
    const float advance = glyph.advance;
    // The second character must differ from the first, or it would find the existing record and
    // take no new cell. So 'l' is used, or 'I' when the search itself returned 'l'.
    const std::vector<uint16_t> twice = {tall, uint16_t(tall == 'l' ? 'I' : 'l')};
    // Drops the upload of the blank texture, so that entry 0 below is the glyph's own.
    m_Device.uploads.clear();
    ASSERT_TRUE(font->EnsureCharacters(twice.data(), 1, 0, 0, nullptr));
    Rectf uv, vert;
    // Starts as the opposite of the expected answer, so the check passes only if the call writes
    // it.
    bool flipped = true;
    ASSERT_TRUE(font->GetCharacterQuad(tall, 0, 0, uv, vert, flipped));
    EXPECT_FALSE(flipped);
    const Rectf texels = Texels(uv, *font);
    // The first cell sits at the origin. For a glyph 5 wide and 12 high the rect is x 0, y 12,
    // width 5, height -12, which covers rows 0 to 11.
    EXPECT_FLOAT_EQ(0.0f, texels.x);
    EXPECT_FLOAT_EQ(float(h), texels.y);
    EXPECT_FLOAT_EQ(float(w), texels.width);
    EXPECT_FLOAT_EQ(-float(h), texels.height);
    EXPECT_FLOAT_EQ(float(w), vert.width);
    EXPECT_FLOAT_EQ(-float(h), vert.height);
    EXPECT_FLOAT_EQ(advance, font->GetCharacterAdvance(tall, 0, 0));
    // Written at its cell, on the device.
    ASSERT_EQ(1u, m_Device.uploads.size());
    EXPECT_EQ(0, m_Device.uploads[0].x);
    EXPECT_EQ(w, m_Device.uploads[0].width);
    EXPECT_EQ(h, m_Device.uploads[0].height);
    EXPECT_EQ(GlyphTexture(*font)->GetTextureID(), m_Device.uploads[0].textureID);

    ASSERT_TRUE(font->EnsureCharacters(twice.data() + 1, 1, 0, 0, nullptr));
    ASSERT_TRUE(font->GetCharacterQuad(twice[1], 0, 0, uv, vert, flipped));
    // One texel of spacing separates the cells: a first glyph 5 wide puts the second at x 6. The
    // next check finds its first row at 0, so both share one row of cells.
    EXPECT_FLOAT_EQ(float(w + 1), Texels(uv, *font).x);
    EXPECT_FLOAT_EQ(0.0f, Texels(uv, *font).y + Texels(uv, *font).height);
}

TEST_F(GlyphCacheTest, WideGlyphsAreStoredTurnedAndSquareOnesAreNot)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 40);
    // Strictly wider than high, which is the condition for turning. Equal sides are covered by the
    // second half of the test.
    const uint16_t wide = FindGlyph(*font, 40, [](const RasterizedGlyph& g) { return g.width > g.height; });
    ASSERT_NE(0, wide);
    RasterizedGlyph glyph;
    ASSERT_TRUE(font->RasterizeGlyph(wide, 40, 0, glyph));
    const int w = glyph.width;
    const int h = glyph.height;
    // The copy closes up the rows, which lie pitch bytes apart in the bitmap and w bytes apart
    // here. Being taken before the request, it does not depend on the bitmap surviving another
    // rasterization.
    std::vector<uint8_t> source(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            source[size_t(y) * size_t(w) + size_t(x)] = glyph.bitmap[size_t(y) * size_t(glyph.pitch) + size_t(x)];
    m_Device.uploads.clear();
    ASSERT_TRUE(Ensure(*font, std::string(1, char(wide))));
    Rectf uv, vert;
    bool flipped = false;
    ASSERT_TRUE(font->GetCharacterQuad(wide, 0, 0, uv, vert, flipped));
    EXPECT_TRUE(flipped);
    // The stored rect has its sides swapped: h texels across and w down. The quad below keeps w as
    // its width, so whoever draws it has to use the flipped flag to map the corners.
    EXPECT_FLOAT_EQ(float(h), Texels(uv, *font).width);
    EXPECT_FLOAT_EQ(-float(w), Texels(uv, *font).height);
    // The quad keeps the glyph's own shape.
    EXPECT_FLOAT_EQ(float(w), vert.width);
    ASSERT_EQ(1u, m_Device.uploads.size());
    const SubUpload& upload = m_Device.uploads[0];
    ASSERT_EQ(h, upload.width);
    ASSERT_EQ(w, upload.height);
    // Source texel (x, y) is stored at column h - 1 - y of row w - 1 - x. With w 3 and h 2, the
    // texel at (0, 0) lands in row 2, column 1, which is byte 2 * 2 + 1 = 5, and the one at (2, 1)
    // lands in byte 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(source[size_t(y) * size_t(w) + size_t(x)],
                      upload.data[size_t(w - 1 - x) * size_t(h) + size_t(h - 1 - y)]);

    // A glyph exactly as wide as high, at some size.
    for (int size = 20; size <= 60; ++size)
    {
        // No single size is sure to have a square glyph, so sizes are tried until one does. The
        // first hit ends the test, and running out of sizes fails it, so the square case can't be
        // skipped unnoticed.
        const uint16_t square = FindGlyph(*font, size, [](const RasterizedGlyph& g) { return g.width == g.height; });
        if (square == 0)
            continue;
        const std::vector<uint16_t> one = {square};
        ASSERT_TRUE(font->EnsureCharacters(one.data(), 1, size, 0, nullptr));
        ASSERT_TRUE(font->GetCharacterQuad(square, size, 0, uv, vert, flipped));
        EXPECT_FALSE(flipped) << size;
        return;
    }
    ADD_FAILURE() << "no square glyph found";
}

TEST_F(GlyphCacheTest, ASpaceGetsPaddingOnlyAndStillTakesACell)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    // Set before the first request, so that the cell is laid out with the padding.
    font->SetCharacterPadding(2);
    ASSERT_TRUE(Ensure(*font, " "));
    Rectf uv, vert;
    bool flipped = true;
    ASSERT_TRUE(font->GetCharacterQuad(' ', 0, 0, uv, vert, flipped));
    EXPECT_FALSE(flipped);
    // The space has no bitmap, so the quad is padding alone: 2 on each side of a width of 0 gives
    // 4, starting 2 left of the pen. The height is 4 in the same way, negative as in other quads.
    EXPECT_FLOAT_EQ(-2.0f, vert.x);
    EXPECT_FLOAT_EQ(4.0f, vert.width);
    EXPECT_FLOAT_EQ(-4.0f, vert.height);
    EXPECT_GT(font->GetCharacterAdvance(' ', 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(4.0f, Texels(uv, *font).width);
    // The next glyph starts after the space's cell (spacing 1 + padding 4).
    ASSERT_TRUE(Ensure(*font, "l"));
    ASSERT_TRUE(font->GetCharacterQuad('l', 0, 0, uv, vert, flipped));
    // The packer may place the next cell beside the space or in the rows after it, so an offset of
    // 5 along either axis is accepted. y + height is the first row, since the height is negative.
    EXPECT_TRUE(Texels(uv, *font).x == 5.0f || Texels(uv, *font).y + Texels(uv, *font).height == 5.0f);
}

TEST_F(GlyphCacheTest, SizesAreNormalisedIntoOneKey)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    // Size 0 stands for the font's own size. A request for 24 is turned into 0 as well, so both
    // calls share one record and that record stores 0.
    ASSERT_TRUE(Ensure(*font, "a", 0));
    ASSERT_TRUE(Ensure(*font, "a", 24));
    EXPECT_EQ(1u, font->GetCharacterRects().size());
    EXPECT_EQ(0, font->GetCharacterRects()[0].size);
    // The size-500 glyph does not fit the first page: the texture grows.
    ASSERT_TRUE(Ensure(*font, "a", 600));
    // Sizes above 500 are cut to 500, so 600 and 500 meet in one record and 700 finds it too. The
    // record of size 0 survives the growth because it was used in the same frame.
    ASSERT_TRUE(Ensure(*font, "a", 500));
    ASSERT_EQ(2u, font->GetCharacterRects().size());
    EXPECT_TRUE(font->TouchCharacter('a', 500, 0));
    EXPECT_TRUE(font->TouchCharacter('a', 700, 0));
    EXPECT_TRUE(font->TouchCharacter('a', 0, 0));
    // Style is part of the key; the font's default style is not.
    font->SetDefaultStyle(1);
    ASSERT_TRUE(Ensure(*font, "a", 0, 2));
    ASSERT_EQ(3u, font->GetCharacterRects().size());
    EXPECT_EQ(2, font->GetCharacterRects()[2].style);
}

TEST_F(GlyphCacheTest, ControlCharactersAreNeverRenderedButDynamicFontsHaveEveryOtherOne)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    const std::vector<uint16_t> text = {31, 10, 'x'};
    // Codes 31 and 10 lie below 32 and are skipped without failing the request, so only 'x' leaves
    // a record.
    ASSERT_TRUE(font->EnsureCharacters(text.data(), 3, 0, 0, nullptr));
    ASSERT_EQ(1u, font->GetCharacterRects().size());
    EXPECT_EQ(uint32_t('x'), font->GetCharacterRects()[0].index);
    EXPECT_FALSE(font->HasCharacter(31, 0, 0));
    EXPECT_TRUE(font->HasCharacter(32, 0, 0));
    // For a dynamic font the answer depends on the code alone, not on whether a face has a glyph
    // for it: 32 is the first code accepted.
    EXPECT_TRUE(font->HasCharacter(0x10FFFF, 0, 0));
}

TEST_F(GlyphCacheTest, TagCharactersAreNotRequestedAndTagsSetSizeAndStyle)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    const std::string text = "<b>a</b><size=30>c</size>";
    const std::vector<uint16_t> units = Utf16(text);
    std::vector<TextFormatChange> changes;
    // The changes hold positions in these units, so the request below must be given the same
    // units, tags included.
    ParseRichText(units.data(), int(units.size()), changes);
    ASSERT_EQ(4u, changes.size());
    ASSERT_TRUE(font->EnsureCharacters(units.data(), int(units.size()), 0, 0, &changes));
    ASSERT_EQ(2u, font->GetCharacterRects().size());
    // Bold adds style 1 and keeps size 0, while the size tag gives 30 with style 0. The letter b
    // occurs only inside tags, so finding no record of it shows that tag characters were skipped.
    EXPECT_TRUE(font->TouchCharacter('a', 0, 1));
    EXPECT_TRUE(font->TouchCharacter('c', 30, 0));
    EXPECT_FALSE(font->TouchCharacter('b', 0, 0));
}

TEST_F(GlyphCacheTest, ThroughTheImageTheGlyphsLandInTheTexturesPixels)
{
    // Set before the font is made, so that its texture is created readable. The base fixture
    // restores the caps afterwards.
    GetGraphicsCaps().updateTexturesThroughImage = 1;
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    Texture2D* texture = GlyphTexture(*font);
    EXPECT_TRUE(texture->IsReadable());
    m_Device.uploads.clear();
    ASSERT_TRUE(Ensure(*font, "W"));
    // On this path the request itself sends no sub-rectangle to the device; the glyph is read back
    // from the image instead.
    EXPECT_TRUE(m_Device.uploads.empty());
    ImageReference image;
    ASSERT_TRUE(texture->GetImageReference(image, 0, 0));
    Rectf uv, vert;
    bool flipped = false;
    ASSERT_TRUE(font->GetCharacterQuad('W', 0, 0, uv, vert, flipped));
    const Rectf texels = Texels(uv, *font);
    int covered = 0;
    int outside = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // The rect's y is the exclusive end and y + height the first row, because the height
            // is negative. The test works on the stored rect, so it holds whether or not the glyph
            // was turned.
            const bool inCell =
                x >= texels.x && x < texels.x + texels.width && y < texels.y && y >= texels.y + texels.height;
            const uint8_t value = image.GetImageData()[size_t(y) * size_t(image.GetRowBytes()) + size_t(x)];
            (inCell ? covered : outside) += value != 0 ? 1 : 0;
        }
    // The lower bound rules out a blank cell. Zero outside it shows both that the glyph was
    // written at its own place and that the rest of the texture was cleared.
    EXPECT_GT(covered, 20);
    EXPECT_EQ(0, outside);
}

TEST_F(GlyphCacheTest, MonochromeRenderingGivesOnlyFullAndEmptyTexels)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    // Mode 2 selects monochrome rendering. Its output is still one byte per texel, with 255 for a
    // set texel, so the packer and the texture format need no special case.
    font->SetFontRenderingMode(2);
    RasterizedGlyph glyph;
    ASSERT_TRUE(font->RasterizeGlyph('S', 0, 0, glyph));
    ASSERT_NE(nullptr, glyph.bitmap);
    int full = 0;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
        {
            const uint8_t value = glyph.bitmap[size_t(y) * size_t(glyph.pitch) + size_t(x)];
            ASSERT_TRUE(value == 0 || value == 255) << int(value);
            full += value == 255 ? 1 : 0;
        }
    // Without this an all-zero bitmap would pass the loop above.
    EXPECT_GT(full, 10);

    MessageLog log;
    // An unknown mode is reported but does not stop rasterization: the call still returns true.
    font->SetFontRenderingMode(7);
    ASSERT_TRUE(font->RasterizeGlyph('S', 0, 0, glyph));
    EXPECT_TRUE(log.Contains("Unknown font rendering mode."));
}

TEST_F(GlyphCacheTest, AFullTextureRebuildsWithThisFramesCharactersGrowingWhenMostAreInUse)
{
    // Room for one doubling from the starting 256, which is as far as this test goes.
    GetGraphicsCaps().maxTextureSize = 512;
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    NextFrame();
    // The cached mesh refers to glyph positions that a rebuild moves, so it must be gone after the
    // first one.
    CacheOneText(*font);
    // Frame 1: characters one by one until the single page overflows;
    // everything is in use, so the texture doubles (height first).
    uint16_t c = 33;
    // Size 80 fills a page of 256 after a few glyphs. The counter is raised once more after the
    // request that caused the rebuild, so c ends one past that character and the range from 33 up
    // to c holds everything requested so far.
    for (; c < 127 && font->GetRebuildCount() == 0; ++c)
    {
        const std::vector<uint16_t> one = {c};
        ASSERT_TRUE(font->EnsureCharacters(one.data(), 1, 80, 0, nullptr));
    }
    ASSERT_EQ(1, font->GetRebuildCount());
    EXPECT_EQ(256u, font->GetTexWidth());
    EXPECT_EQ(512u, font->GetTexHeight());
    EXPECT_EQ(0, GetTextMeshCacheSize());
    const size_t firstFrame = font->GetCharacterRects().size();
    // Includes the character that overflowed the page: it has to be packed in the rebuild along
    // with those before it.
    for (uint16_t used = 33; used < c; ++used)
        EXPECT_TRUE(font->TouchCharacter(used, 80, 0)) << used;

    // Frame 2: new characters only; at the next overflow few of the
    // records are in use, so the size stays and only they survive.
    NextFrame();
    // The first character not yet requested. All requests of this frame therefore need new cells,
    // and the older records stay unused.
    const uint16_t secondStart = c;
    for (; c < 127 && font->GetRebuildCount() == 1; ++c)
    {
        const std::vector<uint16_t> one = {c};
        ASSERT_TRUE(font->EnsureCharacters(one.data(), 1, 80, 0, nullptr));
    }
    ASSERT_EQ(2, font->GetRebuildCount());
    EXPECT_EQ(256u, font->GetTexWidth());
    EXPECT_EQ(512u, font->GetTexHeight());
    // The survivors are the characters of this frame, counting the one that overflowed. If the
    // second frame asked for 10 characters, 10 records remain.
    EXPECT_EQ(size_t(c - secondStart), font->GetCharacterRects().size());
    EXPECT_LT(font->GetCharacterRects().size(), firstFrame + size_t(c - secondStart));
    EXPECT_FALSE(font->TouchCharacter(33, 80, 0));
}

TEST_F(GlyphCacheTest, BeyondTheMaximumTheRequestFailsWithTheMessage)
{
    // The limit equals the starting size, so the texture has no room to grow.
    GetGraphicsCaps().maxTextureSize = 256;
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    font->SetName("Tiny");
    std::string all;
    for (char c = 33; c < 127; ++c)
        all.push_back(c);
    MessageLog log;
    EXPECT_FALSE(Ensure(*font, all, 80));
    EXPECT_TRUE(log.Contains("Failed to update dynamic font (Tiny) texture; all the needed characters do not fit "
                             "onto a single texture (max size 256). Try using less text or a smaller font size."));
    EXPECT_EQ(256u, font->GetTexWidth());
    EXPECT_EQ(256u, font->GetTexHeight());
    // A failed request leaves no records at all, not even for characters that would have fitted.
    EXPECT_TRUE(font->GetCharacterRects().empty());
    // Small text fits again: the next request clears at the clamped size
    // instead of growing past it once more.
    EXPECT_TRUE(Ensure(*font, "ab"));
    EXPECT_TRUE(font->TouchCharacter('a', 0, 0));
    EXPECT_EQ(256u, font->GetTexHeight());
    // The texture object must agree with the size the font reports, since uvs are computed from
    // the latter.
    EXPECT_EQ(256, GlyphTexture(*font)->GetDataHeight());
    // Packed from the first page of the cleared texture, not where the
    // failed request left the packer.
    for (uint16_t c : {uint16_t('a'), uint16_t('b')})
    {
        Rectf uv, vert;
        bool flipped = false;
        ASSERT_TRUE(font->GetCharacterQuad(c, 0, 0, uv, vert, flipped));
        // Both edges are checked against the range 0 to 1. The height is negative, so y is the
        // upper bound and y + height the lower one.
        EXPECT_TRUE(uv.x >= 0.0f && uv.x + uv.width <= 1.0f && uv.y <= 1.0f && uv.y + uv.height >= 0.0f) << c;
    }
}

TEST_F(GlyphCacheTest, CountCharactersInWidth)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    const std::vector<uint16_t> text = Utf16("iiii");
    EXPECT_EQ(0, font->CountCharactersInWidth(text.data(), 0, 100.0f, 0, 0));
    // No request goes before this, so the count has to fetch the advances it needs itself.
    EXPECT_EQ(4, font->CountCharactersInWidth(text.data(), 4, 1000.0f, 0, 0));
    const float advance = font->GetCharacterAdvance('i', 0, 0);
    ASSERT_GT(advance, 0.0f);
    // Two advances fit into 2.5 and a third would need 3. Only whole characters count.
    EXPECT_EQ(2, font->CountCharactersInWidth(text.data(), 4, advance * 2.5f, 0, 0));
    // A character no face has: zero advance.
    const std::vector<uint16_t> missing = {'a', 0xE000, 'b'};
    // One zero advance turns the whole result into -1, even though the 'a' before it fits, so
    // callers must not take the result for a count without checking it.
    EXPECT_EQ(-1, font->CountCharactersInWidth(missing.data(), 3, 1000.0f, 0, 0));
}

TEST_F(GlyphCacheTest, BitmapFontsLookUpTheirRecordsAndRefuseOverrides)
{
    Font* font = NewFont();
    font->SetConvertCase(2);
    font->SetAsciiStartOffset(32);
    CharacterInfo a;
    // Records are indexed after the offset is taken off: 'a' is 97, so its index is 65.
    a.index = 'a' - 32;
    a.width = 7.0f;
    CharacterInfo unset; // gets its position as index
    unset.width = 3.0f;
    CharacterInfo big;
    big.index = 300;
    big.width = 9.0f;
    font->SetCharacterRecords({a, unset, big});
    EXPECT_EQ(1u, font->GetCharacterRects()[1].index);
    // 'A' is first lowered to 'a' and then shifted: 97 - 32 = 65, the first record. Code 33 gives
    // 1, the index the unset record received from its position.
    EXPECT_FLOAT_EQ(7.0f, font->GetCharacterAdvance('A', 0, 0));
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterAdvance(33, 0, 0));
    // Case conversion reads the low byte alone.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterAdvance(332, 0, 0));
    font->SetConvertCase(0);
    // Without conversion the full code is used: 332 - 32 = 300 finds the wide record, while 'A'
    // gives 65 - 32 = 33 and finds none.
    EXPECT_FLOAT_EQ(9.0f, font->GetCharacterAdvance(332, 0, 0));
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterAdvance('A', 0, 0));
    font->SetConvertCase(2);
    EXPECT_TRUE(font->HasCharacter('a', 0, 0));
    EXPECT_FALSE(font->HasCharacter('b', 0, 0));
    font->SetKerning(2.0f);
    // Kerning multiplies the advance of a bitmap font: 7 * 2 = 14.
    EXPECT_FLOAT_EQ(14.0f, font->GetCharacterAdvance('a', 0, 0));
    // A request on a bitmap font succeeds without adding anything, even for characters that have
    // no record.
    EXPECT_TRUE(Ensure(*font, "xyz"));
    EXPECT_EQ(3u, font->GetCharacterRects().size());
    MessageLog log;
    // The overrides are reported and then ignored, so the advance is the same 14 as before.
    EXPECT_FLOAT_EQ(14.0f, font->GetCharacterAdvance('a', 30, 1));
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    // Clearing succeeds but keeps the records: here they are stored data, not glyphs that could be
    // rasterized again.
    EXPECT_TRUE(font->ClearGlyphTexture());
    EXPECT_EQ(3u, font->GetCharacterRects().size());
}

// Stored records come in any order and may repeat a key: the first record
// of an extended key answers, the last of an ASCII one.
TEST_F(GlyphCacheTest, RepeatedRecordKeysKeepTheirFirstOrLastRecord)
{
    Font* font = NewFont();
    auto record = [](uint32_t index, float width)
    {
        CharacterInfo info;
        info.index = index;
        info.width = width;
        return info;
    };
    // The keys are unsorted on purpose. 300 occurs with 9 and then 5 and answers 9; 5 occurs with
    // 2 and then 4 and answers 4.
    font->SetCharacterRecords({record(500, 1.0f), record(300, 9.0f), record(5, 2.0f), record(300, 5.0f),
                               record(5, 4.0f), record(400, 3.0f)});
    EXPECT_FLOAT_EQ(9.0f, font->GetCharacterAdvance(300, 0, 0));
    EXPECT_FLOAT_EQ(1.0f, font->GetCharacterAdvance(500, 0, 0));
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterAdvance(400, 0, 0));
    EXPECT_FLOAT_EQ(4.0f, font->GetCharacterAdvance(5, 0, 0));
    // 450 lies between two stored keys, so the search must not settle for a neighbour.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterAdvance(450, 0, 0));
    // 300, 400 and 500 remain: the second 300 is dropped, and 5 is not kept in this list.
    EXPECT_EQ(3u, font->GetExtendedCharacters().size());
}

TEST_F(GlyphCacheTest, RefreshClearsEveryFont)
{
    Font* first = NewDynamicFont({"Liberation Sans"}, 24);
    Font* second = NewDynamicFont({"DejaVu Sans"}, 20);
    ASSERT_TRUE(Ensure(*first, "abc"));
    ASSERT_TRUE(Ensure(*second, "de"));
    CacheOneText(*first);
    ASSERT_EQ(1, GetTextMeshCacheSize());
    RefreshAllFontTextures();
    EXPECT_TRUE(first->GetCharacterRects().empty());
    EXPECT_TRUE(second->GetCharacterRects().empty());
    // The lookup by key must be emptied along with the list, or a stale entry would still be found
    // here.
    EXPECT_FALSE(first->TouchCharacter('a', 0, 0));
    EXPECT_EQ(0, GetTextMeshCacheSize());
}
