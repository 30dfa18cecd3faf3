// The challenge tier panel over the real engine: rows highest first with
// their dots and lines, the zig-zag, the pools, the rebuild rule, the
// marker and the focus by progress, the pop-in, the follow clamp, the
// reward preview, the reveal's refusals and downloaded definitions that do
// not hold together.
#include "Game/Data/Events/EventRules.h"
#include "Game/Screens/Challenges/LadderTier.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using ladderengine::TierShape;
using Quenmoor::ChallengeTierPanel;
using Quenmoor::ChallengeTierRow;
using Quenmoor::EventDefinition;

// Goes through the engine's own object conversion instead of comparing the pointer with null, so
// the engine decides what still counts as an object.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Dead entries are skipped before their active flag is read. The panel keeps surplus rows and dots
// hidden in these lists, so the list's length and this count differ: after four tiers and then
// two, the row list holds 4 and this gives 2.
int ActiveCount(ChallengeTierPanel::ObjectList* list)
{
    int active = 0;
    for (api::GameObject* object : *list)
        active += Alive(object) && object->get_activeSelf() ? 1 : 0;
    return active;
}

class LadderPanelTest : public ladderengine::World
{
protected:
    void SetUp() override
    {
        // The base goes first: it resets the game's statics and empties the log, so the panel
        // starts from a clean state and a test counts no lines of an earlier one.
        World::SetUp();
        panel = MakePanel();
        kept = zelkor::Handle<ChallengeTierPanel>(panel);
    }
    // Binds the challenge's own tier list, so the challenge must not be null. Pending progress
    // defaults to 0, which leaves the start marker hidden.
    void Bind(EventDefinition* challenge, int32_t progress, int32_t pending = 0)
    {
        panel->Bind(challenge, challenge->activeTiers, progress, pending, nullptr);
    }
    // Thresholds rise by ten, and the lowest tier has no dots because no row lies below it to
    // join. Tiers(3, 2) gives {10, 0}, {20, 2}, {30, 2}, so a ladder has (count - 1) * dots dots
    // in all.
    std::vector<TierShape> Tiers(int count, int dots = 0)
    {
        std::vector<TierShape> shapes;
        for (int i = 0; i < count; ++i)
            shapes.push_back({10 * (i + 1), i == 0 ? 0 : dots});
        return shapes;
    }
    // The records the rows' icons were last set up with.
    std::vector<Quenmoor::IconItemRecord*> IconRecords()
    {
        // The records are compared by address: a row set up again gets a new record, even when the
        // reward shown is the same.
        std::vector<Quenmoor::IconItemRecord*> records;
        for (ChallengeTierRow* row : *panel->rows)
            records.push_back(row->GetBadge()->rewardIcon->record);
        return records;
    }

    ChallengeTierPanel* panel = nullptr;
    // The panel is a plain script object: held where the collector looks.
    zelkor::Handle<ChallengeTierPanel> kept;
};

TEST_F(LadderPanelTest, TwoTiersGiveTwoRowsHighestFirstWithTheirDotsBetweenAndTheLowerLineAnchoredToTheTop)
{
    EventDefinition* challenge = MakeChallenge({{10, 0}, {20, 3}});
    panel->BuildRows(challenge, challenge->activeTiers);
    ASSERT_EQ(panel->rows->get_Count(), 2);
    EXPECT_EQ(ActiveCount(panel->dotObjects), 3);
    // The two orders run opposite ways. The grid's children go from the top down (top row, three
    // dots, lowest row), while the rows list starts at the lowest tier, so rows[0] is the last
    // child.
    auto* children = panel->rowGrid->GetChildList();
    ASSERT_EQ(children->get_Count(), 5);
    ChallengeTierRow* lowest = (*panel->rows)[0];
    ChallengeTierRow* top = (*panel->rows)[1];
    EXPECT_EQ((*children)[0], top->get_transform());
    EXPECT_EQ((*children)[4], lowest->get_transform());
    EXPECT_TRUE(top->topCap->get_activeSelf());
    EXPECT_TRUE(lowest->bottomCap->get_activeSelf());
    EXPECT_EQ(lowest->lineWidget->leftEdge->targetTransform.Get(), top->lineWidget->get_transform());
    EXPECT_FLOAT_EQ(lowest->lineWidget->rightEdge->fraction, 1.0f);
    EXPECT_EQ((*panel->dotObjects)[0]->GetComponent<Quenmoor::ConnectorDot>()->dotWidget->get_color(),
              api::Color(1, 1, 0, 1));
    // BuildRows finishes its layout before it returns. Other tests here read row positions
    // straight after Bind, without running a frame.
    EXPECT_FALSE(panel->layoutDirty);
}

TEST_F(LadderPanelTest, OddLaddersPutTheEndsOnOneSideAndEvenOnesOnOpposite)
{
    // The side alternates down from the top row, which is fixed at 1. Three rows go 1, other, 1
    // and end on the same side; four rows end on the opposite one.
    for (const auto& [count, sameSide] : {std::pair{3, true}, {4, false}, {5, true}, {2, false}})
    {
        EventDefinition* challenge = MakeChallenge(Tiers(count));
        panel->BuildRows(challenge, challenge->activeTiers);
        ASSERT_EQ(panel->rows->get_Count(), count);
        EXPECT_EQ((*panel->rows)[0]->side == (*panel->rows)[count - 1]->side, sameSide) << count;
        EXPECT_EQ((*panel->rows)[count - 1]->side, 1) << count;
        EXPECT_NE((*panel->rows)[0]->side, (*panel->rows)[1]->side) << count;
    }
}

TEST_F(LadderPanelTest, FewerTiersHideTheSurplusAndMoreCreateOnlyTheMissing)
{
    EventDefinition* four = MakeChallenge(Tiers(4, 2));
    panel->BuildRows(four, four->activeTiers);
    EXPECT_EQ(panel->rowObjects->get_Count(), 4);
    // Three gaps of two dots each; the lowest tier adds none.
    EXPECT_EQ(panel->dotObjects->get_Count(), 6);
    api::GameObject* firstRow = (*panel->rowObjects)[0];

    EventDefinition* two = MakeChallenge(Tiers(2, 2));
    panel->BuildRows(two, two->activeTiers);
    EXPECT_EQ(panel->rowObjects->get_Count(), 4);
    EXPECT_EQ(ActiveCount(panel->rowObjects), 2);
    EXPECT_EQ(ActiveCount(panel->dotObjects), 2);

    EventDefinition* five = MakeChallenge(Tiers(5, 2));
    panel->BuildRows(five, five->activeTiers);
    EXPECT_EQ(panel->rowObjects->get_Count(), 5);
    // Four gaps need 8 dots and 6 are pooled, so two are made, along with one row. The same object
    // in the first slot shows that the hidden rows were taken up again, not replaced.
    EXPECT_EQ(panel->dotObjects->get_Count(), 8);
    EXPECT_EQ(ActiveCount(panel->rowObjects), 5);
    EXPECT_EQ((*panel->rowObjects)[0], firstRow);
}

TEST_F(LadderPanelTest, BindingTheSameValuesAgainOnlyRestartsTheIconsUnlessClearedBetween)
{
    EventDefinition* challenge = MakeChallenge(Tiers(3, 1));
    Bind(challenge, 15);
    ChallengeTierRow* top = (*panel->rows)[2];
    // The altered title is a probe: setting the row up again would write its threshold, 30, over
    // it, so the text survives only when the bind skips the rebuild.
    top->titleLabel->set_text(ZSTR("changed"));
    const std::vector<Quenmoor::IconItemRecord*> shown = IconRecords();
    Quenmoor::IconItemRecord* preview = panel->rewardIcon->record;
    Bind(challenge, 15);
    EXPECT_EQ(top->titleLabel->get_text()->ToUtf8(), "changed");
    // The icons restart what they show; nothing is set up again.
    EXPECT_EQ(IconRecords(), shown);
    EXPECT_EQ(panel->rewardIcon->record, preview);

    // Clearing hides the rows and also forgets the bound values, so the same challenge and
    // progress then count as new.
    panel->ClearAll();
    EXPECT_EQ(ActiveCount(panel->rowObjects), 0);
    Bind(challenge, 15);
    EXPECT_EQ(top->titleLabel->get_text()->ToUtf8(), "30");
    EXPECT_NE(IconRecords(), shown);
    // A new progress value rebuilds too.
    top->titleLabel->set_text(ZSTR("changed"));
    Bind(challenge, 25);
    EXPECT_EQ(top->titleLabel->get_text()->ToUtf8(), "30");
}

TEST_F(LadderPanelTest, NoProgressHidesTheMarkerAndFocusesTheLowestRowAndFullProgressTheTop)
{
    EventDefinition* challenge = MakeChallenge(Tiers(3));
    Bind(challenge, 0);
    ASSERT_TRUE(Alive(panel->marker.Get()));
    EXPECT_FALSE(panel->marker->get_gameObject()->get_activeSelf());
    // The focus, not the marker, decides where the view rests, so it has a row to stand at even
    // while the marker is hidden.
    EXPECT_EQ(panel->scrollFocus->get_transform()->get_localPosition(),
              (*panel->rows)[0]->get_transform()->get_localPosition());

    // Beyond the last tier the marker stands at the top row, and the view
    // follows it there.
    Bind(challenge, 500);
    EXPECT_TRUE(panel->marker->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(panel->marker->get_transform()->get_localPosition().y,
                    (*panel->rows)[2]->get_transform()->get_localPosition().y);
    EXPECT_FALSE(panel->startMarker->get_gameObject()->get_activeSelf());
}

TEST_F(LadderPanelTest, AProgressRecordMissingForTheChallengeReadsAsNoProgressUnseen)
{
    EventDefinition* challenge = MakeChallenge(Tiers(3));
    // ShowIntroductionOnce raises this flag when it shows its popup. Raised beforehand, it lets
    // Bind go on to the rows' pop-in with no popup, and this test sets up no UI manager.
    Quenmoor::GameDataManager::GetSaveData()->eventFlagA = true;
    ASSERT_EQ(ChallengeTierPanel::FindRecord(challenge), nullptr);
    Bind(challenge, 0);
    EXPECT_EQ(panel->rows->get_Count(), 3);
    // Unseen with a counter of 0: the intro plays once for this challenge.
    EXPECT_TRUE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    // 77 is the id under which the challenge's progress record is stored, as the record added
    // below shows.
    EXPECT_EQ(panel->revealedId, 77);
    EXPECT_FALSE(panel->marker->get_gameObject()->get_activeSelf());

    // Seen with a record: the marker waits below the rows.
    Quenmoor::ItemRecord* record = profile->itemRecords->GetOrAdd(77, System::DateTime::get_UtcNow(), nullptr);
    record->SetSeen(true);
    // The progress is still 0, so without the clear this bind would match the last one and the
    // newly seen record would change nothing.
    panel->ClearAll();
    Bind(challenge, 0);
    EXPECT_TRUE(panel->marker->get_gameObject()->get_activeSelf());
    auto* children = panel->rowGrid->GetChildList();
    EXPECT_FLOAT_EQ(panel->marker->get_transform()->get_localPosition().y,
                    (*children)[children->get_Count() - 1]->get_localPosition().y - 90.0f);
}

TEST_F(LadderPanelTest, PoppingInFourRowsStaggersTheBadgesHalfASecondApart)
{
    EventDefinition* challenge = MakeChallenge(Tiers(4));
    panel->BuildRows(challenge, challenge->activeTiers);
    panel->PopInRows();
    EXPECT_TRUE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    for (int i = 0; i < 4; ++i)
    {
        auto* tween = (*panel->rows)[i]->badgeObject->GetComponent<Quenmoor::TweenScale>();
        ASSERT_TRUE(Alive(tween)) << i;
        // The delay grows from the lowest row up: 0, 0.5, 1 and 1.5 seconds for the four badges.
        EXPECT_FLOAT_EQ(tween->startDelay, 0.5f * float(i)) << i;
        EXPECT_EQ(tween->from, Vector3(0, 0, 0));
        EXPECT_EQ(tween->to, Vector3(1, 1, 1));
    }
}

TEST_F(LadderPanelTest, TheFollowClampTestsTheLowerBoundFirst)
{
    // View 400, margin 125: lower bound 75; a backdrop of 1000 gives 675.
    const struct
    {
        float target;
        float backdrop;
        float clamped;
    } cases[] = {{0, 1000, 75},
                 {300, 1000, 300},
                 {900, 1000, 675},
                 // A backdrop shorter than the view: the upper bound (-125) lies below.
                 {0, 200, 75},
                 {74, 200, 75},
                 {75, 200, -125},
                 {500, 200, -125}};
    // With the backdrop of 200 the bounds cross, and the order of the tests decides. A target of
    // 74 is under 75 and returns 75 at once; 75 passes that test and drops to the upper bound,
    // -125. Testing the upper bound first would send 0 and 74 to -125 as well.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ChallengeTierPanel::ClampFocusY(c.target, 400, c.backdrop, 125), c.clamped)
            << c.target << " " << c.backdrop;
}

TEST_F(LadderPanelTest, ThePreviewLeavesTheIconForKindsEightAndNineAndMarksOnlyItselfForMissingTargets)
{
    // Puts a known reward in the icon first, so that the kinds that leave it alone can be told
    // from those that set it up: the amount must stay 7, not become 3.
    panel->ShowReward(zelkor::New<Quenmoor::RewardDefinition>(Quenmoor::RewardKind::Coins, 7));
    for (int kind : {8, 9})
    {
        panel->ShowReward(zelkor::New<Quenmoor::RewardDefinition>(static_cast<Quenmoor::RewardKind>(kind), 3));
        EXPECT_EQ(IconState(panel->rewardIcon.Get()), "0 7 50 -") << kind;
    }
    for (int kind : {3, 5, 12})
    {
        auto* reward = zelkor::New<Quenmoor::RewardDefinition>(static_cast<Quenmoor::RewardKind>(kind), 3);
        panel->ShowReward(reward);
        EXPECT_EQ(IconState(panel->rewardIcon.Get()), "-2 3 50 -") << kind;
        // The -2 belongs to the preview alone. The reward comes from the challenge's definition in
        // play, so its kind must come through unchanged.
        EXPECT_EQ(static_cast<int32_t>(reward->kind), kind);
    }
}

TEST_F(LadderPanelTest, TheRevealRefusesAChallengeWithoutRowsOrWithoutAReachedTier)
{
    EXPECT_FALSE(panel->RevealProgress(nullptr));
    EventDefinition* empty = MakeChallenge({});
    EXPECT_FALSE(panel->RevealProgress(empty));
    // The count covers both refusals above, as the log was not taken between them. Counting
    // empties the log, so the next count starts afresh.
    EXPECT_EQ(CountLogLines("The challenge to reveal has no rows"), 1);
    EventDefinition* unreached = MakeChallenge(Tiers(3));
    // The reveal reads the stored record, not a bound progress; 5 lies below the lowest threshold,
    // 10.
    profile->itemRecords->GetOrAdd(77, System::DateTime::get_UtcNow(), nullptr)->value = 5;
    EXPECT_FALSE(panel->RevealProgress(unreached));
    EXPECT_EQ(CountLogLines("The revealed progress reaches no tier"), 1);
}

TEST_F(LadderPanelTest, TheRevealHoldsTheOverlayUntilItsEndAndMarksTheRowsBelow)
{
    // The manager's object stays inactive: no popups are made, the overlay
    // is its flag.
    api::GameObject* services = Make("UI");
    services->SetActive(false);
    auto* ui = services->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    EventDefinition* challenge = MakeChallenge(Tiers(3));
    profile->itemRecords->GetOrAdd(77, System::DateTime::get_UtcNow(), nullptr)->value = 25;
    ASSERT_TRUE(panel->RevealProgress(challenge));
    // The stored 25 lies between the thresholds 20 and 30, so the second tier is the highest
    // reached. The tier below it has its badge hidden.
    EXPECT_EQ(panel->reachedTierIndex, 1);
    EXPECT_FALSE((*panel->rows)[0]->badgeObject->get_activeSelf());
    EXPECT_TRUE((*panel->rows)[1]->badgeObject->get_activeSelf());
    EXPECT_TRUE(ui->overlayShown);
    // About 3.8 s: 0.4, 1.4 and 2 s waits and two frames.
    Seconds(3.5);
    EXPECT_TRUE(ui->overlayShown);
    // The two waits bracket the end: the overlay is still up at 3.5 seconds and must be down by
    // 4.5.
    Seconds(1.0);
    EXPECT_FALSE(ui->overlayShown);
    EXPECT_EQ(Quenmoor::ChallengeLadderNeeds::revealSeenCount, 1);

    // A reveal started without its challenge ends at once and takes the
    // overlay down with it, or the menus would stay locked.
    panel->revealChallenge = nullptr;
    panel->StartProgressReveal();
    EXPECT_FALSE(ui->overlayShown);
    EXPECT_EQ(CountLogLines("No challenge to reveal"), 1);
    // TearDown destroys the manager's object and then runs one more frame, so the registry lets go
    // of it first.
    Quenmoor::GameRegistry::uiManager = nullptr;
}

TEST_F(LadderPanelTest, ADownloadedLadderOutOfOrderIsLoggedAndDrawnSorted)
{
    EventDefinition* challenge = MakeChallenge({{30, 0}, {-5, 99}, {20, -4}});
    auto* checked = Quenmoor::LadderTier::Checked(challenge->activeTiers);
    // A different list shows that the correction works on a copy: -5 is raised to 0 and the tiers
    // are sorted to 0, 20, 30.
    ASSERT_NE(checked, challenge->activeTiers);
    EXPECT_EQ((*checked)[0]->threshold, 0);
    EXPECT_EQ((*checked)[1]->threshold, 20);
    EXPECT_EQ((*checked)[2]->threshold, 30);
    // The definition itself stays as it came.
    EXPECT_EQ((*challenge->activeTiers)[1]->threshold, -5);
    Bind(challenge, 0);
    // Of the dot counts 0, 99 and -4, the 99 is cut to 50 and the negative one draws none.
    EXPECT_EQ(ActiveCount(panel->dotObjects), 50);
    // Taken once and kept, because two texts are sought in the same lines and CountLogLines would
    // empty the log on its first call.
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    auto count = [&lines](const char* text)
    {
        int found = 0;
        for (const std::string& line : lines)
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    };
    // Lower bounds, not exact counts: the ladder was checked directly above and bound afterwards,
    // so the same complaint may be logged more than once. Two dot counts are out of range, hence
    // at least two lines.
    EXPECT_GE(count("dots; drawn with"), 2);
    EXPECT_GE(count("not ascending"), 1);
}

} // namespace
