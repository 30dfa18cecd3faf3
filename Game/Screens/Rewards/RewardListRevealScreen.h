/*
 * Declares a reward screen run as a state machine. RevealStateHandler delegates take a state
 * number for entering and leaving, and RevealStepHandler delegates take nothing for the per-state
 * update. Show receives a mixed object list, and RewardOf gives the typed definition behind one
 * entry. Pack and prefab set downloads report through separate callbacks that meet in MarkReady,
 * which gets the kind, the index and the outcome.
 */
#pragma once
// RewardListRevealScreen: the twin of the reward reveal screen for a given
// list of reward definitions (bundles opened up), with two box looks chosen
// per opening. Each reward is drawn by the item icon; its download answers
// only mark rewards ready or not. The same eleven states, queued-state slot
// and timing formulas as RewardRevealScreen.
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Widgets/ItemIcon.h"

namespace OrvexEngine
{
class Renderer;
}

namespace Quenmoor
{

// Scene objects are held through zelkor::EngineRef, while lists, strings and delegates are plain
// pointers. No data member has an initialiser, so a new field gets no starting value from its
// declaration here.
class RewardListRevealScreen : public ScreenBase
{
    ZELKOR_CLASS(RewardListRevealScreen, ScreenBase)

    using RevealStateHandler = System::Delegate<void(int32_t)>;
    using RevealStepHandler = System::Delegate<void()>;
    using ItemList = System::Collections::Generic::List<RewardDisplayItem*>;
    using Rewards = System::Collections::Generic::List<System::Object*>;
    using DefinitionList = System::Collections::Generic::List<RewardDefinition*>;

    // Equals the number of Enter methods declared below, from EnterIntro to EnterClose. A new
    // state needs both its handlers and a higher count.
    static constexpr int32_t kStateCount = 11;
    static constexpr int32_t kViewLayer = 28;
    static constexpr int32_t kViewSize = 200;
    static constexpr int32_t kModelSize = 250;
    static constexpr float kAmountSlideX = -100.0f;
    // One frame at 60 per second: 1/60 rounded to single precision.
    static constexpr float kFrame = 0.016666668f;
    // Unlike the twin screen's 1/60 s.
    static constexpr float kReopenBlend = 0.016667f;
    // The value the twin screen's KindOf returns for an item without a definition. It equals
    // neither kKindPack nor kKindSet, so such an item matches no download.
    static constexpr int32_t kUnknownKind = -2;

    static System::String* TapHintText() { return ZSTR("Tap the box to open it"); }
    static System::String* LogTag() { return ZSTR("RewardListRevealScreen"); }

    void Ctor();
    void Awake();
    void Update();

    // Rewards: reward definitions, or reward records in their JSON form (a
    // served message's); other objects in the list are skipped.
    virtual void Show(System::String* title, Rewards* rewards, Callback* onClosed, bool primaryBox);
    // Takes a plain object because Show accepts two forms in one list; the result has the element
    // type of DefinitionList, in which grants is kept.
    static RewardDefinition* RewardOf(System::Object* given);
    virtual void ResetView();
    // The back key never reaches this screen.
    virtual void OnBack() {}

    void ComputeTimings();
    void SetStateAfter(float delay, int32_t state);
    void ApplyQueuedState();
    bool ApplyPendingState();

    void OnOpen();
    void OnContinue();
    void OnEquip();
    void OnScreenTap();

    void ShowContinueButton();
    void ShowContinueButtonIfPresent();
    void ShowEquipPanel();
    void HideEquipPanel();
    void EnableRewardTouch();
    void ShowDetails();
    void FadeOutDetails();
    static void PlayClickSound();

    void BuildRewards();
    void PreloadItemImages();
    void ShowNextReward();

    // Success and failure differ in the last argument alone: OnPackFailed(3) becomes MarkReady(2,
    // 3, false), while OnPrefabSetFailed(3) becomes MarkReady(5, 3, false). The index does not
    // identify a download without its kind, since both families count on their own.
    void OnPackLoaded(int32_t index) { MarkReady(kKindPack, index, true); }
    void OnPackFailed(int32_t index) { MarkReady(kKindPack, index, false); }
    // Partial progress changes nothing; readiness waits for the loaded or failed event.
    void OnPackProgress(int32_t, float) {}
    void OnPrefabSetLoaded(int32_t index) { MarkReady(kKindSet, index, true); }
    void OnPrefabSetFailed(int32_t index) { MarkReady(kKindSet, index, false); }
    void OnPrefabSetProgress(int32_t, float) {}

    // Scene references.
    zelkor::EngineRef<OrvexEngine::Animation> primaryBoxAnimation;
    zelkor::EngineRef<OrvexEngine::Animation> secondaryBoxAnimation;
    zelkor::EngineRef<OrvexEngine::GameObject> boxRoot;
    zelkor::EngineRef<UILabel> tapHint;
    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> amountLabel;
    zelkor::EngineRef<UILabel> detailLabelA;
    zelkor::EngineRef<UILabel> detailLabelB;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardPanel;
    zelkor::EngineRef<UIPressButton> continueButton;
    zelkor::EngineRef<UIPressButton> openButton;
    zelkor::EngineRef<UIPressButton> equipButton;
    zelkor::EngineRef<UITweenBase> rewardAppearTweenA;
    zelkor::EngineRef<UITweenBase> rewardAppearTweenB;
    zelkor::EngineRef<TweenPosition> slideTween;
    zelkor::EngineRef<OrvexEngine::Behaviour> rewardTouch;
    zelkor::EngineRef<UITweenBase> introTweenA;
    zelkor::EngineRef<UITweenBase> introTweenB;
    zelkor::EngineRef<TweenAlpha> detailFadeA;
    zelkor::EngineRef<TweenAlpha> detailFadeB;
    zelkor::EngineRef<UITweenBase> equipPanelTween;
    zelkor::EngineRef<OrvexEngine::Renderer> secondaryBoxRenderer;
    zelkor::EngineRef<OrvexEngine::Renderer> primaryBoxRenderer;
    zelkor::EngineRef<ItemIcon> rewardView;
    bool hideBoxRoot;

    // Run-time state.
    DefinitionList* grants;
    int32_t currentIndex;
    int32_t equipItemIndex;
    RewardDisplayItem* currentReward;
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
    bool specialCaption;
    System::String* title;
    bool primaryBox;
    zelkor::EngineRef<OrvexEngine::Animation> boxAnimation;
    Callback* onClosed;
    // The Enter methods share the signature void(int32_t) so that they fit these delegates. Their
    // argument is the state being left, and a handler must keep the parameter even if it has no
    // use for it.
    System::Array<RevealStateHandler*>* enterHandlers;
    System::Array<RevealStateHandler*>* exitHandlers;
    System::Array<RevealStepHandler*>* updateHandlers;
    int32_t pendingState;
    int32_t currentState;
    // ApplyQueuedState takes no argument, so the state it applies has to wait in a field. One
    // integer holds one waiting state, not a line of them.
    int32_t queuedState;
    ItemList* rewards;
    System::Array<System::Object*>* downloadHandlers;
    bool subscribed;

private:
    // The same numbers as the twin screen's pack part and model kinds. They must agree with
    // RewardDefinition's kind for a download to find its rewards.
    static constexpr int32_t kKindPack = 2;
    static constexpr int32_t kKindSet = 5;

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
    void StraightenBox();
    void ShowByKind(RewardDefinition* definition, RewardDisplayItem* item);
    void ShowInView(int32_t kind, int32_t id, int32_t size, System::String* spriteName, UILabel* nameLabel);
    void Subscribe();
    void Unsubscribe();
    void MarkReady(int32_t kind, int32_t index, bool ready);
    void RestartSlide();
    float ClipLength(System::String* clip);
    RevealStateHandler* HandlerAt(System::Array<RevealStateHandler*>* handlers, int32_t state);
};

} // namespace Quenmoor
