#pragma once
// CoinSetRecord: a zone's coin and pick-up placement values (the zone
// record's CoinSet), read by the pieces' coin-run and pick-up placement.
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class CoinSetRecord final : public System::Object
{
    ZELKOR_CLASS(CoinSetRecord, System::Object)

    // Coin lanes are chosen freely (ChooseCoinLane's flexible rule).
    bool LaneFlexible;
    bool AllowsAllPiecesForCoins;
    // Height and lateral parameters of a coin run; each used when positive.
    float CoinParameterA;
    float CoinParameterB;
    bool AllowsAllPiecesForPickups;
    // Used when positive.
    float PickupHeight;
};

} // namespace Quenmoor
