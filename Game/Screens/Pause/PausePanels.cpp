/*
 * Fills the pause panels with their content. The two statistics panels instantiate a row prefab
 * per value and keep the rows in dictionaries keyed by title; later refreshes look the rows up by
 * that title and rewrite their texts. The three hosting panels forward building and refreshing to
 * an attached list screen. Every Initialize here does its own work first and calls
 * PausePanel::Initialize last, because the base copies the title and hint into the frame and then
 * hides the panel. Run values come from the current game runner, lifetime values from the local
 * profile's totals.
 */
#include "Game/Screens/Pause/PausePanels.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Pause/AttachableScreenBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PauseStatRow, "", "PauseStatRow", "Game")
{
    using Quenmoor::PauseStatRow;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(valueLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunStatsPanel, "", "RunStatsPanel", "Game")
{
    using Quenmoor::RunStatsPanel;
    ZELKOR_FIELD(rowPrefabPath, Public);
    ZELKOR_FIELD(rowPrefab, Private).NotSerialized();
    ZELKOR_FIELD(rowContainer, Public);
    ZELKOR_FIELD(headerLabel, Public);
    ZELKOR_FIELD(rows, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::LifetimeStatsPanel, "", "LifetimeStatsPanel", "Game")
{
    using Quenmoor::LifetimeStatsPanel;
    ZELKOR_FIELD(rowPrefabPath, Public);
    ZELKOR_FIELD(rowPrefab, Private).NotSerialized();
    ZELKOR_FIELD(firstGroupContainer, Public);
    ZELKOR_FIELD(secondGroupContainer, Public);
    ZELKOR_FIELD(headerLabel, Public);
    ZELKOR_FIELD(firstGroupRows, Private).NotSerialized();
    ZELKOR_FIELD(secondGroupRows, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::GoalListPanel, "", "GoalListPanel", "Game")
{
    using Quenmoor::GoalListPanel;
    ZELKOR_FIELD(hostedList, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TierPanel, "", "TierPanel", "Game")
{
    using Quenmoor::TierPanel;
    ZELKOR_FIELD(hostedList, Public);
    ZELKOR_FIELD(tierProgressBar, Public);
    ZELKOR_FIELD(tierLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengePanel, "", "ChallengePanel", "Game")
{
    using Quenmoor::ChallengePanel;
    ZELKOR_FIELD(hostedList, Public);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

constexpr const char* kRowPrefabPath = "UI/Pause/StatRow";
// The order must match the cases of RunValue: index 1 is titled "Gems" and reads run->gems. The
// titles are also the dictionary keys, so they have to differ from one another.
constexpr const char* kRunRowTitles[RunStatsPanel::kRowCount] = {"Coins", "Gems", "Power-ups", "Head starts"};
// Paired by index with the titles below: entry 2 reads total 16 and shows it as "Longest run".
// Moving an entry in one table means moving it in the other.
constexpr int32_t kFirstGroupStats[LifetimeStatsPanel::kFirstGroupCount] = {12, 13, 16, 14, 15};
constexpr const char* kFirstGroupTitles[LifetimeStatsPanel::kFirstGroupCount] = {
    "Best score", "Best score, no revive", "Longest run", "Most coins", "Most gems"};
constexpr int32_t kSecondGroupStats[LifetimeStatsPanel::kSecondGroupCount] = {3, 5, 6, 7};
constexpr const char* kSecondGroupTitles[LifetimeStatsPanel::kSecondGroupCount] = {"Runs", "Distance run",
                                                                                   "Coins collected", "Gems collected"};

// Null when there is no runner or the runner has no statistics; callers test for it, here through
// WriteRunHeader.
QMGameRunner::GameStats* CurrentRun()
{
    QMGameRunner* game = QMGameRunner::Current().Get();
    return game ? game->GetRunStats() : nullptr;
}

// The run must not be null. Any index above 2 falls to head starts, so a further row needs a case
// of its own as well as a title.
int32_t RunValue(QMGameRunner::GameStats* run, int32_t index)
{
    switch (index)
    {
    case 0:
        return run->coins;
    case 1:
        return run->gems;
    case 2:
        return run->powerUses;
    default:
        return run->headStarts;
    }
}

GameObject* LoadRowPrefab(String* path)
{
    return path ? OrvexEngine::Resources::Load<GameObject>(path) : nullptr;
}

// A row made from the prefab under the container, kept under its title;
// nothing without a prefab or a row component on it.
void MakeRow(GameObject* prefab, GameObject* container, PauseStatRows* rows, String* title, String* value)
{
    if (!prefab)
        return;
    GameObject* made = OrvexEngine::Object::Instantiate(prefab);
    PauseStatRow* row = made ? made->GetComponent<PauseStatRow>() : nullptr;
    if (!row)
        return;
    row->SetTexts(title, value);
    // Assigning through set_Item replaces an entry with the same title instead of failing, so the
    // dictionary keeps the row made last.
    rows->set_Item(title, row);
    // False keeps the row's local placement instead of its world placement. The scale is then set
    // to one, whatever the prefab carried.
    if (container)
        made->get_transform()->SetParent(container->get_transform(), false);
    made->get_transform()->set_localScale(OrvexEngine::Vector3(1.0f, 1.0f, 1.0f));
}

// Rewrites a row that was built earlier and creates none; an unknown title or an empty entry is
// passed over. Callers make a new String for each lookup, so this relies on keys matching by
// content, not by object.
void WriteRow(PauseStatRows* rows, String* title, String* value)
{
    PauseStatRow* row = nullptr;
    if (rows->TryGetValue(title, row) && row)
        row->SetTexts(title, value);
}

} // namespace

void PauseStatRow::SetTexts(String* title, String* value)
{
    if (titleLabel)
        titleLabel->set_text(title);
    if (valueLabel)
        valueLabel->set_text(value);
}

// ---- RunStatsPanel ----

void RunStatsPanel::Ctor()
{
    PausePanel::Ctor();
    rowPrefabPath = String::New(kRowPrefabPath);
    // The dictionary is made here because building the rows writes to it without a null test.
    rows = PauseStatRows::New();
}

String* RunStatsPanel::RowTitle(int32_t index)
{
    return String::New(kRunRowTitles[index]);
}

// Doubles as the check before rows are written: true means that both the profile and the run
// exist, so callers use them without testing again. A missing header label does not make it false.
// The score is written as a plain integer, without the grouping the rows get.
bool RunStatsPanel::WriteRunHeader(UILabel* header)
{
    QMGameRunner::GameStats* run = CurrentRun();
    if (!GameDataManager::GetLocalProfile() || !run)
        return false;
    if (header)
        header->set_text(String::Concat(ZSTR("Score: "), System::Int32::ToString(run->score)));
    return true;
}

void RunStatsPanel::Initialize()
{
    panelTitle = PanelText();
    panelHint = PanelText();
    rowPrefab = LoadRowPrefab(rowPrefabPath);
    BuildRows();
    PausePanel::Initialize();
}

// Rows are created during set-up only. Without a profile or a run none are made, and UpdateRows
// does not add them later. With 1250 coins the first row reads "Coins" and the grouped form of
// 1250.
void RunStatsPanel::BuildRows()
{
    if (!WriteRunHeader(headerLabel.Get()))
        return;
    QMGameRunner::GameStats* run = CurrentRun();
    for (int32_t i = 0; i < kRowCount; ++i)
        AddRow(RowTitle(i), FormatNumber(RunValue(run, i)));
}

void RunStatsPanel::AddRow(String* title, String* value)
{
    MakeRow(rowPrefab.Get(), rowContainer.Get(), rows, title, value);
}

void RunStatsPanel::Refresh()
{
    // The base goes first and shows the panel at once if it is the current one; the rows are then
    // rewritten with the run's present values.
    PausePanel::Refresh();
    UpdateRows();
}

void RunStatsPanel::UpdateRows()
{
    if (!WriteRunHeader(headerLabel.Get()))
        return;
    QMGameRunner::GameStats* run = CurrentRun();
    for (int32_t i = 0; i < kRowCount; ++i)
        WriteRow(rows, RowTitle(i), FormatNumber(RunValue(run, i)));
}

// ---- LifetimeStatsPanel ----

void LifetimeStatsPanel::Ctor()
{
    PausePanel::Ctor();
    rowPrefabPath = String::New(kRowPrefabPath);
    firstGroupRows = PauseStatRows::New();
    secondGroupRows = PauseStatRows::New();
}

void LifetimeStatsPanel::Initialize()
{
    panelTitle = PanelText();
    panelHint = PanelText();
    rowPrefab = LoadRowPrefab(rowPrefabPath);
    BuildFirstGroup();
    BuildSecondGroup();
    PausePanel::Initialize();
}

// Needs the profile's totals but no run, unlike UpdateRows. The stats and titles arrays must both
// hold at least count entries, as they are read by the same index.
void LifetimeStatsPanel::BuildGroup(GameObject* container, PauseStatRows* rows, const int32_t* stats,
                                    const char* const* titles, int32_t count)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    if (!totals)
        return;
    for (int32_t i = 0; i < count; ++i)
        MakeRow(rowPrefab.Get(), container, rows, String::New(titles[i]), FormatNumber(totals->GetTotal(stats[i])));
}

void LifetimeStatsPanel::BuildFirstGroup()
{
    BuildGroup(firstGroupContainer.Get(), firstGroupRows, kFirstGroupStats, kFirstGroupTitles, kFirstGroupCount);
}

void LifetimeStatsPanel::BuildSecondGroup()
{
    BuildGroup(secondGroupContainer.Get(), secondGroupRows, kSecondGroupStats, kSecondGroupTitles, kSecondGroupCount);
}

void LifetimeStatsPanel::Refresh()
{
    PausePanel::Refresh();
    UpdateRows();
}

// The header shows the current run's score even on this panel, so without a run the method stops
// and the totals keep the values they were built with.
void LifetimeStatsPanel::UpdateRows()
{
    if (!RunStatsPanel::WriteRunHeader(headerLabel.Get()))
        return;
    // NotNull holds here because WriteRunHeader has just answered true, which it does only with a
    // local profile.
    StatTotals* totals = zelkor::NotNull(GameDataManager::GetLocalProfile())->GetStatTotals();
    if (!totals)
        return;
    for (int32_t i = 0; i < kFirstGroupCount; ++i)
        WriteRow(firstGroupRows, String::New(kFirstGroupTitles[i]),
                 FormatNumber(totals->GetTotal(kFirstGroupStats[i])));
    for (int32_t i = 0; i < kSecondGroupCount; ++i)
        WriteRow(secondGroupRows, String::New(kSecondGroupTitles[i]),
                 FormatNumber(totals->GetTotal(kSecondGroupStats[i])));
}

// ---- The hosting panels ----

void GoalListPanel::Ctor()
{
    PausePanel::Ctor();
    SetFixedTexts();
}

// Called from Ctor and again from Initialize: both texts are registered public fields, so values
// loaded in between are replaced before the frame reads them.
void GoalListPanel::SetFixedTexts()
{
    panelTitle = ZSTR("Goals");
    panelHint = ZSTR("Swipe to see your goals");
}

void GoalListPanel::Initialize()
{
    SetFixedTexts();
    // The list is built before the base set-up, since that ends in HidePanel(true), which this
    // class overrides to hide the list too.
    if (hostedList)
        hostedList->Build(true);
    PausePanel::Initialize();
}

// For the current panel the base call runs the ShowPanel override, so the list is made visible
// first and refreshed afterwards.
void GoalListPanel::Refresh()
{
    PausePanel::Refresh();
    if (hostedList)
        hostedList->RefreshList();
}

void GoalListPanel::ShowPanel(bool instant)
{
    PausePanel::ShowPanel(instant);
    if (hostedList)
        hostedList->SetListVisible(true);
}

// Visibility is switched at the start of the fade, so the list is told to hide while the content
// is still fading out.
void GoalListPanel::HidePanel(bool instant)
{
    PausePanel::HidePanel(instant);
    if (hostedList)
        hostedList->SetListVisible(false);
}

void TierPanel::Ctor()
{
    PausePanel::Ctor();
    SetFixedTexts();
}

void TierPanel::SetFixedTexts()
{
    panelTitle = ZSTR("Tiers");
    panelHint = ZSTR("Tiers");
}

void TierPanel::Initialize()
{
    SetFixedTexts();
    if (hostedList)
        hostedList->Build(true);
    PausePanel::Initialize();
}

// Unlike the goal and challenge panels, this one calls UpdateList(false) on its list, after its
// own label and bar have been brought up to date.
void TierPanel::Refresh()
{
    PausePanel::Refresh();
    UpdateTier();
    if (hostedList)
        hostedList->UpdateList(false);
}

// Without a profile the label and bar keep what they last showed. A tier of 7 gives the text "Tier
// 7".
void TierPanel::UpdateTier()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    if (tierLabel)
        tierLabel->set_text(String::Format(TierFormat(), profile->GetTierFromCount()));
    if (tierProgressBar)
        tierProgressBar->set_value(profile->GetTierProgress());
}

void ChallengePanel::Ctor()
{
    PausePanel::Ctor();
    SetFixedTexts();
}

void ChallengePanel::SetFixedTexts()
{
    panelTitle = ZSTR("Challenges");
    panelHint = ZSTR("Swipe to see your challenges");
}

// ShowPanel and HidePanel are not overridden here, so this panel sends its list no visibility
// calls; the list is only built and refreshed.
void ChallengePanel::Initialize()
{
    SetFixedTexts();
    if (hostedList)
        hostedList->Build(true);
    PausePanel::Initialize();
}

void ChallengePanel::Refresh()
{
    PausePanel::Refresh();
    if (hostedList)
        hostedList->RefreshList();
}

} // namespace Quenmoor
