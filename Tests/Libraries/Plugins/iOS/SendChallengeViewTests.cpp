// The end-of-run send view and the challenge list over the game-service
// layer's scripted remote side: the friend query, the rows, choosing
// friends, sending, and what happens without the cell layout.
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/SendChallengeView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using DravikPlugins::ChallengeCell;
using DravikPlugins::ScoreChallengeViewController;
using DravikPlugins::SendChallengeView;
using gamekit::Answer;
using gamekit::Request;
using Lines = std::vector<std::string>;
namespace control = gamekit::control;

// Guards g_Posted, which the reply sink appends to while answers are delivered and Posts() swaps
// out. g_Pauses lies outside this lock: the pause hook fills it and the tests read it directly.
std::mutex g_Mutex;
// One entry for each posted reply, as "object method [argument]". The brackets make a blank
// argument visible, as in "postRunChallengeSent [ ]".
Lines g_Posted;
Lines g_Pauses;

// The formatted text is the bare number without grouping, so 4200 becomes "4200". A "1,234,567"
// seen on a row therefore cannot come from here and must be the view's own formatting. Passing
// false leaves the text empty.
gamekit::Score Score(const std::string& player, int64_t value, int rank, bool formatted = true)
{
    gamekit::Score s;
    s.category = "Quenmoor2HighScores";
    s.playerID = player;
    s.value = value;
    s.rank = rank;
    if (formatted)
        s.formattedValue = std::to_string(value);
    return s;
}

// Counts lines, not occurrences: a line that holds the part twice still adds one.
size_t Count(const Lines& lines, const std::string& part)
{
    size_t n = 0;
    for (const std::string& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

class SendChallengeViewTest : public ::testing::Test
{
protected:
    // The layers are reset before the sink and the hook go in, and the sign-in comes last because
    // it needs the scripted service. Both sign-in answers are queued before their requests, so the
    // one Turn() at the end delivers the player and the friends together.
    void SetUp() override
    {
        control::Reset();
        systemui::Reset();
        RunLoop::Reset();
        ScoreChallengeViewController::ResetForTests();
        DravikPlugins::SetReplySink(
            [](const std::string& object, const std::string& method, const std::string& argument)
            {
                std::lock_guard<std::mutex> lock(g_Mutex);
                g_Posted.push_back(object + " " + method + " [" + argument + "]");
            });
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        DravikOSActivityView::RemoveActivityView();
        g_Pauses.clear();
        SendChallengeView::SetPauseHook([](bool paused) { g_Pauses.push_back(paused ? "pause" : "resume"); });
        // Signed in as G:me with two friends.
        Answer me;
        me.player = {"G:me", "me", false, false, "Me Myself"};
        control::QueueAnswer(Request::kAuthenticate, me);
        gamekit::Authenticate([](const std::string&) {});
        Answer friends;
        friends.players = {{"G:1", "ada", true, false, "Ada"}, {"G:2", "bo", true, false, "Bo"}};
        control::QueueAnswer(Request::kLoadFriends, friends);
        gamekit::LoadFriendIdentifiers([](const std::vector<std::string>*, const std::string&) {});
        Turn();
        // Throws away whatever the set-up posted, so that a test sees replies to its own calls and
        // nothing else.
        Posts();
    }
    void TearDown() override
    {
        // Answers still on their way are let through first; otherwise one could arrive after the
        // script, the controller and the sink have been reset.
        control::WaitIdle();
        control::Reset();
        ScoreChallengeViewController::ResetForTests();
        RunLoop::Reset();
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        // The layout test points the bundle path at an empty folder. Putting it back here keeps
        // that from reaching the tests that need the cell layout.
        SetBundlePath("");
        SendChallengeView::SetPauseHook(nullptr);
    }
    // The service answers, then the main queue runs what came back.
    static void Turn(int turns = 1)
    {
        for (int i = 0; i < turns; ++i)
        {
            // The wait must precede the turn: it lets the answers reach the main queue, and the
            // turn then runs them. One pass carries one round of answers, so a callback that asks
            // a further question needs another Turn() after its answer is queued.
            control::WaitIdle();
            RunLoop::RunOneTurn();
        }
    }
    static Lines Posts()
    {
        // Waiting first makes the list complete for all requests answered so far. The swap then
        // empties g_Posted under the lock, so each call returns what came since the previous one,
        // and a bare Posts() serves to discard.
        control::WaitIdle();
        std::lock_guard<std::mutex> lock(g_Mutex);
        Lines lines;
        lines.swap(g_Posted);
        return lines;
    }
    static ScoreChallengeViewController& Controller() { return ScoreChallengeViewController::sharedViewController(); }

    // Opens the send view on a board the local player ranks `rank` on and
    // answers both queries and the players.
    SendChallengeView& OpenWithFriends(int32_t runScore, int rank)
    {
        // The queries form a chain. Opening asks for a small first page, the answer to it gives
        // the local player's rank, the second query is placed around that rank, and the player
        // records are asked for last. Each answer therefore needs its own Turn() before the next
        // one is of use.
        _socialScoreShowEndRunChallengeList(true, runScore, 0.0f, 300.0f, "Quenmoor2HighScores");
        SendChallengeView* view = Controller().sendChallengeView();
        EXPECT_NE(view, nullptr);
        Answer board;
        // The scores are deliberately out of order and include a player who is not among the
        // friends, so the view has to sort and filter them itself.
        board.scores = {Score("G:2", 900, 1), Score("G:me", 700, rank), Score("G:1", 500, rank + 1),
                        Score("G:stranger", 800, 2)};
        control::QueueAnswer(Request::kLoadLeaderboard, board);
        Turn();
        control::QueueAnswer(Request::kLoadLeaderboard, board);
        Turn();
        Answer players;
        // G:1 is left out on purpose. That friend keeps a score but has no player record, which
        // gives the "Unknown" row that cannot be chosen.
        players.players = {{"G:2", "bo", true, false, "Bo"}, {"G:me", "me", false, false, "Me Myself"}};
        control::QueueAnswer(Request::kLoadPlayers, players);
        Turn();
        return *view;
    }
};

TEST_F(SendChallengeViewTest, TheFriendQueryStartsFiftyAboveTheLocalRankAndTakesAHundred)
{
    // Rank 30 would start at 30 - 50 = -20 and is raised to 1, the lowest rank; rank 120 starts at
    // 120 - 50 = 70. The two cases cover both sides of that limit.
    for (const auto& [rank, first] : std::vector<std::pair<int, int>>{{30, 1}, {120, 70}})
    {
        // The journal keeps growing, so without this the second pass would also find the queries
        // of the first.
        control::ClearJournal();
        OpenWithFriends(1000, rank);
        const Lines journal = control::Journal();
        Lines queries;
        for (const std::string& line : journal)
            if (line.rfind("loadLeaderboard ", 0) == 0)
                queries.push_back(line);
        const std::string query = "loadLeaderboard category=Quenmoor2HighScores time=2 players=1 range=";
        EXPECT_EQ(queries, (Lines{query + "1,10", query + std::to_string(first) + ",100"})) << rank;
        // Closes the view, so that the next pass goes through a full opening with both queries
        // again.
        _socialScoreShowEndRunChallengeList(false, 0, 0.0f, 0.0f, nullptr);
    }
}

TEST_F(SendChallengeViewTest, RowsPutTheRunsScoreOnTheLocalRowAndOnlyFriendsWithRecordsCanBeChosen)
{
    SendChallengeView& view = OpenWithFriends(1234567, 2);
    // The friends scope keeps G:me, G:1 and G:2; highest first, and the
    // local row shows this run's score (above the stored 700 here).
    ASSERT_EQ(view.filterScores().size(), 3u);
    // The order follows the score shown, not the stored one: 1234567, 900, 500. With the stored
    // 700 the local player would have come second.
    EXPECT_EQ(view.filterScores()[0].playerID, "G:me");
    EXPECT_EQ(view.filterScores()[1].playerID, "G:2");
    EXPECT_EQ(view.filterScores()[2].playerID, "G:1");
    // The flags run parallel to filterScores(), one for each row, and start out unset.
    EXPECT_EQ(view.selectedPlayers(), (std::vector<bool>{false, false, false}));

    // The rows show once the overlay goes, half a second after the players.
    ASSERT_NE(view.table(), nullptr);
    EXPECT_EQ(view.table()->NumberOfRows(), 0);
    // Thirty refreshes make up the half second, at sixty to the second. The turn after them runs
    // what the elapsed delay has set off, and only then does the table report its rows.
    RunLoop::AdvanceVirtualRefreshes(30);
    Turn();
    ASSERT_EQ(view.table()->NumberOfRows(), 3);
    auto* own = static_cast<ChallengeCell*>(view.table()->CellForRow(0));
    auto* bo = static_cast<ChallengeCell*>(view.table()->CellForRow(1));
    auto* ada = static_cast<ChallengeCell*>(view.table()->CellForRow(2));
    ASSERT_TRUE(own && bo && ada);
    // The local row shows "Me" in place of the display name "Me Myself", and black text where a
    // friend's row is grey (128 of 255).
    EXPECT_EQ(own->NameLabel.GetText(), "Me");
    EXPECT_EQ(own->ScoreLabel.GetText(), "1,234,567") << "no formatted value: grouped decimal";
    EXPECT_TRUE(own->checkMarkButton.IsHidden());
    EXPECT_EQ(own->NameLabel.GetTextColour(), (ViewColour{0, 0, 0, 1}));
    EXPECT_EQ(bo->NameLabel.GetText(), "Bo");
    EXPECT_EQ(bo->ScoreLabel.GetText(), "900");
    EXPECT_FALSE(bo->checkMarkButton.IsHidden());
    EXPECT_FLOAT_EQ(bo->NameLabel.GetTextColour().r, 128.0f / 255.0f);
    EXPECT_EQ(ada->NameLabel.GetText(), "Unknown") << "no player record";
    // Photos that come back without pixels leave the default portraits.
    for (int i = 0; i < 5; ++i)
        control::QueueAnswer(Request::kLoadPhoto, Answer());
    Turn();
    EXPECT_EQ(bo->gcPortrait.GetImageName(), "default_portrait.png");
    EXPECT_FALSE(ScoreChallengeViewController::CachedPhoto("G:2").has_value());

    // Tags are row indices. 0 is the local row and 2 the friend without a record; -1 and 7 fall
    // outside the three rows and must be ignored, not used as an index.
    view.onSelectCellWithTag(0);
    view.onSelectCellWithTag(2);
    view.onSelectCellWithTag(-1);
    view.onSelectCellWithTag(7);
    EXPECT_EQ(view.numberofSelectedPlayers(), 0) << "the local row and a friend without a record cannot be chosen";
    // The check mark and the row itself switch the same selection, so pressing the button and then
    // tapping row 1 ends with nobody chosen and the mark cleared.
    bo->checkMarkButton.TouchUpInside();
    EXPECT_TRUE(bo->checkMarkButton.IsSelected());
    view.table()->TapRow(1); // the second tap on the row takes it back
    EXPECT_EQ(view.numberofSelectedPlayers(), 0);
    EXPECT_FALSE(bo->checkMarkButton.IsSelected());
}

TEST_F(SendChallengeViewTest, SendingWithNoneChosenAsksAndOtherwiseIssuesClosesAndTellsTheScreen)
{
    SendChallengeView& view = OpenWithFriends(1500, 2);
    RunLoop::AdvanceVirtualRefreshes(30);
    Turn();
    _socialScoreChallengeFriends();
    // With nobody chosen the game is paused for as long as the alert is open, and no reply goes
    // out. The resume comes from the alert's button, so it must not be recorded before the button
    // is picked.
    EXPECT_EQ(g_Pauses, Lines{"pause"});
    ASSERT_TRUE(systemui::IsAlertOpen());
    EXPECT_EQ(systemui::OpenAlertButtons(), Lines{"Ok"});
    EXPECT_TRUE(Posts().empty());
    ASSERT_TRUE(systemui::PickAlertButton(0));
    EXPECT_EQ(g_Pauses, (Lines{"pause", "resume"})) << "Ok resumes the player";

    view.onSelectCellWithTag(1);
    control::ClearJournal();
    _socialScoreChallengeFriends();
    // The challenge carries this run's 1500, not the 700 stored on the board, and goes to the
    // chosen friend alone.
    EXPECT_EQ(control::Journal(), Lines{"issueChallenge Quenmoor2HighScores 1500 to=G:2"});
    EXPECT_EQ(Posts(), Lines{"UIPostGameViewController postRunChallengeSent [ ]"});
    // The reference taken at the opening is still read after the close, so the view object has to
    // outlive its removal from the screen. Its scores and best score are cleared by then.
    EXPECT_EQ(view.GetSuperview(), nullptr);
    EXPECT_TRUE(view.filterScores().empty());
    EXPECT_FALSE(view.bestScore().has_value());
}

TEST_F(SendChallengeViewTest, TheListShowsItsNoticeRowThenTheChallengesAndALateOpeningAnswerChangesNothing)
{
    _socialScoreShowChallenges(1, 100.0f, 0.0f);
    ASSERT_NE(Controller().listTable(), nullptr);
    // A default answer holds a list that is present but empty, which yields the single notice row
    // and no error.
    control::QueueAnswer(Request::kLoadChallenges, Answer());
    Turn();
    ASSERT_EQ(Controller().listTable()->NumberOfRows(), 1);
    auto* notice = static_cast<ChallengeCell*>(Controller().listTable()->CellForRow(0));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->NameLabel.GetText(), "No Challenges found.");
    EXPECT_TRUE(notice->ScoreLabel.IsHidden());

    gamekit::Challenge c;
    c.issuingPlayerID = "G:1";
    c.receivingPlayerID = "G:me";
    c.score = Score("G:1", 4200, 1);
    // This category is what adds "(No Save Me)" after the score, both in the row and in the detail
    // message.
    c.score.category = "Quenmoor2HighScoresNoResurrection";
    _socialScoreShowChallenges(1, 100.0f, 0.0f);
    Answer list;
    list.challenges = {c};
    // Names come from a second request, made once the challenges are in. The row can therefore say
    // "Ada" only after the player answer has had its own turn.
    control::QueueAnswer(Request::kLoadChallenges, list);
    Turn();
    Answer players;
    players.players = {{"G:1", "ada", true, false, "Ada"}};
    control::QueueAnswer(Request::kLoadPlayers, players);
    Turn();
    auto* row = static_cast<ChallengeCell*>(Controller().listTable()->CellForRow(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->NameLabel.GetText(), "Ada");
    EXPECT_EQ(row->ScoreLabel.GetText(), "4200 (No Save Me)");
    EXPECT_EQ(row->gcPlayerID, "G:1");
    // Empties the list, so the count of one below belongs to the tap on the detail button.
    Posts();
    row->detailbutton.TouchUpInside();
    EXPECT_TRUE(Controller().IsOnDetailPage());
    EXPECT_EQ(Count(Posts(), "UIChallengesViewController showingChallengeDetail"), 1u);
    ASSERT_NE(Controller().DetailViews(), nullptr);
    EXPECT_EQ(Controller().DetailViews()->rightName.GetText(), "Ada");
    EXPECT_EQ(Controller().ChallengeMessageLabel()->GetText(), "Ada's Challenge:\nScore 4200\n(No Save Me)\n");
    EXPECT_GE(Controller().ChallengeMessageLabel()->GetBoundsSize().height, 30.0f);

    // The strip is built once: a second call keeps its portraits in place.
    const uint64_t hash = DravikPlugins::ChallengeHash(c);
    // The call hands over a malloc'ed buffer that the caller must free. The test has no use for
    // its content and looks at the strip instead.
    std::free(_socialScoreShowEndPhotos(true, 10.0f, 20.0f, 0.5f, hash));
    ASSERT_NE(Controller().StripViews(), nullptr);
    const float leftX = Controller().StripViews()->left.GetCenterX();
    std::free(_socialScoreShowEndPhotos(true, 80.0f, 90.0f, 0.5f, hash));
    EXPECT_EQ(Controller().StripViews()->left.GetCenterX(), leftX);
    EXPECT_EQ(Controller().StripViews()->rightName.GetText(), "Ada");
    EXPECT_EQ(Controller().StripViews()->right.GetTag(), 2);

    // A second opening of the send view drops the first one's late answer.
    _socialScoreShowEndRunChallengeList(true, 10, 0.0f, 300.0f, "abc");
    SendChallengeView* view = Controller().sendChallengeView();
    _socialScoreShowEndRunChallengeList(true, 20, 0.0f, 300.0f, "abc");
    Answer board;
    board.scores = {Score("G:1", 5, 1)};
    // One answer for two outstanding queries: they are served in the order asked, so the first
    // opening's cancelled query uses it up and the second opening's query is left waiting.
    control::QueueAnswer(Request::kLoadLeaderboard, board);
    Turn();
    EXPECT_EQ(control::Waiting(Request::kLoadLeaderboard), 1) << "the cancelled query took the answer";
    EXPECT_TRUE(view->filterScores().empty());
    EXPECT_EQ(Count(control::Journal(), "range=1,100"), 0u) << "nothing asked again for the first opening";
}

TEST_F(SendChallengeViewTest, WithoutTheCellLayoutNothingOpensAndOneLineIsLogged)
{
    const std::string empty = testing::TempDir() + "orvex_no_cell_layout";
    std::filesystem::create_directories(empty);
    SetBundlePath(empty);
    // Takes out the lines logged so far, so that the count further down covers the two openings
    // alone.
    DravikPlugins::TakeSystemLogEntries();
    control::ClearJournal();
    _socialScoreShowEndRunChallengeList(true, 10, 0.0f, 300.0f, "abc");
    _socialScoreShowChallenges(1, 100.0f, 0.0f);
    EXPECT_FALSE(Controller().Send().shown);
    EXPECT_FALSE(Controller().IsListShown());
    EXPECT_TRUE(control::Journal().empty()) << "no query, no challenge load";
    EXPECT_EQ(Count(DravikPlugins::TakeSystemLogEntries(), "Unable to load nib for class ChallengeCell"), 2u)
        << "one line for each opening asked";
    EXPECT_TRUE(Posts().empty());
    EXPECT_EQ(DravikOSActivityView::Current(), nullptr);
    EXPECT_EQ(ChallengeCell::nib(), nullptr);
    SetBundlePath("");
    // The failed lookup is not remembered: once the path leads to a bundle with the layout, the
    // same call succeeds.
    EXPECT_NE(ChallengeCell::nib(), nullptr) << "the program's own bundle has it";
}
} // namespace
