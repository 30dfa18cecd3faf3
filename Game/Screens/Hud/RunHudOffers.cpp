// The run HUD's two timed offers: the head starts (2.5 s) outside tutorial
// runs and the tutorial skip (5 s) in them. Their timers wait in game time,
// so they stand still while the game is paused.
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/HeldHeadStarts.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/ThresholdButton.h"
#include "Game/Screens/Widgets/TweenGroup.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Track/TrackManager.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
String* SkipTitle()
{
    return ZSTR("Skip the tutorial?");
}
String* SkipMessage()
{
    return ZSTR("You can run the tutorial again from the settings.");
}
String* SkipNo()
{
    return ZSTR("No");
}
String* SkipYes()
{
    return ZSTR("Skip");
}

// Returns null when the prefab could not be instantiated or has no ThresholdButton. The caller
// then leaves out the set-up, and the later code skips that option.
ThresholdButton* MakeOption(GameObject* group, GameObject* prefab, bool second)
{
    GameObject* instance = UITools::AddChild(group, prefab);
    if (!OrvexEngine::Object::op_Implicit(instance))
        return nullptr;
    ThresholdButton* button = instance->GetComponent<ThresholdButton>();
    // Set before the caller's Setup, and the only thing that tells the two instances of the prefab
    // apart at this point.
    if (button)
        button->set_useSecondStat(second);
    return button;
}
// A head start held from the store is offered whatever the balance.
void OfferOption(ThresholdButton* button, int32_t balance, int32_t held)
{
    if (!button)
        return;
    // With 2 held and a balance of 0 the button shows the held 2. With none held and a balance of
    // 500, the button itself decides from the 500 whether it appears.
    if (held > 0)
        button->ShowHeld(held);
    else
        button->UpdateVisibility(balance);
}
} // namespace

bool RunHud::IsTutorialRun()
{
    QMGameRunner* game = controller.Get();
    // The track manager is tested before the section is asked for, so a run without a track counts
    // as no tutorial.
    return game && game->trackManager && game->IsTutorialSection();
}

void RunHud::CreateHeadStartButtons()
{
    // Both options already exist, so nothing is loaded or added to the group a second time.
    if (headStartButton1 && headStartButton2)
        return;
    auto* prefab = OrvexEngine::Resources::Load<GameObject>(HeadStartButtonPath());
    if (!OrvexEngine::Object::op_Implicit(prefab))
        return;
    // Without a local profile the buttons stay without set-up.
    const bool canSetUp = GameDataManager::GetLocalProfile() != nullptr;
    using Callback = EventDelegate::Callback;
    headStartButton1 = MakeOption(headStartGroup.Get(), prefab, false);
    // The two options differ in their callback, their boosted stat and their icon; the rest comes
    // from the prefab.
    if (headStartButton1 && canSetUp)
        headStartButton1->Setup(zelkor::New<EventDelegate>(Callback::Bind<&RunHud::OnHeadStartOption1Chosen>(this)),
                                GameBalance::GetBoostedStat8(), HeadStartIcon1());
    headStartButton2 = MakeOption(headStartGroup.Get(), prefab, true);
    if (headStartButton2 && canSetUp)
        headStartButton2->Setup(zelkor::New<EventDelegate>(Callback::Bind<&RunHud::OnHeadStartOption2Chosen>(this)),
                                GameBalance::GetBoostedStat9(), HeadStartIcon2());
    // Both options come from one prefab: a grid on the group sets them side by side.
    if (auto* grid = headStartGroup ? headStartGroup->GetComponent<UIGridLayout>() : nullptr)
        grid->set_layoutNow(true);
}

void RunHud::ShowHeadStartOffer(int32_t balance)
{
    Trace("ShowHeadStartOffer", balance);
    // The two offers exclude each other: this one stops in a tutorial run, ShowTutorialSkip
    // outside one.
    if (IsTutorialRun())
        return;
    // The parent goes on first, since buttons made visible under an inactive group would not be
    // seen.
    if (headStartGroup)
        headStartGroup->SetActive(true);
    OfferOption(headStartButton1.Get(), balance, HeldHeadStarts::Count(false));
    OfferOption(headStartButton2.Get(), balance, HeldHeadStarts::Count(true));
    // One visible option is enough to count as an open offer. If neither shows, the flag is not
    // set here, so this call alone gives OnGameResumed nothing to restore.
    if ((headStartButton1 && headStartButton1->IsVisible()) || (headStartButton2 && headStartButton2->IsVisible()))
        headStartOfferShown = true;
    if (headStartGroupAnimation)
        headStartGroupAnimation->Play();
    StartCoroutine(HeadStartOfferTimeout(this));
}

// Ends the offer on screen, buttons included. OnGamePaused switches only the group off instead,
// because hiding the buttons here loses which of them were on offer.
void RunHud::HideHeadStartOffer()
{
    if (headStartGroup)
        headStartGroup->SetActive(false);
    if (headStartButton1)
        headStartButton1->SetVisible(false);
    if (headStartButton2)
        headStartButton2->SetVisible(false);
}

void RunHud::OnHeadStartOption1Chosen()
{
    // The purchase is left to the controller; without one the offer simply closes.
    if (QMGameRunner* game = controller.Get())
        game->BuyHeadStart();
    // Cleared along with hiding, so that a pause and resume later in the run does not bring back
    // an offer already taken.
    headStartOfferShown = false;
    HideHeadStartOffer();
}

void RunHud::OnHeadStartOption2Chosen()
{
    if (QMGameRunner* game = controller.Get())
        game->BuyMegaHeadStart();
    headStartOfferShown = false;
    HideHeadStartOffer();
}

void RunHud::DismissHeadStartOffer()
{
    headStartOfferShown = false;
    HideHeadStartOffer();
}

void RunHud::SetHeadStartGroupActive(bool active)
{
    if (headStartGroup)
        headStartGroup->SetActive(active);
}

System::Collections::IEnumerator* RunHud::HeadStartOfferTimeout(RunHud* hud)
{
    // The wait counts game time: paused after 1 second, the offer still has 1.5 seconds left on
    // resuming.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kHeadStartOfferSeconds);
    hud->DismissHeadStartOffer();
}

void RunHud::SetUpTutorialSkipButton()
{
    // The skip button is required here, although the methods that show and hide it later accept
    // its absence.
    EventDelegate::Set(zelkor::NotNull(tutorialSkipButton.Get())->onClick,
                       EventDelegate::Callback::Bind<&RunHud::OnTutorialSkipButton>(this));
    // The button stays hidden until ShowTutorialSkip offers it.
    HideTutorialSkip();
}

void RunHud::ShowTutorialSkip()
{
    Trace("ShowTutorialSkip");
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!IsTutorialRun())
        return;
    // Only an existing profile can rule the offer out; with no local profile it is still made.
    if (profile && profile->IsStatThreeEmpty())
        return;
    if (!tutorialSkipButton)
        return;
    // Set before the button is shown and the timer starts, and only once all the tests have
    // passed, so OnGameResumed never restores an offer that was refused.
    tutorialSkipShown = true;
    ShowTutorialSkipButton();
    // The coroutine object is stored before it is started, because StopCoroutine needs that same
    // object later.
    tutorialSkipTimer = TutorialSkipTimeout(this);
    StartCoroutine(tutorialSkipTimer);
}

void RunHud::ShowTutorialSkipButton()
{
    if (tutorialSkipButton)
        tutorialSkipButton->get_gameObject()->SetActive(true);
}

void RunHud::HideTutorialSkip()
{
    Trace("HideTutorialSkip");
    // Leaves the flag and the timer alone, which is why OnGamePaused can call it without ending
    // the offer.
    if (tutorialSkipButton)
        tutorialSkipButton->get_gameObject()->SetActive(false);
}

void RunHud::OnTutorialSkipButton()
{
    // Pausing first also holds the skip timer, which counts game time, so the offer does not run
    // out behind the popup.
    if (QMGameRunner* game = controller.Get())
        game->PauseRun();
    using Callback = ScreenBase::Callback;
    // Neither answer is handled here: the popup calls one of the two methods below, and each of
    // them closes the offer.
    zelkor::NotNull(GameRegistry::uiManager.Get())
        ->ShowChoicePopup(SkipTitle(), SkipMessage(), SkipNo(), Callback::Bind<&RunHud::OnTutorialSkipDeclined>(this),
                          SkipYes(), Callback::Bind<&RunHud::OnTutorialSkipConfirmed>(this), true);
}

void RunHud::OnTutorialSkipDeclined()
{
    // Stopped before the run goes on, or the rest of its 5 seconds would continue once game time
    // moves again.
    if (tutorialSkipTimer)
        StopCoroutine(tutorialSkipTimer);
    tutorialSkipTimer = nullptr;
    // Cleared before the run resumes; OnGameResumed would otherwise show the button again after
    // the player had said no.
    tutorialSkipShown = false;
    HideTutorialSkip();
    if (QMGameRunner* game = controller.Get())
        game->ResumeWithCountdown();
}

void RunHud::OnTutorialSkipConfirmed()
{
    if (tutorialSkipTimer)
        StopCoroutine(tutorialSkipTimer);
    tutorialSkipTimer = nullptr;
    tutorialSkipShown = false;
    HideTutorialSkip();
    // Without a session the offer only closes: the tutorial setting is not changed and the run is
    // not ended.
    if (!GameRegistry::sessionController)
        return;
    // Turned off before the run ends, so that whatever EndRun sets going already finds the
    // tutorial disabled. The text command comes last, after the run has been ended.
    QMGameRunner::SetTutorialEnabled(false);
    if (QMGameRunner* game = controller.Get())
        game->EndRun(false);
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->RunTextCommand(TutorialSkipCommand());
}

void RunHud::DismissTutorialSkip()
{
    // Called when the time is up, so there is no timer left to stop, unlike in the two answers to
    // the popup.
    tutorialSkipShown = false;
    HideTutorialSkip();
}

System::Collections::IEnumerator* RunHud::TutorialSkipTimeout(RunHud* hud)
{
    // Game time again: paused after 2 seconds, the button returns on resuming for the remaining 3.
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(kTutorialSkipSeconds);
    hud->DismissTutorialSkip();
}

} // namespace Quenmoor
