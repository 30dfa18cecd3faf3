/*
 * Builds one row per active mission in the local profile, plays each row's progress from the value
 * last shown to the current one, and swaps finished missions for new ones. SetCallback comes
 * first: it creates the rows, reads the tier and resets the state shared by the rows. SlideIn then
 * hides or shows the rows, and NotifyDone starts their animations when the card is part of a
 * sequence. A finished row calls back into the card through currentTierCard, which moves the tier
 * bar or, on a new tier, grants the reward and opens a popup.
 */
#include "Game/Screens/Cards/ChallengeTierCard.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Challenges/GlobalChallengeService.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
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
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeProgressRow, "", "ChallengeProgressRow", "Game")
{
    using Quenmoor::ChallengeProgressRow;
    ZELKOR_FIELD(completedBadge, Public);
    ZELKOR_FIELD(badgeFade, Private).NotSerialized();
    ZELKOR_FIELD(slideTween, Private).NotSerialized();
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(progressTween, Private).NotSerialized();
    ZELKOR_FIELD(challenge, Private).NotSerialized();
    ZELKOR_FIELD(index, Private).NotSerialized();
    ZELKOR_FIELD(animatePending, Private).NotSerialized();
    // Fill fraction the bar animates to; Setup computes it only when the bar is going to be
    // visible.
    ZELKOR_FIELD(targetFill, Private).NotSerialized();
    // Row position in the sequence, used to delay the bar animation so that bars start one after
    // another.
    ZELKOR_FIELD(stagger, Private).NotSerialized();
    ZELKOR_METHOD(SlideOutForReplacement);
    ZELKOR_METHOD(SlideInReplacement);
    ZELKOR_METHOD(AnimateProgress);
    ZELKOR_METHOD(OnProgressAnimated);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTierCard, "", "ChallengeTierCard", "Game")
{
    using Quenmoor::ChallengeTierCard;
    ZELKOR_FIELD(tierLabel, Public);
    ZELKOR_FIELD(tierBar, Public);
    ZELKOR_FIELD(tierBarTween, Public);
    ZELKOR_FIELD(rowParent, Public);
    ZELKOR_FIELD(closeButton, Public);
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(rows, Private).NotSerialized();
    ZELKOR_FIELD(rewardImage, Public);
    ZELKOR_FIELD(rewardSprite, Public);
    ZELKOR_FIELD(allDoneObject, Public);
    ZELKOR_FIELD(animateRowsOnShow, Public);
    ZELKOR_FIELD(inSequence, Public);
    // Tier the card currently presents. CheckTierUp compares the profile with it to detect a new
    // tier, so it must hold the old tier until the reward has been looked up.
    ZELKOR_FIELD(shownTier, Private).NotSerialized();
    // Reward kind and amount are filled by CheckTierUp and used later by ShowTierUp and
    // GrantTierReward, once the bar has filled.
    ZELKOR_FIELD(rewardKind, Private).NotSerialized();
    ZELKOR_FIELD(rewardAmount, Private).NotSerialized();
    ZELKOR_FIELD(globalChallengeRunning, Private).NotSerialized();
    ZELKOR_METHOD(OnCloseButton);
    ZELKOR_METHOD(ShowTierUp);
    ZELKOR_METHOD(OnTierUpClosed);
    ZELKOR_METHOD(IsGlobalChallengeRunning);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;
using System::String;

// Shared by all rows and reset by each SetCallback, so rows report to the card that was set up
// last.
zelkor::EngineRef<ChallengeTierCard> ChallengeProgressRow::currentTierCard;
// Rows that have begun to slide out but whose replacement has not yet begun to slide in.
int32_t ChallengeProgressRow::rowsInTransition = 0;

namespace
{

void PlaySound(int32_t id)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(id, 1.0f, 1.0f, nullptr);
}

void MarkSessionDirty()
{
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}

using Missions = System::Collections::Generic::List<MissionRecord*>;

// Null without a profile. The list can also hold null entries, which callers treat as empty slots.
Missions* ProfileChallenges()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->activeMissions : nullptr;
}

void RefreshProfileChallenges(bool force)
{
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->RefreshChallenges(force);
}

} // namespace

// ---- Rows ----

void ChallengeProgressRow::Ctor()
{
    ZelkorBehaviour::Ctor();
    challenge = nullptr;
    // -1 is no list slot, so a reload before Setup has stored an index finds no record and hides
    // the row.
    index = -1;
    animatePending = false;
    targetFill = 0.0f;
    stagger = 0;
}

void ChallengeProgressRow::Awake()
{
    if (completedBadge)
        badgeFade = completedBadge->get_gameObject()->GetComponent<TweenAlpha>();
}

bool ChallengeProgressRow::IsComplete()
{
    return challenge && challenge->IsComplete();
}

// Binds the row to a record and decides whether it has something to animate. A null record hides
// the row and leaves index unchanged. For a real record animatePending is only ever raised here,
// so callers that reuse a row clear it first.
void ChallengeProgressRow::Setup(MissionRecord* record, int32_t listIndex)
{
    if (!record)
    {
        animatePending = false;
        challenge = nullptr;
        get_gameObject()->SetActive(false);
        return;
    }
    challenge = record;
    index = listIndex;
    get_gameObject()->SetActive(true);
    if (titleLabel)
        titleLabel->set_text(record->title);
    if (descriptionLabel)
        descriptionLabel->set_text(record->subtitle);
    if (completedBadge)
        completedBadge->get_gameObject()->SetActive(false);
    if (badgeFade)
        badgeFade->loopStyle = TweenLoopStyle::PingPong;
    // A complete mission is pending even when its progress has not moved, because the callback
    // after the slide is what leads to the badge and the replacement.
    if (IsComplete())
        animatePending = true;
    if (!progressBar)
        return;
    // A single-step mission has no partial progress to draw, and a mode 0 mission shows its bar
    // only once complete.
    if (record->target < 2 || (record->mode == 0 && !IsComplete()))
    {
        progressBar->get_gameObject()->SetActive(false);
        return;
    }
    targetFill = static_cast<float>(record->progress) / static_cast<float>(record->target);
    progressBar->get_gameObject()->SetActive(true);
    // With target 10, shownProgress 3 and progress 5, targetFill is 0.5 and the bar starts at 0.3,
    // with the animation pending. Had shownProgress been 5 already, the bar would go straight to
    // 0.5.
    if (record->progress == record->shownProgress)
    {
        progressBar->set_value(targetFill);
        return;
    }
    animatePending = true;
    progressBar->set_value(static_cast<float>(record->shownProgress) / static_cast<float>(record->target));
}

void ChallengeProgressRow::ReloadFromProfile()
{
    Missions* list = ProfileChallenges();
    // The index is checked again because the list may have changed length since Setup; a slot that
    // is gone hides the row.
    Setup(list && index >= 0 && index < list->get_Count() ? (*list)[index] : nullptr, index);
    RefreshProfileChallenges(true);
}

// Missions with more than one step fill their bar first and reach OnProgressAnimated from there.
// Single-step ones have their bar hidden by Setup and go to it directly.
void ChallengeProgressRow::AddProgressCallback(TweenPosition* tween)
{
    if (!tween || !challenge)
        return;
    if (challenge->target > 1)
        EventDelegate::Add(tween->finishedCallbacks,
                           EventDelegate::Callback::Bind<&ChallengeProgressRow::AnimateProgress>(this), true);
    else
        EventDelegate::Add(tween->finishedCallbacks,
                           EventDelegate::Callback::Bind<&ChallengeProgressRow::OnProgressAnimated>(this), true);
}

void ChallengeProgressRow::SlideIn(float duration, int32_t staggerIndex)
{
    if (!challenge)
        return;
    stagger = staggerIndex;
    get_gameObject()->SetActive(true);
    // The current position is taken as the resting place, so the grid must have placed the row
    // before this runs.
    Vector3 rest = get_transform()->get_localPosition();
    TweenPosition* tween = TweenPosition::Begin(get_gameObject(), duration, rest);
    if (!tween)
        return;
    // Only x comes from the exit position; y and z stay the row's own, so the row moves purely
    // sideways.
    tween->from = Vector3(CardSequenceScreen::get_cardExitPosition().x, rest.y, rest.z);
    tween->easing = TweenEasing::EaseInOut;
    slideTween = tween;
    if (animatePending)
        AddProgressCallback(tween);
}

void ChallengeProgressRow::AnimateProgress()
{
    StartCoroutine(ProgressRoutine(this));
}

System::Collections::IEnumerator* ChallengeProgressRow::ProgressRoutine(ChallengeProgressRow* row)
{
    // Row 0 starts at once, row 2 after two stagger steps.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(static_cast<float>(row->stagger) * kStaggerSeconds);
    if (!row->progressBar)
        co_return;
    TweenProgressBar* tween =
        TweenProgressBar::Begin(row->progressBar->get_gameObject(), kProgressSeconds, row->targetFill);
    row->progressTween = tween;
    if (tween)
        tween->SetOnFinished(EventDelegate::Callback::Bind<&ChallengeProgressRow::OnProgressAnimated>(row));
}

// Ends the progress animation. An incomplete mission stops here; a complete one gets its sound and
// pulsing badge, then its replacement after a delay.
void ChallengeProgressRow::OnProgressAnimated()
{
    // What the bar shows now is shown: the next card animates from here.
    if (challenge)
        challenge->shownProgress = challenge->progress;
    if (!IsComplete())
        return;
    PlaySound(1);
    if (completedBadge)
    {
        completedBadge->get_gameObject()->SetActive(true);
        if (TweenAlpha* fade = TweenAlpha::Begin(completedBadge->get_gameObject(), kBadgeFadeSeconds, 1.0f))
        {
            fade->from = 0.0f;
            fade->loopStyle = TweenLoopStyle::PingPong;
        }
    }
    Invoke(ReplaceMethod(), kReplaceDelay);
}

void ChallengeProgressRow::SlideOutForReplacement()
{
    // The tier bar reacts while the finished mission is leaving, before the row is reloaded with
    // another record.
    if (currentTierCard)
        currentTierCard->CheckTierUp();
    // Cleared so that the coming reload alone decides whether the replacement has something to
    // animate.
    animatePending = false;
    // Balanced by the decrement in SlideInReplacement.
    ++rowsInTransition;
    Vector3 at = get_transform()->get_localPosition();
    TweenPosition::Begin(get_gameObject(), kReplaceSlideSeconds,
                         Vector3(CardSequenceScreen::get_cardExitPosition().x, at.y, at.z));
    Invoke(ReplaceInMethod(), kReplaceInDelay);
}

void ChallengeProgressRow::SlideInReplacement()
{
    // The value before the decrement tells the last row apart: with two rows moving, the first
    // sees 2 and the second sees 1, and only the second checks for an empty list.
    int32_t before = rowsInTransition--;
    if (before == 1 && currentTierCard)
        currentTierCard->ShowAllDoneIfEmpty();
    // Earlier slide and progress tweens are switched off first, or they could go on moving the row
    // or its bar after the reload.
    StopTweens();
    ReloadFromProfile();
    Vector3 at = get_transform()->get_localPosition();
    TweenPosition* tween = TweenPosition::Begin(get_gameObject(), kReplaceSlideSeconds,
                                                Vector3(CardSequenceScreen::get_cardRestPosition().x, at.y, at.z));
    if (!tween)
        return;
    tween->from = Vector3(CardSequenceScreen::get_cardEntryPosition().x, at.y, at.z);
    // A replacement that already has progress to show, or is already complete, runs through the
    // same chain again. Other modes just slide in.
    if (challenge && challenge->mode == kTierKind && animatePending)
        AddProgressCallback(tween);
}

void ChallengeProgressRow::Show()
{
    get_gameObject()->SetActive(true);
}

void ChallengeProgressRow::Hide()
{
    get_gameObject()->SetActive(false);
}

void ChallengeProgressRow::StopTweens()
{
    if (slideTween)
        slideTween->set_enabled(false);
    if (progressTween)
        progressTween->set_enabled(false);
}

// ---- The card ----

void ChallengeTierCard::Ctor()
{
    // The list is created before the base constructor runs, so it exists for whatever that calls.
    rows = zelkor::New<Rows>();
    DataSlideCard::Ctor();
    animateRowsOnShow = true;
    inSequence = false;
    shownTier = 0;
    rewardKind = 0;
    rewardAmount = 0;
    globalChallengeRunning = false;
}

// Prepares the card for showing. Call it before SlideIn and NotifyDone, since both work on the
// rows made here.
void ChallengeTierCard::SetCallback(Callback* callback)
{
    onDone = callback;
    // Sampled once; SlideIn and SlideOut use this stored answer even if the event starts or ends
    // while the card is up.
    globalChallengeRunning = GlobalChallengeService::IsEventRunning();
    ShowAllDoneIfEmpty();
    animateRowsOnShow = true;
    RefreshTier();
    ChallengeProgressRow::currentTierCard = this;
    ChallengeProgressRow::rowsInTransition = 0;
    Missions* list = ProfileChallenges();
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
    {
        OrvexEngine::GameObject* instance =
            UITools::AddChild(rowParent ? rowParent->get_gameObject() : get_gameObject(), rowPrefab.Get());
        ChallengeProgressRow* row = instance ? instance->GetComponent<ChallengeProgressRow>() : nullptr;
        if (!row)
            continue;
        // The row gets the list slot, not its position in rows; the two differ if an earlier
        // instance had no row component.
        row->Setup((*list)[i], i);
        rows->Add(row);
    }
    if (rowParent)
        rowParent->set_layoutNow(true);
    RefreshProfileChallenges(false);
}

// Null entries do not count, so a list of empty slots is treated like no list. The object is only
// ever switched on here.
void ChallengeTierCard::ShowAllDoneIfEmpty()
{
    Missions* list = ProfileChallenges();
    bool any = false;
    for (int32_t i = 0; list && i < list->get_Count(); ++i)
        any = any || (*list)[i];
    if (!any && allDoneObject)
        allDoneObject->SetActive(true);
}

// Sets label and bar at once, without animation, and takes the profile's tier as the new baseline
// for CheckTierUp.
void ChallengeTierCard::RefreshTier()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    shownTier = profile->GetTierFromCount();
    if (tierLabel)
        tierLabel->set_text(String::Format(TierPattern(), shownTier));
    if (tierBar)
        tierBar->set_value(profile->GetTierProgress());
}

void ChallengeTierCard::SetCloseCollider(bool enabled)
{
    if (!closeButton)
        return;
    if (OrvexEngine::Collider* collider = closeButton->get_gameObject()->GetComponent<OrvexEngine::Collider>())
        collider->set_enabled(enabled);
}

// Reports to the owner, then on the first showing in a sequence starts the rows that SlideIn had
// hidden. Clearing animateRowsOnShow makes a later SlideIn take its plain branch.
void ChallengeTierCard::NotifyDone()
{
    if (onDone)
        onDone->Invoke();
    if (animateRowsOnShow)
    {
        if (inSequence)
            for (int32_t i = 0; i < rows->get_Count(); ++i)
                (*rows)[i]->SlideIn(kRowSlideSeconds + kRowSlideStep * static_cast<float>(i), i);
        animateRowsOnShow = false;
    }
    if (UIPressButton* button = closeButton ? closeButton->get_gameObject()->GetComponent<UIPressButton>() : nullptr)
        EventDelegate::Set(button->onClick, EventDelegate::Callback::Bind<&ChallengeTierCard::OnCloseButton>(this));
}

// The first showing in a sequence hides rows and close button; the first showing outside one shows
// the filled rows, and the button too unless a global challenge runs. Later showings only bring
// the button back.
void ChallengeTierCard::SlideIn(int32_t direction)
{
    SlideCard::SlideIn(direction);
    if (animateRowsOnShow && inSequence)
    {
        for (int32_t i = 0; i < rows->get_Count(); ++i)
            (*rows)[i]->Hide();
        StartCoroutine(HideCloseButtonNextFrame(this));
    }
    else if (animateRowsOnShow)
    {
        for (int32_t i = 0; i < rows->get_Count(); ++i)
            if ((*rows)[i]->challenge)
                (*rows)[i]->Show();
        if (!globalChallengeRunning)
        {
            if (closeButton)
                closeButton->get_gameObject()->SetActive(true);
            return;
        }
        StartCoroutine(HideCloseButtonNextFrame(this));
    }
    else if (closeButton)
    {
        closeButton->get_gameObject()->SetActive(true);
        // OnCloseButton switched the collider off, so a card shown again needs it back.
        SetCloseCollider(true);
    }
}

System::Collections::IEnumerator* ChallengeTierCard::HideCloseButtonNextFrame(ChallengeTierCard* card)
{
    co_yield nullptr;
    if (card->closeButton)
        card->closeButton->get_gameObject()->SetActive(false);
}

void ChallengeTierCard::SlideOut(int32_t direction, bool destroy)
{
    // Finished missions are replaced before the card leaves, even if their row animations never
    // got that far.
    ReplaceCompletedRows();
    // The caller's destroy request counts only if a global challenge was running at SetCallback;
    // otherwise the card is kept.
    SlideCard::SlideOut(direction, globalChallengeRunning ? destroy : false);
}

void ChallengeTierCard::OnCloseButton()
{
    // Keeps a second press from starting another slide-out while the card is leaving.
    SetCloseCollider(false);
    SlideOut(kTowardsExit, true);
}

void ChallengeTierCard::ReplaceCompletedRows()
{
    // Each pass reloads every row; a replacement that is itself complete
    // is replaced on the next pass. The bound keeps a list that never
    // changes from looping for ever.
    for (int32_t pass = 0; pass <= rows->get_Count(); ++pass)
    {
        bool found = false;
        for (int32_t i = 0; i < rows->get_Count(); ++i)
        {
            ChallengeProgressRow* row = (*rows)[i];
            if (row->challenge && row->challenge->mode == ChallengeProgressRow::kTierKind && row->IsComplete())
            {
                row->ClearAnimatePending();
                found = true;
            }
        }
        if (!found)
            return;
        for (int32_t i = 0; i < rows->get_Count(); ++i)
            (*rows)[i]->ReloadFromProfile();
        RefreshTier();
    }
}

void ChallengeTierCard::AnimateTierBar(float value)
{
    if (!tierBarTween || !tierBar)
        return;
    // Starts from the value on display, so a fill that interrupts another does not jump.
    tierBarTween->from = tierBar->get_value();
    tierBarTween->to = value;
    tierBarTween->set_enabled(true);
    tierBarTween->Sample(0.0f, false);
    tierBarTween->PlayForward();
}

// Compares the profile's tier with the one shown. Unchanged, the bar moves to the new progress;
// changed, it fills completely and ShowTierUp follows when the tween ends.
void ChallengeTierCard::CheckTierUp()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return;
    int32_t tier = profile->GetTierFromCount();
    if (tier == shownTier)
    {
        AnimateTierBar(profile->GetTierProgress());
        return;
    }
    // Must run before shownTier is overwritten: going from tier 3 to 4, the reward looked up is
    // the one stored for 3.
    profile->GetTierReward(shownTier, rewardKind, rewardAmount);
    AnimateTierBar(1.0f);
    if (tierBarTween)
        EventDelegate::Add(tierBarTween->finishedCallbacks,
                           EventDelegate::Callback::Bind<&ChallengeTierCard::ShowTierUp>(this), true);
    shownTier = tier;
    GameAnalytics::LogEventWithProfileState(ZSTR("tier_reached"), String::Format(ZSTR("{0}"), tier));
}

void ChallengeTierCard::ShowTierUp()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (GameDataManager* data = GameDataManager::GetInstance(); data && data->saveData)
        data->saveData->promptPending = true;
    if (profile)
        shownTier = profile->GetTierFromCount();
    if (tierLabel)
        tierLabel->set_text(String::Format(TierPattern(), shownTier));
    String* rewardText = PlayerProfile::FormatRewardText(rewardKind, rewardAmount);
    String* sprite = PlayerProfile::GetRewardIcon(rewardKind, rewardAmount);
    PlaySound(0);
    if (rewardSprite)
        rewardSprite->set_spriteName(sprite);
    GrantTierReward();
    if (GameUIManager* ui = GameUIManager::Current().Get())
    {
        // The card keeps its picture hidden; the popup's copy of it shows.
        OrvexEngine::GameObject* image = rewardImage.Get();
        const bool shown = image && image->get_activeSelf();
        if (image)
            image->SetActive(true);
        ui->ShowPrefabPicturePopup(ZSTR("Tier up!"), image, String::Format(ZSTR("You reached tier {0}"), shownTier),
                                   rewardText, ZSTR("OK"),
                                   ScreenBase::Callback::Bind<&ChallengeTierCard::OnTierUpClosed>(this));
        if (image)
            image->SetActive(shown);
    }
    auto* parameters = zelkor::New<GameAnalytics::Parameters>();
    parameters->set_Item(ZSTR("tier"), String::Format(ZSTR("{0}"), shownTier));
    GameAnalytics::LogEvent(ZSTR("tier_reward"), parameters, 2);
    if (tierBarTween)
    {
        // The same tween serves ordinary progress, so the callback is removed, and the bar is
        // emptied for the new tier to fill from zero.
        tierBarTween->finishedCallbacks->Clear();
        if (tierBar)
            tierBar->set_value(0.0f);
        tierBarTween->set_enabled(false);
    }
}

void ChallengeTierCard::GrantTierReward()
{
    PlaySound(6);
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (profile)
    {
        // Kinds 0 and 1 are currencies and rewardAmount is a quantity; for an item reward the same
        // field is the perk's id, and a perk already owned is not added again.
        if (rewardKind == 0 || rewardKind == 1)
            profile->AddCurrency(rewardKind, rewardAmount, String::Format(ZSTR("tier {0}"), shownTier), true);
        else if (rewardKind == kItemReward && rewardAmount >= 0 && !profile->OwnsPerk(rewardAmount))
            profile->AddPerk(rewardAmount);
    }
    MarkSessionDirty();
}

void ChallengeTierCard::OnTierUpClosed()
{
    PlaySound(6);
}

} // namespace Quenmoor
