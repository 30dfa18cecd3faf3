// The platform's own screens over the game and the challenge events: one
// shared instance is the delegate of both.
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScore.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Platform/OS/ViewControllers.h"

#include <atomic>

namespace DravikPlugins
{

namespace
{
// Null until the first SharedInstance(true). The screen's finish callback and the challenge events
// look it up with create false, so they never bring it into being.
DravikSocialScore* s_SharedInstance = nullptr;
// -1: no screen up; else the state of the screen up.
std::atomic<int32_t> s_ViewState{-1};
// The screen the last show request made (its state), or -1 once a
// dismissal completed.
std::atomic<int32_t> s_CurrentViewController{-1};
// Handed out by reference below, so a switch changed by a caller counts from the next banner
// question on.
SocialScoreBanners s_Banners;

// For log lines only: tells whether a screen is still recorded, not which one.
const char* CurrentName()
{
    return s_CurrentViewController.load() >= 0 ? "SocialScoreViewController" : "(null)";
}
} // namespace

SocialScoreBanners& SocialScoreChallengeBanners()
{
    return s_Banners;
}

// With create false this is a pure lookup and may give null; with true the first call builds the
// instance and later calls return the same one.
DravikSocialScore* DravikSocialScore::SharedInstance(bool create)
{
    if (s_SharedInstance || !create)
        return s_SharedInstance;
    s_SharedInstance = new DravikSocialScore; // lives until the process ends
    // Registered only here, at creation, so the delegate is set once per instance; below system
    // 6.0 no challenge events are asked for.
    if (SocialScoreSystemVersion() >= 6.0)
        gamekit::SetChallengeEventDelegate(s_SharedInstance);
    return s_SharedInstance;
}

const char* DravikSocialScore::GetSocialScoreViewStateName(int32_t state)
{
    // Whatever is not 1 or 2 reads "Leaderboard", -1 included, so a log line written with no
    // screen up also says Leaderboard.
    return state == 2 ? "Challenges" : state == 1 ? "Achievements" : "Leaderboard";
}

int32_t DravikSocialScore::ViewState()
{
    return s_ViewState.load();
}

void DravikSocialScore::ShowLeaderboard(const std::string& leaderboard, int32_t timeScope, int sendMessages)
{
    ShowSocialScoreViewController(0, leaderboard, timeScope, sendMessages);
}

void DravikSocialScore::ShowAchievements(int sendMessages)
{
    ShowSocialScoreViewController(1, std::string(), 2, sendMessages);
}

void DravikSocialScore::ShowChallenges(int sendMessages)
{
    ShowSocialScoreViewController(2, std::string(), 2, sendMessages);
}

// The three Show methods end here. A request either fails early, with a "Show...Failed" message if
// messages were asked for, or records its state, presents the screen and reports success.
void DravikSocialScore::ShowSocialScoreViewController(int32_t state, const std::string& identifier, int32_t timeScope,
                                                      int sendMessages)
{
    // Folds any other number to 0, so a caller's -1 or 7 opens the leaderboard and can never be
    // stored as the "no screen" mark.
    const int32_t shown = state == 2 || state == 1 ? state : 0;
    const std::string name = GetSocialScoreViewStateName(shown);
    // Exactly 1 turns the messages on; 2 or -1 leaves them off just as 0 does.
    const bool messages = sendMessages == 1;
    const int32_t up = s_ViewState.load();
    // One screen at a time. The method names the screen asked for and the text the one that is up:
    // achievements asked for over a leaderboard give "ShowAchievementsFailed" with "Already
    // showing Leaderboard".
    if (up != -1)
    {
        SocialScoreVerboseLog("showSocialScoreViewController: Already showing a view controller - %s",
                              GetSocialScoreViewStateName(up));
        if (messages)
            SendSocialScoreReply("Show" + name + "Failed",
                                 std::string("Already showing ") + GetSocialScoreViewStateName(up));
        return;
    }
    ViewController* root = GetWindowRootViewController();
    s_CurrentViewController.store(shown); // the new screen replaces the last one
    if (!root)
    {
        if (messages)
            SendSocialScoreReply("Show" + name + "Failed", "No view controller");
        return;
    }
    SharedInstance(true);
    // Set before presenting, so the finish callback finds the state however early it runs.
    s_ViewState.store(shown);
    SocialScoreVerboseLog("showSocialScoreViewController: Presenting view controller - %s", name.c_str());
    // Identifier and time scope matter for the leaderboard alone; the other screens get an empty
    // text and 2. The callback looks the instance up again instead of capturing it, so it does
    // nothing once a reset has deleted it.
    gamekit::PresentScreen(shown, shown == 0 ? identifier : std::string(), shown == 0 ? timeScope : 2,
                           []
                           {
                               if (DravikSocialScore* instance = SharedInstance(false))
                                   instance->socialScoreViewControllerDidFinish();
                           });
    if (messages)
    {
        const std::string method = "Show" + name + "Succeeded";
        SocialScoreVerboseLog("Calling %s: %s", method.c_str(), "");
        SendSocialScoreMessage(method, std::string());
    }
}

// Reached from the screen's finish callback and from localPlayerDidSelectChallenge. It only starts
// the dismissal: the states are cleared in the completion, and until then new show requests are
// still refused.
void DravikSocialScore::socialScoreViewControllerDidFinish()
{
    SocialScoreVerboseLog("socialScoreViewControllerDidFinish: View controller %s",
                          GetSocialScoreViewStateName(s_ViewState.load()));
    SocialScoreVerboseLog("socialScoreViewControllerDidFinish: View controller %s", CurrentName());
    gamekit::DismissScreen(
        []
        {
            s_CurrentViewController.store(-1);
            const int32_t state = s_ViewState.load();
            SocialScoreVerboseLog("socialScoreViewControllerDidFinish: COMPLETE %s",
                                  GetSocialScoreViewStateName(state));
            // No state means the dismissal was already reported or a reset came in between;
            // without this check a "LeaderboardDismissed" would go out for no screen.
            if (state == -1)
                return;
            // Sent whatever the show request's messages flag was.
            const std::string method = std::string(GetSocialScoreViewStateName(state)) + "Dismissed";
            SocialScoreVerboseLog("Calling %s: %s", method.c_str(), "");
            SendSocialScoreMessage(method, std::string());
            // Cleared last, since the method name is built from it; ViewState() still reports the
            // closing screen while the message is being sent.
            s_ViewState.store(-1);
        });
}

void DravikSocialScore::localPlayerDidSelectChallenge(const gamekit::Challenge* challenge)
{
    SocialScoreVerboseLog("------- localPlayerDidSelectChallenge %s currentWindow:%s",
                          GetSocialScoreViewStateName(s_ViewState.load()), CurrentName());
    // The native listener hears of the event before the script object does, here and in the three
    // events below.
    if (m_Listener)
        m_Listener->DGC_localPlayerDidSelectChallenge(challenge);
    SendChallengeEvent("LocalPlayerDidSelectChallenge", challenge);
    DravikSocialScore* instance = SharedInstance(false);
    // Choosing a challenge closes the challenge screen only; a leaderboard or achievements screen
    // stays up. The first state drops to -1 at the start of the dismissal's completion, so an
    // event arriving while the message goes out starts no second dismissal.
    if (instance && s_CurrentViewController.load() >= 0 && s_ViewState.load() == 2)
    {
        SocialScoreVerboseLog("EXPLICITLY CALLING CLOSE ON THE CHALLENGE SCREEN");
        instance->socialScoreViewControllerDidFinish();
    }
}

void DravikSocialScore::localPlayerDidReceiveChallenge(const gamekit::Challenge* challenge)
{
    if (m_Listener)
        m_Listener->DGC_localPlayerDidReceiveChallenge(challenge);
    SendChallengeEvent("LocalPlayerDidReceiveChallenge", challenge);
}

void DravikSocialScore::localPlayerDidCompleteChallenge(const gamekit::Challenge* challenge)
{
    if (m_Listener)
        m_Listener->DGC_localPlayerDidCompleteChallenge(challenge);
    SendChallengeEvent("LocalPlayerDidCompleteChallenge", challenge);
}

void DravikSocialScore::remotePlayerDidCompleteChallenge(const gamekit::Challenge* challenge)
{
    if (m_Listener)
        m_Listener->DGC_remotePlayerDidCompleteChallenge(challenge);
    SendChallengeEvent("RemotePlayerDidCompleteChallenge", challenge);
}

// The challenge itself plays no part in the three banner answers; each is one shared switch.
bool DravikSocialScore::shouldShowBannerForLocallyReceivedChallenge(const gamekit::Challenge*)
{
    return s_Banners.received;
}

bool DravikSocialScore::shouldShowBannerForLocallyCompletedChallenge(const gamekit::Challenge*)
{
    return s_Banners.completed;
}

bool DravikSocialScore::shouldShowBannerForRemotelyCompletedChallenge(const gamekit::Challenge*)
{
    return s_Banners.remoteCompleted;
}

void ResetSocialScoreForTests()
{
    // Only our own registration is taken back, and before the delete, so the platform is not left
    // with a pointer to a freed delegate. A delegate set by other code stays.
    if (gamekit::GetChallengeEventDelegate() == s_SharedInstance)
        gamekit::SetChallengeEventDelegate(nullptr);
    delete s_SharedInstance;
    s_SharedInstance = nullptr;
    s_ViewState.store(-1);
    s_CurrentViewController.store(-1);
    s_Banners = SocialScoreBanners();
    SetSocialScoreAvailable(true);
    SetSocialScoreVerboseLogging(false);
}

} // namespace DravikPlugins
