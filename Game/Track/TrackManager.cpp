/*
 * Holds the state of the running track: the region and its zones, the current and passed pieces,
 * the pacing controllers and the callbacks through which the runner is read. Init fills this state
 * from a region record and Reset empties it; both recycle the old pieces through
 * ReleaseCurrentPiece. In between, SetCurrentPiece moves the track on and works out the zone that
 * GetCurrentZone reports, while the pacing stack decides which controller is in charge. Zone and
 * definition lookups are linear searches of Zones, so they find nothing before Init or after
 * Reset. Fade distances are pushed into the materials of the region and its zones.
 */
#include "Game/Track/TrackManager.h"
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Track/RegionManager.h"

#include "Game/Content/Track/TrackObject.h"
#include "Game/Flow/CameraClipSettings.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PacingController.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackQueue.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

// Fields marked NotSerialized are run state or derived values. Of the others, FadeStartDistance,
// BuildAheadDistance and UseRunnerDistanceForEvents are overwritten by Init from the region
// record, and KeepBehindDistance goes back to its default there, so values stored for these four
// last until Init at most.
ZELKOR_REGISTER_CLASS(Quenmoor::TrackManager, "", "TrackManager", "Game")
{
    using Quenmoor::TrackManager;
    b.StaticConstructor<&TrackManager::Cctor>();
    ZELKOR_FIELD(FadeStartDistance, Public);
    ZELKOR_FIELD(PositionSource, Public).NotSerialized();
    ZELKOR_FIELD(RunnerPieceSource, Public).NotSerialized();
    ZELKOR_FIELD(RunnerFlagSource, Public).NotSerialized();
    ZELKOR_FIELD(RunnerAdvanceSource, Public).NotSerialized();
    ZELKOR_FIELD(CurrentPieceChanged, Public).NotSerialized();
    ZELKOR_FIELD(UseRunnerDistanceForEvents, Public);
    ZELKOR_FIELD(Region, Public).NotSerialized();
    ZELKOR_FIELD(RegionAttachment, Public).NotSerialized();
    ZELKOR_FIELD(Zones, Public).NotSerialized();
    ZELKOR_FIELD(PacingStack, Public).NotSerialized();
    ZELKOR_FIELD(CurrentPacing, Public).NotSerialized();
    ZELKOR_FIELD(PassedPieces, Public).NotSerialized();
    ZELKOR_FIELD(PassedLength, Public).NotSerialized();
    ZELKOR_FIELD(CurrentPiece, Public).NotSerialized();
    ZELKOR_FIELD(CurrentZoneIndex, Public).NotSerialized();
    ZELKOR_FIELD(FadeInStart, Public).NotSerialized();
    ZELKOR_FIELD(FadeInEnd, Public).NotSerialized();
    ZELKOR_FIELD(FadeStartDistanceSq, Public).NotSerialized();
    ZELKOR_FIELD(KeepBehindDistance, Public);
    ZELKOR_FIELD(KeepBehindCount, Public);
    ZELKOR_FIELD(BuildAheadDistance, Public);
    ZELKOR_FIELD(Selection, Public).NotSerialized();
    ZELKOR_FIELD(RecentPlacements, Public).NotSerialized();
    ZELKOR_FIELD(RecentPlacementIndex, Public).NotSerialized();
    ZELKOR_FIELD(DecoratePieces, Public);
    ZELKOR_FIELD(TraversalStack, Public).NotSerialized();
    ZELKOR_FIELD(OpenEnds, Public).NotSerialized();
    ZELKOR_FIELD(TrackLayer, Public);
    ZELKOR_FIELD(CoinLanesFlexible, Public);
    ZELKOR_FIELD(CoinsOnAllPieces, Public);
    ZELKOR_FIELD(PickupsOnAllPieces, Public);
    ZELKOR_STATIC_FIELD(ClassText, Public);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(InstallDefaultCallbacks);
    ZELKOR_METHOD(SetCallbacks);
    ZELKOR_METHOD(PushPacing);
    ZELKOR_METHOD(PopPacing);
    ZELKOR_METHOD(GetCurrentPacing);
    ZELKOR_METHOD(NotifyPacing);
    ZELKOR_METHOD(FindZone);
    ZELKOR_METHOD(GetCurrentZone);
    ZELKOR_METHOD(SetCurrentPiece);
    ZELKOR_METHOD(GetActivePieces);
    ZELKOR_METHOD(SetFadeDistances);
    ZELKOR_METHOD(SetRegionFadeAmount);
    ZELKOR_METHOD(ResetKeepBehindDistance);
    ZELKOR_METHOD(SubscribeToRunStarted);
    ZELKOR_METHOD(UnsubscribeFromRunStarted);
    ZELKOR_METHOD(IsActivePacingTutorial);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Vector3;
using System::String;

String* TrackManager::ClassText = nullptr;

namespace
{
// Asks the engine's own conversion instead of testing the pointer, so the engine decides whether
// the object still counts as existing.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

Vector3 NoPosition()
{
    return Vector3(0, 0, 0);
}
TrackPiece* NoPiece()
{
    return nullptr;
}
bool NoFlag()
{
    return false;
}
float NoAmount()
{
    return 0.0f;
}
void IgnorePiece(TrackPiece*) {}

// Gives the error in FindRegionDefinition something to print when the key itself is null.
String* KeyText(PieceKey* key)
{
    return key ? key->ToString() : ZSTR("null");
}
} // namespace

void TrackManager::Cctor()
{
    ClassText = ZSTR("TrackManager");
}

// PassedPieces and RecentPlacements are not created here: the first appears in
// ReleaseCurrentPiece, the second in Init.
void TrackManager::Ctor()
{
    ZelkorBehaviour::Ctor();
    FadeStartDistance = kDefaultFadeStart;
    InstallDefaultCallbacks();
    Zones = List<zelkor::EngineRef<ZoneRecord>>::New();
    PacingStack = List<zelkor::EngineRef<PacingController>>::New();
    CurrentZoneIndex = -1;
    FadeInStart = kDefaultFadeStart;
    FadeInEnd = kDefaultFadeEnd;
    // Kept equal to the square of FadeStartDistance; whoever changes one must change the other, as
    // Init does.
    FadeStartDistanceSq = kDefaultFadeStart * kDefaultFadeStart;
    KeepBehindDistance = kDefaultKeepBehind;
    KeepBehindCount = 1;
    BuildAheadDistance = kDefaultBuildAhead;
    Selection = zelkor::New<PieceSelection>();
    RecentPlacementIndex = -1;
    DecoratePieces = true;
    TraversalStack = PieceList::New();
    OpenEnds = PieceList::New();
    TrackLayer = kDefaultTrackLayer;
}

// ---- Set-up and reset ---------------------------------------------------------------

void TrackManager::Init(RegionRecord* region, List<zelkor::EngineRef<ZoneRecord>>* zones, PacingController* pacing)
{
    // A piece left over from an earlier run is reported, but set-up goes on and the next call
    // recycles it.
    if (CurrentPiece)
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The track manager was not reset: {0} is still current"),
                            CurrentPiece->get_gameObject()->get_name());
    ReleaseCurrentPiece();
    CurrentZoneIndex = -1;
    Region = region;
    Zones->Clear();
    // The entries are copied, so later changes to the caller's list do not reach Zones.
    if (zones)
        for (const zelkor::EngineRef<ZoneRecord>& zone : *zones)
            Zones->Add(zone);
    // Both are emptied before PushPacing below, so the region's controller goes in as the first
    // one: it has no predecessor to cover and cannot be refused as a duplicate.
    CurrentPacing = nullptr;
    PacingStack->Clear();
    RegionRecord* record = zelkor::NotNull(region);
    // Without an explicit controller, the one on the region's own game object is used.
    if (!pacing)
        pacing = record->get_gameObject()->GetComponent<PacingController>();
    RegionAttachment = record->get_gameObject()->GetComponent<CameraClipSettings>();
    // PushPacing refuses a missing controller and leaves CurrentPacing null, which the following
    // test reports as a region error.
    PushPacing(pacing);
    if (!CurrentPacing)
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The region has no pacing controller"));
    UseRunnerDistanceForEvents = record->UseRunnerDistanceForEvents;
    BuildAheadDistance = record->BuildDistance;
    FadeStartDistance = record->CullDistance;
    FadeStartDistanceSq = FadeStartDistance * FadeStartDistance;
    KeepBehindDistance = kDefaultKeepBehind;
    // Any callbacks set earlier are dropped here, so SetCallbacks has to come after Init.
    InstallDefaultCallbacks();
    TrackPiece::InvincibilityPathMaterial = record->InvincibilityPathMaterial;
    // Needs Region and Zones in place already, since their materials are the ones written. The
    // cull distance serves as the fade start.
    SetFadeDistances(FadeStartDistance, record->FadeInEndDistance);
    RecentPlacements = List<int32_t>::New();
    RecentPlacementIndex = -1;
    const OrvexEngine::Color& shadow = record->ShadowColor;
    ShaderKeywordController::SetGlobalVector(ShaderGlobalName::ProjectedShadowColor,
                                             OrvexEngine::Vector4(shadow.r, shadow.g, shadow.b, shadow.a));
}

// Callbacks go back to the neutral ones before the pieces are recycled, so the former listeners
// are no longer bound while the track is taken down.
void TrackManager::Reset()
{
    TrackPiece::InvincibilityPathMaterial = nullptr;
    InstallDefaultCallbacks();
    ReleaseCurrentPiece();
    Zones->Clear();
    CurrentZoneIndex = -1;
    Region = nullptr;
    CurrentPacing = nullptr;
    // Index 0 is the top of the stack, so controllers are told from the newest to the oldest. The
    // true flag marks a full reset; PopPacing passes false. CurrentPacing is already null at this
    // point.
    for (int32_t i = 0; i < PacingStack->get_Count(); ++i)
        if (PacingController* pacing = (*PacingStack)[i].Get(); Alive(pacing))
            pacing->OnRemoved(this, true);
    PacingStack->Clear();
}

// Builds a new list on each call, with passed pieces first, then the current piece, then what lies
// ahead. Without a live current piece the passed ones are all it returns.
TrackManager::PieceList* TrackManager::GetActivePieces()
{
    auto* pieces = PieceList::New();
    if (PassedPieces)
        for (const zelkor::EngineRef<TrackPiece>& piece : *PassedPieces)
            if (Alive(piece.Get()))
                pieces->Add(piece);
    if (!Alive(CurrentPiece.Get()))
        return pieces;
    // The built track ahead is a tree: walk it level by level.
    int32_t next = pieces->get_Count();
    pieces->Add(CurrentPiece);
    // The result list doubles as the queue. With passed pieces A and B, current piece C, exits D
    // and E from C, and F after D, next starts at 2 and the list ends as A, B, C, D, E, F. Visited
    // pieces are not marked, so this relies on the exits forming no loop.
    for (; next < pieces->get_Count(); ++next)
    {
        TrackPiece* piece = (*pieces)[next].Get();
        for (int32_t exit = 0; exit < piece->GetNextCount(); ++exit)
            if (TrackPiece* after = piece->GetNext(exit))
                pieces->Add(after);
    }
    return pieces;
}

// Recycles the current piece with the track built ahead of it, then each passed piece. It neither
// raises CurrentPieceChanged nor touches CurrentZoneIndex; Init and Reset set the index to -1
// themselves.
void TrackManager::ReleaseCurrentPiece()
{
    RecyclePieceTree(CurrentPiece.Get());
    CurrentPiece = nullptr;
    if (!PassedPieces)
        PassedPieces = PieceList::New();
    for (const zelkor::EngineRef<TrackPiece>& passed : *PassedPieces)
        if (passed)
            passed->Recycle();
    PassedPieces->Clear();
    // PassedLength belongs to the list just cleared, so the two are reset together.
    PassedLength = 0.0f;
}

// Keeps the five fields non-null, which lets SetCurrentPiece invoke its handler without a check.
void TrackManager::InstallDefaultCallbacks()
{
    PositionSource = PositionCallback::Bind(&NoPosition);
    RunnerPieceSource = PieceCallback::Bind(&NoPiece);
    RunnerFlagSource = FlagCallback::Bind(&NoFlag);
    RunnerAdvanceSource = AmountCallback::Bind(&NoAmount);
    CurrentPieceChanged = PieceHandler::Bind(&IgnorePiece);
}

// Replaces all five callbacks at once. A null argument installs the neutral function; it does not
// keep the callback set before.
void TrackManager::SetCallbacks(PositionCallback* position, PieceCallback* piece, FlagCallback* flag,
                                AmountCallback* amount, PieceHandler* handler)
{
    PositionSource = position ? position : PositionCallback::Bind(&NoPosition);
    RunnerPieceSource = piece ? piece : PieceCallback::Bind(&NoPiece);
    RunnerFlagSource = flag ? flag : FlagCallback::Bind(&NoFlag);
    RunnerAdvanceSource = amount ? amount : AmountCallback::Bind(&NoAmount);
    CurrentPieceChanged = handler ? handler : PieceHandler::Bind(&IgnorePiece);
}

// ---- Pacing stack -----------------------------------------------------------------

bool TrackManager::PushPacing(PacingController* pacing)
{
    // A refused push returns false and leaves the stack and the current controller as they were.
    if (!Alive(pacing))
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("No pacing controller to push"));
        return false;
    }
    // A controller may be on the stack once at most, so each push matches one pop.
    for (const zelkor::EngineRef<PacingController>& held : *PacingStack)
        if (held == pacing)
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} is on the pacing stack already"),
                                pacing->get_gameObject()->get_name());
            return false;
        }
    PacingController* previous = CurrentPacing.Get();
    // The old top hears that it is covered while it is still current; the new one hears OnPushed
    // once it is current. Pushing B over A calls OnCovered on A, makes the stack B, A and then
    // calls OnPushed on B with A as predecessor.
    if (Alive(previous))
        previous->OnCovered(this);
    PacingStack->Insert(0, pacing);
    CurrentPacing = pacing;
    pacing->OnPushed(this, Alive(previous) ? previous : nullptr);
    return true;
}

bool TrackManager::PopPacing()
{
    // The bottom controller cannot be popped, so a run keeps its region pacing until Reset or the
    // next Init.
    if (PacingStack->get_Count() <= 1)
        return false;
    // Told before removal, while it is still the current controller and still at index 0.
    if (PacingController* leaving = CurrentPacing.Get(); Alive(leaving))
        leaving->OnRemoved(this, false);
    PacingStack->RemoveAt(0);
    // The count was at least two on entry, so index 0 exists after the removal. With B, A on the
    // stack, A becomes current and gets OnUncovered.
    CurrentPacing = (*PacingStack)[0];
    if (CurrentPacing)
        CurrentPacing->OnUncovered(this);
    return true;
}

// Needs a current controller, so it belongs after an Init that found one and before Reset.
void TrackManager::NotifyPacing()
{
    CurrentPacing->OnNotify();
}

PacingController* TrackManager::GetZonePacing(int32_t zoneId)
{
    ZoneRecord* zone = FindZone(zoneId);
    return zone ? zone->get_gameObject()->GetComponent<PacingController>() : nullptr;
}

bool TrackManager::IsActivePacingTutorial()
{
    return CurrentPacing && CurrentPacing->IsTutorial();
}

// ---- Zones and definitions ----------------------------------------------------------

ZoneRecord* TrackManager::FindZone(int32_t zoneId)
{
    // If two zones share an id, the first in list order wins.
    for (const zelkor::EngineRef<ZoneRecord>& zone : *Zones)
        if (zone && zone->ZoneId == zoneId)
            return zone.Get();
    return nullptr;
}

// Hands out the zone's own list, not a copy, so changes made through it change the zone. An
// unknown id gives null.
void TrackManager::GetZonePieces(int32_t zoneId, DefinitionList*& list)
{
    ZoneRecord* zone = FindZone(zoneId);
    list = zone ? zone->Definitions : nullptr;
}

// Searches zone by zone in list order and stops at the first equal key. The output is cleared
// first, so a null key or a miss leaves null and not the caller's old value.
void TrackManager::FindDefinition(PieceKey* key, PieceDefinition*& definition)
{
    definition = nullptr;
    if (!key)
        return;
    for (const zelkor::EngineRef<ZoneRecord>& zone : *Zones)
    {
        if (!zone || !zone->Definitions)
            continue;
        for (PieceDefinition* candidate : *zone->Definitions)
            if (candidate && key->Equals(candidate->Key))
            {
                definition = candidate;
                return;
            }
    }
}

// Stricter than FindDefinition: a null key, no region or a key of another region is logged as an
// error. A key of this region that has no definition returns null without a log entry.
PieceDefinition* TrackManager::FindRegionDefinition(PieceKey* key)
{
    if (!key || !Region || key->RegionId != Region->RegionId)
    {
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} is not a key of this region"), KeyText(key));
        return nullptr;
    }
    PieceDefinition* definition = nullptr;
    FindDefinition(key, definition);
    return definition;
}

ZoneRecord* TrackManager::GetCurrentZone()
{
    // The index is -1 when the current piece belongs to no known zone, so it is checked before
    // use.
    if (CurrentZoneIndex < 0 || CurrentZoneIndex >= Zones->get_Count())
        return nullptr;
    ZoneRecord* zone = (*Zones)[CurrentZoneIndex].Get();
    return Alive(zone) ? zone : nullptr;
}

// On false, zoneId is left untouched, so callers must test the result before reading it.
bool TrackManager::GetCurrentZoneId(int32_t& zoneId)
{
    ZoneRecord* zone = GetCurrentZone();
    if (!zone)
        return false;
    zoneId = zone->ZoneId;
    return true;
}

// Ids come in the order of GetActivePieces: passed, current, then ahead.
std::vector<int32_t> TrackManager::GetActivePieceIds()
{
    std::vector<int32_t> ids;
    for (const zelkor::EngineRef<TrackPiece>& piece : *GetActivePieces())
        if (piece)
            ids.push_back(piece->GetPieceId());
    return ids;
}

void TrackManager::SetCurrentPiece(TrackPiece* piece)
{
    CurrentPiece = piece;
    // The handler runs before the zone index is updated, so GetCurrentZone called from inside it
    // still answers for the previous piece.
    CurrentPieceChanged->Invoke(piece);
    CurrentZoneIndex = -1;
    const int32_t zoneId = Alive(piece) ? piece->GetZoneId() : PieceKey::kNone;
    if (!Alive(piece) || !piece->Definition)
        return;
    // With zone ids 4, 7 and 9 and a piece of zone 7, the index becomes 1. A piece with no
    // definition, or with a zone not in the list, leaves it at -1.
    for (int32_t i = 0; i < Zones->get_Count(); ++i)
        if (ZoneRecord* zone = (*Zones)[i].Get(); Alive(zone) && zone->ZoneId == zoneId)
        {
            CurrentZoneIndex = i;
            return;
        }
}

// Gives exit 1 on a fork and exit 0 on any other piece, null included.
int32_t TrackManager::RightPathIndex(TrackPiece* piece)
{
    return piece && piece->IsFork() ? 1 : 0;
}

int32_t TrackManager::GetRegionId()
{
    return Region ? Region->RegionId : -1;
}

// ---- Fade materials ---------------------------------------------------------------

void TrackManager::WriteFadeDistances(FadeMaterialList* pairs, float start, float end)
{
    if (!pairs)
        return;
    for (FadeMaterialPair* pair : *pairs)
    {
        // Pairs without a fade material are skipped, as nothing can be written for them.
        if (!pair || !pair->Fade)
            continue;
        OrvexEngine::Material* fade = pair->Fade.Get();
        // Only changed values are written: each write dirties the material.
        if (fade->HasPropertyByName(FadeStartProperty()) && fade->GetFloatByName(FadeStartProperty()) != start)
            fade->SetFloatByName(FadeStartProperty(), start);
        // The property test comes first, so a material lacking the property is neither read nor
        // written. Exact comparison is enough, as it just has to spot a value that is already
        // stored.
        if (fade->HasPropertyByName(FadeEndProperty()) && fade->GetFloatByName(FadeEndProperty()) != end)
            fade->SetFloatByName(FadeEndProperty(), end);
    }
}

// Stores the pair even without a region. It leaves FadeStartDistance and its square alone; Init
// sets those separately.
void TrackManager::SetFadeDistances(float start, float end)
{
    FadeInStart = start;
    FadeInEnd = end;
    if (Region)
        WriteFadeDistances(Region->SharedFadeMaterials, start, end);
    for (const zelkor::EngineRef<ZoneRecord>& zone : *Zones)
        if (zone)
            WriteFadeDistances(zone->FadeMaterials, start, end);
}

void TrackManager::SetRegionFadeAmount(float value)
{
    OrvexEngine::Renderer* renderer = RegionManager::GetSceneryRenderer();
    if (!Alive(renderer))
        return;
    // The write goes to the shared material, not to a copy for this renderer, so anything else
    // drawn with that material follows the value.
    OrvexEngine::Material* material = renderer->get_sharedMaterial();
    if (Alive(material))
        material->SetFloatByName(FadeAmountProperty(), value);
}

// ---- Event forwarders, the run-start subscription and queues -------------------------

void TrackManager::AddWaypointHandler(WaypointHandler* handler)
{
    // The waypoint and mid-section events belong to the TrackPiece class, not to this manager.
    // Reset does not detach handlers, so each add needs its matching remove.
    TrackPiece::add_WaypointReached(handler);
}
void TrackManager::RemoveWaypointHandler(WaypointHandler* handler)
{
    TrackPiece::remove_WaypointReached(handler);
}
void TrackManager::AddTurnWaypointHandler(WaypointHandler* handler)
{
    TrackPiece::add_TurnWaypointReached(handler);
}
void TrackManager::RemoveTurnWaypointHandler(WaypointHandler* handler)
{
    TrackPiece::remove_TurnWaypointReached(handler);
}
// The two handlers are added as a pair; RemoveMidSectionHandlers expects the same two.
void TrackManager::AddMidSectionHandlers(WaypointHandler* entered, WaypointHandler* left)
{
    TrackPiece::add_MidSectionEntered(entered);
    TrackPiece::add_MidSectionLeft(left);
}
void TrackManager::RemoveMidSectionHandlers(WaypointHandler* entered, WaypointHandler* left)
{
    TrackPiece::remove_MidSectionEntered(entered);
    TrackPiece::remove_MidSectionLeft(left);
}

// Each run starts keeping the usual stretch of passed track behind it.
void TrackManager::SubscribeToRunStarted(QMGameRunner* controller)
{
    zelkor::NotNull(controller)
        ->AddRunStartedListener(QMGameRunner::RunStartedHandler::Bind<&TrackManager::ResetKeepBehindDistance>(this));
}

void TrackManager::UnsubscribeFromRunStarted(QMGameRunner* controller)
{
    // Binds a new handler to the same method and object as the subscription did, so removal
    // depends on handlers being matched by those two and not by identity.
    zelkor::NotNull(controller)
        ->RemoveRunStartedListener(QMGameRunner::RunStartedHandler::Bind<&TrackManager::ResetKeepBehindDistance>(this));
}

bool TrackManager::ReadTrackQueue(Dravik::JsonObject* json, TrackQueue*& queue)
{
    return TrackQueue::ReadQueueUnderKey(json, queue);
}

} // namespace Quenmoor
