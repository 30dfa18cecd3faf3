#pragma once
// Stand-ins for the track's later parts until they are built: the region
// manager (its track manager, its four content listeners, its one random
// generator, its log tag, lighting mode and fade renderer), the region and
// zone records with the fields the track manager and the pieces read, the
// fade-material pair, and the prop spawners (the piece-attached spawner's
// class-wide set-up; the coin and pick-up spawners' release of what they
// placed on a piece), and the pieces' placement of pick-ups and coin runs
// with their distance triggers (their calls are journaled; tests set what
// they answer). Journal: TrackWorldJournal().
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

class RegionManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionManager, OrvexEngine::ZelkorBehaviour)

    using ContentStateHandler = System::Delegate<void(bool)>;
    using ContentProgressHandler = System::Delegate<void(float)>;
    using ContentLoadedHandler = System::Delegate<void(bool, int32_t)>;
    using ContentErrorHandler = System::Delegate<void(int32_t)>;

    // The track manager of the loaded world.
    static TrackManager* GetTrackManager() { return trackManager.Get(); }
    // The track's one random generator (made with seed 0 on first use).
    static Dravik::SeededRandom* GetRandom();

    void AddContentStateListener(ContentStateHandler* handler);
    void RemoveContentStateListener(ContentStateHandler* handler);
    void AddContentProgressListener(ContentProgressHandler* handler);
    void RemoveContentProgressListener(ContentProgressHandler* handler);
    void AddContentLoadedListener(ContentLoadedHandler* handler);
    void RemoveContentLoadedListener(ContentLoadedHandler* handler);
    void AddContentErrorListener(ContentErrorHandler* handler);
    void RemoveContentErrorListener(ContentErrorHandler* handler);

    System::Event<void(bool)> ContentState;
    System::Event<void(float)> ContentProgress;
    System::Event<void(bool, int32_t)> ContentLoaded;
    System::Event<void(int32_t)> ContentError;

    // The tag the track's errors are logged under.
    static System::String* LogTag() { return ZSTR("Region"); }
    // The region's lighting mode (1 leaves the pieces' baked lightmaps alone).
    static int32_t GetLightingMode() { return lightingMode; }
    // The renderer whose material takes the region's fade amount, if any.
    static OrvexEngine::Renderer* GetFadeRenderer() { return fadeRenderer.Get(); }

    static zelkor::EngineRef<TrackManager> trackManager;
    static Dravik::SeededRandom* random;
    static int32_t lightingMode;
    static zelkor::EngineRef<OrvexEngine::Renderer> fadeRenderer;
    static void ResetForTests();
};

// The opaque and the fade material of one renderer.
class FadeMaterialPair final : public System::Object
{
    ZELKOR_CLASS(FadeMaterialPair, System::Object)

    zelkor::EngineRef<OrvexEngine::Material> Opaque;
    zelkor::EngineRef<OrvexEngine::Material> Fade;
};

using FadeMaterialList = System::Collections::Generic::List<FadeMaterialPair*>;

// The region prefab's record: what the track manager reads of it.
class RegionRecord : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionRecord, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t RegionId;
    bool UseRunnerDistanceForEvents;
    float BuildDistance;
    float CullDistance;
    float FadeInEndDistance;
    // The queue the start track is built from (null: the first definition).
    TrackQueue* StartTrack;
    zelkor::EngineRef<OrvexEngine::Material> InvincibilityPathMaterial;
    OrvexEngine::Color ShadowColor;
    FadeMaterialList* SharedFadeMaterials;
    // Opaque materials (Opaque) and the alpha ones (Fade) that replace them
    // on devices without the quality flag.
    FadeMaterialList* QualitySwapMaterials;
};

// A zone prefab's record: its ID, piece definitions and fade materials.
class ZoneRecord : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ZoneRecord, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    int32_t ZoneId;
    System::Collections::Generic::List<PieceDefinition*>* Definitions;
    FadeMaterialList* FadeMaterials;
    bool OpenZone;
    // The edge fall's width and threshold: with a width above 0 the open
    // side of a piece catches a runner steering towards it; else a
    // threshold below 1 lets any steering past it fall.
    float EdgeWidth;
    float FallThreshold;
    float FadeAmount;
    // Obstacles may be placed in fast-turn sections of this zone.
    bool ObstaclesInFastTurn;
    // The zone's tutorial pacing, if it has one.
    zelkor::EngineRef<TutorialPacing> Tutorial;
    // The ride the runner takes in this zone (0 none, 1 prop, 2 surface,
    // 3 surface-follow, 4 roll), the key of its animation table and prop,
    // the camera clip played during it (null: none) and how a resurrected
    // runner re-enters it (1 tilt, 2 to 5 the rides above, 0 not at all).
    int32_t RideType;
    int32_t RideKey;
    System::String* RideCameraClip;
    int32_t ResumeKind;
};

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
