// The texture widget, the engine-sprite widget and the two flipbooks over
// the real engine: odd-size padding, kept aspects, the texture hand-over to
// a draw call of one widget, pixel-perfect sizes and frame stepping.
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UISprite2D.h"
#include "Game/UIKit/UI/UISpriteFlipbook.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Rect;
using api::Vector2;
using api::Vector4;
using Quenmoor::PivotPoint;
using Quenmoor::Sprite2DFlipbook;
using Quenmoor::SpriteType;
using Quenmoor::UIAtlasSprite;
using Quenmoor::UISprite2D;
using Quenmoor::UISpriteFlipbook;
using Quenmoor::UITextureWidget;
using spriteengine::MaterialOver;
using spriteengine::PlainShader;
using spriteengine::Record;
using spriteengine::Texture;

// Most tests here ask a widget for its rectangles or let it fill the lists without a panel; the
// texture hand-over test is the one that needs a panel and running frames.
class SpriteWidgetsTest : public spriteengine::Suite
{
protected:
    void TearDown() override
    {
        // Draw calls made by a panel are released first, while the base suite has not yet torn
        // down what it set up.
        Quenmoor::UIDrawCall::ReleaseEverything();
        spriteengine::Suite::TearDown();
    }
    static void ExpectRect(Vector4 actual, Vector4 expected)
    {
        // Used for rectangles in widget units and for regions from 0 to 1 alike, hence a small
        // absolute tolerance.
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
        EXPECT_NEAR(actual.w, expected.w, 1e-5f);
    }
    // A frame with no packing trim, its texture rectangle as large as the sprite itself. It lets
    // the size calculations run without an engine sprite or texture behind them.
    static UISprite2D::Frame FrameOf(float w, float h)
    {
        UISprite2D::Frame frame;
        frame.present = true;
        frame.rect = Rect(0, 0, w, h);
        frame.textureRect = Rect(0, 0, w, h);
        return frame;
    }
    spriteengine::Lists lists;
};

TEST_F(SpriteWidgetsTest, AnOddTextureShownTwiceItsSizeLosesOnePaddingColumnOnTheRight)
{
    auto* widget = Make("Texture")->AddComponent<UITextureWidget>();
    widget->texture = Texture(33, 20);
    widget->width = 66;
    widget->height = 40;
    // An odd width of 33 is padded by one column. Shown at 66 that column is 66 / 33 = 2 units
    // wide, so the right edge moves from 33 to 31; the even height loses nothing.
    ExpectRect(widget->get_drawRect(), Vector4(-33, -20, 31, 20));
    widget->flip = Quenmoor::Flip::Horizontal;
    // Flipping mirrors the picture, so the padding moves to the left edge: -33 becomes -31.
    ExpectRect(widget->get_drawRect(), Vector4(-31, -20, 33, 20));
}

TEST_F(SpriteWidgetsTest, AFixedAspectFitsAWideTextureIntoASquareWidget)
{
    auto* widget = Make("Texture")->AddComponent<UITextureWidget>();
    widget->texture = Texture(100, 50);
    widget->SetSize(100, 100);
    widget->set_fixedAspect(true);
    // The visible region is worked out in the frame step. A 2:1 texture in a 100 x 100 widget
    // covers 100 x 50, centred, so it spans 0.25 to 0.75 of the height.
    widget->OnFrame();
    ExpectRect(widget->visibleRegion, Vector4(0, 0.25f, 1, 0.75f));
    // Switching it off restores the whole region at once, with no further frame.
    widget->set_fixedAspect(false);
    ExpectRect(widget->visibleRegion, Vector4(0, 0, 1, 1));
}

TEST_F(SpriteWidgetsTest, ATextureWidgetWithoutTextureOrMaterialDrawsNothing)
{
    auto* widget = Make("Texture")->AddComponent<UITextureWidget>();
    widget->Fill(lists.verts, lists.uvs, lists.cols);
    EXPECT_EQ(lists.count(), 0);
    widget->texture = Texture(16, 16);
    widget->uvRect = Rect(0.25f, 0, 0.5f, 1);
    // The first fill wrote nothing, so the lists need no clearing here. The u range is 0.25 to
    // 0.25 + 0.5.
    widget->Fill(lists.verts, lists.uvs, lists.cols);
    ASSERT_EQ(lists.count(), 4);
    EXPECT_FLOAT_EQ(lists.uv(0).x, 0.25f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.75f);

    // A scrolling texture repeats: its rectangle may reach past 1.
    auto* scrolling = Make("Scrolling")->AddComponent<Quenmoor::UIScrollingTexture>();
    scrolling->texture = Texture(16, 16);
    scrolling->uvRect = Rect(0.5f, 0, 2, 1);
    lists.Clear();
    scrolling->Fill(lists.verts, lists.uvs, lists.cols);
    ASSERT_EQ(lists.count(), 4);
    // 0.5 + 2 = 2.5 must come through unclamped, or the texture would not repeat.
    EXPECT_FLOAT_EQ(lists.uv(2).x, 2.5f);
}

TEST_F(SpriteWidgetsTest, ANewTextureOfTheOnlyWidgetInItsDrawCallGoesStraightToTheDrawCall)
{
    api::GameObject* root = Make("Panel");
    Quenmoor::UIPanel* panel = root->AddComponent<Quenmoor::UIPanel>();
    auto* widget = Make("Texture", root)->AddComponent<UITextureWidget>();
    widget->texture = Texture(16, 16);
    widget->shader = PlainShader();
    Frame();
    Frame();
    ASSERT_NE(widget->drawCall, nullptr);
    // The short cut depends on the draw call holding this widget alone; with others in it,
    // changing its texture would change theirs too.
    ASSERT_EQ(widget->drawCall->batchedWidgets, 1);
    // The upload count is compared after the next frame to show that the panel did not build its
    // geometry again.
    const int32_t uploads = panel->uploads;

    api::Texture2D* next = Texture(32, 32);
    widget->set_mainTexture(next);
    // Checked before any frame runs: the setter itself passes the texture on, and the widget stays
    // in its panel.
    EXPECT_EQ(widget->drawCall->get_mainTexture(), next);
    EXPECT_EQ(widget->panel.Get(), panel);
    Frame();
    EXPECT_EQ(panel->uploads, uploads) << "no rebuild";

    // With a material the widget leaves its panel for a fresh draw call.
    widget->material = MaterialOver(next);
    widget->set_mainTexture(Texture(8, 8));
    EXPECT_EQ(widget->panel.Get(), nullptr);
}

TEST_F(SpriteWidgetsTest, AnOddEngineSpriteShownTwiceItsSizeMovesTheRightEdgeInByTwo)
{
    auto* widget = Make("Sprite2D")->AddComponent<UISprite2D>();
    widget->SetSize(62, 40);
    // The odd width of 31 is padded by one pixel, and at twice the size that pixel is 2 units: 31
    // - 2 = 29.
    ExpectRect(widget->DrawRectFor(FrameOf(31, 20)), Vector4(-31, -20, 29, 20));
    // A packing trim of 3 on the left, scaled by 2.
    UISprite2D::Frame trimmed = FrameOf(31, 20);
    // 28 pixels remain after 3 are trimmed on the left, and 3 + 28 = 31 reaches the sprite's right
    // edge. So the left moves by 3 x 2, from -31 to -25, while the right loses just the padding
    // and stays at 29.
    trimmed.textureRect = Rect(0, 0, 28, 20);
    trimmed.offset = Vector2(3, 0);
    ExpectRect(widget->DrawRectFor(trimmed), Vector4(-25, -20, 29, 20));
}

TEST_F(SpriteWidgetsTest, KeepingTheAspectOfASquareSpriteInAWideWidgetCentresIt)
{
    auto* widget = Make("Sprite2D")->AddComponent<UISprite2D>();
    widget->SetSize(100, 50);
    // A square fits the 100 x 50 widget as 50 x 50, which leaves 25 units on either side: 0.25 to
    // 0.75. The tall widget gives the same along its height.
    ExpectRect(widget->AspectRegionFor(FrameOf(16, 16)), Vector4(0.25f, 0, 0.75f, 1));
    widget->SetSize(50, 100);
    ExpectRect(widget->AspectRegionFor(FrameOf(16, 16)), Vector4(0, 0.25f, 1, 0.75f));
    const Vector2 size = UISprite2D::PixelSizeFor(FrameOf(31, 20));
    // Odd pixel sizes are raised to the next even number, so 31 becomes 32 and 20 stays.
    EXPECT_EQ(size.x, 32.0f);
    EXPECT_EQ(size.y, 20.0f);
}

TEST_F(SpriteWidgetsTest, A2DFlipbookWithoutRendererOrWidgetDisablesItselfOnPlay)
{
    auto* book = Make("Book")->AddComponent<Sprite2DFlipbook>();
    // The list has three entries, though they are null, so it is the missing target and not an
    // empty list that stops the book.
    book->frames = System::Array<api::Sprite*>::New(3);
    book->Play();
    EXPECT_FALSE(book->get_isPlaying());
}

TEST_F(SpriteWidgetsTest, ABackwardLoopingFlipbookRunsFromTheLastFrameDownAndWraps)
{
    api::GameObject* object = Make("Book");
    object->AddComponent<UISprite2D>();
    auto* book = object->AddComponent<Sprite2DFlipbook>();
    book->frames = System::Array<api::Sprite*>::New(4);
    // The sign gives the direction and the size gives the rate: ten frames a second, last to
    // first. Rewinding therefore starts at frame 3, not 0.
    book->framesPerSecond = -10;
    book->Rewind();
    std::vector<int32_t> shown = {book->frameIndex};
    // Time starts from the book's own next change, so the result does not depend on the engine
    // clock. Steps of 0.11 are a little longer than the 0.1 between frames, so each one passes one
    // change.
    float now = book->nextFrameTime;
    for (int i = 0; i < 5; ++i)
    {
        now += 0.11f;
        book->Advance(now);
        shown.push_back(book->frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 2, 1, 0, 3, 2}));
    book->Advance(now); // not past the next change
    EXPECT_EQ(book->frameIndex, 2);

    // Without loop it stops at the end; Play starts over.
    book->loop = false;
    book->framesPerSecond = 10;
    // Placed on the last frame so that one more step must either wrap or stop. Without looping it
    // stops, and the index stays at 3 instead of going back to 0.
    book->frameIndex = 3;
    book->Advance(now + 1.0f);
    EXPECT_FALSE(book->get_isPlaying());
    EXPECT_EQ(book->frameIndex, 3);
    book->Play();
    EXPECT_TRUE(book->get_isPlaying());
    EXPECT_EQ(book->frameIndex, 0);
}

class SpriteFlipbookTest : public SpriteWidgetsTest
{
protected:
    UISpriteFlipbook* Book(std::initializer_list<const char*> names)
    {
        std::vector<Quenmoor::UISpriteRecord*> records;
        // The atlas starts empty and gets its records in the order given, which lets a test supply
        // names out of order. The records differ by name alone.
        Quenmoor::UIAtlas* atlas = Atlas("A", 64, 64, {});
        for (const char* name : names)
            atlas->sprites->Add(Record(name, 0, 0, 4, 4));
        api::GameObject* object = Make("Flipbook");
        auto* sprite = object->AddComponent<UIAtlasSprite>();
        sprite->set_atlas(atlas);
        auto* book = object->AddComponent<UISpriteFlipbook>();
        // Set last, when the sprite already has an atlas with records for the prefix to match.
        book->set_namePrefix(ZSTR("run"));
        return book;
    }
    // Reads the name from the widget the book drives, so tests see the picture shown and not
    // merely the index.
    static std::string Shown(UISpriteFlipbook* book) { return book->sprite.Get()->get_spriteName()->ToUtf8(); }
};

TEST_F(SpriteFlipbookTest, OneMatchingSpriteDoesNotAnimate)
{
    UISpriteFlipbook* book = Book({"run1", "idle"});
    EXPECT_EQ(book->get_frameCount(), 1);
    // A whole second passes, yet with \"idle\" left out by the prefix there is no second frame to
    // move to.
    book->Advance(1.0f);
    EXPECT_EQ(book->frameIndex, 0);
}

TEST_F(SpriteFlipbookTest, EachUpdateAdvancesAtMostOneFrameAndDropsTheLeftoverTime)
{
    UISpriteFlipbook* book = Book({"run3", "run1", "idle", "run2", "run4"});
    ASSERT_EQ(book->get_frameCount(), 4);
    EXPECT_EQ((*book->frameNames)[0]->ToUtf8(), "run1") << "name order";
    for (int32_t i = 1; i <= 3; ++i)
    {
        // Index 0 already shows run1, so after step i the sprite is run(i + 1): three steps end on
        // run4.
        book->Advance(0.05f);
        EXPECT_EQ(book->frameIndex, i);
        EXPECT_EQ(Shown(book), "run" + std::to_string(i + 1));
    }
    // Not looping: the fourth frame stays and the book stops at index 0.
    book->set_loop(false);
    book->Advance(0.05f);
    EXPECT_FALSE(book->get_isPlaying());
    // Index and picture part here: the index has gone back to 0 while the widget still shows run4.
    // Resetting is what brings the picture back to run1 and starts the book again.
    EXPECT_EQ(book->frameIndex, 0);
    EXPECT_EQ(Shown(book), "run4");

    book->ResetToBeginning();
    EXPECT_EQ(Shown(book), "run1");
    EXPECT_TRUE(book->get_isPlaying());
}

TEST_F(SpriteFlipbookTest, TheSamePrefixDoesNotRebuildTheList)
{
    UISpriteFlipbook* book = Book({"run1", "run2"});
    // Put into the list by hand as a marker. Setting the same prefix keeps it, 2 + 1 = 3; the new
    // prefix \"ru\" matches the same two records, but building the list again drops the marker.
    book->frameNames->Add(ZSTR("extra"));
    book->set_namePrefix(ZSTR("run"));
    EXPECT_EQ(book->get_frameCount(), 3);
    book->set_namePrefix(ZSTR("ru"));
    EXPECT_EQ(book->get_frameCount(), 2);
}

} // namespace

namespace
{

// An engine sprite of w x h pixels packed at (x, y) of a 64 x 64 texture.
api::Sprite* EngineSprite(float x, float y, float w, float h)
{
    // A native sprite made in code, with its render data filled by hand below, as no packing step
    // does it here.
    auto* sprite = static_cast<::Sprite*>(Produce(::Sprite::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    sprite->Reset();
    ::Texture2D* texture = ::Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    texture->InitTexture(64, 64, kTexFormatRGBA32);
    // The sprite's own rectangle starts at 0, and the place in the texture goes into the render
    // data. Tests tell the two apart by packing away from the corner.
    sprite->SetRect(Rectf(0, 0, w, h));
    sprite->SetPixelsToUnits(100);
    SpriteRenderData& data = sprite->GetRenderData();
    data.texture = texture;
    data.textureRect = Rectf(x, y, w, h);
    return reinterpret_cast<api::Sprite*>(ToZelkor(GetOrCreateScriptObjectOf(sprite)));
}

TEST_F(SpriteWidgetsTest, AnEngineSpriteDrawsItsPackedRectangleAndAPendingSpriteTakesOverAtTheNextFrame)
{
    auto* widget = Make("Sprite2D")->AddComponent<UISprite2D>();
    widget->pivot = PivotPoint::BottomLeft;
    widget->SetSize(16, 8);
    api::Sprite* first = EngineSprite(16, 32, 16, 8);
    widget->set_spriteAsset(first);
    widget->Fill(lists.verts, lists.uvs, lists.cols);
    ASSERT_EQ(lists.count(), 4);
    // The rectangle is divided by the 64-pixel texture: 16 / 64 = 0.25 and 32 / 64 = 0.5 at one
    // corner, 32 / 64 = 0.5 and 40 / 64 = 0.625 at the other.
    EXPECT_FLOAT_EQ(lists.uv(0).x, 0.25f);
    EXPECT_FLOAT_EQ(lists.uv(0).y, 0.5f);
    EXPECT_FLOAT_EQ(lists.uv(2).x, 0.5f);
    EXPECT_FLOAT_EQ(lists.uv(2).y, 0.625f);

    api::Sprite* second = EngineSprite(0, 0, 31, 20);
    // Writing the field changes nothing yet. The frame step makes it the current sprite and
    // empties the field, so it is taken over once.
    widget->pendingSprite = second;
    widget->OnFrame();
    EXPECT_EQ(widget->get_spriteAsset(), second);
    EXPECT_EQ(widget->pendingSprite.Get(), nullptr);
    widget->AlignToPixels();
    // The new sprite is 31 x 20, and the odd width is raised to 32.
    EXPECT_EQ(widget->width, 32);
    EXPECT_EQ(widget->height, 20);
    // A sliced sprite with a border keeps its size.
    widget->type = SpriteType::Sliced;
    // The border matters as well as the type: such a sprite is meant to stretch, so 50 x 50 is not
    // pulled back to 32 x 20.
    widget->border = Vector4(2, 2, 2, 2);
    widget->SetSize(50, 50);
    widget->AlignToPixels();
    EXPECT_EQ(widget->width, 50);
}

} // namespace
