// The font asset: its stored form with the old layouts it converts, the
// wake-up of grid fonts and dynamic fonts, names, creation over installed
// fonts, and stored records that point outside the texture.
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <map>
#include <set>

using namespace fonttest;

namespace
{
// A font as version 1 stored it (the fields that matter here).
struct FontVersion1
{
    std::string m_Name = "old";
    float m_LineSpacing = 2.5f;
    // 13.9 tells truncation, 13, from rounding, 14.
    float m_FontSize = 13.9f;
    // Gives the same type name as the real asset, so that the data is read as a Font in an older
    // layout.
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version number selects the conversion on reading, so it has to be set along with the
        // old fields.
        transfer.SetVersion(1);
        TRANSFER(m_Name);
        TRANSFER(m_LineSpacing);
        TRANSFER(m_FontSize);
    }
};

// A version-3 grid font.
struct FontVersion3
{
    std::string m_Name = "grid";
    float m_LineSpacing = 1.0f;
    int m_AsciiStartOffset = 32;
    float m_PixelScale = 0.1f;
    bool m_GridFont = true;
    int m_FontCountX = 16;
    int m_FontCountY = 16;
    // Pairs of character code and factor. The code less m_AsciiStartOffset is the record index, so
    // these reach records 5 and 9.
    std::vector<std::pair<int, float>> m_PerCharacterKerning = {{32 + 5, 0.5f}, {32 + 9, 0.25f}};
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        TRANSFER(m_Name);
        TRANSFER(m_AsciiStartOffset);
        TRANSFER(m_LineSpacing);
        TRANSFER(m_PixelScale);
        TRANSFER(m_GridFont);
        TRANSFER(m_FontCountX);
        TRANSFER(m_FontCountY);
        TRANSFER(m_PerCharacterKerning);
    }
};

// A stored record of version 1 (no width of its own).
struct CharacterInfoVersion1
{
    uint32_t index = 65;
    Rectf uv{0.0f, 0.5f, 0.25f, -0.25f};
    Rectf vert{0.0f, 0.0f, 6.0f, -8.0f};
    bool flipped = false;
    static const char* GetTypeString() { return "CharacterInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(index);
        TRANSFER(uv);
        TRANSFER(vert);
        TRANSFER(flipped);
        // The one-byte bool ends the record off its boundary, and the padding lets the next array
        // element start aligned.
        transfer.Align();
    }
};
// Combines a version 4 font with version 1 records, so that the conversion of the records is
// tested on its own.
struct FontWithOldRecords
{
    std::string m_Name = "records";
    // The 1 is a count: it doesn't convert to a record, so the vector holds one record with the
    // default values above.
    std::vector<CharacterInfoVersion1> m_CharacterRects{1};
    static const char* GetTypeString() { return "Font"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        TRANSFER(m_Name);
        TRANSFER(m_CharacterRects);
    }
};

// Lists only the direct children of the root. Callers read the map with [], so a missing field
// gives an empty type name and a failed comparison, not an exception.
std::map<std::string, std::string> FieldTypes(Object& object)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::map<std::string, std::string> types;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        types[child.Name()] = child.Type();
    return types;
}

class FontAssetTest : public FontTest
{
};
} // namespace

TEST_F(FontAssetTest, VersionOneGainsOneLineAndSizesAreTruncated)
{
    FontVersion1 old;
    Font* font = NewFont();
    convertingtest::ConvertIntoObject(old, *font);
    // The stored 2.5 becomes 3.5.
    EXPECT_FLOAT_EQ(3.5f, font->GetLineSpacing());
    EXPECT_EQ(13, font->GetFontSize());
    EXPECT_STREQ("old", font->GetName());

    // Conversion cuts towards zero, so -2.7 gives -2. NaN gives 0 and 1e20 gives the largest int;
    // a plain cast is undefined for both, so they need handling before the cast.
    for (const auto& [stored, read] : std::vector<std::pair<float, int>>{{-2.7f, -2}, {NAN, 0}, {1e20f, 2147483647}})
    {
        old.m_FontSize = stored;
        convertingtest::ConvertIntoObject(old, *font);
        EXPECT_EQ(read, font->GetFontSize()) << stored;
    }
}

TEST_F(FontAssetTest, GridFontsBecomeRecordsScaledToTheTexture)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
    // Width and height differ on purpose for the checks below: with 16 columns and 16 rows a cell
    // is 16 pixels wide but only 8 high.
    ASSERT_TRUE(texture->InitTexture(256, 128, kTexFormatAlpha8, 0, 1, 1));
    FontVersion3 old;
    Font* font = NewFont();
    convertingtest::ConvertIntoObject(old, *font);
    // Until the font wakes, the scale holds a negative value in place of the stored 0.1.
    EXPECT_FLOAT_EQ(-16.0f, font->GetPixelScale());
    // The texture must be set before waking, because the wake-up takes the cell size from it: 256
    // / 16 = 16 pixels, so the scale becomes 1/16 and the line spacing of 1 becomes 16.
    font->SetTexturePPtr(PPtr<Texture>(texture));
    font->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_FLOAT_EQ(1.0f / 16.0f, font->GetPixelScale());
    EXPECT_FLOAT_EQ(16.0f, font->GetLineSpacing());
    ASSERT_EQ(256u, font->GetCharacterRects().size());
    // Both sides of the quad are 16, although a cell is 8 pixels high: the height follows the same
    // scale as the width. It is negative, as in other records.
    for (const CharacterInfo& record : font->GetCharacterRects())
    {
        EXPECT_FLOAT_EQ(16.0f, record.vert.width);
        EXPECT_FLOAT_EQ(-16.0f, record.vert.height);
    }
    // The factor times the cell width: 0.5 * 16 = 8 here and 0.25 * 16 = 4 for record 9. Record 6
    // has no factor and keeps the full 16.
    EXPECT_FLOAT_EQ(8.0f, font->GetCharacterRects()[5].width);
    EXPECT_FLOAT_EQ(4.0f, font->GetCharacterRects()[9].width);
    EXPECT_FLOAT_EQ(16.0f, font->GetCharacterRects()[6].width);
    // Cell 17: column 1, row 1.
    const Rectf& uv = font->GetCharacterRects()[17].uv;
    EXPECT_FLOAT_EQ(1.0f / 16.0f, uv.x);
    // Rows count from the top while v counts from the bottom, so row 1 gives 1 - 2/16 = 0.875.
    EXPECT_FLOAT_EQ(1.0f - 2.0f / 16.0f, uv.y);
    // Looked up through the start offset.
    EXPECT_FLOAT_EQ(8.0f, font->GetCharacterAdvance(32 + 5, 0, 0));

    // Without a texture the scale is 1.
    Font* bare = NewFont();
    convertingtest::ConvertIntoObject(old, *bare);
    bare->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_FLOAT_EQ(1.0f, bare->GetPixelScale());

    // A grid no font texture could hold is refused, with a warning.
    old.m_FontCountX = 100000;
    // 100000 columns by 16 rows would mean 1.6 million records. The refusal already happens while
    // reading, as this font is never woken.
    Font* huge = NewFont();
    MessageLog log;
    convertingtest::ConvertIntoObject(old, *huge);
    EXPECT_TRUE(huge->GetCharacterRects().empty());
    EXPECT_TRUE(log.Contains("grid"));
}

TEST_F(FontAssetTest, OldRecordsTakeTheirWidthFromTheQuad)
{
    FontWithOldRecords old;
    Font* font = NewFont();
    convertingtest::ConvertIntoObject(old, *font);
    ASSERT_EQ(1u, font->GetCharacterRects().size());
    // Version 1 has no width field, so the 6 comes from vert.width.
    EXPECT_FLOAT_EQ(6.0f, font->GetCharacterRects()[0].width);
    EXPECT_EQ(65u, font->GetCharacterRects()[0].index);
}

TEST_F(FontAssetTest, StoredFormRoundTripsAndDynamicFontsStoreNoRecords)
{
    Font* font = NewFont();
    font->SetName("Bitmap");
    font->SetFontSize(18);
    font->SetAscent(14.0f);
    font->SetKerning(1.5f);
    CharacterInfo record;
    record.index = 3;
    record.uv = Rectf(0.0f, 0.5f, 0.5f, -0.5f);
    record.vert = Rectf(1.0f, 2.0f, 3.0f, -4.0f);
    record.width = 5.0f;
    record.flipped = true;
    font->SetCharacterRecords({record});
    font->GetKerningValuesForWrite().pairs = {{{65, 86}, -1.5f}, {{65, 87}, -1.0f}};
    // The font names itself as its fallback, which saves a second font; only the number of entries
    // is checked after reading.
    font->SetFallbackFonts({PPtr<Font>(font)});

    auto types = FieldTypes(*font);
    EXPECT_EQ("PPtr<Material>", types["m_DefaultMaterial"]);
    EXPECT_EQ("PPtr<Texture>", types["m_Texture"]);
    EXPECT_EQ("map", types["m_KerningValues"]);
    EXPECT_EQ("vector", types["m_CharacterRects"]);
    // Stored as a float although GetFontSize() returns an int, so the tree has to keep saying
    // float for stored data to match.
    EXPECT_EQ("float", types["m_FontSize"]);
    EXPECT_EQ("unsigned int", types["m_DefaultStyle"]);
    EXPECT_EQ("vector", types["m_FallbackFonts"]);

    dynamic_array<uint8_t> bytes = fuzzobjects::StreamWriteObject(*font);
    Font* copy = NewFont();
    fuzzobjects::StreamReadObject<StreamReadTransfer>(*copy, bytes);
    EXPECT_STREQ("Bitmap", copy->GetName());
    EXPECT_EQ(18, copy->GetFontSize());
    EXPECT_FLOAT_EQ(14.0f, copy->GetAscent());
    ASSERT_EQ(1u, copy->GetCharacterRects().size());
    EXPECT_TRUE(copy->GetCharacterRects()[0].flipped);
    EXPECT_FLOAT_EQ(5.0f, copy->GetCharacterRects()[0].width);
    ASSERT_EQ(2u, copy->GetKerningValues().pairs.size());
    // The second pair still comes second: the order of the pairs survives the round trip.
    EXPECT_EQ(87, copy->GetKerningValues().pairs[1].first.second);
    ASSERT_EQ(1u, copy->GetFallbackFonts().size());

    Font* dynamic = NewDynamicFont({"Liberation Sans"}, 24);
    // Fills the font with glyph records first, so there is something that writing has to leave
    // out.
    ASSERT_TRUE(Ensure(*dynamic, "abc"));
    bytes = fuzzobjects::StreamWriteObject(*dynamic);
    Font* read = NewFont();
    // The target starts with a record, so the empty list below shows that reading replaced it.
    read->SetCharacterRecords({record});
    fuzzobjects::StreamReadObject<StreamReadTransfer>(*read, bytes);
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->GetCharacterRects().empty());
    ASSERT_EQ(1u, read->GetFontNames().size());
}

TEST_F(FontAssetTest, RecordsOutsideTheTextureAreDroppedWithOneWarning)
{
    Font* font = NewFont();
    font->SetName("Broken");
    std::vector<CharacterInfo> records(4);
    for (uint32_t i = 0; i < 4; ++i)
    {
        records[i].index = 65 + i;
        // Valid as built: quarter-wide strips from 0 to 1, running from v = 1 down to 0.5.
        records[i].uv = Rectf(0.25f * float(i), 1.0f, 0.25f, -0.5f);
        records[i].width = 4.0f;
    }
    // Three kinds of damage: a start far outside the texture, a height that reaches 1 - 3 = -2,
    // and a NaN in the quad. NaN makes every ordered comparison false, so a check written as
    // "reject if too large" would let it through.
    records[1].uv.x = 7.0f;
    records[2].uv.height = -3.0f;
    records[3].vert.x = NAN;
    font->SetCharacterRecords(records);
    MessageLog log;
    font->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(1u, font->GetCharacterRects().size());
    // One message carries the count of all three.
    EXPECT_TRUE(log.Contains("Font 'Broken': 3 character records"));
    EXPECT_FLOAT_EQ(4.0f, font->GetCharacterAdvance(65, 0, 0));
    // A dropped character measures 0, like one the font never had.
    EXPECT_FLOAT_EQ(0.0f, font->GetCharacterAdvance(66, 0, 0));
}

TEST_F(FontAssetTest, NamesOnDynamicFontsOnly)
{
    Font* font = NewDynamicFont({"Liberation Sans"}, 24);
    ASSERT_TRUE(Ensure(*font, "abc"));
    Texture2D* texture = GlyphTexture(*font);
    // Setting the names the font already has changes nothing: its three glyphs and its texture
    // stay.
    font->SetFontNames({"Liberation Sans"});
    EXPECT_EQ(3u, font->GetCharacterRects().size());
    EXPECT_EQ(texture, GlyphTexture(*font));
    // Different names can mean different faces, so the glyphs made from the old ones are dropped,
    // and a is no longer found until it is requested again.
    font->SetFontNames({"DejaVu Sans"});
    EXPECT_TRUE(font->GetCharacterRects().empty());
    EXPECT_FALSE(font->TouchCharacter('a', 0, 0));
    EXPECT_EQ((std::vector<std::string>{"DejaVu Sans"}), font->GetFontNames());

    Font* bitmap = NewFont();
    MessageLog log;
    bitmap->SetFontNames({"Liberation Sans"});
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(bitmap->GetFontNames().empty());
}

TEST_F(FontAssetTest, ADynamicFontWithoutNamesUsesArial)
{
    MessageLog log;
    Font* font = NewDynamicFont({}, 24);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    EXPECT_EQ((std::vector<std::string>{"Arial"}), font->GetFontNames());
    // Woken by the loader: no text cache to drop (odd mode).
    CacheOneText(*font);
    // The cached text survives this wake-up, while the one made in code below empties the cache.
    font->WakeAfterLoad(kAwakeFromLoader);
    EXPECT_EQ(1, GetTextMeshCacheSize());
    font->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(0, GetTextMeshCacheSize());
    // Neither wake-up leaves the font unusable: glyphs can still be made.
    EXPECT_TRUE(Ensure(*font, "A"));
    EXPECT_GT(font->GetCharacterAdvance('A', 0, 0), 0.0f);
}

TEST_F(FontAssetTest, CreateDynamicFontCapsItsSize)
{
    Font* font = TextRenderingPrivate::CreateDynamicFont({"Liberation Sans", "DejaVu Sans"}, 800);
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->IsDynamic());
    // 800 is cut to 500, while the 12 further down passes unchanged.
    EXPECT_EQ(500, font->GetFontSize());
    // The first name in the list also names the font, its texture and its material.
    EXPECT_STREQ("Liberation Sans", font->GetName());
    Texture* texture = font->GetTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("Liberation Sans", texture->GetName());
    // Its material (without the font shader here) is named after it too.
    Material* material = font->GetDefaultMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_STREQ("Liberation Sans", material->GetName());
    EXPECT_GT(font->GetAscent(), 100.0f);
    EXPECT_TRUE(Ensure(*font, "Hi"));

    Font* small = TextRenderingPrivate::CreateDynamicFont({"DejaVu Sans"}, 12);
    EXPECT_EQ(12, small->GetFontSize());
}
