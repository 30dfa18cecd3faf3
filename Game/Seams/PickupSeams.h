#pragma once
// Stand-ins for what the pick-ups ask of the runner, the game controller and
// the device settings that none of them has yet: the runner's attraction,
// pick-up point, restricted collection, held effects, value add, coin and
// pick-up effects, pick-up activation, special action and coin arrival; the
// controller's counter target, screen conversion, coin counter and run
// bonus; the device's pick-up flight level and pick-up detail. Answers come
// from plain state a test sets; every call that acts is journaled in
// PickupJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <set>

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
    static bool HasMagnet(RunnerController* runner);
    static OrvexEngine::Vector3 GetPickupPoint(RunnerController* runner);
    static bool IsCollectRestricted(RunnerController* runner);
    static bool HasEffect(RunnerController* runner, int32_t effect);
    // "Runner.AddPickupValue v"; the values add up in valueAdded.
    static void AddPickupValue(RunnerController* runner, int32_t value);
    // "Runner.PlayCoinEffect level".
    static void PlayCoinEffect(RunnerController* runner, int32_t level);
    // "Runner.ActivatePickup kind".
    static void ActivatePickup(RunnerController* runner, int32_t kind);
    // "Runner.PlayPickupEffect".
    static void PlayPickupEffect(RunnerController* runner);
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

    // The device's side.
    static float PickupFlightLevel();
    static bool PickupDetail();

    static bool magnet;
    static OrvexEngine::Vector3 pickupPoint;
    static bool collectRestricted;
    static std::set<int32_t> effects;
    static int32_t valueAdded;
    static OrvexEngine::Vector3 counterTarget;
    static zelkor::EngineRef<OrvexEngine::Transform> coinCounter;
    static float flightLevel;
    static bool pickupDetail;
    static void ResetForTests();
};

} // namespace Quenmoor
