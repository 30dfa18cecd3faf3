/*
 * Runs a reward reveal as a state machine in which button handlers, taps and timers only write
 * pendingState, and the next Update makes the actual swap through ApplyPendingState. Show prepares
 * an opening and requests Intro; enter actions then play clips, tweens and sounds, and the timed
 * ones book their successor with SetStateAfter. The chain stops at AwaitOpen until the player
 * opens the box. After a reward, AdvanceAction chooses between Reopen, which leads back to
 * ShowReward, and Finish, which leads to Close. The delays come from ComputeTimings, so ResetView
 * has to run before the first state is entered.
 */
#include "Game/Screens/Rewards/RewardRevealScreen.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Rewards/RewardDownloads.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Screens/PanelClippedRenderer.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

// Strings handed to Schedule and WireButton name methods listed here, so renaming such a method
// means changing its string and its ZELKOR_METHOD entry together. Prefab references are registered
// Public; run-time state is Private and NotSerialized.
ZELKOR_REGISTER_CLASS(Quenmoor::RewardRevealScreen, "", "RewardRevealScreen", "Game")
{
    using Quenmoor::RewardRevealScreen;
    ZELKOR_FIELD(boxAnimation, Public);
    ZELKOR_FIELD(burstParticles, Public);
    ZELKOR_FIELD(boxRoot, Public);
    ZELKOR_FIELD(tapHint, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(amountLabel, Public);
    ZELKOR_FIELD(detailLabelA, Public);
    ZELKOR_FIELD(detailLabelB, Public);
    ZELKOR_FIELD(rewardPanel, Public);
    ZELKOR_FIELD(rewardIcon, Public);
    ZELKOR_FIELD(continueButton, Public);
    ZELKOR_FIELD(openButton, Public);
    ZELKOR_FIELD(equipButton, Public);
    ZELKOR_FIELD(rewardAppearTweenA, Public);
    ZELKOR_FIELD(rewardAppearTweenB, Public);
    ZELKOR_FIELD(slideTweenA, Public);
    ZELKOR_FIELD(slideTweenB, Public);
    ZELKOR_FIELD(slideTweenC, Public);
    ZELKOR_FIELD(rewardTexture, Public);
    ZELKOR_FIELD(rewardTouch, Public);
    ZELKOR_FIELD(introTweenA, Public);
    ZELKOR_FIELD(introTweenB, Public);
    ZELKOR_FIELD(detailFadeA, Public);
    ZELKOR_FIELD(detailFadeB, Public);
    ZELKOR_FIELD(modelParent, Public);
    ZELKOR_FIELD(equipPanelTween, Public);
    ZELKOR_FIELD(atlasProbe, Public);
    ZELKOR_FIELD(rewardBundle, Private).NotSerialized();
    ZELKOR_FIELD(currentIndex, Private).NotSerialized();
    ZELKOR_FIELD(equipItemIndex, Private).NotSerialized();
    ZELKOR_FIELD(rewards, Private).NotSerialized();
    ZELKOR_FIELD(currentReward, Private).NotSerialized();
    ZELKOR_FIELD(modelInstance, Private).NotSerialized();
    ZELKOR_FIELD(introDelay, Private).NotSerialized();
    ZELKOR_FIELD(settleDelay, Private).NotSerialized();
    ZELKOR_FIELD(burstDelay, Private).NotSerialized();
    ZELKOR_FIELD(revealDelay, Private).NotSerialized();
    ZELKOR_FIELD(openEndDelay, Private).NotSerialized();
    ZELKOR_FIELD(arriveDelay, Private).NotSerialized();
    ZELKOR_FIELD(continueDelay, Private).NotSerialized();
    ZELKOR_FIELD(equipPanelHideDelay, Private).NotSerialized();
    ZELKOR_FIELD(advanceDelay, Private).NotSerialized();
    ZELKOR_FIELD(reopenLength, Private).NotSerialized();
    ZELKOR_FIELD(reopenRevealDelay, Private).NotSerialized();
    ZELKOR_FIELD(reopenBurstDelay, Private).NotSerialized();
    ZELKOR_FIELD(detailsDelay, Private).NotSerialized();
    ZELKOR_FIELD(advanceDetailsDelay, Private).NotSerialized();
    ZELKOR_FIELD(specialCaption, Private).NotSerialized();
    ZELKOR_FIELD(title, Private).NotSerialized();
    ZELKOR_FIELD(rewardSetKey, Private).NotSerialized();
    ZELKOR_FIELD(onClosed, Private).NotSerialized();
    ZELKOR_FIELD(enterHandlers, Private).NotSerialized();
    ZELKOR_FIELD(exitHandlers, Private).NotSerialized();
    ZELKOR_FIELD(updateHandlers, Private).NotSerialized();
    ZELKOR_FIELD(pendingState, Private).NotSerialized();
    ZELKOR_FIELD(currentState, Private).NotSerialized();
    ZELKOR_FIELD(queuedState, Private).NotSerialized();
    ZELKOR_FIELD(downloadHandlers, Private).NotSerialized();
    ZELKOR_FIELD(subscribed, Private).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(ResetView);
    ZELKOR_METHOD(OnBack);
    ZELKOR_METHOD(ApplyQueuedState);
    ZELKOR_METHOD(OnOpen);
    ZELKOR_METHOD(OnContinue);
    ZELKOR_METHOD(OnEquip);
    ZELKOR_METHOD(OnScreenTap);
    ZELKOR_METHOD(ShowContinueButton);
    ZELKOR_METHOD(ShowContinueButtonIfPresent);
    ZELKOR_METHOD(PlayBurst);
    ZELKOR_METHOD(PlayOpenedIdle);
    ZELKOR_METHOD(ShowEquipPanel);
    ZELKOR_METHOD(HideEquipPanel);
    ZELKOR_METHOD(EnableRewardTouch);
    ZELKOR_METHOD(DestroyModel);
    ZELKOR_METHOD(ShowDetails);
    ZELKOR_METHOD(PlayClickSound);
    ZELKOR_METHOD(OnPrefabSetLoaded);
    ZELKOR_METHOD(OnPrefabSetFailed);
    ZELKOR_METHOD(OnPrefabSetProgress);
    ZELKOR_METHOD(OnPackLoaded);
    ZELKOR_METHOD(OnPackFailed);
    ZELKOR_METHOD(OnPackProgress);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// Switches the component's whole GameObject, not just the component, and ignores a missing
// reference so that a prefab may leave optional widgets out.
template <class T> void SetShown(T* component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

// Chosen over the template for a GameObject pointer, because a non-template function wins when
// both match exactly.
void SetShown(GameObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// Tests the hierarchy and not only the object's own flag, so a button under a hidden parent counts
// as not shown.
bool ShownInHierarchy(OrvexEngine::Component* component)
{
    return component && component->get_gameObject()->get_activeInHierarchy();
}

// Clearing first leaves exactly one listener on the button, whatever was attached before; adding
// without it could run the action more than once per press.
void WireButton(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, String* method)
{
    if (!button)
        return;
    button->onClick->Clear();
    button->onClick->Add(zelkor::New<EventDelegate>(target, method));
}

// A missing tween counts as zero length, so a step timed by it follows without a wait.
float DurationOf(UITweenBase* tween)
{
    return tween ? tween->duration : 0.0f;
}

} // namespace

// The value -1 stands for "none" in the index and state fields. The rewards list is created here,
// which is why AdvanceAction and CloseAction use it without a null check.
void RewardRevealScreen::Ctor()
{
    ScreenBase::Ctor();
    currentIndex = -1;
    equipItemIndex = -1;
    rewards = ItemList::New();
    title = String::Empty();
    rewardSetKey = String::Empty();
    pendingState = -1;
    currentState = -1;
    queuedState = -1;
}

void RewardRevealScreen::Awake()
{
    using Enter = void (RewardRevealScreen::*)(int32_t);
    // Order matters: the position in this table is the numeric value of RevealState, so Reopen = 9
    // has to be the tenth entry. A new state needs its enum value, its entry here and a larger
    // kStateCount; an entry left out would become a null member pointer that is called when that
    // state is entered.
    static constexpr Enter kEnter[kStateCount] = {
        &RewardRevealScreen::EnterIntro,   &RewardRevealScreen::EnterSettle,
        &RewardRevealScreen::EnterArrive,  &RewardRevealScreen::EnterAwaitOpen,
        &RewardRevealScreen::EnterOpen,    &RewardRevealScreen::EnterShowReward,
        &RewardRevealScreen::EnterAdvance, &RewardRevealScreen::EnterEquipAndAdvance,
        &RewardRevealScreen::EnterFinish,  &RewardRevealScreen::EnterReopen,
        &RewardRevealScreen::EnterClose,
    };
    enterHandlers = System::Array<RevealStateHandler*>::New(kStateCount);
    for (int32_t i = 0; i < kStateCount; ++i)
    {
        // Copied into locals because the lambda outlives this loop pass and captures both by
        // value.
        RewardRevealScreen* self = this;
        Enter enter = kEnter[i];
        (*enterHandlers)[i] = RevealStateHandler::Create([self, enter](int32_t from) { (self->*enter)(from); });
    }
    exitHandlers = System::Array<RevealStateHandler*>::New(kStateCount);
    updateHandlers = System::Array<RevealStepHandler*>::New(kStateCount);

    WireButton(continueButton.Get(), this, ZSTR("OnContinue"));
    WireButton(openButton.Get(), this, ZSTR("OnOpen"));
    WireButton(equipButton.Get(), this, ZSTR("OnEquip"));
    ResetView();
}

// A frame that swaps states does nothing else, so the step handler of the new state gets its first
// call one frame later at the earliest.
void RewardRevealScreen::Update()
{
    if (ApplyPendingState())
        return;
    if (updateHandlers && currentState >= 0 && currentState < updateHandlers->get_Length())
        if (RevealStepHandler* handler = (*updateHandlers)[currentState])
            handler->Invoke();
}

// Gives null for a missing table, for a state outside it (such as -1 before the first state) and
// for an empty slot, so callers need one null test to skip a state without an action.
RewardRevealScreen::RevealStateHandler* RewardRevealScreen::HandlerAt(System::Array<RevealStateHandler*>* handlers,
                                                                      int32_t state)
{
    if (!handlers || state < 0 || state >= handlers->get_Length())
        return nullptr;
    return (*handlers)[state];
}

// Performs at most one swap per call. The exit action is told the state to come and the enter
// action the state just left. A request made by an exit action is lost, since pendingState is
// cleared after it.
bool RewardRevealScreen::ApplyPendingState()
{
    if (pendingState == -1)
        return false;
    int32_t next = pendingState;
    int32_t previous = currentState;
    if (RevealStateHandler* exit = HandlerAt(exitHandlers, previous))
        exit->Invoke(next);
    // An enter action may ask for a state of its own; keep it past the swap.
    pendingState = -1;
    currentState = next;
    if (RevealStateHandler* enter = HandlerAt(enterHandlers, next))
        enter->Invoke(previous);
    return true;
}

// ResetView has to come first, as it clears onClosed and would otherwise drop the new callback.
// Null strings become empty ones, so later code can use title and rewardSetKey unchecked.
void RewardRevealScreen::Show(String* showTitle, String* setKey, Callback* closed)
{
    ResetView();
    title = showTitle ? showTitle : String::Empty();
    rewardSetKey = setKey ? setKey : String::Empty();
    onClosed = closed;
    pendingState = static_cast<int32_t>(RevealState::Intro);
    // Forgetting the old state keeps its exit action from running when Intro is entered in the
    // next Update.
    currentState = -1;
    BuildRewards();
    PreloadItemImages();
}

// Runs from Awake and again for each Show, so the timings follow the clips and tweens as they are
// at that moment. It drops the callback without calling it.
void RewardRevealScreen::ResetView()
{
    SetShown(openButton.Get(), false);
    SetShown(continueButton.Get(), false);
    SetShown(detailLabelA.Get(), false);
    SetShown(detailLabelB.Get(), false);
    SetShown(amountLabel.Get(), false);
    if (introTweenA)
        introTweenA->set_enabled(false);
    onClosed = nullptr;
    // A late answer for an earlier opening must not reach this one.
    Unsubscribe();
    ComputeTimings();
}

// Returns 0 when the animation or the clip is missing; the steps timed by it then come due at once
// and the reveal still moves on.
float RewardRevealScreen::ClipLength(String* clip)
{
    if (!boxAnimation)
        return 0.0f;
    OrvexEngine::AnimationState* state = boxAnimation->GetState(clip);
    return state ? state->get_length() : 0.0f;
}

// Turns clip and tween lengths into delays. With an open clip of 2 seconds, the burst comes at
// 0.74, the reward at 1.06, the details at 1.26 and the opened idle at 2.0, all counted from
// EnterOpen. Changing a clip in the prefab therefore shifts these steps in proportion.
void RewardRevealScreen::ComputeTimings()
{
    float openLength = ClipLength(OpenClip());
    // Half the tween, so Settle begins while introTweenB is still running.
    introDelay = DurationOf(introTweenB.Get()) * 0.5f;
    settleDelay = DurationOf(introTweenA.Get());
    burstDelay = openLength * 0.37f;
    revealDelay = openLength * 0.53f;
    openEndDelay = openLength;
    arriveDelay = ClipLength(ArriveClip());
    continueDelay = DurationOf(rewardAppearTweenB.Get());
    equipPanelHideDelay = DurationOf(equipPanelTween.Get());
    // The small extra lets slideTweenA finish before EnterReopen rewinds it.
    advanceDelay = DurationOf(slideTweenA.Get()) + 0.01f;
    reopenLength = ClipLength(ReopenClip());
    reopenRevealDelay = reopenLength * 0.7f;
    reopenBurstDelay = openLength * 0.5f;
    detailsDelay = openLength * 0.63f;
    // Counted from AdvanceAction, not from EnterReopen. With a slide of 0.3 and a reopen clip of
    // 1.0, Reopen starts at 0.31, the reward appears at 1.01 and the details follow at 1.1.
    advanceDetailsDelay = reopenLength * 1.1f;
}

void RewardRevealScreen::Schedule(String* method, float delay)
{
    Invoke(method, delay);
}

// There is a single slot for the booked state. A second call before the first timer fires replaces
// the target, and both timers would then apply the newer one, so an enter action should book no
// more than one state.
void RewardRevealScreen::SetStateAfter(float delay, int32_t state)
{
    queuedState = state;
    Schedule(ZSTR("ApplyQueuedState"), delay);
}

// Only hands the request over; the swap itself waits for Update, so enter actions do not run
// inside the timer call.
void RewardRevealScreen::ApplyQueuedState()
{
    pendingState = queuedState;
}

void RewardRevealScreen::OnOpen()
{
    pendingState = static_cast<int32_t>(RevealState::Open);
}

void RewardRevealScreen::OnContinue()
{
    pendingState = static_cast<int32_t>(RevealState::Advance);
}

void RewardRevealScreen::OnEquip()
{
    pendingState = static_cast<int32_t>(RevealState::EquipAndAdvance);
}

// Treats a tap anywhere as a press of the visible button, with the open button taking precedence.
// While neither is shown, during animations for instance, the tap has no effect. Equipping is
// never triggered this way.
void RewardRevealScreen::OnScreenTap()
{
    if (ShownInHierarchy(openButton.Get()))
        pendingState = static_cast<int32_t>(RevealState::Open);
    else if (ShownInHierarchy(continueButton.Get()))
        pendingState = static_cast<int32_t>(RevealState::Advance);
}

void RewardRevealScreen::ShowContinueButton()
{
    SetShown(continueButton.Get(), true);
}

void RewardRevealScreen::ShowContinueButtonIfPresent()
{
    if (continueButton)
        ShowContinueButton();
}

void RewardRevealScreen::PlayBurst()
{
    if (!burstParticles)
        return;
    // The screen may have been shown at another size since the last burst:
    // its clipping finds the panel and the screen again.
    if (PanelClippedRenderer* clipped = burstParticles->GetComponent<PanelClippedRenderer>())
        clipped->Setup();
    burstParticles->Play(true);
}

void RewardRevealScreen::PlayOpenedIdle()
{
    if (boxAnimation)
        boxAnimation->Play(OpenedIdleClip());
}

// The object is activated before its tween is started; AdvanceAction later checks that active flag
// to decide whether the panel has to be played out.
void RewardRevealScreen::ShowEquipPanel()
{
    if (!equipPanelTween)
        return;
    equipPanelTween->get_gameObject()->SetActive(true);
    equipPanelTween->PlayForward();
}

void RewardRevealScreen::HideEquipPanel()
{
    SetShown(equipPanelTween.Get(), false);
}

void RewardRevealScreen::EnableRewardTouch()
{
    if (rewardTouch)
        rewardTouch->set_enabled(true);
}

// The reference is cleared as well, so a second call finds nothing to destroy.
void RewardRevealScreen::DestroyModel()
{
    if (modelInstance)
        OrvexEngine::Object::DestroyImmediate(modelInstance.Get(), false);
    modelInstance = nullptr;
}

void RewardRevealScreen::PlaySoundEffect(int32_t sound)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(sound, 1.0f, 1.0f, nullptr);
}

void RewardRevealScreen::PlayClickSound()
{
    PlaySoundEffect(kClickSound);
}

void RewardRevealScreen::SetLooping(bool on)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->SetSwitchLoopA(on);
}

void RewardRevealScreen::RestartTween(UITweenBase* tween)
{
    if (!tween)
        return;
    tween->Rewind();
    tween->PlayForward();
}

// Sets the end values on each call and plays forward, as FadeIn does with the values swapped, so
// one tween serves both directions and whatever range the prefab gave it is overwritten.
void RewardRevealScreen::FadeOut(TweenAlpha* tween)
{
    if (!tween)
        return;
    tween->Rewind();
    tween->set_enabled(true);
    tween->from = 1.0f;
    tween->to = 0.0f;
    tween->PlayForward();
}

void RewardRevealScreen::FadeIn(TweenAlpha* tween)
{
    if (!tween)
        return;
    tween->Rewind();
    tween->set_enabled(true);
    tween->from = 0.0f;
    tween->to = 1.0f;
    tween->PlayForward();
}

// --- slides

void RewardRevealScreen::PlaySlides()
{
    for (TweenPosition* slide : {slideTweenA.Get(), slideTweenB.Get(), slideTweenC.Get()})
        if (slide)
        {
            slide->set_enabled(true);
            slide->Rewind();
            slide->PlayForward();
        }
}

void RewardRevealScreen::ResetSlides()
{
    for (TweenPosition* slide : {slideTweenA.Get(), slideTweenB.Get(), slideTweenC.Get()})
        if (slide)
            slide->Rewind();
}

void RewardRevealScreen::EnableSlides(bool enabled)
{
    for (TweenPosition* slide : {slideTweenA.Get(), slideTweenB.Get(), slideTweenC.Get()})
        if (slide)
            slide->set_enabled(enabled);
}

void RewardRevealScreen::SetSlideStartX(float x)
{
    // Changes only the stored start value of each tween; ApplySlideStartPose is the method that
    // runs the tweens back to their start.
    for (TweenPosition* slide : {slideTweenA.Get(), slideTweenB.Get(), slideTweenC.Get()})
        if (slide)
            slide->from.x = x;
}

// Puts the slides at their start without a visible movement: the tweens are enabled just long
// enough to be started and rewound, then disabled again.
void RewardRevealScreen::ApplySlideStartPose()
{
    for (TweenPosition* slide : {slideTweenA.Get(), slideTweenB.Get(), slideTweenC.Get()})
        if (slide)
        {
            slide->set_enabled(true);
            slide->PlayForward();
            slide->Rewind();
            slide->set_enabled(false);
        }
}

// --- enter actions

void RewardRevealScreen::EnterIntro(int32_t)
{
    if (titleLabel)
        titleLabel->set_text(title);
    if (boxAnimation)
        boxAnimation->Play(IdleClip());
    SetShown(boxRoot.Get(), true);
    SetShown(openButton.Get(), false);
    SetShown(continueButton.Get(), false);
    SetShown(tapHint.Get(), false);
    SetShown(rewardPanel.Get(), false);
    if (introTweenA)
    {
        introTweenA->set_enabled(false);
        introTweenA->Rewind();
    }
    if (introTweenB)
    {
        // EnterFinish leaves this tween playing in reverse, so it is turned forward before the
        // rewind and then started from there.
        introTweenB->PlayForward();
        introTweenB->Rewind();
        introTweenB->PlayForward();
    }
    SetStateAfter(introDelay, static_cast<int32_t>(RevealState::Settle));
}

void RewardRevealScreen::EnterSettle(int32_t)
{
    if (introTweenA)
    {
        introTweenA->set_enabled(true);
        introTweenA->Rewind();
        introTweenA->PlayForward();
    }
    PlaySoundEffect(kSettleSound);
    SetStateAfter(settleDelay, static_cast<int32_t>(RevealState::Arrive));
}

void RewardRevealScreen::EnterArrive(int32_t)
{
    if (boxAnimation)
        boxAnimation->Play(ArriveClip());
    PlaySoundEffect(kArriveSound);
    SetStateAfter(arriveDelay, static_cast<int32_t>(RevealState::AwaitOpen));
}

// Books no successor: the state lasts until OnOpen or OnScreenTap requests Open. The loop started
// here is stopped in EnterOpen.
void RewardRevealScreen::EnterAwaitOpen(int32_t)
{
    if (boxAnimation)
        boxAnimation->Play(IdleClip());
    SetShown(tapHint.Get(), true);
    SetLooping(true);
    SetShown(openButton.Get(), true);
}

void RewardRevealScreen::EnterOpen(int32_t)
{
    SetShown(openButton.Get(), false);
    SetShown(tapHint.Get(), false);
    SetShown(boxRoot.Get(), false);
    SetLooping(false);
    ResetSlides();
    if (boxAnimation)
        boxAnimation->Play(OpenClip());
    // The slides were just rewound and stay disabled, so they hold still while the box opens.
    EnableSlides(false);
    PlaySoundEffect(kOpenSound);
    // Several timers now run side by side, but only the last one changes the state. ShowDetails
    // and PlayOpenedIdle come due after ShowReward has been entered, so they must not rely on the
    // state still being Open.
    Schedule(ZSTR("PlayBurst"), burstDelay);
    Schedule(ZSTR("ShowDetails"), detailsDelay);
    PlaySoundEffect(kBurstSound);
    Schedule(ZSTR("PlayOpenedIdle"), openEndDelay);
    SetStateAfter(revealDelay, static_cast<int32_t>(RevealState::ShowReward));
}

void RewardRevealScreen::EnterShowReward(int32_t)
{
    ShowNextReward();
}

void RewardRevealScreen::EnterAdvance(int32_t)
{
    AdvanceAction();
}

void RewardRevealScreen::EnterEquipAndAdvance(int32_t)
{
    // Has to precede AdvanceAction, which resets equipItemIndex to -1.
    RewardManager::EquipRewardItem(equipItemIndex);
    AdvanceAction();
}

void RewardRevealScreen::EnterFinish(int32_t)
{
    // Plays the last reward's slides here, because AdvanceAction starts them only when another
    // reward follows.
    PlaySlides();
    if (introTweenA)
        introTweenA->PlayReverse();
    if (introTweenB)
        introTweenB->PlayReverse();
    PlaySoundEffect(kSettleSound);
    // introTweenA now runs backwards over the same duration it took in Settle, so the same delay
    // covers it.
    SetStateAfter(settleDelay, static_cast<int32_t>(RevealState::Close));
}

void RewardRevealScreen::EnterReopen(int32_t)
{
    if (rewardAppearTweenA)
        rewardAppearTweenA->Rewind();
    ResetSlides();
    if (rewardAppearTweenB)
        rewardAppearTweenB->Rewind();
    if (boxAnimation)
        boxAnimation->Blend(ReopenClip(), 2.0f, kFrame);
    EnableSlides(false);
    // ShowDetails is not booked here, since AdvanceAction has already done so for this reward.
    Schedule(ZSTR("PlayBurst"), reopenBurstDelay);
    Schedule(ZSTR("PlayOpenedIdle"), reopenLength);
    SetStateAfter(reopenRevealDelay, static_cast<int32_t>(RevealState::ShowReward));
}

void RewardRevealScreen::EnterClose(int32_t)
{
    CloseAction();
}

// Leaves the current reward, either for the next one or for the end. Both EnterAdvance and
// EnterEquipAndAdvance pass through here, so the clean-up of panel, button and details is shared.
void RewardRevealScreen::AdvanceAction()
{
    if (equipPanelTween && equipPanelTween->get_gameObject()->get_activeSelf())
    {
        equipPanelTween->PlayReverse();
        // The panel stays active until its reverse tween has had time to finish; hiding it now
        // would cut the movement short.
        Schedule(ZSTR("HideEquipPanel"), equipPanelHideDelay);
    }
    equipItemIndex = -1;
    // Null when no reward has been shown yet or the list is empty.
    RewardDisplayItem* shown =
        currentIndex >= 0 && currentIndex < rewards->get_Count() ? rewards->get_Item(currentIndex) : nullptr;
    // True while a reward remains. With three rewards, indexes 0 and 1 lead to Reopen and index 2
    // to Finish; with an empty list, -1 is not below -1, so the screen goes straight to Finish.
    if (currentIndex < rewards->get_Count() - 1)
    {
        // Hidden at once so that a second tap during the slide cannot request Advance again.
        SetShown(continueButton.Get(), false);
        if (rewardTouch)
            rewardTouch->set_enabled(false);
        PlaySlides();
        SetStateAfter(advanceDelay, static_cast<int32_t>(RevealState::Reopen));
        Schedule(ZSTR("ShowDetails"), advanceDetailsDelay);
        if (specialCaption)
            RewardManager::PlayRewardSound(RewardKind::Coins);
        else
            RewardDownloads::PlayItemSound(shown);
        FadeOutDetails();
        return;
    }
    RewardDownloads::PlayItemSound(shown);
    // Waits one frame's time rather than a slide, because EnterFinish starts the slides itself.
    SetStateAfter(kFrame, static_cast<int32_t>(RevealState::Finish));
    SetShown(continueButton.Get(), false);
    FadeOutDetails();
}

// Ends the opening and leaves the screen ready for another Show. Downloads are unsubscribed first,
// so that none of their answers arrives while the items are being reset.
void RewardRevealScreen::CloseAction()
{
    Unsubscribe();
    // Items are reset while the list still holds them; after Clear they could no longer be reached
    // through it.
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
        if (RewardDisplayItem* item = rewards->get_Item(i))
            item->Reset();
    rewards->Clear();
    DestroyModel();
    if (introTweenA)
    {
        // EnterFinish ran this tween in reverse; it is turned forward and rewound so that the next
        // opening finds it at its start.
        introTweenA->PlayForward();
        introTweenA->Rewind();
    }
    SetShown(openButton.Get(), false);
    SetShown(continueButton.Get(), false);
    SetShown(detailLabelA.Get(), false);
    SetShown(amountLabel.Get(), false);
    SetShown(detailLabelB.Get(), false);
    if (currentReward)
        currentReward->atlas = nullptr;
    // Deactivated before the callback runs, so the callback finds the screen already hidden and
    // its own Show is not undone here.
    get_gameObject()->SetActive(false);
    // Taken first: the callback may show this screen again.
    Callback* closed = onClosed;
    onClosed = nullptr;
    if (closed)
        closed->Invoke();
    SetLooping(false);
    RewardDownloads::ReleaseRevealDownloads();
}

} // namespace Quenmoor
