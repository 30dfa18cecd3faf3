/*
 * Runs the game as a state machine in which each state is up to three delegates (enter, update,
 * exit) bound to methods of the controller. A transition is requested by filling nextState, and
 * the next Update carries it out, so control passes between states at one point in the frame.
 * Awake builds the states; SetUp then publishes the controller in GameRegistry and connects
 * regions, track, UI and sound. TearDown drops the region, track and back-key hooks before it
 * clears the references they were made through. The registration blocks at the top describe both
 * classes to the script runtime.
 */
#include "Game/Flow/QMGameRunner.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

// The constructor signature listed here has to keep the order enter, update, exit, because Ctor
// assigns its arguments by position.
ZELKOR_REGISTER_CLASS(Quenmoor::QMGameRunner::GameState, "", "GameState", "Game")
{
    using Quenmoor::QMGameRunner;
    using GameState = QMGameRunner::GameState;
    b.Sealed();
    b.NestedIn<QMGameRunner>();
    b.Constructor<GameState::EnterHandler*, GameState::UpdateHandler*, GameState::ExitHandler*>();
    ZELKOR_FIELD(enter, Public);
    ZELKOR_FIELD(update, Public);
    ZELKOR_FIELD(exit, Public);
}

// The names listed here have to match members of the class. State handlers such as StartIntro and
// RunFrame have no entry: BuildStates binds them directly as member pointers.
ZELKOR_REGISTER_CLASS(Quenmoor::QMGameRunner, "", "QMGameRunner", "Game")
{
    using OrvexEngine::SerializeField;
    using Quenmoor::QMGameRunner;
    b.StaticConstructor<&QMGameRunner::Cctor>();
    // The run's record is the controller's nested class to scripts; the data
    // registers it, and every class is described before any is completed.
    zelkor::ClassBuilder<Quenmoor::GameStats>(Quenmoor::GameStats::ZelkorStaticClass()).NestedIn<QMGameRunner>();
    ZELKOR_FIELD(uiSetup, Public);
    ZELKOR_FIELD(menuScenePrefab, Public);
    ZELKOR_FIELD(nextMilestoneDistance, Private);
    ZELKOR_FIELD(doubleResurrectionCost, Private);
    ZELKOR_FIELD(resurrectionUsed, Private);
    ZELKOR_FIELD(cameraRig, Private);
    ZELKOR_FIELD(trackManager, Private);
    ZELKOR_FIELD(swipeInput, Private);
    ZELKOR_FIELD(cameraAnchor, Private);
    ZELKOR_FIELD(runnerInput, Private);
    ZELKOR_FIELD(runner, Private);
    ZELKOR_FIELD(chaserFollow, Private);
    ZELKOR_FIELD(chaser, Private);
    ZELKOR_FIELD(hud, Private);
    ZELKOR_FIELD(menuSceneInstance, Private);
    ZELKOR_FIELD(runActive, Private);
    ZELKOR_FIELD(paused, Private);
    ZELKOR_FIELD(pauseRequests, Private);
    ZELKOR_FIELD(runEnding, Private);
    ZELKOR_FIELD(beginRunPending, Private);
    ZELKOR_FIELD(runStats, Private);
    ZELKOR_FIELD(checkpointStats, Private);
    ZELKOR_FIELD(lastRunStats, Private);
    ZELKOR_FIELD(levelOptions, Private);
    ZELKOR_FIELD(pendingLevelOptions, Private);
    ZELKOR_FIELD(defaultSettings, Private);
    ZELKOR_FIELD(currentSettings, Private);
    ZELKOR_FIELD(hasActiveGoal, Private);
    ZELKOR_FIELD(activeGoal, Private);
    ZELKOR_FIELD(activeGoalItemCount, Private);
    ZELKOR_FIELD(regionLoadMode, Private);
    ZELKOR_FIELD(introProgressView, Private);
    // Stays visible to the runtime as a field but is left out of serialized data.
    ZELKOR_FIELD(regionFog, Private).NotSerialized();
    ZELKOR_FIELD(pendingRunnerActions, Private);
    ZELKOR_FIELD(readyState, Private);
    ZELKOR_FIELD(introState, Private);
    ZELKOR_FIELD(titleState, Private);
    ZELKOR_FIELD(runStartState, Private);
    ZELKOR_FIELD(runningState, Private);
    ZELKOR_FIELD(dyingState, Private);
    ZELKOR_FIELD(countdownState, Private);
    ZELKOR_FIELD(resurrectState, Private);
    ZELKOR_FIELD(trackSet, Private);
    ZELKOR_FIELD(currentState, Private);
    ZELKOR_FIELD(nextState, Private);
    ZELKOR_FIELD(storedState, Private);
    ZELKOR_FIELD(stateEnteredTime, Private);
    ZELKOR_FIELD(runTime, Private);
    ZELKOR_FIELD(timeSinceResume, Private);
    ZELKOR_FIELD(regionAnchorPosition, Private);
    ZELKOR_FIELD(countdownStartRealtime, Private);
    ZELKOR_FIELD(runStartDelay, Private);
    ZELKOR_FIELD(countdownSecondTwoPlayed, Private);
    ZELKOR_FIELD(countdownSecondOnePlayed, Private);
    ZELKOR_FIELD(selectedRegionName, Private);
    ZELKOR_FIELD(playIntro, Private);
    ZELKOR_FIELD(regionIndex, Private);
    ZELKOR_FIELD(runnerTuningValue, Private);
    ZELKOR_FIELD(upperPacingValue, Private);
    ZELKOR_FIELD(lowerPacingValue, Private);
    ZELKOR_FIELD(hudAnchorOffset, Private);
    ZELKOR_FIELD(spawnPoints, Private);
    ZELKOR_FIELD(attachedComponent, Private);
    // The attribute marks this private field for serialization, so its value can come from saved
    // data; SetUp hands it to the prop spawner.
    ZELKOR_FIELD(collisionLayers, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(milestonesEnabled, Private);
    ZELKOR_FIELD(chaserPrefab, Private);
    ZELKOR_FIELD(pieceKindReported, Private);
    ZELKOR_FIELD(runStartGeneration, Private);
    // The event fields from here to RunEnded are private. Scripts subscribe through the add_ and
    // remove_ methods or the paired listener methods registered below.
    ZELKOR_FIELD(RunStarted, Private);
    ZELKOR_FIELD(FrameUpdated, Private);
    ZELKOR_FIELD(Paused, Private);
    ZELKOR_FIELD(Resumed, Private);
    ZELKOR_FIELD(Resurrected, Private);
    ZELKOR_FIELD(RunEnded, Private);
    ZELKOR_STATIC_FIELD(tintFadeRate, Public);
    ZELKOR_METHOD(GetCurrentSettings);
    ZELKOR_METHOD(SetIntroProgressView);
    ZELKOR_METHOD(SetRegionFog);
    ZELKOR_METHOD(GetRegionFog);
    ZELKOR_METHOD(IsPaused);
    ZELKOR_METHOD(GetPauseRequests);
    ZELKOR_METHOD(IncrementPauseRequests);
    ZELKOR_METHOD(IsRunActive);
    ZELKOR_METHOD(IsRunEnding);
    ZELKOR_METHOD(IsRunPlayable);
    ZELKOR_METHOD(IsTutorialSection);
    ZELKOR_METHOD(GetLastRunStats);
    ZELKOR_METHOD(GetRunnerTuningValue);
    ZELKOR_METHOD(GetRunnerBaseValue);
    ZELKOR_METHOD(LerpPacingValue);
    ZELKOR_METHOD(GetRunStats);
    ZELKOR_METHOD(GetRunTime);
    ZELKOR_METHOD(GetRunner);
    ZELKOR_METHOD(GetChaser);
    ZELKOR_METHOD(GetCameraRig);
    ZELKOR_METHOD(SetDoubleResurrectionCost);
    ZELKOR_METHOD(SetResurrectionUsed);
    ZELKOR_METHOD(GetSwipeInput);
    ZELKOR_METHOD(GetHudAnchorOffset);
    ZELKOR_METHOD(GetAttachedComponent);
    ZELKOR_METHOD(AttachPrefab);
    ZELKOR_METHOD(SetNextState);
    ZELKOR_METHOD(RequestResurrectState);
    ZELKOR_METHOD(add_RunStarted);
    ZELKOR_METHOD(remove_RunStarted);
    ZELKOR_METHOD(add_FrameUpdated);
    ZELKOR_METHOD(remove_FrameUpdated);
    ZELKOR_METHOD(add_Paused);
    ZELKOR_METHOD(remove_Paused);
    ZELKOR_METHOD(add_Resumed);
    ZELKOR_METHOD(remove_Resumed);
    ZELKOR_METHOD(add_Resurrected);
    ZELKOR_METHOD(remove_Resurrected);
    ZELKOR_METHOD(add_RunEnded);
    ZELKOR_METHOD(remove_RunEnded);
    ZELKOR_METHOD(AddRunStartedListener);
    ZELKOR_METHOD(RemoveRunStartedListener);
    ZELKOR_METHOD(AddFrameUpdatedListener);
    ZELKOR_METHOD(RemoveFrameUpdatedListener);
    ZELKOR_METHOD(AddPauseListeners);
    ZELKOR_METHOD(RemovePauseListeners);
    ZELKOR_METHOD(AddResurrectedListener);
    ZELKOR_METHOD(RemoveResurrectedListener);
    ZELKOR_METHOD(BeginRun);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(OnPauseRequested);
    ZELKOR_METHOD(ResumeWithCountdown);
    ZELKOR_METHOD(Resume);
    ZELKOR_METHOD(EndRun);
    ZELKOR_METHOD(RestartRun);
    ZELKOR_METHOD(ResetLevel);
    ZELKOR_METHOD(RestoreStoredState);
    ZELKOR_METHOD(ResetRun);
    ZELKOR_METHOD(SetGameplayActive);
    ZELKOR_METHOD(HideGameplay);
    ZELKOR_METHOD(ShowGameplay);
    ZELKOR_METHOD(AdvanceRunTimers);
    ZELKOR_METHOD(ResetRunTime);
    ZELKOR_METHOD(RefreshTrackAroundRunner);
    ZELKOR_METHOD(ResetInputState);
    ZELKOR_METHOD(SelectRegion);
    ZELKOR_METHOD(LeaveRegion);
    ZELKOR_METHOD(ApplyLevelOptions);
    ZELKOR_METHOD(ChangeCharacter);
    ZELKOR_METHOD(ChangeChaser);
    ZELKOR_METHOD(AreTutorialsDone);
    ZELKOR_METHOD(ApplyRegionToRunner);
    ZELKOR_METHOD(RefreshCharacters);
    ZELKOR_METHOD(AddScore);
    ZELKOR_METHOD(AddCoins);
    ZELKOR_METHOD(AddGems);
    ZELKOR_METHOD(CountStumble);
    ZELKOR_METHOD(CountPowerUse);
    ZELKOR_METHOD(CountPickup);
    ZELKOR_METHOD(PickupTotal);
    ZELKOR_METHOD(ReportRunStats);
    ZELKOR_METHOD(UpdateChallengeProgress);
    ZELKOR_METHOD(RecordRunResults);
    ZELKOR_METHOD(ClearRunChallengeFlags);
    ZELKOR_METHOD(CollectPackParts);
    ZELKOR_METHOD(OnGoalProgress);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using GameState = QMGameRunner::GameState;

// Cctor assigns the same constant, so the value is the default both before and after the static
// constructor has run.
float QMGameRunner::tintFadeRate = QMGameRunner::kDefaultTintFadeRate;

// A handler may be null, which Update treats as nothing to do: the title state has no update or
// exit, and the resurrect state has no exit.
void GameState::Ctor(EnterHandler* onEnter, UpdateHandler* onUpdate, ExitHandler* onExit)
{
    Object::Ctor();
    enter = onEnter;
    update = onUpdate;
    exit = onExit;
}

void QMGameRunner::Cctor()
{
    tintFadeRate = kDefaultTintFadeRate;
}

// Gives the fields their starting values without touching the scene or other managers; that work
// waits for SetUp. The states are not built here either, so currentState cannot be set to one of
// them before Awake.
void QMGameRunner::Ctor()
{
    ControllerBase::Ctor();
    lastRunStats = zelkor::New<GameStats>();
    levelOptions = zelkor::New<RunOptions>();
    defaultSettings = zelkor::New<RunSettings>();
    regionLoadMode = RunOptions::kFirstLoad;
    pendingRunnerActions = System::Array<RunnerAction*>::New(kPendingRunnerActions);
    regionAnchorPosition = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    runStartDelay = 3.75f;
    // Only a placeholder: SetUp replaces it with the name held in the player's profile.
    selectedRegionName = ZSTR("");
    playIntro = true;
    // Lies below every zero-based index, so it cannot be mistaken for the first entry.
    regionIndex = -1;
    runnerTuningValue = 7.5f;
    upperPacingValue = 10.0f;
    lowerPacingValue = 5.0f;
    hudAnchorOffset = OrvexEngine::Vector3(-319.3f, 100.0f, 30.0f);
    spawnPoints = System::Collections::Generic::List<System::Object*>::New();
    // Reserves room only; the list still has a count of zero, so indexing into it before adding is
    // out of range.
    spawnPoints->set_Capacity(kSpawnPointCapacity);
}

// Binds every handler to this instance, so the states belong to one controller and cannot be
// shared with another. NoAction and a null handler have the same effect in Update; the difference
// is just an extra call.
void QMGameRunner::BuildStates()
{
    using Enter = GameState::EnterHandler;
    using Step = GameState::UpdateHandler;
    using Exit = GameState::ExitHandler;
    auto make = [](Enter* enter, Step* update, Exit* exit) { return zelkor::New<GameState>(enter, update, exit); };
    readyState = make(Enter::Bind<&QMGameRunner::ResetLevelView>(this),
                      Step::Bind<&QMGameRunner::ChooseIntroOrTitle>(this), Exit::Bind<&QMGameRunner::NoAction>(this));
    introState = make(Enter::Bind<&QMGameRunner::StartIntro>(this),
                      Step::Bind<&QMGameRunner::ReportIntroProgress>(this), Exit::Bind<&QMGameRunner::StopIntro>(this));
    // Without an update of its own, this state does no work per frame and lasts until nextState is
    // filled.
    titleState = make(Enter::Bind<&QMGameRunner::PrepareTitle>(this), nullptr, nullptr);
    runStartState =
        make(Enter::Bind<&QMGameRunner::StartRun>(this), Step::Bind<&QMGameRunner::RefreshPowerupIcon>(this),
             Exit::Bind<&QMGameRunner::NoAction>(this));
    runningState = make(Enter::Bind<&QMGameRunner::StartRunningState>(this), Step::Bind<&QMGameRunner::RunFrame>(this),
                        Exit::Bind<&QMGameRunner::StopRunning>(this));
    dyingState = make(Enter::Bind<&QMGameRunner::StartDying>(this), Step::Bind<&QMGameRunner::WaitThenDecide>(this),
                      Exit::Bind<&QMGameRunner::ClearRunEnding>(this));
    // Resume is the exit handler, so play resumes when Update leaves the countdown, whichever
    // state comes next. Code that ends the countdown needs to set nextState rather than replace
    // currentState directly, or the exit would be skipped.
    countdownState = make(Enter::Bind<&QMGameRunner::StartCountdown>(this), Step::Bind<&QMGameRunner::CountDown>(this),
                          Exit::Bind<&QMGameRunner::Resume>(this));
    resurrectState = make(Enter::Bind<&QMGameRunner::StartResurrection>(this),
                          Step::Bind<&QMGameRunner::ResurrectAndContinue>(this), nullptr);
}

void QMGameRunner::Awake()
{
    BuildStates();
    // Both fields now refer to the same object, so a change made in place through currentSettings
    // also shows in defaultSettings.
    currentSettings = defaultSettings;
}

// Folds two cases into one null result, no event service and a service without a current event, so
// callers need a single check.
EventManager* QMGameRunner::CurrentEventService()
{
    EventManager* events = GameRegistry::eventService;
    return events && events->HasCurrentEvent() ? events : nullptr;
}

// Performs at most one transition per frame. For example, if nextState is dyingState while
// running, this call runs StopRunning, then StartDying, then WaitThenDecide, and finally raises
// FrameUpdated.
void QMGameRunner::Update()
{
    if (nextState)
    {
        // Exit runs while currentState is still the old state. If the handler itself fills
        // nextState, that later request wins, since the field is read only afterwards.
        if (currentState && currentState->exit)
            currentState->exit->Invoke();
        currentState = nextState;
        // Cleared before enter is invoked, so a state requested from inside an enter handler
        // survives and is taken up in the next frame.
        nextState = nullptr;
        // Stamped before enter, so the handler and later updates can measure time from the moment
        // of entry.
        stateEnteredTime = OrvexEngine::Time::get_time();
        if (currentState->enter)
            currentState->enter->Invoke();
    }
    // Not an else branch: a newly entered state also gets its first update in this frame. The null
    // test on currentState covers frames before any state has been chosen.
    if (currentState && currentState->update)
        currentState->update->Invoke();
    // Raised after the state's update, so listeners see this frame's results, and raised even when
    // there is no current state.
    FrameUpdated.Raise();
}

void QMGameRunner::OnApplicationPause(bool osPaused)
{
    // Ignores a notice that matches the present pause flag, and any notice outside an active run
    // or while the run is ending.
    if (osPaused == paused || !runActive || runEnding)
        return;
    // Going to the background pauses only from the running state. Coming back never resumes by
    // itself: if the player was in the countdown, paused is already true, so leaving is filtered
    // out above and returning restarts the countdown; a run paused in the running state simply
    // stays paused.
    if (osPaused)
    {
        if (currentState == runningState)
            Pause();
        else
            DravikLog::LogError(LogTag(), ZSTR("A pause was asked for in a state that cannot pause"));
    }
    else if (currentState == countdownState)
    {
        // The countdown runs paused: coming back starts it over.
        RestartCountdown();
    }
}

void QMGameRunner::SubscribeRegionHandlers(RegionManager* regions)
{
    regions->AddListeners(RegionManager::DownloadRequiredHandler::Bind<&QMGameRunner::OnContentState>(this),
                          RegionManager::ProgressHandler::Bind<&QMGameRunner::OnContentProgress>(this),
                          RegionManager::LoadedHandler::Bind<&QMGameRunner::OnContentLoaded>(this),
                          RegionManager::FailedHandler::Bind<&QMGameRunner::OnContentError>(this));
}

// Binds new delegates instead of keeping the first ones, so removal relies on delegates being
// equal when target and method match. The four handlers must stay the same as in
// SubscribeRegionHandlers, or one would remain registered after TearDown.
void QMGameRunner::UnsubscribeRegionHandlers(RegionManager* regions)
{
    regions->RemoveListeners(RegionManager::DownloadRequiredHandler::Bind<&QMGameRunner::OnContentState>(this),
                             RegionManager::ProgressHandler::Bind<&QMGameRunner::OnContentProgress>(this),
                             RegionManager::LoadedHandler::Bind<&QMGameRunner::OnContentLoaded>(this),
                             RegionManager::FailedHandler::Bind<&QMGameRunner::OnContentError>(this));
}

zelkor::EngineRef<QMGameRunner> QMGameRunner::Current()
{
    // The registry holds the controller by the face the data sees; this is
    // the one place that takes it back to the run's own class.
    return zelkor::EngineRef<QMGameRunner>(zelkor::As<QMGameRunner>(GameRegistry::gameController.Get()));
}

// Order matters here. The controller registers itself before the base setup and the UI setup, so
// code reached from those can already find it through Current.
void QMGameRunner::SetUp()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    GameRegistry::gameController = this;
    // A level without menu decoration still sets up.
    if (menuScenePrefab)
    {
        menuSceneInstance = zelkor::As<OrvexEngine::GameObject>(
            OrvexEngine::Object::Instantiate<OrvexEngine::Object>(menuScenePrefab.Get()));
        // Parented to the controller so it moves with it, and kept inactive until something shows
        // it.
        menuSceneInstance->get_transform()->set_parent(get_transform());
        menuSceneInstance->SetActive(false);
    }
    ControllerBase::SetUp();
    // The player's start-region setting is the catalogue's choice for the
    // first run, as if picked from the region list.
    if (System::String* start = OrvexEngine::PlayerPrefs::GetString(RegionManager::StartRegionKey(), ZSTR(""));
        !System::String::IsNullOrEmpty(start))
        zelkor::NotNull(profile)->selectedRegionName = start;
    // Read back after the preference has been applied. A non-empty preference overwrites the
    // profile's region and is picked up here; with an empty one, the profile's earlier choice
    // stands.
    selectedRegionName = zelkor::NotNull(profile)->selectedRegionName;
    swipeInput = zelkor::As<TouchInput>(mainComponent.Get());
    trackManager = RegionManager::GetTrackManager();
    trackManager->SubscribeToRunStarted(this);
    SubscribeRegionHandlers(RegionManager::Registered().operator->());
    GameRegistry::uiManager->SetUpWithScene(uiSetup.Get());
    // TearDown passes the same input object with false to unhook it, so swipeInput has to stay set
    // until then.
    GameRegistry::uiManager->HookBackKey(swipeInput.Get(), true);
    GameRegistry::uiManager->Refresh();
    PiecePropSpawner::SetUpCollisionLayers(collisionLayers.value);
    zelkor::NotNull(GameSoundManager::GetInstance())->SubscribeToPause(this);
}

// The input and track references are cleared only after the calls that need them, and the base
// teardown runs last, mirroring its place ahead of this class's own hooks in SetUp.
void QMGameRunner::TearDown()
{
    GameRegistry::uiManager->HookBackKey(swipeInput.Get(), false);
    GameRegistry::uiManager->TearDown();
    TearDownLevel();
    UnsubscribeRegionHandlers(RegionManager::Registered().operator->());
    trackManager->UnsubscribeFromRunStarted(this);
    trackManager = nullptr;
    swipeInput = nullptr;
    ControllerBase::TearDown();
}

// Valid only between SetUp and TearDown, because trackManager is used without a null check.
bool QMGameRunner::IsTutorialSection()
{
    return trackManager->IsActivePacingTutorial();
}

// Maps 0 to the lower value and 1 to the upper. With the constructor's 5 and 10, t = 0.25 gives 5
// + 0.25 * 5 = 6.25.
float QMGameRunner::LerpPacingValue(float t)
{
    return OrvexEngine::Mathf::Lerp(lowerPacingValue, upperPacingValue, t);
}

void QMGameRunner::AttachPrefab(OrvexEngine::GameObject* prefab)
{
    auto* instance = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
    // The result is null both when instantiation yields no live object and when the instance
    // carries no such component; either way the method stops before parenting and setup.
    attachedComponent = OrvexEngine::Object::op_Implicit(instance) ? instance->GetComponent<ComponentBase>() : nullptr;
    if (!attachedComponent)
        return;
    // Passing false keeps the prefab's local position, rotation and scale relative to the
    // controller instead of preserving its world placement. Parenting comes before SetUp, so the
    // component can already see its parent there.
    attachedComponent->get_transform()->SetParent(get_transform(), false);
    attachedComponent->SetUp();
}

// Registers the two handlers as a pair, so a listener that reacts to a pause also hears the
// matching resume. Removal needs handlers equal to the ones given here.
void QMGameRunner::AddPauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed)
{
    Paused += onPaused;
    Resumed += onResumed;
}

void QMGameRunner::RemovePauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed)
{
    Paused -= onPaused;
    Resumed -= onResumed;
}

} // namespace Quenmoor
