#pragma once
// Stands in for what the ladder's hosts and the challenge page read of the
// challenge rules: a challenge's progress state (the last revealed
// progress, the progress to reveal and whether the reveal is blocked, kept
// per challenge id), the challenge awaiting its reveal, the play status and
// the catalogue's readiness. Tests steer it.
#include <cstdint>
#include <map>
#include <vector>

namespace Quenmoor
{

class EventDefinition;

struct ChallengeProgressState
{
    int32_t lastRevealedProgress = 0;
    int32_t progressToReveal = 0;
    bool revealBlocked = false;
};

class ChallengeHostNeeds final
{
public:
    static ChallengeProgressState StateOf(EventDefinition* challenge);
    static std::map<int64_t, ChallengeProgressState>& States();
    static void ResetForTests();

    // Of the challenge rules and the catalogue service, for the challenge
    // page: the challenge awaiting its reveal, the catalogue's readiness,
    // the play status (0-4), a challenge's needs-newer-version flag, the
    // profile's stat-3 total, and the error popups asked for (their codes).
    static EventDefinition* pendingReveal;
    static bool catalogueReady;
    static int32_t playStatus;
    static bool requiresUpdate;
    static int32_t statThreeTotal;
};

} // namespace Quenmoor
