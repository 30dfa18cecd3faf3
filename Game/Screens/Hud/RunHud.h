/*
 * Declares the run HUD as a set of overrides that receive pushed values, handlers for its own
 * buttons and tweens, and the state the two share. An offer is tracked by a flag apart from its
 * object's visibility, which lets a pause hide it without ending it. Widget references may be
 * empty, and most methods test them before use; the pause button, its trigger, the skip button,
 * the countdown sprite and the milestone display are each required somewhere.
 */
#pragma once
// RunHud: the overlay while the runner runs, the run's GameHud. The
// game controller pushes every value into it (score, coins, power fill,
// countdown digit, milestones, notices); a pushed value equal to the one
// shown writes nothing. It also carries the two timed offers of a run, the
// head starts outside tutorial runs and the tutorial skip in them, on
// game-time timers that stand still while the game is paused
// (RunHudOffers.cpp).
#include "Game/Settings/Screens/GameHud.h"
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"

namespace OrvexEngine
{
class Component;
class GameObject;
} // namespace OrvexEngine
namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

// Named only, since the members below hold references and pointers; code that calls into these
// classes includes their own headers.
class FadingPanel;
class KeyedBannerSet;
class MeshFillBar;
class NumberBanner;
class QMGameRunner;
class ChallengeProgressWidget;
class EventTrigger;
class ThresholdButton;
class TweenAlpha;
class TweenGroup;
class UIAtlasSprite;
class UILabel;
class UIPressButton;
class UITweenBase;

class RunHud : public GameHud
{
    ZELKOR_CLASS(RunHud, GameHud)

    static constexpr float kGlowSeconds = 0.167f;
    // Length of the pause highlight's fade, the same in both directions.
    static constexpr float kHighlightSeconds = 0.1f;
    // Counted in game time, so a pause in the middle of the offer lengthens it on the clock.
    static constexpr float kHeadStartOfferSeconds = 2.5f;
    static constexpr float kTutorialSkipSeconds = 5.0f;
    // The notice's sound: the one-character id "&".
    static constexpr int32_t kNoticeSound = 38;
    static System::String* PromptSetPath() { return ZSTR("UI/Hud/TutorialPrompts"); }
    static System::String* HeadStartButtonPath() { return ZSTR("UI/Hud/HeadStartButton"); }
    static System::String* HeadStartIcon1() { return ZSTR("icon_headstart"); }
    static System::String* HeadStartIcon2() { return ZSTR("icon_megaheadstart"); }
    static System::String* LogTag() { return ZSTR("UI"); }
    static System::String* TutorialSkipCommand() { return ZSTR("tutorial_skipped"); }

    void Ctor();
    void Start();
    void OnDestroy();
    void Show() override;
    void Hide() override;

    // What the controller pushes.
    void ResetForRun() override;
    void SetScore(int32_t score) override;
    void SetCoins(int32_t coins) override;
    void SetSecondCurrency(int32_t count) override;
    void SetPowerFill(float fill) override;
    void SetPowerIcon(System::String* spriteName) override;
    void ShowGlow() override;
    void PulseGlow() override;
    void FadeOutGlow() override;
    void SetGlowPulseSpeed(float factor) override;
    void SetPauseButtonVisible(bool visible) override;
    void ShowCountdown(int32_t digit) override;
    void ShowMilestone(int32_t distance) override;
    void ShowNotice(System::String* text) override;
    void RefreshRegionChallenge() override;
    void HideRunWidgets() override;
    void ShowTutorialPrompt(int32_t id, System::String* text) override;
    void SetDebugValue1(int32_t value);
    void SetDebugValue2(int32_t value);
    void SetDebugValue3(int32_t value);

    // The HUD's own wiring.
    void OnPauseButton();
    void OnPauseButtonPressed();
    void OnPauseButtonReleased();
    void OnGamePaused();
    void OnGameResumed();
    // Runs as the end callback of FadeOutGlow's tween.
    void HideGlow();
    void OnNoticeFinished();
    void HideNoticeObject();
    static void HideWidget(OrvexEngine::Component* component);

    // The timed offers (RunHudOffers.cpp).
    void CreateHeadStartButtons();
    void ShowHeadStartOffer(int32_t balance) override;
    // Hides the group and both buttons but leaves headStartOfferShown to the caller.
    void HideHeadStartOffer();
    void OnHeadStartOption1Chosen();
    void OnHeadStartOption2Chosen();
    void DismissHeadStartOffer();
    void SetHeadStartGroupActive(bool active);
    void SetUpTutorialSkipButton();
    void ShowTutorialSkip() override;
    // Only shows the button. OnGameResumed uses it to restore the offer without starting a second
    // timer.
    void ShowTutorialSkipButton();
    void HideTutorialSkip() override;
    void OnTutorialSkipButton();
    void OnTutorialSkipDeclined();
    void OnTutorialSkipConfirmed();
    void DismissTutorialSkip();
    // Static coroutines that receive the HUD as an argument; each waits once and then dismisses
    // its offer.
    static System::Collections::IEnumerator* HeadStartOfferTimeout(RunHud* hud);
    static System::Collections::IEnumerator* TutorialSkipTimeout(RunHud* hud);

    // Empty once the tutorials are done; PreparePrompts makes and destroys the set.
    zelkor::EngineRef<KeyedBannerSet> tutorialPrompts;
    zelkor::EngineRef<OrvexEngine::Component> hudAnchor;
    zelkor::EngineRef<UIPressButton> pauseButton;
    zelkor::EngineRef<EventTrigger> pauseTrigger;
    // The object that is shown and hidden for the pause button; the challenge widget also takes it
    // as an anchor target.
    zelkor::EngineRef<OrvexEngine::GameObject> pauseButtonRoot;
    zelkor::EngineRef<FadingPanel> pauseHighlight;
    zelkor::EngineRef<UILabel> scoreLabel;
    zelkor::EngineRef<UILabel> coinLabel;
    // Number now in the score label, or -1 before the first write. Code that sets the label's text
    // must update it too, or a later equal push is wrongly skipped.
    int32_t shownScore;
    int32_t shownCoins;
    zelkor::EngineRef<OrvexEngine::GameObject> headStartGroup;
    zelkor::EngineRef<TweenGroup> headStartGroupAnimation;
    zelkor::EngineRef<ThresholdButton> headStartButton1;
    zelkor::EngineRef<ThresholdButton> headStartButton2;
    // True while the offer is open, also when a pause has hidden it.
    bool headStartOfferShown;
    // The same for the tutorial skip: set by ShowTutorialSkip and cleared by a choice, the timeout
    // or Hide.
    bool tutorialSkipShown;
    zelkor::EngineRef<UIPressButton> tutorialSkipButton;
    zelkor::EngineRef<NumberBanner> milestoneDisplay;
    zelkor::EngineRef<UILabel> noticeLabel;
    // All tweens on the notice label's object, collected once in Start; tweens added later are not
    // played.
    System::Array<UITweenBase*>* noticeTweens;
    // The longest of noticeTweens; its end is the end of the notice.
    zelkor::EngineRef<UITweenBase> noticeEndTween;
    // Set by ShowNotice and cleared by OnNoticeFinished; while it is true, new notices are
    // dropped.
    bool noticeShowing;
    zelkor::EngineRef<MeshFillBar> powerBar;
    zelkor::EngineRef<UIAtlasSprite> powerIcon;
    zelkor::EngineRef<OrvexEngine::GameObject> glowObject;
    // The tween of the latest fade, in or out; empty until the first one.
    zelkor::EngineRef<TweenAlpha> glowTween;
    zelkor::EngineRef<UIAtlasSprite> countdownSprite;
    // Sprite names by digit, with digit 1 at index 0.
    System::Array<System::String*>* countdownSpriteNames;
    // Set once in Start, so it is empty before that.
    zelkor::EngineRef<QMGameRunner> controller;
    zelkor::EngineRef<OrvexEngine::GameObject> regionChallengePrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> regionChallengeObject;
    zelkor::EngineRef<ChallengeProgressWidget> regionChallengeWidget;
    zelkor::EngineRef<UILabel> debugLabel1;
    zelkor::EngineRef<UILabel> debugLabel2;
    zelkor::EngineRef<UILabel> debugLabel3;
    zelkor::EngineRef<UILabel> secondCurrencyLabel;
    zelkor::EngineRef<OrvexEngine::Component> debugWidget5;
    zelkor::EngineRef<OrvexEngine::Component> debugWidget6;
    // Kept so that either answer in the popup can stop the countdown before it runs out.
    System::Collections::IEnumerator* tutorialSkipTimer;

    static void Trace(const char* what);
    static void Trace(const char* what, int32_t value);
    static void Trace(const char* what, float value);

private:
    // False when the controller or its track manager is missing.
    bool IsTutorialRun();
    void WriteDebug(UILabel* label, System::String* format, int32_t value);
    void PreparePrompts();
    void WireCallbacks(bool add);
};

} // namespace Quenmoor
