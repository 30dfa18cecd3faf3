#pragma once
// Stand-ins for what the pick-ups ask of the runner and the game controller
// that neither has yet: the runner's restricted collection, coin effect,
// special action and coin arrival; the controller's counter target, screen
// conversion, coin counter and run bonus. Answers come from plain state a
// test sets; every call that acts is journaled in PickupJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Transform;
}

namespace Quenmoor
{

class QMGameRunner;
class RunnerController;

SeamJournal& PickupJournal();

class PickupHooks final : public System::Object
{
    ZELKOR_CLASS(PickupHooks, System::Object)

    // The runner's side.
    static bool IsCollectRestricted(RunnerController* runner);
    // "Runner.PlayCoinEffect level".
    static void PlayCoinEffect(RunnerController* runner, int32_t level);
    // "Runner.SpecialPickupAction".
    static void SpecialPickupAction(RunnerController* runner);
    // "Runner.CoinArrived".
    static void CoinArrived(RunnerController* runner);

    // The game controller's side.
    static OrvexEngine::Vector3 GetCounterTarget(QMGameRunner* controller);
    static OrvexEngine::Vector3 RunnerToScreen(QMGameRunner* controller, const OrvexEngine::Vector3& world);
    // The transform of the screens' coin counter; null when none is shown.
    static OrvexEngine::Transform* FindCoinCounter(QMGameRunner* controller);
    // "Controller.AddBonus amount text".
    static void AddBonus(QMGameRunner* controller, int32_t amount, System::String* text);

    static bool collectRestricted;
    static OrvexEngine::Vector3 counterTarget;
    static zelkor::EngineRef<OrvexEngine::Transform> coinCounter;
    static void ResetForTests();
};

} // namespace Quenmoor
