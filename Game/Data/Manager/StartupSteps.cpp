/*
 * The two steps here do nothing but record their own names, and both go through the accessor
 * below, so their lines land in the same journal.
 */
#include "Game/Data/Manager/StartupSteps.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeTracker, "", "ChallengeTracker", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::LegacyFileHelper, "", "LegacyFileHelper", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& SaveStartupJournal()
{
    // Built on first use, so an early caller finds it ready.
    static SeamJournal s_Journal;
    return s_Journal;
}

void ChallengeTracker::RegisterServiceListener()
{
    SaveStartupJournal().Record("ChallengeTracker.RegisterServiceListener");
}

void LegacyFileHelper::Process()
{
    SaveStartupJournal().Record("LegacyFileHelper.Process");
}

} // namespace Quenmoor
