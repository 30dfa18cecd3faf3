/*
 * Plays a reward reveal as a state machine over a box animation. Show grants and lists the
 * rewards, starts their downloads and derives the delays from the clips and tweens in use. From
 * then on buttons, taps and timers only write pendingState, and Update makes the change and runs
 * the enter action. The usual path is Intro, Settle, Arrive, AwaitOpen, Open and ShowReward, then
 * Advance, Reopen and ShowReward for each further reward, and at last Advance, Finish and Close.
 * currentIndex steps forward only in ShowNextReward.
 */
#include "Game/Screens/Rewards/RewardListRevealScreen.h"

#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Rewards/RewardDownloads.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RewardListRevealScreen, "", "RewardListRevealScreen", "Game")
{
    using Quenmoor::RewardListRevealScreen;
    ZELKOR_FIELD(primaryBoxAnimation, Public);
    ZELKOR_FIELD(secondaryBoxAnimation, Public);
    ZELKOR_FIELD(boxRoot, Public);
    ZELKOR_FIELD(tapHint, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(amountLabel, Public);
    ZELKOR_FIELD(detailLabelA, Public);
    ZELKOR_FIELD(detailLabelB, Public);
    ZELKOR_FIELD(rewardPanel, Public);
    ZELKOR_FIELD(continueButton, Public);
    ZELKOR_FIELD(openButton, Public);
    ZELKOR_FIELD(equipButton, Public);
    ZELKOR_FIELD(rewardAppearTweenA, Public);
    ZELKOR_FIELD(rewardAppearTweenB, Public);
    ZELKOR_FIELD(slideTween, Public);
    ZELKOR_FIELD(rewardTouch, Public);
    ZELKOR_FIELD(introTweenA, Public);
    ZELKOR_FIELD(introTweenB, Public);
    ZELKOR_FIELD(detailFadeA, Public);
    ZELKOR_FIELD(detailFadeB, Public);
    ZELKOR_FIELD(equipPanelTween, Public);
    ZELKOR_FIELD(secondaryBoxRenderer, Public);
    ZELKOR_FIELD(primaryBoxRenderer, Public);
    ZELKOR_FIELD(rewardView, Public);
    ZELKOR_FIELD(hideBoxRoot, Public);
    ZELKOR_FIELD(grants, Private).NotSerialized();
    ZELKOR_FIELD(currentIndex, Private).NotSerialized();
    ZELKOR_FIELD(equipItemIndex, Private).NotSerialized();
    ZELKOR_FIELD(currentReward, Private).NotSerialized();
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
    ZELKOR_FIELD(primaryBox, Private).NotSerialized();
    ZELKOR_FIELD(boxAnimation, Private).NotSerialized();
    ZELKOR_FIELD(onClosed, Private).NotSerialized();
    ZELKOR_FIELD(enterHandlers, Private).NotSerialized();
    ZELKOR_FIELD(exitHandlers, Private).NotSerialized();
    ZELKOR_FIELD(updateHandlers, Private).NotSerialized();
    ZELKOR_FIELD(pendingState, Private).NotSerialized();
    ZELKOR_FIELD(currentState, Private).NotSerialized();
    ZELKOR_FIELD(queuedState, Private).NotSerialized();
    ZELKOR_FIELD(rewards, Private).NotSerialized();
    ZELKOR_FIELD(downloadHandlers, Private).NotSerialized();
    ZELKOR_FIELD(subscribed, Private).NotSerialized();
    // Invoke and the button delegates reach several of these by a string name, so a renamed method
    // needs its strings changed as well.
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
    ZELKOR_METHOD(ShowEquipPanel);
    ZELKOR_METHOD(HideEquipPanel);
    ZELKOR_METHOD(EnableRewardTouch);
    ZELKOR_METHOD(ShowDetails);
    ZELKOR_METHOD(PlayClickSound);
    ZELKOR_METHOD(OnPackLoaded);
    ZELKOR_METHOD(OnPackFailed);
    ZELKOR_METHOD(OnPackProgress);
    ZELKOR_METHOD(OnPrefabSetLoaded);
    ZELKOR_METHOD(OnPrefabSetFailed);
    ZELKOR_METHOD(OnPrefabSetProgress);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

// This screen has no burst particles and no opened-idle clip: the twin's
// burst step name answers with the reward touch, its idle step with a click.
String* BurstStep()
{
    return ZSTR("EnableRewardTouch");
}
String* OpenedIdleStep()
{
    return ZSTR("PlayClickSound");
}

void SetShown(OrvexEngine::Component* component, bool shown)
{
    if (component)
        component->get_gameObject()->SetActive(shown);
}

void SetShown(GameObject* object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

bool ShownInHierarchy(OrvexEngine::Component* component)
{
    return component && component->get_gameObject()->get_activeInHierarchy();
}

float DurationOf(UITweenBase* tween)
{
    return tween ? tween->duration : 0.0f;
}

void PlaySoundEffect(int32_t sound)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(sound, 1.0f, 1.0f, nullptr);
}

void SetLooping(bool on)
{
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->SetSwitchLoopA(on);
}

// The click list is emptied first, so a button ends with this one delegate however often it is
// wired.
void WireButton(UIPressButton* button, OrvexEngine::ZelkorBehaviour* target, String* method)
{
    if (!button)
        return;
    button->onClick->Clear();
    button->onClick->Add(zelkor::New<EventDelegate>(target, method));
}

// An empty text hides the label and leaves its old string in place. The result tells callers
// whether something is shown, which decides the fades and the slide's start; a missing label
// counts as not shown.
bool PutText(UILabel* label, String* text)
{
    if (!label)
        return false;
    bool has = !String::IsNullOrEmpty(text);
    if (has)
        label->set_text(text);
    label->get_gameObject()->SetActive(has);
    return has;
}

} // namespace

void RewardListRevealScreen::Ctor()
{
    ScreenBase::Ctor();
    hideBoxRoot = true;
    grants = DefinitionList::New();
    // Minus one means none for the indexes and the three state fields, because zero is a valid
    // reward index and a valid state.
    currentIndex = -1;
    equipItemIndex = -1;
    title = String::Empty();
    primaryBox = true;
    pendingState = -1;
    currentState = -1;
    queuedState = -1;
    rewards = ItemList::New();
}

void RewardListRevealScreen::Awake()
{
    using Enter = void (RewardListRevealScreen::*)(int32_t);
    // The place in this table is the state number, since the buttons and SetStateAfter store
    // RevealState values as integers and HandlerAt indexes with them. A new or moved state needs
    // the same change here, or the wrong enter action runs.
    static constexpr Enter kEnter[kStateCount] = {
        &RewardListRevealScreen::EnterIntro,   &RewardListRevealScreen::EnterSettle,
        &RewardListRevealScreen::EnterArrive,  &RewardListRevealScreen::EnterAwaitOpen,
        &RewardListRevealScreen::EnterOpen,    &RewardListRevealScreen::EnterShowReward,
        &RewardListRevealScreen::EnterAdvance, &RewardListRevealScreen::EnterEquipAndAdvance,
        &RewardListRevealScreen::EnterFinish,  &RewardListRevealScreen::EnterReopen,
        &RewardListRevealScreen::EnterClose,
    };
    enterHandlers = System::Array<RevealStateHandler*>::New(kStateCount);
    for (int32_t i = 0; i < kStateCount; ++i)
    {
        RewardListRevealScreen* self = this;
        Enter enter = kEnter[i];
        (*enterHandlers)[i] = RevealStateHandler::Create([self, enter](int32_t from) { (self->*enter)(from); });
    }
    // A slot in these two tables may stay null; ApplyPendingState and Update then skip that
    // state's exit or per-frame step.
    exitHandlers = System::Array<RevealStateHandler*>::New(kStateCount);
    updateHandlers = System::Array<RevealStepHandler*>::New(kStateCount);
    WireButton(continueButton.Get(), this, ZSTR("OnContinue"));
    WireButton(openButton.Get(), this, ZSTR("OnOpen"));
    WireButton(equipButton.Get(), this, ZSTR("OnEquip"));
    ResetView();
}

// A frame that changes state does nothing else: the new state's own update step runs in the next
// frame at the earliest.
void RewardListRevealScreen::Update()
{
    if (ApplyPendingState())
        return;
    if (updateHandlers && currentState >= 0 && currentState < updateHandlers->get_Length())
        if (RevealStepHandler* handler = (*updateHandlers)[currentState])
            handler->Invoke();
}

// Covers the start of a showing, when the previous state is -1, as well as a missing table. Both
// give null, and the caller skips the call.
RewardListRevealScreen::RevealStateHandler*
RewardListRevealScreen::HandlerAt(System::Array<RevealStateHandler*>* handlers, int32_t state)
{
    if (!handlers || state < 0 || state >= handlers->get_Length())
        return nullptr;
    return (*handlers)[state];
}

// The exit action runs while currentState still holds the old state and is told the next one; the
// enter action is told the previous one. Update calls this once, so at most one change happens per
// frame.
bool RewardListRevealScreen::ApplyPendingState()
{
    if (pendingState == -1)
        return false;
    int32_t next = pendingState;
    int32_t previous = currentState;
    if (RevealStateHandler* exit = HandlerAt(exitHandlers, previous))
        exit->Invoke(next);
    // Cleared before the enter action, so a state which that action requests survives and is
    // applied in the next Update. Clearing it afterwards would lose the request.
    pendingState = -1;
    currentState = next;
    if (RevealStateHandler* enter = HandlerAt(enterHandlers, next))
        enter->Invoke(previous);
    return true;
}

// Accepts a ready definition or a JSON record, from which a new definition is filled. Anything
// else gives null, and Show leaves it out of the list.
RewardDefinition* RewardListRevealScreen::RewardOf(System::Object* given)
{
    if (auto* definition = zelkor::As<RewardDefinition>(given))
        return definition;
    // A served message keeps its rewards as it received them.
    auto* record = zelkor::As<Dravik::JsonObject>(given);
    if (!record)
        return nullptr;
    auto* definition = zelkor::New<RewardDefinition>();
    definition->FromDictionary(record);
    return definition;
}

// The order of steps matters. ResetView clears onClosed, so the new callback is stored after it,
// and ComputeTimings measures the clips of boxAnimation, so the box is chosen before it. The grant
// is made before the first animation starts and does not depend on the reveal being played to its
// end.
void RewardListRevealScreen::Show(String* showTitle, Rewards* given, Callback* closed, bool primary)
{
    primaryBox = primary;
    if (secondaryBoxRenderer)
        secondaryBoxRenderer->set_enabled(!primary);
    if (primaryBoxRenderer)
        primaryBoxRenderer->set_enabled(primary);
    ResetView();
    boxAnimation = primary ? primaryBoxAnimation : secondaryBoxAnimation;
    ComputeTimings();
    onClosed = closed;
    title = showTitle ? showTitle : String::Empty();
    auto* definitions = DefinitionList::New();
    for (int32_t i = 0; given && i < given->get_Count(); ++i)
        if (RewardDefinition* definition = RewardOf(given->get_Item(i)))
            definitions->Add(definition);
    // Appends to the list, which CloseAction empties at the end of a showing. The expanded rewards
    // are the ones revealed, so their number can differ from the number given.
    grants->AddRange(RewardDownloads::ExpandAndGrant(definitions));
    BuildRewards();
    PreloadItemImages();
    // With currentState at -1 no exit action of an earlier showing runs, and the next Update
    // enters Intro.
    pendingState = static_cast<int32_t>(RevealState::Intro);
    currentState = -1;
    SetShown(boxRoot.Get(), false);
    if (tapHint)
        tapHint->set_text(TapHintText());
}

// Run by Awake and at the start of Show. Leaving the download events here lets the later Subscribe
// bind again, as that call does nothing while subscribed is set.
void RewardListRevealScreen::ResetView()
{
    SetShown(openButton.Get(), false);
    SetShown(continueButton.Get(), false);
    SetShown(detailLabelA.Get(), false);
    SetShown(amountLabel.Get(), false);
    SetShown(detailLabelB.Get(), false);
    if (introTweenA)
        introTweenA->set_enabled(false);
    onClosed = nullptr;
    Unsubscribe();
}

// Zero for a missing box or clip, which makes the delays scaled from it zero too, so those steps
// follow without a wait.
float RewardListRevealScreen::ClipLength(String* clip)
{
    if (!boxAnimation)
        return 0.0f;
    OrvexEngine::AnimationState* state = boxAnimation->GetState(clip);
    return state ? state->get_length() : 0.0f;
}

// The delays follow the lengths of the clips and tweens, so a changed animation keeps its steps in
// proportion. With an open clip of 2 seconds the burst step comes at 0.74, the reward at 1.06, the
// details at 1.26 and the idle step at 2.0. The details must come after the reward, since
// ShowDetails reads whichever reward is current when it fires.
void RewardListRevealScreen::ComputeTimings()
{
    float openLength = ClipLength(RewardRevealScreen::OpenClip());
    introDelay = DurationOf(introTweenB.Get()) * 0.5f;
    settleDelay = DurationOf(introTweenA.Get());
    burstDelay = openLength * 0.37f;
    revealDelay = openLength * 0.53f;
    openEndDelay = openLength;
    arriveDelay = ClipLength(RewardRevealScreen::ArriveClip());
    continueDelay = DurationOf(rewardAppearTweenB.Get());
    equipPanelHideDelay = DurationOf(equipPanelTween.Get());
    // The extra hundredth of a second lets the slide reach its end before EnterReopen rewinds it.
    advanceDelay = DurationOf(slideTween.Get()) + 0.01f;
    reopenLength = ClipLength(RewardRevealScreen::ReopenClip());
    reopenRevealDelay = reopenLength * 0.7f;
    reopenBurstDelay = openLength * 0.5f;
    detailsDelay = openLength * 0.63f;
    advanceDetailsDelay = reopenLength * 1.1f;
    if (boxAnimation)
        boxAnimation->set_enabled(true);
}

// Holds a single queued state. A second call before the first timer fires replaces it, and both
// timers then deliver the later one, so an enter action should queue at most one.
void RewardListRevealScreen::SetStateAfter(float delay, int32_t state)
{
    queuedState = state;
    Invoke(ZSTR("ApplyQueuedState"), delay);
}

void RewardListRevealScreen::ApplyQueuedState()
{
    pendingState = queuedState;
}

// Like the other button handlers, this only requests a state for the next Update. Of several
// requests in one frame the last one wins.
void RewardListRevealScreen::OnOpen()
{
    pendingState = static_cast<int32_t>(RevealState::Open);
}

void RewardListRevealScreen::OnContinue()
{
    pendingState = static_cast<int32_t>(RevealState::Advance);
}

void RewardListRevealScreen::OnEquip()
{
    pendingState = static_cast<int32_t>(RevealState::EquipAndAdvance);
}

// The visible button decides, so a tap during the animations, when neither is shown, does nothing.
void RewardListRevealScreen::OnScreenTap()
{
    if (ShownInHierarchy(openButton.Get()))
        pendingState = static_cast<int32_t>(RevealState::Open);
    else if (ShownInHierarchy(continueButton.Get()))
        pendingState = static_cast<int32_t>(RevealState::Advance);
}

void RewardListRevealScreen::ShowContinueButton()
{
    SetShown(continueButton.Get(), true);
}

void RewardListRevealScreen::ShowContinueButtonIfPresent()
{
    if (continueButton)
        ShowContinueButton();
}

void RewardListRevealScreen::ShowEquipPanel()
{
    if (!equipPanelTween)
        return;
    equipPanelTween->get_gameObject()->SetActive(true);
    equipPanelTween->PlayForward();
}

void RewardListRevealScreen::HideEquipPanel()
{
    SetShown(equipPanelTween.Get(), false);
}

void RewardListRevealScreen::EnableRewardTouch()
{
    if (rewardTouch)
        rewardTouch->set_enabled(true);
}

void RewardListRevealScreen::PlayClickSound()
{
    PlaySoundEffect(RewardRevealScreen::kClickSound);
}

// Runs on a timer started by EnterOpen or AdvanceAction and shows the texts of the reward current
// at that moment. A fade starts only for a label that has text.
void RewardListRevealScreen::ShowDetails()
{
    if (!currentReward)
        return;
    if (PutText(detailLabelB.Get(), currentReward->detailB))
        RewardRevealScreen::FadeIn(detailFadeA.Get());
    if (PutText(detailLabelA.Get(), currentReward->detailA))
        RewardRevealScreen::FadeIn(detailFadeB.Get());
}

void RewardListRevealScreen::FadeOutDetails()
{
    RewardRevealScreen::FadeOut(detailFadeA.Get());
    RewardRevealScreen::FadeOut(detailFadeB.Get());
}

void RewardListRevealScreen::RestartSlide()
{
    if (!slideTween)
        return;
    slideTween->set_enabled(true);
    slideTween->Rewind();
    slideTween->PlayForward();
}

void RewardListRevealScreen::StraightenBox()
{
    if (boxAnimation)
        TweenRotation::Begin(boxAnimation->get_gameObject(), 0.1f, OrvexEngine::Quaternion::get_identity());
}

// --- enter actions

void RewardListRevealScreen::EnterIntro(int32_t)
{
    if (titleLabel)
        titleLabel->set_text(title);
    // With hideBoxRoot set, as the constructor does, the box root stays hidden, as Show left it.
    if (!hideBoxRoot)
        SetShown(boxRoot.Get(), true);
    SetShown(openButton.Get(), false);
    SetShown(continueButton.Get(), false);
    SetShown(tapHint.Get(), false);
    SetShown(rewardPanel.Get(), false);
    currentIndex = -1;
    if (introTweenA)
    {
        introTweenA->set_enabled(false);
        introTweenA->Rewind();
    }
    // EnterFinish runs this tween in reverse, so it is set forward again before the rewind and
    // then played.
    if (introTweenB)
    {
        introTweenB->PlayForward();
        introTweenB->Rewind();
        introTweenB->PlayForward();
    }
    SetStateAfter(introDelay, static_cast<int32_t>(RevealState::Settle));
}

void RewardListRevealScreen::EnterSettle(int32_t)
{
    if (introTweenA)
    {
        introTweenA->set_enabled(true);
        introTweenA->Rewind();
        introTweenA->PlayForward();
    }
    PlaySoundEffect(RewardRevealScreen::kSettleSound);
    SetStateAfter(settleDelay, static_cast<int32_t>(RevealState::Arrive));
}

void RewardListRevealScreen::EnterArrive(int32_t)
{
    if (boxAnimation)
        boxAnimation->Play(RewardRevealScreen::ArriveClip());
    PlaySoundEffect(RewardRevealScreen::kArriveSound);
    SetStateAfter(arriveDelay, static_cast<int32_t>(RevealState::AwaitOpen));
}

// Queues no state: the reveal waits here until OnOpen or a screen tap asks for Open. The loop
// switched on here is switched off by EnterOpen.
void RewardListRevealScreen::EnterAwaitOpen(int32_t)
{
    SetShown(tapHint.Get(), true);
    SetLooping(true);
    SetShown(openButton.Get(), true);
}

void RewardListRevealScreen::EnterOpen(int32_t)
{
    SetShown(openButton.Get(), false);
    SetShown(tapHint.Get(), false);
    SetShown(boxRoot.Get(), false);
    SetLooping(false);
    if (slideTween)
        slideTween->Rewind();
    if (primaryBox)
        StraightenBox();
    if (boxAnimation)
        boxAnimation->Play(RewardRevealScreen::OpenClip());
    if (slideTween)
        slideTween->set_enabled(false);
    PlaySoundEffect(RewardRevealScreen::kOpenSound);
    Invoke(BurstStep(), burstDelay);
    Invoke(ZSTR("ShowDetails"), detailsDelay);
    PlaySoundEffect(RewardRevealScreen::kBurstSound);
    Invoke(OpenedIdleStep(), openEndDelay);
    SetStateAfter(revealDelay, static_cast<int32_t>(RevealState::ShowReward));
}

void RewardListRevealScreen::EnterShowReward(int32_t)
{
    ShowNextReward();
}

void RewardListRevealScreen::EnterAdvance(int32_t)
{
    AdvanceAction();
}

// The equip call must come first, because AdvanceAction sets equipItemIndex back to -1.
void RewardListRevealScreen::EnterEquipAndAdvance(int32_t)
{
    RewardManager::EquipRewardItem(equipItemIndex);
    AdvanceAction();
}

// Close waits for settleDelay, the length of introTweenA, so that tween can play back in full
// before the screen is hidden.
void RewardListRevealScreen::EnterFinish(int32_t)
{
    RestartSlide();
    if (introTweenA)
        introTweenA->PlayReverse();
    if (introTweenB)
        introTweenB->PlayReverse();
    PlaySoundEffect(RewardRevealScreen::kSettleSound);
    SetStateAfter(settleDelay, static_cast<int32_t>(RevealState::Close));
}

// The counterpart of EnterOpen for the second and later rewards. It schedules no ShowDetails,
// because AdvanceAction has already done so.
void RewardListRevealScreen::EnterReopen(int32_t)
{
    if (rewardAppearTweenA)
        rewardAppearTweenA->Rewind();
    if (slideTween)
        slideTween->Rewind();
    if (rewardAppearTweenB)
        rewardAppearTweenB->Rewind();
    if (primaryBox)
        StraightenBox();
    if (boxAnimation)
        boxAnimation->Blend(RewardRevealScreen::ReopenClip(), 2.0f, kReopenBlend);
    if (slideTween)
        slideTween->set_enabled(false);
    Invoke(BurstStep(), reopenBurstDelay);
    Invoke(OpenedIdleStep(), reopenLength);
    SetStateAfter(reopenRevealDelay, static_cast<int32_t>(RevealState::ShowReward));
}

void RewardListRevealScreen::EnterClose(int32_t)
{
    CloseAction();
}

// --- rewards

void RewardListRevealScreen::Subscribe()
{
    RewardDownloads::Subscribe(this);
}

void RewardListRevealScreen::Unsubscribe()
{
    RewardDownloads::Unsubscribe(this);
}

// The kind is compared along with the index, because packIndex is a pack id for a pack part and a
// placement set id for an item unlock, and the two numbers can be equal. The loop does not stop at
// a match, as several items may wait for the same download.
void RewardListRevealScreen::MarkReady(int32_t kind, int32_t index, bool ready)
{
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (item && item->definition && static_cast<int32_t>(item->definition->kind) == kind &&
            item->packIndex == index)
            item->assetReady = ready;
    }
}

void RewardListRevealScreen::BuildRewards()
{
    currentIndex = -1;
    rewards->Clear();
    // Joined before the requests go out, so that an answer arriving early still finds its
    // handlers.
    Subscribe();
    RewardDownloads::BuildDisplayItems(grants, rewards);
}

// Asks early for the images of catalogue items. An owned item leads instead to its first candidate
// not yet owned: with item 12 owned and candidates 12, 15 and 18, of which 15 is owned too, only
// the image of 18 is requested. Without a profile nothing counts as owned, so the item's own image
// is requested.
void RewardListRevealScreen::PreloadItemImages()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    auto owns = [profile](int32_t id) { return profile && profile->OwnsItem(id); };
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
    {
        RewardDisplayItem* item = rewards->get_Item(i);
        if (!item || !item->definition || item->definition->kind != RewardKind::CatalogueItem)
            continue;
        int32_t itemId = item->definition->amount;
        CatalogueObject* object = GameDataManager::FindCatalogObject(itemId);
        if (!object)
        {
            Dravik::DravikLog::LogError(RewardRevealScreen::CatalogueLogTag(),
                                        String::Concat("No catalogue object for reward item ", itemId, " to preload"));
            continue;
        }
        if (!owns(itemId))
        {
            object->RequestImage();
            continue;
        }
        auto* candidates = item->definition->candidateIds;
        for (int32_t c = 0; candidates && c < candidates->get_Count(); ++c)
        {
            int32_t candidate = candidates->get_Item(c);
            if (owns(candidate))
                continue;
            if (CatalogueObject* next = GameDataManager::FindCatalogObject(candidate))
                next->RequestImage();
            break;
        }
    }
}

// Maps a reward's kind to what the view is set up with. The show helper reads the definition's
// kind when it is called, so a case that rewrites the kind has to do so first. The rewrite stays
// in the definition, and AdvanceAction later picks the sound by the new kind.
void RewardListRevealScreen::ShowByKind(RewardDefinition* definition, RewardDisplayItem* item)
{
    int32_t itemId = definition->amount;
    auto show = [&](int32_t id, int32_t size, String* sprite, UILabel* nameLabel)
    { ShowInView(static_cast<int32_t>(definition->kind), id, size, sprite, nameLabel); };
    switch (static_cast<int32_t>(definition->kind))
    {
    case 0:
    case 1:
        show(itemId, kViewSize, nullptr, nullptr);
        if (ItemIcon* view = rewardView.Get();
            view && view->nameLabel && !String::IsNullOrEmpty(definition->labelOverride))
        {
            view->nameLabel->get_gameObject()->SetActive(true);
            view->nameLabel->set_text(definition->labelOverride);
        }
        return;
    case 2:
    case 4:
        show(itemId, kViewSize, nullptr, nullptr);
        return;
    case 3:
    {
        ContentCatalog* regions = GameRegistry::contentCatalog;
        auto* entries = regions ? regions->GetEntries() : nullptr;
        // The amount is an index into the catalogue's entries. With 3 entries, 0 to 2 are
        // accepted; 3, a negative number or a null entry falls back to the generic kind.
        if (!entries || itemId < 0 || itemId >= entries->get_Count() || !entries->get_Item(itemId))
            definition->kind = static_cast<RewardKind>(kUnknownKind);
        show(itemId, kViewSize, nullptr, nullptr);
        return;
    }
    case 5:
        if (rewardTouch)
        {
            rewardTouch->set_enabled(false);
            rewardTouch->get_transform()->set_localScale(OrvexEngine::Vector3(1, 1, 1));
        }
        if (PrefabSetManager::GetForProfileSelection(itemId, -1))
        {
            // Given detailLabelB, the view writes the model's name there, and ShowNextReward can
            // read it back from the label.
            show(itemId, kModelSize, nullptr, detailLabelB.Get());
            return;
        }
        definition->kind = static_cast<RewardKind>(kUnknownKind);
        show(itemId, kViewSize, nullptr, nullptr);
        return;
    case 6:
        show(-1, kViewSize, nullptr, nullptr);
        return;
    case 7:
    case 10:
        definition->kind = RewardKind::PackPart;
        // The id passed on is the item's packIndex, not the definition's amount, and the item's
        // sprite name goes with it.
        show(item->packIndex, kViewSize, item->spriteName, nullptr);
        return;
    case 8:
    case 9:
        return;
    default:
        // Unknown kinds come from server data: shown generic, the reveal goes on.
        definition->kind = static_cast<RewardKind>(kUnknownKind);
        show(itemId, kViewSize, nullptr, nullptr);
        return;
    }
}

void RewardListRevealScreen::ShowInView(int32_t kind, int32_t id, int32_t size, String* spriteName, UILabel* nameLabel)
{
    // The view's text is the record's own sprite; a name label given means
    // the view writes the model's name there.
    if (ItemIcon* view = rewardView.Get())
        view->Setup(zelkor::New<IconItemRecord>(kind, id, spriteName, nullptr, 0), id, size, ItemIcon::kKeepDepth,
                    kViewLayer, 1.0f, nameLabel != nullptr, nullptr, nameLabel);
}

// Makes the next reward current and sets up its view, texts and tweens. EnterIntro leaves the
// index at -1, so the first call shows index 0.
void RewardListRevealScreen::ShowNextReward()
{
    if (rewardView)
    {
        rewardView->Clear();
        rewardView->get_transform()->set_localPosition(OrvexEngine::Vector3(1, 1, 1));
    }
    specialCaption = false;
    SetShown(tapHint.Get(), false);
    currentIndex += 1;
    currentReward =
        currentIndex >= 0 && currentIndex < rewards->get_Count() ? rewards->get_Item(currentIndex) : nullptr;
    RewardDisplayItem* item = currentReward;
    if (!item || !item->definition)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No reward to show at the next index"));
        return;
    }
    // Remembered for AdvanceAction, which then plays the coin sound instead of the one for the
    // reward's kind when another reward follows.
    if (String::Equals(item->caption, RewardRevealScreen::SpecialCaptionA()) ||
        String::Equals(item->caption, RewardRevealScreen::SpecialCaptionB()))
        specialCaption = true;

    bool hasAmount = PutText(amountLabel.Get(), item->amountText);
    // The start of the slide depends on whether an amount is shown, so it is set before the tween
    // is rewound below.
    if (slideTween)
        slideTween->from.x = hasAmount ? kAmountSlideX : 0.0f;
    RewardDefinition* definition = item->definition;
    if (item->plainDisplay)
    {
        definition->kind = RewardKind::Coins;
        ShowInView(0, definition->amount, kViewSize, item->spriteName, nullptr);
        if (slideTween)
            slideTween->from.x = kAmountSlideX;
    }
    else
    {
        if (rewardTouch)
            rewardTouch->set_enabled(true);
        ShowByKind(definition, item);
        if (item->equipIndex >= 0)
        {
            ShowEquipPanel();
            equipItemIndex = item->equipIndex;
            // Keeps the name the view may have written into the label. ShowDetails later sets the
            // label from detailB, and would hide it if detailB were empty.
            if (detailLabelB)
                item->detailB = detailLabelB->get_text();
        }
    }
    // Puts the slide at its start and leaves it switched off, so the reward stands still until
    // RestartSlide runs it.
    if (slideTween)
    {
        slideTween->set_enabled(true);
        slideTween->PlayForward();
        slideTween->Rewind();
        slideTween->set_enabled(false);
    }
    RewardRevealScreen::RestartTween(rewardAppearTweenA.Get());
    RewardRevealScreen::RestartTween(rewardAppearTweenB.Get());
    SetShown(rewardPanel.Get(), true);
    if (titleLabel && !String::IsNullOrEmpty(item->caption))
    {
        titleLabel->set_text(item->caption);
        titleLabel->get_gameObject()->SetActive(true);
    }
    Invoke(ZSTR("ShowContinueButton"), continueDelay);
    item->atlas = nullptr;
}

// Leaves the shown reward. With 3 rewards, indexes 0 and 1 go on to Reopen and index 2 goes to
// Finish. The index itself changes later, in ShowNextReward.
void RewardListRevealScreen::AdvanceAction()
{
    if (equipPanelTween && equipPanelTween->get_gameObject()->get_activeSelf())
    {
        equipPanelTween->PlayReverse();
        Invoke(ZSTR("HideEquipPanel"), equipPanelHideDelay);
    }
    // Dropped here so that a later reward without an equip index does not inherit this one's.
    equipItemIndex = -1;
    RewardDisplayItem* shown =
        currentIndex >= 0 && currentIndex < rewards->get_Count() ? rewards->get_Item(currentIndex) : nullptr;
    if (currentIndex < rewards->get_Count() - 1)
    {
        SetShown(continueButton.Get(), false);
        if (rewardTouch)
            rewardTouch->set_enabled(false);
        RestartSlide();
        SetStateAfter(advanceDelay, static_cast<int32_t>(RevealState::Reopen));
        // Runs on its own timer while Reopen and ShowReward follow each other. With a reopen clip
        // of 1 second and a slide of 0.3, the new reward is due at 0.31 + 0.7 = 1.01 and its
        // details at 1.1. A slide of 0.5 would let ShowDetails fire while the old reward is still
        // current.
        Invoke(ZSTR("ShowDetails"), advanceDetailsDelay);
        if (specialCaption)
            RewardManager::PlayRewardSound(RewardKind::Coins);
        else
            RewardDownloads::PlayItemSound(shown);
        FadeOutDetails();
        return;
    }
    RewardDownloads::PlayItemSound(shown);
    SetStateAfter(kFrame, static_cast<int32_t>(RevealState::Finish));
    SetShown(continueButton.Get(), false);
    FadeOutDetails();
}

// Ends the showing. The download events are left first, so that no handler marks items while the
// screen is being taken down, and the grants are emptied because Show appends to that list.
void RewardListRevealScreen::CloseAction()
{
    Unsubscribe();
    grants->Clear();
    if (introTweenA)
    {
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
    get_gameObject()->SetActive(false);
    if (GameRegistry::sessionController)
        GameRegistry::MarkSessionDirty();
    // Taken first: the callback may show this screen again.
    Callback* closed = onClosed;
    onClosed = nullptr;
    if (closed)
        closed->Invoke();
    SetLooping(false);
    if (rewardView)
        rewardView->Clear();
    for (int32_t i = 0; i < rewards->get_Count(); ++i)
        if (RewardDisplayItem* item = rewards->get_Item(i))
            item->Reset();
    rewards->Clear();
    RewardDownloads::ReleaseRevealDownloads();
}

} // namespace Quenmoor
