#include "Game/Track/RunnerTrackParts.h"

#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Physics/Physics.h"

#include <cstdio>

ZELKOR_REGISTER_CLASS(Quenmoor::TrackSegment, "", "TrackSegment", "Game")
{
    using Quenmoor::TrackSegment;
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

namespace Quenmoor
{

SeamJournal& RunnerTrackJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

TrackSegment* TrackSegment::Of(TrackPiece* piece)
{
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
    std::snprintf(text, sizeof text, "SpeedGateHandler.OnPassed %.3f", static_cast<double>(ratio));
    RunnerTrackJournal().Record(text);
}

} // namespace Quenmoor
