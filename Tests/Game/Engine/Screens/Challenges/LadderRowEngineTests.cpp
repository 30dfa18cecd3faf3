// The tier reward badge and the tier row over the real engine: what a badge
// shows by reward kind (and that an unshowable reward stays the
// challenge's own), its caption and its place on the last tier; the row's
// side and slots, its reused badge, the top row's frames and collecting.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::ChallengeTierRow;
using Quenmoor::TierRewardBadge;

// Asks the engine's own conversion rather than comparing pointers, so a test can use it on a
// lookup that may find no component.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A label with no text and one with an empty text both read as "", so a test using this cannot
// tell the two apart.
std::string Text(Quenmoor::UILabel* label)
{
    return label->get_text() ? label->get_text()->ToUtf8() : std::string();
}

class LadderRowTest : public ladderengine::World
{
protected:
    // tier is an index into the challenge's lists, not a threshold. Each call makes its own parent
    // and prefab, so two badges in one test share nothing but the challenge.
    TierRewardBadge* MakeBadge(Quenmoor::EventDefinition* challenge, int32_t tier)
    {
        api::GameObject* object = Quenmoor::UITools::AddChild(Make("Row"), MakeBadgePrefab());
        auto* badge = object->GetComponent<TierRewardBadge>();
        // Written before Setup as a sentinel: a label that still reads "kept" was left alone,
        // while "" means that Setup did write, but an empty text.
        badge->amountLabel->set_text(ZSTR("kept"));
        badge->Setup(challenge, tier);
        return badge;
    }
    // The row comes back without Setup having run. Its prefab builds its own badge prefab here,
    // since these tests never call MakePanel, which sets the shared one.
    ChallengeTierRow* MakeRow()
    {
        api::GameObject* object = Quenmoor::UITools::AddChild(Make("Grid"), MakeRowPrefab());
        return object->GetComponent<ChallengeTierRow>();
    }
};

TEST_F(LadderRowTest, ABadgeShowsItsRewardByKindAndMarksWhatItCannotShowOnlyOnItself)
{
    // The kind in the reward record, the label expected, the kind the badge reports and the icon's
    // state. Kind 5 with amount 250, for example, is reported as -2 and drawn at size 100, yet
    // still shows "250" as its label.
    const struct
    {
        int32_t kind;
        const char* label;
        int32_t shownKind;
        const char* icon;
    } cases[] = {
        {0, "250", 0, "0 250 128 -"},
        {1, "250", 1, "1 250 128 -"},
        // No entry 250 in the game data and no title: an empty name.
        {4, "", 4, "4 250 100 -"},
        // No prefab set 250 in this world: the amount at the small size.
        {5, "250", -2, "-2 250 100 -"},
        {42, "250", -2, "-2 250 100 -"},
        {8, "kept", 8, "none"},
        {9, "kept", 9, "none"},
    };
    for (const auto& c : cases)
    {
        // The second tier keeps tier 0 from being the last one, whose label is placed differently.
        Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, c.kind, 250}, {20}});
        TierRewardBadge* badge = MakeBadge(challenge, 0);
        EXPECT_EQ(Text(badge->amountLabel.Get()), c.label) << c.kind;
        EXPECT_EQ(badge->GetShownKind(), c.shownKind) << c.kind;
        EXPECT_EQ(badge->GetThreshold(), 10);
        // The reward record is the challenge's own: a reward whose content
        // has not arrived yet is still granted in full later.
        EXPECT_EQ(static_cast<int32_t>(RewardOf(challenge, 0)->kind), c.kind);
        EXPECT_EQ(IconState(badge->rewardIcon.Get()), c.icon) << c.kind;
        // The currency sprite belongs to kinds 0 and 1 alone; the other kinds in the table must
        // switch it off.
        EXPECT_EQ(badge->currencySprite->get_gameObject()->get_activeSelf(), c.kind == 0 || c.kind == 1) << c.kind;
        EXPECT_FALSE(badge->highlightFrame->get_activeSelf());
        EXPECT_FALSE(badge->normalFrame->get_activeSelf());
    }
}

TEST_F(LadderRowTest, TheCurrencySpriteStandsLeftOfTheAmountAndTheLastTiersLabelSitsLower)
{
    // Both tiers carry the same reward, so a difference between the two labels can come only from
    // the tier's place.
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, 0, 250}, {20, 0, 0, 250}});
    TierRewardBadge* lower = MakeBadge(challenge, 0);
    TierRewardBadge* top = MakeBadge(challenge, 1);
    EXPECT_EQ(lower->currencySprite->get_spriteName()->ToUtf8(), TierRewardBadge::FirstCurrencySprite()->ToUtf8());
    const Vector3 label = lower->amountLabel->get_transform()->get_localPosition();
    const Vector3 sprite = lower->currencySprite->get_transform()->get_localPosition();
    const float measured = lower->amountLabel->get_measuredSize().x;
    // Sprite and label are centred as a pair, 30 being the sprite's width from MakeBadgePrefab. A
    // label measured 80 wide puts the sprite at (80 + 30) * -0.5 - 1 = -56 from the label's x.
    EXPECT_FLOAT_EQ(sprite.x, label.x + (measured + 30.0f) * -0.5f - 1.0f);
    // The label hangs lower the taller it measures: a height of 20 gives y = -70, and the last
    // tier's label then sits at -86.
    EXPECT_FLOAT_EQ(label.y + 0.0f, -50.0f - lower->amountLabel->get_measuredSize().y);
    EXPECT_FLOAT_EQ(top->amountLabel->get_transform()->get_localPosition().y, label.y - 16.0f);
}

TEST_F(LadderRowTest, TheCaptionIsShownOnlyWithASecondaryText)
{
    // The first tier has an empty secondary text and the second has one. Kind 1 on the second is
    // what makes the fallback title "Gems".
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, 0, 5, ""}, {20, 0, 1, 5, "bonus"}});
    TierRewardBadge* plain = MakeBadge(challenge, 0);
    EXPECT_FALSE(plain->subtitle->shown);
    EXPECT_FALSE(plain->subtitleObject->get_activeSelf());
    TierRewardBadge* captioned = MakeBadge(challenge, 1);
    EXPECT_TRUE(captioned->subtitle->shown);
    EXPECT_TRUE(captioned->subtitleObject->get_activeSelf());
    EXPECT_EQ(captioned->subtitle->secondary->ToUtf8(), "bonus");
    // No title: the kind's name stands in.
    EXPECT_EQ(captioned->subtitle->title->ToUtf8(), "Gems");
}

TEST_F(LadderRowTest, ABadgePastTheRewardListsShowsNothing)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10}, {20}});
    // Leaves two tiers but one bundle, so index 1 is valid for the tiers and past the end of the
    // rewards. Setup has to notice this before it reads the bundle.
    challenge->rewardBundles->RemoveAt(1);
    TierRewardBadge* badge = MakeBadge(challenge, 1);
    EXPECT_EQ(Text(badge->amountLabel.Get()), "kept");
    EXPECT_EQ(IconState(badge->rewardIcon.Get()), "none");
}

TEST_F(LadderRowTest, ARowOnSideOneShowsOnlyTheFirstSlotWithItsBadgeThereAndReusesTheBadge)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10}, {20}});
    ChallengeTierRow* row = MakeRow();
    row->get_transform()->set_localPosition(Vector3(0, 40, 0));
    // Tier 0 with true puts the row on side 1; the later call, tier 1 with false, puts the same
    // row on side 0.
    row->Setup(challenge, (*challenge->activeTiers)[0], 0, nullptr, true);
    EXPECT_EQ(row->side, 1);
    EXPECT_TRUE(row->firstSlot->get_activeSelf());
    EXPECT_FALSE(row->secondSlot->get_activeSelf());
    ASSERT_TRUE(Alive(row->GetBadge()));
    // Compared in world space, because badge and slot need not share a parent. The slots stand at
    // x -150 and 150, so a badge at the wrong one cannot pass.
    EXPECT_EQ(row->badgeObject->get_transform()->get_position(), row->firstSlot->get_transform()->get_position());
    EXPECT_EQ(Text(row->titleLabel.Get()), "10");
    // This is the theme's colour7 as MakeChallenge sets it; colour8 has a red part too, so a
    // mix-up would show.
    EXPECT_EQ(row->lineWidget->get_color(), api::Color(0, 1, 0, 1));

    TierRewardBadge* first = row->GetBadge();
    row->Setup(challenge, (*challenge->activeTiers)[1], 1, nullptr, false);
    EXPECT_EQ(row->GetBadge(), first);
    // The row prefab has seven children (line, title, detail, two slots, two caps) and the badge
    // is the eighth. A second Setup that made a new badge would give nine.
    EXPECT_EQ(row->get_transform()->get_childCount(), 7 + 1);
    EXPECT_EQ(row->side, 0);
    EXPECT_FALSE(row->firstSlot->get_activeSelf());
    EXPECT_TRUE(row->secondSlot->get_activeSelf());
    EXPECT_EQ(row->badgeObject->get_transform()->get_position(), row->secondSlot->get_transform()->get_position());

    // Subscribed before MarkPassed, so the last check is made on a row that did have a handler.
    row->add_finished(ChallengeTierRow::FinishedHandler::Create([] {}));
    row->MarkPassed();
    EXPECT_FALSE(row->secondSlot->get_activeSelf());
    EXPECT_FALSE(row->badgeObject->get_activeSelf());
    EXPECT_FALSE(row->HasFinished());
}

TEST_F(LadderRowTest, TheTopRowStretchesBothFramesOverATwoLineBadgeLabel)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10}, {20}});
    ChallengeTierRow* row = MakeRow();
    api::GameObject* anchor = Make("Anchor");
    // Iterates over the addresses of the row's two references, so the assignment at the end of the
    // body fills the row's own fields. This happens before Setup and MarkAsTop, which find both
    // frames in place.
    for (auto* frameRef : {&row->topFrame, &row->topFrameShadow})
    {
        auto* frame = Make("Frame", row->get_gameObject())->AddComponent<Quenmoor::UIAtlasSprite>();
        frame->bottomEdge->Assign(anchor->get_transform(), 0.0f, 10.0f);
        frame->topEdge->Assign(anchor->get_transform(), 1.0f, 0.0f);
        *frameRef = frame;
    }
    row->Setup(challenge, (*challenge->activeTiers)[1], 1, nullptr, true);
    Quenmoor::UILabel* label = row->GetBadge()->amountLabel.Get();
    // Without a font the label keeps the layout it is given.
    label->set_text(ZSTR("two\nlines"));
    // Read before the two fields are written by hand, so that layout work left over from set_text
    // cannot come later and replace them.
    label->get_wrappedText();
    label->wrappedText = ZSTR("two\nlines");
    label->measuredSize = api::Vector2(80, 40);
    row->MarkAsTop();
    // The top edge began at offset 0 and must now stand at 66; both frames have to move alike or
    // the shadow would part from its frame.
    EXPECT_EQ(row->topFrame->topEdge->offset, 10 + 56);
    EXPECT_EQ(row->topFrameShadow->topEdge->offset, 10 + 56);
    EXPECT_TRUE(row->topCap->get_activeSelf());
    EXPECT_FALSE(row->lineWidget->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(row->firstSlot->get_activeSelf());
    // The 40 is the label height given above, so the badge ends at 152; a taller label would lift
    // it further.
    EXPECT_FLOAT_EQ(row->badgeObject->get_transform()->get_localPosition().y, 0.0f + 40.0f + 112.0f);
}

TEST_F(LadderRowTest, CollectingWithBothSlotsHiddenShrinksTheBadgeAwayWithoutFadingASlot)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10}, {20}});
    ChallengeTierRow* row = MakeRow();
    row->Setup(challenge, (*challenge->activeTiers)[0], 0, nullptr, true);
    // Hidden after Setup, which itself shows one of them. Collect then finds no visible slot to
    // fade.
    row->firstSlot->SetActive(false);
    row->secondSlot->SetActive(false);
    row->Collect();
    EXPECT_FALSE(Alive(row->firstSlot->GetComponent<Quenmoor::TweenAlpha>()));
    EXPECT_FALSE(Alive(row->secondSlot->GetComponent<Quenmoor::TweenAlpha>()));
    auto* shrink = row->badgeObject->GetComponent<Quenmoor::TweenScale>();
    ASSERT_TRUE(Alive(shrink));
    EXPECT_EQ(shrink->to, Vector3(0, 0, 0));
    // Lets the shrink run out. Afterwards both the badge and the row's reference to its object
    // must be gone, so nothing still points at the destroyed badge.
    Seconds(1.0);
    EXPECT_FALSE(Alive(row->GetBadge()));
    EXPECT_EQ(row->badgeObject.Get(), nullptr);
}

} // namespace
