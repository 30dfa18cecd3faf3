/*
 * Registers the tracker as a sealed script class; registering its service listener here amounts to
 * one named entry in the start-up journal.
 */
#include "Game/Data/Challenges/ChallengeTracker.h"

#include "Game/Data/Manager/SaveStartupJournal.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTracker, "", "ChallengeTracker", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

void ChallengeTracker::RegisterServiceListener()
{
    SaveStartupJournal().Record("ChallengeTracker.RegisterServiceListener");
}

} // namespace Quenmoor
