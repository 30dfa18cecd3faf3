/*
 * Guards a set of native challenge-view calls with a platform test, so that scripts can call them
 * on any platform. Each scripted operation asks OnDevice first and then makes its one native call,
 * converting texts on the way. No state is kept here; what the views show lives on the native
 * side.
 */
#include "Game/Services/SocialScore/SocialScoreChallenges.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"

#include <cstdlib>
#include <string>

// ResetForTests is left out of this list, so it is not registered as a script method.
ZELKOR_REGISTER_CLASS(Dravik::SocialScoreChallenges, "Dravik", "SocialScoreChallenges", "Game")
{
    using Dravik::SocialScoreChallenges;
    ZELKOR_METHOD(AreChallengesAvailable);
    ZELKOR_METHOD(ShowChallenges);
    ZELKOR_METHOD(ShowChallengesListFromDetail);
    ZELKOR_METHOD(ShowEndPhotos);
    ZELKOR_METHOD(ShowEndRunChallengeList);
    ZELKOR_METHOD(ChallengeFriends);
}

using System::String;

namespace Dravik
{

namespace
{
constexpr int32_t kIPhonePlayer = 8;

bool OnDevice()
{
    return OrvexEngine::Application::get_platform() == kIPhonePlayer;
}
} // namespace

bool SocialScoreChallenges::AreChallengesAvailable(bool refresh)
{
    // The && stops at the platform test, so off the device the native function is not called and
    // the answer is false.
    return OnDevice() && _socialScoreAreChallengesAvailable(refresh);
}

void SocialScoreChallenges::ShowChallenges(int32_t show, float top, float bottom)
{
    if (OnDevice())
        _socialScoreShowChallenges(show, top, bottom);
}

void SocialScoreChallenges::ShowChallengesListFromDetail()
{
    if (OnDevice())
        _socialScoreShowChallengesListFromDetail();
}

String* SocialScoreChallenges::ShowEndPhotos(bool show, float x, float y, float duration, uint64_t hash)
{
    if (!OnDevice())
        return String::Empty();
    char* text = _socialScoreShowEndPhotos(show, x, y, duration, hash);
    if (!text)
        return nullptr;
    String* result = String::New(text);
    // The buffer belongs to this method once the bridge returns it and must be released with free,
    // after the script string has been made from it.
    std::free(text);
    return result;
}

void SocialScoreChallenges::ShowEndRunChallengeList(bool show, int32_t score, float tableCenter, float tableHeight,
                                                    String* leaderboard)
{
    if (!OnDevice())
        return;
    const std::string board = leaderboard ? leaderboard->ToUtf8() : std::string();
    // A null leaderboard stays null for the bridge instead of turning into "".
    _socialScoreShowEndRunChallengeList(show, score, tableCenter, tableHeight, leaderboard ? board.c_str() : nullptr);
}

void SocialScoreChallenges::ChallengeFriends()
{
    if (OnDevice())
        _socialScoreChallengeFriends();
}

void SocialScoreChallenges::ResetForTests()
{
    DravikPlugins::ScoreChallengeViewController::ResetForTests();
}

} // namespace Dravik
