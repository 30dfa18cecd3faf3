// A bitmap font's glyph table and its atlas link are stored with the font: a
// copy made through the engine's serialisation (as content and prefab copies
// are) keeps the glyph records, so a label drawing from it still finds glyphs.
#include "Game/UIKit/Internal/BitmapFont.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::BitmapGlyph;
using Quenmoor::UIAtlas;
using Quenmoor::UIFont;
using spriteengine::Record;

class FontRecordCopyTest : public spriteengine::Suite
{
};

TEST_F(FontRecordCopyTest, ACopiedBitmapFontKeepsItsGlyphRecordsSpriteNameAndAtlas)
{
    UIAtlas* atlas = Atlas("Glyphs", 256, 16, {Record("glyphs", 0, 0, 256, 16)});
    UIFont* font = Make("Font")->AddComponent<UIFont>();
    font->set_sourceAtlas(atlas);
    Quenmoor::BitmapFontData* data = font->get_fontData();
    ASSERT_NE(data, nullptr);
    data->charSize = 16;
    data->textureWidth = 256;
    data->textureHeight = 16;
    data->spriteName = System::String::New("glyphs");
    BitmapGlyph* glyph = data->GetGlyph('A', true);
    glyph->x = 13;
    glyph->width = 10;
    glyph->height = 14;
    glyph->advance = 12;
    glyph->SetKerning('B', -2);

    api::GameObject* copy = api::Object::Instantiate(font->get_gameObject());
    Keep(copy);
    UIFont* copied = copy->GetComponent<UIFont>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->get_sourceAtlas(), atlas);
    Quenmoor::BitmapFontData* got = copied->get_fontData();
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got, data) << "a glyph table of the copy's own";
    EXPECT_EQ(got->charSize, 16);
    EXPECT_EQ(got->textureWidth, 256);
    ASSERT_NE(got->spriteName, nullptr);
    EXPECT_EQ(got->spriteName->ToUtf8(), "glyphs");
    ASSERT_EQ(got->get_glyphCount(), 1);
    BitmapGlyph* a = got->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ((std::vector<int32_t>{a->x, a->width, a->height, a->advance}), (std::vector<int32_t>{13, 10, 14, 12}));
    EXPECT_EQ(a->GetKerning('B'), -2);
}

} // namespace
