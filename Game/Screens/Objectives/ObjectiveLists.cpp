/*
 * Fills prefab rows and cells with challenge data. The owning screens and pages create their plain
 * panel object in Ctor, have it load its prefab when they open or are enabled, and pass each
 * refresh on to it. The completed list only grows, while the other two rewrite a small fixed set
 * of objects from the current data. Missing parents, prefabs or widgets are tested for, so they
 * lead to less being shown.
 */
#include "Game/Screens/Objectives/ObjectiveLists.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectiveRow, "", "ObjectiveRow", "Game")
{
    using Quenmoor::ObjectiveRow;
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(detailLabel, Public);
    ZELKOR_FIELD(doneMark, Public);
    ZELKOR_FIELD(progressBar, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CompletedObjectiveList, "", "CompletedObjectiveList", "Game")
{
    using Quenmoor::CompletedObjectiveList;
    b.Serializable();
    ZELKOR_FIELD(parent, Public);
    ZELKOR_FIELD(prefabPath, Public);
    // The fields marked NotSerialized are the ones filled at run time: shownRows by Ctor, the
    // others by Load and Bind.
    ZELKOR_FIELD(rowPrefab, Public).NotSerialized();
    ZELKOR_FIELD(shownRows, Public).NotSerialized();
    ZELKOR_FIELD(grid, Public).NotSerialized();
    ZELKOR_FIELD(scrollView, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveObjectivesPanel, "", "ActiveObjectivesPanel", "Game")
{
    using Quenmoor::ActiveObjectivesPanel;
    b.Serializable();
    ZELKOR_FIELD(parent, Public);
    ZELKOR_FIELD(emptyNotice, Public);
    ZELKOR_FIELD(prefabPath, Public);
    ZELKOR_FIELD(rowPrefab, Public).NotSerialized();
    ZELKOR_FIELD(rows, Public).NotSerialized();
    ZELKOR_FIELD(showBest, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::CompletedObjectivesScreen, "", "CompletedObjectivesScreen", "Game")
{
    using Quenmoor::CompletedObjectivesScreen;
    ZELKOR_FIELD(list, Public);
    ZELKOR_METHOD(StartReposition);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveObjectivesScreen, "", "ActiveObjectivesScreen", "Game")
{
    using Quenmoor::ActiveObjectivesScreen;
    ZELKOR_FIELD(panel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectiveCardsPanel, "", "ObjectiveCardsPanel", "Game")
{
    using Quenmoor::ObjectiveCardsPanel;
    b.Serializable();
    ZELKOR_FIELD(cellParent, Public);
    ZELKOR_FIELD(emptyObject, Public);
    ZELKOR_FIELD(spriteNameA, Public);
    ZELKOR_FIELD(spriteNameB, Public);
    ZELKOR_FIELD(cells, Public).NotSerialized();
    ZELKOR_FIELD(cellPrefabPath, Public);
    ZELKOR_FIELD(cellPrefab, Public).NotSerialized();
    ZELKOR_FIELD(showBest, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectiveCardsPage, "", "ObjectiveCardsPage", "Game")
{
    using Quenmoor::ObjectiveCardsPage;
    ZELKOR_FIELD(objectives, Public);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

// The callers test the result for null before they make copies of it.
GameObject* LoadPrefab(String* path)
{
    return zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(path));
}

// Acts on the widget's game object, not on the widget alone. Null is skipped, so a row whose
// prefab leaves out an optional part can still be filled.
void SetActive(UIElement* widget, bool active)
{
    if (widget)
        widget->get_gameObject()->SetActive(active);
}

void SetActive(OrvexEngine::Component* component, bool active)
{
    if (component)
        component->get_gameObject()->SetActive(active);
}

void SetText(UILabel* label, String* text)
{
    if (label)
        label->set_text(text);
}

// The cast drops the fraction, so a cell size of 310.75 gives 310.
int32_t CellWidth(UIGridLayout* grid)
{
    return grid ? static_cast<int32_t>(grid->cellSizeX) : 0;
}

// Stretches a new row to the grid's cell width. Without a grid the row keeps its prefab width, so
// the 0 that CellWidth returns for a null grid is never applied here.
void SetWidth(GameObject* row, UIGridLayout* grid)
{
    UIElement* widget = row ? row->GetComponent<UIElement>() : nullptr;
    if (widget && grid)
        widget->set_width(CellWidth(grid));
}

// The profile lists its completed challenges by key.
bool IsCompleted(ChallengeInfo* objective)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    auto* done = profile ? profile->completedMissionIds : nullptr;
    // Without a profile, a completed list or an objective the answer is false, so nothing is
    // listed by mistake while data is absent.
    return done && objective && done->Contains(objective->key);
}

// The bar of a row or cell: shown with the progress when there is one.
void ShowProgress(UIFillBar* bar, ChallengeInfo* objective, bool best)
{
    if (!bar)
        return;
    float fraction = 0.0f;
    // The returned flag decides whether the bar is shown at all; the fraction is applied only when
    // it is true, so a hidden bar keeps its old value.
    const bool has = ChallengeCatalog::GetProgressFraction(objective, best, fraction);
    bar->get_gameObject()->SetActive(has);
    if (has)
        bar->set_value(fraction);
}

} // namespace

void ObjectiveRow::Ctor()
{
    ZelkorBehaviour::Ctor();
}

// ---- CompletedObjectiveList ----

void CompletedObjectiveList::Ctor()
{
    Object::Ctor();
    prefabPath = RowPrefabPath();
    shownRows = zelkor::New<System::Collections::Generic::Dictionary<String*, ChallengeInfo*>>();
}

// The prefab has to be loaded before Bind, because Bind ends in Populate, which adds no rows
// without it.
void CompletedObjectiveList::Load()
{
    rowPrefab = LoadPrefab(prefabPath);
    Bind();
}

void CompletedObjectiveList::Bind()
{
    if (parent)
    {
        // Both are looked up on the parent object itself. Either may be null, and the later uses
        // test for that.
        grid = parent->GetComponent<UIGridLayout>();
        scrollView = parent->GetComponent<UIScroller>();
    }
    Populate();
}

// Adds rows only for completed objectives not yet listed, so it can run on every refresh without
// making duplicates.
void CompletedObjectiveList::Populate()
{
    if (!GameDataManager::GetLocalProfile() || !GameDataManager::GetLocalProfile()->completedMissionIds)
        return;
    auto* all = ChallengeCatalog::definitions;
    if (all)
    {
        for (ChallengeInfo* objective : *all)
        {
            // Rows are tracked by text1 while completion is tested by key. Two objectives with the
            // same text1 therefore share one row, that of the first completed one in the
            // definitions.
            if (!objective || shownRows->ContainsKey(objective->text1) || !IsCompleted(objective))
                continue;
            // Neither reference changes during the loop, so there is no point in going on. Leaving
            // before the objective is recorded lets a later call still add it.
            if (!parent || !rowPrefab)
                break;
            // Recorded before the row is made, so a prefab without an ObjectiveRow is not copied
            // again for this objective on every refresh.
            shownRows->set_Item(objective->text1, objective);
            GameObject* made = UITools::AddChild(parent.Get(), rowPrefab.Get());
            ObjectiveRow* row = made ? made->GetComponent<ObjectiveRow>() : nullptr;
            if (!row)
                continue;
            SetText(row->nameLabel.Get(), objective->text1);
            // The same text the active panel shows once an objective is done; until then that
            // panel shows text2.
            SetText(row->detailLabel.Get(), objective->text3);
            SetActive(row->doneMark.Get(), true);
            SetActive(row->progressBar.Get(), false);
            SetWidth(made, grid.Get());
        }
    }
    if (grid)
        grid->LayOut();
}

// A static coroutine, so the list it works on is passed in and has to stay valid across the yield.
System::Collections::IEnumerator* CompletedObjectiveList::RepositionLater(CompletedObjectiveList* self)
{
    // Gives up one turn first, so the layout runs after the current step and not inside it. The
    // grid is laid out before the scroller is reset, so the reset works with the final row
    // positions.
    co_yield nullptr;
    if (self->grid)
        self->grid->LayOut();
    if (self->scrollView)
        self->scrollView->ResetPosition();
}

// ---- ActiveObjectivesPanel ----

void ActiveObjectivesPanel::Ctor()
{
    Object::Ctor();
    prefabPath = CompletedObjectiveList::RowPrefabPath();
    // Sized for the full row count up front. Build may fill fewer entries, and Refresh skips the
    // ones that hold no row.
    rows = System::Array<ObjectiveRow*>::New(kRowCount);
    showBest = false;
}

void ActiveObjectivesPanel::Build(bool best)
{
    showBest = best;
    rowPrefab = LoadPrefab(prefabPath);
    if (!parent || !rowPrefab)
        return;
    UIGridLayout* grid = parent->GetComponent<UIGridLayout>();
    // Without a grid there is nothing to spread the rows out, so just one is made instead of three
    // on top of each other.
    const int32_t count = grid ? kRowCount : 1;
    for (int32_t i = 0; i < count; ++i)
    {
        GameObject* made = UITools::AddChild(parent.Get(), rowPrefab.Get());
        (*rows)[i] = made ? made->GetComponent<ObjectiveRow>() : nullptr;
        SetWidth(made, grid);
    }
}

void ActiveObjectivesPanel::Refresh()
{
    if (emptyNotice && emptyNotice->get_activeSelf())
        return;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    auto* current = profile->challenges;
    // A null challenge list counts as an empty one.
    const int32_t length = current ? current->get_Count() : 0;
    if (length == 0)
    {
        for (ObjectiveRow* row : *rows)
            SetActive(row, false);
        if (emptyNotice)
            emptyNotice->SetActive(true);
        return;
    }
    // Counts the places without an objective, since the list can hold null entries. Three nulls
    // bring it to 3 and show the notice; two real objectives leave it at 1 and do not.
    int32_t empty = 0;
    for (int32_t i = 0; i < kRowCount; ++i)
    {
        ObjectiveRow* row = (*rows)[i];
        // Places past the end of the list count as null: with a length of 2, the third row gets no
        // objective and is hidden.
        ChallengeInfo* objective = i < length ? (*current)[i] : nullptr;
        if (!objective)
        {
            SetActive(row, false);
            if (++empty == kRowCount && emptyNotice)
                emptyNotice->SetActive(true);
            continue;
        }
        if (!row)
            continue;
        SetActive(row, true);
        SetText(row->nameLabel.Get(), objective->text1);
        // Reaching the target exactly counts as done: 5 of 5 shows text3 and the mark, 4 of 5
        // shows text2 without it. This compares shownProgress, whereas the cards panel compares
        // progress.
        const bool done = objective->shownProgress >= objective->target;
        SetText(row->detailLabel.Get(), done ? objective->text3 : objective->text2);
        SetActive(row->doneMark.Get(), done);
        ShowProgress(row->progressBar.Get(), objective, showBest);
    }
}

// ---- owner screens ----

void CompletedObjectivesScreen::Ctor()
{
    ObjectivePanelBase::Ctor();
    // The methods below use the list without a null test, so it has to exist from construction on.
    list = zelkor::New<CompletedObjectiveList>();
}

void CompletedObjectivesScreen::OpenPanel()
{
    ObjectivePanelBase::OpenPanel();
    list->Load();
}

void CompletedObjectivesScreen::RefreshPanel()
{
    ObjectivePanelBase::RefreshPanel();
    // Picks up objectives completed since the panel was opened.
    list->Populate();
}

void CompletedObjectivesScreen::StartReposition()
{
    // The coroutine is started on this screen because the list is a plain object, not a behaviour.
    StartCoroutine(CompletedObjectiveList::RepositionLater(list));
}

void ActiveObjectivesScreen::Ctor()
{
    ObjectivePanelBase::Ctor();
    panel = zelkor::New<ActiveObjectivesPanel>();
}

void ActiveObjectivesScreen::OpenPanel()
{
    ObjectivePanelBase::OpenPanel();
    // The false is kept as showBest and reaches the progress lookup on each later refresh.
    panel->Build(false);
}

void ActiveObjectivesScreen::RefreshPanel()
{
    ObjectivePanelBase::RefreshPanel();
    panel->Refresh();
}

// ---- ObjectiveCardsPanel ----

void ObjectiveCardsPanel::Ctor()
{
    Object::Ctor();
    spriteNameA = String::Empty();
    spriteNameB = String::Empty();
    cells = zelkor::New<System::Collections::Generic::List<ObjectiveCell*>>();
    cellPrefabPath = CellPrefabPath();
    showBest = false;
}

// The page loads on every showing; the cells are built once and reused.
void ObjectiveCardsPanel::Load(bool best)
{
    showBest = best;
    cellPrefab = LoadPrefab(cellPrefabPath);
    if (cells->get_Count() == 0)
        Build();
}

void ObjectiveCardsPanel::Build()
{
    // The cells are made once; a page enabled again reuses them.
    if (cells->get_Count() >= kCellCount || !cellParent || !cellPrefab)
        return;
    UIGridLayout* grid = cellParent->GetComponent<UIGridLayout>();
    // Starts from the number of cells already there, so a partly filled list is topped up to three
    // and not doubled.
    for (int32_t i = cells->get_Count(); i < kCellCount; ++i)
    {
        GameObject* made = UITools::AddChild(cellParent.Get(), cellPrefab.Get());
        ObjectiveCell* cell = made ? made->GetComponent<ObjectiveCell>() : nullptr;
        // Further copies would come from the same prefab and lack the component too, so the loop
        // ends at the first one.
        if (!cell)
            return;
        SetWidth(made, grid);
        cells->Add(cell);
    }
}

void ObjectiveCardsPanel::Refresh()
{
    auto* entries = zelkor::New<ChallengeSchedule::SlotList>();
    const int32_t n = ChallengeSchedule::CollectActive(entries);
    // Keeps the first three entries: with five collected, RemoveRange(3, 2) drops the last two.
    if (n > kCellCount)
        entries->RemoveRange(kCellCount, entries->get_Count() - kCellCount);
    if (entries->get_Count() == 0)
    {
        if (emptyObject)
        {
            emptyObject->SetActive(true);
            for (ObjectiveCell* cell : *cells)
                SetActive(cell, false);
        }
        return;
    }
    if (emptyObject)
        emptyObject->SetActive(false);
    // Bounded by the built cells as well, since Build may have made fewer than three or none.
    for (int32_t i = 0; i < kCellCount && i < cells->get_Count(); ++i)
    {
        ObjectiveCell* cell = (*cells)[i];
        ChallengeSlot* entry = i < entries->get_Count() ? (*entries)[i] : nullptr;
        if (!cell)
            continue;
        ChallengeInfo* objective = entry ? entry->challenge : nullptr;
        // A cell is hidden both when there are too few entries and when its entry carries no
        // challenge.
        if (!objective)
        {
            SetActive(cell, false);
            continue;
        }
        SetActive(cell, true);
        SetText(cell->nameLabel.Get(), objective->text1);
        SetText(cell->descriptionLabel.Get(), objective->text2);
        ShowProgress(cell->progressBar.Get(), objective, showBest);
        if (cell->iconSprite)
            cell->iconSprite->set_spriteName(objective->text4);
        if (objective->progress >= objective->target && cell->completedMark)
            cell->completedMark->SetActive(true);
        // The entry cannot be null from here on, because the objective was read from it. A claimed
        // entry gets spriteNameB, an unclaimed one spriteNameA.
        if (cell->secondSprite)
            cell->secondSprite->set_spriteName(entry->claimed ? spriteNameB : spriteNameA);
        // Concat with a single number serves as the conversion to text: 25 becomes "25".
        SetText(cell->numberLabel.Get(), String::Concat(entry->rewardAmount));
    }
}

void ObjectiveCardsPage::Ctor()
{
    MenuPage::Ctor();
    objectives = zelkor::New<ObjectiveCardsPanel>();
}

void ObjectiveCardsPage::OnPageEnabled()
{
    MenuPage::OnPageEnabled();
    objectives->Load(false);
}

void ObjectiveCardsPage::Refresh()
{
    MenuPage::Refresh();
    objectives->Refresh();
    // Refreshing the page also takes the ScreenPrompt kind out of the item store; without a store
    // this step is skipped.
    if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
        store->RemoveItem(PopupItemKind::ScreenPrompt);
}

} // namespace Quenmoor
