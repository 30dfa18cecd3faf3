/*
 * Keeps the region's shared objects and settings in statics, gives region and zone records their
 * starting values, and takes the calls that track pieces make on spawners and placement. Those
 * calls change nothing on the piece: they write a line to the shared journal, and the two
 * placement attempts return answers set beforehand. Content listeners are really added to and
 * removed from the region manager's events. Most of the static state goes back to its start
 * through RegionManager::ResetForTests, which also resets the placement answers.
 */
#include "Game/Seams/TrackAndWorld.h"

#include "Game/Seams/PacingSupport.h"
#include "Game/Services/Core/SeededRandom.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

// Not marked Sealed, because the class is not final; the same holds for the region and zone
// records below. The four events are registered as private although the C++ members are public,
// and listeners go through the Add and Remove methods.
ZELKOR_REGISTER_CLASS(Quenmoor::RegionManager, "", "RegionManager", "Game")
{
    using Quenmoor::RegionManager;
    ZELKOR_FIELD(ContentState, Private);
    ZELKOR_FIELD(ContentProgress, Private);
    ZELKOR_FIELD(ContentLoaded, Private);
    ZELKOR_FIELD(ContentError, Private);
    ZELKOR_STATIC_FIELD(trackManager, Public);
    ZELKOR_STATIC_FIELD(random, Public);
    ZELKOR_STATIC_FIELD(lightingMode, Public);
    ZELKOR_STATIC_FIELD(fadeRenderer, Public);
    ZELKOR_METHOD(GetTrackManager);
    ZELKOR_METHOD(GetRandom);
}

ZELKOR_REGISTER_CLASS(Quenmoor::FadeMaterialPair, "", "FadeMaterialPair", "Game")
{
    using Quenmoor::FadeMaterialPair;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Opaque, Public);
    ZELKOR_FIELD(Fade, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RegionRecord, "", "RegionRecord", "Game")
{
    using Quenmoor::RegionRecord;
    ZELKOR_FIELD(RegionId, Public);
    ZELKOR_FIELD(UseRunnerDistanceForEvents, Public);
    ZELKOR_FIELD(BuildDistance, Public);
    ZELKOR_FIELD(CullDistance, Public);
    ZELKOR_FIELD(FadeInEndDistance, Public);
    ZELKOR_FIELD(StartTrack, Public);
    ZELKOR_FIELD(InvincibilityPathMaterial, Public);
    ZELKOR_FIELD(ShadowColor, Public);
    ZELKOR_FIELD(SharedFadeMaterials, Public);
    ZELKOR_FIELD(QualitySwapMaterials, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ZoneRecord, "", "ZoneRecord", "Game")
{
    using Quenmoor::ZoneRecord;
    ZELKOR_FIELD(ZoneId, Public);
    ZELKOR_FIELD(Definitions, Public);
    ZELKOR_FIELD(FadeMaterials, Public);
    ZELKOR_FIELD(OpenZone, Public);
    ZELKOR_FIELD(EdgeWidth, Public);
    ZELKOR_FIELD(FallThreshold, Public);
    ZELKOR_FIELD(FadeAmount, Public);
    ZELKOR_FIELD(ObstaclesInFastTurn, Public);
    ZELKOR_FIELD(Tutorial, Public);
    ZELKOR_FIELD(RideType, Public);
    ZELKOR_FIELD(RideKey, Public);
    ZELKOR_FIELD(RideCameraClip, Public);
    ZELKOR_FIELD(ResumeKind, Public);
}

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

zelkor::EngineRef<TrackManager> RegionManager::trackManager;
Dravik::SeededRandom* RegionManager::random = nullptr;
int32_t RegionManager::lightingMode = 0;
zelkor::EngineRef<OrvexEngine::Renderer> RegionManager::fadeRenderer;
int32_t PiecePropSpawner::collisionLayers = 0;
bool PiecePlacement::pickupAnswer = false;
bool PiecePlacement::coinRunAnswer = false;
// PiecePlacement::ResetForTests repeats these three starting values, so a change here has to be
// made there as well.
int32_t PiecePlacement::coinRunLimit = 25;

SeamJournal& TrackWorldJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

// Made on first use and then shared, so each draw by one caller moves the sequence on for all the
// others. After a reset the next call makes a new generator from seed 0, while a pointer kept from
// before still refers to the old one.
Dravik::SeededRandom* RegionManager::GetRandom()
{
    if (!random)
        random = zelkor::New<Dravik::SeededRandom>(0);
    return random;
}

// The eight listener methods follow one pattern: journal the call, then change the event. The line
// is written whatever the event does with the handler, so the journal shows calls made, not who is
// subscribed.
void RegionManager::AddContentStateListener(ContentStateHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentStateListener");
    ContentState += handler;
}

void RegionManager::RemoveContentStateListener(ContentStateHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentStateListener");
    ContentState -= handler;
}

void RegionManager::AddContentProgressListener(ContentProgressHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentProgressListener");
    ContentProgress += handler;
}

void RegionManager::RemoveContentProgressListener(ContentProgressHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentProgressListener");
    ContentProgress -= handler;
}

// These handlers take a bool and an int32_t, unlike the one-argument handlers of the other three
// events.
void RegionManager::AddContentLoadedListener(ContentLoadedHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentLoadedListener");
    ContentLoaded += handler;
}

void RegionManager::RemoveContentLoadedListener(ContentLoadedHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentLoadedListener");
    ContentLoaded -= handler;
}

void RegionManager::AddContentErrorListener(ContentErrorHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.AddContentErrorListener");
    ContentError += handler;
}

void RegionManager::RemoveContentErrorListener(ContentErrorHandler* handler)
{
    TrackWorldJournal().Record("RegionManager.RemoveContentErrorListener");
    ContentError -= handler;
}

// Clears the statics only. Listeners belong to each region manager and stay subscribed, the
// journal keeps its lines, and PiecePropSpawner::collisionLayers has a reset of its own.
void RegionManager::ResetForTests()
{
    trackManager = nullptr;
    random = nullptr;
    lightingMode = 0;
    fadeRenderer = nullptr;
    PiecePlacement::ResetForTests();
}

void RegionRecord::Ctor()
{
    // The base constructor runs first, before the record's own values are set.
    ZelkorBehaviour::Ctor();
    // An ID of -1 marks a record that has not been given one, since 0 could be a real ID.
    RegionId = -1;
    // The three distances are set in falling order, 80, 60 and 54, so by default the fade-in ends
    // 6 short of the cull distance and 26 short of the build distance.
    BuildDistance = 80.0f;
    CullDistance = 60.0f;
    FadeInEndDistance = 54.0f;
    // Both lists are made here so that a new record can be walked without a null test.
    SharedFadeMaterials = FadeMaterialList::New();
    QualitySwapMaterials = FadeMaterialList::New();
}

void ZoneRecord::Ctor()
{
    ZelkorBehaviour::Ctor();
    ZoneId = -1;
    // Starts empty, not null, like the fade materials below; pieces are added to it later.
    Definitions = System::Collections::Generic::List<PieceDefinition*>::New();
    FadeMaterials = FadeMaterialList::New();
    // No edge falls unless the zone asks for them.
    FallThreshold = 1.0f;
}

// The value is class-wide: a later call replaces the layers for every spawner instead of adding to
// them.
void PiecePropSpawner::SetUpCollisionLayers(int32_t layers)
{
    TrackWorldJournal().Record("PiecePropSpawner.SetUpCollisionLayers " + std::to_string(layers));
    collisionLayers = layers;
}

// Only the piece's serial is recorded, with -1 for a null piece, so the call can be made without a
// piece. ClearCoins and the pick-up spawner's release use the same form, and the method name tells
// their lines apart.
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
// Gives the placement methods below the same -1 for a null piece that the spawners above write.
std::string SerialOf(TrackPiece* piece)
{
    return std::to_string(piece ? piece->Serial : -1);
}
} // namespace

// The answer does not depend on the piece: every call returns pickupAnswer until it is changed,
// and a null piece gets the same result.
bool PiecePlacement::TryPlacePickup(TrackPiece* piece)
{
    TrackWorldJournal().Record("PiecePlacement.TryPlacePickup " + SerialOf(piece));
    return pickupAnswer;
}

bool PiecePlacement::TryPlaceCoinRun(TrackPiece* piece, float chance)
{
    // std::to_string writes a float with six decimals, so a chance of 0.25 on piece 7 is recorded
    // as "PiecePlacement.TryPlaceCoinRun 7 0.250000". Text compared with the journal needs that
    // form.
    TrackWorldJournal().Record("PiecePlacement.TryPlaceCoinRun " + SerialOf(piece) + " " + std::to_string(chance));
    return coinRunAnswer;
}

// Records both distances after the serial, in the order they were passed, and changes nothing on
// the piece.
void PiecePlacement::UpdateTriggers(TrackPiece* piece, float a, float b)
{
    TrackWorldJournal().Record("PiecePlacement.UpdateTriggers " + SerialOf(piece) + " " + std::to_string(a) + " " +
                               std::to_string(b));
}

// Also called by RegionManager::ResetForTests, so a test that resets the region loses any
// placement answers it set before; set them after the reset.
void PiecePlacement::ResetForTests()
{
    pickupAnswer = false;
    coinRunAnswer = false;
    coinRunLimit = 25;
}

} // namespace Quenmoor
