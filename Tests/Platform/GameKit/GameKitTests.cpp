/*
 * Drives the service through the test control: a test makes a request, queues an Answer of the
 * same kind, and WaitIdle returns once the worker has delivered what it can. Request and answer
 * may come in either order, and an answer without a request is kept until one arrives. Completions
 * run on the worker's thread, so results are read only after WaitIdle. The control's state and
 * journal are shared by the whole process, which is why the fixture resets them around each test.
 * Scores and achievement progress are also kept in a file under the data root and survive that
 * reset.
 */
#include "Platform/GameKit/GameKit.h"

#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using gamekit::Answer;
using gamekit::Request;
namespace control = gamekit::control;

// The value falls as the rank grows, 999 for rank 1 and 994 for rank 6, so ordering by value and
// ordering by rank agree.
gamekit::Score Entry(const char* player, int rank)
{
    gamekit::Score score;
    score.category = "board";
    score.playerID = player;
    score.rank = rank;
    score.value = 1000 - rank;
    return score;
}

// SignIn and Load wrap the request, answer and wait steps that most board tests share, and the
// temporary root keeps the state file of one test away from the next.
class GameKitTest : public ::testing::Test
{
protected:
    void SetUp() override { control::Reset(); }
    void TearDown() override { control::Reset(); }

    // An ASSERT in here leaves only this helper, so a test goes on after a failed sign-in with the
    // failure recorded.
    void SignIn(const char* id = "G:1")
    {
        Answer answer;
        answer.player.playerID = id;
        answer.player.alias = "Ada";
        control::QueueAnswer(Request::kAuthenticate, answer);
        gamekit::Authenticate([](const std::string&) {});
        control::WaitIdle();
        ASSERT_TRUE(gamekit::IsAuthenticated());
        // The sign-in's own entries are dropped, so a test can compare the whole journal with just
        // the calls it makes itself.
        control::ClearJournal();
    }

    // A board load's result, once the worker delivered it.
    gamekit::LeaderboardResult Load(const std::shared_ptr<gamekit::LeaderboardRequest>& request, Answer answer)
    {
        // The completion writes to this local through a reference from the worker's thread. That
        // works because WaitIdle below returns only after the delivery, while kept is still alive.
        gamekit::LeaderboardResult kept;
        request->Load([&kept](const gamekit::LeaderboardResult& result, const std::string&) { kept = result; });
        control::QueueAnswer(Request::kLoadLeaderboard, std::move(answer));
        control::WaitIdle();
        return kept;
    }

    TemporaryDataRoot root;
};

TEST_F(GameKitTest, AnswersPairWithRequestsInOrderWhicheverComesFirstOnTheWorker)
{
    // The completion runs on another thread than the test, so both vectors are filled under a
    // lock.
    std::mutex mutex;
    std::vector<std::string> errors;
    std::vector<std::thread::id> threads;
    auto done = [&](const std::string& error)
    {
        std::lock_guard<std::mutex> lock(mutex);
        errors.push_back(error.empty() ? "ok" : error);
        threads.push_back(std::this_thread::get_id());
    };
    Answer failed;
    failed.error = "denied";
    control::QueueAnswer(Request::kReportScore, failed); // before its request
    gamekit::ReportScore(5, "board", done);
    gamekit::ReportScore(6, "board", done);
    control::WaitIdle();
    // The one queued answer went to the first report, the 5, even though it was queued before that
    // report was made. The second report must neither share it nor complete without one.
    EXPECT_EQ(errors, std::vector<std::string>{"denied"});
    EXPECT_EQ(control::Waiting(Request::kReportScore), 1) << "the second still waits for its answer";
    control::QueueAnswer(Request::kReportScore, Answer());
    control::WaitIdle();
    EXPECT_EQ(errors, (std::vector<std::string>{"denied", "ok"}));
    // No completion may run on the thread that made the request. Callers therefore have to guard
    // whatever their completions touch.
    for (std::thread::id thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(gamekit::StoredScore("board"), 6) << "only the accepted report is kept";
    // The journal notes requests as they are made, so the denied report is in it too, and the
    // queued answers leave no entry.
    EXPECT_EQ(control::Journal(), (std::vector<std::string>{"reportScore board 5", "reportScore board 6"}));
}

TEST_F(GameKitTest, HeldAnswersWaitForTheirReleaseAndCancelledRequestsNeverComplete)
{
    SignIn();
    auto request = gamekit::LeaderboardRequest::Create();
    int completions = 0;
    request->Load([&](const gamekit::LeaderboardResult&, const std::string&) { ++completions; });
    // A held answer is paired with its request but not delivered. WaitIdle still returns while it
    // is held, which lets the test look at the request in its loading state.
    Answer held;
    held.held = true;
    control::QueueAnswer(Request::kLoadLeaderboard, held);
    control::WaitIdle();
    EXPECT_TRUE(request->IsLoading());
    EXPECT_EQ(completions, 0);
    control::ReleaseHeld();
    control::WaitIdle();
    EXPECT_FALSE(request->IsLoading());
    EXPECT_EQ(completions, 1);

    auto cancelled = gamekit::LeaderboardRequest::Create();
    cancelled->Load([&](const gamekit::LeaderboardResult&, const std::string&) { ++completions; });
    cancelled->Cancel();
    EXPECT_FALSE(cancelled->IsLoading());
    // The cancelled request is gone before this answer is queued, so the count must stay at the 1
    // left by the first request.
    control::QueueAnswer(Request::kLoadLeaderboard, Answer());
    control::WaitIdle();
    EXPECT_EQ(completions, 1);
}

TEST_F(GameKitTest, ABoardAnswersItsRangeItsScopeAndTheLocalScore)
{
    // The local player is G:3 and the only friend will be G:5, so the friends scope should keep
    // ranks 3 and 5 of the six entries.
    SignIn("G:3");
    Answer friends;
    friends.players.resize(1);
    friends.players[0].playerID = "G:5";
    control::QueueAnswer(Request::kLoadFriends, friends);
    // The friends come from an earlier load and not from the board's answer, so this has to finish
    // before the first board is asked for.
    gamekit::LoadFriends([](const std::vector<gamekit::Player>&, const std::string&) {});
    control::WaitIdle();

    Answer board;
    board.title = "Board";
    for (int rank = 1; rank <= 6; ++rank)
        board.scores.push_back(Entry(("G:" + std::to_string(rank)).c_str(), rank));
    struct Case
    {
        int first, count, scope;
        std::vector<std::string> ids;
        std::vector<std::string> expected;
        uint32_t maxRange;
    };
    // Ranges count from 1: first 2 with count 2 gives ranks 2 and 3, and first 6 with count 5 is
    // cut to the one entry left. First 0 with count 1 covers no rank and gives an empty list. A
    // request for named players ignores the range 4,1 and answers in rank order, not in the order
    // of the ids. maxRange counts the entries in scope before the range is cut.
    const Case cases[] = {
        {1, 10, gamekit::kPlayerScopeGlobal, {}, {"G:1", "G:2", "G:3", "G:4", "G:5", "G:6"}, 6},
        {2, 2, gamekit::kPlayerScopeGlobal, {}, {"G:2", "G:3"}, 6},
        {6, 5, gamekit::kPlayerScopeGlobal, {}, {"G:6"}, 6},
        {0, 1, gamekit::kPlayerScopeGlobal, {}, {}, 6},
        {1, 10, gamekit::kPlayerScopeFriendsOnly, {}, {"G:3", "G:5"}, 2},
        {4, 1, gamekit::kPlayerScopeGlobal, {"G:6", "G:1"}, {"G:1", "G:6"}, 2},
    };
    for (const Case& item : cases)
    {
        auto request = item.ids.empty() ? gamekit::LeaderboardRequest::Create()
                                        : gamekit::LeaderboardRequest::CreateForPlayers(item.ids);
        request->category = "board";
        request->rangeFirst = item.first;
        request->rangeCount = item.count;
        request->playerScope = item.scope;
        const gamekit::LeaderboardResult result = Load(request, board);
        std::vector<std::string> got;
        for (const gamekit::Score& score : result.scores)
            got.push_back(score.playerID);
        EXPECT_EQ(got, item.expected) << item.first << "," << item.count << " scope " << item.scope;
        EXPECT_EQ(result.maxRange, item.maxRange);
        EXPECT_EQ(result.title, "Board");
        // The local player's score comes with every answer, even where the range or the named
        // players leave G:3 out of the list.
        ASSERT_TRUE(result.localPlayerScore.has_value());
        EXPECT_EQ(result.localPlayerScore->rank, 3);
    }
}

TEST_F(GameKitTest, TheDeviceKeepsReportsUnderTheDataRootAcrossAReset)
{
    SignIn("G:9");
    // All three answers are queued ahead. They pair by kind, so the achievement's answer can't be
    // taken by a score report.
    control::QueueAnswer(Request::kReportScore, Answer());
    control::QueueAnswer(Request::kReportScore, Answer());
    control::QueueAnswer(Request::kReportAchievement, Answer());
    gamekit::ReportScore(70, "board", [](const std::string&) {});
    gamekit::ReportScore(50, "board", [](const std::string&) {}); // lower: the best stays
    gamekit::ReportAchievement("first.win", 25.5, [](const std::string&) {});
    control::WaitIdle();
    // The file is opened before the reset, to show that the reports reached it as they were
    // accepted.
    std::ifstream file(PlatformGetDataRoot() + "/GameKit/state.txt");
    ASSERT_TRUE(file.good());

    control::Reset(); // read again from the file
    EXPECT_EQ(gamekit::StoredScore("board"), 70);
    EXPECT_EQ(gamekit::StoredProgress("first.win"), 25.5);
    // The sign-in is not part of what is kept, so after a reset the player has to sign in again.
    EXPECT_FALSE(gamekit::IsAuthenticated());

    // Without a board entry of its own, the local score is the kept one.
    SignIn("G:9");
    auto request = gamekit::LeaderboardRequest::Create();
    request->category = "board";
    // The answer carries no scores at all, so the only source left for the local score is the 70
    // read back from the file.
    Answer empty;
    const gamekit::LeaderboardResult result = Load(request, empty);
    ASSERT_TRUE(result.localPlayerScore.has_value());
    EXPECT_EQ(result.localPlayerScore->value, 70);
    EXPECT_EQ(result.localPlayerScore->playerID, "G:9");

    control::QueueAnswer(Request::kResetAchievements, Answer());
    // The progress goes once the reset is accepted. An absent value, and not 0, is what tells that
    // nothing is stored.
    gamekit::ResetAchievements([](const std::string&) {});
    control::WaitIdle();
    EXPECT_FALSE(gamekit::StoredProgress("first.win").has_value());
}

TEST_F(GameKitTest, AStateFileOfGarbageIsSkippedLineByLine)
{
    // The test writes the file itself, before any report could have made the directory, so both
    // levels are created first.
    ASSERT_TRUE(PlatformEnsureDataRoot());
    std::filesystem::create_directories(PlatformGetDataRoot() + "/GameKit");
    // The unnamed stream is closed at the end of this statement, so the text is complete on disk
    // when Reset reads it. Only the first line is well formed. 12x has a tail after its number,
    // NaNope merely begins like a NaN, and the last line has neither a value nor a line end.
    std::ofstream(PlatformGetDataRoot() + "/GameKit/state.txt")
        << "score\tgood\t12\nscore\tbad\t12x\nnonsense\nachievement\ta\tNaNope\n\t\t\nscore\tx";
    control::Reset();
    EXPECT_EQ(gamekit::StoredScore("good"), 12);
    EXPECT_FALSE(gamekit::StoredScore("bad").has_value());
    EXPECT_FALSE(gamekit::StoredProgress("a").has_value());
}

TEST_F(GameKitTest, TheSignInHandlerRunsAtEveryAnswerAndTheLastInstalledOneHearsIt)
{
    std::vector<std::string> heard;
    std::mutex mutex;
    // Builds a handler that tags what it hears with its name, so the order in heard shows which of
    // the two installed handlers each answer reached.
    auto handler = [&](const char* name)
    {
        return [&heard, &mutex, name](bool view, const std::string& error)
        {
            std::lock_guard<std::mutex> lock(mutex);
            heard.push_back(std::string(name) + (view ? " view" : "") + (error.empty() ? "" : " " + error));
        };
    };
    gamekit::SetAuthenticateHandler(handler("first"));
    // An answer may offer a sign-in view in place of a player. The handler hears it, and the
    // request is armed again for the next answer.
    Answer view;
    view.signInView = true;
    control::QueueAnswer(Request::kAuthenticate, view);
    control::WaitIdle();
    EXPECT_FALSE(gamekit::IsAuthenticated()) << "the offered view changes nothing";
    // Installing another handler replaces the first. The request that was already waiting is
    // answered to the new one.
    gamekit::SetAuthenticateHandler(handler("second"));
    Answer player;
    player.player.playerID = "G:4";
    control::QueueAnswer(Request::kAuthenticate, player);
    control::WaitIdle();
    EXPECT_TRUE(gamekit::IsAuthenticated());
    EXPECT_EQ(gamekit::LocalPlayer().playerID, "G:4");
    // An error with no player signs the present player out, and the handler is told why.
    Answer out;
    out.error = "signed out";
    control::QueueAnswer(Request::kAuthenticate, out);
    control::WaitIdle();
    EXPECT_FALSE(gamekit::IsAuthenticated());
    EXPECT_EQ(heard, (std::vector<std::string>{"first view", "second", "second signed out"}));
    // Two handlers were installed and three answers used up, yet a single request is left, so
    // replacing a handler adds no second one.
    EXPECT_EQ(control::Waiting(Request::kAuthenticate), 1) << "one request waits for the next change";
}

TEST_F(GameKitTest, ScreensAndTheComposeSheetStayUntilTheControlClosesThem)
{
    // With nothing on screen both calls return false and leave no entry, as the journal compared
    // at the end shows.
    EXPECT_FALSE(control::FinishScreen());
    EXPECT_FALSE(control::FinishCompose(true));
    int finished = 0;
    gamekit::PresentScreen(gamekit::kScreenLeaderboards, "board", 1, [&] { ++finished; });
    EXPECT_TRUE(gamekit::IsScreenPresented());
    EXPECT_TRUE(control::FinishScreen());
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(gamekit::IsScreenPresented()) << "the delegate dismisses it";
    bool completed = false;
    // The dismissal completes before the call returns, so there is no wait here, unlike with the
    // loads.
    gamekit::DismissScreen([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(gamekit::IsScreenPresented());
    // An empty category is left out of the journal together with the time, which is why the entry
    // below is just the screen's name.
    gamekit::PresentScreen(gamekit::kScreenChallenges, "", 2, nullptr);
    // An optional keeps a handler that never ran apart from one that ran with false.
    std::optional<bool> issued;
    gamekit::PresentChallengeCompose(9, "board", std::string("go"), [&](bool sent) { issued = sent; });
    EXPECT_TRUE(control::FinishCompose(true));
    EXPECT_EQ(issued, true);
    EXPECT_EQ(control::Journal(),
              (std::vector<std::string>{"present leaderboards category=board time=1", "finishScreen", "dismissScreen",
                                        "present challenges", "presentChallengeCompose board 9 message=go",
                                        "finishCompose sent"}));
}

TEST_F(GameKitTest, ChallengeEventsReachTheDelegateWhichDecidesTheBanners)
{
    // Listener answers no for received challenges and leaves the other banner questions at their
    // defaults. The received challenge therefore shows no banner, while the two completed ones do.
    struct Listener : gamekit::ChallengeEventDelegate
    {
        std::vector<std::string> events;
        void localPlayerDidSelectChallenge(const gamekit::Challenge* c) override { Note("select", c); }
        void localPlayerDidReceiveChallenge(const gamekit::Challenge* c) override { Note("receive", c); }
        void localPlayerDidCompleteChallenge(const gamekit::Challenge* c) override { Note("complete", c); }
        void remotePlayerDidCompleteChallenge(const gamekit::Challenge* c) override { Note("remote", c); }
        bool shouldShowBannerForLocallyReceivedChallenge(const gamekit::Challenge*) override { return false; }
        void Note(const char* name, const gamekit::Challenge* c)
        {
            // A challenge may be null, as in the remote completion below, so it is checked before
            // its sender is read.
            events.push_back(std::string(name) + " " + (c ? c->issuingPlayerID : "none"));
        }
    } listener;
    gamekit::Challenge challenge;
    challenge.issuingPlayerID = "G:8";
    control::ReceiveChallenge(&challenge); // no delegate: nothing happens
    gamekit::SetChallengeEventDelegate(&listener);
    control::ReceiveChallenge(&challenge);
    control::CompleteChallengeLocally(&challenge);
    control::CompleteChallengeRemotely(nullptr);
    control::SelectChallenge(&challenge);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"receive G:8", "complete G:8", "remote none", "select G:8"}));
    // The ReceiveChallenge made before a delegate was set left no entry either, so without a
    // delegate there is no banner.
    EXPECT_EQ(control::Journal(), (std::vector<std::string>{"banner completed", "banner remotelyCompleted"}));
    // The platform keeps a bare pointer to listener, which is a local of this test. The reset
    // clears it before listener goes out of scope.
    control::Reset();
    EXPECT_EQ(gamekit::GetChallengeEventDelegate(), nullptr);
}

TEST_F(GameKitTest, ListsMayComeBackAbsentAndSeveralScoresGoInOneReport)
{
    SignIn();
    std::vector<std::string> seen;
    std::mutex mutex;
    auto note = [&](const char* name)
    {
        // The list parameter is generic because the three loads pass vectors of different element
        // types, and the recorder needs only their size.
        return [&seen, &mutex, name](const auto* list, const std::string& error)
        {
            std::lock_guard<std::mutex> lock(mutex);
            seen.push_back(std::string(name) + (list ? " " + std::to_string(list->size()) : " none") +
                           (error.empty() ? "" : " " + error));
        };
    };
    Answer none;
    // An absent list reaches the completion as a null pointer with no error, unlike an empty list.
    // A failed load gives null together with its error text.
    none.none = true;
    Answer board;
    board.leaderboards = {{"id", "cat", "Title"}};
    Answer failed;
    failed.error = "offline";
    control::QueueAnswer(Request::kLoadChallenges, none);
    control::QueueAnswer(Request::kLoadLeaderboards, board);
    control::QueueAnswer(Request::kLoadFriends, failed);
    gamekit::LoadReceivedChallenges(note("challenges"));
    gamekit::LoadLeaderboards(note("boards"));
    // The identifier load takes its answer from the same queue as LoadFriends, so kLoadFriends
    // serves both.
    gamekit::LoadFriendIdentifiers(note("friends"));
    control::WaitIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"challenges none", "boards 1", "friends none offline"}));

    gamekit::Score first;
    first.category = "a";
    first.value = 5;
    first.context = 2;
    // The copy carries the context 2 along, which is why both entries in the journal end in /2.
    gamekit::Score second = first;
    second.category = "b";
    second.value = 7;
    gamekit::ReportScores({first, second}, [](const std::string&) {});
    // One answer settles the whole report, so both scores are stored by it.
    control::QueueAnswer(Request::kReportScore, Answer());
    control::WaitIdle();
    EXPECT_EQ(gamekit::StoredScore("a"), 5);
    EXPECT_EQ(gamekit::StoredScore("b"), 7);
    EXPECT_EQ(control::Journal().back(), "reportScores a=5/2 b=7/2");
}

} // namespace
