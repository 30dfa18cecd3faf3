#pragma once
// TrackPiece: the component on every instance of a track-piece prefab. The
// track manager creates one after another from piece definitions, links
// each to the piece before it and to up to two after it (the list index is
// the exit), places it at the previous piece's exit and measures the
// running distances the pacing reads; four class-wide events announce the
// waypoints the runner reaches on it. Creation, linking and recycling are in
// TrackPiece.cpp, the paths, placement and queries in TrackPiecePaths.cpp.
#include "Game/Content/Track/PooledTrackObject.h"
#include "Game/Content/Track/TrackObject.h"
#include "Game/Track/TrackPieceLayout.h"

#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
} // namespace System::Collections::Generic

namespace OrvexEngine
{
class Material;
}

namespace Quenmoor
{

class FadeMaterialPair;
class PacingController;
class PieceDefinition;
class PieceKey;
class PieceVariant;
class PlacementHint;
class TrackManager;
class TrackQueue;
class ZoneRecord;

class TrackPiece : public PooledTrackObject
{
    ZELKOR_CLASS(TrackPiece, PooledTrackObject)

    template <class T> using List = System::Collections::Generic::List<T>;

    class WorldPath;
    using WaypointHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    using TurnWaypointHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    using MidSectionEnterHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    using MidSectionLeaveHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    using FadeMaterialTable = System::Collections::Generic::Dictionary<int32_t, FadeMaterialPair*>;

    static constexpr int32_t kNoCoinLane = 3;
    static constexpr float kDefaultCoinRunParameter = 0.5f;

    void Ctor();

    // ---- Creation, linking and recycling (TrackPiece.cpp) ----

    // A piece of the definition: the named variant when it exists, else a
    // random one; null when nothing could be made.
    static TrackPiece* Create(PieceDefinition* definition, TrackManager* owner, System::String* variantName);
    static OrvexEngine::GameObject* CreateDefault(PieceDefinition* definition, TrackManager* owner);
    static void SetUsePool(bool value) { UsePool = value; }
    static bool GetCountSpecialKinds() { return CountSpecialKinds; }
    static void SetCountSpecialKinds(bool value) { CountSpecialKinds = value; }
    static void add_WaypointReached(WaypointHandler* handler) { WaypointReached += handler; }
    static void remove_WaypointReached(WaypointHandler* handler) { WaypointReached -= handler; }
    static void add_TurnWaypointReached(TurnWaypointHandler* handler) { TurnWaypointReached += handler; }
    static void remove_TurnWaypointReached(TurnWaypointHandler* handler) { TurnWaypointReached -= handler; }
    static void add_MidSectionEntered(MidSectionEnterHandler* handler) { MidSectionEntered += handler; }
    static void remove_MidSectionEntered(MidSectionEnterHandler* handler) { MidSectionEntered -= handler; }
    static void add_MidSectionLeft(MidSectionLeaveHandler* handler) { MidSectionLeft += handler; }
    static void remove_MidSectionLeft(MidSectionLeaveHandler* handler) { MidSectionLeft -= handler; }

    void Awake();
    void OnDestroy();
    // The pool's despawn notification: the links go with the piece.
    void OnDespawned() { ResetLinks(); }
    void OnSpawned();
    void Initialise(TrackManager* owner, PieceDefinition* definition, PieceVariant* variant);
    void SetWaypointIndex(int32_t index);
    int32_t GetWaypointIndex() { return WaypointIndex; }
    int32_t DecrementWaypointIndex() { return --WaypointIndex; }
    // Raises the waypoint events for the current WaypointIndex.
    void AnnounceWaypoint();
    void Recycle();
    void ResetLinks();
    // Recycles every branch but the one at keep, each with all after it.
    void RecycleBranches(int32_t keep);
    // next continues this piece's exit; a branch already there is recycled.
    void AttachNext(int32_t exit, TrackPiece* next);
    void SetPrevious(TrackPiece* piece) { Previous = piece; }
    TrackPiece* GetPrevious() { return Previous.Get(); }
    List<zelkor::EngineRef<TrackObject>>* GetPlacedObjects() { return PlacedObjects; }
    void GetDefinition(PieceDefinition*& definition) { definition = Definition; }
    void GetIdentity(System::String*& definitionName, System::String*& variantName, PieceKey*& key);
    OrvexEngine::Transform* GetLayoutAnchor();
    void SetPreferredCoinLane(int32_t lane) { PreferredCoinLane = lane; }
    void SetPickupsAllowed(bool allowed) { PickupsAllowed = allowed; }
    void SetFlagged(bool flagged) { Flagged = flagged; }
    int32_t GetCoinRunLane() { return CoinRunLane; }
    static int32_t Identity(int32_t value) { return value; }
    void ClearCoinsInTree();
    void HideToggleGroup();

    // ---- Paths, placement and queries (TrackPiecePaths.cpp) ----

    int32_t GetPathCount();
    bool IsValidPath(int32_t index);
    float GetPathLength(int32_t index);
    float GetExitHeading(int32_t index);
    // A negative point counts from the end; nothing is written when it stays
    // negative or lies beyond the path.
    void GetLayoutPoint(int32_t path, int32_t point, OrvexEngine::Vector3& result);
    void GetWorldPoint(int32_t path, int32_t point, OrvexEngine::Vector3& result);
    int32_t GetWorldPointCount(int32_t path);
    WorldPath* GetFirstWorldPath();
    PointList* GetWorldPoints(int32_t path, PointList*& points);
    float GetPathProgress(int32_t index, int32_t path);
    bool SetCurrentPath(int32_t index);
    int32_t GetCurrentPath() { return CurrentPathIndex; }
    TrackPiece* GetCurrentNextPiece();
    int32_t GetNextCount();
    TrackPiece* GetNext(int32_t index);
    TrackPiece* GetFirstNext() { return GetNext(0); }
    void TransformToWorld(OrvexEngine::Vector3& point);

    bool IsTurning();
    bool IsTurn();
    bool IsFork();
    bool AcceptsTurnA();
    bool AcceptsTurnB();
    bool IsObstacle();
    bool IsBlocker();
    bool HasObstacleABC();
    bool HasMarkerFlag();
    bool IsMidSection();
    bool HasForkB();
    bool IsForkB() { return HasForkB(); }
    bool IsCategory(int32_t category);
    bool IsKindTwoOrFlagged();
    bool IsBlockerA();
    bool IsBlockerB();
    bool IsBlockerC();
    bool HasExtraFlag();
    int32_t GetZoneId();
    int32_t GetPieceId();
    void GetLayoutKind(int32_t& kind, bool& flag);
    bool HasLongPath(WorldPath* path);

    OrvexEngine::Vector3 GetTurnPoint();
    bool IsTurnPointNear(const OrvexEngine::Vector3& position, float radius);
    TrackMarker* FindMarker(int32_t id);
    System::Array<TrackMarker*>* GetMarkers();
    void SetTrackLayer(bool entered);

    // The world paths: one per layout path, local copies until refreshed.
    void RebuildWorldPaths();
    void RefreshWorldPaths();
    // Puts this new piece at previous's exit and turns it by the exit's heading.
    void PlaceAtExit(TrackPiece* previous, int32_t exit);
    void UpdatePacingMeasures(TrackPiece* previous);
    void UpdatePickupDistances();
    void ContinueCoinRun(bool inRun, int32_t limit);
    void EndCoinRun(bool resetPickupDistance, bool skip, float parameter);

    // ---- Visibility, materials and triggers (TrackPieceVisibility.cpp) ----

    // The fade pair of every single-material renderer of the layout, by the
    // renderer's hash code.
    void BuildFadeMaterials();
    void ApplyVisibility(bool visible);
    // The walk over this piece and all after it; the game starts it on the
    // runner's piece with (true, true, 0, -1, false, 0).
    void RefreshVisibility(bool show, bool fromRoot, int32_t forkCount, int32_t side, bool hideAll, int32_t depth);
    void Update() { UpdateMaterials(); }
    void UpdateMaterials();
    void UpdateTriggers(float a, float b);
    static void SetGroupActive(GameObjectRefList* list, bool active);
    static void SetGroupAlternating(GameObjectRefList* list, bool active);
    // The first animated object of the piece on object's game object plays
    // at LayoutEffectSpeed(speed), or at 1.0 without a speed; nothing for a
    // null object or a piece without one.
    void PlayLayoutEffect(OrvexEngine::Component* object, float speed);
    void PlayLayoutEffect(OrvexEngine::Component* object);
    // The speed a layout effect plays at when the runner passes it at speed.
    static float LayoutEffectSpeed(float speed);
    static bool IsMarkerObject(OrvexEngine::Object* object);

    // ---- Pick-up and coin-run placement (TrackPiecePlacement.cpp) ----

    bool TryPlacePickup();
    bool TryPlaceCoinRun(float lateralDefault);
    bool ChooseCoinLane(ZoneRecord* zone, bool& transition, int32_t& lane);
    void PlaceCoin(TrackObject* object, const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                   float height, float time);
    void PlacePickup(TrackObject* object, const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                     float height);

    zelkor::EngineRef<TrackManager> Owner;
    zelkor::EngineRef<TrackPiece> Previous;
    List<zelkor::EngineRef<TrackPiece>>* NextPieces;
    List<zelkor::EngineRef<TrackObject>>* PlacedObjects;
    List<WorldPath*>* WorldPaths;
    int32_t CurrentPathIndex;
    zelkor::EngineRef<TrackPieceLayout> Layout;
    zelkor::EngineRef<OrvexEngine::Transform> CachedTransform;
    FadeMaterialTable* FadeMaterials;
    int32_t MaterialState;
    int32_t VisibilityState;
    int32_t ExtrasState;
    float Heading;
    float DistanceSinceBlocker;
    float DistanceSinceTurn;
    float DistanceSinceFork;
    float DistanceSinceTurnOrFork;
    float DistanceSinceObstacle;
    float DistanceSinceSpecialKind;
    float DistanceSincePickup;
    float DistanceSinceCoinRun;
    float DistanceSinceMidSection;
    int32_t ConsecutiveObstacles;
    int32_t CoinRunCount;
    float CoinRunParameter;
    float RunnerDistance;
    float TriggerDirection;
    bool Flagged;
    PieceDefinition* Definition;
    PieceVariant* Variant;
    int32_t PreferredCoinLane;
    int32_t CoinRunLane;
    bool PickupsAllowed;
    int32_t Serial;
    int32_t WaypointIndex;
    TrackQueue* SourceQueue;
    zelkor::EngineRef<PacingController> SourcePacing;
    PlacementHint* Hint;
    System::Array<TrackMarker*>* Markers;
    OrvexEngine::Vector3 ReferencePoint;
    OrvexEngine::Vector3 CameraOffset;
    OrvexEngine::Vector3 CameraPoint;

    static zelkor::EngineRef<OrvexEngine::Material> InvincibilityPathMaterial;
    static int32_t CreatedCount;
    static bool UsePool;
    static bool CountSpecialKinds;
    static List<bool>* ActivatedAncestors;
    static System::Event<void(TrackPiece*, int32_t)> WaypointReached;
    static System::Event<void(TrackPiece*, int32_t)> TurnWaypointReached;
    static System::Event<void(TrackPiece*, int32_t)> MidSectionEntered;
    static System::Event<void(TrackPiece*, int32_t)> MidSectionLeft;
    static System::Object* MarkerPredicate;
    static void ResetForTests();

private:
    // The shared steps of both PlaceObject variants.
    void PlaceObject(TrackObject* object, const OrvexEngine::Vector3& position, const OrvexEngine::Quaternion& rotation,
                     float height, bool shadowOff);
    // The coins of one run over points [first, last] of world path 0; false
    // when a downward cast found nothing.
    bool LayCoins(int32_t first, int32_t last, float lateral, float height, bool forced);
    // Deactivates again the anchor's ancestors the coin run activated.
    void RestoreAncestors(OrvexEngine::Transform* anchor);
    static OrvexEngine::GameObject* Instantiate(PieceVariant* variant, TrackManager* owner);
    // The layout path, or null for a piece without layout or an index out of range.
    LayoutPath* LayoutPathAt(int32_t index);
    PointList* WorldPointsAt(int32_t index);
};

// The world-space copy of one layout path.
class TrackPiece::WorldPath final : public System::Object
{
    ZELKOR_CLASS(WorldPath, System::Object)

    void Ctor();

    PointList* Points;
};

} // namespace Quenmoor
