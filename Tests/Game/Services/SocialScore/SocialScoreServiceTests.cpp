// The binding and the game's service over the real plug-in: replies become
// events, the default platform fails at once, and the manager object comes
// back after it was destroyed.
#include "Tests/Game/Services/Platform/FakeScene.h"
#include "Tests/Game/Services/SocialScore/SocialScoreWorld.h"

#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

namespace
{
using namespace Dravik;
using System::String;
using Lines = std::vector<std::string>;

std::string Text(String* text)
{
    return text ? text->ToUtf8() : "<null>";
}

// Reset gives each test an empty scene and fresh state on both sides. Finish waits for the layer's
// worker before it clears anything, so a late reply cannot land in the next test.
class SocialScoreServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        scoreworld::Reset();
    }
    void TearDown() override
    {
        scoreworld::Finish();
        fakescene::Reset();
    }
    // What the events heard, in order.
    Lines heard;
    // Builds a handler for any event signature; the template arguments must name the event's own
    // parameter types. The lambda keeps the fixture's this while the events are static, so no
    // handler may fire once the test object is gone.
    template <class... A> System::Delegate<void(A...)>* Hear(const char* name)
    {
        return System::Delegate<void(A...)>::Create(
            [this, name](A... arguments)
            {
                // The fold runs left to right and puts a blank before each argument, even an empty
                // one, so an empty text shows up as a doubled or trailing blank in the expected
                // lines.
                std::string line = name;
                ((line += " " + Describe(arguments)), ...);
                heard.push_back(line);
            });
    }
    static std::string Describe(String* text) { return Text(text); }
    // A pointer converts to bool, so an event with a pointer type that has no overload here would
    // print true or false instead of failing to compile.
    static std::string Describe(bool value) { return value ? "true" : "false"; }
    static std::string Describe(SocialScorePlayerInfo* player) { return player ? Text(player->PlayerID) : "<null>"; }
    static std::string Describe(SocialScoreList<String*>* texts)
    {
        std::string line = "[";
        for (String* text : *texts)
            line += (line.size() > 1 ? "," : "") + Text(text);
        return line + "]";
    }
    static void Reply(const char* method, const char* argument)
    {
        // ASSERT leaves only this helper, not the test that called it. The reply goes straight to
        // the binding's handler, without the plug-in or its queue.
        ASSERT_TRUE(scoreworld::Deliver(SocialScoreBinding::get_Instance(), method, argument)) << method;
    }
    // The platform without the service in place of the device's component.
    static SocialScoreBinding* DefaultBinding()
    {
        auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("DravikSocialScoreManager"));
        // The base class itself plays the platform without the service. Storing it in instance
        // makes the static calls reach it.
        SocialScoreBinding::instance = object->AddComponent<SocialScoreBinding>();
        return SocialScoreBinding::instance.Get();
    }

    TemporaryDataRoot root;
};

TEST_F(SocialScoreServiceTest, SignInsAndSignOutsFollowTheReplies)
{
    SocialScoreBinding::LocalPlayerAuthenticateSuccessEvent += Hear<SocialScorePlayerInfo*>("success");
    SocialScoreBinding::LocalPlayerChangedEvent += Hear<>("changed");
    SocialScoreBinding::LocalPlayerAuthenticateFailedEvent += Hear<String*>("failed");
    SocialScoreBinding::LocalPlayerSignedOutEvent += Hear<>("signedOut");
    SocialScoreService::AuthenticatedEvent += Hear<String*>("authenticated");
    Reply("LocalPlayerAuthenticateSuccess", "{\"PlayerID\":\"G:1\"}");
    // A second player on top of the first adds the changed event after success; the first sign-in
    // has nobody to change from.
    Reply("LocalPlayerAuthenticateSuccess", "{\"PlayerID\":\"G:2\"}");
    EXPECT_EQ(Text(SocialScoreBinding::get_Instance()->localPlayer->PlayerID), "G:2");
    Reply("LocalPlayerAuthenticateFailed", "gone");
    // The first failure has a player to clear and so also raises signedOut; the second finds none
    // and raises only failed.
    Reply("LocalPlayerAuthenticateFailed", "still gone");
    EXPECT_EQ(SocialScoreBinding::get_Instance()->localPlayer, nullptr);
    EXPECT_EQ(heard, (Lines{"success G:1", "success G:2", "changed", "failed gone", "signedOut", "failed still gone"}))
        << "the service component is made only by the service's own first call";

    heard.clear();
    SocialScoreService::IsSupported(); // the service's component subscribes now
    Reply("LocalPlayerAuthenticateSuccess", "{\"PlayerID\":\"G:3\"}");
    // No changed line appears, because the failures above left localPlayer null. The service hears
    // the success through its own subscription to the binding, after the handler added earlier.
    EXPECT_EQ(heard, (Lines{"success G:3", "authenticated G:3"}));
}

TEST_F(SocialScoreServiceTest, SuccessRepliesThatDoNotReadBecomeTheirFailures)
{
    SocialScoreBinding::FriendsListFailedEvent += Hear<String*>("friendsFailed");
    SocialScoreBinding::LoadPlayerPhotoFailedEvent += Hear<String*>("photoFailed");
    SocialScoreBinding::LoadPlayerPhotoSucceededEvent += Hear<SocialScorePlayerInfo*, String*>("photo");
    SocialScoreBinding::SendFriendsChallengeSucceededEvent += Hear<bool>("sent");
    Reply("FriendsListReceived", "");
    // The reply parses but has no PhotoFilename, so it turns into the photo failure, with a text
    // built from the reply itself.
    Reply("LoadPlayerPhotoSucceeded", "{\"Player\":\"{\\\"PlayerID\\\":\\\"G:1\\\"}\"}");
    Reply("LoadPlayerPhotoSucceeded",
          "{\"Player\":\"{\\\"PlayerID\\\":\\\"G:1\\\"}\",\"PhotoFilename\":\"/d/G:1.jpg\"}");
    Reply("FriendsListFailed", "offline");
    // The event takes only IssuedChallenge from the reply; false is still a success that carries
    // false, not a failure.
    Reply("SendFriendsChallengeSucceeded", "{\"IssuedChallenge\":false,\"Score\":5,\"LeaderboardID\":\"b\"}");
    EXPECT_EQ(heard, (Lines{"friendsFailed " + Text(SocialScoreBinding::ParseFailureText(String::Empty())),
                            "photoFailed " + Text(SocialScoreBinding::PhotoReplyFailureText(
                                                 ZSTR("{\"Player\":\"{\\\"PlayerID\\\":\\\"G:1\\\"}\"}"))),
                            "photo G:1 /d/G:1.jpg", "friendsFailed offline", "sent false"}));
}

TEST_F(SocialScoreServiceTest, AScoreReportReachesThePlatformAndComesBackAsItsEvent)
{
    scoreworld::SignIn();
    SocialScoreService::ScoreReportedEvent += Hear<String*>("reported");
    SocialScoreService::ScoreReportFailedEvent += Hear<String*, String*>("reportFailed");
    // One report goes through the binding and one through the service, yet the service hears both
    // replies, because its events hang on the binding's events and not on who asked. The service
    // call comes before Pump, as it makes the component that subscribes.
    SocialScoreBinding::ReportScore(1000, ZSTR("board"));
    SocialScoreService::ReportScore(5000, ZSTR("board"));
    EXPECT_EQ(gamekit::control::Journal(), (Lines{"reportScores board=1000/0", "reportScores board=5000/0"}));
    gamekit::Answer denied;
    denied.error = "denied";
    gamekit::control::QueueAnswer(gamekit::Request::kReportScore, gamekit::Answer());
    gamekit::control::QueueAnswer(gamekit::Request::kReportScore, denied);
    EXPECT_EQ(scoreworld::Pump(), (Lines{"ReportScoreSucceeded", "ReportScoreFailed"}));
    EXPECT_EQ(heard, (Lines{"reported board,1000,0", "reportFailed Score report failed: denied "}));
}

TEST_F(SocialScoreServiceTest, AchievementsGoOnlyWhileSignedInAndComeBackAsIdentifiers)
{
    SocialScoreService::AchievementReportedEvent += Hear<String*, bool>("reported");
    SocialScoreService::AchievementReportFailedEvent += Hear<String*, String*>("reportFailed");
    SocialScoreService::AchievementsLoadedEvent += Hear<SocialScoreList<String*>*>("loaded");
    // Signed out, the three calls are dropped without a request, a reply or a failure event; a
    // caller waiting for one of the events would wait in vain.
    SocialScoreService::ReportAchievement(ZSTR("a"), 100.0f);
    SocialScoreService::LoadAchievements();
    SocialScoreService::ShowAchievements();
    EXPECT_TRUE(gamekit::control::Journal().empty());
    EXPECT_TRUE(scoreworld::Pump().empty());
    EXPECT_TRUE(heard.empty());

    scoreworld::SignIn();
    SocialScoreService::ReportAchievement(ZSTR("a"), 50.0f);
    gamekit::control::QueueAnswer(gamekit::Request::kReportAchievement, gamekit::Answer());
    gamekit::Answer two;
    two.achievements.resize(2);
    two.achievements[0].identifier = "x";
    two.achievements[1].identifier = "y";
    gamekit::control::QueueAnswer(gamekit::Request::kLoadAchievements, two);
    // An answer without achievements is a success with an empty list, not a failure.
    gamekit::control::QueueAnswer(gamekit::Request::kLoadAchievements, gamekit::Answer());
    SocialScoreService::LoadAchievements();
    SocialScoreService::LoadAchievements();
    scoreworld::Pump();
    // The failure reply carries only its text, so the identifier argument is empty and the
    // expected line has two blanks.
    Reply("ReportAchievementFailed", "no such");
    EXPECT_EQ(heard, (Lines{"reported a false", "loaded [x,y]", "loaded []", "reportFailed  no such"}));
    EXPECT_EQ(Text(SocialScoreService::GetServiceIconSpriteName()), "");
}

TEST_F(SocialScoreServiceTest, WithoutTheServiceEveryRequestFailsBeforeItReturns)
{
    SocialScoreBinding* binding = DefaultBinding();
    SocialScoreBinding::LocalPlayerAuthenticateFailedEvent += Hear<String*>("failed");
    SocialScoreBinding::LoadAchievementsFailedEvent += Hear<String*>("achievementsFailed");
    // A player is planted so that the failed Authenticate can be seen to clear it.
    binding->localPlayer = zelkor::New<SocialScorePlayerInfo>();
    SocialScoreBinding::Authenticate();
    EXPECT_EQ(binding->localPlayer, nullptr);
    SocialScoreBinding::LoadAchievements();
    const std::string unsupported = Text(SocialScoreBinding::NotSupportedText());
    EXPECT_EQ(heard, (Lines{"failed " + unsupported, "achievementsFailed " + unsupported}));
    EXPECT_FALSE(SocialScoreBinding::IsAvailable());

    heard.clear();
    auto* object = zelkor::New<OrvexEngine::GameObject>(ZSTR("SocialScoreService"));
    SocialScoreService::instance = object->AddComponent<SocialScoreService>();
    SocialScoreService::AuthenticationFailedEvent += Hear<String*>("authFailed");
    SocialScoreService::AchievementsLoadFailedEvent += Hear<String*>("loadFailed");
    SocialScoreService::AchievementDescriptionsLoadFailedEvent += Hear<String*>("descriptionsFailed");
    SocialScoreService::Authenticate(false);
    SocialScoreService::LoadAchievements();
    SocialScoreService::LoadAchievementDescriptions();
    // The binding's two failure handlers are still attached, so exactly three lines means the
    // service raised its own failures and the binding's events stayed silent.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].rfind("authFailed ", 0), 0u);
    EXPECT_EQ(heard[1].rfind("loadFailed ", 0), 0u);
    EXPECT_EQ(heard[2].rfind("descriptionsFailed ", 0), 0u);
    EXPECT_FALSE(SocialScoreService::IsSupported());
    EXPECT_FALSE(SocialScoreService::IsEnabled());
    EXPECT_EQ(Text(SocialScoreService::GetServiceIconSpriteName()), "");
}

TEST_F(SocialScoreServiceTest, ADestroyedManagerObjectIsMadeAgainWithAFreshComponent)
{
    EXPECT_TRUE(SocialScoreBinding::IsAvailable());
    SocialScoreBinding* first = SocialScoreBinding::get_Instance();
    Reply("LocalPlayerAuthenticateSuccess", "{\"PlayerID\":\"G:1\"}");
    const int32_t made = fakescene::Get().gameObjectsMade;
    fakescene::Destroy(SocialScoreBinding::instanceObject.Get());
    // This call finds the object gone and makes one new object with a new component. The old
    // pointer is only compared below, not followed.
    EXPECT_TRUE(SocialScoreBinding::IsAvailable());
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made + 1);
    EXPECT_NE(SocialScoreBinding::get_Instance(), first);
    // The signed-in player lives in the component, so it goes with the destroyed object.
    EXPECT_EQ(SocialScoreBinding::get_Instance()->localPlayer, nullptr);
}

TEST_F(SocialScoreServiceTest, AvailabilityIsAskedOfThePlatformBeforeSignedInQueries)
{
    scoreworld::SignIn();
    // SignIn posts nothing, so the binding has received no player; the answer comes from the
    // plug-in.
    EXPECT_TRUE(SocialScoreService::IsAuthenticated());
    gamekit::control::SetAvailable(false);
    // This query makes the plug-in note that the service is gone, and the IsAuthenticated call
    // after it answers from that, although the player never signed out.
    EXPECT_FALSE(SocialScoreService::IsSupported());
    EXPECT_FALSE(SocialScoreService::IsAuthenticated()) << "the plug-in keeps the failed availability";
    SocialScoreBinding::ShowLeaderboard(ZSTR("board"), SocialScoreLeaderboardTimeScope::Week);
    EXPECT_EQ(scoreworld::Pump(), Lines{"ShowLeaderboardFailed"}) << "no root view controller here";
}

} // namespace
