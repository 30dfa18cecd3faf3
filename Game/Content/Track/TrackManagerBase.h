#pragma once
// TrackManagerBase: what the game's data asks of the built track (the run's
// TrackManager, the one class that derives from it): the zone the runner is
// in and the pieces built, so the settings can record the pieces on show
// when the player turns piece hints off. The region manager's class-wide
// slot trackManager holds the track by it.
//
// A C++ base only: the script runtime sees TrackManager derive from
// ZelkorBehaviour, and the slot as one of that class.
#include "ScriptingAPI/Core/Behaviour.h"

#include <vector>

namespace Quenmoor
{

class TrackManagerBase : public OrvexEngine::ZelkorBehaviour
{
public:
    using ZelkorSelf = TrackManagerBase;
    static ::ZelkorClass* ZelkorStaticClass() { return OrvexEngine::ZelkorBehaviour::ZelkorStaticClass(); }

    // The current zone's id; false when the runner is in none.
    virtual bool GetCurrentZoneId(int32_t& zoneId) = 0;
    // The piece ids of the live pieces passed, the current one and the
    // pieces built ahead of it, in that order.
    virtual std::vector<int32_t> GetActivePieceIds() = 0;
};

} // namespace Quenmoor
