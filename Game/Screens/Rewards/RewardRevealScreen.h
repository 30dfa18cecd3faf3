/*
 * Defines the state numbers, clip names and sound numbers of the reveal together with the screen
 * that uses them. A caller needs only Show; from there Update carries requests from pendingState
 * into currentState and calls the matching entry of the handler tables. Methods that buttons or
 * timers reach by name sit beside the prefab references they act on, while the enter actions stay
 * private because they are reached through the tables alone.
 */
#pragma once
// RewardRevealScreen: a reward box arrives, waits for the tap, opens and
// shows the rewards of one picked bundle one at a time (a model, a picture
// or a sprite with caption, amount and details), offers to equip one, and
// closes with its callback. An eleven-state machine run from Update; timed
// steps are delayed named calls whose lengths come from the prefab's clips
// and tweens.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine
{
class Animation;
class Component;
class GameObject;
class ParticleSystem;
} // namespace OrvexEngine

namespace Quenmoor
{

class RewardDefinition;
class RewardDisplayItem;
class TweenAlpha;
class TweenPosition;
class UIAtlas;
class UIAtlasSprite;
class UILabel;
class UIPressButton;
class UITextureWidget;
class UITweenBase;

// The states of both reveal screens; -1 is none.
enum class RevealState : int32_t
{
    // The values are fixed positions in the handler tables built by Awake, so they must stay
    // consecutive from 0 and keep this order.
    Intro = 0,
    Settle = 1,
    Arrive = 2,
    // The one state of the opening sequence that waits for the player instead of a timer.
    AwaitOpen = 3,
    Open = 4,
    // Entered once per reward, from Open for the first and from Reopen for the later ones.
    ShowReward = 5,
    Advance = 6,
    EquipAndAdvance = 7,
    Finish = 8,
    Reopen = 9,
    Close = 10,
};

// One instance serves many openings: Show resets it and CloseAction empties and deactivates it.
// Anything added to the run-time state therefore has to be reset in one of these places, or it
// carries over into the next opening.
class RewardRevealScreen : public ScreenBase
{
    ZELKOR_CLASS(RewardRevealScreen, ScreenBase)

    using RevealStateHandler = System::Delegate<void(int32_t)>;
    using RevealStepHandler = System::Delegate<void()>;
    using ItemList = System::Collections::Generic::List<RewardDisplayItem*>;

    // Sizes the three handler tables and has to equal the number of RevealState values.
    static constexpr int32_t kStateCount = 11;
    static constexpr int32_t kModelLayer = 28;
    static constexpr float kModelSize = 250.0f;
    static constexpr float kAmountSlideX = -100.0f;
    // One sixtieth of a second, used where a step should follow almost at once.
    static constexpr float kFrame = 0.016666668f;
    // Sounds of the sound manager.
    static constexpr int32_t kClickSound = 0;
    static constexpr int32_t kOpenSound = 7;
    static constexpr int32_t kArriveSound = 9;
    static constexpr int32_t kSettleSound = 10;
    static constexpr int32_t kBurstSound = 11;

    // These names are looked up in boxAnimation. A clip missing there has length 0 in
    // ComputeTimings, so the steps that depend on it are not delayed.
    static System::String* IdleClip() { return ZSTR("box_idle"); }
    static System::String* ArriveClip() { return ZSTR("box_arrive"); }
    static System::String* OpenClip() { return ZSTR("box_open"); }
    static System::String* ReopenClip() { return ZSTR("box_reopen"); }
    static System::String* OpenedIdleClip() { return ZSTR("box_opened_idle"); }
    static System::String* FallbackSprite() { return ZSTR("icon_reward_unknown"); }
    static System::String* ModelCaption() { return ZSTR("reward.character"); }
    static System::String* SpecialCaptionA() { return ZSTR("reward.jackpot"); }
    static System::String* SpecialCaptionB() { return ZSTR("reward.bonus"); }
    static System::String* AtlasResourcePath() { return ZSTR("UI/RewardAtlas"); }
    static System::String* LogTag() { return ZSTR("RewardRevealScreen"); }
    static System::String* CatalogueLogTag() { return ZSTR("RewardPreload"); }

    void Ctor();
    void Awake();
    void Update();

    // Either string may be null and is then taken as empty. The callback may also be null;
    // otherwise CloseAction calls it once, and a further Show before that replaces it without
    // calling it.
    virtual void Show(System::String* title, System::String* rewardSetKey, Callback* onClosed);
    virtual void ResetView();
    // The back key does not skip a reveal.
    virtual void OnBack() {}

    void ComputeTimings();
    void SetStateAfter(float delay, int32_t state);
    void ApplyQueuedState();
    // Returns true if a swap took place, which makes Update skip the step handler for that frame.
    bool ApplyPendingState();

    void OnOpen();
    void OnContinue();
    void OnEquip();
    void OnScreenTap();

    // Steps run by name.
    void ShowContinueButton();
    void ShowContinueButtonIfPresent();
    void PlayBurst();
    void PlayOpenedIdle();
    void ShowEquipPanel();
    void HideEquipPanel();
    void EnableRewardTouch();
    void DestroyModel();
    void ShowDetails();
    void FadeOutDetails();
    static void PlayClickSound();

    static void RestartTween(UITweenBase* tween);
    static void FadeOut(TweenAlpha* tween);
    static void FadeIn(TweenAlpha* tween);

    // Display.
    void BuildRewards();
    void PreloadItemImages();
    void ShowNextReward();
    void ShowModel(RewardDisplayItem* item);
    void ShowFallbackIcon(RewardDisplayItem* item, bool applyNow);
    UIAtlas* FindAtlasForSprite(System::String* spriteName);

    // Downloads; an index of a pack or prefab set.
    void OnPrefabSetLoaded(int32_t index);
    void OnPrefabSetFailed(int32_t index);
    void OnPrefabSetProgress(int32_t, float) {}
    void OnPackLoaded(int32_t index);
    void OnPackFailed(int32_t index);
    void OnPackProgress(int32_t, float) {}

    // Scene references.
    zelkor::EngineRef<OrvexEngine::Animation> boxAnimation;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> burstParticles;
    zelkor::EngineRef<OrvexEngine::GameObject> boxRoot;
    zelkor::EngineRef<OrvexEngine::Component> tapHint;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> amountLabel;
    zelkor::EngineRef<UILabel> detailLabelA;
    zelkor::EngineRef<UILabel> detailLabelB;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardPanel;
    zelkor::EngineRef<UIAtlasSprite> rewardIcon;
    zelkor::EngineRef<UIPressButton> continueButton;
    zelkor::EngineRef<UIPressButton> openButton;
    zelkor::EngineRef<UIPressButton> equipButton;
    zelkor::EngineRef<UITweenBase> rewardAppearTweenA;
    zelkor::EngineRef<UITweenBase> rewardAppearTweenB;
    // The three slides are always driven together and a missing one is skipped. The wait before
    // Reopen is measured on slideTweenA alone, so a longer slideTweenB or slideTweenC would be
    // rewound before reaching its end.
    zelkor::EngineRef<TweenPosition> slideTweenA;
    zelkor::EngineRef<TweenPosition> slideTweenB;
    zelkor::EngineRef<TweenPosition> slideTweenC;
    zelkor::EngineRef<UITextureWidget> rewardTexture;
    zelkor::EngineRef<OrvexEngine::Behaviour> rewardTouch;
    // Played forward in Settle and backward in Finish; its duration is the wait in both.
    zelkor::EngineRef<UITweenBase> introTweenA;
    zelkor::EngineRef<UITweenBase> introTweenB;
    zelkor::EngineRef<TweenAlpha> detailFadeA;
    zelkor::EngineRef<TweenAlpha> detailFadeB;
    zelkor::EngineRef<OrvexEngine::Component> modelParent;
    zelkor::EngineRef<UITweenBase> equipPanelTween;
    zelkor::EngineRef<UIAtlasSprite> atlasProbe;

    // Run-time state.
    System::Collections::Generic::List<RewardDefinition*>* rewardBundle;
    // Position in rewards of the reward on display, -1 before the first.
    int32_t currentIndex;
    // Item offered for equipping, -1 for none; cleared whenever the reward is left.
    int32_t equipItemIndex;
    ItemList* rewards;
    RewardDisplayItem* currentReward;
    zelkor::EngineRef<OrvexEngine::GameObject> modelInstance;
    // This and the following delays are in seconds, derived by ComputeTimings and overwritten at
    // each ResetView, so setting one by hand does not last.
    float introDelay;
    float settleDelay;
    float burstDelay;
    float revealDelay;
    float openEndDelay;
    float arriveDelay;
    float continueDelay;
    float equipPanelHideDelay;
    float advanceDelay;
    float reopenLength;
    float reopenRevealDelay;
    float reopenBurstDelay;
    float detailsDelay;
    float advanceDetailsDelay;
    // Makes AdvanceAction play the coin sound instead of the item's own when another reward
    // follows.
    bool specialCaption;
    System::String* title;
    System::String* rewardSetKey;
    // Cleared before it is invoked, so that a Show made inside the callback can store a new one.
    Callback* onClosed;
    // Indexed by state number; an empty slot means the state has no such action.
    System::Array<RevealStateHandler*>* enterHandlers;
    System::Array<RevealStateHandler*>* exitHandlers;
    System::Array<RevealStepHandler*>* updateHandlers;
    // The requested state, -1 for none. It holds one request, so the last write before Update
    // wins.
    int32_t pendingState;
    int32_t currentState;
    // Target of the running timer, copied to pendingState when it fires.
    int32_t queuedState;
    // The download handlers while subscribed (one set per opening).
    System::Array<System::Object*>* downloadHandlers;
    bool subscribed;

private:
    void EnterIntro(int32_t from);
    void EnterSettle(int32_t from);
    void EnterArrive(int32_t from);
    void EnterAwaitOpen(int32_t from);
    void EnterOpen(int32_t from);
    void EnterShowReward(int32_t from);
    void EnterAdvance(int32_t from);
    void EnterEquipAndAdvance(int32_t from);
    void EnterFinish(int32_t from);
    void EnterReopen(int32_t from);
    void EnterClose(int32_t from);
    void AdvanceAction();
    void CloseAction();
    void Subscribe();
    void Unsubscribe();
    void PlaySlides();
    void ResetSlides();
    void EnableSlides(bool enabled);
    void SetSlideStartX(float x);
    void ApplySlideStartPose();
    void ShowIcon(RewardDisplayItem* item);
    void Schedule(System::String* method, float delay);
    float ClipLength(System::String* clip);
    RevealStateHandler* HandlerAt(System::Array<RevealStateHandler*>* handlers, int32_t state);
    void SetLooping(bool on);
    static void PlaySoundEffect(int32_t sound);
};

} // namespace Quenmoor
