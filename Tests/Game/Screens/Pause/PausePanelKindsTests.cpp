// The five pause panel kinds: the run's rows (built once, rewritten at each
// refresh, skipped without a profile), the lifetime rows from the stat
// totals, and the hosting panels driving their list screens and the tier.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Objectives/ObjectiveLists.h"
#include "Game/Screens/Pause/PausePanels.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::PausePanel;
using Quenmoor::PauseStatRow;

// The row prefab: a row with its two labels, given as the resource.
GameObject* ProvideRowPrefab()
{
    GameObject* prefab = fakehierarchy::Make("StatRow");
    auto* row = prefab->AddComponent<PauseStatRow>();
    row->titleLabel = popuptests::MakeLabel("Title", prefab);
    row->valueLabel = popuptests::MakeLabel("Value", prefab);
    // The path is the key the row prefab is found by, so it has to stay equal to the one the
    // panels load.
    fakehierarchy::AddResource("UI/Pause/StatRow", prefab);
    return prefab;
}

// The objective row prefab the hosted lists load.
void ProvideObjectiveRowPrefab()
{
    GameObject* prefab = fakehierarchy::Make("ObjectiveRow");
    prefab->AddComponent<Quenmoor::ObjectiveRow>();
    fakehierarchy::AddResource("UI/Objectives/ObjectiveRow", prefab);
}

// Clones here copy the row's label references to the clone's own labels.
void CloneRow(GameObject* original, GameObject* clone)
{
    // The component kinds go over first, so that the two lookups below can find a row on the
    // clone.
    popuptests::CopyComponentKinds(original, clone);
    if (auto* row = clone->GetComponent<PauseStatRow>())
    {
        // The labels are made anew under the clone. If it pointed at the prefab's labels, all rows
        // would write to the same pair and the last value written would show for each title.
        row->titleLabel = popuptests::MakeLabel("Title", clone);
        row->valueLabel = popuptests::MakeLabel("Value", clone);
    }
    // One hook serves both row kinds, since the objective lists clone their rows in the same
    // scene; a clone with neither component gets no labels.
    if (auto* row = clone->GetComponent<Quenmoor::ObjectiveRow>())
    {
        row->nameLabel = popuptests::MakeLabel("Name", clone);
        row->detailLabel = popuptests::MakeLabel("Detail", clone);
    }
}

// A null label and a label with null text both read as an empty string, so a missing part fails a
// comparison instead of crashing the test.
std::string Text(Quenmoor::UILabel* label)
{
    System::String* text = label ? label->get_text() : nullptr;
    return text ? text->ToUtf8() : std::string();
}

std::string ValueOf(Quenmoor::PauseStatRows* rows, const char* title)
{
    PauseStatRow* row = nullptr;
    if (!rows->TryGetValue(System::String::New(title), row))
        return "<none>";
    return Text(row->valueLabel.Get());
}

class PausePanelKindsTest : public flowworld::FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        // The hook and the prefab have to be in place before a test calls Initialize, because that
        // is when the panels clone their rows.
        fakehierarchy::SetCloneHook(&CloneRow);
        ProvideRowPrefab();
        // The current panel is static and outlives a test, so it is cleared here as well as in
        // TearDown; these tests rely on starting with none.
        PausePanel::SetCurrent(nullptr);
    }
    void TearDown() override
    {
        // Undone before the base TearDown, so neither the static panel nor the hook reaches into a
        // scene that is being taken apart.
        PausePanel::SetCurrent(nullptr);
        fakehierarchy::SetCloneHook(nullptr);
        FlowTest::TearDown();
    }
};

TEST_F(PausePanelKindsTest, RunRowsAreBuiltOnceAndRewrittenEvenWhenThePanelIsNotCurrent)
{
    auto* run = game->GetRunStats();
    // The stats are set before Initialize because the first values are checked straight after it,
    // with no Refresh between.
    run->score = 1234;
    run->coins = 15000;
    run->gems = 2;
    GameObject* root = fakehierarchy::Make("RunPanel");
    auto* panel = root->AddComponent<Quenmoor::RunStatsPanel>();
    panel->rowContainer = fakehierarchy::Make("Rows", root);
    panel->headerLabel = popuptests::MakeLabel("Header", root);
    panel->contentRoot = popuptests::MakeLabel("Content", root)->get_gameObject();
    panel->Initialize();
    EXPECT_EQ(panel->panelTitle->ToUtf8(), "This run");
    EXPECT_EQ(panel->rows->get_Count(), 4);
    EXPECT_EQ(fakehierarchy::NodeOf(panel->rowContainer.Get()).children.size(), 4u);
    // The header writes the score without a separator, while the coins row groups its digits: 1234
    // stays "1234" and 15000 becomes "15,000".
    EXPECT_EQ(Text(panel->headerLabel.Get()), "Score: 1234");
    EXPECT_EQ(ValueOf(panel->rows, "Coins"), "15,000");

    // Both values change, so the check covers the header as well as the rows; nothing has made
    // this panel current.
    run->coins = 16000;
    run->score = 2000;
    panel->Refresh();
    EXPECT_EQ(ValueOf(panel->rows, "Coins"), "16,000") << "its own rows follow though it is not current";
    EXPECT_EQ(Text(panel->headerLabel.Get()), "Score: 2000");

    Quenmoor::GameDataManager::localProfile = nullptr;
    // A value that would show as "1" if the rows were rewritten, so the old "16,000" proves that
    // the refresh left them alone.
    run->coins = 1;
    panel->Refresh();
    EXPECT_EQ(ValueOf(panel->rows, "Coins"), "16,000") << "no profile: the rows stay";
}

TEST_F(PausePanelKindsTest, LifetimeRowsShowTheStatTotalsInTwoGroups)
{
    Quenmoor::StatTotals* totals = profile->GetStatTotals();
    // An assertion rather than an expectation, as the next line dereferences the totals.
    ASSERT_NE(totals, nullptr);
    totals->AddKeyed(0, 0, 3, 7, false);
    GameObject* root = fakehierarchy::Make("Lifetime");
    auto* panel = root->AddComponent<Quenmoor::LifetimeStatsPanel>();
    panel->firstGroupContainer = fakehierarchy::Make("Bests", root);
    panel->secondGroupContainer = fakehierarchy::Make("Totals", root);
    panel->Initialize();
    EXPECT_EQ(panel->firstGroupRows->get_Count(), 5);
    EXPECT_EQ(panel->secondGroupRows->get_Count(), 4);
    EXPECT_EQ(ValueOf(panel->secondGroupRows, "Runs"), "7");

    // The amounts add up under the same key: 7 + 1000 = 1007, shown as "1,007". A total that was
    // replaced would read "1,000", and a row that was not refreshed would still read "7".
    totals->AddKeyed(0, 0, 3, 1000, false);
    panel->Refresh();
    EXPECT_EQ(ValueOf(panel->secondGroupRows, "Runs"), "1,007");
}

// The goal panel hosts the objectives in progress: its set-up builds the
// three rows, hiding and showing the panel hide and show the list, and a
// refresh fills a row per objective (the others hidden).
TEST_F(PausePanelKindsTest, HostingPanelsDriveTheirObjectiveListsAndTheTier)
{
    // Has to come before Initialize, which builds the list's three rows from this prefab.
    ProvideObjectiveRowPrefab();
    GameObject* root = fakehierarchy::Make("Goals");
    auto* goals = root->AddComponent<Quenmoor::GoalListPanel>();
    GameObject* listObject = fakehierarchy::Make("List", root);
    auto* hosted = listObject->AddComponent<Quenmoor::ActiveObjectivesScreen>();
    GameObject* rowParent = fakehierarchy::Make("Rows", listObject);
    rowParent->AddComponent<Quenmoor::UIGridLayout>()->cellSizeX = 400;
    GameObject* empty = fakehierarchy::Make("Empty", listObject);
    // The notice starts hidden, so the check after Refresh shows that one objective does not bring
    // it up.
    empty->SetActive(false);
    // The list screen's inner panel is used without being assigned here, so the component has to
    // bring it along when it is added.
    hosted->panel->parent = rowParent;
    hosted->panel->emptyNotice = empty;
    goals->hostedList = hosted;

    auto* objective = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("run500"));
    // The first text ends up in the row's name label and the second in its detail label.
    objective->text1 = System::String::New("Run 500 m");
    objective->text2 = System::String::New("Run 500 m in one run");
    objective->target = 500;
    objective->shownProgress = 120;
    // Cleared first so that this objective is the sole candidate: row 0 is then filled and row 1
    // has nothing to show.
    profile->challenges->Clear();
    profile->challenges->Add(objective);

    goals->Initialize();
    EXPECT_EQ(rowParent->get_transform()->get_childCount(), 3) << "three rows, built once";
    goals->HidePanel(true);
    EXPECT_FALSE(listObject->get_activeSelf()) << "a hidden panel hides its list";
    goals->ShowPanel(true);
    EXPECT_TRUE(listObject->get_activeSelf());
    // Run while the list is shown, so that an inactive second row is the refresh's doing and not a
    // result of hiding the whole list.
    goals->Refresh();
    Quenmoor::ObjectiveRow* first = (*hosted->panel->rows)[0];
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Text(first->nameLabel.Get()), "Run 500 m");
    EXPECT_EQ(Text(first->detailLabel.Get()), "Run 500 m in one run");
    EXPECT_FALSE((*hosted->panel->rows)[1]->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(empty->get_activeSelf()) << "one objective in progress: no empty notice";
    goals->HidePanel(true);
    EXPECT_FALSE(listObject->get_activeSelf());

    GameObject* tierRoot = fakehierarchy::Make("Tier");
    auto* tier = tierRoot->AddComponent<Quenmoor::TierPanel>();
    tier->tierLabel = popuptests::MakeLabel("TierLabel", tierRoot);
    tier->Initialize();
    tier->Refresh();
    // The expected number is taken from the profile itself, so the check holds whatever tier the
    // fixture's profile is on.
    EXPECT_EQ(Text(tier->tierLabel.Get()), "Tier " + std::to_string(profile->GetTierFromCount()))
        << "without a hosted list the tier still shows";
}

} // namespace
