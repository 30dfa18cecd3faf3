/*
 * Builds the challenge ladder, a grid of tier rows joined by dots, and moves a progress marker
 * along it. Prepare makes the markers; Bind rebuilds the rows when something has changed, and
 * LayoutProgress then turns progress values into positions between the lowest and the highest grid
 * child. Row and dot objects are pooled in rowObjects and dotObjects, while rows lists the rows of
 * the current layout, lowest tier first. The panel is a plain object, so its coroutines run on the
 * scroll view, the backdrop or the scroll focus. RevealProgress is a second way in, for a
 * challenge whose progress is to be revealed.
 */
#include "Game/Screens/Challenges/ChallengeTierPanel.h"

#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/ChallengeTierRow.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Challenges/LadderPanelSupport.h"
#include "Game/Screens/Challenges/LadderTheme.h"
#include "Game/Screens/Challenges/LadderTier.h"
#include "Game/Screens/Challenges/ProgressMarker.h"
#include "Game/Screens/Challenges/TierRewardBadge.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTierPanel, "", "ChallengeTierPanel", "Game")
{
    using Quenmoor::ChallengeTierPanel;
    // The panel is no behaviour, so it is marked serializable for its prefab, label and curve
    // references to be stored with the screen that holds it. The fields marked NotSerialized are
    // run state.
    b.Serializable();
    ZELKOR_FIELD(atlasSource, Public);
    ZELKOR_FIELD(topPadding, Public);
    ZELKOR_FIELD(bottomPadding, Public);
    ZELKOR_FIELD(dotPrefab, Public);
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(scrollFocus, Public);
    ZELKOR_FIELD(spareReference, Public);
    ZELKOR_FIELD(focusTween, Public);
    ZELKOR_FIELD(following, Private).NotSerialized();
    ZELKOR_FIELD(markerPrefab, Public);
    ZELKOR_FIELD(startMarkerPrefab, Public);
    ZELKOR_FIELD(marker, Private).NotSerialized();
    ZELKOR_FIELD(startMarker, Private).NotSerialized();
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(countdown, Public);
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(headerObject, Public);
    ZELKOR_FIELD(placeholder, Public);
    ZELKOR_FIELD(backdrop, Public);
    ZELKOR_FIELD(scrollPanel, Private).NotSerialized();
    ZELKOR_FIELD(challenge, Private).NotSerialized();
    ZELKOR_FIELD(shownProgress, Private).NotSerialized();
    ZELKOR_FIELD(shownPendingProgress, Private).NotSerialized();
    ZELKOR_FIELD(rows, Private).NotSerialized();
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(contentHeight, Private).NotSerialized();
    ZELKOR_FIELD(revealBlocker, Public);
    ZELKOR_FIELD(rewardIcon, Public);
    ZELKOR_FIELD(rewardLabel, Public);
    ZELKOR_FIELD(tierLabel, Public);
    ZELKOR_FIELD(revealedId, Private).NotSerialized();
    ZELKOR_FIELD(markerMoveCurve, Public);
    ZELKOR_FIELD(revealPulseCurve, Public);
    ZELKOR_FIELD(rewardPulseCurve, Public);
    ZELKOR_FIELD(storedProgress, Private).NotSerialized();
    ZELKOR_FIELD(reachedTierIndex, Private).NotSerialized();
    ZELKOR_FIELD(rowObjects, Private).NotSerialized();
    ZELKOR_FIELD(dotObjects, Private).NotSerialized();
    ZELKOR_FIELD(revealChallenge, Private).NotSerialized();
    ZELKOR_FIELD(layoutDirty, Private).NotSerialized();
    ZELKOR_FIELD(previewKind, Private).NotSerialized();
    ZELKOR_FIELD(panDownEntry, Private).NotSerialized();
    ZELKOR_FIELD(returnedEntry, Private).NotSerialized();
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;
using Callback = EventDelegate::Callback;

using namespace laddersupport;

void ChallengeTierPanel::Ctor()
{
    Object::Ctor();
    topPadding = kDefaultTopPadding;
    bottomPadding = kDefaultBottomPadding;
    following = true;
    challenge = nullptr;
    // The progress values start at -1 because 0 is a real progress.
    shownProgress = -1;
    shownPendingProgress = -1;
    rows = zelkor::New<RowList>();
    contentHeight = 0;
    revealedId = -1;
    markerMoveCurve = nullptr;
    revealPulseCurve = nullptr;
    rewardPulseCurve = nullptr;
    storedProgress = -1;
    reachedTierIndex = -1;
    rowObjects = zelkor::New<ObjectList>();
    dotObjects = zelkor::New<ObjectList>();
    revealChallenge = nullptr;
    layoutDirty = true;
    previewKind = TierRewardBadge::kUnknownKind;
    panDownEntry = nullptr;
    returnedEntry = nullptr;
}

// ---- set-up and binding ----

ProgressMarker* ChallengeTierPanel::MakeMarker(GameObject* prefab)
{
    if (!Live(prefab) || !scrollView)
        return nullptr;
    // The marker hangs under the scroll view, not the grid: LayoutProgress counts the grid's
    // children as ladder steps, and a marker among them would shift the fractions.
    GameObject* made = UITools::AddChild(scrollView->get_gameObject(), prefab);
    return made ? made->GetComponent<ProgressMarker>() : nullptr;
}

void ChallengeTierPanel::Prepare()
{
    EnsureMarker();
    if (startMarkerPrefab && !startMarker)
        startMarker = MakeMarker(startMarkerPrefab.Get());
    // The grid's row height follows the prefab's widget; without a widget the grid keeps the
    // height it has.
    if (rowPrefab && rowGrid)
        if (UIElement* widget = rowPrefab->GetComponent<UIElement>())
            rowGrid->cellSizeY = static_cast<float>(widget->get_height());
}

void ChallengeTierPanel::EnsureMarker()
{
    if (markerPrefab && !marker)
        marker = MakeMarker(markerPrefab.Get());
}

// Null covers a missing challenge, profile, record table or entry alike. The callers read it as
// progress 0, unseen and without runs.
ItemRecord* ChallengeTierPanel::FindRecord(EventDefinition* shown)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!shown || !profile || !profile->itemRecords)
        return nullptr;
    return profile->itemRecords->Find(shown->id);
}

void ChallengeTierPanel::Bind(EventDefinition* shown, TierList* tiers, int32_t progress, int32_t pendingProgress,
                              CountdownLabel::FinishedHandler* iconCallback)
{
    if (shown && GameRegistry::eventService && countdown)
        countdown->StartCountdown(shown->endTime, ChallengeLadderNeeds::CountdownStyle(shown), iconCallback);
    // Read before the condition below, whose || could skip the call and leave the change waiting
    // for a later Bind.
    const bool changed = ChallengeLadderNeeds::ConsumeChallengeChanged();
    ShowTierList();
    // The checked list replaces the one passed in, so rows, lookups and the preview use the same
    // tier indices.
    tiers = LadderTier::Checked(tiers);
    // Binding the same progress twice only restarts the row icons. In a rebuild the order counts:
    // BuildRows sets the challenge the preview reads and places the grid's children, and
    // LayoutProgress then reads their positions.
    if (layoutDirty || shownProgress != progress || changed || shownPendingProgress != pendingProgress)
    {
        BuildRows(shown, tiers);
        LayoutProgress(tiers, progress, pendingProgress, shown);
        BindRewardPreview(tiers);
    }
    else
        RefreshRowRewardIcons();
    PlayIntroIfDue(shown, progress);
}

void ChallengeTierPanel::BindRewardPreview(TierList* tiers)
{
    // A challenge that arrived after the profile was read has no record yet:
    // it counts as progress 0.
    ItemRecord* record = FindRecord(challenge);
    const int32_t stored = record ? record->value : 0;
    if (rewardIcon)
    {
        // A stored 0 is looked up as 1 for the preview icon, while the reward text and the tier
        // label below are given the real 0.
        const int32_t index = EventRules::GetRewardTierIndex(challenge, tiers, std::max(1, stored));
        rewardIcon->get_gameObject()->SetActive(true);
        ShowReward(LadderTier::RewardAt(challenge, index));
    }
    if (rewardLabel)
    {
        rewardLabel->get_gameObject()->SetActive(true);
        // The icon was switched on above; if there is no reward text to go with it, it is hidden
        // again.
        if (!ChallengeLadderNeeds::FillRewardText(rewardLabel.Get(), challenge, stored, String::Empty()) && rewardIcon)
            rewardIcon->get_gameObject()->SetActive(false);
    }
    if (tierLabel)
        tierLabel->set_text(ChallengeLadderNeeds::TierText(challenge, stored));
}

void ChallengeTierPanel::PlayIntroIfDue(EventDefinition* shown, int32_t progress)
{
    if (!shown)
        return;
    // A missing record reads as unseen with a counter of 0.
    ItemRecord* record = FindRecord(shown);
    const bool seen = record && record->IsSeen();
    const int32_t counter = record ? record->runCount : 0;
    // The pop-in waits for the introduction and is meant for a challenge without runs that is
    // still unseen. introPlayed lives outside the panel and revealedId inside it, so with
    // introPlayed set the same id is skipped while a new id plays.
    if (IntroductionShown() && (!ChallengeLadderNeeds::introPlayed || shown->id != revealedId) && !seen && counter == 0)
    {
        revealedId = shown->id;
        PopInRows();
    }
    // The opposite case of the pop-in: the challenge has been seen or run but has no progress, so
    // the marker goes below the rows. EnsureMarker comes first, as the marker may not have been
    // made yet.
    if (progress == 0 && (seen || counter >= 1))
    {
        EnsureMarker();
        PlaceMarkerBelowRows(kMarkerBelowRows);
    }
}

// Returns true once the reveal has been started. No challenge gives false silently; no rows, or
// progress that reaches no tier, gives false with a log entry.
bool ChallengeTierPanel::RevealProgress(EventDefinition* shown)
{
    revealChallenge = shown;
    if (!shown)
        return false;
    TierList* tiers = LadderTier::Checked(shown->ActiveTiers());
    BuildRows(shown, tiers);
    ItemRecord* record = FindRecord(shown);
    storedProgress = record ? record->value : 0;
    EventRewardTier* tier = nullptr;
    reachedTierIndex = -1;
    EventRules::TryGetRewardTier(shown, tiers, storedProgress, reachedTierIndex, tier);
    // Marks the rows below the reached one. With index 2 and 5 rows, rows 1 and 0 are marked and
    // row 2 is left to the reveal. The minimum guards against a row list shorter than the tier
    // list, since BuildRows skips rows it cannot make.
    for (int32_t i = std::min(reachedTierIndex, rows->get_Count()) - 1; i >= 0; --i)
        if (ChallengeTierRow* row = (*rows)[i]; Live(row))
            row->MarkPassed();
    if (marker)
        marker->SetIcon(RevealMarkerSprite());
    if (tier && rows->get_Count() > 0)
    {
        StartProgressReveal();
        return true;
    }
    DravikLog::LogError(LogTag(), rows->get_Count() == 0 ? ZSTR("The challenge to reveal has no rows")
                                                         : ZSTR("The revealed progress reaches no tier"));
    return false;
}

void ChallengeTierPanel::StartProgressReveal()
{
    if (scrollView)
        scrollView->StartCoroutine(ProgressRevealRoutine(this));
}

void ChallengeTierPanel::ShowIntroductionOnce()
{
    SaveData* save = GameDataManager::GetSaveData();
    if (IntroductionShown())
        return;
    // Recorded in the save data before the popup opens, not when it is closed.
    if (save)
        save->eventFlagA = true;
    if (GameRegistry::sessionController)
        GameRegistry::MarkSessionDirty();
    // The badges shrink to nothing behind the popup; OnIntroductionClosed starts the routine that
    // pops them in.
    HideRewardBadges();
    GameObject* preview = OrvexEngine::Resources::Load<GameObject>(IntroductionPreviewPath());
    if (GameUIManager* ui = UiManager())
        ui->ShowPrefabPicturePopup(Localized(IntroductionTitle()), preview, Localized(IntroductionText()),
                                   String::Empty(), Localized(IntroductionButton()),
                                   GameUIManager::Callback::Bind<&ChallengeTierPanel::OnIntroductionClosed>(this));
}

void ChallengeTierPanel::OnIntroductionClosed()
{
    // Shrunk once more, so the pop-in starts from scale 0 even if rows were rebuilt while the
    // popup was open.
    HideRewardBadges();
    if (backdrop)
        backdrop->StartCoroutine(PopInRowsRoutine(this));
    // The preview picture was loaded for this popup, so unused assets are unloaded as it closes.
    OrvexEngine::Resources::UnloadUnusedAssets();
}

// Objects are hidden, not destroyed, so TakeRow and AddDots can use them again. The dirty mark
// makes the next Bind rebuild whatever its progress value.
void ChallengeTierPanel::ClearAll()
{
    for (GameObject* object : *rowObjects)
        SetShown(object, false);
    for (GameObject* object : *dotObjects)
        SetShown(object, false);
    for (ChallengeTierRow* row : *rows)
        if (Live(row))
            row->StopRewardIcon();
    if (rewardIcon)
        rewardIcon->Clear();
    layoutDirty = true;
}

void ChallengeTierPanel::ShowTierList()
{
    if (scrollView)
        scrollView->get_gameObject()->SetActive(true);
    SetShown(headerObject.Get(), true);
    if (placeholder)
        placeholder->get_gameObject()->SetActive(false);
}

void ChallengeTierPanel::HideTierList(bool suppressPlaceholder)
{
    if (scrollView)
        scrollView->get_gameObject()->SetActive(false);
    SetShown(headerObject.Get(), false);
    // With suppressPlaceholder set, the placeholder is switched off too, which leaves room for the
    // page's summary card.
    if (placeholder)
        placeholder->get_gameObject()->SetActive(!suppressPlaceholder);
}

// Hides just the grid and the start marker and keeps the header; LayoutProgress switches the grid
// on again.
void ChallengeTierPanel::HideTierGrid()
{
    if (rowGrid)
        rowGrid->get_gameObject()->SetActive(false);
    if (startMarker)
        startMarker->get_gameObject()->SetActive(false);
}

void ChallengeTierPanel::ReleaseAssets()
{
    if (PrefabSetManager* sets = PrefabSetManager::Instance())
        sets->Refresh();
    if (GameDataManager* data = GameDataManager::GetInstance())
        data->UnloadUnusedAssets();
}

// ---- parts of the layout ----

void ChallengeTierPanel::PrepareCapacity(TierList* tiers, int32_t& reusableRows, int32_t& reusableDots)
{
    // The pool sizes are taken before the build, because both lists may grow while it runs. Slots
    // below these counts may be reused.
    reusableRows = rowObjects->get_Count();
    reusableDots = dotObjects->get_Count();
    const int32_t n = TierCount(tiers);
    // The dots drawn: those below every tier but the lowest.
    int32_t d = 0;
    // The lowest tier's dots are not drawn, so the sum starts at 1. With dot counts 2, 3, 3 and 4
    // it gives 10; a pool of 12 then has its dots 10 and 11 hidden below.
    for (int32_t i = 1; i < n; ++i)
        d += LadderTier::DotCount((*tiers)[i]);
    for (int32_t i = n; i < rowObjects->get_Count(); ++i)
        SetShown((*rowObjects)[i], false);
    for (int32_t i = d; i < dotObjects->get_Count(); ++i)
        SetShown((*dotObjects)[i], false);
}

ChallengeTierRow* ChallengeTierPanel::TakeRow(int32_t index, int32_t reusableRows)
{
    GameObject* object = nullptr;
    if (index < reusableRows && Live((*rowObjects)[index]))
    {
        object = (*rowObjects)[index];
        object->SetActive(true);
    }
    else
    {
        object = UITools::AddChild(rowGrid->get_gameObject(), rowPrefab.Get());
        // A destroyed object is replaced in its own slot, so that slot i goes on standing for tier
        // i.
        if (index < reusableRows)
            rowObjects->set_Item(index, object);
        else
            rowObjects->Add(object);
    }
    if (!object)
        return nullptr;
    ChallengeTierRow* row = object->GetComponent<ChallengeTierRow>();
    // An object without the row component is of no use here. The null result makes BuildRows skip
    // this tier, so rows can end up shorter than the tier list.
    if (!row)
        UITools::Destroy(object);
    return row;
}

void ChallengeTierPanel::AddDots(int32_t count, int32_t& next, int32_t reusableDots)
{
    EventTheme* theme = challenge ? challenge->theme : nullptr;
    // next runs on across the calls of one build: with 3 dots and then 4, the first call takes
    // slots 0 to 2 and the second 3 to 6. It advances even when a dot cannot be made.
    for (int32_t k = 0; k < count; ++k, ++next)
    {
        GameObject* object = nullptr;
        if (next < reusableDots && Live((*dotObjects)[next]))
        {
            object = (*dotObjects)[next];
            object->SetActive(true);
        }
        else
        {
            object = dotPrefab ? UITools::AddChild(rowGrid->get_gameObject(), dotPrefab.Get()) : nullptr;
            // A failed creation is stored as null, which keeps slot numbers and dot numbers in
            // step; a later build tries that slot again.
            if (next < dotObjects->get_Count())
                dotObjects->set_Item(next, object);
            else
                dotObjects->Add(object);
        }
        if (!object)
            continue;
        ConnectorDot* dot = object->GetComponent<ConnectorDot>();
        if (!dot)
        {
            UITools::Destroy(object);
            continue;
        }
        object->get_transform()->SetAsFirstSibling();
        if (dot->dotWidget && theme)
            dot->dotWidget->set_color(LadderTheme::Dot(theme));
    }
}

void ChallengeTierPanel::BuildRows(EventDefinition* shown, TierList* tiers)
{
    // Set first, because ApplyTheme and AddDots take their colours from it.
    challenge = shown;
    scrollPanel = scrollView ? scrollView->GetComponent<UIPanel>() : nullptr;
    // Returning here, or for a missing grid or prefab below, leaves layoutDirty as it was, so a
    // dirty layout is tried again by the next Bind.
    if (!scrollPanel)
    {
        DravikLog::LogError(LogTag(), ZSTR("The ladder's scroll view has no panel"));
        return;
    }
    ApplyTheme();
    if (titleLabel && shown)
        titleLabel->set_text(shown->displayName);
    if (descriptionLabel && shown)
        descriptionLabel->set_text(shown->caption);
    int32_t reusableRows = 0;
    int32_t reusableDots = 0;
    PrepareCapacity(tiers, reusableRows, reusableDots);
    rows->Clear();
    if (!rowGrid || !rowPrefab)
        return;
    const int32_t n = TierCount(tiers);
    // Rows alternate between two looks, counted so that the top row gets true. With 5 tiers rows
    // 0, 2 and 4 get true, with 4 tiers rows 1 and 3.
    const int32_t lastParity = (n - 1) % 2;
    int32_t nextDot = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        ChallengeTierRow* row = TakeRow(i, reusableRows);
        if (!row)
            continue;
        // Rows and dots are each put in front of the ones before. Building from the lowest tier up
        // thus leaves the top tier as the first child and the lowest as the last, the order
        // LayoutProgress reads its top and bottom from.
        row->get_transform()->SetAsFirstSibling();
        if (RewardDefinition* reward = LadderTier::RewardAt(shown, i))
            row->Setup(shown, (*tiers)[i], i, FindAtlasForSprite(reward->imageName), i % 2 == lastParity);
        rows->Add(row);
        // The dots between two rows belong to the upper one, hence i + 1. PrepareCapacity sums the
        // same tiers; if one changes, the other must too.
        if (i != n - 1)
            AddDots(LadderTier::DotCount((*tiers)[i + 1]), nextDot, reusableDots);
        if (i == n - 1)
            row->MarkAsTop();
        if (i == 0)
            row->MarkAsBottom();
    }
    // The lower rows anchor their line to the top row's, so a single row has nothing to join. The
    // count is that of rows, not n, as tiers may have been skipped.
    if (rows->get_Count() >= 2)
    {
        ChallengeTierRow* top = (*rows)[rows->get_Count() - 1];
        if (top->lineWidget)
            for (int32_t i = 0; i < rows->get_Count() - 1; ++i)
                (*rows)[i]->AnchorLineTo(top->lineWidget->get_transform());
    }
    // The grid has to be laid out before Bind goes on, since LayoutProgress reads the children's
    // positions.
    rowGrid->LayOut();
    layoutDirty = false;
}

void ChallengeTierPanel::ApplyTheme()
{
    EventTheme* theme = challenge ? challenge->theme : nullptr;
    if (!theme)
        return;
    if (titleLabel)
    {
        titleLabel->set_color(LadderTheme::Title(theme));
        titleLabel->set_effectColor(LadderTheme::TitleEffect(theme));
    }
    if (backdrop)
        backdrop->SetColours(LadderTheme::BackdropFirst(theme), LadderTheme::BackdropSecond(theme));
}

UIAtlas* ChallengeTierPanel::FindAtlasForSprite(String* spriteName)
{
    UIAtlas* atlas = atlasSource ? atlasSource->get_atlas() : nullptr;
    if (!Live(atlas))
        return nullptr;
    // The panel's own atlas is tried first, and the shared one is loaded only when the sprite is
    // not in it. Null means neither has it, or that the panel has no live atlas to begin with.
    if (atlas->GetSprite(spriteName))
        return atlas;
    GameObject* shared = OrvexEngine::Resources::Load<GameObject>(RewardAtlasPath());
    UIAtlasSprite* sprite = Live(shared) ? shared->GetComponent<UIAtlasSprite>() : nullptr;
    UIAtlas* other = sprite ? sprite->get_atlas() : nullptr;
    return Live(other) && other->GetSprite(spriteName) ? other : nullptr;
}

ChallengeTierPanel::ChildList* ChallengeTierPanel::SortedChildren()
{
    return rowGrid ? rowGrid->GetChildList() : nullptr;
}

void ChallengeTierPanel::LayoutProgress(TierList* tiers, int32_t progress, int32_t pendingProgress,
                                        EventDefinition* shown)
{
    if (!rowGrid)
        return;
    rowGrid->get_gameObject()->SetActive(true);
    // Remembered before the return for an empty grid, so that Bind can compare the next values
    // with these.
    shownProgress = progress;
    shownPendingProgress = pendingProgress;
    ChildList* children = SortedChildren();
    if (marker)
    {
        // A pending progress of 1 or more shows two markers: the start marker at the pending value
        // and this one linked to it.
        marker->linkedMarker = pendingProgress >= 1 ? startMarker.Get() : nullptr;
        marker->SetIcon(pendingProgress >= 1 ? PendingMarkerSprite() : MarkerSprite());
    }
    int32_t top = -1;
    EventRewardTier* found = nullptr;
    // The reached tier goes by the larger value: with progress 40 and 60 pending it is the tier
    // for 60.
    EventRules::TryGetRewardTier(shown, tiers, std::max(progress, pendingProgress), top, found);
    const int32_t baseline = ChallengeLadderNeeds::baselineValue;
    int32_t base = 0;
    // The tier index of the baseline, 0 without one. Rows below it count as passed before this
    // layout, so they are not celebrated again.
    if (baseline > 0)
        base = EventRules::GetRewardTierIndex(shown, tiers, baseline);
    if (!children || children->get_Count() == 0)
        return;
    const int32_t childCount = children->get_Count();
    // The fraction is worked out over rows and dots together, because the marker travels the full
    // height of the grid. It starts from 0, the bottom, unless a baseline fraction applies.
    const float fraction = EventRules::GetTierProgressFraction(shown, tiers, progress, childCount);
    const float baseFraction = ChallengeLadderNeeds::baselineFractionApplies
                                   ? EventRules::GetTierProgressFraction(shown, tiers, baseline, childCount)
                                   : 0.0f;
    following = true;
    if (scrollView)
    {
        auto* stop = UIScroller::Notification::Bind<&ChallengeTierPanel::StopFollowing>(this);
        // Removed before it is added, so repeated layouts leave the handler registered once. A
        // drag by the player then stops the focus from following the marker.
        scrollView->onDragBegan = UIScroller::Notification::Remove(scrollView->onDragBegan, stop);
        scrollView->onDragBegan = UIScroller::Notification::Combine(scrollView->onDragBegan, stop);
    }
    const float bottomY = (*children)[childCount - 1]->get_localPosition().y;
    const float topY = (*children)[0]->get_localPosition().y;
    contentHeight = OrvexEngine::Mathf::RoundToInt(topY - bottomY);
    if (backdrop)
        backdrop->StartCoroutine(FitBackdropRoutine(this));
    if (startMarker)
    {
        if (pendingProgress < 1)
            startMarker->get_gameObject()->SetActive(false);
        else
        {
            startMarker->get_gameObject()->SetActive(true);
            startMarker->MoveTo(0.0f, EventRules::GetTierProgressFraction(shown, tiers, pendingProgress, childCount),
                                bottomY, topY, nullptr, nullptr);
        }
    }
    // Null when no tier is reached or the index lies past the rows that were made; above is null
    // when the reached row is the last.
    ChallengeTierRow* reached = top >= 0 && top < rows->get_Count() ? (*rows)[top] : nullptr;
    ChallengeTierRow* above = reached && top + 1 < rows->get_Count() ? (*rows)[top + 1] : nullptr;
    if (reached && found)
    {
        // With more pending than reached, or a marker that does not animate, the rows get their
        // end state at once. Otherwise ChainCelebrations hangs the changes on the rows' finished
        // events.
        if (progress < pendingProgress || (marker && !marker->animate))
        {
            if (!above)
                reached->SetBadgeHighlighted(true);
            else
            {
                reached->SetBadgeHighlighted(false);
                above->SetTargetValue(pendingProgress >= 1 ? pendingProgress : progress);
                above->DimBadge();
            }
            for (int32_t i = top - 1; i >= 0; --i)
                (*rows)[i]->MarkPassed();
        }
        else
        {
            ChainCelebrations(top, base);
            if (above)
                above->SetTargetValue(progress);
        }
    }
    // The animated case marks just the rows below the baseline now. With base 1 and top 3, row 0
    // is marked here, rows 1 and 2 celebrate and are collected, and row 3 celebrates and is
    // highlighted.
    if (reached && !(found && (progress < pendingProgress || (marker && !marker->animate))))
        for (int32_t i = std::min(base, rows->get_Count()) - 1; i >= 0; --i)
            (*rows)[i]->MarkPassed();
    PlaceProgressMarker(progress, pendingProgress, top, base, fraction, baseFraction, bottomY, topY);
}

void ChallengeTierPanel::ChainCelebrations(int32_t top, int32_t base)
{
    // Rows climbed past celebrate and give up their badge; the reached row
    // celebrates and highlights, and the row above it dims.
    for (int32_t i = std::max(0, base); i < top && i < rows->get_Count(); ++i)
    {
        ChallengeTierRow* row = (*rows)[i];
        row->add_finished(ChallengeTierRow::FinishedHandler::Bind<&ChallengeTierRow::PlayPassEffect>(row));
        row->add_finished(ChallengeTierRow::FinishedHandler::Bind<&ChallengeTierRow::Collect>(row));
    }
    ChallengeTierRow* reached = (*rows)[top];
    ChallengeTierRow* above = top + 1 < rows->get_Count() ? (*rows)[top + 1] : nullptr;
    reached->add_finished(ChallengeTierRow::FinishedHandler::Bind<&ChallengeTierRow::PlayPassEffect>(reached));
    reached->add_finished(ChallengeTierRow::FinishedHandler::Create(
        [reached, above]()
        {
            // This runs later, when a row may have been destroyed, so both are tested again. The
            // reached badge is highlighted only if no row stands above it.
            if (OrvexEngine::Object::op_Implicit(reached))
                reached->SetBadgeHighlighted(!above);
            if (OrvexEngine::Object::op_Implicit(above))
                above->DimBadge();
        }));
}

void ChallengeTierPanel::PlaceProgressMarker(int32_t progress, int32_t pendingProgress, int32_t top, int32_t base,
                                             float fraction, float baseFraction, float bottomY, float topY)
{
    if (!marker)
        return;
    const int32_t lastRow = rows->get_Count() - 1;
    // Tier indices count rows; the grid's children are rows and dots.
    if (lastRow >= 0 && top >= lastRow && base >= lastRow)
    {
        // The top row was already reached at the baseline, so the marker gets neither dots nor
        // rows to act on, and the focus goes straight to the top row.
        marker->get_gameObject()->SetActive(true);
        marker->MoveTo(baseFraction, fraction, bottomY, topY, nullptr, nullptr);
        Vector3 p = (*rows)[lastRow]->get_transform()->get_localPosition();
        MoveFocusTo(p.x, p.y, p.z);
        return;
    }
    if (progress != 0)
    {
        marker->get_gameObject()->SetActive(true);
        ProgressMarker::DotList* dots = zelkor::New<ProgressMarker::DotList>();
        // False leaves inactive objects out, so the hidden spare dots of the pool are not handed
        // to the marker.
        if (System::Array<ConnectorDot*>* found =
                rowGrid->get_gameObject()->GetComponentsInChildren<ConnectorDot>(false))
            for (int32_t i = 0; i < found->Length(); ++i)
                dots->Add((*found)[i]);
        // The rows are passed along only when nothing more is pending. With pending ahead
        // LayoutProgress has already set their end state, so there is nothing to celebrate.
        marker->MoveTo(baseFraction, fraction, bottomY, topY, dots, progress >= pendingProgress ? rows : nullptr);
        if (scrollFocus)
            scrollFocus->StartCoroutine(FollowFocusRoutine(this, marker->get_transform()));
        return;
    }
    // Without progress there is nothing to mark; the marker is hidden and the focus rests on the
    // lowest row.
    marker->get_gameObject()->SetActive(false);
    if (lastRow >= 0)
    {
        Vector3 p = (*rows)[0]->get_transform()->get_localPosition();
        MoveFocusTo(p.x, p.y, p.z);
    }
}

void ChallengeTierPanel::ShowReward(RewardDefinition* reward)
{
    if (!rewardIcon || !reward)
        return;
    const int32_t kind = static_cast<int32_t>(reward->kind);
    previewKind = kind;
    int32_t amount = reward->amount;
    String* sprite = nullptr;
    switch (kind)
    {
    case 0:
    case 1:
        sprite = String::IsNullOrEmpty(reward->imageName) ? nullptr : reward->imageName;
        break;
    case 2:
    case 4:
    case 7:
        break;
    case 3:
    case 5:
        // Without its target such a reward is previewed as unknown. previewKind changes, the
        // reward record does not.
        if (!TierRewardBadge::HasRewardTarget(reward))
            previewKind = TierRewardBadge::kUnknownKind;
        break;
    case 6:
        amount = -1;
        break;
    case 8:
    case 9:
        // These kinds draw no preview, so the icon keeps what it showed; previewKind has already
        // taken the new kind.
        return;
    default:
        previewKind = TierRewardBadge::kUnknownKind;
        break;
    }
    TierRewardBadge::ShowOnIcon(rewardIcon.Get(), previewKind, amount, kPreviewSize, sprite, kPreviewDepth, false,
                                nullptr);
}

void ChallengeTierPanel::RefreshRowRewardIcons()
{
    for (ChallengeTierRow* row : *rows)
        if (Live(row) && row->GetBadge())
            row->RestartRewardIcon();
}

// Brings the ladder to its resting state whatever an entrance left behind: badges active at full
// size with their model effects running, and the lowest row's icon pulsing. It undoes what
// HideRewardBadges does.
void ChallengeTierPanel::ResetScales()
{
    for (ChallengeTierRow* row : *rows)
        if (Live(row) && row->badgeObject)
        {
            row->badgeObject->get_transform()->set_localScale(Uniform(1.0f));
            row->badgeObject->SetActive(true);
            if (ItemIcon* icon = row->GetBadge() ? row->GetBadge()->rewardIcon.Get() : nullptr)
                icon->PlayModelEffects();
        }
    if (rows->get_Count() > 0 && Live((*rows)[0]) && (*rows)[0]->GetBadge())
        if (ItemIcon* icon = (*rows)[0]->GetBadge()->rewardIcon.Get())
            icon->Pulse(false, kEntranceStep, kEntranceSeconds);
    if (rewardLabel)
        rewardLabel->get_transform()->set_localScale(Uniform(1.0f));
    if (rewardIcon)
        rewardIcon->get_transform()->set_localScale(Uniform(1.0f));
    if (countdown)
        countdown->get_transform()->set_localScale(Uniform(1.0f));
}

void ChallengeTierPanel::HideRewardBadges()
{
    for (ChallengeTierRow* row : *rows)
        if (Live(row) && row->badgeObject)
            row->badgeObject->get_transform()->set_localScale(Uniform(0.0f));
}

void ChallengeTierPanel::PopInRows()
{
    ChallengeLadderNeeds::introPlayed = true;
    PanFocusToTop();
    const int32_t n = rows->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        ChallengeTierRow* row = (*rows)[i];
        if (!Live(row) || !row->badgeObject)
            continue;
        GameObject* badgeObject = row->badgeObject.Get();
        badgeObject->get_transform()->set_localScale(Uniform(0.0f));
        // The start delays split kPopInSpread by the number of rows: with 4 rows they are 0, a
        // quarter, a half and three quarters of it, lowest row first. More rows thus follow each
        // other faster instead of taking longer.
        TweenScale* tween = ScaleBetween(badgeObject, kPopSeconds, Uniform(0.0f), Uniform(1.0f),
                                         kPopInSpread / static_cast<float>(n) * static_cast<float>(i), nullptr);
        ItemIcon* icon = row->GetBadge() ? row->GetBadge()->rewardIcon.Get() : nullptr;
        if (!Live(icon))
            continue;
        // Model effects rest while the badge grows and start again from the tween's finished
        // callback.
        icon->StopModelEffects();
        if (tween)
            tween->AddFinishedCallback(zelkor::New<EventDelegate>(Callback::Bind<&ItemIcon::PlayModelEffects>(icon)));
    }
}

} // namespace Quenmoor
