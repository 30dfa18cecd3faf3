#pragma once
// Stand-in for the score challenges' script wrapper until it is built: the
// availability query the registry and the data manager make (asked for its
// side effect; the answer is a value tests set). Journal:
// ScoreChallengesJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/Object.h"

namespace Quenmoor
{

SeamJournal& ScoreChallengesJournal();

class SocialScoreChallenges final : public System::Object
{
    ZELKOR_CLASS(SocialScoreChallenges, System::Object)

    // "SocialScoreChallenges.AreChallengesAvailable true".
    static bool AreChallengesAvailable(bool refresh);
    static bool available;
    static void ResetForTests() { available = false; }
};

} // namespace Quenmoor
