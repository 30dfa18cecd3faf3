/*
 * Keeps the finished tutorials as a process-wide set of region and zone pairs, and journals the
 * requests that would change something. Marking writes to both the journal and the set, while
 * asking reads the set alone and leaves no trace.
 */
#include "Game/Seams/TutorialSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <set>
#include <string>
#include <utility>

ZELKOR_REGISTER_CLASS(Quenmoor::TutorialSupport, "", "TutorialSupport", "Game")
{
    using Quenmoor::TutorialSupport;
    b.Sealed();
}

namespace Quenmoor
{

namespace
{
std::set<std::pair<int32_t, int32_t>>& Finished()
{
    static std::set<std::pair<int32_t, int32_t>> s_Finished;
    return s_Finished;
}
} // namespace

SeamJournal& TutorialJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void TutorialSupport::MarkTutorialFinished(int32_t regionId, int32_t zoneId)
{
    TutorialJournal().Record("TutorialSupport.MarkTutorialFinished " + std::to_string(regionId) + " " +
                             std::to_string(zoneId));
    // A set holds each pair once, so marking region 2, zone 5 twice journals two lines but stores
    // one entry.
    Finished().insert({regionId, zoneId});
}

bool TutorialSupport::IsTutorialFinished(int32_t regionId, int32_t zoneId)
{
    return Finished().count({regionId, zoneId}) != 0;
}

void TutorialSupport::TutorialCleanUp(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.TutorialCleanUp");
}

void TutorialSupport::HoldRunner(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.HoldRunner");
}

void TutorialSupport::ResetForTests()
{
    // Only the finished pairs are dropped; lines already in the journal stay.
    Finished().clear();
}

} // namespace Quenmoor
