/*
 * Defines the storage behind the service's static accessors and registers the record and the
 * service with the script runtime. The flags and the two record pointers are set independently, so
 * nothing here keeps them in step.
 */
#include "Game/Data/Challenges/GlobalChallengeService.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GlobalChallengeRecord, "", "GlobalChallengeRecord", "Game")
{
    using Quenmoor::GlobalChallengeRecord;
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(kindA, Public);
    ZELKOR_FIELD(kindB, Public);
    ZELKOR_FIELD(clockKind, Public);
    ZELKOR_FIELD(endTime, Public);
}
ZELKOR_REGISTER_CLASS(Quenmoor::GlobalChallengeService, "", "GlobalChallengeService", "Game") {}

namespace Quenmoor
{

bool GlobalChallengeService::running = false;
bool GlobalChallengeService::finished = false;
GlobalChallengeRecord* GlobalChallengeService::current = nullptr;
GlobalChallengeRecord* GlobalChallengeService::ended = nullptr;

System::DateTime GlobalChallengeService::GetEventEndTime()
{
    // With no current event the answer is MinValue, so callers can ask for the time without
    // testing for a record first.
    return current ? current->endTime : System::DateTime::MinValue();
}

void GlobalChallengeService::ResetForTests()
{
    running = false;
    finished = false;
    current = nullptr;
    ended = nullptr;
}

} // namespace Quenmoor
