/*
 * Shows a table of friends' leaderboard scores around the local player's rank, lets the player
 * tick rows, and issues a score challenge to the ticked players. Each opening runs a chain: a
 * first query finds the rank, the same request is loaded again for a range around it, the rows are
 * built from that answer, then the player records are fetched and the table is reloaded. Scores
 * and tick flags sit in two vectors matched by row index, so they must grow and be cleared
 * together. An opening counter, captured by the asynchronous steps that touch the view, drops
 * answers meant for an earlier opening.
 */
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/SendChallengeView.h"

#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ScoreChallengeViewController.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/OS/RunLoop.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"

#include <algorithm>

namespace DravikPlugins
{

namespace
{
constexpr const char* kDefaultBoard = "Quenmoor2HighScores";
constexpr const char* kPostGameObject = "UIPostGameViewController";
constexpr ViewColour kBlack{0.0f, 0.0f, 0.0f, 1.0f};
constexpr ViewColour kFriendColour{128.0f / 255.0f, 30.0f / 255.0f, 8.0f / 255.0f, 1.0f};
SendChallengeView::PauseHook s_PauseHook = nullptr;
} // namespace

void SendChallengeView::SetPauseHook(PauseHook hook)
{
    s_PauseHook = hook;
}

void SendChallengeView::PausePlayer(bool paused)
{
    // A null hook means the shell's own SetPlayerPaused does the work.
    if (s_PauseHook)
        s_PauseHook(paused);
    else
        SetPlayerPaused(paused);
}

// The service answers on its own thread with data it owns only during the
// call: the arguments are copied (pointers become values first) and the
// body runs on the main queue while this opening is the current one.
template <class F> auto SendChallengeView::OnMain(F body)
{
    // Both the shared counter and its present value are captured, so OnMain has to be called
    // during the opening the answer belongs to. An answer prepared under opening 3 is dropped once
    // the counter reads 4. The comparison runs on the main queue, so an opening that changes while
    // the body is still queued counts too.
    return [opening = m_Opening, current = *m_Opening, body](auto... args)
    {
        RunLoop::DispatchAsyncMain(
            [opening, current, body, args...]
            {
                if (*opening == current)
                    body(args...);
            });
    };
}

SendChallengeView::SendChallengeView(float x, float y, float width, float height) : View(width, height, false)
{
    SetFrame(x, y, width, height);
}

// Moving the counter to UINT64_MAX makes queued bodies fail their comparison before they touch the
// destroyed view. The alert callback in sendChallenge tests for this same value.
SendChallengeView::~SendChallengeView()
{
    *m_Opening = UINT64_MAX;
    if (m_Query)
        m_Query->Cancel();
    clearTable();
}

ImagePixels SendChallengeView::defaultPortrait()
{
    return ChallengeViewImage("default_portrait.png");
}

void SendChallengeView::showChallengeTableWithScore(int32_t score, float tableCentre, float tableHeight,
                                                    const std::optional<std::string>& leaderboard)
{
    // Stepping the counter comes first: an answer of the previous query that is already on its way
    // no longer matches, whether or not the cancel still catches it.
    ++*m_Opening;
    if (m_Query)
        m_Query->Cancel();
    // A missing name, or one of two characters or fewer, selects the default board.
    const std::string board = !leaderboard || leaderboard->size() <= 2 ? kDefaultBoard : *leaderboard;
    m_RunScore = score;
    m_BestScore = gamekit::Score{};
    m_BestScore->category = board;
    m_BestScore->value = int64_t(score);
    m_BestScore->playerID = gamekit::LocalPlayer().playerID;
    const LayerSize size = GetBoundsSize();
    const float w = size.width, h = size.height;
    // The table is built once and kept for later openings; its frame and centre are set again
    // below each time.
    if (!m_Table)
    {
        m_Table = std::make_unique<TableView>(w * 0.9f, h * 0.9f);
        m_Table->SetFrame(GetOriginX() + 0.05f * w, GetOriginY() + 0.05f * h, 0.9f * w, 0.9f * h);
        m_Table->SetDataSource(this);
        m_Table->SetDelegate(this);
        m_Table->SetAllowsMultipleSelection(true);
        m_Table->SetAllowsSelection(true);
        ChallengeCell::RegisterWith(*m_Table, ChallengeCell::nib());
        AddSubview(m_Table.get());
    }
    m_FilterScores.clear();
    m_Selected.clear();
    m_Players.clear();
    // The table takes 95% of the given height: a tableHeight of 400 gives 380. The centre set next
    // decides where it finally sits.
    m_Table->SetFrame(0.05f * w, 0.025f * tableHeight, 0.9f * w, 0.95f * tableHeight);
    const float centreX = GetCenterX();
    m_Table->SetCenter(centreX, tableCentre);

    // No range is set for this first load, since FirstAnswer takes only the local player's rank
    // from it.
    m_Query = gamekit::LeaderboardRequest::Create();
    m_Query->category = board;
    m_Query->timeScope = gamekit::kTimeScopeAllTime;
    m_Query->playerScope = gamekit::kPlayerScopeFriendsOnly;
    m_Query->Load(
        OnMain([this](const gamekit::LeaderboardResult& result, const std::string&) { FirstAnswer(result); }));
    m_Table->ReloadData();
}

void SendChallengeView::FirstAnswer(const gamekit::LeaderboardResult& result)
{
    // The second load starts 50 ranks above the player, but never before rank 1. Rank 120 asks for
    // 100 entries from 70, while rank 30, or 0 for a player without a score, starts at 1.
    const int rank = result.localPlayerScore ? result.localPlayerScore->rank : 0;
    m_Query->rangeFirst = std::max(1, rank - 50);
    m_Query->rangeCount = 100;
    // Its error is not looked at: a failed query simply gives no rows.
    m_Query->Load(OnMain([this](const gamekit::LeaderboardResult& again, const std::string&) { SecondAnswer(again); }));
}

void SendChallengeView::SecondAnswer(const gamekit::LeaderboardResult& result)
{
    // Only category, value and player are filled in, so without a formatted text CellForRow writes
    // the grouped number itself.
    gamekit::Score own;
    own.category = m_Query->category;
    own.value = int64_t(m_RunScore);
    std::vector<gamekit::Score> scores = result.scores;
    std::optional<std::string> localID;
    // The run's score goes in before sorting, so the local row lands where this run belongs. With
    // 900, 700 (local), 600 and a run of 500, the order becomes 900, 600, 500. Without a local
    // score in the answer, no row is replaced.
    if (result.localPlayerScore)
        for (gamekit::Score& s : scores)
            if (s.playerID == result.localPlayerScore->playerID)
            {
                s.value = int64_t(m_RunScore);
                localID = s.playerID;
                break;
            }
    std::vector<gamekit::Score> sorted = scores;
    // The stable sort keeps tied players in the order the service gave them.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const gamekit::Score& a, const gamekit::Score& b) { return a.value > b.value; });
    m_FilterScores.insert(m_FilterScores.end(), sorted.begin(), sorted.end());
    if (localID)
    {
        // The local player's row always shows this run's score.
        own.playerID = *localID;
        // Swapping the whole entry after the sort cannot upset the order, because its value
        // already equals the run's score.
        for (gamekit::Score& s : m_FilterScores)
            if (s.playerID == *localID)
                s = own;
    }
    std::vector<std::string> ids;
    // Every score gets its own unticked flag, while a player ID is requested only once even if it
    // appears twice.
    for (const gamekit::Score& s : scores)
    {
        if (std::find(ids.begin(), ids.end(), s.playerID) == ids.end())
            ids.push_back(s.playerID);
        m_Selected.push_back(false);
    }
    // The wrapper is made here, on the main queue, and called later from the service's thread. A
    // null player list becomes an empty one, so PlayersArrived still runs and the overlay is still
    // hidden.
    auto arrived = OnMain([this](const std::vector<gamekit::Player>& players) { PlayersArrived(players); });
    gamekit::LoadPlayersForIdentifiers(ids, [arrived](const std::vector<gamekit::Player>* players, const std::string&)
                                       { arrived(players ? *players : std::vector<gamekit::Player>()); });
}

void SendChallengeView::PlayersArrived(const std::vector<gamekit::Player>& players)
{
    m_Players.insert(m_Players.end(), players.begin(), players.end());
    for (const gamekit::Player& player : players)
    {
        const std::string id = player.playerID;
        // The callback holds only the ID and fills the shared photo cache, so it needs no opening
        // check and may finish after this view is gone.
        gamekit::LoadPhotoForSize(id, gamekit::kPhotoSizeSmall,
                                  [id](const gamekit::Image* photo, const std::string&)
                                  {
                                      if (photo)
                                          ScoreChallengeViewController::CachePhoto(id, *photo);
                                  });
    }
    // Photos that arrive within this half second are already cached when the reload draws the
    // rows; CellForRow requests the others again.
    RunLoop::DispatchAfter(0.5,
                           [this, opening = m_Opening, current = *m_Opening]
                           {
                               if (*opening == current)
                                   removeActivityView();
                           });
}

// This reload is what makes the rows appear, as SecondAnswer fills them without touching the
// table.
void SendChallengeView::removeActivityView()
{
    DravikOSActivityView_Hide(false);
    if (m_Table)
        m_Table->ReloadData();
}

// The pointer leads into m_Players and holds only until that vector changes. Null means no record
// has arrived for the player.
const gamekit::Player* SendChallengeView::PlayerFor(const gamekit::Score& score) const
{
    for (const gamekit::Player& p : m_Players)
        if (p.playerID == score.playerID)
            return &p;
    return nullptr;
}

int SendChallengeView::NumberOfRows(TableView&, int)
{
    return int(m_FilterScores.size());
}

float SendChallengeView::HeightForRow(TableView&, int)
{
    return float(ChallengeCell::cellHeight());
}

TableViewCell* SendChallengeView::CellForRow(TableView& table, int row)
{
    ChallengeCell* cell = ChallengeCell::cellForTableView(table, nullptr);
    if (!cell)
        return nullptr;
    cell->setupCheckMark();
    if (m_FilterScores.empty() || row < 0 || size_t(row) >= m_FilterScores.size())
        return cell;
    const gamekit::Score& score = m_FilterScores[size_t(row)];
    cell->NameLabel.SetText("Unknown");
    const gamekit::Player* player = PlayerFor(score);
    cell->ScoreLabel.SetText(!score.formattedValue.empty() ? score.formattedValue
                                                           : GroupedDecimal(int64_t(int32_t(score.value))));
    cell->gcPortrait.SetImage("default_portrait.png", defaultPortrait());
    cell->gcPortrait.SetHidden(false);
    // Both branches set the text colours and the button's visibility, so a cell that showed
    // another row before carries nothing over.
    if (player && player->playerID == gamekit::LocalPlayer().playerID)
    {
        cell->NameLabel.SetText("Me");
        cell->checkMarkButton.SetHidden(true);
        cell->NameLabel.SetTextColour(kBlack);
        cell->ScoreLabel.SetTextColour(kBlack);
    }
    else
    {
        if (player)
            cell->NameLabel.SetText(player->displayName);
        cell->checkMarkButton.SetHidden(false);
        cell->NameLabel.SetTextColour(kFriendColour);
        cell->ScoreLabel.SetTextColour(kFriendColour);
    }
    if (std::optional<ImagePixels> photo = ScoreChallengeViewController::CachedPhoto(score.playerID))
    {
        cell->setGCImage(*photo);
        cell->gcPortrait.SetHidden(false);
    }
    else
    {
        const std::string id = score.playerID;
        // The cell is looked up again by row when the photo arrives, because the one being filled
        // now may be showing another row by then. A row without a cell at that moment is skipped.
        auto show = OnMain(
            [this, row](const ImagePixels& photo)
            {
                if (auto* visible = static_cast<ChallengeCell*>(m_Table->CellForRow(row)))
                    visible->setGCImage(photo);
            });
        gamekit::LoadPhotoForSize(id, gamekit::kPhotoSizeSmall,
                                  [id, show](const gamekit::Image* photo, const std::string&)
                                  {
                                      // A photo without pixels keeps the default portrait.
                                      if (photo)
                                          if (std::optional<ImagePixels> kept =
                                                  ScoreChallengeViewController::CachePhoto(id, *photo))
                                              show(*kept);
                                  });
    }
    // The tag carries the row number, which DidSelectRow reads back to find the entry to toggle.
    cell->checkMarkButton.SetTag(row);
    cell->checkMarkButton.SetAction([this](ButtonView& button) { onSelectPlayer(button); });
    // The tick is drawn from m_Selected, so it survives reloads and scrolling.
    cell->setChecked(size_t(row) < m_Selected.size() && m_Selected[size_t(row)]);
    return cell;
}

void SendChallengeView::DidSelectRow(TableView& table, int row)
{
    if (auto* cell = static_cast<ChallengeCell*>(table.CellForRow(row)))
        onSelectCellWithTag(cell->checkMarkButton.GetTag());
}

// Clears the flag instead of toggling it, so a row that was not ticked stays that way.
void SendChallengeView::DidDeselectRow(TableView& table, int row)
{
    if (m_Selected.empty() || row < 0 || size_t(row) >= m_Selected.size())
        return;
    m_Selected[size_t(row)] = false;
    if (auto* cell = static_cast<ChallengeCell*>(table.CellForRow(row)))
        cell->setChecked(false);
}

void SendChallengeView::onSelectCellWithTag(int row)
{
    // Rows compare as unsigned: a negative tag is out of range too.
    const size_t at = size_t(unsigned(row));
    if (at >= m_Selected.size() || m_FilterScores.empty() || m_FilterScores.size() <= at)
        return;
    const gamekit::Player* player = PlayerFor(m_FilterScores[at]);
    // Rows without a player record and the local player's own row cannot be ticked, which keeps
    // both out of the recipients.
    if (!player || player->playerID == gamekit::LocalPlayer().playerID)
        return;
    m_Selected[at] = !m_Selected[at];
    if (m_Table)
        if (auto* cell = static_cast<ChallengeCell*>(m_Table->CellForRow(row)))
            cell->setChecked(m_Selected[at]);
}

int SendChallengeView::numberofSelectedPlayers() const
{
    return int(std::count(m_Selected.begin(), m_Selected.end(), true));
}

void SendChallengeView::sendChallenge()
{
    if (numberofSelectedPlayers() > 0)
    {
        sendChallengeWithMessage(std::nullopt);
        return;
    }
    // The game stays paused behind the alert until alertViewClickedButtonAtIndex resumes it.
    PausePlayer(true);
    systemui::ShowAlert("Oops!", "Please select one or more friends to challenge.", {"Ok"},
                        [this, opening = m_Opening](int32_t index, const std::string&)
                        {
                            // The alert may outlive an opening, not the view.
                            if (*opening != UINT64_MAX)
                                alertViewClickedButtonAtIndex(index);
                        });
}

// Whichever button closes the alert, the game resumes; this is the counterpart of the pause in
// sendChallenge.
void SendChallengeView::alertViewClickedButtonAtIndex(int)
{
    PausePlayer(false);
}

void SendChallengeView::sendChallengeWithMessage(const std::optional<std::string>& message)
{
    std::vector<std::string> ids;
    // Recipients are collected by matching row index in both vectors, so this has to happen before
    // clearTable empties them.
    for (size_t i = 0; i < m_FilterScores.size(); ++i)
        if (i < m_Selected.size() && m_Selected[i])
            ids.push_back(m_FilterScores[i].playerID);
    // The score sent is the one stored when the table was opened, not the local row in the list.
    // clearTable drops it afterwards, so a repeated call has nothing left to issue.
    if (!ids.empty() && m_BestScore)
        gamekit::IssueScoreChallenge(*m_BestScore, ids, message);
    clearTable();
    RemoveFromSuperview();
    PostReply(kPostGameObject, "postRunChallengeSent", " ");
}

void SendChallengeView::clearTable()
{
    m_FilterScores.clear();
    m_Players.clear();
    m_Selected.clear();
    m_BestScore.reset();
    m_Message.reset();
}

} // namespace DravikPlugins
