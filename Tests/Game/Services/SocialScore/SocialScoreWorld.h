#pragma once
// The score service over the real plug-in and the game-service layer's
// scripted remote side: the plug-in's messages are caught and delivered to
// the binding's handlers by name, as the engine's send-message queue would
// on the main thread. Shared by the services' and the game's tests.
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreBridge.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/Device.h"

#include <mutex>
#include <string>
#include <vector>

namespace scoreworld
{

struct Message
{
    std::string object;
    std::string method;
    std::string argument;
};

inline std::mutex& Mutex()
{
    static std::mutex mutex;
    return mutex;
}

inline std::vector<Message>& Posted()
{
    static std::vector<Message> messages;
    return messages;
}

inline std::vector<Message> TakePosted()
{
    gamekit::control::WaitIdle();
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<Message> messages;
    messages.swap(Posted());
    return messages;
}

// "<method> <argument>" of each message posted since the last call.
inline std::vector<std::string> TakeLines()
{
    std::vector<std::string> lines;
    for (const Message& message : TakePosted())
        lines.push_back(message.method + " " + message.argument);
    return lines;
}

// A fresh process: the layer, the plug-in and the script side start over;
// replies are caught.
inline void Reset()
{
    gamekit::control::Reset();
    DravikPlugins::ResetSocialScoreBridgeForTests();
    DravikPlugins::SetReplySink(
        [](const std::string& object, const std::string& method, const std::string& argument)
        {
            std::lock_guard<std::mutex> lock(Mutex());
            Posted().push_back({object, method, argument});
        });
    OSDeviceSetSystemVersion("");
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Posted().clear();
    }
    Dravik::SocialScoreService::ResetForTests();
    Dravik::SocialScoreBinding::ResetForTests();
}

inline void Finish()
{
    gamekit::control::WaitIdle();
    Reset();
    DravikPlugins::SetReplySink(nullptr);
}

// Calls the binding handler the message names; a name without a handler is
// dropped, as the engine drops a message no component answers.
inline bool Deliver(Dravik::SocialScoreBinding* binding, const std::string& method, const std::string& argument)
{
    using B = Dravik::SocialScoreBinding;
    using Handler = void (B::*)(System::String*);
    struct Entry
    {
        const char* name;
        Handler handler;
    };
    static const Entry kHandlers[] = {
        {"LocalPlayerAuthenticateSuccess", &B::LocalPlayerAuthenticateSuccess},
        {"LocalPlayerAuthenticateFailed", &B::LocalPlayerAuthenticateFailed},
        {"FriendsListReceived", &B::FriendsListReceived},
        {"FriendsListFailed", &B::FriendsListFailed},
        {"LoadPlayerPhotoSucceeded", &B::LoadPlayerPhotoSucceeded},
        {"LoadPlayerPhotoFailed", &B::LoadPlayerPhotoFailed},
        {"LoadLeaderboardInfoSucceeded", &B::LoadLeaderboardInfoSucceeded},
        {"LoadLeaderboardInfoFailed", &B::LoadLeaderboardInfoFailed},
        {"ReportScoreSucceeded", &B::ReportScoreSucceeded},
        {"ReportScoreFailed", &B::ReportScoreFailed},
        {"ShowLeaderboardSucceeded", &B::ShowLeaderboardSucceeded},
        {"ShowLeaderboardFailed", &B::ShowLeaderboardFailed},
        {"LeaderboardDismissed", &B::LeaderboardDismissed},
        {"RetrieveScoresSucceeded", &B::RetrieveScoresSucceeded},
        {"RetrieveScoresFailed", &B::RetrieveScoresFailed},
        {"ReportAchievementSucceeded", &B::ReportAchievementSucceeded},
        {"ReportAchievementFailed", &B::ReportAchievementFailed},
        {"LoadAchievementsSucceeded", &B::LoadAchievementsSucceeded},
        {"LoadAchievementsFailed", &B::LoadAchievementsFailed},
        {"LoadAchievementDescriptionsSucceeded", &B::LoadAchievementDescriptionsSucceeded},
        {"LoadAchievementDescriptionsFailed", &B::LoadAchievementDescriptionsFailed},
        {"ResetAchievementsSucceeded", &B::ResetAchievementsSucceeded},
        {"ResetAchievementsFailed", &B::ResetAchievementsFailed},
        {"ShowAchievementsSucceeded", &B::ShowAchievementsSucceeded},
        {"ShowAchievementsFailed", &B::ShowAchievementsFailed},
        {"AchievementsDismissed", &B::AchievementsDismissed},
        {"GetChallengesSucceeded", &B::GetChallengesSucceeded},
        {"GetChallengesFailed", &B::GetChallengesFailed},
        {"ShowChallengesSucceeded", &B::ShowChallengesSucceeded},
        {"ShowChallengesFailed", &B::ShowChallengesFailed},
        {"ChallengesDismissed", &B::ChallengesDismissed},
        {"SendFriendsChallengeSucceeded", &B::SendFriendsChallengeSucceeded},
        {"SendFriendsChallengeFailed", &B::SendFriendsChallengeFailed},
        {"LocalPlayerDidSelectChallenge", &B::LocalPlayerDidSelectChallenge},
    };
    for (const Entry& entry : kHandlers)
        if (method == entry.name)
        {
            (binding->*entry.handler)(System::String::New(argument));
            return true;
        }
    return false;
}

// Waits for the layer's worker and delivers what the plug-in posted until
// nothing is left; the method names in order.
inline std::vector<std::string> Pump()
{
    std::vector<std::string> methods;
    for (;;)
    {
        std::vector<Message> messages = TakePosted();
        if (messages.empty())
            return methods;
        for (const Message& message : messages)
        {
            methods.push_back(message.method);
            if (message.object == "DravikSocialScoreManager")
                Deliver(Dravik::SocialScoreBinding::get_Instance(), message.method, message.argument);
        }
    }
}

// The local player signs in with the layer (nothing is posted; the
// layer's journal starts empty after it).
inline void SignIn(const char* playerID = "G:1", const char* alias = "Ada")
{
    gamekit::Answer answer;
    answer.player.playerID = playerID;
    answer.player.alias = alias;
    gamekit::control::QueueAnswer(gamekit::Request::kAuthenticate, answer);
    gamekit::Authenticate([](const std::string&) {});
    gamekit::control::WaitIdle();
    gamekit::control::ClearJournal();
}

} // namespace scoreworld
