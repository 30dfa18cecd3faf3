/*
 * Turns the values pushed during a run into labels, sprites, bars and tweens. Start finds the
 * controller, builds the optional child widgets and connects the callbacks; OnDestroy disconnects
 * them. ResetForRun brings the widgets back to their state at the start of a run, and the setters
 * then change them one by one, with the last score and coin count remembered to skip equal writes.
 * Pausing hides the timed offers but leaves their shown flags alone, and resuming reads those
 * flags to bring the offers back.
 */
#include "Game/Screens/Hud/RunHud.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Challenges/ChallengeProgressWidget.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/FadingPanel.h"
#include "Game/Screens/Widgets/KeyedBannerSet.h"
#include "Game/Screens/Widgets/NumberBanner.h"
#include "Game/Screens/Widgets/ThresholdButton.h"
#include "Game/Screens/Widgets/TweenGroup.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Screens/MeshFillBar.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

#include <algorithm>

// Fields marked NotSerialized are filled by code, in Ctor, Start or later calls; the others are
// open to values stored with the HUD's prefab.
ZELKOR_REGISTER_CLASS(Quenmoor::RunHud, "", "RunHud", "Game")
{
    using Quenmoor::RunHud;
    ZELKOR_FIELD(tutorialPrompts, Public);
    ZELKOR_FIELD(hudAnchor, Public).NotSerialized();
    ZELKOR_FIELD(pauseButton, Public);
    ZELKOR_FIELD(pauseTrigger, Public);
    ZELKOR_FIELD(pauseButtonRoot, Public);
    ZELKOR_FIELD(pauseHighlight, Public);
    ZELKOR_FIELD(scoreLabel, Public);
    ZELKOR_FIELD(coinLabel, Public);
    ZELKOR_FIELD(shownScore, Private).NotSerialized();
    ZELKOR_FIELD(shownCoins, Private).NotSerialized();
    ZELKOR_FIELD(headStartGroup, Public);
    ZELKOR_FIELD(headStartGroupAnimation, Public).NotSerialized();
    ZELKOR_FIELD(headStartButton1, Public).NotSerialized();
    ZELKOR_FIELD(headStartButton2, Public).NotSerialized();
    ZELKOR_FIELD(headStartOfferShown, Private).NotSerialized();
    ZELKOR_FIELD(tutorialSkipShown, Private).NotSerialized();
    ZELKOR_FIELD(tutorialSkipButton, Public);
    ZELKOR_FIELD(milestoneDisplay, Public);
    ZELKOR_FIELD(noticeLabel, Public);
    ZELKOR_FIELD(noticeTweens, Private).NotSerialized();
    ZELKOR_FIELD(noticeEndTween, Private).NotSerialized();
    ZELKOR_FIELD(noticeShowing, Private).NotSerialized();
    ZELKOR_FIELD(powerBar, Public);
    ZELKOR_FIELD(powerIcon, Public);
    ZELKOR_FIELD(glowObject, Public);
    ZELKOR_FIELD(glowTween, Private).NotSerialized();
    ZELKOR_FIELD(countdownSprite, Public);
    ZELKOR_FIELD(countdownSpriteNames, Public);
    ZELKOR_FIELD(controller, Private).NotSerialized();
    ZELKOR_FIELD(regionChallengePrefab, Public);
    ZELKOR_FIELD(regionChallengeObject, Private).NotSerialized();
    ZELKOR_FIELD(regionChallengeWidget, Private).NotSerialized();
    ZELKOR_FIELD(debugLabel1, Public);
    ZELKOR_FIELD(debugLabel2, Public);
    ZELKOR_FIELD(debugLabel3, Public);
    ZELKOR_FIELD(secondCurrencyLabel, Public);
    ZELKOR_FIELD(debugWidget5, Public);
    ZELKOR_FIELD(debugWidget6, Public);
    ZELKOR_FIELD(tutorialSkipTimer, Private).NotSerialized();
    ZELKOR_METHOD(ResetForRun);
    ZELKOR_METHOD(SetScore);
    ZELKOR_METHOD(SetCoins);
    ZELKOR_METHOD(SetPowerFill);
    ZELKOR_METHOD(ShowCountdown);
    ZELKOR_METHOD(ShowMilestone);
    ZELKOR_METHOD(ShowNotice);
    ZELKOR_METHOD(OnPauseButton);
    ZELKOR_METHOD(HideGlow);
    ZELKOR_METHOD(OnNoticeFinished);
    ZELKOR_METHOD(HideNoticeObject);
    ZELKOR_METHOD(OnHeadStartOption1Chosen);
    ZELKOR_METHOD(OnHeadStartOption2Chosen);
    ZELKOR_METHOD(OnTutorialSkipButton);
    ZELKOR_METHOD(OnTutorialSkipDeclined);
    ZELKOR_METHOD(OnTutorialSkipConfirmed);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using System::String;

namespace
{
String* DebugFormat1()
{
    return ZSTR("dbg {0}");
}
String* DebugFormat()
{
    return ZSTR("{0}");
}

// Asks the engine's own conversion to bool whether the object can be used, not just whether the
// pointer is null.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}
} // namespace

// The UI trace of what the controller pushes ("RunHud.SetScore 10"), as the
// UI manager writes its own calls; numbers only while it records.
void RunHud::Trace(const char* what)
{
    ScreensOneJournal().Record(std::string("RunHud.") + what);
}

void RunHud::Trace(const char* what, int32_t value)
{
    // The test comes first so that no string is built for pushes that are not being recorded.
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record(std::string("RunHud.") + what + " " + std::to_string(value));
}

void RunHud::Trace(const char* what, float value)
{
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record(std::string("RunHud.") + what + " " + JournalNumber(value));
}

void RunHud::Ctor()
{
    // No score or coin count is expected to be -1, so the first push differs from it and is
    // written, even a 0. Starting from 0 would leave the prefab's own text in the label.
    shownScore = -1;
    shownCoins = -1;
}

void RunHud::Start()
{
    // Fetched before anything else because the tutorial check and WireCallbacks at the end of
    // Start both go through it.
    controller = QMGameRunner::Current().Get();
    hudAnchor = GetComponent<OrvexEngine::Transform>();
    SetUpTutorialSkipButton();
    if (headStartGroup)
    {
        // The group is switched on before its animation is looked up and the option buttons are
        // created under it.
        headStartGroup->SetActive(true);
        headStartGroupAnimation = headStartGroup->GetComponent<TweenGroup>();
        if (headStartGroupAnimation)
            headStartGroupAnimation->set_enabled(true);
        CreateHeadStartButtons();
    }
    if (milestoneDisplay)
        milestoneDisplay->Hide();
    if (regionChallengePrefab)
    {
        regionChallengeObject = UITools::AddChild(get_gameObject(), regionChallengePrefab.Get());
        if (regionChallengeObject)
            regionChallengeWidget = regionChallengeObject->GetComponent<ChallengeProgressWidget>();
        // A prefab without the widget component still gets its object; the calls to the widget are
        // then skipped throughout.
        if (regionChallengeWidget)
        {
            regionChallengeWidget->SetAnchorTargets(get_gameObject(), pauseButtonRoot.Get());
            // The HUD first shows for a run, after that run's ResetForRun:
            // the widget made now is set up for it.
            regionChallengeWidget->Setup();
        }
    }
    noticeEndTween = nullptr;
    if (noticeLabel)
    {
        noticeLabel->get_gameObject()->SetActive(false);
        noticeTweens = noticeLabel->get_gameObject()->GetComponents<UITweenBase>();
        for (int32_t i = 0; noticeTweens && i < noticeTweens->get_Length(); ++i)
        {
            UITweenBase* tween = (*noticeTweens)[i];
            // The tween that runs longest marks the end of the notice, since the others are done
            // by then. With durations 0.2, 0.5 and 0.5 the second one is kept, as an equal
            // duration does not replace it.
            if (!noticeEndTween || tween->duration > noticeEndTween->duration)
                noticeEndTween = tween;
        }
        // Only this one tween reports the end, so OnNoticeFinished runs once for a notice and not
        // once for each tween.
        if (noticeEndTween)
            EventDelegate::Add(noticeEndTween->finishedCallbacks,
                               EventDelegate::Callback::Bind<&RunHud::OnNoticeFinished>(this));
    }
    WireCallbacks(true);
}

void RunHud::OnDestroy()
{
    if (noticeEndTween)
    {
        // Takes back what Start added, so that the tween's list holds no callback into a destroyed
        // HUD.
        EventDelegate::Remove(noticeEndTween->finishedCallbacks,
                              EventDelegate::Callback::Bind<&RunHud::OnNoticeFinished>(this));
        noticeEndTween = nullptr;
    }
    WireCallbacks(false);
}

// Adds or removes the same set of callbacks, which keeps Start and OnDestroy in step: a callback
// added in one branch needs its removal in the other. No delegate is kept between the two calls;
// the removal binds new ones to the same methods and this object.
void RunHud::WireCallbacks(bool add)
{
    using Callback = EventDelegate::Callback;
    Callback* onPause = Callback::Bind<&RunHud::OnPauseButton>(this);
    Callback* onPressed = Callback::Bind<&RunHud::OnPauseButtonPressed>(this);
    Callback* onReleased = Callback::Bind<&RunHud::OnPauseButtonReleased>(this);
    if (add)
    {
        // The pause button and its trigger are required when wiring, so a HUD without them fails
        // here and not at the first press.
        EventDelegate::Add(zelkor::NotNull(pauseButton.Get())->onClick, onPause);
        EventDelegate::Add(zelkor::NotNull(pauseTrigger.Get())->onPressBegin, onPressed);
        // The highlight fades back when the finger is dragged off the button. After a completed
        // click OnPauseButton hides it instead.
        EventDelegate::Add(pauseTrigger->onDragExit, onReleased);
    }
    else
    {
        // During teardown the button or the trigger may already be gone, so each is tested here
        // and not required.
        if (pauseButton)
            EventDelegate::Remove(pauseButton->onClick, onPause);
        if (pauseTrigger)
        {
            EventDelegate::Remove(pauseTrigger->onPressBegin, onPressed);
            EventDelegate::Remove(pauseTrigger->onDragExit, onReleased);
        }
    }
    QMGameRunner* game = controller.Get();
    // Without a controller the HUD's own buttons stay wired; only the pause and resume listeners
    // are left out.
    if (!game)
        return;
    auto* paused = QMGameRunner::PausedHandler::Bind<&RunHud::OnGamePaused>(this);
    auto* resumed = QMGameRunner::ResumedHandler::Bind<&RunHud::OnGameResumed>(this);
    if (add)
        game->AddPauseListeners(paused, resumed);
    else
        game->RemovePauseListeners(paused, resumed);
}

void RunHud::Show()
{
    OverlayPanel::Show();
    // Switched off outright, without a fade, so that the overlay does not open with a highlight
    // left from an earlier press.
    if (pauseHighlight)
        pauseHighlight->get_gameObject()->SetActive(false);
    if (regionChallengeWidget)
        regionChallengeWidget->SetExtraPanelVisible();
}

void RunHud::Hide()
{
    // Both flags are cleared as well as the widgets hidden. With a flag left set, the next
    // OnGameResumed would bring the offer back.
    headStartOfferShown = false;
    HideHeadStartOffer();
    tutorialSkipShown = false;
    HideTutorialSkip();
    OverlayPanel::Hide();
}

void RunHud::ResetForRun()
{
    Trace("ResetForRun");
    // The remembered value changes only together with the label's text. After a run that ended on
    // 120 the label is set to 0 here, and a following SetScore(0) writes nothing.
    if (scoreLabel && shownScore != 0)
    {
        shownScore = 0;
        scoreLabel->set_text(System::Int32::ToString(0));
    }
    if (coinLabel && shownCoins != 0)
    {
        shownCoins = 0;
        coinLabel->set_text(System::Int32::ToString(0));
    }
    // This label has no remembered value, so it is written at each reset.
    if (secondCurrencyLabel)
        secondCurrencyLabel->set_text(System::Int32::ToString(0));
    SetPowerFill(0.0f);
    // A digit below 1 switches the countdown sprite off; the call also hides the current tutorial
    // prompt.
    ShowCountdown(-1);
    if (glowObject)
        glowObject->SetActive(false);
    PreparePrompts();
    HideHeadStartOffer();
    HideTutorialSkip();
    if (regionChallengeWidget)
        regionChallengeWidget->Setup();
    // WriteDebug skips inactive labels, so after this the debug values write nothing until
    // something switches their labels on again.
    HideWidget(debugLabel1.Get());
    HideWidget(debugLabel2.Get());
    HideWidget(debugLabel3.Get());
    HideWidget(secondCurrencyLabel.Get());
    HideWidget(debugWidget5.Get());
    HideWidget(debugWidget6.Get());
}

void RunHud::PreparePrompts()
{
    QMGameRunner* game = controller.Get();
    // A missing controller counts as tutorials done, so no prompts are loaded without one.
    const bool over = !game || game->AreTutorialsDone();
    if (over)
    {
        // The prompts are not needed once the tutorials are over, so the whole set is destroyed
        // and not just hidden. The reference is cleared after it, and ShowTutorialPrompt then does
        // nothing.
        if (tutorialPrompts)
            OrvexEngine::Object::DestroyNow(tutorialPrompts->get_gameObject());
        tutorialPrompts = nullptr;
        return;
    }
    // An existing set is reused from run to run; the prefab is loaded only when there is none.
    // Init therefore runs once for each set made here.
    if (!tutorialPrompts)
    {
        auto* prefab = OrvexEngine::Resources::Load<GameObject>(PromptSetPath());
        if (Alive(prefab))
        {
            GameObject* instance = UITools::AddChild(get_gameObject(), prefab);
            tutorialPrompts = instance->GetComponent<KeyedBannerSet>();
            if (tutorialPrompts)
                tutorialPrompts->Init();
        }
        else
            DravikLog::LogError(
                LogTag(), String::Format(ZSTR("The tutorial prompts at {0} did not load"), PromptSetPath()), nullptr);
    }
    // Reached by a new set and a reused one alike, so a prompt from the previous run does not stay
    // on screen.
    if (tutorialPrompts)
        tutorialPrompts->HideCurrent();
}

void RunHud::SetScore(int32_t score)
{
    // Recorded before the early return, so the trace also holds pushes that change nothing on
    // screen.
    Trace("SetScore", score);
    if (!scoreLabel || score == shownScore)
        return;
    shownScore = score;
    scoreLabel->set_text(System::Int32::ToString(score));
}

void RunHud::SetCoins(int32_t coins)
{
    Trace("SetCoins", coins);
    // Without a label the remembered count stays as it was, so it keeps matching what has really
    // been written.
    if (!coinLabel || coins == shownCoins)
        return;
    shownCoins = coins;
    coinLabel->set_text(System::Int32::ToString(coins));
}

void RunHud::SetSecondCurrency(int32_t count)
{
    Trace("SetSecondCurrency", count);
    if (secondCurrencyLabel)
        secondCurrencyLabel->set_text(System::Int32::ToString(count));
}

void RunHud::SetPowerFill(float fill)
{
    Trace("SetPowerFill", fill);
    if (powerBar)
        powerBar->SetFill(fill);
    // An empty bar takes the glow with it at once, without a fade. The comparison is exact: 0.0
    // hides the glow, 0.01 leaves it.
    if (fill == 0.0f && glowObject)
        glowObject->SetActive(false);
}

void RunHud::SetPowerIcon(String* spriteName)
{
    // A null name is recorded as an empty one, but the sprite below still receives the null.
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record("RunHud.SetPowerIcon " + (spriteName ? spriteName->ToUtf8() : std::string()));
    if (!powerIcon)
    {
        DravikLog::LogError(LogTag(), ZSTR("The run HUD has no power icon"), nullptr);
        return;
    }
    powerIcon->set_spriteName(spriteName);
}

// Fades the glow in from clear to full over 0.167 seconds and keeps the tween, which PulseGlow and
// SetGlowPulseSpeed then work on.
void RunHud::ShowGlow()
{
    Trace("ShowGlow");
    if (!glowObject)
        return;
    // Switched on before the tween begins, as FadeOutGlow and SetPowerFill can leave the object
    // inactive.
    glowObject->SetActive(true);
    glowTween = TweenAlpha::Begin(glowObject.Get(), kGlowSeconds, 1.0f);
    if (!glowTween)
        return;
    // If Begin hands back the tween that FadeOutGlow used, it still carries HideGlow, which would
    // hide the glow as soon as it had faded in.
    glowTween->finishedCallbacks->Clear();
    glowTween->loopStyle = TweenLoopStyle::Once;
    glowTween->from = 0.0f;
    glowTween->useUnscaledTime = false;
}

// Makes the tween of the last ShowGlow or FadeOutGlow swing back and forth; with no tween yet it
// does nothing. It leaves the end values alone, so after ShowGlow the alpha swings between 0 and
// 1.
void RunHud::PulseGlow()
{
    Trace("PulseGlow");
    if (!glowTween)
        return;
    glowTween->duration = kGlowSeconds;
    glowTween->loopStyle = TweenLoopStyle::PingPong;
    glowTween->useUnscaledTime = false;
    glowTween->PlayForward();
}

void RunHud::FadeOutGlow()
{
    Trace("FadeOutGlow");
    if (!glowObject)
        return;
    // An inactive object does not run its tween, so HideGlow would not be called. The object can
    // be inactive through a parent alone; clearing its own flag keeps the glow from coming back
    // with that parent.
    if (!glowObject->get_activeInHierarchy())
    {
        glowObject->SetActive(false);
        return;
    }
    glowTween = TweenAlpha::Begin(glowObject.Get(), kGlowSeconds, 0.0f);
    if (!glowTween)
        return;
    glowTween->loopStyle = TweenLoopStyle::Once;
    glowTween->useUnscaledTime = false;
    // The object is switched off only after the fade has ended, since doing it earlier would cut
    // the fade short.
    glowTween->SetOnFinished(EventDelegate::Callback::Bind<&RunHud::HideGlow>(this));
}

void RunHud::SetGlowPulseSpeed(float factor)
{
    Trace("SetGlowPulseSpeed", factor);
    // A higher factor means a shorter swing: 2 gives 0.167 / 2 = 0.0835 seconds. The factor
    // divides, so it has to be above zero. PulseGlow sets the duration back to 0.167, so the speed
    // has to be set after it.
    if (glowTween)
        glowTween->duration = kGlowSeconds / factor;
}

void RunHud::HideGlow()
{
    if (glowObject)
        glowObject->SetActive(false);
}

void RunHud::SetPauseButtonVisible(bool visible)
{
    Trace(visible ? "SetPauseButtonVisible true" : "SetPauseButtonVisible false");
    // Without a pause button the challenge bar is left alone too, as the two are shown and hidden
    // together.
    if (!pauseButton)
        return;
    if (pauseButtonRoot)
        pauseButtonRoot->SetActive(visible);
    if (regionChallengeWidget)
        regionChallengeWidget->SetBarVisible(visible);
}

void RunHud::ShowCountdown(int32_t digit)
{
    Trace("ShowCountdown", digit);
    // Countdown and tutorial prompt do not share the screen: any push, even one that hides the
    // digit, takes the prompt away.
    if (tutorialPrompts)
        tutorialPrompts->HideCurrent();
    UIAtlasSprite* sprite = zelkor::NotNull(countdownSprite.Get());
    sprite->set_enabled(digit > 0);
    const int32_t count = countdownSpriteNames ? countdownSpriteNames->get_Length() : 0;
    // Must come before the clamp, whose lower bound of 1 may not exceed the upper bound.
    if (count == 0)
        return;
    // Names are stored from digit 1 on. With three names, digit 2 picks index 1, digit 7 is held
    // to 3 and picks index 2, and -1 picks index 0 while the sprite is disabled.
    const int32_t index = std::clamp(digit, 1, count) - 1;
    String* name = (*countdownSpriteNames)[index];
    if (!String::Equals(sprite->get_spriteName(), name))
        sprite->set_spriteName(name);
}

void RunHud::ShowMilestone(int32_t distance)
{
    Trace("ShowMilestone", distance);
    // The challenge banner takes precedence. A milestone reached while it shows is dropped, not
    // kept for later.
    if (regionChallengeWidget && regionChallengeWidget->IsBannerVisible())
        return;
    zelkor::NotNull(milestoneDisplay.Get())->Show(distance);
}

void RunHud::ShowNotice(String* text)
{
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record("RunHud.ShowNotice " + (text ? text->ToUtf8() : std::string()));
    // One notice at a time: a text that arrives while another is showing is dropped, and it makes
    // no sound either.
    if (noticeShowing || !noticeLabel)
        return;
    // The object is switched on before its tweens are started, since they sit on it.
    noticeLabel->get_gameObject()->SetActive(true);
    noticeLabel->set_text(text);
    for (int32_t i = 0; noticeTweens && i < noticeTweens->get_Length(); ++i)
    {
        UITweenBase* tween = (*noticeTweens)[i];
        // Each tween is put back to its start first; after an earlier notice it would still stand
        // at its end.
        tween->set_progress(0.0f);
        tween->PlayForward();
    }
    noticeShowing = true;
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kNoticeSound, 1.0f, 1.0f, nullptr);
}

void RunHud::OnNoticeFinished()
{
    noticeShowing = false;
    HideNoticeObject();
}

void RunHud::HideNoticeObject()
{
    if (noticeLabel)
        noticeLabel->get_gameObject()->SetActive(false);
}

void RunHud::RefreshRegionChallenge()
{
    if (regionChallengeWidget)
        regionChallengeWidget->UpdateProgress();
}

void RunHud::HideRunWidgets()
{
    Trace("HideRunWidgets");
    HideNoticeObject();
    if (regionChallengeWidget)
        regionChallengeWidget->HideBanner();
    if (milestoneDisplay)
        milestoneDisplay->HideAndCancel();
}

void RunHud::ShowTutorialPrompt(int32_t id, String* text)
{
    Trace("ShowTutorialPrompt", id);
    // The set exists only while tutorials are still to be done, so a prompt pushed afterwards is
    // ignored.
    if (tutorialPrompts)
        tutorialPrompts->Show(id, text);
}

void RunHud::WriteDebug(UILabel* label, String* format, int32_t value)
{
    // Tests the label's own switch, the one HideWidget clears, and not whether its parents are
    // visible.
    if (Alive(label) && label->get_gameObject()->get_activeSelf())
        label->set_text(String::Format(format, value));
}

void RunHud::SetDebugValue1(int32_t value)
{
    // The first value gets a prefix, the other two do not: 12 reads "dbg 12" here and "12" there.
    WriteDebug(debugLabel1.Get(), DebugFormat1(), value);
}

void RunHud::SetDebugValue2(int32_t value)
{
    WriteDebug(debugLabel2.Get(), DebugFormat(), value);
}

void RunHud::SetDebugValue3(int32_t value)
{
    WriteDebug(debugLabel3.Get(), DebugFormat(), value);
}

void RunHud::OnPauseButton()
{
    // The run is paused before the pause screen opens. Each step stands alone, so a missing
    // controller or UI manager does not stop the others.
    if (QMGameRunner* game = controller.Get())
        game->PauseRun();
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->ShowPauseScreen(false);
    if (pauseHighlight)
        pauseHighlight->get_gameObject()->SetActive(false);
    // OnGameResumed does not undo this; the button returns when SetPauseButtonVisible(true) is
    // pushed.
    SetPauseButtonVisible(false);
}

// A HUD may leave the highlight out: the press then only pauses.
void RunHud::OnPauseButtonPressed()
{
    if (pauseHighlight)
        pauseHighlight->SetVisible(kHighlightSeconds, true);
}

void RunHud::OnPauseButtonReleased()
{
    if (pauseHighlight)
        pauseHighlight->SetVisible(kHighlightSeconds, false);
}

void RunHud::OnGamePaused()
{
    // Only the group is switched off. The option buttons keep their own visibility and
    // headStartOfferShown stays set, so OnGameResumed can restore the offer with a single call.
    if (headStartGroup)
        headStartGroup->SetActive(false);
    if (IsTutorialRun())
        HideTutorialSkip();
}

void RunHud::OnGameResumed()
{
    // The flag tells whether the offer was still open at the pause. A choice or the end of its
    // time clears it, and then the group stays hidden.
    if (headStartGroup && headStartOfferShown)
        headStartGroup->SetActive(true);
    if (IsTutorialRun() && tutorialSkipShown)
        ShowTutorialSkipButton();
}

void RunHud::HideWidget(OrvexEngine::Component* component)
{
    // Accepts null, so ResetForRun can pass its optional widgets without testing them.
    if (Alive(component) && Alive(component->get_gameObject()))
        component->get_gameObject()->SetActive(false);
}

} // namespace Quenmoor
