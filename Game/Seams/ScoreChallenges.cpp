/*
 * Answers the availability query from a static flag and journals the refresh argument, which
 * doesn't affect the answer.
 */
#include "Game/Seams/ScoreChallenges.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SocialScoreChallenges, "", "SocialScoreChallenges", "Game")
{
    using Quenmoor::SocialScoreChallenges;
    b.Sealed();
    ZELKOR_STATIC_FIELD(available, Public);
}

namespace Quenmoor
{

// False until set from outside; AreChallengesAvailable doesn't change it, and ResetForTests puts
// this same value back.
bool SocialScoreChallenges::available = false;

SeamJournal& ScoreChallengesJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

bool SocialScoreChallenges::AreChallengesAvailable(bool refresh)
{
    ScoreChallengesJournal().Record(std::string("SocialScoreChallenges.AreChallengesAvailable ") +
                                    (refresh ? "true" : "false"));
    return available;
}

} // namespace Quenmoor
