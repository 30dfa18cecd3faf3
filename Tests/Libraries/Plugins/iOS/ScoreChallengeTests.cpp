// The score-challenge controller over the game-service layer's scripted
// remote side: which received challenges are kept, the list message, the
// challenge-event connection, and the views' layout and texts.
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using DravikPlugins::ScoreChallengeViewController;
using gamekit::Answer;
using gamekit::Request;
using Lines = std::vector<std::string>;
namespace control = gamekit::control;

// The reply sink fills g_Posted and Posts empties it, both under this lock.
std::mutex g_Mutex;
Lines g_Posted;

// Builds a score challenge whose issuer is also the score's player and whose formatted value is
// the bare digits. Equal arguments give equal hashes, which the tests on duplicates rely on.
gamekit::Challenge Challenge(const std::string& issuer, const std::string& board, int64_t value, double date = 1.0)
{
    gamekit::Challenge c;
    c.issuingPlayerID = issuer;
    c.receivingPlayerID = "G:me";
    c.issueDate = date;
    c.score.category = board;
    c.score.value = value;
    c.score.formattedValue = std::to_string(value);
    c.score.playerID = issuer;
    return c;
}

// Counts occurrences and not lines, so a single message that lists two challenges gives 2 for
// "hash".
size_t Count(const Lines& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        for (size_t at = line.find(part); at != std::string::npos; at = line.find(part, at + 1))
            ++n;
    return n;
}

class ScoreChallengeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        control::Reset();
        ScoreChallengeViewController::ResetForTests();
        // The sink takes the replies in place of the send-message queue, so these tests need no
        // engine.
        DravikPlugins::SetReplySink(
            [](const std::string& object, const std::string& method, const std::string& argument)
            {
                std::lock_guard<std::mutex> lock(g_Mutex);
                g_Posted.push_back(object + " " + method + " " + argument);
            });
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        // Throws away replies left from before this test.
        Posts();
    }
    void TearDown() override
    {
        // Work still running has to end before the sink and the controller are reset; a late reply
        // would otherwise land in the next test.
        control::WaitIdle();
        control::Reset();
        ScoreChallengeViewController::ResetForTests();
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        OSDeviceSetModelIdentifier(kOSDeviceDefaultModelIdentifier);
    }
    // Waits for the game service to go idle, then takes the list and leaves it empty, so each call
    // returns the replies since the one before. The wait must come before the lock: the sink needs
    // the same mutex to finish its work, and waiting with it held could block forever.
    static Lines Posts()
    {
        control::WaitIdle();
        std::lock_guard<std::mutex> lock(g_Mutex);
        Lines lines;
        lines.swap(g_Posted);
        return lines;
    }
    // Fetching the controller also connects it to the challenge events once challenges are
    // supported. Several tests call it for that effect alone.
    static ScoreChallengeViewController& Controller() { return ScoreChallengeViewController::sharedViewController(); }
    static std::string Hash(const gamekit::Challenge& c) { return std::to_string(DravikPlugins::ChallengeHash(c)); }
};

TEST_F(ScoreChallengeTest, ReceivedChallengesAreKeptOncePerHashOnSupportedBoardsOnly)
{
    Controller();
    const gamekit::Challenge distance = Challenge("G:1", "Quenmoor2DistanceRun", 10);
    const gamekit::Challenge noSave = Challenge("G:1", "Quenmoor2HighScoresNoResurrection", 20);
    const gamekit::Challenge second = Challenge("G:1", "Quenmoor2HighScores", 30, 2.0);
    // A challenge on an unsupported board is dropped with one log line and no reply.
    control::ReceiveChallenge(&distance);
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(Count(DravikPlugins::TakeSystemLogEntries(), "isn't a supported category"), 1u);

    control::ReceiveChallenge(&noSave);
    control::ReceiveChallenge(&noSave);
    control::ReceiveChallenge(&second);
    const Lines posts = Posts();
    ASSERT_EQ(posts.size(), 3u) << "every delivery posts the list";
    // A list sent because a challenge arrived carries forcePrompt; the empty list after a reload,
    // in the availability test, does not.
    const std::string expected = "_DesignData(Clone) didReceiveGCChallenge {\"challenges\":[{\"score\":\"20\","
                                 "\"category\":\"Quenmoor2HighScoresNoResurrection\",\"hash\":\"" +
                                 Hash(noSave) + "\"}],\"forcePrompt\":true}";
    EXPECT_EQ(posts[0], expected);
    EXPECT_EQ(posts[1], expected) << "the same hash is listed once";
    EXPECT_EQ(Count({posts[2]}, "\"hash\""), 2u);
    EXPECT_EQ(Controller().ReceivedChallenges().size(), 2u);
    EXPECT_EQ(Controller().ChallengingPlayerIDs(), Lines{"G:1"}) << "two from one friend, one ID";
    // No answer is queued for these requests, so they stay waiting and can be counted. The
    // friend's ID is kept once, but the request is repeated for each delivery.
    EXPECT_EQ(control::Waiting(Request::kLoadPlayers), 3) << "each delivery asks the challenger's record";
}

TEST_F(ScoreChallengeTest, AScoreAbove32BitsIsSentWhole)
{
    Controller();
    // The value lies above 2^32 = 4294967296; cut to 32 bits it would arrive as 705032704.
    const gamekit::Challenge big = Challenge("G:1", "Quenmoor2HighScores", 5000000000LL);
    control::ReceiveChallenge(&big);
    const Lines posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find("\"score\":\"5000000000\""), std::string::npos) << posts[0];
}

TEST_F(ScoreChallengeTest, AvailabilityReloadsOnlyWhenAskedAndAnEmptyReloadPostsAnEmptyList)
{
    // While challenges are unsupported the controller is created without a connection, so the
    // later fetch has to make it.
    control::SetChallengesSupported(false);
    EXPECT_FALSE(Controller().areChallengesAvailable(true));
    control::SetChallengesSupported(true);
    Controller(); // connects now that challenges exist

    const gamekit::Challenge c = Challenge("G:1", "Quenmoor2HighScores", 30);
    control::ReceiveChallenge(&c);
    // Discards the reply to the delivery itself, and the journal is cleared next, so what follows
    // is judged on its own.
    Posts();
    control::ClearJournal();
    EXPECT_TRUE(Controller().areChallengesAvailable(false));
    EXPECT_TRUE(control::Journal().empty()) << "NO starts nothing";
    EXPECT_EQ(Controller().ReceivedChallenges().size(), 1u);

    // The list is emptied at once, but the load stays open until an answer is queued, and only
    // then is a list posted.
    EXPECT_TRUE(Controller().areChallengesAvailable(true));
    EXPECT_TRUE(Controller().ReceivedChallenges().empty()) << "emptied before the reload";
    EXPECT_TRUE(Controller().ChallengingPlayerIDs().empty());
    // A default answer has neither an error nor challenges, so the load succeeds with nothing. The
    // empty list is still posted, but there are no players to ask for.
    control::QueueAnswer(Request::kLoadChallenges, Answer());
    control::WaitIdle();
    EXPECT_EQ(Posts(), Lines{"_DesignData(Clone) didReceiveGCChallenge {\"challenges\":[]}"});
    EXPECT_EQ(Count(control::Journal(), "loadPlayers"), 0u);

    Answer failed;
    // The error text makes the answer a failure, which is kept apart from a load that succeeds
    // empty.
    failed.error = "offline";
    Controller().areChallengesAvailable(true);
    control::QueueAnswer(Request::kLoadChallenges, failed);
    EXPECT_TRUE(Posts().empty()) << "a failed load sends nothing";
}

TEST_F(ScoreChallengeTest, AReloadKeepsSupportedScoreChallengesAndLoadsTheirChallengersAndPhotos)
{
    // One of the four entries survives: the coins board is not supported, the third entry has the
    // same hash as the first, and the last is no score challenge.
    Answer list;
    list.challenges = {Challenge("G:1", "Quenmoor2HighScores", 30), Challenge("G:2", "Quenmoor2CoinsCollected", 5),
                       Challenge("G:1", "Quenmoor2HighScores", 30)};
    list.challenges.push_back(Challenge("G:3", "Quenmoor2HighScores", 7));
    list.challenges.back().isScore = false;
    Controller().areChallengesAvailable(true);
    control::QueueAnswer(Request::kLoadChallenges, list);
    control::WaitIdle();
    EXPECT_EQ(Count(Posts(), "\"hash\""), 1u);
    EXPECT_EQ(Count(control::Journal(), "loadPlayers ids=G:1"), 1u);

    Answer players;
    players.players = {{"G:1", "ada", true, false, "Ada"}};
    // Both answers are queued before a single wait. The player's record leads to the request for
    // the photo, which then takes the second answer.
    control::QueueAnswer(Request::kLoadPlayers, players);
    Answer photo;
    photo.image.width = 1;
    photo.image.height = 1;
    // One pixel, so exactly four bytes to match the width and height of 1.
    photo.image.rgba = {1, 2, 3, 255};
    control::QueueAnswer(Request::kLoadPhoto, photo);
    control::WaitIdle();
    EXPECT_TRUE(Controller().HasPhoto("G:1"));
    EXPECT_EQ(Controller().ChallengerName(list.challenges[0]), "Ada");
    // This challenge was filtered out before the players were loaded, so there is no record to
    // take a name from.
    EXPECT_EQ(Controller().ChallengerName(list.challenges[1]), "Unknown");
}

// A delegate of the game's own that has every handler keeps them: the
// controller neither replaces it nor hears its events.
TEST_F(ScoreChallengeTest, AnotherDelegateIsLeftInPlace)
{
    struct Other : gamekit::ChallengeEventDelegate
    {
        int received = 0;
        void localPlayerDidReceiveChallenge(const gamekit::Challenge*) override { ++received; }
    } other;
    // Has to be set before the controller is fetched, because fetching is what would connect the
    // controller.
    gamekit::SetChallengeEventDelegate(&other);
    Controller();
    EXPECT_EQ(gamekit::GetChallengeEventDelegate(), &other);
    const gamekit::Challenge c = Challenge("G:1", "Quenmoor2HighScores", 30);
    control::ReceiveChallenge(&c);
    EXPECT_EQ(other.received, 1);
    EXPECT_TRUE(Posts().empty());
    EXPECT_TRUE(Controller().ReceivedChallenges().empty());
    // The delegate is a local object, so the service must let go of it before the test ends.
    gamekit::SetChallengeEventDelegate(nullptr);
}

TEST_F(ScoreChallengeTest, ListAndDetailGeometry)
{
    struct Case
    {
        bool pad;
        float scale, height, top, bottom;
        DravikPlugins::ChallengeRect frame;
    };
    // On the phone top and bottom are halved: 100 gives y = -50 and a height of 480 + 50 = 530,
    // and a bottom of 200 takes off another 100, which leaves 430. The pad uses them whole, so y
    // is -100 and the height 480 + 100 = 580.
    const Case cases[] = {
        {false, 1.0f, 480.0f, 100.0f, 0.0f, {0.0f, -50.0f, 320.0f, 530.0f}}, // scale 1 counts as 2
        {false, 2.0f, 480.0f, 100.0f, 200.0f, {0.0f, -50.0f, 320.0f, 430.0f}},
        {true, 2.0f, 480.0f, 100.0f, 0.0f, {0.0f, -100.0f, 320.0f, 580.0f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DravikPlugins::ChallengeListTableFrame(c.pad, c.scale, 320.0f, c.height, c.top, c.bottom), c.frame)
            << c.pad << " " << c.scale;

    // Comparing at two decimals keeps float rounding out of the result.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", DravikPlugins::ChallengeDetailPortraitY(false, 2.0f, 480.0f, 100.0f));
    EXPECT_STREQ(text, "261.80");
    std::snprintf(text, sizeof text, "%.2f", DravikPlugins::ChallengeDetailPortraitY(false, 1.0f, 480.0f, 100.0f));
    EXPECT_STREQ(text, "15.80");

    // The expected centres fit half of 480 less the offset of 40: 240 - 40 = 200 at scale 1, and
    // 240 - 20 = 220 at scale 2, where the offset is halved. The 300 is halved to 150 on the phone
    // at scale 2 and stays whole on the pad.
    const auto phone1 = DravikPlugins::EndRunChallengeTableGeometry(false, 1.0f, 480.0f, 40.0f, 300.0f);
    EXPECT_FLOAT_EQ(phone1.height, 390.0f);
    EXPECT_FLOAT_EQ(phone1.centreY, 200.0f) << "the centre is not scaled at scale 1";
    const auto phone2 = DravikPlugins::EndRunChallengeTableGeometry(false, 2.0f, 480.0f, 40.0f, 300.0f);
    EXPECT_FLOAT_EQ(phone2.height, 150.0f);
    EXPECT_FLOAT_EQ(phone2.centreY, 220.0f);
    EXPECT_FLOAT_EQ(DravikPlugins::EndRunChallengeTableGeometry(true, 2.0f, 480.0f, 40.0f, 300.0f).height, 300.0f);
}

TEST_F(ScoreChallengeTest, DetailAndRowTexts)
{
    gamekit::Score score;
    score.category = "Quenmoor2HighScoresNoResurrection";
    score.formattedValue = "1,000";
    // Without a message the quoted line is left out altogether. The line for the board's remark is
    // different: on the plain board below it stays, but empty.
    EXPECT_EQ(DravikPlugins::ChallengeDetailText("Ada", score, std::nullopt),
              "Ada's Challenge:\nScore 1,000\n(No Save Me)\n");
    EXPECT_EQ(DravikPlugins::ChallengeRowScoreText(score), "1,000 (No Save Me)");
    score.category = "Quenmoor2HighScores";
    // Player-written text is shown as it came, "%" and quotes included.
    EXPECT_EQ(DravikPlugins::ChallengeDetailText("%s\"", score, std::string("beat %d \"me\"")),
              "%s\"'s Challenge:\nScore 1,000\n\n\"beat %d \"me\"\"\n");
    // With no formatted text the row falls back to the raw value, grouped in threes.
    score.formattedValue.clear();
    score.value = 1234567;
    EXPECT_EQ(DravikPlugins::ChallengeRowScoreText(score), "1,234,567");
    EXPECT_EQ(DravikPlugins::GroupedDecimal(-1000), "-1,000");
    // The lowest 64-bit value has no positive counterpart, so it cannot be formatted by negating
    // it and putting a minus in front.
    EXPECT_EQ(DravikPlugins::GroupedDecimal(INT64_MIN), "-9,223,372,036,854,775,808");
}

TEST_F(ScoreChallengeTest, TheBridgesOpenTheListAndThePhotoStripByHash)
{
    const gamekit::Challenge c = Challenge("G:1", "Quenmoor2HighScores", 30);
    Controller();
    // Puts one challenge into the list, so that the opening below can be seen to empty it.
    control::ReceiveChallenge(&c);
    Posts();

    _socialScoreShowChallenges(2, 100.0f, 0.0f);
    EXPECT_FALSE(Controller().IsListShown()) << "only 1 opens it";
    _socialScoreShowChallenges(1, 100.0f, 0.0f);
    EXPECT_TRUE(Controller().IsListShown());
    EXPECT_TRUE(Controller().ReceivedChallenges().empty()) << "each opening reloads";
    Answer list;
    list.challenges = {c};
    // The detail page and the photo strip look challenges up by hash in the current list, so the
    // reload has to be answered before either can find this one.
    control::QueueAnswer(Request::kLoadChallenges, list);
    control::WaitIdle();
    Posts();

    const uint32_t hash = DravikPlugins::ChallengeHash(c);
    ASSERT_TRUE(Controller().showChallengeDetail(hash));
    EXPECT_TRUE(Controller().IsOnDetailPage());
    const Lines posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].rfind("UIChallengesViewController showingChallengeDetail ", 0), 0u);
    EXPECT_NE(posts[0].find("\"hash\":\"" + std::to_string(hash) + "\""), std::string::npos);
    _socialScoreShowChallenges(0, 0.0f, 0.0f);
    EXPECT_FALSE(Controller().IsOnDetailPage()) << "closing returns to the list page";

    // Returns the challenge's score as a string the caller frees, or null when there is no strip
    // to show.
    char* first = _socialScoreShowEndPhotos(true, 10.0f, 20.0f, 0.5f, hash);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "30");
    std::free(first);
    const auto strip = Controller().Strip();
    // The request for the player's record was never answered, so the name falls back.
    EXPECT_EQ(strip.rightName, "Unknown");
    char* again = _socialScoreShowEndPhotos(true, 90.0f, 90.0f, 0.5f, hash);
    std::free(again);
    EXPECT_EQ(Controller().Strip().leftX, strip.leftX) << "the first call's positions stay";
    EXPECT_EQ(Controller().Strip().leftY, strip.leftY);

    EXPECT_EQ(_socialScoreShowEndPhotos(true, 0.0f, 0.0f, 0.5f, hash + 1ull), nullptr);
    EXPECT_FALSE(Controller().Strip().shown) << "an unknown hash removes the strip";
    // The bridge takes a hash wider than 32 bits. Here the lower half matches a known challenge
    // and bit 32 is set as well, so the value must be compared whole: cut to 32 bits it would be
    // found.
    EXPECT_EQ(_socialScoreShowEndPhotos(true, 0.0f, 0.0f, 0.5f, (1ull << 32) | hash), nullptr);
    // Hiding returns null even though the hash is a known one.
    EXPECT_EQ(_socialScoreShowEndPhotos(false, 0.0f, 0.0f, 0.5f, hash), nullptr);
}

// A board name of fewer than three characters counts as missing, so "ab" falls back. "abc" is long
// enough and is used as given, although it is none of the game's boards seen above.
TEST_F(ScoreChallengeTest, TheSendViewFallsBackToTheHighScoreBoard)
{
    const struct
    {
        const char* board;
        const char* used;
    } cases[] = {
        {nullptr, "Quenmoor2HighScores"}, {"", "Quenmoor2HighScores"}, {"ab", "Quenmoor2HighScores"}, {"abc", "abc"}};
    for (const auto& c : cases)
    {
        _socialScoreShowEndRunChallengeList(true, 10, 0.0f, 100.0f, c.board);
        EXPECT_EQ(Controller().Send().leaderboard, c.used);
    }
    _socialScoreShowEndRunChallengeList(false, 0, 0.0f, 0.0f, nullptr);
    EXPECT_FALSE(Controller().Send().shown);
}

} // namespace
