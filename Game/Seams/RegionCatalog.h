#pragma once
// Stand-in for what the zone record holds of the track's placement until it
// is built: the zone's coin-set record (its coin and pick-up placement
// values, read by the pieces' placement).
#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class CoinSetRecord final : public System::Object
{
    ZELKOR_CLASS(CoinSetRecord, System::Object)

    bool LaneFlexible;
    bool AllowsAllPiecesForCoins;
    float CoinParameterA;
    float CoinParameterB;
    bool AllowsAllPiecesForPickups;
    float PickupHeight;
};

} // namespace Quenmoor
