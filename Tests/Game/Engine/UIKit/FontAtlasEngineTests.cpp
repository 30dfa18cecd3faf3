// The font and its symbols over real atlases: the glyph rectangle from the
// atlas texture's size, the material and sprites answered through the
// replacement chain, and the atlas's refresh reaching every loaded font
// that draws from it, in the scene or not.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::BitmapSymbol;
using Quenmoor::UIAtlas;
using Quenmoor::UIFont;
using spriteengine::MaterialOver;
using spriteengine::Record;
using spriteengine::Texture;

class FontAtlasTest : public spriteengine::Suite
{
protected:
    // A font whose glyphs lie in the atlas sprite "glyphs".
    UIFont* GlyphFont(const char* name, UIAtlas* atlas, api::GameObject* holder = nullptr)
    {
        UIFont* font = (holder ? holder : Make(name))->AddComponent<UIFont>();
        font->set_glyphSpriteName(ZSTR("glyphs"));
        font->set_sourceAtlas(atlas);
        return font;
    }
};

TEST_F(FontAtlasTest, AFontOnAnAtlasSpriteTakesItsRectangleMaterialAndTextureThroughTheReplacement)
{
    UIAtlas* shown = Atlas("Shown", 64, 32, {Record("glyphs", 16, 8, 32, 16)});
    UIAtlas* reference = Atlas("Reference");
    reference->set_replacement(shown);
    UIFont* font = GlyphFont("Font", reference);

    ASSERT_NE(font->get_glyphSprite(), nullptr);
    EXPECT_EQ(font->get_glyphSprite(), shown->GetSprite(ZSTR("glyphs")));
    EXPECT_EQ(font->get_glyphRect(), api::Rect(0.25f, 0.25f, 0.5f, 0.5f)) << "pixels over the 64 by 32 texture, y up";
    EXPECT_EQ(font->get_fontMaterial(), shown->get_atlasMaterial());
    EXPECT_EQ(font->storedMaterial.Get(), shown->get_atlasMaterial());
    ASSERT_NE(font->get_fontTexture(), nullptr);
    EXPECT_EQ(font->get_fontTexture()->get_width(), 64);
    EXPECT_EQ(font->get_premultipliedAlphaShader(), shown->get_premultipliedAlpha());
    EXPECT_FALSE(font->get_usesPackedShader());
}

TEST_F(FontAtlasTest, APaddedGlyphSpriteTrimsTheGlyphsToTheSpritesOwnArea)
{
    auto* sprite = Record("glyphs", 8, 8, 16, 16);
    sprite->SetPadding(4, 0, 0, 4);
    UIAtlas* atlas = Atlas("A", 64, 64, {sprite});
    UIFont* font = Make("Font")->AddComponent<UIFont>();
    Quenmoor::BitmapGlyph* glyph = font->get_fontData()->GetGlyph(65, true);
    glyph->x = 0;
    glyph->y = 0;
    glyph->width = 10;
    glyph->height = 10;
    font->set_glyphSpriteName(ZSTR("glyphs"));
    font->set_sourceAtlas(atlas);

    ASSERT_NE(font->get_glyphSprite(), nullptr);
    EXPECT_EQ(font->get_glyphRect(), api::Rect(4.0f / 64, 40.0f / 64, 20.0f / 64, 20.0f / 64));
    EXPECT_EQ(glyph->x, 4) << "the padding left of the sprite is cut off";
    EXPECT_EQ(glyph->offsetX, 4);
    EXPECT_EQ(glyph->width, 6);
    EXPECT_EQ(glyph->y, 4);
    EXPECT_EQ(glyph->height, 6);
}

TEST_F(FontAtlasTest, ASymbolIsCutFromTheAtlasTextureAndNeedsOne)
{
    auto* sprite = Record("smile", 20, 30, 10, 8);
    sprite->SetPadding(1, 0, 2, 3);
    UIAtlas* bare = Atlas("Bare");
    bare->sprites->Add(sprite);
    UIAtlas* atlas = Atlas("A", 128, 64, {sprite});

    auto* symbol = zelkor::New<BitmapSymbol>();
    symbol->sequence = ZSTR(":)");
    symbol->spriteName = ZSTR("smile");
    EXPECT_FALSE(symbol->Validate(bare)) << "an atlas without a material";
    EXPECT_FALSE(symbol->Validate(nullptr));
    ASSERT_TRUE(symbol->Validate(atlas));
    EXPECT_EQ(symbol->get_uvRect(), api::Rect(20.0f / 128, 26.0f / 64, 10.0f / 128, 8.0f / 64));
    EXPECT_EQ(symbol->get_advance(), 13);
    EXPECT_EQ(symbol->get_offsetY(), 3);

    UIFont* font = Make("Font")->AddComponent<UIFont>();
    font->set_sourceAtlas(atlas);
    font->DefineSymbol(ZSTR(":)"), ZSTR("smile"));
    font->DefineSymbol(ZSTR(":("), ZSTR("frown"));
    EXPECT_NE(font->SymbolAt(ZSTR("a:)"), 1, 3), nullptr);
    EXPECT_EQ(font->SymbolAt(ZSTR("a:("), 1, 3), nullptr) << "the atlas has no such sprite";
}

TEST_F(FontAtlasTest, ASwappedReplacementRefreshesEveryLoadedFontOnItAndNoOther)
{
    UIAtlas* small = Atlas("Small", 64, 64, {Record("glyphs", 0, 0, 32, 32)});
    UIAtlas* large = Atlas("Large", 128, 128, {Record("glyphs", 0, 0, 32, 32)});
    UIAtlas* other = Atlas("Other", 64, 64, {Record("glyphs", 0, 0, 32, 32)});
    UIAtlas* reference = Atlas("Reference");
    reference->set_replacement(small);
    UIFont* shown = GlyphFont("Shown", reference);
    // A font no active object holds, as on a prefab: still loaded.
    api::GameObject* shelf = Make("Shelved");
    shelf->SetActive(false);
    UIFont* shelved = GlyphFont("Shelved", reference, shelf);
    UIFont* elsewhere = GlyphFont("Elsewhere", other);
    ASSERT_FLOAT_EQ(shown->get_glyphRect().width, 0.5f);
    ASSERT_FLOAT_EQ(shelved->get_glyphRect().width, 0.5f);

    reference->set_replacement(large);
    EXPECT_FLOAT_EQ(shown->get_glyphRect().width, 0.25f);
    EXPECT_FLOAT_EQ(shelved->get_glyphRect().width, 0.25f);
    EXPECT_EQ(shown->get_fontMaterial(), large->get_atlasMaterial());
    EXPECT_EQ(shown->storedMaterial.Get(), large->get_atlasMaterial());
    EXPECT_EQ(shown->get_sourceAtlas(), reference) << "the font keeps its own atlas";
    EXPECT_FLOAT_EQ(elsewhere->get_glyphRect().width, 0.5f);
}

TEST_F(FontAtlasTest, AFontThroughASubstituteIsRefreshedOnItsLastFontsAtlas)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("glyphs", 0, 0, 32, 32)});
    UIFont* last = GlyphFont("Last", atlas);
    UIFont* front = Make("Front")->AddComponent<UIFont>();
    front->set_substitute(last);
    EXPECT_EQ(front->get_sourceAtlas(), atlas);
    ASSERT_FLOAT_EQ(front->get_glyphRect().width, 0.5f);

    atlas->set_atlasMaterial(MaterialOver(Texture(256, 256)));
    EXPECT_FLOAT_EQ(last->get_glyphRect().width, 0.125f);
    EXPECT_EQ(front->get_fontMaterial(), atlas->get_atlasMaterial());
    EXPECT_EQ(front->sourceAtlas.Get(), nullptr) << "the front font's own field stays empty";
    EXPECT_EQ(last->get_sourceAtlas(), atlas);
}

} // namespace
