// Faces: the embedded file, the search by names with style suffixes and
// style retries, synthetic bold and italic, the installed-font table with
// its aliases and remembered misses, and the listing of installed names.
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

using namespace fonttest;

namespace
{
class FontFacesTest : public FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        // Drops whatever the base setup asked the catalog, so the journal counts only the test's
        // own lookups.
        OSFontCatalogClearJournal();
    }
    // Runs the full search over the font's own faces, names and fallback fonts. Style 0 is
    // regular, 1 bold, 2 italic and 3 both.
    FT_Face FaceFor(Font& font, int style, uint32_t c)
    {
        return FindFaceForCharacter(font.GetFaces(), font.GetFontNames(), font.GetFallbackFonts(), style, c);
    }
};

// FreeType allows a null family name; the empty string makes a comparison fail instead of reading
// through null.
std::string FamilyOf(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}
} // namespace

TEST_F(FontFacesTest, AnEmbeddedBoldFileServesBoldAndRegular)
{
    const std::vector<char> bold = ReadFontFile(FontFile(kLiberationFolder, "LiberationSans-Bold.ttf"));
    ASSERT_FALSE(bold.empty());
    Font* font = NewDynamicFont({"Something Else"}, 24, &bold);
    // The keys carry the family read from the file, not the name passed in. The one bold file is
    // entered for style 0 as well, so a regular request finds it too.
    ASSERT_EQ(2u, font->GetFaces().size());
    EXPECT_EQ(1u, font->GetFaces().count(FontFaceKey{"Liberation Sans", 1}));
    EXPECT_EQ(1u, font->GetFaces().count(FontFaceKey{"Liberation Sans", 0}));
    // The family leads the names.
    ASSERT_EQ(2u, font->GetFontNames().size());
    EXPECT_EQ("Liberation Sans", font->GetFontNames()[0]);
    EXPECT_GT(font->GetAscent(), 0.0f);
    // Found without asking the catalog.
    OSFontCatalogClearJournal();
    EXPECT_NE(nullptr, FaceFor(*font, 0, 'a'));
    EXPECT_NE(nullptr, FaceFor(*font, 1, 'a'));
    EXPECT_TRUE(OSFontCatalogJournal().empty());
}

TEST_F(FontFacesTest, BadEmbeddedDataFallsBackToTheNames)
{
    const std::vector<char> junk(300, 'x');
    MessageLog log;
    Font* font = NewDynamicFont({"DejaVu Sans"}, 24, &junk);
    EXPECT_TRUE(log.Contains("Failed to load font from memory"));
    // With no usable file the face comes from the given name and is stored under it.
    EXPECT_TRUE(font->GetFaces().count(FontFaceKey{"DejaVu Sans", 0}) == 1);
    EXPECT_TRUE(Ensure(*font, "ok"));
    EXPECT_GT(font->GetCharacterAdvance('o', 0, 0), 0.0f);
}

TEST_F(FontFacesTest, StyleSuffixesAreTriedAfterTheFullName)
{
    Font* font = NewDynamicFont({"Liberation Sans Bold Italic"}, 24);
    OSFontCatalogClearJournal();
    // Style 0 is asked for, yet the words in the name decide: Bold is 1 and Italic is 2, so the
    // face is stored as style 3 under the bare family name.
    FT_Face face = FaceFor(*font, 0, 'a');
    ASSERT_NE(nullptr, face);
    EXPECT_EQ("Liberation Sans", FamilyOf(face));
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_BOLD);
    EXPECT_TRUE(face->style_flags & FT_STYLE_FLAG_ITALIC);
    EXPECT_EQ(1u, font->GetFaces().count(FontFaceKey{"Liberation Sans", 3}));
}

TEST_F(FontFacesTest, SyntheticStylesOnARegularOnlyFamily)
{
    Font* font = NewDynamicFont({"DejaVu Sans"}, 24);
    RasterizedGlyph glyph;
    FT_Matrix matrix;
    FT_Vector delta;

    // Rasterizing sets the transform on the face, so it has to run before the transform is read
    // back.
    ASSERT_TRUE(font->RasterizeGlyph('l', 0, 2, glyph));
    FT_Face italic = FaceFor(*font, 2, 'l');
    ASSERT_NE(nullptr, italic);
    EXPECT_FALSE(italic->style_flags & FT_STYLE_FLAG_ITALIC);
    FT_Get_Transform(italic, &matrix, &delta);
    // Entries are 16.16 fixed point: 0x10000 is 1.0, and the 0x4000 below is a slant of 0.25.
    EXPECT_EQ(0x10000, matrix.xx);
    EXPECT_EQ(0x4000, matrix.xy);
    // Copied now, because glyph is overwritten by the next calls.
    const int shearedWidth = glyph.width;

    ASSERT_TRUE(font->RasterizeGlyph('l', 0, 1, glyph));
    FT_Get_Transform(FaceFor(*font, 1, 'l'), &matrix, &delta);
    // 0x14000 is 1.25, so synthetic bold stretches the glyph by a quarter in width.
    EXPECT_EQ(0x14000, matrix.xx);
    EXPECT_EQ(0, matrix.xy);

    // A face keeps its transform until another is set, so a plain glyph must put the identity back
    // or it would inherit an earlier style.
    ASSERT_TRUE(font->RasterizeGlyph('l', 0, 0, glyph));
    FT_Get_Transform(FaceFor(*font, 0, 'l'), &matrix, &delta);
    EXPECT_EQ(0x10000, matrix.xx);
    EXPECT_GT(shearedWidth, glyph.width);

    // A family with a real bold face gets no stretch.
    Font* liberation = NewDynamicFont({"Liberation Sans"}, 24);
    ASSERT_TRUE(liberation->RasterizeGlyph('l', 0, 1, glyph));
    FT_Face bold = FaceFor(*liberation, 1, 'l');
    EXPECT_TRUE(bold->style_flags & FT_STYLE_FLAG_BOLD);
    FT_Get_Transform(bold, &matrix, &delta);
    EXPECT_EQ(0x10000, matrix.xx);
}

TEST_F(FontFacesTest, SubstitutesBecomeAliasesAndMissesAreRemembered)
{
    Font* first = NewDynamicFont({"Arial"}, 24);
    // Creating the font already asks the catalog once.
    EXPECT_EQ(1u, CountJournal("match Arial "));
    FT_Face face = FaceFor(*first, 0, 'a');
    ASSERT_NE(nullptr, face);
    EXPECT_EQ("Liberation Sans", FamilyOf(face));

    OSFontCatalogClearJournal();
    Font* second = NewDynamicFont({"Arial"}, 30);
    EXPECT_EQ("Liberation Sans", FamilyOf(FaceFor(*second, 0, 'a')));
    // The substitute found for the first font is remembered under the requested name, so the
    // second font needs no new match.
    EXPECT_EQ(0u, CountJournal("match Arial "));

    OSFontCatalogClearJournal();
    Font* missing = NewDynamicFont({"Nowhere Family"}, 24);
    EXPECT_EQ(1u, CountJournal("match Nowhere Family 0"));
    // The journal isn't cleared before this, so a count still at 1 shows that the second font
    // didn't repeat the failed lookup.
    NewDynamicFont({"Nowhere Family"}, 24);
    (void)missing;
    EXPECT_EQ(1u, CountJournal("match Nowhere Family 0"));
}

TEST_F(FontFacesTest, ACharacterNoNameHasComesFromTheFallbackFamilies)
{
    // "Arial" leads the fallback families and is Liberation Sans here.
    Font* font = NewDynamicFont({"Nowhere Family"}, 24);
    FT_Face face = FaceFor(*font, 0, 'a');
    ASSERT_NE(nullptr, face);
    EXPECT_EQ("Liberation Sans", FamilyOf(face));
    const std::vector<std::string>& fallback = GetFallbackFontNames();
    // The order matters as well as the content, since earlier families are tried first.
    ASSERT_EQ(16u, fallback.size());
    EXPECT_EQ("Arial", fallback.front());
    EXPECT_EQ("Hiragino Kaku Gothic ProN", fallback[6]);
    EXPECT_EQ("LastResort", fallback.back());
}

TEST_F(FontFacesTest, FallbackFontsLendTheirLoadedFaces)
{
    const std::vector<char> regular = ReadFontFile(FontFile(kDejaVuFolder, "DejaVuSans.ttf"));
    Font* lender = NewDynamicFont({}, 24, &regular);
    Font* font = NewDynamicFont({"DejaVu Sans"}, 24);
    // Leaves the font without faces of its own, so that only the lender can supply one.
    CloseFontFaces(font->GetFaces());
    // The null entry must be skipped by the search.
    font->SetFallbackFonts({PPtr<Font>(lender), PPtr<Font>()});
    OSFontCatalogClearJournal();
    FT_Face face = FindFace(font->GetFaces(), FontFaceKey{"DejaVu Sans", 0}, font->GetFallbackFonts());
    // The very same face is returned and isn't entered in the borrower's map, so it stays with the
    // lender and must not be used after the lender closes it.
    EXPECT_EQ(lender->GetFaces().at(FontFaceKey{"DejaVu Sans", 0}), face);
    EXPECT_TRUE(font->GetFaces().empty());
    EXPECT_TRUE(OSFontCatalogJournal().empty());
}

TEST(FontFacesListing, BeforeAnyLookupEveryInstalledStyleIsListed)
{
    ASSERT_TRUE(UseTestFontCatalog());
    // The listing depends on whether a lookup has created the table, so it is dropped before the
    // test and again after it. This test has no fixture and chooses the catalog itself.
    ResetSystemFontTablesForTests();
    const std::vector<std::string> names = ListSystemFontNames();
    const std::vector<std::string> expected = {"DejaVu Sans", "Liberation Sans", "Liberation Sans Bold",
                                               "Liberation Sans Italic", "Liberation Sans Bold Italic"};
    EXPECT_EQ(expected, names);
    ResetSystemFontTablesForTests();
}

TEST_F(FontFacesTest, AfterALookupOnlyTheFamiliesLookedUpAreListed)
{
    ResetSystemFontTablesForTests();
    // Making the font performs the lookup that creates the table. From then on the listing follows
    // the table, so the installed Liberation styles are missing from it.
    NewDynamicFont({"DejaVu Sans"}, 24);
    ASSERT_TRUE(IsSystemFontTableCreated());
    const std::vector<std::string> names = ListSystemFontNames();
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "DejaVu Sans"));
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "Liberation Sans Bold"));
}
