/*
 * Finds a track piece's segment and records runner events as text lines. TrackSegment::Of maps a
 * piece to its segment, and the hit and speed-gate handlers only write to the journal.
 * RunnerRigRequests journals the effect requests, and its PlaceEffect and FollowShadow also pass
 * the work on to the runner's own parts. RunnerTrackJournal() is the one journal they share, so
 * its lines keep the order of the calls.
 */
#include "Game/Seams/RunnerTrackParts.h"

#include "Game/Runner/CharacterBase.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Runner/RunnerShadowRig.h"
#include "Game/Seams/RunnerSeams.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cstdio>

ZELKOR_REGISTER_CLASS(Quenmoor::TrackSegment, "", "TrackSegment", "Game")
{
    using Quenmoor::TrackSegment;
    ZELKOR_FIELD(obstacleA, Public);
    ZELKOR_FIELD(obstacleB, Public);
    ZELKOR_FIELD(obstacleC, Public);
    ZELKOR_FIELD(excludedA, Public);
    ZELKOR_FIELD(excludedB, Public);
    ZELKOR_FIELD(leftOpen, Public);
    ZELKOR_FIELD(rightOpen, Public);
    ZELKOR_FIELD(rideSurface, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ObstacleHitHandler, "", "ObstacleHitHandler", "Game")
{
    using Quenmoor::ObstacleHitHandler;
    ZELKOR_METHOD(OnHit);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SpeedGateHandler, "", "SpeedGateHandler", "Game")
{
    using Quenmoor::SpeedGateHandler;
    ZELKOR_METHOD(OnPassed);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerRigRequests, "", "RunnerRigRequests", "Game")
{
    using Quenmoor::RunnerRigRequests;
    b.Sealed();
    ZELKOR_METHOD(AttachRideEffect);
    ZELKOR_METHOD(PlaceEffect);
    ZELKOR_METHOD(FollowShadow);
}

namespace Quenmoor
{

// The local static is built on the first call, so the journal can also be used while other statics
// are being set up.
SeamJournal& RunnerTrackJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

TrackSegment* TrackSegment::Of(TrackPiece* piece)
{
    // Both tests use the engine's own conversion to bool instead of a plain pointer test. A failed
    // one gives a real nullptr, so callers can test the result with a simple if.
    if (!OrvexEngine::Object::op_Implicit(piece))
        return nullptr;
    TrackSegment* segment = piece->GetComponent<TrackSegment>();
    return OrvexEngine::Object::op_Implicit(segment) ? segment : nullptr;
}

void ObstacleHitHandler::OnHit()
{
    RunnerTrackJournal().Record("ObstacleHitHandler.OnHit");
}

void SpeedGateHandler::OnPassed(OrvexEngine::Collider*, float ratio)
{
    char text[64];
    // A ratio of 0.5 gives "SpeedGateHandler.OnPassed 0.500". snprintf cuts longer text at 63
    // characters plus the terminator.
    std::snprintf(text, sizeof text, "SpeedGateHandler.OnPassed %.3f", static_cast<double>(ratio));
    RunnerTrackJournal().Record(text);
}

void RunnerRigRequests::AttachRideEffect(RunnerEffectAttachments* effects, int32_t kind, int32_t variant)
{
    if (effects)
        RunnerTrackJournal().Record("RunnerRigRequests.AttachRideEffect " + std::to_string(kind) + " " +
                                    std::to_string(variant));
}

void RunnerRigRequests::PlaceEffect(RunnerEffectAttachments* effects, int32_t kind, OrvexEngine::Vector3 offset)
{
    if (!effects)
        return;
    RunnerTrackJournal().Record("RunnerRigRequests.PlaceEffect " + std::to_string(kind));
    // The request is already journaled here, so effects without a character leave a line but place
    // nothing.
    if (CharacterBase* character = effects->character.Get())
        effects->PlaceThemeEffect(kind, character->modelTransform.Get(), offset);
}

void RunnerRigRequests::FollowShadow(RunnerShadowRig* rig, bool running, OrvexEngine::Vector3 trackPosition,
                                     OrvexEngine::Vector3 position, OrvexEngine::Vector3 direction)
{
    // Every frame: kept out of the journal, which would grow without bound.
    if (rig)
        rig->PlaceBlobShadow(running, trackPosition, position, direction);
}

} // namespace Quenmoor
