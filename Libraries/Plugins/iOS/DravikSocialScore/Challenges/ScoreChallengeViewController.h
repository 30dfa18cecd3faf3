#pragma once
// The native side of the game's score challenges: the challenges the local
// player received on the supported leaderboards, their challengers' records
// and photos, the list message to the game's data object, and the views'
// layout (the challenge list with its detail page, the end-of-run photo
// strip). One controller per process; the bridges below reach it.
#include "Libraries/Plugins/iOS/DravikSocialScore/Challenges/SendChallengeView.h"
#include "Platform/GameKit/GameKit.h"
#include "Platform/OS/TextViews.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace DravikPlugins
{

struct ChallengeRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const ChallengeRect&) const = default;
};

// A received challenge with the identity the views and the game name it by.
struct ReceivedChallenge
{
    uint32_t hash = 0;
    gamekit::Challenge challenge;
};

// The layer gives challenges no identity of their own: the hash is made of
// what tells two challenges apart (issuer, receiver, board, value, date).
uint32_t ChallengeHash(const gamekit::Challenge& challenge);
bool IsSupportedChallengeCategory(const gamekit::Challenge& challenge);
// The received list with its hashes: a challenge joins unless its hash is
// already listed.
struct ReceivedChallengeList
{
    std::vector<ReceivedChallenge> entries;
    std::unordered_set<uint32_t> hashes;
    bool Add(const gamekit::Challenge& challenge);
    void Clear();
};
// {"challenges":[{"score","category","hash"}...]} with "forcePrompt":true
// when asked; the score is the full 64-bit value.
std::string ChallengeListMessage(const std::vector<ReceivedChallenge>& challenges, bool forcePrompt);

// Layout in points (W, H the controller's size, s the screen scale).
ChallengeRect ChallengeListTableFrame(bool pad, float scale, float width, float height, float top, float bottom);
float ChallengeDetailPortraitY(bool pad, float scale, float height, float portraitCentreY);
// The end-of-run table: centre y and height in points from script units.
struct EndRunTableGeometry
{
    float centreY = 0.0f;
    float height = 0.0f;
};
EndRunTableGeometry EndRunChallengeTableGeometry(bool pad, float scale, float screenHeight, float tableCentre,
                                                 float tableHeight);
// The left portrait's centre of the photo strip.
void EndPhotoCentre(bool pad, float width, float height, float x, float y, float& cx, float& cy);

// Texts of the list row and the detail page.
constexpr const char* kNoResurrectionBoard = "Quenmoor2HighScoresNoResurrection";
std::string ChallengeRowScoreText(const gamekit::Score& score);
std::string ChallengeDetailText(const std::string& name, const gamekit::Score& score,
                                const std::optional<std::string>& message);
// A value in decimal with English grouping (1,234,567).
std::string GroupedDecimal(int64_t value);

class ScoreChallengeViewController : public gamekit::ChallengeEventDelegate,
                                     public TableDataSource,
                                     public TableDelegate
{
public:
    // The players' photos, shared by the list and the send view; safe from
    // any thread (photos arrive on the service's).
    // What was kept: nothing for a photo without pixels.
    static std::optional<ImagePixels> CachePhoto(const std::string& playerID, const gamekit::Image& photo);
    static std::optional<ImagePixels> CachedPhoto(const std::string& playerID);

    // Made on first use; every access renews the challenge-event connection.
    static ScoreChallengeViewController& sharedViewController();

    void AddGCMethods();
    void didReceiveChallenge(const gamekit::Challenge* challenge);
    bool areChallengesAvailable(bool refresh);
    void sendChallengeListToOrvex(bool forcePrompt);

    // The list: opened between the insets, closed back on its list page.
    void showInWrapper(float top, float bottom);
    void closeList();
    void showChallengesListFromDetail();
    void viewWillDisappear();
    // Opens the detail page of a listed challenge; false for an unknown hash.
    bool showChallengeDetail(uint32_t hash);
    // The formatted score of the named challenge, or nothing (strip removed).
    std::optional<std::string> showEndPhotos(bool show, float x, float y, float duration, uint64_t hash);

    // The challengers' display name, "Unknown" without a record.
    std::string ChallengerName(const gamekit::Challenge& challenge) const;

    // Read by the tests and the bridges.
    std::vector<ReceivedChallenge> ReceivedChallenges() const;
    std::vector<std::string> ChallengingPlayerIDs() const;
    std::vector<gamekit::Player> ChallengingPlayers() const;
    bool HasPhoto(const std::string& playerID) const;
    bool IsListShown() const { return m_ListShown; }
    bool IsOnDetailPage() const { return m_X < 0.0f; }
    ChallengeRect TableFrame() const { return m_TableFrame; }
    std::string DetailText() const { return m_DetailText; }
    struct PhotoStrip
    {
        bool shown = false;
        float leftX = 0.0f, leftY = 0.0f, rightX = 0.0f;
        std::string rightName;
        bool leftPhoto = false, rightPhoto = false;
    };
    PhotoStrip Strip() const { return m_Strip; }
    // The end-of-run send view as it was opened last.
    struct SendView
    {
        bool shown = false;
        std::string leaderboard;
        int64_t score = 0;
        EndRunTableGeometry table;
    };
    void showEndRunChallengeList(int32_t score, float tableCentre, float tableHeight,
                                 const std::optional<std::string>& leaderboard);
    void hideEndRunChallengeList();
    void challengeFriends();
    void unpauseOrvex();
    SendView Send() const { return m_Send; }
    SendChallengeView* sendChallengeView() const { return m_SendView.get(); }
    TableView* listTable() const { return m_ListTable.get(); }
    // A row's detail button: the challenge of that hash.
    void onChallengeDetail(const ButtonView& button);

    int NumberOfRows(TableView& table, int section) override;
    TableViewCell* CellForRow(TableView& table, int row) override;
    float HeightForRow(TableView& table, int row) override;
    void DidSelectRow(TableView& table, int row) override;

    void localPlayerDidReceiveChallenge(const gamekit::Challenge* challenge) override;
    void localPlayerDidSelectChallenge(const gamekit::Challenge* challenge) override;

    static void ResetForTests();

private:
    void KeepChallenge(const gamekit::Challenge& challenge);
    void LoadReceivedChallenges();
    void LoadPlayers(const std::vector<std::string>& ids);
    void StorePhoto(const std::string& playerID);
    // The list's table reloaded and the overlay hidden, on the main queue.
    void ListLoaded();
    // The cell layout, or one line and null: nothing opens without it.
    static std::shared_ptr<const ChallengeCellLayout> CellLayoutOrLog();
    uint64_t Generation() const;
    float Width() const;
    float Height() const;

    mutable std::mutex m_Mutex; // lists and photos: completions run off the main thread
    ReceivedChallengeList m_Received;
    std::vector<std::string> m_PlayerIDs;
    std::vector<gamekit::Player> m_Players;
    bool m_ListShown = false;
    float m_X = 0.0f;
    ChallengeRect m_TableFrame;
    std::string m_DetailText;
    PhotoStrip m_Strip;
    SendView m_Send;
    uint64_t m_Generation = 0;
    std::unique_ptr<View> m_View; // the screen-sized view the list lives in
    std::unique_ptr<TableView> m_ListTable;
    std::unique_ptr<SendChallengeView> m_SendView;
    // The detail page beside the list (one screen width to the right) and
    // the end-of-run photo strip: two portraits over their backgrounds,
    // the names under them.
    struct Portraits
    {
        Portraits();
        ImageView left, right;
        LabelView leftName, rightName;
        // The names under their portraits; the right one sized to its text.
        void PlaceNames();
    };
    void BuildDetailPage(float width, float height);
    void PlaceChallengeMessage();
    std::unique_ptr<Portraits> m_Detail;
    std::unique_ptr<LabelView> m_ChallengeMessage;
    std::unique_ptr<View> m_StripView;
    std::unique_ptr<Portraits> m_StripPortraits;

public:
    // The views, for the tests.
    const Portraits* DetailViews() const { return m_Detail.get(); }
    const LabelView* ChallengeMessageLabel() const { return m_ChallengeMessage.get(); }
    const Portraits* StripViews() const { return m_StripPortraits.get(); }
    const View* StripView() const { return m_StripView.get(); }
};

} // namespace DravikPlugins

extern "C"
{
    bool _socialScoreAreChallengesAvailable(bool refresh);
    void _socialScoreShowChallenges(int32_t show, float top, float bottom);
    void _socialScoreShowChallengesListFromDetail();
    // A copy the caller frees, or null when no challenge matched.
    char* _socialScoreShowEndPhotos(bool show, float x, float y, float duration, uint64_t hash);
    void _socialScoreShowEndRunChallengeList(bool show, int32_t score, float tableCenter, float tableHeight,
                                             const char* leaderboard);
    void _socialScoreChallengeFriends();
}
