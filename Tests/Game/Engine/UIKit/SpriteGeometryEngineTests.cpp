// The five sprite geometries over the real engine, built through a texture
// widget (its texture is even-sized, so the drawing rectangle is the
// widget's own): fill clamping, nine-slice counts, minimum sizes, tiles and
// their cut, radial and linear wipes, flips and an unknown kind; and the
// vertex lists the sprite fixtures share, kept through a collection.
#include "Game/UIKit/Internal/UISpriteBase.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gc/gc.h>
#include <gc/gc_mark.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

namespace api = OrvexEngine;
using api::Rect;
using api::Vector4;
using Quenmoor::FillDirection;
using Quenmoor::Flip;
using Quenmoor::PartType;
using Quenmoor::PivotPoint;
using Quenmoor::SpriteType;
using Quenmoor::UITextureWidget;
using spriteengine::MaterialOver;
using spriteengine::PlainShader;
using spriteengine::Record;
using spriteengine::Texture;

// Tests here call BuildGeometry directly, with no panel or draw call in between. A quad takes four
// vertices, so the expected counts are quad counts times four; within a quad, vertex 0 is the
// bottom-left corner and vertex 2 the one diagonally opposite.
class SpriteGeometryTest : public spriteengine::Suite
{
protected:
    // A widget of w x h with its origin at the bottom-left corner over a
    // 90 x 90 texture.
    UITextureWidget* Widget(int32_t w, int32_t h)
    {
        auto* widget = Make("Sprite")->AddComponent<UITextureWidget>();
        // The size matters to the tile tests: a tile's pixel size is its share of the texture, so
        // an inner rectangle a third wide gives 90 / 3 = 30 pixels.
        widget->texture = Texture(90, 90);
        widget->pivot = PivotPoint::BottomLeft;
        widget->width = w;
        widget->height = h;
        return widget;
    }
    int32_t Build(UITextureWidget* widget, Rect outer = Rect(0, 0, 1, 1), Rect inner = Rect(0, 0, 1, 1))
    {
        // Starting from empty lists makes the returned count that of this build alone, also in
        // tests that build several times with one fixture.
        lists.Clear();
        widget->BuildGeometry(lists.verts, lists.uvs, lists.cols, outer, inner);
        return lists.count();
    }
    spriteengine::Lists lists;
};

TEST_F(SpriteGeometryTest, TheFillAmountIsClampedAndTheStoredValueMarksNothing)
{
    UITextureWidget* widget = Widget(10, 10);
    // Values outside 0 to 1 are pulled to the nearer end by the setter: -0.5 is stored as 0 and 3
    // as 1.
    widget->set_fillAmount(-0.5f);
    EXPECT_EQ(widget->get_fillAmount(), 0.0f);
    widget->set_fillAmount(3.0f);
    EXPECT_EQ(widget->get_fillAmount(), 1.0f);
    // The setters above may have raised the flag, so it is lowered by hand before the calls that
    // must leave it alone.
    widget->changed = false;
    // 1 is what the clamped 3 left behind. The direction and invert values below are never set
    // before, so they have to equal a new widget's defaults for the flag to stay down.
    widget->set_fillAmount(1.0f);
    widget->set_fillDirection(FillDirection::Radial360);
    widget->set_invert(false);
    EXPECT_FALSE(widget->changed);
    widget->set_invert(true);
    EXPECT_TRUE(widget->changed);
}

// A sliced sprite is a 3 x 3 grid: 9 quads make 36 vertices, and 8 make 32 when the centre is
// hidden. With no borders the grid collapses to one quad. A fill below 0.001 draws nothing, while
// 0.001 itself still does.
TEST_F(SpriteGeometryTest, EachKindBuildsItsQuadCount)
{
    struct Case
    {
        const char* what;
        SpriteType type;
        Vector4 border;
        PartType centre;
        float fill;
        int32_t vertices;
    } cases[] = {
        {"simple", SpriteType::Simple, Vector4(3, 3, 4, 4), PartType::Sliced, 1.0f, 4},
        {"sliced without borders", SpriteType::Sliced, Vector4(0, 0, 0, 0), PartType::Sliced, 1.0f, 4},
        {"sliced", SpriteType::Sliced, Vector4(3, 3, 4, 4), PartType::Sliced, 1.0f, 36},
        {"sliced with a hidden centre", SpriteType::Sliced, Vector4(3, 3, 4, 4), PartType::Hidden, 1.0f, 32},
        {"filled at 0.0005", SpriteType::Filled, Vector4(0, 0, 0, 0), PartType::Sliced, 0.0005f, 0},
        {"filled at 0.001", SpriteType::Filled, Vector4(0, 0, 0, 0), PartType::Sliced, 0.001f, 4},
        {"a kind of 5", SpriteType(5), Vector4(3, 3, 4, 4), PartType::Sliced, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        // A new widget for each case keeps one row's border, centre and fill from leaking into the
        // next.
        UITextureWidget* widget = Widget(40, 40);
        widget->type = c.type;
        widget->border = c.border;
        widget->centerType = c.centre;
        // Written to the field, not through the setter, so neither the clamp nor the change flag
        // takes part.
        widget->fillAmount = c.fill;
        EXPECT_EQ(Build(widget), c.vertices) << c.what;
        // The three lists must grow in step: a vertex without its own coordinate and colour would
        // shift the data of those after it.
        EXPECT_EQ(lists.uvs->count, c.vertices) << c.what;
        EXPECT_EQ(lists.cols->count, c.vertices) << c.what;
    }
}

// The border is ordered left, bottom, right, top. Left and right give 3 + 4 = 7, raised to 8;
// bottom and top give 5 + 5 = 10, which is already even. A simple sprite ignores its border and
// may shrink to 2.
TEST_F(SpriteGeometryTest, SlicedSpritesAreAtLeastTheirBordersWideRoundedUpToEven)
{
    UITextureWidget* widget = Widget(40, 40);
    widget->border = Vector4(3, 5, 4, 5);
    EXPECT_EQ(widget->get_minWidth(), 2) << "a simple sprite";
    widget->type = SpriteType::Sliced;
    EXPECT_EQ(widget->get_minWidth(), 8) << "7 made even";
    EXPECT_EQ(widget->get_minHeight(), 10);
    widget->type = SpriteType::PerPart;
    EXPECT_EQ(widget->get_minWidth(), 8);
}

TEST_F(SpriteGeometryTest, TilesStartAtTheBottomLeftAndOnlyTheLastColumnIsCut)
{
    UITextureWidget* widget = Widget(100, 30);
    widget->type = SpriteType::Tiled;
    // A third of the 90-pixel texture: a 30-pixel tile.
    const Rect tile(0, 0, 1.0f / 3.0f, 1.0f / 3.0f);
    // 100 / 30 leaves three whole tiles and one of 10 pixels, and the height of 30 holds exactly
    // one row: 4 tiles of 4 vertices.
    ASSERT_EQ(Build(widget, tile, tile), 16) << "4 columns, 1 row";
    EXPECT_FLOAT_EQ(lists.v(0).x, 0.0f);
    // Tile n starts at vertex 4n, so vertex 8 opens the third tile at 2 x 30 and vertex 12 the
    // fourth at 3 x 30.
    EXPECT_FLOAT_EQ(lists.v(8).x, 60.0f);
    EXPECT_FLOAT_EQ(lists.v(12).x, 90.0f);
    EXPECT_FLOAT_EQ(lists.v(14).x, 100.0f) << "the last tile is 10 pixels";
    // The cut tile keeps its texture scale instead of squeezing the picture: 10 of 30 pixels show,
    // so u ends at 1/3 x 1/3 = 1/9. The uncut third tile still reaches the full 1/3.
    EXPECT_NEAR(lists.uv(14).x, 1.0f / 9.0f, 1e-6f) << "a third of the tile's u range";
    EXPECT_NEAR(lists.uv(10).x, 1.0f / 3.0f, 1e-6f);
}

TEST_F(SpriteGeometryTest, ATileBelowTwoPixelsBuildsNothingTiledButPerPartTilesAtItsSize)
{
    // 1.5 pixels of the 90-pixel texture, just under the 2 pixels that a tiled sprite needs.
    const Rect tiny(0, 0, 1.5f / 90.0f, 1.5f / 90.0f);
    UITextureWidget* tiled = Widget(10, 10);
    tiled->type = SpriteType::Tiled;
    EXPECT_EQ(Build(tiled, Rect(0, 0, 1, 1), tiny), 0);

    UITextureWidget* parts = Widget(10, 10);
    parts->type = SpriteType::PerPart;
    parts->border = Vector4(1, 1, 1, 1);
    parts->centerType = PartType::Tiled;
    // Hiding the four edges hides the four corners too, since a corner needs at least one visible
    // edge beside it.
    parts->leftType = parts->rightType = parts->bottomType = parts->topType = PartType::Hidden;
    // Only the 8 x 8 centre: 6 tiles a row (the last cut to 0.5), 6 rows.
    ASSERT_EQ(Build(parts, Rect(0, 0, 1, 1), tiny), 6 * 6 * 4);
    // The centre runs from 1 to 9 inside the borders. Tiles of 1.5 start at 1 and 2.5, so the far
    // corners of the first two (vertices 2 and 6) lie at 2.5 and 4; five of them cover 7.5 and
    // leave 0.5 for the sixth.
    EXPECT_FLOAT_EQ(lists.v(0).x, 1.0f);
    EXPECT_FLOAT_EQ(lists.v(2).x, 2.5f);
    EXPECT_FLOAT_EQ(lists.v(6).x, 4.0f);
}

TEST_F(SpriteGeometryTest, PerPartCornersShowUnlessBothTheirEdgesAreHidden)
{
    UITextureWidget* parts = Widget(30, 30);
    parts->type = SpriteType::PerPart;
    parts->border = Vector4(5, 5, 5, 5);
    parts->centerType = PartType::Hidden;
    parts->leftType = parts->rightType = parts->topType = PartType::Hidden;
    // The bottom edge and its two corners.
    EXPECT_EQ(Build(parts), 3 * 4);
    parts->bottomType = PartType::Tiled;
    // The inner rectangle now gives the tile size, 10 pixels. The edge between the corners is 30 -
    // 5 - 5 = 20 long, so it takes two quads, and the two corners add one each.
    EXPECT_EQ(Build(parts, Rect(0, 0, 1, 1), Rect(0, 0, 10.0f / 90.0f, 10.0f / 90.0f)), 4 * 4)
        << "the 20-pixel edge in two 10-pixel tiles";
}

// A full-circle fill is worked out per quarter of the widget, and a quarter that the sweep has not
// reached writes no quad. At 0.25 the first quarter is whole: x from 0 to 20 and y from 10 to 20
// of the 40 x 20 widget, with texture coordinates halved in the same way.
TEST_F(SpriteGeometryTest, ARadialQuarterFillShowsTheWholeTopLeftQuarterOnly)
{
    UITextureWidget* widget = Widget(40, 20);
    widget->type = SpriteType::Filled;
    widget->fillDirection = FillDirection::Radial360;
    widget->fillAmount = 0.25f;
    ASSERT_EQ(Build(widget), 4);
    EXPECT_FLOAT_EQ(lists.v(0).x, 0.0f);
    EXPECT_FLOAT_EQ(lists.v(0).y, 10.0f);
    EXPECT_FLOAT_EQ(lists.v(2).x, 20.0f);
    EXPECT_FLOAT_EQ(lists.v(2).y, 20.0f);
    EXPECT_FLOAT_EQ(lists.uv(0).y, 0.5f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.5f);

    widget->fillAmount = 0.5f;
    EXPECT_EQ(Build(widget), 8) << "two whole quarters";
    // 0.6 x 4 quarters = 2.4, so two are whole and the third is cut at 0.4. The half-circle fill
    // below works with two halves, 0.6 x 2 = 1.2, giving one whole and one cut; the quarter-circle
    // fill has a single part.
    widget->fillAmount = 0.6f;
    EXPECT_EQ(Build(widget), 12) << "two whole, one cut";
    widget->fillDirection = FillDirection::Radial180;
    EXPECT_EQ(Build(widget), 8);
    widget->fillDirection = FillDirection::Radial90;
    EXPECT_EQ(Build(widget), 4);
}

TEST_F(SpriteGeometryTest, AHorizontalHalfFillDrawsTheLeftHalfOrWithInvertTheRight)
{
    UITextureWidget* widget = Widget(40, 20);
    widget->type = SpriteType::Filled;
    widget->fillDirection = FillDirection::Horizontal;
    widget->fillAmount = 0.5f;
    // The outer rectangle is given as x, y, width, height, so u runs from 0.2 to 0.6 and half of
    // it ends at 0.4.
    ASSERT_EQ(Build(widget, Rect(0.2f, 0, 0.4f, 1)), 4);
    EXPECT_FLOAT_EQ(lists.v(0).x, 0.0f);
    EXPECT_FLOAT_EQ(lists.v(2).x, 20.0f);
    EXPECT_FLOAT_EQ(lists.uv(0).x, 0.2f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.4f);
    widget->invert = true;
    ASSERT_EQ(Build(widget, Rect(0.2f, 0, 0.4f, 1)), 4);
    // Inverting keeps the amount but measures it from the other end: x from 20 to 40 and u from
    // 0.4 to 0.6.
    EXPECT_FLOAT_EQ(lists.v(0).x, 20.0f);
    EXPECT_FLOAT_EQ(lists.v(2).x, 40.0f);
    EXPECT_FLOAT_EQ(lists.uv(0).x, 0.4f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.6f);

    // Invert is still on from above, so the vertical fill starts at half of the 20-pixel height.
    widget->fillDirection = FillDirection::Vertical;
    ASSERT_EQ(Build(widget), 4);
    EXPECT_FLOAT_EQ(lists.v(0).y, 10.0f) << "inverted: the top half";
}

// The drawing coordinates hold two corners, not a size: the rectangle (0.1, 0.2, 0.3, 0.4) becomes
// 0.1, 0.2, 0.4, 0.6. A horizontal flip swaps the first and third values, a vertical one the
// second and fourth.
TEST_F(SpriteGeometryTest, FlipsMirrorTheDrawingCoordinates)
{
    UITextureWidget* widget = Widget(10, 10);
    widget->outerUV = Rect(0.1f, 0.2f, 0.3f, 0.4f);
    const struct
    {
        Flip flip;
        Vector4 uv;
    } cases[] = {{Flip::None, Vector4(0.1f, 0.2f, 0.4f, 0.6f)},
                 {Flip::Horizontal, Vector4(0.4f, 0.2f, 0.1f, 0.6f)},
                 {Flip::Vertical, Vector4(0.1f, 0.6f, 0.4f, 0.2f)},
                 {Flip::Both, Vector4(0.4f, 0.6f, 0.1f, 0.2f)}};
    for (const auto& c : cases)
    {
        widget->flip = c.flip;
        const Vector4 uv = widget->get_drawUV();
        EXPECT_FLOAT_EQ(uv.x, c.uv.x) << int(c.flip);
        EXPECT_FLOAT_EQ(uv.y, c.uv.y) << int(c.flip);
        EXPECT_FLOAT_EQ(uv.z, c.uv.z) << int(c.flip);
        EXPECT_FLOAT_EQ(uv.w, c.uv.w) << int(c.flip);
    }
    // A horizontally flipped slice puts the right border on the left.
    widget->type = SpriteType::Sliced;
    // The loop left the widget flipped both ways, so the flip is set again for the slice check.
    widget->flip = Flip::Horizontal;
    widget->border = Vector4(2, 0, 3, 0);
    // The top and bottom borders are 0, yet the grid is still written in full, with rows of no
    // height. Vertex 2, the far corner of the first quad, shows the left column is 3 wide, not 2.
    ASSERT_EQ(Build(widget), 36);
    EXPECT_FLOAT_EQ(lists.v(2).x, 3.0f);
}

TEST_F(SpriteGeometryTest, NonFiniteInputBuildsNothingAndTilesStopBelowTheDrawCallLimit)
{
    UITextureWidget* widget = Widget(10, 10);
    // The not-a-number width goes in through the outer rectangle of a simple sprite; the infinite
    // border below goes in through the sliced one. Both must end with empty lists, not with
    // partial quads.
    EXPECT_EQ(Build(widget, Rect(0, 0, NAN, 1)), 0);
    widget->type = SpriteType::Sliced;
    widget->border = Vector4(INFINITY, 0, 0, 0);
    EXPECT_EQ(Build(widget), 0);

    UITextureWidget* huge = Widget(100000, 100000);
    huge->type = SpriteType::Tiled;
    // Tiles of 2 pixels over 100000 would need 50000 x 50000 quads, so the build has to stop
    // early. It must stop between quads, which the remainder check proves.
    const Rect tile(0, 0, 2.0f / 90.0f, 2.0f / 90.0f);
    const int32_t built = Build(huge, tile, tile);
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 65000);
    EXPECT_EQ(built % 4, 0);
}

// A fixture lives on the ordinary heap, where the collector does not look.
// With a collection inside every allocation, the lists made before the last
// one (the third list's) must have been marked by it: an unmarked one is
// free memory that the next allocations hand out again.
TEST(SpriteListsTest, ListsMadeWhileTheCollectorRunsAreKeptByIt)
{
    // The stress setting is shared by the whole process, so it is kept and put back at the end for
    // the tests that follow.
    const uint32_t stress = zelkor::detail::CollectorStress();
    int32_t lost = 0;
    for (int32_t i = 0; i < 8; ++i)
    {
        zelkor::detail::SetCollectorStress(1);
        // Made on the ordinary heap, as a test fixture is, so that the handles inside are what
        // keeps the lists alive.
        auto lists = std::make_unique<spriteengine::Lists>();
        // Turned off before the pointers are copied to the stack: a later collection could find
        // them there and mark a list that its handle had failed to keep.
        zelkor::detail::SetCollectorStress(0);
        // The third list is left out because no allocation comes after it whose collection could
        // have marked it.
        void* made[] = {lists->verts, lists->uvs};
        // The mark is read under the collector's allocation lock. An unmarked list comes back as
        // null, which the negation counts as one lost.
        for (void* list : made)
            lost += !GC_call_with_alloc_lock(
                [](void* object) -> void* { return GC_is_marked(object) ? object : nullptr; }, list);
    }
    zelkor::detail::SetCollectorStress(stress);
    EXPECT_EQ(lost, 0);
}

} // namespace
