#pragma once
// QMGameRunner: the game controller of the game level. It owns the world
// objects of the level, the records of the run, an eight-state machine whose
// states are the phases of play and six events other behaviours listen to.
// A state change is asked for by storing the next state; it happens at the
// start of the next frame.
//
// What each state does, the level's building and the run's records come
// later; until then the state actions, the level tear-down, the region
// handlers and GameStats below are stand-ins, marked so, that record their
// names in StandInJournal().
#include "Game/Flow/ControllerBase.h"
#include "Game/Flow/RunSettings.h"
#include "Game/Seams/RunnerParts.h"
#include "Game/Seams/ScreensPartTwo.h"
#include "Game/Track/PropSpawners.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/LayerMask.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class RegionManager;

SeamJournal& StandInJournal();

class QMGameRunner : public ControllerBase
{
    ZELKOR_CLASS(QMGameRunner, ControllerBase)

    class GameState;
    class GameStats;

    using RunStartedHandler = System::Delegate<void()>;
    using FrameUpdatedHandler = System::Delegate<void()>;
    using PausedHandler = System::Delegate<void()>;
    using ResumedHandler = System::Delegate<void()>;
    using ResurrectedHandler = System::Delegate<void()>;
    using RunEndedHandler = System::Delegate<void()>;

    static constexpr int32_t kPendingRunnerActions = 3;
    static constexpr int32_t kSpawnPointCapacity = 6;
    static constexpr float kRunnerBaseValue = -25.0f;
    static constexpr float kDefaultTintFadeRate = 20.0f;

    void Ctor();
    static void Cctor();
    void Awake();
    void Update();
    void OnApplicationPause(bool osPaused);

    void SetUp() override;
    void TearDown() override;

    // Accessors.
    RunSettings* GetCurrentSettings() { return currentSettings; }
    void SetIntroProgressView(OrvexEngine::Component* view) { introProgressView = view; }
    bool IsPaused() { return paused; }
    int32_t GetPauseRequests() { return pauseRequests; }
    void IncrementPauseRequests() { ++pauseRequests; }
    bool IsRunActive() { return runActive; }
    bool IsRunEnding() { return runEnding; }
    bool IsRunPlayable() { return runActive && !runEnding; }
    bool IsTutorialSection();
    GameStats* GetLastRunStats() { return lastRunStats; }
    float GetRunnerTuningValue() { return runnerTuningValue; }
    static float GetRunnerBaseValue() { return kRunnerBaseValue; }
    float LerpPacingValue(float t);
    GameStats* GetRunStats() { return runStats; }
    float GetRunTime() { return runTime; }
    OrvexEngine::Component* GetRunner() { return runner.Get(); }
    OrvexEngine::Component* GetChaser() { return chaser.Get(); }
    ComponentBase* GetCameraRig() { return cameraRig.Get(); }
    void SetDoubleResurrectionCost() { doubleResurrectionCost = true; }
    void SetResurrectionUsed() { resurrectionUsed = true; }
    SwipeInput* GetSwipeInput() { return swipeInput.Get(); }
    OrvexEngine::Vector3 GetHudAnchorOffset() { return hudAnchorOffset; }
    ComponentBase* GetAttachedComponent() { return attachedComponent.Get(); }
    void AttachPrefab(OrvexEngine::GameObject* prefab);
    void SetNextState(GameState* state) { nextState = state; }
    void RequestResurrectState() { nextState = resurrectState; }

    // Events: add and remove, and the listener operations other behaviours use.
    void add_RunStarted(RunStartedHandler* handler) { RunStarted += handler; }
    void remove_RunStarted(RunStartedHandler* handler) { RunStarted -= handler; }
    void add_FrameUpdated(FrameUpdatedHandler* handler) { FrameUpdated += handler; }
    void remove_FrameUpdated(FrameUpdatedHandler* handler) { FrameUpdated -= handler; }
    void add_Paused(PausedHandler* handler) { Paused += handler; }
    void remove_Paused(PausedHandler* handler) { Paused -= handler; }
    void add_Resumed(ResumedHandler* handler) { Resumed += handler; }
    void remove_Resumed(ResumedHandler* handler) { Resumed -= handler; }
    void add_Resurrected(ResurrectedHandler* handler) { Resurrected += handler; }
    void remove_Resurrected(ResurrectedHandler* handler) { Resurrected -= handler; }
    void add_RunEnded(RunEndedHandler* handler) { RunEnded += handler; }
    void remove_RunEnded(RunEndedHandler* handler) { RunEnded -= handler; }
    void AddRunStartedListener(RunStartedHandler* handler) { RunStarted += handler; }
    void RemoveRunStartedListener(RunStartedHandler* handler) { RunStarted -= handler; }
    void AddFrameUpdatedListener(FrameUpdatedHandler* handler) { FrameUpdated += handler; }
    void RemoveFrameUpdatedListener(FrameUpdatedHandler* handler) { FrameUpdated -= handler; }
    void AddPauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed);
    void RemovePauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed);
    void AddResurrectedListener(ResurrectedHandler* handler) { Resurrected += handler; }
    void RemoveResurrectedListener(ResurrectedHandler* handler) { Resurrected -= handler; }

    // The states' actions, by the names the flow gives them. Stand-ins, not
    // built yet (the game flow's states of play replace them): each records
    // its name. ClearRunEnding is the dying state's real exit.
    void ResetLevelView();
    void ChooseIntroOrTitle();
    void StartIntroFlight();
    void ReportIntroProgress();
    void StopIntroFlight();
    void PrepareTitle();
    void StartRun();
    void RefreshPowerUpIcon();
    void StartRunning();
    void RunOneFrame();
    void StopRunning();
    void StartDying();
    void WaitThenDecide();
    void ClearRunEnding() { runEnding = false; }
    void StartCountdown();
    void CountDown();
    void ResumeGame();
    void StartResurrection();
    void ResurrectAndContinue();
    void NoAction() {}
    // Not built yet (the game flow's states of play): pausing a run and
    // starting the countdown over.
    void Pause();
    void RestartCountdown();
    // Not built yet (the level and world set-up): the level's tear-down
    // (here it only clears both states, as the real one does, running no
    // exit action) and the four region-manager handlers; the progress
    // handler does nothing, also when built.
    void TearDownLevel();
    void OnContentState(bool ready);
    void OnContentProgress(float) {}
    void OnContentLoaded(bool loaded, int32_t status);
    void OnContentError(int32_t status);

    zelkor::EngineRef<OrvexEngine::Object> uiSetup;
    zelkor::EngineRef<OrvexEngine::GameObject> menuScenePrefab;
    int32_t nextMilestoneDistance;
    bool doubleResurrectionCost;
    bool resurrectionUsed;
    zelkor::EngineRef<ComponentBase> cameraRig;
    zelkor::EngineRef<TrackManager> trackManager;
    zelkor::EngineRef<SwipeInput> swipeInput;
    zelkor::EngineRef<OrvexEngine::Transform> cameraAnchor;
    zelkor::EngineRef<RunnerInputController> runnerInput;
    zelkor::EngineRef<OrvexEngine::Component> runner;
    zelkor::EngineRef<OrvexEngine::Component> chaserFollow;
    zelkor::EngineRef<OrvexEngine::Component> chaser;
    zelkor::EngineRef<GameHud> hud;
    zelkor::EngineRef<OrvexEngine::GameObject> menuSceneInstance;
    bool runActive;
    bool paused;
    int32_t pauseRequests;
    bool runEnding;
    bool beginRunPending;
    GameStats* runStats;
    GameStats* checkpointStats;
    GameStats* lastRunStats;
    RunOptions* levelOptions;
    RunOptions* pendingLevelOptions;
    RunSettings* defaultSettings;
    RunSettings* currentSettings;
    bool hasActiveGoal;
    System::Object* activeGoal;
    int32_t activeGoalItemCount;
    int32_t regionLoadMode;
    zelkor::EngineRef<OrvexEngine::Component> introProgressView;
    // The runner's actions to apply when the game resumes (their records come with the runner).
    System::Array<System::Object*>* pendingRunnerActions;
    GameState* readyState;
    GameState* introState;
    GameState* titleState;
    GameState* runStartState;
    GameState* runningState;
    GameState* dyingState;
    GameState* countdownState;
    GameState* resurrectState;
    zelkor::EngineRef<OrvexEngine::Component> trackSet;
    GameState* currentState;
    GameState* nextState;
    float stateEnteredTime;
    float runTime;
    float timeSinceResume;
    OrvexEngine::Vector3 regionAnchorPosition;
    float countdownStartRealtime;
    float runStartDelay;
    bool countdownSecondTwoPlayed;
    bool countdownSecondOnePlayed;
    System::String* selectedRegionName;
    bool playIntro;
    int32_t regionIndex;
    float runnerTuningValue;
    float upperPacingValue;
    float lowerPacingValue;
    OrvexEngine::Vector3 hudAnchorOffset;
    // The start piece's spawn points (their records come with the track pieces).
    System::Collections::Generic::List<System::Object*>* spawnPoints;
    zelkor::EngineRef<ComponentBase> attachedComponent;
    OrvexEngine::LayerMask collisionLayers;
    bool milestonesEnabled;
    System::Event<void()> RunStarted;
    System::Event<void()> FrameUpdated;
    System::Event<void()> Paused;
    System::Event<void()> Resumed;
    System::Event<void()> Resurrected;
    System::Event<void()> RunEnded;

    // The runner's and the chaser's tint step is the frame time times this.
    static float tintFadeRate;
    static void ResetForTests() { Cctor(); }

    static System::String* LogTag() { return ZSTR("Game"); }

private:
    void BuildStates();
    void SubscribeRegionHandlers(RegionManager* regions);
    void UnsubscribeRegionHandlers(RegionManager* regions);
};

// One phase of play: three actions bound to methods of the controller, each
// of which may be empty.
class QMGameRunner::GameState final : public System::Object
{
    ZELKOR_CLASS(GameState, System::Object)

    using EnterHandler = System::Delegate<void()>;
    using UpdateHandler = System::Delegate<void()>;
    using ExitHandler = System::Delegate<void()>;

    void Ctor(EnterHandler* onEnter, UpdateHandler* onUpdate, ExitHandler* onExit);

    EnterHandler* enter;
    UpdateHandler* update;
    ExitHandler* exit;
};

// The record of one run. A stand-in, not built yet (the run statistics
// replace it): it holds nothing so far.
class QMGameRunner::GameStats final : public System::Object
{
    ZELKOR_CLASS(GameStats, System::Object)
};

} // namespace Quenmoor
