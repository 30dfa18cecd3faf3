// What the game controller does in each of its eight states and in the
// operations that move between them: starting a run, pausing and resuming,
// the runner's death, the resurrection, the countdown and the end of a run.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/ContentProgress.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/ChaserFollowState.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"

#include <cmath>

namespace Quenmoor
{

using Dravik::DravikLog;
using GameStats = QMGameRunner::GameStats;
using OrvexEngine::Vector3;

namespace
{
// Seconds the dying state lasts before the run's fate is decided.
constexpr float kDyingWait = 1.25f;
// Measured from a start set 0.1 seconds ahead, so the countdown ends about 3.1 seconds after
// RestartCountdown().
constexpr float kCountdownLength = 3.0f;
// This and the next value are special settings of the screen's sleep timeout, not seconds.
constexpr int32_t kNeverSleep = -1;
constexpr int32_t kSystemSleep = -2;
constexpr int32_t kTierReachedSound = static_cast<int32_t>(SoundId::Confirm);

// Asks the engine rather than the pointer, because a destroyed object can still be pointed at.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// The runner must not be null. Falling counts as down here, though only Dead leads RunFrame() to
// the dying state.
bool IsDown(RunnerController* runner)
{
    return runner->GetState() == RunnerState::Dead || runner->GetState() == RunnerState::Falling;
}

// The delayed part of a run's start: input, the pause button and the coin
// balance once the fly-in has settled. A newer start (or the level's
// tear-down) makes an older routine stop where it wakes.
System::Collections::IEnumerator* DelayedRunStart(QMGameRunner* self, int32_t generation)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(self->runStartDelay);
    if (generation != self->runStartGeneration)
        co_return;
    // Uses this start up, so that no other routine with the same number can go on.
    self->runStartGeneration++;
    if (TouchInput* input = self->swipeInput.Get())
    {
        // Removed before it is added, so one press of back asks for one pause even if Resume()
        // registered the handler already.
        input->remove_onBack(TouchInput::BackHandler::Bind<&QMGameRunner::OnPauseRequested>(self));
        input->add_onBack(TouchInput::BackHandler::Bind<&QMGameRunner::OnPauseRequested>(self));
        if (RunnerInputController* input2 = self->runnerInput.Get())
            input2->StartInput(input, true);
    }
    if (GameHud* hud = self->hud.Get())
    {
        hud->SetPauseButtonVisible(true);
        const bool tutorial = self->IsTutorialSection();
        if (self->GetCurrentSettings()->showCoinBalance && !tutorial)
            hud->ShowHeadStartOffer(zelkor::NotNull(GameDataManager::GetLocalProfile())->GetCurrencyKind0());
        if (tutorial)
            hud->ShowTutorialSkip();
    }
    if (CameraRig* rig = self->GetRig())
        rig->ClearFlyIn();
}
// The region's pick-up weight overrides, from its run settings' world
// entries; an entry without a weight is none.
PickupWeightList* PickupOverrides(RunSettings* settings)
{
    // The list is never null; with no usable entries it is empty.
    auto* overrides = PickupWeightList::New();
    if (settings->worldEntries)
        for (RunWorldEntry* entry : *settings->worldEntries)
        {
            auto* weight = zelkor::New<PickupWeight>();
            if (entry && entry->data && weight->FromDictionary(entry->data))
                overrides->Add(weight);
        }
    return overrides;
}
} // namespace

// Null when there is no runner or it is of another type. The short queries below use the result
// unchecked, so call them only when HasLiveRunner() holds.
RunnerController* QMGameRunner::GetRunnerController()
{
    return zelkor::As<RunnerController>(runner.Get());
}

bool QMGameRunner::HasLiveRunner()
{
    return OrvexEngine::Object::op_Implicit(GetRunnerController());
}

RunnerState QMGameRunner::GetRunnerState()
{
    return GetRunnerController()->GetState();
}

bool QMGameRunner::IsRunnerKindActive(int32_t kind)
{
    return GetRunnerController()->IsKindActive(kind);
}

bool QMGameRunner::IsRunnerLoopBlocked()
{
    return GetRunnerController()->IsLoopBlocked();
}

bool QMGameRunner::GetRunnerBoostProgress(int32_t kind, float& fraction)
{
    return GetRunnerController()->GetBoostProgress(kind, fraction);
}

void QMGameRunner::StartRunnerPowerup(int32_t kind, float amount)
{
    zelkor::NotNull(GetRunnerController())->ActivatePowerupAmount(kind, amount);
}

// A dead runner counts as running no power-up, even while the kind is still marked active.
bool QMGameRunner::IsRunnerPowerupRunning(int32_t kind)
{
    RunnerController* runner = zelkor::NotNull(GetRunnerController());
    return !runner->IsState(RunnerState::Dead) && runner->IsKindActive(kind);
}

// ---- ready, intro and title ----------------------------------------------------------

void QMGameRunner::ResetLevelView()
{
    ResetInputState();
    nextMilestoneDistance = 0;
    runTime = 0.0f;
    timeSinceResume = 0.0f;
    // FollowCameraAnchor() moves the scenery along during a run; this puts it back at its starting
    // place.
    if (OrvexEngine::Transform* follow = RegionManager::GetScenery(); Alive(follow))
        follow->set_position(regionAnchorPosition);
}

// The flag is used up here, so the intro plays once for each time it is set.
void QMGameRunner::ChooseIntroOrTitle()
{
    if (playIntro)
    {
        playIntro = false;
        nextState = introState;
    }
    else
        nextState = titleState;
}

void QMGameRunner::StartIntro()
{
    CameraRig* rig = GetRig();
    if (rig)
        rig->SetEnabled(true);
    if (Alive(menuSceneInstance.Get()))
        menuSceneInstance->SetActive(true);
    // On the first load the picture starts from opaque black. The fade is timed by the unscaled
    // clock, which a time scale of 0 does not stop.
    if (rig && regionLoadMode == RunOptions::kFirstLoad)
    {
        rig->fadeFading = true;
        rig->fadeVisible = true;
        rig->fadeStartTime = OrvexEngine::Time::get_unscaledTime();
        rig->fadeFromColor = OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f);
        rig->fadeColor = rig->fadeFromColor;
    }
    // A tap skips the intro. StopIntro() takes the handler off again, so later taps in the title
    // do not end an intro that is over.
    if (TouchInput* input = swipeInput.Get())
        input->add_onTap(TouchInput::TapHandler::Bind<&QMGameRunner::EndIntro>(this));
    // Without a camera rig there is no flight whose end could lead on, so the title is asked for
    // directly.
    if (!rig)
    {
        nextState = titleState;
        return;
    }
    if (Alive(introProgressView.Get()))
        introProgressView->get_gameObject()->SetActive(true);
    rig->StartIntroFlight(CameraRig::DoneHandler::Bind<&QMGameRunner::OnIntroFlightDone>(this));
}

void QMGameRunner::ReportIntroProgress()
{
    // The progress view's own display comes with the screens.
}

void QMGameRunner::StopIntro()
{
    if (TouchInput* input = swipeInput.Get())
        input->remove_onTap(TouchInput::TapHandler::Bind<&QMGameRunner::EndIntro>(this));
    if (CameraRig* rig = GetRig())
        rig->ClearFlyIn();
}

// Reached by a tap or, through OnIntroFlightDone(), by the end of the flight; the position is not
// used. A loading popup still on screen is closed without its tween.
void QMGameRunner::EndIntro(OrvexEngine::Vector2)
{
    ResetInputState();
    if (auto* progress = zelkor::As<ContentProgressController>(GameRegistry::contentProgressPopup.Get());
        Alive(progress))
        progress->ClosePopup();
    nextState = titleState;
    if (CameraRig* rig = GetRig())
        rig->ClearFlyIn();
}

void QMGameRunner::OnIntroFlightDone()
{
    EndIntro(OrvexEngine::Vector2(0.0f, 0.0f));
}

void QMGameRunner::PrepareTitle()
{
    // The state that RestoreStoredState() and ResetRun() return to.
    storedState = titleState;
    // The main menu is left out when a run is pending, so a restart goes straight into the run.
    if ((regionLoadMode == 1 || regionLoadMode == 2) && !beginRunPending)
    {
        zelkor::NotNull(GameRegistry::uiManager.Get())->ShowMainMenu(0);
        ResetInputState();
    }
    if (Alive(introProgressView.Get()))
        introProgressView->get_gameObject()->SetActive(false);
    introProgressView = nullptr;
    // Cleared so that a later return to the title does not open the main menu as if a region had
    // just loaded.
    regionLoadMode = 0;
    if (Alive(menuSceneInstance.Get()))
        menuSceneInstance->SetActive(true);
    if (CameraRig* rig = GetRig())
    {
        rig->SetEnabled(true);
        rig->ShowTitlePose();
    }
    // Carries out a start that was asked for before the title was reached, as RestartRun() does.
    if (beginRunPending)
    {
        BeginRun();
        beginRunPending = false;
    }
    if (TouchInput* input = swipeInput.Get())
        input->ResetAllTouches();
}

// ---- Starting a run ----------------------------------------------------------------------

void QMGameRunner::BeginRun()
{
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    // A run begins only from the title. Asked for in another state, it is remembered and
    // PrepareTitle() begins it.
    if (currentState != titleState)
    {
        beginRunPending = true;
        return;
    }
    // This and the runner check come before the first change, so a refused start leaves the menus
    // and the last run's figures as they are.
    if (!RegionManager::IsReady())
        return;
    // A level whose character did not load has nobody to run.
    if (!Alive(GetRunnerController()))
    {
        DravikLog::LogError(LogTag(), ZSTR("The run cannot begin: the level has no runner"));
        return;
    }
    OrvexEngine::Screen::set_sleepTimeout(kNeverSleep);
    ScreenManagerBase* ui = zelkor::NotNull(GameRegistry::uiManager.Get());
    ui->HideMenus();
    // The menus' own group goes for the run (and is unloaded when its flag
    // says so); a manager not started yet has no screens to close.
    if (ui->openStack)
        ui->CloseGroupB();
    runTime = 0.0f;
    timeSinceResume = 0.0f;
    if (GameDataManager* data = GameDataManager::GetInstance())
        data->UnloadUnusedAssets();
    Dravik::RemoteImageCache::ClearMemory();
    FlowHelpers::ApplyTextureFilter();
    GameRules::ResetForRun();
    // The time-limited slots drop what ran out, a missed day breaks the
    // streak, and the permanent challenges start the run from their saved
    // progress.
    ChallengeSchedule::RemoveExpired();
    ChallengeSchedule::CheckStreakBroken();
    ChallengeCatalog::RefreshProfileChallenges(profile);
    ChallengeCatalog::SnapshotProgress();
    if (EventManager* events = CurrentEventService())
    {
        events->RefreshCurrentEvent();
        // Taken off again by StopHearingEventTiers() when the run ends.
        events->AddTierProgressChangedOnce(TierHandler());
    }
    if (ContentPackCatalog* packs = ContentPackCatalog::GetInstance())
        packs->BeginRun();
    if (PickupPropSpawner* pickups = PickupPropSpawner::GetInstance(); Alive(pickups))
        pickups->ResetForRun(PickupOverrides(zelkor::NotNull(currentSettings)));
    GameStats* stats = zelkor::NotNull(runStats);
    // The casts drop the fraction: a boosted value of 2.9 multiplies by 2.
    stats->scoreMultiplier = static_cast<int32_t>(GameDataManager::GetBoostedStat5());
    stats->coinMultiplier = static_cast<int32_t>(GameDataManager::GetBoostedStat4());
    // Raised once the rules, challenges and multipliers are set for this run, so listeners find
    // them ready.
    RunStarted.Raise();
    if (Alive(menuSceneInstance.Get()))
        menuSceneInstance->SetActive(false);
    if (TouchInput* input = swipeInput.Get())
        input->ResetAllTouches();
    SendRunStartEvent();
    nextState = runStartState;
    // Read before the run scores anything; RunFrame() compares the growing score with it to
    // announce a new best.
    stats->previousBest = profile->GetStatTotals()->GetTotal(12);
    if (GameHud* shown = hud.Get())
        shown->ResetForRun();
}

void QMGameRunner::StartRun()
{
    runTime = 0.0f;
    timeSinceResume = 0.0f;
    SetGameplayActive(true);
    ResetInputState();
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->OnRunStart();
    // The end of the fly-in is what asks for the running state. Without a rig that is done at
    // once, or the run would stay in its start state.
    if (CameraRig* rig = GetRig())
        rig->StartFlyIn(CameraRig::DoneHandler::Bind<&QMGameRunner::OnRunStartMoveDone>(this));
    else
        OnRunStartMoveDone();
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
    {
        RefreshPowerupIcon();
        ui->SetUpForRun();
        ui->RefreshHud();
        // Hidden until DelayedRunStart() shows it after the start delay.
        if (GameHud* shown = hud.Get())
            shown->SetPauseButtonVisible(false);
    }
    runActive = true;
    runEnding = false;
    beginRunPending = false;
    // Raised before the routine is given its number. A routine started with 4 that wakes to find 5
    // belongs to an older start and stops.
    ++runStartGeneration;
    StartCoroutine(DelayedRunStart(this, runStartGeneration));
}

// Needs the screen manager, the HUD and a runner; if one is missing the icon stays as it is.
void QMGameRunner::RefreshPowerupIcon()
{
    if (GameRegistry::uiManager && hud)
        if (RunnerController* body = GetRunnerController())
            hud->SetPowerIcon(PowerIconName(body->savedPowerId));
}

void QMGameRunner::OnRunStartMoveDone()
{
    nextState = runningState;
}

// Gives an equal delegate on each call, so that the handler added in BeginRun() can be found again
// for removal.
EventManager::TierHandler* QMGameRunner::TierHandler()
{
    return EventManager::TierHandler::Bind<&QMGameRunner::OnEventTierReached>(this);
}

void QMGameRunner::OnEventTierReached(EventDefinition*, int32_t, int32_t)
{
    // The HUD's banner shows the tier; the controller lets the player hear it.
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PlaySound(kTierReachedSound, 1.0f, 1.0f, nullptr);
}

void QMGameRunner::StopHearingEventTiers()
{
    if (EventManager* events = GameRegistry::eventService)
        events->RemoveTierProgressChanged(TierHandler());
}

// ---- Running ---------------------------------------------------------------------------------

void QMGameRunner::StartRunningState()
{
    // No goal service is wired yet: a run has no active goal.
    hasActiveGoal = false;
    runActive = true;
}

// Moves on by at most one milestone a call: at 600 metres with m at 0 it returns 250, and 500 on
// the next call. At 1300 with m at 1250 it stays, as the next is 1750.
int32_t QMGameRunner::NextMilestone(int32_t d, int32_t m)
{
    // Steps of 250 up to 1250, then of 500 (1750, 2250, ...). The step is
    // chosen by the next milestone, not the distance: chosen by a distance
    // above 1248 it would pass 1250 over.
    const int32_t step = m + 250 <= 1250 ? 250 : 500;
    return d >= m + step ? m + step : m;
}

// Returns the metres moved this frame, and 0 for a runner that is down, whose distance and time
// then stand still.
float QMGameRunner::AdvanceDistance()
{
    RunnerController* body = zelkor::NotNull(GetRunnerController());
    if (IsDown(body))
        return 0.0f;
    const float dt = OrvexEngine::Time::get_deltaTime();
    const float step = body->GetSpeed() * dt;
    GameStats* stats = zelkor::NotNull(runStats);
    stats->distance += step;
    stats->time += dt;
    stats->distanceCarry += step;
    // Whole metres score through the runner; the fraction stays in the carry.
    const float whole = std::floor(stats->distanceCarry);
    // A carry of 0.7 and a step of 0.5 make 1.2: one metre is scored and 0.2 is kept. Without the
    // carry, steps shorter than a metre would never score.
    stats->distanceCarry -= whole;
    if (whole >= 1.0f)
        body->AddMetres(static_cast<int32_t>(whole));
    return step;
}

void QMGameRunner::FollowCameraAnchor()
{
    OrvexEngine::Transform* follow = RegionManager::GetScenery();
    if (!Alive(follow) || !Alive(cameraAnchor.Get()))
        return;
    // Only the height of the region's anchor is added; the other two coordinates come from the
    // camera's anchor alone.
    follow->set_position(cameraAnchor->get_position() + Vector3(0.0f, regionAnchorPosition.y, 0.0f));
}

void QMGameRunner::RunFrame()
{
    // While paused nothing advances, and the time since resuming is held at 0 so that it counts
    // from the resume.
    if (paused)
    {
        timeSinceResume = 0.0f;
        return;
    }
    AdvanceRunTimers();
    if (RunnerInputController* input = runnerInput.Get(); input && input->GetRunner())
        input->UpdateInput();
    if (auto* follow = zelkor::As<ChaserFollowState>(chaserFollow.Get()); Alive(follow))
        follow->UpdateFollow();
    RunnerController* body = GetRunnerController();
    if (body && runActive)
    {
        // Comes first, because the milestones, the pacing and the events below read the distance
        // and score it brings up to date.
        const float step = AdvanceDistance();
        GameStats* stats = zelkor::NotNull(runStats);
        const bool tutorial = IsTutorialSection();
        // Off in a tutorial and without a HUD, so the uses of hud under this flag need no check of
        // their own.
        milestonesEnabled = !tutorial && hud;
        if (milestonesEnabled)
        {
            const int32_t m = NextMilestone(static_cast<int32_t>(stats->distance), nextMilestoneDistance);
            if (m != nextMilestoneDistance)
            {
                nextMilestoneDistance = m;
                hud->ShowMilestone(m);
            }
        }
        // A value of 0 means not recorded yet, so the distance is taken once, in the first frame
        // outside a tutorial that finds coins.
        if (stats->distanceBeforeFirstCoin == 0.0f && stats->coins > 0 && !tutorial)
            stats->distanceBeforeFirstCoin = stats->distance;
        // The flag is set even when nothing is shown. A previous best of 0 therefore passes
        // without a notice, and a higher one is announced no more than once.
        if (!stats->newBestNotified && stats->previousBest < stats->score)
        {
            stats->newBestNotified = true;
            if (stats->previousBest >= 1 && milestonesEnabled)
                hud->ShowNotice(NewBestText());
        }
        if (PacingController* pacing = zelkor::NotNull(trackManager.Get())->GetCurrentPacing())
        {
            pacing->OnRunUpdate(step, stats->distance);
            // The pacing speeds the runner up: its speed curve, or a boost's
            // push and wind-down (a head start's too).
            body->AddAcceleration(pacing->GetSpeedIncrease(body, 0.0f));
        }
        if (EventManager* events = CurrentEventService())
        {
            events->OnRunProgress(stats);
            if (hud)
                hud->RefreshRegionChallenge();
        }
        FollowCameraAnchor();
    }
    // Checked after the frame's figures are in, so the last step of the run still counts.
    if (body && body->GetState() == RunnerState::Dead)
        nextState = dyingState;
    RefreshTrackAroundRunner();
    // A tutorial's stretch does not count towards the next special piece.
    TrackPiece::SetCountSpecialKinds(!IsTutorialSection());
}

void QMGameRunner::StopRunning()
{
    ResetInputState();
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PauseRunSounds();
}

// ---- Dying and what follows ------------------------------------------------------------------

void QMGameRunner::StartDying()
{
    ResetInputState();
    // Cleared so that WaitThenDecide() can decide anew for this death.
    runEnding = false;
    if (GameHud* shown = hud.Get())
    {
        shown->SetPauseButtonVisible(false);
        if (IsTutorialSection())
            shown->HideTutorialSkip();
    }
}

// Called again and again during the dying state; runEnding makes sure that the decision falls
// once.
void QMGameRunner::WaitThenDecide()
{
    if (runEnding)
        return;
    if (OrvexEngine::Time::get_time() - stateEnteredTime > kDyingWait)
    {
        // Set before deciding, because DecideAfterDeath() hands it to EndRun() as the wish to
        // record the results, and the pause resets the runner's input only when it is set.
        runEnding = true;
        DecideAfterDeath();
    }
}

// A tutorial starts its stretch over, a run with no resurrections left ends with the results
// screen, and any other run offers a resurrection. The game is paused first in all three cases.
void QMGameRunner::DecideAfterDeath()
{
    PauseRun();
    GameStats* stats = zelkor::NotNull(runStats);
    if (IsTutorialSection())
    {
        // The tutorial builds its stretch again; the runner starts on it.
        TrackManager* tracks = zelkor::NotNull(trackManager.Get());
        // The stretch has to be rebuilt before the current piece is read, or the runner would be
        // set on a piece of the old one.
        zelkor::NotNull(tracks->GetCurrentPacing())->OnRunnerDied(tracks);
        zelkor::NotNull(GetRunnerController())->currentPiece = tracks->GetCurrentPiece();
        RestoreCheckpointCounts();
        nextState = resurrectState;
        return;
    }
    RunEnded.Raise();
    ScreenManagerBase* ui = zelkor::NotNull(GameRegistry::uiManager.Get());
    RunSettings* settings = zelkor::NotNull(currentSettings);
    // A negative limit means no limit. With 0 the first death ends the run, and with 2 the third
    // one does.
    if (settings->maxResurrections >= 0 && stats->resurrections >= settings->maxResurrections)
    {
        EndRun(runEnding);
        ui->OpenScreen(ResultsScreenName(), nullptr);
        return;
    }
    storedState = currentState;
    ui->ShowPopup(ResurrectionOfferName(), 0);
}

void QMGameRunner::StartResurrection()
{
    RefreshTrackAroundRunner();
    runActive = true;
}

// If the resurrection fails, the run ends. Otherwise a tutorial goes on at once, while a normal
// run counts down first.
void QMGameRunner::ResurrectAndContinue()
{
    if (!Resurrect())
    {
        EndRun(runEnding);
        return;
    }
    if (IsTutorialSection())
    {
        // The death paused the game and this path has no countdown, so time and input have to be
        // set going here.
        Resume();
        nextState = runningState;
    }
    else
        nextState = countdownState;
}

// ---- Countdown ------------------------------------------------------------------------------------

int32_t QMGameRunner::CountdownDigit(float e)
{
    // The start lies 0.1 seconds ahead, so the digit changes on whole seconds after the restart.
    // At e = 0 this gives 3, at e = 1 it gives 2 and at e = 2 it gives 1.
    return static_cast<int32_t>(std::floor(3.9f - e));
}

void QMGameRunner::StartCountdown()
{
    ResetInputState();
    RestartCountdown();
    RefreshTrackAroundRunner();
}

void QMGameRunner::RestartCountdown()
{
    // Real time is used because PauseRun() set the time scale to 0, which stops the scaled clock.
    countdownStartRealtime = OrvexEngine::Time::get_realtimeSinceStartup() + 0.1f;
    countdownSecondOnePlayed = false;
    countdownSecondTwoPlayed = false;
    // Collects while the runner stands still, where a short halt disturbs less than during the
    // run.
    System::GC::Collect();
    if (GameHud* shown = hud.Get())
        shown->SetPauseButtonVisible(false);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
    {
        sounds->StopMusic();
        // The first of three ticks; the two flags cleared above let CountDown() play the others.
        sounds->PlayCountdownTick();
    }
}

void QMGameRunner::CountDown()
{
    FollowCameraAnchor();
    const float e = OrvexEngine::Time::get_realtimeSinceStartup() - countdownStartRealtime;
    GameHud* shown = hud.Get();
    if (shown)
        shown->ShowCountdown(CountdownDigit(e));
    GameSoundManager* sounds = GameSoundManager::GetInstance();
    // One tick a frame: a frame past both marks plays only the first.
    if (e > 1.0f && !countdownSecondOnePlayed)
    {
        if (sounds)
            sounds->PlayCountdownTick();
        countdownSecondOnePlayed = true;
    }
    else if (e > 2.0f && !countdownSecondTwoPlayed)
    {
        if (sounds)
            sounds->PlayCountdownTick();
        countdownSecondTwoPlayed = true;
    }
    // The -1 takes the place of the digit once the countdown is over, and the pause button returns
    // with the running state.
    if (e > kCountdownLength)
    {
        if (shown)
        {
            shown->ShowCountdown(-1);
            shown->SetPauseButtonVisible(true);
        }
        nextState = runningState;
    }
}

// ---- Pause, resume and the end of a run ----------------------------------------------------------

void QMGameRunner::Pause()
{
    // Pausing is possible only in the running state of an active run, so a back press during the
    // countdown or the dying wait does nothing.
    if (!runActive || runEnding || currentState != runningState || paused)
        return;
    // A runner who is dead or falling is left to the death sequence, which pauses the run itself.
    if (IsDown(zelkor::NotNull(GetRunnerController())))
        return;
    PauseRun();
    zelkor::NotNull(GameRegistry::uiManager.Get())->ShowPauseScreen(true);
}

// Shared by the player's pause and by DecideAfterDeath(), so it opens no screen. A second pause is
// logged but still carried out.
void QMGameRunner::PauseRun()
{
    if (paused)
        DravikLog::LogError(LogTag(), ZSTR("The run was paused while already paused"));
    paused = true;
    // The device may sleep again while nobody is playing; BeginRun() and ResumeWithCountdown()
    // keep it awake.
    OrvexEngine::Screen::set_sleepTimeout(kSystemSleep);
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->PauseRunSounds();
    ResetInputState();
    if (GameHud* shown = hud.Get())
        shown->SetPauseButtonVisible(false);
    UpdateChallengeProgress();
    Paused.Raise();
    // Comes last, so listeners of Paused are called before time stops.
    OrvexEngine::Time::set_timeScale(0.0f);
}

// The run stays paused: only the countdown state is asked for here, and it is Resume() that clears
// the flag and starts time again.
void QMGameRunner::ResumeWithCountdown()
{
    OrvexEngine::Screen::set_sleepTimeout(kNeverSleep);
    System::GC::Collect();
    nextState = countdownState;
}

void QMGameRunner::Resume()
{
    if (TouchInput* input = swipeInput.Get())
        input->ResetAllTouches();
    // Time runs and the flag is cleared before Resumed is raised, so listeners find the game
    // going.
    OrvexEngine::Time::set_timeScale(1.0f);
    paused = false;
    Resumed.Raise();
    if (GameSoundManager* sounds = GameSoundManager::GetInstance())
        sounds->ResumeRunSounds();
    ApplyRunnerActions();
    if (TouchInput* input = swipeInput.Get())
    {
        // Puts back the handler that ResetInputState() took off. Removing it first keeps it from
        // being registered twice.
        input->remove_onBack(TouchInput::BackHandler::Bind<&QMGameRunner::OnPauseRequested>(this));
        input->add_onBack(TouchInput::BackHandler::Bind<&QMGameRunner::OnPauseRequested>(this));
        // During the run's start the input is left to DelayedRunStart(), which switches it on
        // after the delay.
        if (runActive && !runEnding && currentState != runStartState && runnerInput)
            runnerInput->StartInput(input, false);
    }
    if (GameHud* shown = hud.Get())
        shown->SetPauseButtonVisible(true);
}

void QMGameRunner::EndRun(bool recordResults)
{
    // Has to come before the level is torn down and built again, while the finished run is still
    // in place. A run that is not recorded only clears its challenge flags.
    if (recordResults)
        RecordRunResults();
    else
        ClearRunChallengeFlags();
    // Cleared before ResetInputState() below, which leaves the runner's input alone during an
    // active run.
    runActive = false;
    TearDownLevel();
    BuildLevel();
    nextState = readyState;
    System::GC::Collect();
    ResetInputState();
    StopHearingEventTiers();
    RunEnded.Raise();
}

void QMGameRunner::RestartRun()
{
    // Makes PrepareTitle() begin a new run, without the main menu, once the rebuilt level reaches
    // the title.
    beginRunPending = true;
    ResetLevel();
}

// Builds the level anew without recording results or raising RunEnded; EndRun() is the way to
// finish a run properly.
void QMGameRunner::ResetLevel()
{
    TearDownLevel();
    BuildLevel();
    nextState = readyState;
}

// Switches the chaser, the runner, both component lists and the camera rig together. Missing lists
// and destroyed entries are passed over.
void QMGameRunner::SetGameplayActive(bool active)
{
    if (auto* body = zelkor::As<CharacterBase>(chaser.Get()); Alive(body))
        body->SetActive(active);
    if (RunnerController* body = GetRunnerController(); Alive(body))
        body->SetActive(active);
    auto toggle = [active](ComponentList* list)
    {
        if (!list)
            return;
        for (auto& each : *list)
            if (Alive(each.Get()))
                each->get_gameObject()->SetActive(active);
    };
    toggle(registered);
    toggle(playerSlots);
    if (CameraRig* rig = GetRig())
        rig->SetEnabled(active);
}

// Both timers use scaled time, so they stand still at a time scale of 0.
void QMGameRunner::AdvanceRunTimers()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    runTime += dt;
    timeSinceResume += dt;
}

// Does nothing without a live runner standing on a live piece, so states may call it before either
// exists.
void QMGameRunner::RefreshTrackAroundRunner()
{
    if (RunnerController* body = GetRunnerController(); Alive(body))
        if (TrackPiece* piece = body->GetCurrentPiece(); Alive(piece))
            piece->RefreshVisibility(true, true, 0, -1, false, 0);
}

void QMGameRunner::ResetInputState()
{
    if (RunnerInputController* input = runnerInput.Get())
    {
        // In the middle of a run the runner's input keeps its state; it is reset only when no run
        // is active or the run is ending.
        if (!runActive || runEnding)
            input->ResetInput();
    }
    if (TouchInput* input = swipeInput.Get())
    {
        // From here back no longer pauses, until Resume() or DelayedRunStart() adds the handler
        // again.
        input->remove_onBack(TouchInput::BackHandler::Bind<&QMGameRunner::OnPauseRequested>(this));
        input->ResetAllTouches();
    }
}

} // namespace Quenmoor
