/*
 * Registers the coin and pick-up placement record with the script runtime as a sealed,
 * serializable class whose six placement values are all public fields.
 */
#include "Game/Track/CoinSetRecord.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoinSetRecord, "", "CoinSetRecord", "Game")
{
    using Quenmoor::CoinSetRecord;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(LaneFlexible, Public);
    ZELKOR_FIELD(AllowsAllPiecesForCoins, Public);
    ZELKOR_FIELD(CoinParameterA, Public);
    ZELKOR_FIELD(CoinParameterB, Public);
    ZELKOR_FIELD(AllowsAllPiecesForPickups, Public);
    ZELKOR_FIELD(PickupHeight, Public);
}
