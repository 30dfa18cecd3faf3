/*
 * Registers the run record's fields and CopyFrom with the script runtime, gives a new record its
 * starting values and copies one record over another. Both records in a copy must have been
 * through Ctor first, since it makes the array that the copy reads from and writes into.
 */
#include "Game/Data/Stats/GameStats.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameStats, "", "GameStats", "Game")
{
    b.Sealed();
    // Nested in the game controller, which the run registers.
    ZELKOR_FIELD(stumbles, Public);
    ZELKOR_FIELD(resurrections, Public);
    ZELKOR_FIELD(resurrectionCost, Public);
    ZELKOR_FIELD(headStarts, Public);
    ZELKOR_FIELD(megaHeadStarts, Public);
    ZELKOR_FIELD(distance, Public);
    ZELKOR_FIELD(distanceCarry, Public);
    ZELKOR_FIELD(time, Public);
    ZELKOR_FIELD(powerUses, Public);
    ZELKOR_FIELD(spare, Public);
    ZELKOR_FIELD(distanceBeforeFirstCoin, Public);
    ZELKOR_FIELD(firstCoinDistance, Public);
    ZELKOR_FIELD(goalReachedNotified, Public);
    ZELKOR_FIELD(newBestNotified, Public);
    ZELKOR_FIELD(previousBest, Public);
    ZELKOR_FIELD(score, Public);
    ZELKOR_FIELD(scoreMultiplier, Public);
    ZELKOR_FIELD(coinMultiplier, Public);
    ZELKOR_FIELD(coins, Public);
    ZELKOR_FIELD(gems, Public);
    ZELKOR_FIELD(pickupCounts, Public);
    ZELKOR_FIELD(characterId, Public);
    ZELKOR_FIELD(pieceKindCounts, Public);
    ZELKOR_METHOD(CopyFrom);
}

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
    // New gives an empty list, so a zero is added for each kind; after that, kinds 0 to 10 are
    // valid indexes.
    for (int32_t i = 0; i < kPickupKinds; ++i)
        pickupCounts->Add(0);
}

// A field added to the class needs a line here if a copy is to carry it; the fields left out keep
// what the target held before.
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
    // The counts go one by one into this record's own array. Copying the pointer would make both
    // records share one array, and counting on in one would change the other.
    for (int32_t i = 0; i < kPieceKinds; ++i)
        (*pieceKindCounts)[i] = (*from->pieceKindCounts)[i];
}

} // namespace Quenmoor
