// The sprite image: its settings, its four mesh builders and its hit test,
// and the raw image's quad, over engine sprites and textures.
#include "Tests/ScriptingAPI/UI/Controls/CanvasGraphicsTestSupport.h"

#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/UI/Controls/CanvasImage.h"
#include "ScriptingAPI/UI/Controls/RawImage.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Runtime/ScriptingSerialization/TransferScriptFields.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Platform/ScriptRuntime/Core/Metadata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using namespace uigraphicstest;
using api::CanvasImage;
using api::ImageDrawMode;
using api::ImageFillShape;
using api::RawImage;
using api::VertexHelper;

// The tests call OnPopulateMesh directly and read the vertices back from one shared helper, so no
// canvas rebuild is involved. Several tests fill the helper again and check exact counts, which
// holds only if each fill replaces the last. Rects are centred on the origin: a width of 100 runs
// from -50 to 50.
class CanvasImageTest : public CanvasGraphicsTest
{
protected:
    void SetUp() override
    {
        CanvasGraphicsTest::SetUp();
        canvas = NewCanvas();
        helper = zelkor::New<VertexHelper>();
        // Which textures were logged is remembered beyond one image, so it is forgotten here for
        // the log-once check to hold in any test order.
        CanvasImage::ResetLoggedTexturesForTests();
    }
    CanvasImage* NewImage(float width, float height)
    {
        CanvasImage* image = NewGraphic<CanvasImage>("image", canvas, width, height);
        return image;
    }
    api::Vector3 Position(int i) const
    {
        api::UIVertex v;
        helper->ReadVertex(v, i);
        return v.position;
    }
    api::Vector2 UV(int i) const
    {
        api::UIVertex v;
        helper->ReadVertex(v, i);
        return v.uv0;
    }
    // The smallest and largest x and y of all vertices.
    api::Vector4 Bounds() const
    {
        // Starts inside out, so the first vertex replaces all four values. x and y are the
        // minimum, z and w the maximum; with no vertices the box stays inside out.
        api::Vector4 b(1e9f, 1e9f, -1e9f, -1e9f);
        for (int i = 0; i < helper->get_currentVertCount(); ++i)
        {
            const api::Vector3 p = Position(i);
            b.x = std::min(b.x, p.x);
            b.y = std::min(b.y, p.y);
            b.z = std::max(b.z, p.x);
            b.w = std::max(b.w, p.y);
        }
        return b;
    }

    GameObject* canvas = nullptr;
    VertexHelper* helper = nullptr;
};

// Settings.

TEST_F(CanvasImageTest, FillSettingsAreKeptInRangeWhenSetAndWhenLoaded)
{
    CanvasImage* image = NewImage(100, 100);
    image->set_fillStartEdge(3);
    image->set_fillShape(ImageFillShape::FullRadial);
    EXPECT_EQ(image->get_fillStartEdge(), 3) << "the same shape keeps the edge";
    // A change of shape puts the edge back to 0, as an edge number has another meaning, or none,
    // in the new shape.
    image->set_fillShape(ImageFillShape::HalfRadial);
    EXPECT_EQ(image->get_fillStartEdge(), 0);
    image->set_fillPortion(1.7f);
    EXPECT_EQ(image->get_fillPortion(), 1.0f);
    // NaN compares false with everything, so a clamp made of plain comparisons could let it
    // through; it has to end as 0.
    image->set_fillPortion(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image->get_fillPortion(), 0.0f);

    struct Loaded
    {
        ImageFillShape shape;
        int edge;
        int expected;
    };
    // Edges past what a shape has fall back to 0: Horizontal refuses 3 while FullRadial keeps it.
    // A negative edge and a shape value outside the enum, as bad stored data could hold, end at 0
    // as well.
    for (const Loaded& row : {Loaded{ImageFillShape::Horizontal, 3, 0}, Loaded{ImageFillShape::Vertical, 1, 1},
                              Loaded{ImageFillShape::FullRadial, 3, 3}, Loaded{ImageFillShape::QuarterRadial, -1, 0},
                              Loaded{static_cast<ImageFillShape>(9), 4, 0}})
    {
        // The shape goes first, since a change of shape would reset an edge set before it.
        image->set_fillShape(row.shape);
        image->set_fillStartEdge(row.edge);
        // Called by hand to stand for a load, where fields are filled without their setters and
        // have to be checked afterwards.
        image->OnAfterDeserialize();
        EXPECT_EQ(image->get_fillStartEdge(), row.expected) << int(row.shape) << " " << row.edge;
    }
}

TEST_F(CanvasImageTest, WithoutASpriteTheImageDrawsTheDefaultQuadInWhite)
{
    CanvasImage* image = NewImage(100, 50);
    EXPECT_EQ(image->get_drawTexture(), static_cast<api::Texture*>(api::Texture2D::get_whiteTexture()));
    image->OnPopulateMesh(helper);
    EXPECT_EQ(helper->get_currentVertCount(), 4);
    // Vertex 2 is the top right corner: half of 100 by 50.
    EXPECT_FLOAT_EQ(Position(2).x, 50);
    EXPECT_FLOAT_EQ(Position(2).y, 25);
    EXPECT_EQ(image->get_preferredWidth(), 0);
    EXPECT_TRUE(image->AcceptsHitLocation(api::Vector2(0, 0), nullptr));
}

TEST_F(CanvasImageTest, ASubstituteDrawsInPlaceOfTheSourceButNotForUnitScaleOrMapping)
{
    CanvasImage* image = NewImage(100, 100);
    api::Sprite* source = NewSprite(40, 40, Vector4f(10, 10, 10, 10), 200);
    api::Sprite* swap = NewSprite(80, 20, Vector4f(0, 0, 0, 0), 50);
    image->set_sprite(source);
    image->SetOverrideSprite(swap);
    EXPECT_EQ(image->GetOverrideSprite(), swap);
    EXPECT_EQ(image->get_sprite(), source);
    EXPECT_EQ(image->get_drawTexture(), static_cast<api::Texture*>(swap->get_texture()));
    // The scale comes from the source, 200 pixels per unit over 100, giving 2. The substitute's 50
    // would have given 0.5.
    EXPECT_FLOAT_EQ(image->GetSpriteUnitScale(), 2.0f);
    // Mixes the two sprites: the substitute's 80 pixels over the source's scale of 2 make 40. The
    // source's own width would give 20.
    EXPECT_FLOAT_EQ(image->get_preferredWidth(), 40.0f);
    // The border is asked of the sprite that is drawn, and the substitute has none.
    EXPECT_FALSE(image->HasSpriteBorder());
    image->set_drawMode(ImageDrawMode::NineSliced);
    // The source's 10 px border at scale 2 fits as 5 units; the middle maps to its middle.
    EXPECT_FLOAT_EQ(image->MapToSpritePixels(api::Vector2(2.5f, 2.5f), api::Rect(0, 0, 100, 100)).x, 2.5f);
    // With 5 units of border on each side the middle runs from 5 to 95, and 50 is half way. Half
    // way through the source's inner pixels, 10 to 30, is 20.
    EXPECT_FLOAT_EQ(image->MapToSpritePixels(api::Vector2(50, 50), api::Rect(0, 0, 100, 100)).x, 20.0f);
    image->SetOverrideSprite(nullptr);
    EXPECT_EQ(image->GetOverrideSprite(), source);
}

TEST_F(CanvasImageTest, AlphaHitsReadTheTextureOnlyBelowAThresholdOfOne)
{
    CanvasImage* image = NewImage(100, 100);
    api::Sprite* sprite = NewSprite(4, 4);
    image->set_sprite(sprite);
    // Every pixel gets alpha 0, so the result does not depend on which pixel the point falls on.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sprite->get_texture()->SetPixel(x, y, api::Color(1, 1, 1, 0));
    // The threshold has not been set yet, and its starting value keeps the texture from being
    // read, so even a clear sprite is hit.
    EXPECT_TRUE(image->AcceptsHitLocation(api::Vector2(400, 300), nullptr));
    image->set_hitAlphaThreshold(0.5f);
    EXPECT_FALSE(image->AcceptsHitLocation(api::Vector2(400, 300), nullptr));

    // An unreadable texture counts as a hit and is logged once.
    auto* texture = static_cast<::Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting(sprite->get_texture())));
    texture->SetIsReadable(false);
    ConsoleCapture console;
    EXPECT_TRUE(image->AcceptsHitLocation(api::Vector2(400, 300), nullptr));
    EXPECT_TRUE(image->AcceptsHitLocation(api::Vector2(401, 300), nullptr));
    // Two hit tests, one message: a pointer moving over the image would otherwise fill the log.
    EXPECT_EQ(console.CountOf("readable texture"), 1u);
}

// Builders.

TEST_F(CanvasImageTest, NineSliceBuildsEightOrNineQuadsAndAZeroBorderThePlainQuad)
{
    CanvasImage* image = NewImage(100, 100);
    image->set_drawMode(ImageDrawMode::NineSliced);
    image->set_sprite(NewSprite(40, 40));
    image->OnPopulateMesh(helper);
    // Without a border there is nothing to slice, so one quad covers the whole rect.
    EXPECT_EQ(helper->get_currentVertCount(), 4);
    EXPECT_FLOAT_EQ(Position(0).x, -50);
    EXPECT_FLOAT_EQ(Position(2).x, 50);

    image->set_sprite(NewSprite(40, 40, Vector4f(10, 10, 10, 10)));
    image->OnPopulateMesh(helper);
    // Nine quads of four vertices each.
    EXPECT_EQ(helper->get_currentVertCount(), 36);
    image->set_drawCenter(false);
    image->OnPopulateMesh(helper);
    // Leaving out the middle gives eight quads: 8 x 4 = 32 vertices and 8 x 6 = 48 indices.
    EXPECT_EQ(helper->get_currentVertCount(), 32);
    EXPECT_EQ(helper->get_currentIndexCount(), 48);
    // The first quad is the bottom-left corner: 10 units of border at scale 1.
    EXPECT_FLOAT_EQ(Position(2).x, -40);
    // 10 border pixels of a 40 pixel sprite.
    EXPECT_FLOAT_EQ(UV(2).x, 0.25f);
}

TEST_F(CanvasImageTest, BordersWiderThanTheRectAreSqueezedByOneFactor)
{
    // Each axis gets its own factor. Left and right need 30 + 10 = 40 in a width of 20, so both
    // are halved to 15 and 5, which keeps their ratio. The vertical 0 + 5 fits in 100 and stays.
    const api::Vector4 fitted =
        CanvasImage::FitBordersToRect(api::Vector4(30, 0, 10, 5), api::Rect(0, 0, 20, 100));
    EXPECT_FLOAT_EQ(fitted.x, 15);
    EXPECT_FLOAT_EQ(fitted.z, 5);
    EXPECT_FLOAT_EQ(fitted.y, 0);
    EXPECT_FLOAT_EQ(fitted.w, 5);
    // An empty rect with no borders would make the factor 0 / 0; the result has to be 0 and not
    // NaN.
    const api::Vector4 none = CanvasImage::FitBordersToRect(api::Vector4(0, 0, 0, 0), api::Rect(0, 0, 0, 0));
    EXPECT_EQ(none.x, 0);
}

TEST_F(CanvasImageTest, TilesRepeatTheInnerRangeAndCutTheLastOne)
{
    CanvasImage* image = NewImage(100, 40);
    image->set_drawMode(ImageDrawMode::Tiled);
    image->set_sprite(NewSprite(40, 40));
    image->OnPopulateMesh(helper);
    // A width of 100 takes tiles of 40, 40 and 20 in a single row of height 40: three quads.
    ASSERT_EQ(helper->get_currentVertCount(), 12);
    // The third tile starts at -50 + 80 = 30 and is cut at the rect's edge. It shows 20 of its 40
    // units, so its UV stops at 0.5 and the picture is not squeezed.
    EXPECT_FLOAT_EQ(Position(8).x, 30);
    EXPECT_FLOAT_EQ(Position(10).x, 50);
    EXPECT_FLOAT_EQ(UV(10).x, 0.5f);

    // A border wider than the sprite still ends.
    image->set_sprite(NewSprite(10, 10, Vector4f(8, 8, 8, 8)));
    image->OnPopulateMesh(helper);
    // Borders of 8 + 8 leave -6 of the 10 pixels as the inner range, and a loop stepping by that
    // would never arrive. Only an upper bound is checked, not an exact layout.
    EXPECT_GT(helper->get_currentVertCount(), 0);
    EXPECT_LT(helper->get_currentVertCount(), 100);
}

TEST_F(CanvasImageTest, FilledShapesCoverTheirPortion)
{
    CanvasImage* image = NewImage(100, 100);
    image->set_drawMode(ImageDrawMode::Filled);
    image->set_sprite(NewSprite(100, 100));

    // At the full portion even the radial shapes give the one plain quad, and a portion close to
    // zero gives no vertices at all instead of a sliver.
    for (ImageFillShape shape : {ImageFillShape::Horizontal, ImageFillShape::Vertical, ImageFillShape::QuarterRadial,
                                 ImageFillShape::HalfRadial, ImageFillShape::FullRadial})
    {
        image->set_fillShape(shape);
        image->set_fillPortion(1.0f);
        image->OnPopulateMesh(helper);
        EXPECT_EQ(helper->get_currentVertCount(), 4) << int(shape);
        image->set_fillPortion(0.0005f);
        image->OnPopulateMesh(helper);
        EXPECT_EQ(helper->get_currentVertCount(), 0) << int(shape);
    }

    image->set_fillShape(ImageFillShape::Horizontal);
    // Set after the shape, which would reset it. Edge 1 fills from the right: a quarter of 100
    // covers 25 to 50, and the UVs start at 0.75 to match.
    image->set_fillStartEdge(1);
    image->set_fillPortion(0.25f);
    image->OnPopulateMesh(helper);
    EXPECT_FLOAT_EQ(Bounds().x, 25);
    EXPECT_FLOAT_EQ(Bounds().z, 50);
    EXPECT_FLOAT_EQ(UV(0).x, 0.75f);

    image->set_fillShape(ImageFillShape::QuarterRadial);
    image->set_fillPortion(0.5f);
    image->OnPopulateMesh(helper);
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    // Half a quarter turn from corner 0: two corners meet on the diagonal.
    int onCorner = 0;
    // The cut at 45 degrees runs from the bottom left corner to the top right one at (50, 50). The
    // shape is a triangle stored as a quad, so two of its vertices coincide there. The tolerance
    // allows for rounding in the computed cut.
    for (int i = 0; i < 4; ++i)
        if (std::abs(Position(i).x - 50) < 1e-3f && std::abs(Position(i).y - 50) < 1e-3f)
            ++onCorner;
    EXPECT_EQ(onCorner, 2);

    image->set_fillShape(ImageFillShape::FullRadial);
    image->set_fillPortion(0.25f);
    image->OnPopulateMesh(helper);
    // A quarter of the full turn fills one quadrant, and the three empty ones add no vertices.
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    const api::Vector4 quarter = Bounds();
    // Only the size is compared, so the test does not fix which quadrant is filled first.
    EXPECT_FLOAT_EQ(quarter.z - quarter.x, 50);
    EXPECT_FLOAT_EQ(quarter.w - quarter.y, 50);
}

// Raw image.

TEST_F(CanvasImageTest, RawImageQuadUsesItsUvRectAsGivenAndSizesToTheTexture)
{
    RawImage* raw = NewGraphic<RawImage>("raw", canvas, 100, 100);
    // No texture of its own or in the material: the graphic base's white one.
    EXPECT_EQ(raw->get_drawTexture(), raw->Graphic::get_drawTexture());
    raw->set_texture(NewSprite(8, 8)->get_texture());
    // A negative width mirrors the picture: u runs from 1 on the left to 0 on the right, with no
    // clamping or sorting.
    raw->set_uvRect(api::Rect(1, 0, -1, 1));
    raw->OnPopulateMesh(helper);
    ASSERT_EQ(helper->get_currentVertCount(), 4);
    EXPECT_FLOAT_EQ(UV(0).x, 1);
    EXPECT_FLOAT_EQ(UV(2).x, 0);

    // The size is the texture's times the uv rect's: 256 x 0.5 = 128, while 255 x 0.5 = 127.5 is
    // rounded to 128.
    for (const auto& [width, expected] : {std::pair{256.0f, 128.0f}, std::pair{255.0f, 128.0f}})
    {
        raw->set_texture(NewSprite(width, 4)->get_texture());
        raw->set_uvRect(api::Rect(0, 0, 0.5f, 1));
        raw->MatchNativeSize();
        EXPECT_FLOAT_EQ(raw->get_attachedRectTransform()->get_sizeDelta().x, expected);
    }

    // Clears the dirty flags left by the setters above, so the checks below see only what the next
    // two calls do. Both set the value already held, which must not cause a rebuild.
    RunRebuilds();
    raw->set_texture(raw->get_texture());
    raw->set_uvRect(api::Rect(0, 0, 0.5f, 1));
    EXPECT_FALSE(raw->get_geometryDirty());
    EXPECT_FALSE(raw->get_materialDirty());
}

// The image implements the sprite-swap and fill interfaces as script
// interfaces: its fields follow its base's without a gap, so stored images
// read back what was written.
TEST_F(CanvasImageTest, ItsRegistrationIsConsistentAndItsFieldsReadBackAsWritten)
{
    CanvasImage* image = NewImage(100, 100);
    // The list covers all registered classes; only entries that name CanvasImage count here.
    for (const std::string& problem : zelkor::detail::RegistrationProblems())
        EXPECT_EQ(problem.find("CanvasImage"), std::string::npos) << problem;
    image->set_drawMode(ImageDrawMode::Filled);
    image->set_fillPortion(0.25f);
    image->set_fillStartEdge(2);

    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    TransferScriptFields(write, ToScripting(image), zelkor::ClassOf<CanvasImage>(), nullptr);
    // The writer is cached, so the bytes are complete only after this call and must not be read
    // earlier.
    write.GetCachedWriter().CompleteWriting();
    // A fresh image, so the values checked at the end can only have come from the bytes.
    CanvasImage* loaded = NewImage(50, 50);
    MemoryCacheReader source(bytes);
    StreamReadTransfer read(0, kMemDefault);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    TransferScriptFields(read, ToScripting(loaded), zelkor::ClassOf<CanvasImage>(), nullptr);
    // A field missed or read at another size would leave the position short of the end or past it,
    // even if the three values below happened to match.
    EXPECT_EQ(read.GetCachedReader().GetPosition(), bytes.size()) << "read exactly what was written";
    read.GetCachedReader().EndRead();
    EXPECT_EQ(loaded->get_drawMode(), ImageDrawMode::Filled);
    EXPECT_FLOAT_EQ(loaded->get_fillPortion(), 0.25f);
    EXPECT_EQ(loaded->get_fillStartEdge(), 2);
}

} // namespace
