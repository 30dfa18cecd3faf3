#pragma once
// GameStats: the record of one run (the game controller keeps the current
// run's, a checkpoint's and the last run's); the rules and the challenges
// read it.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class GameStats final : public System::Object
{
    ZELKOR_CLASS(GameStats, System::Object)

    static constexpr int32_t kPieceKinds = 10;
    // The pick-up kinds (the power-up kinds' values 0 to 10).
    static constexpr int32_t kPickupKinds = 11;

    void Ctor();
    // Every field but resurrectionCost, goalReachedNotified, previousBest and
    // pickupCounts.
    void CopyFrom(GameStats* other);

    int32_t stumbles;
    int32_t resurrections;
    int32_t resurrectionCost;
    int32_t headStarts;
    int32_t megaHeadStarts;
    float distance;
    float distanceCarry;
    float time;
    int32_t powerUses;
    int32_t spare;
    float distanceBeforeFirstCoin;
    int32_t firstCoinDistance;
    bool goalReachedNotified;
    bool newBestNotified;
    int32_t previousBest;
    int32_t score;
    int32_t scoreMultiplier;
    int32_t coinMultiplier;
    int32_t coins;
    int32_t gems;
    System::Collections::Generic::List<int32_t>* pickupCounts;
    int32_t characterId;
    System::Array<int32_t>* pieceKindCounts;
};

} // namespace Quenmoor
