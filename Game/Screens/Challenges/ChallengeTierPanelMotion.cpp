// The tier panel's marker placement, view following and panning, and its
// coroutines.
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

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;
using Callback = EventDelegate::Callback;

using namespace laddersupport;

// Takes the last entry of SortedChildren as the lowest row and changes only the marker's height,
// keeping its x and z. With the lowest row at -600 and an offset of -90 the marker lands at -690.
// With no marker or no rows nothing changes, and the marker is not activated either.
void ChallengeTierPanel::PlaceMarkerBelowRows(float yOffset)
{
    ChildList* children = SortedChildren();
    if (!marker || !children || children->get_Count() == 0)
        return;
    const float lowest = (*children)[children->get_Count() - 1]->get_localPosition().y;
    Transform* t = marker->get_transform();
    Vector3 p = t->get_localPosition();
    t->set_localPosition(Vector3(p.x, lowest + yOffset, p.z));
    marker->get_gameObject()->SetActive(true);
    PopMarker();
}

// Shrinks the marker from double to normal size over kPopSeconds. It changes scale only, so the
// position set just before it in PlaceMarkerBelowRows stays as it is.
void ChallengeTierPanel::PopMarker()
{
    if (marker)
        ScaleBetween(marker->get_gameObject(), kPopSeconds, Uniform(2.0f), Uniform(1.0f), 0.0f, nullptr);
}

// Slides the marker up the ladder: fraction 0 stands for the lowest row and 1 for the highest,
// while startOffset shifts the starting point relative to the lowest row. With rows from -600 to
// 0, a fraction of 0.5 and an offset of -90, it travels from -690 to -300. A fraction of zero or
// less leaves the marker untouched.
void ChallengeTierPanel::MoveMarker(float fraction, float duration, float startOffset)
{
    ChildList* children = SortedChildren();
    if (!marker || !children || children->get_Count() == 0 || fraction <= 0.0f)
        return;
    marker->get_gameObject()->SetActive(true);
    marker->animate = false;
    // A climb already under way is left to finish; the new target is dropped rather than replacing
    // it.
    if (TweenPosition* running = marker->GetComponent<TweenPosition>(); running && running->get_enabled())
        return;
    const float bottomY = (*children)[children->get_Count() - 1]->get_localPosition().y;
    const float topY = (*children)[0]->get_localPosition().y;
    const Vector3 p = marker->get_transform()->get_localPosition();
    const Vector3 to(p.x, bottomY + fraction * (topY - bottomY), p.z);
    if (TweenPosition* tween = TweenPosition::Begin(marker->get_gameObject(), duration, to))
    {
        // The start is written explicitly so the climb begins at the offset below the lowest row,
        // wherever the marker stands at the moment.
        tween->from = Vector3(p.x, bottomY + startOffset, p.z);
        tween->to = to;
        tween->startDelay = 0.0f;
        tween->useUnscaledTime = false;
        if (markerMoveCurve)
            tween->curve = markerMoveCurve;
    }
}

// ---- view following and panning ----

void ChallengeTierPanel::StartFollowing()
{
    if (!scrollView || !scrollPanel)
        return;
    // Must be set before the coroutine starts, because FollowFocusRoutine leaves its loop as soon
    // as it finds the flag false. The focus then starts at the centre of the current clip region,
    // so following begins from what is already in view.
    following = true;
    const OrvexEngine::Vector4 clip = scrollPanel->get_finalClipRegion();
    MoveFocusTo(clip.x, clip.y, 0.0f);
}

void ChallengeTierPanel::MoveFocusTo(float x, float y, float z)
{
    if (!scrollFocus)
        return;
    scrollFocus->get_transform()->set_localPosition(Vector3(x, y, z));
    scrollFocus->StartCoroutine(FollowFocusRoutine(this, scrollFocus->get_transform()));
}

// Does not stop the coroutine directly; FollowFocusRoutine ends when it next tests the flag.
void ChallengeTierPanel::StopFollowing()
{
    following = false;
}

// Shared by both pans and HoldFocus. It moves the focus object only in y; the view itself scrolls
// because FollowFocusRoutine tracks that object, so following must be on for a pan to be visible.
void ChallengeTierPanel::StartFocusTween(float fromY, float toY, float duration, float startDelay)
{
    if (!scrollFocus)
        return;
    const Vector3 p = scrollFocus->get_transform()->get_localPosition();
    TweenPosition* tween = TweenPosition::Begin(scrollFocus->get_gameObject(), duration, Vector3(p.x, toY, p.z));
    // Stored even when null, which is why the pans test focusTween before adding their finish
    // entries.
    focusTween = tween;
    if (!tween)
        return;
    tween->from = Vector3(p.x, fromY, p.z);
    tween->to = Vector3(p.x, toY, p.z);
    tween->easing = TweenEasing::EaseInOut;
    tween->startDelay = startDelay;
    tween->useUnscaledTime = false;
}

// First half of the intro pan: from the lowest row to the highest, then PanFocusToBottom runs
// through the finish entry.
void ChallengeTierPanel::PanFocusToTop()
{
    ChildList* children = SortedChildren();
    if (!children || children->get_Count() == 0)
        return;
    StartFocusTween((*children)[children->get_Count() - 1]->get_localPosition().y,
                    (*children)[0]->get_localPosition().y, kPanUpSeconds, 0.0f);
    if (!focusTween)
        return;
    // Created once and kept, since the same delegate object is needed later to take the entry off
    // the tween.
    if (!panDownEntry)
        panDownEntry = zelkor::New<EventDelegate>(Callback::Bind<&ChallengeTierPanel::PanFocusToBottom>(this));
    focusTween->AddFinishedCallback(static_cast<EventDelegate*>(panDownEntry));
}

void ChallengeTierPanel::PanFocusToBottom()
{
    // Taken off before the downward tween starts; if the same tween component is used again, a
    // leftover entry would call this method once more when the downward pan finishes.
    if (focusTween && panDownEntry)
        focusTween->RemoveOnFinished(static_cast<EventDelegate*>(panDownEntry));
    ChildList* children = SortedChildren();
    if (!children || children->get_Count() == 0)
        return;
    // kPanDownSeconds serves as both duration and delay: the view rests at the top for 0.4
    // seconds, then comes down in 0.4.
    StartFocusTween((*children)[0]->get_localPosition().y,
                    (*children)[children->get_Count() - 1]->get_localPosition().y, kPanDownSeconds, kPanDownSeconds);
    if (!focusTween)
        return;
    if (!returnedEntry)
        returnedEntry = zelkor::New<EventDelegate>(Callback::Bind<&ChallengeTierPanel::OnReturnedToBottom>(this));
    focusTween->AddFinishedCallback(static_cast<EventDelegate*>(returnedEntry));
}

// Tweens the focus from its current height to the same height, so it stays put for the duration.
// This takes over focusTween like any other pan.
void ChallengeTierPanel::HoldFocus(float duration)
{
    if (!scrollFocus)
        return;
    const float y = scrollFocus->get_transform()->get_localPosition().y;
    StartFocusTween(y, y, duration, 0.0f);
}

void ChallengeTierPanel::OnReturnedToBottom()
{
    if (focusTween)
    {
        if (panDownEntry)
            focusTween->RemoveOnFinished(static_cast<EventDelegate*>(panDownEntry));
        if (returnedEntry)
            focusTween->RemoveOnFinished(static_cast<EventDelegate*>(returnedEntry));
    }
    // The order matters: PlaceMarkerBelowRows does nothing without a marker, and the test below
    // needs the marker already activated.
    EnsureMarker();
    PlaceMarkerBelowRows(kMarkerBelowRows);
    // The record is marked seen only if the marker is really active in the hierarchy. Under an
    // inactive parent it is not, and the challenge then stays unseen.
    if (ItemRecord* record = FindRecord(challenge);
        record && marker && marker->get_gameObject()->get_activeInHierarchy())
    {
        record->SetSeen(true);
        GameRegistry::MarkSessionDirty();
    }
    // The three pulses run one after another through their delays: the label from 0.5 to 1.3
    // seconds, the icon from 1.3 to 2.1 and the countdown from 2.1 to 2.9. Changing one duration
    // means shifting the delays after it.
    if (rewardLabel)
        ScaleBetween(rewardLabel->get_gameObject(), 0.8f, Uniform(1.0f), Uniform(1.3f), 0.5f, rewardPulseCurve);
    if (rewardIcon)
        ScaleBetween(rewardIcon->get_gameObject(), 0.8f, Uniform(1.0f), Uniform(1.5f), 1.3f, rewardPulseCurve);
    if (countdown)
        ScaleBetween(countdown->get_gameObject(), 0.8f, Uniform(1.0f), Uniform(1.3f), 2.1f, rewardPulseCurve);
}

// The limits are half a view inside each end of the backdrop, both lowered by the bottom margin.
// For a view of 800, a backdrop of 2000 and a margin of 125 they are 275 and 1475, so a target of
// 100 gives 275 and one of 1600 gives 1475.
float ChallengeTierPanel::ClampFocusY(float targetY, float viewHeight, float backdropHeight, float bottomMargin)
{
    const float lower = viewHeight / 2.0f - bottomMargin;
    const float upper = backdropHeight - viewHeight + viewHeight / 2.0f - bottomMargin;
    if (targetY < lower)
        return lower;
    return targetY > upper ? upper : targetY;
}

// ---- coroutines ----

System::Collections::IEnumerator* ChallengeTierPanel::FollowFocusRoutine(ChallengeTierPanel* self, Transform* target)
{
    while (self->following)
    {
        UIPanel* panel = self->scrollPanel.Get();
        UIScroller* view = self->scrollView.Get();
        // Tested again on each pass, as these objects can be destroyed between frames while the
        // coroutine is suspended.
        if (!Live(target) || !Live(panel) || !Live(view))
            co_return;
        const float backdropHeight = self->backdrop ? self->backdrop->GetBackdropSize().y : 0.0f;
        const Vector3 t = target->get_localPosition();
        const Vector3 point(t.x, ClampFocusY(t.y, panel->get_height(), backdropHeight, self->bottomPadding), t.z);
        const OrvexEngine::Vector4 clip = panel->get_baseClipRegion();
        const Vector3 centre(clip.x, clip.y, 0.0f);
        // The view should sit at centre minus point, so its current position is subtracted to get
        // the remaining step. With the centre at 0, the point at 275 and the view at -200, the
        // step is -75. Once aligned, the step is zero.
        view->MoveBy(-(point - centre) - view->get_transform()->get_localPosition());
        co_yield nullptr;
    }
}

System::Collections::IEnumerator* ChallengeTierPanel::PopInRowsRoutine(ChallengeTierPanel* self)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(0.1f);
    self->PopInRows();
}

// Fits the backdrop at once and again one frame later, rereading the height and paddings so that
// changes made in between are picked up. The backdrop is tested again because it may be gone by
// then.
System::Collections::IEnumerator* ChallengeTierPanel::FitBackdropRoutine(ChallengeTierPanel* self)
{
    if (!self->backdrop)
        co_return;
    self->backdrop->FitHeight(self->contentHeight, self->topPadding, self->bottomPadding);
    co_yield nullptr;
    if (self->backdrop)
        self->backdrop->FitHeight(self->contentHeight, self->topPadding, self->bottomPadding);
}

// Plays the reveal in fixed steps: one frame, the marker's pop, its climb and a closing pulse,
// about 3.8 seconds in all. revealChallenge, storedProgress and rows must be set beforehand. The
// waits do not depend on the marker, so the timing holds even without one.
System::Collections::IEnumerator* ChallengeTierPanel::ProgressRevealRoutine(ChallengeTierPanel* self)
{
    GameUIManager* ui = UiManager();
    if (ui)
        ui->ShowModalOverlay();
    EventDefinition* shown = self->revealChallenge;
    if (!shown)
    {
        DravikLog::LogError(LogTag(), ZSTR("No challenge to reveal"));
        // The overlay must not outlive the reveal, or the menus stay locked.
        if (ui)
            ui->HideModalOverlay();
        co_return;
    }
    TierList* tiers = LadderTier::Checked(shown->ActiveTiers());
    ChildList* children = self->SortedChildren();
    const int32_t childCount = children ? children->get_Count() : 0;
    const float fraction = EventRules::GetTierProgressFraction(shown, tiers, self->storedProgress, childCount);
    if (ProgressMarker* m = self->marker.Get(); Live(m))
    {
        ScaleBetween(m->get_gameObject(), kPopSeconds, Uniform(2.0f), Uniform(1.0f), 0.0f, nullptr);
        if (childCount > 0)
        {
            Vector3 p = m->get_transform()->get_localPosition();
            // Rests the marker level with the lowest row during the pop. If the fraction is zero
            // or less, MoveMarker does nothing and the marker stays here.
            m->get_transform()->set_localPosition(
                Vector3(p.x, (*children)[childCount - 1]->get_localPosition().y, p.z));
        }
    }
    for (ChallengeTierRow* row : *self->rows)
        if (Live(row))
            row->add_finished(ChallengeTierRow::FinishedHandler::Bind<&ChallengeTierRow::PlayPassEffect>(row));
    co_yield nullptr;
    SetShown(self->revealBlocker.Get(), true);
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kPopSeconds);
    self->MoveMarker(fraction, kRevealClimbSeconds, kMarkerBelowRows);
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kRevealClimbSeconds);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kRevealSound, 1.0f, 1.0f, nullptr);
    if (ProgressMarker* m = self->marker.Get(); Live(m))
        ScaleBetween(m->get_gameObject(), kRevealPulseSeconds, Uniform(1.0f), Vector3(1.4f, 1.4f, 1.0f), 0.0f,
                     self->revealPulseCurve);
    EventRewardTier* tier = nullptr;
    // Updates reachedTierIndex, which picks the row to pulse. The return value is not used; the
    // range test below guards the index instead.
    EventRules::TryGetRewardTier(shown, tiers, self->storedProgress, self->reachedTierIndex, tier);
    const int32_t reached = self->reachedTierIndex;
    if (reached >= 0 && reached < self->rows->get_Count())
        if (ChallengeTierRow* row = (*self->rows)[reached]; Live(row) && row->GetBadge() && row->GetBadge()->rewardIcon)
            ScaleBetween(row->GetBadge()->rewardIcon->get_gameObject(), kRevealPulseSeconds, Uniform(1.0f),
                         Uniform(2.0f), 0.0f, self->revealPulseCurve);
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kRevealPulseSeconds);
    // Fetched again, since the manager may have changed or gone during the waits.
    if ((ui = UiManager()) != nullptr)
        ui->HideModalOverlay();
    SetShown(self->revealBlocker.Get(), false);
    // Recorded last, so a reveal cut short before this point does not count as seen.
    ChallengeLadderNeeds::RecordRevealSeen(shown);
}

} // namespace Quenmoor
