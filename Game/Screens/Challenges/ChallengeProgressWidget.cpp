/*
 * Shows the current challenge during a run: a bar with goal markers, the value, a fading title and
 * a banner for each newly reached goal after the first. Setup prepares the widget for a run,
 * reusing the markers of earlier runs, and subscribes to the event service. From then on
 * UpdateProgress polls the value and moves the bar, while OnGoalChanged is called by the service
 * to grey markers and raise the banner. The banner plays one tween forwards, holds, and plays it
 * backwards, swapping the finished callback at each stage. Goals are indexed from 0, and the last
 * one is the end of the bar, so it has no marker.
 */
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeGoalBanner, "", "ChallengeGoalBanner", "Game")
{
    using Quenmoor::ChallengeGoalBanner;
    ZELKOR_FIELD(showTween, Public);
    ZELKOR_FIELD(anchoredWidget, Public).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(OnShown);
    ZELKOR_METHOD(OnHidden);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeProgressWidget, "", "ChallengeProgressWidget", "Game")
{
    using Quenmoor::ChallengeProgressWidget;
    ZELKOR_FIELD(contentRoot, Public);
    ZELKOR_FIELD(fadeDelay, Public);
    ZELKOR_FIELD(fadeDuration, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(goalLabel, Public);
    ZELKOR_FIELD(fadeTween, Public);
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(extraPanel, Public);
    ZELKOR_FIELD(categoryIcon, Public);
    ZELKOR_FIELD(progressMarker, Public);
    ZELKOR_FIELD(activeLook, Public);
    ZELKOR_FIELD(stateIcon, Public);
    ZELKOR_FIELD(goalMarkerPrefab, Public);
    ZELKOR_FIELD(goalMarkerParent, Public);
    ZELKOR_FIELD(bestMarker, Public);
    ZELKOR_FIELD(goalMarkers, Public).NotSerialized();
    ZELKOR_FIELD(valueLabel, Public);
    ZELKOR_FIELD(shownValue, Public).NotSerialized();
    ZELKOR_FIELD(banner, Public);
    ZELKOR_FIELD(challengeActive, Public).NotSerialized();
    ZELKOR_FIELD(goalHandler, Public).NotSerialized();
    ZELKOR_FIELD(listeningTo, Public).NotSerialized();
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(UpdateProgress);
    ZELKOR_METHOD(OnDestroy);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using System::String;
using IntList = System::Collections::Generic::List<int32_t>;

namespace
{

// Reached markers turn grey and open ones are white. Markers are reused between runs, so
// BuildForChallenge sets white again before ColourReached greys the reached ones.
const Color kReachedColour(0.5f, 0.5f, 0.5f, 1.0f);
const Color kOpenColour(1.0f, 1.0f, 1.0f, 1.0f);

ItemRecord* RecordFor(EventDefinition* challenge)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !profile->itemRecords || !challenge)
        return nullptr;
    return profile->itemRecords->Find(challenge->id);
}

// The live value of the run, as opposed to the stored record value that places the best marker.
int32_t CurrentValue(EventDefinition* challenge)
{
    return challenge && challenge->goal ? challenge->goal->shownProgress : 0;
}

int32_t GoalCount(EventDefinition* challenge)
{
    auto* tiers = challenge ? challenge->ActiveTiers() : nullptr;
    return tiers ? tiers->get_Count() : 0;
}

// The last goal's threshold, without the copy GoalThresholds makes:
// UpdateProgress runs every frame of a run.
int32_t LastThreshold(EventDefinition* challenge)
{
    const int32_t count = GoalCount(challenge);
    EventRewardTier* last = count > 0 ? (*challenge->ActiveTiers())[count - 1] : nullptr;
    return last ? last->threshold : 0;
}

// Unlike its neighbours this dereferences the challenge unchecked, so callers must pass a non-null
// one.
int32_t ReachedIndex(EventDefinition* challenge)
{
    return EventRules::GetRewardTierIndex(challenge, challenge->ActiveTiers(), CurrentValue(challenge));
}

} // namespace

// ---- ChallengeGoalBanner ----

void ChallengeGoalBanner::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void ChallengeGoalBanner::AnchorTo(GameObject* target)
{
    get_gameObject()->SetActive(false);
    anchoredWidget = GetComponent<UIElement>();
    if (!target || !anchoredWidget)
        return;
    // Both edges hang on the same relative position, 1.0, so the banner's width comes from the two
    // offsets and not from the target's width.
    anchoredWidget->leftEdge->Assign(target->get_transform(), 1.0f, kLeftOffset);
    anchoredWidget->rightEdge->Assign(target->get_transform(), 1.0f, kRightOffset);
    anchoredWidget->RebindAnchors();
}

void ChallengeGoalBanner::Show()
{
    // A goal reached while the banner is still up does not restart it.
    if (get_gameObject()->get_activeSelf())
        return;
    get_gameObject()->SetActive(true);
    if (!showTween)
        return;
    showTween->finishedCallbacks->Clear();
    showTween->set_progress(0.0f);
    // HoldRoutine leaves its hold time in startDelay, so without this reset a second banner would
    // appear late.
    showTween->startDelay = 0.0f;
    ChallengeGoalBanner* self = this;
    showTween->AddFinishedCallback(EventDelegate::Callback::Create([self] { self->OnShown(); }));
    showTween->PlayForward();
}

void ChallengeGoalBanner::OnShown()
{
    // The same tween also plays the way out, and OnShown must not be called again when that ends.
    if (showTween)
        showTween->finishedCallbacks->Clear();
    StartCoroutine(HoldRoutine(this));
}

System::Collections::IEnumerator* ChallengeGoalBanner::HoldRoutine(ChallengeGoalBanner* self)
{
    // Waits for the end of the frame, so the tween is not restarted from inside its own finished
    // callback.
    co_yield zelkor::New<OrvexEngine::WaitForEndOfFrame>();
    if (!self->showTween)
        co_return;
    self->showTween->set_progress(1.0f);
    // The delay before the reverse play is the time the banner stays fully shown.
    self->showTween->startDelay = kHoldSeconds;
    self->showTween->PlayReverse();
    self->showTween->AddFinishedCallback(EventDelegate::Callback::Create([self] { self->OnHidden(); }));
}

void ChallengeGoalBanner::OnHidden()
{
    if (showTween)
        showTween->finishedCallbacks->Clear();
    get_gameObject()->SetActive(false);
}

void ChallengeGoalBanner::Hide()
{
    get_gameObject()->SetActive(false);
    // A tween cut off halfway must not call OnShown or OnHidden later.
    if (showTween)
        showTween->finishedCallbacks->Clear();
}

bool ChallengeGoalBanner::IsVisible()
{
    // Also false when a parent is switched off, unlike the activeSelf test in Show.
    return get_gameObject()->get_activeInHierarchy();
}

// ---- ChallengeProgressWidget ----

void ChallengeProgressWidget::Ctor()
{
    ZelkorBehaviour::Ctor();
    fadeDelay = kFadeDelay;
    fadeDuration = kFadeDuration;
    goalMarkers = zelkor::New<MarkerList>();
    // No real count is expected to be -1, so the first UpdateProgress writes the label even if
    // Setup has not run.
    shownValue = -1;
    challengeActive = false;
    goalHandler = nullptr;
    listeningTo = nullptr;
}

// The number is the goal's kind. Kinds without a case, such as 2 and 4, are logged and get the
// default icon.
String* ChallengeProgressWidget::CategorySprite(int32_t category)
{
    switch (category)
    {
    case 0:
        return ZSTR("challenge_coins");
    case 1:
        return ZSTR("challenge_distance");
    case 3:
        return ZSTR("challenge_score");
    case 5:
        return ZSTR("challenge_gems");
    default:
        DravikLog::LogError(LogTag(), ZSTR("No icon for challenge category {0}"), category);
        return DefaultCategorySprite();
    }
}

// Thresholds are returned as they stand, with 0 for a null tier; a bad list is only logged, once
// per call, and BuildForChallenge does the clamping. For 100, 300, 200 the last is below the
// highest so far, 300, so the error is logged. A null challenge or tier list gives an empty list,
// never null.
IntList* ChallengeProgressWidget::GoalThresholds(EventDefinition* challenge)
{
    auto* result = zelkor::New<IntList>();
    auto* tiers = challenge ? challenge->ActiveTiers() : nullptr;
    if (!tiers)
        return result;
    bool mended = false;
    int32_t previous = 0;
    for (EventRewardTier* tier : *tiers)
    {
        const int32_t threshold = tier ? tier->threshold : 0;
        mended = mended || !tier || threshold < previous;
        previous = std::max(previous, threshold);
        result->Add(threshold);
    }
    if (mended)
        DravikLog::LogError(LogTag(), ZSTR("Goals of challenge {0} fall back or are missing: drawn within the bar"),
                            challenge->id);
    return result;
}

float ChallengeProgressWidget::BarWidth()
{
    UIElement* fill = progressBar ? progressBar->get_fillWidget() : nullptr;
    if (!fill)
        return 0.0f;
    // Markers are placed in the units of the scaled bar: a fill 400 wide at scale 0.5 gives 200.
    return static_cast<float>(fill->get_width()) * fill->get_transform()->get_localScale().x;
}

// The service must not be null. Moving to another service first leaves the old one, so at most one
// subscription is held.
void ChallengeProgressWidget::Listen(EventManager* service)
{
    if (listeningTo == service)
        return;
    StopListening();
    // Made once and kept, so that StopListening removes the same delegate that was added here.
    if (!goalHandler)
    {
        ChallengeProgressWidget* self = this;
        goalHandler = GoalHandler::Create([self](EventDefinition* challenge, int32_t previous, int32_t next)
                                          { self->OnGoalChanged(challenge, previous, next); });
    }
    service->AddTierProgressChanged(goalHandler);
    listeningTo = service;
}

void ChallengeProgressWidget::StopListening()
{
    if (listeningTo && goalHandler)
        listeningTo->RemoveTierProgressChanged(goalHandler);
    listeningTo = nullptr;
}

void ChallengeProgressWidget::OnDestroy()
{
    // The handler holds a plain pointer to this widget, which the service would otherwise still
    // call after the widget is gone.
    StopListening();
}

void ChallengeProgressWidget::RestartFade()
{
    if (!fadeTween)
        return;
    fadeTween->Reset();
    fadeTween->startDelay = fadeDelay;
    fadeTween->from = 1.0f;
    fadeTween->to = 0.0f;
    fadeTween->duration = fadeDuration;
    // The last run's fade left the content clear: it shows again at once,
    // not only once the delay is over.
    fadeTween->set_value(1.0f);
    fadeTween->PlayForward();
}

void ChallengeProgressWidget::Setup()
{
    EventManager* service = GameRegistry::eventService;
    challengeActive = service && service->HasCurrentEvent();
    get_gameObject()->SetActive(challengeActive);
    EventDefinition* challenge = service ? service->GetCurrentEvent() : nullptr;
    if (challenge)
    {
        const int32_t count = GoalCount(challenge);
        bool completed = false;
        // With 3 goals, index 2 completes the challenge. The count check matters because with no
        // goals an index of -1 would pass as completed.
        if (count > 0)
            completed = ReachedIndex(challenge) >= count - 1;
        SetCompleted(completed);
        if (contentRoot)
            contentRoot->SetActive(true);
        BuildForChallenge(challenge);
        if (titleLabel)
            titleLabel->set_text(challenge->displayName);
        if (goalLabel)
            goalLabel->set_text(challenge->caption);
        // Keeps UpdateProgress from writing the same text again on its first call.
        shownValue = CurrentValue(challenge);
        if (valueLabel)
            valueLabel->set_text(String::Concat(shownValue));
        if (extraPanel)
            extraPanel->get_gameObject()->SetActive(true);
        RestartFade();
        // Once per widget: a second run must not add a second handler.
        Listen(service);
    }
    else
    {
        StopListening();
        if (progressBar)
            progressBar->get_gameObject()->SetActive(false);
        if (contentRoot)
            contentRoot->SetActive(false);
        if (extraPanel)
            extraPanel->get_gameObject()->SetActive(false);
    }
    HideBanner();
}

void ChallengeProgressWidget::BuildForChallenge(EventDefinition* challenge)
{
    IntList* goals = GoalThresholds(challenge);
    const int32_t n = goals->get_Count();
    const int32_t existing = goalMarkers->get_Count();
    // Hides markers left over from a challenge with more goals. With 3 goals and 4 markers,
    // indices 2 and 3 go off; the max keeps the start at 0 when there are no goals.
    for (int32_t i = std::max(0, n - 1); i < existing; ++i)
        if (UIAtlasSprite* marker = (*goalMarkers)[i])
            marker->get_gameObject()->SetActive(false);
    const int32_t last = n > 0 ? (*goals)[n - 1] : 0;
    // Positions are divided by the last threshold, so below 1 no marker is placed or coloured.
    if (last >= 1)
    {
        const float width = BarWidth();
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            UIAtlasSprite* marker = i < goalMarkers->get_Count() ? (*goalMarkers)[i] : nullptr;
            if (marker)
            {
                // The first goal's marker is never switched on here, and it is created inactive
                // below; it still takes index 0, so that marker and goal indices match.
                if (i != 0 && !(marker->get_gameObject()->get_activeSelf() && marker->get_enabled()))
                    marker->get_gameObject()->SetActive(true);
            }
            else
            {
                if (!goalMarkerPrefab || !goalMarkerParent)
                    break;
                GameObject* made = UITools::AddChild(goalMarkerParent.Get(), goalMarkerPrefab.Get());
                marker = made ? made->GetComponent<UIAtlasSprite>() : nullptr;
                if (!marker)
                    break;
                goalMarkers->Add(marker);
                if (i == 0)
                    made->SetActive(false);
            }
            marker->set_color(kOpenColour);
            OrvexEngine::Transform* t = marker->get_transform();
            t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
            // Keeps the marker within the bar when thresholds are out of order. With a last
            // threshold of 200 and a width of 400, 50 lands at 100, while 300 is held to 200 and
            // lands at 400.
            const int32_t threshold = std::clamp((*goals)[i], 0, last);
            t->set_localPosition(Vector3(static_cast<float>(threshold) / static_cast<float>(last) * width, 0, 0));
        }
        if (bestMarker)
        {
            bestMarker->get_gameObject()->SetActive(false);
            // The best marker shows the stored record on the same scale, and stays hidden until
            // the player has taken part.
            ItemRecord* record = RecordFor(challenge);
            if (record && record->HasParticipated())
            {
                bestMarker->get_gameObject()->SetActive(true);
                bestMarker->get_transform()->set_localPosition(
                    Vector3(static_cast<float>(record->value) / static_cast<float>(last) * width, 0, 0));
            }
        }
        // Has to follow the loop, which has just set the markers to white.
        ColourReached(ReachedIndex(challenge));
    }
    if (categoryIcon && challenge->goal)
        categoryIcon->set_spriteName(CategorySprite(static_cast<int32_t>(challenge->goal->kind)));
}

// An index of -1 changes nothing. The index may go past the list, as the last goal has no marker:
// with 4 goals and 3 markers, index 3 greys 0 to 2.
void ChallengeProgressWidget::ColourReached(int32_t reachedIndex)
{
    const int32_t count = goalMarkers->get_Count();
    for (int32_t i = 0; i <= reachedIndex && i < count; ++i)
    {
        if (UIAtlasSprite* first = (*goalMarkers)[0])
            first->get_gameObject()->SetActive(false);
        if (UIAtlasSprite* marker = (*goalMarkers)[i])
            marker->set_color(kReachedColour);
    }
}

void ChallengeProgressWidget::UpdateProgress()
{
    EventManager* service = GameRegistry::eventService;
    EventDefinition* challenge = service ? service->GetCurrentEvent() : nullptr;
    if (!challenge)
        return;
    if (GoalCount(challenge) == 0)
    {
        DravikLog::LogError(LogTag(), ZSTR("Challenge {0} has no goals"), challenge->id);
        return;
    }
    const int32_t threshold = LastThreshold(challenge);
    const int32_t value = CurrentValue(challenge);
    // A last goal below 1 leaves the bar empty, whatever the value.
    float m = 0.0f;
    // The cast avoids integer division: 150 of 200 gives 0.75. Values past the last goal stay at
    // 1.
    if (threshold >= 1)
        m = value > threshold ? 1.0f : static_cast<float>(value) / static_cast<float>(threshold);
    if (progressBar)
        progressBar->set_value(m);
    if (progressMarker)
    {
        if (progressMarker->get_width() < kMarkerMinSize || progressMarker->get_height() < kMarkerMinSize)
            progressMarker->SetSize(kMarkerMinSize, kMarkerMinSize);
        UIElement* fill = progressBar ? progressBar->get_fillWidget() : nullptr;
        const float full = fill ? static_cast<float>(fill->get_width()) : 0.0f;
        const float w = static_cast<float>(progressMarker->get_width());
        // The gap is the unfilled part at the right end of the bar, and the marker is centred on
        // the end of the fill. With a full width of 400, m at 0.75 and a marker 20 wide, the gap
        // is 100 and the offsets are -110 and -90.
        const float gap = full - m * full;
        const int32_t left = -static_cast<int32_t>(0.5f * w + gap);
        const int32_t right = -static_cast<int32_t>(-0.5f * w + gap);
        // Anchors are refreshed only when an offset has moved by a whole unit, as this runs every
        // frame.
        if (progressMarker->leftEdge->offset != left || progressMarker->rightEdge->offset != right)
        {
            progressMarker->leftEdge->offset = left;
            progressMarker->rightEdge->offset = right;
            progressMarker->RefreshAnchors();
        }
    }
    // Builds a new string only when the number changes.
    if (value != shownValue)
    {
        shownValue = value;
        if (valueLabel)
            valueLabel->set_text(String::Concat(value));
    }
}

void ChallengeProgressWidget::OnGoalChanged(EventDefinition* challenge, int32_t previousGoal, int32_t newGoal)
{
    // Reaching the first goal, index 0, raises no banner, and neither does a drop or an unchanged
    // index.
    if (newGoal > 0 && previousGoal < newGoal)
    {
        ColourReached(newGoal);
        ShowBanner();
    }
    // Tested apart from the banner, so a challenge with a single goal still gets the completed
    // look at index 0.
    if (newGoal >= GoalCount(challenge) - 1)
    {
        if (activeLook)
            activeLook->set_enabled(false);
        if (stateIcon)
            stateIcon->set_spriteName(CompletedSprite());
    }
}

void ChallengeProgressWidget::SetAnchorTargets(GameObject* bannerTarget, GameObject* panelTarget)
{
    // AnchorTo also switches the banner off, so calling this while a banner is up ends its
    // display.
    if (banner)
        banner->AnchorTo(bannerTarget);
    if (extraPanel)
        extraPanel->SetAnchor(panelTarget, 0, 0, 0, 0);
}

void ChallengeProgressWidget::SetExtraPanelVisible()
{
    if (extraPanel)
        extraPanel->get_gameObject()->SetActive(challengeActive);
}

void ChallengeProgressWidget::SetBarVisible(bool visible)
{
    // Without an active challenge the call is ignored, so it cannot bring back the bar that Setup
    // hid.
    if (challengeActive && progressBar)
        progressBar->get_gameObject()->SetActive(visible);
}

void ChallengeProgressWidget::ShowBanner()
{
    if (banner)
        banner->Show();
}

void ChallengeProgressWidget::HideBanner()
{
    // Relies on challengeActive, which Setup updates before it calls this.
    if (challengeActive && banner)
        banner->Hide();
}

bool ChallengeProgressWidget::IsBannerVisible()
{
    return banner && banner->IsVisible();
}

void ChallengeProgressWidget::ReplayFade()
{
    RestartFade();
}

// Works both ways because the widget is reused: false takes back the completed look that
// OnGoalChanged may have left from an earlier run.
void ChallengeProgressWidget::SetCompleted(bool completed)
{
    if (activeLook)
        activeLook->set_enabled(!completed);
    if (stateIcon)
        stateIcon->set_spriteName(completed ? CompletedSprite() : RunningSprite());
}

} // namespace Quenmoor
