#pragma once
// The end-of-run view in which the player picks friends from a friends-only
// leaderboard and sends them a score challenge for the run just finished.
// Made once by the challenge controller and reused; main thread only (the
// service's completions come back through the main queue).
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/ChallengeCell.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/TextViews.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace DravikPlugins
{

class SendChallengeView : public View, public TableDataSource, public TableDelegate
{
public:
    SendChallengeView(float x, float y, float width, float height);
    ~SendChallengeView() override;

    // Opens on the run's score: the friends of the board (a board of two
    // characters or fewer is the high-score board) in a table of that
    // height centred at that y.
    void showChallengeTableWithScore(int32_t score, float tableCentre, float tableHeight,
                                     const std::optional<std::string>& leaderboard);
    // Sends to the chosen friends, or asks the player to choose.
    void sendChallenge();
    void sendChallengeWithMessage(const std::optional<std::string>& message);
    int numberofSelectedPlayers() const;
    void clearTable();
    void removeActivityView();
    static ImagePixels defaultPortrait();
    void onSelectPlayer(const ButtonView& button) { onSelectCellWithTag(button.GetTag()); }
    void onSelectCellWithTag(int row);
    void alertViewClickedButtonAtIndex(int index);
    // The player's pause (tests listen instead; null: the player's own).
    using PauseHook = void (*)(bool paused);
    static void SetPauseHook(PauseHook hook);
    static void PausePlayer(bool paused);

    int NumberOfRows(TableView& table, int section) override;
    TableViewCell* CellForRow(TableView& table, int row) override;
    float HeightForRow(TableView& table, int row) override;
    void DidSelectRow(TableView& table, int row) override;
    void DidDeselectRow(TableView& table, int row) override;

    // Read by the controller and the tests.
    TableView* table() const { return m_Table.get(); }
    const std::vector<gamekit::Score>& filterScores() const { return m_FilterScores; }
    const std::vector<gamekit::Player>& gkPlayersInLB() const { return m_Players; }
    const std::vector<bool>& selectedPlayers() const { return m_Selected; }
    const std::optional<gamekit::Score>& bestScore() const { return m_BestScore; }

private:
    void FirstAnswer(const gamekit::LeaderboardResult& result);
    void SecondAnswer(const gamekit::LeaderboardResult& result);
    void PlayersArrived(const std::vector<gamekit::Player>& players);
    const gamekit::Player* PlayerFor(const gamekit::Score& score) const;
    // Runs on the main queue while this opening is the current one.
    template <class F> auto OnMain(F body);

    std::unique_ptr<TableView> m_Table;
    std::vector<gamekit::Score> m_FilterScores;
    std::vector<gamekit::Player> m_Players;
    std::vector<bool> m_Selected;
    std::optional<gamekit::Score> m_BestScore;
    std::optional<std::string> m_Message;
    std::shared_ptr<gamekit::LeaderboardRequest> m_Query;
    int32_t m_RunScore = 0;
    // Each opening and the view's end count up: late answers of an earlier
    // opening change nothing.
    std::shared_ptr<uint64_t> m_Opening = std::make_shared<uint64_t>(0);
};

} // namespace DravikPlugins
