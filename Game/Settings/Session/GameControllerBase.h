#pragma once
// GameControllerBase: what the game's data asks of the game controller (the
// run's QMGameRunner, the one class that derives from it): whether a run
// goes on and may be saved, its statistics and its end, the pause, the
// region, the runner's character. The registry's slot holds the controller
// by it, so the data reaches the run's controller without knowing it.
//
// A C++ base only: the script runtime still sees QMGameRunner derive from
// ControllerBase, and a field or parameter declared by this base (the
// registry's slot) as one of class ControllerBase.
#include "Game/Settings/Session/RunnerState.h"
#include "Game/Settings/Support/ControllerBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class GameStats;

class GameControllerBase : public ControllerBase
{
public:
    using ZelkorSelf = GameControllerBase;
    static ::ZelkorClass* ZelkorStaticClass() { return ControllerBase::ZelkorStaticClass(); }

    using PausedHandler = System::Delegate<void()>;
    using ResumedHandler = System::Delegate<void()>;
    using RunEndedHandler = System::Delegate<void()>;

    virtual bool IsPaused() = 0;
    virtual void Pause() = 0;
    virtual int32_t GetPauseRequests() = 0;
    virtual void IncrementPauseRequests() = 0;
    virtual bool IsRunActive() = 0;
    virtual bool IsSafeToSave() = 0;
    virtual bool IsRunUnsafeToSave() = 0;
    // What the UI manager is handed once the controller is ready.
    virtual OrvexEngine::Object* GetUiSetup() = 0;
    virtual GameStats* GetRunStats() = 0;
    virtual void add_RunEnded(RunEndedHandler* handler) = 0;
    virtual void remove_RunEnded(RunEndedHandler* handler) = 0;
    virtual void BeginRun() = 0;
    virtual void SelectRegion(System::String* name, int32_t loadMode) = 0;
    // The region's index in the catalogue, -1 before the first.
    virtual int32_t GetRegionIndex() = 0;
    virtual void ChangeCharacter(System::Object* itemAsset) = 0;
    virtual void RefreshCharacters() = 0;
    virtual void AddPauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed) = 0;
    virtual void RemovePauseListeners(PausedHandler* onPaused, ResumedHandler* onResumed) = 0;
    // The runner, as the sound manager's loops follow it: whether it lives,
    // its state, its active power-up kinds, its loop block and a timed
    // boost's progress (false, fraction untouched, when not timed).
    virtual bool HasLiveRunner() = 0;
    virtual RunnerState GetRunnerState() = 0;
    virtual bool IsRunnerKindActive(int32_t kind) = 0;
    virtual bool IsRunnerLoopBlocked() = 0;
    virtual bool GetRunnerBoostProgress(int32_t kind, float& fraction) = 0;
    // A power-up of the store's catalogue, used: started on the runner, and
    // whether it still runs (the runner not dead, the kind active). Both
    // raise when there is no runner.
    virtual void StartRunnerPowerup(int32_t kind, float amount) = 0;
    virtual bool IsRunnerPowerupRunning(int32_t kind) = 0;
    // The pack parts a reward grants, chosen by the game: for the given
    // packs, or for the packs of the run's catalogue entry. The chosen keys
    // are left in the session's hand-over slot, where the reward takes them.
    virtual void ChoosePackParts(System::Collections::Generic::List<int32_t>* packIds) = 0;
    virtual void ChoosePackPartsForCurrentEntry() = 0;
};

} // namespace Quenmoor
