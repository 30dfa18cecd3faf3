// The atlas over the real engine: replacement chains (self, two-way and the
// refused longer loop), the material and pixel scale answered by the chain
// end, name lookups with duplicates, matching, the premultiplied state and
// the conversion of legacy records.
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UIAtlas;
using Quenmoor::UISpriteRecord;
using spriteengine::MaterialOver;
using spriteengine::PlainShader;
using spriteengine::Record;
using spriteengine::Texture;

// Each test builds its atlases through the shared suite's helpers, drives them through setters or
// direct field writes, then compares what the getters answer. Getters follow the replacement chain
// while fields show an atlas's own data, so several tests read both to tell the two apart. Lookups
// can change state: they rebuild the name map, settle the premultiplied state or convert legacy
// records, which makes the order of calls and checks matter. Sprite tests clear the sprite's
// changed flag just before the step they measure.
class AtlasTest : public spriteengine::Suite
{
protected:
    static std::vector<std::string> Names(Quenmoor::UiKitList<System::String*>* list)
    {
        // Copies the text out in list order, so a comparison checks content, order and count
        // together. The list and its entries must not be null.
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->count; ++i)
            names.push_back((*list)[i]->ToUtf8());
        return names;
    }
};

TEST_F(AtlasTest, AReplacementByItselfClearsItAndATwoWayPairKeepsOnlyTheLaterLink)
{
    UIAtlas* a = Atlas("A");
    UIAtlas* b = Atlas("B");
    // The link to B is set first so that the self-replacement has something to clear; without it a
    // null result would prove nothing.
    a->set_replacement(b);
    a->set_replacement(a);
    EXPECT_EQ(a->get_replacement(), nullptr);

    a->set_replacement(b);
    // B now leads to A, so A's earlier link to B has to go, or the pair would point at each other
    // for ever.
    b->set_replacement(a);
    EXPECT_EQ(a->get_replacement(), nullptr);
    EXPECT_EQ(b->get_replacement(), a);
}

TEST_F(AtlasTest, AReplacementLoopThroughThreeAtlasesIsRefusedLoggedAndTheOldOneKept)
{
    UIAtlas* a = Atlas("A");
    UIAtlas* b = Atlas("B");
    UIAtlas* c = Atlas("C");
    UIAtlas* d = Atlas("D");
    a->set_replacement(b);
    b->set_replacement(c);
    c->set_replacement(d);
    // Accepting this would close the ring C, A, B, C and cut D off. The refusal leaves C on D, so
    // the chain stays A, B, C, D.
    c->set_replacement(a);
    EXPECT_EQ(c->get_replacement(), d);
    EXPECT_EQ(CountLogLines("An atlas replacement that leads back to the atlas is refused"), 1);
    // Every query still reaches the chain's end.
    d->pixelScale = 2.0f;
    // The scale was written to D's field alone, so reading 2 from A shows that the getter walked
    // all three links.
    EXPECT_EQ(a->get_pixelScale(), 2.0f);
    EXPECT_EQ(a->get_chainEnd(), d);
}

TEST_F(AtlasTest, AReplacedAtlasLosesItsMaterialAndAnswersWithTheReplacementsOwn)
{
    api::Material* own = MaterialOver(Texture(8, 8));
    api::Material* theirs = MaterialOver(Texture(16, 16));
    UIAtlas* a = Atlas("A");
    UIAtlas* b = Atlas("B");
    a->set_atlasMaterial(own);
    b->set_atlasMaterial(theirs);
    a->set_replacement(b);
    // The field shows A's own material is gone, while the getter on the next line answers B's. The
    // two textures differ in width, 8 against 16, so the last check can't pass on A's old one.
    EXPECT_EQ(a->atlasMaterial.Get(), nullptr);
    EXPECT_EQ(a->get_atlasMaterial(), theirs);
    EXPECT_EQ(a->get_texture()->get_width(), 16);
}

TEST_F(AtlasTest, ThePixelScaleIsKeptBetweenAQuarterAndFourAndAnUnchangedValueRefreshesNothing)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("icon", 0, 0, 8, 8)});
    auto* sprite = Make("Icon")->AddComponent<Quenmoor::UIAtlasSprite>();
    sprite->set_atlas(atlas);
    atlas->set_pixelScale(10.0f);
    EXPECT_EQ(atlas->get_pixelScale(), 4.0f);
    atlas->set_pixelScale(0.1f);
    EXPECT_EQ(atlas->get_pixelScale(), 0.25f);
    // The earlier scale changes may have left the flag set, so it is cleared before the call under
    // test. The scale already stands at 0.25 here, clamped up from 0.1.
    sprite->changed = false;
    atlas->set_pixelScale(0.25f);
    EXPECT_FALSE(sprite->changed) << "an unchanged scale refreshes nothing";
    atlas->set_pixelScale(1.0f);
    EXPECT_TRUE(sprite->changed);
}

TEST_F(AtlasTest, TwoSpritesOfOneNameAlwaysAnswerTheFirstInListOrder)
{
    UISpriteRecord* first = Record("star", 0, 0, 4, 4);
    UISpriteRecord* second = Record("star", 8, 0, 4, 4);
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("moon", 0, 8, 4, 4), first, second});
    // Compares pointers, because the two records share a name and differ only in x.
    EXPECT_EQ(atlas->GetSprite(ZSTR("star")), first);
    // A sprite more: the next lookup rebuilds the name map.
    atlas->sprites->Add(Record("sun", 16, 0, 4, 4));
    EXPECT_NE(atlas->GetSprite(ZSTR("sun")), nullptr);
    EXPECT_EQ(atlas->GetSprite(ZSTR("star")), first);
    EXPECT_EQ(atlas->GetSprite(ZSTR("moon"))->y, 8);
    EXPECT_EQ(atlas->GetSprite(ZSTR("")), nullptr);
    EXPECT_EQ(atlas->GetSprite(ZSTR("comet")), nullptr);
}

TEST_F(AtlasTest, AnExactMatchIgnoringCaseWinsElseEveryWordMustBeContained)
{
    UIAtlas* atlas = Atlas("A", 64, 64, {Record("button", 0, 0, 4, 4), Record("button_big", 0, 0, 4, 4)});
    // Both names contain "button", but the whole-name match ends the search, so "button_big" is
    // left out.
    EXPECT_EQ(Names(atlas->GetListOfSprites(ZSTR("Button"))), std::vector<std::string>{"button"});
    // The words are matched separately and in any order: "button" has "but" but lacks "big", so
    // one name remains.
    EXPECT_EQ(Names(atlas->GetListOfSprites(ZSTR("big but"))), std::vector<std::string>{"button_big"});
    EXPECT_EQ(atlas->GetListOfSprites(ZSTR(""))->count, 2);
    // Each pattern that matches here leaves a single candidate, which makes the random pick
    // predictable.
    EXPECT_EQ(atlas->GetRandomSprite(ZSTR("button"))->ToUtf8(), "button");
    EXPECT_EQ(atlas->GetRandomSprite(ZSTR("button_b"))->ToUtf8(), "button_big");
    EXPECT_EQ(atlas->GetRandomSprite(ZSTR("x")), nullptr);
}

TEST_F(AtlasTest, AFirstMaterialIsTakenAsStraightAlphaAndALaterOneIsDerivedFromItsShader)
{
    UIAtlas* atlas = Atlas("A");
    atlas->set_atlasMaterial(MaterialOver(Texture(8, 8)));
    EXPECT_EQ(atlas->premultipliedState, 0);
    atlas->set_atlasMaterial(MaterialOver(Texture(8, 8)));
    // The state must be read before the getter runs: -1 means not yet worked out, and
    // get_premultipliedAlpha replaces it with the answer, here 0.
    EXPECT_EQ(atlas->premultipliedState, -1);
    EXPECT_FALSE(atlas->get_premultipliedAlpha());
    EXPECT_EQ(atlas->premultipliedState, 0);
}

TEST_F(AtlasTest, ALegacyRecordInTextureCoordinatesBecomesPixelsFromTheTopOnce)
{
    UIAtlas* atlas = Atlas("A");
    atlas->set_atlasMaterial(MaterialOver(Texture(256, 256)));
    auto* old = zelkor::New<Quenmoor::UILegacySpriteRecord>();
    old->name = ZSTR("old");
    // Legacy y runs from the bottom: 0.5 + 0.5 reaches the texture's top edge, so the pixel y is
    // 0, and 0.5 of 256 gives a size of 128.
    old->outer = api::Rect(0, 0.5f, 0.5f, 0.5f);
    // The inner rect spans x 16 to 112 and y 128 to 240 in pixels, inside an outer rect of 0 to
    // 128 and 128 to 256. That leaves borders of 16 left, 16 right, 16 top and 0 bottom.
    old->inner = api::Rect(0.0625f, 0.5f, 0.375f, 0.4375f);
    old->paddingLeft = 0.25f;
    atlas->legacyCoordinates = 1;
    atlas->legacySprites->Add(old);

    UISpriteRecord* record = atlas->GetSprite(ZSTR("old"));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, 0);
    EXPECT_EQ(record->y, 0);
    EXPECT_EQ(record->width, 128);
    EXPECT_EQ(record->height, 128);
    EXPECT_EQ(record->borderLeft, 16);
    EXPECT_EQ(record->borderRight, 16);
    EXPECT_EQ(record->borderTop, 16);
    EXPECT_EQ(record->borderBottom, 0);
    // Padding is a fraction of the sprite's own width, not the texture's: 0.25 of 128 is 32.
    EXPECT_EQ(record->paddingLeft, 32);
    // The lookup moved the record across, so a later lookup finds nothing left to convert.
    EXPECT_EQ(atlas->legacySprites->get_Count(), 0);
    EXPECT_EQ(atlas->sprites->get_Count(), 1);
}

TEST_F(AtlasTest, ASwappedReplacementRebuildsTheSpritesDrawingFromTheAtlas)
{
    UIAtlas* shown = Atlas("Shown", 64, 64, {Record("icon", 0, 0, 8, 8)});
    UIAtlas* large = Atlas("Large", 128, 128, {Record("icon", 0, 0, 32, 32)});
    UIAtlas* reference = Atlas("Reference");
    auto* sprite = Make("Icon")->AddComponent<Quenmoor::UIAtlasSprite>();
    reference->set_replacement(shown);
    // The sprite holds the reference atlas, which was given no records, so the width of 8 comes
    // from the replacement.
    sprite->set_atlas(reference);
    EXPECT_EQ(sprite->GetAtlasSprite()->width, 8);
    sprite->changed = false;
    reference->set_replacement(large);
    EXPECT_TRUE(sprite->changed);
    EXPECT_EQ(sprite->GetAtlasSprite()->width, 32);
    EXPECT_EQ(sprite->get_mainTexture()->get_width(), 128);
}

} // namespace
