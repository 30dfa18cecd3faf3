// The objective panels over the stand-in scene: the completed list adding
// only newly completed objectives, the active panel's three rows and its
// empty notice, the three objective cards, and the daily panel's day row
// over the streak and today's claim. Prefab instances get their parts wired
// by the clone hook, as the prefab would hold them.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Objectives/DailyObjectivePanel.h"
#include "Game/Screens/Objectives/DailyObjectivesScreen.h"
#include "Game/Screens/Objectives/ObjectiveLists.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::ChallengeInfo;
using Quenmoor::ChallengeSchedule;
using System::String;

// The new child is owned by the scene through its parent; the caller gets just the component to
// store in a field.
template <class T> T* Part(const char* name, GameObject* parent)
{
    return fakehierarchy::Make(name, parent)->AddComponent<T>();
}

// Stands in for the links a real prefab holds between a component and its children. The branches
// are independent and chosen by the components the clone carries, so a prefab with a new kind of
// component needs a branch here, or its fields stay unassigned.
void WireClone(GameObject* original, GameObject* clone)
{
    // Has to come first: the lookups below ask the clone for its components, and those are put
    // there by this copy.
    CopyComponentKinds(original, clone);
    if (auto* row = clone->GetComponent<Quenmoor::ObjectiveRow>())
    {
        row->nameLabel = MakeLabel("Name", clone);
        row->detailLabel = MakeLabel("Detail", clone);
        row->doneMark = Part<Quenmoor::UIAtlasSprite>("Done", clone);
        row->progressBar = Part<Quenmoor::UIFillBar>("Bar", clone);
    }
    if (auto* cell = clone->GetComponent<Quenmoor::ObjectiveCell>())
    {
        cell->nameLabel = MakeLabel("Name", clone);
        cell->descriptionLabel = MakeLabel("Description", clone);
        cell->iconSprite = Part<Quenmoor::UIAtlasSprite>("Icon", clone);
        GameObject* mark = fakehierarchy::Make("Completed", clone);
        // Starts hidden, so a card seen with the mark shown was given it by the panel's refresh.
        mark->SetActive(false);
        cell->completedMark = mark;
        cell->progressBar = Part<Quenmoor::UIFillBar>("Bar", clone);
        cell->secondSprite = Part<Quenmoor::UIAtlasSprite>("Second", clone);
        cell->numberLabel = MakeLabel("Number", clone);
    }
    if (auto* slot = clone->GetComponent<Quenmoor::DailyDaySlot>())
    {
        slot->checkObject = fakehierarchy::Make("Check", clone);
        slot->rewardIcon = Part<Quenmoor::UIAtlasSprite>("Reward", clone);
        slot->markSprite = Part<Quenmoor::UIAtlasSprite>("Mark", clone);
        slot->dayLabel = MakeLabel("Day", clone);
        slot->amountLabel = MakeLabel("Amount", clone);
    }
    if (auto* bonus = clone->GetComponent<Quenmoor::DailyBonusPanel>())
    {
        bonus->amountLabel = MakeLabel("Amount", clone);
        bonus->rewardIcon = Part<Quenmoor::UIAtlasSprite>("Icon", clone);
    }
    if (auto* view = clone->GetComponent<Quenmoor::DailyObjectiveView>())
    {
        view->titleLabel = MakeLabel("Title", clone);
        view->descriptionLabel = MakeLabel("Description", clone);
        view->progressBar = Part<Quenmoor::UIFillBar>("Bar", clone);
    }
    if (auto* footer = clone->GetComponent<Quenmoor::DailyFooter>())
        footer->textLabel = MakeLabel("Text", clone);
}

// A prefab registered at the path: its widget and its one component.
template <class T> void Prefab(const char* path)
{
    GameObject* object = fakehierarchy::Make(path);
    // The widget is part of the prefab because panels size their rows: the completed list test
    // reads the row's width from it. The path also has to match what the panel loads, since it is
    // the key the resource is found by.
    object->AddComponent<Quenmoor::UIAtlasSprite>();
    object->AddComponent<T>();
    fakehierarchy::AddResource(path, object);
}

// The name doubles as the title text, while the two state texts differ, so a label shows which of
// them the panel chose. The key matters just where objectives are looked up by key, hence its
// default of 0.
ChallengeInfo* Objective(const char* name, int32_t target, int32_t progress, int32_t key = 0)
{
    auto* objective = zelkor::New<ChallengeInfo>(String::New(name));
    objective->key = key;
    objective->text1 = String::New(name);
    objective->text2 = ZSTR("in progress");
    objective->text3 = ZSTR("done");
    objective->mode = Quenmoor::ChallengeMode::Accumulate;
    objective->target = target;
    objective->progress = progress;
    // Set equal to the real progress, so a bar reads the same whichever of the two numbers the
    // panel takes.
    objective->shownProgress = progress;
    return objective;
}

class ObjectivePanelTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Set after the base SetUp and before any panel loads, since a row cloned without the hook
        // would have no labels to fill.
        fakehierarchy::SetCloneHook(&WireClone);
        ChallengeSchedule::ResetForTests();
        Quenmoor::ServicesConfig::ResetForTests();
        Quenmoor::ChallengeCatalog::definitions = Quenmoor::ChallengeList::New();
        // The manager's instance and the local profile are separate statics; both are filled here
        // and both emptied in TearDown.
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        Quenmoor::GameDataManager::localProfile = profile;
        Prefab<Quenmoor::ObjectiveRow>("UI/Objectives/ObjectiveRow");
        Prefab<Quenmoor::ObjectiveCell>("UI/Objectives/ObjectiveCell");
        parent = fakehierarchy::Make("Rows");
        // A fraction on purpose: the row width expected later is 321, which shows the size being
        // cut off, where rounding would give 322.
        parent->AddComponent<Quenmoor::UIGridLayout>()->cellSizeX = 321.7f;
    }
    void TearDown() override
    {
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::ChallengeCatalog::definitions = nullptr;
        ChallengeSchedule::ResetForTests();
        Quenmoor::ServicesConfig::ResetForTests();
        // One test puts a store here that lives in its scene. Clearing the slot for all tests
        // keeps the next one from refreshing against an object that is gone.
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        PopupTest::TearDown();
    }
    int32_t Children() { return parent->get_transform()->get_childCount(); }
    // The slot runs from a day ago to a day ahead, so it is current whenever the test runs. Slots
    // are appended, so the order of calls decides which one a panel meets first.
    void AddSlot(ChallengeInfo* objective, bool claimed = false, int32_t amount = 0)
    {
        auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
        slot->challenge = objective;
        slot->start = System::DateTime::get_Now().AddDays(-1);
        slot->end = System::DateTime::get_Now().AddDays(1);
        slot->claimed = claimed;
        slot->rewardAmount = amount;
        ChallengeSchedule::GetSlots()->Add(slot);
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    GameObject* parent = nullptr;
};

TEST_F(ObjectivePanelTest, TheCompletedListAddsOneRowPerNewlyCompletedObjective)
{
    auto* defs = Quenmoor::ChallengeCatalog::definitions;
    defs->Add(Objective("Run", 10, 10, 1));
    // Jump is at 5 of 5 but its key is not yet in the profile, so it must get no row: the list
    // goes by the profile's record, not by the progress.
    defs->Add(Objective("Jump", 5, 5, 2));
    defs->Add(Objective("Slide", 5, 1, 3));
    // The profile lists its completed challenges by key.
    auto* done = profile->completedMissionIds;
    done->Add(1);
    auto* list = zelkor::New<Quenmoor::CompletedObjectiveList>();
    // The list is attached to no game object, so the handle holds it for as long as the test uses
    // the plain pointer.
    zelkor::Handle<Quenmoor::CompletedObjectiveList> keep(list);
    list->parent = parent;
    list->Load();
    // An ASSERT, because the next line reads child 0.
    ASSERT_EQ(Children(), 1);
    auto* row = parent->get_transform()->GetChild(0)->GetComponent<Quenmoor::ObjectiveRow>();
    EXPECT_EQ(row->nameLabel->get_text()->ToUtf8(), "Run");
    EXPECT_EQ(row->detailLabel->get_text()->ToUtf8(), "done");
    EXPECT_TRUE(Shown(row->doneMark.Get()));
    EXPECT_FALSE(Shown(row->progressBar.Get()));
    EXPECT_EQ(row->GetComponent<Quenmoor::UIAtlasSprite>()->get_width(), 321);

    // Filling again with nothing new must not repeat the row for key 1. After key 2 is added the
    // count is 2; a list that rebuilt without clearing would by then have more.
    list->Populate();
    EXPECT_EQ(Children(), 1);
    done->Add(2);
    list->Populate();
    EXPECT_EQ(Children(), 2);
}

TEST_F(ObjectivePanelTest, TheActivePanelFillsARowPerObjectiveInProgressAndShowsNoBarForATargetOfOne)
{
    auto* current = profile->challenges;
    current->Add(Objective("Run", 10, 5));
    current->Add(Objective("Once", 1, 0));
    GameObject* notice = fakehierarchy::Make("Empty");
    // Starts hidden, so that finding it active at the end proves Refresh switched it on.
    notice->SetActive(false);
    auto* panel = zelkor::New<Quenmoor::ActiveObjectivesPanel>();
    zelkor::Handle<Quenmoor::ActiveObjectivesPanel> keep(panel);
    panel->parent = parent;
    panel->emptyNotice = notice;
    // Build makes the rows and Refresh fills them, so the order matters. There are three rows
    // however many objectives run; with two in progress the third stays hidden.
    panel->Build(false);
    panel->Refresh();
    // The pointers are read once and used again after the second Refresh, which works because rows
    // are hidden and shown, not destroyed and rebuilt.
    Quenmoor::ObjectiveRow* rows[3] = {(*panel->rows)[0], (*panel->rows)[1], (*panel->rows)[2]};
    EXPECT_TRUE(Shown(rows[0]));
    EXPECT_TRUE(Shown(rows[1]));
    EXPECT_FALSE(Shown(rows[2]));
    EXPECT_FALSE(notice->get_activeSelf());
    EXPECT_TRUE(Shown(rows[0]->progressBar.Get()));
    // 5 of 10 fills half the bar. The second objective has a target of 1, where a bar could just
    // be empty or full, and its bar is hidden.
    EXPECT_FLOAT_EQ(rows[0]->progressBar->get_value(), 0.5f);
    EXPECT_FALSE(Shown(rows[1]->progressBar.Get()));
    EXPECT_EQ(rows[0]->detailLabel->get_text()->ToUtf8(), "in progress");

    // Nothing in progress: every row hidden and the notice shown.
    current->Clear();
    panel->Refresh();
    EXPECT_FALSE(Shown(rows[0]));
    EXPECT_TRUE(notice->get_activeSelf());
}

TEST_F(ObjectivePanelTest, TheCardsShowAtMostThreeObjectivesAndTheEmptyObjectForNone)
{
    GameObject* empty = fakehierarchy::Make("Empty");
    auto* panel = zelkor::New<Quenmoor::ObjectiveCardsPanel>();
    zelkor::Handle<Quenmoor::ObjectiveCardsPanel> keep(panel);
    panel->cellParent = parent;
    panel->emptyObject = empty;
    // Two different names, so the sprite read from a card tells which state the panel took it for.
    panel->spriteNameA = ZSTR("open");
    panel->spriteNameB = ZSTR("claimed");
    panel->Load(false);
    panel->Load(false); // enabled again: the same three cells
    // After two loads there are still three cells, both in the panel's list and under the parent;
    // checking both would catch cells made again but not recorded.
    ASSERT_EQ(panel->cells->get_Count(), 3);
    ASSERT_EQ(Children(), 3);
    struct Case
    {
        int32_t objectives;
        int32_t shown;
    };
    // The counts fall from 5 to 1 to 0 on the same cells, so the panel also has to hide cards that
    // an earlier case had shown. Five objectives fill the three cells and the rest are left out.
    for (const Case& c : {Case{5, 3}, Case{1, 1}, Case{0, 0}})
    {
        ChallengeSchedule::GetSlots()->Clear();
        for (int32_t i = 0; i < c.objectives; ++i)
            AddSlot(Objective("Goal", 4, i == 0 ? 4 : 1), i == 0, 10 + i);
        panel->Refresh();
        int32_t shown = 0;
        for (Quenmoor::ObjectiveCell* cell : *panel->cells)
            shown += Shown(cell) ? 1 : 0;
        EXPECT_EQ(shown, c.shown) << c.objectives;
        EXPECT_EQ(empty->get_activeSelf(), c.objectives == 0) << c.objectives;
    }
    // The last case left the schedule empty, so this claimed slot is the first one and lands in
    // cell 0, with its amount 12 as the number.
    AddSlot(Objective("Goal", 4, 4), true, 12);
    panel->Refresh();
    Quenmoor::ObjectiveCell* first = (*panel->cells)[0];
    EXPECT_TRUE(first->completedMark->get_activeSelf());
    EXPECT_EQ(first->secondSprite->get_spriteName()->ToUtf8(), "claimed");
    EXPECT_EQ(first->numberLabel->get_text()->ToUtf8(), "12");
}

class DailyPanelTest : public ObjectivePanelTest
{
protected:
    void SetUp() override
    {
        ObjectivePanelTest::SetUp();
        Prefab<Quenmoor::DailyDaySlot>("UI/Objectives/DailyDaySlot");
        Prefab<Quenmoor::DailyObjectiveView>("UI/Objectives/DailyObjectiveView");
        Prefab<Quenmoor::DailyBonusPanel>("UI/Objectives/DailyBonusPanel");
        Prefab<Quenmoor::DailyFooter>("UI/Objectives/DailyFooter");
        GameObject* root = fakehierarchy::Make("Page");
        // The page brings its panel with it; the test just hands that panel the parents and
        // sprites that a prefab would hold.
        page = root->AddComponent<Quenmoor::DailyObjectivePage>();
        panel = page->panel;
        panel->daySlotParent = parent;
        panel->cardParent = fakehierarchy::Make("Card", root);
        panel->footerParent = fakehierarchy::Make("Footer", root);
        // Names the sprites day1 to day4, so slot index i belongs to day i + 1.
        for (int32_t i = 0; i < 4; ++i)
            (*panel->daySprites)[i] = String::Concat(ZSTR("day"), String::Concat(i + 1));
        panel->laterDaysSprite = ZSTR("later");
        // Four amounts, matching the four sprites; the tests expect four slots, with slot i
        // showing 100 * (i + 1).
        auto* amounts = Quenmoor::ServicesConfig::GetInstance()->streakRewardAmounts;
        for (int32_t amount : {100, 200, 300, 400})
            amounts->Add(amount);
        // Comes last, because the page builds its parts from the prefabs, parents and amounts set
        // up above.
        page->OnPageEnabled();
    }
    // Claimed means one in the morning today. Not claimed means noon yesterday, recent enough that
    // the streak is still running and today's claim is open.
    void Streak(int32_t n, bool claimedToday)
    {
        profile->dailyStreak = n;
        profile->lastStreakDate =
            claimedToday ? System::DateTime::get_Today().AddHours(1) : System::DateTime::get_Today().AddHours(-12);
    }
    Quenmoor::DailyDaySlot* Slot(int32_t i) { return (*panel->daySlots)[i]; }
    // One character for each slot, x for checked: a streak of two reads "xx..".
    std::string Checks()
    {
        std::string out;
        for (Quenmoor::DailyDaySlot* slot : *panel->daySlots)
            out += slot->checkObject->get_activeSelf() ? 'x' : '.';
        return out;
    }

    Quenmoor::DailyObjectivePage* page = nullptr;
    Quenmoor::DailyObjectivePanel* panel = nullptr;
};

TEST_F(DailyPanelTest, TheDayRowFollowsTheStreakAndTodaysClaim)
{
    ASSERT_EQ(panel->daySlots->get_Count(), 4);
    struct Case
    {
        int32_t streak;
        bool claimed;
        const char* checks;
        // The index of the slot labelled "Today", or -1 if today lies beyond the row.
        int32_t today;
        // Used as a flag: null expects the plain footer, anything else the one for later days.
        const char* footer;
    };
    // The 6 belongs to the case with a streak of 5 and no claim yet, where today is day 6.
    const std::string later = Quenmoor::DailyObjectivePanel::FooterPrefix()->ToUtf8() + "6" +
                              Quenmoor::DailyObjectivePanel::FooterSuffix()->ToUtf8();
    const std::string plain = Quenmoor::DailyObjectivePanel::FooterDefaultText()->ToUtf8();
    // Without today's claim, today is the day after the streak: streak 0 puts it in slot 0. With
    // the claim made, today is the streak's last day: streak 2 puts it in slot 1. Streak 5
    // unclaimed means day 6, past the four slots, so all are checked and none says "Today".
    for (const Case& c :
         {Case{0, false, "....", 0, nullptr}, Case{2, true, "xx..", 1, nullptr}, Case{5, false, "xxxx", -1, "later"}})
    {
        Streak(c.streak, c.claimed);
        page->Refresh();
        EXPECT_EQ(Checks(), c.checks) << c.streak;
        for (int32_t i = 0; i < 4; ++i)
        {
            const std::string label = Slot(i)->dayLabel->get_text()->ToUtf8();
            // Compares both ways, so a second slot wrongly labelled "Today" fails as well as a
            // missing one.
            EXPECT_EQ(label == "Today", i == c.today) << c.streak << " slot " << i;
            EXPECT_EQ(Slot(i)->amountLabel->get_text()->ToUtf8(), std::to_string(100 * (i + 1)));
        }
        EXPECT_EQ(panel->footer->textLabel->get_text()->ToUtf8(), c.footer ? later : plain) << c.streak;
        // The bonus panel looks one day ahead. Slot c.today is day c.today + 1, so its sprite is
        // that of day c.today + 2: a streak of 2 claimed today previews "day3". Beyond the row it
        // shows "MAX" with the sprite for later days.
        if (c.footer)
        {
            EXPECT_EQ(panel->bonusPanel->amountLabel->get_text()->ToUtf8(), "MAX");
            EXPECT_EQ(panel->bonusPanel->rewardIcon->get_spriteName()->ToUtf8(), "later");
        }
        else
            EXPECT_EQ(panel->bonusPanel->rewardIcon->get_spriteName()->ToUtf8(), "day" + std::to_string(c.today + 2));
    }
}

TEST_F(DailyPanelTest, EmptyDailyAmountsLeaveTheRowAndTheRefreshDropsEveryScreenPrompt)
{
    Streak(2, true);
    page->Refresh();
    Quenmoor::ServicesConfig::GetInstance()->streakRewardAmounts->Clear();
    // A streak of 0 would clear the checks to "....". They stay at "xx..", which shows that with
    // no amounts the refresh leaves the row as it was.
    Streak(0, false);
    page->Refresh();
    EXPECT_EQ(Checks(), "xx..");

    auto* store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::CategorizedItemStore>();
    store->Init();
    // Put in place this late because the refreshes above have to work with no store registered.
    Quenmoor::GameRegistry::storeItemsComponent = store;
    auto* prompt = zelkor::New<Quenmoor::ScreenPromptItem>();
    // One prompt has its category set and the other keeps the one it was created with, so the
    // refresh has to find prompts by their type. Of the three items the info popup is the one
    // left.
    prompt->category = Quenmoor::PopupCategory::Immediate;
    store->AddItem(prompt);
    store->AddItem(zelkor::New<Quenmoor::ScreenPromptItem>());
    store->AddItem(zelkor::New<Quenmoor::InfoPopupItem>());
    page->Refresh();
    EXPECT_EQ(store->GetItemCount(), 1);
}

TEST_F(DailyPanelTest, TheCardShowsTheOpenObjectiveElseTheBonus)
{
    page->Refresh();
    EXPECT_FALSE(Shown(panel->objectiveView.Get()));
    EXPECT_TRUE(Shown(panel->bonusPanel.Get()));
    // The slot is unclaimed and at 3 of 10, so the objective takes the card from the bonus and its
    // bar reads 0.3.
    AddSlot(Objective("Daily run", 10, 3));
    page->Refresh();
    EXPECT_TRUE(Shown(panel->objectiveView.Get()));
    EXPECT_FALSE(Shown(panel->bonusPanel.Get()));
    EXPECT_EQ(panel->objectiveView->titleLabel->get_text()->ToUtf8(), "Daily run");
    EXPECT_FLOAT_EQ(panel->objectiveView->progressBar->get_value(), 0.3f);
}

TEST_F(ObjectivePanelTest, CollectingClaimsTheFirstCompletedDailyObjectiveAndPaysItsCurrency)
{
    using Quenmoor::ChallengeRewardType;
    using Quenmoor::DailyObjectivesScreen;
    // Unlike AddSlot, this fills the challenge the slot was created with and sets an end that
    // cannot pass. The slot is returned so that a test can change its type or check its claim
    // later.
    auto add = [](int32_t progress, ChallengeRewardType type, int32_t amount, bool claimed)
    {
        auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
        slot->challenge->target = 10;
        slot->challenge->progress = progress;
        slot->rewardType = type;
        slot->rewardAmount = amount;
        slot->claimed = claimed;
        slot->end = System::DateTime::MaxValue();
        ChallengeSchedule::GetSlots()->Add(slot);
        return slot;
    };
    // Open, claimed and weekly slots are passed over.
    add(4, ChallengeRewardType::Type0, 50, false);
    add(10, ChallengeRewardType::Type0, 60, true);
    // Complete and unclaimed, so its weekly type is the one reason to pass it over.
    add(10, ChallengeRewardType::Type0, 70, false)->type = Quenmoor::ChallengeSlotType::Weekly;
    Quenmoor::ChallengeSlot* gems = add(10, ChallengeRewardType::Type1, 3, false);
    Quenmoor::ChallengeSlot* bonus = add(10, ChallengeRewardType::ProfileBonus, 1, false);
    // The bonus slot could be claimed too; gems wins because it was added earlier.
    EXPECT_EQ(DailyObjectivesScreen::FindClaimable(), gems);

    auto* screen = fakehierarchy::Make("Daily")->AddComponent<DailyObjectivesScreen>();
    // One call claims one slot. The payment is the slot's own 3, as this test adds no streak
    // amounts; the streak goes from 0 to 1 with the claim.
    screen->Collect();
    EXPECT_TRUE(gems->claimed);
    EXPECT_EQ(profile->GetCurrencyKind1(), 3);
    EXPECT_EQ(profile->dailyStreak, 1);
    // A reward that is no currency is claimed and pays nothing.
    screen->Collect();
    EXPECT_TRUE(bonus->claimed);
    EXPECT_EQ(profile->GetCurrencyKind0(), 0);
    EXPECT_EQ(profile->GetCurrencyKind1(), 3);
    // With both slots claimed the search gives null, and the Collect after it has to accept that
    // and leave the balances as they are.
    EXPECT_EQ(DailyObjectivesScreen::FindClaimable(), nullptr);
    screen->Collect();
    EXPECT_EQ(profile->GetCurrencyKind0() + profile->GetCurrencyKind1(), 3);
}

TEST_F(ObjectivePanelTest, CollectingPaysTheRewardTheStreakSetsOnTheClaim)
{
    // Day 1 of a streak table [100, 200, 300] in coins replaces the slot's gems.
    Quenmoor::ServicesConfig* config = Quenmoor::ServicesConfig::GetInstance();
    // The kind differs from the slot's own, so the two balances show which reward was paid.
    config->streakRewardKind = static_cast<int32_t>(Quenmoor::ChallengeRewardType::Type0);
    config->streakRewardAmounts = System::Collections::Generic::List<int32_t>::New();
    for (int32_t amount : {100, 200, 300})
        config->streakRewardAmounts->Add(amount);
    auto* slot = zelkor::New<Quenmoor::ChallengeSlot>();
    slot->challenge->target = 1;
    slot->challenge->progress = 1;
    // The slot's own reward, 5 of the other currency, is here to be replaced; paying it as well
    // would show up in the second balance.
    slot->rewardType = Quenmoor::ChallengeRewardType::Type1;
    slot->rewardAmount = 5;
    slot->end = System::DateTime::MaxValue();
    ChallengeSchedule::GetSlots()->Add(slot);
    fakehierarchy::Make("Daily")->AddComponent<Quenmoor::DailyObjectivesScreen>()->Collect();
    // The new profile has no streak, so this claim makes it day 1 and pays the first amount, 100.
    EXPECT_EQ(profile->GetCurrencyKind0(), 100);
    EXPECT_EQ(profile->GetCurrencyKind1(), 0);
}

} // namespace
