// The track's upkeep while the runner moves: advancing along a piece's
// world path into the next pieces, extending ahead of each entered piece,
// pruning the branches not taken, recycling what lies far enough behind,
// the runner distances of the pieces ahead, and a safe place to put the
// runner back on the track.
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include <cmath>

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::Vector3;

namespace
{
// Uses the engine object's own truth conversion instead of a plain pointer test, so the engine
// decides what counts as alive.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool IsNumber(const Vector3& v)
{
    // Only NaN is caught; an infinite component passes.
    return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z);
}

void CheckVectors(const Vector3& position, const Vector3& direction)
{
    // Logs and nothing more: callers carry on with the values as they are.
    if (!IsNumber(position) || !IsNumber(direction))
        DravikLog::LogError(RegionManager::LogTag(), ZSTR("The runner's position or direction is not a number"));
}

bool IsPlain(PieceDefinition* d)
{
    if (!d)
        return false;
    // ObstacleA and ObstacleB count only while UsesObstacleGroup is set, and ObstacleCode only
    // when it is exactly 1. A definition with ObstacleA set and the group switched off is
    // therefore still plain.
    return !(d->BlockerA || d->BlockerB || d->BlockerC || d->MidSection || d->BlockerD || d->ObstacleCode == 1 ||
             (d->UsesObstacleGroup && (d->ObstacleA || d->ObstacleB)) || d->IsFork() || d->IsTurn() ||
             d->Category == PieceDefinition::kZoneExit);
}

// The sum of the distances between consecutive points before index.
float PathLengthTo(PointList* points, int32_t index)
{
    // An index past the end gives 0, not the full length. For points at 0, 3 and 7 on a line,
    // index 2 gives 7, and indices 0 and 3 both give 0.
    if (!points || index >= points->get_Count())
        return 0.0f;
    float length = 0.0f;
    for (int32_t i = 1; i <= index; ++i)
        length += Vector3::Distance((*points)[i - 1], (*points)[i]);
    return length;
}

bool HasSegment(PointList* points)
{
    return points && points->get_Count() >= 2;
}
} // namespace

// ---- Moving along the pieces ---------------------------------------------------------

TrackPiece* TrackManager::NextPiece(TrackPiece* piece)
{
    TrackPiece* next = zelkor::NotNull(piece)->GetCurrentNextPiece();
    // Returning the piece itself is the signal for the end of the built track; callers compare the
    // result with what they passed in.
    return next ? next : piece;
}

bool TrackManager::MoveOn(TrackPiece*& piece, int32_t& pointIndex, int32_t& pathIndex, bool raiseEvents)
{
    TrackPiece* next = NextPiece(piece);
    // At the end of the built track the runner stays where it is: entering
    // the same piece again would count it as passed and recycle it.
    if (next == piece)
        return false;
    // Without raiseEvents the caller's piece and indices still move, but nothing is counted as
    // passed and the current piece stays.
    if (raiseEvents)
    {
        OnPieceEntered(next, piece);
        SetCurrentPiece(next);
    }
    // Runs with or without events: the pieces directly after the new one go onto the track layer
    // before the runner can reach them.
    for (int32_t i = 0; i < next->GetNextCount(); ++i)
        if (TrackPiece* after = next->GetNext(i))
            after->SetTrackLayer(true);
    piece = next;
    pointIndex = 0;
    pathIndex = 0;
    PointList* points = nullptr;
    // False here differs from the false above: piece has already changed, but its path 0 has fewer
    // than two points and so no segment to walk.
    return HasSegment(piece->GetWorldPoints(0, points));
}

float TrackManager::AdvanceAlongTrack(TrackPiece*& piece, int32_t& pointIndex, bool raiseEvents, Vector3& position,
                                      Vector3& direction, float speed, bool followPath, float& distance,
                                      int32_t pathIndex)
{
    // Set first so that each early return reports a distance of 0.
    distance = 0.0f;
    if (!Alive(piece))
    {
        CheckVectors(position, direction);
        return 0.0f;
    }
    PointList* points = nullptr;
    piece->GetWorldPoints(pathIndex, points);
    // pointIndex names the start of a segment, so the point after it must exist too. With 5
    // points, 3 is the last usable index and 4 leads on to the next piece.
    if (!points || pointIndex < 0 || pointIndex + 1 >= points->get_Count())
    {
        if (!MoveOn(piece, pointIndex, pathIndex, raiseEvents))
        {
            CheckVectors(position, direction);
            return 0.0f;
        }
        // A true result from MoveOn guarantees at least two points on path 0 and an index of 0, so
        // the segment reads below stay in range.
        piece->GetWorldPoints(0, points);
    }
    // A free step along the incoming direction; it is pulled onto the path further down. Speed 10
    // over 0.02 seconds moves the position by 0.2.
    position = position + direction * (speed * OrvexEngine::Time::get_deltaTime());
    Vector3 p0 = (*points)[pointIndex];
    Vector3 seg = (*points)[pointIndex + 1] - p0;
    float len = seg.get_magnitude();
    Vector3 dir = seg / len;
    CheckVectors(position, dir);
    // Without followPath the position keeps just the free step and distance stays 0, although
    // piece and pointIndex may have moved on above.
    if (!followPath)
    {
        CheckVectors(position, direction);
        return 0.0f;
    }
    // Signed distance from p0 along the segment. The overshoot is carried by position and
    // projected afresh onto each following segment: 5 along a segment of 4 leaves 1 on a straight
    // path, but 0 after a right-angle bend.
    float proj = Vector3::Dot(position - p0, dir);
    while (proj > len)
    {
        const int32_t started = pointIndex;
        ++pointIndex;
        if (pointIndex + 1 >= points->get_Count())
        {
            // On failure position keeps this call's free step. The index now has no segment, so
            // the next call tries MoveOn first and takes no further step until that succeeds.
            if (!MoveOn(piece, pointIndex, pathIndex, raiseEvents))
            {
                CheckVectors(position, direction);
                return 0.0f;
            }
        }
        if (raiseEvents)
        {
            // Setting the index may run handlers that change it, so the value is read back instead
            // of being assumed.
            piece->SetWaypointIndex(pointIndex);
            pointIndex = piece->GetWaypointIndex();
        }
        // Fetched again because MoveOn may have switched to another piece and reset pathIndex to
        // 0.
        piece->GetWorldPoints(pathIndex, points);
        // A handler may move the index: a segment must still lie there.
        if (!points || pointIndex < 0 || pointIndex + 1 >= points->get_Count())
            return 0.0f;
        p0 = (*points)[pointIndex];
        seg = (*points)[pointIndex + 1] - p0;
        len = seg.get_magnitude();
        dir = seg / len;
        CheckVectors(position, dir);
        proj = Vector3::Dot(position - p0, dir);
        // Ends the walk when the index is back where this round began, for example after a handler
        // restored it; otherwise the same segment could be tested forever.
        if (pointIndex == started)
            break;
    }
    distance = proj;
    // Counts from the start of the path instead of the segment. With segments of 3 and 4 behind
    // and proj 2, distance becomes 9 while the return value stays 2.
    if (UseRunnerDistanceForEvents)
        distance += PathLengthTo(points, pointIndex);
    direction = dir;
    // Puts the position exactly on the segment's line, which drops any sideways offset from the
    // free step.
    position = p0 + dir * proj;
    CheckVectors(position, direction);
    return proj;
}

TrackPiece* TrackManager::EnterNextPiece(TrackPiece* piece)
{
    // This has the full effects of entering: the track is extended, the old piece is counted as
    // passed and pieces behind may be recycled.
    TrackPiece* next = NextPiece(piece);
    // Without a next piece there is nothing to enter.
    if (next == piece)
        return piece;
    OnPieceEntered(next, piece);
    SetCurrentPiece(next);
    return next;
}

void TrackManager::OnPieceEntered(TrackPiece* entered, TrackPiece* left)
{
    // The entered piece's own length is added to the ahead distance: 100 ahead and a piece of 20
    // ask for 120.
    if (Alive(entered))
        ExtendFromEnds(entered, BuildAheadDistance + entered->GetPathLength(0));
    if (Alive(left))
    {
        // Has to precede RecyclePassedBehind, which decides from the list and length updated here.
        AddPassedPiece(left);
        TrackPiece* previous = left->GetPrevious();
        // Branches are pruned one piece late: the fork before the left piece loses its other
        // branches only when the runner leaves the branch it took.
        if (Alive(previous) && previous->NextPieces->get_Count() > 1)
        {
            int32_t taken = -1;
            for (int32_t i = 0; i < previous->NextPieces->get_Count(); ++i)
                if (TrackPiece* next = (*previous->NextPieces)[i].Get(); Alive(next) && next->Serial == left->Serial)
                {
                    taken = i;
                    break;
                }
            // A failed search must not reach RecycleBranches, because -1 is what RecyclePieceTree
            // passes when no branch is to be kept.
            if (taken < 0)
            {
                DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} is not among the branches of {1}"),
                                    left->get_gameObject()->get_name(), previous->get_gameObject()->get_name());
                OrvexEngine::Debug::Break();
            }
            else
                previous->RecycleBranches(taken);
        }
    }
    RecyclePassedBehind();
}

void TrackManager::RecyclePassedBehind()
{
    if (!PassedPieces)
        PassedPieces = PieceList::New();
    while (KeepBehindDistance < PassedLength)
    {
        // Both limits must be exceeded before a piece goes: the number of passed pieces and their
        // total length.
        if (KeepBehindCount >= PassedPieces->get_Count())
            return;
        TrackPiece* oldest = (*PassedPieces)[0].Get();
        // A piece that is no longer alive counts as length 0, so it is dropped from the list
        // without changing the total.
        const float length = Alive(oldest) ? oldest->GetPathLength(0) : 0.0f;
        // Stops before the kept length would fall below the limit. With a limit of 50 and four
        // passed pieces of 20, one goes (80 to 60) and the next stays, since 40 would be too
        // little.
        if (PassedLength - length < KeepBehindDistance)
            return;
        PassedPieces->RemoveAt(0);
        PassedLength -= length;
        // The piece after keeps no link to a recycled (and reusable) one.
        TrackPiece* after = PassedPieces->get_Count() > 0 ? (*PassedPieces)[0].Get() : CurrentPiece.Get();
        if (Alive(after) && after->GetPrevious() == oldest)
            after->SetPrevious(nullptr);
        if (Alive(oldest))
            oldest->Recycle();
    }
}

// ---- Distances ahead -------------------------------------------------------------------

void TrackManager::UpdateDistancesAhead(float distanceOnCurrent, float a, float b)
{
    TrackPiece* start = CurrentPiece.Get();
    if (!Alive(start))
        return;
    if (TrackPiece* previous = start->GetPrevious(); Alive(previous))
    {
        // Starting one piece back also reaches the branches beside the current piece. With 5 on
        // the current piece and a previous length of 20, the previous one gets -15 and the current
        // one -15 + 20 = 5 again.
        distanceOnCurrent -= previous->GetPathLength(0);
        start = previous;
    }
    start->RunnerDistance = distanceOnCurrent;
    start->UpdateTriggers(a, b);
    // The stack is a member shared with AddDistanceAhead, so neither walk may start while the
    // other is running.
    TraversalStack->Clear();
    TraversalStack->Add(start);
    while (TraversalStack->get_Count() > 0)
    {
        TrackPiece* p = (*TraversalStack)[TraversalStack->get_Count() - 1].Get();
        TraversalStack->RemoveAt(TraversalStack->get_Count() - 1);
        if (!Alive(p))
            continue;
        const float len = p->GetPathLength(0);
        const bool untaken = p->TriggerDirection < 0.0f;
        for (int32_t i = 0; i < p->GetNextCount(); ++i)
        {
            TrackPiece* next = p->GetNext(i);
            if (!next)
                continue;
            // A negative direction marks a branch not taken and spreads to everything after it.
            // Once a path is chosen, its siblings that are still positive become -1: with index 1
            // of three, pieces 0 and 2 change.
            if (untaken)
                next->TriggerDirection = p->TriggerDirection;
            else if (p->CurrentPathIndex >= 0 && i != p->CurrentPathIndex && next->TriggerDirection > 0.0f)
                next->TriggerDirection = -1.0f;
            // Tested after the direction is set: an inactive piece still learns that it was not
            // taken, but gets no distance, and the walk does not go past it.
            if (!next->get_gameObject()->get_activeSelf())
                continue;
            next->RunnerDistance = p->RunnerDistance + len;
            next->UpdateTriggers(a, b);
            TraversalStack->Add(next);
        }
    }
}

void TrackManager::AddDistanceAhead(TrackPiece* piece, float delta)
{
    if (!Alive(piece))
        return;
    TraversalStack->Clear();
    TraversalStack->Add(piece);
    while (TraversalStack->get_Count() > 0)
    {
        TrackPiece* p = (*TraversalStack)[TraversalStack->get_Count() - 1].Get();
        TraversalStack->RemoveAt(TraversalStack->get_Count() - 1);
        if (!Alive(p))
            continue;
        // Unlike UpdateDistancesAhead, this includes inactive pieces and updates no triggers. A
        // piece reachable over two links would get delta twice, so the pieces ahead must form a
        // tree.
        p->RunnerDistance += delta;
        for (int32_t i = 0; i < p->GetNextCount(); ++i)
            if (TrackPiece* next = p->GetNext(i))
                TraversalStack->Add(next);
    }
}

bool TrackManager::FindPlainPiece(TrackPiece* startPiece, TrackPiece*& piece, int32_t& pointIndex, Vector3& position,
                                  Vector3& direction)
{
    TrackPiece* at = Alive(startPiece) ? startPiece : CurrentPiece.Get();
    TrackPiece* p = nullptr;
    for (;;)
    {
        if (!Alive(at))
            return false;
        // The search really enters pieces, so the track moves on even when the result is false.
        // The starting piece itself is never tested.
        p = EnterNextPiece(at);
        // The end of the built track: there is nothing further to try.
        if (p == at)
            return false;
        if (IsPlain(p->Definition))
            break;
        TrackPiece* after = EnterNextPiece(p);
        if (after == p)
            return false;
        at = after;
    }
    PointList* points = nullptr;
    p->GetWorldPoints(0, points);
    if (!HasSegment(points))
        return false;
    // The outputs are written only on success; until here the caller's values are untouched.
    piece = p;
    // At least two points make c at least 1, so c - 1 is valid. With 5 points the runner is put on
    // point 2, facing from point 1 to point 2.
    const int32_t c = points->get_Count() / 2;
    pointIndex = c;
    position = (*points)[c];
    direction = ((*points)[c] - (*points)[c - 1]).get_normalized();
    return true;
}

// ---- Recycling -----------------------------------------------------------------------

void TrackManager::RecyclePieceTree(TrackPiece* piece)
{
    if (!Alive(piece))
        return;
    // Branches go first, before the piece that links to them is itself recycled.
    piece->RecycleBranches(-1);
    piece->Recycle();
}

TrackManager::PieceList* TrackManager::CollectBackwards()
{
    PieceList* pieces = PieceList::New();
    TrackPiece* current = CurrentPiece.Get();
    if (!Alive(current))
        return pieces;
    // The result runs from the nearest previous piece back to the oldest, then the current one,
    // then the pieces ahead depth first. With A, B behind C, and D (followed by F) and E ahead, it
    // is B, A, C, D, F, E.
    for (TrackPiece* back = current->GetPrevious(); Alive(back); back = back->GetPrevious())
        pieces->Add(back);
    pieces->Add(current);
    PieceList* stack = PieceList::New();
    // Pushed in reverse because the stack takes from its end; this way branch 0 is visited first.
    for (int32_t i = current->GetNextCount() - 1; i >= 0; --i)
        if (TrackPiece* next = current->GetNext(i))
            stack->Add(next);
    while (stack->get_Count() > 0)
    {
        TrackPiece* p = (*stack)[stack->get_Count() - 1].Get();
        stack->RemoveAt(stack->get_Count() - 1);
        pieces->Add(p);
        for (int32_t i = p->GetNextCount() - 1; i >= 0; --i)
            if (TrackPiece* next = p->GetNext(i))
                stack->Add(next);
    }
    return pieces;
}

void TrackManager::HidePassedPieces()
{
    if (!PassedPieces || PassedPieces->get_Count() < 2)
        return;
    // The piece passed last stays visible. Hidden ones remain in the list, so RecyclePassedBehind
    // still handles them later.
    for (int32_t i = 0; i < PassedPieces->get_Count() - 1; ++i)
        if (TrackPiece* passed = (*PassedPieces)[i].Get(); Alive(passed))
            passed->get_gameObject()->SetActive(false);
}

void TrackManager::AddPassedPiece(TrackPiece* piece)
{
    if (!PassedPieces)
        PassedPieces = PieceList::New();
    zelkor::NotNull(piece);
    // Uses the length of path 0, the same measure RecyclePassedBehind subtracts; if the two
    // differed, PassedLength would drift.
    PassedLength += piece->GetPathLength(0);
    PassedPieces->Add(piece);
}

// ---- Fade materials ---------------------------------------------------------------------

namespace
{
FadeMaterialPair* FindPair(FadeMaterialList* pairs, OrvexEngine::Material* material)
{
    if (!pairs)
        return nullptr;
    // Either side of a pair matches, so a material already switched to its fade version finds its
    // pair too. FindFadeEntry has ruled out dead materials before calling.
    for (FadeMaterialPair* pair : *pairs)
        if (pair && (pair->Opaque.Get() == material || pair->Fade.Get() == material))
            return pair;
    return nullptr;
}
} // namespace

bool TrackManager::FindFadeEntry(OrvexEngine::Material* material, OrvexEngine::Renderer* renderer, int32_t zoneId,
                                 FadeMaterialPair*& entry)
{
    entry = nullptr;
    if (!Alive(material) || !Region)
        return false;
    // With track detail not On, the lookup has a side effect: the first matching swap replaces the
    // renderer's shared material, and the search below continues with the replacement.
    if (DeviceSettings::GetTrackDetail() != DetailSwitch::On && Region->QualitySwapMaterials)
        for (FadeMaterialPair* swap : *Region->QualitySwapMaterials)
            if (swap && swap->Opaque.Get() == material && swap->Fade)
            {
                material = swap->Fade.Get();
                if (Alive(renderer))
                    renderer->set_sharedMaterial(material);
                break;
            }
    entry = FindPair(Region->SharedFadeMaterials, material);
    // Shared pairs take precedence over zone pairs, and the loop ends at the first hit. A zoneId
    // of -1 accepts any living zone.
    for (int32_t i = 0; !entry && i < Zones->get_Count(); ++i)
        if (ZoneRecord* zone = (*Zones)[i].Get(); Alive(zone) && (zoneId == -1 || zone->ZoneId == zoneId))
            entry = FindPair(zone->FadeMaterials, material);
    return entry != nullptr;
}

bool TrackManager::FindFadeEntry(OrvexEngine::Renderer* renderer, int32_t zoneId, FadeMaterialPair*& entry)
{
    entry = nullptr;
    // Pairs are compared by material identity, so the renderer's shared material is what gets
    // looked up.
    return Alive(renderer) && FindFadeEntry(renderer->get_sharedMaterial(), renderer, zoneId, entry);
}

bool TrackManager::FindFadeEntry(OrvexEngine::Renderer* renderer, FadeMaterialPair*& entry)
{
    return FindFadeEntry(renderer, -1, entry);
}

} // namespace Quenmoor
