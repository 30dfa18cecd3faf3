#include "Game/Data/Stats/GameStats.h"

#include "Platform/ScriptRuntime/Core/Checked.h"

namespace Quenmoor
{

void GameStats::Ctor()
{
    Object::Ctor();
    resurrectionCost = 1;
    firstCoinDistance = -1;
    scoreMultiplier = 1;
    coinMultiplier = 1;
    characterId = 12;
    pieceKindCounts = System::Array<int32_t>::New(kPieceKinds);
    pickupCounts = System::Collections::Generic::List<int32_t>::New();
    for (int32_t i = 0; i < kPickupKinds; ++i)
        pickupCounts->Add(0);
}

void GameStats::CopyFrom(GameStats* other)
{
    GameStats* from = zelkor::NotNull(other);
    stumbles = from->stumbles;
    resurrections = from->resurrections;
    headStarts = from->headStarts;
    megaHeadStarts = from->megaHeadStarts;
    distance = from->distance;
    distanceCarry = from->distanceCarry;
    time = from->time;
    powerUses = from->powerUses;
    spare = from->spare;
    distanceBeforeFirstCoin = from->distanceBeforeFirstCoin;
    firstCoinDistance = from->firstCoinDistance;
    newBestNotified = from->newBestNotified;
    score = from->score;
    scoreMultiplier = from->scoreMultiplier;
    coinMultiplier = from->coinMultiplier;
    coins = from->coins;
    gems = from->gems;
    characterId = from->characterId;
    for (int32_t i = 0; i < kPieceKinds; ++i)
        (*pieceKindCounts)[i] = (*from->pieceKindCounts)[i];
}

} // namespace Quenmoor
