// The stand-in service a headless run signs in with (kStandInSetting).
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/PreferencesStore.h"

#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using gamekit::Request;
namespace control = gamekit::control;

// The scores are listed out of order, so a ranked answer can't come from copying the list. Bo has
// no photo, which gives the photo test its absent case, and G:1 is both the signed-in player and
// an entry on the board.
const char* const kService = R"({
  "player": {"id": "G:1", "alias": "Robin", "photo": [10, 20, 30]},
  "friends": [{"id": "G:2", "alias": "Ana", "photo": [200, 100, 50]}, {"id": "G:3", "alias": "Bo"}],
  "boards": {"high": [{"player": "G:3", "value": 500}, {"player": "G:2", "value": 900},
                      {"player": "G:1", "value": 700}]},
  "challenges": [{"from": "G:2", "board": "high", "value": 900, "date": 1766300000, "message": "Beat this"}]
})";

class GameKitStandInTest : public ::testing::Test
{
protected:
    void SetUp() override { control::Reset(); }
    // The setting lives in the preferences store, apart from the control's state, so it is deleted
    // as well. A service left there could sign in a later test that expects a signed-out start.
    void TearDown() override
    {
        GetStandardUserDefaults().DeleteKey(gamekit::kStandInSetting);
        control::Reset();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so both of them, and the
    // preferences they touch, run while the temporary root exists.
    TemporaryDataRoot root;
};

TEST_F(GameKitStandInTest, TheSettingSignsInAndEveryAnswerHasLandedWhenTheCallReturns)
{
    GetStandardUserDefaults().SetString(gamekit::kStandInSetting, kService);
    // The start text is not empty, so the empty string checked below proves that the completion
    // ran and reported no error.
    std::string signInError = "none yet";
    gamekit::Authenticate([&](const std::string& error) { signInError = error; });
    // No control call and no wait: the stand-in answered within the call.
    EXPECT_EQ(signInError, "");
    EXPECT_TRUE(gamekit::IsAuthenticated());
    EXPECT_EQ(gamekit::LocalPlayer().alias, "Robin");

    std::vector<std::string> names;
    // The inner load is started from inside the outer completion. Both must have finished when the
    // outer call returns, because names is read straight afterwards with no wait.
    gamekit::LoadFriendIdentifiers(
        [&](const std::vector<std::string>* ids, const std::string&)
        {
            // An ASSERT inside a lambda leaves only the lambda. That is enough to protect the
            // dereference of ids below, and names then stays empty and fails the comparison.
            ASSERT_NE(ids, nullptr);
            // A call from the worker's completion: answered too, without a deadlock.
            gamekit::LoadPlayersForIdentifiers(*ids, [&](const std::vector<gamekit::Player>* players, const std::string&)
                                               {
                                                   for (const gamekit::Player& player : *players)
                                                       names.push_back(player.alias);
                                               });
        });
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bo"}));

    // Each flag starts as the opposite of what is expected, so a completion that never runs fails
    // the test too.
    bool ana = false, bo = true;
    // The small photo comes back 8 pixels wide, filled from the three colour numbers of the
    // service: the first byte is Ana's red, 200, and the fourth is an opaque alpha that the text
    // doesn't give.
    gamekit::LoadPhotoForSize("G:2", gamekit::kPhotoSizeSmall,
                              [&](const gamekit::Image* photo, const std::string&)
                              { ana = photo && photo->width == 8 && photo->rgba[0] == 200 && photo->rgba[3] == 255; });
    gamekit::LoadPhotoForSize("G:3", gamekit::kPhotoSizeSmall,
                              [&](const gamekit::Image* photo, const std::string&) { bo = photo != nullptr; });
    EXPECT_TRUE(ana);
    EXPECT_FALSE(bo) << "a friend without a photo answers none";

    std::vector<gamekit::Challenge> received;
    gamekit::LoadReceivedChallenges([&](const std::vector<gamekit::Challenge>* list, const std::string&)
                                    { received = *list; });
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].issuingPlayerID, "G:2");
    // The challenge in kService names only its sender, so the receiver is filled in with the local
    // player, G:1.
    EXPECT_EQ(received[0].receivingPlayerID, "G:1");
    EXPECT_EQ(received[0].score.value, 900);
    EXPECT_EQ(received[0].message.value_or(""), "Beat this");
}

TEST_F(GameKitStandInTest, BoardsAreRankedBestFirstAndTheFriendsScopeKeepsTheLoadedFriends)
{
    // Here the service is parsed by hand and installed through the control, so the preferences
    // setting plays no part.
    gamekit::StandInService service;
    std::string error;
    ASSERT_TRUE(gamekit::ParseStandIn(kService, service, error)) << error;
    control::UseStandIn(service);
    gamekit::Authenticate([](const std::string&) {});
    // The friends are loaded before the board is asked for, because the friends scope works with
    // the friends already loaded.
    gamekit::LoadFriendIdentifiers([](const std::vector<std::string>*, const std::string&) {});

    auto request = gamekit::LeaderboardRequest::Create();
    request->category = "high";
    request->playerScope = gamekit::kPlayerScopeFriendsOnly;
    // The scope covers G:2 with 900, G:1 with 700 and G:3 with 500. A count of 2 cuts the list
    // after G:1, while maxRange still counts all three entries.
    request->rangeCount = 2;
    gamekit::LeaderboardResult kept;
    request->Load([&](const gamekit::LeaderboardResult& result, const std::string&) { kept = result; });
    ASSERT_EQ(kept.scores.size(), 2u);
    EXPECT_EQ(kept.scores[0].playerID, "G:2");
    EXPECT_EQ(kept.scores[0].rank, 1);
    EXPECT_EQ(kept.scores[1].playerID, "G:1");
    EXPECT_EQ(kept.maxRange, 3u);
    ASSERT_TRUE(kept.localPlayerScore.has_value());
    EXPECT_EQ(kept.localPlayerScore->value, 700);
}

TEST_F(GameKitStandInTest, TheSignInHandlerIsAnsweredOnceAndWaitsThereafter)
{
    // A service can also be built in code. A player alone is enough to sign in, with no friends,
    // boards or challenges.
    gamekit::StandInService service;
    service.local.playerID = "G:1";
    service.local.alias = "Robin";
    control::UseStandIn(service);
    int runs = 0;
    // The answer arrives within this call, as for Authenticate, so runs can be read without a wait
    // or a lock.
    gamekit::SetAuthenticateHandler([&](bool, const std::string&) { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(gamekit::IsAuthenticated());
    EXPECT_EQ(control::Waiting(Request::kAuthenticate), 1) << "re-armed for the next change of the player";
}

TEST_F(GameKitStandInTest, AServiceThatDoesNotReadIsRefusedAndLeavesThePlayerSignedOut)
{
    struct Case
    {
        const char* text;
        const char* why;
    };
    // Only the first entry needs to spell out Case: it fixes the element type of the list, which
    // the bare braces after it can't do. Each text breaks a single rule, and why names that rule
    // in the failure message.
    for (const Case& bad : {Case{"", "not JSON"}, {"[1]", "not an object"}, {R"({"friends": []})", "no player"},
                            {R"({"player": {"alias": "x"}})", "a player without an id"},
                            {R"({"player": {"id": "G:1", "photo": [1, 2, 300]}})", "a colour past 255"},
                            {R"({"player": {"id": "G:1"}, "boards": {"b": [{"player": "G:9", "value": 1}]}})",
                             "a score of a stranger"},
                            {R"({"player": {"id": "G:1"}, "challenges": [{"from": "G:1", "value": "9"}]})",
                             "a value that is text"}})
    {
        gamekit::StandInService service;
        std::string error;
        EXPECT_FALSE(gamekit::ParseStandIn(bad.text, service, error)) << bad.why;
        EXPECT_FALSE(error.empty()) << bad.why;
    }

    // The player object is there but has no id, so the setting is refused when it is used, not
    // when it is stored.
    GetStandardUserDefaults().SetString(gamekit::kStandInSetting, R"({"player": {}})");
    bool answered = false;
    gamekit::Authenticate([&](const std::string&) { answered = true; });
    // Waiting until the worker is idle makes the check below mean that no answer came, and not
    // just that it was late.
    control::WaitIdle();
    EXPECT_FALSE(answered) << "without a stand-in the request waits for the control";
    EXPECT_FALSE(gamekit::IsAuthenticated());
    const std::vector<std::string> journal = control::Journal();
    // The first entry is read below, so an empty journal has to stop the test here.
    ASSERT_FALSE(journal.empty());
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and leaves the reason after it free.
    EXPECT_EQ(journal[0].rfind("stand-in setting refused: ", 0), 0u) << journal[0];
}

} // namespace
