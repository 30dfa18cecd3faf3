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
    ZELKOR_STATIC_FIELD(hasProfile, Public);
    ZELKOR_STATIC_FIELD(statTotal, Public);
}

namespace Quenmoor
{

bool TutorialSupport::hasProfile = true;
int32_t TutorialSupport::statTotal = 0;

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
    Finished().insert({regionId, zoneId});
}

bool TutorialSupport::IsTutorialFinished(int32_t regionId, int32_t zoneId)
{
    return Finished().count({regionId, zoneId}) != 0;
}

System::String* TutorialSupport::StatTotalText(int32_t stat)
{
    TutorialJournal().Record("TutorialSupport.StatTotalText " + std::to_string(stat));
    return hasProfile ? System::String::New(std::to_string(statTotal).c_str()) : nullptr;
}

void TutorialSupport::FinishBoosts(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.FinishBoosts");
}

void TutorialSupport::TutorialCleanUp(OrvexEngine::Component*)
{
    TutorialJournal().Record("TutorialSupport.TutorialCleanUp");
}

void TutorialSupport::ResetForTests()
{
    hasProfile = true;
    statTotal = 0;
    Finished().clear();
}

} // namespace Quenmoor
