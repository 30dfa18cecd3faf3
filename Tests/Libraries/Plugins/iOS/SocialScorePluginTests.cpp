// The score-service plug-in over the game-service layer's scripted remote
// side: the bridges' argument mapping, the player service's checks, the
// records and envelopes it posts, the platform's screens and the challenge
// events, and the photo files.
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreBridge.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/DravikSocialScoreRecords.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/Platform/Platform.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using DravikPlugins::DravikSocialScore;
using gamekit::Answer;
using gamekit::Request;
using Lines = std::vector<std::string>;
namespace control = gamekit::control;

// Guards g_Posted, which the sink fills while answers are being delivered and Posts() empties.
std::mutex g_Mutex;
Lines g_Posted;

bool Has(const Lines& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

class SocialScorePluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control::Reset();
        // The plug-in keeps its state between calls, such as the last availability result and the
        // screen now shown, so each test has to start from a fresh bridge.
        DravikPlugins::ResetSocialScoreBridgeForTests();
        OSDeviceSetSystemVersion("");
        DravikPlugins::SetReplySink(
            [](const std::string& object, const std::string& method, const std::string& argument)
            {
                std::lock_guard<std::mutex> lock(g_Mutex);
                g_Posted.push_back(object + " " + method + " " + argument);
            });
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // The plug-in presents its screens from the window's root controller. The tests that set
        // it to null rely on this being the one thing missing.
        SetWindowRootViewControllerQuietly(&root);
        Posts();
    }
    void TearDown() override
    {
        // Outstanding answers must land while the sink and the root controller are still there.
        // The window holds the bare address of a fixture member, so that is taken back next,
        // before the fixture goes.
        control::WaitIdle();
        SetWindowRootViewControllerQuietly(nullptr);
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        DravikPlugins::ResetSocialScoreBridgeForTests();
        OSDeviceSetSystemVersion("");
        control::Reset();
    }
    // "<method> <payload>" of what went to the manager object since the last call.
    static Lines Posts()
    {
        control::WaitIdle();
        std::lock_guard<std::mutex> lock(g_Mutex);
        Lines lines;
        const std::string object = "DravikSocialScoreManager ";
        for (const std::string& line : g_Posted)
        {
            // Every reply must be addressed to the manager object. Checking it here covers all the
            // tests, and the name can then be cut off so that expectations stay short.
            EXPECT_EQ(line.rfind(object, 0), 0u) << line;
            lines.push_back(line.substr(object.size()));
        }
        g_Posted.clear();
        return lines;
    }
    // Signs in at the service directly, not through the plug-in, so no reply is posted. The
    // journal is cleared last to keep the sign-in request out of what a test compares.
    static void SignIn(const char* id = "G:1")
    {
        Answer answer;
        answer.player.playerID = id;
        answer.player.alias = "Ada";
        control::QueueAnswer(Request::kAuthenticate, answer);
        gamekit::Authenticate([](const std::string&) {});
        control::WaitIdle();
        control::ClearJournal();
    }
    // Stands for a list or photo that is absent, with no error given. It differs from a default
    // Answer, whose list is there but empty: for achievements the first leads to a failure reply
    // and the second to a success with a count of 0.
    static Answer None()
    {
        Answer answer;
        answer.none = true;
        return answer;
    }
    // Two pixels in one row, four bytes each, so the eight bytes match width times height times
    // four.
    static gamekit::Image Photo(uint8_t shade)
    {
        gamekit::Image image;
        image.width = 2;
        image.height = 1;
        image.rgba = {shade, 0, 0, 255, 0, shade, 0, 255};
        return image;
    }
    // A score challenge from G:5 to G:1 without a message. The expected texts in the record tests
    // spell out these values, so a change here has to be carried over there.
    static gamekit::Challenge ScoreChallenge()
    {
        gamekit::Challenge challenge;
        challenge.issueDate = 12.5;
        challenge.issuingPlayerID = "G:5";
        challenge.receivingPlayerID = "G:1";
        challenge.score.category = "board";
        challenge.score.value = 4200;
        challenge.score.playerID = "G:5";
        challenge.score.formattedValue = "4,200";
        return challenge;
    }

    ViewController root;
    TemporaryDataRoot dataRoot;
};

TEST_F(SocialScorePluginTest, ListsArriveInEnvelopesAndAnAbsentListIsTheRequestsFailure)
{
    Answer empty;
    control::QueueAnswer(Request::kLoadAchievements, empty);
    DravikSocialScore_LoadAchievements();
    EXPECT_EQ(Posts(), Lines{"LoadAchievementsSucceeded {\"Count\":0}"});

    control::QueueAnswer(Request::kLoadAchievements, None());
    DravikSocialScore_LoadAchievements();
    control::QueueAnswer(Request::kLoadDescriptions, None());
    DravikSocialScore_LoadAchievementDescriptions();
    EXPECT_EQ(Posts(), (Lines{"LoadAchievementsFailed No achievements found",
                              "LoadAchievementDescriptionsFailed No descriptions found"}));

    Answer two;
    two.achievements.resize(2);
    // The quote inside the identifier shows the two levels of escaping. The record writes it as \"
    // and, because the record is itself a string in the envelope, that becomes \\\" in the reply.
    // The receiver has to parse twice.
    two.achievements[0].identifier = "a\"1";
    two.achievements[0].percentComplete = 99.9;
    two.achievements[1].identifier = "a2";
    two.achievements[1].completed = true;
    two.achievements[1].lastReportedDate = 60;
    control::QueueAnswer(Request::kLoadAchievements, two);
    DravikSocialScore_LoadAchievements();
    EXPECT_EQ(Posts(), Lines{"LoadAchievementsSucceeded {\"Count\":2,\"Achievement0\":\"{\\\"Identifier\\\":"
                             "\\\"a\\\\\\\"1\\\",\\\"PercentComplete\\\":99.9,\\\"Completed\\\":false,"
                             "\\\"LastReportedDate\\\":0}\",\"Achievement1\":\"{\\\"Identifier\\\":\\\"a2\\\","
                             "\\\"PercentComplete\\\":0,\\\"Completed\\\":true,\\\"LastReportedDate\\\":60}\"}"});
}

TEST_F(SocialScorePluginTest, AChallengeRecordNestsItsScoreAsTextAndLeavesOutAMissingMessage)
{
    gamekit::Challenge pending = ScoreChallenge();
    // An unset message leaves its key out altogether, whereas player names that are not set are
    // written as empty strings.
    EXPECT_EQ(DravikPlugins::WriteScoreChallengeInfo(pending),
              "{\"IssueDate\":12.5,\"IssuingPlayerID\":\"G:5\",\"ReceivingPlayerID\":\"G:1\",\"IssuingPlayer\":\"\","
              "\"ReceivingPlayer\":\"\",\"State\":1,\"CompletionDate\":0,\"Score\":\"{\\\"Context\\\":0,"
              "\\\"Date\\\":0,\\\"FormattedValue\\\":\\\"4,200\\\",\\\"PlayerID\\\":\\\"G:5\\\",\\\"Player\\\":"
              "\\\"\\\",\\\"Rank\\\":0,\\\"Value\\\":4200}\"}");
    pending.message = "beat me";
    // Flips the kind while the score data stays filled in, so the last check shows that the writer
    // goes by this flag and not by what the challenge happens to contain.
    pending.isScore = false;
    const std::string achievement = DravikPlugins::WriteAchievementChallengeInfo(pending);
    EXPECT_NE(achievement.find("\"Message\":\"beat me\""), std::string::npos);
    EXPECT_NE(achievement.find("\"Achievement\":\"{"), std::string::npos);
    // A challenge of the other kind goes with its common part only.
    EXPECT_EQ(DravikPlugins::WriteScoreChallengeInfo(pending).find("\"Score\""), std::string::npos);
}

TEST_F(SocialScorePluginTest, TheScoreRangeIsClampedAndTheTimeScopeMapped)
{
    SignIn();
    // The range is logged only in verbose mode. The entries are then taken once, so that earlier
    // lines cannot satisfy the checks in the loop.
    DravikSocialScore_SetVerboseLogging(1);
    DravikPlugins::TakeSystemLogEntries();
    struct Case
    {
        uint32_t start, length;
        int32_t scope;
        const char* journal;
        const char* logged;
    };
    // A start of 0 is raised to 1 and a length of 500 cut to 100. The log gives the last rank,
    // start + length - 1: 5 + 10 - 1 = 14 and 2 + 99 - 1 = 100. Scope 1 passes through, while -1
    // and 3 both become 2, and the log still shows the scope as it was given.
    const Case cases[] = {
        {0, 500, -1, "time=2 players=0 range=1,100", "NO, timescope -1, range 1-100"},
        {5, 10, 3, "time=2 players=0 range=5,10", "NO, timescope 3, range 5-14"},
        {2, 99, 1, "time=1 players=0 range=2,99", "NO, timescope 1, range 2-100"},
    };
    for (const Case& c : cases)
    {
        control::ClearJournal();
        DravikSocialScore_RetrieveScores("board", 0, c.scope, c.start, c.length);
        EXPECT_EQ(control::Journal(), Lines{std::string("loadLeaderboard category=board ") + c.journal});
        EXPECT_TRUE(Has(DravikPlugins::TakeSystemLogEntries(), c.logged)) << c.logged;
    }
    control::ClearJournal();
    // The leaderboard screen maps a scope out of range in the same way: 3 becomes 2.
    DravikSocialScore_ShowLeaderboard("board", 3);
    EXPECT_EQ(control::Journal(), Lines{"present leaderboards category=board time=2"});
    Posts();
}

TEST_F(SocialScorePluginTest, ScoreQueriesAnswerTheirPageOrTheirFailure)
{
    // Without a signed-in player the call fails at once and asks the service nothing, so no answer
    // is queued for it.
    DravikSocialScore_RetrieveScores("board", 1, 0, 1, 10);
    SignIn();
    control::QueueAnswer(Request::kLoadLeaderboard, None());
    DravikSocialScore_RetrieveScores("board", 1, 0, 1, 10);
    Answer board;
    board.scores.resize(1);
    board.scores[0].playerID = "G:1";
    // 2 to the power of 40 is 1099511627776. It does not fit in 32 bits, so any narrowing on the
    // way to the reply would show, and so would a switch to exponent notation.
    board.scores[0].value = int64_t(1) << 40;
    board.scores[0].rank = 1;
    control::QueueAnswer(Request::kLoadLeaderboard, board);
    DravikSocialScore_RetrieveScores("board", 0, 0, 1, 10);
    const Lines posts = Posts();
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0], "RetrieveScoresFailed Player not authenticated");
    EXPECT_EQ(posts[1], "RetrieveScoresFailed No scores returned");
    EXPECT_NE(posts[2].find("RetrieveScoresSucceeded {\"Count\":1,\"Score0\":"), std::string::npos);
    EXPECT_NE(posts[2].find("\\\"Value\\\":1099511627776"), std::string::npos);
}

TEST_F(SocialScorePluginTest, AvailabilityIsKeptForTheSignedInRequests)
{
    SignIn();
    EXPECT_TRUE(DravikSocialScore_IsAuthenticated()) << "before any availability test the player is asked";
    // Changing the service alone is not enough; the call to IsAvailable() on the next line takes
    // note of it. From then on IsAuthenticated() says no, although the player is still signed in
    // at the service.
    control::SetAvailable(false);
    EXPECT_FALSE(DravikSocialScore_IsAvailable());
    EXPECT_FALSE(DravikSocialScore_IsAuthenticated());
    EXPECT_TRUE(Has(DravikPlugins::TakeSystemLogEntries(), "SocialScore NOT available."));

    // The score is refused on the strength of the kept result and does not reach the service, so
    // the journal holds the achievement alone.
    DravikSocialScore_ReportScore(10, 0, "board");
    DravikSocialScore_ReportAchievement("ach", 50.0f);
    EXPECT_EQ(control::Journal(), Lines{"reportAchievement ach 50"}) << "achievements still go through";
    // An answer may also be queued after its request, which then has been waiting for it.
    control::QueueAnswer(Request::kReportAchievement, Answer());
    EXPECT_EQ(Posts(), (Lines{"ReportScoreFailed Player not authenticated", "ReportAchievementSucceeded ach"}));

    control::SetAvailable(true);
    OSDeviceSetSystemVersion("5.1");
    EXPECT_FALSE(DravikSocialScore_IsAvailable()) << "too old a system";
    OSDeviceSetSystemVersion("");
    EXPECT_TRUE(DravikSocialScore_IsAvailable());
    EXPECT_TRUE(DravikSocialScore_IsAuthenticated());
}

TEST_F(SocialScorePluginTest, ScoresAreReportedByTheSystemVersionsRoad)
{
    SignIn();
    // The version is read at each report: 6.1 sends a single score with its context, 7.0 sends a
    // list of scores, and 5.0 has no way to report and fails.
    OSDeviceSetSystemVersion("6.1");
    DravikSocialScore_ReportScore(1000, 7, "board");
    OSDeviceSetSystemVersion("7.0");
    DravikSocialScore_ReportScore(2000, 0, "board");
    OSDeviceSetSystemVersion("5.0");
    DravikSocialScore_ReportScore(3000, 0, "board");
    EXPECT_EQ(control::Journal(), (Lines{"reportScore board 1000 context=7", "reportScores board=2000/0"}));
    Answer denied;
    denied.error = "denied";
    control::QueueAnswer(Request::kReportScore, Answer());
    control::QueueAnswer(Request::kReportScore, denied);
    // The replies do not follow the order of the calls. The version failure is posted on the spot,
    // ahead of the two reports that were still waiting for their answers. The version is printed
    // as a floating-point number, hence 5.000000.
    EXPECT_EQ(Posts(), (Lines{"ReportScoreFailed Invalid system version: 5.000000", "ReportScoreSucceeded board,1000,7",
                              "ReportScoreFailed denied"}));

    OSDeviceSetSystemVersion("6.1");
    DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(5, "board", nullptr);
    EXPECT_EQ(Posts(), Lines{"SendFriendsChallengeFailed Invalid system version: 6.100000 iOS 7.0 and above required "
                             "for this functionality"});
    // The version is checked before anything is presented, so the refused call leaves no trace at
    // the service.
    EXPECT_FALSE(Has(control::Journal(), "presentChallengeCompose"));
}

TEST_F(SocialScorePluginTest, TheSendSheetAnswersWhetherTheChallengeWentOut)
{
    SignIn();
    DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(5, "board", nullptr);
    EXPECT_EQ(control::Journal(), Lines{"presentChallengeCompose board 5"});
    // Closing the sheet without sending is still a success reply; whether a challenge went out is
    // told by IssuedChallenge alone.
    ASSERT_TRUE(control::FinishCompose(false));
    DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(6, "board", "go");
    ASSERT_TRUE(control::FinishCompose(true));
    EXPECT_EQ(Posts(), (Lines{"SendFriendsChallengeSucceeded {\"IssuedChallenge\":false,\"Score\":5,\"LeaderboardID\":"
                              "\"board\"}",
                              "SendFriendsChallengeSucceeded {\"IssuedChallenge\":true,\"Score\":6,\"LeaderboardID\":"
                              "\"board\"}"}));
    // With no root controller there is nothing to present from, which is a failure reply and not
    // silence.
    SetWindowRootViewControllerQuietly(nullptr);
    DravikSocialScore_ShowFriendsChallengeSendDialogForLeaderboardScore(6, "board", nullptr);
    EXPECT_EQ(Posts(), Lines{"SendFriendsChallengeFailed Couldn't show view controller for challenges"});
}

TEST_F(SocialScorePluginTest, TheCompletionBannerIsSetOnlyForACompletedAchievement)
{
    // The switch is on for both reports, but 99.9 does not complete the achievement, so no banner
    // line comes before "a". For the completed "c" the banner is set to off explicitly, not just
    // left alone.
    DravikSocialScore_SetShowAchievementBanner(1);
    DravikSocialScore_ReportAchievement("a", 99.9f);
    DravikSocialScore_ReportAchievement("b", 100.0f);
    DravikSocialScore_SetShowAchievementBanner(0);
    DravikSocialScore_ReportAchievement("c", 100.0f);
    EXPECT_EQ(control::Journal(), (Lines{"reportAchievement a 99.9", "completionBanner on", "reportAchievement b 100",
                                         "completionBanner off", "reportAchievement c 100"}));
}

TEST_F(SocialScorePluginTest, FriendsComeWithPhotoSlotsAndTheirFailures)
{
    // Asked before the sign-in, this is the source of the one failure expected below. The second
    // request, answered with neither ids nor an error, posts nothing.
    DravikSocialScore_RetrieveFriends(1, 0);
    SignIn();
    control::QueueAnswer(Request::kLoadFriends, None());
    DravikSocialScore_RetrieveFriends(1, 0);
    EXPECT_EQ(Posts(), Lines{"FriendsListFailed Local player not authenticated"}) << "neither ids nor error: silent";

    Answer ids;
    // The same three players, G:10 to G:12, answer both the friend list and the player records, so
    // the ids in the two answers agree.
    ids.players.resize(3);
    for (int i = 0; i < 3; ++i)
        ids.players[size_t(i)].playerID = "G:" + std::to_string(10 + i);
    control::QueueAnswer(Request::kLoadFriends, ids);
    control::QueueAnswer(Request::kLoadPlayers, ids);
    Answer photo;
    photo.image = Photo(200);
    Answer failed;
    failed.error = "offline";
    // Photo answers are used up in the order of the requests, so the failure falls to the second
    // friend, G:11.
    control::QueueAnswer(Request::kLoadPhoto, photo);
    control::QueueAnswer(Request::kLoadPhoto, failed);
    control::QueueAnswer(Request::kLoadPhoto, photo);
    DravikSocialScore_RetrieveFriends(1, 1);
    const Lines posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    const std::string folder = GetDocumentsPath();
    EXPECT_EQ(posts[0].substr(0, 31), "FriendsListReceived {\"Count\":3,");
    EXPECT_NE(posts[0].find("\"FriendIMG0\":\"" + folder + "/G:10.jpg\""), std::string::npos);
    // A failed photo keeps its key with an empty value, so the receiver can still match photo i to
    // friend i.
    EXPECT_NE(posts[0].find("\"FriendIMG1\":\"\""), std::string::npos);
    EXPECT_NE(posts[0].find("\"FriendIMG2\":\"" + folder + "/G:12.jpg\""), std::string::npos);
    EXPECT_TRUE(Has(control::Journal(), "loadPhoto G:11 size=1"));

    control::QueueAnswer(Request::kLoadPlayers, None());
    // No callback is given, and the players are absent as well. The load must get through this
    // without calling anything or posting a reply, so the single failure below belongs to the next
    // request.
    DravikSocialScore::LoadPlayers({"G:1"}, 0, 0, nullptr);
    control::QueueAnswer(Request::kLoadFriends, ids);
    control::QueueAnswer(Request::kLoadPlayers, None());
    // Here the friend ids arrive but the player records do not. As the service gave no error text,
    // the reply falls back to a fixed one.
    DravikSocialScore_RetrieveFriends(0, 0);
    EXPECT_EQ(Posts(), Lines{"FriendsListFailed UNKNOWN ERROR"});
}

TEST_F(SocialScorePluginTest, ThreePhotosWithTheSecondFailingLeaveTheMarkerInTheMiddle)
{
    Answer players;
    // The record count has to match the three ids requested below, one photo slot for each.
    players.players.resize(3);
    control::QueueAnswer(Request::kLoadPlayers, players);
    Answer photo;
    photo.image = Photo(9);
    Answer failed;
    failed.error = "gone";
    // The answers come back out of order: held first, then released.
    Answer held = photo;
    held.held = true;
    control::QueueAnswer(Request::kLoadPhoto, held);
    control::QueueAnswer(Request::kLoadPhoto, failed);
    control::QueueAnswer(Request::kLoadPhoto, photo);
    // Guards the two results, because the callback may run on a thread other than the test's.
    std::mutex mutex;
    std::vector<bool> slots;
    int calls = 0;
    DravikSocialScore::LoadPlayers(
        {"a", "b", "c"}, 1, 0,
        [&](const DravikSocialScore::Players* list, const DravikSocialScore::Photos* photos, const std::string* error)
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            ASSERT_TRUE(list && photos && !error);
            for (const auto& slot : *photos)
                slots.push_back(slot != nullptr);
        });
    control::WaitIdle();
    // The callback waits for all three photos. The second and third are settled by now, but the
    // held first one keeps it back.
    EXPECT_EQ(calls, 0) << "the first photo is still out";
    control::ReleaseHeld();
    control::WaitIdle();
    EXPECT_EQ(calls, 1);
    // Slots follow the order of the ids, not of arrival: the photo of "a" came last and still sits
    // first. The failed one is a null entry, so the list keeps its length.
    EXPECT_EQ(slots, (std::vector<bool>{true, false, true}));
}

TEST_F(SocialScorePluginTest, ChallengesFollowTheKindsMask)
{
    Answer two;
    two.challenges = {ScoreChallenge(), ScoreChallenge()};
    // -1 marks a missing list and so keeps it apart from an empty one. A mask of 0 must give 0, a
    // list that is there but has had everything filtered out, while 2 lets both score challenges
    // through.
    int sizes[2] = {-1, -1};
    control::QueueAnswer(Request::kLoadChallenges, two);
    DravikSocialScore::GetChallenges(0, [&](const std::vector<gamekit::Challenge>* list, const std::string*)
                                     { sizes[0] = list ? int(list->size()) : -1; });
    control::QueueAnswer(Request::kLoadChallenges, two);
    DravikSocialScore::GetChallenges(2, [&](const std::vector<gamekit::Challenge>* list, const std::string*)
                                     { sizes[1] = list ? int(list->size()) : -1; });
    control::WaitIdle();
    EXPECT_EQ(sizes[0], 0);
    EXPECT_EQ(sizes[1], 2);
    control::QueueAnswer(Request::kLoadChallenges, None());
    DravikSocialScore_GetChallenges(1, 0);
    EXPECT_EQ(Posts(), Lines{"GetChallengesFailed No challenges found"});
}

TEST_F(SocialScorePluginTest, OneScreenAtATimeAndItsDismissalAlwaysComes)
{
    SignIn();
    DravikSocialScore_ShowLeaderboard("board", 0);
    // The leaderboard is still open, so this is refused, and the reply names the screen that is in
    // the way.
    DravikSocialScore_ShowAchievements();
    EXPECT_EQ(Posts(), (Lines{"ShowLeaderboardSucceeded ", "ShowAchievementsFailed Already showing Leaderboard"}));
    ASSERT_TRUE(control::FinishScreen());
    EXPECT_EQ(Posts(), Lines{"LeaderboardDismissed "});
    EXPECT_FALSE(gamekit::IsScreenPresented());

    // The last argument switches off the message about showing the screen. The dismissal is posted
    // all the same, so the game can rely on it to carry on.
    DravikSocialScore::ShowLeaderboard("board", 1, 0);
    EXPECT_TRUE(Posts().empty()) << "messages off";
    ASSERT_TRUE(control::FinishScreen());
    EXPECT_EQ(Posts(), Lines{"LeaderboardDismissed "});

    // 7 is no known state. Both the name and the screen fall back to the leaderboard, so the
    // replies are the leaderboard's too.
    EXPECT_STREQ(DravikSocialScore::GetSocialScoreViewStateName(7), "Leaderboard");
    DravikSocialScore::ShowSocialScoreViewController(7, "", 2, 1);
    EXPECT_EQ(Posts(), Lines{"ShowLeaderboardSucceeded "});
    ASSERT_TRUE(control::FinishScreen());
    Posts();

    SetWindowRootViewControllerQuietly(nullptr);
    DravikSocialScore_ShowChallenges();
    EXPECT_EQ(Posts(), Lines{"ShowChallengesFailed No view controller"});
    // -1 means that no screen is showing. A failed presentation must leave it so, or later
    // requests would be turned away as if a screen were open.
    EXPECT_EQ(DravikSocialScore::ViewState(), -1);
}

TEST_F(SocialScorePluginTest, SelectingAChallengeClosesOnlyTheChallengesScreen)
{
    const gamekit::Challenge challenge = ScoreChallenge();
    control::SelectChallenge(&challenge);
    EXPECT_TRUE(Posts().empty()) << "events reach the plug-in only once a screen was shown";

    // Showing a screen is what makes the plug-in listen to challenge events; the same selection
    // made before it went unanswered.
    DravikSocialScore_ShowChallenges();
    Posts();
    control::SelectChallenge(&challenge);
    const Lines closed = Posts();
    ASSERT_EQ(closed.size(), 2u);
    // The selection is posted before the dismissal it causes, so the game knows the chosen
    // challenge by the time the screen is reported gone.
    EXPECT_EQ(closed[0], "LocalPlayerDidSelectChallenge " + DravikPlugins::WriteScoreChallengeInfo(challenge));
    EXPECT_EQ(closed[1], "ChallengesDismissed ");

    DravikSocialScore_ShowLeaderboard("board", 2);
    Posts();
    // A selection without a challenge is still passed on, with an empty payload. State 0, the
    // leaderboard, is unchanged afterwards, since a selection closes nothing but the challenges
    // screen.
    control::SelectChallenge(nullptr);
    EXPECT_EQ(Posts(), Lines{"LocalPlayerDidSelectChallenge "});
    EXPECT_EQ(DravikSocialScore::ViewState(), 0);

    // This switch covers received challenges alone: the journal has no banner for the one received
    // but does have one for the remote completion. Both events are posted whatever the switch
    // says.
    DravikSocialScore_SetShowReceivedChallengeBanner(0);
    control::ClearJournal();
    control::ReceiveChallenge(&challenge);
    control::CompleteChallengeRemotely(&challenge);
    EXPECT_EQ(control::Journal(), Lines{"banner remotelyCompleted"});
    const Lines events = Posts();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("LocalPlayerDidReceiveChallenge {", 0), 0u);
    EXPECT_EQ(events[1].rfind("RemotePlayerDidCompleteChallenge {", 0), 0u);
}

TEST_F(SocialScorePluginTest, SignInRunsAgainAtEveryChangeOfThePlayer)
{
    // One call registers the handler and three answers run it. The first brings just a sign-in
    // view and posts nothing, the second a player and the third an error, which makes two replies.
    DravikSocialScore_Authenticate();
    Answer view;
    view.signInView = true;
    Answer player;
    player.player.playerID = "G:3";
    Answer out;
    out.error = "signed out";
    control::QueueAnswer(Request::kAuthenticate, view);
    control::QueueAnswer(Request::kAuthenticate, player);
    control::QueueAnswer(Request::kAuthenticate, out);
    EXPECT_EQ(Posts(), (Lines{"LocalPlayerAuthenticateSuccess {\"PlayerID\":\"G:3\",\"IsFriend\":false,\"Alias\":\"\"}",
                              "LocalPlayerAuthenticateFailed signed out"}));
    // On a version this old the call fails straight away, and no answer needs to be queued.
    OSDeviceSetSystemVersion("5.0");
    DravikSocialScore_Authenticate();
    EXPECT_EQ(Posts(), Lines{"LocalPlayerAuthenticateFailed Invalid OS Version: 5.000000"});
}

TEST_F(SocialScorePluginTest, PhotosStayInsideTheDocumentsFolderAndAreWrittenWhole)
{
    struct Case
    {
        const char* id;
        const char* name;
    };
    // An id made of permitted characters keeps its name. Any other is written as "+" and the hex
    // value of each of its bytes, including the harmless ones: "a/b" gives 61, 2f, 62. No
    // separator or dot from the id is left in the file name.
    const Case cases[] = {
        {"G:123", "G:123.jpg"},
        {"../up", "+2e2e2f7570.jpg"},
        {"a/b", "+612f62.jpg"},
        {"..", "+2e2e.jpg"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DravikSocialScore::PhotoFileName(c.id), c.name) << c.id;
    // The explicit length of 3 keeps the zero byte in the id; built from the literal alone, the
    // string would end after "x". All three bytes appear in the name as 78, 00 and 79.
    EXPECT_EQ(DravikSocialScore::PhotoFileName(std::string("x\0y", 3)), "+780079.jpg");

    gamekit::Player player;
    player.playerID = "../../escape";
    const std::optional<std::string> path = DravikSocialScore::SavePlayerPhoto(Photo(1), player);
    ASSERT_TRUE(path.has_value());
    const std::filesystem::path folder = GetDocumentsPath();
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), folder);
    std::ifstream file(*path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    // The first byte of a PNG signature is not a letter; the three after it spell the format's
    // name.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << "PNG data under the .jpg name";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".jpg") << "no temporary file is left";

    // A write that cannot complete gives no path and leaves no file behind.
    player.playerID = "G:9";
    // A folder that is not empty already sits at the target name, so the finished file cannot take
    // its place. The temporary file written beside it has to be removed again.
    std::filesystem::create_directories(folder / "G:9.jpg" / "inside");
    EXPECT_FALSE(DravikSocialScore::SavePlayerPhoto(Photo(2), player).has_value());
    EXPECT_FALSE(std::filesystem::exists(folder / "G:9.jpg.tmp"));
}

TEST_F(SocialScorePluginTest, VerboseLinesNeedTheSwitchButMismatchLinesDoNot)
{
    DravikSocialScore_SetVerboseLogging(0);
    // Turning the switch off must not log a line of its own, and this also empties the log for the
    // exact comparison below.
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
    OSDeviceSetSystemVersion("5.0");
    // At 5.0 a leaderboard record comes out empty and is left out of the list. The count then says
    // 0 although one was passed in, and that mismatch is logged even with verbose lines off.
    EXPECT_EQ(DravikPlugins::WriteRecordList(DravikPlugins::kLeaderboardList,
                                             {DravikPlugins::WriteLeaderboardInfo({"id", "cat", "T"})}),
              "{\"Count\":0}");
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries(),
              Lines{"DravikSocialScore: LoadLeaderboardInfo: Mismatched count. Expected 1, got 0"});
    // Below 7.0 the record's ID is taken from the category, from 7.0 on from the identifier.
    // "7.1.2" also shows that a version of three parts is understood.
    OSDeviceSetSystemVersion("6.1");
    EXPECT_EQ(DravikPlugins::WriteLeaderboardInfo({"id", "cat", "T"}),
              "{\"LeaderboardID\":\"cat\",\"LeaderboardTitle\":\"T\"}");
    OSDeviceSetSystemVersion("7.1.2");
    EXPECT_EQ(DravikPlugins::WriteLeaderboardInfo({"id", "cat", "T"}),
              "{\"LeaderboardID\":\"id\",\"LeaderboardTitle\":\"T\"}");
}

TEST_F(SocialScorePluginTest, TheLocalPhotoAndTheLeaderboardListAnswerByTheirOwnTables)
{
    DravikSocialScore_LoadPlayerPhoto(0);
    DravikSocialScore_LoadLeaderboardInfo();
    EXPECT_EQ(Posts(), (Lines{"LoadPlayerPhotoFailed Player not authenticated",
                              "LoadLeaderboardInfoFailed Player not authenticated"}));
    SignIn("G:1");
    Answer photo;
    photo.image = Photo(3);
    // The first request gets a photo and is answered with the path of the saved file; the second
    // gets neither photo nor error and so falls back to a fixed text.
    control::QueueAnswer(Request::kLoadPhoto, photo);
    control::QueueAnswer(Request::kLoadPhoto, None());
    DravikSocialScore_LoadPlayerPhoto(1);
    DravikSocialScore_LoadPlayerPhoto(0);
    const Lines photos = Posts();
    ASSERT_EQ(photos.size(), 2u);
    EXPECT_EQ(photos[0], "LoadPlayerPhotoSucceeded {\"Player\":\"{\\\"PlayerID\\\":\\\"G:1\\\",\\\"IsFriend\\\":"
                         "false,\\\"Alias\\\":\\\"Ada\\\"}\",\"PhotoFilename\":\"" +
                             GetDocumentsPath() + "/G:1.jpg\"}");
    EXPECT_EQ(photos[1], "LoadPlayerPhotoFailed No photo?");
    // The argument goes to the service unchanged as the photo size.
    EXPECT_EQ(control::Journal(), (Lines{"loadPhoto G:1 size=1", "loadPhoto G:1 size=0"}));

    Answer boards;
    // The identifier and the category differ, so the reply shows which was used: on the default
    // version it is the identifier, and "old" does not appear.
    boards.leaderboards = {{"Quenmoor2HighScores", "old", "High scores"}};
    control::QueueAnswer(Request::kLoadLeaderboards, boards);
    control::QueueAnswer(Request::kLoadLeaderboards, None());
    DravikSocialScore_LoadLeaderboardInfo();
    DravikSocialScore_LoadLeaderboardInfo();
    Lines answered = Posts(); // the records are written with the version of their answer's time
    OSDeviceSetSystemVersion("5.1");
    // This fails on the version check before the service is asked, so no third answer is queued.
    DravikSocialScore_LoadLeaderboardInfo();
    for (const std::string& line : Posts())
        answered.push_back(line);
    EXPECT_EQ(answered,
              (Lines{"LoadLeaderboardInfoSucceeded {\"Count\":1,\"Leaderboard0\":\"{\\\"LeaderboardID\\\":"
                     "\\\"Quenmoor2HighScores\\\",\\\"LeaderboardTitle\\\":\\\"High scores\\\"}\"}",
                     "LoadLeaderboardInfoFailed UNKNOWN ERROR", "LoadLeaderboardInfoFailed Unsupported iOS version"}));
}

} // namespace
