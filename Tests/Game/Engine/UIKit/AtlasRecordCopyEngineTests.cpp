// An atlas's sprite records are stored with it: a copy of the atlas made
// through the engine's serialisation (as content and prefab copies are)
// keeps every record with every field.
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UISpriteRecord.h"
#include "Tests/Game/Engine/UIKit/SpriteEngineSupport.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::UIAtlas;
using Quenmoor::UISpriteRecord;
using spriteengine::Record;

// Each test fills an atlas, instantiates its game object and reads the records back from the
// copy's own component. One covers current sprite records, the other legacy records that still
// await conversion. Both check that the copied record is a different object from the source, since
// equal fields alone would also hold for a shared pointer.
class AtlasRecordCopyTest : public spriteengine::Suite
{
};

TEST_F(AtlasRecordCopyTest, ACopiedAtlasKeepsItsSpriteRecordsInOrderWithTheirRectsBordersAndPadding)
{
    UISpriteRecord* frame = Record("frame", 64, 0, 48, 40);
    // Arguments run left, bottom, right, top, for the padding too. The four values differ, so two
    // swapped or dropped fields would show.
    frame->SetBorder(16, 12, 14, 10);
    frame->SetPadding(1, 2, 3, 4);
    UIAtlas* atlas = Atlas("Atlas", 256, 256, {Record("checker", 0, 0, 64, 64), frame});
    atlas->set_pixelScale(2.0f);

    api::GameObject* copy = api::Object::Instantiate(atlas->get_gameObject());
    Keep(copy);
    UIAtlas* copied = copy->GetComponent<UIAtlas>();
    ASSERT_NE(copied, nullptr);
    UIAtlas::SpriteList* sprites = copied->get_sprites();
    // Stops the test here if the count is wrong, because the indexing below needs both entries.
    ASSERT_EQ(sprites->get_Count(), 2);
    EXPECT_EQ((*sprites)[0]->name->ToUtf8(), "checker");
    const UISpriteRecord* got = (*sprites)[1];
    EXPECT_NE(got, frame) << "a record of the copy's own";
    EXPECT_EQ(got->name->ToUtf8(), "frame");
    EXPECT_EQ((std::vector<int32_t>{got->x, got->y, got->width, got->height}), (std::vector<int32_t>{64, 0, 48, 40}));
    EXPECT_EQ((std::vector<int32_t>{got->borderLeft, got->borderBottom, got->borderRight, got->borderTop}),
              (std::vector<int32_t>{16, 12, 14, 10}));
    EXPECT_EQ((std::vector<int32_t>{got->paddingLeft, got->paddingBottom, got->paddingRight, got->paddingTop}),
              (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(copied->get_pixelScale(), 2.0f);
}

TEST_F(AtlasRecordCopyTest, ACopiedAtlasKeepsItsLegacyRecordsUntilTheyAreConverted)
{
    UIAtlas* atlas = Atlas("Legacy", 256, 256, {});
    auto* old = zelkor::New<Quenmoor::UILegacySpriteRecord>();
    old->name = System::String::New("old");
    old->outer = api::Rect(0, 0.5f, 0.5f, 0.5f);
    // A non-zero padding, so that a field lost in the copy can't pass for a kept one.
    old->paddingLeft = 1;
    atlas->legacySprites->Add(old);

    api::GameObject* copy = api::Object::Instantiate(atlas->get_gameObject());
    Keep(copy);
    UIAtlas* copied = copy->GetComponent<UIAtlas>();
    ASSERT_NE(copied, nullptr);
    // Reads the legacy list directly, since a lookup by name such as GetSprite would convert the
    // records and empty it.
    ASSERT_EQ(copied->legacySprites->get_Count(), 1);
    const Quenmoor::UILegacySpriteRecord* got = (*copied->legacySprites)[0];
    EXPECT_NE(got, old) << "a record of the copy's own";
    EXPECT_EQ(got->name->ToUtf8(), "old");
    EXPECT_EQ(got->outer, api::Rect(0, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(got->paddingLeft, 1.0f);
}

} // namespace
