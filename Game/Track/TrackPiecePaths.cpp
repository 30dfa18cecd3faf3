// The track piece's paths, its placement at the previous piece's exit, its
// pacing measures and the queries the runner and the track manager make.
// Counts and indices come from downloaded layouts: every reader checks them
// and answers its empty value instead of failing.
#include "Game/Services/Core/DravikLog.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{
// Asks the engine whether the object exists instead of comparing pointers; linked pieces and
// markers go through it before they are used.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A null list counts as empty, so callers need a single test for both.
int32_t CountOf(PointList* points)
{
    return points ? points->get_Count() : 0;
}

// The points a world path copies: the detail when it has more than one
// point, else the raw points when they do; null when neither has.
PointList* SourcePoints(LayoutPath* path)
{
    if (!path)
        return nullptr;
    if (CountOf(path->DetailPoints) > 1)
        return path->DetailPoints;
    if (CountOf(path->Points) > 1)
        return path->Points;
    // A path with one raw point and no detail ends here and its world copy stays empty.
    // PlaceAtExit can still use that point, as it reads Points directly.
    return nullptr;
}

// A point by index, a negative one counted from the end.
void PointAt(PointList* points, int32_t point, Vector3& result)
{
    const int32_t count = CountOf(points);
    // With 4 points, -1 becomes 3, the last one. -5 becomes -1 and leaves result as the caller set
    // it.
    if (point < 0)
        point += count;
    if (point >= 0 && point < count)
        result = (*points)[point];
}

// Both are compared with the definition's Category, not with its Kind.
constexpr int32_t kSpecialKindEntry = 6;
constexpr int32_t kSpecialKindExit = 7;
} // namespace

// ---- Path access --------------------------------------------------------------------

LayoutPath* TrackPiece::LayoutPathAt(int32_t index)
{
    // An index below the path count also proves that Paths is not null. The entry itself may still
    // be null, so callers test the result.
    if (!Layout || index < 0 || index >= Layout->GetPathCount())
        return nullptr;
    return (*Layout->Paths)[index];
}

PointList* TrackPiece::WorldPointsAt(int32_t index)
{
    // Checked against the world list's own count, which can differ from the layout's until the
    // next rebuild.
    if (!WorldPaths || index < 0 || index >= WorldPaths->get_Count())
        return nullptr;
    WorldPath* path = (*WorldPaths)[index];
    return path ? path->Points : nullptr;
}

int32_t TrackPiece::GetPathCount()
{
    return Layout ? Layout->GetPathCount() : 0;
}

bool TrackPiece::IsValidPath(int32_t index)
{
    return index >= 0 && index < GetPathCount();
}

float TrackPiece::GetPathLength(int32_t index)
{
    LayoutPath* path = LayoutPathAt(index);
    return path ? path->Length : 0.0f;
}

float TrackPiece::GetExitHeading(int32_t index)
{
    LayoutPath* path = LayoutPathAt(index);
    // The sum is not wrapped: a heading of 270 with a turn of 180 gives 450. PlaceAtExit turns the
    // following piece by the same sum.
    return Heading + (path ? path->TurnAngle : 0.0f);
}

void TrackPiece::GetLayoutPoint(int32_t path, int32_t point, Vector3& result)
{
    // Reads the raw points, while GetWorldPoint may read a copy of the detail. The same index can
    // therefore mean different places in the two.
    if (LayoutPath* layoutPath = LayoutPathAt(path))
        PointAt(layoutPath->Points, point, result);
}

void TrackPiece::GetWorldPoint(int32_t path, int32_t point, Vector3& result)
{
    PointAt(WorldPointsAt(path), point, result);
}

int32_t TrackPiece::GetWorldPointCount(int32_t path)
{
    // A negative path means path 0 here, whereas GetWorldPoint finds nothing for one.
    return CountOf(WorldPointsAt(path < 0 ? 0 : path));
}

TrackPiece::WorldPath* TrackPiece::GetFirstWorldPath()
{
    return WorldPaths && WorldPaths->get_Count() > 0 ? (*WorldPaths)[0] : nullptr;
}

PointList* TrackPiece::GetWorldPoints(int32_t path, PointList*& points)
{
    // Written in every case, so a bad index sets the caller's pointer to null.
    points = WorldPointsAt(path);
    return points;
}

float TrackPiece::GetPathProgress(int32_t index, int32_t path)
{
    if (path < 0)
        path = 0;
    if (index < 0 || path >= GetPathCount())
        return 0.0f;
    const int32_t count = CountOf(WorldPointsAt(path));
    return count > 0 ? static_cast<float>(index / count) : 0.0f;
}

bool TrackPiece::SetCurrentPath(int32_t index)
{
    // Fails until the world paths are built, and a failed call keeps the path chosen before.
    if (!WorldPaths || index < 0 || index >= WorldPaths->get_Count())
        return false;
    CurrentPathIndex = index;
    return true;
}

TrackPiece* TrackPiece::GetCurrentNextPiece()
{
    // Path and exit share one index: the piece behind path 1 is entry 1 of NextPieces.
    return GetNext(CurrentPathIndex < 0 ? 0 : CurrentPathIndex);
}

int32_t TrackPiece::GetNextCount()
{
    return NextPieces ? NextPieces->get_Count() : 0;
}

TrackPiece* TrackPiece::GetNext(int32_t index)
{
    if (index < 0 || index >= GetNextCount())
        return nullptr;
    TrackPiece* next = (*NextPieces)[index].Get();
    // A piece that no longer exists reads as null but still counts in GetNextCount, so loops up to
    // that count must test each result.
    return Alive(next) ? next : nullptr;
}

void TrackPiece::TransformToWorld(Vector3& point)
{
    point = get_transform()->TransformPoint(point);
}

// ---- Definition queries -----------------------------------------------------------

bool TrackPiece::IsTurning()
{
    // Without a Definition this and the similar queries below answer false.
    return Definition && Definition->IsTurning();
}
bool TrackPiece::IsTurn()
{
    return Definition && Definition->IsTurn();
}
bool TrackPiece::IsFork()
{
    return Definition && Definition->IsFork();
}
bool TrackPiece::AcceptsTurnA()
{
    return Definition && Definition->TurnA;
}
bool TrackPiece::AcceptsTurnB()
{
    return Definition && Definition->TurnB;
}
bool TrackPiece::IsObstacle()
{
    return Definition && Definition->IsObstacle();
}
bool TrackPiece::IsBlocker()
{
    return Definition && (Definition->BlockerA || Definition->BlockerB || Definition->BlockerC);
}
bool TrackPiece::HasObstacleABC()
{
    return Definition && Definition->HasObstacleABC();
}
bool TrackPiece::HasMarkerFlag()
{
    return Definition && Definition->MarkerFlag;
}
bool TrackPiece::IsMidSection()
{
    return Definition && Definition->MidSection;
}
bool TrackPiece::HasForkB()
{
    return Definition && Definition->ForkB;
}
bool TrackPiece::IsCategory(int32_t category)
{
    return Definition && Definition->Category == category;
}
bool TrackPiece::IsKindTwoOrFlagged()
{
    // Flagged works on its own, so this can be true even without a Definition.
    return (Definition && Definition->Kind == 2) || Flagged;
}
bool TrackPiece::IsBlockerA()
{
    return Definition && Definition->BlockerA;
}
bool TrackPiece::IsBlockerB()
{
    return Definition && Definition->BlockerB;
}
bool TrackPiece::IsBlockerC()
{
    return Definition && Definition->BlockerC;
}
bool TrackPiece::HasExtraFlag()
{
    return Definition && Definition->ExtraFlag;
}

int32_t TrackPiece::GetZoneId()
{
    return Definition && Definition->Key ? Definition->Key->ZoneId : PieceKey::kNone;
}

int32_t TrackPiece::GetPieceId()
{
    return Definition && Definition->Key ? Definition->Key->PieceId : PieceKey::kNone;
}

void TrackPiece::GetLayoutKind(int32_t& kind, bool& flag)
{
    // The layout's kind wins over the definition's. If neither is set, kind keeps the caller's
    // value, so the caller must initialise it. flag is always written and is true when either side
    // sets it.
    if (Layout && Layout->LayoutKind != TrackPieceLayout::kLayoutKindUnset)
        kind = Layout->LayoutKind;
    else if (Definition && Definition->LayoutKind != PieceDefinition::kLayoutKindUnset)
        kind = Definition->LayoutKind;
    flag = (Layout && Layout->LayoutFlag) || (Definition && Definition->LayoutFlag);
}

bool TrackPiece::HasLongPath(WorldPath* path)
{
    if (IsTurning() || HasMarkerFlag())
        return false;
    // Two points are just a start and an end; a path counts as long from the third point on.
    return path && CountOf(path->Points) > 2;
}

// ---- Turn geometry, markers, track layer ----------------------------------------

Vector3 TrackPiece::GetTurnPoint()
{
    PointList* points = WorldPointsAt(0);
    // Exactly three points are read as start, corner and end, so the middle one is the turn point.
    // Any other count falls back to the piece's position, which is logged as an error unless the
    // piece has ForkB.
    if (CountOf(points) == 3)
        return (*points)[1];
    if (!HasForkB())
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no turn point on its path"),
                            Alive(get_gameObject()) ? get_gameObject()->get_name() : ZSTR("null"));
    return get_transform()->get_position();
}

bool TrackPiece::IsTurnPointNear(const Vector3& position, float radius)
{
    TrackPiece* piece = this;
    // The search starts with this piece and follows exit 0 only, so a turn behind a second branch
    // is not found.
    while (piece && !piece->IsTurning())
        piece = piece->GetFirstNext();
    if (!piece)
        return false;
    // Comparing squares saves a square root: for a radius of 5 the squared distance must stay
    // below 25.
    return (position - piece->GetTurnPoint()).get_sqrMagnitude() < radius * radius;
}

TrackMarker* TrackPiece::FindMarker(int32_t id)
{
    if (!Markers)
        return nullptr;
    // Entries that no longer exist are skipped; if two markers share an id, the first one wins.
    for (int32_t i = 0; i < Markers->Length(); ++i)
        if (TrackMarker* marker = (*Markers)[i]; Alive(marker) && marker->id == id)
            return marker;
    return nullptr;
}

System::Array<TrackMarker*>* TrackPiece::GetMarkers()
{
    // An empty array is answered as null, so callers need only the null test.
    return Markers && Markers->Length() > 0 ? Markers : nullptr;
}

void TrackPiece::SetTrackLayer(bool entered)
{
    if (!Layout || !Owner)
        return;
    TrackPieceLayout::ComponentList* objects = Layout->GetLayerObjects();
    if (!objects)
        return;
    const int32_t trackLayer = Owner->TrackLayer;
    for (const zelkor::EngineRef<OrvexEngine::Component>& object : *objects)
    {
        if (!object)
            continue;
        OrvexEngine::GameObject* gameObject = object->get_gameObject();
        const int32_t layer = gameObject->get_layer();
        // Only objects on the expected layer are moved: track layer to 0 on entering, 0 to track
        // layer otherwise. Objects on other layers keep theirs, and repeating a call changes
        // nothing more.
        if (entered && layer == trackLayer)
            gameObject->set_layer(0);
        else if (!entered && layer == 0)
            gameObject->set_layer(trackLayer);
    }
}

// ---- World paths and placement ------------------------------------------------------

void TrackPiece::RebuildWorldPaths()
{
    const int32_t count = GetPathCount();
    if (!WorldPaths)
        WorldPaths = List<WorldPath*>::New();
    // Trimming and growing at the end keeps the WorldPath objects that remain valid, so pointers
    // to them survive a rebuild.
    while (WorldPaths->get_Count() > count)
        WorldPaths->RemoveAt(WorldPaths->get_Count() - 1);
    while (WorldPaths->get_Count() < count)
        WorldPaths->Add(zelkor::New<WorldPath>());
    // Has to follow the trimming, because a list's capacity cannot be set below its count.
    WorldPaths->set_Capacity(count);
    for (int32_t i = 0; i < count; ++i)
    {
        WorldPath* world = (*WorldPaths)[i];
        if (!world)
            WorldPaths->set_Item(i, world = zelkor::New<WorldPath>());
        PointList* source = SourcePoints((*Layout->Paths)[i]);
        world->Points->Clear();
        // Copies the values, so writing world positions later leaves the layout's own points
        // local.
        if (source)
            world->Points->AddRange(source);
    }
}

void TrackPiece::RefreshWorldPaths()
{
    const int32_t count = GetPathCount();
    if (!WorldPaths || WorldPaths->get_Count() != count)
        RebuildWorldPaths();
    Transform* own = get_transform();
    for (int32_t i = 0; i < count; ++i)
    {
        PointList* source = SourcePoints((*Layout->Paths)[i]);
        PointList* world = (*WorldPaths)[i]->Points;
        const int32_t points = CountOf(source);
        // Refilled in place: the list holds the source's count from the rebuild.
        if (world->get_Count() != points)
        {
            // Needed when the source changed after the rebuild, for example when a detail of 9
            // points replaced 3 raw ones.
            world->Clear();
            if (source)
                world->AddRange(source);
        }
        // Each point is computed from the local source, never from the old world value, so
        // repeated refreshes do not add up transforms.
        for (int32_t p = 0; p < points; ++p)
            world->set_Item(p, own->TransformPoint((*source)[p]));
    }
}

void TrackPiece::PlaceAtExit(TrackPiece* previous, int32_t exit)
{
    zelkor::NotNull(previous);
    Transform* own = get_transform();
    LayoutPath* path = previous->LayoutPathAt(exit);
    // Without a usable exit the piece stays where it is and turns about its own position.
    Vector3 junction = own->get_position();
    if (path && CountOf(path->Points) > 0)
    {
        // Uses previous's transform rather than its world points, so previous must already have
        // its final position and rotation.
        junction = previous->get_transform()->TransformPoint((*path->Points)[path->Points->get_Count() - 1]);
        // New pieces come out at the origin unturned: this puts their origin
        // on the junction.
        own->Translate(junction - Vector3(0, 0, 0), Transform::kSpaceWorld);
    }
    else
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} has no exit {1} to place {2} at"),
                            previous->get_gameObject()->get_name(), exit, get_gameObject()->get_name());
    // The full heading, not just the turn, because the new piece is still unturned: after a piece
    // at 90, an exit that turns 90 needs 180. Rotating about the junction keeps the origin on it.
    const float angle = previous->Heading + (path ? path->TurnAngle : 0.0f);
    if (angle != 0.0f)
        own->RotateAround(junction, Vector3(0, 1, 0), angle);
    Heading += angle;
    // Comes after the move and the turn, since world points are fixed at the transform of this
    // moment. Moving the piece later calls for another refresh.
    RefreshWorldPaths();
    UpdatePacingMeasures(previous);
}

// ---- Pacing measures and coin runs ---------------------------------------------------

void TrackPiece::UpdatePacingMeasures(TrackPiece* previous)
{
    if (!previous || !Definition)
        return;
    PieceDefinition* d = Definition;
    // Path 0 stands for the whole piece, even at a fork. Each distance includes the piece's own
    // length: 25 on the previous piece and a length of 10 give 35, while a piece of the measured
    // sort gives 0.
    const float len = GetPathLength(0);
    const bool blocker = d->BlockerA || d->BlockerB || d->BlockerC;
    DistanceSinceBlocker = blocker ? 0.0f : len + previous->DistanceSinceBlocker;
    DistanceSinceTurn = d->IsTurn() ? 0.0f : len + previous->DistanceSinceTurn;
    DistanceSinceFork = d->IsFork() ? 0.0f : len + previous->DistanceSinceFork;
    DistanceSinceTurnOrFork = d->IsTurning() ? 0.0f : len + previous->DistanceSinceTurnOrFork;
    DistanceSinceMidSection = d->MidSection ? 0.0f : len + previous->DistanceSinceMidSection;
    const bool obstacle = d->IsObstacle();
    if (obstacle)
    {
        DistanceSinceObstacle = 0.0f;
        ConsecutiveObstacles = 0;
    }
    else
        DistanceSinceObstacle = len + previous->DistanceSinceObstacle;
    // Entry and exit both restart the distance. Between them it grows only while the class-wide
    // CountSpecialKinds is on; otherwise the field is not written here.
    if (d->Category == kSpecialKindEntry || d->Category == kSpecialKindExit)
        DistanceSinceSpecialKind = 0.0f;
    else if (CountSpecialKinds)
        DistanceSinceSpecialKind = len + previous->DistanceSinceSpecialKind;
    // Overrides the 0 set above, so three obstacles in a row count 0, 1, 2. After a piece that is
    // no obstacle the count restarts at 0.
    if (obstacle && previous->IsObstacle())
        ConsecutiveObstacles = previous->ConsecutiveObstacles + 1;
}

void TrackPiece::UpdatePickupDistances()
{
    TrackPiece* previous = GetPrevious();
    // The first piece starts at 0, without its own length.
    if (!Alive(previous))
    {
        DistanceSincePickup = 0.0f;
        DistanceSinceCoinRun = 0.0f;
        return;
    }
    const float len = GetPathLength(0);
    // Must run before EndCoinRun for the same piece, whose resets it would otherwise overwrite.
    DistanceSincePickup = len + previous->DistanceSincePickup;
    DistanceSinceCoinRun = len + previous->DistanceSinceCoinRun;
}

void TrackPiece::ContinueCoinRun(bool inRun, int32_t limit)
{
    TrackPiece* previous = GetPrevious();
    // With a limit of 3, a previous count of 2 carries on and 3 does not; in that case this
    // piece's run fields stay untouched.
    if (!inRun || !Alive(previous) || previous->CoinRunCount >= limit)
        return;
    // Count, lane and parameter travel together, so the run keeps its lane across pieces. The
    // count is copied, not raised, here.
    CoinRunCount = previous->CoinRunCount;
    CoinRunLane = previous->CoinRunLane;
    CoinRunParameter = previous->CoinRunParameter;
}

void TrackPiece::EndCoinRun(bool resetPickupDistance, bool skip, float parameter)
{
    // Independent of the run below: it happens even when skip is set or no run was open.
    if (resetPickupDistance)
        DistanceSincePickup = 0.0f;
    TrackPiece* previous = GetPrevious();
    if (skip || !Alive(previous) || previous->CoinRunCount <= 0)
        return;
    // The run ended on the previous piece, so its distance is set back to 0 and this piece
    // restarts from its own length. With a length of 10, an earlier 50 becomes 10.
    previous->DistanceSinceCoinRun = 0.0f;
    DistanceSinceCoinRun = GetPathLength(0);
    // A count of 0 closes the run: a later EndCoinRun on the next piece finds nothing left to end.
    CoinRunCount = 0;
    CoinRunLane = kNoCoinLane;
    CoinRunParameter = parameter;
}

} // namespace Quenmoor
