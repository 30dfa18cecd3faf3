#pragma once
// Stand-ins for what the runner reads of the track's later parts: a
// piece's segment record (the exclusions and open sides of an edge fall,
// and the collider the surface rides follow), found as a component
// on the piece's object; the stumble obstacle's and the speed gate's
// handlers on a marker's parent. Every call is journaled in
// RunnerTrackJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Collider;
} // namespace OrvexEngine

namespace Quenmoor
{

class ComponentBase;
class TrackPiece;

SeamJournal& RunnerTrackJournal();

// The segment record of a piece.
class TrackSegment : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackSegment, OrvexEngine::ZelkorBehaviour)

    // The record on the piece's object; null for none (or no piece).
    static TrackSegment* Of(TrackPiece* piece);
    // Either exclusion keeps the runner from falling off the piece's edge.
    bool Excluded() { return excludedA || excludedB; }

    bool excludedA;
    bool excludedB;
    bool leftOpen;
    bool rightOpen;
    zelkor::EngineRef<OrvexEngine::Collider> rideSurface;
};

// Told when the runner stumbles over the obstacle below it.
class ObstacleHitHandler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ObstacleHitHandler, OrvexEngine::ZelkorBehaviour)

    void OnHit();
};

// Told when the runner passes the gate, with its speed as a share of the
// most it may run.
class SpeedGateHandler : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpeedGateHandler, OrvexEngine::ZelkorBehaviour)

    void OnPassed(OrvexEngine::Collider* gate, float ratio);
};

} // namespace Quenmoor
