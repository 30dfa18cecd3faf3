#pragma once
// Stand-ins for the track's later parts until they are built: the prop
// spawners (the piece-attached spawner's class-wide set-up; the coin and
// pick-up spawners' release of what they placed on a piece), and the pieces'
// placement of pick-ups and coin runs with their distance triggers (their
// calls are journaled; tests set what they answer). Journal:
// TrackWorldJournal().
#include "Game/Seams/SeamJournal.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{
class Material;
class Renderer;
} // namespace OrvexEngine

namespace Dravik
{
class SeededRandom;
}

namespace Quenmoor
{

class PieceDefinition;
class TrackManager;
class TrackPiece;
class TrackQueue;
class TutorialPacing;

SeamJournal& TrackWorldJournal();

// The first of the prop spawners that sit on track pieces.
class PiecePropSpawner final : public System::Object
{
    ZELKOR_CLASS(PiecePropSpawner, System::Object)

    // The layers the spawned props test against, for every spawner.
    static void SetUpCollisionLayers(int32_t layers);

    static int32_t collisionLayers;
    static void ResetForTests() { collisionLayers = 0; }
};

// The coin and pick-up spawners, as far as a piece asks them to let go of
// what they placed on it.
class CoinPropSpawner final : public System::Object
{
    ZELKOR_CLASS(CoinPropSpawner, System::Object)

    static void ReleaseOnPiece(TrackPiece* piece);
    static void ClearCoins(TrackPiece* piece);
};

class PickupPropSpawner final : public System::Object
{
    ZELKOR_CLASS(PickupPropSpawner, System::Object)

    static void ReleaseOnPiece(TrackPiece* piece);
};

// What the track manager asks of a finished piece: a pick-up and a coin run
// (the real ones ask the manager's IsPlacementRare), the coin-run length
// limit of the run tuning, and the update of the piece's distance triggers.
class PiecePlacement final : public System::Object
{
    ZELKOR_CLASS(PiecePlacement, System::Object)

    static bool TryPlacePickup(TrackPiece* piece);
    static bool TryPlaceCoinRun(TrackPiece* piece, float chance);
    // The run tuning's MaxCoinsPerRun; 25 without a tuning.
    static int32_t CoinRunLimit() { return coinRunLimit; }
    static void UpdateTriggers(TrackPiece* piece, float a, float b);

    static bool pickupAnswer;
    static bool coinRunAnswer;
    static int32_t coinRunLimit;
    static void ResetForTests();
};

} // namespace Quenmoor
