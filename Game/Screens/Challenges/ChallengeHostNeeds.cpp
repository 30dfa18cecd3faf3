/*
 * Holds process-wide challenge values and a map of progress states keyed by challenge id; States
 * hands out the map itself, StateOf a copy of one entry.
 */
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"

#include "Game/Data/Events/EventDefinition.h"

namespace Quenmoor
{

EventDefinition* ChallengeHostNeeds::pendingReveal = nullptr;
bool ChallengeHostNeeds::catalogueReady = true;
int32_t ChallengeHostNeeds::playStatus = 0;
bool ChallengeHostNeeds::requiresUpdate = false;
int32_t ChallengeHostNeeds::statThreeTotal = 1;

// Repeats the initial values above, so a changed default must be changed in both places.
void ChallengeHostNeeds::ResetForTests()
{
    States().clear();
    pendingReveal = nullptr;
    catalogueReady = true;
    playStatus = 0;
    requiresUpdate = false;
    statThreeTotal = 1;
}

std::map<int64_t, ChallengeProgressState>& ChallengeHostNeeds::States()
{
    static std::map<int64_t, ChallengeProgressState> s_States;
    return s_States;
}

ChallengeProgressState ChallengeHostNeeds::StateOf(EventDefinition* challenge)
{
    if (!challenge)
        return {};
    // Using find keeps a lookup of an unknown id from adding an entry.
    auto found = States().find(challenge->id);
    return found == States().end() ? ChallengeProgressState{} : found->second;
}

} // namespace Quenmoor
