#pragma once
// TrackManager: the behaviour that owns the built track of a run: the
// region's settings and zones with their piece definitions, a stack of
// pacing controllers (the active one first), the piece the runner is on and
// the pieces passed, and five callbacks through which the game tells the
// pieces where the viewer and the runner are. Extending the track ahead is
// in TrackExtension.cpp, the upkeep while the runner moves (advancing along
// the pieces, pruning untaken branches, recycling what lies behind) in
// TrackUpkeep.cpp.
#include "Game/Content/Track/TrackManagerBase.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/ZoneRecord.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Material;
class Renderer;
} // namespace OrvexEngine

namespace Quenmoor
{

class PacingController;
class PieceDefinition;
class PieceKey;
class PieceSelection;
class QMGameRunner;
class CameraClipSettings;
class TrackPiece;
class TrackQueue;

class TrackManager : public TrackManagerBase
{
    ZELKOR_CLASS(TrackManager, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using PositionCallback = System::Delegate<OrvexEngine::Vector3()>;
    using PieceCallback = System::Delegate<TrackPiece*()>;
    using FlagCallback = System::Delegate<bool()>;
    using AmountCallback = System::Delegate<float()>;
    using PieceHandler = System::Delegate<void(TrackPiece*)>;
    using DefinitionList = List<PieceDefinition*>;
    using PieceList = List<zelkor::EngineRef<TrackPiece>>;

    static constexpr float kDefaultFadeStart = 60.0f;
    static constexpr float kDefaultFadeEnd = 54.0f;
    static constexpr float kDefaultKeepBehind = 10.0f;
    static constexpr float kDefaultBuildAhead = 80.0f;
    static constexpr int32_t kPlacementRingSize = 25;
    // The layer pieces ahead of the runner are drawn on until it reaches them.
    static constexpr int32_t kDefaultTrackLayer = 8;

    void Ctor();
    static void Cctor();

    // ---- Set-up and reset ----
    void Init(RegionRecord* region, List<zelkor::EngineRef<ZoneRecord>>* zones, PacingController* pacing);
    void Reset();
    // Recycles the runner's piece with all after it and the passed pieces.
    void ReleaseAllPieces() { ReleaseCurrentPiece(); }
    void InstallDefaultCallbacks();
    // A null argument takes the default.
    void SetCallbacks(PositionCallback* position, PieceCallback* piece, FlagCallback* flag, AmountCallback* amount,
                      PieceHandler* handler);

    // ---- Pacing stack ----
    bool PushPacing(PacingController* pacing);
    bool PopPacing();
    PacingController* GetCurrentPacing() { return CurrentPacing.Get(); }
    void NotifyPacing();
    PacingController* GetZonePacing(int32_t zoneId);
    bool IsActivePacingTutorial();

    // ---- Zones and definitions ----
    ZoneRecord* FindZone(int32_t zoneId);
    void GetZonePieces(int32_t zoneId, DefinitionList*& list);
    void FindDefinition(PieceKey* key, PieceDefinition*& definition);
    PieceDefinition* FindRegionDefinition(PieceKey* key);
    ZoneRecord* GetCurrentZone();
    bool GetCurrentZoneId(int32_t& zoneId) override;
    List<zelkor::EngineRef<ZoneRecord>>* GetZones() { return Zones; }
    void SetCurrentPiece(TrackPiece* piece);
    TrackPiece* GetCurrentPiece() { return CurrentPiece.Get(); }

    // ---- Fade materials ----
    void SetFadeDistances(float start, float end);
    void SetRegionFadeAmount(float value);

    // ---- Accessors ----
    float GetBuildAheadDistance() { return BuildAheadDistance; }
    void SetBuildAheadDistance(float value) { BuildAheadDistance = value; }
    bool GetDecoratePieces() { return DecoratePieces; }
    void SetDecoratePieces(bool value) { DecoratePieces = value; }
    float GetFadeStartDistance() { return FadeStartDistance; }
    float GetFadeStartDistanceSq() { return FadeStartDistanceSq; }
    float GetKeepBehindDistance() { return KeepBehindDistance; }
    void ResetKeepBehindDistance() { KeepBehindDistance = kDefaultKeepBehind; }
    int32_t GetKeepBehindCount() { return KeepBehindCount; }
    bool GetUseRunnerDistanceForEvents() { return UseRunnerDistanceForEvents; }
    RegionRecord* GetRegion() { return Region.Get(); }
    CameraClipSettings* GetRegionAttachment() { return RegionAttachment.Get(); }
    int32_t GetRegionId();
    static int32_t ConstantZero() { return 0; }
    static int32_t Identity(int32_t value) { return value; }
    // A fork's right exit is its second path; a plain right turn has one.
    static int32_t RightPathIndex(TrackPiece* piece);
    static System::String* EmptyText() { return ZSTR(""); }

    // ---- Event forwarders to the pieces' class-wide events ----
    using WaypointHandler = System::Delegate<void(TrackPiece*, int32_t)>;
    static void AddWaypointHandler(WaypointHandler* handler);
    static void RemoveWaypointHandler(WaypointHandler* handler);
    static void AddTurnWaypointHandler(WaypointHandler* handler);
    static void RemoveTurnWaypointHandler(WaypointHandler* handler);
    static void AddMidSectionHandlers(WaypointHandler* entered, WaypointHandler* left);
    static void RemoveMidSectionHandlers(WaypointHandler* entered, WaypointHandler* left);

    // The game controller has the manager hear its run start.
    void SubscribeToRunStarted(QMGameRunner* controller);
    void UnsubscribeFromRunStarted(QMGameRunner* controller);
    // The queue under the queue key of json (a dictionary, or a list of
    // entries); whether anything was read. The reading is TrackQueue's.
    static bool ReadTrackQueue(Dravik::JsonObject* json, TrackQueue*& queue);

    // ---- Extension ahead of the runner (TrackExtension.cpp) ----

    // Places pieces after piece until distance (less 2.0) is used up: the
    // piece's queue first, else its pacing, else the active pacing decides.
    // The last piece placed; counter adds up the definitions' piece counts.
    TrackPiece* ExtendTrack(TrackPiece* piece, float distance, int32_t exitIndex, int32_t& counter);
    TrackPiece* ExtendTrack(TrackPiece* piece, float distance);
    TrackPiece* AttachPiece(TrackPiece* previous, PieceDefinition* definition, int32_t exitIndex, bool setCoinLane,
                            int32_t coinLane, bool setPickupsAllowed, bool pickupsAllowed, System::String* variantName);
    // The definition with its lead-in, repeated and trailing pieces; the last
    // piece placed, with the length added and the definition's own piece.
    TrackPiece* PlaceDefinition(TrackPiece* previous, PieceDefinition* definition, float& length,
                                TrackPiece*& placedPiece, int32_t exitIndex, System::String* variantName);
    // A fork with one list per exit; the length counts the shortest branch.
    // The end of the first branch; the branch ends go to openEnds.
    TrackPiece* PlaceFork(TrackPiece* previous, PieceDefinition* definition, float& length, TrackPiece*& firstBranchEnd,
                          PieceList* openEnds, int32_t exitIndex, System::String* variantName, int32_t& branchCount);
    void ExtendFromEnds(TrackPiece* piece, float distance);
    void PlaceAtEnds(TrackPiece* piece, PieceDefinition* definition);
    TrackPiece* BuildStartTrack(TrackQueue* queue);
    void ChangeZone(int32_t zoneId);
    void RecordPlacement(int32_t kind);
    bool IsPlacementRare(int32_t kind);

    // ---- Upkeep while the runner moves (TrackUpkeep.cpp) ----

    // Moves position along the world path pathIndex of piece (entering the
    // next pieces as it runs past their ends); the distance along the
    // segment.
    float AdvanceAlongTrack(TrackPiece*& piece, int32_t& pointIndex, bool raiseEvents, OrvexEngine::Vector3& position,
                            OrvexEngine::Vector3& direction, float speed, bool followPath, float& distance,
                            int32_t pathIndex);
    TrackPiece* NextPiece(TrackPiece* piece);
    TrackPiece* EnterNextPiece(TrackPiece* piece);
    void OnPieceEntered(TrackPiece* entered, TrackPiece* left);
    void UpdateDistancesAhead(float distanceOnCurrent, float a, float b);
    void AddDistanceAhead(TrackPiece* piece, float delta);
    bool FindPlainPiece(TrackPiece* startPiece, TrackPiece*& piece, int32_t& pointIndex, OrvexEngine::Vector3& position,
                        OrvexEngine::Vector3& direction);
    // Recycles every piece after piece and then piece itself.
    void RecyclePieceTree(TrackPiece* piece);
    PieceList* CollectBackwards();
    // The pieces kept behind the runner, then the current piece and every
    // piece built ahead of it, nearest first.
    PieceList* GetActivePieces();
    std::vector<int32_t> GetActivePieceIds() override;
    void HidePassedPieces();
    void AddPassedPiece(TrackPiece* piece);
    // The fade-material pair of material: the region's shared pairs, then
    // the zones' (all for zone -1). Without the quality flag an opaque
    // material is first swapped for its alpha one (on the renderer too).
    bool FindFadeEntry(OrvexEngine::Material* material, OrvexEngine::Renderer* renderer, int32_t zoneId,
                       FadeMaterialPair*& entry);
    bool FindFadeEntry(OrvexEngine::Renderer* renderer, int32_t zoneId, FadeMaterialPair*& entry);
    bool FindFadeEntry(OrvexEngine::Renderer* renderer, FadeMaterialPair*& entry);

    float FadeStartDistance;
    PositionCallback* PositionSource;
    PieceCallback* RunnerPieceSource;
    FlagCallback* RunnerFlagSource;
    AmountCallback* RunnerAdvanceSource;
    PieceHandler* CurrentPieceChanged;
    bool UseRunnerDistanceForEvents;
    zelkor::EngineRef<RegionRecord> Region;
    zelkor::EngineRef<CameraClipSettings> RegionAttachment;
    List<zelkor::EngineRef<ZoneRecord>>* Zones;
    List<zelkor::EngineRef<PacingController>>* PacingStack;
    zelkor::EngineRef<PacingController> CurrentPacing;
    PieceList* PassedPieces;
    float PassedLength;
    zelkor::EngineRef<TrackPiece> CurrentPiece;
    int32_t CurrentZoneIndex;
    float FadeInStart;
    float FadeInEnd;
    float FadeStartDistanceSq;
    float KeepBehindDistance;
    int32_t KeepBehindCount;
    float BuildAheadDistance;
    PieceSelection* Selection;
    List<int32_t>* RecentPlacements;
    int32_t RecentPlacementIndex;
    bool DecoratePieces;
    PieceList* TraversalStack;
    PieceList* OpenEnds;
    int32_t TrackLayer;
    // Placement switches: coin lanes chosen freely, coins and pick-ups on
    // every kind of piece.
    bool CoinLanesFlexible;
    bool CoinsOnAllPieces;
    bool PickupsOnAllPieces;

    static System::String* ClassText;

    static System::String* FadeStartProperty() { return ZSTR("_FadeStart"); }
    static System::String* FadeEndProperty() { return ZSTR("_FadeEnd"); }
    static System::String* FadeAmountProperty() { return ZSTR("_FadeAmount"); }

private:
    void ReleaseCurrentPiece();
    // Moves piece on to its next piece at point 0 of path 0; false (nothing
    // changed) when there is no next piece or its path has no segment.
    bool MoveOn(TrackPiece*& piece, int32_t& pointIndex, int32_t& pathIndex, bool raiseEvents);
    void RecyclePassedBehind();
    void WriteFadeDistances(FadeMaterialList* pairs, float start, float end);
};

} // namespace Quenmoor
