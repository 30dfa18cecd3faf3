#include "Game/Seams/TrackAndWorld.h"

#include "Game/Seams/PacingSupport.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PiecePropSpawner, "", "PiecePropSpawner", "Game")
{
    using Quenmoor::PiecePropSpawner;
    b.Sealed();
    ZELKOR_STATIC_FIELD(collisionLayers, Public);
    ZELKOR_METHOD(SetUpCollisionLayers);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CoinPropSpawner, "", "CoinPropSpawner", "Game")
{
    using Quenmoor::CoinPropSpawner;
    b.Sealed();
    ZELKOR_METHOD(ReleaseOnPiece);
    ZELKOR_METHOD(ClearCoins);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PiecePlacement, "", "PiecePlacement", "Game")
{
    using Quenmoor::PiecePlacement;
    b.Sealed();
    ZELKOR_STATIC_FIELD(pickupAnswer, Public);
    ZELKOR_STATIC_FIELD(coinRunAnswer, Public);
    ZELKOR_STATIC_FIELD(coinRunLimit, Public);
    ZELKOR_METHOD(TryPlacePickup);
    ZELKOR_METHOD(TryPlaceCoinRun);
    ZELKOR_METHOD(UpdateTriggers);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PickupPropSpawner, "", "PickupPropSpawner", "Game")
{
    using Quenmoor::PickupPropSpawner;
    b.Sealed();
    ZELKOR_METHOD(ReleaseOnPiece);
}

namespace Quenmoor
{

int32_t PiecePropSpawner::collisionLayers = 0;
bool PiecePlacement::pickupAnswer = false;
bool PiecePlacement::coinRunAnswer = false;
int32_t PiecePlacement::coinRunLimit = 25;

SeamJournal& TrackWorldJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void PiecePropSpawner::SetUpCollisionLayers(int32_t layers)
{
    TrackWorldJournal().Record("PiecePropSpawner.SetUpCollisionLayers " + std::to_string(layers));
    collisionLayers = layers;
}

void CoinPropSpawner::ReleaseOnPiece(TrackPiece* piece)
{
    TrackWorldJournal().Record("CoinPropSpawner.ReleaseOnPiece " + std::to_string(piece ? piece->Serial : -1));
}

void CoinPropSpawner::ClearCoins(TrackPiece* piece)
{
    TrackWorldJournal().Record("CoinPropSpawner.ClearCoins " + std::to_string(piece ? piece->Serial : -1));
}

void PickupPropSpawner::ReleaseOnPiece(TrackPiece* piece)
{
    TrackWorldJournal().Record("PickupPropSpawner.ReleaseOnPiece " + std::to_string(piece ? piece->Serial : -1));
}

namespace
{
std::string SerialOf(TrackPiece* piece)
{
    return std::to_string(piece ? piece->Serial : -1);
}
} // namespace

bool PiecePlacement::TryPlacePickup(TrackPiece* piece)
{
    TrackWorldJournal().Record("PiecePlacement.TryPlacePickup " + SerialOf(piece));
    return pickupAnswer;
}

bool PiecePlacement::TryPlaceCoinRun(TrackPiece* piece, float chance)
{
    TrackWorldJournal().Record("PiecePlacement.TryPlaceCoinRun " + SerialOf(piece) + " " + std::to_string(chance));
    return coinRunAnswer;
}

void PiecePlacement::UpdateTriggers(TrackPiece* piece, float a, float b)
{
    TrackWorldJournal().Record("PiecePlacement.UpdateTriggers " + SerialOf(piece) + " " + std::to_string(a) + " " +
                               std::to_string(b));
}

void PiecePlacement::ResetForTests()
{
    pickupAnswer = false;
    coinRunAnswer = false;
    coinRunLimit = 25;
}

} // namespace Quenmoor
