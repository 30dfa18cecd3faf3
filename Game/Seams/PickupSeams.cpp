#include "Game/Seams/PickupSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PickupHooks, "", "PickupHooks", "Game")
{
    using Quenmoor::PickupHooks;
    b.Sealed();
    ZELKOR_STATIC_FIELD(magnet, Public);
    ZELKOR_STATIC_FIELD(collectRestricted, Public);
    ZELKOR_STATIC_FIELD(valueAdded, Public);
    ZELKOR_STATIC_FIELD(coinCounter, Public);
    ZELKOR_STATIC_FIELD(flightLevel, Public);
    ZELKOR_STATIC_FIELD(pickupDetail, Public);
}

namespace Quenmoor
{

SeamJournal& PickupJournal()
{
    static SeamJournal journal;
    return journal;
}

bool PickupHooks::magnet = false;
OrvexEngine::Vector3 PickupHooks::pickupPoint{0.0f, 0.0f, 0.0f};
bool PickupHooks::collectRestricted = false;
std::set<int32_t> PickupHooks::effects;
int32_t PickupHooks::valueAdded = 0;
OrvexEngine::Vector3 PickupHooks::counterTarget{0.0f, 0.0f, 0.0f};
zelkor::EngineRef<OrvexEngine::Transform> PickupHooks::coinCounter;
float PickupHooks::flightLevel = 1.0f;
bool PickupHooks::pickupDetail = true;

bool PickupHooks::HasMagnet(RunnerController*)
{
    return magnet;
}

OrvexEngine::Vector3 PickupHooks::GetPickupPoint(RunnerController*)
{
    return pickupPoint;
}

bool PickupHooks::IsCollectRestricted(RunnerController*)
{
    return collectRestricted;
}

bool PickupHooks::HasEffect(RunnerController*, int32_t effect)
{
    return effects.count(effect) != 0;
}

void PickupHooks::AddPickupValue(RunnerController*, int32_t value)
{
    PickupJournal().Record("Runner.AddPickupValue " + std::to_string(value));
    valueAdded += value;
}

void PickupHooks::PlayCoinEffect(RunnerController*, int32_t level)
{
    PickupJournal().Record("Runner.PlayCoinEffect " + std::to_string(level));
}

void PickupHooks::ActivatePickup(RunnerController*, int32_t kind)
{
    PickupJournal().Record("Runner.ActivatePickup " + std::to_string(kind));
}

void PickupHooks::PlayPickupEffect(RunnerController*)
{
    PickupJournal().Record("Runner.PlayPickupEffect");
}

void PickupHooks::SpecialPickupAction(RunnerController*)
{
    PickupJournal().Record("Runner.SpecialPickupAction");
}

void PickupHooks::CoinArrived(RunnerController*)
{
    PickupJournal().Record("Runner.CoinArrived");
}

OrvexEngine::Vector3 PickupHooks::GetCounterTarget(QMGameRunner*)
{
    return counterTarget;
}

OrvexEngine::Vector3 PickupHooks::RunnerToScreen(QMGameRunner*, const OrvexEngine::Vector3& world)
{
    return world;
}

OrvexEngine::Transform* PickupHooks::FindCoinCounter(QMGameRunner*)
{
    return coinCounter.Get();
}

void PickupHooks::AddBonus(QMGameRunner*, int32_t amount, System::String* text)
{
    PickupJournal().Record("Controller.AddBonus " + std::to_string(amount) + " " +
                           (text ? text->ToUtf8() : std::string()));
}

float PickupHooks::PickupFlightLevel()
{
    return flightLevel;
}

bool PickupHooks::PickupDetail()
{
    return pickupDetail;
}

void PickupHooks::ResetForTests()
{
    magnet = false;
    pickupPoint = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    collectRestricted = false;
    effects.clear();
    valueAdded = 0;
    counterTarget = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    coinCounter = nullptr;
    flightLevel = 1.0f;
    pickupDetail = true;
    PickupJournal().Clear();
}

} // namespace Quenmoor
