#pragma once
// QMGameRunner: the game controller of the game level. It owns the world
// objects of the level, the records of the run, an eight-state machine whose
// states are the phases of play and six events other behaviours listen to.
// A state change is asked for by storing the next state; it happens at the
// start of the next frame. The states' work is in GameFlow.cpp, the level's
// building and tear-down in LevelSetUp.cpp, the run's records and results in
// RunStatistics.cpp.
#include "Game/Data/Config/RunSettings.h"
#include "Game/Data/Stats/GameStats.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Settings/Screens/GameHud.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Support/ControllerBase.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionFog.h"

#include "ScriptingAPI/Math/Vector2.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/LayerMask.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class CameraRig;
class ChaserFollowState;
class EventDefinition;
class EventManager;
class InterstitialPlacementSource;
class RegionManager;
class RunnerController;
class SaveData;
class TrackPiece;
class TutorialMessage;

class QMGameRunner : public GameControllerBase
{
    ZELKOR_CLASS(QMGameRunner, ControllerBase)

    class GameState;
    using GameStats = ::Quenmoor::GameStats;
    class RunnerAction;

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

    // The controller in the registry's slot (null when none is there).
    static zelkor::EngineRef<QMGameRunner> Current();

    // Accessors.
    int32_t GetRegionIndex() override { return regionIndex; }
    RunSettings* GetCurrentSettings() { return currentSettings; }
    void SetIntroProgressView(OrvexEngine::Component* view) { introProgressView = view; }
    // The region's fog registers itself here when it starts.
    void SetRegionFog(RegionFog* fog) { regionFog = fog; }
    RegionFog* GetRegionFog() { return regionFog.Get(); }
    bool IsPaused() override { return paused; }
    int32_t GetPauseRequests() override { return pauseRequests; }
    void IncrementPauseRequests() override { ++pauseRequests; }
    bool IsRunActive() override { return runActive; }
    bool IsRunEnding() { return runEnding; }
    bool IsRunPlayable() { return runActive && !runEnding; }
    // The dying state's decision (1.25 s after the end began) opens the save
    // window; the next flow step closes it again.
    bool IsSafeToSave() override { return runEnding; }
    // A run the session must not save or interrupt: running and not yet at
    // its end-of-run step.
    bool IsRunUnsafeToSave() override { return runActive && !IsSafeToSave(); }
    // What the UI manager is handed once the controller is ready.
    OrvexEngine::Object* GetUiSetup() override { return uiSetup.Get(); }
    bool IsTutorialSection();
    GameStats* GetLastRunStats() { return lastRunStats; }
    float GetRunnerTuningValue() { return runnerTuningValue; }
    static float GetRunnerBaseValue() { return kRunnerBaseValue; }
    float LerpPacingValue(float t);
    GameStats* GetRunStats() override { return runStats; }
    float GetRunTime() { return runTime; }
    OrvexEngine::Component* GetRunner() { return runner.Get(); }
    RunnerController* GetRunnerController();
    bool HasLiveRunner() override;
    RunnerState GetRunnerState() override;
    bool IsRunnerKindActive(int32_t kind) override;
    bool IsRunnerLoopBlocked() override;
    bool GetRunnerBoostProgress(int32_t kind, float& fraction) override;
    void StartRunnerPowerup(int32_t kind, float amount) override;
    bool IsRunnerPowerupRunning(int32_t kind) override;
    void ChoosePackParts(System::Collections::Generic::List<int32_t>* packIds) override;
    void ChoosePackPartsForCurrentEntry() override;
    OrvexEngine::Component* GetChaser() { return chaser.Get(); }
    ComponentBase* GetCameraRig() { return cameraRig.Get(); }
    void SetDoubleResurrectionCost() { doubleResurrectionCost = true; }
    void SetResurrectionUsed() { resurrectionUsed = true; }
    TouchInput* GetSwipeInput() { return swipeInput.Get(); }
    OrvexEngine::Vector3 GetHudAnchorOffset() { return hudAnchorOffset; }
    // Flying coins end at the coin counter's own origin.
    OrvexEngine::Vector3 GetCounterTarget() { return OrvexEngine::Vector3(0.0f, 0.0f, 0.0f); }
    // A world point as the interface sees it over the game camera's view
    // (x, y in the coin counter's screen space; z 0).
    OrvexEngine::Vector3 ToCounterSpace(OrvexEngine::Vector3 world);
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
    void add_RunEnded(RunEndedHandler* handler) override { RunEnded += handler; }
    void remove_RunEnded(RunEndedHandler* handler) override { RunEnded -= handler; }
    void AddRunStartedListener(RunStartedHandler* handler) { RunStarted += handler; }
    void RemoveRunStartedListener(RunStartedHandler* handler) { RunStarted -= handler; }
    void AddFrameUpdatedListener(FrameUpdatedHandler* handler) { FrameUpdated += handler; }
    void RemoveFrameUpdatedListener(FrameUpdatedHandler* handler) { FrameUpdated -= handler; }
    void AddPauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed) override;
    void RemovePauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed) override;
    void AddResurrectedListener(ResurrectedHandler* handler) { Resurrected += handler; }
    void RemoveResurrectedListener(ResurrectedHandler* handler) { Resurrected -= handler; }

    // ---- The states of play (GameFlow.cpp) ----
    void ResetLevelView();
    void ChooseIntroOrTitle();
    void StartIntro();
    void ReportIntroProgress();
    void StopIntro();
    void EndIntro(OrvexEngine::Vector2 tapPosition);
    void OnIntroFlightDone();
    void PrepareTitle();
    void BeginRun() override;
    void StartRun();
    void RefreshPowerupIcon();
    void OnRunStartMoveDone();
    void StartRunningState();
    // The event service's tier rises reach the controller from the run's
    // start to its end.
    System::Delegate<void(EventDefinition*, int32_t, int32_t)>* TierHandler();
    void OnEventTierReached(EventDefinition* event, int32_t oldTier, int32_t newTier);
    void StopHearingEventTiers();
    void RunFrame();
    void StopRunning();
    void StartDying();
    void WaitThenDecide();
    void ClearRunEnding() { runEnding = false; }
    void DecideAfterDeath();
    void StartCountdown();
    void RestartCountdown();
    void CountDown();
    void StartResurrection();
    void ResurrectAndContinue();
    void NoAction() {}
    void Pause() override;
    void OnPauseRequested() { Pause(); }
    void PauseRun();
    void ResumeWithCountdown();
    void Resume();
    void EndRun(bool recordResults);
    void RestartRun();
    void ResetLevel();
    void SetGameplayActive(bool active);
    void HideGameplay() { SetGameplayActive(false); }
    void ShowGameplay() { SetGameplayActive(true); }
    void AdvanceRunTimers();
    void ResetRunTime() { runTime = 0.0f; }
    void RefreshTrackAroundRunner();
    void ResetInputState();
    // The distance step of this frame (0 while the runner is down).
    float AdvanceDistance();
    void FollowCameraAnchor();
    // The next milestone after m at distance d (m when none is due).
    static int32_t NextMilestone(int32_t d, int32_t m);
    // What the countdown shows e seconds after it began.
    static int32_t CountdownDigit(float e);
    static System::String* ResultsScreenName() { return ZSTR("Results"); }
    static System::String* ResurrectionOfferName() { return ZSTR("ResurrectionOffer"); }
    static System::String* RunStartRoutineName() { return ZSTR("DelayedRunStart"); }
    static System::String* NewBestText() { return ZSTR("New best score!"); }
    // The HUD's sprite of the runner's saved power ("powerup_3").
    static System::String* PowerIconName(int32_t powerId)
    {
        return System::String::Format(ZSTR("powerup_{0}"), powerId);
    }
    static System::String* GoalReachedText() { return ZSTR("Goal reached!"); }

    // ---- The level and world (LevelSetUp.cpp) ----
    void SelectRegion(System::String* name, int32_t loadMode) override;
    void LeaveRegion();
    void ApplyLevelOptions(RunOptions* options);
    void BuildLevel();
    void SetUpWorld();
    void SpawnRunner(System::Object* itemAsset);
    void SpawnChaser(OrvexEngine::GameObject* prefab);
    void CreateChaserFollow();
    void LoadChaserPrefab();
    void ChangeCharacter(System::Object* itemAsset) override;
    void ChangeChaser(OrvexEngine::GameObject* prefab);
    void TearDownLevel();
    void ClearZoneOverrides();
    void AddRegionCameraClips();
    void ApplyMenuMaterial();
    bool AreTutorialsDone();
    void SetUpTutorials(TrackManager* track);
    void ApplyRegionToRunner(System::Object* region);
    void OnCurrentPieceChanged(TrackPiece* piece);
    void PushZoneTutorial(TrackPiece* piece, SaveData* save);
    void SayTutorialMessage(TutorialMessage* message);
    void RefreshCharacters() override;
    void RestoreCheckpointDistance();
    // A tutorial checkpoint: checkpointStats becomes a copy of runStats.
    void SaveCheckpoint();
    // The region manager's four events.
    void OnContentState(bool ready);
    void OnContentProgress(float) {}
    void OnContentLoaded(bool loaded, int32_t status);
    void OnContentError(int32_t status);
    CameraRig* GetRig();
    static System::String* RunnerResourcePath() { return ZSTR("Characters/Runner"); }
    static System::String* ChaserResourcePath() { return ZSTR("Characters/Chaser"); }
    static System::String* MenuCameraMarkerName() { return ZSTR("MenuCamera"); }
    static System::String* PacingPrefabPrefix() { return ZSTR("Pacing/"); }
    static System::String* PacingPrefabSuffix() { return ZSTR("Pacing"); }
    static System::String* PlaceholderName() { return ZSTR("<none>"); }
    static System::String* FollowNameSeparator() { return ZSTR("_"); }

    // ---- The run's records (RunStatistics.cpp) ----
    void AddScore(int32_t points);
    void AddCoins(int32_t amount, bool unmultiplied);
    void AddGems(int32_t amount, System::String* sourceLabel);
    void CountStumble();
    void CountPowerUse();
    void CountPickup(int32_t kind);
    int32_t PickupTotal(bool includeKind5);
    void ReportRunStats(int32_t eventKind);
    void UpdateChallengeProgress();
    // A challenge record's value at a pause (0 for a piece kind above 9).
    int32_t ChallengeValue(int32_t statId, int32_t pieceKind);
    void RecordRunResults();
    // The event service while a run is for its current event, else null.
    static EventManager* CurrentEventService();
    void CommitRunToProfile();
    void ClearRunChallengeFlags();
    // Counts the parts drawn for this run in the profile.
    void CollectPackParts(System::Collections::Generic::List<int32_t>* partIds);
    // Leaves the part keys and the packs new to the player among them in the
    // session's hand-over slot; the run's draws also count in the profile.
    void HandOverPackParts(System::Collections::Generic::List<int32_t>* partIds, bool countInProfile);
    void OnGoalProgress(System::Object* goal, int32_t progress, int32_t target);
    // The run's count of entered pieces by kind; a kind outside 0 to 9 is
    // logged once and not counted.
    void CountPieceKind(int32_t kind);
    // The runner's character: the settings' one when 0 or more, else the
    // profile's selected item.
    int32_t RunnerCharacterId();
    static System::String* HighScoreBoard() { return ZSTR("board.highscore"); }
    static System::String* NoResurrectionBoard() { return ZSTR("board.highscore.noresurrection"); }
    static System::String* DistanceBoard() { return ZSTR("board.distance"); }
    static System::String* CoinsBoard() { return ZSTR("board.coins"); }

    // ---- The in-run economy and the HUD forwards (RunEconomy.cpp) ----
    int32_t GetGemBalance();
    // Never below 1.
    int32_t GetResurrectionCost();
    bool CanAffordResurrection();
    // Refused (false, nothing spent) when the balance is below the amount.
    bool SpendGems(int32_t amount, System::String* label);
    // Whether the runner was put back on the track.
    bool Resurrect();
    // A held head start (bought earlier in the store, HeldHeadStarts) is
    // used before coins.
    void BuyHeadStart();
    void BuyMegaHeadStart();
    // Slots 0 to 2; any other slot is ignored.
    void QueueRunnerAction(int32_t slot, int32_t kind, int32_t amount);
    void ApplyRunnerActions();
    void SaveCheckpointCounts();
    void RestoreCheckpointCounts();
    void ShowTutorialMessage(TutorialMessage* message);
    void ShowPowerReady();
    void NotifyPowerFinished(int32_t amount);
    void SetPowerMeter(float value);
    void ChaserJumpWithRunner();
    void TintChaser(bool immediate, bool regionColour);
    static System::String* HeadStartReason() { return ZSTR("headstart"); }
    static System::String* MegaHeadStartReason() { return ZSTR("megaheadstart"); }
    static System::String* HeldHeadStartReason() { return ZSTR("headstart_held"); }
    static System::String* HeldMegaHeadStartReason() { return ZSTR("megaheadstart_held"); }

    // ---- What the menu screens ask of the controller (GameControllerMenuCalls.cpp) ----
    // The save's piece-hint flag; true without a save.
    static bool IsTutorialEnabled();
    // Through the session's setter: turning it off records the active track
    // pieces as seen, turning it on forgets them.
    static void SetTutorialEnabled(bool enabled);
    // The local profile's gems (0 without one).
    static int32_t GetCurrencyKind1Balance();
    static void SpendCurrencyKind1(int32_t amount, System::String* reason);
    // A reward the runner collects at the next resume, in a runner action
    // slot (whole amounts).
    void SetPendingReward(int32_t slot, int32_t kind, float amount);
    // Back to the state stored for returning (the title for the menus, the
    // death's decision for its offer); nothing when already there.
    void RestoreStoredState();
    // The level built again for what the menus changed (the tutorial
    // switch), then the stored state; a run under way is dropped unrecorded.
    void ResetRun();

    // ---- The run's analytics events and the after-run ad (RunAnalyticsEvents.cpp) ----
    void SendRunStartEvent();
    void SendRunEndEvent();
    void SendGoalEndEvent();
    void OfferAfterRunInterstitial(const InterstitialPlacementSource& placements);
    static constexpr int32_t kInterstitialKind = 2;

    zelkor::EngineRef<OrvexEngine::Object> uiSetup;
    zelkor::EngineRef<OrvexEngine::GameObject> menuScenePrefab;
    int32_t nextMilestoneDistance;
    bool doubleResurrectionCost;
    bool resurrectionUsed;
    zelkor::EngineRef<ComponentBase> cameraRig;
    zelkor::EngineRef<TrackManager> trackManager;
    zelkor::EngineRef<TouchInput> swipeInput;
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
    zelkor::EngineRef<RegionFog> regionFog;
    // The runner's actions to apply when the game resumes (their records come with the runner).
    System::Array<RunnerAction*>* pendingRunnerActions;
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
    // The state the screens it hands the player to return it to: the title
    // (the menus), or the death's decision (its offer). Set on reaching each.
    GameState* storedState;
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
    zelkor::EngineRef<OrvexEngine::GameObject> chaserPrefab;
    bool pieceKindReported;
    // Bumped by every run start and the level's tear-down: an older delayed
    // run-start routine stops where it wakes.
    int32_t runStartGeneration;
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

// A runner action granted while the game was paused: a pick-up kind (-1
// none) and its amount, given to the runner when the game resumes.
class QMGameRunner::RunnerAction final : public System::Object
{
    ZELKOR_CLASS(RunnerAction, System::Object)

    void Ctor();

    int32_t kind;
    int32_t amount;
};

} // namespace Quenmoor
