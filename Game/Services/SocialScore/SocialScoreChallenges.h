#pragma once
// SocialScoreChallenges: the scripts' road to the native score-challenge
// views (the challenge list with its detail page, the end-of-run photo
// strip and send view, the availability check). Each operation is one
// bridge call, made only on the iPhone player; elsewhere it does nothing
// and answers a neutral value. The views answer the game's screens by
// message, not through this class.
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Dravik
{

class SocialScoreChallenges : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SocialScoreChallenges, OrvexEngine::ZelkorBehaviour)

    using String = System::String;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    static bool AreChallengesAvailable(bool refresh);
    static void ShowChallenges(int32_t show, float top, float bottom);
    static void ShowChallengesListFromDetail();
    // The challenge's formatted score, null when none matched; "" off the device.
    static String* ShowEndPhotos(bool show, float x, float y, float duration, uint64_t hash);
    static void ShowEndRunChallengeList(bool show, int32_t score, float tableCenter, float tableHeight,
                                        String* leaderboard);
    static void ChallengeFriends();

    // The native controller back to no challenges and no views.
    static void ResetForTests();
};

} // namespace Dravik
