// The bitmap font's records (glyph table, kerning, trimming, symbols) and
// the font asset: its sources, substitute chains and symbol lookup.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::BitmapFontData;
using Quenmoor::BitmapGlyph;
using Quenmoor::BitmapSymbol;
using Quenmoor::UIAtlas;
using Quenmoor::UIFont;
using Quenmoor::UISpriteRecord;
using System::String;

String* S(const char* text)
{
    return String::New(text);
}

class BitmapFontTest : public gameworld::GameTest
{
protected:
    UIFont* Font(const char* name) { return fakehierarchy::Make(name)->AddComponent<UIFont>(); }
};

TEST_F(BitmapFontTest, ANewGlyphTableIsEmptyAndGrowsOnlyWhenAsked)
{
    auto* data = zelkor::New<BitmapFontData>();
    EXPECT_EQ(data->charSize, 16);
    EXPECT_FALSE(data->get_isValid());
    EXPECT_EQ(data->get_glyphCount(), 0);
    EXPECT_EQ(data->GetGlyph(65), nullptr);
    BitmapGlyph* made = data->GetGlyph(65, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(data->GetGlyph(65, true), made);
    EXPECT_EQ(data->get_glyphCount(), 1);
}

TEST_F(BitmapFontTest, KerningKeepsOnePairPerCodeAndIgnoresAnUnpairedLastEntry)
{
    auto* glyph = zelkor::New<BitmapGlyph>();
    glyph->SetKerning(65, -2);
    glyph->SetKerning(65, -3);
    ASSERT_NE(glyph->kerning, nullptr);
    EXPECT_EQ(glyph->kerning->Count(), 2);
    EXPECT_EQ(glyph->GetKerning(65), -3);
    EXPECT_EQ(glyph->GetKerning(0), 0);

    // Asset data with an odd count: the last code has no adjustment.
    glyph->kerning->Add(66);
    EXPECT_EQ(glyph->GetKerning(66), 0);
    // Completes the code left without an amount instead of adding a second pair, so the flat list
    // of codes and amounts goes from three entries to four.
    glyph->SetKerning(66, 4);
    EXPECT_EQ(glyph->GetKerning(66), 4);
    EXPECT_EQ(glyph->kerning->Count(), 4);
}

TEST_F(BitmapFontTest, TrimmingMovesTheCutEdgesIntoThePlacement)
{
    auto* glyph = zelkor::New<BitmapGlyph>();
    glyph->x = 10;
    glyph->width = 20;
    glyph->height = 10;
    glyph->offsetX = 1;
    // The glyph spans 10 to 30 and the limits 12 to 25 cut 2 from the left and 5 from the right:
    // 20 - 2 - 5 = 13 wide. Only the left cut moves the placement, from 1 to 3. The rows 0 to 10
    // lie within 0 to 100 and stay.
    glyph->Trim(12, 0, 25, 100);
    EXPECT_EQ(glyph->x, 12);
    EXPECT_EQ(glyph->width, 13);
    EXPECT_EQ(glyph->offsetX, 3);
    EXPECT_EQ(glyph->y, 0);
    EXPECT_EQ(glyph->height, 10);
    EXPECT_EQ(glyph->offsetY, 0);
}

TEST_F(BitmapFontTest, ASymbolTakesItsPlacementAndAdvanceFromItsPaddedSprite)
{
    UISpriteRecord* sprite = fakeatlas::Record("smile", 20, 30, 10, 8);
    sprite->paddingLeft = 1;
    sprite->paddingRight = 2;
    sprite->paddingTop = 3;
    UIAtlas* bare = fakehierarchy::Make("bare")->AddComponent<UIAtlas>();
    bare->get_sprites()->Add(sprite);

    auto* symbol = zelkor::New<BitmapSymbol>();
    symbol->sequence = S(":)");
    symbol->spriteName = S("smile");
    EXPECT_FALSE(symbol->Validate(bare)) << "an atlas without a texture";
    EXPECT_FALSE(symbol->isValid);

    UIAtlas* atlas = fakeatlas::Atlas(128, 64, {sprite});
    // The same symbol succeeds once the atlas has a texture, so an earlier failure must not stick.
    // Its advance is the sprite's width with the padding on both sides, 1 + 10 + 2 = 13.
    ASSERT_TRUE(symbol->Validate(atlas));
    EXPECT_EQ(symbol->get_offsetX(), 1);
    EXPECT_EQ(symbol->get_offsetY(), 3);
    EXPECT_EQ(symbol->get_advance(), 13);
    EXPECT_EQ(symbol->get_length(), 2);
    EXPECT_FLOAT_EQ(symbol->get_uvRect().x, 20.0f / 128.0f);
}

TEST_F(BitmapFontTest, AFontWithoutSourcesHasNoGlyphs)
{
    UIFont* font = Font("font");
    font->set_fontData(nullptr);
    EXPECT_EQ(font->get_textureWidth(), 1);
    EXPECT_EQ(font->get_textureHeight(), 1);
    EXPECT_FALSE(font->get_hasGlyphSource());
    EXPECT_FALSE(font->get_hasSymbols());
}

TEST_F(BitmapFontTest, ASubstituteChainReadsAndWritesItsLastFont)
{
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    UIFont* c = Font("C");
    c->get_fontData()->charSize = 24;
    a->set_substitute(b);
    b->set_substitute(c);
    EXPECT_EQ(a->get_defaultSize(), 24);
    a->set_engineFontStyle(api::FontStyle::Bold);
    EXPECT_EQ(c->engineFontStyle, api::FontStyle::Bold);
    EXPECT_TRUE(a->LeadsTo(c));
    EXPECT_FALSE(c->LeadsTo(a));
    EXPECT_TRUE(UIFont::AreRelated(c, a));

    UIFont* d = Font("D");
    d->set_substitute(a);
    // d already points at a, so this call clears d's link and points a at d, replacing a's link to
    // b.
    a->set_substitute(d);
    EXPECT_EQ(d->get_substitute(), nullptr) << "two fonts never point at each other";
    EXPECT_EQ(a->get_substitute(), d);
}

TEST_F(BitmapFontTest, ASubstituteThatLeadsBackToTheFontIsRefused)
{
    UIFont* a = Font("A");
    UIFont* b = Font("B");
    UIFont* c = Font("C");
    c->get_fontData()->charSize = 24;
    a->set_substitute(b);
    b->set_substitute(c);
    // Closing a loop through more than one font is refused and c keeps no substitute, unlike the
    // direct pair, where the older link gives way.
    c->set_substitute(a);
    EXPECT_EQ(c->get_substitute(), nullptr);
    EXPECT_EQ(a->get_defaultSize(), 24) << "reads of the chain still end";
    EXPECT_TRUE(a->LeadsTo(c));

    // A loop read from asset data, not through the setter: reads still end.
    c->substitute = a;
    EXPECT_FALSE(a->LeadsTo(Font("elsewhere")));
    // Nothing is asserted on these two calls: a walk that does not stop on the loop would never
    // return.
    a->get_defaultSize();
    a->NotifyChanged();
}

TEST_F(BitmapFontTest, TheFirstListedSymbolWinsOverALongerOne)
{
    UIAtlas* atlas =
        fakeatlas::Atlas(64, 64, {fakeatlas::Record("two", 0, 0, 8, 8), fakeatlas::Record("three", 8, 0, 8, 8)});
    UIFont* font = Font("font");
    font->set_sourceAtlas(atlas);
    font->DefineSymbol(S(":)"), S("two"));
    font->DefineSymbol(S(":)>"), S("three"));
    EXPECT_TRUE(font->get_hasSymbols());
    // Both sequences match at index 1, and the order of definition decides between them. Index 0
    // holds the x, where no sequence starts.
    BitmapSymbol* found = font->SymbolAt(S("x:)>"), 1, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->sequence->ToUtf8(), ":)");
    EXPECT_EQ(font->SymbolAt(S("x:)>"), 0, 4), nullptr);
    EXPECT_TRUE(font->ReferencesSprite(S("three")));
    EXPECT_FALSE(font->ReferencesSprite(S("")));
}

TEST_F(BitmapFontTest, AFontDrawingFromAnAtlasSpriteKeepsItsGlyphRectangle)
{
    UIAtlas* atlas = fakeatlas::Atlas(128, 128, {fakeatlas::Record("glyphs", 0, 0, 64, 64)});
    UIFont* font = Font("font");
    font->set_glyphSpriteName(S("glyphs"));
    font->set_sourceAtlas(atlas);
    ASSERT_NE(font->get_glyphSprite(), nullptr);
    // The sprite covers 64 of 128 pixels each way, hence 0.5. Its rows count from the top and
    // texture coordinates from the bottom, so its lower edge is at 1 - 64 / 128 = 0.5.
    const api::Rect drawn = font->get_glyphRect();
    EXPECT_FLOAT_EQ(drawn.width, 0.5f);
    EXPECT_FLOAT_EQ(drawn.y, 0.5f);
    font->set_glyphRect(api::Rect(0, 0, 1, 1));
    EXPECT_EQ(font->get_glyphRect(), drawn) << "ignored while the sprite is found";
}

} // namespace
