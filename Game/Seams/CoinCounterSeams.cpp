/*
 * Answers a flying coin's questions about the counter from two shared statics, ignoring the
 * controller passed in, so a null controller is fine.
 */
#include "Game/Seams/CoinCounterSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoinCounterHooks, "", "CoinCounterHooks", "Game")
{
    using Quenmoor::CoinCounterHooks;
    b.Sealed();
    ZELKOR_STATIC_FIELD(coinCounter, Public);
}

namespace Quenmoor
{

OrvexEngine::Vector3 CoinCounterHooks::counterTarget{0.0f, 0.0f, 0.0f};
zelkor::EngineRef<OrvexEngine::Transform> CoinCounterHooks::coinCounter;

OrvexEngine::Vector3 CoinCounterHooks::GetCounterTarget(QMGameRunner*)
{
    return counterTarget;
}

OrvexEngine::Vector3 CoinCounterHooks::ToCounterSpace(QMGameRunner*, const OrvexEngine::Vector3& world)
{
    // Both spaces are treated as one: a world point (1, 2, 3) comes back as (1, 2, 3).
    return world;
}

OrvexEngine::Transform* CoinCounterHooks::FindCoinCounter(QMGameRunner*)
{
    return coinCounter.Get();
}

void CoinCounterHooks::ResetForTests()
{
    counterTarget = OrvexEngine::Vector3(0.0f, 0.0f, 0.0f);
    // Back to no counter, so FindCoinCounter gives null again.
    coinCounter = nullptr;
}

} // namespace Quenmoor
