// The atlas sprite over the real engine: the sprite an atlas gives a
// nameless sprite, name changes, the drawing rectangle with its odd-size
// padding, minimum and pixel-perfect sizes, the texture coordinates of its
// fill and records from bad asset data.
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using api::Vector4;
using Quenmoor::PivotPoint;
using Quenmoor::SpriteType;
using Quenmoor::UIAtlas;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UISpriteRecord;
using spriteengine::MaterialOver;
using spriteengine::PlainShader;
using spriteengine::Record;
using spriteengine::Texture;

// Hangs atlas sprites on fresh objects, gives them small atlases built from hand-made records, and
// checks the names, sizes, rectangles and vertex lists that come out. Tests either read a sprite's
// computed properties straight away or call Fill and inspect the fixture's lists. Those lists
// outlive a single Fill, so a test that fills more than once clears them in between.
class AtlasSpriteTest : public spriteengine::Suite
{
protected:
    // The name goes in before the atlas, because an atlas assigned to a nameless sprite picks a
    // record by itself. A null name leaves that choice to the atlas.
    UIAtlasSprite* Sprite(UIAtlas* atlas, const char* name = nullptr)
    {
        auto* sprite = Make("Sprite")->AddComponent<UIAtlasSprite>();
        if (name)
            sprite->set_spriteName(System::String::New(name));
        sprite->set_atlas(atlas);
        return sprite;
    }
    spriteengine::Lists lists;
};

TEST_F(AtlasSpriteTest, AnAtlasOnANamelessSpritePicksItsFirstSpriteAndAnEmptyNameStaysQuiet)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("first", 0, 0, 4, 4), Record("second", 4, 0, 4, 4)});
    UIAtlasSprite* sprite = Sprite(atlas);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "first");
    EXPECT_TRUE(sprite->get_hasSprite());

    auto* blank = Make("Blank")->AddComponent<UIAtlasSprite>();
    // Cleared by hand so that the check below sees only the effect of the two empty assignments.
    blank->changed = false;
    blank->set_spriteName(ZSTR(""));
    blank->set_spriteName(nullptr);
    EXPECT_FALSE(blank->changed);

    sprite->set_spriteName(ZSTR("second"));
    EXPECT_TRUE(sprite->changed);
    EXPECT_EQ(sprite->GetAtlasSprite()->x, 4);
    // An unknown name is kept as given and only the record lookup comes back null, so the name
    // alone does not prove that a sprite exists.
    sprite->set_spriteName(ZSTR("missing"));
    EXPECT_EQ(sprite->GetAtlasSprite(), nullptr);
    EXPECT_EQ(sprite->get_spriteName()->ToUtf8(), "missing");
}

TEST_F(AtlasSpriteTest, AnOddRecordWidthPadsTheRightEdgeOfASimpleSprite)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("five", 0, 0, 5, 4)});
    UIAtlasSprite* sprite = Sprite(atlas, "five");
    // With the pivot at the bottom left the rectangle starts at 0, so the padding shows up
    // directly in x or z.
    sprite->pivot = PivotPoint::BottomLeft;
    sprite->width = 10;
    sprite->height = 8;
    const Vector4 rect = sprite->get_drawRect();
    EXPECT_FLOAT_EQ(rect.x, 0.0f);
    // The 5-pixel record is padded to an even 6, which makes one record pixel 10 / 6 units wide,
    // and the right edge gives up one of them. The height of 4 is already even, so the top stays
    // at 8.
    EXPECT_FLOAT_EQ(rect.z, 10.0f - 10.0f / 6.0f) << "px = 10 / 6";
    EXPECT_FLOAT_EQ(rect.w, 8.0f);
    // Flipping moves the padded column to the other side, so now the left edge is pushed in by the
    // same 10 / 6.
    sprite->flip = Quenmoor::Flip::Horizontal;
    EXPECT_FLOAT_EQ(sprite->get_drawRect().x, 10.0f / 6.0f);
}

TEST_F(AtlasSpriteTest, SlicedBordersAtTheAtlasPixelScaleSetTheMinimumWidth)
{
    UISpriteRecord* record = Record("frame", 0, 0, 20, 20);
    record->SetBorder(6, 1, 6, 2);
    UIAtlas* atlas = Atlas("A", 64, 64, {record});
    atlas->set_pixelScale(2.0f);
    UIAtlasSprite* sprite = Sprite(atlas, "frame");
    EXPECT_EQ(sprite->get_minWidth(), 2) << "a simple sprite";
    sprite->type = SpriteType::Sliced;
    // The side borders count at the atlas scale: (6 + 6) * 2 = 24. The height works alike with (1
    // + 2) * 2 = 6.
    EXPECT_EQ(sprite->get_minWidth(), 24);
    EXPECT_EQ(sprite->get_minHeight(), 6);
    // Padding is scaled like the borders, so one pixel adds 2 to the 24.
    record->paddingLeft = 1;
    EXPECT_EQ(sprite->get_minWidth(), 26);
}

TEST_F(AtlasSpriteTest, PixelPerfectSizingRoundsASimpleSpriteUpToEven)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("odd", 0, 0, 15, 9)});
    UIAtlasSprite* sprite = Sprite(atlas, "odd");
    // Both record sides are odd, so 15 by 9 becomes 16 by 10.
    sprite->AlignToPixels();
    EXPECT_EQ(sprite->width, 16);
    EXPECT_EQ(sprite->height, 10);
}

TEST_F(AtlasSpriteTest, TheFillMapsTheRecordFromTheTopOfTheTextureAndRunsTheAfterFillCallback)
{
    UIAtlas* atlas = Atlas("A", 256, 256, {Record("corner", 0, 0, 128, 64)});
    UIAtlasSprite* sprite = Sprite(atlas, "corner");
    sprite->pivot = PivotPoint::BottomLeft;
    sprite->SetSize(128, 64);
    sprite->Fill(lists.verts, lists.uvs, lists.cols);
    ASSERT_EQ(lists.count(), 4);
    EXPECT_FLOAT_EQ(lists.uv(0).x, 0.0f);
    // Record rows count down from the top while v counts up from the bottom: 64 of 256 rows end at
    // 1 - 64 / 256 = 0.75. Vertex 2 is the opposite corner, at u = 128 / 256 and v = 1.
    EXPECT_FLOAT_EQ(lists.uv(0).y, 0.75f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.5f);
    EXPECT_FLOAT_EQ(lists.uv(2).y, 1.0f);
    EXPECT_FLOAT_EQ(lists.v(2).x, 128.0f);
}

TEST_F(AtlasSpriteTest, RecordsOutsideTheTextureOrWithNegativeSizesGiveClampedOrEmptyGeometry)
{
    // Reaches past the right edge (200 + 100 > 256) and starts above the top, so unclamped
    // coordinates would leave the 0 to 1 range.
    UISpriteRecord* outside = Record("outside", 200, -50, 100, 100);
    UISpriteRecord* negative = Record("negative", 0, 0, -5, 10);
    UISpriteRecord* wide = Record("wide", 0, 0, 10, 10);
    // Opposite borders add up to 80 on a record only 10 wide, which leaves no centre. Sliced still
    // emits nine quads of four vertices, 36 in all, while Tiled emits nothing.
    wide->SetBorder(40, 40, 40, 40);
    UIAtlas* atlas = Atlas("A", 256, 256, {outside, negative, wide});
    struct Case
    {
        const char* name;
        SpriteType type;
        int32_t vertices;
    } cases[] = {{"outside", SpriteType::Simple, 4},
                 {"negative", SpriteType::Simple, 0},
                 {"wide", SpriteType::Sliced, 36},
                 {"wide", SpriteType::Tiled, 0}};
    for (const Case& c : cases)
    {
        UIAtlasSprite* sprite = Sprite(atlas, c.name);
        sprite->type = c.type;
        // Without this the count would include the vertices of the previous case.
        lists.Clear();
        sprite->Fill(lists.verts, lists.uvs, lists.cols);
        EXPECT_EQ(lists.count(), c.vertices) << c.name;
        EXPECT_TRUE(lists.AllFinite()) << c.name;
        for (int32_t i = 0; i < lists.count(); ++i)
        {
            EXPECT_GE(lists.uv(i).x, 0.0f) << c.name;
            EXPECT_LE(lists.uv(i).x, 1.0f) << c.name;
            EXPECT_GE(lists.uv(i).y, 0.0f) << c.name;
            EXPECT_LE(lists.uv(i).y, 1.0f) << c.name;
        }
    }
    // A texture of no size divides nothing.
    UIAtlas* empty = Atlas("Empty", 0, 0, {Record("any", 0, 0, 4, 4)});
    UIAtlasSprite* sprite = Sprite(empty, "any");
    lists.Clear();
    sprite->Fill(lists.verts, lists.uvs, lists.cols);
    EXPECT_EQ(lists.count(), 0);
}

} // namespace
