/*
 * Answers the tutorial's clean-up and hold requests by writing one line for each call to a shared
 * journal; the runner passed in is neither read nor changed.
 */
#include "Game/Runner/TutorialSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialSupport, "", "TutorialSupport", "Game")
{
    using Quenmoor::TutorialSupport;
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& TutorialJournal()
{
    // Built on the first call and returned by reference, so both requests write to the same
    // journal.
    static SeamJournal s_Journal;
    return s_Journal;
}

void TutorialSupport::TutorialCleanUp(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.TutorialCleanUp");
}

void TutorialSupport::HoldRunner(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.HoldRunner");
}

} // namespace Quenmoor
