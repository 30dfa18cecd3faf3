/*
 * Answers the pick-ups' questions from static fields and writes their actions to one shared
 * journal. The runner and controller arguments are ignored, so every runner sees the same answers,
 * and null may be passed for either.
 */
#include "Game/Seams/PickupSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PickupHooks, "", "PickupHooks", "Game")
{
    using Quenmoor::PickupHooks;
    b.Sealed();
    ZELKOR_STATIC_FIELD(collectRestricted, Public);
    ZELKOR_STATIC_FIELD(coinCounter, Public);
}

namespace Quenmoor
{

SeamJournal& PickupJournal()
{
    static SeamJournal journal;
    return journal;
}

bool PickupHooks::collectRestricted = false;
OrvexEngine::Vector3 PickupHooks::counterTarget{0.0f, 0.0f, 0.0f};
zelkor::EngineRef<OrvexEngine::Transform> PickupHooks::coinCounter;

bool PickupHooks::IsCollectRestricted(RunnerController*)
{
    return collectRestricted;
}

void PickupHooks::PlayCoinEffect(RunnerController*, int32_t level)
{
    PickupJournal().Record("Runner.PlayCoinEffect " + std::to_string(level));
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

// Passes the point through unchanged: world (3, 1, 20) comes back as (3, 1, 20), so tests can work
// out flight paths without a camera.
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
    // A null text is written as nothing but the space before it stays, so amount 50 gives
    // "Controller.AddBonus 50 " with a trailing space.
    PickupJournal().Record("Controller.AddBonus " + std::to_string(amount) + " " +
                           (text ? text->ToUtf8() : std::string()));
}

// Clears the journal as well as the answers, so lines recorded before this call are gone.
void PickupHooks::ResetForTests()
{
    collectRestricted = false;
    counterTarget = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    coinCounter = nullptr;
    PickupJournal().Clear();
}

} // namespace Quenmoor
