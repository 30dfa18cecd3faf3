#pragma once
// ChaserFollowState: decides each frame how far behind the runner the chaser
// runs (closer after a stumble, farther while the runner rides or dies),
// whether it follows at all, and when it grabs the runner. Entered with the
// chaser as its parent; the game controller updates it once a frame during
// a run.
#include "Game/Settings/Behaviours/StateStack.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace Quenmoor
{

class Chaser;
class QMGameRunner;
class RunnerController;

class ChaserFollowState : public StackState
{
    ZELKOR_CLASS(ChaserFollowState, StackState)

    static constexpr float kNearest = 2.5f;
    static constexpr float kFarthest = 10.0f;

    void Setup() override;
    using StackState::Enter;
    // Follows the given chaser: its object active, the state entered.
    void Enter(OrvexEngine::Component* newParent);
    void Exit() override;
    void UpdateFollow();
    // The distance behind the runner the chaser aims for.
    float TargetDistance(RunnerController* runner);
    bool ShouldFollow(RunnerController* runner);
    bool ShouldCatch(RunnerController* runner);
    bool ShouldGrab(RunnerController* runner) { return ShouldCatch(runner); }
    // The runner jumped: the chaser jumps along when the runner's piece or
    // the one after it carries an obstacle.
    void JumpWithRunner();
    Chaser* GetChaser() { return chaser.Get(); }

    zelkor::EngineRef<Chaser> chaser;
    zelkor::EngineRef<QMGameRunner> gameController;

private:
    RunnerController* Runner();
    Chaser* LiveChaser();
};

} // namespace Quenmoor
